// Preferences.h: the logged-in user's preferences of the session.
#ifndef ZT_GUIENGINE_PREFERENCES_H
#define ZT_GUIENGINE_PREFERENCES_H

#include "GuiEngineExport.h"

#include <QMutex>
#include <QString>
#include <QStringList>

/// The session's preferences. Every getter hands out a copy taken under the
/// object's mutex and every setter replaces under it: the login id is also
/// set from the UPnP threads.
class GUIENGINE_EXPORT CPreferences {
 public:
  QString GetUserID() const;
  void SetUserID(const QString& id);
  QString GetUserName() const;
  void SetUserName(const QString& name);
  QString GetUserLanguage() const;
  void SetUserLanguage(const QString& language);
  QString GetStyleName() const;
  void SetStyleName(const QString& style);
  /// Style name equal to "DUI Style".
  bool IsDUIStyle() const;
  bool GetShowSplash() const;
  void SetShowSplash(bool show);
  QString GetExportDirectory() const;
  void SetExportDirectory(const QString& dir);
  QString GetExportFormat() const;
  void SetExportFormat(const QString& format);
  QString GetImageExportDirectory() const;
  void SetImageExportDirectory(const QString& dir);
  QString GetImageExportFormat() const;
  void SetImageExportFormat(const QString& format);
  /// The directory of the export code's temporary files and removal lists; empty until set.
  QString GetTempFileDir() const;
  void SetTempFileDir(const QString& dir);
  /// Seconds a manual recording runs before the console renews it; 0 or less: never renewed.
  int GetManualRecordDuration() const;
  void SetManualRecordDuration(int seconds);
  /// Minutes a snoozed alarm stays hidden; 0 brings it back at the next pass of the event loop.
  int GetSnoozeMinutes() const;
  void SetSnoozeMinutes(int minutes);
  /// The most live exports that may run at once.
  int GetMaxLiveExport() const;
  void SetMaxLiveExport(int count);
  /// The device-manager mode, as the system-manager choice's index: 0 the local store only,
  /// 1 the system manager only, 2 the system manager when one is there (the default).
  int GetUseDM() const;
  /// Also kept as the console-wide stored preference "UseDM", written with the next save;
  /// a value outside 0..2 changes nothing.
  void SetUseDM(int mode);
  /// Takes the stored "UseDM" preference, when it is a valid mode, into the record.
  void ReadUseDM();
  /// The mail server alarm mails go to: the user's own, else the one the administration's system
  /// page keeps (CSysCfgPreferences).
  QString GetSMTPServer() const;
  void SetSMTPServer(const QString& server);
  /// The addresses alarm mails go to, in the order they were given.
  QStringList GetEmailList() const;
  void SetEmailList(const QStringList& addresses);
  /// Takes the mail server (preference "SMTPServer") and the addresses (preference "EmailList",
  /// separated by commas or semicolons, blanks around each dropped) from the user's stored
  /// preferences; read again whenever the user's preferences are.
  void ReadMailPreferences();
  /// Empties the user's part (id, name, language) at logout.
  void ClearUser();

  /// The camera-group filter: whether it is in use, whether camera groups are shown regardless,
  /// and the groups it lets through.
  bool GetUseFilters() const;
  void SetUseFilters(bool use);
  bool GetShowCameraGrp() const;
  void SetShowCameraGrp(bool show);
  void SetFilterCamGrps(const QStringList& groups);
  /// Whether `group` is among the filter's groups (exact text).
  bool FindFilterCamGrp(const QString& group) const;

  /// The six confirmation warnings a user may switch off, in the order the preferences file
  /// lists them.
  enum WarningFlag {
    kWarnExitApp = 0,
    kWarnCameraNum = 1,
    kWarnProfileDelAlg = 2,
    kWarnProfileModAlg = 3,
    kWarnProfileDeactivate = 4,
    kUpdateSoftConfirm = 5,
    kWarningFlagCount = 6
  };
  /// Whether the warning is shown; every warning is until switched off. False for an unknown flag.
  bool GetWarningFlag(int flag) const;
  /// True only while all six warnings are shown.
  bool GetWarnFlags() const;
  /// An unknown flag changes nothing.
  void SetWarningFlag(int flag, bool shown);

