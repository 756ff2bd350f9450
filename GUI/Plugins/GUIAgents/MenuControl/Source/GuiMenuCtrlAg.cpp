// GuiMenuCtrlAg.cpp: a camera's on-screen menu through its MenuControl service.
#include "GuiMenuCtrlAg.h"

#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/InterfaceIds.h"
#include "System/MenuControlAgent.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 1, "GuiMenuCtrlAg is per-client");

namespace {

// The agent holds no interface of its own for these calls: it is reached through its class's
// table.
MenuControlAgent* AsMenu(ServiceAgent* agent) { return static_cast<MenuControlAgent*>(agent); }

}  // namespace

CGuiMenuCtrlAg::~CGuiMenuCtrlAg() {
  if (m_pServiceAgent != nullptr) {
    // The device agent may outlive this agent: no reply may find the sink gone.
    m_pServiceAgent->ClearControlAsync();
    m_pServiceAgent->Release(-1);
    m_pServiceAgent = nullptr;
  }
}

void CGuiMenuCtrlAg::SetServiceAgent() {
  if (!hasDevice()) return;
  try {
    SetAgent();
    if (m_pServiceAgent != nullptr) {
      if (!m_bDeviceAgentReset) return;
      // The agent belongs to the device agent the base let go: it is no longer this one's.
      m_pServiceAgent->ClearControlAsync();
      m_pServiceAgent->Release(-1);
      m_pServiceAgent = nullptr;
    }
    if (m_pDeviceAgent == nullptr) return;
    const QByteArray type = GetMenuControlService().toLatin1();
    if (type.isEmpty()) return;
    m_pServiceAgent = m_pDeviceAgent->GetServiceAgent(type.constData());
    if (m_pServiceAgent == nullptr) return;
    m_bDeviceAgentReset = false;
    const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
    m_pServiceAgent->SetUserID(user.constData());
    m_pServiceAgent->SetControlAsync(static_cast<ControlAsync*>(this));
  } catch (const CRkException&) {
    // The base logs its own failures; the operation goes on with what is held.
  }
}

void CGuiMenuCtrlAg::PrepFinalRelease() {
  if (m_pServiceAgent != nullptr) m_pServiceAgent->ClearControlAsync();
}

namespace {

// Sends through `agent` when there is one; false only when it threw.
template <class Send>
bool SendMenu(ServiceAgent* agent, Send send) {
  if (agent == nullptr) return true;
  try {
    send(AsMenu(agent));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
  return true;
}

}  // namespace

void CGuiMenuCtrlAg::up() {
  SetServiceAgent();
  SendMenu(m_pServiceAgent, [](MenuControlAgent* a) { a->VScrollAsync(0); });
}

void CGuiMenuCtrlAg::down() {
  SetServiceAgent();
  SendMenu(m_pServiceAgent, [](MenuControlAgent* a) { a->VScrollAsync(1); });
}

void CGuiMenuCtrlAg::left() {
  SetServiceAgent();
  SendMenu(m_pServiceAgent, [](MenuControlAgent* a) { a->HScrollAsync(0); });
}

void CGuiMenuCtrlAg::right() {
  SetServiceAgent();
  SendMenu(m_pServiceAgent, [](MenuControlAgent* a) { a->HScrollAsync(1); });
}

bool CGuiMenuCtrlAg::openMenu() {
  SetServiceAgent();
  return SendMenu(m_pServiceAgent, [](MenuControlAgent* a) { a->EnterMenuAsync(); });
}

bool CGuiMenuCtrlAg::closeMenu() {
  SetServiceAgent();
  return SendMenu(m_pServiceAgent, [](MenuControlAgent* a) { a->ExitMenuAsync(); });
}

void CGuiMenuCtrlAg::escape() {
  SetServiceAgent();
  SendMenu(m_pServiceAgent, [](MenuControlAgent* a) { a->EscapeAsync(); });
}

void CGuiMenuCtrlAg::select() {
  SetServiceAgent();
  SendMenu(m_pServiceAgent, [](MenuControlAgent* a) { a->SelectAsync(); });
}

E_RESULT CGuiMenuCtrlAg::QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  // An id without a GUID names no interface of this object.
  const CRkGuid iid = ZENTORR::QiInterfaceIdToGuid(id);
  if (iid.IsEmpty()) {
    *out = nullptr;
    return ZT_RESULT::kNoInterface;
  }
  return QueryInterface(iid, out);
}

ZT_GUI_PLUGIN_ENTRY(CGuiMenuCtrlAg)
