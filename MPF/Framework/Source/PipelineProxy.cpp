// PipelineProxy.cpp: forwarding every call of a pipeline's objects to the pipeline while it exists.
#include "PipelineProxy.h"

#include "FrameworkInternal.h"
#include "MPF/Framework/MediaFlow.h"
#include "Pipeline.h"
#include "RkCore/RkUuid.h"

namespace MPF {

namespace {

// Raised without a log line: an object whose pipeline has gone meets this on every call.
[[noreturn]] void RaiseQuietly(int errorId, const char* message, int line) {
  // The text goes in through "%s", so a percent sign in a message is printed and not read as a
  // format. The line is a parameter because __LINE__ taken here would name this helper and not the
  // place that raised.
  RK_BASE::RkException e(Internal::kModuleId, errorId, "%s", message);
  e.SetThrowPoint(line, __FILE__);
  throw e;  // NOLINT(cert-err60-cpp): the media side's one exception type
}

}  // namespace

_PipelineProxy::_PipelineProxy() : BaseObject("MPF::PipelineProxy") {}

_PipelineProxy::~_PipelineProxy() = default;

// Takes no reference on the pipeline, so the pipeline must call DisconnectFrom before it is
// destroyed. Connecting again replaces the earlier target.
void _PipelineProxy::ConnectTo(Pipeline* pipeline) {
  if (!pipeline)
    RaiseQuietly(F_NULL_POINTER, "The pipeline pointer passed to the proxy::ConnectTo is NULL.", __LINE__);
  m_pipeline.store(pipeline);
}

// Does not wait for calls that have already fetched the pointer. Calling it twice is harmless,
// since it stores null again.
void _PipelineProxy::DisconnectFrom() { m_pipeline.store(nullptr); }

// Loads the pointer once into a local, so the value checked is the value returned. A second load
// could find null after the check if DisconnectFrom ran in between.
Pipeline* _PipelineProxy::Target() {
  Pipeline* pipeline = m_pipeline.load();
  if (!pipeline)
    RaiseQuietly(F_WRONG_STATE, "An error occurred invoking a pipeline method from the proxy.", __LINE__);
  return pipeline;
}

// Counts the proxy itself and is not forwarded. Forwarding would let the objects' references keep
// their own pipeline alive. It also lets an object release the proxy after the pipeline has gone.
int _PipelineProxy::AddRef() { return BaseObject::AddRef(); }

int _PipelineProxy::Release() { return BaseObject::Release(); }

int _PipelineProxy::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_FW_THROW(F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  // Each branch casts to the interface asked for before the pointer becomes void*. The bases sit
  // at different addresses inside the proxy and the caller casts the void* straight back, so
  // storing plain `this` would give it the wrong part.
  if (id == IPipeline::Uuid()) {
    *out = static_cast<IPipeline*>(this);
  } else if (id == IObjectInfo::Uuid()) {
    *out = static_cast<IObjectInfo*>(this);
  } else if (id == IMediaControl::Uuid()) {
    *out = static_cast<IMediaControl*>(this);
  } else if (id == IMediaEvent::Uuid()) {
    *out = static_cast<IMediaEvent*>(this);
  } else if (id == IMediaSeeking::Uuid()) {
    *out = static_cast<IMediaSeeking*>(this);
  } else if (id == IMediaConfig::Uuid()) {
    *out = static_cast<IMediaConfig*>(this);
  } else if (id == IObjectParams::Uuid()) {
    *out = static_cast<IObjectParams*>(this);
  } else {
    // Returns at once, so the AddRef below counts only the interfaces matched above.
    return BaseObject::QueryInterface(iid, out);
  }
  // This reference belongs to the caller, who must release it.
  AddRef();
  return 1;
}

_RK_UUID _PipelineProxy::GetClassId() { return kClsIdPipeline; }

void _PipelineProxy::AddObject(IMediaObject* object, const std::string* name) {
  Target()->AddObject(object, name);
}
void _PipelineProxy::RemoveObject(IMediaObject* object, unsigned int reserved) {
  Target()->RemoveObject(object, reserved);
}
// The pointer comes back exactly as the pipeline gave it, with no reference added or dropped here.
ICollection<RK_BASE::IRkUnknown>* _PipelineProxy::GetObjects() { return Target()->GetObjects(); }
IMediaObject* _PipelineProxy::FindObjectByName(const std::string& name) {
  return Target()->FindObjectByName(name);
}
void _PipelineProxy::Connect(ILink* initiating, ILink* receiving) {
  Target()->Connect(initiating, receiving);
}
void _PipelineProxy::Disconnect(ILink* link) { Target()->Disconnect(link); }
void _PipelineProxy::SetDefaultSyncSource() { Target()->SetDefaultSyncSource(); }

_OBJECT_TYPE _PipelineProxy::GetType() { return Target()->GetType(); }
std::string _PipelineProxy::GetName() { return Target()->GetName(); }

// An object calling this drives the whole pipeline, so the walk can come back to the calling
// object before this returns.
void _PipelineProxy::Run(float rate) { Target()->Run(rate); }
void _PipelineProxy::Pause() { Target()->Pause(); }
void _PipelineProxy::Stop() { Target()->Stop(); }
void _PipelineProxy::Flush() { Target()->Flush(); }
// With the pipeline gone this raises and does not report a stopped state, so an object that polls
// it must expect the exception.
_OBJECT_STATE _PipelineProxy::GetState() { return Target()->GetState(); }

// The registration is kept by the pipeline. The proxy holds nothing but the pointer, so there is
// nothing to undo here.
void _PipelineProxy::RegisterForEvent(IMediaEventSink* sink, EVENT event, void* context) {
  Target()->RegisterForEvent(sink, event, context);
}
void _PipelineProxy::UnregisterForEvent(IMediaEventSink* sink, EVENT event) {
  Target()->UnregisterForEvent(sink, event);
}
void _PipelineProxy::UnregisterForAllEvents(IMediaEventSink* sink) { Target()->UnregisterForAllEvents(sink); }

void _PipelineProxy::SetRate(float rate) { Target()->SetRate(rate); }
float _PipelineProxy::GetRate() { return Target()->GetRate(); }
MEDIA_TIME _PipelineProxy::GetDuration() { return Target()->GetDuration(); }
void _PipelineProxy::SetPositions(MEDIA_TIME* current, unsigned int currentFlags, MEDIA_TIME* stop,
                                  unsigned int stopFlags) {
  Target()->SetPositions(current, currentFlags, stop, stopFlags);
}
MEDIA_TIME _PipelineProxy::GetCurrentPosition() { return Target()->GetCurrentPosition(); }
MEDIA_TIME _PipelineProxy::GetStopPosition() { return Target()->GetStopPosition(); }
void _PipelineProxy::SetTimeFormat(_TIME_FORMAT format) { Target()->SetTimeFormat(format); }
_TIME_FORMAT _PipelineProxy::GetTimeFormat() { return Target()->GetTimeFormat(); }
_TIME_FORMAT _PipelineProxy::GetPreferredTimeFormat() { return Target()->GetPreferredTimeFormat(); }
MEDIA_TIME _PipelineProxy::ConvertTimeFormat(MEDIA_TIME& value, const _TIME_FORMAT* from,
                                             const _TIME_FORMAT* to) {
  // `value` stays a reference all the way, so a change the pipeline makes to it reaches the
  // caller's variable.
  return Target()->ConvertTimeFormat(value, from, to);
}

void _PipelineProxy::SetSyncSource(IReferenceClock* clock) { Target()->SetSyncSource(clock); }
IReferenceClock* _PipelineProxy::GetSyncSource() { return Target()->GetSyncSource(); }

void _PipelineProxy::BeginParams() { Target()->BeginParams(); }
void _PipelineProxy::EndParams() { Target()->EndParams(); }
void _PipelineProxy::SetString(std::string name, std::string value, int required) {
  // Both strings are this method's own copies, so they are moved on to avoid copying them a second
  // time.
  Target()->SetString(std::move(name), std::move(value), required);
}
// Pipeline does not override GetString and runs the inherited code, while its SetString hands the
// value to the objects and leaves its own set unwritten. Do not expect this to read back what
// SetString was given.
std::string _PipelineProxy::GetString(std::string name) { return Target()->GetString(std::move(name)); }
void _PipelineProxy::SetInt(std::string name, int value) { Target()->SetInt(std::move(name), value); }
int _PipelineProxy::GetInt(std::string name) { return Target()->GetInt(std::move(name)); }
void _PipelineProxy::SetUInt(std::string name, unsigned int value) {
  Target()->SetUInt(std::move(name), value);
}
unsigned int _PipelineProxy::GetUInt(std::string name) { return Target()->GetUInt(std::move(name)); }
void _PipelineProxy::SetDouble(std::string name, double value) {
  Target()->SetDouble(std::move(name), value);
}
double _PipelineProxy::GetDouble(std::string name) { return Target()->GetDouble(std::move(name)); }
ICollection<RK_BASE::IRkUnknown>* _PipelineProxy::GetParameters() { return Target()->GetParameters(); }

}  // namespace MPF
