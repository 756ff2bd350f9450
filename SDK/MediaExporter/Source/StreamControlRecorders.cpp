// StreamControlRecorders.cpp: the recorders of the installation, the endpoints of a clip's recorders,
// connecting a clip (recorded or live), the fall-back to other recorders and the registry look-ups.
#include "ApiCommon/Trace.h"
#include "ApiCommon/XString.h"
#include "AudioOutputProxy.h"
#include "DeviceRegistryProxy.h"
#include "RecorderCall.h"
#include "StreamControl.h"
#include "StreamParameters.h"
#include "SystemManager/SystemManagerWrapper.h"
#include "VideoOutputProxy.h"

#include <cstdlib>
#include <ctime>

using VarnoAPI::Trace;

namespace {

#define SC_VERBOSE(...) Trace::Write(Trace::VERBOSE, __FILE__, __LINE__, __VA_ARGS__)
#define SC_ERROR(...) Trace::Write(Trace::ERROR, __FILE__, __LINE__, __VA_ARGS__)

const char kRecorderType[] = "urn:schemas-varno-com:device:NetworkVideoRecorder:1";
const char kVideoOutputType[] = "VideoOutput";
const char kAudioOutputType[] = "AudioOutput";
const char kDefaultVideoOutputId[] = "urn:varno-com:serviceId:VideoOutput-1";
const char kDefaultAudioOutputId[] = "urn:varno-com:serviceId:AudioOutput-1";
const char kDefaultVideoControlPath[] = "/control/VideoOutput-1";
const char kDefaultAudioControlPath[] = "/control/AudioOutput-1";
const char kPublicKeyOpen[] = "<publicKey>";
const char kPublicKeyClose[] = "</publicKey>";
const char kAcceptedStateOpen[] = "<acceptedState>";
// The registry's query flags for a key with its accepted state, as the framework asks them.
const char kKeyWithStateFlags[] = "12";
// The accepted state with its closing tag, the one state a key is trusted in: pending, non-secure
// and ignored keys prove nothing of who registered them.
const char kAcceptedSecure[] = "1</acceptedState>";
// A failed GetPage is asked again for the same page, but not without end.
constexpr int kPageRetries = 3;
// A device key is a few hundred bytes; a registry answering more is not answering a key.
constexpr unsigned long kKeyAnswerLimit = 64 * 1024;

void AppendUdns(const DeviceRegistry__Page* page, std::vector<std::string>& udns) {
  if (!page) return;
  for (const DeviceRegistry__Item* item : page->item) {
    if (item && item->udn && !item->udn->empty()) udns.push_back(*item->udn);
  }
}

}  // namespace

std::string StreamControl::RegistryEndpoint() const {
  return "http://" + m_smAddress + ":60001/control/DeviceRegistry-1";
}

std::string StreamControl::Attribute(int loginId, const std::string& udn, const char* name) {
  std::string value;
  if (!m_pSystemManager) return value;
  VarnoAPI::xstring text{nullptr, 0};
  if (m_pSystemManager->GetDeviceAttributeValue(loginId, udn.c_str(), name, &text) && text.data &&
      text.length > 0) {
    value.assign(text.data, static_cast<size_t>(text.length));
  }
  VarnoAPI::xfree(&text);
  return value;
}

std::string StreamControl::ServiceAttribute(const std::string& udn, const std::string& serviceId,
                                            const char* name) {
  std::string value;
  if (!m_pSystemManager) return value;
  VarnoAPI::xstring text{nullptr, 0};
  if (m_pSystemManager->GetDeviceServiceAttribute(m_nLoginId, udn.c_str(), serviceId.c_str(), name, &text) &&
      text.data && text.length > 0) {
    value.assign(text.data, static_cast<size_t>(text.length));
  }
  VarnoAPI::xfree(&text);
  return value;
}

void StreamControl::Setup(const std::string& smAddress, const std::string& localIp, int firstPort,
                          int lastPort) {
  SC_VERBOSE("StreamControl::Setup()\n");
  m_smAddress = smAddress;
  if (m_pSystemManager) m_pSystemManager->SetSMAddress(m_smAddress.c_str(), -1);
  m_nvrUuids.clear();
  GetNvrUUids(m_nvrUuids);
  m_localIp = localIp;
  m_nFirstPort = firstPort;
  m_nLastPort = lastPort;
}

