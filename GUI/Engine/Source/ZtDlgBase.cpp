// ZtDlgBase.cpp: the dialog base.
#include "System/ZtDlgBase.h"

#include "System/ConsolePlugins.h"
#include "System/DUIMessageBox.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/Utility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// A plug-in made from a parameter record with no parent; none when the factory gives none.
template <class T>
T* CreateFromParams(const char* name) {
  // The record sits on the stack and is lent to the factory for this one call.
  GenericPluginParams params(name, nullptr);
  IZtPlugin* plugin = nullptr;
  // Any result but 1 counts as a failure, even if the factory wrote a pointer.
  if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1) return nullptr;
  // The cast is unchecked, so the name passed in must belong to a plug-in that really is a T.
  return static_cast<T*>(plugin);
}

}  // namespace

// The QObject base gets no parent, so the widget parent does not own this object through Qt; it
// goes to LMXDlgBase alone.
ZtDlgBase::ZtDlgBase(QWidget* parent) : QObject(nullptr), LMXDlgBase(parent) {}

ZtDlgBase::~ZtDlgBase() = default;

// Sets the plain name first and then lets the video format replace it. The order matters because
// initializeLMXUIFileName leaves m_strUI alone for a format it does not know. A null name changes
// nothing.
void ZtDlgBase::initializeUIFileName(RK_BUFFER uiFileNameBase) {
  if (uiFileNameBase == nullptr) return;
  m_strUI = QString::fromLatin1(reinterpret_cast<const char*>(uiFileNameBase)) + QStringLiteral(".ui");
  initializeLMXUIFileName(uiFileNameBase);
}

void ZtDlgBase::initializeLMXUIFileName(RK_BUFFER uiFileNameBase) {
  if (uiFileNameBase == nullptr) return;
  const QString base = QString::fromLatin1(reinterpret_cast<const char*>(uiFileNameBase));
  // With the base "Setup", formats 1 and 3 give "SetupNTSC.ui" and formats 2 and 4 give
  // "SetupPAL.ui". Any other value keeps what m_strUI already holds, which is "Setup.ui" when
  // called through initializeUIFileName.
  switch (CDataStore::Instance()->GetVideoOutputFormat()) {
    case 1:
    case 3:
      m_strUI = base + QStringLiteral("NTSC.ui");
      break;
    case 2:
    case 4:
      m_strUI = base + QStringLiteral("PAL.ui");
      break;
    default:
      break;
  }
}

RK_BOOL ZtDlgBase::Initialize(RK_BUFFER uiFileName, RK_BUFFER dlgName, QString strBaseTransFileName,
                              QString userLanguage, const RK_BOOL& fMapWidgets) {
  // A non-zero fMapWidgets takes the default flags whole and ignores what m_dlgFlags held. Zero
  // keeps the current flags and takes out just the mapping bit.
  const ZT_DLG_INIT_FLAG flags = fMapWidgets != 0
                                     ? ZTDLGINIT_Default
                                     : static_cast<ZT_DLG_INIT_FLAG>(m_dlgFlags & ~ZTDLGINIT_MapWidgets);
  return Initialize(uiFileName, dlgName, flags, strBaseTransFileName, userLanguage);
}

// Loads the form by name and hands the dialog to the overload that binds it. A result of 0 can
// come from the load, from a form of the wrong kind or from the binding.
RK_BOOL ZtDlgBase::Initialize(RK_BUFFER uiFileName, RK_BUFFER dlgName, const ZT_DLG_INIT_FLAG& initFlags,
                              QString strBaseTransFileName, QString userLanguage) {
  // Must run before the load, which reads m_strUI. With a null file name m_strUI keeps its earlier
  // value, and that form is loaded.
  initializeUIFileName(uiFileName);
  const QString name =
      dlgName != nullptr ? QString::fromLatin1(reinterpret_cast<const char*>(dlgName)) : QString();
  // The empty last argument is the base folder, which IZtUIBase::SlotLoadDialog replaces with its
  // default views folder.
  QWidget* widget = SlotLoadDialog(m_strUI, m_pParent, name, strBaseTransFileName, userLanguage, QString());
  if (widget == nullptr) return 0;
  auto* dialog = qobject_cast<QDialog*>(widget);
  if (dialog == nullptr) {
    // A form whose top is not a dialog cannot be bound; it is not left behind either.
    delete widget;
    return 0;
  }
  return Initialize(dialog, initFlags);
}

