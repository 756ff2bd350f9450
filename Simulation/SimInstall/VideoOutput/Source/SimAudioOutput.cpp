// SimAudioOutput.cpp: the simulated recorder's audio output service.
#include "SimAudioOutput.h"

#include "RecordedConnect.h"
#include "SimServiceErrors.h"

#include "System/AudioQuality.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrDevice.h"

#include <strings.h>

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

using namespace SIM_AUDIO_OUTPUT;

namespace {

// Answers queries over the recordings table and opens, refreshes and closes playback sessions on
// it. OnActionRequest dispatches by action name; Query and Connect both build their stream
// descriptions through Describe. An open session lives in two places, m_sessions for its lifetime
// and m_targets for its destination and times, and the stream control reads the latter through
// Target. m_targetLock guards m_targets alone, so code that opens or ends a session has to keep
// the two in step.
constexpr const char* kSource = "Source/SimAudioOutput";
constexpr const char* kFunction = "SimAudioOutput::OnActionRequest";
// The service the recordings' audio came from: the cameras' own audio output.
constexpr const char* kCameraServiceId = "urn:varno-com:serviceId:AudioOutput-1";
constexpr const char* kStreamQuery = "streamQuery";
constexpr const char* kStreamCatalog = "streamCatalog";
constexpr const char* kStreamParameters = "streamParameters";
constexpr const char* kSessionId = "sessionId";
constexpr const char* kRefreshInterval = "refreshInterval";

[[noreturn]] void ThrowText(int code, const std::string& text, unsigned line) {
  simvo::ThrowText(kSource, code, text, line);
}

[[noreturn]] void ThrowInvalid(const char* name, const char* function, unsigned line) {
  simvo::ThrowInvalid(kSource, name, function, line);
}

long NowUtc() { return static_cast<long>(std::time(nullptr)); }

// Gives the device reference back before returning; without an owner the text is empty.
std::string OwnerUdn(ZentorrService& service) {
  std::string udn;
  if (ZentorrDevice* owner = service.GetOwner()) {
    udn = owner->GetDeviceUDN();
    owner->Release(-1);
  }
  return udn;
}

}  // namespace

SimAudioOutput::SimAudioOutput(ZentorrDevice* owner) : SimAudioOutput(owner, simvo::SteadySeconds) {}

SimAudioOutput::SimAudioOutput(ZentorrDevice* owner, simvo::Clock clock)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION),
      m_sessions(std::move(clock), kMaxSessions) {}

SimAudioOutput::~SimAudioOutput() = default;

// No reference is added for the IRecordedTargets view, so a caller may use it only while it holds
// the service itself.
E_RESULT SimAudioOutput::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out != nullptr && iid.IsEqual(IRecordedTargets::Guid())) {
    *out = static_cast<IRecordedTargets*>(this);
    return ZT_RESULT::kOk;
  }
  return ZentorrService::QueryInterface(iid, out);
}

// Asks m_sessions first because a lapsed session can still have an entry in m_targets: entries are
// swept only by a later Connect. `*target` is written on success alone.
bool SimAudioOutput::Target(const std::string& session, RecordedTarget* target) {
  unsigned interval = 0;
  if (m_sessions.Interval(session, &interval) != simvo::OutputSessions::Result::kOk) return false;
  std::lock_guard<std::mutex> lock(m_targetLock);
  const auto found = m_targets.find(session);
  if (found == m_targets.end()) return false;
  *target = found->second;
  return true;
}

// The lookup runs once, whichever thread comes first, and its result is kept even when it is null,
// so a device found to have no recordings stays that way for the life of the service.
std::shared_ptr<simvo::RecordingsFile> SimAudioOutput::Recordings() {
  std::call_once(m_recorderOnce, [this] { m_recordings = simvo::RecorderRecordings(*this); });
  return m_recordings;
}

