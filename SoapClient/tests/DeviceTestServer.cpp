// Device services for the proxies' roads, each answering from a little state of its own: one recorded audio
// stream with a session per Connect, the stream's position, the unit's and its cameras' page addresses, two
// speed profiles of which one is enabled, and a channel whose settings are acknowledged with markup.
#include "ztdevH.h"

#include "DeviceTestServer.h"

#include <cstdio>
#include <mutex>

namespace soaptest {

namespace {

std::mutex g_lock;
std::vector<std::string> g_calls;
std::string g_enabledProfile = "p-1";
const char kAudioStart[] = "2026-01-01T00:00:02Z";
const char kAudioEnd[] = "2026-01-01T00:59:58Z";
std::string g_audioStart = kAudioStart;
std::string g_audioEnd = kAudioEnd;

void Record(const std::string& call) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_calls.push_back(call);
}

std::string Optional(const int* value) { return value != nullptr ? std::to_string(*value) : "none"; }
std::string Optional(const std::string* text) { return text != nullptr ? *text : "none"; }

std::string* NewText(struct soap* context, const std::string& text) {
  std::string* p = ztdev::soap_new_std__string(context);
  *p = text;
  return p;
}

ztdev::AudioOutput__StreamParameters* AudioStream(struct soap* context, const std::string& transport,
                                                  const std::string& session) {
  auto* stream = ztdev::soap_new_AudioOutput__StreamParameters(context);
  auto* s = stream->streamSession = ztdev::soap_new_AudioOutput__StreamSession(context);
  s->sourceURI = NewText(context, "uuid:mic-1/AudioOutput");
  if (!transport.empty()) s->transportURL = NewText(context, transport);
  if (!session.empty()) s->sessionId = NewText(context, session);
  std::string start, end;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    start = g_audioStart;
    end = g_audioEnd;
  }
  s->startTime = NewText(context, start);
  s->endTime = NewText(context, end);
  s->refreshInterval = 900;
  auto* quality = stream->audioQuality = ztdev::soap_new_AudioOutput__AudioQuality(context);
  quality->bitrate = 64000;
  quality->samplerate = 8000;
  quality->format = "G711";
  return stream;
}

ztdev::PositioningControl__SpeedProfile* Profile(struct soap* context, const std::string& id) {
  auto* profile = ztdev::soap_new_PositioningControl__SpeedProfile(context);
  profile->id = id;
  profile->Name = id == "p-1" ? "slow" : "fast";
  profile->VelocityLimits = ztdev::soap_new_PositioningControl__VelocityLimits(context);
  profile->VelocityLimits->rotation = ztdev::soap_new_PositioningControl__Xyzlimits(context);
  profile->VelocityLimits->rotation->xMax = static_cast<int*>(soap_malloc(context, sizeof(int)));
  *profile->VelocityLimits->rotation->xMax = id == "p-1" ? 10 : 90;
  profile->AccelerationLimits = ztdev::soap_new_PositioningControl__AccelerationLimits(context);
  return profile;
}

bool KnownProfile(const std::string& id) { return id == "p-1" || id == "p-2"; }

}  // namespace

std::vector<std::string> DeviceCalls() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_calls;
}

void ResetDevice() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_calls.clear();
  g_enabledProfile = "p-1";
  g_audioStart = kAudioStart;
  g_audioEnd = kAudioEnd;
}

void SetAudioSpan(const std::string& start, const std::string& end) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_audioStart = start;
  g_audioEnd = end;
}

int ServeDevice(struct soap* context) { return ztdev::soap_serve(context); }

}  // namespace soaptest

