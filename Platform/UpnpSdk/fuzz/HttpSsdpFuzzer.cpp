// HttpSsdpFuzzer.cpp: libFuzzer target for SSDP datagrams and HTTP requests as peers send them.
#include "FuzzDevice.h"

#include "HttpServer.h"
#include "Ssdp.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzdev::Setup();
  const char* text = reinterpret_cast<const char*>(data);
  // As a datagram from a peer that listens nowhere.
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_port = htons(9);
  from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  upnpsdk::SsdpHandleDatagram(text, size, from);
  // As a request on a connection of the HTTP server.
  int fds[2];
  if (size > 64 * 1024 || socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
  ssize_t written = write(fds[0], data, size);
  (void)written;
  shutdown(fds[0], SHUT_WR);
  upnpsdk::ServeConnection(fds[1], from);
  char sink[4096];
  while (read(fds[0], sink, sizeof sink) > 0) {
  }
  close(fds[0]);
  return 0;
}
