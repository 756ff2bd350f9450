// StreamControlSessions.cpp: the recorder sessions of a clip: play, seek, refresh and disconnect.
#include "ApiCommon/Trace.h"
#include "ApiCommon/XString.h"
#include "AudioOutputProxy.h"
#include "StreamControl.h"
#include "RecorderCall.h"
#include "StreamControlProxy.h"
#include "SystemManager/SystemManagerWrapper.h"
#include "VideoOutputProxy.h"

#include <cstring>

using VarnoAPI::Trace;

namespace {

const char kStreamControlType[] = "StreamControl";
const char kDefaultStreamControlId[] = "urn:varno-com:serviceId:StreamControl-1";
constexpr int kRefreshInterval = 900;
constexpr int kAudioRequestBytes = 32768;

#define SC_VERBOSE(...) Trace::Write(Trace::VERBOSE, __FILE__, __LINE__, __VA_ARGS__)
#define SC_ERROR(...) Trace::Write(Trace::ERROR, __FILE__, __LINE__, __VA_ARGS__)

}  // namespace

std::string StreamControl::ServiceId(const std::string& udn, const char* type, const char* fallback) {
  std::string id;
  if (m_pSystemManager) {
    VarnoAPI::xstring text{nullptr, 0};
    if (m_pSystemManager->GetServiceID(m_nLoginId, udn.c_str(), type, &text) && text.data &&
        text.length > 0) {
      id.assign(text.data, static_cast<size_t>(text.length));
    }
    VarnoAPI::xfree(&text);
  }
  return id.empty() ? fallback : id;
}

bool StreamControl::StreamControlSeek(const std::string& time, bool video) {
  SC_VERBOSE("StreamControl::StreamControlSeek()\n");
  try {
    if (!video && !m_bAudioConnected) return false;
    const std::string& endpoint = video ? m_videoEndpoint : m_audioEndpoint;
    const std::string& session = video ? m_videoSessionId : m_audioSessionId;
    if (endpoint.empty() || session.empty() || time.empty()) {
      SC_ERROR(
          video
              ? "StreamControl::StreamControlSeek() Invalid vide end ppoint URL or session ID or start time\n"
              : "StreamControl::StreamControlSeek() Invalid audio end ppoint URL or session ID or start "
                "time\n");
      return false;
    }
    const std::string id =
        ServiceId(video ? m_videoNvrUuid : m_audioNvrUuid, kStreamControlType, kDefaultStreamControlId);
    RecorderCall<StreamControlProxy> call(*this, StreamControlEndpoint(endpoint, id));
    _StreamControl__Seek request;
    _StreamControl__SeekResponse response;
    request.sessionId = session;
    request.startTime = time;
    if (call.proxy.Seek(&request, &response) == SOAP_OK) {
      SC_VERBOSE(video ? "StreamControl::StreamControlSeek() Video stream seek successfull\n"
                       : "StreamControl::StreamControlSeek() Audio stream seek successfull\n");
      return true;
    }
    SC_ERROR(video ? "StreamControl::StreamControlSeek() Video stream seek failed\n"
                   : "StreamControl::StreamControlSeek() Audio stream seek failed\n");
    return false;
  } catch (...) {
    SC_ERROR("StreamControl::StreamControlSeek() Error calling stream seek\n");
    return false;
  }
}

bool StreamControl::StreamControlPlay(bool video) {
  SC_VERBOSE("StreamControl::StreamControlPlay()\n");
  try {
    if (!video && !m_bAudioConnected) return false;
    const std::string& endpoint = video ? m_videoEndpoint : m_audioEndpoint;
    const std::string& session = video ? m_videoSessionId : m_audioSessionId;
    if (endpoint.empty() || session.empty()) {
      SC_ERROR(video ? "StreamControl::StreamControlPlay(): Invalid video end point URL or session ID\n"
                     : "StreamControl::StreamControlPlay(): Invalid audio end point URL or session ID\n");
      return false;
    }
    const std::string id =
        ServiceId(video ? m_videoNvrUuid : m_audioNvrUuid, kStreamControlType, kDefaultStreamControlId);
    RecorderCall<StreamControlProxy> call(*this, StreamControlEndpoint(endpoint, id));
    _StreamControl__Play request;
    _StreamControl__PlayResponse response;
    request.sessionId = session;
    request.speed = 1.0f;
    request.maxBytes = video ? m_nRequestSize : kAudioRequestBytes;
    request.actionVersion.clear();
    request.asyncId = video ? 1 : 2;
    if (call.proxy.Play(&request, &response) == SOAP_OK) {
      SC_VERBOSE(video ? "StreamControl::StreamControlPlay() Video stream plays successfully\n"
                       : "StreamControl::StreamControlPlay() Audio stream plays successfully\n");
      return true;
    }
    SC_ERROR(video ? "StreamControl::StreamControlPlay() Video stream play failed\n"
                   : "StreamControl::StreamControlPlay() Audio stream play failed\n");
    return false;
  } catch (...) {
    SC_ERROR("StreamControl::StreamControlPlay() Error in calling stream play\n");
    return false;
  }
}

