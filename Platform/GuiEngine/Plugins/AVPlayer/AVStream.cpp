// AVStream.cpp: a tile's stream: its pipelines and their control.
#include "AVStream.h"

#include "PipelineBuilder.h"

#include "System/GuiMessages.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZtOS.h"

#include "MPF/SDK/BaseRenderer.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectParams.h"
#include "RkFoundation/RkException.h"

#include <QImage>
#include <QMutexLocker>
#include <QRect>
#include <QWidget>

namespace {

constexpr const char* kSource = "Source/AVStream";
/// The decoder of the player's templates and its parameter for dropping every frame but the key frames.
constexpr const char* kDecoderName = "decoder";
constexpr const char* kIFrameOnly = "iframe_only";

AVPLAYER::MEDIA_TYPE TypeOf(const CZtAutoRef<CAVStreamParams>& params) {
  return const_cast<CZtAutoRef<CAVStreamParams>&>(params)->GetMediaType();
}

// Tests the flag bit of one media type; whatever is not VIDEO is tested against the audio bit.
bool Names(RK_UINT16 flags, AVPLAYER::MEDIA_TYPE type) {
  return (flags & (type == AVPLAYER::VIDEO ? AVPLAYER::kPipelineVideo : AVPLAYER::kPipelineAudio)) != 0;
}

// Asks `object` for the interface T; a null object gives an empty reference.
template <class T>
RkAutoRef<T> Face(RK_BASE::IRkUnknown* object) {
  RkAutoRef<T> face;
  if (object != nullptr) face.Query(object);
  return face;
}

}  // namespace

// The count is kept in a local because the object may be gone by the return; no member may be
// touched after the delete.
RK_INT32 CAVStream::Release(RK_INT32 n) {
  bool zero = false;
  const RK_INT32 count = m_count.CountRelease(n, &zero);
  if (zero) delete this;
  return count;
}

// Takes the list out under the lock and stops it outside. The pipelines go before the picture in
// picture, so that removing the picture has no running pipeline to pause.
CAVStream::~CAVStream() {
  std::vector<Pipeline> pipelines;
  {
    QMutexLocker lock(&m_mutex);
    pipelines.swap(m_pipelines);
  }
  StopAndRelease(std::move(pipelines));
  DropPIP();
}

// Expects pipelines already taken out of m_pipelines, with m_mutex not held: a stop waits for the
// pipeline's threads, and holding the lock would block the other methods for that time. The relays
// of all given pipelines are detached before the first stop, so that no pipeline still reports
// while another is stopping.
void CAVStream::StopAndRelease(std::vector<Pipeline> pipelines) {
  // The tile hears nothing more once a stop has begun.
  for (Pipeline& p : pipelines) p.params->Relay()->Detach();
  for (Pipeline& p : pipelines) {
    // Stop returns once the pipeline's threads have ended.
    try {
      RkAutoRef<MPF::IMediaControl> control = Face<MPF::IMediaControl>(p.pipeline.RawPtr());
      if (control) control->Stop();
    } catch (const RK_BASE::RkException&) {
      // A pipeline that cannot stop is released all the same.
    }
    // Done after the stop, when no pipeline thread should feed the tap any more, and also when the
    // stop threw.
    if (p.tap) p.tap->CleanUp();
  }
  pipelines.clear();
}

void CAVStream::Add(IAVStreamParams* params) { AddPipeline(params, false); }

void CAVStream::AddAsActive(IAVStreamParams* params) { AddPipeline(params, true); }

// Keeps at most one pipeline of each media type: a new video replaces the old video and leaves the
// audio alone. The old one is taken out under the lock and stopped after it.
void CAVStream::AddPipeline(IAVStreamParams* given, bool active) {
  if (given == nullptr) RkThrowNullArg("params", "IAVStream::Add", __LINE__, kSource);
  // The player's own parameters only: their table is this module's.
  CZtAutoRef<CAVStreamParams> params(static_cast<CAVStreamParams*>(given), 1);
  Pipeline made;
  made.params = params;
  // Built before the list is touched and without the lock: if this throws, the stream keeps the
  // pipelines it had.
  made.pipeline = AVBuildPipeline(params.Raw(), &made.tap);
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
    // The front entry is the one GetAVStreamParams answers. With audio held, AddAsActive(video)
    // gives video, audio; Add(video) gives audio, video.
    if (active) {
      m_pipelines.insert(m_pipelines.begin(), made);
    } else {
      m_pipelines.push_back(made);
    }
  }
  // Worked out before `replaced` is moved from, after which its contents can no longer be relied
  // on.
  const bool videoReplaced = !replaced.empty() && TypeOf(made.params) == AVPLAYER::VIDEO;
  StopAndRelease(std::move(replaced));
  // The picture in picture and the zones belonged to the replaced pipeline.
  if (videoReplaced) {
    DropPIP();
    DetachZones();
  }
}

