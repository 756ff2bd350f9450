// AdminVirtualZtTab.cpp: the virtual-event tab: its page, its lazy set-up, the list loaded from the
// virtual alarm arrays through the virtual-event agent, the shown event with its member alarm trees,
// and the device notices that add, remove and refresh an array's events.
#include "AdminVirtualZtTab.h"

#include "AdminCommon.h"
#include "AdminNeighbours.h"
#include "AdminVirtualZtHelpers.h"
#include "ListViewItem.h"

#include "GuiVirtualEvAg.h"

#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/DMAbstractSlots.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMutexLocker>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTime>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

// Runs the tab in stages: InitVirtualZtTab with its arguments only loads the page, the page's
// first Show posts a set-up event, and customEvent then wires the controls and loads the list.
// Each event object belongs to its tree row, while the current and copied pointers only borrow it
// and must be dropped when the rows go. Choosing a row leads to InitControls, which first runs the
// save check and, if that passes, fills the editors with m_bInitializing set. Device notices
// arrive as posted events and keep a set of array UDNs, whose size helps decide whether an event
// can be added. CheckPage resets all this when the page has been destroyed, so that the next page
// starts afresh.
const char* const CAdminVirtualZtTab::kAddEventRight =
    "urn:schemas-varno-com#action#EventArbiter#CombinedEventConfiguration#AddEventEntry";
const char* const CAdminVirtualZtTab::kDeleteEventRight =
    "urn:schemas-varno-com#action#EventArbiter#CombinedEventConfiguration#DeleteEventEntry";

using namespace adminvz;

// The row takes ownership of the event. With a null tree it stays unattached until it is added,
// which lets AddVirtualZtFromArbiter finish it first.
CVirtualZtTreeItem::CVirtualZtTreeItem(QTreeWidget* tree, CVirtualZtItem* item)
    : QTreeWidgetItem(tree), m_pVirtualZtItem(item) {}

// Deleting a row or clearing the tree therefore deletes the events as well, and a pointer to one
// kept elsewhere has to be reset beforehand.
CVirtualZtTreeItem::~CVirtualZtTreeItem() { delete m_pVirtualZtItem; }

// Compares in lower case, so "alpha" sorts before "Beta", which a plain character comparison would
// put first. A row outside a tree has no sort column and falls back to column 0.
bool CVirtualZtTreeItem::operator<(const QTreeWidgetItem& other) const {
  const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
  return text(column).toLower() < other.text(column).toLower();
}

CAdminVirtualZtTab::CAdminVirtualZtTab() = default;

CAdminVirtualZtTab::~CAdminVirtualZtTab() { m_CameraAssocList.clear(); }

QString CAdminVirtualZtTab::Tr(const char* key) {
  return SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
}

// Looks the text up on first use and keeps it in the caller's string. An empty result is not
// remembered, so such a key is looked up again on the next call.
QString CAdminVirtualZtTab::TrOnce(QString& cache, const char* key) {
  if (cache.isEmpty()) cache = Tr(key);
  return cache;
}

