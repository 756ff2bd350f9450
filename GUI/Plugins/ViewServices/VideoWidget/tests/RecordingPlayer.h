// RecordingPlayer.h: the tests' player and stream, which record what a tile asks of them; the
// stand-in plug-in "AVPlayer" forwards to the player the host hands out (VideoTileHostPlayer).
#ifndef ZT_VIDEOTILE_TESTS_RECORDINGPLAYER_H
#define ZT_VIDEOTILE_TESTS_RECORDINGPLAYER_H

#include "System/AVPlayer.h"

#include <QImage>
#include <QMap>
#include <QRect>
#include <QString>

#include <string>
#include <vector>

namespace video_tile_test {

// The last frame: a solid picture, or none.
class FrameController : public IAVVideoMediaController {
 public:
  RK_INT32 AddRef(RK_INT32 n) override { return refs += n; }
  RK_INT32 Release(RK_INT32 n) override { return refs += n; }
  void Snapshot(QImage& image) override {
    ++snapshots;
    if (hasFrame) {
      image = QImage(320, 240, QImage::Format_RGB32);
      image.fill(Qt::green);
    }
  }
  int refs = 0;
  int snapshots = 0;
  bool hasFrame = true;
};

// Counts what the tile asks; everything else does nothing.
class RecordingStream : public IAVStream {
 public:
  RK_INT32 AddRef(RK_INT32 n) override { return refs += n; }
  RK_INT32 Release(RK_INT32 n) override { return refs += n; }

  void Add(IAVStreamParams* /*params*/) override {}
  void AddAsActive(IAVStreamParams* /*params*/) override {}
  RK_UINT32 Reconfigure(unsigned short& flags) override {
    reconfigured.push_back(flags);
    return answer;
  }
  void Freeze(RK_UINT16 /*pipelines*/) override {}
  void Thaw(RK_UINT16 /*pipelines*/) override {}
  IAVStreamParams* GetAVStreamParams() override { return nullptr; }
  IAVVideoMediaController* GetAVVideoMediaController() override {
    controller.AddRef(1);
    return &controller;
  }
  IAVAudioMediaController* GetAVAudioMediaController() override { return nullptr; }
  void Play(float /*speed*/, RK_INT32 /*reserved*/, const TIME_INFO* /*start*/) override {}
  void Pause(RK_BOOL /*bSetSpeed*/) override {}
  void Reverse(float /*speed*/, RK_INT32 /*reserved*/, const TIME_INFO* /*start*/) override {}
  void Seek(QString* /*time*/) override {}
  void SeekAndPlay(QString* /*time*/) override {}
  void FrameReverse() override {}
  void FrameAdvance() override {}
  void SeekPreviousEvent(const TIME_INFO* /*from*/, RK_INT32 /*reserved*/) override {}
  void SeekNextEvent(const TIME_INFO* /*from*/, RK_INT32 /*reserved*/) override {}
  void MarkEvent(const TIME_INFO* /*at*/) override {}
  void Disconnect() override {}
  void DisconnectAudioPipeline() override {}
  void Stop() override {}
  void Resize(int /*left*/, int /*top*/, int /*width*/, int /*height*/) override { ++resizes; }
  void RepaintLastFrame() override { ++repaints; }
  void SetZoom(double* left, double* top, double* right, double* bottom) override {
    zooms.push_back({*left, *top, *right, *bottom});
  }
  void CreatePIP(QRect& rect, double* left, double* top, double* right, double* bottom) override {
    pips.push_back({rect, {*left, *top, *right, *bottom}});
  }
  void DestroyPIP() override { ++pipDestroyed; }
  IAVZOI* CreateZOI(QWidget* target, double* left, double* top, double* right, double* bottom,
                    double* /*aspect*/, bool /*keepAspect*/) override {
    zoiTargets.push_back(target);
    zoiWindows.push_back({*left, *top, *right, *bottom});
    if (zoi != nullptr) zoi->AddRef(1);
    return zoi;
  }
  void SetShowAnalytics(bool /*show*/) override {}
  void SetShowMotion(bool /*show*/) override {}
  void SetOverlayPassThrough(bool /*passThrough*/) override {}
  void SetMediaObjectParam(AVPLAYER::MEDIA_TYPE type, const char* objectName, QString name, QString value,
                           int /*pause*/) override {
    params.push_back(std::to_string(type) + " " + objectName + " " + name.toStdString() + "=" +
                     value.toStdString());
  }
  void SetMediaObjectParams(AVPLAYER::MEDIA_TYPE /*type*/, const char* /*objectName*/,
                            QMap<QString, QString> /*params*/, int /*pause*/) override {}
  bool HasPipelineType(AVPLAYER::MEDIA_TYPE /*type*/) override { return true; }
  bool HasVideoAndAudioPipelines() override { return false; }
  bool IsSynced() override { return false; }
  bool IsSynced(AVPLAYER::MEDIA_TYPE /*type*/) override { return false; }
  int IsFrozen(AVPLAYER::MEDIA_TYPE /*type*/) override { return 0; }
  void SetIFrameOnly(bool /*on*/) override {}
  bool GetIFrameOnly() override { return false; }
  IAVMPFPipeline* GetAVMPFPipelineByMediaType(AVPLAYER::MEDIA_TYPE /*type*/) override { return nullptr; }

