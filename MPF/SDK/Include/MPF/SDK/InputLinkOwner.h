// InputLinkOwner.h: what an input link calls on the media object that owns it.
#ifndef MPF_SDK_INPUTLINKOWNER_H
#define MPF_SDK_INPUTLINKOWNER_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/IInputLink.h"
#include "MPF/SDK/ObjectTypes.h"

namespace MPF_SDK {

/// The media object's side of its input links, implemented by the media object base.
/// The link calls each operation with its lock, the object's command-queue lock, held;
/// in direct delivery PeekBuffer thus runs on the writer's thread under that lock. The
/// link does not count references on its owner: the owner owns the link.
class MEDIAFLOWSDK_EXPORT InputLinkOwner {
 public:
  virtual MPF::_OBJECT_STATE GetState() = 0;
  /// Nonzero when the object accepts the buffer.
  virtual int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) = 0;
  /// Wakes the object's worker thread for a queued buffer.
  virtual void SignalProcessBuffer() = 0;
  virtual void BeginFlush() = 0;
  virtual void EndFlush() = 0;

 protected:
  virtual ~InputLinkOwner() = default;
};

}  // namespace MPF_SDK

#endif