// Binds one dialog to this object, once: a second call returns 0 and keeps the first dialog.
// m_dlgFlags decides the steps below and is read again by eventFilter.
RK_BOOL ZtDlgBase::Initialize(QDialog* dialog, const ZT_DLG_INIT_FLAG& initFlags) {
  m_dlgFlags = initFlags;
  if (m_pDlg != nullptr || dialog == nullptr) return 0;
  m_pDlg = dialog;
  if ((m_dlgFlags & ZTDLGINIT_Reparent) != 0) {
    CUtility::ReparentDlg(m_pParent, dialog, QStringLiteral("Packages/Resources/AppIcon.png"), false);
  }
  if ((m_dlgFlags & ZTDLGINIT_MapWidgets) != 0) mapWidgets();
  // The HID manager decides the result. Without it the call returns 0 although m_pDlg is already
  // set.
  m_pHidMgr = CreateFromParams<HIDManager>("HIDManager");
  return m_pHidMgr != nullptr ? 1 : 0;
}

// A modal call blocks and returns the dialog's own result code, so 0 can mean a rejected dialog as
// well as no dialog at all. A non-modal call returns 1 at once, while the dialog is still open.
RK_INT32 ZtDlgBase::Show(bool modal) {
  if (m_pDlg == nullptr) return 0;
  // Done before exec(), which does not return until the dialog closes.
  setKeyboardLightsOnEnter();
  m_pDlg->setModal(modal);
  if (modal) return m_pDlg->exec();
  CUtility::ResizeDlg(m_pDlg);
  m_pDlg->show();
  // show() alone may leave an already visible dialog behind other windows, so it is also raised
  // and activated.
  m_pDlg->raise();
  m_pDlg->activateWindow();
  return 1;
}

QWidget* ZtDlgBase::GetParent() { return m_pParent; }

// Changes just the stored pointer, which the next Initialize uses for loading and reparenting. A
// dialog that is already bound is not moved by this.
void ZtDlgBase::SetParent(QWidget* parent) { m_pParent = parent; }

QDialog* ZtDlgBase::dialogPtr() { return m_pDlg; }

// Tells that a dialog is bound, not that Initialize succeeded: it also gives 1 when the HID
// manager could not be made.
RK_BOOL ZtDlgBase::isSet() { return m_pDlg != nullptr ? 1 : 0; }

// The lookup behind the typed getters below. It gives null before a dialog is bound.
QObject* ZtDlgBase::getItemPtr(const char* name) {
  if (name == nullptr || m_pDlg == nullptr) return nullptr;
  return SlotGetChildObject(m_pDlg, QString::fromLatin1(name));
}

// As in the other typed getters, qobject_cast gives null both for an unknown name and for a widget
// of another class, so callers need to test the result.
QLabel* ZtDlgBase::getLabelPtr(const char* name) { return qobject_cast<QLabel*>(getItemPtr(name)); }
QListWidget* ZtDlgBase::getListBoxPtr(const char* name) {
  return qobject_cast<QListWidget*>(getItemPtr(name));
}
QGroupBox* ZtDlgBase::getGroupBoxPtr(const char* name) { return qobject_cast<QGroupBox*>(getItemPtr(name)); }
QTreeWidget* ZtDlgBase::getListViewPtr(const char* name) {
  return qobject_cast<QTreeWidget*>(getItemPtr(name));
}
QTreeWidget* ZtDlgBase::getTreeWidgetPtr(const char* name) {
  return qobject_cast<QTreeWidget*>(getItemPtr(name));
}
QLineEdit* ZtDlgBase::getEditPtr(const char* name) { return qobject_cast<QLineEdit*>(getItemPtr(name)); }
QComboBox* ZtDlgBase::getComboBoxPtr(const char* name) { return qobject_cast<QComboBox*>(getItemPtr(name)); }
QCheckBox* ZtDlgBase::getCheckBoxPtr(const char* name) { return qobject_cast<QCheckBox*>(getItemPtr(name)); }
QProgressBar* ZtDlgBase::getProgressBarPtr(const char* name) {
  return qobject_cast<QProgressBar*>(getItemPtr(name));
}
QTextEdit* ZtDlgBase::getTextEditPtr(const char* name) { return qobject_cast<QTextEdit*>(getItemPtr(name)); }
QSpinBox* ZtDlgBase::getSpinBoxPtr(const char* name) { return qobject_cast<QSpinBox*>(getItemPtr(name)); }
QStackedWidget* ZtDlgBase::getWidgetStackPtr(const char* name) {
  return qobject_cast<QStackedWidget*>(getItemPtr(name));
}
QPushButton* ZtDlgBase::getButtonPtr(const char* name) {
  return qobject_cast<QPushButton*>(getItemPtr(name));
}
// Wider than getButtonPtr: check boxes, radio buttons and tool buttons match here too, not just
// push buttons.
QAbstractButton* ZtDlgBase::getQ3ButtonPtr(const char* name) {
  return qobject_cast<QAbstractButton*>(getItemPtr(name));
}
// Labels, lists, trees, text edits and stacked widgets derive from QFrame in Qt, so their names
// are found here as well.
QFrame* ZtDlgBase::getFramePtr(const char* name) { return qobject_cast<QFrame*>(getItemPtr(name)); }