void StreamControl::GetNvrUUids(std::vector<std::string>& udns) {
  VarnoAPI::PagedRead read(m_pageLimits);
  // The page's items are used once its bounds are checked (a page cut at the
  // last bound included); false when the listing is refused.
  const auto take = [&](const DeviceRegistry__Page* page) {
    const std::string next =
        page && page->pageResp && page->pageResp->next ? *page->pageResp->next : std::string();
    const bool taken = read.Page(page ? page->item.size() : 0, next);
    if (taken || read.Cut()) AppendUdns(page, udns);
    return taken;
  };
  std::string queryId;
  {
    RecorderCall<DeviceRegistryProxy> call(*this, RegistryEndpoint());
    _DeviceRegistry__GetDevices request;
    _DeviceRegistry__GetDevicesResponse response;
    auto* query = soap_new_DeviceRegistry__UpnpDvcQuery(&call.proxy);
    query->queryFlags = NewInt(&call.proxy, 23);
    query->upnpStates = soap_new_DeviceRegistry__UpnpStates(&call.proxy);
    query->upnpStates->upnpState = NewInt(&call.proxy, 2);
    query->stateDeltaSeqNum = NewText(&call.proxy, "0");
    query->dvcTypeQueryStrs = soap_new_DeviceRegistry__DvcTypeQueryStrs(&call.proxy);
    query->dvcTypeQueryStrs->item = soap_new_DeviceRegistry__DvcTypeItem(&call.proxy);
    query->dvcTypeQueryStrs->item->str = NewText(&call.proxy, kRecorderType);
    request.upnpDvcQuery = query;
    if (call.proxy.GetDevices(&request, &response) != SOAP_OK) return;
    if (response.page && response.page->pageResp && response.page->pageResp->queryId)
      queryId = *response.page->pageResp->queryId;
    take(response.page);
  }
  int failures = 0;
  while (read.More()) {
    RecorderCall<DeviceRegistryProxy> call(*this, RegistryEndpoint());
    _DeviceRegistry__GetPage request;
    _DeviceRegistry__GetPageResponse response;
    request.pageReq = soap_new_DeviceRegistry__PageReq(&call.proxy);
    request.pageReq->queryId = NewText(&call.proxy, queryId);
    request.pageReq->next = NewText(&call.proxy, read.Next());
    if (call.proxy.GetPage(&request, &response) != SOAP_OK) {
      // The cursor is kept and the same page asked again, a bounded number of times.
      if (++failures > kPageRetries) return;
      continue;
    }
    failures = 0;
    take(response.page);
  }
  if (read.Refused()) {
    // A listing no registry of ours would give: none of it is trusted.
    SC_ERROR("StreamControl::GetNvrUUids(): the recorder list was refused: %s\n", read.Why().c_str());
    udns.clear();
  }
}

std::string StreamControl::StreamSource(const std::string& device, bool video) {
  return device + "/" +
         ServiceId(device, video ? kVideoOutputType : kAudioOutputType,
                   video ? kDefaultVideoOutputId : kDefaultAudioOutputId);
}

std::string StreamControl::ControlPath(const std::string& nvr, bool video) {
  const std::string serviceId = ServiceId(nvr, video ? kVideoOutputType : kAudioOutputType,
                                          video ? kDefaultVideoOutputId : kDefaultAudioOutputId);
  std::string path = ServiceAttribute(nvr, serviceId, "SYS_UpnpControlUrl");
  if (!path.empty()) return path;
  return video ? kDefaultVideoControlPath : kDefaultAudioControlPath;
}

bool StreamControl::SetVideoIPsWithNvrUuid(const std::string& nvr, const std::string& camera,
                                           std::string& source) {
  const std::string description = Attribute(m_nLoginId, nvr, "SYS_UpnpDevDescUrl");
  if (description.empty()) {
    SC_ERROR("StreamControl::SetVideoIPsWithNvrUuid(): Invalid End point URL returned\n");
    return false;
  }
  const std::string base = BaseUrl(description);
  if (m_pStreamParams) m_pStreamParams->SetVideoSourceIp(HostOf(base));
  source = StreamSource(camera, true);
  m_videoEndpoint = base + ControlPath(nvr, true);
  SC_VERBOSE("StreamControl::SetVideoIPsWithNvrUuid(): Video NVR URL - %s\n", m_videoEndpoint.c_str());
  return true;
}

