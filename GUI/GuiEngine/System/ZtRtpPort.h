// ZtRtpPort.h: local RTP port pairs for the console's media receivers, held as bound sockets.
#ifndef ZT_GUIENGINE_ZTRTPPORT_H
#define ZT_GUIENGINE_ZTRTPPORT_H

#include "GuiEngineExport.h"

#include <atomic>
#include <string>

/// One local RTP port of a receiver: an even port P of the process's range (P for RTP, P + 1 for
/// RTCP), held from AllocatePort to ReleasePort as two UDP sockets bound to the pair on every
/// address. While they are open no other socket, of this process or any other, can bind either
/// port: the number named to a device cannot be taken between its choice and the receiver's start.
/// The receiver therefore never binds the number itself; it takes copies of the held sockets
/// (DuplicateSockets). A port is held for the device whose session it was named to (its UDN, or
/// none): only a receiver of that device's stream is given copies, since a device's answer may name
/// any port, also one held for another session. An object holds at most one port; ReleasePort and
/// the destructor give it back. Any thread.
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
  /// range could be bound.
  int AllocatePort();
  /// As AllocatePort, the port held for the device `device` (its UDN); a port already held is now
  /// held for `device`.
  int AllocatePort(const std::string& device);
  /// Closes the held sockets; nothing when the object holds none. A receiver that took copies
  /// keeps the pair bound until it closes them.
  void ReleasePort();
  /// The port held, 0 when none: from any thread, also while another gives it back.
  int Port() const { return m_port.load(); }

  /// New close-on-exec descriptors of the two sockets an object of this process holds on `port`
  /// for `device` (its RTP and RTCP socket), for the receiver of that device's stream; the caller
  /// closes them. False, nothing written, when no object holds `port`, it is held for another
  /// device, or the copies cannot be made. Without `device`: a port held for none.
  static bool DuplicateSockets(int port, const std::string& device, int* rtpSocket, int* rtcpSocket);
  static bool DuplicateSockets(int port, int* rtpSocket, int* rtcpSocket) {
    return DuplicateSockets(port, std::string(), rtpSocket, rtcpSocket);
  }
  /// Whether an object of this process holds `port` for another device than `device` (none counts
  /// as one): a session of `device` that names it would read another session's stream.
  static bool HeldForAnother(int port, const std::string& device);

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
