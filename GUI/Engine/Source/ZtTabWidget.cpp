// ZtTabWidget.cpp: the workspace tab bar and the tab widget's menu, drag and workspace bookkeeping.
#include "System/ZtTabWidget.h"

#include "System/MediaWorkspace.h"
#include "System/ZtTrans.h"

#include <QDragEnterEvent>
#include <QEvent>
#include <QMouseEvent>

#include "System/ZtPopupMenu.h"

// Without accepting drops the bar would get no dragEnterEvent, and a drag could not switch tabs.
CZtTabBar::CZtTabBar(QWidget* parent) : QTabBar(parent) { setAcceptDrops(true); }

// Asks the tab widget that holds the bar, and falls back to the bar's own state when the parent is
// not a QTabWidget.
bool CZtTabBar::TabEnabledInParent(int index) const {
  const auto* tabs = qobject_cast<const QTabWidget*>(parentWidget());
  return tabs != nullptr ? tabs->isTabEnabled(index) : isTabEnabled(index);
}

// Hover events are reported as handled without reaching QTabBar, so the tabs do not react to the
// mouse passing over them.
bool CZtTabBar::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
      return true;
    default:
      return QTabBar::event(e);
  }
}

void CZtTabBar::mousePressEvent(QMouseEvent* e) {
  QTabBar::mousePressEvent(e);
  if (e->button() != Qt::RightButton) return;
  const int index = tabAt(e->position().toPoint());
  if (index < 0 || !TabEnabledInParent(index)) return;
  // The tab must be current before the signal goes out: the menu's permission check and
  // tearOffTabCM both work on the current tab.
  setCurrentIndex(index);
  emit rightClick(e->globalPosition().toPoint());
}

// The base class is not called. A double click beside the tabs gives index -1 and does nothing.
void CZtTabBar::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const int index = tabAt(e->position().toPoint());
  if (index >= 0) emit tearOff(index);
}

// Left empty so that QTabBar does not see mouse moves and starts no tab dragging of its own.
void CZtTabBar::mouseMoveEvent(QMouseEvent* /*e*/) {}

void CZtTabBar::paintEvent(QPaintEvent* e) { QTabBar::paintEvent(e); }

void CZtTabBar::dragEnterEvent(QDragEnterEvent* e) {
  // Not accepted: the drag only brings the workspace forward, the drop belongs to a tile there.
  const int index = tabAt(e->position().toPoint());
  // A tab in m_disabledTabs can still be clicked; it just does not come forward under a drag.
  if (index < 0 || !TabEnabledInParent(index) || m_disabledTabs.contains(index)) return;
  setCurrentIndex(index);
}

CZtTabWidget::CZtTabWidget(QWidget* parent) : QTabWidget(parent) {
  m_pContextMenu = new ZtPopupMenu(this);  // NOLINT(cppcoreguidelines-owning-memory): a Qt child
  m_pTabBar = new CZtTabBar(this);         // NOLINT(cppcoreguidelines-owning-memory): a Qt child
  // Qt wants a custom tab bar set before the first page is added, hence in the constructor.
  setTabBar(m_pTabBar);
  // The bar starts hidden and is shown through toggleTabBar.
  m_pTabBar->hide();
  connect(m_pTabBar, &CZtTabBar::rightClick, this, &CZtTabWidget::showContextMenu);
  connect(m_pTabBar, &CZtTabBar::tearOff, this, [this](int index) { tearOffTab(index); });
  // Qt's signal carries an index, this class's own carries the page. The page is null when the
  // index is -1, as after the last tab is removed.
  connect(this, qOverload<int>(&QTabWidget::currentChanged), this,
          [this](int index) { emit currentChanged(widget(index)); });
}

CZtTabWidget::~CZtTabWidget() = default;

// Both pointers must change together: MediaWorkspace() tests m_mediaWorkspace and then returns
// m_pMediaWorkspace.
void CZtTabWidget::SetMediaWorkspace(CMediaWorkspace* workspace) {
  m_pMediaWorkspace = workspace;
  m_mediaWorkspace = workspace != nullptr ? static_cast<QObject*>(workspace) : nullptr;
}

CMediaWorkspace* CZtTabWidget::MediaWorkspace() const {
  return m_mediaWorkspace != nullptr ? m_pMediaWorkspace : nullptr;
}

// A page that is not in this widget, or whose tab is disabled, is ignored.
void CZtTabWidget::DisableDrag(QWidget* page) {
  const int index = indexOf(page);
  if (index >= 0 && isTabEnabled(index)) m_pTabBar->DisableDrag(index);
}

// isHidden() tells whether the bar itself was hidden, so the toggle also works while the window is
// not on screen.
void CZtTabWidget::toggleTabBar() { m_pTabBar->setVisible(m_pTabBar->isHidden()); }

void CZtTabWidget::tearOffTabCM() { tearOffTab(currentIndex()); }

CZtTearOffTabParent* CZtTabWidget::tearOffTab(int /*index*/) { return nullptr; }