void SimAudioOutput::Describe(StreamParameters& stream, const std::string& camera, const std::string& start,
                              const std::string& end) {
  // A result of 0 counts as a failure only if the stream is not audio already. This comes first
  // because the audio quality fetched below depends on the type.
  if (stream.ChangeQualityType(MEDIA::AUDIO) == 0 && stream.GetMediaType() != MEDIA::AUDIO)
    ThrowInvalid("audioQuality", "SimAudioOutput::Describe", __LINE__);
  const std::string ownId = GetServiceID();
  // The source names the camera's own audio output, while the output URI names this service on the
  // recorder.
  stream.SetSourceURI(camera.c_str(), kCameraServiceId);
  stream.SetOutputURI(OwnerUdn(*this).c_str(), ownId.c_str());
  stream.SetFormat(kFormat);
  AudioQuality* audio = stream.GetAudioQuality();
  if (audio == nullptr) ThrowInvalid("audioQuality", "SimAudioOutput::Describe", __LINE__);
  audio->SetMediaFormat(kFormat);
  audio->SetSampleRate(kSampleRate);
  audio->SetSampleSize(kSampleBits);
  audio->Release(-1);
  stream.SetStartTime(start.c_str());
  stream.SetEndTime(end.c_str());
}

void SimAudioOutput::Query(UpnpActionRequest& request) {
  svcframe::ValueObject asked(StreamQuery::Guid());
  asked.Read(request, kStreamQuery, kFunction, __LINE__, kSource);
  auto* query = asked.As<StreamQuery>();
  svcframe::ValueObject catalog(StreamCatalog::Guid());
  auto* pages = catalog.As<StreamCatalog>();
  simvo::RecordingFilter filter;
  std::string serviceId;
  query->GetSourceURI(filter.camera, serviceId);
  pages->SetSourceURI(filter.camera.c_str(), serviceId.c_str());
  // Without a recordings file the catalog goes out with just the source set, and no fault is
  // raised.
  if (const std::shared_ptr<simvo::RecordingsFile> file = Recordings()) {
    filter.startText = query->GetStartTime();
    filter.endText = query->GetEndTime();
    filter.eventUrn = query->GetEventURN();
    filter.priority = static_cast<int>(query->GetDeletionPriority());
    // Holding this pointer keeps the entries alive and the indices in `found` valid even if
    // another thread makes the file parse a new table meanwhile.
    const std::shared_ptr<const simvo::RecordingsTable> table = file->Get();
    // One reading of the clock serves both the matching and the answered ends, so all entries
    // still recording get the same end.
    const long now = NowUtc();
    const std::vector<std::size_t> found = simvo::MatchRecordings(*table, filter, now);
    const unsigned total = static_cast<unsigned>(found.size());
    const unsigned first = query->GetNextEntry();
    unsigned page = table->pageSize;
    // The request can only lower the table's page size; 0 leaves it as it is.
    if (query->GetMaxEntries() != 0 && query->GetMaxEntries() < page) page = query->GetMaxEntries();
    // With 250 matches, a page of 100 and first = 200, end is 200 + min(100, 50) = 250. A start at
    // or past the total gives an empty page, and taking the minimum before adding keeps the sum
    // from overflowing.
    const unsigned end = first >= total ? total : first + std::min(page, total - first);
    pages->SetQueryId(query->GetQueryId().c_str(), 0);
    pages->SetTotalEntries(total);
    // 0 tells the asker that this was the last page; otherwise it is the index to ask for next,
    // such as 100 after the first 100 of 250.
    pages->SetNextEntry(end < total ? end : 0);
    for (unsigned i = first; i < end; ++i) {
      const simvo::Recording& r = table->entries[found[i]];
      svcframe::ValueObject entry(StreamParameters::Guid());
      auto* stream = entry.As<StreamParameters>();
      Describe(*stream, r.camera, r.start, simvo::AnsweredEnd(r, now));
      stream->SetEventType(r.type.c_str());
      stream->SetDeletionPriority(static_cast<MEDIA::DELETION_PRIORITY>(r.priority));
      pages->AddEntry(stream);
    }
  }
  svcframe::Respond(request, *this);
  request.AddResponseArgument(kStreamCatalog, catalog.Xml());
}