// Builds the page once and returns the same one while it lives; null means no tab widget or a form
// that did not load. The controls are left alone here, because the overload without arguments
// wires them after the first Show.
QWidget* CAdminVirtualZtTab::InitVirtualZtTab(QTabWidget* tabs, QPushButton* applyButton) {
  if (m_pPage != nullptr) return m_pPage;
  CheckPage();
  if (tabs == nullptr) return nullptr;
  QWidget* page = SlotLoadDialog(QStringLiteral("fAdminEventGrpDlg.ui"), tabs, QString::fromLatin1(kPageName),
                                 QStringLiteral("admin"), QString(), QString());
  if (page == nullptr) return nullptr;
  page->setObjectName(QString::fromLatin1(kPageName));
  m_pPage = page;
  tabs->addTab(page, page->windowIcon(), page->windowTitle());
  // Brings the page's Show to eventFilter, which starts the lazy set-up from it.
  page->installEventFilter(this);
  if (m_pDescEdit == nullptr) {
    auto* holder = Child<QWidget>(this, page, "eventgroupDesTextEdit");
    if (holder != nullptr) {
      // The placeholder of the form holds the editor, which keeps the text within its limit.
      holder->setObjectName(QStringLiteral("eventgroupDesTextEditHolder"));
      auto* edit = new QTextEdit(holder);
      // The editor takes over the name the form gave the holder; since the holder was renamed
      // first, a lookup by that name finds the editor.
      edit->setObjectName(QStringLiteral("eventgroupDesTextEdit"));
      edit->setAcceptRichText(false);
      auto* layout = new QVBoxLayout(holder);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(edit);
      // setPlainText emits textChanged again, but the nested call finds the text already at the
      // limit and returns, so the recursion ends after one level. The cursor is moved because
      // setPlainText puts it back at the start. With the editor as context, the connection ends
      // with it.
      connect(edit, &QTextEdit::textChanged, edit, [edit] {
        const QString text = edit->toPlainText();
        if (text.size() <= kMaxDescription) return;
        edit->setPlainText(text.left(kMaxDescription));
        edit->moveCursor(QTextCursor::End);
      });
      m_pDescEdit = edit;
    }
  }
  // Also serves CheckPage as a sign that a page once existed, even if its controls were never
  // wired.
  m_pApplyBtn = applyButton;
  return page;
}

void CAdminVirtualZtTab::CheckPage() {
  // A null page with list or button pointers still set means the page was destroyed. Before the
  // first page both are null too, so there is nothing to reset.
  if (m_pPage != nullptr || (m_pVirtualZtListView == nullptr && m_pApplyBtn == nullptr)) return;
  // The rows and their events went with the page; the next user's rights decide the next menu.
  m_pCurVirtualZtItem = nullptr;
  m_pCopiedVirtualZt = nullptr;
  m_pCurTreeItem = nullptr;
  // Lets the next page's Show post the set-up event again.
  m_bInit = false;
  m_bConfigChanged = false;
  m_CameraAssocList.clear();
  m_arrayUdns.clear();
  m_nNumVAAFound = 0;
  delete m_pVirtualZtContextMenu;
  m_bDisplayCM = false;
  m_pApplyBtn = nullptr;
  // The controls were children of the page and were deleted with it, so the pointers are only set
  // to null. The null camera list and time edit also make the guarded blocks in InitVirtualZtTab
  // wire the new page's controls.
  m_pVirtualZtListView = nullptr;
  m_pNameEdit = nullptr;
  m_pSeverityCombo = nullptr;
  m_pAlarmListView = m_pNewAlarmListView = nullptr;
  m_pAddAlarmBtn = m_pRemoveAlarmBtn = m_pDeleteBtn = m_pAddBtn = m_pLoadBtn = nullptr;
  m_pTotalEvents = nullptr;
  m_pCameraListBox = nullptr;
  m_pAddCameraBtn = m_pDeleteCameraBtn = m_pMoveCameraUpBtn = m_pMoveCameraDownBtn = nullptr;
  m_pPreAlarmEdit = m_pPostAlarmEdit = nullptr;
  m_pAttrBox = m_pAttrBox2 = m_pCfgBox = nullptr;
}

