// RtpPlayer.h: the program that plays one recorded session out as RTP, seen from the recorder.
#ifndef ZT_SIMINSTALL_RTPPLAYER_H
#define ZT_SIMINSTALL_RTPPLAYER_H

#include "PlaybackOptions.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace simvo {

/// "SimRtpPlayback" beside this process's program, where the build and
/// the installation put both.
std::string PlaybackProgram();
/// "SimLiveMulticast" beside it likewise.
std::string LiveMulticastProgram();

/// One SimRtpPlayback child, fed its grants through a socket (a pipe
/// would raise SIGPIPE in the recorder when the child is gone), or a
/// SimLiveMulticast child, which sends until its input closes. The child
/// gets none of the device's descriptors: it would keep the device's
/// ports open after the device ended. Not thread-safe.
class RtpPlayer {
 public:
  RtpPlayer(const std::string& program, const simplay::Options& options);
  /// The program with its whole command line, `args` (the program's name first).
  explicit RtpPlayer(const std::vector<std::string>& args);
  /// Ends the child: its input closes, and after kEndMs it is killed.
  ~RtpPlayer();
  RtpPlayer(const RtpPlayer&) = delete;
  RtpPlayer& operator=(const RtpPlayer&) = delete;

  static constexpr int kEndMs = 2000;

  bool Running() const { return m_pid > 0; }
  /// Lets the child send the frames up to `ms` from its first one (the one at
  /// the end of a recording too, which ends a viewer's clip); false
  /// when it is gone.
  bool Grant(long long ms);

 private:
  pid_t m_pid = -1;
  int m_grants = -1;
};

}  // namespace simvo

#endif
