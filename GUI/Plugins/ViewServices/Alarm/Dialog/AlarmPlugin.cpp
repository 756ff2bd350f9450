// AlarmPlugin.cpp: the alarm dialog: its life, its form and the way an alarm event becomes a row.
#include "AlarmPlugin.h"

#include "AlarmListItems.h"
#include "ControlPtPlugin.h"
#include "System/AlarmSub.h"
#include "System/AlarmTabService.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/GuiInputEvents.h"
#include "System/GuiMessages.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/MainWindow.h"
#include "System/ListViewToolTip.h"
#include "System/MsgLogger.h"
#include "System/MsgStack.h"
#include "System/ConsolePlugins.h"
#include "System/OnlineDeviceObj.h"
#include "System/OstrelDevice.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"
#include "System/VideoTile.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtTrans.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <array>

const char* const CAlarmPlugin::m_strAlarmUI = "falarmdlg.ui";
const char* const CAlarmPlugin::m_strAlarmNotification = "DUI_AlarmDlg";
const char* const CAlarmPlugin::m_strAckButton = "ackButton";
const char* const CAlarmPlugin::m_strSnoozeButton = "snoozeBtn";
const char* const CAlarmPlugin::m_strInfoButton = "infoBtn";
const char* const CAlarmPlugin::m_strAlarmList = "alarmList";
const char* const CAlarmPlugin::m_strAlarmSeverity0 = "ALARM_SEVERITY_0";
const char* const CAlarmPlugin::m_strAlarmSeverity1 = "ALARM_SEVERITY_1";
const char* const CAlarmPlugin::m_strAlarmSeverity2 = "ALARM_SEVERITY_2";
const char* const CAlarmPlugin::m_strAlarmSeverity3 = "ALARM_SEVERITY_3";
const char* const CAlarmPlugin::m_strAlarmStateOn = "ALARM_STATE_ON";
const char* const CAlarmPlugin::m_strAlarmStateOff = "ALARM_STATE_OFF";
const char* const CAlarmPlugin::m_strAlarmStateFault = "ALARM_STATE_FAULT";
const char* const CAlarmPlugin::m_strAlarmStateShort = "ALARM_STATE_SHORT";
const char* const CAlarmPlugin::m_strVEAlarmMsg = "ADMIN_VE_ALARM_MSG";
const char* const CAlarmPlugin::m_strVADefaultAlarmMsg = "VIDEOANALYTIC_DEFAULT_ALARM_MSG";
const char* const CAlarmPlugin::m_strMinorAlarmReceived = "MINOR_ALARM_RECEIVED";
const char* const CAlarmPlugin::m_strNormalAlarmReceived = "NORMAL_ALARM_RECEIVED";
const char* const CAlarmPlugin::m_strMajorAlarmReceived = "MAJOR_ALARM_RECEIVED";
const char* const CAlarmPlugin::m_strCriticalAlarmReceived = "CRITICAL_ALARM_RECEIVED";
const char* const CAlarmPlugin::m_strExitPTZMode = "EXIT_PTZ_MODE_DISPLAY_ALARM_DIALOG";
const char* const CAlarmPlugin::m_strDefaultPixmap = "Packages/Resources/Alarms/alarm_16x16.png";