  FrameController controller;
  std::vector<std::string> params;
  int refs = 0;
  RK_UINT32 answer = 0;
  std::vector<unsigned short> reconfigured;
  int resizes = 0;
  std::vector<std::vector<double>> zooms;
  int pipDestroyed = 0;
  // CreatePIP's rectangle and source window, each call.
  struct Pip {
    QRect rect;
    std::vector<double> window;
  };
  std::vector<Pip> pips;
  // CreateZOI's target widgets and source windows; it hands out `zoi` (none unless set).
  IAVZOI* zoi = nullptr;
  std::vector<QWidget*> zoiTargets;
  std::vector<std::vector<double>> zoiWindows;
  int repaints = 0;
};

// A view CreateZOI hands out: counts its references, windows and repaints.
class RecordingZOI : public IAVZOI {
 public:
  RK_INT32 AddRef(RK_INT32 n) override { return refs += n; }
  RK_INT32 Release(RK_INT32 n) override { return refs += n; }
  void SetZoom(double* left, double* top, double* right, double* bottom) override {
    zooms.push_back({*left, *top, *right, *bottom});
  }
  void Resize(int /*left*/, int /*top*/, int /*width*/, int /*height*/) override {}
  void RepaintLastFrame() override { ++repaints; }
  int refs = 0;
  std::vector<std::vector<double>> zooms;
  int repaints = 0;
};

// The player the stand-in plug-in forwards to: it hands out the recording stream.
class HostPlayer : public IAVPlayer {
 public:
  RK_INT32 AddRef(RK_INT32 /*n*/) override { return 1; }
  RK_INT32 Release(RK_INT32 /*n*/) override { return 1; }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  QString GetPluginName() override { return QStringLiteral("AVPlayer"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void OnConsoleKeyboardChanged() override { keyboard.emplace_back("changed"); }
  void RefreshConsoleKeyboard() override { keyboard.emplace_back("refresh"); }
  IAVStreamParams* CreateVideoStreamParams(VideoOutputAgent* /*vo*/, StreamControlAgent* /*sc*/,
                                           StreamParameters* /*p*/, COnlineDeviceObj* /*d*/, QWidget* /*s*/,
                                           QObject* /*t*/, const char* /*id*/) override {
    return nullptr;
  }
  IAVStreamParams* CreateAudioStreamParams(AudioOutputAgent* /*ao*/, StreamControlAgent* /*sc*/,
                                           StreamParameters* /*p*/, COnlineDeviceObj* /*d*/, QObject* /*t*/,
                                           const char* /*id*/) override {
    return nullptr;
  }
  IAVStream* CreateAVStream() override {
    stream.AddRef(1);
    return &stream;
  }
  IAVSyncGroup* GetSyncGroup(AVPLAYER::SYNC_GROUP_TYPE /*kind*/) override { return nullptr; }
  IAVSyncGroup* CreateSyncGroup() override { return nullptr; }
  void StopAll() override {}

  RecordingStream stream;
  std::vector<std::string> keyboard;
};

}  // namespace video_tile_test

#endif