// A copy whose references keep the pipelines alive while the caller works without the lock.
// Changing `frozen` in the copy does not reach m_pipelines; Freeze and Thaw write it back
// themselves.
std::vector<CAVStream::Pipeline> CAVStream::Pipelines() {
  QMutexLocker lock(&m_mutex);
  return m_pipelines;
}

// Returns a reference of its own, so the pipeline outlives the lock even if another thread
// replaces it meanwhile; empty when there is none of this type.
RkAutoRef<MPF::IPipeline> CAVStream::PipelineOf(AVPLAYER::MEDIA_TYPE type) {
  QMutexLocker lock(&m_mutex);
  for (const Pipeline& p : m_pipelines)
    if (TypeOf(p.params) == type) return p.pipeline;
  return RkAutoRef<MPF::IPipeline>();
}

RK_UINT32 CAVStream::Reconfigure(unsigned short& /*updatedFlags*/) { return 0; }

// Does nothing when the type has no pipeline. `rate` counts only for a run; the pausing callers
// pass 0.
void CAVStream::Control(AVPLAYER::MEDIA_TYPE type, bool run, float rate) {
  RkAutoRef<MPF::IPipeline> pipeline = PipelineOf(type);
  if (!pipeline) return;
  AVMediaCall(run ? "Run" : "Pause", [&] {
    RkAutoRef<MPF::IMediaControl> control = Face<MPF::IMediaControl>(pipeline.RawPtr());
    if (run) {
      control->Run(rate);
    } else {
      control->Pause();
    }
  });
}

// Pauses the named pipelines and marks them, so that Play, Pause and Reverse pass them over until
// Thaw.
void CAVStream::Freeze(RK_UINT16 pipelines) {
  for (Pipeline& p : Pipelines()) {
    if (!Names(pipelines, TypeOf(p.params))) continue;
    Control(TypeOf(p.params), false, 0);
    // Locked only after Control, which takes m_mutex itself through PipelineOf. The entry is found
    // again by its pipeline pointer, since the list may have changed since the copy; a throw from
    // Control leaves it unmarked.
    QMutexLocker lock(&m_mutex);
    for (Pipeline& held : m_pipelines)
      if (held.pipeline.RawPtr() == p.pipeline.RawPtr()) held.frozen = true;
  }
}

// Runs a frozen pipeline again at its last recorded speed, which Freeze leaves alone: after Play
// at 2, Freeze and Thaw, it runs at 2 again. Pipelines that are not frozen are skipped.
void CAVStream::Thaw(RK_UINT16 pipelines) {
  for (Pipeline& p : Pipelines()) {
    if (!Names(pipelines, TypeOf(p.params)) || !p.frozen) continue;
    Control(TypeOf(p.params), true, p.params->GetLastSpeed());
    QMutexLocker lock(&m_mutex);
    for (Pipeline& held : m_pipelines)
      if (held.pipeline.RawPtr() == p.pipeline.RawPtr()) held.frozen = false;
  }
}

// Answers for the front pipeline, null when there is none. The reference added here is the
// caller's to release.
IAVStreamParams* CAVStream::GetAVStreamParams() {
  QMutexLocker lock(&m_mutex);
  if (m_pipelines.empty()) return nullptr;
  CAVStreamParams* params = m_pipelines.front().params.Raw();
  params->AddRef(1);
  return params;
}

// The stream is its own controller. The caller gets a reference to it and has to release it.
IAVVideoMediaController* CAVStream::GetAVVideoMediaController() {
  AddRef(1);
  return this;
}

IAVAudioMediaController* CAVStream::GetAVAudioMediaController() {
  AddRef(1);
  return this;
}

// A frozen pipeline is left out entirely: its recorded speed and direction stay too, so a later
// Thaw uses the speed from before. The start time is not used.
void CAVStream::Play(float speed, RK_INT32 /*reserved*/, const TIME_INFO* /*start*/) {
  for (Pipeline& p : Pipelines()) {
    if (p.frozen) continue;
    Control(TypeOf(p.params), true, speed);
    // Recorded after the run was accepted; if Control throws, the former speed and direction
    // stand.
    p.params->SetLastSpeed(speed);
    p.params->SetPlayDirection(AVPLAYER::kForward);
  }
}

