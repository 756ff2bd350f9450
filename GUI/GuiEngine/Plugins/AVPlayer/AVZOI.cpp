// AVZOI.cpp: a further picture of a stream: a renderer object of its own in the video pipeline.
#include "AVZOI.h"

#include "System/GuiMessages.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZtOS.h"

#include "MPF/SDK/BaseRenderer.h"
#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IObjectParams.h"
#include "RkFoundation/RkException.h"

#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// Adds a further picture to a built video pipeline and takes it out again. Attach makes a
// renderer, puts it in the pipeline and feeds it from a new output of the replicator; Detach hides
// it, undoes those links and is also called by the destructor. Zoom and position travel as string
// parameters: a checking function builds the map, Set takes hold of the renderer and
// AVSetObjectParams hands the batch over. The zone's mutex covers just the taking of references,
// so framework calls are made without it.
constexpr const char* kSource = "Source/AVZOI";
constexpr const char* kReplicatorName = "Replicator";

// A null object gives an empty reference instead of a query on nothing.
template <class T>
RkAutoRef<T> Face(RK_BASE::IRkUnknown* object) {
  RkAutoRef<T> face;
  if (object != nullptr) face.Query(object);
  return face;
}

// The 0 given to RkAutoRef takes over the reference the call returned; a 1, as in Attach for the
// pipeline, adds one to a pointer that is only lent. The index counts inputs first, so 0 is a
// renderer's input and 1 the first output of the one-input replicator.
RkAutoRef<MPF::ILink> LinkAt(MPF::IMediaObject* object, unsigned index) {
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> links(object->GetLinks(), 0);
  RkAutoRef<RK_BASE::IRkUnknown> item(links->Item(index), 0);
  return Face<MPF::ILink>(item.RawPtr());
}

/// Pauses a running pipeline for a change of its objects (the framework refuses one while it runs)
/// and runs it again afterwards at the stream's speed, whatever the change did.
class PausedForChange {
 public:
  PausedForChange(MPF::IPipeline* pipeline, float speed)
      : m_control(Face<MPF::IMediaControl>(pipeline)), m_speed(speed) {
    // Without a media control the state stays STOPPED, so nothing is paused here and nothing is
    // run again later.
    if (m_control) m_state = m_control->GetState();
    if (m_state == MPF::OBJSTATE_RUNNING) m_control->Pause();
  }
  ~PausedForChange() {
    // Only a pipeline that this object paused is run again; one found paused or stopped stays so.
    if (m_state != MPF::OBJSTATE_RUNNING) return;
    // The destructor may run while an exception from the change is already on its way, and a
    // second one leaving it would end the process. The failure is therefore logged.
    try {
      m_control->Run(m_speed);
    } catch (const RK_BASE::RkException& e) {
      ZtOS::ZtWriteLog(ZtOS::LevelError,
                       "AVPlayer: a picture change left the pipeline paused (media error %d)",
                       e.GetErrorId());
    }
  }
  PausedForChange(const PausedForChange&) = delete;
  PausedForChange& operator=(const PausedForChange&) = delete;
  // The state found before the pause, not the present one: Attach needs it to tell a pipeline that
  // was already paused from one paused for the change.
  MPF::_OBJECT_STATE State() const { return m_state; }

 private:
  RkAutoRef<MPF::IMediaControl> m_control;
  const float m_speed;
  MPF::_OBJECT_STATE m_state = MPF::OBJSTATE_STOPPED;
};

// A last speed of zero or below cannot be used to run the pipeline again and becomes normal speed:
// 4.0 stays 4.0, while 0.0 and -2.0 give 1.0.
float SpeedOf(CAVStreamParams* params) {
  const float speed = params->GetLastSpeed();
  return speed > 0.0F ? speed : 1.0F;
}

}  // namespace

void AVSetObjectParams(MPF::IMediaObject* object, const char* what, const QMap<QString, QString>& values) {
  AVMediaCall(what, [&] {
    RkAutoRef<MPF::IObjectParams> batch = Face<MPF::IObjectParams>(object);
    // Values that change together go in one batch: the object applies them at once.
    batch->BeginParams();
    try {
      for (auto it = values.cbegin(); it != values.cend(); ++it)
        batch->SetString(it.key().toStdString(), it.value().toStdString(), 1);
    } catch (...) {
      // The batch is closed before the exception goes on to AVMediaCall, which turns a media
      // exception into the player's own.
      batch->EndParams();
      throw;
    }
    batch->EndParams();
  });
}

