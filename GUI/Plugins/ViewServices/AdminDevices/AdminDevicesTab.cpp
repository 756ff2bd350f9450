// AdminDevicesTab.cpp: the devices tab's plug-in side: its page, the two stages of its set-up and
// the posted event that starts the second.
#include "AdminDevicesTab.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"
#include "System/ZtDlgBase.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Asks the tab for the set-up that waits for the page's first showing.
class CInitAdminTab : public QEvent {
 public:
  CInitAdminTab() : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kAdminInitTab)) {}
};

// The catalogue's text for a handler that failed; empty when the catalogue lacks it.
QString FailedEventText() {
  // The text obtained here is released once it has been evaluated. The inner block ends the
  // evaluator's life before that, so that it does not outlive the text it worked on.
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, MSG_ERROR_ADMIN_DEVICE_EVENT_0);
  if (text == nullptr) return QString();
  std::string words;
  {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  text->Release(-1);
  return QString::fromUtf8(words.c_str());
}

// Searches the page at any depth by object name and type. A page without such a widget gives null,
// which is why the members filled from here are tested before use.
template <class T>
T* Child(QWidget* page, const char* name) {
  return page == nullptr ? nullptr : page->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

CAdminDevicesTab::CAdminDevicesTab() { setObjectName(QStringLiteral("CAdminDevicesTab")); }

// The timer is also a child of the tab; deleting it here takes it off the parent's list, so it is
// not deleted twice. The tree plug-in's reference, taken in the second stage, is given back here.
CAdminDevicesTab::~CAdminDevicesTab() {
  m_SelectedDevicesList.clear();
  if (m_AttrTimer != nullptr) m_AttrTimer->stop();
  delete m_AttrTimer;
  m_AttrTimer = nullptr;
  if (m_pTreeViewWidget != nullptr) m_pTreeViewWidget->Release(-1);
  m_pTreeViewWidget = nullptr;
  m_LocationsList.clear();
}

QString CAdminDevicesTab::Text(const char* key) {
  return SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
}

// First stage: loads the page, adds it to the tab widget and finds the stack and the list. The
// rest waits until the page is first shown. A further call returns the page already loaded and
// ignores its arguments; after a failed load nothing is kept, so the next call tries again.
QWidget* CAdminDevicesTab::InitDeviceTab(QTabWidget* pTabWidget, QPushButton* pApplyBtn) {
  if (!m_pDevCfgDlg.isNull()) return m_pDevCfgDlg;
  m_pDevCfgDlg =
      SlotLoadDialog(QStringLiteral("fDUIAdminDeviceTab.ui"), pTabWidget, QStringLiteral("AdminDevicesDlg"),
                     QStringLiteral("adminDeviceTab"), QString(), QString());
  if (m_pDevCfgDlg.isNull()) return nullptr;
  if (pTabWidget != nullptr)
    pTabWidget->addTab(m_pDevCfgDlg, m_pDevCfgDlg->windowIcon(), m_pDevCfgDlg->windowTitle());
  // The filter has to be in place before the page is shown, because the Show event starts the
  // second stage.
  m_pDevCfgDlg->installEventFilter(this);
  if (m_pTypeStack == nullptr) {
    m_pTypeStack = Child<QStackedWidget>(m_pDevCfgDlg, "typeStack");
    if (m_pTypeStack != nullptr) m_pTypeStack->setCurrentIndex(NO_TYPE);
  }
  // Taken once, at loading. PermissionState relies on it to decide whether rights are asked at
  // all.
  m_bDmOnline = CUtility::DMIsAvailable();
  m_pApplyBtn = pApplyBtn;
  if (m_pDeviceListView == nullptr) {
    m_pDeviceListView = Child<QTreeWidget>(m_pDevCfgDlg, "deviceListView");
    if (m_pDeviceListView != nullptr) {
      m_pDeviceListView->setSortingEnabled(true);
      if (QTreeWidgetItem* header = m_pDeviceListView->headerItem()) {
        header->setText(0, Text("DEVICE_HEADER"));
        header->setText(1, Text("TYPE_HEADER"));
      }
      m_pDeviceListView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
      if (pTabWidget != nullptr) QWidget::setTabOrder(pTabWidget, m_pDeviceListView);
      m_pDeviceListView->setRootIsDecorated(false);
    }
  }
  return m_pDevCfgDlg;
}

// Second stage, which needs the page and the Apply button from the first. The remaining widgets
// are found first, then the panels, the filter and the drops are set up on them.
void CAdminDevicesTab::InitDeviceTab() {
  if (m_pDevCfgDlg.isNull()) return;
  if (m_pTreeViewWidget == nullptr) {
    try {
      // The reference is held until the destructor. If the plug-in cannot be had, the failure is
      // logged and the set-up goes on; the moves in the tree test the pointer.
      m_pTreeViewWidget = CFactory::Instance()->GetPlugin("TreeViewWidget");
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      m_pTreeViewWidget = nullptr;
    }
  }
  m_strSaveQuesTr = Text("ADMIN_SAVE_DEVICE");
  m_strEmptyNameTr = Text("ADMIN_ER_DEVICE_NAME");
  m_strDuplicateNameTr = Text("ADMIN_WR_DEVICE_NAME");
  m_strDeleteQuesTr = Text("ADMIN_DELETE_DEVICE");
  m_strOfflineNoSaveTr = Text("ADMIN_DEVICE_OFFLINE_SAVE");
  m_strVarnoBaseType = CDataStore::Instance()->GetDeviceTypeForKey(QStringLiteral("VARNO_BASE"));
  // The filter controls take the stored filter over once they exist; until then the tree follows it.
  m_nFilterType = CDataStore::Instance()->GetPreferences()->GetAdminFilterType();
  if (m_pDeviceAttrBox == nullptr) m_pDeviceAttrBox = Child<QGroupBox>(m_pDevCfgDlg, "deviceAttributeBox");
  if (m_pDeviceAttrBox2 == nullptr) m_pDeviceAttrBox2 = Child<QGroupBox>(m_pDevCfgDlg, "deviceAttributeBox2");
  if (m_pDevicePermWarning == nullptr) {
    m_pDevicePermWarning = Child<QLabel>(m_pDevCfgDlg, "devicePermWarning");
    if (m_pDevicePermWarning != nullptr) m_pDevicePermWarning->hide();
  }
  if (m_pDeviceNameEdit == nullptr) {
    m_pDeviceNameEdit = Child<QLineEdit>(m_pDevCfgDlg, "deviceNameEdit");
    if (m_pDeviceNameEdit != nullptr) {
      // Stays disabled until a device is filled and EnableControls opens it.
      m_pDeviceNameEdit->setEnabled(false);
      connect(m_pDeviceNameEdit, SIGNAL(textChanged(const QString&)), this,
              SLOT(DeviceNameTextChged(const QString&)));
    }
  }
  if (m_pFilter2LV == nullptr) m_pFilter2LV = Child<QWidget>(m_pDevCfgDlg, "filter2LV");
  if (m_pDeviceListView != nullptr) {
    if (m_AttrTimer == nullptr) {
      m_AttrTimer = new QTimer(this);  // NOLINT(cppcoreguidelines-owning-memory): deleted by the destructor
      connect(m_AttrTimer, SIGNAL(timeout()), this, SLOT(TimeUpInitControls()));
    }
    m_pDeviceListView->installEventFilter(this);
    if (m_pFilter2LV != nullptr) QWidget::setTabOrder(m_pFilter2LV, m_pDeviceListView);
    m_pDeviceListView->sortItems(0, Qt::AscendingOrder);
    // A click on the row that is already current emits no currentItemChanged, so itemClicked is
    // connected as well; a click on a new row emits both. Unlike the lookups, these connections
    // have no guard: a second run of this stage would have each signal handled twice.
    connect(m_pDeviceListView, SIGNAL(currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)), this,
            SLOT(DeviceListViewCurrentChgd(QTreeWidgetItem*)));
    connect(m_pDeviceListView, SIGNAL(itemClicked(QTreeWidgetItem*, int)), this,
            SLOT(DeviceListViewCurrentChgd(QTreeWidgetItem*)));
  }
  InitDeviceWidgetStack(nullptr);
  InitFilterCntrl();
  InitDeviceListDrops();
}

