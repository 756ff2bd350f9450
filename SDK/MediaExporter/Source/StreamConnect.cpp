// StreamConnect.cpp: connecting a clip's recorded video and audio to RTP ports of this host.
#include "ApiCommon/TimeUtil.h"
#include "ApiCommon/Trace.h"
#include "AudioOutputProxy.h"
#include "RecorderCall.h"
#include "StreamControl.h"
#include "StreamParameters.h"
#include "VideoOutputProxy.h"

#include <cctype>
#include <cstdlib>
#include <ctime>

using VarnoAPI::Trace;

namespace {

// A macro rather than a function, so that the trace carries the file and line of the failing call
// and not those of a helper.
#define SC_ERROR(...) Trace::Write(Trace::ERROR, __FILE__, __LINE__, __VA_ARGS__)

const char kAllRecord[] = "AllRecord";

// The leading decimal digits of a text as a number (0 without any).
int LeadingNumber(const std::string& text) {
  size_t digits = 0;
  // At most nine digits are read, because 999999999 still fits a 32-bit int while ten digits may
  // not: "1234567890" gives 123456789. The cast is needed since isdigit is undefined for negative
  // char values.
  while (digits < text.size() && digits < 9 && std::isdigit(static_cast<unsigned char>(text[digits])))
    ++digits;
  return digits == 0 ? 0 : static_cast<int>(std::strtol(text.substr(0, digits).c_str(), nullptr, 10));
}

}  // namespace

// Query, connect and seek share one RecorderCall, as the entry found by the query is handed on to
// Connect. The result is false until a connection stands and true from then on, whatever the seek
// does.
bool StreamControl::QueryAndConnectToVideo(std::string& source) {
  if (!m_pStreamParams) return false;
  // Cleared before anything can fail, so a failed attempt leaves no earlier session's id;
  // TakeVideoAnswer writes the id only when the answer has one.
  m_videoSessionId.clear();
  RecorderCall<VideoOutputProxy> call(*this, m_videoEndpoint);
  _VideoOutput__Query query;
  _VideoOutput__QueryResponse answer;
  // The request parts are allocated on the proxy's soap context, which owns them: nothing here is
  // deleted by hand, and no pointer into the request or answer may outlive the call.
  query.streamQuery = soap_new_VideoOutput__StreamQuery(&call.proxy);
  query.streamQuery->sourceURI = Selectable(&call.proxy, source);
  query.streamQuery->eventURN = Selectable(&call.proxy, kAllRecord);
  query.streamQuery->startTime = Selectable(&call.proxy, m_pStreamParams->GetVideoStartTime());
  query.streamQuery->endTime = Selectable(&call.proxy, m_pStreamParams->GetVideoEndTime());
  // Video requests carry the id 1 and audio requests 2, in Query and Connect alike.
  query.asyncId = NewInt(&call.proxy, 1);
  if (call.proxy.Query(&query, &answer) != SOAP_OK) {
    SC_ERROR("StreamControl::QueryAndConnectToVideo(): Video query failed\n");
    return false;
  }
  VideoOutput__StreamParameters* entry = FirstEntry(answer);
  if (!entry) {
    SC_ERROR("StreamControl::QueryAndConnectToVideo(): Video query returned zero results\n");
    return false;
  }
  if (!ConnectVideoEntry(call, *entry, "StreamControl::QueryAndConnectToVideo() No more port available\n",
                         "StreamControl::QueryAndConnectToVideo(: Video connect failed\n"))
    return false;

  if (!StreamControlSeek(m_pStreamParams->GetVideoStartTime(), true)) {
    SC_ERROR("StreamControl::QueryAndConnectToVideo(): Video seek failed on Search\n");
  }
  return true;
}

