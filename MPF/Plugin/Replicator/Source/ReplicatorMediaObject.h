// ReplicatorMediaObject.h: a pass-through that hands each buffer to every output link.
#ifndef REPLICATOR_REPLICATORMEDIAOBJECT_H
#define REPLICATOR_REPLICATORMEDIAOBJECT_H

#include "MPF/SDK/BaseMediaObject.h"

namespace VARNO_REPLICATOR_PLUGIN {

/// Lets one stream feed several consumers: the very same buffer object goes to every
/// output link that exists when it arrives, on the writer's thread, with no worker and
/// no queue of its own. The result is the AND of the writes (1 without outputs); a
/// refused write does not stop the others, an exception does and reaches the writer.
class ReplicatorMediaObject : public MPF_SDK::BaseMediaObject {
 public:
  ReplicatorMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~ReplicatorMediaObject() override;

  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;
};

}  // namespace VARNO_REPLICATOR_PLUGIN

#endif
