// SrvCameraSettings.h: the camera settings service "SrvCameraSettings": a read-only dialog with the
// stream set-up of the camera in a video tile (name, bit rate, frame rate, resolution, format, and
// for recorded video the recorder with the recording's start and end), opened from the tile's menu.
#ifndef ZT_SERVICES_SRVCAMERASETTINGS_H
#define ZT_SERVICES_SRVCAMERASETTINGS_H

#include "System/ZtPlugin.h"
#include "System/ZtService.h"
#include "System/ZtUIBase.h"

#include <QObject>
#include <QRect>
#include <QString>

class COnlineDeviceObj;
class QDialog;
class QEvent;
class QGroupBox;
class QLabel;
class QPushButton;
class StreamSession;
class ZtPopupMenu;

/// One instance per process. GUI thread.
class CSrvCameraSettings : public QObject,
                           public ZtProcessWidePlugin<CSrvCameraSettings, IZtService, ZtTearDown::AtZero>,
                           public IZtUIBase {
  Q_OBJECT

 public:
  static constexpr const char* kPluginName = "SrvCameraSettings";
  static constexpr const char* m_strCamSettingTabUI = "fCameraSettingsDlg.ui";
  static constexpr const char* m_strCamSettingDlg = "CameraSettingsDlg";
  /// The console keyboard's button that closes the dialog.
  static constexpr int kCloseButton = 15;

  CSrvCameraSettings() = default;
  ~CSrvCameraSettings() override = default;
  CSrvCameraSettings(const CSrvCameraSettings&) = delete;
  CSrvCameraSettings& operator=(const CSrvCameraSettings&) = delete;

  QString GetPluginName() override { return QLatin1String(kPluginName); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  /// Loads the dialog once, parented to `mainWindow`.
  void Initialize(QWidget* mainWindow) override;
  bool AddContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget) override;

  /// Whether the shown dialog covers a corner of `btnRect`.
  virtual bool IsCameraSettingsDlgBlockingRect(QRect btnRect);
  bool eventFilter(QObject* object, QEvent* event) override;
  virtual void DisplayProperties(COnlineDeviceObj* pDevice);

  /// The bit rate as the dialog shows it: the value text and the unit label's name.
  static void BitRateText(unsigned int bitsPerSecond, QString* value, const char** unitLabel);
  /// An ISO 8601 time in UTC, in the console's local time and the system's short format; empty
  /// when it is not a valid time.
  static QString LocalTimeText(const QString& isoUtc);

  // What the tests read.
  QDialog* Dialog() const { return m_pPropTab; }
  COnlineDeviceObj* CurrentDevice() const { return m_pDevice; }

 public slots:
  void LoadPropertiesInfo();
  void SlotOKButton();

 private:
  void FillRecorded(StreamSession* session, const QString& recorderName);
  void ClearLabels();
  static void SetText(QLabel* label, const QString& text);

  COnlineDeviceObj* m_pDevice = nullptr;
  QDialog* m_pPropTab = nullptr;
  QLabel* m_pNameEdit = nullptr;
  QLabel* m_pBitRate = nullptr;
  QLabel* m_pFrameRate = nullptr;
  QLabel* m_pResolution = nullptr;
  QLabel* m_pFormat = nullptr;
  QLabel* m_pNVRName = nullptr;
  QLabel* m_pStartTime = nullptr;
  QLabel* m_pStopTime = nullptr;
  QPushButton* m_pOKButton = nullptr;
  QGroupBox* m_pRecordedVideoBox = nullptr;
  QLabel* m_pBitRateBps = nullptr;
  QLabel* m_pBitRateKbps = nullptr;
  QLabel* m_pBitRateMbps = nullptr;
  QString m_strCMCamSettingsTr;
};

#endif