// The flag is raised first because processEvents may deliver a Show event, which would otherwise
// post the set-up again. Handling the events here also lets the page appear before the list is
// filled.
void CAdminDevicesTab::RunInitAdminTab() {
  m_bInit = true;
  InitDeviceTab();
  QCoreApplication::processEvents();
  InitListView();
}

bool CAdminDevicesTab::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (!CUtility::IsRunning()) return false;
  // Returning true swallows Escape on the page and in the list, so that it does not travel on to a
  // surrounding dialog.
  if (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape)
    return true;
  // Posted rather than called, so that the set-up starts after the Show event has been dealt with.
  if (pEvent->type() == QEvent::Show && pObject == m_pDevCfgDlg && !m_bInit)
    QCoreApplication::postEvent(this, new CInitAdminTab());
  if (pEvent->type() == QEvent::ContextMenu && pObject == m_pDeviceListView && m_pDeviceListView != nullptr) {
    auto* menuEvent = static_cast<QContextMenuEvent*>(pEvent);
    QPoint pos = menuEvent->pos();
    // itemAt expects a position within the rows' area, below the header. With a header 24 pixels
    // high, a click at y = 60 looks for the row at 36.
    if (!m_pDeviceListView->isHeaderHidden()) pos.ry() -= m_pDeviceListView->header()->height();
    DeviceListViewRClicked(m_pDeviceListView->itemAt(pos), menuEvent->globalPos(), 0);
    return false;
  }
  return QObject::eventFilter(pObject, pEvent);
}

