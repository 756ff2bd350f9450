// DUIAdminSysTab.h: the console system tab of the administration dialog: one page with sub-pages
// on which an administrator edits the console's own settings (site name, automatic login, date,
// time and zone, time server, addressing, bandwidth limits, dynamic DNS, remote access, the
// encoder's serial port, video output and overlays) and reads its system information. The values
// go through a system configuration model the tab owns. GUI thread only.
#ifndef ZT_ADMINVIEW_DUIADMINSYSTAB_H
#define ZT_ADMINVIEW_DUIADMINSYSTAB_H

#include "AdminTabRecord.h"
#include "LMXTabBase.h"

#include "System/MonitorEnums.h"

#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <string>
#include <vector>

class COnlineDeviceObj;
class DvrSystemConfigModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QValidator;

class CDUIAdminSysTab : public LMXTabBase, protected admintabs::Recorder {
  Q_OBJECT

 public:
  static const char* const TAB_NAME;
  static const char* const UI_FILE_NAME;
  static const char* const m_strSysConfigDlg;
  /// Where the software update manager is; "VARNO_UPDATE_MANAGER" names another.
  static const char* const kUpdateManager;
  static const char* const kSysCfgSetRight;
  static constexpr int kOverlayCount = 6;

  CDUIAdminSysTab();
  ~CDUIAdminSysTab() override;

  using LMXTabBase::InitializeTab;
  virtual QWidget* InitializeTab(QTabWidget* tabWidget, QPushButton* applyButton);
  bool InitializeControls() override;
  void Load() override;
  /// False when the save was refused: nothing of the page may be written then.
  bool Save() override;
  virtual void UpdateAutoLogin();
  /// The recorder's estimated storage time; null means the local recorder.
  virtual void UpdateEstimatedStorage(COnlineDeviceObj* recorder);
  bool ExitApplication(int exitCode);
  using LMXTabBase::DisplayTxtMessage;
  void DisplayTxtMessage(QString title, QString text, QWidget* parent);
  bool SaveTimeData();
  bool SaveNetworkData();

  /// The address without leading zeros in its octets; missing octets become "0".
  static QString CleanIPAddress(QString address);
  /// The key in groups of four: "abcd - efgh - ijkl".
  static QString VPNKeyDisplay(QString key);
  static int StampLocationToComboBoxIndex(MONITOR_CONFIGURATION::STAMP_LOCATION location);
  MONITOR_CONFIGURATION::STAMP_LOCATION ComboBoxIndexToStampLocation(int overlay) const;

  QString GetLocalNVR();
  COnlineDeviceObj* GetEncoderDeviceObj();
  void GetSystemInformation();
  void GetVideoFormat();
  void SaveVideoFormat();
  void UpdateVideoFormat(QString format);
  void SetNetworkWidgetState();
  void LoadAndMapTimeZonesToRegions();
  void GetSelectedTimeZone(std::string& region, std::string& zone);

  DvrSystemConfigModel* Model() { return m_model; }
  QValidator* IPAddressValidator() const { return m_pIPAddressValidator; }
  /// Whether the operator may change what this page holds (fails closed without a system manager
  /// for a user who is not a local administrator).
  bool MayChange() const { return m_bMayChange; }

 public slots:
  void ButtonAdvancedVPNSecuritySlot();
  void ButtonUpdateSoftwareSlot();
  void ButtonResetVPNKeySlot();
  void AddressingChangedSlot();
  void GetDeviceProperties();
  void SaveEncoderDeviceProperties();
  void TimeZoneRegionChanged();
  void ForceDDNSUpdateSlot();

 private:
  void LoadPage();
  /// True when the model exists and the operator may act on it.
  bool MayAct() const;
  /// The first online recorder with this console's address; null when none.
  COnlineDeviceObj* LocalOnlineNVR();
  void FillTimeZones();
  /// The zone box for the region box's region; from the load, an unknown configured zone selects
  /// nothing, from the operator's choice of a region its first zone.
  void FillZones(bool fromLoad);
  /// The zone name the two boxes stand for; empty while either shows nothing.
  QString ChosenZoneName() const;
  /// Shows an information box of translated keys; its answer.
  static int Ask(const char* caption, const char* text, const char* button0, const char* button1);
  template <class W>
  W* Place(W* widget, int row, int column, int rowSpan, int columnSpan);

