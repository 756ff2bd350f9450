// PipelineBuilder.cpp: a pipeline of the player's templates, filled with the objects a stream brings.
#include "PipelineBuilder.h"

#include "System/GuiMessages.h"
#include "System/RkThrow.h"
#include "System/ZtOS.h"
#include "System/ZtRtpPort.h"

#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IDevice.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/ILink.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/ITemplate.h"
#include "MPF/SDK/PluginKeys.h"
#include "RkCore/RkUuid.h"
#include "RkFoundation/RkException.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <unistd.h>

namespace {

constexpr const char* kSource = "Source/PipelineBuilder";
constexpr const char* kRtspReceiverClass = "03F699A0-CBA8-11DD-AD8B-0800200C9A66";
constexpr const char* kRtpReceiverClass = "21C83EBF-4AB0-4812-BE88-9C7AF8C2EEDA";
constexpr const char* kRendererClass = "E3D89277-0024-4FB9-B1D8-D5E451F57955";
constexpr const char* kReplicatorClass = "87984D6C-44BD-4567-B81C-BBC60B7A5B6F";

_RK_UUID Uuid(const char* text) {
  _RK_UUID id{};
  RkUuidFromString(text, &id);
  return id;
}

template <class T>
RkAutoRef<T> Face(RK_BASE::IRkUnknown* object) {
  RkAutoRef<T> face;
  if (object != nullptr) face.Query(object);
  return face;
}

// Seconds without a packet after which a plain RTP receiver reports the stream lost.
constexpr unsigned kRtpNoPacketTimeout = 10;

// Whatever the process's locale: the renderer reads a point.
std::string Number(double v) { return QString::number(v, 'g', 17).toStdString(); }

// The copies of a held port pair the receiver is given; the receiver takes copies of its own, so
// these go once its parameters are set.
struct PairCopies {
  int rtp = -1;
  int rtcp = -1;
  PairCopies() = default;
  PairCopies(const PairCopies&) = delete;
  PairCopies& operator=(const PairCopies&) = delete;
  ~PairCopies() {
    if (rtp >= 0) ::close(rtp);
    if (rtcp >= 0) ::close(rtcp);
  }
};

RkAutoRef<MPF::IMediaObject> Receiver(MPF::IFactory* factory, const AVReceiverSetup& setup,
                                      std::string* name) {
  const bool rtsp = setup.kind == AVReceiverSetup::kRtsp;
  PairCopies held;
  *name = rtsp ? "RtspReceiver" : "RtpReceiver";
  RkAutoRef<RK_BASE::IRkUnknown> made(
      factory->CreateObject(Uuid(rtsp ? kRtspReceiverClass : kRtpReceiverClass)), 0);
  RkAutoRef<MPF::IMediaObject> receiver = Face<MPF::IMediaObject>(made.RawPtr());
  RkAutoRef<MPF::IObjectParams> params = Face<MPF::IObjectParams>(made.RawPtr());
  params->BeginParams();
  // The codec by the session's format name; the receivers map the name themselves.
  if (!setup.format.empty()) params->SetString(MPF_PLUGINS::kParamInputCodecId, setup.format, 0);
  if (rtsp) {
    params->SetString(MPF_PLUGINS::kRTSPUrl, setup.url, 1);
  } else {
    params->SetUInt(MPF_PLUGINS::kRTPPort, static_cast<unsigned>(setup.port));
    // A port a media agent of this console holds for the session's device: the receiver reads the
    // held sockets, since no other socket can bind the pair while they are open. A port held for
    // another device is never handed over (the parameters refused it; held since, the receiver's
    // own bind fails). Any other port (a multicast group's, one named elsewhere) it binds itself.
    if (CZtRtpPort::DuplicateSockets(setup.port, setup.device, &held.rtp, &held.rtcp)) {
      params->SetInt(MPF_PLUGINS::kRTPSocket, held.rtp);
      params->SetInt(MPF_PLUGINS::kRTCPSocket, held.rtcp);
    }
    // This console's address, or the multicast group the receiver then joins.
    if (!setup.host.empty()) params->SetString(MPF_PLUGINS::kRTPDestAddress, setup.host, 1);
    if (!setup.sourceAddress.empty())
      params->SetString(MPF_PLUGINS::kRTPSourceAddress, setup.sourceAddress, 1);
    params->SetUInt(MPF_PLUGINS::kRTPNoPacketTimeout, kRtpNoPacketTimeout);
    // The receiver reads it for H.264 alone: the payloads are joined as they come.
    if (setup.byteStream) params->SetUInt(MPF_PLUGINS::kParamOstrelNvrWorkaround, 1);
    // G.711 mu-law has its static payload type; the video codecs' types are dynamic and known to
    // the sender only. Not every receiver reads it, hence not strict.
    if (setup.format == "G711") params->SetString(MPF_PLUGINS::kRTPPayloadType, "0", 0);
  }
  params->EndParams();
  return receiver;
}

// Where `tile` lies on `surface`: a new pipeline draws its first picture in the tile's place. The
// whole surface (an empty placement) for a tile that is no widget or has no size yet.
AVRendererPlacement TilePlacement(QObject* tile, QWidget* surface) {
  AVRendererPlacement placement;
  const auto* widget = qobject_cast<QWidget*>(tile);
  if (widget == nullptr || surface == nullptr || widget->width() <= 0 || widget->height() <= 0)
    return placement;
  // The surface lies under the tile's cells, not always among the tile's parents.
  const QPoint at = surface->isAncestorOf(widget)
                        ? widget->mapTo(surface, QPoint(0, 0))
                        : widget->mapToGlobal(QPoint(0, 0)) - surface->mapToGlobal(QPoint(0, 0));
  placement.left = at.x();
  placement.top = at.y();
  placement.width = widget->width();
  placement.height = widget->height();
  return placement;
}

}  // namespace

