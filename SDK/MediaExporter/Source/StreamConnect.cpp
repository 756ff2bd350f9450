// StreamConnect.cpp: connecting a clip's recorded video and audio to RTP ports of this host.
#include "ApiCommon/TimeUtil.h"
#include "ApiCommon/Trace.h"
#include "AudioOutputProxy.h"
#include "StreamControl.h"
#include "StreamParameters.h"
#include "VideoOutputProxy.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>

using VarnoAPI::Trace;

namespace {

#define SC_ERROR(...) Trace::Write(Trace::ERROR, __FILE__, __LINE__, __VA_ARGS__)

const char kAllRecord[] = "AllRecord";

// The leading decimal digits of a text as a number (0 without any).
int LeadingNumber(const std::string& text) {
  size_t digits = 0;
  while (digits < text.size() && digits < 9 && std::isdigit(static_cast<unsigned char>(text[digits])))
    ++digits;
  return digits == 0 ? 0 : static_cast<int>(std::strtol(text.substr(0, digits).c_str(), nullptr, 10));
}

VideoOutput__SelectableString* Selectable(struct soap* context, const std::string& text) {
  auto* value = soap_new_VideoOutput__SelectableString(context);
  value->__item = text;
  return value;
}

std::string* NewText(struct soap* context, const std::string& text) {
  std::string* value = soap_new_std__string(context);
  *value = text;
  return value;
}

int* NewInt(struct soap* context, int number) {
  int* value = static_cast<int*>(soap_malloc(context, sizeof(int)));
  if (value) *value = number;
  return value;
}

// The request header with the user id. Set before every call: receiving an answer replaces the
// context's header with the answer's.
void SetHeader(const StreamControl& control, struct soap* proxy) {
  auto* header = static_cast<SOAP_ENV__Header*>(soap_malloc(proxy, sizeof(SOAP_ENV__Header)));
  if (!header) return;
  std::memset(static_cast<void*>(header), 0, sizeof *header);
  header->userID = soap_strdup(proxy, control.m_userId.c_str());
  header->frameworkHeader = false;
  proxy->header = header;
}

// One proxy for a query and the connect that follows it, with the time-outs.
template <class Proxy>
void Prepare(const StreamControl& control, Proxy& proxy, const std::string& endpoint) {
  proxy.connect_timeout = control.m_connectTimeout;
  proxy.send_timeout = control.m_sendTimeout;
  proxy.recv_timeout = control.m_receiveTimeout;
  proxy.soap_endpoint = endpoint.c_str();
}

}  // namespace

bool StreamControl::QueryAndConnectToVideo(std::string& source) {
  if (!m_pStreamParams) return false;
  m_videoSessionId.clear();
  const std::string endpoint = m_videoEndpoint;
  VideoOutputProxy proxy(SOAP_C_UTFSTRING);
  Prepare(*this, proxy, endpoint);

  _VideoOutput__Query query;
  _VideoOutput__QueryResponse answer;
  query.streamQuery = soap_new_VideoOutput__StreamQuery(&proxy);
  query.streamQuery->sourceURI = Selectable(&proxy, source);
  query.streamQuery->eventURN = Selectable(&proxy, kAllRecord);
  query.streamQuery->startTime = Selectable(&proxy, m_pStreamParams->GetVideoStartTime());
  query.streamQuery->endTime = Selectable(&proxy, m_pStreamParams->GetVideoEndTime());
  query.asyncId = NewInt(&proxy, 1);
  SetHeader(*this, &proxy);
  if (proxy.Query(&query, &answer) != SOAP_OK) {
    SC_ERROR("StreamControl::QueryAndConnectToVideo(): Video query failed\n");
    return false;
  }
  if (!answer.streamCatalog || !answer.streamCatalog->entries ||
      answer.streamCatalog->entries->streamParameters.empty() ||
      !answer.streamCatalog->entries->streamParameters.front()) {
    SC_ERROR("StreamControl::QueryAndConnectToVideo(): Video query returned zero results\n");
    return false;
  }
  const int port = FindAvailablePort();
  if (port == -1) {
    SC_ERROR("StreamControl::QueryAndConnectToVideo() No more port available\n");
    return false;
  }
  VideoOutput__StreamParameters* entry = answer.streamCatalog->entries->streamParameters.front();
  if (!entry->streamSession) entry->streamSession = soap_new_VideoOutput__StreamSession(&proxy);
  entry->streamSession->transportURL = NewText(&proxy, TransportUrl(port));

  _VideoOutput__Connect connect;
  _VideoOutput__ConnectResponse connected;
  connect.streamParameters = entry;
  connect.asyncId = NewInt(&proxy, 1);
  SetHeader(*this, &proxy);
  if (proxy.Connect(&connect, &connected) != SOAP_OK || !connected.streamParameters ||
      !connected.streamParameters->streamSession) {
    SC_ERROR("StreamControl::QueryAndConnectToVideo(: Video connect failed\n");
    return false;
  }
  TakeVideoAnswer(*connected.streamParameters);

  if (!StreamControlSeek(m_pStreamParams->GetVideoStartTime(), true)) {
    SC_ERROR("StreamControl::QueryAndConnectToVideo(): Video seek failed on Search\n");
  }
  return true;
}

