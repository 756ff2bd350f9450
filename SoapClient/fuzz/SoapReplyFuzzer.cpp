// Reply bytes, as a device would send them (HTTP status, headers and envelope), fed to the proxies'
// receive path through the runtime's transport hooks: nothing goes on a network. The first byte picks
// the operation whose response is read.
#include "AudioInputRtspProxy.h"
#include "ImagingConfigurationProxy.h"
#include "PTZControlProxy.h"
#include "PositioningControlProxy.h"
#include "StreamConfigurationProxy.h"
#include "VideoAnalyticsProxy.h"
#include "VideoInputProxy.h"
#include "VideoOutputProxy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Feed {
  const uint8_t* data;
  size_t size;
};

SOAP_SOCKET Open(struct soap*, const char*, const char*, int) {
  return open("/dev/null", O_RDWR | O_CLOEXEC);
}

int Close(struct soap* context) {
  if (soap_valid_socket(context->socket)) close(context->socket);
  context->socket = SOAP_INVALID_SOCKET;
  return SOAP_OK;
}

int Send(struct soap*, const char*, size_t) { return SOAP_OK; }

size_t Receive(struct soap* context, char* buffer, size_t length) {
  auto* feed = static_cast<Feed*>(context->user);
  const size_t n = feed->size < length ? feed->size : length;
  std::memcpy(buffer, feed->data, n);
  feed->data += n;
  feed->size -= n;
  return n;
}

template <class Proxy>
void Wire(Proxy& proxy, Feed* feed) {
  proxy.user = feed;
  proxy.fopen = Open;
  proxy.fclose = Close;
  proxy.fsend = Send;
  proxy.frecv = Receive;
  proxy.soap_endpoint = "http://127.0.0.1:9/control";
}

void PtzVelocityLimits(Feed* feed) {
  PTZControlProxy proxy;
  Wire(proxy, feed);
  auto* request = soap_new__PTZControl__GetVelocityLimits(&proxy);
  request->cameraInformation = soap_new_PTZControl__CameraInformation(&proxy);
  proxy.GetVelocityLimits(request, soap_new__PTZControl__GetVelocityLimitsResponse(&proxy));
  char text[256];
  proxy.soap_sprint_fault(text, sizeof text);
  (void)proxy.soap_fault_detail();
}

void PtzLockInformation(Feed* feed) {
  PTZControlProxy proxy;
  Wire(proxy, feed);
  auto* request = soap_new__PTZControl__GetCameraLockInformation(&proxy);
  proxy.GetCameraLockInformation(request, soap_new__PTZControl__GetCameraLockInformationResponse(&proxy));
}

void InputQuery(Feed* feed) {
  VideoInputProxy proxy;
  Wire(proxy, feed);
  auto* request = soap_new__VideoInput__Query(&proxy);
  request->streamQuery = soap_new_VideoInput__StreamQuery(&proxy);
  proxy.Query(request, soap_new__VideoInput__QueryResponse(&proxy));
}

void InputSessionIds(Feed* feed) {
  VideoInputProxy proxy;
  Wire(proxy, feed);
  proxy.GetActiveSessionIds(soap_new__VideoInput__GetActiveSessionIds(&proxy),
                            soap_new__VideoInput__GetActiveSessionIdsResponse(&proxy));
}

void OutputQuery(Feed* feed) {
  VideoOutputProxy proxy;
  Wire(proxy, feed);
  auto* request = soap_new__VideoOutput__Query(&proxy);
  request->streamQuery = soap_new_VideoOutput__StreamQuery(&proxy);
  proxy.Query(request, soap_new__VideoOutput__QueryResponse(&proxy));
}

void OutputConnect(Feed* feed) {
  VideoOutputProxy proxy;
  Wire(proxy, feed);
  auto* request = soap_new__VideoOutput__Connect(&proxy);
  request->streamParameters = soap_new_VideoOutput__StreamParameters(&proxy);
  proxy.Connect(request, soap_new__VideoOutput__ConnectResponse(&proxy));
}

// The reply handed back as markup: the Body's first element, whatever its name, nil or empty.
void RtspChannelParameters(Feed* feed) {
  AudioInputRtspProxy proxy;
  Wire(proxy, feed);
  char* markup = nullptr;
  proxy.SetChannelParameters(soap_new__AudioInputRtsp__SetChannelParameters(&proxy), markup);
}

// An open type: its first extra element into the base part, the rest into its list.
void RtspChannels(Feed* feed) {
  AudioInputRtspProxy proxy;
  Wire(proxy, feed);
  proxy.Query(soap_new__AudioInputRtsp__Query(&proxy), soap_new__AudioInputRtsp__QueryResponse(&proxy));
}

// Profiles whose id attributes the runtime also takes as the message's node ids.
void SpeedProfiles(Feed* feed) {
  PositioningControlProxy proxy;
  Wire(proxy, feed);
  proxy.GetAllSpeedProfiles(soap_new__PositioningControl__GetAllSpeedProfiles(&proxy),
                            soap_new__PositioningControl__GetAllSpeedProfilesResponse(&proxy));
}

// Enumerations by name or as any decimal.
void Palettes(Feed* feed) {
  ImagingConfigurationProxy proxy;
  Wire(proxy, feed);
  proxy.GetAllColorPalettes(soap_new__ImagingConfiguration__GetAllColorPalettes(&proxy),
                            soap_new__ImagingConfiguration__GetAllColorPalettesResponse(&proxy));
}

// Settings and setting options: a choice read into a selector and the union of its alternatives.
void StreamSettings(Feed* feed) {
  StreamConfigurationProxy proxy;
  Wire(proxy, feed);
  proxy.GetCurrentConfiguration(soap_new__StreamConfiguration__GetCurrentConfiguration(&proxy),
                                soap_new__StreamConfiguration__GetCurrentConfigurationResponse(&proxy));
}

// Any-typed content: a known xsi:type decoded as that record, anything else kept as markup.
void AnalyticsProfile(Feed* feed) {
  VideoAnalyticsProxy proxy;
  Wire(proxy, feed);
  proxy.GetProfile(soap_new__VideoAnalytics__GetProfile(&proxy),
                   soap_new__VideoAnalytics__GetProfileResponse(&proxy));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // New operations go last, so that the seeds keep their operation.
  void (*const operations[])(Feed*) = {
      PtzVelocityLimits, PtzLockInformation,    InputQuery,   InputSessionIds, OutputQuery,
      OutputConnect,     RtspChannelParameters, RtspChannels, SpeedProfiles,   Palettes,
      StreamSettings,    AnalyticsProfile};
  Feed feed{data + 1, size - 1};
  operations[data[0] % (sizeof operations / sizeof operations[0])](&feed);
  return 0;
}
