// AudioOutputMedia.h: the audio of a tile: the audio device's stream, connected beside the video.
#ifndef ZT_VIDEOTILE_AUDIOOUTPUTMEDIA_H
#define ZT_VIDEOTILE_AUDIOOUTPUTMEDIA_H

#include "System/RkTypes.h"

#include <QString>

class COnlineDeviceObj;
class CVideoWidget;
class DeviceAgent;

/// Connects and plays the audio of the tile's audio device; owned by the tile. GUI thread.
class CAudioOutputMedia {
 public:
  CAudioOutputMedia() = default;
  virtual ~CAudioOutputMedia();
  CAudioOutputMedia(const CAudioOutputMedia&) = delete;
  CAudioOutputMedia& operator=(const CAudioOutputMedia&) = delete;

  /// Starts connecting the audio of `audioDevice` for `tile`; false when it cannot.
  virtual bool Init(COnlineDeviceObj* audioDevice, CVideoWidget* tile, COnlineDeviceObj* videoDevice,
                    DeviceAgent* videoAgent);
  virtual void Stop();
  virtual bool IsConnecting();
  virtual bool IsConnected();
  virtual QString GetSessionId();
  virtual RK_UINT32 GetAsyncId();
};

#endif