namespace ztdev {

using soaptest::AudioStream;
using soaptest::g_enabledProfile;
using soaptest::g_lock;
using soaptest::KnownProfile;
using soaptest::NewText;
using soaptest::Optional;
using soaptest::Profile;
using soaptest::Record;

int __AudioOutput__Query(struct soap* context, _AudioOutput__Query* request,
                         _AudioOutput__QueryResponse& response) {
  const AudioOutput__StreamQuery* query = request->streamQuery;
  const char* const eventName = query != nullptr && query->eventURN != nullptr
                                    ? soap_AudioOutput__EVENT_URN2s(context, *query->eventURN)
                                    : "none";
  Record("Query asyncId=" + Optional(request->asyncId) +
         " sourceURI=" + Optional(query ? query->sourceURI : nullptr) + " eventURN=" + eventName +
         " startTime=" + Optional(query ? query->startTime : nullptr));
  response.streamCatalog = soap_new_AudioOutput__StreamCatalog(context);
  response.streamCatalog->entries = soap_new_AudioOutput__Entries(context);
  response.streamCatalog->entries->streamParameters.push_back(AudioStream(context, "", ""));
  response.asyncId = request->asyncId;
  return SOAP_OK;
}

int __AudioOutput__Connect(struct soap* context, _AudioOutput__Connect* request,
                           _AudioOutput__ConnectResponse& response) {
  const AudioOutput__StreamSession* session =
      request->streamParameters != nullptr ? request->streamParameters->streamSession : nullptr;
  const std::string transport = session != nullptr ? Optional(session->transportURL) : "none";
  Record("Connect asyncId=" + Optional(request->asyncId) + " transportURL=" + transport);
  response.streamParameters = AudioStream(context, transport, "audio-1");
  response.asyncId = request->asyncId;
  return SOAP_OK;
}

int __AudioOutput__RefreshSession(struct soap*, _AudioOutput__RefreshSession* request,
                                  _AudioOutput__RefreshSessionResponse&) {
  Record("RefreshSession sessionId=" + request->sessionId +
         " refreshInterval=" + std::to_string(request->refreshInterval));
  return SOAP_OK;
}

int __AudioOutput__Disconnect(struct soap*, _AudioOutput__Disconnect* request,
                              _AudioOutput__DisconnectResponse& response) {
  Record("Disconnect sessionId=" + request->sessionId + " asyncId=" + Optional(request->asyncId));
  response.asyncId = request->asyncId;
  return SOAP_OK;
}

int __StreamControl__Seek(struct soap*, _StreamControl__Seek* request,
                          _StreamControl__SeekResponse& response) {
  Record("Seek sessionId=" + request->sessionId + " startTime=" + request->startTime);
  response.seekTime = request->startTime == "NOW" ? "2026-01-01T12:00:00Z" : request->startTime;
  return SOAP_OK;
}

int __StreamControl__Play(struct soap* context, _StreamControl__Play* request,
                          _StreamControl__PlayResponse& response) {
  char speed[32];
  std::snprintf(speed, sizeof speed, "%g", static_cast<double>(request->speed));
  Record("Play sessionId=" + request->sessionId + " speed=" + speed +
         " maxBytes=" + std::to_string(request->maxBytes) + " actionVersion='" + request->actionVersion +
         "' asyncId=" + std::to_string(request->asyncId));
  response.streamPos = static_cast<int*>(soap_malloc(context, sizeof(int)));
  *response.streamPos = 0;
  return SOAP_OK;
}

int __ImagingConfiguration__SetColorPalette(struct soap* context,
                                            _ImagingConfiguration__SetColorPalette* request,
                                            _ImagingConfiguration__SetColorPaletteResponse&) {
  Record(std::string("SetColorPalette ") +
         soap_ImagingConfiguration__ColorPalette2s(context, request->ColorPalette) +
         " action=" + (context->action != nullptr ? context->action : "none"));
  return SOAP_OK;
}

int __GDAConfiguration__GetURL(struct soap*, _GDAConfiguration__GetURL*,
                               _GDAConfiguration__GetURLResponse& response) {
  Record("GetURL");
  response.url = "http://192.0.2.20/index.html";
  return SOAP_OK;
}

int __GDAConfiguration__GetDeviceInfo(struct soap*, _GDAConfiguration__GetDeviceInfo* request,
                                      _GDAConfiguration__GetDeviceInfoResponse& response) {
  Record("GetDeviceInfo channelId=" + request->channelId);
  response.manufacturer = "Maker";
  response.model = "M-1";
  response.urlToJpeg = "http://192.0.2.20/" + request->channelId + "/snapshot.jpg";
  response.urlToSettings = "http://192.0.2.20/" + request->channelId + "/settings.html";
  return SOAP_OK;
}

int __PositioningControl__GetAllSpeedProfiles(struct soap* context, _PositioningControl__GetAllSpeedProfiles*,
                                              _PositioningControl__GetAllSpeedProfilesResponse& response) {
  Record("GetAllSpeedProfiles");
  response.SpeedProfile = {Profile(context, "p-1"), Profile(context, "p-2")};
  return SOAP_OK;
}

int __PositioningControl__GetSpeedProfile(struct soap* context, _PositioningControl__GetSpeedProfile* request,
                                          _PositioningControl__GetSpeedProfileResponse& response) {
  Record("GetSpeedProfile ProfileId=" + request->ProfileId);
  if (!KnownProfile(request->ProfileId))
    return soap_sender_fault(context, "No such profile", "<ns1:ProfileDoesNotExistFault/>");
  response.SpeedProfile = Profile(context, request->ProfileId);
  return SOAP_OK;
}

int __PositioningControl__EnableSpeedProfile(struct soap* context,
                                             _PositioningControl__EnableSpeedProfile* request,
                                             _PositioningControl__EnableSpeedProfileResponse&) {
  Record("EnableSpeedProfile ProfileId=" + request->ProfileId);
  if (!KnownProfile(request->ProfileId))
    return soap_sender_fault(context, "No such profile", "<ns1:ProfileDoesNotExistFault/>");
  std::lock_guard<std::mutex> lock(g_lock);
  g_enabledProfile = request->ProfileId;
  return SOAP_OK;
}

int __PositioningControl__GetEnabledSpeedProfile(
    struct soap* context, _PositioningControl__GetEnabledSpeedProfile*,
    _PositioningControl__GetEnabledSpeedProfileResponse& response) {
  Record("GetEnabledSpeedProfile");
  std::lock_guard<std::mutex> lock(g_lock);
  response.EnabledSpeedProfile = Profile(context, g_enabledProfile);
  return SOAP_OK;
}

int __AudioInputRtsp__SetChannelParameters(struct soap* context,
                                           _AudioInputRtsp__SetChannelParameters* request,
                                           _AudioInputRtsp__SetChannelParametersResponse& response) {
  const int volume = request->audioOutSettings != nullptr ? request->audioOutSettings->volume : -1;
  Record("SetChannelParameters channelId=" + std::to_string(request->channelId) +
         " volume=" + std::to_string(volume));
  response.__any.push_back(soap_strdup(context, "<status>ok</status>"));
  response.__any.push_back(soap_strdup(context, ("<volume>" + std::to_string(volume) + "</volume>").c_str()));
  return SOAP_OK;
}

// The rest of the services answer with an empty response.
#define ZT_EMPTY_OPERATION(Service, Operation)                             \
  int __##Service##__##Operation(struct soap*, _##Service##__##Operation*, \
                                 _##Service##__##Operation##Response&) {   \
    return SOAP_OK;                                                        \
  }
