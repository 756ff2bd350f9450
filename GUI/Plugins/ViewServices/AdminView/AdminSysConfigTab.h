// AdminSysConfigTab.h: the system configuration tab object the administration dialog holds: a page
// on which an administrator edits the system configuration keys of the system manager (time and
// mail servers, UPnP intervals, security mode, overlays and watermark, password rules, PTZ lock,
// picture quality), or without a system manager the console's own UPnP intervals and time server.
// The dialog installs no page for it: the page is built when InitSysConfigTab is called, and until
// then leaving and saving answer true at once. It opens the register-devices dialog, the recorder
// association view and the advanced options from its buttons. GUI thread.
#ifndef ZT_ADMINVIEW_ADMINSYSCONFIGTAB_H
#define ZT_ADMINVIEW_ADMINSYSCONFIGTAB_H

#include "AdminSysDialogs.h"
#include "System/ZtUIBase.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>

#include <cstdint>

class IDMAbstract;
class QCheckBox;
class QComboBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

/// The model of the picture-quality list: an entry whose user-role value is 0 can be chosen; any
/// other entry is shown but cannot be chosen.
class CZtComboBoxModel : public QStandardItemModel {
 public:
  using QStandardItemModel::QStandardItemModel;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
};

class CAdminSysConfigTab : public QObject, public IZtUIBase {
 public:
  /// The rights the page asks for.
  static constexpr const char* kSysCfgSetRight =
      "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SysCfgSet";
  static constexpr const char* kGetKeysRight =
      "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#GetKeys";

  CAdminSysConfigTab();
  ~CAdminSysConfigTab() override;
  CAdminSysConfigTab(const CAdminSysConfigTab&) = delete;
  CAdminSysConfigTab& operator=(const CAdminSysConfigTab&) = delete;

  /// Builds the page once into `tabs` with the dialog's Apply button; the same page afterwards.
  QWidget* InitSysConfigTab(QTabWidget* tabs, QPushButton* applyButton);
  /// Called when the page is left: true when it may be; with unsaved changes the operator is asked
  /// whether to save them.
  virtual bool CheckToSaveSysConfigProperties(bool bReload = false);
  /// Validates and saves; true when everything was saved or there was nothing to save.
  bool SaveSysConfigProperties();
  /// Pending changes are discarded: the page reloads when it is shown again.
  void CancelSelections();
  /// Reloads every control.
  void InitControls();
  bool eventFilter(QObject* watched, QEvent* event) override;

  void ConfigModified();
  void PictureQualityToggle();
  void SecurityModeSlot();
  void ResetPictureQualitySlot();
  void AdvancedOptionsBtnSlot();
  void NVRButtonSlot();
  void RegisterDevicesBtn();
  void PTZLockComboSlot();
  void CameraNameFontColor();
  void DateTimeFontColor();
  void WatermarkFontColor();
  void WatermarkRadioBtnOff();
  void WatermarkRadioBtnOn();
  void PswdExpBtnOff();
  void PswdExpBtnOn();
  void PswdLenBtnOff();
  void PswdLenBtnOn();
  bool ValidExpWarnDays();

  /// The load and save passes against the system manager.
  void GetSysConfigurationFromDM();
  void SaveSysConfigurationToDM();
  /// The console's own UPnP intervals and time server, without a system manager.
  void GetUPnPConfiguration();
  bool SaveUpnpConfiguration();
  void GetPictureQualitySettings();
  QString SavePictureQualitySettings();

  /// A time server the page accepts: an IPv4 address or a host name.
  static bool IsTimeServerAddress(const QString& text);
  /// The key text of an ARGB colour: its signed 32-bit value in decimal.
  static QString ColourText(std::uint32_t argb);
  /// "HIGH", "MEDIUM" or "LOW" for a picture-quality setting text.
  static QString VideoConfigOf(const QString& setting);
  /// How the operator picks a colour for a button (tests answer for the dialog).
  using ColourPicker = QColor (*)(const QColor& current, QWidget* parent);
  static void SetColourPicker(ColourPicker picker);

