// AVSyncGroup.cpp: streams played together, their media controller, and the player's list of what it made.
#include "AVSyncGroup.h"

#include "AVStream.h"
#include "PipelineBuilder.h"

#include "System/RkThrow.h"
#include "System/ZtAutoRef.h"
#include "System/ZtOS.h"

#include "MPF/SDK/IFactory.h"
#include "RkCore/RkUuid.h"
#include "RkFoundation/RkException.h"

#include <QImage>
#include <QMutexLocker>
#include <QRect>
#include <QString>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Lets several streams be driven as one. A stream joins with some of its pipelines, which are
// added to a framework sync group made at the first join; commands then go through a controller
// that fans them out to the members. The group remembers the last play or pause command, so that a
// stream joining later can be brought to the same state. Its mutex guards the member list, the
// primary and that state, and is not held while streams or the framework are called. The registry
// holds plain pointers to live streams and groups and, at shutdown, empties the groups before it
// stops the streams.
constexpr const char* kSource = "Source/AVSyncGroup";
constexpr const char* kSyncGroupClass = "71603377-62B1-4440-82C5-C7E3856EBA21";

/// The group's media controller: every command reaches every member, the first failure is passed
/// on once all were told. What reads one stream (its parameters, its picture) reads the primary.
class CAVGroupController : public IAVStream {
 public:
  // The reference keeps the group alive for as long as a controller for it exists.
  explicit CAVGroupController(CAVSyncGroup* group) : m_group(group, 1) {}
  ZT_AVPLAYER_COUNTED

  void Add(IAVStreamParams* params) override {
    Primary([&](CAVStream* s) { s->Add(params); });
  }
  void AddAsActive(IAVStreamParams* params) override {
    Primary([&](CAVStream* s) { s->AddAsActive(params); });
  }
  // One pending member makes the whole answer pending: results of 0, non-zero and 0 give
  // kReconfigurePending. The members share one updatedFlags, so each call sees what the one before
  // left in it.
  RK_UINT32 Reconfigure(unsigned short& updatedFlags) override {
    RK_UINT32 result = 0;
    Each([&](CAVStream* s) {
      if (s->Reconfigure(updatedFlags) != 0) result = AVPLAYER::kReconfigurePending;
    });
    return result;
  }
  void Freeze(RK_UINT16 pipelines) override {
    Each([&](CAVStream* s) { s->Freeze(pipelines); });
  }
  void Thaw(RK_UINT16 pipelines) override {
    Each([&](CAVStream* s) { s->Thaw(pipelines); });
  }
  IAVStreamParams* GetAVStreamParams() override {
    IAVStreamParams* params = nullptr;
    Primary([&](CAVStream* s) { params = s->GetAVStreamParams(); });
    return params;
  }
  IAVVideoMediaController* GetAVVideoMediaController() override {
    IAVVideoMediaController* video = nullptr;
    Primary([&](CAVStream* s) { video = s->GetAVVideoMediaController(); });
    return video;
  }
  IAVAudioMediaController* GetAVAudioMediaController() override {
    IAVAudioMediaController* audio = nullptr;
    Primary([&](CAVStream* s) { audio = s->GetAVAudioMediaController(); });
    return audio;
  }

  void Play(float speed, RK_INT32 reserved, const TIME_INFO* start) override {
    Each([&](CAVStream* s) { s->Play(speed, reserved, start); });
    // Reached only when no member threw, since Each rethrows first. After a partial failure the
    // group therefore keeps its earlier state for streams that join later.
    m_group->Played(AVPLAYER::kForward, speed);
  }
  void Pause(RK_BOOL bSetSpeed) override {
    Each([&](CAVStream* s) { s->Pause(bSetSpeed); });
    m_group->Paused();
  }
  void Reverse(float speed, RK_INT32 reserved, const TIME_INFO* start) override {
    Each([&](CAVStream* s) { s->Reverse(speed, reserved, start); });
    m_group->Played(AVPLAYER::kReverse, speed);
  }
  void Seek(QString* time) override {
    Each([&](CAVStream* s) { s->Seek(time); });
  }
  void SeekAndPlay(QString* time) override {
    Each([&](CAVStream* s) { s->SeekAndPlay(time); });
    // Recorded as plain forward play at normal speed, whatever speed or direction the group had
    // before.
    m_group->Played(AVPLAYER::kForward, 1.0F);
  }
  void FrameReverse() override {
    Each([&](CAVStream* s) { s->FrameReverse(); });
    // A frame step counts as a pause, so a stream that joins afterwards with bRestore is paused
    // instead of played.
    m_group->Paused();
  }
  void FrameAdvance() override {
    Each([&](CAVStream* s) { s->FrameAdvance(); });
    m_group->Paused();
  }
  void SeekPreviousEvent(const TIME_INFO* from, RK_INT32 reserved) override {
    Each([&](CAVStream* s) { s->SeekPreviousEvent(from, reserved); });
  }
  void SeekNextEvent(const TIME_INFO* from, RK_INT32 reserved) override {
    Each([&](CAVStream* s) { s->SeekNextEvent(from, reserved); });
  }
  void MarkEvent(const TIME_INFO* at) override {
    Each([&](CAVStream* s) { s->MarkEvent(at); });
  }

