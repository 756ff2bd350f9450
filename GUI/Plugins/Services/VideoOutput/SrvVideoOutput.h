// SrvVideoOutput.h: the video output service "urn:schemas-varno-com:service:VideoOutput:1": the
// Disconnect, Record or Stop recording and Audio items of a video tile's context menu, carried out
// on the tile whose menu was opened.
#ifndef ZT_SERVICES_SRVVIDEOOUTPUT_H
#define ZT_SERVICES_SRVVIDEOOUTPUT_H

#include "System/ZtPlugin.h"
#include "System/ZtService.h"
#include "System/ZtUIBase.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

class COnlineDeviceObj;
class IZtMediaWidget;
class IVideoTile;
class ZtPopupMenu;

/// One instance per process. GUI thread.
class CSrvVideoOutput : public QObject,
                        public ZtProcessWidePlugin<CSrvVideoOutput, IZtService, ZtTearDown::AtZero>,
                        public IZtUIBase {
  Q_OBJECT

 public:
  static constexpr const char* kPluginName = "urn:schemas-varno-com:service:VideoOutput:1";
  static constexpr const char* kCameraDisconnectRight =
      "urn:schemas-varno-com#action#Camera#VideoOutput#Disconnect";
  static constexpr const char* kRecorderDisconnectRight =
      "urn:schemas-varno-com#action#NetworkVideoRecorder#VideoOutput#Disconnect";
  static constexpr const char* kAudioConnectRight = "urn:schemas-varno-com#action#Camera#AudioOutput#Connect";
  static constexpr const char* kManualRecordRight = "urn:schemas-varno-com#gui#RemoteUI#ManualRecord";
  static constexpr const char* kCurrentAudioIcon = "Packages/Resources/24x24PlayerIcons/epMute24x24.png";

  CSrvVideoOutput() = default;
  ~CSrvVideoOutput() override;
  CSrvVideoOutput(const CSrvVideoOutput&) = delete;
  CSrvVideoOutput& operator=(const CSrvVideoOutput&) = delete;

  QString GetPluginName() override { return QLatin1String(kPluginName); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*mainWindow*/) override {}
  /// A tile menu without its tile is taken to be the focus tile's.
  bool AddContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget) override;
  bool AddTileContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, IZtMediaWidget* tile) override;

  /// The camera whose video `device` shows: a recorder's through its stream session, else the
  /// device itself while the menu's device is a camera.
  COnlineDeviceObj* GetCameraDeviceObj(COnlineDeviceObj* device);
  /// Fills the Audio sub-menu and appends it to `menu`; true when it has items.
  bool AddAudioContextMenu(ZtPopupMenu* menu);

  // What the tests read.
  COnlineDeviceObj* CurrentDevice() const { return m_pDevice; }
  ZtPopupMenu* AudioMenu() const { return m_pAudioMenu; }

 public slots:
  virtual void ReplaceVideo() {}
  virtual bool StartRecord();
  virtual bool StopRecord();
  virtual void Disconnect();
  virtual void AudioAssocChg(int nAudioIndex);

 private:
  void GetResource(QString* text, const char* key);
  bool AddItems(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget, IZtMediaWidget* tile);
  /// The tile of the menu last built while it lives; null once it is gone.
  IZtMediaWidget* MenuTile() const;
  /// That tile as a video tile; null for none and for a media widget that is not a tile.
  IVideoTile* MenuVideoWidget() const;

  COnlineDeviceObj* m_pDevice = nullptr;
  ZtPopupMenu* m_pAudioMenu = nullptr;
  IZtMediaWidget* m_pMenuTile = nullptr;
  QPointer<QLabel> m_menuTileWidget;
  QString m_strCMRecordTr;
  QString m_strCMStopRecordTr;
  QString m_strCMDisconnectTr;
  QString m_strCMAudioTr;
};

#endif
