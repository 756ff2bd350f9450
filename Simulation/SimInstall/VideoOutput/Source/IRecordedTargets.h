// IRecordedTargets.h: what a recorder's stream control learns of the recorded sessions its video output
// opened.
#ifndef ZT_SIMINSTALL_IRECORDEDTARGETS_H
#define ZT_SIMINSTALL_IRECORDEDTARGETS_H

#include "System/RkGuid.h"

#include <string>

/// Answered by a recorder's video output under Guid() (QueryInterface):
/// the destination and times of a live recorded session. Header only, so
/// that the stream control, a plug-in of its own, reaches it through the
/// device's service without linking the video output. Any thread.
class IRecordedTargets {
 public:
  /// 6C0F3B1E-2A47-4E5D-9B61-3D8A2F7C4E90
  static CRkGuid Guid() { return CRkGuid(0x6C0F3B1Eu, 0x2A47, 0x4E5D, 0x9B613D8A2F7C4E90ull); }

  /// Where a recorded session's RTP goes and what it plays.
  struct RecordedTarget {
    std::string address;
    unsigned port = 0;
    std::string camera, start, end;
    /// What the recording is played in: "MPEG4" or "H264", or kSoundCodec for its sound.
    std::string codec = "MPEG4";
    /// The recording is still being made: what it holds grows past the session's end.
    bool recording = false;
  };
  static constexpr const char* kSoundCodec = "PCMU";

  virtual ~IRecordedTargets() {}
  /// The target of a live recorded session; false for any other id.
  virtual bool Target(const std::string& session, RecordedTarget* target) = 0;
};

/// What the stream control of a simulated recorder is told by its video
/// output: a recorded session was disconnected, so its playback ends at once,
/// as a recorder stops sending to a viewer that left (whose port the next
/// viewer may be given). Header only, as above. Any thread.
class IRecordedSessionEnds {
 public:
  /// 3B7E2D91-5C48-4A06-8F1D-6E29C0A4B7F3
  static CRkGuid Guid() { return CRkGuid(0x3B7E2D91u, 0x5C48, 0x4A06, 0x8F1D6E29C0A4B7F3ull); }

  virtual ~IRecordedSessionEnds() {}
  virtual void SessionClosed(const std::string& session) = 0;
};

#endif