  void Disconnect() override {
    Each([](CAVStream* s) { s->Disconnect(); });
  }
  void DisconnectAudioPipeline() override {
    Each([](CAVStream* s) { s->DisconnectAudioPipeline(); });
  }
  void Stop() override {
    Each([](CAVStream* s) { s->Stop(); });
  }

  void Resize(int left, int top, int width, int height) override {
    Primary([&](CAVStream* s) { s->Resize(left, top, width, height); });
  }
  void RepaintLastFrame() override {
    Each([](CAVStream* s) { s->RepaintLastFrame(); });
  }
  void SetZoom(double* left, double* top, double* right, double* bottom) override {
    Primary([&](CAVStream* s) { s->SetZoom(left, top, right, bottom); });
  }
  void CreatePIP(QRect& rect, double* left, double* top, double* right, double* bottom) override {
    Primary([&](CAVStream* s) { s->CreatePIP(rect, left, top, right, bottom); });
  }
  void DestroyPIP() override {
    Primary([](CAVStream* s) { s->DestroyPIP(); });
  }
  IAVZOI* CreateZOI(QWidget* target, double* left, double* top, double* right, double* bottom, double* aspect,
                    bool keepAspect) override {
    IAVZOI* zoi = nullptr;
    Primary([&](CAVStream* s) { zoi = s->CreateZOI(target, left, top, right, bottom, aspect, keepAspect); });
    return zoi;
  }
  void SetShowAnalytics(bool show) override {
    Each([&](CAVStream* s) { s->SetShowAnalytics(show); });
  }
  void SetShowMotion(bool show) override {
    Each([&](CAVStream* s) { s->SetShowMotion(show); });
  }
  void SetOverlayPassThrough(bool passThrough) override {
    Each([&](CAVStream* s) { s->SetOverlayPassThrough(passThrough); });
  }
  void SetMediaObjectParam(AVPLAYER::MEDIA_TYPE type, const char* objectName, QString name, QString value,
                           int bPauseStreamRequired) override {
    Each([&](CAVStream* s) { s->SetMediaObjectParam(type, objectName, name, value, bPauseStreamRequired); });
  }
  void SetMediaObjectParams(AVPLAYER::MEDIA_TYPE type, const char* objectName, QMap<QString, QString> params,
                            int bPauseStreamRequired) override {
    Each([&](CAVStream* s) { s->SetMediaObjectParams(type, objectName, params, bPauseStreamRequired); });
  }
  bool HasPipelineType(AVPLAYER::MEDIA_TYPE type) override {
    bool has = false;
    Primary([&](CAVStream* s) { has = s->HasPipelineType(type); });
    return has;
  }
  bool HasVideoAndAudioPipelines() override {
    bool has = false;
    Primary([&](CAVStream* s) { has = s->HasVideoAndAudioPipelines(); });
    return has;
  }
  bool IsSynced() override {
    bool synced = false;
    // True as soon as one member is synced; the members after it are no longer asked.
    Each([&](CAVStream* s) { synced = synced || s->IsSynced(); });
    return synced;
  }
  bool IsSynced(AVPLAYER::MEDIA_TYPE type) override {
    bool synced = false;
    Each([&](CAVStream* s) { synced = synced || s->IsSynced(type); });
    return synced;
  }
  int IsFrozen(AVPLAYER::MEDIA_TYPE type) override {
    int frozen = 0;
    Primary([&](CAVStream* s) { frozen = s->IsFrozen(type); });
    return frozen;
  }
  void SetIFrameOnly(bool on) override {
    Each([&](CAVStream* s) { s->SetIFrameOnly(on); });
  }
  bool GetIFrameOnly() override {
    bool on = false;
    Primary([&](CAVStream* s) { on = s->GetIFrameOnly(); });
    return on;
  }
  IAVMPFPipeline* GetAVMPFPipelineByMediaType(AVPLAYER::MEDIA_TYPE type) override {
    IAVMPFPipeline* pipeline = nullptr;
    Primary([&](CAVStream* s) { pipeline = s->GetAVMPFPipelineByMediaType(type); });
    return pipeline;
  }