RkAutoRef<MPF::IMediaObject> AVMakeRenderer(MPF::IFramework* framework, QWidget* surface,
                                            const AVRendererPlacement& placement) {
  const MPF::_DEVICE_CLASS video = MPF::DEVCLS_VIDEO_RENDER;
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> devices(framework->GetDevices(&video, nullptr), 0);
  if (!devices || devices->Count() < 1) return RkAutoRef<MPF::IMediaObject>();
  RkAutoRef<RK_BASE::IRkUnknown> device(devices->Item(0), 0);
  RkAutoRef<MPF::IFactory> factory = Face<MPF::IFactory>(device.RawPtr());
  RkAutoRef<RK_BASE::IRkUnknown> made(factory->CreateObject(Uuid(kRendererClass)), 0);
  RkAutoRef<MPF::IObjectParams> params = Face<MPF::IObjectParams>(made.RawPtr());
  const QList<QScreen*> screens = QGuiApplication::screens();
  const int screen = surface->screen() != nullptr ? static_cast<int>(screens.indexOf(surface->screen())) : 0;
  const bool whole = placement.width <= 0 || placement.height <= 0;
  // One batch: the renderer places its window once, with every value known. Every renderer object
  // of a screen draws into the one window the device keeps for it, so a further object names the
  // same surface and only its own rectangle.
  params->BeginParams();
  try {
    params->SetInt("screen_number", screen < 0 ? 0 : screen);
    params->SetString("window_handle", std::to_string(static_cast<unsigned long long>(surface->winId())), 1);
    params->SetInt("left", whole ? 0 : placement.left);
    params->SetInt("top", whole ? 0 : placement.top);
    params->SetInt("width", whole ? surface->width() : placement.width);
    params->SetInt("height", whole ? surface->height() : placement.height);
    const char* const keys[4] = {"tex_l", "tex_t", "tex_r", "tex_b"};
    for (int i = 0; i < 4; ++i) params->SetString(keys[i], Number(placement.window[i]), 1);
    if (placement.aspect > 0.0) params->SetString("aspect_ratio", Number(placement.aspect), 1);
    params->SetString("maintain_aspect_ratio", placement.keepAspect ? "1" : "0", 1);
  } catch (...) {
    // The renderer holds its parameter lock from the batch's start to its end.
    params->EndParams();
    throw;
  }
  params->EndParams();
  return Face<MPF::IMediaObject>(made.RawPtr());
}

