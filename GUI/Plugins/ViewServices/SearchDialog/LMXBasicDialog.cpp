// LMXBasicDialog.cpp: the console picker base.
#include "LMXBasicDialog.h"

#include "System/GuiEvents.h"
#include "System/GuiInputEvents.h"
#include "System/LMXStyle.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include <utility>

// Runs a modal form and turns console input into what its widgets understand. Show loads the form
// on first use, wires its buttons and returns the result that the OK and Cancel handlers store
// before they close it. The event filter sits on the two buttons: it ends the dialog on F3 and F4,
// clicks on keypad Enter, and turns plus, minus, jog and shuttle into posted arrow keys. What no
// handler consumes goes on to the base dialog.
LMXBasicDialog::LMXBasicDialog(QWidget* parent, unsigned char* dialogName, QString strBaseTransFileName,
                               QString userLanguage)
    : ZtDlgBase(parent),
      _dialogName(reinterpret_cast<const char*>(dialogName)),
      _strBaseTransFileName(std::move(strBaseTransFileName)),
      _userLanguage(std::move(userLanguage)) {}

int LMXBasicDialog::Show() {
  if (isSet() == 0) {
    auto* name = reinterpret_cast<RK_BUFFER>(const_cast<char*>(_dialogName));
    Initialize(name, name, _strBaseTransFileName, _userLanguage, 1);
    // Still not set after Initialize means that the form could not be loaded, so nothing is run.
    if (isSet() == 0) return _result;
  }
  initializeControls();
  ZtDlgBase::Show(true);
  return _result;
}

bool LMXBasicDialog::initializeControls() {
  QDialog* dialog = dialogPtr();
  if (dialog == nullptr) return true;
  if (QAbstractButton* cancel = getQ3ButtonPtr("cancelButton")) {
    // Show comes through here each time it runs the form. Without the unique connection a second
    // Show would wire the slot twice and one click would run it twice.
    connect(cancel, &QAbstractButton::clicked, this, &LMXBasicDialog::handleCancelButton,
            Qt::UniqueConnection);
    // Installing the same filter again does not double it: Qt moves the existing entry.
    cancel->installEventFilter(this);
  }
  if (QAbstractButton* ok = getQ3ButtonPtr("okButton")) {
    connect(ok, &QAbstractButton::clicked, this, &LMXBasicDialog::handleOkButton, Qt::UniqueConnection);
    ok->installEventFilter(this);
  }
  LMXStyle::roundCorners(dialog);
  LMXStyle::setWidgetOpacity(dialog, LMXStyle::Opaque);
  return true;
}

void LMXBasicDialog::handleOkButton() {
  if (dialogPtr() == nullptr) return;
  // Set before the close, because Show returns this value as soon as the modal run ends.
  _result = 1;
  dialogPtr()->close();
}

void LMXBasicDialog::handleCancelButton() {
  if (dialogPtr() == nullptr) return;
  _result = 0;
  dialogPtr()->close();
}

bool LMXBasicDialog::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    bool handled = false;
    switch (key) {
      case Qt::Key_Plus:
        handled = handlePlus(object);
        break;
      case Qt::Key_Minus:
        handled = handleMinus(object);
        break;
      // Qt reports the keypad's key as Key_Enter and the main one as Key_Return; the latter is
      // left to the base.
      case Qt::Key_Enter:
        // Only a plain push button is clicked: a list or a check box takes Enter as its own key.
        if (object != nullptr && qstrcmp(object->metaObject()->className(), "QPushButton") == 0) {
          handled = fireButtonClickEvent(static_cast<QAbstractButton*>(object));
        } else {
          handled = handleEnterButton(object, event);
        }
        break;
      case Qt::Key_F3:
        handleOkButton();
        return true;
      case Qt::Key_F4:
        handleCancelButton();
        return true;
      default:
        break;
    }
    if (handled) return true;
  } else if (event->type() == static_cast<QEvent::Type>(ZtGuiEvent::kJogShuttle)) {
    // Each of the two refuses the other's axis, so one event posts at most one key.
    if (handleJog(object, event) || handleShuttle(object, event)) return true;
  }
  return ZtDlgBase::eventFilter(object, event);
}

void LMXBasicDialog::PostKey(QObject* object, int key) {
  // Qt's event queue takes ownership of the event, which must therefore be on the heap. The key is
  // delivered from the event loop later, not inside this call.
  QCoreApplication::postEvent(object, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString()));
}

bool LMXBasicDialog::handlePlus(QObject* object) {
  if (object == nullptr) return false;
  PostKey(object, Qt::Key_Up);
  return true;
}

bool LMXBasicDialog::handleMinus(QObject* object) {
  if (object == nullptr) return false;
  PostKey(object, Qt::Key_Down);
  return true;
}

bool LMXBasicDialog::handleJog(QObject* object, QEvent* event) {
  const auto* axis = static_cast<CKBOneAxisEvent*>(event);
  if (object == nullptr || axis->axis != CKBOneAxisEvent::Jog) return false;
  // Only the sign counts: a value of -3 posts a single Up key, just as -1 does.
  if (axis->value < 0) PostKey(object, Qt::Key_Up);
  if (axis->value > 0) PostKey(object, Qt::Key_Down);
  return true;
}

bool LMXBasicDialog::handleShuttle(QObject* object, QEvent* event) {
  const auto* axis = static_cast<CKBOneAxisEvent*>(event);
  if (object == nullptr || (axis->axis != CKBOneAxisEvent::Shuttle && axis->axis != CKBOneAxisEvent::Twist))
    return false;
  if (axis->value < 0) PostKey(object, Qt::Key_Left);
  if (axis->value > 0) PostKey(object, Qt::Key_Right);
  return true;
}

bool LMXBasicDialog::handleEnterButton(QObject* /*object*/, QEvent* /*event*/) { return false; }

void LMXBasicDialog::toggleCurrentListBoxItem(QListWidget* list) {
  if (list == nullptr) return;
  QListWidgetItem* item = list->currentItem();
  if (item != nullptr) item->setSelected(!item->isSelected());
}
