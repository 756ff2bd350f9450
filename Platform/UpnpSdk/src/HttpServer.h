// HttpServer.h: the event loop of the SDK layer and the HTTP server of descriptions, files, control
// and events.
#ifndef ZT_PLATFORM_UPNPSDK_HTTPSERVER_H
#define ZT_PLATFORM_UPNPSDK_HTTPSERVER_H

#include "Deadline.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace upnpsdk {

/// A listening TCP socket on `ip`: on port `wanted`, or on the first free
/// port from 49152 when it is 0. The fd (its port in `bound`) or a negative
/// UPNP_E_* code.
int OpenListener(const std::string& ip, uint16_t wanted, uint16_t& bound);

/// A socket the event loop watches for one job until the job is done.
/// Its handlers run on the loop thread only and must never block.
class LoopItem {
 public:
  virtual ~LoopItem() = default;
  /// The socket is ready (epoll's `events`). False when the job is done:
  /// the loop forgets the item and deletes it.
  virtual bool OnReady(uint32_t events) = 0;
  /// The deadline passed, or the loop ends (`stopping`); deleted after.
  virtual void OnEnd(bool stopping) = 0;

  int fd = -1;
  /// What the loop waits for (EPOLLIN, EPOLLOUT); 0 watches nothing. The
  /// handlers may change it and the deadline.
  uint32_t events = 0;
  Deadline deadline = Deadline::max();
};

/// Prepares the event loop over the listening, wake and SSDP sockets of the
/// state: 0 or a negative UPNP_E_* code. Items may be handed to it from then on.
int PrepareListener();

/// Starts the event loop's thread: it accepts and reads requests until they
/// are whole and hands them to the worker pool, reads the SSDP sockets and
/// runs the items handed to it, until the SDK stops.
void StartListener();

/// What one turn of the event loop takes from the listening socket's queue,
/// on the calling thread, which stands in for the loop's: only while the
/// loop is prepared and its thread not started. Lets a test see exactly one
/// turn's worth of admitted and refused connections.
void AcceptTurn();

/// What requests being read and waiting for a worker hold, as charged to
/// the server's read budget.
size_t BufferedBytes();

/// Hands an item to the event loop, from any thread. When the loop does not
/// run, the item is ended (stopping) and deleted at once; false then.
bool LoopAdd(std::unique_ptr<LoopItem> item);

/// Makes the event loop look again at the SSDP sockets and at whether the
/// SDK still runs.
void WakeListener();

/// One accepted connection read, answered and closed on the calling
/// thread, with the header and body deadlines (the event loop does the
/// same without holding a thread).
void ServeConnection(int fd, sockaddr_in peer);

/// The path part of a request URI.
std::string UrlPath(const std::string& uri);

/// Builds a simple response with the given status and no body.
std::string SimpleResponse(int status, const std::string& extraHeaders = std::string());
std::string ServerHeader();

}  // namespace upnpsdk

#endif
