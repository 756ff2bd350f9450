// MediaTransport.h: the local RTP transport a media agent names for a stream session that names none,
// unless the device is a camera that streams multicast.
#ifndef ZT_GUIAGENTS_MEDIATRANSPORT_H
#define ZT_GUIAGENTS_MEDIATRANSPORT_H

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/ZtAutoRef.h"
#include "System/ZtRtpPort.h"

#include <QString>

#include <string>

namespace ZtGuiAgentBase {

/// Whether `device` is a camera that streams multicast: a device whose type the session store
/// counts as a camera's, whose object is a camera object, and whose multicast query says so.
/// Such a camera sends to a group of its own and names it in its connect answer. No device, or any
/// other device, is false.
inline bool StreamsMulticast(const COnlineDeviceObj* device) {
  if (device == nullptr) return false;
  if (!CDataStore::Instance()->IsDeviceOfClass(QStringLiteral("COnlineCameraDeviceObj"),
                                               device->GetDeviceType()))
    return false;
  // A camera's type listed with an object of another class has no multicast query to ask.
  const auto* camera = dynamic_cast<const COnlineCameraDeviceObj*>(device);
  return camera != nullptr && camera->GetMulticastEnabled();
}

/// Names "rtp://<host>:<port>" as the transport of the session of `params` when the session names
/// none, on the port `port` holds (taken first) for the device of UDN `device`, and puts the
/// session back into `params`; `useSourceAddress` tells the device to send to the address the
/// request came from. A session that names a transport, no session, or no free port leave `params`
/// as they were (the device then chooses). What the values raise is the caller's.
inline void ChooseLocalTransport(StreamParameters* params, CZtRtpPort& port, const std::string& host,
                                 bool useSourceAddress, const std::string& device = std::string()) {
  if (params == nullptr) return;
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  if (session.IsEmpty() || !session->GetTransportURL().empty()) return;
  // Held for the device: the player gives the port's sockets to that device's stream only.
  const int local = port.AllocatePort(device);
  if (local == 0) return;
  const std::string url = "rtp://" + host + ":" + std::to_string(local);
  session->SetTransportURL(url.c_str());
  if (useSourceAddress) session->SetTransportUrlUseSourceAddress(1);
  params->SetStreamSession(session.Raw());
}

/// The transport a connect to `device` asks for: the session's own for a camera that streams
/// multicast (no port is taken), otherwise ChooseLocalTransport.
inline void ChooseTransport(const COnlineDeviceObj* device, StreamParameters* params, CZtRtpPort& port,
                            const std::string& host, bool useSourceAddress) {
  if (StreamsMulticast(device)) return;
  ChooseLocalTransport(params, port, host, useSourceAddress,
                       device != nullptr ? device->GetUdn().toStdString() : std::string());
}

}  // namespace ZtGuiAgentBase

#endif
