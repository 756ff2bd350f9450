// GuiRelayCfgAg.h: the relay configuration GUI agent "GuiRelayCfgAg": relays triggered, their pulse
// settings read, written and reset, and a device's alarm and relay associations in two check lists.
#ifndef ZT_GUIAGENTS_GUIRELAYCFGAG_H
#define ZT_GUIAGENTS_GUIRELAYCFGAG_H

#include "System/GuiBaseAg.h"
#include "System/GuiRelayCfgAg.h"
#include "System/GuiRelayCfgAgAdmin.h"
#include "System/RkTypes.h"

#include <QList>
#include <QString>

class QTreeWidget;

/// One instance per process. Single relays through the relay control service, relay arrays through
/// the relay array configuration service (relays numbered from 0, physical outputs reported from
/// 1), associations through the alarm relay configuration service. Every operation fetches its
/// service agent and releases it before it returns. A missing device or service agent gives false
/// without a message; a framework failure writes its debug line, logs the exception, shows the
/// device message and gives false. GUI thread; blocks until the device answers.
class CGuiRelayCfgAg : public ZtProcessWidePlugin<CGuiRelayCfgAg, CGuiBaseAg>,
                       public IGuiRelayCfgAg,
                       public IGuiRelayCfgAgAdmin {
 public:
  CGuiRelayCfgAg() = default;
  ~CGuiRelayCfgAg() override = default;
  CGuiRelayCfgAg(const CGuiRelayCfgAg&) = delete;
  CGuiRelayCfgAg& operator=(const CGuiRelayCfgAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_RELAYCFG_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// The engine's part (IGuiRelayCfgAg): triggers the device's relay with mode 4.
  bool TriggerRelay(COnlineDeviceObj* pDevice) override;
  /// The engine's part (IGuiRelayCfgAg): triggers relay `nArrayIndex` of the array with mode 4.
  bool TriggerRelayArray(COnlineDeviceObj* pDevice, int nArrayIndex) override;
  /// Appends one check-list row per alarm and per relay association of the device (name, number,
  /// checked when enabled), every one the device holds; `bSelectable` sets or clears the rows'
  /// selectable flag.
  bool InitAlarmRelayListViews(COnlineDeviceObj* pDevice, bool bSelectable, QTreeWidget* pAlarmLV,
                               QTreeWidget* pRelayLV) override;
  /// Replaces the device's associations by the rows of the two lists (column 1 read as a decimal
  /// number, 0 when it is none).
  bool SaveAlarmRelayListViews(COnlineDeviceObj* pDevice, QTreeWidget* pAlarmLV,
                               QTreeWidget* pRelayLV) override;
  bool SendConfiguration(COnlineDeviceObj* pDevice, RK_UINT32 nPeriod, RK_UINT32 nCycles, RK_UINT32 nPulses,
                         RK_UINT32 nMode) override;
  /// The engine's part (IGuiRelayCfgAg): the relay's settings; `nOutput` is its physical output as
  /// the device numbers it.
  bool GetConfiguration(COnlineDeviceObj* pDevice, RK_UINT32& nPeriod, RK_UINT32& nCycles, RK_UINT32& nPulses,
                        RK_UINT32& nMode, RK_INT32& nOutput) override;
  /// Resets the relay, then reads the restored settings.
  bool RestoreDefaults(COnlineDeviceObj* pDevice, RK_UINT32& nPeriod, RK_UINT32& nCycles, RK_UINT32& nPulses,
                       RK_UINT32& nMode, RK_INT32& nOutput) override;
  /// The reading of GetConfiguration on a relay control agent already held.
  virtual bool GetConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, RK_UINT32& nPeriod,
                         RK_UINT32& nCycles, RK_UINT32& nPulses, RK_UINT32& nMode, RK_INT32& nOutput);
  /// Writes relay i of the array from the i-th entries of the lists; false, nothing sent, when the
  /// lists differ in length. A failure leaves the relays already written as they are.
  bool SendArrayConfiguration(COnlineDeviceObj* pDevice, QList<unsigned int> nPeriod,
                              QList<unsigned int> nCycles, QList<unsigned int> nPulses,
                              QList<unsigned int> nMode) override;
  bool SendArrayConfiguration(COnlineDeviceObj* pDevice, RK_UINT32 nIndex, RK_UINT32 nPeriod,
                              RK_UINT32 nCycles, RK_UINT32 nPulses, RK_UINT32 nMode) override;
  /// The engine's part (IGuiRelayCfgAg): appends every relay's settings to the lists, physical
  /// outputs plus one; false for an empty array.
  bool GetArrayConfiguration(COnlineDeviceObj* pDevice, QList<unsigned int>& nPeriod,
                             QList<unsigned int>& nCycles, QList<unsigned int>& nPulses,
                             QList<unsigned int>& nMode, QList<int>& nOutput) override;
  /// Resets the whole array, then appends the restored settings as GetArrayConfiguration does.
  virtual bool RestoreArrayDefaults(COnlineDeviceObj* pDevice, QList<unsigned int>& nPeriod,
                                    QList<unsigned int>& nCycles, QList<unsigned int>& nPulses,
                                    QList<unsigned int>& nMode, QList<int>& nOutput);
  /// The reading of GetArrayConfiguration on a relay array agent already held.
  virtual bool GetArrayConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, QList<unsigned int>& nPeriod,
                              QList<unsigned int>& nCycles, QList<unsigned int>& nPulses,
                              QList<unsigned int>& nMode, QList<int>& nOutput);
  /// Resets relay `nIndex` of the array and reads its restored settings (physical output plus one).
  virtual bool RestoreArrayDefaults(COnlineDeviceObj* pDevice, int nIndex, RK_UINT32& nPeriod,
                                    RK_UINT32& nCycles, RK_UINT32& nPulses, RK_UINT32& nMode,
                                    RK_INT32& nOutput);
};

#endif
