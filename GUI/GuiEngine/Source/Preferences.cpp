// Preferences.cpp: the session's preferences under their mutex.
#include "System/Preferences.h"

#include "System/DataStore.h"
#include "System/SysCfgPreferences.h"
#include "System/UserSettings.h"

#include <QMutexLocker>
#include <QRegularExpression>

// Holds the session's preferences so that several threads can read and change them, with m_mutex
// guarding the fields. Most text goes through Get and Set, which lock for themselves, so methods
// already holding the mutex work on the fields directly. A few values reach beyond this object:
// the DM mode and the mail settings are read from the user settings, the mail server falls back to
// the system configuration, and the password length rule is kept there entirely.
QString CPreferences::Get(const QString& field) const {
  QMutexLocker lock(&m_mutex);
  QString copy = field;
  copy.detach();  // a deep copy: the caller's text shares nothing with the guarded one
  return copy;
}

// The field is one of this object's own members, passed by reference and touched only under the
// lock. Detaching after the assignment gives it a buffer of its own, so the caller's string and
// the guarded one no longer share data.
void CPreferences::Set(QString& field, const QString& value) {
  QMutexLocker lock(&m_mutex);
  field = value;
  field.detach();
}

QString CPreferences::GetUserID() const { return Get(m_userId); }
void CPreferences::SetUserID(const QString& id) { Set(m_userId, id); }
QString CPreferences::GetUserName() const { return Get(m_userName); }
void CPreferences::SetUserName(const QString& name) { Set(m_userName, name); }
QString CPreferences::GetUserLanguage() const { return Get(m_language); }
void CPreferences::SetUserLanguage(const QString& language) { Set(m_language, language); }
QString CPreferences::GetStyleName() const { return Get(m_style); }
void CPreferences::SetStyleName(const QString& style) { Set(m_style, style); }
// The comparison is exact, including case and the space; any other style name, or an empty one,
// counts as not DUI.
bool CPreferences::IsDUIStyle() const { return GetStyleName() == QLatin1String("DUI Style"); }
bool CPreferences::GetShowSplash() const {
  QMutexLocker lock(&m_mutex);
  return m_showSplash;
}
void CPreferences::SetShowSplash(bool show) {
  QMutexLocker lock(&m_mutex);
  m_showSplash = show;
}
QString CPreferences::GetExportDirectory() const { return Get(m_exportDir); }
void CPreferences::SetExportDirectory(const QString& dir) { Set(m_exportDir, dir); }
QString CPreferences::GetExportFormat() const { return Get(m_exportFormat); }
void CPreferences::SetExportFormat(const QString& format) { Set(m_exportFormat, format); }
QString CPreferences::GetImageExportDirectory() const { return Get(m_imageExportDir); }
void CPreferences::SetImageExportDirectory(const QString& dir) { Set(m_imageExportDir, dir); }
QString CPreferences::GetImageExportFormat() const { return Get(m_imageExportFormat); }
void CPreferences::SetImageExportFormat(const QString& format) { Set(m_imageExportFormat, format); }

QString CPreferences::GetTempFileDir() const { return Get(m_tempFileDir); }
void CPreferences::SetTempFileDir(const QString& dir) { Set(m_tempFileDir, dir); }

int CPreferences::GetManualRecordDuration() const {
  QMutexLocker lock(&m_mutex);
  return m_manualRecordDuration;
}
void CPreferences::SetManualRecordDuration(int seconds) {
  QMutexLocker lock(&m_mutex);
  m_manualRecordDuration = seconds;
}
int CPreferences::GetSnoozeMinutes() const {
  QMutexLocker lock(&m_mutex);
  return m_snoozeMinutes;
}
void CPreferences::SetSnoozeMinutes(int minutes) {
  QMutexLocker lock(&m_mutex);
  m_snoozeMinutes = minutes;
}
int CPreferences::GetMaxLiveExport() const {
  QMutexLocker lock(&m_mutex);
  return m_maxLiveExport;
}
void CPreferences::SetMaxLiveExport(int count) {
  QMutexLocker lock(&m_mutex);
  m_maxLiveExport = count;
}

namespace {
const char* const kUseDMPreference = "UseDM";
bool IsDMMode(int mode) { return mode >= 0 && mode <= 2; }
}  // namespace

