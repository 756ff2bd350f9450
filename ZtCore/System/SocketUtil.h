// SocketUtil.h: IPv4 socket helpers: UDP, multicast and TCP sockets, time-outs, addresses and URLs.
#ifndef ZT_SYSTEM_SOCKETUTIL_H
#define ZT_SYSTEM_SOCKETUTIL_H

#include "ZtRuntimeExport.h"

#include <atomic>
#include <string>

/// Static helpers over IPv4 BSD sockets. A socket is an `int*` descriptor, -1
/// for none. Addresses as `unsigned int` are in network order, except for
/// `IsMulticast(unsigned int)`, which takes host order. Time-outs are whole
/// seconds. The open operations and `Connect` throw CRkException -1 with the
/// error number as text; the others answer -1, 0 or an empty text.
class ZTRUNTIME_EXPORT SocketUtil {
 public:
  typedef unsigned short IP_PORT;

  static unsigned int HostToNet(unsigned int value);
  static unsigned int NetToHost(unsigned int value);
  /// 0xFFFFFFFF for a text that is not an address (and for 255.255.255.255).
  static unsigned int IpAddressLong(const std::string& text);
  static std::string IpAddressStr(unsigned int address);
  static int IsMulticast(unsigned int hostOrderAddress);
  static int IsMulticast(const char* text);
  /// "address:port"; a bad port text throws the number conversion's error.
  static void ParseIPAddr(const std::string& text, std::string& address, IP_PORT& port);
  /// Splits "…//host:port/path"; a URL without an explicit port changes nothing.
  static void ParseURL(const std::string& url, std::string& host, std::string& port, std::string& path);
  static unsigned int CreateUniqueMulticast(const char* address, std::string& group);
  /// A UDP port of start..start+range that could be bound just now, or 0.
  static IP_PORT GetFreePort(IP_PORT start, unsigned int range, int even);
  static int GetLastError();

  static void OpenUDPSocket(int* socket, IP_PORT port);
  static void OpenMulticastWriter(int* socket, const std::string& interfaceAddress);
  static void OpenMulticastListener(int* socket, const std::string& group, IP_PORT port);
  static void OpenTCPClient(int* socket);
  static int Connect(int* socket, const std::string& address, IP_PORT port, unsigned int seconds);
  static void CloseSocket(int* socket);

  static int WaitForRead(int* socket, unsigned int seconds);
  static int Recv(int* socket, void* buffer, unsigned int size, unsigned int seconds);
  static int Send(int* socket, void* data, unsigned int length);
  static int SendTo(int* socket, const std::string& address, IP_PORT port, void* data, unsigned int length);
  static int RecvFrom(int* socket, std::string& address, IP_PORT* port, void* buffer, unsigned int size,
                      unsigned int seconds);

  /// Raised by every `CreateUniqueMulticast`.
  static std::atomic<int> ip_count;
};

#endif
