// GuiNVRCfgAg.h: the recorder configuration GUI agent "GuiNVRCfgAg": a recorder's storage days,
// pruning, retention per recording priority and storage capacity.
#ifndef ZT_GUIAGENTS_GUINVRCFGAG_H
#define ZT_GUIAGENTS_GUINVRCFGAG_H

#include "System/GuiBaseAg.h"
#include "System/GuiNVRCfgAg.h"
#include "System/GuiNVRCfgAgAdmin.h"
#include "System/RkTypes.h"

#include <QString>

/// One instance per process. Reads and writes a recorder's NVR configuration (read, change the
/// given fields, write back), restores its defaults, makes it identify itself and reads its
/// storage capacity from its storage-node information. Every operation returns false without a
/// message when the device or its service cannot be had; a failed action writes a debug line,
/// logs the exception, shows one of the base's device messages and returns false. GUI thread;
/// blocks until the recorder answers.
class CGuiNVRCfgAg : public ZtProcessWidePlugin<CGuiNVRCfgAg, CGuiBaseAg>,
                     public IGuiNVRCfgAg,
                     public IGuiNVRCfgAgAdmin {
 public:
  CGuiNVRCfgAg() = default;
  ~CGuiNVRCfgAg() override = default;
  CGuiNVRCfgAg(const CGuiNVRCfgAg&) = delete;
  CGuiNVRCfgAg& operator=(const CGuiNVRCfgAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_NVRCFG_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Writes pruning, the estimated storage time (hours) and both storage days into the
  /// recorder's present configuration; every other field stays as the recorder has it.
  bool SendConfiguration(COnlineDeviceObj* pDevice, RK_UINT32 nEstMinStorage, bool bPruneEnabled,
                         RK_UINT32 nPruneDelay, RK_UINT32 nDelVideo, RK_UINT32 nDelLockedVideo) override;
  /// The recorder's values; `nEstMinStorage` is 0 after a failure. The engine's part (IGuiNVRCfgAg).
  bool GetConfiguration(COnlineDeviceObj* pDevice, RK_UINT32& nEstMinStorage, bool& bPruneEnabled,
                        RK_UINT32& nPruneDelay, RK_UINT32& nDelVideo, RK_UINT32& nDelLockedVideo) override;
  /// Resets the recorder's configuration, then reads the restored values.
  virtual bool RestoreDefaults(COnlineDeviceObj* pDevice, RK_UINT32& nEstMinStorage, bool& bPruneEnabled,
                               RK_UINT32& nPruneDelay, RK_UINT32& nDelVideo, RK_UINT32& nDelLockedVideo);
  bool Identify(COnlineDeviceObj* pDevice) override;
  /// The retention limit per priority (continuous, locked, alarm): a limit of 0 days reads as
  /// not set, its number then the estimated storage in days (at least 1).
  virtual bool GetPrivacySettings(COnlineDeviceObj* pDevice, RK_UINT32& nOstrelStorDelay,
                                  RK_BOOL& bContinuous, RK_UINT32& nContinuous, RK_BOOL& bLocked,
                                  RK_UINT32& nLocked, RK_BOOL& bAlarm, RK_UINT32& nAlarm,
                                  RK_BOOL& bOstrelStorAlarm);
  /// Writes the limits (0 days for a limit not set) and the pruning threshold: the alarm
  /// priority when `bOstrelStorAlarm`, else the continuous one.
  virtual bool SetPrivacySettings(COnlineDeviceObj* pDevice, RK_UINT32 nOstrelStorDelay, RK_BOOL bContinuous,
                                  RK_UINT32 nContinuous, RK_BOOL bLocked, RK_UINT32 nLocked, RK_BOOL bAlarm,
                                  RK_UINT32 nAlarm, RK_BOOL bOstrelStorAlarm, RK_UINT32 nEstStorageTime);
  /// The storage capacity the recorder's storage-node information reports.
  bool GetHDCapacity(COnlineDeviceObj* pDevice, RK_UINT32& nTotalStorage) override;

  /// Reads the configuration through `pAgent` into the outputs.
  bool GetConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, RK_UINT32& nEstMinStorage,
                 bool& bPruneEnabled, RK_UINT32& nPruneDelay, RK_UINT32& nDelVideo,
                 RK_UINT32& nDelLockedVideo);
};

#endif
