// AVStream.cpp: a tile's stream: its pipelines and their control.
#include "AVStream.h"

#include "AVMPFPipeline.h"
#include "PipelineBuilder.h"

#include "System/AVPlayerEvents.h"
#include "System/GuiMessages.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/StreamControlAgent.h"
#include "System/ZtOS.h"

#include "MPF/SDK/BaseRenderer.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IMediaSeeking.h"
#include "MPF/SDK/IObjectParams.h"
#include "RkFoundation/RkException.h"

#include <QDateTime>
#include <QImage>
#include <QMutexLocker>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr const char* kSource = "Source/AVStream";
/// The decoder of the player's templates and its parameter for dropping every frame but the key frames.
constexpr const char* kDecoderName = "decoder";
constexpr const char* kIFrameOnly = "iframe_only";

AVPLAYER::MEDIA_TYPE TypeOf(const CZtAutoRef<CAVStreamParams>& params) {
  return const_cast<CZtAutoRef<CAVStreamParams>&>(params)->GetMediaType();
}

bool Names(RK_UINT16 flags, AVPLAYER::MEDIA_TYPE type) {
  return (flags & (type == AVPLAYER::VIDEO ? AVPLAYER::kPipelineVideo : AVPLAYER::kPipelineAudio)) != 0;
}

template <class T>
RkAutoRef<T> Face(RK_BASE::IRkUnknown* object) {
  RkAutoRef<T> face;
  if (object != nullptr) face.Query(object);
  return face;
}

// Each action waits this long for the device, as the console's other stream controls do.
constexpr int kAgentTimeout = 15;
// The mark the console writes; event seeks look for any mark.
constexpr const char* kMarkRecord = "MarkRecord";

// The framework's UTC date-time text of a frame time; empty without one.
std::string TimeText(const TIME_INFO* time) {
  if (time == nullptr) return std::string();
  return QDateTime::fromSecsSinceEpoch(time->time, Qt::UTC)
      .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"))
      .toStdString();
}

std::string Text(const QString* text) { return text != nullptr ? text->toStdString() : std::string(); }

void ControlPipeline(const RkAutoRef<MPF::IPipeline>& pipeline, bool run, float speed) {
  AVMediaCall(run ? "Run" : "Pause", [&] {
    RkAutoRef<MPF::IMediaControl> control = Face<MPF::IMediaControl>(pipeline.RawPtr());
    if (!run) {
      // A pipeline that has not run yet (one just added beside a playing one) is stopped, and the
      // media objects refuse a pause from there; stopped it shows nothing either, so it stays so.
      if (control->GetState() != MPF::OBJSTATE_STOPPED) control->Pause();
      return;
    }
    // A step or a pause leaves a last speed of 0: what runs again runs at the normal pace.
    const float rate = speed == 0 ? 1.0F : speed;
    // A running pipeline ignores a second Run: a new speed reaches it as its rate.
    RkAutoRef<MPF::IMediaSeeking> seeking = Face<MPF::IMediaSeeking>(pipeline.RawPtr());
    seeking->SetRate(rate);
    control->Run(std::fabs(rate));
  });
}

}  // namespace

CAVStream::CAVStream(std::shared_ptr<CAVRegistry> registry) : m_registry(std::move(registry)) {
  if (m_registry) m_registry->Add(this);
}

RK_INT32 CAVStream::Release(RK_INT32 n) {
  bool zero = false;
  const RK_INT32 count = m_count.CountRelease(n, &zero);
  if (zero) {
    delete this;
    return count;
  }
  bool onlyGroups = false;
  {
    QMutexLocker lock(&m_mutex);
    onlyGroups = !m_leavingGroups && !m_holders.empty() && count == static_cast<RK_INT32>(m_holders.size());
    if (onlyGroups) m_leavingGroups = true;
  }
  // Only its groups hold it: nobody can reach it any more, so it leaves them, and the last
  // group's release deletes it. Nothing of this object is touched after that.
  if (onlyGroups) LeaveGroups();
  return count;
}

void CAVStream::LeaveGroups() {
  std::vector<CZtAutoRef<CAVSyncGroup>> groups;
  {
    QMutexLocker lock(&m_mutex);
    for (CAVSyncGroup* g : m_holders) groups.emplace_back(g, 1);
  }
  for (CZtAutoRef<CAVSyncGroup>& g : groups) g->RemoveStreamFromCollection(this);
}

CAVStream::~CAVStream() {
  if (m_registry) m_registry->Remove(this);
  DropRebuild();
  std::vector<Pipeline> pipelines;
  {
    QMutexLocker lock(&m_mutex);
    pipelines.swap(m_pipelines);
  }
  StopAndRelease(std::move(pipelines));
  DropPIP();
}

