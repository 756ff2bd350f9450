// AlarmTab.cpp: the alarm tab's lists and commands.
#include "AlarmTab.h"

#include "AlarmListItems.h"
#include "System/AlarmDialog.h"
#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/GuiInputEvents.h"
#include "System/ListViewToolTip.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/OnlineDeviceObj.h"
#include "System/OstrelDevice.h"
#include "System/Preferences.h"
#include "System/Utility.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtTabWidget.h"
#include "Smtp.h"
#include "TreeViewWidget.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QPixmap>
#include <QPixmapCache>
#include <QTreeWidget>

// Builds the alarm list and runs the commands on its rows. CreateAlarmTab comes first and fills
// m_pAlarmView, either from a window of its own in the DUI look or from a page in the main
// window's tab widget; the rest of the code works on that one pointer. Acknowledge and clear go
// through RunTabCommand to RemoveSelectedAlarm, which queues the action in m_log and keeps the
// alarm dialog's list in step. Widgets are held in guarded pointers that turn null when the widget
// goes, hence the many isNull checks.
const char* const CAlarmTab::m_strAckPixmap = "Packages/Resources/Alarms/alarm_ack_16x16.png";
const char* const CAlarmTab::m_strClearPixmap = "Packages/Resources/Alarms/alarm_clear_16x16.png";
const char* const CAlarmTab::m_strSnoozePixmap = "Packages/Resources/Alarms/alarm_snooze_16x16.png";

namespace {

// Marks a row with the icon of what was done to it.
void MarkItem(CSimpleListViewItem* item, const QString& strPixmap) {
  // The pixmap cache is asked first, so the file is read again only when the cache does not hold
  // it.
  QPixmap pm;
  if (!QPixmapCache::find(strPixmap, &pm) && pm.load(strPixmap)) QPixmapCache::insert(strPixmap, pm);
  if (!pm.isNull()) item->setIcon(0, pm);
  // The name is stored even when the picture could not be loaded: IsDoneIcon goes by the name, so
  // the row still counts as handled.
  item->SetPixmap(strPixmap);
}

// The stored pixmap name doubles as the row's state: one of these three means the row was already
// acknowledged, cleared or snoozed. RemoveSelectedAlarm relies on it to pass over such rows.
bool IsDoneIcon(const QString& pixmap) {
  return pixmap == QLatin1String(CAlarmTab::m_strAckPixmap) ||
         pixmap == QLatin1String(CAlarmTab::m_strClearPixmap) ||
         pixmap == QLatin1String(CAlarmTab::m_strSnoozePixmap);
}

}  // namespace

namespace {
const char* const kAppIcon = "Packages/Resources/AppIcon.png";
// Sizes a window to what it now shows, about the middle it had: word-wrapped text gets the height
// its lines take at the width the content asks for.
void FitAroundCentre(QWidget* window) {
  // The centre has to be read before adjustSize changes the geometry. A frameless window of 200 by
  // 100 at (300, 200) has its centre at (399, 249); grown to a height of 160 its own middle is
  // (99, 79), so it moves to (300, 170) and gains 30 pixels above and below.
  const QPoint centre = window->geometry().center();
  window->adjustSize();
  window->move(centre - window->rect().center());
}
const char* const kTranslation = "alarmview";
// The event type HideDlg posts to the main widget. It lies above QEvent::User (1000), the range Qt
// leaves to applications, so it cannot be taken for one of Qt's own events.
const int kResetKeyboardEvent = 1898;

// Searches the whole subtree by object name and type. The result is null for a null parent, an
// unknown name or a widget of another class, so callers must test it.
template <class T>
T* Child(QObject* parent, const char* name) {
  return parent != nullptr ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}
}  // namespace

CAlarmTab::~CAlarmTab() {
  delete m_pToolTip;
  m_pToolTip = nullptr;
}

QString CAlarmTab::Tr(const char* key) {
  return SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
}

// Does its work once: with a list in place a further call returns at once, while a call that
// failed to make the list can be repeated.
void CAlarmTab::CreateAlarmTab(QWidget* pMainWidget) {
  if (!m_pAlarmView.isNull() || pMainWidget == nullptr) return;
  m_pMainWidget = pMainWidget;
  if (CDataStore::Instance()->GetPreferences()->IsDUIStyle())
    CreateDUIWindow();
  else
    CreateTabPage(pMainWidget);
  // The alarm dialog fills the list; rows listed before a change of the formats read as those listed
  // after it.
  if (QTreeWidget* list = m_pAlarmView.data(); list != nullptr)
    CDataStore::Instance()->WhenFormatsChange(list, [list] { RewriteAlarmTimes(list); });
}

