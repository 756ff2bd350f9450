// DvrSystemConfigModel.h: every setting of the console system tab between loading and saving, with
// one change flag per value group: a group is written only when its flag is set. The values live in
// system configuration keys, the hardware-abstraction manager's components, the console's own files
// and data store, and the main window. GUI thread only.
#ifndef ZT_ADMINVIEW_DVRSYSTEMCONFIGMODEL_H
#define ZT_ADMINVIEW_DVRSYSTEMCONFIGMODEL_H

#include "BaseConfigModel.h"

#include "RkHALManager.h"
#include "System/MonitorEnums.h"
#include "System/VWOverlays.h"
#include "System/ZtAutoRef.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

class CRkTimeZone;
class IZtPlugin;

class DvrSystemConfigModel : public BaseConfigModel {
 public:
  /// Binds the console device and the hardware-abstraction manager with its components. A manager
  /// class the loader cannot create raises its exception here, so no model exists.
  DvrSystemConfigModel();
  ~DvrSystemConfigModel() override;

  /// Whether the installation's library map lists the hardware-abstraction manager; a plain PC's
  /// does not, and there no model can be made.
  static bool HardwareManagerListed();

  /// Reads every value; all change flags are clear afterwards. An exception of a step that does not
  /// catch its own ends it before the flags are cleared.
  bool Load();
  /// Writes the groups whose flags are set, and the general values.
  bool Save();
  bool SaveGeneralData();

  /// Reads "autologin.xml" of the device directory; true when it opened and parsed. An output whose
  /// element is missing keeps the caller's value.
  bool CurrentAutologinInfor(int& enableFlag, QString& userName, int& timeout);
  /// Writes "autologin.xml" (owner-only), keeping its other content; the user's id is the smallest
  /// one with that name, "NULL" for the user "NULL", and stays as it was when no user has it.
  void SaveAutoLoginInfo(QString userName, bool autologin, int timeout);
  /// The device manager's user names by ascending user id.
  QStringList UserList();

  // The time group: zones from the device manager, shown as their name and GMT offset; the console
  // clock is taken as UTC.
  /// The zones' display names that are not empty, by character code.
  QStringList GetTimeZoneNames();
  /// Only with the time flag set: the chosen time, as UTC, and the zone to the device manager, and
  /// the zone to "SYS_CFG_TzId". Nothing without a chosen zone of the table.
  bool SaveTimeData();
  /// Only with the time flag set: moves the recorders' schedules by the change of the zone's offset.
  void AdjustRecordingSchedules();
  bool LoadTimeServer();
  /// Only with its flag set: the address to "SYS_CFG_NtpAddr" and the data store.
  bool SaveTimeServer();
  /// The formats of "Packages/Global_Preferences.xml"; values not found stay.
  void LoadDateTimeFormat();
  /// Both formats to the data store, then to the preferences file, keeping its other content.
  void SaveDateTimeFormat(int dateFormat, int timeFormat);
  /// The format, read from the preferences file once; 0 when it has none.
  int GetDateEditFormat();
  int GetTimeEditFormat();

  // The display group: the monitors' format and the overscan reach the main window, the overlays
  // the preferences file and the main window, the picture quality a system key and the data store.
  /// Only with the format flag set: a new monitor configuration for each of the two monitors.
  bool SaveFormat();
  /// Only with its flag set: the value to the data store, which the main window lays out by.
  bool SaveOverscanAdjust();
  bool LoadDisplayOverlays();
  /// Only with its flag set: the overlays to the preferences file, then to both boards.
  bool SaveDisplayOverlays();
  /// The chosen quality as "SYS_CFG_VidSetting" and the data store's setting; false when the
  /// position names no quality of the list or the store has none of that name.
  bool SavePictureQualityData();
  /// Has the camera agent reset the cameras' picture quality; true unless it raised.
  bool ResetPictureQuality();