void CAVStream::StopAndRelease(std::vector<Pipeline> pipelines) {
  // The tile hears nothing more once a stop has begun.
  for (Pipeline& p : pipelines) p.params->Relay()->Detach();
  StopQuietly(std::move(pipelines));
}

void CAVStream::StopQuietly(std::vector<Pipeline> pipelines) {
  for (Pipeline& p : pipelines) {
    // Stop returns once the pipeline's threads have ended.
    try {
      RkAutoRef<MPF::IMediaControl> control = Face<MPF::IMediaControl>(p.pipeline.RawPtr());
      if (control) control->Stop();
    } catch (const RK_BASE::RkException&) {
      // A pipeline that cannot stop is released all the same.
    }
    if (p.events) p.events->Detach();
    if (p.group != nullptr) p.group->PipelineGone(p.pipeline.RawPtr());
    if (p.tap) p.tap->CleanUp();
  }
  pipelines.clear();
}

CAVStream::Pipeline CAVStream::Build(CAVStreamParams* params, bool active) {
  Pipeline made;
  made.params = CZtAutoRef<CAVStreamParams>(params, 1);
  made.pipeline = AVBuildPipeline(params, &made.tap);
  if (active) {
    RkAutoRef<CAVStreamEvents> events(new CAVStreamEvents(params, made.tap), 0);
    AVMediaCall("receiver events", [&] { events->Attach(made.pipeline.RawPtr()); });
    made.events = events;
  }
  return made;
}

void CAVStream::Add(IAVStreamParams* params) { AddPipeline(params, false); }

void CAVStream::AddAsActive(IAVStreamParams* params) { AddPipeline(params, true); }

void CAVStream::AddPipeline(IAVStreamParams* given, bool active) {
  if (given == nullptr) RkThrowNullArg("params", "IAVStream::Add", __LINE__, kSource);
  // The player's own parameters only: their table is this module's.
  Pipeline made = Build(static_cast<CAVStreamParams*>(given), active);
  std::vector<Pipeline> replaced;
  {
    QMutexLocker lock(&m_mutex);
    for (auto it = m_pipelines.begin(); it != m_pipelines.end();) {
      if (TypeOf(it->params) == TypeOf(made.params)) {
        replaced.push_back(*it);
        it = m_pipelines.erase(it);
      } else {
        ++it;
      }
    }
    if (active) {
      m_pipelines.insert(m_pipelines.begin(), made);
    } else {
      m_pipelines.push_back(made);
    }
  }
  const bool videoReplaced = !replaced.empty() && TypeOf(made.params) == AVPLAYER::VIDEO;
  StopAndRelease(std::move(replaced));
  // The picture in picture and the zones belonged to the replaced pipeline.
  if (videoReplaced) {
    DropPIP();
    DetachZones();
  }
  if (TypeOf(made.params) == AVPLAYER::VIDEO) ReapplyVideoSettings();
}

void CAVStream::ReapplyVideoSettings() {
  bool iFrameOnly = false;
  bool analytics = false;
  bool motion = false;
  {
    QMutexLocker lock(&m_mutex);
    iFrameOnly = m_iFrameOnly;
    analytics = m_showAnalytics;
    motion = m_showMotion;
  }
  // A new video pipeline starts from the objects' defaults: what the tile set before goes to it
  // again. A value it refuses leaves the pipeline playing as it is.
  try {
    if (iFrameOnly) SetIFrameOnly(true);
    if (analytics) SetShowAnalytics(true);
    if (motion) SetShowMotion(true);
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(ZtOS::LevelError, "AVPlayer: the new video pipeline kept its defaults: %s",
                     e.ToStr("e").c_str());
  }
}

std::vector<CAVStream::Pipeline> CAVStream::Pipelines() {
  QMutexLocker lock(&m_mutex);
  return m_pipelines;
}

RkAutoRef<MPF::IPipeline> CAVStream::PipelineOf(AVPLAYER::MEDIA_TYPE type) {
  QMutexLocker lock(&m_mutex);
  for (const Pipeline& p : m_pipelines)
    if (TypeOf(p.params) == type) return p.pipeline;
  return RkAutoRef<MPF::IPipeline>();
}