bool StreamControl::QueryAndConnectToAudio(std::string& source) {
  if (!m_pStreamParams) return false;
  // Working copies: they may be narrowed below, and the record gets them back only after a
  // successful connect, so a failed attempt leaves the requested window as it was.
  std::string windowStart = m_pStreamParams->GetAudioStartTime();
  std::string windowEnd = m_pStreamParams->GetAudioEndTime();
  RecorderCall<AudioOutputProxy> call(*this, m_audioEndpoint);
  _AudioOutput__Query query;
  _AudioOutput__QueryResponse answer;
  query.streamQuery = soap_new_AudioOutput__StreamQuery(&call.proxy);
  query.streamQuery->sourceURI = NewText(&call.proxy, source);
  query.streamQuery->eventURN =
      static_cast<AudioOutput__EVENT_URN*>(soap_malloc(&call.proxy, sizeof(AudioOutput__EVENT_URN)));
  // soap_malloc gives raw memory or null, so the value has to be assigned here, and only after the
  // test.
  if (query.streamQuery->eventURN) *query.streamQuery->eventURN = AudioOutput__EVENT_URN__AllRecord;
  query.streamQuery->startTime = NewText(&call.proxy, windowStart);
  query.streamQuery->endTime = NewText(&call.proxy, windowEnd);
  query.asyncId = NewInt(&call.proxy, 2);
  if (call.proxy.Query(&query, &answer) != SOAP_OK) {
    SC_ERROR("StreamControl::QueryAndConnectToAudio(): Audio Query failed\n");
    return false;
  }
  AudioOutput__StreamParameters* entry = FirstEntry(answer);
  if (!entry) {
    SC_ERROR("StreamControl::QueryAndConnectToAudio(): Audio Query returned zero results\n");
    return false;
  }
  // The time comparisons below read through streamSession, so it must exist before them, earlier
  // than ConnectAudioEntry would create it.
  if (!entry->streamSession) entry->streamSession = soap_new_AudioOutput__StreamSession(&call.proxy);

  // Narrowed to what the recorder holds, so that the audio starts and ends with its catalog entry.
  long requestStart = 0;
  long requestEnd = 0;
  long entryStart = 0;
  long entryEnd = 0;
  // Each bound is judged alone and only ever moves inwards. With times as plain numbers, a request
  // of 100 to 200 and an entry of 120 to 180 give 120 to 180, while an entry of 90 to 250 changes
  // nothing. A bound that is missing or can't be parsed leaves the requested one. The order of the
  // tests matters: the pointer is checked before it is read, and both times are converted before
  // they are compared.
  if (entry->streamSession->startTime && VarnoAPI::TimeUtil::StringToTime(windowStart, requestStart) &&
      VarnoAPI::TimeUtil::StringToTime(*entry->streamSession->startTime, entryStart) &&
      requestStart < entryStart) {
    VarnoAPI::TimeUtil::TimeToString(entryStart, windowStart);
  }
  if (entry->streamSession->endTime && VarnoAPI::TimeUtil::StringToTime(windowEnd, requestEnd) &&
      VarnoAPI::TimeUtil::StringToTime(*entry->streamSession->endTime, entryEnd) && entryEnd < requestEnd) {
    VarnoAPI::TimeUtil::TimeToString(entryEnd, windowEnd);
  }

  if (!ConnectAudioEntry(call, *entry, "StreamControl::QueryAndConnectToAudio() No more port available\n",
                         "StreamControl::QueryAndConnectToAudio(): Audio connect failed\n"))
    return false;

  // Seeks to the narrowed start, not the requested one. A failed seek still lets the narrowed
  // window be stored below, since the connection stands.
  if (!StreamControlSeek(windowStart, false)) {
    SC_ERROR("StreamControl::QueryAndConnectToAudio(): Audio Seek failed on Search\n");
  }
  m_pStreamParams->SetAudioStartTime(windowStart);
  m_pStreamParams->SetAudioEndTime(windowEnd);
  return true;
}

bool StreamControl::ConnectVideoEntry(RecorderCall<VideoOutputProxy>& call,
                                      VideoOutput__StreamParameters& entry, const char* noPortTrace,
                                      const char* failedTrace) {
  // The port is chosen before the entry is touched. Its socket pair stays held and marked as taken
  // even when the connect below fails, so this clip's ReleaseUnusedPairs doesn't close it.
  const int port = FindAvailablePort();
  if (port == -1) {
    SC_ERROR("%s", noPortTrace);
    return false;
  }
  if (!entry.streamSession) entry.streamSession = soap_new_VideoOutput__StreamSession(&call.proxy);
  // Replaces any URL the catalog entry came with: the request has to name this host's port as the
  // destination.
  entry.streamSession->transportURL = NewText(&call.proxy, TransportUrl(port));
  _VideoOutput__Connect connect;
  _VideoOutput__ConnectResponse connected;
  connect.streamParameters = &entry;
  connect.asyncId = NewInt(&call.proxy, 1);
  // gSOAP replaces the context's header with that of each message it receives, so after a Query on
  // the same proxy the request header must be set again before Connect.
  call.SetHeader(*this);
  // SOAP_OK alone isn't enough: TakeVideoAnswer reads streamSession without a test, so an answer
  // lacking it is treated as a failed connect.
  if (call.proxy.Connect(&connect, &connected) != SOAP_OK || !connected.streamParameters ||
      !connected.streamParameters->streamSession) {
    SC_ERROR("%s", failedTrace);
    return false;
  }
  TakeVideoAnswer(*connected.streamParameters);
  return true;
}

