// UserTreeItem.h: one user of the users page: its row in the user list and the page's working copy
// of everything it edits or carries for that user.
#ifndef ZT_ADMINUSERS_USERTREEITEM_H
#define ZT_ADMINUSERS_USERTREEITEM_H

#include "RoleObj.h"

#include "System/ZtAutoDeletePtrList.h"
#include "System/ZtPtrList.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

class QTreeWidget;

/// Changing a value here stores nothing; saving is the page's. The password is held only when it
/// was typed in this run of the console: loading never fills it.
class CUserTreeItem : public QTreeWidgetItem {
 public:
  /// Joins `view`'s top-level items with `name` in column 0 and the user icon.
  CUserTreeItem(QTreeWidget* view, QString name, int uid, QString password, QString language);
  /// The same with `icon` for the user icon, as UserIcon() gave it: a list of many users looks the
  /// icon up once.
  CUserTreeItem(QTreeWidget* view, QString name, int uid, QString password, QString language,
                const QIcon& icon);
  /// The user icon from its file; an empty icon when the file is missing (a row is still made).
  static QIcon UserIcon();
  ~CUserTreeItem() override;
  CUserTreeItem(const CUserTreeItem&) = delete;
  CUserTreeItem& operator=(const CUserTreeItem&) = delete;

  /// Case-insensitive by the tree's sort column.
  bool operator<(const QTreeWidgetItem& other) const override;
  /// Takes every setting of `source` but its id and name; roles as new objects. Nothing for itself.
  virtual void CopyUserSettings(CUserTreeItem* source);

  void SetUserUID(int uid) { m_nUID = uid; }
  int GetUserUID() const { return m_nUID; }
  /// The text in the list stays as it is.
  void SetUserName(const QString& name) { m_strName = name; }
  QString GetUserName() const { return m_strName; }
  void SetUserPassword(const QString& password) { m_strPassword = password; }
  QString GetUserPassword() const { return m_strPassword; }
  void SetUserLanguage(const QString& language) { m_strLanguage = language; }
  QString GetUserLanguage() const { return m_strLanguage; }
  void SetFirstName(const QString& v) { m_strFirstName = v; }
  QString GetFirstName() const { return m_strFirstName; }
  void SetLastName(const QString& v) { m_strLastName = v; }
  QString GetLastName() const { return m_strLastName; }
  void SetPhoneNum(const QString& v) { m_strPhoneNum = v; }
  QString GetPhoneNum() const { return m_strPhoneNum; }
  void SetEmail(const QString& v) { m_strEmail = v; }
  QString GetEmail() const { return m_strEmail; }
  void SetDsplyTimeZone(bool on) { m_bDsplyTimeZone = on; }
  bool GetDsplyTimeZone() const { return m_bDsplyTimeZone; }
  void SetDsplyWarning(bool on) { m_bDsplyWarning = on; }
  bool GetDsplyWarning() const { return m_bDsplyWarning; }
  void SetUserNameModified(bool on) { m_bUserNameModified = on; }
  bool GetUserNameModified() const { return m_bUserNameModified; }
  void SetAlarmNotification(bool on) { m_bAlarmNotification = on; }
  bool SoundAlarmNotification() const { return m_bAlarmNotification; }
  void SetAlarmSnoozeTime(int t) { m_nAlarmSnoozeSpin = t; }
  int GetAlarmSnoozeTime() const { return m_nAlarmSnoozeSpin; }
  void SetAlarmMinorWarning(bool on) { m_bAlarmMinorCB = on; }
  bool GetAlarmMinorWarning() const { return m_bAlarmMinorCB; }
  void SetAlarmNormalWarning(bool on) { m_pAlarmNormalCB = on; }
  bool GetAlarmNormalWarning() const { return m_pAlarmNormalCB; }
  void SetAlarmMajorWarning(bool on) { m_pAlarmMajorCB = on; }
  bool GetAlarmMajorWarning() const { return m_pAlarmMajorCB; }
  void SetAlarmCriticalWarning(bool on) { m_pAlarmCritical = on; }
  bool GetAlarmCriticalWarning() const { return m_pAlarmCritical; }
  void SetUserExportDir(const QString& v) { m_strUserExportDir = v; }
  QString GetUserExportDir() const { return m_strUserExportDir; }
  void SetUserExportFormat(const QString& v) { m_strUserExportFormat = v; }
  QString GetUserExportFormat() const { return m_strUserExportFormat; }
  void SetUserExportImageDir(const QString& v) { m_strUserExportImageDir = v; }
  QString GetUserExportImageDir() const { return m_strUserExportImageDir; }
  void SetUserExportImageFormat(const QString& v) { m_strUserExportImageFormat = v; }
  QString GetUserExportImageFormat() const { return m_strUserExportImageFormat; }

