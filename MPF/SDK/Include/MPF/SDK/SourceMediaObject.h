// SourceMediaObject.h: the base of media objects that bring media into a pipeline, which flush it while
// stopped.
#ifndef MPF_SDK_SOURCEMEDIAOBJECT_H
#define MPF_SDK_SOURCEMEDIAOBJECT_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseMediaObject.h"

#include <string>

namespace MPF_SDK {

/// A source begins a flush of its pipeline when it stops and ends it when it runs again,
/// so that the objects downstream drop what they hold while it delivers nothing. An
/// unconnected output link makes Stop and Flush raise -11 after the state change, and
/// Run raise it before running when a flush is under way.
class MEDIAFLOWSDK_EXPORT SourceMediaObject : public BaseMediaObject {
 public:
  SourceMediaObject(const std::string& name, std::string moduleId, MPF::IFactory* factory,
                    RkAutoRef<MPF::IMemoryAllocator> allocator, int threaded, int reserved);

  /// Ends a flush under way, then runs.
  void Run(float rate) override;
  /// Stops, then begins a flush unless one is under way.
  void Stop() override;
  /// Begins a flush unless running or already flushing.
  void Flush() override;
};

}  // namespace MPF_SDK

#endif