int CPreferences::GetUseDM() const {
  QMutexLocker lock(&m_mutex);
  return m_useDM;
}
void CPreferences::SetUseDM(int mode) {
  // A mode outside 0 to 2 is dropped whole: the field, the stored preference and the data store's
  // mode all keep their earlier values.
  if (!IsDMMode(mode)) return;
  {
    // The inner block releases the mutex before the settings and the data store are called, so
    // other readers are not held up by them and neither call runs with the lock held.
    QMutexLocker lock(&m_mutex);
    m_useDM = mode;
  }
  CUserSettings::SetAppPreference(QLatin1String(kUseDMPreference), QString::number(mode));
  // The device manager's own test reads the session's mode: the choice counts from now on.
  CDataStore::Instance()->m_nDMMode.store(mode);
}
// Loads the stored mode into the session. Missing or non-numeric text fails the conversion, and a
// number such as 7 fails the range test; in both cases the current mode stays. A valid value goes
// through SetUseDM, which also writes it back and updates the data store's mode.
void CPreferences::ReadUseDM() {
  bool ok = false;
  const int stored = CUserSettings::GetAppPreference(QLatin1String(kUseDMPreference)).toInt(&ok);
  if (ok && IsDMMode(stored)) SetUseDM(stored);
}

QString CPreferences::GetSMTPServer() const {
  // The session's own server is copied out first, so the lock is already free when the system
  // configuration is asked. An empty own value means that the system-wide server applies.
  QString own = Get(m_smtpServer);
  return own.isEmpty() ? CSysCfgPreferences::Instance()->GetSMTPServer() : own;
}
void CPreferences::SetSMTPServer(const QString& server) { Set(m_smtpServer, server); }
QStringList CPreferences::GetEmailList() const {
  QMutexLocker lock(&m_mutex);
  QStringList copy;
  // Copying the list alone would share its strings with the guarded one; building each from its
  // characters gives the caller separate text.
  for (const QString& address : m_emailList) copy << QString(address.constData(), address.size());
  return copy;
}
void CPreferences::SetEmailList(const QStringList& addresses) {
  QStringList copy;
  // The copy is built before the lock is taken, which keeps the locked part down to one
  // assignment.
  for (const QString& address : addresses) copy << QString(address.constData(), address.size());
  QMutexLocker lock(&m_mutex);
  m_emailList = copy;
}
void CPreferences::ReadMailPreferences() {
  // A value of blanks only is trimmed to empty, so GetSMTPServer then answers with the system's
  // server.
  SetSMTPServer(CUserSettings::GetUserPreference(QStringLiteral("SMTPServer")).trimmed());
  static const QRegularExpression separator(QStringLiteral("[,;]"));
  QStringList addresses;
  // Commas and semicolons both separate, and empty parts are skipped: "a; b,,c" gives a, b and c.
  // An empty preference yields an empty list, which replaces the earlier one.
  for (const QString& part : CUserSettings::GetUserPreference(QStringLiteral("EmailList")).split(separator)) {
    const QString address = part.trimmed();
    if (!address.isEmpty()) addresses << address;
  }
  SetEmailList(addresses);
}

// Forgets the identity fields under one lock, so no getter can run halfway through. Everything
// else, such as export folders, filters and mail settings, keeps its value until it is set again.
void CPreferences::ClearUser() {
  QMutexLocker lock(&m_mutex);
  m_userId.clear();
  m_userName.clear();
  m_language.clear();
  m_userPassword.clear();
}

bool CPreferences::GetUseFilters() const {
  QMutexLocker lock(&m_mutex);
  return m_useFilters;
}
void CPreferences::SetUseFilters(bool use) {
  QMutexLocker lock(&m_mutex);
  m_useFilters = use;
}
bool CPreferences::GetShowCameraGrp() const {
  QMutexLocker lock(&m_mutex);
  return m_showCameraGrp;
}
void CPreferences::SetShowCameraGrp(bool show) {
  QMutexLocker lock(&m_mutex);
  m_showCameraGrp = show;
}
void CPreferences::SetFilterCamGrps(const QStringList& groups) {
  QMutexLocker lock(&m_mutex);
  m_filterCamGrps = groups;
}
bool CPreferences::FindFilterCamGrp(const QString& group) const {
  QMutexLocker lock(&m_mutex);
  // Matches a whole group name, case included; with no groups set the answer is false.
  return m_filterCamGrps.contains(group);
}

bool CPreferences::GetWarningFlag(int flag) const {
  // The flag is an array index, so it is checked before use; one out of range reads as false here
  // and is ignored by SetWarningFlag.
  if (flag < 0 || flag >= kWarningFlagCount) return false;
  QMutexLocker lock(&m_mutex);
  return m_warningFlags[flag];
}