QMap<QString, QString> AVZoomParams(const double* left, const double* top, const double* right,
                                    const double* bottom, const char* op) {
  if (left == nullptr || top == nullptr || right == nullptr || bottom == nullptr)
    RkThrowNullArg("window", op, __LINE__, kSource);
  // Written so that a NaN is refused too, since both comparisons are false for it.
  auto inside = [](double v) { return v >= 0.0 && v <= 1.0; };
  // An empty window is refused as well: left 0.25 with right 0.75 passes, left 0.5 with right 0.5
  // does not.
  if (!inside(*left) || !inside(*top) || !inside(*right) || !inside(*bottom) || !(*left < *right) ||
      !(*top < *bottom))
    RkThrowInvalidArg("window", op, __LINE__, kSource);
  // Seventeen significant digits bring a double back unchanged from its text; 0.1 is sent as
  // 0.10000000000000001.
  auto text = [](double v) { return QString::number(v, 'g', 17); };
  return {{QStringLiteral("tex_l"), text(*left)},
          {QStringLiteral("tex_t"), text(*top)},
          {QStringLiteral("tex_r"), text(*right)},
          {QStringLiteral("tex_b"), text(*bottom)}};
}

QMap<QString, QString> AVRectParams(int left, int top, int width, int height, const char* op) {
  // A size of zero passes, and left and top may be negative.
  if (width < 0 || height < 0) RkThrowInvalidArg("size", op, __LINE__, kSource);
  return {{QStringLiteral("left"), QString::number(left)},
          {QStringLiteral("top"), QString::number(top)},
          {QStringLiteral("width"), QString::number(width)},
          {QStringLiteral("height"), QString::number(height)}};
}

CAVZOI* CAVZOI::Attach(CAVStreamParams* params, MPF::IPipeline* pipeline,
                       const AVRendererPlacement& placement, const std::shared_ptr<AVZoneList>& list) {
  // Shared by the zones of all streams and counted up before use, so the first name ends in .1 and
  // no two zones of the process get the same one until the counter wraps.
  static std::atomic<unsigned> serial{0};
  QWidget* surface = params->RenderSurface().data();
  if (surface == nullptr || pipeline == nullptr)
    RkThrow<MSG_ERROR_AVPLAYER_PIPELINE_1>(-1, kMsgGUIGen, __LINE__, kSource, AVPLAYER::kRendererObjectName);
  RkAutoRef<MPF::IMediaObject> renderer;
  AVMediaCall(AVPLAYER::kRendererObjectName,
              [&] { renderer = AVMakeRenderer(params->Framework(), surface, placement); });
  if (!renderer)
    RkThrow<MSG_ERROR_AVPLAYER_PIPELINE_1>(-1, kMsgGUIGen, __LINE__, kSource, AVPLAYER::kRendererObjectName);
  const std::string name = std::string(AVPLAYER::kRendererObjectName) + "." + std::to_string(++serial);
  RkAutoRef<MPF::ILink> output;
  AVMediaCall(AVPLAYER::kRendererObjectName, [&] {
    // Lives to the end of the lambda, past the catch block below. The pipeline thus runs again
    // only when the new renderer is fully connected or has been taken out.
    PausedForChange paused(pipeline, SpeedOf(params));
    RkAutoRef<MPF::IMediaObject> replicator(pipeline->FindObjectByName(kReplicatorName), 0);
    // Tells the catch block whether the pipeline already has the renderer and must give it back.
    bool added = false;
    try {
      pipeline->AddObject(renderer.RawPtr(), &name);
      added = true;
      // An output of the same kinds as the replicator's first one (its links count inputs first).
      RkAutoRef<MPF::ILink> first = LinkAt(replicator.RawPtr(), 1);
      output = replicator->AddLink(MPF::LINKTYPE_OUTPUT, first->GetMediaTypes());
      RkAutoRef<MPF::ILink> input = LinkAt(renderer.RawPtr(), 0);
      pipeline->Connect(output.RawPtr(), input.RawPtr());
      // In a paused pipeline the new object waits paused as the others do (an object pauses only
      // from running); a running pipeline starts it with the rest when it runs again.
      if (paused.State() == MPF::OBJSTATE_PAUSED) {
        RkAutoRef<MPF::IMediaControl> control = Face<MPF::IMediaControl>(renderer.RawPtr());
        control->Run(SpeedOf(params));
        control->Pause();
      }
    } catch (const RK_BASE::RkException&) {
      // Undo in reverse: the link is disconnected, then removed from the replicator, then the
      // renderer leaves the pipeline. An exception from undoing the link is swallowed, so that the
      // throw at the end passes on the first failure.
      if (output) {
        try {
          if (output->IsConnected()) output->Disconnect(1);
          replicator->RemoveLink(output.RawPtr());
        } catch (const RK_BASE::RkException&) {
          // The link goes with the failure all the same.
        }
        output.RawPtrRelease();
      }
      if (added) pipeline->RemoveObject(renderer.RawPtr(), 0);
      throw;
    }
  });
  // The zone keeps its own references to the parameters and the pipeline, so both outlast the
  // caller's.
  auto* made = new CAVZOI(CZtAutoRef<CAVStreamParams>(params, 1), RkAutoRef<MPF::IPipeline>(pipeline, 1),
                          renderer, output, name);
  if (list) {
    // Held weakly: a zone kept by its holder does not keep the stream's list alive, and the
    // destructor skips a list that is gone.
    made->m_list = list;
    QMutexLocker lock(&list->mutex);
    list->zones.push_back(made);
  }
  return made;
}