namespace {
// The width the rows of `column` ask for, as the tree's own measure gives it: its shown rows, each
// by its delegate. A storm's rows share a few texts (the time of one second, the state), and laying
// a text out is the cost of the measure, so a cell that holds nothing but its text is measured once
// per text and flags in one measure. Where the tree measures otherwise (its own column carries the
// indentation; past its precision it takes some rows only), the tree measures.
int ContentWidth(QTreeWidget* list, int column) {
  const auto* view = static_cast<const QAbstractItemView*>(list);
  const QHeaderView* header = list->header();
  const int treeColumn = list->treePosition() >= 0 ? list->treePosition() : header->logicalIndex(0);
  const int precision = header->resizeContentsPrecision();
  const int rows = list->topLevelItemCount();
  if (column == treeColumn || (precision >= 0 && rows > precision)) return view->sizeHintForColumn(column);
  list->ensurePolished();
  // Roles besides the text that the delegate's size reads.
  std::array<QModelRoleData, 5> roles = {QModelRoleData(Qt::DecorationRole), QModelRoleData(Qt::FontRole),
                                         QModelRoleData(Qt::CheckStateRole), QModelRoleData(Qt::SizeHintRole),
                                         QModelRoleData(Qt::TextAlignmentRole)};
  QHash<QPair<QString, int>, int> measured;
  int widest = -1;
  for (int row = 0; row < rows; ++row) {
    const QTreeWidgetItem* item = list->topLevelItem(row);
    if (item->isHidden() || item->isFirstColumnSpanned()) continue;
    const QModelIndex index = list->model()->index(row, column);
    index.multiData(roles);
    const bool textOnly =
        std::all_of(roles.begin(), roles.end(), [](const QModelRoleData& r) { return !r.data().isValid(); });
    if (!textOnly || list->itemDelegateForRow(row) != nullptr) {
      widest = std::max(widest, view->sizeHintForIndex(index).width());
      continue;
    }
    const QPair<QString, int> key(item->text(column), static_cast<int>(item->flags()));
    auto found = measured.constFind(key);
    if (found == measured.constEnd()) found = measured.insert(key, view->sizeHintForIndex(index).width());
    widest = std::max(widest, *found);
  }
  return widest;
}

// The tree's fit of `column` to its rows and its header, measured by ContentWidth.
void FitColumn(QTreeWidget* list, int column) {
  QHeaderView* header = list->header();
  if (column < 0 || column >= header->count()) return;
  const int contents = ContentWidth(list, column);
  const int title = header->isHidden() ? 0 : header->sectionSizeHint(column);
  header->resizeSection(column, std::max(contents, title));
}

// The classic form loads at the size of its empty list. The list asks for the width its columns
// take, as far as the screen allows, so that the dialog's layout widens the dialog and time and
// state read without scrolling; a vertical scroll bar is allowed for beforehand.
void FitListWidth(QTreeWidget* list) {
  if (list == nullptr) return;
  // Measured in the font and margins that the style sheet gives at the first showing.
  list->window()->ensurePolished();
  const QHeaderView* header = list->header();
  const int last = header->count() - 1;
  int wanted = 2 * list->frameWidth();
  for (int c = 0; c <= last; ++c) {
    if (header->isSectionHidden(c)) continue;
    // The last column may be stretched to the room left: it asks for its texts, never less than it has.
    wanted += c == last
                  ? std::max({header->sectionSize(c), header->sectionSizeHint(c), ContentWidth(list, c)})
                  : header->sectionSize(c);
  }
  if (list->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
    wanted += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  QWidget* window = list->window();
  // The room around the list is measured from a laid-out dialog.
  if (window->layout() != nullptr) window->layout()->activate();
  if (const QScreen* screen = window->screen(); screen != nullptr) {
    const int around = window->width() - list->width();
    wanted = std::min(wanted, screen->availableGeometry().width() - around);
  }
  if (wanted <= list->minimumWidth()) return;
  list->setMinimumWidth(wanted);
  if (window->layout() != nullptr) window->layout()->activate();
}
const char* const selectAllBtn = "selectAllBtn";
// The list's current-item marker: the icon, or the text when the icon is missing.
const char* const CurrentMarker = "*";
const char* const CurrentPixmap = "FwdEnabled.png";
const char* const BlankPixmap = "blank_16x16.png";
const char* const BlankString = "";
const char* const kAppIcon = "Packages/Resources/AppIcon.png";
const char* const kTranslationFile = "alarm";
const int kAppEvent = 3500;
const int kAlarmMessageId = 1000;
const int kTimeColumn = 3;
const RK_UINT32 kYellow = 0xFFFF00;
const char* const kAckPixmap = "Packages/Resources/Alarms/alarm_ack_16x16.png";
const char* const kClearPixmap = "Packages/Resources/Alarms/alarm_clear_16x16.png";
const char* const kSnoozePixmap = "Packages/Resources/Alarms/alarm_snooze_16x16.png";
const int kMatchColumn = 2;

// The pixmap of `path`, from the cache or loaded into it; false when the file does not load.
bool CachedPixmap(const QString& path, QPixmap& pm) {
  if (QPixmapCache::find(path, &pm)) return true;
  if (!pm.load(path)) return false;
  QPixmapCache::insert(path, pm);
  return true;
}

// The main window, with a reference the caller gives back; none when the factory has none, nor for
// a plug-in under its name that is not the main window.
class MainWindowRef {
 public:
  MainWindowRef() {
    try {
      m_plugin = CFactory::Instance()->GetPlugin("MainWindow");
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    m_window = AsMainWindow(m_plugin);
  }
  MainWindowRef(const MainWindowRef&) = delete;
  MainWindowRef& operator=(const MainWindowRef&) = delete;
  ~MainWindowRef() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  IDUIMainWindow* get() const { return m_window; }

 private:
  IZtPlugin* m_plugin = nullptr;
  IDUIMainWindow* m_window = nullptr;
};
// The alarm tab, got by name for one command and released after it; none when the factory has none.
class AlarmTabRef {
 public:
  AlarmTabRef() {
    try {
      m_plugin = CFactory::Instance()->GetPlugin("VSrvAlarmViewPlugin");
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  AlarmTabRef(const AlarmTabRef&) = delete;
  AlarmTabRef& operator=(const AlarmTabRef&) = delete;
  ~AlarmTabRef() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  CAlarmTabService* get() const { return static_cast<CAlarmTabService*>(m_plugin); }

 private:
  IZtPlugin* m_plugin = nullptr;
};

// A row of the alarm tab's list in the main window's dock, newest on top, at most kMaxRows: the
// tab makes no rows of its own, so every announced alarm enters it here. Column 0 carries the
// alarm's icon, which the tab's commands replace by the acknowledged or cleared one; the source
// (column 2) and the time (column 3) read as in the dialog's row, so that the tab's commands find
// that row by its source.
// Takes the last row out. When it is the current row, the list is left without one: the tree would
// make the row above current and scroll to it, laying out every row, and in a full list that row
// is the next to go, so a storm would do it for each alarm.
void DropOldest(QTreeWidget* list) {
  QTreeWidgetItem* oldest = list->topLevelItem(list->topLevelItemCount() - 1);
  if (oldest != nullptr && list->currentItem() == oldest)
    list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
}

// The list sorts by its header's clicks but not on each insert: the tree's own sorting sorts all
// rows again at the first look after every insert, which in a storm of a full list is once per
// alarm. Rows are placed by SortedRow instead.
void SortByHeader(QTreeWidget* list, int column, Qt::SortOrder order) {
  QHeaderView* header = list->header();
  list->setSortingEnabled(false);
  header->setSortIndicator(column, order);
  header->setSortIndicatorShown(true);
  header->setSectionsClickable(true);
  QObject::connect(header, &QHeaderView::sortIndicatorChanged, list,
                   [list](int section, Qt::SortOrder by) { list->model()->sort(section, by); });
  list->model()->sort(column, order);
}

// Where a filled row belongs in a sorted list, found by halves: at the list's newest end of the rows
// that sort level with it, above them in a falling order and below them in a rising one, so that of
// alarms of one millisecond the newest is on top of the falling list; `unsorted` where the list does
// not sort. Turning sorting off and on around the insert would sort every row for each alarm.
int SortedRow(const QTreeWidget* list, const CSimpleListViewItem* row, int unsorted) {
  if (!list->isSortingEnabled() && !list->header()->isSortIndicatorShown()) return unsorted;
  const bool falling = list->header()->sortIndicatorOrder() == Qt::DescendingOrder;
  // The new row knows no list yet: it is told the column the list sorts by.
  const int column = list->sortColumn();
  const auto above = [&](int i) {
    const bool less = row->SortsBefore(*list->topLevelItem(i), column);
    return falling ? !less : less;
  };
  int low = 0;
  int high = list->topLevelItemCount();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (above(mid))
      high = mid;
    else
      low = mid + 1;
  }
  return low;
}

// The list pads its texts with blanks.
const QString kBlanks = QStringLiteral("     ");

// A new row of the alarm at `moment`, whose time column shows the moment and is written again when
// the formats change; without a moment, the time `when` as given.
CSimpleTimedListViewItem* TimedRow(const QDateTime& moment, const QString& when) {
  if (!moment.isValid()) {
    auto* item = new CSimpleTimedListViewItem(nullptr);
    item->setText(kTimeColumn, when + kBlanks);
    return item;
  }
  auto* item = new CSimpleTimedListViewItem(nullptr, moment);
  item->ShowTime(kTimeColumn, kBlanks);
  return item;
}

void AddTabRow(QTreeWidget* list, COnlineDeviceObj* device, const QString& what, const QDateTime& moment,
               const QString& when, const QString& severity, const QString& pixmap, const QString& message,
               RK_INT32 diagId) {
  if (list == nullptr) return;
  if (list->topLevelItemCount() > CAlarmPlugin::kMaxRows - 1) DropOldest(list);
  CSimpleTimedListViewItem* item = TimedRow(moment, when);
  item->setText(1, severity);
  item->setText(2, what + kBlanks);
  item->SetDevice(device);
  item->SetMessage(message);
  item->SetDiagId(diagId);
  QPixmap pm;
  if (!pixmap.isEmpty() && CachedPixmap(pixmap, pm)) item->setIcon(0, pm);
  item->SetPixmap(pixmap);
  list->insertTopLevelItem(SortedRow(list, item, 0), item);
  list->viewport()->update();
}

// Fitting a column lays out every row; an alarm storm of a full list would do so for each alarm.
// The list's own zero timer fits it once when the storm is handled, so the column still fits every
// row then, the widest included or gone. The classic dialog then widens to the fitted column too.
void ScheduleTimeColumnFit(QTreeWidget* list) {
  static const QString kFitTimer = QStringLiteral("timeColumnFit");
  auto* timer = list->findChild<QTimer*>(kFitTimer, Qt::FindDirectChildrenOnly);
  if (timer == nullptr) {
    timer = new QTimer(list);
    timer->setObjectName(kFitTimer);
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, list, [list] {
      FitColumn(list, kTimeColumn);
      if (!CDataStore::Instance()->GetPreferences()->IsDUIStyle()) FitListWidth(list);
    });
  }
  if (!timer->isActive()) timer->start();
}

// Shows the wait cursor while it lives.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Logs a catalogue message of the GUI's own catalogue: an operator's act on the alarms, the
// ordinary course, so information and not an error.
void LogCatalogueMessage(CRkText* text) {
  if (text == nullptr) return;
  std::string words;
  CRkTextEvaluator evaluator;
  text->Eval(&evaluator, words, nullptr);
  text->Release(-1);
  CMsgLogger::Instance()->LogText(QString::fromUtf8(words.c_str()), 0);
}
}  // namespace

CAlarmPlugin::CAlarmPlugin() {
  setObjectName(QStringLiteral("AlarmPlugin"));
  CMsgStack::Instance()->Register(this, kAlarmMessageId);
}

CAlarmPlugin::~CAlarmPlugin() {
  for (QTimer** timer : {&m_pSnoozeTimer, &m_pAdminTimer, &m_pPTZTimer}) {
    if (*timer == nullptr) continue;
    (*timer)->stop();
    delete *timer;
    *timer = nullptr;
  }
  delete m_pToolTip;
  m_pToolTip = nullptr;
  delete m_pAlarmDlg;
  m_pAlarmDlg = nullptr;
  m_pAlarmList = nullptr;
  CMsgStack::Instance()->Unregister(this);
  m_pFocusDialogChildren.clear();
}

QString CAlarmPlugin::DUIFormFor(int videoFormat, int* width, int* height) {
  // PAL consoles take the NTSC form as well: both fit the smaller screen.
  if (videoFormat >= 1 && videoFormat <= 4) {
    *width = 600;
    *height = 400;
    return QStringLiteral("fDUI_AlarmDlgNTSC.ui");
  }
  *width = 700;
  *height = 500;
  return QStringLiteral("fDUI_AlarmDlg.ui");
}

void CAlarmPlugin::Initialize(QWidget* /*pParent*/, QWidget* /*pMainWindow*/) {
  if (m_pAlarmDlg != nullptr) return;
  CDataStore* store = CDataStore::Instance();
  const bool dui = store->GetPreferences()->IsDUIStyle();
  const QString name = QString::fromLatin1(m_strAlarmNotification);
  const QString translation = QString::fromLatin1(kTranslationFile);
  if (dui) {
    int width = 0;
    int height = 0;
    m_strDUIAlarmUI = DUIFormFor(store->GetVideoOutputFormat(), &width, &height);
    m_pAlarmDlg = SlotLoadDialog(m_strDUIAlarmUI, nullptr, name, translation, QString(), QString());
    if (m_pAlarmDlg == nullptr) return;
    m_pAlarmDlg->setFixedSize(width, height);
    m_pFocusDialogChildren = CDUIWidgetMapper::GetUINavigationTable(m_pAlarmDlg);
    CUtility::ReparentDlg(nullptr, m_pAlarmDlg, QString::fromLatin1(kAppIcon), true);
  } else {
    m_pAlarmDlg =
        SlotLoadDialog(QString::fromLatin1(m_strAlarmUI), nullptr, name, translation, QString(), QString());
    if (m_pAlarmDlg == nullptr) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect();
    const int width = m_pAlarmDlg->width();
    const int height = m_pAlarmDlg->height();
    const int left = (area.left() + area.right()) / 2 - width / 2;
    const int top = (area.top() + area.bottom()) / 2 - height / 2;
    m_pAlarmDlg->setParent(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowContextHelpButtonHint);
    m_pAlarmDlg->setGeometry(left, top, width, height);
    QPixmap icon;
    if (CachedPixmap(QString::fromLatin1(m_strDefaultPixmap), icon)) m_pAlarmDlg->setWindowIcon(icon);
  }
  m_pAlarmDlg->setObjectName(name);

  m_pSnoozeTimer = new QTimer(this);
  connect(m_pSnoozeTimer, &QTimer::timeout, this, &CAlarmPlugin::WarnUserAgain);

  auto button = [this](const char* objectName) {
    return qobject_cast<QPushButton*>(SlotGetChildObject(m_pAlarmDlg, QString::fromLatin1(objectName)));
  };
  m_pAckButton = button(m_strAckButton);
  if (m_pAckButton != nullptr) {
    m_widgetMap.add(m_pAckButton, 2, 3, 1, 1);
    connect(m_pAckButton, &QPushButton::clicked, this, &CAlarmPlugin::AlarmDlgAcknowlegeSlot);
    m_pAckButton->installEventFilter(this);
    m_pAckButton->setEnabled(true);
  }
  if (QPushButton* all = button(selectAllBtn); all != nullptr) {
    m_widgetMap.add(all, 2, 2, 1, 1);
    connect(all, &QPushButton::clicked, this, &CAlarmPlugin::SelectAllAlarmItemsSlot);
    all->installEventFilter(this);
    all->setEnabled(true);
  }
  m_pSnoozeButton = button(m_strSnoozeButton);
  if (m_pSnoozeButton != nullptr) {
    m_widgetMap.add(m_pSnoozeButton, 2, 4, 1, 1);
    connect(m_pSnoozeButton, &QPushButton::clicked, this, &CAlarmPlugin::AlarmDlgSnoozeSlot);
    m_pSnoozeButton->installEventFilter(this);
    m_pSnoozeButton->setEnabled(false);
  }
  m_pInfoButton = button(m_strInfoButton);
  if (m_pInfoButton != nullptr) {
    m_widgetMap.add(m_pInfoButton, 2, 1, 1, 1);
    connect(m_pInfoButton, &QPushButton::clicked, this, &CAlarmPlugin::AlarmDlgInfoSlot);
    m_pInfoButton->installEventFilter(this);
    m_pInfoButton->setEnabled(false);
  }
  m_pAlarmList =
      qobject_cast<QTreeWidget*>(SlotGetChildObject(m_pAlarmDlg, QString::fromLatin1(m_strAlarmList)));
  if (m_pAlarmList != nullptr) {
    m_widgetMap.add(m_pAlarmList, 1, 1, 1, 4);
    m_pAlarmList->installEventFilter(this);
    SortByHeader(m_pAlarmList, kTimeColumn, Qt::DescendingOrder);
    m_pAlarmList->setColumnWidth(0, 50);
    m_pAlarmList->setColumnWidth(2, 175);
    if (dui) connect(m_pAlarmList, &QTreeWidget::currentItemChanged, this, &CAlarmPlugin::currentItemChanged);
    connect(m_pAlarmList, &QTreeWidget::itemSelectionChanged, this, &CAlarmPlugin::ToggleAlarmDlgButtonsSlot);
    connect(m_pAlarmList, &QTreeWidget::itemDoubleClicked, this, &CAlarmPlugin::AlarmItemDClicked);
    // Rows listed before a change of the formats read as those listed after it, the time column
    // fitted to them.
    QTreeWidget* list = m_pAlarmList;
    store->WhenFormatsChange(list, [list] {
      RewriteAlarmTimes(list);
      ScheduleTimeColumnFit(list);
    });
  }
  if (dui) {
    LMXStyle::setColorPalette(m_pAlarmDlg, 1);
    LMXStyle::setChildColorPalettes(m_pAlarmDlg, 1);
    LMXStyle::roundCorners(m_pAlarmDlg);
    LMXStyle::setWidgetOpacity(m_pAlarmDlg, 0);
  }
}

namespace {
// Focuses `button` and clicks it at once, then shows it pressed for 100 ms. The next key must find
// what this one did (F1 the rows F2 chose): an animated click runs its connection only when its
// timer fires, after keys that came in the meantime.
void Press(QPushButton* button) {
  if (button == nullptr) return;
  button->setFocus(Qt::OtherFocusReason);
  const QPointer<QPushButton> pressed(button);
  button->click();
  if (pressed.isNull() || !pressed->isEnabled()) return;
  pressed->setDown(true);
  // A timer of the button's own, which goes with it if the dialog does first.
  auto* release = new QTimer(button);  // NOLINT(cppcoreguidelines-owning-memory): the button owns it
  release->setSingleShot(true);
  QObject::connect(release, &QTimer::timeout, release, [pressed, release] {
    if (!pressed.isNull()) pressed->setDown(false);
    release->deleteLater();
  });
  release->start(100);
}
}  // namespace

bool CAlarmPlugin::handleF1(QObject* /*pObject*/) {
  Press(m_pInfoButton);
  return true;
}

bool CAlarmPlugin::handleF2(QObject* /*pObject*/) {
  Press(qobject_cast<QPushButton*>(SlotGetChildObject(m_pAlarmDlg, QString::fromLatin1(selectAllBtn))));
  return true;
}

bool CAlarmPlugin::handleF3(QObject* /*pObject*/) {
  Press(m_pAckButton);
  return true;
}

bool CAlarmPlugin::handleF4(QObject* /*pObject*/) {
  Press(m_pSnoozeButton);
  return true;
}

bool CAlarmPlugin::handleJogShuttle(QObject* pObject, QEvent* pEvent) {
  const auto* step = static_cast<CKBOneAxisEvent*>(pEvent);
  int key = 0;
  if (step->axis == CKBOneAxisEvent::Shuttle || step->axis == CKBOneAxisEvent::Twist)
    key = step->value < 0 ? Qt::Key_Left : step->value > 0 ? Qt::Key_Right : 0;
  else if (step->axis == CKBOneAxisEvent::Jog)
    key = step->value < 0 ? Qt::Key_Up : step->value > 0 ? Qt::Key_Down : 0;
  // Posted, the key passes this filter again.
  if (key != 0 && pObject != nullptr)
    QCoreApplication::postEvent(pObject,
                                new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1));
  return true;
}

bool CAlarmPlugin::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (pEvent->type() == QEvent::FocusIn) {
    setKeyboardButtons(true);
    return false;
  }
  if (pEvent->type() == QEvent::WindowActivate) {
    if (m_pAckButton != nullptr) m_pAckButton->setFocus(Qt::OtherFocusReason);
    return false;
  }
  if (pEvent->type() == static_cast<QEvent::Type>(ZtGuiEvent::kJogShuttle)) {
    handleJogShuttle(pObject, pEvent);
    return false;
  }
  if (pEvent->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(pEvent)->key();
  auto* widget = qobject_cast<QWidget*>(pObject);
  auto* list = qobject_cast<QTreeWidget*>(pObject);
  auto focusNeighbour = [this](QWidget* from, int direction) {
    if (QWidget* next = m_widgetMap.find(from, direction); next != nullptr)
      next->setFocus(Qt::OtherFocusReason);
  };
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
      if (widget == nullptr) return true;
      if (list != nullptr) return false;
      focusNeighbour(widget, key);
      return true;
    case Qt::Key_Down: {
      if (list == nullptr) return true;
      QTreeWidgetItem* current = list->currentItem();
      if (current != nullptr && list->itemBelow(current) != nullptr) return false;
      focusNeighbour(list, key);
      return true;
    }
    case Qt::Key_F1:
      if (m_pInfoButton != nullptr && m_pInfoButton->isEnabled()) handleF1(pObject);
      return false;
    case Qt::Key_F2:
      handleF2(pObject);
      return false;
    case Qt::Key_F3:
      if (m_pAckButton != nullptr && m_pAckButton->isEnabled()) handleF3(pObject);
      return false;
    case Qt::Key_F4:
      if (m_pSnoozeButton != nullptr && m_pSnoozeButton->isEnabled()) handleF4(pObject);
      return false;
    default:
      return false;
  }
}

