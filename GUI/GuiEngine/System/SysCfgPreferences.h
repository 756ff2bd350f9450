// SysCfgPreferences.h: the console's copy of the system configuration that the administration's
// system page shows and stores beside the system manager's keys: the time and mail servers, the
// video overlays and watermark, the password rules, the picture-quality setting, the external
// authentication switch and the sound on device notifications. It sits beside the session's
// preference record; the PTZ lock defaults are ZtPtzLockDefaults. Every getter hands out a copy
// taken under the record's mutex, every setter stores its own copy under it. Any thread.
#ifndef ZT_GUIENGINE_SYSCFGPREFERENCES_H
#define ZT_GUIENGINE_SYSCFGPREFERENCES_H

#include "GuiEngineExport.h"

#include <QMutex>
#include <QString>

#include <cstdint>

class GUIENGINE_EXPORT CSysCfgPreferences {
 public:
  static CSysCfgPreferences* Instance();

  QString GetNTPServer() const;
  void SetNTPServer(const QString& server);
  QString GetSMTPServer() const;
  void SetSMTPServer(const QString& server);
  std::int16_t GetCameraNameOverlay() const;
  void SetCameraNameOverlay(std::int16_t index);
  std::int16_t GetTimeStampOverlay() const;
  void SetTimeStampOverlay(std::int16_t index);
  std::int16_t GetWaterMarkCbIndex() const;
  void SetWaterMarkCbIndex(std::int16_t index);
  bool GetWaterMarkOverlayOffBtn() const;
  void SetWaterMarkOverlayOffBtn(bool checked);
  bool GetWaterMarkOverlayOnBtn() const;
  void SetWaterMarkOverlayOnBtn(bool checked);
  QString GetOverlayWatermark() const;
  void SetOverlayWatermark(const QString& text);
  /// Colours as 32-bit ARGB, alpha in the top byte.
  std::uint32_t GetCameraNameFontColor() const;
  void SetCameraNameFontColor(std::uint32_t argb);
  std::uint32_t GetDateTimeFontColor() const;
  void SetDateTimeFontColor(std::uint32_t argb);
  std::uint32_t GetWatermarkFontColor() const;
  void SetWatermarkFontColor(std::uint32_t argb);
  bool GetPswdConfigEnabled() const;
  void SetPswdConfigEnabled(bool on);
  bool GetPswdLenEnabled() const;
  void SetPswdLenEnabled(bool on);
  int GetPswdLength() const;
  void SetPswdLength(int length);
  int GetPswdExpDays() const;
  void SetPswdExpDays(int days);
  int GetPswdExpWarning() const;
  void SetPswdExpWarning(int days);
  QString GetPictureQualitySetting() const;
  void SetPictureQualitySetting(const QString& xml);
  /// External authentication: the console's own password rules do not apply while it is on.
  bool GetLDAPEnabled() const;
  void SetLDAPEnabled(bool on);
  bool SoundDeviceNotification() const;
  void SetSoundDeviceNotification(bool on);

  CSysCfgPreferences(const CSysCfgPreferences&) = delete;
  CSysCfgPreferences& operator=(const CSysCfgPreferences&) = delete;

 private:
  CSysCfgPreferences() = default;

  mutable QMutex m_mutex;
  QString m_ntpServer;
  QString m_smtpServer;
  std::int16_t m_cameraNameOverlay = 0;
  std::int16_t m_timeStampOverlay = 0;
  std::int16_t m_watermarkIndex = 0;
  bool m_watermarkOff = true;
  bool m_watermarkOn = false;
  QString m_watermark;
  std::uint32_t m_cameraNameColor = 0xFFFFFFFFU;
  std::uint32_t m_dateTimeColor = 0xFFFFFFFFU;
  std::uint32_t m_watermarkColor = 0xFFFFFFFFU;
  bool m_pswdExpOn = false;
  bool m_pswdLenOn = false;
  int m_pswdLength = 8;
  int m_pswdExpDays = 90;
  int m_pswdExpWarning = 7;
  QString m_pictureQuality;
  bool m_ldap = false;
  bool m_soundNotification = false;
};

#endif
