// PipelineProxy.h: what a pipeline gives its media objects instead of itself.
#ifndef MPF_FRAMEWORK_SOURCE_PIPELINEPROXY_H
#define MPF_FRAMEWORK_SOURCE_PIPELINEPROXY_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IMediaEvent.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IMediaSeeking.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/IPipeline.h"

#include <atomic>
#include <string>

namespace MPF {

class Pipeline;

/// Holds its pipeline by a plain pointer: the objects' references keep only the proxy
/// alive. Every call is forwarded while the pipeline exists; once the pipeline has gone
/// (DisconnectFrom) each raises -10 without a log line. The check and the forwarded call
/// are not one step: the owner stops the pipeline before letting it go.
class _PipelineProxy : public MPF_SDK::BaseObject,
                       public IPipeline,
                       public IObjectInfo,
                       public IMediaControl,
                       public IMediaEvent,
                       public IMediaSeeking,
                       public IMediaConfig,
                       public IObjectParams {
 public:
  _PipelineProxy();
  ~_PipelineProxy() override;

  /// A null pipeline raises -2 without a log line.
  void ConnectTo(Pipeline* pipeline);
  void DisconnectFrom();

  int AddRef() override;
  int Release() override;
  /// Hands out only the proxy's own parts; a null `out` raises -2.
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  /// The pipeline's class id.
  _RK_UUID GetClassId() override;

  void AddObject(IMediaObject* object, const std::string* name) override;
  void RemoveObject(IMediaObject* object, unsigned int reserved) override;
  ICollection<RK_BASE::IRkUnknown>* GetObjects() override;
  IMediaObject* FindObjectByName(const std::string& name) override;
  void Connect(ILink* initiating, ILink* receiving) override;
  void Disconnect(ILink* link) override;
  void SetDefaultSyncSource() override;

  _OBJECT_TYPE GetType() override;
  std::string GetName() override;

  void Run(float rate) override;
  void Pause() override;
  void Stop() override;
  void Flush() override;
  _OBJECT_STATE GetState() override;

  void RegisterForEvent(IMediaEventSink* sink, EVENT event, void* context) override;
  void UnregisterForEvent(IMediaEventSink* sink, EVENT event) override;
  void UnregisterForAllEvents(IMediaEventSink* sink) override;

  void SetRate(float rate) override;
  float GetRate() override;
  MEDIA_TIME GetDuration() override;
  void SetPositions(MEDIA_TIME* current, unsigned int currentFlags, MEDIA_TIME* stop,
                    unsigned int stopFlags) override;
  MEDIA_TIME GetCurrentPosition() override;
  MEDIA_TIME GetStopPosition() override;
  void SetTimeFormat(_TIME_FORMAT format) override;
  _TIME_FORMAT GetTimeFormat() override;
  _TIME_FORMAT GetPreferredTimeFormat() override;
  MEDIA_TIME ConvertTimeFormat(MEDIA_TIME& value, const _TIME_FORMAT* from, const _TIME_FORMAT* to) override;

  void SetSyncSource(IReferenceClock* clock) override;
  IReferenceClock* GetSyncSource() override;

  void BeginParams() override;
  void EndParams() override;
  void SetString(std::string name, std::string value, int required) override;
  std::string GetString(std::string name) override;
  void SetInt(std::string name, int value) override;
  int GetInt(std::string name) override;
  void SetUInt(std::string name, unsigned int value) override;
  unsigned int GetUInt(std::string name) override;
  void SetDouble(std::string name, double value) override;
  double GetDouble(std::string name) override;
  ICollection<RK_BASE::IRkUnknown>* GetParameters() override;

 private:
  Pipeline* Target();

  std::atomic<Pipeline*> m_pipeline{nullptr};
};

}  // namespace MPF

#endif
