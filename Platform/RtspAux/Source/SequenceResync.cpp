// SequenceResync.cpp: the verdict on one sequence number and the probation of a jump.
#include "RtspAux/SequenceResync.h"

namespace RTSPAUX {

SequenceResync::Verdict SequenceResync::Judge(uint16_t reference, uint16_t sequence, uint16_t window) {
  const auto ahead = static_cast<uint16_t>(sequence - reference);
  if (ahead != 0 && ahead <= window && ahead <= 0x8000) {
    m_probing = false;
    return kFollows;
  }
  // Before the late test: a sender that restarted just beyond the misorder window counts
  // down into it with its second packet.
  if (m_probing && sequence == m_next) {
    m_probing = false;
    return kRestart;
  }
  if (ahead == 0 || static_cast<uint16_t>(reference - sequence) <= kMaxMisorder) return kLate;
  m_probing = true;
  m_next = static_cast<uint16_t>(sequence + 1);
  return kStray;
}

}  // namespace RTSPAUX