RK_UINT32 CAVStream::Reconfigure(unsigned short& updatedFlags) {
  if (m_rebuild) {
    if (!m_rebuild->done.load()) return AVPLAYER::kReconfigurePending;
    FinishRebuild();
    return 0;
  }
  auto rebuild = std::make_unique<Rebuild>();
  // No flag rebuilds every pipeline.
  const RK_UINT16 named = updatedFlags == 0 ? static_cast<RK_UINT16>(AVPLAYER::kPipelineBoth) : updatedFlags;
  for (Pipeline& p : Pipelines())
    if (Names(named, TypeOf(p.params))) rebuild->from.push_back(p);
  if (rebuild->from.empty()) return 0;
  Rebuild* work = rebuild.get();
  // The pipelines as they stand keep playing while their successors are built.
  work->worker = std::thread([work] {
    try {
      for (size_t i = 0; i < work->from.size(); ++i)
        work->built.push_back(Build(work->from[i].params.Raw(), static_cast<bool>(work->from[i].events)));
    } catch (...) {
      work->failure = std::current_exception();
    }
    work->done.store(true);
  });
  m_rebuild = std::move(rebuild);
  return AVPLAYER::kReconfigurePending;
}

void CAVStream::FinishRebuild() {
  std::unique_ptr<Rebuild> rebuild = std::move(m_rebuild);
  rebuild->worker.join();
  if (rebuild->failure) {
    // What was built goes; the pipelines that were there stay as they were.
    StopQuietly(std::move(rebuild->built));
    std::rethrow_exception(rebuild->failure);
  }
  std::vector<Pipeline> old;
  std::vector<Pipeline> fresh;
  {
    QMutexLocker lock(&m_mutex);
    for (size_t i = 0; i < rebuild->from.size(); ++i) {
      for (Pipeline& held : m_pipelines) {
        if (held.pipeline.RawPtr() != rebuild->from[i].pipeline.RawPtr()) continue;
        Pipeline next = rebuild->built[i];
        next.frozen = held.frozen;
        next.group = held.group;
        old.push_back(held);
        held = next;
        fresh.push_back(next);
      }
    }
  }
  // A pipeline the stream lost meanwhile (a disconnect) is not brought back.
  std::vector<Pipeline> unused;
  for (Pipeline& b : rebuild->built) {
    const bool taken = std::any_of(fresh.begin(), fresh.end(), [&](const Pipeline& f) {
      return f.pipeline.RawPtr() == b.pipeline.RawPtr();
    });
    if (!taken) unused.push_back(b);
  }
  StopQuietly(std::move(unused));
  // The picture in picture and the zones belonged to the old video pipeline.
  const bool videoRebuilt = std::any_of(
      fresh.begin(), fresh.end(), [](const Pipeline& f) { return TypeOf(f.params) == AVPLAYER::VIDEO; });
  if (videoRebuilt) {
    DropPIP();
    DetachZones();
  }
  // The old pipelines stop before the new ones start: one session per camera at a time. The
  // relay is shared with the new pipelines, so it stays attached.
  StopQuietly(std::move(old));
  if (videoRebuilt) ReapplyVideoSettings();
  for (Pipeline& p : fresh) {
    if (p.group != nullptr) p.group->PipelineCame(p.pipeline.RawPtr());
    if (p.frozen || m_state == PlayState::kStopped) continue;
    ControlPipeline(p.pipeline, m_state == PlayState::kRunning, p.params->GetLastSpeed());
  }
}

void CAVStream::DropRebuild() {
  if (!m_rebuild) return;
  std::unique_ptr<Rebuild> rebuild = std::move(m_rebuild);
  rebuild->worker.join();
  StopQuietly(std::move(rebuild->built));
}

void CAVStream::Control(AVPLAYER::MEDIA_TYPE type, bool run, float rate) {
  RkAutoRef<MPF::IPipeline> pipeline = PipelineOf(type);
  if (pipeline) ControlPipeline(pipeline, run, rate);
}

void CAVStream::RunLocal(float speed) {
  for (Pipeline& p : Pipelines())
    if (!p.frozen) ControlPipeline(p.pipeline, true, speed);
}

void CAVStream::PauseLocal() {
  for (Pipeline& p : Pipelines())
    if (!p.frozen) ControlPipeline(p.pipeline, false, 0);
}

void CAVStream::SetPlayed(float speed, AVPLAYER::PLAY_DIRECTION direction, bool setSpeed) {
  for (Pipeline& p : Pipelines()) {
    if (setSpeed) p.params->SetLastSpeed(speed);
    p.params->SetPlayDirection(direction);
  }
}

void CAVStream::ToAgent(
    const std::function<void(IStreamControlAgent*, const char*, CAVStreamParams*)>& call) {
  std::vector<std::pair<StreamControlAgent*, std::string>> sent;
  for (Pipeline& p : Pipelines()) {
    CAVStreamParams* params = p.params.Raw();
    if (!params->IsRecorded()) continue;
    const auto session = std::make_pair(params->StreamControl(), params->SessionId());
    // Audio and video of one recording share the session: it is told once.
    if (std::find(sent.begin(), sent.end(), session) != sent.end()) continue;
    sent.push_back(session);
    call(static_cast<IStreamControlAgent*>(session.first), session.second.c_str(), params);
  }
}