bool StreamControl::SetAudioIPsWithNvrUuid(const std::string& nvr, const std::string& audioDevice,
                                           std::string& source) {
  if (nvr.empty()) return false;
  const std::string description = Attribute(m_nLoginId, nvr, "SYS_UpnpDevDescUrl");
  if (description.empty()) {
    SC_ERROR("StreamControl::SetAudioIPsWithNvrUuid(): Invalid End point URL returned\n");
    return false;
  }
  const std::string base = BaseUrl(description);
  if (m_pStreamParams) m_pStreamParams->SetAudioSourceIp(HostOf(base));
  source = StreamSource(audioDevice, false);
  m_audioEndpoint = base + ControlPath(nvr, false);
  SC_VERBOSE("StreamControl::SetAudioIPsWithNvrUuid(): Audio NVR URL - %s\n", m_audioEndpoint.c_str());
  return true;
}

bool StreamControl::SetIPs(const std::string& camera, const std::string& audioDevice,
                           const std::string& videoNvr, const std::string& audioNvr, std::string& videoSource,
                           std::string& audioSource, bool videoOnly) {
  if (!m_pSystemManager) {
    SC_ERROR("StreamControl::SetIPs() Unable to load the system manager wrapper\n");
    return false;
  }
  if (m_pStreamParams) m_pStreamParams->SetLocalIp(m_localIp);
  if (videoNvr.empty()) {
    SC_ERROR("StreamControl::SetIPs(): Invalid NVR Association\n");
    return false;
  }
  const bool video = SetVideoIPsWithNvrUuid(videoNvr, camera, videoSource);
  if (video && !videoOnly) SetAudioIPsWithNvrUuid(audioNvr, audioDevice, audioSource);
  return video;
}

bool StreamControl::StartExport(const std::string& camera, const std::string& audioDevice,
                                StreamParameters* params, VarnoAPI::VideoCodecType codec, bool videoOnly,
                                const std::string& videoNvr, const std::string& audioNvr) {
  SC_VERBOSE("StreamControl::StartExport()\n");
  m_nNextPort = m_nFirstPort;
  BeginPortSearch();
  m_pStreamParams = params;
  m_nRequestSize = codec == VarnoAPI::CODEC_ID_H264 ? 1048576 : 524288;
  if (!params || params->GetVideoStartTime().empty() || params->GetVideoEndTime().empty()) {
    SC_ERROR("StreamControl::StartExport(): Invalid function arguments\n");
    SC_ERROR("StreamControl::StartExport(): Error starting export\n");
    return false;
  }
  CheckCameraType(camera, codec == VarnoAPI::CODEC_ID_H264);
  const bool started = params->GetVideoStartTime() == "NOW"
                           ? StreamLive(camera, audioDevice, videoOnly, videoNvr, audioNvr)
                           : StreamPlayback(camera, audioDevice, videoOnly, videoNvr, audioNvr);
  ReleaseUnusedPairs();
  if (started) {
    SC_VERBOSE("StreamControl::StartExport(): Export started\n");
  } else {
    SC_ERROR("StreamControl::StartExport(): Could not start export\n");
  }
  return started;
}

bool StreamControl::StreamPlayback(const std::string& camera, const std::string& audioDevice, bool videoOnly,
                                   const std::string& videoNvr, const std::string& audioNvr) {
  SC_VERBOSE("StreamControl::StreamPlayback()\n");
  try {
    std::string videoSource;
    std::string audioSource;
    if (!SetIPs(camera, audioDevice, videoNvr, audioNvr, videoSource, audioSource, videoOnly)) return false;
    if (!QueryAndConnectToVideo(videoSource) && !TryOtherVideoNvrs(m_videoNvrUuid, camera)) {
      SC_ERROR("StreamControl::StreamPlayback() Failed to Query and Connect Video\n");
      return false;
    }
    if (videoOnly) {
      m_bAudioConnected = false;
    } else if (m_bTryAudio || m_bAudioConnected) {
      m_bAudioConnected = false;
      if (!audioSource.empty() && !QueryAndConnectToAudio(audioSource))
        TryOtherAudioNvrs(m_audioNvrUuid, audioDevice);
    }
    return true;
  } catch (...) {
    SC_ERROR("StreamControl::StreamPlayback() Internal Error\n");
    return false;
  }
}

