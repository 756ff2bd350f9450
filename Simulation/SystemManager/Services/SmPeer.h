// SmPeer.h: who sent a service request: the peer's address and the requester a page is kept for.
#ifndef ZT_SYSTEMMANAGER_SERVICES_SMPEER_H
#define ZT_SYSTEMMANAGER_SERVICES_SMPEER_H

#include "System/UpnpActionRequest.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <string>

namespace sm {

/// The dotted address of the peer that sent `request`.
inline std::string SmPeerOf(UpnpActionRequest& request) {
  in_addr address{};
  address.s_addr = request.GetControlPointIP();
  char text[INET_ADDRSTRLEN] = {};
  return ::inet_ntop(AF_INET, &address, text, sizeof text) != nullptr ? std::string(text) : std::string();
}

/// Whose a page is: the user id when the dispatch kept one, else the peer.
/// Every listing of the registry writes it so, since one GetPage hands out
/// all their pages.
inline std::string SmRequester(UpnpActionRequest& request) {
  const std::string user = request.GetUserID();
  return user.empty() ? "peer:" + SmPeerOf(request) : "user:" + user;
}

}  // namespace sm

#endif