void CAVStream::Posted(CAVStreamParams* params, int position) {
  // The device's "streamPos" is kept as it read it: only the four known positions count.
  if (position < AVPLAYER::RESPONSE_END_OF_STREAM || position > AVPLAYER::RESPONSE_MID_OF_STREAM) return;
  const auto reached = static_cast<AVPLAYER::STREAM_POS>(position);
  if (reached == AVPLAYER::RESPONSE_MID_OF_STREAM) return;
  if (params->UpdateStreamPosition(reached)) params->Relay()->Post(new StreamPositionUpdate(reached));
}

void CAVStream::Freeze(RK_UINT16 pipelines) {
  for (Pipeline& p : Pipelines()) {
    if (!Names(pipelines, TypeOf(p.params)) || p.frozen) continue;
    ControlPipeline(p.pipeline, false, 0);
    QMutexLocker lock(&m_mutex);
    for (Pipeline& held : m_pipelines)
      if (held.pipeline.RawPtr() == p.pipeline.RawPtr()) held.frozen = true;
  }
}

void CAVStream::Thaw(RK_UINT16 pipelines) {
  for (Pipeline& p : Pipelines()) {
    if (!Names(pipelines, TypeOf(p.params)) || !p.frozen) continue;
    // A thawed pipeline takes up the stream's play state.
    if (m_state != PlayState::kStopped)
      ControlPipeline(p.pipeline, m_state == PlayState::kRunning, p.params->GetLastSpeed());
    QMutexLocker lock(&m_mutex);
    for (Pipeline& held : m_pipelines)
      if (held.pipeline.RawPtr() == p.pipeline.RawPtr()) held.frozen = false;
  }
}

IAVStreamParams* CAVStream::GetAVStreamParams() {
  QMutexLocker lock(&m_mutex);
  if (m_pipelines.empty()) return nullptr;
  CAVStreamParams* params = m_pipelines.front().params.Raw();
  params->AddRef(1);
  return params;
}

IAVVideoMediaController* CAVStream::GetAVVideoMediaController() {
  AddRef(1);
  return this;
}

IAVAudioMediaController* CAVStream::GetAVAudioMediaController() {
  AddRef(1);
  return this;
}

void CAVStream::Play(float speed, RK_INT32 /*reserved*/, const TIME_INFO* /*start*/) {
  ToAgent([&](IStreamControlAgent* agent, const char* session, CAVStreamParams* params) {
    STREAM_CONTROL::_STREAM_POS position = STREAM_CONTROL::RESPONSE_MID_OF_STREAM;
    agent->PlaySync(session, speed, 0, position, kAgentTimeout);
    Posted(params, position);
  });
  RunLocal(speed);
  m_state = PlayState::kRunning;
  SetPlayed(speed, AVPLAYER::kForward, true);
}

void CAVStream::Pause(RK_BOOL bSetSpeed) {
  ToAgent([&](IStreamControlAgent* agent, const char* session, CAVStreamParams* /*params*/) {
    agent->PauseSync(session, kAgentTimeout);
  });
  PauseLocal();
  m_state = PlayState::kPaused;
  if (bSetSpeed != 0)
    for (Pipeline& p : Pipelines()) p.params->SetLastSpeed(0);
}

void CAVStream::Reverse(float speed, RK_INT32 /*reserved*/, const TIME_INFO* /*start*/) {
  ToAgent([&](IStreamControlAgent* agent, const char* session, CAVStreamParams* params) {
    STREAM_CONTROL::_STREAM_POS position = STREAM_CONTROL::RESPONSE_MID_OF_STREAM;
    agent->ReverseSync(session, speed, 0, position, kAgentTimeout);
    Posted(params, position);
  });
  // Backwards is the sign of the pipelines' rate.
  RunLocal(-std::fabs(speed));
  m_state = PlayState::kRunning;
  SetPlayed(speed, AVPLAYER::kReverse, true);
}

void CAVStream::Seek(QString* time) {
  const std::string at = Text(time);
  // The recording moves; the pipelines keep their state and show what comes from there.
  ToAgent([&](IStreamControlAgent* agent, const char* session, CAVStreamParams* /*params*/) {
    std::string seekTime;
    agent->SeekSync(session, at.c_str(), seekTime, kAgentTimeout);
  });
}