bool StreamControl::TryOtherVideoNvrs(const std::string& failedNvr, const std::string& camera) {
  for (const std::string& nvr : m_nvrUuids) {
    if (nvr == failedNvr) continue;
    std::string source;
    if (SetVideoIPsWithNvrUuid(nvr, camera, source) && QueryAndConnectToVideo(source)) {
      m_videoNvrUuid = nvr;
      return true;
    }
  }
  return false;
}

bool StreamControl::TryOtherAudioNvrs(const std::string& failedNvr, const std::string& audioDevice) {
  for (const std::string& nvr : m_nvrUuids) {
    if (nvr == failedNvr) continue;
    std::string source;
    if (SetAudioIPsWithNvrUuid(nvr, audioDevice, source) && QueryAndConnectToAudio(source)) {
      m_audioNvrUuid = nvr;
      return true;
    }
  }
  return false;
}

bool StreamControl::StreamLive(const std::string& camera, const std::string& audioDevice, bool videoOnly,
                               const std::string& videoNvr, const std::string& audioNvr) {
  SC_VERBOSE("StreamControl::StreamLive()\n");
  try {
    std::string videoSource;
    std::string audioSource;
    if (!SetIPs(camera, audioDevice, videoNvr, audioNvr, videoSource, audioSource, videoOnly)) return false;
    if (m_videoEndpoint.empty()) {
      SC_ERROR("StreamControl::StreamLive() Invalid video end point URL\n");
      return false;
    }
    if (!ConnectLiveVideo(videoSource)) return false;
    if (videoOnly) {
      m_bAudioConnected = false;
    } else if (m_bTryAudio || m_bAudioConnected) {
      m_bAudioConnected = false;
      if (m_audioEndpoint.empty() || !ConnectLiveAudio(audioSource)) {
        SC_ERROR("StreamControl::StreamLive() Failed to Query and Cnnnect Audio\n");
      } else {
        m_audioNvrUuid = audioNvr;
      }
    }
    return true;
  } catch (...) {
    SC_ERROR("StreamControl::StreamLive() Internal Error\n");
    return false;
  }
}

bool StreamControl::ConnectLiveVideo(const std::string& source) {
  if (!m_pStreamParams) return false;
  m_videoSessionId.clear();
  RecorderCall<VideoOutputProxy> call(*this, m_videoEndpoint);
  _VideoOutput__Query query;
  _VideoOutput__QueryResponse answer;
  query.streamQuery = soap_new_VideoOutput__StreamQuery(&call.proxy);
  query.streamQuery->sourceURI = soap_new_VideoOutput__SelectableString(&call.proxy);
  query.streamQuery->sourceURI->__item = source;
  query.asyncId = NewInt(&call.proxy, 1);
  if (call.proxy.Query(&query, &answer) != SOAP_OK) {
    SC_ERROR("StreamControl::StreamLive() Failed to query video\n");
    return false;
  }
  VideoOutput__StreamParameters* entry = FirstEntry(answer);
  if (!entry) {
    SC_ERROR("StreamControl::StreamLive(): Video query returned zero results\n");
    return false;
  }
  if (!ConnectVideoEntry(call, *entry, "StreamControl::StreamLive() No more port available\n",
                         "StreamControl::StreamLive(): Video connect failed\n"))
    return false;
  if (!StreamControlSeek("NOW", true)) SC_ERROR("StreamControl::StreamLive(): Video Seek failed on Search\n");
  return true;
}

bool StreamControl::ConnectLiveAudio(const std::string& source) {
  if (!m_pStreamParams) return false;
  RecorderCall<AudioOutputProxy> call(*this, m_audioEndpoint);
  _AudioOutput__Query query;
  _AudioOutput__QueryResponse answer;
  query.streamQuery = soap_new_AudioOutput__StreamQuery(&call.proxy);
  query.streamQuery->sourceURI = NewText(&call.proxy, source);
  query.asyncId = NewInt(&call.proxy, 2);
  if (call.proxy.Query(&query, &answer) != SOAP_OK) {
    SC_ERROR("StreamControl::StreamLive(): Audio Query failed\n");
    return false;
  }
  AudioOutput__StreamParameters* entry = FirstEntry(answer);
  if (!entry) {
    SC_ERROR("StreamControl::StreamLive(): Audio Query returned zero results\n");
    return false;
  }
  if (!ConnectAudioEntry(call, *entry, "StreamControl::QueryAndConnectToAudio() No more port available\n",
                         "StreamControl::StreamLive(): Audio connect failed\n"))
    return false;
  if (!StreamControlSeek("NOW", false))
    SC_ERROR("StreamControl::StreamLive(): Audio Seek failed on Search\n");
  return true;
}

