// MetaDataInjectorMediaObject.h: stamps the frames passing through a pipeline with a time-stamp metadata
// block.
#ifndef METADATAINJECTOR_METADATAINJECTORMEDIAOBJECT_H
#define METADATAINJECTOR_METADATAINJECTORMEDIAOBJECT_H

#include "MPF/SDK/BaseMediaObject.h"
#include "StreamMetadata/MetaDataInjector.h"

#include <atomic>
#include <string>

namespace VARNO_META_DATA_INJECTOR_PLUGIN {

/// A transform without a worker. With "inject_timestamp" 1 every paceable frame is
/// stamped with the time stamp of its buffer metadata (all four values) or else the
/// current time and the configured offsets: H.264 frames get an SEI unit in a buffer of
/// its own, written just before them; other codecs get the block appended in place when
/// it fits. A frame that cannot be stamped goes on unstamped with a log line. A failure
/// to pass a buffer on raises event 0xC0000 and is rethrown.
class MetaDataInjectorMediaObject : public MPF_SDK::BaseMediaObject {
 public:
  MetaDataInjectorMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~MetaDataInjectorMediaObject() override;

  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;

 private:
  void InjectTimestamp(MPF::IBuffer* buffer);
  bool InjectH264();

  // Used only on the delivering thread.
  VarnoAPI::MetaDataInjector m_injector;
  // Set by the parameter thread, read at the next frame.
  std::atomic<int> m_injectTimestamp{0};
  std::atomic<int> m_dstOffset{0};
  std::atomic<int> m_utcOffset{0};
  std::atomic<unsigned> m_poolBufferSize{80000};
};

}  // namespace VARNO_META_DATA_INJECTOR_PLUGIN

#endif