bool StreamControl::StreamControlRefresh() {
  SC_VERBOSE("StreamControl::StreamControlRefresh()\n");
  try {
    if (m_videoEndpoint.empty() || m_videoSessionId.empty()) {
      SC_ERROR("StreamControl::StreamControlRefresh() Invalid video end point URL or session ID\n");
      return false;
    }
    bool result = false;
    if (!m_bVideoStopped) {
      RecorderCall<VideoOutputProxy> call(*this, m_videoEndpoint);
      _VideoOutput__RefreshSession request;
      _VideoOutput__RefreshSessionResponse response;
      request.sessionId = m_videoSessionId;
      request.refreshInterval = kRefreshInterval;
      if (call.proxy.RefreshSession(&request, &response) != SOAP_OK) {
        SC_ERROR("StreamControl::StreamControlRefresh() Video stream refresh failed\n");
        return false;
      }
      SC_VERBOSE("StreamControl::StreamControlRefresh() Video stream refresh successfull\n");
      result = true;
    }
    if (m_bAudioConnected) {
      if (m_audioEndpoint.empty() || m_audioSessionId.empty()) {
        SC_ERROR("StreamControl::StreamControlRefresh() Invalid audio end point URL or session ID\n");
        return false;
      }
      if (m_bAudioStopped) return result;
      RecorderCall<AudioOutputProxy> call(*this, m_audioEndpoint);
      _AudioOutput__RefreshSession request;
      _AudioOutput__RefreshSessionResponse response;
      request.sessionId = m_audioSessionId;
      request.refreshInterval = kRefreshInterval;
      if (call.proxy.RefreshSession(&request, &response) == SOAP_OK) {
        SC_VERBOSE("StreamControl::StreamControlRefresh() Audio stream refreshes successfully\n");
        result = true;
      } else {
        SC_ERROR("StreamControl::StreamControlRefresh() Audio stream refresh failed\n");
        result = false;
      }
    }
    return result;
  } catch (...) {
    SC_ERROR("StreamControl::StreamControlRefresh() Error calling stream refresh\n");
    return false;
  }
}

bool StreamControl::StreamDisconnect(bool video) {
  SC_VERBOSE("StreamControl::StreamDisconnect()\n");
  try {
    if (video) {
      if (m_videoEndpoint.empty() || m_videoSessionId.empty()) {
        SC_ERROR("StreamControl::StreamDisconnect() Invalid video end point URL or session ID\n");
        return false;
      }
      m_bVideoStopped = true;
      RecorderCall<VideoOutputProxy> call(*this, m_videoEndpoint);
      _VideoOutput__Disconnect request;
      _VideoOutput__DisconnectResponse response;
      request.sessionId = m_videoSessionId;
      if (call.proxy.Disconnect(&request, &response) == SOAP_OK) {
        SC_VERBOSE("StreamControl::StreamDisconnect() Video stream disconnect successfull\n");
        return true;
      }
      SC_ERROR("StreamControl::StreamDisconnect() Video stream disconnect failed\n");
      return false;
    }
    if (!m_bAudioConnected) return false;
    if (m_audioEndpoint.empty() || m_audioSessionId.empty()) {
      SC_ERROR("StreamControl::StreamDisconnect() Invalid audio end point URL or session ID\n");
      return false;
    }
    m_bAudioStopped = true;
    RecorderCall<AudioOutputProxy> call(*this, m_audioEndpoint);
    _AudioOutput__Disconnect request;
    _AudioOutput__DisconnectResponse response;
    request.sessionId = m_audioSessionId;
    if (call.proxy.Disconnect(&request, &response) == SOAP_OK) {
      SC_VERBOSE("StreamControl::StreamDisconnect() Audio stream disconnects successfully\n");
      return true;
    }
    SC_ERROR("StreamControl::StreamDisconnect() Audio stream disconnect failed\n");
    return false;
  } catch (...) {
    SC_ERROR("StreamControl::StreamDisconnect() Error in calling stream disconnect\n");
    return false;
  }
}

bool StreamControl::StopExport(bool video) {
  SC_VERBOSE("StreamControl::StopExport()\n");
  return StreamDisconnect(video);
}