 private:
  ~CAVGroupController() = default;

  // Calls every member, primary first, on a snapshot taken by Members, so a member may leave the
  // group during the call. Exceptions are held back until the snapshot's references are released;
  // otherwise they would leak and the remaining members would miss the command. If the second and
  // third of three members throw, the second's exception is passed on and the third's is dropped.
  template <class F>
  void Each(F&& call) {
    std::vector<CAVStream*> members = m_group->Members();
    std::exception_ptr first;
    for (CAVStream* s : members) {
      try {
        call(s);
      } catch (...) {
        if (!first) first = std::current_exception();
      }
    }
    for (CAVStream* s : members) s->Release(-1);
    if (first) std::rethrow_exception(first);
  }
  // Members puts the primary in front, so the first entry is the one to ask. In an empty group the
  // call is not made and the caller's preset answer stands: null, false or 0. The whole snapshot
  // is released, not just the entry used.
  template <class F>
  void Primary(F&& call) {
    std::vector<CAVStream*> members = m_group->Members();
    std::exception_ptr failure;
    try {
      if (!members.empty()) call(members.front());
    } catch (...) {
      failure = std::current_exception();
    }
    for (CAVStream* s : members) s->Release(-1);
    if (failure) std::rethrow_exception(failure);
  }

  CAVCount m_count;
  CZtAutoRef<CAVSyncGroup> m_group;
};

_RK_UUID Uuid(const char* text) {
  _RK_UUID id{};
  RkUuidFromString(text, &id);
  return id;
}

}  // namespace

void CAVRegistry::Add(CAVStream* stream) {
  QMutexLocker lock(&m_mutex);
  m_streams.insert(stream);
}

void CAVRegistry::Remove(CAVStream* stream) {
  QMutexLocker lock(&m_mutex);
  m_streams.erase(stream);
}

void CAVRegistry::Add(CAVSyncGroup* group) {
  QMutexLocker lock(&m_mutex);
  m_groups.insert(group);
}

void CAVRegistry::Remove(CAVSyncGroup* group) {
  QMutexLocker lock(&m_mutex);
  m_groups.erase(group);
}

// References are taken under the lock and the streams stopped after it is dropped. Stopping or
// releasing a stream may lead back into Remove, which needs the same mutex.
void CAVRegistry::StopAll() {
  std::vector<CZtAutoRef<CAVStream>> streams;
  {
    QMutexLocker lock(&m_mutex);
    for (CAVStream* s : m_streams) streams.emplace_back(s, 1);
  }
  for (CZtAutoRef<CAVStream>& s : streams) {
    try {
      s->Stop();
    } catch (const CRkException&) {
      // Every stream is stopped; one that fails is logged by its own call.
    }
  }
}

void CAVRegistry::ShutDown() {
  std::vector<CZtAutoRef<CAVSyncGroup>> groups;
  {
    QMutexLocker lock(&m_mutex);
    for (CAVSyncGroup* g : m_groups) groups.emplace_back(g, 1);
  }
  // Runs without the lock because letting go of a group may destroy it, and its destructor calls
  // Remove on this registry. The groups give up their members before StopAll, so no stream is
  // stopped while one of these groups still paces it.
  for (CZtAutoRef<CAVSyncGroup>& g : groups) g->ShutDown();
  groups.clear();
  StopAll();
}

CAVSyncGroup::CAVSyncGroup(std::shared_ptr<CAVRegistry> registry) : m_registry(std::move(registry)) {
  if (m_registry) m_registry->Add(this);
}

// Leaves the registry last; by then the members are detached and their references given back.
CAVSyncGroup::~CAVSyncGroup() {
  ShutDown();
  if (m_registry) m_registry->Remove(this);
}