void CAVStream::SeekAndPlay(QString* time) {
  const std::string at = Text(time);
  float speed = 1.0F;
  {
    QMutexLocker lock(&m_mutex);
    if (!m_pipelines.empty() && m_pipelines.front().params->GetLastSpeed() > 0)
      speed = m_pipelines.front().params->GetLastSpeed();
  }
  ToAgent([&](IStreamControlAgent* agent, const char* session, CAVStreamParams* params) {
    std::string seekTime;
    agent->SeekSync(session, at.c_str(), seekTime, kAgentTimeout);
    STREAM_CONTROL::_STREAM_POS position = STREAM_CONTROL::RESPONSE_MID_OF_STREAM;
    agent->PlaySync(session, speed, 0, position, kAgentTimeout);
    Posted(params, position);
  });
  RunLocal(speed);
  m_state = PlayState::kRunning;
  SetPlayed(speed, AVPLAYER::kForward, true);
}

void CAVStream::FrameReverse() {
  ToAgent([&](IStreamControlAgent* agent, const char* session, CAVStreamParams* params) {
    STREAM_CONTROL::_STREAM_POS position = STREAM_CONTROL::RESPONSE_MID_OF_STREAM;
    agent->FrameReverseSync(session, position, kAgentTimeout);
    Posted(params, position);
  });
  // The device sends the one frame: the pipelines run to show it.
  RunLocal(1.0F);
  m_state = PlayState::kRunning;
  SetPlayed(0, AVPLAYER::kFrameReverse, true);
}

void CAVStream::FrameAdvance() {
  ToAgent([&](IStreamControlAgent* agent, const char* session, CAVStreamParams* params) {
    STREAM_CONTROL::_STREAM_POS position = STREAM_CONTROL::RESPONSE_MID_OF_STREAM;
    agent->FrameAdvanceSync(session, position, kAgentTimeout);
    Posted(params, position);
  });
  RunLocal(1.0F);
  m_state = PlayState::kRunning;
  SetPlayed(0, AVPLAYER::kFrameForward, true);
}

void CAVStream::SeekPreviousEvent(const TIME_INFO* from, RK_INT32 /*reserved*/) {
  const std::string at = TimeText(from);
  ToAgent([&](IStreamControlAgent* agent, const char* session, CAVStreamParams* /*params*/) {
    std::string seekTime;
    agent->SeekEventSync(session, "", at.c_str(), 0, seekTime, kAgentTimeout);
  });
}

void CAVStream::SeekNextEvent(const TIME_INFO* from, RK_INT32 /*reserved*/) {
  const std::string at = TimeText(from);
  ToAgent([&](IStreamControlAgent* agent, const char* session, CAVStreamParams* /*params*/) {
    std::string seekTime;
    agent->SeekEventSync(session, "", at.c_str(), 1, seekTime, kAgentTimeout);
  });
}

void CAVStream::MarkEvent(const TIME_INFO* at) {
  const std::string stamp = TimeText(at);
  ToAgent([&](IStreamControlAgent* agent, const char* session, CAVStreamParams* /*params*/) {
    agent->MarkEventSync(session, kMarkRecord, stamp.c_str(), kAgentTimeout);
  });
}

void CAVStream::Disconnect() {
  std::vector<Pipeline> pipelines;
  {
    QMutexLocker lock(&m_mutex);
    pipelines.swap(m_pipelines);
  }
  StopAndRelease(std::move(pipelines));
  m_state = PlayState::kStopped;
  // The pipelines have stopped: the picture in picture and the zones leave without a pause.
  DropPIP();
  DetachZones();
}

void CAVStream::DetachZones() {
  QMutexLocker lock(&m_zones->mutex);
  for (CAVZOI* zone : m_zones->zones) zone->Detach();
}

void CAVStream::DropPIP() {
  CZtAutoRef<CAVZOI> pip;
  {
    QMutexLocker lock(&m_mutex);
    pip = m_pip;
    m_pip.Clear();
  }
  // Released here, outside the lock: its removal pauses the pipeline while it runs.
  if (pip.Raw() != nullptr) pip->Detach();
}

void CAVStream::DisconnectAudioPipeline() {
  std::vector<Pipeline> audio;
  {
    QMutexLocker lock(&m_mutex);
    for (auto it = m_pipelines.begin(); it != m_pipelines.end();) {
      if (TypeOf(it->params) == AVPLAYER::AUDIO) {
        audio.push_back(*it);
        it = m_pipelines.erase(it);
      } else {
        ++it;
      }
    }
  }
  StopAndRelease(std::move(audio));
}

void CAVStream::Stop() {
  // A rebuild under way ends first: its worker is one of the stream's threads.
  DropRebuild();
  Disconnect();
}