// With bSetSpeed nonzero the recorded speed becomes 0; with 0 it keeps the speed from before the
// pause.
void CAVStream::Pause(RK_BOOL bSetSpeed) {
  for (Pipeline& p : Pipelines()) {
    if (p.frozen) continue;
    Control(TypeOf(p.params), false, 0);
    if (bSetSpeed != 0) p.params->SetLastSpeed(0);
  }
}

// Works like Play and differs in the direction recorded; the speed is passed on as given, so its
// sign is the caller's choice.
void CAVStream::Reverse(float speed, RK_INT32 /*reserved*/, const TIME_INFO* /*start*/) {
  for (Pipeline& p : Pipelines()) {
    if (p.frozen) continue;
    Control(TypeOf(p.params), true, speed);
    p.params->SetLastSpeed(speed);
    p.params->SetPlayDirection(AVPLAYER::kReverse);
  }
}

void CAVStream::Seek(QString* /*time*/) {}
void CAVStream::SeekAndPlay(QString* /*time*/) {}
void CAVStream::FrameReverse() {}
void CAVStream::FrameAdvance() {}
void CAVStream::SeekPreviousEvent(const TIME_INFO* /*from*/, RK_INT32 /*reserved*/) {}
void CAVStream::SeekNextEvent(const TIME_INFO* /*from*/, RK_INT32 /*reserved*/) {}
void CAVStream::MarkEvent(const TIME_INFO* /*at*/) {}

// The list is emptied under the lock before anything is stopped, so other calls find no pipeline
// from then on. A second call finds nothing left to stop.
void CAVStream::Disconnect() {
  std::vector<Pipeline> pipelines;
  {
    QMutexLocker lock(&m_mutex);
    pipelines.swap(m_pipelines);
  }
  StopAndRelease(std::move(pipelines));
  // The pipelines have stopped: the picture in picture and the zones leave without a pause.
  DropPIP();
  DetachZones();
}

// The zone list has its own mutex and is shared with the zones that CreateZOI makes. No reference
// is dropped here: the zones lose their pipeline, not their owners.
void CAVStream::DetachZones() {
  QMutexLocker lock(&m_zones->mutex);
  for (CAVZOI* zone : m_zones->zones) zone->Detach();
}

// Moves the picture into a local and clears the member in one locked step, so two callers cannot
// both detach it; with no picture it does nothing.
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

// Takes out the audio alone. Video, the picture in picture and the zones stay as they are.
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

void CAVStream::Stop() { Disconnect(); }

// Hands the rectangle to the video renderer as object parameters; without a video pipeline
// SetParams ignores it.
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
  // The picture in picture is repainted too, through a reference taken under the lock, so it
  // cannot vanish if another thread replaces it.
  if (pip.Raw() != nullptr) pip->RepaintLastFrame();
}

void CAVStream::SetZoom(double* left, double* top, double* right, double* bottom) {
  SetParams(AVPLAYER::VIDEO, AVPLAYER::kRendererObjectName,
            AVZoomParams(left, top, right, bottom, "IAVStream::SetZoom"));
}

// Like PipelineOf, but with the parameters as well, which attaching a picture needs. Without video
// the result is empty, so callers test `pipeline` first.
CAVStream::Pipeline CAVStream::VideoPipeline() {
  QMutexLocker lock(&m_mutex);
  for (const Pipeline& p : m_pipelines)
    if (TypeOf(p.params) == AVPLAYER::VIDEO) return p;
  return Pipeline();
}

// Shows the part of the video between the four edges in `rect`, replacing an earlier picture. Bad
// arguments or a missing video pipeline throw, where CreateZOI answers null.
void CAVStream::CreatePIP(QRect& rect, double* left, double* top, double* right, double* bottom) {
  if (rect.width() <= 0 || rect.height() <= 0)
    RkThrowInvalidArg("rect", "IAVStream::CreatePIP", __LINE__, kSource);
  // The map it returns is dropped: the call is here to check the edges, and has to come before
  // they are dereferenced below.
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
    // Only the exchange is locked. Both pictures exist for a moment, and the old one is detached
    // after the lock is released.
    QMutexLocker lock(&m_mutex);
    old = m_pip;
    m_pip = made;
  }
  if (old.Raw() != nullptr) old->Detach();
}

void CAVStream::DestroyPIP() { DropPIP(); }