  QWidget* Page() const { return m_pSysCfgDlg; }
  /// The keys the last save pass could not store, in the order they were written.
  QStringList FailedKeys() const { return m_failedKeys; }
  CRegisterDeviceDlg& RegisterDialog() { return m_RegisterDeviceDlg; }
  CNVRAssocDlg& RecorderView() { return m_NVRAssocDlg; }
  CSysAdvancedDlg& AdvancedDialog() { return m_SysAdvancedDlg; }

 private:
  template <class T>
  T* find(const char* name) const;
  QString text(const char* key);
  bool mayChange() const;
  void chooseColour(QPushButton* button);
  /// Writes `value` as `key`; a refused key is remembered and false.
  bool write(IDMAbstract* dm, const char* key, const QString& value);
  QString readKey(IDMAbstract* dm, const char* key);
  void setupPtzControls();
  void fillTimeZones();

  CRegisterDeviceDlg m_RegisterDeviceDlg;
  CNVRAssocDlg m_NVRAssocDlg;
  CSysAdvancedDlg m_SysAdvancedDlg;
  bool m_bDMIsOnline = false;
  bool m_bCanceled = false;
  QWidget* m_pSysCfgDlg = nullptr;
  QPushButton* m_pApplyBtn = nullptr;
  QPushButton* m_pAdvOptionsBtn = nullptr;
  QTabWidget* m_pTabWidget = nullptr;
  QGroupBox* m_pSysCfgBox = nullptr;
  QComboBox* m_pTimeZoneCB = nullptr;
  QComboBox* m_pSecurityModeCB = nullptr;
  QLineEdit* m_pSMTPConfigIP = nullptr;
  QLineEdit* m_pNTPConfigIP = nullptr;
  QSpinBox* m_pStartupInterval = nullptr;
  QSpinBox* m_pRenewInterval = nullptr;
  QComboBox* m_pPicQualityCB = nullptr;
  QPushButton* m_pResetQualityBtn = nullptr;
  QPushButton* m_pRegisterBtn = nullptr;
  QLineEdit* m_pWatermarkLineEdit = nullptr;
  QComboBox* m_pCamNameCb = nullptr;
  QComboBox* m_pTimeStampCb = nullptr;
  QComboBox* m_pWatermarkCb = nullptr;
  QRadioButton* m_pWatermarkOffBtn = nullptr;
  QRadioButton* m_pWatermarkOnBtn = nullptr;
  QPushButton* m_pCameraNameFontColor = nullptr;
  QPushButton* m_pDateTimeFontColor = nullptr;
  QPushButton* m_pWatermarkFontColor = nullptr;
  QRadioButton* m_pPswdExpOnBtn = nullptr;
  QRadioButton* m_pPswdExpOffBtn = nullptr;
  QRadioButton* m_pPswdLenOnBtn = nullptr;
  QRadioButton* m_pPswdLenOffBtn = nullptr;
  QSpinBox* m_pPswdExpSpinBox = nullptr;
  QSpinBox* m_pPswdExpWarnSpinBox = nullptr;
  QSpinBox* m_pPswdLenSpinBox = nullptr;
  QGroupBox* m_pPswdConfigGb = nullptr;
  QGroupBox* m_pPtzGroupBox = nullptr;
  QSpinBox* m_pPTZLockSpinBox = nullptr;
  QSpinBox* m_pPTZDwellSpinBox = nullptr;
  QComboBox* m_pPTZLockCB = nullptr;
  QPushButton* m_pNVRButton = nullptr;
  QString m_strDMSecMode;
  QString m_strNTP_IP;
  std::uint32_t m_nStartUpInterval = 0;
  std::uint32_t m_nRenewInterval = 0;
  QString m_strWatermarkLineEdit;
  QMap<QString, QString> m_texts;
  QStringList m_failedKeys;
};

#endif