bool StreamControl::ConnectAudioEntry(RecorderCall<AudioOutputProxy>& call,
                                      AudioOutput__StreamParameters& entry, const char* noPortTrace,
                                      const char* failedTrace) {
  // Audio draws from the same port search as video, so its pair follows the position that the
  // video connect left in m_nNextPort.
  const int port = FindAvailablePort();
  if (port == -1) {
    SC_ERROR("%s", noPortTrace);
    return false;
  }
  if (!entry.streamSession) entry.streamSession = soap_new_AudioOutput__StreamSession(&call.proxy);
  entry.streamSession->transportURL = NewText(&call.proxy, TransportUrl(port));
  _AudioOutput__Connect connect;
  _AudioOutput__ConnectResponse connected;
  connect.streamParameters = &entry;
  connect.asyncId = NewInt(&call.proxy, 2);
  call.SetHeader(*this);
  if (call.proxy.Connect(&connect, &connected) != SOAP_OK || !connected.streamParameters ||
      !connected.streamParameters->streamSession) {
    SC_ERROR("%s", failedTrace);
    return false;
  }
  TakeAudioAnswer(*connected.streamParameters);
  return true;
}

// Needs a non-null streamSession and a set m_pStreamParams; the other parts of the answer are
// optional and tested one by one.
void StreamControl::TakeVideoAnswer(const VideoOutput__StreamParameters& stream) {
  if (stream.streamSession->sessionId) m_videoSessionId = *stream.streamSession->sessionId;
  std::string address;
  std::string rtpPort;
  // Address and port are stored together or not at all: without a usable URL the record keeps both
  // former values.
  if (stream.streamSession->transportURL &&
      SplitTransportUrl(*stream.streamSession->transportURL, address, rtpPort)) {
    m_pStreamParams->SetVideoRtpAddress(address);
    m_pStreamParams->SetVideoRtpPort(rtpPort);
  }
  int width = 0;
  int height = 0;
  if (stream.compatability && stream.compatability->resolution) {
    const VideoOutput__Resolution& resolution = *stream.compatability->resolution;
    // Explicit numbers win. The named resolution is used only when both numbers are missing, read
    // with its NTSC height, so "CIF" gives 352 by 240. With just one number, or a name
    // GetResolution doesn't know, the size stays 0 by 0.
    if (resolution.width && resolution.height) {
      width = static_cast<int>(*resolution.width);
      height = static_cast<int>(*resolution.height);
    } else if (!resolution.width && !resolution.height) {
      GetResolution(ConvertResolutionToString(resolution.__item), width, height, true);
    }
  }
  // Set even when it is 0, so the size of an earlier stream can't remain in the record.
  m_pStreamParams->SetVideoFrameWidth(width);
  m_pStreamParams->SetVideoFrameHeight(height);
  if (stream.videoQuality) {
    m_pStreamParams->SetVideoBitRate(stream.videoQuality->bitrate);
    // Frame rate and GOP size arrive as texts, of which only the leading number counts: "30 fps"
    // gives 30, a text starting with a letter 0.
    m_pStreamParams->SetVideoFrameRate(LeadingNumber(stream.videoQuality->framerate));
    m_pStreamParams->SetVideoGopSize(LeadingNumber(stream.videoQuality->gop));
  }
  m_pStreamParams->SetPreviousRefreshTime(static_cast<long>(std::time(nullptr)));
}

void StreamControl::TakeAudioAnswer(const AudioOutput__StreamParameters& stream) {
  m_bAudioConnected = true;
  // Unlike the video id, a missing audio id is replaced by an empty text here, because
  // QueryAndConnectToAudio doesn't clear the old one first.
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
  // Video and audio share this one time: the later connect overwrites the earlier one's.
  m_pStreamParams->SetPreviousRefreshTime(static_cast<long>(std::time(nullptr)));
}