void CAlarmTab::CreateDUIWindow() {
  m_DUIParentDlg = qobject_cast<QDialog*>(
      SlotLoadDialog(QStringLiteral("fDUI_AlarmView.ui"), nullptr, QStringLiteral("AlarmViewDlg"),
                     QString::fromLatin1(kTranslation), QString(), QString()));
  if (m_DUIParentDlg.isNull()) return;
  CUtility::ReparentDlg(nullptr, m_DUIParentDlg, QString::fromLatin1(kAppIcon), true);
  m_pAlarmView = Child<QTreeWidget>(m_DUIParentDlg, "alarmTab");
  if (m_pAlarmView.isNull()) return;
  // With sorting off the rows stay where they are inserted, which decides the top row that ShowDlg
  // makes current and InfoDUIDlgSlot shows.
  m_pAlarmView->setSortingEnabled(false);
  if (QHeaderView* header = m_pAlarmView->header(); header != nullptr) {
    const int width = QFontMetrics(m_pAlarmView->font()).maxWidth();
    for (int section = 0; section < 3 && section < m_pAlarmView->columnCount(); ++section)
      header->resizeSection(section,
                            width * static_cast<int>(m_pAlarmView->headerItem()->text(section).length()));
    header->setSectionResizeMode(QHeaderView::Stretch);
  }
  // The filter turns console keyboard events on the list into ordinary key presses; the buttons
  // below get the same.
  m_pAlarmView->installEventFilter(this);
  WatchRightClicks(m_pAlarmView);
  struct Button {
    const char* name;
    void (CAlarmTab::*slot)();
  };
  for (const Button& b :
       {Button{"emailButton", &CAlarmTab::SendEmailSlot}, Button{"clearButton", &CAlarmTab::ClearAlarmSlot},
        Button{"ackButton", &CAlarmTab::AcknowledgeAlarmSlot},
        Button{"closeButton", &CAlarmTab::CloseDUIDlgSlot}, Button{"infoBtn", &CAlarmTab::InfoDUIDlgSlot}}) {
    auto* button = Child<QPushButton>(m_DUIParentDlg, b.name);
    // A form without one of these buttons is accepted; the command is then just not offered there.
    if (button == nullptr) continue;
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, b.slot);
  }
}