// The members must leave while m_sync is still set: Remove takes their pipelines out through
// PipelineGone, which does nothing once m_sync is empty. A second call finds no members and no
// framework group, so the destructor may repeat an explicit shutdown.
void CAVSyncGroup::ShutDown() {
  LeaveAll();
  RkAutoRef<MPF::ISyncGroup> sync;
  RkAutoRef<MPF::IFramework> framework;
  {
    QMutexLocker lock(&m_mutex);
    sync = std::move(m_sync);
    framework = std::move(m_framework);
  }
  // The framework group goes before the framework reference that kept it.
  sync.RawPtrRelease();
}

// Attaches the chosen pipelines to this group, adds them to the framework group and then records
// the membership. Wrong arguments throw; a stream without a framework gives 0. A member may join
// again with its other pipeline, or to become the primary.
RK_BOOL CAVSyncGroup::Join(IAVStream* given, RK_BOOL bRestore, RK_BOOL bPrimary, RK_UINT16 pipelines,
                           RK_BOOL /*bSyncPlayback*/) {
  if (given == nullptr) RkThrowNullArg("stream", "IAVSyncGroup::Join", __LINE__, kSource);
  // At least one pipeline flag is needed and no foreign bit is allowed: 0 fails the first test,
  // kPipelineBoth with an extra bit the second.
  if ((pipelines & AVPLAYER::kPipelineBoth) == 0 || (pipelines & ~AVPLAYER::kPipelineBoth) != 0)
    RkThrowInvalidArg("pipelines", "IAVSyncGroup::Join", __LINE__, kSource);
  // The player's own streams only: a group controller is no member.
  auto* stream = dynamic_cast<CAVStream*>(given);
  if (stream == nullptr) RkThrowInvalidArg("stream", "IAVSyncGroup::Join", __LINE__, kSource);

  RkAutoRef<MPF::ISyncGroup> sync;
  {
    QMutexLocker lock(&m_mutex);
    sync = m_sync;
  }
  // The framework group is made once, from the framework of the first stream that joins, and later
  // joins reuse it.
  if (!sync) {
    RkAutoRef<MPF::IFramework> framework = stream->Framework();
    if (!framework) return 0;
    AVMediaCall("sync group", [&] {
      RkAutoRef<MPF::IFactory> factory;
      factory.Query(framework.RawPtr());
      RkAutoRef<RK_BASE::IRkUnknown> made(factory->CreateObject(Uuid(kSyncGroupClass)), 0);
      sync.Query(made.RawPtr());
      // The members pace from the start of their own media: the group's time starts at zero.
      sync->SetInitialSyncTime(0, 0);
    });
    // Stored only after the object is made and its time set, so a throw above leaves m_sync empty
    // and the next Join tries again.
    QMutexLocker lock(&m_mutex);
    m_sync = sync;
    m_framework = framework;
  }

  std::vector<RkAutoRef<MPF::IPipeline>> attached;
  stream->AttachTo(this, pipelines, &attached);
  // Lists just the pipelines the framework group accepted, for the way back. If the second of two
  // fails, DetachFrom takes back the stream's side for the flags asked for, and PipelineGone is
  // called for the first alone. The membership is not yet recorded here, so a new stream does not
  // become a member.
  std::vector<RkAutoRef<MPF::IPipeline>> added;
  try {
    for (RkAutoRef<MPF::IPipeline>& p : attached) {
      AVMediaCall("sync group", [&] { sync->AddPipeline(p.RawPtr()); });
      added.push_back(p);
    }
  } catch (const CRkException&) {
    // Nothing stays half-joined.
    std::vector<RkAutoRef<MPF::IPipeline>> undone;
    stream->DetachFrom(this, pipelines, &undone);
    for (RkAutoRef<MPF::IPipeline>& p : added) PipelineGone(p.RawPtr());
    throw;
  }
  bool isNew = false;
  {
    QMutexLocker lock(&m_mutex);
    // A stream is listed once however many times it joins, because Remove erases one entry and
    // gives back one reference.
    isNew = std::find(m_members.begin(), m_members.end(), stream) == m_members.end();
    if (isNew) m_members.push_back(stream);
    // The first member becomes the primary even without bPrimary, so a group with members has a
    // stream to answer for it.
    if (bPrimary != 0 || m_primary == nullptr) m_primary = stream;
  }
  if (isNew) {
    // This is the membership's own reference; Remove gives it back.
    stream->AddRef(1);
    stream->HeldBy(this, true);
  }
  // A frozen pipeline that joins is paced by the group again: a tile frozen when it was hidden
  // plays once it rejoins.
  stream->Thaw(pipelines);
  // If AttachTo handed back no pipeline, the stream is a member all the same, but the group's
  // state is not applied and the answer is 0.
  if (attached.empty()) return 0;
  if (bRestore != 0) ApplyState(stream);
  return 1;
}

