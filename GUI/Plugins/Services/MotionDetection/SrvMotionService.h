// SrvMotionService.h: the motion detection service "urn:schemas-varno-com:service:MotionDetection:1":
// the motion tab that the administration's camera pages place in their tab widgets, and the Show or
// Hide motion item of a video tile's context menu.
#ifndef ZT_SERVICES_SRVMOTIONSERVICE_H
#define ZT_SERVICES_SRVMOTIONSERVICE_H

#include "System/SrvMotionDevicePlugin.h"
#include "System/ZtPlugin.h"
#include "System/ZtUIBase.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class COnlineDeviceObj;
class IZtMediaWidget;
class CSrvMotionDevice;
class MDRegion;
class ZtPopupMenu;

/// One instance per process; it owns the one motion editor for its whole life. GUI thread.
class CSrvMotionService
    : public QObject,
      public ZtProcessWidePlugin<CSrvMotionService, CSrvMotionDevicePlugin, ZtTearDown::AtZero>,
      public IZtUIBase {
  Q_OBJECT

 public:
  static constexpr const char* kPluginName = "urn:schemas-varno-com:service:MotionDetection:1";
  static constexpr const char* m_strSrvMotionDeviceLabel = "MOTION_TAB_LABEL";
  static constexpr const char* m_strShowMotion = "SRVMOTION_SHOW_MOTION";
  static constexpr const char* m_strHideMotion = "SRVMOTION_HIDE_MOTION";

  CSrvMotionService();
  ~CSrvMotionService() override;
  CSrvMotionService(const CSrvMotionService&) = delete;
  CSrvMotionService& operator=(const CSrvMotionService&) = delete;

  QString GetPluginName() override { return QLatin1String(kPluginName); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*mainWindow*/) override {}
  /// A tile menu without its tile is taken to be the focus tile's.
  bool AddContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget) override;
  bool AddTileContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, IZtMediaWidget* tile) override;

  bool AddTab(COnlineDeviceObj* camera, QTabWidget* tabs, QObject* owner) override;
  void RemoveTab() override {}
  bool ApplyChanges() override;
  void CancelChanges() override;
  void SetMotionServiceCB(bool enabled, COnlineDeviceObj* camera) override;
  void SaveMotionServiceCB(COnlineDeviceObj* camera) override;
  bool IsMotionServiceCBModified(COnlineDeviceObj* camera) override;
  bool AttributeHasChanged() override;
  QString GetMotionDetectionComment() override;
  bool GetShowMotionFlag() override;
  int GetMotionDetectionSeverity() override;
  int GetMotionDetectionNumber() override;
  QTime GetMotionPreAlarm() override;
  QTime GetMotionPostAlarm() override;

  /// The tile menu by device UDN: false for a device list's menu or an unknown device.
  virtual bool AddContextMenu(ZtPopupMenu* menu, QString deviceUdn, bool mediaWidget);
  virtual int AllocMDRegion(MDRegion** region);
  virtual int FreeMDRegion(MDRegion* region);
  /// The editor's notices, passed to the owner tab of the camera pages ("CAdminDevicesTab" or
  /// "CDVRCameraTab") by name.
  virtual void SomethingChanged();
  virtual void AttributeChanged();
  virtual void HandleMoveEvent();

  CSrvMotionDevice* Editor() const { return m_pSrvMotion.get(); }
  QWidget* MotionTab() const { return m_pMotionTab; }

 public slots:
  void ShowVideoMotion();

 private:
  void GetResource(QString* text, const char* key);
  void FillServiceType();
  void Notify(const char* method);

  QString m_serviceType;
  QString m_motionTabLabel;
  QWidget* m_pMotionTab = nullptr;
  std::unique_ptr<CSrvMotionDevice> m_pSrvMotion;
  QString m_strShowMotionTr;
  QString m_strHideMotionTr;
  QObject* m_pAdminDevicesTab = nullptr;
  COnlineDeviceObj* m_pOnlineDeviceObj = nullptr;
  // The tile whose menu was built last, while it lives.
  QPointer<QLabel> m_pVideoWidget;
};

#endif