// Walks down from "quickSearch" to "searchGraphTab" to "searchViewStack", using what already
// exists and creating what is missing, so that the alarm page joins tabs that are already there.
// Where a step yields nothing, the method returns and the list stays null.
void CAlarmTab::CreateTabPage(QWidget* pMainWidget) {
  QWidget* frame = Child<QWidget>(pMainWidget, "quickSearch");
  if (frame == nullptr) return;
  // The frame needs a layout before the search panel may be loaded below, because the panel is
  // added through frame->layout() without a further test.
  if (frame->layout() == nullptr) {
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  QWidget* stack = nullptr;
  if (QWidget* search = Child<QWidget>(frame, "searchGraphTab"); search != nullptr) {
    stack = Child<QWidget>(search, "searchViewStack");
    if (stack == nullptr) stack = CreateTabWidget(search);
  } else {
    search = SlotLoadDialog(QStringLiteral("fsearchgraphtab.ui"), frame, QStringLiteral("searchGraphTab"),
                            QStringLiteral("searchgraphtab"), QString(), QString());
    if (search != nullptr) {
      // Laid out in the frame, as a child the frame's layout does not take by itself.
      frame->layout()->addWidget(search);
      search->show();
      stack = CreateTabWidget(search);
    }
  }
  // The stack may have been found by name alone; the cast rejects a widget of another class as
  // well as null.
  auto* tabs = dynamic_cast<CZtTabWidget*>(stack);
  if (tabs == nullptr) return;
  QWidget* page = SlotLoadDialog(QStringLiteral("fAlarmLogDlg.ui"), tabs, QStringLiteral("AlarmLogDlg"),
                                 QString::fromLatin1(kTranslation), QString(), QString());
  if (page == nullptr) return;
  tabs->addTab(page, page->windowIcon(), page->windowTitle());
  // The alarm page stays in the main window.
  tabs->DisableDrag(page);
  CreateListView(page);
}

// Makes the tab widget through the factory and puts it into the parent's layout, which is created
// without margins when the parent has none. Null means no widget, whether from a null parent, an
// unsuitable plug-in or an exception.
QWidget* CAlarmTab::CreateTabWidget(QWidget* pParentDlg) {
  if (pParentDlg == nullptr) return nullptr;
  QLayout* layout = pParentDlg->layout();
  if (layout == nullptr) {
    layout = new QVBoxLayout(pParentDlg);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  try {
    GenericWidgetPluginParams params("ZtTabWidget", pParentDlg, "searchViewStack", Qt::WindowFlags());
    IZtPlugin* plugin = CFactory::Instance()->CreatePlugin(&params);
    auto* tabs = dynamic_cast<CZtTabWidget*>(plugin);
    if (tabs == nullptr) return nullptr;
    // CreateTabPage finds the widget by this name on a later call; without it a second tab widget
    // would be made.
    tabs->setObjectName(QStringLiteral("searchViewStack"));
    layout->addWidget(tabs);
    return tabs;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return nullptr;
}

// The page's form holds a template list that carries the look. The real list is made by the tree
// view plug-in, put in the template's place and given its columns, labels and selection mode.
// Without a template no list is made.
void CAlarmTab::CreateListView(QWidget* pParent) {
  auto* tmpl = Child<QTreeWidget>(pParent, "alarmListParent");
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("TreeViewWidget");
    // The list takes the template's place in the page's layout: a child of the template itself
    // would sit unmanaged inside the template's scroll area.
    if (plugin != nullptr && tmpl != nullptr)
      m_pAlarmView = static_cast<IZtTreeViewWidget*>(plugin)->CreateTreeView(tmpl->parentWidget(), "alarmTab",
                                                                             DRAG_NONE);
    if (!m_pAlarmView.isNull() && tmpl != nullptr) {
      m_pAlarmView->setObjectName(QStringLiteral("alarmTab"));
      // replaceWidget hands the template's old layout item to the caller, who must delete it; it
      // returns null when the template is not in the layout, and deleting null does nothing.
      if (QLayout* layout = tmpl->parentWidget() != nullptr ? tmpl->parentWidget()->layout() : nullptr;
          layout != nullptr)
        delete layout->replaceWidget(tmpl, m_pAlarmView);
      // The template is hidden rather than deleted because its settings and header are still read
      // below.
      tmpl->hide();
      m_pAlarmView->sortByColumn(2, Qt::DescendingOrder);
      m_pAlarmView->setAllColumnsShowFocus(tmpl->allColumnsShowFocus());
      m_pAlarmView->setRootIsDecorated(tmpl->rootIsDecorated());
      m_pAlarmView->setSelectionMode(tmpl->selectionMode());
      delete m_pToolTip;
      m_pToolTip = new CListViewToolTip(m_pAlarmView);
      m_pAlarmView->setColumnCount(tmpl->columnCount());
      QStringList labels;
      for (int c = 0; c < tmpl->columnCount(); ++c) labels << tmpl->headerItem()->text(c);
      m_pAlarmView->setHeaderLabels(labels);
      WatchRightClicks(m_pAlarmView);
      connect(m_pAlarmView, &QTreeWidget::itemDoubleClicked, this,
              [this](QTreeWidgetItem* item, int column) { AlarmItemDClicked(item, QCursor::pos(), column); });
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Released outside the first try block so that the reference is given back even when building
  // the list threw.
  if (plugin != nullptr) {
    try {
      plugin->Release(-1);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
}

// Shows one alarm's text in the box of the current look. Each box is loaded at its first use and
// kept for later calls. The DUI box runs its own loop and blocks the caller; the other is shown
// and the call returns at once.
void CAlarmTab::DisplayAlarmInfo(QTreeWidget* pParent, COnlineDeviceObj* pDevice, QString strName,
                                 QString strMessage) {
  // An alarm without a message gets a stand-by text, looked up once and then kept in the member.
  if (strMessage.isEmpty()) {
    if (m_strAlarmInfoNotAvailTr.isEmpty()) m_strAlarmInfoNotAvailTr = Tr("ALARM_INFO_NO_TEXT");
    strMessage = m_strAlarmInfoNotAvailTr;
  }
  if (CDataStore::Instance()->GetPreferences()->IsDUIStyle()) {
    if (m_pDUIAlarmInfoDlg.isNull()) {
      m_pDUIAlarmInfoDlg = qobject_cast<QDialog*>(
          SlotLoadDialog(QStringLiteral("fDUI_AlarmInfoDlg.ui"), nullptr, QStringLiteral("DUI_AlarmInfoDlg"),
                         QString::fromLatin1(kTranslation), QString(), QString()));
      if (m_pDUIAlarmInfoDlg.isNull()) return;
      CUtility::ReparentDlg(nullptr, m_pDUIAlarmInfoDlg, QString::fromLatin1(kAppIcon), true);
      LMXStyle::setChildColorPalettes(m_pDUIAlarmInfoDlg, 1);
      LMXStyle::roundCorners(m_pDUIAlarmInfoDlg);
      m_pAlarmInfoCamText = Child<QLabel>(m_pDUIAlarmInfoDlg, "cameraTextEdit");
      m_pAlarmInfoLocText = Child<QLabel>(m_pDUIAlarmInfoDlg, "locationTextEdit");
      m_pAlarmInfoLocLabel = Child<QLabel>(m_pDUIAlarmInfoDlg, "locationTextEdit_2");
      m_pAlarmInfoText = Child<QLabel>(m_pDUIAlarmInfoDlg, "infoTextEdit");
      if (auto* ok = Child<QPushButton>(m_pDUIAlarmInfoDlg, "okButton"); ok != nullptr) {
        ok->installEventFilter(this);
        connect(ok, &QPushButton::clicked, this, &CAlarmTab::DUIAlarmInfoDlgOKSlot);
        ok->setFocus(Qt::OtherFocusReason);
      }
    }
  } else if (m_pAlarmInfoDlg.isNull()) {
    m_pAlarmInfoDlg = qobject_cast<QDialog*>(
        SlotLoadDialog(QStringLiteral("falarminfodlg.ui"), pParent, QStringLiteral("AlarmInfoDlg"),
                       QString::fromLatin1(kTranslation), QString(), QString()));
    if (m_pAlarmInfoDlg.isNull()) return;
    CUtility::ReparentDlg(pParent, m_pAlarmInfoDlg, QString::fromLatin1(kAppIcon), true);
    m_pAlarmInfoText = Child<QLabel>(m_pAlarmInfoDlg, "infoTextEdit");
    m_pAlarmInfoDeviceName = Child<QLabel>(m_pAlarmInfoDlg, "deviceNameTx");
    if (auto* ok = Child<QPushButton>(m_pAlarmInfoDlg, "okButton"); ok != nullptr) {
      ok->installEventFilter(this);
      connect(ok, &QPushButton::clicked, this, &CAlarmTab::AlarmInfoDlgOKSlot);
    }
  }
  // Texts from devices are shown as they are, never as rich text.
  for (QLabel* label : {m_pAlarmInfoText.data(), m_pAlarmInfoDeviceName.data(), m_pAlarmInfoCamText.data(),
                        m_pAlarmInfoLocText.data()})
    if (label != nullptr) label->setTextFormat(Qt::PlainText);
  // Both boxes may exist if the look changed in between, so the look in force decides along with
  // the pointer.
  if (!m_pAlarmInfoDlg.isNull() && !CDataStore::Instance()->GetPreferences()->IsDUIStyle()) {
    if (m_pAlarmInfoText.isNull()) return;
    if (!m_pAlarmInfoDeviceName.isNull())
      m_pAlarmInfoDeviceName->setText(pDevice != nullptr ? pDevice->GetDeviceName() : strName);
    m_pAlarmInfoText->setText(strMessage);
    // The box was sized to its empty form when it was loaded, and a later message may be longer
    // than the one it was last fitted to.
    FitAroundCentre(m_pAlarmInfoDlg);
    // Shown without waiting, the box gets neither the top of the stack nor the keyboard by itself:
    // without a window manager it stays behind the alarm dialog it was opened from. The main view
    // hands the keyboard to the top modal window, else back to the alarm dialog, so the box is modal
    // to the window it was opened from while it is up.
    m_pAlarmInfoDlg->setWindowModality(Qt::WindowModal);
    m_pAlarmInfoDlg->show();
    m_pAlarmInfoDlg->raise();
    m_pAlarmInfoDlg->activateWindow();
    return;
  }
  if (m_pDUIAlarmInfoDlg.isNull() || m_pAlarmInfoText.isNull()) return;
  if (!m_pAlarmInfoCamText.isNull())
    m_pAlarmInfoCamText->setText(pDevice != nullptr ? pDevice->GetDeviceName() : QString());
  // The parts are joined with slashes, so "Site" and "Floor 2" read "Site/Floor 2". Without a
  // device or a location the text is empty, and field and label are hidden together.
  const QString location = pDevice != nullptr ? pDevice->GetLocationList().join(QLatin1Char('/')) : QString();
  if (!m_pAlarmInfoLocText.isNull()) {
    m_pAlarmInfoLocText->setText(location);
    m_pAlarmInfoLocText->setVisible(!location.isEmpty());
    if (!m_pAlarmInfoLocLabel.isNull()) m_pAlarmInfoLocLabel->setVisible(!location.isEmpty());
  }
  // The lights must be set before exec, which does not return until the box is closed.
  setKeyboardButtons(true);
  m_pAlarmInfoText->setText(strMessage);
  CUtility::ResizeDlg(m_pDUIAlarmInfoDlg);
  // The box's own loop runs everything else meanwhile: the list may be gone when it ends.
  const QPointer<QTreeWidget> opener(pParent);
  // Returns once the box is closed, for instance by the accept in DUIAlarmInfoDlgOKSlot; after
  // that the opener gets the keyboard back.
  m_pDUIAlarmInfoDlg->exec();
  GiveKeyboardBack(opener);
}

void CAlarmTab::GiveKeyboardBack(QWidget* pOpener) {
  // Nobody else hands the keyboard back when the box closes: the window the box was opened from
  // takes it, when it is still up.
  QWidget* window = pOpener != nullptr ? pOpener->window() : nullptr;
  if (window == nullptr || !window->isVisible()) return;
  window->raise();
  window->activateWindow();
}

// Serves both forms of the list. The request's position is already in viewport coordinates, which
// itemAt and columnAt expect; just the menu's place has to be mapped to the screen.
void CAlarmTab::WatchRightClicks(QTreeWidget* list) {
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
    AlarmItemRightClicked(list->itemAt(at), list->viewport()->mapToGlobal(at), list->columnAt(at.x()));
  });
}

void CAlarmTab::AlarmItemRightClicked(QTreeWidgetItem* pItem, const QPoint& pt, int /*nCol*/) {
  // A click on the empty area below the rows yields no item and so no menu.
  if (pItem == nullptr || m_pAlarmView.isNull()) return;
  if (m_pAlarmPopup.isNull()) {
    const QString acknowledge = Tr("CM_ACKNOWLEDGE");
    // Fetched with the others; the menu offers no clearing (the handler would take id 1).
    Tr("CM_CLEAR");
    const QString info = Tr("CM_ALARM_INFO");
    // The menu is a child of the list and goes with it; the guarded pointer then makes the next
    // right click build a new one.
    m_pAlarmPopup = new ZtPopupMenu(m_pAlarmView);
    m_pAlarmPopup->setObjectName(QStringLiteral("AlarmTypeContext"));
    m_pAlarmPopup->insertItem(acknowledge, 0);
    m_pAlarmPopup->insertItem(info, 4);
    connect(m_pAlarmPopup, &ZtPopupMenu::activated, this, &CAlarmTab::Alarm_ContextMenu);
  }
  if (m_pAlarmPopup->idAt(0) != -1) m_pAlarmPopup->popup(pt);
}

// The numbers are the ids given to insertItem, not positions: information is the second entry but
// has id 4. Acknowledging works on the selected rows, information on the current row.
void CAlarmTab::Alarm_ContextMenu(int nIndex) {
  switch (nIndex) {
    case 0:
      AcknowledgeAlarmSlot();
      break;
    case 1:
      ClearAlarmSlot();
      break;
    case 4:
      if (!m_pAlarmView.isNull()) DisplaySelectedAlarmInfo(m_pAlarmView->currentItem());
      break;
    default:
      break;
  }
}

namespace {
// Console keyboard buttons the tab answers.
constexpr int kButtonDown = 30;
constexpr int kButtonUp = 31;
constexpr int kButtonEnter = 15;

// The key is posted, not sent, so it is delivered after the running event filter has returned. Qt
// owns the event from here on and deletes it. A press is posted without a release.
void PostKey(QObject* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers, QString(), false, 1));
}
}  // namespace

// Switches the three pads off and, when enabled, lights F4, the key that eventFilter turns into
// Enter. Without the HID manager nothing happens.
void CAlarmTab::setKeyboardButtons(bool fEnabled) {
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePluginByName("HIDManager", &plugin) != 1 || plugin == nullptr) return;
  auto* hid = static_cast<HIDManager*>(plugin);
  hid->ApplyLightTemplate(Ostrel::JogPadOff);
  hid->ApplyLightTemplate(Ostrel::NumPadOff);
  hid->ApplyLightTemplate(Ostrel::JoyPadOff);
  if (fEnabled) {
    hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F4), 1, false);
    hid->SetDeviceBrightness(175, -1);
  }
  // Called after the light changes, for both values of fEnabled, so switching off takes the same
  // path.
  hid->Apply();
  hid->Release(-1);
}