void ZtDlgBase::DisplayTxtMessage(QString strText) { DisplayTxtMessage(strText, nullptr); }

// Makes a new box for each message. If the factory has none, the message is dropped without a sign
// to the caller.
void ZtDlgBase::DisplayTxtMessage(QString strText, QWidget* pWidget) {
  CDUIMessageBox* box = CreateFromParams<CDUIMessageBox>("CDUIMessageBox");
  if (box == nullptr) return;
  box->SetParentWidget(pWidget);
  box->SetMessage(QStringLiteral("Ostrel"), strText);
  box->Release(-1);
}

// Looks up the text by its resource id and shows it without a parent. The flag has no effect on
// the box.
void ZtDlgBase::MessageBox(const QString& resourceID, const ZT_MSGBOX_FLAG& /*flag*/) {
  DisplayTxtMessage(SlotGetResource(QStringLiteral("Labels"), resourceID, QStringLiteral("text")));
}

// Turns key, focus and jog/shuttle events into handler calls. A handler's true stops the event;
// false lets it go on to its target.
bool ZtDlgBase::eventFilter(QObject* object, QEvent* event) {
  // With this flag set, no handler is called while the application is not running.
  if ((m_dlgFlags & ZTDLGINIT_RespectRunningFlagInEventFilter) != 0 && !CUtility::IsRunning()) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // This is an exact match: Ctrl+Shift+Left does not enter here and finds no arrow case in the
      // switch below. Ctrl with another key ends here, so Ctrl+F1 does not reach handleF1Key.
      if (key->modifiers() == Qt::ControlModifier) {
        switch (key->key()) {
          case Qt::Key_Left:
            return handleNavLeft(object);
          case Qt::Key_Up:
            return handleNavUp(object);
          case Qt::Key_Right:
            return handleNavRight(object);
          case Qt::Key_Down:
            return handleNavDown(object);
          default:
            return false;
        }
      }
      // Modifiers are not looked at here, so a plus typed with Shift still counts, and Shift+F1
      // acts as F1.
      switch (key->key()) {
        case Qt::Key_Plus:
          return handlePlus(object);
        case Qt::Key_Minus:
          return handleMinus(object);
        // In Qt this is the Enter key of the keypad; the main one is Key_Return and is not handled
        // here.
        case Qt::Key_Enter:
          return handleEnterKey(object);
        case Qt::Key_F1:
          return handleF1Key(object);
        case Qt::Key_F2:
          return handleF2Key(object);
        case Qt::Key_F3:
          return handleF3Key(object);
        case Qt::Key_F4:
          return handleF4Key(object);
        default:
          return false;
      }
    }
    case QEvent::FocusIn:
      return handleNavFocusIn(object);
    case QEvent::FocusOut:
      return handleNavFocusOut(object);
    case QEvent::WindowActivate:
      // Just the dialog's own activation sets the lights, not that of another watched object. The
      // event is still passed on.
      if (object != nullptr && object == m_pDlg) setKeyboardLightsOnEnter();
      return false;
    default:
      break;
  }
  // A custom event type is no QEvent enumerator, so it is compared as a number outside the switch.
  // The cast relies on this number being used for CKBOneAxisEvent alone.
  if (static_cast<int>(event->type()) == ZtGuiEvent::kJogShuttle) {
    const auto* axis = static_cast<CKBOneAxisEvent*>(event);
    if (axis->value == 0) return false;
    // The sign reads in opposite ways on the two axes: a jog of 3 calls handleJogDown, a shuttle
    // of 3 calls handleShuttleUp. Zero has no direction and was passed on above.
    if (axis->axis == CKBOneAxisEvent::Jog)
      return axis->value > 0 ? handleJogDown(object) : handleJogUp(object);
    if (axis->axis == CKBOneAxisEvent::Shuttle) {
      return axis->value > 0 ? handleShuttleUp(object) : handleShuttleDown(object);
    }
  }
  return false;
}
