// ScriptRunView.cpp: the script runner's command and dialog.
#include "ScriptRunView.h"

#include "RunCommandActions.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ScriptSelectionDlg.h"
#include "System/Utility.h"

#include <QAction>
#include <QMainWindow>

// Offers the script command in a main window and opens the script selection dialog when it is
// triggered. Initialize() checks the right, builds the actions from the description file and
// connects them to ExecuteScriptSlot(). The dialog is made at the first click, reused afterwards
// and released in the destructor.
const char* const CScriptRunView::m_strExecuteScriptXML = "Packages/ViewServices/ExecuteScript.xml";
const char* const CScriptRunView::kScriptRight =
    "urn:schemas-varno-com#action#ScriptManager#ScriptControl#ExecuteScript";

// Clears the member before the release and lets no framework exception out, since one leaving a
// destructor would end the program.
CScriptRunView::~CScriptRunView() {
  if (m_pScriptSelectionDlg != nullptr) {
    CScriptSelectionDlg* dialog = m_pScriptSelectionDlg;
    m_pScriptSelectionDlg = nullptr;
    try {
      dialog->Release(-1);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
}

void CScriptRunView::Initialize(QWidget* mainWidget, QWidget* /*tabWidget*/) {
  QMainWindow* window = runcommands::CommandWindow(mainWidget, {QString::fromLatin1(kScriptRight)});
  // Without a window no action is built, so the slot is never connected.
  if (window == nullptr) return;
  runcommands::ForEachViewService(
      QString::fromLatin1(m_strExecuteScriptXML),
      [this, window](QDomElement* element) {
        return GetViewServices(window, element, QStringLiteral("ExecuteScript"));
      },
      [this](QAction* action) { ConnectActions(action); });
}

// Only the action named "executeScript" is connected; null is ignored.
void CScriptRunView::ConnectActions(QAction* action) {
  if (action != nullptr && action->objectName() == QLatin1String("executeScript"))
    connectExecuteScript(action);
}

void CScriptRunView::connectExecuteScript(QAction* action) {
  connect(action, SIGNAL(triggered()), this, SLOT(ExecuteScriptSlot()));
}

void CScriptRunView::ExecuteScriptSlot() {
  // Starts empty at each click, whereas the script name is a member and carries over from one run
  // to the next.
  QString strScriptID;
  try {
    if (m_pScriptSelectionDlg == nullptr) {
      IZtPlugin* p = nullptr;
      // Nothing is stored on failure, so a later click tries to make the dialog again.
      if (CFactory::Instance()->CreatePluginByName("ScriptSelectionDlg", &p) != 1 || p == nullptr) return;
      m_pScriptSelectionDlg = static_cast<CScriptSelectionDlg*>(p);
    }
    m_pScriptSelectionDlg->Initialize(CUtility::MainWidget(), &m_strScriptName, &strScriptID, true);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