// Translates console buttons and axes into key presses for the filtered widget. Returning true
// ends the handling of the event; false lets the widget still see it.
bool CAlarmTab::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (pEvent->type() == static_cast<QEvent::Type>(ZtGuiEvent::kConsoleButton)) {
    const auto* button = static_cast<CGKBDBtnEvent*>(pEvent);
    const int code = button->iControlID;
    if (code != kButtonDown && code != kButtonUp && code != kButtonEnter) return false;
    // Value 1 posts the key. Other values, such as the one for letting go, are swallowed without a
    // key, so one press moves one step.
    if (button->iValue == 1)
      PostKey(pObject, code == kButtonDown ? Qt::Key_Down : code == kButtonUp ? Qt::Key_Up : Qt::Key_Enter);
    return true;
  }
  if (pEvent->type() == static_cast<QEvent::Type>(ZtGuiEvent::kConsoleAxis)) {
    const auto* axis = static_cast<CGKBDAxisEvent*>(pEvent);
    if (axis->axis != 0 && axis->axis != 1 && axis->axis != 3) return false;
    // The axis is back at rest, which allows the next deflection to move the focus again.
    if (axis->value == 0) {
      m_bSent = false;
      return true;
    }
    // A held axis keeps sending events; after the first Tab they are swallowed until the axis
    // reads 0, or the focus would race through the widgets.
    if (m_bSent) return true;
    if (axis->axis == 3) {
      // Axis 3 does not set m_bSent, so each of its events moves one step for as long as it is
      // turned.
      PostKey(pObject, axis->value > 0 ? Qt::Key_Right : Qt::Key_Left);
      return true;
    }
    // Axis 1 runs the other way round.
    const bool forward = (axis->axis == 0) == (axis->value > 0);
    // Axis 0 at 5 gives Tab and at -5 Shift+Tab; axis 1 at 5 gives Shift+Tab and at -5 Tab.
    PostKey(pObject, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    m_bSent = true;
    return true;
  }
  switch (pEvent->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(pEvent);
      // F4 stands for Enter unless Shift alone is held with it. The event is not swallowed, so the
      // widget gets F4 itself first and the posted Enter afterwards.
      if (key->key() == Qt::Key_F4 && key->modifiers() != Qt::ShiftModifier) PostKey(pObject, Qt::Key_Enter);
      return false;
    }
    case QEvent::FocusIn:
      // While the DUI information box exists, focus coming to a watched widget brings the box to
      // the front again.
      if (!m_pDUIAlarmInfoDlg.isNull()) {
        m_pDUIAlarmInfoDlg->raise();
        m_pDUIAlarmInfoDlg->activateWindow();
      }
      [[fallthrough]];
    case QEvent::FocusOut:
      if (auto* button = qobject_cast<QPushButton*>(pObject);
          button != nullptr && CDataStore::Instance()->GetPreferences()->IsDUIStyle())
        TooglePushButtonFocus(button);
      return false;
    default:
      return false;
  }
}