void CAdminDevicesTab::LogFailedEvent() { CMsgLogger::Instance()->LogText(FailedEventText(), 1); }

// May be called before the page was ever shown, and then runs the second stage itself. The
// analytics flag has to be set before InitControls, which answers it at once for the device
// already shown; for a new camera it is answered after the wait.
void CAdminDevicesTab::ShowDeviceSettings(COnlineDeviceObj* pDevice, bool bShowAnalytics) {
  if (!m_bInit) RunInitAdminTab();
  m_bShowAnalyticsFlag = bShowAnalytics;
  InitControls(pDevice, true);
  ClearListViewSelections();
}

// Empties the tab without asking about unsaved changes. With bFlag the UDN of the copied device is
// forgotten too. Without an Apply button the first stage has not run, and only the camera
// selections are cleaned up.
void CAdminDevicesTab::CleanUpSelections(bool bFlag) {
  m_CameraCtrls.CleanUpSelections();
  if (m_pApplyBtn == nullptr) return;
  InitTempVariables(bFlag);
  ClearListViewSelections();
  InitControls(nullptr, false);
}

void CAdminDevicesTab::InitTempVariables(bool bFlag) {
  m_pCurDevice = nullptr;
  if (bFlag) {
    m_strCopiedDeviceUdn.clear();
  }
}

// Only longer lists get the dialog: 500 devices show none, 501 do. It is loaded once and used
// again; if that fails, the update and hide calls find no dialog and do nothing.
void CAdminDevicesTab::InitProgressBar(int nTotalCount) {
  if (nTotalCount <= 500) return;
  if (m_pProgressDlg.isNull() && !m_pDevCfgDlg.isNull()) {
    QWidget* loaded =
        SlotLoadDialog(QStringLiteral("fDVRProgressDlg.ui"), m_pDevCfgDlg, QStringLiteral("DVRProgressDlg"),
                       QStringLiteral("admin"), QString(), QString());
    auto* dialog = qobject_cast<QDialog*>(loaded);
    if (dialog == nullptr) {
      delete loaded;  // NOLINT(cppcoreguidelines-owning-memory): not a dialog, of no use
      return;
    }
    ZtDlgBase binder(m_pDevCfgDlg);
    if (binder.Initialize(dialog, ZTDLGINIT_MapWidgets) != 0)
      CUtility::ReparentDlg(m_pDevCfgDlg, dialog, QStringLiteral("Packages/Resources/AppIcon.png"), false);
    m_pProgressDlg = dialog;
    m_pProgressBar = dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    if (auto* message = dialog->findChild<QLabel*>(QStringLiteral("userMsg")))
      message->setText(Text("LOADING_DEVICES_WAIT"));
  }
  if (m_pProgressDlg.isNull()) return;
  m_pProgressDlg->setModal(true);
  if (m_pProgressBar != nullptr) {
    m_pProgressBar->setRange(0, nTotalCount);
    m_pProgressBar->setValue(1);
  }
  m_pProgressDlg->show();
  // Lets the dialog be drawn before the caller starts on the list, which would otherwise hold up
  // the painting.
  QCoreApplication::processEvents();
}

void CAdminDevicesTab::UpdateProgressBar(int nCount) {
  if (m_pProgressDlg.isNull() || m_pProgressDlg->isHidden()) return;
  if (m_pProgressBar != nullptr) {
    // A step that moves the bar repaints it at once, which costs more than a device's row: the bar
    // steps when its shown twenty-fifth moves, a few pixels of it, and at the last device.
    constexpr qint64 kSteps = 25;
    const qint64 total = m_pProgressBar->maximum();
    // With 1000 devices, 39 * 25 / 1000 is 0 and 40 * 25 / 1000 is 1, so the bar moves at 40, then
    // at 80, and so on. The first test prevents a division by zero, and the 64-bit product cannot
    // overflow for large counts.
    if (total <= 0 || nCount >= total ||
        qint64{nCount} * kSteps / total != qint64{m_pProgressBar->value()} * kSteps / total)
      m_pProgressBar->setValue(nCount);
  }
  // Independent of the bar's steps, this keeps the window responding during a long fill.
  if (nCount % 100 == 0) QCoreApplication::processEvents();
}

// The dialog is only hidden, so that InitProgressBar can show it again.
void CAdminDevicesTab::HideProgressBar() {
  if (!m_pProgressDlg.isNull() && !m_pProgressDlg->isHidden()) m_pProgressDlg->hide();
}

QString CAdminDevicesTab::GetTabName() { return QStringLiteral("AdminDevicesDlg"); }

ZT_GUI_PLUGIN_ENTRY(CAdminDevicesTab)