ZT_EMPTY_OPERATION(AudioOutput, GetActiveSessions)
ZT_EMPTY_OPERATION(AudioOutput, GetActiveSessionIds)
ZT_EMPTY_OPERATION(AudioOutput, GetSessionParameters)
ZT_EMPTY_OPERATION(AudioOutput, SetStreamPriority)
ZT_EMPTY_OPERATION(AudioOutput, GetStreamPriority)
ZT_EMPTY_OPERATION(StreamControl, FrameAdvance)
ZT_EMPTY_OPERATION(StreamControl, FrameReverse)
ZT_EMPTY_OPERATION(StreamControl, MarkEvent)
ZT_EMPTY_OPERATION(StreamControl, Pause)
ZT_EMPTY_OPERATION(StreamControl, Reverse)
ZT_EMPTY_OPERATION(StreamControl, SeekEvent)
ZT_EMPTY_OPERATION(StreamControl, GetStreamTime)
ZT_EMPTY_OPERATION(ImagingConfiguration, SetImageEnhancementMode)
ZT_EMPTY_OPERATION(ImagingConfiguration, GetImageEnhancementMode)
ZT_EMPTY_OPERATION(ImagingConfiguration, GetCalibrationInterval)
ZT_EMPTY_OPERATION(ImagingConfiguration, SetCalibrationInterval)
ZT_EMPTY_OPERATION(ImagingConfiguration, SetImageEnhancementLevel)
ZT_EMPTY_OPERATION(ImagingConfiguration, GetImageEnhancementLevel)
ZT_EMPTY_OPERATION(ImagingConfiguration, CalibrateNow)
ZT_EMPTY_OPERATION(ImagingConfiguration, DelayRecalibration)
ZT_EMPTY_OPERATION(ImagingConfiguration, GetRecalibrationMode)
ZT_EMPTY_OPERATION(ImagingConfiguration, GetSharpness)
ZT_EMPTY_OPERATION(ImagingConfiguration, GetColorPalette)
ZT_EMPTY_OPERATION(ImagingConfiguration, GetAllColorPalettes)
ZT_EMPTY_OPERATION(ImagingConfiguration, SetRecalibrationMode)
ZT_EMPTY_OPERATION(ImagingConfiguration, SetSharpness)
ZT_EMPTY_OPERATION(GDAConfiguration, GetInfoAllChannels)
ZT_EMPTY_OPERATION(GDAConfiguration, GetChannelConfig)
ZT_EMPTY_OPERATION(GDAConfiguration, SetChannelConfig)
ZT_EMPTY_OPERATION(GDAConfiguration, GetSystemUsage)
ZT_EMPTY_OPERATION(GDAConfiguration, GetNumChannels)
ZT_EMPTY_OPERATION(GDAConfiguration, ResetToFactoryDefault)
ZT_EMPTY_OPERATION(GDAConfiguration, GetSupportedDevices)
ZT_EMPTY_OPERATION(GDAConfiguration, ClearChannelConfig)
ZT_EMPTY_OPERATION(PositioningControl, RestoreDefaultSpeedProfile)
ZT_EMPTY_OPERATION(PositioningControl, RestoreDefaultPositionLimits)
ZT_EMPTY_OPERATION(PositioningControl, GetAzimuthZero)
ZT_EMPTY_OPERATION(PositioningControl, GetPosition)
ZT_EMPTY_OPERATION(PositioningControl, GetPositionEventInterval)
ZT_EMPTY_OPERATION(PositioningControl, GetPositionLimits)
ZT_EMPTY_OPERATION(PositioningControl, GetVelocity)
ZT_EMPTY_OPERATION(PositioningControl, GetVelocityLimits)
ZT_EMPTY_OPERATION(PositioningControl, GetVelocityURL)
ZT_EMPTY_OPERATION(PositioningControl, InitializePosition)
ZT_EMPTY_OPERATION(PositioningControl, SetAzimuthZero)
ZT_EMPTY_OPERATION(PositioningControl, SetPosition)
ZT_EMPTY_OPERATION(PositioningControl, SetPositionEventInterval)
ZT_EMPTY_OPERATION(PositioningControl, SetPositionLimits)
ZT_EMPTY_OPERATION(PositioningControl, SetVelocity)
ZT_EMPTY_OPERATION(PositioningControl, SetVelocityLimits)
ZT_EMPTY_OPERATION(PositioningControl, ViewObject)
ZT_EMPTY_OPERATION(AudioInputRtsp, SetEnabled)
ZT_EMPTY_OPERATION(AudioInputRtsp, GetEnabled)
ZT_EMPTY_OPERATION(AudioInputRtsp, Query)
ZT_EMPTY_OPERATION(AudioInputRtsp, GetChannelParameters)
ZT_EMPTY_OPERATION(AudioInputRtsp, Connect)
ZT_EMPTY_OPERATION(AudioInputRtsp, KeepAlive)
ZT_EMPTY_OPERATION(AudioInputRtsp, Disconnect)
#undef ZT_EMPTY_OPERATION

}  // namespace ztdev