void CAlarmPlugin::setKeyboardButtons(bool fEnabled) {
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePluginByName("HIDManager", &plugin) != 1 || plugin == nullptr) return;
  auto* hid = static_cast<HIDManager*>(plugin);
  hid->ApplyLightTemplate(Ostrel::JogPadOff);
  hid->ApplyLightTemplate(Ostrel::NumPadOff);
  hid->ApplyLightTemplate(Ostrel::JoyPadOff);
  if (fEnabled && GetNumOfItems() > 0) {
    const auto key = [](int k) { return static_cast<Ostrel::KeyType>(k); };
    const bool info = m_pInfoButton != nullptr && m_pInfoButton->isEnabled();
    const bool snooze = m_pSnoozeButton != nullptr && m_pSnoozeButton->isEnabled();
    hid->SetLightOn(key(Qt::Key_F1), info ? 6 : 0, false);
    hid->SetLightOn(key(Qt::Key_F2), 3, false);
    hid->SetLightOn(key(Qt::Key_F3), 2, false);
    hid->SetLightOn(key(Qt::Key_F4), snooze ? 1 : 0, false);
    hid->SetDeviceBrightness(175, -1);
  }
  hid->Apply();
  hid->Release(-1);
}

namespace {
// The look of column 0 on a row without the marker.
void Blank(QTreeWidgetItem* item) {
  QPixmap blank;
  CAlarmPlugin::getPixmap(BlankPixmap, blank);
  item->setText(0, QString::fromLatin1(BlankString));
  item->setIcon(0, blank);
}
}  // namespace