void CAVStream::Resize(int left, int top, int width, int height) {
  SetParams(AVPLAYER::VIDEO, AVPLAYER::kRendererObjectName,
            AVRectParams(left, top, width, height, "IAVStream::Resize"));
}

void CAVStream::RepaintLastFrame() {
  RkAutoRef<MPF::IPipeline> pipeline = PipelineOf(AVPLAYER::VIDEO);
  if (pipeline) {
    // A paused renderer hands its last frame to the screen again; a running one draws anyway.
    AVMediaCall(AVPLAYER::kRendererObjectName, [&] {
      RkAutoRef<MPF::IMediaObject> object(pipeline->FindObjectByName(AVPLAYER::kRendererObjectName), 0);
      RkAutoRef<MPF_PLUGINS::IRenderer> renderer = Face<MPF_PLUGINS::IRenderer>(object.RawPtr());
      renderer->Repaint();
    });
  }
  CZtAutoRef<CAVZOI> pip;
  {
    QMutexLocker lock(&m_mutex);
    pip = m_pip;
  }
  if (pip.Raw() != nullptr) pip->RepaintLastFrame();
}

void CAVStream::SetZoom(double* left, double* top, double* right, double* bottom) {
  SetParams(AVPLAYER::VIDEO, AVPLAYER::kRendererObjectName,
            AVZoomParams(left, top, right, bottom, "IAVStream::SetZoom"));
}

CAVStream::Pipeline CAVStream::VideoPipeline() {
  QMutexLocker lock(&m_mutex);
  for (const Pipeline& p : m_pipelines)
    if (TypeOf(p.params) == AVPLAYER::VIDEO) return p;
  return Pipeline();
}

void CAVStream::CreatePIP(QRect& rect, double* left, double* top, double* right, double* bottom) {
  if (rect.width() <= 0 || rect.height() <= 0)
    RkThrowInvalidArg("rect", "IAVStream::CreatePIP", __LINE__, kSource);
  AVZoomParams(left, top, right, bottom, "IAVStream::CreatePIP");
  Pipeline video = VideoPipeline();
  if (!video.pipeline)
    RkThrow<MSG_ERROR_AVPLAYER_PIPELINE_1>(-1, kMsgGUIGen, __LINE__, kSource, AVPLAYER::kRendererObjectName);
  AVRendererPlacement placement;
  placement.left = rect.x();
  placement.top = rect.y();
  placement.width = rect.width();
  placement.height = rect.height();
  placement.window[0] = *left;
  placement.window[1] = *top;
  placement.window[2] = *right;
  placement.window[3] = *bottom;
  // The new picture first: a failure leaves the old one, and the main picture, as they were.
  CZtAutoRef<CAVZOI> made(CAVZOI::Attach(video.params.Raw(), video.pipeline.RawPtr(), placement), 0);
  CZtAutoRef<CAVZOI> old;
  {
    QMutexLocker lock(&m_mutex);
    old = m_pip;
    m_pip = made;
  }
  if (old.Raw() != nullptr) old->Detach();
}

void CAVStream::DestroyPIP() { DropPIP(); }

IAVZOI* CAVStream::CreateZOI(QWidget* target, double* left, double* top, double* right, double* bottom,
                             double* aspect, bool keepAspect) {
  if (target == nullptr) return nullptr;
  try {
    AVZoomParams(left, top, right, bottom, "IAVStream::CreateZOI");
    Pipeline video = VideoPipeline();
    QWidget* surface = video.params.Raw() != nullptr ? video.params->RenderSurface().data() : nullptr;
    if (!video.pipeline || surface == nullptr) return nullptr;
    // Every renderer object of a screen draws into the device's one window there (a second window
    // would take the main picture with it), so the zone's picture goes under the target's place on
    // the render surface, which the target lets show through as a tile does.
    const QRect place(target->mapToGlobal(QPoint(0, 0)) - surface->mapToGlobal(QPoint(0, 0)), target->size());
    if (place.isEmpty() || !place.intersects(surface->rect())) {
      ZtOS::ZtWriteLog(ZtOS::LevelWarning, "AVPlayer: a zone's target lies outside the render surface");
      return nullptr;
    }
    AVRendererPlacement placement;
    placement.left = place.x();
    placement.top = place.y();
    placement.width = place.width();
    placement.height = place.height();
    placement.window[0] = *left;
    placement.window[1] = *top;
    placement.window[2] = *right;
    placement.window[3] = *bottom;
    placement.aspect = aspect != nullptr && *aspect > 0.0 ? *aspect : 0.0;
    placement.keepAspect = keepAspect;
    return CAVZOI::Attach(video.params.Raw(), video.pipeline.RawPtr(), placement, m_zones);
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(ZtOS::LevelError, "AVPlayer: a zone's picture could not be made: %s",
                     e.ToStr("e").c_str());
    return nullptr;
  }
}