void AVMediaCall(const char* what, const std::function<void()>& call) {
  try {
    call();
  } catch (const RK_BASE::RkException& e) {
    // The media side's own text stays out of the log: a receiver's may quote its URL.
    ZtOS::ZtWriteLog(ZtOS::LevelError, "AVPlayer: %s failed with media error %d of %s", what, e.GetErrorId(),
                     e.GetModuleId());
    RkThrow<MSG_ERROR_AVPLAYER_PIPELINE_1>(-1, kMsgGUIGen, __LINE__, kSource, what);
  }
}

RkAutoRef<MPF::IPipeline> AVBuildPipeline(CAVStreamParams* params, RkAutoRef<CAVFrameTap>* tap) {
  RkAutoRef<MPF::IPipeline> pipeline;
  MPF::IFramework* framework = params->Framework();
  RkAutoRef<MPF::IFactory> factory = Face<MPF::IFactory>(framework);
  const std::string templateId = params->GetPipelineId().toStdString();
  if (!factory) RkThrow<MSG_ERROR_AVPLAYER_PIPELINE_1>(-1, kMsgGUIGen, __LINE__, kSource, templateId.c_str());
  RkAutoRef<MPF::ITemplate> made;
  AVMediaCall(templateId.c_str(), [&] {
    RkAutoRef<RK_BASE::IRkUnknown> object(factory->CreateObject(Uuid(templateId.c_str())), 0);
    made = Face<MPF::ITemplate>(object.RawPtr());
  });
  if (!made) RkThrow<MSG_ERROR_AVPLAYER_PIPELINE_1>(-1, kMsgGUIGen, __LINE__, kSource, templateId.c_str());
  AVMediaCall("receiver", [&] {
    std::string name;
    RkAutoRef<MPF::IMediaObject> receiver = Receiver(factory.RawPtr(), params->Receiver(), &name);
    made->AddObject(receiver.RawPtr(), &name, 0);
  });
  if (params->GetMediaType() == AVPLAYER::VIDEO) {
    QWidget* surface = params->RenderSurface().data();
    RkAutoRef<MPF::IMediaObject> renderer;
    if (surface != nullptr)
      AVMediaCall(AVPLAYER::kRendererObjectName, [&] {
        renderer = AVMakeRenderer(framework, surface, TilePlacement(params->Tile(), surface));
      });
    if (!renderer)
      RkThrow<MSG_ERROR_AVPLAYER_PIPELINE_1>(-1, kMsgGUIGen, __LINE__, kSource,
                                             AVPLAYER::kRendererObjectName);
    AVMediaCall(AVPLAYER::kRendererObjectName, [&] {
      const std::string name = AVPLAYER::kRendererObjectName;
      made->AddObject(renderer.RawPtr(), &name, 0);
    });
    AVMediaCall("Replicator", [&] {
      RkAutoRef<RK_BASE::IRkUnknown> object(factory->CreateObject(Uuid(kReplicatorClass)), 0);
      RkAutoRef<MPF::IMediaObject> replicator = Face<MPF::IMediaObject>(object.RawPtr());
      // A second output for the frame tap, beside the renderer's: the same kinds as the first.
      RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> links(replicator->GetLinks(), 0);
      RkAutoRef<RK_BASE::IRkUnknown> first(links->Item(1), 0);
      RkAutoRef<MPF::ILink> output = Face<MPF::ILink>(first.RawPtr());
      // The link's own list, lent: no reference comes with it.
      replicator->AddLink(MPF::LINKTYPE_OUTPUT, output->GetMediaTypes());
      const std::string name = "Replicator";
      made->AddObject(replicator.RawPtr(), &name, 0);
    });
    AVMediaCall(CAVFrameTap::kName, [&] {
      RkAutoRef<CAVFrameTap> made_tap(new CAVFrameTap(factory.RawPtr(), params->Relay(),
                                                      QString::fromStdString(params->Receiver().format)),
                                      0);
      const std::string name = CAVFrameTap::kName;
      made->AddObject(made_tap.RawPtr(), &name, 0);
      *tap = made_tap;
    });
  }
  AVMediaCall(templateId.c_str(), [&] { pipeline.RawPtrAssign(made->Build(), 0); });
  if (!pipeline)
    RkThrow<MSG_ERROR_AVPLAYER_PIPELINE_1>(-1, kMsgGUIGen, __LINE__, kSource, templateId.c_str());
  return pipeline;
}
