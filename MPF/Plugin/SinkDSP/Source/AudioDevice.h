// AudioDevice.h: the OSS sound device of the audio sink: PCM output, the master volume and the ownership
// token.
#ifndef SINKDSP_AUDIODEVICE_H
#define SINKDSP_AUDIODEVICE_H

#include "OssPort.h"

#include "MPF/SDK/BaseDevice.h"

#include <chrono>
#include <map>
#include <string>

namespace VARNO_SINK_DSP {

/// "AudioDSPDevice": owns the DSP node, reaches the mixer for the master volume and
/// creates the audio media objects. Of those, only the one whose token is current (the
/// one that ran last) plays; the others' buffers are dropped with a warning. Playback is
/// paced on the caller's thread: PlayBuffer returns when the device holds about one
/// compensation window of audio, holding the device lock through the sleep. The format
/// goes to the driver lazily, before the next buffer after an open or a change, and the
/// driver's answers replace the requested values. While the DSP node is missing its open
/// is tried at most once a second; buffers in between are dropped quietly. Errors are
/// RkExceptions with the plug-in's module id, logged before they are thrown.
class AudioDevice : public MPF_SDK::BaseDevice {
 public:
  AudioDevice(MPF::IPlugin* plugin, unsigned instanceId, std::string moduleId,
              RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~AudioDevice() override;

  void StartUp() override;
  void ShutDown() override;
  /// A new audio media object, with the next token, or null for any other type.
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& type) override;
  int CanCreateObject(const _RK_UUID& type) override;
  unsigned GetObjectCount() override;
  MPF::IObjectInfo* GetObjectInfoByIndex(unsigned index) override;

  void SetCurrentToken(int token);
  /// Gives up ownership when `token` is current.
  void InvalidateToken(int token);
  /// Applies the media object's whole parameter store in key order; a non-owner raises -2.
  void CommitParams(int token, std::map<std::string, std::string>& params);
  /// Plays `length` bytes of PCM for the owner, then sleeps for what exceeds the window.
  void PlayBuffer(int token, unsigned char* data, unsigned length);
  /// 0 to 100 on both channels of the master and PCM levels. Takes no lock.
  void SetMasterVolume(int volume);
  /// The mixer's master volume word. Takes no lock.
  int GetMasterVolume();

  /// Puts in the port through which the device reaches OSS (the system's by default).
  void SetOssPort(OssPort& port) { m_port = &port; }
  /// The token that owns the device; -1 when none does.
  int GetCurrentToken();

 private:
  void _OpenAudioDevice();
  void _CloseAudioDevice();
  void _ConfigureAudioDevice();
  void WriteAll(unsigned char* data, unsigned length, unsigned byteRate);
  [[noreturn]] void Raise(int line, int errorId, const char* format, ...) RK_PRINTF_FORMAT(4, 5);

  OssPort* m_port;
  int m_objectCount = 0;
  int m_currentToken = -1;
  int m_bitsPerSample = 16;
  int m_channels = 1;
  int m_samplesPerSecond = 8000;
  double m_compensationWindow = 0.0625;
  bool m_reconfigure = false;
  int m_dsp = -1;
  std::string m_dspPath = "/dev/dsp";
  std::string m_mixerPath = "/dev/mixer";
  bool m_started = false;
  // When the DSP node last failed to open: the next try waits a second.
  bool m_openFailed = false;
  std::chrono::steady_clock::time_point m_lastOpenFailure;
};

}  // namespace VARNO_SINK_DSP

#endif