void CAlarmPlugin::removeCurrentMarker(QTreeWidget* pListView) {
  if (pListView == nullptr) return;
  // Every row is blanked when it is added, so only the row that took the marker differs: a sweep
  // of the whole list on each alarm would make a full list slow. The row is only compared until
  // it is found in the list, as the tab may have deleted it.
  QTreeWidgetItem* marked = m_pMarkedItem;
  m_pMarkedItem = nullptr;
  if (marked != nullptr && pListView->indexOfTopLevelItem(marked) >= 0) Blank(marked);
}

void CAlarmPlugin::setCurrentMarker(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  QPixmap marker;
  if (getPixmap(CurrentPixmap, marker))
    item->setIcon(0, marker);
  else
    item->setText(0, QString::fromLatin1(CurrentMarker));
  m_pMarkedItem = item;
}

void CAlarmPlugin::currentItemChanged(QTreeWidgetItem* /*current*/, QTreeWidgetItem* /*previous*/) {
  if (m_pAlarmList == nullptr) return;
  removeCurrentMarker(m_pAlarmList);
  if (QTreeWidgetItem* current = m_pAlarmList->currentItem(); current != nullptr) {
    setCurrentMarker(current);
    current->setText(0, QString::fromLatin1(CurrentMarker));
  }
}

