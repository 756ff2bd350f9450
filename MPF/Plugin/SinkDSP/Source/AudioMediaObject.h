// AudioMediaObject.h: the audio sink's media object: plays the PCM buffers of its input on the audio device.
#ifndef SINKDSP_AUDIOMEDIAOBJECT_H
#define SINKDSP_AUDIOMEDIAOBJECT_H

#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/IQueueReader.h"
#include "MPF/SDK/ISyncGroup.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace VARNO_SINK_DSP {

class AudioDevice;

/// The end of an audio branch: its worker plays each queued PCM buffer on the device that
/// created it, which paces it, and reports the buffer's time stamp (less "audio_skew") to
/// the sync group it joined. Running makes it the device's owner and pushes its device
/// parameters when they changed since the last commit; stopping gives ownership up. In
/// low-latency mode a buffer with others waiting behind it is dropped. Device errors
/// during a buffer become a warning line and the object goes on. The device pointer is
/// not counted: release every object before the plug-in goes.
class AudioMediaObject : public MPF_SDK::BaseMediaObject, public MPF::ISyncSlave {
 public:
  AudioMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator, AudioDevice* device,
                   int token);
  ~AudioMediaObject() override;

  int AddRef() override;
  int Release() override;
  /// MPF::ISyncSlave here, the rest through the bases; a null `out` raises -2.
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;
  void ProcessRun() override;
  void ProcessStop() override;
  int ProcessBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;

  /// Null raises -2; a second group replaces the first.
  void JoinSyncGroup(MPF::ISyncGroup* group) override;
  void LeaveSyncGroup() override;

 private:
  std::map<std::string, std::string> ParameterStore();
  void Commit();
  void UpdateSyncGroup(MPF::IBuffer* buffer);

  AudioDevice* m_device;
  int m_token;
  std::atomic<double> m_audioSkew{0.0};
  std::atomic<bool> m_paramsChanged{false};
  std::atomic<bool> m_lowLatency{false};
  RkAutoRef<MPF::IQueueReader> m_queueReader;
  std::mutex m_syncGroupLock;
  RkAutoRef<MPF::ISyncGroup> m_syncGroup;
};

}  // namespace VARNO_SINK_DSP

#endif
