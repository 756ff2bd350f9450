// AVPlayer.cpp: the AV player plug-in "AVPlayer": stream parameters from a tile's granted stream, streams,
// and the media framework loaded with the first stream.
#include "AVStream.h"
#include "AVStreamParams.h"
#include "AVSyncGroup.h"
#include "MediaHost.h"

#include "System/AVPlayer.h"
#include "System/GuiEvents.h"
#include "System/GuiMessages.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkThrow.h"
#include "System/ZtAutoRef.h"
#include "System/ZtOS.h"
#include "System/ZtRtpPort.h"

#include "System/MediaQuality.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

#include <arpa/inet.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kSource = "Source/AVPlayer";

bool SameId(const char* given, const char* id) {
  return given != nullptr && QString::fromLatin1(given).compare(QLatin1String(id), Qt::CaseInsensitive) == 0;
}

bool IsIpv4(const std::string& text) {
  in_addr parsed{};
  return inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

// The receivers know the devices' format names. An audio session that names none is G.711, the
// one audio codec the audio pipeline plays; a receiver would otherwise take it for H.264.
std::string CodecName(const std::string& format, AVPLAYER::MEDIA_TYPE type) {
  if (format.empty() && type == AVPLAYER::AUDIO) return "G711";
  return format;
}

// The receiver of the granted session's transport. Only the scheme is ever put in a message:
// the URL may carry the camera's credentials. Audio comes over plain RTP only: its template
// holds no RTSP receiver.
AVReceiverSetup ReceiverFor(StreamParameters* params, COnlineDeviceObj* device, AVPLAYER::MEDIA_TYPE type) {
  AVReceiverSetup setup;
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  const std::string transport =
      session.IsEmpty() == 0 ? session->GetTransportURL() : params->GetTransportURL();
  CZtAutoRef<MediaQuality> quality(params->GetMediaQuality(), 0);
  setup.format = CodecName(quality.IsEmpty() == 0 ? quality->GetMediaFormat() : std::string(), type);
  const QUrl url(QString::fromStdString(transport), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("rtsp") && type == AVPLAYER::VIDEO) {
    setup.kind = AVReceiverSetup::kRtsp;
    setup.url = transport;
  } else if (scheme == QLatin1String("rtp") && url.port() > 0 && !url.host().isEmpty()) {
    setup.kind = AVReceiverSetup::kRtp;
    setup.port = url.port();
    // A port this console holds was named to one device for one session: the answer of another
    // device that names it would be given that session's sockets, and so its stream.
    setup.device = device != nullptr ? device->GetUdn().toStdString() : std::string();
    if (CZtRtpPort::HeldForAnother(setup.port, setup.device)) {
      ZtOS::ZtWriteLog(ZtOS::LevelError,
                       "AVPlayer: the session of device %s names RTP port %d, which this console holds "
                       "for another session: refused",
                       setup.device.empty() ? "(none)" : setup.device.c_str(), setup.port);
      RkThrow<MSG_ERROR_AVPLAYER_PIPELINE_1>(-7, kMsgGUIGen, __LINE__, kSource, "rtp_port");
    }
    // A recorder plays H.264 out as its byte stream cut into packets, not in RFC 3984's payload
    // format: a recorded session (one with a start time) is taken so unless it names its form.
    if (session.IsEmpty() == 0) {
      const std::string form = session->GetH264StreamType();
      setup.byteStream = form == STREAM_SESSION::STREAM_TYPE_BYTE_STREAM ||
                         (form.empty() && !session->GetStartTime().empty());
    }
    // A host name leaves the port bound on every address: the receivers take addresses only.
    if (IsIpv4(url.host().toStdString())) setup.host = url.host().toStdString();
    if (session.IsEmpty() == 0 && session->GetTransportUrlUseSourceAddress() != 0) {
      // The device sends from its own address: anything else on the port is not the camera's.
      // Without a usable address the stream would take any sender, so it is refused.
      const std::string address = device != nullptr ? device->GetIPAddress().toStdString() : std::string();
      if (!IsIpv4(address))
        RkThrow<MSG_ERROR_AVPLAYER_PIPELINE_1>(-7, kMsgGUIGen, __LINE__, kSource, "rtp_source_address");
      setup.sourceAddress = address;
    }
  } else {
    const std::string shown = scheme.isEmpty() ? std::string("(none)") : scheme.toStdString();
    RkThrow<MSG_ERROR_AVPLAYER_TRANSPORT_1>(-7, kMsgGUIGen, __LINE__, kSource, shown.c_str());
  }
  return setup;
}

class AVPlayer : public ZtProcessWidePlugin<AVPlayer, IAVPlayer> {
 public:
  AVPlayer() = default;
  AVPlayer(const AVPlayer&) = delete;
  AVPlayer& operator=(const AVPlayer&) = delete;
  // The last release: every stream still alive stops and every group lets its members go before
  // the media framework is freed (by the host, the member destroyed last).
  ~AVPlayer() override {
    m_registry->ShutDown();
    for (CZtAutoRef<CAVSyncGroup>& group : m_groups) group.Clear();
    // The streams' relays may still have a hand-over waiting on the GUI thread; its code is this
    // library's, which the factory unloads after this release: it runs now, while it is here.
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && QThread::currentThread() == app->thread())
      QCoreApplication::sendPostedEvents(nullptr, ZtGuiEvent::kGuiThreadCall);
  }

  QString GetPluginName() override { return QStringLiteral("AVPlayer"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  void OnConsoleKeyboardChanged() override {
    ZtOS::ZtWriteLog(ZtOS::LevelInfo, "%s", "AVPlayer: the console keyboard changed");
  }
  void RefreshConsoleKeyboard() override {
    ZtOS::ZtWriteLog(ZtOS::LevelInfo, "%s", "AVPlayer: console keyboard refreshed");
  }

  IAVStreamParams* CreateVideoStreamParams(VideoOutputAgent* /*videoOutput*/,
                                           StreamControlAgent* streamControl, StreamParameters* params,
                                           COnlineDeviceObj* device, QWidget* renderSurface, QObject* tile,
                                           const char* pipelineId) override {
    if (!SameId(pipelineId, AVPLAYER::kVideoPipelineId))
      RkThrowInvalidArg("pipelineId", "IAVPlayer::CreateVideoStreamParams", __LINE__, kSource);
    RkAutoRef<MPF::IFramework> framework = m_host.Framework(
        {"rtspReceiver.so", "rtpReceiver.so", "avDecoder.so", "replicator.so", "glRenderer.so"});
    if (params == nullptr) RkThrowNullArg("params", "IAVPlayer::CreateVideoStreamParams", __LINE__, kSource);
    if (renderSurface == nullptr)
      RkThrowNullArg("renderSurface", "IAVPlayer::CreateVideoStreamParams", __LINE__, kSource);
    return Make(AVPLAYER::VIDEO, AVPLAYER::kVideoPipelineId, params, device, streamControl, tile,
                renderSurface, std::move(framework));
  }

  IAVStreamParams* CreateAudioStreamParams(AudioOutputAgent* /*audioOutput*/,
                                           StreamControlAgent* streamControl, StreamParameters* params,
                                           COnlineDeviceObj* device, QObject* tile,
                                           const char* pipelineId) override {
    if (!SameId(pipelineId, AVPLAYER::kAudioPipelineId))
      RkThrowInvalidArg("pipelineId", "IAVPlayer::CreateAudioStreamParams", __LINE__, kSource);
    RkAutoRef<MPF::IFramework> framework = m_host.Framework({"rtpReceiver.so", "avDecoder.so", "dspSink.so"});
    if (params == nullptr) RkThrowNullArg("params", "IAVPlayer::CreateAudioStreamParams", __LINE__, kSource);
    return Make(AVPLAYER::AUDIO, AVPLAYER::kAudioPipelineId, params, device, streamControl, tile, nullptr,
                std::move(framework));
  }

  IAVStream* CreateAVStream() override { return new CAVStream(m_registry); }

  IAVSyncGroup* GetSyncGroup(AVPLAYER::SYNC_GROUP_TYPE kind) override {
    if (kind != AVPLAYER::kShared && kind != AVPLAYER::kSyncPlayback)
      RkThrowInvalidArg("kind", "IAVPlayer::GetSyncGroup", __LINE__, kSource);
    CZtAutoRef<CAVSyncGroup>& group = m_groups[kind];
    if (group.IsEmpty() != 0) group = new CAVSyncGroup(m_registry);
    group->AddRef(1);
    return group.Raw();
  }
  IAVSyncGroup* CreateSyncGroup() override { return new CAVSyncGroup(m_registry); }
  void StopAll() override { m_registry->StopAll(); }

 private:
  static IAVStreamParams* Make(AVPLAYER::MEDIA_TYPE type, const char* id, StreamParameters* params,
                               COnlineDeviceObj* device, StreamControlAgent* streamControl, QObject* tile,
                               QWidget* renderSurface, RkAutoRef<MPF::IFramework> framework) {
    AVReceiverSetup receiver = ReceiverFor(params, device, type);
    CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
    const bool recorded =
        streamControl != nullptr && session.IsEmpty() == 0 && !session->GetStartTime().empty();
    const std::string sessionId = session.IsEmpty() == 0 ? session->GetSessionId() : std::string();
    return new CAVStreamParams(type, QString::fromLatin1(id), std::move(receiver), std::move(framework),
                               streamControl, tile, renderSurface, recorded, sessionId);
  }

  // Destroyed in reverse: the groups and the list of what the player made go before the host,
  // which frees the framework.
  CAVMediaHost m_host;
  const std::shared_ptr<CAVRegistry> m_registry = std::make_shared<CAVRegistry>();
  CZtAutoRef<CAVSyncGroup> m_groups[2];
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(AVPlayer)