void CAlarmPlugin::ExitMainWindow(QWidget* /*pMainWindow*/) {
  if (m_pAlarmDlg != nullptr) m_pAlarmDlg->hide();
}

bool CAlarmPlugin::event(QEvent* e) {
  if (e->type() == static_cast<QEvent::Type>(kAppEvent)) return true;
  return QObject::event(e);
}

bool CAlarmPlugin::getPixmap(const char* pixmapName, QPixmap& pm) {
  return CachedPixmap(QStringLiteral("Packages/Resources/") + QString::fromLatin1(pixmapName), pm);
}

QString CAlarmPlugin::Tr(const char* key, QString* member) {
  if (!member->isEmpty()) return *member;
  try {
    CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), QString::fromLatin1(key),
                                          QStringLiteral("text"), member, QStringLiteral("Resources"));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return *member;
}

QString CAlarmPlugin::SeverityText(int severity) {
  switch (severity) {
    case MINOR:
      return Tr(m_strAlarmSeverity0, &m_strAlarmSeverity0Tr);
    case NORMAL:
      return Tr(m_strAlarmSeverity1, &m_strAlarmSeverity1Tr);
    case MAJOR:
      return Tr(m_strAlarmSeverity2, &m_strAlarmSeverity2Tr);
    case CRITICAL:
      return Tr(m_strAlarmSeverity3, &m_strAlarmSeverity3Tr);
    default:
      return QString();
  }
}

QString CAlarmPlugin::StateText(int state) {
  switch (state) {
    case 0:
      return Tr(m_strAlarmStateOff, &m_strAlarmStateOffTr);
    case 1:
      return Tr(m_strAlarmStateOn, &m_strAlarmStateOnTr);
    case 2:
      return Tr(m_strAlarmStateFault, &m_strAlarmStateFaultTr);
    case 3:
      return Tr(m_strAlarmStateShort, &m_strAlarmStateShortTr);
    default:
      return QString();
  }
}

void CAlarmPlugin::UpdateAlarms(QString strSID, QString strMessage, QString strProfName, RK_INT32 nState,
                                RK_INT32 nAAIndex, RK_INT32 diagId, RK_INT32 nSeverity) {
  const QString udn = CAlarmSub::Instance()->DeviceUdnForSid(strSID);
  if (udn.isEmpty()) return;
  CDataStore* store = CDataStore::Instance();
  COnlineDeviceObj* device = store->FindOnlineDevice(udn);
  if (device == nullptr) return;
  QString what = device->GetDeviceName();
  QString where = device->GetLocationPath();
  QString message = strMessage;
  int severity = nSeverity;
  bool announce = false;
  const QString type = CUtility::TypeWithoutVersion(device->GetDeviceType());
  auto isKind = [store, &type](const char* className) {
    return store->IsDeviceOfClass(QString::fromLatin1(className), type);
  };
  if (diagId != -1) {
    severity = CRITICAL;
    announce = store->IsSeverityAnnounced(severity);
  } else if (isKind("COnlineAlarmDeviceObj")) {
    severity = device->GetAlarmSeverity();
    message = device->GetAlarmMessage();
    announce = store->IsSeverityAnnounced(severity);
  } else if (isKind("COnlineCameraDeviceObj")) {
    if (nSeverity == -1) {
      severity = device->GetAlarmSeverity();
      message = device->GetAlarmMessage();
      announce = store->IsSeverityAnnounced(severity);
    } else {
      // An analytics alarm with its own severity follows the operator's choice for that severity,
      // whether or not it names a profile or brings its own message.
      if (message.isEmpty()) message = Tr(m_strVADefaultAlarmMsg, &m_strVADefaultAlarmMsgTr);
      if (!strProfName.isEmpty()) what += QStringLiteral(" : ") + strProfName;
      announce = store->IsSeverityAnnounced(severity);
    }
  } else if (isKind("COnlineAlarmArrayDeviceObj")) {
    const QList<std::shared_ptr<COnlineDeviceObj>> inputs = device->GetAlarmObjects();
    if (nAAIndex < 0 || nAAIndex >= inputs.size()) return;
    const std::shared_ptr<COnlineDeviceObj>& input = inputs.at(nAAIndex);
    if (input != nullptr) {
      // The input's own settings, which its load and the array's page fill: an input carries no
      // severity or comment attribute of its own (the registry keeps them on the array).
      const COnlineDeviceObj::AlarmInputConfig settings = input->GetAlarmInputConfig();
      severity = settings.severity;
      message = settings.infoText;
      const QString inputName = input->GetDeviceName();
      what = !inputName.isEmpty()
                 ? inputName
                 // Numbered from 1, as the installation and the other pages count the inputs.
                 : CUtility::AddArrayNumberToStr(device->GetDeviceName(), QString::number(nAAIndex + 1));
      const QString inputWhere = input->GetLocationPath();
      if (!inputWhere.isEmpty()) where = inputWhere;
      announce = store->IsSeverityAnnounced(severity);
    }
    if (!announce) return;
  } else if (auto* vaa = dynamic_cast<COnlineVAADeviceObj*>(device); vaa != nullptr) {
    const QStringList names = vaa->GetNameList();
    if (nAAIndex < 0 || nAAIndex >= names.size()) return;
    const QStringList severities = vaa->GetSeverityList();
    severity = nAAIndex < severities.size() ? severities.at(nAAIndex).toInt(nullptr, 10) : 0;
    message = Tr(m_strVEAlarmMsg, &m_strVEAlarmMsgTr);
    what = names.at(nAAIndex);
    announce = store->IsSeverityAnnounced(severity);
    if (!announce) return;
  }
  ListAlarm(device, what, where, QDateTime::currentDateTimeUtc(), QString(), nState, severity, announce,
            message, diagId, QString());
}

void CAlarmPlugin::UpdateAlarmTab(COnlineDeviceObj* pDevice, QString strWhat, QString strWhere,
                                  QString strWhen, int nState, int nSeverity, bool bWarn, QString strMessage,
                                  RK_INT32 diagId, QString strOverridePixmap) {
  ListAlarm(pDevice, strWhat, strWhere, QDateTime(), strWhen, nState, nSeverity, bWarn, strMessage, diagId,
            strOverridePixmap);
}

