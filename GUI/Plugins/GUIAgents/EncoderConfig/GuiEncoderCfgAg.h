// GuiEncoderCfgAg.h: the encoder configuration GUI agent "GuiEncoderCfgAg": an encoder's relay
// follow and serial settings, its identify command, and the settings pages of wireless and
// gateway devices.
#ifndef ZT_GUIAGENTS_GUIENCODERCFGAG_H
#define ZT_GUIAGENTS_GUIENCODERCFGAG_H

#include "System/GuiBaseAg.h"
#include "System/GuiEncoderCfgAg.h"
#include "System/GuiEncoderCfgAgAdmin.h"
#include "System/RkTypes.h"

#include <QString>

class COnlineDeviceObj;
class ServiceAgent;

/// One instance per process. The encoder and wireless configuration services are reached through
/// the device's service agents; a write first reads the device's configuration and changes only
/// what it is given. The gateway's configuration service is called directly over SOAP, only at a
/// web location on the gateway's own address, with no message on failure. Every object an
/// operation obtains is released before it returns. GUI thread; blocks until answered.
class CGuiEncoderCfgAg : public ZtProcessWidePlugin<CGuiEncoderCfgAg, CGuiBaseAg>,
                         public IGuiEncoderCfgAg,
                         public IGuiEncoderCfgAgAdmin {
 public:
  CGuiEncoderCfgAg() = default;
  ~CGuiEncoderCfgAg() override = default;
  CGuiEncoderCfgAg(const CGuiEncoderCfgAg&) = delete;
  CGuiEncoderCfgAg& operator=(const CGuiEncoderCfgAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_ENCODERCFG_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Writes the relay follow of the three alarm inputs and the serial settings.
  bool SendConfiguration(COnlineDeviceObj* pDevice, RK_BOOL bAlarm1Mode, RK_BOOL bAlarm2Mode,
                         RK_BOOL bAlarm3Mode, int nBps, int nDataBits, int nParity, int nStopBits) override;
  /// Writes the serial settings; the relay follow keeps the device's values.
  bool SendConfiguration(COnlineDeviceObj* pDevice, int nBps, int nDataBits, int nParity,
                         int nStopBits) override;
  /// The engine's part (IGuiEncoderCfgAg).
  bool GetConfiguration(COnlineDeviceObj* pDevice, RK_BOOL& bAlarm1Mode, RK_BOOL& bAlarm2Mode,
                        RK_BOOL& bAlarm3Mode, RK_BOOL& bAlarmModeConfigurable, int& nBps, int& nDataBits,
                        int& nParity, int& nStopBits) override;
  /// Resets the configuration and reads the restored one.
  virtual bool RestoreDefaults(COnlineDeviceObj* pDevice, RK_BOOL& bAlarm1Mode, RK_BOOL& bAlarm2Mode,
                               RK_BOOL& bAlarm3Mode, RK_BOOL& bAlarmModeConfigurable, int& nBps,
                               int& nDataBits, int& nParity, int& nStopBits);
  bool Identify(COnlineDeviceObj* pDevice) override;
  /// The wireless device's settings page; `strURL` is emptied first, and true with an empty text
  /// when the device answers with none.
  virtual bool GetWirelessPresentationURL(COnlineDeviceObj* pDevice, QString& strURL);
  /// The gateway's settings page; false, the text untouched, on any failure.
  virtual bool GetUniversalPresentationURL(COnlineDeviceObj* pDevice, QString& strPresentationURL);
  /// The settings page of the camera `pCamDevice` as a channel of the gateway `pGDADevice`.
  virtual bool GetUniversalPresentationURLForCamera(COnlineDeviceObj* pGDADevice,
                                                    COnlineDeviceObj* pCamDevice,
                                                    QString& strPresentationURL);

  /// The reading of GetConfiguration and RestoreDefaults on `pAgent`.
  bool GetConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, RK_BOOL& bAlarm1Mode, RK_BOOL& bAlarm2Mode,
                 RK_BOOL& bAlarm3Mode, RK_BOOL& bAlarmModeConfigurable, int& nBps, int& nDataBits,
                 int& nParity, int& nStopBits);

 private:
  // The bound device's service agent of `type` with the user id set (one reference for the
  // caller), or null when the device agent or the service agent cannot be had.
  ServiceAgent* BoundAgent(COnlineDeviceObj* pDevice, const QString& type);
  bool WriteConfiguration(COnlineDeviceObj* pDevice, const RK_BOOL* alarms, int nBps, int nDataBits,
                          int nParity, int nStopBits);
};

#endif
