// GuiAlarmCfgAg.h: the alarm configuration GUI agent "GuiAlarmCfgAg": the configuration of one alarm
// input, or of every input of an alarm array, and the array's input states.
#ifndef ZT_GUIAGENTS_GUIALARMCFGAG_H
#define ZT_GUIAGENTS_GUIALARMCFGAG_H

#include "AlarmControlAsync.h"
#include "System/GuiAlarmCfgAg.h"
#include "System/GuiAlarmCfgAgAdmin.h"
#include "System/GuiBaseAg.h"
#include "System/RkTypes.h"

#include <QList>
#include <QString>

/// One instance per process. A device with one alarm input is reached through its AlarmControl
/// service, an alarm array through its AlarmArrayConfiguration service, one action per input. A
/// configuration it sends is a fresh value with the defaults in the fields it does not set. The
/// array operations append to the caller's lists (indexed by input from 0) and report the
/// physical input plus 1; the single-input form reports it unchanged. Every operation returns
/// false at once for a null device and without a message when the device or its service cannot
/// be had; a failed action writes a debug line, logs the exception, shows one of the base's
/// device messages and returns false, keeping what was appended. It never hands itself to a
/// service agent as a sink. GUI thread; blocks until the device answers.
class CGuiAlarmCfgAg : public ZtProcessWidePlugin<CGuiAlarmCfgAg, CGuiBaseAg>,
                       public AlarmControlAsync,
                       public IGuiAlarmCfgAg,
                       public IGuiAlarmCfgAgAdmin {
 public:
  CGuiAlarmCfgAg() = default;
  ~CGuiAlarmCfgAg() override = default;
  CGuiAlarmCfgAg(const CGuiAlarmCfgAg&) = delete;
  CGuiAlarmCfgAg& operator=(const CGuiAlarmCfgAg&) = delete;

  // The plug-in's count; the sink part is uncounted.
  using CRefCnt::AddRef;
  using ZtProcessWidePlugin<CGuiAlarmCfgAg, CGuiBaseAg>::Release;
  using AlarmControlAsync::QueryInterface;

  QString GetPluginName() override { return QLatin1String(STR_ALARMCFG_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Reads the input's present configuration and sends it back with these four fields changed, so
  /// severity and physical input stay as the device holds them; false when either call fails.
  bool SendConfiguration(COnlineDeviceObj* pDevice, RK_INT32 bPolarity, RK_BOOL bEnabled,
                         RK_INT32 bSupervised, RK_UINT32 nDwellTime) override;
  /// The engine's part (IGuiAlarmCfgAg).
  bool GetConfiguration(COnlineDeviceObj* pDevice, RK_INT32& bPolarity, RK_BOOL& bEnabled,
                        RK_INT32& bSupervised, RK_UINT32& nDwellTime, RK_INT32& nInput) override;
  /// Resets the input's configuration, then reads the restored values.
  virtual bool RestoreDefaults(COnlineDeviceObj* pDevice, RK_INT32& bPolarity, RK_BOOL& bEnabled,
                               RK_INT32& bSupervised, RK_UINT32& nDwellTime, RK_INT32& nInput);
  /// Input i gets the i-th entries of the lists over its present configuration, as above; false,
  /// nothing sent, when the lists differ in length. Empty lists send nothing and succeed.
  bool SendArrayConfiguration(COnlineDeviceObj* pDevice, QList<int> bPolarity, QList<int> bEnabled,
                              QList<int> bSupervised, QList<unsigned int> nDwellTime) override;
  bool SendArrayConfiguration(COnlineDeviceObj* pDevice, RK_UINT32 nIndex, RK_INT32 bPolarity,
                              RK_BOOL bEnabled, RK_INT32 bSupervised, RK_UINT32 nDwellTime) override;
  /// The engine's part (IGuiAlarmCfgAg): false, the lists as they were, for an array of size 0;
  /// the message only with `bWarnUser`.
  bool GetArrayConfiguration(COnlineDeviceObj* pDevice, QList<int>& bPolarity, QList<int>& bEnabled,
                             QList<int>& bSupervised, QList<unsigned int>& nDwellTime, QList<int>& nInput,
                             bool bWarnUser) override;
  /// Resets every input, then reads them all.
  virtual bool RestoreArrayDefaults(COnlineDeviceObj* pDevice, QList<int>& bPolarity, QList<int>& bEnabled,
                                    QList<int>& bSupervised, QList<unsigned int>& nDwellTime,
                                    QList<int>& nInput);
  virtual bool GetArrayConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, QList<int>& bPolarity,
                              QList<int>& bEnabled, QList<int>& bSupervised, QList<unsigned int>& nDwellTime,
                              QList<int>& nInput, bool bWarnUser);
  /// The state of every input the array reports; -1 for one it has no state for.
  virtual bool GetArrayStates(COnlineDeviceObj* pDevice, QList<int>& states);
  /// Resets input `nIndex`, then reads it.
  virtual bool RestoreArrayDefaults(COnlineDeviceObj* pDevice, int nIndex, RK_INT32& bPolarity,
                                    RK_BOOL& bEnabled, RK_INT32& bSupervised, RK_UINT32& nDwellTime,
                                    RK_INT32& nInput);
  /// The integer id mapped to its interface GUID and answered as the GUID query is; -2 and null
  /// for an id without one.
  E_RESULT QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) override;

  /// Reads the single input's configuration through `pAgent` into the outputs.
  bool GetConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, RK_INT32& bPolarity, RK_BOOL& bEnabled,
                 RK_INT32& bSupervised, RK_UINT32& nDwellTime, RK_INT32& nInput);
};

#endif
