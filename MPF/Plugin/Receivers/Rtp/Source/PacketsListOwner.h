// PacketsListOwner.h: what the RTP packet list asks of the object that owns it.
#ifndef VARNO_RECEIVER_RTP_PLUGIN_PACKETSLISTOWNER_H
#define VARNO_RECEIVER_RTP_PLUGIN_PACKETSLISTOWNER_H

#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/IEventData.h"
#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/RkAutoRef.h"

#include <string>

namespace VARNO_RECEIVER_RTP_PLUGIN {

/// The packet list's only link to its receiver: the receiver media object in the plug-in, a
/// small stand-in where the list runs alone (fuzzing, benchmarks). The list calls these with
/// its own lock held.
class PacketsListOwner {
 public:
  /// The name the list's log lines carry.
  virtual std::string ObjectLogName() const = 0;
  /// Raises one of the receiver's events (a gap, a frame received or lost).
  virtual void RaiseListEvent(MPF::EVENT event, MPF::IEventData* data) = 0;
  /// The list dropped a whole frame to keep within its byte limit, or because its sender
  /// restarted: the push-frame command queued for it has nothing to push any more.
  virtual void FrameDeleted() = 0;
  /// A buffer of at least `size` bytes for the next frame; throws when there is none.
  virtual RkAutoRef<MPF::IBuffer> GetFrameBuffer(unsigned size) = 0;

 protected:
  PacketsListOwner() = default;
  PacketsListOwner(const PacketsListOwner&) = default;
  PacketsListOwner& operator=(const PacketsListOwner&) = default;
  ~PacketsListOwner() = default;
};

}  // namespace VARNO_RECEIVER_RTP_PLUGIN

#endif