// Takes the pipelines in leaving out of the group and freezes those in frozen, two independent
// sets of flags. Returns 1 only if a pipeline was really detached; a stream of another kind or one
// that is no member gives 0.
RK_BOOL CAVSyncGroup::Leave(IAVStream* given, RK_BOOL /*bRestore*/, RK_UINT16 leaving, RK_UINT16 frozen,
                            RK_BOOL /*bSyncPlayback*/) {
  auto* stream = dynamic_cast<CAVStream*>(given);
  if (stream == nullptr) return 0;
  {
    QMutexLocker lock(&m_mutex);
    if (std::find(m_members.begin(), m_members.end(), stream) == m_members.end()) return 0;
  }
  // Keeps the stream alive to the end of the call, even if the membership's reference is given
  // back on the way.
  CZtAutoRef<CAVStream> hold(stream, 1);
  std::vector<RkAutoRef<MPF::IPipeline>> detached;
  stream->DetachFrom(this, leaving, &detached);
  for (RkAutoRef<MPF::IPipeline>& p : detached) PipelineGone(p.RawPtr());
  // The stream plays on as it was; only the pipelines asked for stop.
  if (frozen != 0) stream->Freeze(frozen);
  // A stream that still has a pipeline in the group stays a member and goes on receiving the
  // group's commands.
  if (stream->FlagsIn(this) == 0) Remove(stream);
  return detached.empty() ? 0 : 1;
}

// Ends a membership completely, whichever pipelines are left in it. The entry is erased under the
// lock first, so of two callers removing the same stream one does the work and the other returns;
// the reference is thus given back once.
void CAVSyncGroup::Remove(CAVStream* stream) {
  {
    QMutexLocker lock(&m_mutex);
    auto it = std::find(m_members.begin(), m_members.end(), stream);
    if (it == m_members.end()) return;
    m_members.erase(it);
    // The role passes to the longest-standing member left: with A, B and C and A as primary,
    // removing A makes B the primary.
    if (m_primary == stream) m_primary = m_members.empty() ? nullptr : m_members.front();
  }
  std::vector<RkAutoRef<MPF::IPipeline>> detached;
  stream->DetachFrom(this, AVPLAYER::kPipelineBoth, &detached);
  for (RkAutoRef<MPF::IPipeline>& p : detached) PipelineGone(p.RawPtr());
  stream->HeldBy(this, false);
  // Must stay last, as it may be the stream's final reference.
  stream->Release(-1);
}

void CAVSyncGroup::RemoveStreamFromCollection(IAVStream* given) {
  auto* stream = dynamic_cast<CAVStream*>(given);
  if (stream != nullptr) Remove(stream);
}

// Works on a copy because Remove locks m_mutex itself and changes m_members. The copy needs no
// references: Remove looks a pointer up before using it and returns if it is no longer listed.
void CAVSyncGroup::LeaveAll() {
  std::vector<CAVStream*> members;
  {
    QMutexLocker lock(&m_mutex);
    members = m_members;
  }
  for (CAVStream* s : members) Remove(s);
}

// Adds a new pipeline of a stream to the framework group outside of Join. A failure is logged and
// not thrown, so the caller carries on with a pipeline that plays unpaced by the group.
void CAVSyncGroup::PipelineCame(MPF::IPipeline* pipeline) {
  RkAutoRef<MPF::ISyncGroup> sync;
  {
    QMutexLocker lock(&m_mutex);
    sync = m_sync;
  }
  if (!sync) return;
  try {
    sync->AddPipeline(pipeline);
  } catch (const RK_BASE::RkException& e) {
    ZtOS::ZtWriteLog(ZtOS::LevelError, "AVPlayer: a rebuilt pipeline did not join its sync group (%d)",
                     e.GetErrorId());
  }
}

