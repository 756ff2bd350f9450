// VideoTileFakes.h: a recording stand-in of the player's AV stream, the access the tests have to
// the tile's connection state, and the objects the replies carry.
#ifndef ZT_VIDEOTILE_TESTS_VIDEOTILEFAKES_H
#define ZT_VIDEOTILE_TESTS_VIDEOTILEFAKES_H

#include "AudioOutputMedia.h"
#include "VideoWidget.h"

#include "System/AVPlayer.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "System/ZtTrans.h"
#include "ZtTesting/TempDir.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMap>
#include <QRecursiveMutex>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

/// The pipeline parameters of the fake stream: only the playout rate counts.
class FakeStreamParams : public IAVStreamParams {
 public:
  RK_INT32 AddRef(RK_INT32 n) override { return refs += n; }
  RK_INT32 Release(RK_INT32 n) override { return refs += n; }
  float GetLastSpeed() override { return 1.0F; }
  void SetLastSpeed(float /*speed*/) override {}
  AVPLAYER::PLAY_DIRECTION GetPlayDirection() override { return AVPLAYER::kForward; }
  void SetPlayDirection(AVPLAYER::PLAY_DIRECTION /*direction*/) override {}
  TIME_INFO* GetLastFrameTime() override { return &last; }
  RK_BOOL GetSyncPlaybackMode() override { return 0; }
  void SetSyncPlaybackMode(RK_BOOL /*on*/) override {}
  IZtComm* GetEventHandler() override { return nullptr; }
  AVPLAYER::STREAM_POS GetStreamPosition() override { return AVPLAYER::RESPONSE_MID_OF_STREAM; }
  void SetStreamPosition(AVPLAYER::STREAM_POS& /*position*/) override {}
  double GetPlayoutFrameRate() override { return playout; }
  void SetPlayoutFrameRate(double& rate) override { playout = rate; }
  AVPLAYER::MEDIA_TYPE GetMediaType() override { return AVPLAYER::VIDEO; }
  QString GetPipelineId() override { return QString(); }

  RK_INT32 refs = 1;
  double playout = 30.0;
  TIME_INFO last{0, 0, 0, 0};
};

