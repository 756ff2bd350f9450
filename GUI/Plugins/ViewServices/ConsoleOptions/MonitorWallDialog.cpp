// MonitorWallDialog.cpp: the monitor wall dialog.
#include "MonitorWallDialog.h"

#include "OptionsCommon.h"
#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/LMXStyle.h"
#include "System/MainWindow.h"
#include "System/MonitorWalls.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtMessageBox.h"
#include "System/ZtTrans.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned char kBrightness = 175;
constexpr int kJogShuttleUnit = 529;

// A failed lookup and an empty translation both fall back to the key itself, so a title or message
// is not left blank.
QString Translated(const char* key) {
  QString text;
  return CZtTrans::Instance()->GetText(QLatin1String(key), &text) && !text.isEmpty() ? text
                                                                                     : QLatin1String(key);
}

// Enabled and visible change together because Importing() reads both flags back to tell which mode
// the dialog is in. A control that the form lacks is passed as null and skipped.
void Enable(QWidget* widget, bool on) {
  if (widget == nullptr) return;
  widget->setEnabled(on);
  widget->setVisible(on);
}

// Compares the exact class name, so a subclass does not match. The popup list's class is private
// to Qt, which rules out a qobject_cast for it.
bool IsA(const QObject* object, const char* className) {
  return object != nullptr && std::strcmp(object->metaObject()->className(), className) == 0;
}

}  // namespace

// Construction builds no controls; Initialize() loads the form and picks the mode. From then on
// the dialog is either in layout mode or in import mode, held purely in the state of the two
// frames, and OK acts on whichever is active.
LMXMonitorWall::LMXMonitorWall(QWidget* parent) : ZtDlgBase(parent) {}

// The form is loaded on the first successful call; later calls skip that block and just read the
// walls again, which also resets the mode to match the stored layout index. A failed load returns
// false and can be tried again.
bool LMXMonitorWall::Initialize() {
  if (isSet() == 0) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The names are held in byte arrays because data() gives a writable buffer, which a string
    // literal does not. Both arrays outlive the call.
    QByteArray form("LMXMonWall");
    QByteArray name("LMXMonWallDlg");
    ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                          QStringLiteral("lmx_opts"), QString(), 1);
    if (isSet() != 0) initializeBaseControls();
    // Override cursors stack in Qt, so this must pair with the set above and come before the early
    // return; otherwise a failed load would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    if (isSet() == 0) return false;
  }
  GetMonitorWallList();
  return isSet() != 0;
}

void LMXMonitorWall::initializeBaseControls() {
  m_pCancelButton = getButtonPtr("cancelButton");
  if (m_pCancelButton != nullptr) {
    QObject::connect(m_pCancelButton, &QPushButton::clicked, this, [this] { handleCancelButton(); });
    // The filter goes on each control that can hold the focus, since F1 to F4 arrive at the
    // focused control and eventFilter() turns them into button presses.
    m_pCancelButton->installEventFilter(this);
  }
  m_pOkButton = getButtonPtr("okButton");
  if (m_pOkButton != nullptr) {
    QObject::connect(m_pOkButton, &QPushButton::clicked, this, [this] { handleOKButton(); });
    m_pOkButton->installEventFilter(this);
  }
  m_frameLayout = getFramePtr("frameItemList");
  m_listLayout = getComboBoxPtr("listLayout");
  if (m_listLayout != nullptr) {
    const int layout = CDataStore::Instance()->GetMonitorWallLayout();
    // A negative index stands for an imported wall and has no entry in this list, so the selection
    // stays as the form has it.
    if (layout >= 0) m_listLayout->setCurrentIndex(layout);
    m_listLayout->installEventFilter(this);
  }
  m_labelLayout = getLabelPtr("layoutLabel");
  m_buttonLayout = getButtonPtr("layoutButton");
  if (m_buttonLayout != nullptr) {
    QObject::connect(m_buttonLayout, &QPushButton::clicked, this, [this] { MWLayoutButtonSlot(); });
    m_buttonLayout->installEventFilter(this);
  }
  m_labelImport = getLabelPtr("importLabel");
  m_buttonImport = getButtonPtr("importButton");
  if (m_buttonImport != nullptr) {
    QObject::connect(m_buttonImport, &QPushButton::clicked, this, [this] { MWImportButtonSlot(); });
    m_buttonImport->installEventFilter(this);
  }
  m_frameImport = getFramePtr("frameImportList");
  m_listImport = getComboBoxPtr("importList");
  if (m_listImport != nullptr) m_listImport->installEventFilter(this);
  GetMonitorWallList();
  LMXStyle::roundCorners(m_pDlg);
  LMXStyle::setWidgetOpacity(m_pDlg, 0);
}

