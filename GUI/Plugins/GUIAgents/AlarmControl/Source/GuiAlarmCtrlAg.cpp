// GuiAlarmCtrlAg.cpp: event subscriptions of a device's service for the console's alarm subscription.
#include "GuiAlarmCtrlAg.h"

#include "AlarmSubscription.h"
#include "System/InterfaceIds.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 1, "GuiAlarmCtrlAg is per-client");

CGuiAlarmCtrlAg::~CGuiAlarmCtrlAg() { alarmsubscription::Drop(&m_pServiceAgent); }

void CGuiAlarmCtrlAg::Subscribe(COnlineDeviceObj* pDevice, QString strServiceType) {
  alarmsubscription::Subscribe(this, &m_pServiceAgent, pDevice, strServiceType);
}

void CGuiAlarmCtrlAg::Unsubscribe(COnlineDeviceObj* pDevice, QString strSID, QString strServiceType) {
  alarmsubscription::Unsubscribe(this, &m_pServiceAgent, pDevice, strSID, strServiceType);
}

void CGuiAlarmCtrlAg::OnCancelSubscriptionAsync() { ClearAgent(); }

E_RESULT CGuiAlarmCtrlAg::QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  // An id without a GUID names no interface of this object.
  const CRkGuid iid = ZENTORR::QiInterfaceIdToGuid(id);
  if (iid.IsEmpty()) {
    *out = nullptr;
    return ZT_RESULT::kNoInterface;
  }
  return QueryInterface(iid, out);
}

ZT_GUI_PLUGIN_ENTRY(CGuiAlarmCtrlAg)