  /// The administration devices tab's applied filter: its type (a ZT_ADMIN_FILTER_TYPES value,
  /// 0 all devices until chosen), its two values, whether the filter box is open, and whether
  /// devices that are not online are listed (they are until switched off).
  int GetAdminFilterType() const;
  void SetAdminFilterType(int type);
  QString GetAdminFilter1() const;
  void SetAdminFilter1(const QString& value);
  QString GetAdminFilter2() const;
  void SetAdminFilter2(const QString& value);
  bool GetAdminFilterBoxShown() const;
  void SetAdminFilterBoxShown(bool shown);
  bool GetShowOfflineDevices() const;
  void SetShowOfflineDevices(bool show);

  /// The logged-in user's password of this session: memory only, never written to a file or the
  /// log; emptied with the user.
  QString GetUserPassword() const;
  void SetUserPassword(const QString& password);

  /// What a user added on the administration's users page starts with. The texts are copied under
  /// the mutex like every other text; the two offline lists are in the device manager's list text
  /// form ("/" between entries).
  struct NewUserDefaults {
    QString language{QStringLiteral("en")};
    int displayTimeZone = 0;
    int displayWarnings = 1;
    bool alarmNotification = false;
    int alarmSnooze = 10;
    bool alarmMinor = false;
    bool alarmNormal = false;
    bool alarmMajor = false;
    bool alarmCritical = false;
    QString exportDir;
    QString exportFormat;
    QString imageExportDir;
    QString imageExportFormat;
    bool warnOffline = false;
    QString offlineTypes;
    QString offlineDevices;
  };
  NewUserDefaults GetNewUserDefaults() const;
  void SetNewUserDefaults(const NewUserDefaults& defaults);
  QString GetDefaultLanguage() const;
  /// Whether passwords have a minimum length, and that length: the system configuration's
  /// (CSysCfgPreferences), which these read and write.
  bool GetPswdLenEnabled() const;
  void SetPswdLenEnabled(bool on);
  int GetMinPswdLen() const;
  void SetMinPswdLen(int length);
  /// Set while nobody may change a password from the console.
  bool GetPswdChangeLocked() const;
  void SetPswdChangeLocked(bool locked);

  /// The logged-in user's alarm announcement: the sound and the four levels announced (the
  /// snooze time is GetSnoozeMinutes'); the users page writes them when it saves that user.
  struct LiveAlarm {
    bool notification = false;
    bool minor = false;
    bool normal = false;
    bool major = false;
    bool critical = false;
  };
  LiveAlarm GetLiveAlarm() const;
  void SetLiveAlarm(const LiveAlarm& alarm);

 private:
  QString Get(const QString& field) const;
  void Set(QString& field, const QString& value);

  mutable QMutex m_mutex;
  QString m_userId;
  QString m_userName;
  QString m_language;
  QString m_style;
  bool m_showSplash = false;
  QString m_exportDir;
  QString m_exportFormat;
  QString m_imageExportDir;
  QString m_imageExportFormat;
  QString m_tempFileDir;
  int m_manualRecordDuration = 0;
  int m_maxLiveExport = 2;
  int m_snoozeMinutes = 5;
  int m_useDM = 2;
  bool m_useFilters = false;
  bool m_showCameraGrp = false;
  QStringList m_filterCamGrps;
  QString m_smtpServer;
  QStringList m_emailList;
  bool m_warningFlags[kWarningFlagCount] = {true, true, true, true, true, true};
  int m_adminFilterType = 0;
  QString m_adminFilter1;
  QString m_adminFilter2;
  bool m_adminFilterBoxShown = false;
  bool m_showOfflineDevices = true;
  QString m_userPassword;
  NewUserDefaults m_newUser;
  bool m_bPswdChangeLocked = false;
  LiveAlarm m_liveAlarm;
};

#endif