/// Records what the tile asks of its stream; never deleted by its count (the test owns it).
class FakeAVStream : public IAVStream {
 public:
  RK_INT32 AddRef(RK_INT32 n) override { return refs += n; }
  RK_INT32 Release(RK_INT32 n) override { return refs += n; }
  void Add(IAVStreamParams* /*p*/) override {}
  void AddAsActive(IAVStreamParams* /*p*/) override {}
  RK_UINT32 Reconfigure(unsigned short& /*flags*/) override { return 0; }
  void Freeze(RK_UINT16 /*p*/) override {}
  void Thaw(RK_UINT16 /*p*/) override {}
  IAVStreamParams* GetAVStreamParams() override {
    params.AddRef(1);
    return &params;
  }
  IAVVideoMediaController* GetAVVideoMediaController() override { return nullptr; }
  IAVAudioMediaController* GetAVAudioMediaController() override { return nullptr; }
  void Play(float speed, RK_INT32 /*r*/, const TIME_INFO* /*start*/) override {
    calls << QStringLiteral("Play %1").arg(speed);
  }
  void Pause(RK_BOOL /*b*/) override { calls << QStringLiteral("Pause"); }
  void Reverse(float speed, RK_INT32 /*r*/, const TIME_INFO* /*start*/) override {
    calls << QStringLiteral("Reverse %1").arg(speed);
  }
  void Seek(QString* /*t*/) override {}
  void SeekAndPlay(QString* /*t*/) override {}
  void FrameReverse() override {}
  void FrameAdvance() override {}
  void SeekPreviousEvent(const TIME_INFO* /*f*/, RK_INT32 /*r*/) override {}
  void SeekNextEvent(const TIME_INFO* /*f*/, RK_INT32 /*r*/) override {}
  void MarkEvent(const TIME_INFO* /*a*/) override {}
  void Disconnect() override {}
  void DisconnectAudioPipeline() override { calls << QStringLiteral("DisconnectAudio"); }
  void Stop() override {}
  void Resize(int /*l*/, int /*t*/, int /*w*/, int /*h*/) override {}
  void RepaintLastFrame() override {}
  void SetZoom(double* /*l*/, double* /*t*/, double* /*r*/, double* /*b*/) override {}
  void CreatePIP(QRect& /*rect*/, double* /*l*/, double* /*t*/, double* /*r*/, double* /*b*/) override {}
  void DestroyPIP() override {}
  IAVZOI* CreateZOI(QWidget* /*w*/, double* /*l*/, double* /*t*/, double* /*r*/, double* /*b*/, double* /*a*/,
                    bool /*k*/) override {
    return nullptr;
  }
  void SetShowAnalytics(bool /*s*/) override {}
  void SetShowMotion(bool /*s*/) override {}
  void SetOverlayPassThrough(bool /*p*/) override {}
  void SetMediaObjectParam(AVPLAYER::MEDIA_TYPE /*t*/, const char* /*o*/, QString /*n*/, QString /*v*/,
                           int /*p*/) override {}
  void SetMediaObjectParams(AVPLAYER::MEDIA_TYPE /*t*/, const char* /*o*/, QMap<QString, QString> /*m*/,
                            int /*p*/) override {}
  bool HasPipelineType(AVPLAYER::MEDIA_TYPE type) override { return type == AVPLAYER::VIDEO || audio; }
  bool HasVideoAndAudioPipelines() override { return audio; }
  bool IsSynced() override { return false; }
  bool IsSynced(AVPLAYER::MEDIA_TYPE /*t*/) override { return false; }
  int IsFrozen(AVPLAYER::MEDIA_TYPE /*t*/) override { return 0; }
  void SetIFrameOnly(bool on) override { calls << QStringLiteral("IFrameOnly %1").arg(on ? 1 : 0); }
  bool GetIFrameOnly() override { return false; }
  IAVMPFPipeline* GetAVMPFPipelineByMediaType(AVPLAYER::MEDIA_TYPE /*t*/) override { return nullptr; }

  RK_INT32 refs = 1;
  bool audio = false;
  FakeStreamParams params;
  QStringList calls;
};