// The cast also covers a null item, so the method can be given currentItem of an empty list.
void CAlarmTab::DisplaySelectedAlarmInfo(QTreeWidgetItem* pItem) {
  auto* row = dynamic_cast<CSimpleListViewItem*>(pItem);
  if (row == nullptr) return;
  DisplayAlarmInfo(m_pAlarmView, row->GetDevice(), row->text(0), row->GetMessage());
}

void CAlarmTab::InfoDUIDlgSlot() {
  if (m_pAlarmView.isNull() || m_pAlarmView->topLevelItemCount() == 0) return;
  DisplaySelectedAlarmInfo(m_pAlarmView->topLevelItem(0));
}

void CAlarmTab::SendEmailSlot() {
  if (!m_pAlarmView.isNull()) EmailSelectedItem(m_pAlarmView);
}

// Accepts the tab's list and the alarm dialog's, which order their columns differently; the object
// name tells them apart. The dialog's rows give no location, so that field is sent empty.
void CAlarmTab::EmailSelectedItem(QTreeWidget* pListView) {
  if (pListView == nullptr || pListView->topLevelItemCount() == 0) return;
  const bool fromDialog = pListView->objectName() == QLatin1String("alarmList");
  for (QTreeWidgetItem* item = pListView->topLevelItem(0); item != nullptr;
       item = pListView->itemBelow(item)) {
    // A disabled row is left out even when it is still selected.
    if (!item->isSelected() || !(item->flags() & Qt::ItemIsEnabled)) continue;
    if (fromDialog)
      SendEmail(item->text(2), QString(), item->text(3).trimmed(), item->text(1));
    else
      SendEmail(item->text(0), item->text(1), item->text(2), item->text(3));
  }
}