std::string StreamControl::GetCameraName(const std::string& udn) {
  std::string name = Attribute(0, udn, "friendlyName");
  if (name.empty()) name = Attribute(0, udn, "SYS_UpnpFriendlyName");
  return name.empty() ? udn : name;
}

void StreamControl::GetNames(const std::string& udn, std::string& name, std::string& nvrName, bool video) {
  name = GetCameraName(udn);
  nvrName = GetCameraName(video ? m_videoNvrUuid : m_audioNvrUuid);
}

void StreamControl::CheckCameraType(const std::string& camera, bool isH264) {
  if (!m_pStreamParams) return;
  if (!isH264) {
    m_pStreamParams->SetGDA3100Camera(false);
    return;
  }
  try {
    if (!m_pSystemManager) return;
    std::string model = Attribute(0, camera, "SYS_UpnpModelNumber");
    if (model.empty()) model = Attribute(0, camera, "SYS_UpnpModelName");
    m_pStreamParams->SetGDA3100Camera(model.find("GDA3100") != std::string::npos);
  } catch (...) {
  }
}

std::string StreamControl::GetSecurityToken(const std::string& deviceUdn) {
  try {
    // Only the system manager this exporter was set up with is asked; the exchange itself is not
    // authenticated, so the key is only as good as that address.
    if (m_smAddress.empty()) {
      SC_ERROR("StreamControl::GetSecurityToken(): Failed to get key for device : %s\n", deviceUdn.c_str());
      return std::string();
    }
    RecorderCall<DeviceRegistryProxy> call(*this, RegistryEndpoint());
    call.proxy.recv_maxlength = kKeyAnswerLimit;
    _DeviceRegistry__GetKey request;
    _DeviceRegistry__GetKeyResponse response;
    request.queryFlags = kKeyWithStateFlags;
    request.deviceUdn = deviceUdn;
    if (call.proxy.GetKey(&request, &response) != SOAP_OK) {
      SC_ERROR("StreamControl::GetSecurityToken(): Failed to get key for device : %s\n", deviceUdn.c_str());
      return std::string();
    }
    if (response.found != "1") {
      SC_ERROR("StreamControl::GetSecurityToken(): Failed to find key for device %s\n", deviceUdn.c_str());
      return std::string();
    }
    // The key's own markup (its number buffers) lies inside the element and is kept.
    const size_t open = response.key.find(kPublicKeyOpen);
    const size_t close = open == std::string::npos ? open : response.key.find(kPublicKeyClose, open);
    if (open == std::string::npos || close == std::string::npos) {
      SC_ERROR("StreamControl::GetSecurityToken(): Malformed key for device %s\n", deviceUdn.c_str());
      return std::string();
    }
    const size_t end = close + sizeof kPublicKeyClose - 1;
    // Anyone may register a key under any device's name; only its acceptance (in the registration
    // window or by an administrator) makes it the device's. The state is the record's own, outside
    // the key's markup.
    size_t state = response.key.find(kAcceptedStateOpen, end);
    if (state == std::string::npos) {
      state = response.key.find(kAcceptedStateOpen);
      if (state != std::string::npos && state > open) state = std::string::npos;
    }
    const size_t valueAt = state == std::string::npos ? state : state + sizeof kAcceptedStateOpen - 1;
    if (valueAt == std::string::npos ||
        response.key.compare(valueAt, sizeof kAcceptedSecure - 1, kAcceptedSecure) != 0) {
      SC_ERROR("StreamControl::GetSecurityToken(): The key of device %s is not accepted\n",
               deviceUdn.c_str());
      return std::string();
    }
    return response.key.substr(open, end - open);
  } catch (...) {
    return std::string();
  }
}