// Fetches the texts, finds each control by its form name and connects it; a control the form lacks
// stays null and is skipped. It must run once per page, since a second run would connect the list
// and button signals twice. customEvent ensures this with m_bInit.
void CAdminVirtualZtTab::InitVirtualZtTab() {
  CheckPage();
  QWidget* page = m_pPage;
  if (page == nullptr) return;
  m_strReloadTr = Tr("ADMIN_RELOAD_VE_BUTTON");
  m_strSaveQuesTr = Tr("ADMIN_SAVE_VE");
  m_strEmptyNameTr = Tr("ADMIN_ER_VE_NAME");
  m_strDuplicateNameTr = Tr("ADMIN_WR_VE_NAME");
  m_strAddTr = Tr("ADMIN_ADD_VE");
  m_strAddCapTr = Tr("ADMIN_ADD_VE_CAP");
  m_strDeleteTr = Tr("ADMIN_DELETE_VE");
  m_strDelete2Tr = Tr("ADMIN_DELETE_VE2");
  m_strDelete3Tr = Tr("ADMIN_DELETE_VE3");
  m_strCopyOfTr = Tr("COPY_OF");
  m_strPasteTr = Tr("ADMIN_PASTE_VE");
  m_strMultiEventTr = Tr("ADMIN_ER_MULTIEVENT");

  m_pVirtualZtListView = Child<QTreeWidget>(this, page, "veListView");
  if (m_pVirtualZtListView != nullptr) {
    m_pVirtualZtListView->headerItem()->setText(0, Tr("EVENTGROUPS_HEADER"));
    m_pVirtualZtListView->installEventFilter(this);
    // From here on added rows move to their sorted place, ordered by
    // CVirtualZtTreeItem::operator<.
    m_pVirtualZtListView->setSortingEnabled(true);
    m_pVirtualZtListView->sortByColumn(0, Qt::AscendingOrder);
    // Both signals lead to the same handler: a click on the row that is already current emits only
    // itemClicked. A click on another row emits both, and the second call ends early in
    // InitControls because the event is already shown.
    connect(m_pVirtualZtListView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* row, QTreeWidgetItem*) { VirtualZtListViewCurrentChgd(row); });
    connect(m_pVirtualZtListView, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* row, int) { VirtualZtListViewCurrentChgd(row); });
    // itemChanged also fires when code changes a row, not just after an in-place edit, so code
    // that adds or renames rows blocks the list's signals meanwhile.
    connect(m_pVirtualZtListView, &QTreeWidget::itemChanged, this,
            &CAdminVirtualZtTab::VirtualZtListViewRenamed);
  }
  m_pNameEdit = Child<QLineEdit>(this, page, "nameVEEdit");
  if (m_pNameEdit != nullptr)
    connect(m_pNameEdit, &QLineEdit::textChanged, this, &CAdminVirtualZtTab::VirtualZtNameTextChged);
  m_pSeverityCombo = Child<QComboBox>(this, page, "severityCombo");
  // activated comes only from a choice by the user, so the setCurrentIndex calls in InitControls
  // do not pass for an edit.
  if (m_pSeverityCombo != nullptr)
    connect(m_pSeverityCombo, &QComboBox::activated, this, [this](int) { VirtualZtAttrChged(); });
  m_pAlarmListView = Child<QTreeWidget>(this, page, "alarmVEListView");
  if (m_pAlarmListView != nullptr) m_pAlarmListView->headerItem()->setText(0, Tr("EVENTS_HEADER"));
  m_pNewAlarmListView = Child<QTreeWidget>(this, page, "newAlarmVEListView");
  if (m_pNewAlarmListView != nullptr)
    m_pNewAlarmListView->headerItem()->setText(0, Tr("ASSIGNED_EVENTS_HEADER"));
  m_pAddAlarmBtn = Child<QPushButton>(this, page, "addAlarmVEButton");
  if (m_pAddAlarmBtn != nullptr)
    connect(m_pAddAlarmBtn, &QPushButton::clicked, this, &CAdminVirtualZtTab::AddEventButtonSlot);
  m_pRemoveAlarmBtn = Child<QPushButton>(this, page, "removeAlarmVEButton");
  if (m_pRemoveAlarmBtn != nullptr)
    connect(m_pRemoveAlarmBtn, &QPushButton::clicked, this, &CAdminVirtualZtTab::RemoveEventButtonSlot);
  m_pTotalEvents = Child<QLabel>(this, page, "totalEvents");
  m_pDeleteBtn = Child<QPushButton>(this, page, "deleteVEButton");
  if (m_pDeleteBtn != nullptr)
    connect(m_pDeleteBtn, &QPushButton::clicked, this, &CAdminVirtualZtTab::DeleteVirtualZtButtonSlot);
  m_pAddBtn = Child<QPushButton>(this, page, "addVEButton");
  if (m_pAddBtn != nullptr) {
    connect(m_pAddBtn, &QPushButton::clicked, this, &CAdminVirtualZtTab::AddVirtualZtButtonSlot);
    // Stays off until a load has counted the arrays and EnableAddButton has run.
    m_pAddBtn->setEnabled(false);
  }
  m_pLoadBtn = Child<QPushButton>(this, page, "loadVEButton");
  if (m_pLoadBtn != nullptr)
    connect(m_pLoadBtn, &QPushButton::clicked, this, &CAdminVirtualZtTab::LoadVirtualZtButtonSlot);
  // The description editor was created in code and has no place in the form's tab order, so it is
  // put after the severity box.
  if (m_pDescEdit != nullptr) {
    if (m_pSeverityCombo != nullptr) QWidget::setTabOrder(m_pSeverityCombo, m_pDescEdit);
    connect(m_pDescEdit, &QTextEdit::textChanged, this, &CAdminVirtualZtTab::VirtualZtAttrChged);
  }
  if (m_pCameraListBox == nullptr) {
    m_pCameraListBox = Child<QListWidget>(this, page, "egCameraListBox");
    if (m_pCameraListBox != nullptr)
      connect(m_pCameraListBox, &QListWidget::itemSelectionChanged, this,
              &CAdminVirtualZtTab::CameraSelectionChgd);
    m_pAddCameraBtn = Child<QPushButton>(this, page, "eventAddCameraBtn");
    if (m_pAddCameraBtn != nullptr)
      connect(m_pAddCameraBtn, &QPushButton::clicked, this, &CAdminVirtualZtTab::AddCameraBtn);
    m_pDeleteCameraBtn = Child<QPushButton>(this, page, "eventDeleteCameraBtn");
    if (m_pDeleteCameraBtn != nullptr)
      connect(m_pDeleteCameraBtn, &QPushButton::clicked, this, &CAdminVirtualZtTab::DeleteCameraBtn);
    m_pMoveCameraUpBtn = Child<QPushButton>(this, page, "eventMoveCameraUp");
    if (m_pMoveCameraUpBtn != nullptr)
      connect(m_pMoveCameraUpBtn, &QPushButton::clicked, this, &CAdminVirtualZtTab::MoveCameraUpBtn);
    m_pMoveCameraDownBtn = Child<QPushButton>(this, page, "eventMoveCameraDown");
    if (m_pMoveCameraDownBtn != nullptr)
      connect(m_pMoveCameraDownBtn, &QPushButton::clicked, this, &CAdminVirtualZtTab::MoveCameraDownBtn);
  }
  if (auto* box = Child<QGroupBox>(this, page, "preAlarmGB")) box->hide();
  if (m_pPreAlarmEdit == nullptr) {
    m_pPreAlarmEdit = Child<QTimeEdit>(this, page, "preAlarmEdit");
    if (m_pPreAlarmEdit != nullptr)
      connect(m_pPreAlarmEdit, &QTimeEdit::timeChanged, this, [this](QTime) { VirtualZtAttrChged(); });
    m_pPostAlarmEdit = Child<QTimeEdit>(this, page, "postAlarmEdit");
    if (m_pPostAlarmEdit != nullptr)
      connect(m_pPostAlarmEdit, &QTimeEdit::timeChanged, this, [this](QTime) { VirtualZtAttrChged(); });
  }
  // Called directly once, because no selection signal has arrived yet to set the initial state.
  CameraSelectionChgd();
  m_pAttrBox = Child<QGroupBox>(this, page, "eventAttributeBox");
  m_pAttrBox2 = Child<QGroupBox>(this, page, "eventAttributeBox2");
  m_pCfgBox = Child<QGroupBox>(this, page, "eventCfgBox1");

  CDataStore* store = CDataStore::Instance();
  // The add button is hidden and not just disabled: EnableAddButton calls setEnabled after each
  // load, which does not make a hidden button visible again.
  if (!store->CheckAccess(QString::fromLatin1(kAddEventRight), QString(), QString())) {
    for (QGroupBox* box : {m_pAttrBox, m_pCfgBox, m_pAttrBox2}) {
      if (box != nullptr) box->setEnabled(false);
    }
    if (m_pAddBtn != nullptr) m_pAddBtn->hide();
  }
  // Hidden for the same reason, as SetEditorsEnabled and EnableDeleteButton keep switching the
  // enabled state.
  if (!store->CheckAccess(QString::fromLatin1(kDeleteEventRight), QString(), QString()) &&
      m_pDeleteBtn != nullptr)
    m_pDeleteBtn->hide();
}