// Import mode needs an available data manager, a result of 1 and at least one wall; failing any of
// these, the dialog opens in layout mode and the earlier map and import list stay untouched. With
// walls present the stored index decides: -1 opens import mode, 0 or more opens layout mode.
void LMXMonitorWall::GetMonitorWallList() {
  const int layout = CDataStore::Instance()->GetMonitorWallLayout();
  QMap<QString, QString> walls;
  if (CUtility::DMIsAvailable() && ZtMonitorWalls::GetMonitorWallList(&walls) == 1 && !walls.isEmpty()) {
    m_strMWList = walls;
    if (layout < 0)
      MWImportButtonSlot();
    else
      MWLayoutButtonSlot();
    if (m_listImport != nullptr) {
      m_listImport->clear();
      // The map is ordered by tag, so the names are sorted separately: tags a and b named "West"
      // and "East" are listed as East, West. The list holds no tags; handleOKButton() finds the
      // tag again by name.
      QStringList names = m_strMWList.values();
      std::sort(names.begin(), names.end());
      m_listImport->addItems(names);
    }
    return;
  }
  MWLayoutButtonSlot();
}

void LMXMonitorWall::MWLayoutButtonSlot() {
  Enable(m_frameImport, false);
  Enable(m_frameLayout, true);
  // Focus comes last because a disabled widget does not accept it, and the frame has just been
  // enabled.
  if (m_listLayout != nullptr) m_listLayout->setFocus();
}

void LMXMonitorWall::MWImportButtonSlot() {
  Enable(m_frameLayout, false);
  Enable(m_frameImport, true);
  if (m_listImport != nullptr) m_listImport->setFocus();
}

// Tests isHidden() and not isVisible(): handleOKButton() hides the dialog before asking, which
// makes every child invisible but leaves the children's own hidden flags as the mode buttons set
// them.
bool LMXMonitorWall::Importing() const {
  return m_listImport != nullptr && m_listImport->isEnabled() && !m_listImport->isHidden() &&
         (m_frameImport == nullptr || (m_frameImport->isEnabled() && !m_frameImport->isHidden()));
}

void LMXMonitorWall::handleOKButton() {
  const QString title = Translated("MONWALL_TITLE");
  if (isSet() == 0) return;
  m_pDlg->hide();
  CDataStore* store = CDataStore::Instance();
  const char* message = "MONWALL_SUCCESS";
  bool reload = true;
  if (!Importing()) {
    if (m_listLayout != nullptr) store->SetMonitorWallLayout(m_listLayout->currentIndex());
  } else {
    // An empty tag means that nothing was chosen or that the name is not in the map. It skips the
    // import and counts as result 0, which gives the general import error.
    QString tag;
    const QString chosen = m_listImport->currentText();
    if (!chosen.isEmpty()) {
      // The search runs in tag order and stops at the first match, so of two walls with the same
      // name the one with the lower tag is imported.
      for (auto it = m_strMWList.cbegin(); it != m_strMWList.cend(); ++it) {
        if (it.value() == chosen) {
          tag = it.key();
          break;
        }
      }
    }
    const int result =
        tag.isEmpty() ? 0 : ZtMonitorWalls::ImportMonitorWall(tag, QLatin1String(kConfigurationFile));
    if (result == 1) {
      // The index changes after a successful import, not before, so that -1 is stored when the
      // configuration file really was loaded from a wall.
      store->SetMonitorWallLayout(-1);
    } else {
      // A wall that was not imported leaves the wall in use as it is: the index is kept and the
      // main window keeps its wall.
      message = result == -2 ? "ADMIN_MON_WALL_NOT_FOUND" : "ADMIN_MON_WALL_IMPORT_ER";
      reload = false;
    }
  }
  ZtMessageBox::information(nullptr, title, Translated(message), QMessageBox::Ok, 0, 0);
  if (reload) {
    try {
      IZtPlugin* plugin = CFactory::Instance()->GetPlugin("MainWindow");
      if (plugin != nullptr) {
        if (IDUIMainWindow* main = AsMainWindow(plugin)) main->LoadMonitorWall();
        plugin->Release(-1);
      }
    } catch (const CRkException&) {
      // The wall is reloaded at the next start.
    }
  }
  // Set after the message and the reload, so Exited() turns true when the choice has been dealt
  // with. A call without a loaded form returns earlier and leaves it unchanged.
  m_bExit = true;
}