// Attaches one more picture of the video under `target`. A null target, missing video or surface,
// a target outside the surface or a CRkException gives null; the last two are also logged.
IAVZOI* CAVStream::CreateZOI(QWidget* target, double* left, double* top, double* right, double* bottom,
                             double* aspect, bool keepAspect) {
  if (target == nullptr) return nullptr;
  try {
    AVZoomParams(left, top, right, bottom, "IAVStream::CreateZOI");
    Pipeline video = VideoPipeline();
    // Read through the parameters only when there are some: VideoPipeline answers an empty entry
    // without video.
    QWidget* surface = video.params.Raw() != nullptr ? video.params->RenderSurface().data() : nullptr;
    if (!video.pipeline || surface == nullptr) return nullptr;
    // Every renderer object of a screen draws into the device's one window there (a second window
    // would take the main picture with it), so the zone's picture goes under the target's place on
    // the render surface, which the target lets show through as a tile does.
    const QRect place(target->mapToGlobal(QPoint(0, 0)) - surface->mapToGlobal(QPoint(0, 0)), target->size());
    // `place` is relative to the surface: a target at (500, 300) on the screen over a surface at
    // (400, 250) lies at (100, 50). A partly overlapping target is accepted; an empty one or one
    // wholly outside is not.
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
    // A null, zero or negative aspect all become 0.0, so the placement has one value for "none
    // given".
    placement.aspect = aspect != nullptr && *aspect > 0.0 ? *aspect : 0.0;
    placement.keepAspect = keepAspect;
    // Passing m_zones, which CreatePIP does not, is what lets DetachZones reach this zone later.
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
  // Set last, so a throw from SetParams leaves the former value.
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

// The common way to an object's parameters. A null name throws even without a pipeline; a missing
// pipeline is passed over silently, so a caller cannot tell from the return that nothing was set.
void CAVStream::SetParams(AVPLAYER::MEDIA_TYPE type, const char* objectName,
                          const QMap<QString, QString>& params) {
  if (objectName == nullptr)
    RkThrowNullArg("objectName", "IAVStream::SetMediaObjectParams", __LINE__, kSource);
  RkAutoRef<MPF::IPipeline> pipeline = PipelineOf(type);
  if (!pipeline) return;
  RkAutoRef<MPF::IMediaObject> object;
  // Assigned to a variable outside the lambda, so the object is still held when its parameters are
  // set on the next line.
  AVMediaCall(objectName, [&] { object.RawPtrAssign(pipeline->FindObjectByName(objectName), 0); });
  AVSetObjectParams(object.RawPtr(), objectName, params);
}

bool CAVStream::HasPipelineType(AVPLAYER::MEDIA_TYPE type) { return static_cast<bool>(PipelineOf(type)); }

bool CAVStream::HasVideoAndAudioPipelines() {
  return HasPipelineType(AVPLAYER::VIDEO) && HasPipelineType(AVPLAYER::AUDIO);
}

bool CAVStream::IsSynced() { return false; }
bool CAVStream::IsSynced(AVPLAYER::MEDIA_TYPE /*type*/) { return false; }

// Answers 0 both for a running pipeline and when there is none of this type.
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
      // BeginParams must be matched by EndParams on each way out, so a failing SetInt closes the
      // block before the exception goes on.
      try {
        params->SetInt(kIFrameOnly, on ? 1 : 0);
      } catch (...) {
        params->EndParams();
        throw;
      }
      params->EndParams();
    });
  }
  // Reached only if the decoder took the value or there is no video. In the second case the member
  // is what GetIFrameOnly answers.
  QMutexLocker lock(&m_mutex);
  m_iFrameOnly = on;
}

// The decoder's own value comes first; m_iFrameOnly is used only while there is no video pipeline.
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

IAVMPFPipeline* CAVStream::GetAVMPFPipelineByMediaType(AVPLAYER::MEDIA_TYPE /*type*/) { return nullptr; }

void CAVStream::Snapshot(QImage& image) {
  // Emptied first, so a stream without a tap gives a null image and not the caller's old one.
  image = QImage();
  // Held while the tap is read: StopAndRelease cleans up a tap only after its entry has left the
  // list, which needs this lock.
  QMutexLocker lock(&m_mutex);
  for (const Pipeline& p : m_pipelines)
    if (p.tap) image = p.tap->Snapshot();
}

// Answers for the audio pipeline alone: true while one exists that Freeze has not marked, false
// without audio, whatever the video does.
bool CAVStream::IsPlaying() {
  QMutexLocker lock(&m_mutex);
  for (const Pipeline& p : m_pipelines)
    if (TypeOf(p.params) == AVPLAYER::AUDIO) return !p.frozen;
  return false;
}