void CAlarmTab::SendEmail(QString strWhat, QString strWhere, QString strWhen, QString strSeverity) {
  const QString subject = Tr("ALARM_EMAIL_SUBJECT");
  // The eight texts are filled in by a single arg call. Chained calls would search text already
  // inserted, so an alarm named "Door %3" would have its own "%3" replaced.
  const QString body = QStringLiteral("%1: %2\n%3: %4\n%5: %6\n%7: %8\n")
                           .arg(Tr("ALARM_EMAIL_WHAT"), strWhat, Tr("ALARM_EMAIL_WHERE"), strWhere,
                                Tr("ALARM_EMAIL_WHEN"), strWhen, Tr("ALARM_EMAIL_SEVERITY"), strSeverity);
  const QString sender = Tr("ZENTORR_EMAIL");
  // Both addresses go into the commands as they are: one that could end a command or the
  // address early is never sent.
  if (!Smtp::IsAcceptableAddress(sender)) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("Alarm mail: the sender address \"%1\" is refused").arg(Smtp::Escaped(sender)), 1);
    return;
  }
  // Each recipient gets a message and a client of its own, so a refused address does not keep the
  // others from being served.
  for (const QString& address : CDataStore::Instance()->GetPreferences()->GetEmailList()) {
    if (!Smtp::IsAcceptableAddress(address)) {
      CMsgLogger::Instance()->LogText(
          QStringLiteral("Alarm mail: the address \"%1\" is refused").arg(Smtp::Escaped(address)), 1);
      continue;
    }
    // The client frees itself once its exchange has ended.
    new Smtp(sender, address, subject, body);  // NOLINT(cppcoreguidelines-owning-memory): deletes itself
  }
}