CAVZOI::CAVZOI(CZtAutoRef<CAVStreamParams> params, RkAutoRef<MPF::IPipeline> pipeline,
               RkAutoRef<MPF::IMediaObject> renderer, RkAutoRef<MPF::ILink> output, std::string name)
    : m_params(params),
      m_pipeline(std::move(pipeline)),
      m_renderer(std::move(renderer)),
      m_output(std::move(output)),
      m_name(std::move(name)) {}

CAVZOI::~CAVZOI() {
  // Off the list first: a stop going through it waits until this zone is gone from it.
  if (std::shared_ptr<AVZoneList> list = m_list.lock()) {
    QMutexLocker lock(&list->mutex);
    list->zones.erase(std::remove(list->zones.begin(), list->zones.end(), this), list->zones.end());
  }
  Detach();
}

void CAVZOI::Detach() {
  RkAutoRef<MPF::IPipeline> pipeline;
  RkAutoRef<MPF::IMediaObject> renderer;
  RkAutoRef<MPF::ILink> output;
  {
    QMutexLocker lock(&m_mutex);
    // Taking the references out under the lock makes the removal happen once: a second call finds
    // them empty and returns. The slow framework work then runs outside the lock.
    pipeline = std::move(m_pipeline);
    renderer = std::move(m_renderer);
    output = std::move(m_output);
    // Clears the members explicitly, so that they are empty even if the move only copied the
    // reference.
    m_pipeline.RawPtrRelease();
    m_renderer.RawPtrRelease();
    m_output.RawPtrRelease();
  }
  if (!pipeline || !renderer) return;
  try {
    // Destroyed before either catch block is entered, so the pipeline is set running again even
    // when a removal step throws.
    PausedForChange paused(pipeline.RawPtr(), SpeedOf(const_cast<CAVStreamParams*>(m_params.Raw())));
    // Hidden first: the device draws an object's picture until the object itself is gone, and a
    // renderer lets go of its last frame only then.
    AVSetObjectParams(renderer.RawPtr(), m_name.c_str(), {{QStringLiteral("visible"), QStringLiteral("0")}});
    RkAutoRef<MPF::IMediaControl> control = Face<MPF::IMediaControl>(renderer.RawPtr());
    if (control) control->Stop();
    if (output) {
      // The link is disconnected before the replicator drops it, and the renderer leaves the
      // pipeline only when nothing feeds it any more.
      if (output->IsConnected()) output->Disconnect(1);
      RkAutoRef<MPF::IMediaObject> replicator(pipeline->FindObjectByName(kReplicatorName), 0);
      replicator->RemoveLink(output.RawPtr());
    }
    pipeline->RemoveObject(renderer.RawPtr(), 0);
  } catch (const RK_BASE::RkException& e) {
    // The object is released all the same; its last release ends its drawing.
    ZtOS::ZtWriteLog(ZtOS::LevelError, "AVPlayer: removing the picture %s failed with media error %d",
                     m_name.c_str(), e.GetErrorId());
  } catch (const CRkException&) {
    ZtOS::ZtWriteLog(ZtOS::LevelError, "AVPlayer: the picture %s could not be hidden", m_name.c_str());
  }
}

void CAVZOI::Set(const QMap<QString, QString>& values) {
  RkAutoRef<MPF::IMediaObject> renderer;
  {
    QMutexLocker lock(&m_mutex);
    // The local reference keeps the renderer alive through the call even if Detach empties the
    // member meanwhile.
    renderer = m_renderer;
  }
  // After Detach a change of zoom or size is an error for the caller, unlike a repaint, which is
  // quietly skipped.
  if (!renderer) RkThrow<MSG_ERROR_AVPLAYER_PIPELINE_1>(-1, kMsgGUIGen, __LINE__, kSource, m_name.c_str());
  AVSetObjectParams(renderer.RawPtr(), m_name.c_str(), values);
}

void CAVZOI::SetZoom(double* left, double* top, double* right, double* bottom) {
  Set(AVZoomParams(left, top, right, bottom, "IAVZOI::SetZoom"));
}

void CAVZOI::Resize(int left, int top, int width, int height) {
  Set(AVRectParams(left, top, width, height, "IAVZOI::Resize"));
}

void CAVZOI::RepaintLastFrame() {
  RkAutoRef<MPF::IMediaObject> renderer;
  {
    QMutexLocker lock(&m_mutex);
    renderer = m_renderer;
  }
  // A detached zone has no picture left to draw again.
  if (!renderer) return;
  AVMediaCall(m_name.c_str(), [&] {
    RkAutoRef<MPF_PLUGINS::IRenderer> face = Face<MPF_PLUGINS::IRenderer>(renderer.RawPtr());
    if (face) face->Repaint();
  });
}