void CAlarmPlugin::ListAlarm(COnlineDeviceObj* pDevice, const QString& strWhat, const QString& strWhere,
                             const QDateTime& moment, const QString& strWhen, int nState, int nSeverity,
                             bool bWarn, const QString& strMessage, RK_INT32 diagId,
                             const QString& strOverridePixmap) {
  SoundAlarm();
  const QString icon =
      !strOverridePixmap.isEmpty() ? strOverridePixmap : QString::fromLatin1(m_strDefaultPixmap);
  if (!bWarn) return;
  {
    AlarmTabRef tab;
    if (tab.get() != nullptr)
      AddTabRow(qobject_cast<QTreeWidget*>(tab.get()->GetListViewPtr()), pDevice, strWhat, moment, strWhen,
                SeverityText(nSeverity), icon, strMessage, diagId);
  }
  if (m_pAlarmDlg == nullptr) return;
  if (m_pAlarmList != nullptr)
    AddRow(m_pAlarmList, pDevice, strWhat, moment, strWhen, nState, nSeverity, icon, strMessage, diagId,
           true);
  if (isAdminDlgOpen()) {
    SelectAllAlarmItemsSlot();
    waitForAdminDlg();
    return;
  }
  if (isPTZMode()) {
    NotePTZAlarm(nSeverity);
    waitForPTZExit();
    return;
  }
  BringUp(true);
}

void CAlarmPlugin::NotePTZAlarm(int nSeverity) {
  if (nSeverity < m_nHighestSeverityInPTZMode) return;
  m_nHighestSeverityInPTZMode = nSeverity;
  MainWindowRef mainWindow;
  if (mainWindow.get() == nullptr) return;
  QString received;
  switch (nSeverity) {
    case NORMAL:
      received = Tr(m_strNormalAlarmReceived, &m_strNormalAlarmReceivedTr);
      break;
    case MAJOR:
      received = Tr(m_strMajorAlarmReceived, &m_strMajorAlarmReceivedTr);
      break;
    case CRITICAL:
      received = Tr(m_strCriticalAlarmReceived, &m_strCriticalAlarmReceivedTr);
      break;
    default:
      received = Tr(m_strMinorAlarmReceived, &m_strMinorAlarmReceivedTr);
      break;
  }
  QString text = QStringLiteral("%1   %2").arg(received, Tr(m_strExitPTZMode, &m_strExitPTZModeTr));
  mainWindow.get()->killStatusBar();
  mainWindow.get()->updateStatusMsg(text, -1);
}

void CAlarmPlugin::BringUp(bool centre) {
  if (!m_dlgLock.tryLock()) return;
  if (m_pAlarmList != nullptr && m_pAlarmList->topLevelItemCount() > 0) {
    MainWindowRef mainWindow;
    RK_UINT32 colour = 0;
    if (mainWindow.get() != nullptr && mainWindow.get()->GetActiveBorderColor(colour) && colour == kYellow)
      mainWindow.get()->PauseButtonPressed();
    setKeyboardButtons(true);
    // Fitted before the first showing; while shown, the time column's deferred fit widens it, once a
    // turn: measuring here would lay out every row for each alarm of a storm.
    if (!CDataStore::Instance()->GetPreferences()->IsDUIStyle() && !m_pAlarmDlg->isVisible())
      FitListWidth(m_pAlarmList);
    if (centre) CUtility::ResizeDlg(m_pAlarmDlg);
    m_pAlarmDlg->show();
    if (centre) {
      m_pAlarmDlg->raise();
      m_pAlarmDlg->activateWindow();
    }
  }
  m_dlgLock.unlock();
}

void CAlarmPlugin::AddListViewItem(QTreeWidget* pListView, COnlineDeviceObj* pDevice, QString strWhat,
                                   QString /*strWhere*/, QString strWhen, int nState, int nSeverity,
                                   QString strPixmap, QString strMessage, RK_INT32 diagId, bool bUseLimit) {
  AddRow(pListView, pDevice, strWhat, QDateTime(), strWhen, nState, nSeverity, strPixmap, strMessage, diagId,
         bUseLimit);
}

void CAlarmPlugin::AddRow(QTreeWidget* pListView, COnlineDeviceObj* pDevice, const QString& strWhat,
                          const QDateTime& moment, const QString& strWhen, int nState, int nSeverity,
                          const QString& strPixmap, const QString& strMessage, RK_INT32 diagId,
                          bool bUseLimit) {
  if (pListView == nullptr) return;
  if (bUseLimit && pListView->topLevelItemCount() > kMaxRows - 1) DropOldest(pListView);
  // Filled before it is listed, so that it is placed by its own texts and time.
  CSimpleTimedListViewItem* item = TimedRow(moment, strWhen);
  Blank(item);
  removeCurrentMarker(pListView);
  setCurrentMarker(item);
  item->setText(2, strWhat + kBlanks);
  item->SetDevice(pDevice);
  item->SetMessage(strMessage);
  item->SetDiagId(diagId);
  item->setText(4, StateText(nState));
  item->setText(1, SeverityText(nSeverity));
  QPixmap pm;
  if (!strPixmap.isEmpty() && CachedPixmap(strPixmap, pm)) item->setIcon(2, pm);
  item->SetPixmap(strPixmap);
  pListView->insertTopLevelItem(SortedRow(pListView, item, pListView->topLevelItemCount()), item);
  pListView->viewport()->update();
  pListView->updateGeometry();
  ScheduleTimeColumnFit(pListView);
}

bool CAlarmPlugin::HasSelectedItem(QTreeWidget* pListView) {
  return pListView != nullptr && !pListView->selectedItems().isEmpty();
}

int CAlarmPlugin::GetNumOfItems() {
  if (m_pAlarmList == nullptr) return 0;
  int count = m_pAlarmList->topLevelItemCount();
  for (int i = 0; i < m_pAlarmList->topLevelItemCount(); ++i)
    count += m_pAlarmList->topLevelItem(i)->childCount();
  return count;
}

bool CAlarmPlugin::AllAlarmsSnoozed() {
  if (m_pAlarmList == nullptr) return true;
  for (int i = 0; i < m_pAlarmList->topLevelItemCount(); ++i)
    if ((m_pAlarmList->topLevelItem(i)->flags() & Qt::ItemIsEnabled) != 0) return false;
  return true;
}

void CAlarmPlugin::ToggleAlarmDlgButtonsSlot() {
  if (m_pAlarmDlg == nullptr || m_pAlarmList == nullptr) return;
  const bool selected = HasSelectedItem(m_pAlarmList);
  if (m_pAckButton != nullptr) m_pAckButton->setEnabled(selected);
  if (m_pSnoozeButton != nullptr) m_pSnoozeButton->setEnabled(selected);
  if (m_pInfoButton != nullptr) m_pInfoButton->setEnabled(selected);
  setKeyboardButtons(selected);
}

void CAlarmPlugin::SelectAllAlarmItemsSlot() {
  if (m_pAlarmList != nullptr) m_pAlarmList->selectAll();
}