// Order matters here. The save check comes first, and a refusal leaves the list untouched.
// InitControls(nullptr) then lets go of the shown event before the reload deletes it with its row.
// EnableAddButton comes last, because it needs the new row count and array count.
void CAdminVirtualZtTab::LoadVirtualZtButtonSlot() {
  if (!CheckToSaveVirualZtProperties(false)) return;
  InitControls(nullptr, true);
  WaitCursor cursor;
  if (m_pLoadBtn != nullptr) m_pLoadBtn->setText(m_strReloadTr);
  InitVirtualZtListView();
  EnableAddButton();
}

void CAdminVirtualZtTab::InitVirtualZtListView() {
  if (m_pVirtualZtListView == nullptr) return;
  // RenameVirtualZtInListView takes the same mutex, so names are not rewritten while the rows are
  // being replaced.
  QMutexLocker lock(&m_ListViewMutex);
  if (m_pDeleteBtn != nullptr) m_pDeleteBtn->setEnabled(false);
  m_pCurTreeItem = nullptr;
  m_pCopiedVirtualZt = nullptr;
  // Deletes the rows and their events, which is why the row and copy pointers were reset just
  // above; the caller has already dropped the current event.
  m_pVirtualZtListView->clear();
  Agent agent;
  if (agent) {
    try {
      CVirtualZtItemList list;
      m_nNumVAAFound = agent->QueryVAADevices(&list);
      m_arrayUdns.clear();
      CDataStore* store = CDataStore::Instance();
      // Held while the shared device list is walked by index, so that the list cannot change under
      // the loop.
      ZtOnlineListLocker devices(store->GetDeviceListMutex());
      for (int i = 0; i < store->m_onlineDeviceList.count(); ++i) {
        COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
        // Only arrays that are online enter the set. Keyed by UDN, it keeps a later notice about
        // the same array from counting it twice.
        if (IsArray(device) && device->GetDeviceState() == ONLINE) m_arrayUdns.insert(device->GetUDN());
      }
      // The rows own the events from here on.
      while (!list.isEmpty()) AddVirtualZtFromArbiter(list.take(0));
    } catch (const CRkException& e) {
      // A failed query is logged and not passed on, so the list keeps whatever rows were added up
      // to then.
      CMsgLogger::Instance()->LogException(e, 1);
      qDebug() << "CGuiVirtualZtAg::Query Failed";
    }
  }
  if (m_nNumVAAFound == 0) {
    // Takes off the caller's wait cursor for the length of the message box and puts one back, so
    // the cursor stack is as deep as before and the caller's WaitCursor can undo its own. A caller
    // without a wait cursor would be left with one.
    QApplication::restoreOverrideCursor();
    ZtMessageBox::information(nullptr, Caption(), CUtility::GetNoVAAErText(), kOk);
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
}

// Returns the new row, which then owns the event. With no list or a null event it returns null and
// takes nothing over.
CVirtualZtTreeItem* CAdminVirtualZtTab::AddVirtualZtFromArbiter(CVirtualZtItem* item) {
  Report(item != nullptr ? QStringLiteral("tab:virtual:arbiter") : QStringLiteral("tab:virtual:arbiter -"));
  if (m_pVirtualZtListView == nullptr || item == nullptr) return nullptr;
  // Created outside the tree, so setting its text, icon and flags cannot emit the list's
  // itemChanged.
  auto* row = new CVirtualZtTreeItem(nullptr, item);
  row->setText(0, item->GetVirtualZtName());
  QPixmap pixmap;
  CUtility::GetCachedPixmapFullPath(QString::fromLatin1(kEventIcon), pixmap);
  row->setIcon(0, QIcon(pixmap));
  // Allows renaming in place; the edit comes back through itemChanged to VirtualZtListViewRenamed.
  row->setFlags(row->flags() | Qt::ItemIsEditable);
  {
    // Rows added here are not renames.
    const QSignalBlocker quiet(m_pVirtualZtListView);
    m_pVirtualZtListView->addTopLevelItem(row);
  }
  return row;
}

// Covers what makes sense only with an event shown, the delete button included. Apply and add are
// left out because they follow conditions of their own in InitControls and EnableAddButton.
void CAdminVirtualZtTab::SetEditorsEnabled(bool enabled) {
  const QList<QWidget*> editors = {m_pNameEdit,       m_pSeverityCombo, m_pAttrBox2,         m_pDescEdit,
                                   m_pDeleteBtn,      m_pAlarmListView, m_pNewAlarmListView, m_pAddAlarmBtn,
                                   m_pRemoveAlarmBtn, m_pPreAlarmEdit,  m_pPostAlarmEdit};
  for (QWidget* editor : editors) {
    if (editor != nullptr) editor->setEnabled(enabled);
  }
}

void CAdminVirtualZtTab::EnableApply(bool enabled) {
  if (m_pApplyBtn != nullptr) m_pApplyBtn->setEnabled(enabled);
}

// Can be false right after EnableApply(true), since Qt also reports a widget as disabled while one
// of its parents is. A missing button counts as disabled.
bool CAdminVirtualZtTab::ApplyEnabled() const { return m_pApplyBtn != nullptr && m_pApplyBtn->isEnabled(); }

// Shows the given event, or empties and disables the editors for null. With save set, choosing the
// event already shown returns at once and keeps its unsaved edits, while another event must first
// pass the save check. False means there is no list or the check refused, and the old event then
// stays shown. With save false the editors are refilled without a check.
bool CAdminVirtualZtTab::InitControls(CVirtualZtItem* item, bool save) {
  if (m_pVirtualZtListView == nullptr) return false;
  if (item != nullptr && save) {
    if (item == m_pCurVirtualZtItem) return true;
    if (!CheckToSaveVirualZtProperties(false)) return false;
  }
  // Filling the editors emits textChanged and timeChanged just as typing does; the flag marks the
  // changes up to its reset as not made by the user.
  m_bInitializing = true;
  if (m_pAlarmListView != nullptr) m_pAlarmListView->clear();
  if (m_pNewAlarmListView != nullptr) m_pNewAlarmListView->clear();
  if (item != nullptr) {
    // Set before InitAlarmListViews, which takes no argument and so cannot be told which event is
    // meant.
    m_pCurVirtualZtItem = item;
    InitAlarmListViews();
    if (m_pNameEdit != nullptr) m_pNameEdit->setText(item->GetVirtualZtName());
    if (m_pSeverityCombo != nullptr) m_pSeverityCombo->setCurrentIndex(item->GetVirtualZtSev());
    if (m_pDescEdit != nullptr) m_pDescEdit->setPlainText(item->GetVirtualZtDesc());
    if (m_pPreAlarmEdit != nullptr) m_pPreAlarmEdit->setTime(Seconds(item->GetVirtualZtPreAlarm()));
    if (m_pPostAlarmEdit != nullptr) m_pPostAlarmEdit->setTime(Seconds(item->GetVirtualZtPostAlarm()));
    m_CameraAssocList = Facade().Split(item->GetVirtualZtCamList());
    SetCameraListBox();
  } else {
    if (m_pPreAlarmEdit != nullptr) m_pPreAlarmEdit->setTime(QTime(0, 0));
    if (m_pPostAlarmEdit != nullptr) m_pPostAlarmEdit->setTime(QTime(0, 0));
    m_pCurVirtualZtItem = nullptr;
    m_pCurTreeItem = nullptr;
    if (m_pNameEdit != nullptr) m_pNameEdit->clear();
    if (m_pSeverityCombo != nullptr) m_pSeverityCombo->setCurrentIndex(0);
    if (m_pDescEdit != nullptr) m_pDescEdit->clear();
    m_CameraAssocList.clear();
    SetCameraListBox();
  }
  SetEditorsEnabled(item != nullptr);
  SetTotalAssignedEvents();
  if (m_pApplyBtn != nullptr) {
    // An empty parent UID marks an event that has not been saved yet, so Apply is on as soon as it
    // is shown, without an edit. For an event with a parent UID, or a refill with save false,
    // Apply goes off and the change flag is cleared.
    const bool unsavedNew = item != nullptr && item->GetParentUID().isEmpty() && save;
    m_bConfigChanged = unsavedNew;
    EnableApply(unsavedNew);
  }
  m_bInitializing = false;
  return true;
}

void CAdminVirtualZtTab::VirtualZtListViewCurrentChgd(QTreeWidgetItem* row) {
  if (row != nullptr) {
    if (InitControls(GetSelectedVirtualZtItem(row), true)) {
      row->setSelected(true);
      // Set after InitControls, which resets this pointer when the row carries no event.
      m_pCurTreeItem = row;
    } else {
      // The save check refused, but the tree has already made the new row current. The posted
      // event lets the tree finish its signal first; customEvent then goes back to m_pCurTreeItem,
      // which still names the old row.
      QCoreApplication::postEvent(this, new CUpdateListViewItem(row));
    }
  }
  EnableDeleteButton(row);
}

void CAdminVirtualZtTab::VirtualZtListViewMouseClicked(int button, QTreeWidgetItem* row,
                                                       const QPoint& /*point*/, int /*column*/) {
  // 1 is the value of Qt::LeftButton; other buttons only update the delete button.
  if (button == 1 && row != nullptr && (row->flags() & Qt::ItemIsSelectable) != 0)
    VirtualZtListViewCurrentChgd(row);
  EnableDeleteButton(row);
}

// A null row stands for the list's current row. The result is still owned by that row and is null
// if the row is not an event row.
CVirtualZtItem* CAdminVirtualZtTab::GetSelectedVirtualZtItem(QTreeWidgetItem* row) {
  if (row == nullptr && m_pVirtualZtListView != nullptr) row = m_pVirtualZtListView->currentItem();
  auto* item = dynamic_cast<CVirtualZtTreeItem*>(row);
  return item != nullptr ? item->m_pVirtualZtItem : nullptr;
}

void CAdminVirtualZtTab::EnableDeleteButton(QTreeWidgetItem* row) {
  if (m_pDeleteBtn != nullptr)
    m_pDeleteBtn->setEnabled(row != nullptr && (row->flags() & Qt::ItemIsSelectable) != 0);
}

// Needs both room below kMaxEvents and at least one array, so it has to be called again whenever
// the row count or the array count changes.
void CAdminVirtualZtTab::EnableAddButton() {
  if (m_pAddBtn == nullptr || m_pVirtualZtListView == nullptr) return;
  m_pAddBtn->setEnabled(m_pVirtualZtListView->topLevelItemCount() < kMaxEvents && m_nNumVAAFound > 0);
}

void CAdminVirtualZtTab::CleanUpSelections() {
  if (m_pApplyBtn == nullptr) return;
  m_pCopiedVirtualZt = nullptr;
  m_pCurVirtualZtItem = nullptr;
  // For a null event InitControls skips the save check, so unsaved edits are dropped here without
  // a question.
  InitControls(nullptr, true);
  if (m_pVirtualZtListView != nullptr) m_pVirtualZtListView->clearSelection();
}

void CAdminVirtualZtTab::RenameVirtualZtInListView(QString oldName, QString newName) {
  if (m_pVirtualZtListView == nullptr) return;
  QMutexLocker lock(&m_ListViewMutex);
  // setText emits itemChanged, which would otherwise reach VirtualZtListViewRenamed as if the user
  // had renamed the row.
  const QSignalBlocker quiet(m_pVirtualZtListView);
  for (int i = 0; i < m_pVirtualZtListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = m_pVirtualZtListView->topLevelItem(i);
    // The comparison is case-sensitive, and every row met with the old name is changed, not just
    // the first.
    if (row->text(0) == oldName) row->setText(0, newName);
  }
}

bool CAdminVirtualZtTab::eventFilter(QObject* watched, QEvent* event) {
  if (!CUtility::IsRunning()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Show:
      if (watched == m_pPage) {
        if (!m_bInit) {
          // Posted and not run on the spot, so the Show is dealt with before the slow load begins.
          // Several Shows may each post one; customEvent lets only one take effect.
          QCoreApplication::postEvent(this, new CInitAdminTab());
        } else if (m_pApplyBtn != nullptr && m_pCurVirtualZtItem != nullptr &&
                   m_pCurVirtualZtItem->GetParentUID().isEmpty()) {
          // A new event that was never saved needs Apply on again when the user comes back to the
          // page, even without a further edit.
          EnableApply(true);
        }
      }
      break;
    case QEvent::ContextMenu:
      if (watched == m_pVirtualZtListView) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        VirtualZtListViewRClicked(admincommon::RowAt(m_pVirtualZtListView, menu), menu->globalPos(), 0);
      }
      break;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Swallowed so that it does not travel up to a dialog, where Qt treats Escape as cancel.
      if (key->key() == Qt::Key_Escape) return true;
      if (key->key() == Qt::Key_Space && watched == m_pVirtualZtListView)
        VirtualZtListViewCurrentChgd(m_pVirtualZtListView->currentItem());
      break;
    }
    default:
      break;
  }
  // The base filter returns false, so apart from Escape the events handled above still reach their
  // widget.
  return QObject::eventFilter(watched, event);
}

