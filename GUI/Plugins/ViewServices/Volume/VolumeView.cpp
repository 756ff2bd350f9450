// VolumeView.cpp: the volume control's command.
#include "VolumeView.h"

#include "RunCommandActions.h"

#include <QAction>
#include <QMainWindow>

#include <cstring>

// Adds the volume command to the main window and opens the dialog when it is triggered. Initialize
// walks the view services of the XML file with two callbacks, one that gets the action and one
// that connects it.
const char* const CVolumeView::m_strVolumeCtrlXML = "Packages/ViewServices/VolumeCtrl.xml";

void CVolumeView::Initialize(QWidget* pMainWidget, QWidget* /*tabWidget*/) {
  // The exact class name is compared, so a subclass of QMainWindow is turned away too.
  if (pMainWidget == nullptr || std::strcmp(pMainWidget->metaObject()->className(), "QMainWindow") != 0)
    return;
  auto* window = static_cast<QMainWindow*>(pMainWidget);
  runcommands::ForEachViewService(
      QString::fromLatin1(m_strVolumeCtrlXML),
      [this, window](QDomElement* element) {
        return GetViewServices(window, element, QStringLiteral("VolumeCtrl"));
      },
      [this](QAction* action) { ConnectActions(action); });
}

void CVolumeView::ConnectActions(QAction* pAction) {
  if (pAction != nullptr && pAction->objectName() == QLatin1String("volumeCtrl")) connectVolumeCtrl(pAction);
}

void CVolumeView::connectVolumeCtrl(QAction* pVolumeCtrl) {
  // Connecting the same action twice would open the dialog twice per trigger.
  connect(pVolumeCtrl, SIGNAL(triggered()), this, SLOT(VolumeCtrlSlot()));
}

void CVolumeView::VolumeCtrlSlot() { m_VolumeCtrlDlg.Initialize(nullptr); }
