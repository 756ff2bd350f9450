// MediaTransport.h: the local RTP transport a media agent names for a stream session that names none.
#ifndef ZT_GUIAGENTS_MEDIATRANSPORT_H
#define ZT_GUIAGENTS_MEDIATRANSPORT_H

#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/ZtAutoRef.h"
#include "System/ZtRtpPort.h"

#include <string>

namespace ZtGuiAgentBase {

/// Names "rtp://<host>:<port>" as the transport of the session of `params` when the session names
/// none, on the port `port` holds (taken first), and puts the session back into `params`;
/// `useSourceAddress` tells the device to send to the address the request came from. A session
/// that names a transport, no session, or no free port leave `params` as they were (the device
/// then chooses). What the values raise is the caller's.
inline void ChooseLocalTransport(StreamParameters* params, CZtRtpPort& port, const std::string& host,
                                 bool useSourceAddress) {
  if (params == nullptr) return;
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  if (session.IsEmpty() || !session->GetTransportURL().empty()) return;
  const int local = port.AllocatePort();
  if (local == 0) return;
  const std::string url = "rtp://" + host + ":" + std::to_string(local);
  session->SetTransportURL(url.c_str());
  if (useSourceAddress) session->SetTransportUrlUseSourceAddress(1);
  params->SetStreamSession(session.Raw());
}

}  // namespace ZtGuiAgentBase

#endif