void CAdminVirtualZtTab::customEvent(QEvent* event) {
  if (!CUtility::IsRunning()) return;
  const int type = static_cast<int>(event->type());
  if (type == ZtGuiEvent::kAdminInitTab) {
    if (m_bInit) return;
    // Delivers what is already queued before the load. A second set-up event among it runs nested
    // and completes the whole set-up, which is why m_bInit is tested again afterwards.
    QCoreApplication::sendPostedEvents();
    if (m_bInit) return;
    // Finds the list view that the load on the next line fills; in the other order the load would
    // have no list.
    InitVirtualZtTab();
    LoadVirtualZtButtonSlot();
    m_bInit = true;
  } else if (type == ZtGuiEvent::kAdminUpdateListViewItem) {
    // The row may have gone between posting and delivery, for instance through a reload, which
    // sets this pointer to null.
    if (m_pCurTreeItem == nullptr || m_pCurTreeItem->treeWidget() == nullptr) return;
    m_pCurTreeItem->setSelected(true);
    // This calls the row handler again, but the event is the one still shown, so InitControls
    // returns at once and the save question is not repeated.
    m_pCurTreeItem->treeWidget()->setCurrentItem(m_pCurTreeItem);
  } else if (type == ZtGuiEvent::kAdminDeviceAddedRemoved) {
    auto* update = static_cast<CUpdateViewServices*>(event);
    const QString udn = update->m_pDevice != nullptr ? update->m_pDevice->GetUDN() : QString();
    // An array is counted once however often it is announced, and its rows are replaced.
    RemoveDeviceFromListView(update->m_pDevice);
    if (update->m_bAdded) {
      AddDeviceToListView(update->m_pDevice);
      m_arrayUdns.insert(udn);
    } else {
      m_arrayUdns.remove(udn);
    }
    // From the first notice on, the set's size replaces the count the agent gave at load. With two
    // arrays known, a repeated announcement leaves 2 and a removal gives 1; at 0 EnableAddButton
    // turns adding off.
    m_nNumVAAFound = static_cast<int>(m_arrayUdns.size());
    EnableAddButton();
  } else if (type == ZtDeviceEvent::kDeviceModified) {
    ModifyDeviceInListView(static_cast<CDeviceModified*>(event)->m_pDevice);
  } else if (type == ZtGuiEvent::kAdminDeviceRefreshDone) {
    // Apply comes back on only if it was on before the refresh, the shown event was not itself
    // refreshed, and an event is still shown. Otherwise it goes off, as there are no edits left to
    // apply.
    if (m_pApplyBtn != nullptr)
      EnableApply(m_bApplyBeforeRefresh && !m_bShownRefreshed && m_pCurVirtualZtItem != nullptr);
    // Cleared after Apply has been settled, so that edits count as the user's again from here.
    m_bInitializing = false;
  }
}