  QTabWidget* m_pTabWidget = nullptr;
  QLineEdit* m_pEditSiteName = nullptr;
  QCheckBox* m_pAutoLoginCheckBox = nullptr;
  QComboBox* m_pUserComboBox = nullptr;
  QSpinBox* m_pAutoLoginTimeout = nullptr;
  QComboBox* m_pComboVideoFormat = nullptr;
  QPushButton* m_pButtonUpdateSoftware = nullptr;
  QLabel* m_pModelLabel = nullptr;
  QLabel* m_pBaseSoftwareLabel = nullptr;
  QLabel* m_pUpdatedSoftwareLabel = nullptr;
  QLabel* m_pStorageLabel = nullptr;
  QLabel* m_pStorageTimeLabel = nullptr;
  QLabel* m_pCurrentUserLabel = nullptr;
  QComboBox* m_pTimeFormatBox = nullptr;
  QComboBox* m_pDateFormatBox = nullptr;
  QGroupBox* m_pGroupBoxSystemClock = nullptr;
  QComboBox* m_pComboTimeZone2 = nullptr;
  QComboBox* m_pComboTimeZone = nullptr;
  QTimeEdit* m_pDateEditSystemTime = nullptr;
  QDateEdit* m_pDateEditSystemDate = nullptr;
  QLineEdit* m_pEditNTPConfigIP = nullptr;
  QComboBox* m_pComboBoxNetAddressing = nullptr;
  QLineEdit* m_pEditNetIPAddress = nullptr;
  QLineEdit* m_pEditSubnetMask = nullptr;
  QLineEdit* m_pEditDefaultGateway = nullptr;
  QComboBox* m_pComboBoxBandwidthLimit = nullptr;
  QComboBox* m_pComboBoxBandwidthSessions = nullptr;
  QLineEdit* m_pEditDNSServer = nullptr;
  QCheckBox* m_pCheckBoxEnableVPN = nullptr;
  QLabel* m_pLabelVPNAccessKey = nullptr;
  QPushButton* m_pButtonResetVPNKey = nullptr;
  QCheckBox* m_pCheckBoxEnableSSH = nullptr;
  QCheckBox* m_pCheckBoxEnableDDNS = nullptr;
  QComboBox* m_pComboServices = nullptr;
  QPushButton* m_pButtonForceDDNSUpdate = nullptr;
  QLineEdit* m_pEditDDNS = nullptr;
  QLineEdit* m_pEditUser = nullptr;
  QLineEdit* m_pEditPassword = nullptr;
  QComboBox* m_pBpsEditBox = nullptr;
  QComboBox* m_pParityBox = nullptr;
  QComboBox* m_pDataBitsSBox = nullptr;
  QComboBox* m_pStopBitsSBox = nullptr;
  QComboBox* m_pOutputFormatBox = nullptr;
  QSpinBox* m_pOverscanAdjustBox = nullptr;
  QCheckBox* m_pCameraNameCBox = nullptr;
  QComboBox* m_pCameraNameBox = nullptr;
  QCheckBox* m_pRecordingStatusCBox = nullptr;
  QComboBox* m_pRecordingStatusBox = nullptr;
  QCheckBox* m_pDateTimeCBox = nullptr;
  QComboBox* m_pDateTimeBox = nullptr;

  QValidator* m_pIPAddressValidator = nullptr;
  /// The validator of the time server: an IPv4 address or a host name.
  QValidator* m_pHostValidator = nullptr;
  QComboBox* m_pOverlayLocationBoxes[kOverlayCount] = {};
  QCheckBox* m_pOverlayEnableBoxes[kOverlayCount] = {};
  std::map<std::string, std::vector<std::string>> m_mapTimeZonesToRegion;
  /// The zone names without a "/": each is a region of its own with itself as its zone.
  std::set<std::string> m_zonesWithoutRegion;
  DvrSystemConfigModel* m_model = nullptr;
  bool m_bMayChange = false;
  /// While the page is built: its first load is the tab's own, not a caller's.
  bool m_bBuilding = false;
};

#endif