  /// Deletes every role.
  void ClearRoles() { m_RolesList.clear(); }
  /// The roles themselves, still owned by this item.
  ZtPtrList<CRoleObj> GetRoles() const { return m_RolesList.Items(); }
  int NumRoles() const { return m_RolesList.count(); }
  /// Null past the last role.
  CRoleObj* GetRoleAt(int index) const { return m_RolesList.at(index); }
  void RemoveRoleAt(int index) { m_RolesList.remove(index); }
  /// Appends a new role; the same id twice gives two entries.
  void AddRole(int uid, const QString& name);

  void SetOfflineWarnFlag(bool on) { m_bWarnOfflineStartup = on; }
  bool GetOfflineWarnFlag() const { return m_bWarnOfflineStartup; }
  void SetOfflineType(const QStringList& v) { m_strOfflineTypeList = v; }
  QStringList GetOfflineType() const { return m_strOfflineTypeList; }
  int NumOfflineType() const { return static_cast<int>(m_strOfflineTypeList.size()); }
  QString GetOfflineTypeAt(int i) const { return m_strOfflineTypeList.value(i); }
  void AddOfflineType(const QString& v) { m_strOfflineTypeList.append(v); }
  void RemoveOfflineTypeAt(int i) {
    if (i >= 0 && i < m_strOfflineTypeList.size()) m_strOfflineTypeList.removeAt(i);
  }
  void SetOfflineDevice(const QStringList& v) { m_strOfflineDeviceList = v; }
  QStringList GetOfflineDevice() const { return m_strOfflineDeviceList; }
  int NumOfflineDevice() const { return static_cast<int>(m_strOfflineDeviceList.size()); }
  QString GetOfflineDeviceAt(int i) const { return m_strOfflineDeviceList.value(i); }
  void AddOfflineDevice(const QString& v) { m_strOfflineDeviceList.append(v); }
  void RemoveOfflineDeviceeAt(int i) {
    if (i >= 0 && i < m_strOfflineDeviceList.size()) m_strOfflineDeviceList.removeAt(i);
  }
  void SetTempPswdChange(bool on) { m_bTempPswdChange = on; }
  bool GetTempPswdChange() const { return m_bTempPswdChange; }
  void SetPswdChangedTime(const QString& v) { m_strPswdChangedDateTime = v; }
  QString GetPswdChangedTime() const { return m_strPswdChangedDateTime; }

 private:
  int m_nUID;
  QString m_strName;
  QString m_strPassword;
  QString m_strLanguage;
  QString m_strFirstName;
  QString m_strLastName;
  QString m_strPhoneNum;
  QString m_strEmail;
  bool m_bDsplyTimeZone = false;
  bool m_bDsplyWarning = true;
  ZtAutoDeletePtrList<CRoleObj> m_RolesList;
  bool m_bUserNameModified = false;
  bool m_bAlarmNotification = false;
  int m_nAlarmSnoozeSpin = 10;
  bool m_bAlarmMinorCB = false;
  // Flags, whatever the names say: the names are the stored record's.
  bool m_pAlarmNormalCB = false;
  bool m_pAlarmMajorCB = false;
  bool m_pAlarmCritical = false;
  QString m_strUserExportDir;
  QString m_strUserExportFormat;
  QString m_strUserExportImageDir;
  QString m_strUserExportImageFormat;
  bool m_bWarnOfflineStartup = false;
  QStringList m_strOfflineTypeList;
  QStringList m_strOfflineDeviceList;
  bool m_bTempPswdChange = false;
  QString m_strPswdChangedDateTime;
};

#endif