void CAlarmTab::DUIAlarmInfoDlgOKSlot() {
  if (!m_pDUIAlarmInfoDlg.isNull()) m_pDUIAlarmInfoDlg->accept();
}

// This box was shown without a loop of its own, so the keyboard is handed back here; for the DUI
// box DisplayAlarmInfo does that after exec.
void CAlarmTab::AlarmInfoDlgOKSlot() {
  if (m_pAlarmInfoDlg.isNull()) return;
  m_pAlarmInfoDlg->hide();
  GiveKeyboardBack(m_pAlarmInfoDlg->parentWidget());
}

// Handles the selected, enabled rows of pListView and updates the matching row of pAlarmList.
// Called from the tab, it marks the tab's row and deletes the dialog's; called from the dialog, it
// deletes the dialog's row and marks the tab's. Rows match when column nCol and column 0 have the
// same texts.
int CAlarmTab::RemoveSelectedAlarm(QTreeWidget* pListView, QTreeWidget* pAlarmList, int nCol,
                                   const QString& strPixmap, bool bCleared, bool bInitFromTab) {
  if (pListView == nullptr) return 0;
  QTreeWidgetItem* item = pListView->topLevelItemCount() > 0 ? pListView->topLevelItem(0) : nullptr;
  while (item != nullptr) {
    // The row may go below: its successor is taken first.
    QTreeWidgetItem* next = pListView->itemBelow(item);
    auto* row = dynamic_cast<CSimpleListViewItem*>(item);
    if (row != nullptr && item->isSelected() && (item->flags() & Qt::ItemIsEnabled)) {
      // Queued before anything is deleted, since text, device and diagnostic id are read from the
      // row.
      m_log.UpdateLogActionThread(item->text(0), row->GetDevice(), bCleared, row->GetDiagId());
      const QString keyCol = item->text(nCol);
      const QString key0 = item->text(0);
      if (pAlarmList != nullptr) {
        for (int i = 0; i < pAlarmList->topLevelItemCount(); ++i) {
          QTreeWidgetItem* other = pAlarmList->topLevelItem(i);
          if (other->text(nCol) != keyCol || other->text(0) != key0) continue;
          auto* match = dynamic_cast<CSimpleListViewItem*>(other);
          if (bInitFromTab) {
            // The loop must end here: the deletion shifts the indexes, and one handled row removes
            // at most one partner.
            delete other;
            break;
          }
          // Passing over handled rows lets equal alarms pair off: with two rows of the same texts,
          // the first acknowledgement marks the upper one and the second, finding that marked,
          // goes on to the lower.
          if (match == nullptr || IsDoneIcon(match->GetPixmap())) continue;
          MarkItem(match, strPixmap);
          break;
        }
      }
      if (bInitFromTab)
        MarkItem(row, strPixmap);
      else
        delete item;
    }
    item = next;
  }
  if (pListView->topLevelItemCount() == 0) return 0;
  QTreeWidgetItem* first = pListView->topLevelItem(0);
  // Leaves a selected row behind so that the next command has something to work on.
  first->setSelected(true);
  pListView->viewport()->update();
  // From the tab the result is the number of rows left in the dialog's list. The -1 for a missing
  // list keeps that case apart from 0, which makes RunTabCommand hide the dialog.
  if (bInitFromTab) return pAlarmList != nullptr ? pAlarmList->topLevelItemCount() : -1;
  return pListView->topLevelItemCount();
}