void LMXMonitorWall::handleCancelButton() {
  if (isSet() != 0) m_pDlg->hide();
  m_bExit = true;
}

// Returns 1 once the lights are applied, 0 without the device plugin or after an exception, which
// is logged and not passed on.
RK_BOOL LMXMonitorWall::setKeyboardLightsOnEnter() {
  try {
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("HIDManager");
    if (plugin == nullptr) return 0;
    auto* hid = static_cast<HIDManager*>(plugin);
    for (RK_UINT16 id : {Ostrel::JoyPadOff, Ostrel::NumPadOff, Ostrel::JogPadOff})
      hid->ApplyLightTemplate(id);
    // One colour for each function key handled below: F1 import, F2 layout, F3 OK, F4 cancel. They
    // are set after the pad templates, and the single Apply() follows the brightness.
    const struct {
      int key;
      unsigned char colour;
    } lights[] = {{Qt::Key_F1, 6}, {Qt::Key_F2, 3}, {Qt::Key_F3, 2}, {Qt::Key_F4, 1}};
    for (const auto& l : lights) hid->SetLightOn(static_cast<Ostrel::KeyType>(l.key), l.colour, false);
    hid->SetDeviceBrightness(kBrightness, kJogShuttleUnit);
    hid->Apply();
    plugin->Release(-1);
    return 1;
  } catch (const CRkException& ex) {
    CMsgLogger::Instance()->LogException(ex, 1);
    return 0;
  }
}

bool LMXMonitorWall::handleF1Key(QObject* /*object*/) { return OptionsCommon::ClickButton(m_buttonImport); }
bool LMXMonitorWall::handleF2Key(QObject* /*object*/) { return OptionsCommon::ClickButton(m_buttonLayout); }
bool LMXMonitorWall::handleF3Key(QObject* /*object*/) { return OptionsCommon::ClickButton(m_pOkButton); }
bool LMXMonitorWall::handleF4Key(QObject* /*object*/) { return OptionsCommon::ClickButton(m_pCancelButton); }

// Shuttle and twist open a list when turned positive and close it when turned negative, and return
// false so that the event goes on to the other filters. A jog step becomes an arrow key and is
// consumed.
bool LMXMonitorWall::handleJogShuttle(QObject* watched, QEvent* event) {
  const auto* axis = static_cast<CKBOneAxisEvent*>(event);
  if (axis->axis == CKBOneAxisEvent::Shuttle || axis->axis == CKBOneAxisEvent::Twist) {
    if (axis->value > 0 && IsA(watched, "QComboBox")) {
      auto* box = static_cast<QComboBox*>(watched);
      // The popup list receives the events while it is open, so it needs this filter too, or the
      // negative turn that closes it would go unnoticed. Installing the filter again on a later
      // opening does not double it.
      box->showPopup();
      if (QObject* list = LMXEventFilter::FindChildOfType(box, "QComboBoxListView"))
        list->installEventFilter(this);
    } else if (axis->value < 0 && IsA(watched, "QComboBoxListView")) {
      if (auto* box = qobject_cast<QComboBox*>(LMXEventFilter::FindParentOfType(watched, "QComboBox")))
        box->hidePopup();
    }
    return false;
  }
  if (axis->axis != CKBOneAxisEvent::Jog || axis->value == 0) return false;
  // One event gives one key press whatever its size: a value of -3 moves up a single entry.
  const int key = axis->value < 0 ? Qt::Key_Up : Qt::Key_Down;
  // The event is made on the heap because postEvent() takes ownership and deletes it after
  // delivery. It comes back through eventFilter() as an ordinary key press.
  QCoreApplication::postEvent(watched,
                              new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1));
  return true;
}

bool LMXMonitorWall::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_F1:
        return handleF1Key(watched);
      case Qt::Key_F2:
        return handleF2Key(watched);
      case Qt::Key_F3:
        return handleF3Key(watched);
      case Qt::Key_F4:
        return handleF4Key(watched);
      default:
        break;
    }
  }
  // Order matters from here on: list stepping comes first, then the jog shuttle, then the shared
  // filter, and the base class sees just what none of them consumed.
  if (OptionsCommon::StepComboList(watched, event)) return true;
  if (static_cast<int>(event->type()) == ZtGuiEvent::kJogShuttle && handleJogShuttle(watched, event))
    return true;
  const bool consumed = filter(watched, event, true) || ZtDlgBase::eventFilter(watched, event) != 0;
  if (consumed && m_pDlg != nullptr) m_pDlg->update();
  return consumed;
}