bool CZtTabWidget::MayTearOff(int index) {
  return m_bPopupEnabled != 0 && m_pContextMenu != nullptr && IsTearOffPermitted() &&
         widget(index) != nullptr;
}

// Permitted without a workspace object. Refused when the current page is a workspace in
// synchronous playback, or is a workspace while some workspace is already torn off. With one of
// two workspaces torn off, the other is refused, but a page that is no workspace is still
// permitted.
bool CZtTabWidget::IsTearOffPermitted() {
  CMediaWorkspace* workspace = MediaWorkspace();
  if (workspace == nullptr) return true;
  QWidget* current = currentWidget();
  bool currentIsWorkspace = false;
  bool anyTornOff = false;
  for (int i = 0; i < workspace->m_pWorkspaces.count(); ++i) {
    CWorkspaceData* record = workspace->m_pWorkspaces.at(i);
    if (record == nullptr) continue;
    if (record->m_bTornOffTab) anyTornOff = true;
    if (current != nullptr && record->GetWorkspaceTabWidget() == current) {
      if (record->m_WorkspaceMode == MODE_PLAYBACK_SYNC) return false;
      currentIsWorkspace = true;
    }
  }
  return !(currentIsWorkspace && anyTornOff);
}

// Turns the number of a docked tab into its record index, marks that record as torn off and
// returns the index. Each torn-off record passed on the way adds one. For records docked, torn
// off, docked, tab 1 gives 2.
int CZtTabWidget::SetTornOffFlag(int tabNum) {
  CMediaWorkspace* workspace = MediaWorkspace();
  if (workspace == nullptr) return -1;
  int result = tabNum;
  int docked = 0;
  const int records = workspace->m_pWorkspaces.count();
  for (int i = 0; i < records; ++i) {
    CWorkspaceData* record = workspace->m_pWorkspaces.at(i);
    if (record == nullptr) continue;
    if (record->m_bTornOffTab) {
      ++result;
    } else {
      if (docked == tabNum) break;
      ++docked;
    }
  }
  // A tab number beyond the docked records ends up out of range here, and no record is marked.
  if (result < 0 || result >= records) return -1;
  CWorkspaceData* record = workspace->m_pWorkspaces.at(result);
  if (record == nullptr) return -1;
  record->m_bTornOffTab = true;
  return result;
}

// Counts a tab from the end of the docked workspaces: with two docked, tab 3 gives 1 and tab 0
// gives -2. Without a workspace object the result is -1.
int CZtTabWidget::GetTabIndex(int tabNum) {
  CMediaWorkspace* workspace = MediaWorkspace();
  if (workspace == nullptr) return -1;
  int docked = 0;
  for (int i = 0; i < workspace->m_pWorkspaces.count(); ++i) {
    CWorkspaceData* record = workspace->m_pWorkspaces.at(i);
    if (record != nullptr && !record->m_bTornOffTab) ++docked;
  }
  return tabNum - docked;
}

void CZtTabWidget::SetMediaWorkspaceTearOffFlag(bool on) {
  CMediaWorkspace* workspace = MediaWorkspace();
  if (workspace != nullptr) workspace->SetTearOffFlag(on);
}

// Keeps the tear-off entry last in the menu. If entries were added behind it, it is removed and
// put in again at the end.
void CZtTabWidget::PlaceTearOffEntry() {
  if (m_nFloatTabMenuId != -1 && m_pContextMenu->indexOf(m_nFloatTabMenuId) == m_pContextMenu->count() - 1)
    return;
  if (m_nFloatTabMenuId != -1) m_pContextMenu->removeItem(m_nFloatTabMenuId);
  // The label is fetched once and then reused. After a failure it stays empty, so the next opening
  // tries again.
  if (m_strFloatingCMTr.isEmpty()) {
    try {
      CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), QStringLiteral("CM_TEAROFF_TAB"),
                                            QStringLiteral("text"), &m_strFloatingCMTr,
                                            QStringLiteral("Resources"), QString());
    } catch (...) {
      m_strFloatingCMTr.clear();
    }
  }
  // Each insertion may give another id, so the stored one is replaced.
  m_nFloatTabMenuId = m_pContextMenu->insertItem(m_strFloatingCMTr, this, SLOT(tearOffTabCM()));
}

void CZtTabWidget::showContextMenu(QPoint globalPos) {
  // The count is tested before the tear-off entry goes in, so a menu that nobody has filled does
  // not open with that entry alone.
  if (m_bPopupEnabled == 0 || m_pContextMenu == nullptr || m_pContextMenu->count() == 0) return;
  PlaceTearOffEntry();
  // Set at each opening, because the permission depends on the current tab and on what is torn off
  // by then.
  m_pContextMenu->setItemEnabled(m_nFloatTabMenuId, IsTearOffPermitted());
  m_pContextMenu->exec(globalPos, m_pContextMenu->actions().value(0));
}
