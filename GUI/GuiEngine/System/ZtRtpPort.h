// ZtRtpPort.h: local RTP port pairs for the console's media receivers.
#ifndef ZT_GUIENGINE_ZTRTPPORT_H
#define ZT_GUIENGINE_ZTRTPPORT_H

#include "GuiEngineExport.h"

#include <atomic>

/// One local RTP port of a receiver: an even port P of the process's range whose pair (P for
/// RTP, P + 1 for RTCP) UDP could bind when it was taken (both sockets are closed again at once,
/// so the receiver binds them itself), and that no other object of the process holds. An object
/// holds at most one port; ReleasePort and the destructor give it back. Any thread.
class GUIENGINE_EXPORT CZtRtpPort {
 public:
  /// The range the ports come from unless SetPortRange says otherwise.
  static constexpr int kDefaultFirstPort = 50000;
  static constexpr int kDefaultLastPort = 59999;

  CZtRtpPort() = default;
  ~CZtRtpPort();
  CZtRtpPort(const CZtRtpPort&) = delete;
  CZtRtpPort& operator=(const CZtRtpPort&) = delete;

  /// The port this object holds, taking one first when it holds none; 0 when no pair of the
  /// range is free.
  int AllocatePort();
  /// Gives the port back; nothing when the object holds none.
  void ReleasePort();
  /// The port held, 0 when none: from any thread, also while another gives it back.
  int Port() const { return m_port.load(); }

  /// Ports from `first` to `last` (both included; the pair of the highest even port must lie in
  /// it). False, the range unchanged, when it holds no pair within 1 to 65535. Ports already
  /// held stay held.
  static bool SetPortRange(int first, int last);

 private:
  // Taken and given back under the process's lock of held ports; read
  // without it.
  std::atomic<int> m_port{0};
};

#endif
