// Pipeline.h: the framework's container of the media objects of one media flow, driven as one.
#ifndef MPF_FRAMEWORK_SOURCE_PIPELINE_H
#define MPF_FRAMEWORK_SOURCE_PIPELINE_H

#include "MPF/SDK/BaseObjectParams.h"
#include "MPF/SDK/IMediaEvent.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IMediaSeeking.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/RkAutoRef.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace MPF {

class _PipelineProxy;

/// Keeps each media object under a name (one reference each) and in one of three kind
/// lists by its subclass. The objects are given the pipeline's proxy, never the
/// pipeline, so their references do not keep it alive. Run, Pause and Stop reach the
/// renderers, then the transforms last-added first, then the sources; the clock reaches
/// the sources, transforms and renderers in order of addition. The lock guards adding,
/// removing, listing, disconnecting all links, the event registrations and teardown;
/// one controller drives the state, seeking and parameters. Destruction does not stop
/// the objects: the owner stops the pipeline first.
class Pipeline : public MPF_SDK::BaseObjectParams,
                 public IPipeline,
                 public IObjectInfo,
                 public IMediaControl,
                 public IMediaEvent,
                 public IMediaSeeking,
                 public IMediaConfig {
 public:
  Pipeline();
  ~Pipeline() override;

  int AddRef() override;
  int Release() override;
  /// A null `out` raises -2 "Null pointer passed to QueryInterface".
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  /// A name already taken raises -15 before anything changes. A failed JoinPipeline of
  /// the object reaches the caller with the object added.
  void AddObject(IMediaObject* object, const std::string* name) override;
  void RemoveObject(IMediaObject* object, unsigned int reserved) override;
  ICollection<RK_BASE::IRkUnknown>* GetObjects() override;
  IMediaObject* FindObjectByName(const std::string& name) override;
  void Connect(ILink* initiating, ILink* receiving) override;
  void Disconnect(ILink* link) override;
  void SetDefaultSyncSource() override;

  _OBJECT_TYPE GetType() override;
  std::string GetName() override;

  /// An object's failure ends the walk; the pipeline's state stays as it was.
  void Run(float rate) override;
  void Pause() override;
  /// An object's failure is logged and passed over: the pipeline always ends stopped.
  void Stop() override;
  void Flush() override;
  _OBJECT_STATE GetState() override;

  void RegisterForEvent(IMediaEventSink* sink, EVENT event, void* context) override;
  void UnregisterForEvent(IMediaEventSink* sink, EVENT event) override;
  void UnregisterForAllEvents(IMediaEventSink* sink) override;

  /// Keeps the rate even when no object answers; Run never changes it.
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

  /// A null clock raises -2; the clock is kept even when handing it on fails.
  void SetSyncSource(IReferenceClock* clock) override;
  /// -16 when none is set.
  IReferenceClock* GetSyncSource() override;

  /// The pipeline's own set is opened and closed, then every object's.
  void BeginParams() override;
  void EndParams() override;
  /// Handed to every object as not required; the pipeline's own set is not written.
  void SetString(std::string name, std::string value, int required) override;

 private:
  RkAutoRef<IPipeline> ProxyPipeline();
  std::vector<IMediaObject*>* KindList(IMediaObject* object, bool& described, const char* invalidSubclass);
  void DisconnectAllLinks();
  template <class Interface, class Call>
  void WalkControlOrder(Call call);
  template <class Interface, class Call>
  void WalkAdditionOrder(Call call);
  template <class Interface, class Call>
  void WalkNameOrder(Call call);
  template <class Call>
  auto FirstSeekingSource(int errorId, const char* message, Call call) -> decltype(call(nullptr));

  _PipelineProxy* m_proxy = nullptr;
  std::map<std::string, IMediaObject*> m_objects;
  std::vector<IMediaObject*> m_sources;
  std::vector<IMediaObject*> m_transforms;
  std::vector<IMediaObject*> m_renderers;
  ACE_Recursive_Thread_Mutex m_lock;
  // Read through the proxy from the objects' threads while the controller writes it.
  std::atomic<_OBJECT_STATE> m_state{OBJSTATE_STOPPED};
  float m_rate = 0.0F;
  RkAutoRef<IReferenceClock> m_syncSource;
};

}  // namespace MPF

#endif
