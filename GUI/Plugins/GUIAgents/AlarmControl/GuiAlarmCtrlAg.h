// GuiAlarmCtrlAg.h: the alarm subscription GUI agent "GuiAlarmCtrlAg": subscribes the console to one
// service's events of a device and cancels such a subscription.
#ifndef ZT_GUIAGENTS_GUIALARMCTRLAG_H
#define ZT_GUIAGENTS_GUIALARMCTRLAG_H

#include "AlarmControlAsync.h"
#include "System/AlarmSubscriberAg.h"
#include "System/GuiBaseAg.h"

#include <QString>

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_ALARMCTRL_AGENT = "GuiAlarmCtrlAg";

/// One instance per request. Both operations are synchronous: a subscription (kAlarmSubscriptionSeconds)
/// names the engine's alarm subscription as its event receiver and is handed to it once the device
/// accepted it; a cancellation is not told to it. A device that cannot be had or lacks the
/// service does nothing; a failure is logged and not passed on. It never hands itself to a
/// service agent as a sink. GUI thread; blocks until the device answers.
class CGuiAlarmCtrlAg : public ZtPerRequestPlugin<CGuiAlarmCtrlAg, CGuiBaseAg>,
                        public AlarmControlAsync,
                        public IAlarmSubscriberAg {
 public:
  CGuiAlarmCtrlAg() = default;
  ~CGuiAlarmCtrlAg() override;
  CGuiAlarmCtrlAg(const CGuiAlarmCtrlAg&) = delete;
  CGuiAlarmCtrlAg& operator=(const CGuiAlarmCtrlAg&) = delete;

  // The plug-in's count; the sink part is uncounted.
  using CRefCnt::AddRef;
  using ZtPerRequestPlugin<CGuiAlarmCtrlAg, CGuiBaseAg>::Release;
  using AlarmControlAsync::OnSubscriptionError;
  using AlarmControlAsync::QueryInterface;

  QString GetPluginName() override { return QLatin1String(STR_ALARMCTRL_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  void Subscribe(COnlineDeviceObj* pDevice, QString strServiceType) override;
  void Unsubscribe(COnlineDeviceObj* pDevice, QString strSID, QString strServiceType) override;
  /// Lets the device agent go: the next operation fetches a fresh one.
  void OnCancelSubscriptionAsync() override;
  void OnQueryVariableAsync(const char* /*name*/, const char* /*value*/) override {}
  // Take a result code: the control interface's handlers of these names stay as they are.
  virtual void OnQueryError(E_RESULT /*result*/) {}
  virtual void OnSubscriptionError(E_RESULT /*result*/) {}

  /// The integer id mapped to its interface GUID and answered as the GUID query is; -2 and null
  /// for an id without one.
  E_RESULT QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) override;

 private:
  ServiceAgent* m_pServiceAgent = nullptr;
};

#endif