/// Sets what the player and the factory would give a tile. The agents are never called by the
/// code under test: any distinct address marks them present; Detach takes everything back before
/// the tile is destroyed.
class CVideoWidgetTestAccess {
 public:
  static void SetStream(CVideoWidget* tile, IAVStream* stream) { tile->m_pAVStream.RawPtrAssign(stream, 1); }
  static void MarkAgents(CVideoWidget* tile) {
    tile->m_pVideoOutAg = reinterpret_cast<IGuiVideoOutputStream*>(&Marker());
    tile->m_pStreamAg = reinterpret_cast<IGuiStreamControlAg*>(&Marker());
  }
  /// Agents of the test's own, each with the one reference the factory would hand out.
  static void SetAgents(CVideoWidget* tile, IGuiVideoOutputStream* videoOutput,
                        IGuiStreamControlAg* streamControl) {
    tile->m_pVideoOutAg = videoOutput;
    tile->m_pStreamAg = streamControl;
  }
  static bool HoldsAgents(CVideoWidget* tile) {
    return tile->m_pVideoOutAg != nullptr || tile->m_pStreamAg != nullptr;
  }
  static int& InfoBar(CVideoWidget* tile) { return tile->m_InfoBar; }
  /// A playback control bar of the test's own; the tile itself never makes one.
  static void SetPlaybackControl(CVideoWidget* tile, CVideoPlaybackControl* control) {
    tile->m_pVideoPlaybackControl = control;
  }
  // The companions, which only the tile's own code reaches otherwise.
  static CVW_PTZHandler& PTZHandler(CVideoWidget* tile) { return tile->m_VWPTZHandler; }
  static QRecursiveMutex& DeviceMutex(CVideoWidget* tile) { return tile->m_deviceMutex; }
  static CVW_PTZMode& PTZMode(CVideoWidget* tile) { return tile->m_VWPTZMode; }
  static CVW_WorkspaceHandler& WorkspaceHandler(CVideoWidget* tile) { return tile->m_VWWorkspaceHandler; }
  static void SetConnectFailedText(CVideoWidget* tile, const QString& text) {
    tile->m_strConnectFailedMsg = text;
  }
  /// The recorder's agents, device object (the test's) and playback stream a switch to playback
  /// takes over.
  static void PreparePlaybackSwitch(CVideoWidget* tile, COnlineDeviceObj* recorder,
                                    StreamParameters* stream) {
    tile->m_pNVRVideoOutAg = reinterpret_cast<IGuiVideoOutputStream*>(&RecorderMarker());
    tile->m_pNVRStreamAg = reinterpret_cast<IGuiStreamControlAg*>(&RecorderMarker());
    tile->m_pNVRDevice = recorder;
    tile->m_pPlaybackStream.RawPtrAssign(stream, 1);
  }
  static bool HasRecorderAgents(CVideoWidget* tile) {
    return tile->m_pVideoOutAg == reinterpret_cast<IGuiVideoOutputStream*>(&RecorderMarker()) &&
           tile->m_pStreamAg == reinterpret_cast<IGuiStreamControlAg*>(&RecorderMarker()) &&
           tile->m_pNVRVideoOutAg == nullptr && tile->m_pNVRStreamAg == nullptr;
  }
  static void Detach(CVideoWidget* tile) {
    tile->m_pNVRVideoOutAg = nullptr;
    tile->m_pNVRStreamAg = nullptr;
    tile->m_pNVRDevice = nullptr;
    tile->m_pPlaybackStream.Clear();
    tile->m_pAVStream.Clear();
    tile->m_pVideoOutAg = nullptr;
    tile->m_pStreamAg = nullptr;
  }
  static void SetAsyncId(CVideoWidget* tile, RK_UINT32 id) {
    QMutexLocker lock(&tile->m_asyncIdMutex);
    tile->m_asyncId = id;
  }
  static RK_UINT16 ReconfigureFlags(CVideoWidget* tile) { return tile->m_ReconfigureUpdatedFlags; }
  static bool ReconfigureTimerActive(CVideoWidget* tile) { return tile->m_ReconfigureTimer->isActive(); }
  static void StopReconfigureTimer(CVideoWidget* tile) { tile->m_ReconfigureTimer->stop(); }
  static int ReconfigureTimerInterval(CVideoWidget* tile) { return tile->m_ReconfigureTimer->interval(); }
  static COnlineDeviceObj* ConnectFailedCopy(CVideoWidget* tile) { return tile->m_pConnectFailedDeviceCopy; }
  static COnlineDeviceObj* AudioDevice(CVideoWidget* tile) { return tile->m_pAudioDevice; }
  static CVW_MetaData& MetaData(CVideoWidget* tile) { return tile->m_VWMetaData; }
  /// What the tile hands a new overlay renderer.
  static void SetOverlayData(CVideoWidget* tile, const CMotionDeviceOverlay& motion,
                             ZtPtrList<CQuellmarkRegionInfo>* regions, int current, bool all,
                             ZtPtrList<CQuellmarkObjectSize>* sizes) {
    tile->m_motionDeviceOverlay = motion;
    tile->m_pRegionInfo = regions;
    tile->m_nCurRegion = current;
    tile->m_bShowAllRegions = all;
    tile->m_pObjectSize = sizes;
  }
  static IZtRender* OverlayRenderer(CVideoWidget* tile) { return tile->m_pOverlayRender; }
  /// Teardown and reconnection: the audio output object (the tile takes it and deletes the one it
  /// had), the kept device agent, the copies and the timers.
  static void SetAudioOutput(CVideoWidget* tile, CAudioOutputMedia* audio) {
    delete tile->m_pAudioOutputMedia;
    tile->m_pAudioOutputMedia = audio;
  }
  static DeviceAgent* KeptDeviceAgent(CVideoWidget* tile) { return tile->m_pDeviceAgent.Raw(); }
  static void SetConnectFailedCopy(CVideoWidget* tile, COnlineDeviceObj* copy) {
    tile->m_pConnectFailedDeviceCopy = copy;
  }
  static void SetReconnectCopies(CVideoWidget* tile, COnlineDeviceObj* video, COnlineDeviceObj* audio) {
    tile->m_pReconnectVideoDeviceCopy = video;
    tile->m_pReconnectAudioDeviceCopy = audio;
  }
  static bool HasReconnectCopies(CVideoWidget* tile) {
    return tile->m_pReconnectVideoDeviceCopy != nullptr || tile->m_pReconnectAudioDeviceCopy != nullptr;
  }
  static QTimer* ReconnectTimer(CVideoWidget* tile) { return tile->m_ReconnectTimer; }
  static QTimer* SetCurrentTimer(CVideoWidget* tile) { return tile->m_SetCurrentTimer; }
  static ZtPopupMenu* PolarityMenu(CVideoWidget* tile) { return tile->m_pPolarityCtrlMenu; }
  static void SetBoardAndChannel(CVideoWidget* tile, int board, int channel) {
    tile->m_nBoardNumber = board;
    tile->m_nChannel = channel;
  }
  // The keys' tests: what only the player, the frame events, the zone editor and a control bar give.
  /// Takes back the stream, the sync group and the control bar the test gave.
  static void DetachPlayback(CVideoWidget* tile) {
    tile->m_pAVStream.Clear();
    tile->_pAVSyncGroup.Clear();
    tile->m_pVideoPlaybackControl = nullptr;
  }
  static void SetFrameTime(CVideoWidget* tile, const QDateTime& utc) {
    tile->m_frameTimeUTC = utc;
    tile->m_frameTimeLocal = utc.toLocalTime();
  }
  static void SetZOIMode(CVideoWidget* tile, bool on) { tile->m_VWZOI.m_bZOIMode = on; }
  static int Polarity(CVideoWidget* tile) { return tile->m_VWMenu.m_nPolarity; }
  static QTimer* SeekAndPlayTimer(CVideoWidget* tile) { return tile->m_pSeekAndPlayTimer; }
  static int SeekAndPlayAttempts(CVideoWidget* tile) { return tile->m_SeekAndPlayAttempts; }
  static bool DestroyPausedPixmapSet(CVideoWidget* tile) { return tile->m_bDestroyPausedPixmap; }
  static void AskToDestroyPausedPixmap(CVideoWidget* tile) { tile->m_bDestroyPausedPixmap = true; }
  /// The player's frame time of a new frame, as it reaches the tile.
  static void FrameArrived(CVideoWidget* tile, const TIME_INFO& time) { tile->OnFrameTimeEvent(time); }
  /// A key pressed and released on the tile; whether the tile accepted each.
  static bool Press(CVideoWidget* tile, QKeyEvent* e) {
    tile->keyPressEvent(e);
    return e->isAccepted();
  }
  static bool Release(CVideoWidget* tile, int key) {
    QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
    e.ignore();
    tile->keyReleaseEvent(&e);
    return e.isAccepted();
  }