// Looks the dialog up at need, first among the main widget's children, then through the plug-in.
// The result is kept in guarded pointers, so a dialog that has gone is searched for again at the
// next command.
void CAlarmTab::FindAlarmDialog() {
  if (m_pAlarmDlg.isNull()) {
    if (m_pMainWidget == nullptr) m_pMainWidget = CUtility::MainWidget();
    if (m_pMainWidget != nullptr)
      m_pAlarmDlg = m_pMainWidget->findChild<QWidget*>(QStringLiteral("AlarmNotification"));
    if (m_pAlarmDlg.isNull()) {
      try {
        auto* dialog = static_cast<CAlarmDialog*>(CFactory::Instance()->GetPlugin("AlarmPlugin"));
        if (dialog != nullptr) {
          m_pAlarmDlg = dialog->GetDialogPtr();
          dialog->Release(-1);
        }
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    }
  }
  // Checked separately from the dialog, because the list can be missing while the dialog is
  // already known.
  if (!m_pAlarmDlg.isNull() && m_pAlarmList.isNull())
    m_pAlarmList = m_pAlarmDlg->findChild<QTreeWidget*>(QStringLiteral("alarmList"));
}

// The common path of acknowledge and clear, which differ in icon and flag. If the dialog holds one
// row and that row matches the one selected in the tab, it is deleted, the count is 0 and the
// dialog is hidden.
void CAlarmTab::RunTabCommand(const char* pixmap, bool bCleared) {
  const QString icon = QString::fromLatin1(pixmap);
  FindAlarmDialog();
  if (m_pAlarmDlg.isNull()) {
    RemoveSelectedAlarm(m_pAlarmView, nullptr, 2, icon, bCleared, true);
    return;
  }
  if (RemoveSelectedAlarm(m_pAlarmView, m_pAlarmList, 2, icon, bCleared, true) == 0) m_pAlarmDlg->hide();
}

void CAlarmTab::AcknowledgeAlarmSlot() { RunTabCommand(m_strAckPixmap, false); }

void CAlarmTab::ClearAlarmSlot() { RunTabCommand(m_strClearPixmap, true); }

// Applies to the DUI window alone; for a tab page m_DUIParentDlg is null and nothing happens. The
// top row is made current so that the arrow keys have a starting point.
void CAlarmTab::ShowDlg() {
  if (m_DUIParentDlg.isNull()) return;
  m_DUIParentDlg->show();
  if (!m_pAlarmView.isNull() && m_pAlarmView->topLevelItemCount() > 0)
    m_pAlarmView->setCurrentItem(m_pAlarmView->topLevelItem(0));
}

void CAlarmTab::HideDlg() {
  if (m_DUIParentDlg.isNull()) return;
  m_DUIParentDlg->hide();
  QWidget* main = CUtility::MainWidget();
  // Posted, so the main widget handles it after the window has been hidden and this call has
  // returned; Qt deletes the event.
  if (main != nullptr && CDataStore::Instance()->GetPreferences()->IsDUIStyle())
    QCoreApplication::postEvent(main, new QEvent(static_cast<QEvent::Type>(kResetKeyboardEvent)));
}

void CAlarmTab::AlarmDockActionToogle(bool on) {
  if (m_pUtilAction != nullptr) m_pUtilAction->setChecked(on);
}
