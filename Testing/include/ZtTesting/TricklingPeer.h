// TricklingPeer.h: a loopback HTTP peer that answers every request with a reply it trickles out one
// byte at a time, each byte in time for a receive's time-out, the whole far beyond any call's limit.
#ifndef ZTTESTING_TRICKLINGPEER_H
#define ZTTESTING_TRICKLINGPEER_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace zttest {

class TricklingPeer {
 public:
  /// Listens on 127.0.0.1:`port` (0: a free one); each reply is a 200 head
  /// announcing `bytes` bytes of body, then the body a byte every `interval`.
  explicit TricklingPeer(uint16_t port = 0,
                         std::chrono::milliseconds interval = std::chrono::milliseconds(50), int bytes = 400);
  ~TricklingPeer();
  TricklingPeer(const TricklingPeer&) = delete;
  TricklingPeer& operator=(const TricklingPeer&) = delete;
  /// 0 when the socket could not be set up.
  uint16_t Port() const { return m_port; }

 private:
  void Serve();

  std::chrono::milliseconds m_interval;
  int m_bytes;
  int m_listen = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace zttest

#endif
