// RelayRunView.cpp: the relay runner's command, dialog and trigger.
#include "RelayRunView.h"

#include "RunCommandActions.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiRelayCfgAg.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RelaySelectionDlg.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QAction>
#include <QMainWindow>

// Offers the relay command in a main window, lets the user pick a relay and triggers it.
// Initialize() builds the actions from the description file and connects them to
// ExecuteRelaySlot(), which makes the selection dialog at first use and keeps it. The pick arrives
// later through the dialog's signal in RelaySelected(), which checks the right for that device and
// borrows the relay agent for one call.
const char* const CRelayRunView::m_strExecuteRelayXML = "Packages/ViewServices/ExecuteRelay.xml";
const char* const CRelayRunView::kRelayRight = "urn:schemas-varno-com#action#Relay#RelayControl#TriggerRelay";
const char* const CRelayRunView::kRelayArrayRight =
    "urn:schemas-varno-com#action#RelayArray#RelayArrayConfiguration#TriggerRelay";

// The member is cleared before the release, so nothing reached from there finds the old pointer.
// The exception is caught because one leaving a destructor would end the program.
CRelayRunView::~CRelayRunView() {
  if (m_pRelaySelectionDlg != nullptr) {
    CRelaySelectionDlg* dialog = m_pRelaySelectionDlg;
    m_pRelaySelectionDlg = nullptr;
    try {
      dialog->Release(-1);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
}

void CRelayRunView::Initialize(QWidget* mainWidget, QWidget* /*tabWidget*/) {
  // Either right is enough here and no device is named; the check for the picked device comes in
  // RelaySelected().
  QMainWindow* window = runcommands::CommandWindow(
      mainWidget, {QString::fromLatin1(kRelayRight), QString::fromLatin1(kRelayArrayRight)});
  if (window == nullptr) return;
  runcommands::ForEachViewService(
      QString::fromLatin1(m_strExecuteRelayXML),
      [this, window](QDomElement* element) {
        return GetViewServices(window, element, QStringLiteral("ExecuteRelay"));
      },
      [this](QAction* action) { ConnectActions(action); });
}

// The object name decides; null and actions of another name are left alone.
void CRelayRunView::ConnectActions(QAction* action) {
  if (action != nullptr && action->objectName() == QLatin1String("executeRelay")) connectExecuteRelay(action);
}

// Connect an action only once: a second connection would run the slot twice for one click.
void CRelayRunView::connectExecuteRelay(QAction* action) {
  connect(action, SIGNAL(triggered()), this, SLOT(ExecuteRelaySlot()));
}

void CRelayRunView::ExecuteRelaySlot() {
  try {
    if (m_pRelaySelectionDlg == nullptr) {
      IZtPlugin* p = nullptr;
      // On failure the member stays null, so the next click tries again.
      if (CFactory::Instance()->CreatePluginByName("RelaySelectionDlg", &p) != 1 || p == nullptr) return;
      m_pRelaySelectionDlg = static_cast<CRelaySelectionDlg*>(p);
      // Only here, so that the dialog's signal reaches the runner once however often it opens.
      connect(static_cast<QObject*>(m_pRelaySelectionDlg), SIGNAL(RelaySelected(COnlineDeviceObj*, int)),
              this, SLOT(RelaySelected(COnlineDeviceObj*, int)));
    }
    m_pRelaySelectionDlg->Initialize(CUtility::MainWidget(), &m_pRelayDevice, m_nArrayIndex, true);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CRelayRunView::RelaySelected(COnlineDeviceObj* pDevice, int nArrayIndex) {
  if (pDevice == nullptr) return;
  // The command is offered for either right; the trigger needs the one of the relay's own kind, for
  // this device.
  const char* right = nArrayIndex < 0 ? kRelayRight : kRelayArrayRight;
  // With index 2 the array right is checked against the array's UDN, with -1 the relay right
  // against the relay's own.
  if (!CDataStore::Instance()->CheckAccess(QString::fromLatin1(right), QStringLiteral("SYS_PERM_DeviceUdn"),
                                           pDevice->GetUdn()))
    return;
  try {
    IZtPlugin* p = nullptr;
    if (CFactory::Instance()->CreatePluginByName(STR_RELAYCFG_AGENT, &p) != 1 || p == nullptr) return;
    // A plug-in under the agent's name that is not the agent counts as no agent: given back untouched.
    IGuiRelayCfgAg* agent = AsRelayCfgAgent(p);
    // The inner try keeps a failing trigger from skipping the release below.
    try {
      if (agent != nullptr && nArrayIndex < 0) {
        agent->TriggerRelay(pDevice);
      } else if (agent != nullptr) {
        agent->TriggerRelayArray(pDevice, nArrayIndex);
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    p->Release(-1);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
