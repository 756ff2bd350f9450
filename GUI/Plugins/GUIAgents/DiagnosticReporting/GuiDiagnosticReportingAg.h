// GuiDiagnosticReportingAg.h: the diagnostic reporting GUI agent "GuiDiagnosticReportingAg": a device's
// diagnostic states as diagnostic objects, one diagnostic state record, and event subscriptions.
#ifndef ZT_GUIAGENTS_GUIDIAGNOSTICREPORTINGAG_H
#define ZT_GUIAGENTS_GUIDIAGNOSTICREPORTINGAG_H

#include "DiagnosticReportingAsync.h"
#include "System/AlarmSubscriberAg.h"
#include "System/DiagnosticClearerAg.h"
#include "System/GuiBaseAg.h"
#include "System/GuiDiagnosticReportingAg.h"
#include "System/RkTypes.h"
#include "System/ZtPtrList.h"

#include <QString>

class CRkDiagnostic;
class CRkDiagStatesQuery;
class DiagnosticState;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_DIAGREPORTING_AGENT = "GuiDiagnosticReportingAg";

/// One instance per request; every call synchronous. The diagnostics a device sends are XML forms
/// that name their own class: only classes of the diagnostic types libraries are created, and an
/// object is kept only when it is a diagnostic; anything else is released and logged. The list's
/// owner gets one reference of each object appended. A failure is logged and not passed on: the
/// list keeps what was appended before it, a state record stays as it was. Subscriptions go as
/// the alarm subscription agent's do. It never hands itself to a service agent as a sink. GUI
/// thread; blocks until the device answers.
class CGuiDiagnosticReportingAg : public ZtPerRequestPlugin<CGuiDiagnosticReportingAg, CGuiBaseAg>,
                                  public DiagnosticReportingAsync,
                                  public IAlarmSubscriberAg,
                                  public IGuiDiagnosticReportingAg,
                                  public IDiagnosticClearerAg {
 public:
  CGuiDiagnosticReportingAg() = default;
  ~CGuiDiagnosticReportingAg() override;
  CGuiDiagnosticReportingAg(const CGuiDiagnosticReportingAg&) = delete;
  CGuiDiagnosticReportingAg& operator=(const CGuiDiagnosticReportingAg&) = delete;

  // The plug-in's count; the sink part is uncounted.
  using CRefCnt::AddRef;
  using ZtPerRequestPlugin<CGuiDiagnosticReportingAg, CGuiBaseAg>::Release;
  using DiagnosticReportingAsync::OnSubscriptionError;
  using DiagnosticReportingAsync::QueryInterface;

  QString GetPluginName() override { return QLatin1String(STR_DIAGREPORTING_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  void Subscribe(COnlineDeviceObj* pDevice, QString strServiceType) override;
  void Unsubscribe(COnlineDeviceObj* pDevice, QString strSID, QString strServiceType) override;
  virtual void GetDiagnosticState(COnlineDeviceObj* pDevice, QString reportId,
                                  DiagnosticState* diagnosticState);
  void GetRkDiagnostics(COnlineDeviceObj* pDevice, CRkDiagStatesQuery* diagQuery,
                        ZtPtrList<CRkDiagnostic>* rkDiagnosticList) override;
  void ClearDiagnosticState(COnlineDeviceObj* pDevice, RK_INT32 diagId) override;
  /// The device's own diagnostics (context `deviceUdn`, then `varnodeviceudn`, each when not
  /// empty); the models "RX470" and "MVS2300" are asked with an empty query. Empty texts of the
  /// answer are skipped.
  virtual void GetCurrentDiagnostics(COnlineDeviceObj* pDevice, ZtPtrList<CRkDiagnostic>* rkDiagnosticList,
                                     QString deviceUdn, QString varnodeviceudn);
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
  /// Binds the device and its DiagnosticReporting service agent into m_pServiceAgent.
  bool Bind(COnlineDeviceObj* pDevice);
  void Unbind();
  void ReadDiagnostics(COnlineDeviceObj* pDevice, CRkDiagStatesQuery* query, ZtPtrList<CRkDiagnostic>* list,
                       bool skipEmpty);

  ServiceAgent* m_pServiceAgent = nullptr;
};

#endif
