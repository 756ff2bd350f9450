// AVStream.cpp: a tile's stream: its pipelines and their control.
#include "AVStream.h"

#include "PipelineBuilder.h"

#include "System/RkThrow.h"

#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectParams.h"

#include <QImage>
#include <QMutexLocker>

namespace {

constexpr const char* kSource = "Source/AVStream";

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

}  // namespace

RK_INT32 CAVStream::Release(RK_INT32 n) {
  bool zero = false;
  const RK_INT32 count = m_count.CountRelease(n, &zero);
  if (zero) delete this;
  return count;
}

CAVStream::~CAVStream() {
  std::vector<Pipeline> pipelines;
  {
    QMutexLocker lock(&m_mutex);
    pipelines.swap(m_pipelines);
  }
  StopAndRelease(std::move(pipelines));
}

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
    if (p.tap) p.tap->CleanUp();
  }
  pipelines.clear();
}

void CAVStream::Add(IAVStreamParams* params) { AddPipeline(params, false); }

void CAVStream::AddAsActive(IAVStreamParams* params) { AddPipeline(params, true); }

void CAVStream::AddPipeline(IAVStreamParams* given, bool active) {
  if (given == nullptr) RkThrowNullArg("params", "IAVStream::Add", __LINE__, kSource);
  // The player's own parameters only: their table is this module's.
  CZtAutoRef<CAVStreamParams> params(static_cast<CAVStreamParams*>(given), 1);
  Pipeline made;
  made.params = params;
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
    if (active) {
      m_pipelines.insert(m_pipelines.begin(), made);
    } else {
      m_pipelines.push_back(made);
    }
  }
  StopAndRelease(std::move(replaced));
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

RK_UINT32 CAVStream::Reconfigure(unsigned short& /*updatedFlags*/) { return 0; }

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

void CAVStream::Freeze(RK_UINT16 pipelines) {
  for (Pipeline& p : Pipelines()) {
    if (!Names(pipelines, TypeOf(p.params))) continue;
    Control(TypeOf(p.params), false, 0);
    QMutexLocker lock(&m_mutex);
    for (Pipeline& held : m_pipelines)
      if (held.pipeline.RawPtr() == p.pipeline.RawPtr()) held.frozen = true;
  }
}

void CAVStream::Thaw(RK_UINT16 pipelines) {
  for (Pipeline& p : Pipelines()) {
    if (!Names(pipelines, TypeOf(p.params)) || !p.frozen) continue;
    Control(TypeOf(p.params), true, p.params->GetLastSpeed());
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
  for (Pipeline& p : Pipelines()) {
    if (p.frozen) continue;
    Control(TypeOf(p.params), true, speed);
    p.params->SetLastSpeed(speed);
    p.params->SetPlayDirection(AVPLAYER::kForward);
  }
}

void CAVStream::Pause(RK_BOOL bSetSpeed) {
  for (Pipeline& p : Pipelines()) {
    if (p.frozen) continue;
    Control(TypeOf(p.params), false, 0);
    if (bSetSpeed != 0) p.params->SetLastSpeed(0);
  }
}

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

void CAVStream::Disconnect() {
  std::vector<Pipeline> pipelines;
  {
    QMutexLocker lock(&m_mutex);
    pipelines.swap(m_pipelines);
  }
  StopAndRelease(std::move(pipelines));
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

void CAVStream::Stop() { Disconnect(); }

void CAVStream::Resize(int left, int top, int width, int height) {
  SetParams(AVPLAYER::VIDEO, AVPLAYER::kRendererObjectName,
            {{QStringLiteral("left"), QString::number(left)},
             {QStringLiteral("top"), QString::number(top)},
             {QStringLiteral("width"), QString::number(width)},
             {QStringLiteral("height"), QString::number(height)}});
}

void CAVStream::RepaintLastFrame() {}

void CAVStream::SetZoom(double* left, double* top, double* right, double* bottom) {
  if (left == nullptr || top == nullptr || right == nullptr || bottom == nullptr)
    RkThrowNullArg("window", "IAVStream::SetZoom", __LINE__, kSource);
  SetParams(AVPLAYER::VIDEO, AVPLAYER::kRendererObjectName,
            {{QStringLiteral("tex_l"), QString::number(*left)},
             {QStringLiteral("tex_t"), QString::number(*top)},
             {QStringLiteral("tex_r"), QString::number(*right)},
             {QStringLiteral("tex_b"), QString::number(*bottom)}});
}

void CAVStream::CreatePIP(QRect& /*rect*/, double* /*left*/, double* /*top*/, double* /*right*/,
                          double* /*bottom*/) {}
void CAVStream::DestroyPIP() {}

IAVZOI* CAVStream::CreateZOI(QWidget* /*target*/, double* /*left*/, double* /*top*/, double* /*right*/,
                             double* /*bottom*/, double* /*aspect*/, bool /*keepAspect*/) {
  return nullptr;
}

void CAVStream::SetShowAnalytics(bool show) {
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

void CAVStream::SetOverlayPassThrough(bool /*passThrough*/) {}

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
  AVMediaCall(objectName, [&] {
    RkAutoRef<MPF::IMediaObject> object(pipeline->FindObjectByName(objectName), 0);
    RkAutoRef<MPF::IObjectParams> batch = Face<MPF::IObjectParams>(object.RawPtr());
    // Values that change together go in one batch: the object applies them at once.
    batch->BeginParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
      batch->SetString(it.key().toStdString(), it.value().toStdString(), 1);
    batch->EndParams();
  });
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

bool CAVStream::IsSynced() { return false; }
bool CAVStream::IsSynced(AVPLAYER::MEDIA_TYPE /*type*/) { return false; }

int CAVStream::IsFrozen(AVPLAYER::MEDIA_TYPE type) {
  QMutexLocker lock(&m_mutex);
  for (const Pipeline& p : m_pipelines)
    if (TypeOf(p.params) == type) return p.frozen ? 1 : 0;
  return 0;
}

void CAVStream::SetIFrameOnly(bool on) { m_iFrameOnly = on; }
bool CAVStream::GetIFrameOnly() { return m_iFrameOnly; }

IAVMPFPipeline* CAVStream::GetAVMPFPipelineByMediaType(AVPLAYER::MEDIA_TYPE /*type*/) { return nullptr; }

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