void CAVStream::SetShowAnalytics(bool show) {
  // The setting changes only once the renderer took it: the tile keeps its own flag in step.
  SetParams(AVPLAYER::VIDEO, AVPLAYER::kRendererObjectName,
            {{QStringLiteral("renderer_show_analytics"), show ? QStringLiteral("1") : QStringLiteral("0")}});
  m_showAnalytics = show;
}

void CAVStream::SetShowMotion(bool show) {
  SetParams(
      AVPLAYER::VIDEO, AVPLAYER::kRendererObjectName,
      {{QStringLiteral("renderer_show_motion_blocks"), show ? QStringLiteral("1") : QStringLiteral("0")}});
  m_showMotion = show;
}

void CAVStream::SetOverlayPassThrough(bool passThrough) {
  // The OpenGL renderer draws no overlay of its own that could be passed through.
  ZtOS::ZtWriteLog(ZtOS::LevelInfo, "AVPlayer: overlay pass-through %s asked; the renderer has none",
                   passThrough ? "on" : "off");
}

void CAVStream::SetMediaObjectParam(AVPLAYER::MEDIA_TYPE type, const char* objectName, QString name,
                                    QString value, int /*bPauseStreamRequired*/) {
  SetParams(type, objectName, {{name, value}});
}

void CAVStream::SetMediaObjectParams(AVPLAYER::MEDIA_TYPE type, const char* objectName,
                                     QMap<QString, QString> params, int /*bPauseStreamRequired*/) {
  SetParams(type, objectName, params);
}

void CAVStream::SetParams(AVPLAYER::MEDIA_TYPE type, const char* objectName,
                          const QMap<QString, QString>& params) {
  if (objectName == nullptr)
    RkThrowNullArg("objectName", "IAVStream::SetMediaObjectParams", __LINE__, kSource);
  RkAutoRef<MPF::IPipeline> pipeline = PipelineOf(type);
  if (!pipeline) return;
  RkAutoRef<MPF::IMediaObject> object;
  AVMediaCall(objectName, [&] { object.RawPtrAssign(pipeline->FindObjectByName(objectName), 0); });
  AVSetObjectParams(object.RawPtr(), objectName, params);
}

bool CAVStream::HasPipelineType(AVPLAYER::MEDIA_TYPE type) { return static_cast<bool>(PipelineOf(type)); }

bool CAVStream::HasVideoAndAudioPipelines() {
  // One look at the list: a pipeline replaced or disconnected meanwhile cannot mix two states.
  QMutexLocker lock(&m_mutex);
  bool video = false;
  bool audio = false;
  for (const Pipeline& p : m_pipelines) {
    video = video || TypeOf(p.params) == AVPLAYER::VIDEO;
    audio = audio || TypeOf(p.params) == AVPLAYER::AUDIO;
  }
  return video && audio;
}

bool CAVStream::IsSynced() {
  QMutexLocker lock(&m_mutex);
  return std::any_of(m_pipelines.begin(), m_pipelines.end(),
                     [](const Pipeline& p) { return p.group != nullptr; });
}

bool CAVStream::IsSynced(AVPLAYER::MEDIA_TYPE type) {
  QMutexLocker lock(&m_mutex);
  for (const Pipeline& p : m_pipelines)
    if (TypeOf(p.params) == type) return p.group != nullptr;
  return false;
}

int CAVStream::IsFrozen(AVPLAYER::MEDIA_TYPE type) {
  QMutexLocker lock(&m_mutex);
  for (const Pipeline& p : m_pipelines)
    if (TypeOf(p.params) == type) return p.frozen ? 1 : 0;
  return 0;
}

void CAVStream::SetIFrameOnly(bool on) {
  RkAutoRef<MPF::IPipeline> pipeline = PipelineOf(AVPLAYER::VIDEO);
  if (pipeline) {
    AVMediaCall(kDecoderName, [&] {
      RkAutoRef<MPF::IMediaObject> decoder(pipeline->FindObjectByName(kDecoderName), 0);
      RkAutoRef<MPF::IObjectParams> params = Face<MPF::IObjectParams>(decoder.RawPtr());
      params->BeginParams();
      try {
        params->SetInt(kIFrameOnly, on ? 1 : 0);
      } catch (...) {
        params->EndParams();
        throw;
      }
      params->EndParams();
    });
  }
  QMutexLocker lock(&m_mutex);
  m_iFrameOnly = on;
}

