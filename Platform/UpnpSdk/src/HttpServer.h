// HttpServer.h: the listener thread and the HTTP server of descriptions, files, control and events.
#ifndef ZT_PLATFORM_UPNPSDK_HTTPSERVER_H
#define ZT_PLATFORM_UPNPSDK_HTTPSERVER_H

#include <netinet/in.h>

#include <cstdint>
#include <string>

namespace upnpsdk {

/// A listening TCP socket on `ip`: on port `wanted`, or on the first free
/// port from 49152 when it is 0. The fd (its port in `bound`) or a negative
/// UPNP_E_* code.
int OpenListener(const std::string& ip, uint16_t wanted, uint16_t& bound);

/// The listener thread: accepts connections onto the worker pool and reads
/// the SSDP sockets, until the SDK stops.
void ListenerLoop();

/// Makes the listener thread look again at its sockets and at whether the
/// SDK still runs.
void WakeListener();

/// HTTP server side: one accepted connection, on a worker.
void ServeConnection(int fd, sockaddr_in peer);

/// The path part of a request URI.
std::string UrlPath(const std::string& uri);

/// Builds a simple response with the given status and no body.
std::string SimpleResponse(int status, const std::string& extraHeaders = std::string());
std::string ServerHeader();

}  // namespace upnpsdk

#endif
