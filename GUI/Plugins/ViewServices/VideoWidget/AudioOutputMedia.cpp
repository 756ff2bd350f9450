// AudioOutputMedia.cpp: the tile's audio output. Not built yet: nothing connects.
#include "AudioOutputMedia.h"

CAudioOutputMedia::~CAudioOutputMedia() = default;

bool CAudioOutputMedia::Init(COnlineDeviceObj* /*audioDevice*/, CVideoWidget* /*tile*/,
                             COnlineDeviceObj* /*videoDevice*/, DeviceAgent* /*videoAgent*/) {
  return false;
}
void CAudioOutputMedia::Stop() {}
bool CAudioOutputMedia::IsConnecting() { return false; }
bool CAudioOutputMedia::IsConnected() { return false; }
QString CAudioOutputMedia::GetSessionId() { return QString(); }
RK_UINT32 CAudioOutputMedia::GetAsyncId() { return 0; }