  // The network component's and the bandwidth component's values. Without the manager, a component
  // or its interface, and on any exception, they report false and change nothing. A component
  // answer that is false or negative is a failure.
  /// Addressing, then the DNS server once that took; true when both calls took.
  bool SaveNetworkData();
  /// Only with the DDNS flag set: the account, then a restart of the service. A provider position
  /// outside the list keeps the component's provider.
  bool SaveDDNSData();
  bool RestartDDNS();
  /// Only with the VPN flag set: the switch.
  bool SaveVPNData();
  bool RestartVPN();
  /// A new key from the component (also held); empty text when none came.
  QString ResetVPNSecurityKey();
  /// True when the component took the switch.
  bool SaveSSHData();
  /// Only with the bandwidth flag set: the limits, stored, the service restarted, and the keys.
  bool SaveBandwidthThrottleData();

  // Accessors: a setter with a change flag raises it only on a real change, and setting the old
  // value back leaves it raised. Text setters answer the stored value, the others the given one.
  QString SiteName() const { return m_SiteName; }
  QString SiteName(QString value);
  QString TimeZone() const { return m_TimeZone; }
  QString TimeZone(QString value);
  QDateTime SystemDateTime() const { return m_SystemDateTime; }
  QDateTime SystemDateTime(QDateTime value);
  QString TimeServerIP() const { return m_TimeServerIP; }
  QString TimeServerIP(QString value);
  int NetworkAddressing() const { return m_NetworkAddressing; }
  int NetworkAddressing(int value);
  QString StaticIP() const { return m_StaticIP; }
  QString StaticIP(QString value);
  QString SubnetMask() const { return m_SubnetMask; }
  QString SubnetMask(QString value);
  QString DefaultGateway() const { return m_DefaultGateway; }
  QString DefaultGateway(QString value);
  QString DNSServer() const { return m_DNSServer; }
  /// "..." (an address field left blank) is taken as empty text.
  QString DNSServer(QString value);
  QString BandwidthLimit() const { return m_BandwidthLimit; }
  QString BandwidthLimit(QString value);
  QString BandwidthSessions() const { return m_BandwidthSessions; }
  QString BandwidthSessions(QString value);
  bool EnableDDNS() const { return m_EnableDDNS; }
  bool EnableDDNS(bool value);
  int Services() const { return m_Services; }
  int Services(int value);
  QString DDNS() const { return m_DDNS; }
  QString DDNS(QString value);
  QString Username() const { return m_Username; }
  QString Username(QString value);
  QString Password() const { return m_Password; }
  QString Password(QString value);
  bool EnableVPN() const { return m_EnableVPN; }
  bool EnableVPN(bool value);
  int VPNPort() const { return m_VPNPort; }
  int VPNPort(int value);
  QString VPNServerAddress() const { return m_VPNServerAddress; }
  QString VPNServerAddress(QString value);
  QString VPNServerNetmask() const { return m_VPNServerNetmask; }
  QString VPNServerNetmask(QString value);
  int VPNProtocol() const { return m_VPNProtocol; }
  int VPNProtocol(int value);
  bool EnableSSH() const { return m_EnableSSH; }
  bool EnableSSH(bool value);
  int PictureQuality() const { return m_PictureQuality; }
  int PictureQuality(int value);
  QStringList PictureQualities() const { return m_PictureQualities; }
  QStringList PictureQualities(QStringList value);
  int Format() const { return m_Format; }
  int Format(int value);
  int OverscanAdjust() const { return m_OverscanAdjust; }
  int OverscanAdjust(int value);
  /// The place of overlay 1 (time), 2 (name), 3 (alert text) or 4 (recording status); NONE for any
  /// other number, whose setter stores nothing.
  MONITOR_CONFIGURATION::STAMP_LOCATION DisplayOverlays(int overlay) const;
  void DisplayOverlays(int overlay, int position);
  QString VPNSecurityKey() const { return m_VPNSecurityKey; }
  QStringList DDNSServices() const { return m_DDNSServices; }

  bool TimeChanged() const { return m_TimeChanged; }
  bool TimeServerChanged() const { return m_TimeServerChanged; }
  /// Also raises the time flag when set: the time is saved again after a network change.
  bool NetworkChanged();
  bool FormatChanged() const { return m_FormatChanged; }
  bool OverscanAdjustChanged() const { return m_OverscanAdjustChanged; }
  bool VPNChanged() const { return m_VPNChanged; }
  bool DDNSChanged() const { return m_DDNSChanged; }
  bool BandwidthChanged() const { return m_BandwidthChanged; }
  bool DisplayOverlaysChanged() const { return m_DisplayOverlaysChanged; }

