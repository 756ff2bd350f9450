// Ssdp.h: SSDP over UDP multicast: sockets, advertising, searching, answering.
#ifndef ZT_PLATFORM_UPNPSDK_SSDP_H
#define ZT_PLATFORM_UPNPSDK_SSDP_H

#include "SdkState.h"

#include <netinet/in.h>

#include <cstddef>

namespace upnpsdk {

int SsdpOpen();
void SsdpClose();
void SsdpReceive(int fd);
/// Handles one received SSDP datagram (search, advertisement or answer).
void SsdpHandleDatagram(const char* data, size_t len, const sockaddr_in& from);
/// Search answers waiting for their moment, all searchers' together.
int SsdpPendingAnswers();
int SsdpAdvertise(Handle& h, bool alive);
int SsdpAdvertiseElement(Handle& h, IXML_Element* element, bool isService, const char* udn, bool alive);

}  // namespace upnpsdk

#endif
