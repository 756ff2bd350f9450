// SysCfgPreferences.cpp: the console's copy of the system configuration.
#include "System/SysCfgPreferences.h"

#include <QMutexLocker>

// Texts are copied in and out, never shared: another thread may hold the copy it was given.
CSysCfgPreferences* CSysCfgPreferences::Instance() {
  // A local static is built on the first call, and the language makes threads that arrive together
  // wait until it is ready. Callers share this one object and must not delete it; it is destroyed
  // at normal process exit.
  static CSysCfgPreferences record;
  return &record;
}

QString CSysCfgPreferences::GetNTPServer() const {
  // The lock lasts until the return value has been built, as locals are destroyed only after that,
  // so the text cannot change midway through the copy.
  const QMutexLocker lock(&m_mutex);
  // Building from characters and length allocates a new buffer. A plain return of m_ntpServer
  // would only raise the reference count of Qt's implicitly shared data.
  return QString(m_ntpServer.constData(), m_ntpServer.size());
}
void CSysCfgPreferences::SetNTPServer(const QString& server) {
  const QMutexLocker lock(&m_mutex);
  // The new buffer is filled before the old one is dropped, and the caller's string shares nothing
  // with the member afterwards.
  m_ntpServer = QString(server.constData(), server.size());
}
QString CSysCfgPreferences::GetSMTPServer() const {
  const QMutexLocker lock(&m_mutex);
  return QString(m_smtpServer.constData(), m_smtpServer.size());
}
void CSysCfgPreferences::SetSMTPServer(const QString& server) {
  const QMutexLocker lock(&m_mutex);
  m_smtpServer = QString(server.constData(), server.size());
}
// Each accessor locks for one value alone, so two calls in a row may straddle another thread's
// change and return values that were never set together.
std::int16_t CSysCfgPreferences::GetCameraNameOverlay() const {
  const QMutexLocker lock(&m_mutex);
  return m_cameraNameOverlay;
}
// The number is stored as given, with no range check, so limits are the caller's to keep.
void CSysCfgPreferences::SetCameraNameOverlay(std::int16_t v) {
  const QMutexLocker lock(&m_mutex);
  m_cameraNameOverlay = v;
}
std::int16_t CSysCfgPreferences::GetTimeStampOverlay() const {
  const QMutexLocker lock(&m_mutex);
  return m_timeStampOverlay;
}
void CSysCfgPreferences::SetTimeStampOverlay(std::int16_t v) {
  const QMutexLocker lock(&m_mutex);
  m_timeStampOverlay = v;
}
std::int16_t CSysCfgPreferences::GetWaterMarkCbIndex() const {
  const QMutexLocker lock(&m_mutex);
  return m_watermarkIndex;
}
void CSysCfgPreferences::SetWaterMarkCbIndex(std::int16_t v) {
  const QMutexLocker lock(&m_mutex);
  m_watermarkIndex = v;
}
bool CSysCfgPreferences::GetWaterMarkOverlayOffBtn() const {
  const QMutexLocker lock(&m_mutex);
  return m_watermarkOff;
}
// Leaves m_watermarkOn alone, as the setter of that flag leaves this one; a caller that wants the
// two to be opposites must set both.
void CSysCfgPreferences::SetWaterMarkOverlayOffBtn(bool v) {
  const QMutexLocker lock(&m_mutex);
  m_watermarkOff = v;
}
bool CSysCfgPreferences::GetWaterMarkOverlayOnBtn() const {
  const QMutexLocker lock(&m_mutex);
  return m_watermarkOn;
}
void CSysCfgPreferences::SetWaterMarkOverlayOnBtn(bool v) {
  const QMutexLocker lock(&m_mutex);
  m_watermarkOn = v;
}
QString CSysCfgPreferences::GetOverlayWatermark() const {
  const QMutexLocker lock(&m_mutex);
  return QString(m_watermark.constData(), m_watermark.size());
}
void CSysCfgPreferences::SetOverlayWatermark(const QString& v) {
  const QMutexLocker lock(&m_mutex);
  m_watermark = QString(v.constData(), v.size());
}
std::uint32_t CSysCfgPreferences::GetCameraNameFontColor() const {
  const QMutexLocker lock(&m_mutex);
  return m_cameraNameColor;
}
void CSysCfgPreferences::SetCameraNameFontColor(std::uint32_t v) {
  const QMutexLocker lock(&m_mutex);
  m_cameraNameColor = v;
}
std::uint32_t CSysCfgPreferences::GetDateTimeFontColor() const {
  const QMutexLocker lock(&m_mutex);
  return m_dateTimeColor;
}
void CSysCfgPreferences::SetDateTimeFontColor(std::uint32_t v) {
  const QMutexLocker lock(&m_mutex);
  m_dateTimeColor = v;
}
std::uint32_t CSysCfgPreferences::GetWatermarkFontColor() const {
  const QMutexLocker lock(&m_mutex);
  return m_watermarkColor;
}
void CSysCfgPreferences::SetWatermarkFontColor(std::uint32_t v) {
  const QMutexLocker lock(&m_mutex);
  m_watermarkColor = v;
}
// Reads m_pswdExpOn, the flag SetPswdConfigEnabled writes; m_pswdLenOn is independent of it.
bool CSysCfgPreferences::GetPswdConfigEnabled() const {
  const QMutexLocker lock(&m_mutex);
  return m_pswdExpOn;
}
void CSysCfgPreferences::SetPswdConfigEnabled(bool v) {
  const QMutexLocker lock(&m_mutex);
  m_pswdExpOn = v;
}
bool CSysCfgPreferences::GetPswdLenEnabled() const {
  const QMutexLocker lock(&m_mutex);
  return m_pswdLenOn;
}
// Switching this off leaves m_pswdLength in place, so a later switch on finds the earlier length
// again.
void CSysCfgPreferences::SetPswdLenEnabled(bool v) {
  const QMutexLocker lock(&m_mutex);
  m_pswdLenOn = v;
}
int CSysCfgPreferences::GetPswdLength() const {
  const QMutexLocker lock(&m_mutex);
  return m_pswdLength;
}
void CSysCfgPreferences::SetPswdLength(int v) {
  const QMutexLocker lock(&m_mutex);
  m_pswdLength = v;
}
int CSysCfgPreferences::GetPswdExpDays() const {
  const QMutexLocker lock(&m_mutex);
  return m_pswdExpDays;
}
void CSysCfgPreferences::SetPswdExpDays(int v) {
  const QMutexLocker lock(&m_mutex);
  m_pswdExpDays = v;
}
int CSysCfgPreferences::GetPswdExpWarning() const {
  const QMutexLocker lock(&m_mutex);
  return m_pswdExpWarning;
}
// Stored without a look at m_pswdExpDays; the order in which the two are set does not matter.
void CSysCfgPreferences::SetPswdExpWarning(int v) {
  const QMutexLocker lock(&m_mutex);
  m_pswdExpWarning = v;
}
QString CSysCfgPreferences::GetPictureQualitySetting() const {
  const QMutexLocker lock(&m_mutex);
  // Passing the size keeps an embedded null character, where the pointer alone would end the text
  // there.
  return QString(m_pictureQuality.constData(), m_pictureQuality.size());
}
void CSysCfgPreferences::SetPictureQualitySetting(const QString& v) {
  const QMutexLocker lock(&m_mutex);
  m_pictureQuality = QString(v.constData(), v.size());
}
bool CSysCfgPreferences::GetLDAPEnabled() const {
  const QMutexLocker lock(&m_mutex);
  return m_ldap;
}
void CSysCfgPreferences::SetLDAPEnabled(bool v) {
  const QMutexLocker lock(&m_mutex);
  m_ldap = v;
}
bool CSysCfgPreferences::SoundDeviceNotification() const {
  const QMutexLocker lock(&m_mutex);
  return m_soundNotification;
}
// Nothing is signalled here, so code that acts on the flag must read it again to notice a change.
void CSysCfgPreferences::SetSoundDeviceNotification(bool on) {
  const QMutexLocker lock(&m_mutex);
  m_soundNotification = on;
}