 private:
  static int& RecorderMarker() {
    static int marker = 0;
    return marker;
  }
  static int& Marker() {
    static int marker = 0;
    return marker;
  }
};

namespace tile_test {

/// A stream of the catalog: format, size code (with the TV format) and frame rate; a custom size
/// when `code` is VS_CUSTOM.
inline StreamParameters* MakeStream(const char* format, VIDEO::VIDEO_SIZE code, double fps,
                                    unsigned width = 0, unsigned height = 0) {
  auto* params = new StreamParameters();
  CZtAutoRef<StreamSession> session(new StreamSession(), 0);
  params->SetStreamSession(session.Raw());
  if (format != nullptr) {
    CZtAutoRef<VideoQuality> quality(new VideoQuality(), 0);
    quality->SetTVFormat(VIDEO::NTSC);
    if (code == VIDEO::VS_CUSTOM) {
      quality->SetResolutionWidth(width);
      quality->SetResolutionHeight(height);
    } else {
      quality->SetVideoSize(code);
    }
    quality->SetFrameRate(fps);
    quality->SetMediaFormat(format);
    params->SetVideoQuality(quality.Raw());
  }
  return params;
}

inline COnlineDeviceObj* MakeCamera(const QString& udn, const ZtStringMap& attributes = {},
                                    const ZtStringMap& services = {}) {
  COnlineDeviceObj* camera = COnlineCameraDeviceObj::CreateCameraDevice(udn, QString(), attributes, services);
  camera->SetState(ONLINE);
  return camera;
}

/// Binds the engine base of `tile` to a copy of `camera` in `state`, and deletes `camera`. The
/// engine base's copy only: the tile's own binding would start connecting to the camera.
inline void BindCamera(CVideoWidget* tile, COnlineDeviceObj* camera, DEVICE_STATES state = ONLINE) {
  std::unique_ptr<COnlineDeviceObj> owned(camera);
  owned->SetState(state);
  tile->IZtMediaWidget::SetNewDevice(owned.get(), false);  // NOLINT(bugprone-parent-virtual-call)
}

/// An operator of the engine's login script, with the password "secret": the name, the operator id
/// and the rights granted to that id.
struct ScriptOperator {
  const char* name;
  int id;
  std::vector<std::string> rights;
};

/// Writes the engine's login script of `operators` into `dir` and points the engine at it; the
/// engine reads it once, on first use. False when the script could not be made private: the engine
/// reads only a script no one else may read or write.
inline bool UseLoginScript(zttest::TempDir& dir, const std::vector<ScriptOperator>& operators) {
  std::string text;
  for (const ScriptOperator& o : operators)
    text += "credential " + std::string(o.name) + " secret " + std::to_string(o.id) + " en\n";
  for (const ScriptOperator& o : operators) {
    for (const std::string& right : o.rights) text += "grant " + std::to_string(o.id) + " " + right + "\n";
  }
  const std::string script = dir.Write("script", text);
  if (chmod(script.c_str(), 0600) != 0) return false;
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts any thread
  setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
  return true;
}

/// Logs `user` of the login script on.
inline bool LogOn(const char* user) {
  return CDataStore::Instance()->LogonUser(QString::fromLatin1(user), QStringLiteral("secret"));
}

/// The count of references now held on `object`.
template <class T>
RK_INT32 Refs(T* object) {
  return object->AddRef(0);
}

/// The translation service reads `labels` (the elements inside "Labels") from `texts`, in English,
/// until RestoreTexts.
inline void UseTexts(zttest::TempDir& texts, const std::string& labels) {
  texts.Write("Resources_en.xml",
              "<?xml version=\"1.0\"?><Resources><Labels>" + labels + "</Labels></Resources>");
  CZtTrans::Instance()->SetDirectory(QString::fromStdString(texts.Path()));
  CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
  CZtTrans::Instance()->Flush();
}
/// The translation service back on the tests' own directory.
inline void RestoreTexts() {
  CZtTrans::Instance()->SetDirectory(QStringLiteral("./Translations"));
  CZtTrans::Instance()->Flush();
}

/// A plug-in shared under an agent's or a service's name while it lives that is of none of the
/// interfaces the tile asks for. It counts how often the factory handed it out; a tile that takes it
/// as missing gives each back, so its count is 1 again afterwards.
class ForeignPlugin : public IZtPlugin {
 public:
  explicit ForeignPlugin(const char* name) : m_name(QLatin1String(name)) {
    CFactory::Instance()->ShareInstance(name, this);
  }
  ~ForeignPlugin() override { CFactory::Instance()->WithdrawInstance(this); }
  ForeignPlugin(const ForeignPlugin&) = delete;
  ForeignPlugin& operator=(const ForeignPlugin&) = delete;

  RK_INT32 AddRef(RK_INT32 n) override {
    if (n > 0) ++handedOut;
    return IZtPlugin::AddRef(n);
  }
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  QString GetPluginName() override { return m_name; }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  int handedOut = 0;

 private:
  QString m_name;
};

}  // namespace tile_test

#endif
