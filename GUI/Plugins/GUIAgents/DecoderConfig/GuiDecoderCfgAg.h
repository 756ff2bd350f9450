// GuiDecoderCfgAg.h: the decoder configuration GUI agent "GuiDecoderCfgAg": a video decoder's
// language, relay follow and serial port, its identification, and a network display decoder's file.
#ifndef ZT_GUIAGENTS_GUIDECODERCFGAG_H
#define ZT_GUIAGENTS_GUIDECODERCFGAG_H

#include "System/GuiBaseAg.h"
#include "System/GuiDecoderCfgAg.h"
#include "System/GuiDecoderCfgAgAdmin.h"
#include "System/RkTypes.h"

#include <QString>

/// One instance per process, on the decoder configuration service (the display file on the
/// WXRConfiguration service). Every operation fetches its service agent and releases it, and the
/// value it made through "ZtFactory", before it returns; without that factory the operations that
/// need a value give false. A missing device or service agent gives false without a message; a
/// framework failure writes its debug line, logs the exception, shows the device message and gives
/// false. GUI thread; blocks until the device answers.
class CGuiDecoderCfgAg : public ZtProcessWidePlugin<CGuiDecoderCfgAg, CGuiBaseAg>,
                         public IGuiDecoderCfgAg,
                         public IGuiDecoderCfgAgAdmin {
 public:
  CGuiDecoderCfgAg() = default;
  ~CGuiDecoderCfgAg() override = default;
  CGuiDecoderCfgAg(const CGuiDecoderCfgAg&) = delete;
  CGuiDecoderCfgAg& operator=(const CGuiDecoderCfgAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_DECODERCFG_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Writes a new configuration of these values; `strNetwork` is not used.
  bool SendConfiguration(COnlineDeviceObj* pDevice, QString strLanguage, RK_BOOL bAlarm1Mode,
                         RK_BOOL bAlarm2Mode, RK_BOOL bAlarm3Mode, int nBps, int nDataBits, int nParity,
                         int nStopBits, QString strNetwork) override;
  /// The engine's part (IGuiDecoderCfgAg).
  bool GetConfiguration(COnlineDeviceObj* pDevice, QString& strLanguage, RK_BOOL& bAlarm1Mode,
                        RK_BOOL& bAlarm2Mode, RK_BOOL& bAlarm3Mode, int& nBps, int& nDataBits, int& nParity,
                        int& nStopBits) override;
  /// Resets the decoder, then reads the restored configuration.
  virtual bool RestoreDefaults(COnlineDeviceObj* pDevice, QString& strLanguage, RK_BOOL& bAlarm1Mode,
                               RK_BOOL& bAlarm2Mode, RK_BOOL& bAlarm3Mode, int& nBps, int& nDataBits,
                               int& nParity, int& nStopBits);
  bool Identify(COnlineDeviceObj* pDevice) override;
  /// Publishes a private copy of `strFile` in "./public/WXR/" for the decoder to fetch; the copy
  /// is gone again when the call returns, whatever the outcome (a successful send empties the
  /// directory).
  bool SendTXRConfiguration(COnlineDeviceObj* pDevice, QString strFile) override;
  /// Resets the decoder configuration service of a network display decoder.
  virtual bool RestoreTXRDefaults(COnlineDeviceObj* pDevice);

  /// The reading of GetConfiguration on a decoder configuration agent already held.
  bool GetConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, QString& strLanguage, RK_BOOL& bAlarm1Mode,
                 RK_BOOL& bAlarm2Mode, RK_BOOL& bAlarm3Mode, int& nBps, int& nDataBits, int& nParity,
                 int& nStopBits);
};

#endif