bool StreamControl::QueryAndConnectToAudio(std::string& source) {
  if (!m_pStreamParams) return false;
  std::string windowStart = m_pStreamParams->GetAudioStartTime();
  std::string windowEnd = m_pStreamParams->GetAudioEndTime();
  const std::string endpoint = m_audioEndpoint;
  AudioOutputProxy proxy(SOAP_C_UTFSTRING);
  Prepare(*this, proxy, endpoint);

  _AudioOutput__Query query;
  _AudioOutput__QueryResponse answer;
  query.streamQuery = soap_new_AudioOutput__StreamQuery(&proxy);
  query.streamQuery->sourceURI = NewText(&proxy, source);
  query.streamQuery->eventURN =
      static_cast<AudioOutput__EVENT_URN*>(soap_malloc(&proxy, sizeof(AudioOutput__EVENT_URN)));
  if (query.streamQuery->eventURN) *query.streamQuery->eventURN = AudioOutput__EVENT_URN__AllRecord;
  query.streamQuery->startTime = NewText(&proxy, windowStart);
  query.streamQuery->endTime = NewText(&proxy, windowEnd);
  query.asyncId = NewInt(&proxy, 2);
  SetHeader(*this, &proxy);
  if (proxy.Query(&query, &answer) != SOAP_OK) {
    SC_ERROR("StreamControl::QueryAndConnectToAudio(): Audio Query failed\n");
    return false;
  }
  if (!answer.streamCatalog || !answer.streamCatalog->entries ||
      answer.streamCatalog->entries->streamParameters.empty() ||
      !answer.streamCatalog->entries->streamParameters.front()) {
    SC_ERROR("StreamControl::QueryAndConnectToAudio(): Audio Query returned zero results\n");
    return false;
  }
  AudioOutput__StreamParameters* entry = answer.streamCatalog->entries->streamParameters.front();
  if (!entry->streamSession) entry->streamSession = soap_new_AudioOutput__StreamSession(&proxy);

  // Narrowed to what the recorder holds, so that the audio starts and ends with its catalog entry.
  long requestStart = 0;
  long requestEnd = 0;
  long entryStart = 0;
  long entryEnd = 0;
  if (entry->streamSession->startTime && VarnoAPI::TimeUtil::StringToTime(windowStart, requestStart) &&
      VarnoAPI::TimeUtil::StringToTime(*entry->streamSession->startTime, entryStart) &&
      requestStart < entryStart) {
    VarnoAPI::TimeUtil::TimeToString(entryStart, windowStart);
  }
  if (entry->streamSession->endTime && VarnoAPI::TimeUtil::StringToTime(windowEnd, requestEnd) &&
      VarnoAPI::TimeUtil::StringToTime(*entry->streamSession->endTime, entryEnd) && entryEnd < requestEnd) {
    VarnoAPI::TimeUtil::TimeToString(entryEnd, windowEnd);
  }

  const int port = FindAvailablePort();
  if (port == -1) {
    SC_ERROR("StreamControl::QueryAndConnectToAudio() No more port available\n");
    return false;
  }
  entry->streamSession->transportURL = NewText(&proxy, TransportUrl(port));
  _AudioOutput__Connect connect;
  _AudioOutput__ConnectResponse connected;
  connect.streamParameters = entry;
  connect.asyncId = NewInt(&proxy, 2);
  SetHeader(*this, &proxy);
  if (proxy.Connect(&connect, &connected) != SOAP_OK || !connected.streamParameters ||
      !connected.streamParameters->streamSession) {
    SC_ERROR("StreamControl::QueryAndConnectToAudio(): Audio connect failed\n");
    return false;
  }
  TakeAudioAnswer(*connected.streamParameters);

  if (!StreamControlSeek(windowStart, false)) {
    SC_ERROR("StreamControl::QueryAndConnectToAudio(): Audio Seek failed on Search\n");
  }
  m_pStreamParams->SetAudioStartTime(windowStart);
  m_pStreamParams->SetAudioEndTime(windowEnd);
  return true;
}