void CAlarmPlugin::CloseAlarmDlgSlot() {
  if (m_pAlarmDlg != nullptr) m_pAlarmDlg->hide();
  if (m_pHiddenDlg != nullptr && QApplication::topLevelWidgets().contains(m_pHiddenDlg.data()))
    m_pHiddenDlg->show();
  m_pHiddenDlg = nullptr;
}

void CAlarmPlugin::RemoveThroughTab(bool bCleared) {
  WaitCursor cursor;
  if (m_pAlarmList == nullptr) return;
  AlarmTabRef tab;
  if (tab.get() == nullptr) return;
  try {
    const QString icon = QString::fromLatin1(bCleared ? kClearPixmap : kAckPixmap);
    const int left =
        bCleared ? tab.get()->ClearSelectedAlarm(m_pAlarmList, nullptr, kMatchColumn, icon, false)
                 : tab.get()->AcknowledgeSelectedAlarm(m_pAlarmList, nullptr, kMatchColumn, icon, false);
    if (left == 0 || AllAlarmsSnoozed()) CloseAlarmDlgSlot();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CAlarmPlugin::AlarmDlgAcknowlegeSlot() { RemoveThroughTab(false); }

void CAlarmPlugin::AlarmDlgClearSlot() { RemoveThroughTab(true); }

bool CAlarmPlugin::IsSnoozeRunning() const { return m_pSnoozeTimer != nullptr && m_pSnoozeTimer->isActive(); }

void CAlarmPlugin::AlarmDlgSnoozeSlot() {
  WaitCursor cursor;
  // Alarms snoozed later come back with the first ones: a running timer is not restarted.
  if (m_pSnoozeTimer != nullptr && !m_pSnoozeTimer->isActive()) {
    // The stored time is taken as the users page lets it be chosen, which also keeps the period
    // within the timer's milliseconds.
    const int minutes =
        std::clamp(CDataStore::Instance()->GetPreferences()->GetSnoozeMinutes(), 0, kMaxSnoozeMinutes);
    m_pSnoozeTimer->start(minutes * kMsPerMinute);
  }
  if (m_pAlarmList == nullptr) return;
  const QList<QTreeWidgetItem*> chosen = m_pAlarmList->selectedItems();
  QPixmap snoozed;
  const bool haveIcon = CachedPixmap(QString::fromLatin1(kSnoozePixmap), snoozed);
  for (QTreeWidgetItem* item : chosen) {
    auto* row = dynamic_cast<CSimpleListViewItem*>(item);
    if (row == nullptr) continue;
    const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserName().toUtf8();
    if (COnlineDeviceObj* device = row->GetDevice(); device != nullptr) {
      const QByteArray name = device->GetDeviceName().toUtf8();
      const QByteArray uid = device->GetUdn().toUtf8();
      LogCatalogueMessage(CRkText::MfiMsg(kMsgGUIGen, MSG_INFO_ALARM_SNOOZED_3, user.constData(),
                                          name.constData(), uid.constData()));
    } else {
      const QByteArray what = row->text(0).toUtf8();
      LogCatalogueMessage(
          CRkText::MfiMsg(kMsgGUIGen, MSG_INFO_ALARM_SNOOZED_2, user.constData(), what.constData()));
    }
    row->setFlags(row->flags() & ~Qt::ItemIsEnabled);
    row->setSelected(false);
    row->setHidden(true);
    row->SetOrgPixmap(row->GetPixmap());
    if (haveIcon) row->setIcon(2, snoozed);
  }
  if (AllAlarmsSnoozed()) CloseAlarmDlgSlot();
}

void CAlarmPlugin::AlarmDlgInfoSlot() {
  if (m_pAlarmList == nullptr) return;
  QTreeWidgetItem* item = m_pAlarmList->currentItem();
  if (item == nullptr && GetNumOfItems() >= 1) item = m_pAlarmList->topLevelItem(0);
  auto* row = dynamic_cast<CSimpleListViewItem*>(item);
  if (row == nullptr) return;
  AlarmTabRef tab;
  if (tab.get() == nullptr) return;
  try {
    if (m_pAlarmDlg != nullptr) m_pAlarmDlg->show();
    // Another information box, or a new alarm bringing the dialog up, holds the lock: no second box.
    if (m_dlgLock.tryLock()) {
      tab.get()->DisplayAlarmInfo(m_pAlarmList, row->GetDevice(), row->text(2), row->GetMessage());
      m_dlgLock.unlock();
    }
    if (m_pAlarmDlg != nullptr) m_pAlarmDlg->show();
    setKeyboardButtons(true);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CAlarmPlugin::SendEmailNotificationSlot() {
  if (m_pAlarmList == nullptr) return;
  AlarmTabRef tab;
  if (tab.get() == nullptr) return;
  try {
    tab.get()->EmailSelectedItem(m_pAlarmList);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CAlarmPlugin::AddToLogSlot() {
  if (m_pAlarmList == nullptr) return;
  auto* row = dynamic_cast<CSimpleListViewItem*>(m_pAlarmList->currentItem());
  if (row == nullptr || row->GetDevice() == nullptr) return;
  // The row may go while the note is written: what is logged is taken now.
  COnlineDeviceObj* device = row->GetDevice();
  const QByteArray udn = device->GetUdn().toUtf8();
  const QByteArray name = device->GetDeviceName().toUtf8();
  const QByteArray type = device->GetDeviceType().toUtf8();
  const QString note =
      m_AddToLogDlg.Initialize(m_pAddToLogBtn, row->text(2), QString(), row->text(3), row->text(1));
  if (note.isEmpty()) return;
  const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserName().toUtf8();
  const QByteArray text = note.toUtf8();
  CRkText* message = CRkText::MfiMsg(kMsgGUIGen, MSG_INFO_ALARM_NOTE_4, user.constData(), name.constData(),
                                     udn.constData(), text.constData());
  if (message == nullptr) return;
  IZtPlugin* cp = nullptr;
  try {
    cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
    if (ZentorrControlPoint* point = AsControlPoint(cp))
      point->LogMessage(*message, udn.constData(), type.constData(), "", user.constData(), -1);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (cp != nullptr) cp->Release(-1);
  message->Release(-1);
}

void CAlarmPlugin::WarnUserAgain() {
  if (m_pSnoozeTimer != nullptr) m_pSnoozeTimer->stop();
  if (m_pAlarmDlg == nullptr) return;
  if (isAdminDlgOpen()) {
    SelectAllAlarmItemsSlot();
    waitForAdminDlg();
    return;
  }
  if (isPTZMode()) {
    waitForPTZExit();
    return;
  }
  bool back = false;
  for (int i = 0; m_pAlarmList != nullptr && i < m_pAlarmList->topLevelItemCount(); ++i) {
    auto* row = dynamic_cast<CSimpleListViewItem*>(m_pAlarmList->topLevelItem(i));
    if (row == nullptr || (row->flags() & Qt::ItemIsEnabled) != 0) continue;
    QPixmap pm;
    if (!row->GetOrgPixmap().isEmpty() && CachedPixmap(row->GetOrgPixmap(), pm)) row->setIcon(2, pm);
    row->setFlags(row->flags() | Qt::ItemIsEnabled);
    row->setHidden(false);
    back = true;
  }
  if (back) SoundAlarm();
  ToggleAlarmDlgButtonsSlot();
  BringUp(false);
}

bool CAlarmPlugin::isAdminDlgOpen() {
  const QList<QWidget*> widgets = QApplication::allWidgets();
  for (const QWidget* w : widgets) {
    const QString name = w->objectName();
    if (w->isVisible() && w->isEnabled() &&
        (name == QLatin1String("AdminDlg") || name == QLatin1String("MotionPreview")))
      return true;
  }
  return false;
}

namespace {
// The current media widget when it is a video tile: the search display is a media widget too.
IVideoTile* CurrentTile() { return AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget()); }
}  // namespace

bool CAlarmPlugin::isPTZMode() {
  IVideoTile* tile = CurrentTile();
  return tile != nullptr && tile->GetFrameColorMode() == FRAME_COLOR_MODE_PTZ;
}

void CAlarmPlugin::waitForAdminDlg() {
  if (m_pAdminTimer == nullptr) {
    m_pAdminTimer = new QTimer();
    connect(m_pAdminTimer, &QTimer::timeout, this, &CAlarmPlugin::AdminTimerUpdate);
  }
  if (!m_pAdminTimer->isActive()) m_pAdminTimer->start(m_nWaitInterval);
}

void CAlarmPlugin::waitForPTZExit() {
  if (m_pPTZTimer == nullptr) {
    m_pPTZTimer = new QTimer();
    connect(m_pPTZTimer, &QTimer::timeout, this, &CAlarmPlugin::PTZTimerUpdate);
  }
  if (!m_pPTZTimer->isActive()) m_pPTZTimer->start(m_nWaitInterval);
}

void CAlarmPlugin::AdminTimerUpdate() {
  if (isAdminDlgOpen()) return;
  if (m_pAdminTimer != nullptr) {
    m_pAdminTimer->stop();
    m_pAdminTimer->deleteLater();
    m_pAdminTimer = nullptr;
  }
  WarnUserAgain();
}

void CAlarmPlugin::PTZTimerUpdate() {
  if (isPTZMode()) return;
  m_nHighestSeverityInPTZMode = -1;
  {
    MainWindowRef mainWindow;
    if (mainWindow.get() != nullptr) mainWindow.get()->killStatusBar();
  }
  if (m_pPTZTimer != nullptr) {
    m_pPTZTimer->stop();
    m_pPTZTimer->deleteLater();
    m_pPTZTimer = nullptr;
  }
  WarnUserAgain();
}

namespace {
const char* const kSpotClient = "/usr/local/Varno/SequenceMonitor/spot_client";

// The device manager, with one reference the caller gives back; none when the factory has none.
IDMAbstract* DeviceManager() {
  try {
    return static_cast<IDMAbstract*>(CFactory::Instance()->GetPlugin("DMAbstract"));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return nullptr;
}

bool IsKind(const COnlineDeviceObj* device, const char* className) {
  return CDataStore::Instance()->IsDeviceOfClass(QString::fromLatin1(className),
                                                 CUtility::TypeWithoutVersion(device->GetDeviceType()));
}

// One run of the spot client; the console neither waits for it nor looks at its start. Detached, as a
// process object that goes right after the start would take its program with it.
void RunSpotClient(const QString& argument) {
  const QByteArray configured = qgetenv("SEQUENCE_CLIENT");
  const QString program =
      configured.isNull() ? QString::fromLatin1(kSpotClient) : QString::fromLocal8Bit(configured);
  QProcess::startDetached(program, {argument});
}
}  // namespace

void CAlarmPlugin::updateSequenceMonitor(QString strSID, RK_INT32 nState, RK_INT32 nAAIndex,
                                         RK_INT32 diagId) {
  QString interleave;
  QString dwell;
  if (IDMAbstract* manager = DeviceManager(); manager != nullptr) {
    try {
      manager->GetSYSCfg(QStringLiteral("SYS_CFG_InterleaveAlarm"), &interleave);
      manager->GetSYSCfg(QStringLiteral("SYS_CFG_DwellTime"), &dwell);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    manager->Release(-1);
  }
  if (interleave.isEmpty() || interleave.toInt(nullptr, 10) == 0) return;
  // The dwell time goes to the client as stored: an empty one is 10, a text that is no number 0.
  const int dwellTime = dwell.isEmpty() ? 10 : dwell.toInt(nullptr, 10);
  const QString udn = CAlarmSub::Instance()->DeviceUdnForSid(strSID);
  if (udn.isEmpty()) return;
  COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(udn);
  if (device == nullptr || diagId != -1) return;
  if (IsKind(device, "COnlineAlarmDeviceObj")) return;
  if (IsKind(device, "COnlineCameraDeviceObj")) {
    handleMotionForSequence(device, nState, dwellTime);
  } else if (IsKind(device, "COnlineAlarmArrayDeviceObj")) {
    handleAlarmArrayForSequence(device, nAAIndex, nState, dwellTime);
  }
}

void CAlarmPlugin::handleMotionForSequence(COnlineDeviceObj* device, RK_INT32 state, int dwellTime) {
  const auto* camera = dynamic_cast<const COnlineCameraDeviceObj*>(device);
  if (camera == nullptr || camera->GetIPCamera()) return;
  if (state == 0)
    removeCameraFromSequence(camera->GetCameraNumber());
  else if (state >= 1 && state <= 3)
    insertCameraIntoSequence(camera->GetCameraNumber(), dwellTime);
}

void CAlarmPlugin::handleAlarmArrayForSequence(COnlineDeviceObj* device, RK_INT32 index, RK_INT32 state,
                                               int dwellTime) {
  if (device == nullptr) return;
  const QList<std::shared_ptr<COnlineDeviceObj>> inputs = device->GetAlarmObjects();
  // Unsigned, so that a negative index is out of range as well.
  if (static_cast<quint32>(index) >= static_cast<quint32>(inputs.size())) return;
  const std::shared_ptr<COnlineDeviceObj>& input = inputs.at(index);
  if (input == nullptr) return;
  for (const QString& udn : input->GetCameraList()) {
    COnlineDeviceObj* camera = CDataStore::Instance()->FindOnlineDevice(udn);
    if (camera == nullptr || !IsKind(camera, "COnlineCameraDeviceObj")) continue;
    handleMotionForSequence(camera, state, dwellTime);
  }
}

void CAlarmPlugin::insertCameraIntoSequence(RK_INT32 cameraNumber, RK_INT32 interval) {
  RunSpotClient(QStringLiteral("insert,%1,%2").arg(cameraNumber - 1).arg(interval));
}

void CAlarmPlugin::removeCameraFromSequence(RK_INT32 cameraNumber) {
  RunSpotClient(QStringLiteral("remove,%1").arg(cameraNumber - 1));
}