bool CAVStream::GetIFrameOnly() {
  RkAutoRef<MPF::IPipeline> pipeline = PipelineOf(AVPLAYER::VIDEO);
  if (pipeline) {
    // What the decoder holds; a decoder that never had the value set drops nothing.
    try {
      RkAutoRef<MPF::IMediaObject> decoder(pipeline->FindObjectByName(kDecoderName), 0);
      RkAutoRef<MPF::IObjectParams> params = Face<MPF::IObjectParams>(decoder.RawPtr());
      return params->GetInt(kIFrameOnly) != 0;
    } catch (const RK_BASE::RkException&) {
      return false;
    }
  }
  QMutexLocker lock(&m_mutex);
  return m_iFrameOnly;
}

IAVMPFPipeline* CAVStream::GetAVMPFPipelineByMediaType(AVPLAYER::MEDIA_TYPE type) {
  RkAutoRef<MPF::IPipeline> pipeline = PipelineOf(type);
  return pipeline ? new CAVMPFPipeline(std::move(pipeline)) : nullptr;
}

void CAVStream::Snapshot(QImage& image) {
  image = QImage();
  QMutexLocker lock(&m_mutex);
  for (const Pipeline& p : m_pipelines)
    if (p.tap) image = p.tap->Snapshot();
}

bool CAVStream::IsPlaying() {
  for (const Pipeline& p : Pipelines()) {
    if (TypeOf(p.params) != AVPLAYER::AUDIO) continue;
    if (p.frozen) return false;
    // The pipeline's own state: a pause or a failed run leaves it not running.
    try {
      RkAutoRef<MPF::IMediaControl> control = Face<MPF::IMediaControl>(p.pipeline.RawPtr());
      return control && control->GetState() == MPF::OBJSTATE_RUNNING;
    } catch (const RK_BASE::RkException&) {
      return false;
    }
  }
  return false;
}

void CAVStream::AttachTo(CAVSyncGroup* group, RK_UINT16 flags,
                         std::vector<RkAutoRef<MPF::IPipeline>>* attached) {
  std::vector<std::pair<CAVSyncGroup*, RkAutoRef<MPF::IPipeline>>> taken;
  {
    QMutexLocker lock(&m_mutex);
    for (Pipeline& p : m_pipelines) {
      if (!Names(flags, TypeOf(p.params)) || p.group == group) continue;
      if (p.group != nullptr) taken.emplace_back(p.group, p.pipeline);
      p.group = group;
      attached->push_back(p.pipeline);
    }
  }
  for (auto& t : taken) t.first->PipelineGone(t.second.RawPtr());
}

void CAVStream::DetachFrom(CAVSyncGroup* group, RK_UINT16 flags,
                           std::vector<RkAutoRef<MPF::IPipeline>>* detached) {
  QMutexLocker lock(&m_mutex);
  for (Pipeline& p : m_pipelines) {
    if (!Names(flags, TypeOf(p.params)) || p.group != group) continue;
    p.group = nullptr;
    detached->push_back(p.pipeline);
  }
}

RK_UINT16 CAVStream::FlagsIn(const CAVSyncGroup* group) {
  QMutexLocker lock(&m_mutex);
  RK_UINT16 flags = 0;
  for (const Pipeline& p : m_pipelines) {
    if (p.group != group) continue;
    flags |= TypeOf(p.params) == AVPLAYER::VIDEO ? AVPLAYER::kPipelineVideo : AVPLAYER::kPipelineAudio;
  }
  return flags;
}

void CAVStream::HeldBy(CAVSyncGroup* group, bool held) {
  QMutexLocker lock(&m_mutex);
  auto it = std::find(m_holders.begin(), m_holders.end(), group);
  if (held && it == m_holders.end()) m_holders.push_back(group);
  if (!held && it != m_holders.end()) m_holders.erase(it);
}

RkAutoRef<MPF::IFramework> CAVStream::Framework() {
  QMutexLocker lock(&m_mutex);
  if (m_pipelines.empty()) return RkAutoRef<MPF::IFramework>();
  return RkAutoRef<MPF::IFramework>(m_pipelines.front().params->Framework(), 1);
}

bool CAVStream::IsRunning() {
  for (Pipeline& p : Pipelines()) {
    if (p.frozen) continue;
    try {
      RkAutoRef<MPF::IMediaControl> control = Face<MPF::IMediaControl>(p.pipeline.RawPtr());
      if (control->GetState() == MPF::OBJSTATE_RUNNING) return true;
    } catch (const RK_BASE::RkException&) {
      // A pipeline that cannot say is not counted as running.
    }
  }
  return false;
}
