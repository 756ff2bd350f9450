// SequenceResync.h: tells a sender that restarted its RTP sequence numbers from a stray or hostile packet.
#ifndef RTSPAUX_SEQUENCERESYNC_H
#define RTSPAUX_SEQUENCERESYNC_H

#include "rtspauxExport.h"

#include <cstdint>

namespace RTSPAUX {

/// Judges each packet's 16-bit sequence number against the receiver's reference (the last
/// packet it gave out or skipped), in the manner of RFC 3550 appendix A.1. A packet up to
/// `window` ahead (never more than half the number space) follows on; the reference itself
/// and packets at most kMaxMisorder behind it are late. Anything else is a jump: the first
/// such packet only opens a probation, and the packet that follows it in sequence confirms
/// that the sender restarted there. So a single stray packet, or a burst that never runs in
/// sequence, never moves the receiver's base, while a restarted sender is heard again after
/// two packets. A packet that follows on ends a probation.
class RTSPAUX_EXPORT SequenceResync {
 public:
  /// How far behind the reference a packet is still taken as merely late.
  static constexpr uint16_t kMaxMisorder = 100;
  /// The window of a receiver that has none of its own: packets lost in a row that are
  /// still taken as a loss rather than a restart.
  static constexpr uint16_t kMaxDropout = 3000;

  enum Verdict {
    kFollows,  ///< 1 to `window` ahead: in the stream
    kLate,     ///< the reference itself or at most kMaxMisorder behind it
    kStray,    ///< a jump on probation: refused
    kRestart,  ///< follows the stray packet before it: the sender restarted; resynchronise
  };

  Verdict Judge(uint16_t reference, uint16_t sequence, uint16_t window);
  /// Forgets a probation; every new base (reset, flush, resynchronisation) starts clean.
  void Clear() { m_probing = false; }
  bool Probing() const { return m_probing; }

 private:
  bool m_probing = false;
  uint16_t m_next = 0;
};

}  // namespace RTSPAUX

#endif