// The local reference keeps the framework group alive during the call, even if ShutDown clears
// m_sync meanwhile.
void CAVSyncGroup::PipelineGone(MPF::IPipeline* pipeline) {
  RkAutoRef<MPF::ISyncGroup> sync;
  {
    QMutexLocker lock(&m_mutex);
    sync = m_sync;
  }
  if (!sync) return;
  try {
    sync->RemovePipeline(pipeline);
  } catch (const RK_BASE::RkException&) {
    // Not a member of the framework group (its join failed): nothing to undo.
  }
}

// Returns the primary first and the others in the order they joined: A, B and C with B as primary
// give B, A, C. Each entry carries a reference that the caller must give back with Release(-1).
// They are taken under the lock, so Remove, which erases under the same lock before it releases,
// cannot drop a listed stream in between.
std::vector<CAVStream*> CAVSyncGroup::Members() {
  QMutexLocker lock(&m_mutex);
  std::vector<CAVStream*> members;
  if (m_primary != nullptr) members.push_back(m_primary);
  for (CAVStream* s : m_members)
    if (s != m_primary) members.push_back(s);
  for (CAVStream* s : members) s->AddRef(1);
  return members;
}

void CAVSyncGroup::Played(AVPLAYER::PLAY_DIRECTION direction, float speed) {
  QMutexLocker lock(&m_mutex);
  m_hasState = true;
  m_playing = true;
  m_direction = direction;
  m_speed = speed;
}

// Direction and speed keep their old values, which ApplyState does not read while m_playing is
// false.
void CAVSyncGroup::Paused() {
  QMutexLocker lock(&m_mutex);
  m_hasState = true;
  m_playing = false;
}

// Brings one stream to the group's last command, copied under the lock and carried out without it.
// After Reverse at 2.0 the stream gets Reverse(2.0, 0, nullptr); after a pause it gets Pause(0).
// Before any command was recorded the stream is left as it is.
void CAVSyncGroup::ApplyState(CAVStream* stream) {
  bool hasState = false;
  bool playing = false;
  AVPLAYER::PLAY_DIRECTION direction = AVPLAYER::kForward;
  float speed = 1.0F;
  {
    QMutexLocker lock(&m_mutex);
    hasState = m_hasState;
    playing = m_playing;
    direction = m_direction;
    speed = m_speed;
  }
  if (!hasState) return;
  if (!playing) {
    stream->Pause(0);
  } else if (direction == AVPLAYER::kReverse) {
    stream->Reverse(speed, 0, nullptr);
  } else {
    stream->Play(speed, 0, nullptr);
  }
}

// Tells the streams directly and not through a controller, so the recorded state is read but not
// written again. As with a group command, all members are tried before the first failure is passed
// on.
void CAVSyncGroup::RestoreState() {
  std::vector<CAVStream*> members = Members();
  std::exception_ptr first;
  for (CAVStream* s : members) {
    try {
      ApplyState(s);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  for (CAVStream* s : members) s->Release(-1);
  if (first) std::rethrow_exception(first);
}

// Asks the streams themselves instead of m_playing, so the answer is true if at least one member
// runs, whatever the last group command was. An empty group is not playing.
bool CAVSyncGroup::IsPlaying() {
  std::vector<CAVStream*> members = Members();
  bool playing = false;
  for (CAVStream* s : members) playing = playing || s->IsRunning();
  for (CAVStream* s : members) s->Release(-1);
  return playing;
}

// Passes straight to the stream given; membership is not checked and the other members are not
// touched.
RK_UINT32 CAVSyncGroup::ReconfigureStream(IAVStream* stream, unsigned short& updatedFlags) {
  if (stream == nullptr) RkThrowNullArg("stream", "IAVSyncGroup::ReconfigureStream", __LINE__, kSource);
  return stream->Reconfigure(updatedFlags);
}

// Knows just the media controller's id, compared without regard to case; any other id gives 0 and
// leaves *out untouched. Every success makes a new controller, but the play state lives in the
// group, so all its controllers share it.
RK_INT32 CAVSyncGroup::QueryInterface(const char* iid, void** out) {
  if (iid == nullptr || out == nullptr) return 0;
  if (QString::fromLatin1(iid).compare(QLatin1String(AVPLAYER::kMediaControllerIid), Qt::CaseInsensitive) !=
      0)
    return 0;
  *out = static_cast<IAVStream*>(new CAVGroupController(this));
  return 1;
}