  /// Whether the system manager was reachable when the model was made.
  bool DMOnline() const { return m_DMOnline; }
  /// Whether the user may write system configuration keys.
  bool HasAccess() const { return m_HasAccess; }
  /// The hardware-abstraction manager; null without one.
  CRkHALManager* HalManager() { return m_halManager.Raw(); }

  /// The right that writing system configuration keys takes.
  static const char* const kSysCfgSetRight;

 private:
  enum DateTimeHint { DTGetUTC = 0, DTGetLocalTime = 1 };

  bool LoadGeneralData();
  bool LoadTimeZoneData();
  bool LoadFormat();
  bool LoadOverscanAdjust();
  /// Needs a QApplication: the data store fills a scratch combo box.
  bool LoadPictureQualityData();
  bool LoadTimeData();
  /// The zone of that display name, asked of the device manager, with a reference for the caller;
  /// null when none has it.
  CRkTimeZone* timeZoneDataFromName(const QString& timeZoneName);
  /// `systemTime`'s fields moved between UTC and the zone's local time (in Qt::UTC, carrying the
  /// wall-clock fields); unchanged without the zone.
  QDateTime timeFromTimeZone(const QDateTime& systemTime, const QString& timeZoneName, DateTimeHint dtHint);
  QDateTime localTimeFromTimeZone(const QDateTime& systemTime, const QString& timeZoneName) {
    return timeFromTimeZone(systemTime, timeZoneName, DTGetLocalTime);
  }
  QDateTime utcTimeFromTimeZone(const QDateTime& systemTime, const QString& timeZoneName) {
    return timeFromTimeZone(systemTime, timeZoneName, DTGetUTC);
  }
  /// The coordinates of the chosen zone: the first in ascending order with its display name.
  QString ChosenZoneCoordinates() const;
  /// Addressing, address, mask, gateway, then the first DNS server; the network flag is clear after.
  bool LoadNetworkData();
  /// The offered dynamic DNS providers, in their fixed order.
  bool LoadDDNSServices();
  /// Provider (as a position in the list; its length for an unknown one), host, user and password;
  /// the password only for a user who may write system settings.
  bool LoadDDNSData();
  /// The VPN switch, and the key for a user who may write system settings.
  bool LoadVPNData();
  bool LoadSSHData();
  /// The limits ("LAN" for 0, "T1" for 1544); "0" and "0" when the component has no configuration.
  bool LoadBandwidthThrottleData();
  void ClearChangeFlags();

  QString m_SiteName;
  int m_PictureQuality = 0;
  bool m_TimeChanged = false;
  QString m_TimeZone;
  QDateTime m_SystemDateTime;
  bool m_TimeServerChanged = false;
  QString m_TimeServerIP;
  bool m_NetworkChanged = false;
  int m_NetworkAddressing = 0;
  QString m_StaticIP;
  QString m_SubnetMask;
  QString m_DefaultGateway;
  QString m_DNSServer;
  bool m_EnableSSH = false;
  bool m_VPNChanged = false;
  int m_VPNPort = 0;
  QString m_VPNServerAddress;
  QString m_VPNServerNetmask;
  int m_VPNProtocol = 0;
  bool m_EnableVPN = false;
  QString m_VPNSecurityKey;
  QStringList m_PictureQualities;
  bool m_DDNSChanged = false;
  QStringList m_DDNSServices;
  QString m_DDNS;
  bool m_EnableDDNS = false;
  int m_Services = 0;
  QString m_Username;
  QString m_Password;
  QMap<QString, QString> m_TimeZones;
  bool m_BandwidthChanged = false;
  QString m_BandwidthLimit;
  QString m_BandwidthSessions;
  int m_Format = 0;
  bool m_FormatChanged = false;
  int m_OverscanAdjust = 0;
  bool m_OverscanAdjustChanged = false;
  CRemoteUIMonitorConfig m_DisplayOverlays;
  bool m_DisplayOverlaysChanged = false;
  int m_DateFormat = -1;
  int m_TimeFormat = -1;
  bool m_DMOnline = false;
  bool m_HasAccess = false;
  IZtPlugin* m_AppDevice = nullptr;
  CZtAutoRef<CRkHALManager> m_halManager;
};

#endif
