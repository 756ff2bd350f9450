// DmMulticastAddress.h: dotted IPv4 texts to and from the multicast address numbers.
#ifndef ZT_VALUETYPES_DMMULTICASTADDRESS_H
#define ZT_VALUETYPES_DMMULTICASTADDRESS_H

#include "System/SocketUtil.h"

#include <string>

namespace DM_MULTICAST {

/// The address number of a text in any form inet_addr accepts ("239.1",
/// "0xEF.1.1.2" ...), first octet most significant; 0xFFFFFFFF for a text
/// that is no address, the empty text included.
inline unsigned int AddressNumber(const char* text) {
  // The socket layer answers network order; the stored numbers are host
  // order, so that comparisons of range ends follow the octets.
  return SocketUtil::NetToHost(SocketUtil::IpAddressLong(text));
}

/// Dotted decimal text of an address number, most significant octet first.
inline std::string AddressText(unsigned int address) {
  return SocketUtil::IpAddressStr(SocketUtil::HostToNet(address));
}

}  // namespace DM_MULTICAST

#endif