void StreamControl::TakeVideoAnswer(const VideoOutput__StreamParameters& stream) {
  if (stream.streamSession->sessionId) m_videoSessionId = *stream.streamSession->sessionId;
  std::string address;
  std::string rtpPort;
  if (stream.streamSession->transportURL &&
      SplitTransportUrl(*stream.streamSession->transportURL, address, rtpPort)) {
    m_pStreamParams->SetVideoRtpAddress(address);
    m_pStreamParams->SetVideoRtpPort(rtpPort);
  }
  int width = 0;
  int height = 0;
  if (stream.compatability && stream.compatability->resolution) {
    const VideoOutput__Resolution& resolution = *stream.compatability->resolution;
    if (resolution.width && resolution.height) {
      width = static_cast<int>(*resolution.width);
      height = static_cast<int>(*resolution.height);
    } else if (!resolution.width && !resolution.height) {
      GetResolution(ConvertResolutionToString(resolution.__item), width, height, true);
    }
  }
  m_pStreamParams->SetVideoFrameWidth(width);
  m_pStreamParams->SetVideoFrameHeight(height);
  if (stream.videoQuality) {
    m_pStreamParams->SetVideoBitRate(stream.videoQuality->bitrate);
    m_pStreamParams->SetVideoFrameRate(LeadingNumber(stream.videoQuality->framerate));
    m_pStreamParams->SetVideoGopSize(LeadingNumber(stream.videoQuality->gop));
  }
  m_pStreamParams->SetPreviousRefreshTime(static_cast<long>(std::time(nullptr)));
}

void StreamControl::TakeAudioAnswer(const AudioOutput__StreamParameters& stream) {
  m_bAudioConnected = true;
  m_audioSessionId = stream.streamSession->sessionId ? *stream.streamSession->sessionId : std::string();
  std::string address;
  std::string rtpPort;
  if (stream.streamSession->transportURL &&
      SplitTransportUrl(*stream.streamSession->transportURL, address, rtpPort)) {
    m_pStreamParams->SetAudioRtpPort(rtpPort);
    m_pStreamParams->SetAudioRtpAddress(address);
  }
  if (stream.audioQuality) {
    m_pStreamParams->SetAudioBitRate(stream.audioQuality->bitrate);
    m_pStreamParams->SetAudioSampleRate(stream.audioQuality->samplerate);
    m_pStreamParams->SetAudioFormat(stream.audioQuality->format);
  }
  m_pStreamParams->SetPreviousRefreshTime(static_cast<long>(std::time(nullptr)));
}