void CPreferences::SetWarningFlag(int flag, bool shown) {
  if (flag < 0 || flag >= kWarningFlagCount) return;
  QMutexLocker lock(&m_mutex);
  m_warningFlags[flag] = shown;
}

bool CPreferences::GetWarnFlags() const {
  QMutexLocker lock(&m_mutex);
  // True only if every flag is set; the first clear one decides the answer.
  for (bool shown : m_warningFlags) {
    if (!shown) return false;
  }
  return true;
}

QString CPreferences::GetUserPassword() const { return Get(m_userPassword); }
void CPreferences::SetUserPassword(const QString& password) { Set(m_userPassword, password); }

CPreferences::NewUserDefaults CPreferences::GetNewUserDefaults() const {
  QMutexLocker lock(&m_mutex);
  NewUserDefaults copy = m_newUser;
  // The struct copy still shares its text buffers with m_newUser, so each listed string is
  // detached while the lock is held. A text field added to the struct has to be listed here as
  // well to be separated.
  for (QString* text : {&copy.language, &copy.exportDir, &copy.exportFormat, &copy.imageExportDir,
                        &copy.imageExportFormat, &copy.offlineTypes, &copy.offlineDevices}) {
    text->detach();
  }
  return copy;
}

void CPreferences::SetNewUserDefaults(const NewUserDefaults& defaults) {
  QMutexLocker lock(&m_mutex);
  m_newUser = defaults;
}

// Get locks and copies this one field, without copying the whole set of defaults.
QString CPreferences::GetDefaultLanguage() const { return Get(m_newUser.language); }

// One rule for the console: the one the administration's system page reads and stores.
bool CPreferences::GetPswdLenEnabled() const { return CSysCfgPreferences::Instance()->GetPswdLenEnabled(); }
void CPreferences::SetPswdLenEnabled(bool on) { CSysCfgPreferences::Instance()->SetPswdLenEnabled(on); }
int CPreferences::GetMinPswdLen() const { return CSysCfgPreferences::Instance()->GetPswdLength(); }
void CPreferences::SetMinPswdLen(int length) { CSysCfgPreferences::Instance()->SetPswdLength(length); }
// Unlike the length rule above, this flag lives in this object and needs its mutex.
bool CPreferences::GetPswdChangeLocked() const {
  QMutexLocker lock(&m_mutex);
  return m_bPswdChangeLocked;
}
void CPreferences::SetPswdChangeLocked(bool locked) {
  QMutexLocker lock(&m_mutex);
  m_bPswdChangeLocked = locked;
}

// The whole structure is copied under one lock, so a reader gets settings from a single
// SetLiveAlarm call, not a mix of two.
CPreferences::LiveAlarm CPreferences::GetLiveAlarm() const {
  QMutexLocker lock(&m_mutex);
  return m_liveAlarm;
}
void CPreferences::SetLiveAlarm(const LiveAlarm& alarm) {
  QMutexLocker lock(&m_mutex);
  m_liveAlarm = alarm;
}

int CPreferences::GetAdminFilterType() const {
  QMutexLocker lock(&m_mutex);
  return m_adminFilterType;
}

// The type is stored without a range check, so its meaning rests with the callers.
void CPreferences::SetAdminFilterType(int type) {
  QMutexLocker lock(&m_mutex);
  m_adminFilterType = type;
}

QString CPreferences::GetAdminFilter1() const { return Get(m_adminFilter1); }
void CPreferences::SetAdminFilter1(const QString& value) { Set(m_adminFilter1, value); }
QString CPreferences::GetAdminFilter2() const { return Get(m_adminFilter2); }
void CPreferences::SetAdminFilter2(const QString& value) { Set(m_adminFilter2, value); }

bool CPreferences::GetAdminFilterBoxShown() const {
  QMutexLocker lock(&m_mutex);
  return m_adminFilterBoxShown;
}

void CPreferences::SetAdminFilterBoxShown(bool shown) {
  QMutexLocker lock(&m_mutex);
  m_adminFilterBoxShown = shown;
}

bool CPreferences::GetShowOfflineDevices() const {
  QMutexLocker lock(&m_mutex);
  return m_showOfflineDevices;
}

// Changes the session's value only; unlike SetUseDM, it writes nothing to the user settings.
void CPreferences::SetShowOfflineDevices(bool show) {
  QMutexLocker lock(&m_mutex);
  m_showOfflineDevices = show;
}