void SimAudioOutput::Connect(UpnpActionRequest& request) {
  svcframe::ValueObject askedValue(StreamParameters::Guid());
  askedValue.Read(request, kStreamParameters, kFunction, __LINE__, kSource);
  StreamParameters& asked = *askedValue.As<StreamParameters>();
  const std::string transport = asked.GetTransportURL();
  const std::shared_ptr<simvo::RecordingsFile> file = Recordings();
  if (file == nullptr) ThrowText(-20, "This device keeps no recordings to play", __LINE__);
  RecordedTarget target;
  // The stream control compares this codec to tell sound from pictures when it works out frames
  // and byte rates.
  target.codec = kSoundCodec;
  simvo::CheckRecordedTarget(request, asked, *file->Get(), &target);

  std::string session;
  unsigned granted = 0;
  // Opened only after the checks above have passed, so a refused request takes up none of the
  // kMaxSessions places.
  simvo::OpenOrThrow(m_sessions, asked.GetRefreshInterval(), &session, &granted, kSource, __LINE__);
  // From here the session exists, and any failure has to give it back before the fault goes on to
  // the caller.
  try {
    svcframe::ValueObject reply(StreamParameters::Guid());
    auto* stream = reply.As<StreamParameters>();
    Describe(*stream, target.camera, target.start, target.end);
    stream->SetTransportURL(transport.c_str());
    stream->SetSessionId(session.c_str());
    stream->SetRefreshInterval(granted);
    {
      std::lock_guard<std::mutex> lock(m_targetLock);
      // Sessions that lapsed since take no place here.
      const std::vector<std::string> live = m_sessions.Ids();
      // The iterator moves on either through erase, which returns the following element, or
      // through std::next, so removing entries does not invalidate the walk.
      for (auto it = m_targets.begin(); it != m_targets.end();)
        it = std::find(live.begin(), live.end(), it->first) == live.end() ? m_targets.erase(it)
                                                                          : std::next(it);
      // Stored before the response is made, so a Play sent as soon as the peer knows the id finds
      // its target.
      m_targets[session] = target;
    }
    svcframe::Respond(request, *this);
    request.AddResponseArgument(kStreamParameters, reply.Xml());
  } catch (...) {
    {
      std::lock_guard<std::mutex> lock(m_targetLock);
      // Harmless when the failure came before the entry was stored: erasing an absent key does
      // nothing.
      m_targets.erase(session);
    }
    m_sessions.Close(session);
    throw;
  }
}

// Returns 1 for refused actions as well as answered ones; argument and session faults leave as
// exceptions instead.
int SimAudioOutput::OnActionRequest(UpnpActionRequest& request) {
  const std::string action = request.GetActionName();
  const auto text = [&request](const char* name, unsigned line) {
    return svcframe::RequiredText(request, name, kFunction, line, kSource);
  };
  if (action == "Query") {
    Query(request);
  } else if (action == "Connect") {
    Connect(request);
  } else if (action == "Disconnect") {
    const std::string session = text(kSessionId, __LINE__);
    {
      std::lock_guard<std::mutex> lock(m_targetLock);
      // Removed before the session is closed, so from here on Target answers false for it,
      // whatever Close returns.
      m_targets.erase(session);
    }
    if (m_sessions.Close(session) != simvo::OutputSessions::Result::kOk)
      ThrowInvalid(kSessionId, "SimAudioOutput::Disconnect", __LINE__);
    // Reached only if Close succeeded: a second Disconnect with the same id ends in the sessionId
    // fault above and does not come here.
    simvo::EndRecordedPlayback(*this, session);
    svcframe::Respond(request, *this);
  } else if (action == "RefreshSession") {
    const std::string session = text(kSessionId, __LINE__);
    const unsigned asked = simvo::Unsigned32(text(kRefreshInterval, __LINE__), kRefreshInterval,
                                             "SimAudioOutput::RefreshSession", kSource, __LINE__);
    unsigned granted = 0;
    // The interval granted is not sent back; the response to a refresh carries no arguments.
    if (m_sessions.Refresh(session, asked, &granted) != simvo::OutputSessions::Result::kOk)
      ThrowInvalid(kSessionId, "SimAudioOutput::RefreshSession", __LINE__);
    svcframe::Respond(request, *this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int SimAudioOutput::OnSubscriptionRequest(UpnpSubscriptionRequest& /*request*/) { return 1; }
