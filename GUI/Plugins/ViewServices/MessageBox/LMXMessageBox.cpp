// LMXMessageBox.cpp: the console message box's class functions, form, keys and key lights.
#include "LMXMessageBox.h"

#include "System/ConsolePlugins.h"
#include "System/GuiTestScript.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/OstrelDevice.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtTrans.h"

#include <QBrush>
#include <QColor>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>

namespace {

// The translation key of a standard-button code's text; null for any other code.
const char* ButtonKey(int code) {
  // Any code not listed, 0 included, gives null, which ButtonText turns into an empty text and
  // Offer into a hidden button.
  switch (code) {
    case LMXMessageBox::kOk:
      return "DLG_OK";
    case LMXMessageBox::kYes:
      return "YES";
    case LMXMessageBox::kNo:
      return "NO";
    case LMXMessageBox::kRetry:
      return "RETRY_BUTTON";
    case LMXMessageBox::kCancel:
      return "DLG_CANCEL";
    default:
      return nullptr;
  }
}

QString ButtonText(int code) {
  const char* key = ButtonKey(code);
  QString text;
  if (key == nullptr) return text;
  try {
    CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), QString::fromLatin1(key),
                                          QStringLiteral("text"), &text, QStringLiteral("Resources"),
                                          QString());
  } catch (const CRkException& e) {
    // A lookup that throws is logged and goes no further, so it can cost the box a button but does
    // not stop it from being shown.
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return text;
}

void SetForeground(QFrame* frame, const QColor& colour) {
  QPalette palette = frame->palette();
  // A palette keeps separate brushes for each group; with Active alone set, the colour would
  // change when the window loses activation or is disabled.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setBrush(group, frame->foregroundRole(), QBrush(colour, Qt::SolidPattern));
  // The palette above is a copy, so the new brushes take effect only through this call.
  frame->setPalette(palette);
}

void SetPicture(QPushButton* button, const char* path) {
  if (button == nullptr) return;
  const QPixmap picture(QString::fromLatin1(path));
  button->setIcon(QIcon(picture));
  // Without this the button would scale the picture down to the style's icon size. A picture that
  // fails to load has size 0 x 0 and leaves the button without an icon.
  button->setIconSize(picture.size());
}

// A button and the label with its text: shown with a text, else hidden, the button disabled too.
void Offer(QPushButton* button, QLabel* label, const QString& text) {
  if (!text.isEmpty()) {
    if (label != nullptr) label->setText(text);
    return;
  }
  if (label != nullptr) label->hide();
  if (button != nullptr) {
    button->hide();
    // Disabling does more than hiding: handleOkButton and handleCancelButton test isEnabled, so
    // neither a key nor a script line can answer with a button that was not offered.
    button->setEnabled(false);
  }
}

}  // namespace

LMXMessageBox::LMXMessageBox(QWidget* parent) : ZtDlgBase(parent) {}

LMXMessageBox::~LMXMessageBox() = default;

int LMXMessageBox::textBox(QWidget* parent, const QString& caption, const QString& text, int button0,
                           int button1, int button2) {
  // The box lives on the stack for the whole modal run, so no state carries over to the next call.
  // With kYes and kNo, the first button answers 0x4000 and the second 0x10000.
  LMXMessageBox box(parent);
  box.setTitle(caption);
  box.setMessage(text);
  return box.Show(ButtonText(button0), ButtonText(button1), ButtonText(button2), button0, button1, button2,
                  false);
}

int LMXMessageBox::textBox(QWidget* parent, const QString& caption, const QString& text,
                           const QString& button0Text, const QString& button1Text, const QString& button2Text,
                           int /*defaultButtonNumber*/, int /*escapeButtonNumber*/) {
  // With no text at all both buttons would be hidden and the operator would have no key to answer
  // with.
  if (button0Text.isEmpty() && button1Text.isEmpty() && button2Text.isEmpty())
    return textBox(parent, caption, text, kOk, 0, 0);
  LMXMessageBox box(parent);
  box.setTitle(caption);
  box.setMessage(text);
  // The codes stand for positions, not for the wording: "Save", "Back" and an empty text pass kOk,
  // kCancel and 0, so F3 answers 0x400 and F4 answers 0x400000.
  return box.Show(button0Text, button1Text, button2Text, button0Text.isEmpty() ? 0 : kOk,
                  button1Text.isEmpty() ? 0 : kCancel, button2Text.isEmpty() ? 0 : kOk, false);
}

int LMXMessageBox::information(QWidget* parent, const QString& caption, const QString& text, int button0,
                               int button1, int button2) {
  // The kind is dropped here, as in the other three pairs: textBox is not told which was called,
  // so a difference between kinds would need a further argument.
  return textBox(parent, caption, text, button0, button1, button2);
}
int LMXMessageBox::information(QWidget* parent, const QString& caption, const QString& text,
                               const QString& button0Text, const QString& button1Text,
                               const QString& button2Text, int defaultButtonNumber, int escapeButtonNumber) {
  return textBox(parent, caption, text, button0Text, button1Text, button2Text, defaultButtonNumber,
                 escapeButtonNumber);
}
int LMXMessageBox::critical(QWidget* parent, const QString& caption, const QString& text, int button0,
                            int button1, int button2) {
  return textBox(parent, caption, text, button0, button1, button2);
}
int LMXMessageBox::critical(QWidget* parent, const QString& caption, const QString& text,
                            const QString& button0Text, const QString& button1Text,
                            const QString& button2Text, int defaultButtonNumber, int escapeButtonNumber) {
  return textBox(parent, caption, text, button0Text, button1Text, button2Text, defaultButtonNumber,
                 escapeButtonNumber);
}
int LMXMessageBox::warning(QWidget* parent, const QString& caption, const QString& text, int button0,
                           int button1, int button2) {
  return textBox(parent, caption, text, button0, button1, button2);
}
int LMXMessageBox::warning(QWidget* parent, const QString& caption, const QString& text,
                           const QString& button0Text, const QString& button1Text, const QString& button2Text,
                           int defaultButtonNumber, int escapeButtonNumber) {
  return textBox(parent, caption, text, button0Text, button1Text, button2Text, defaultButtonNumber,
                 escapeButtonNumber);
}
int LMXMessageBox::question(QWidget* parent, const QString& caption, const QString& text, int button0,
                            int button1, int button2) {
  return textBox(parent, caption, text, button0, button1, button2);
}
int LMXMessageBox::question(QWidget* parent, const QString& caption, const QString& text,
                            const QString& button0Text, const QString& button1Text,
                            const QString& button2Text, int defaultButtonNumber, int escapeButtonNumber) {
  return textBox(parent, caption, text, button0Text, button1Text, button2Text, defaultButtonNumber,
                 escapeButtonNumber);
}

int LMXMessageBox::Show(QString button0String, QString button1String, QString button2String,
                        int button0Return, int button1Return, int button2Return, bool floatDisplay) {
  // Everything is stored before Show() runs, because initializeControls reads the texts and the
  // float flag, and the button handlers read the return codes.
  _button0String = button0String;
  _button1String = button1String;
  _button2String = button2String;
  _button0Return = button0Return;
  _button1Return = button1Return;
  _button2Return = button2Return;
  _floatDisplay = floatDisplay;
  return Show();
}

int LMXMessageBox::Show() {
  if (isSet() == 0) {
    // The casts only fit the parameter type; _dialogName points to a string literal, which must
    // not be written to.
    auto* name = reinterpret_cast<RK_BUFFER>(const_cast<char*>(_dialogName));
    if (Initialize(name, name, ZTDLGINIT_MapWidgets, QStringLiteral("engine"), QString()) == 0) return 0;
  }
  // Has to follow the loading, since it looks up widgets in the dialog, and to precede the
  // script's answer, since the handlers do nothing while the button pointers are null.
  initializeControls();
  if (AnswerFromScript()) return _resultCode;
  // A button handler sets _resultCode during this run. If the box closes in another way, the code
  // keeps its earlier value, which is 0 in a new box.
  ZtDlgBase::Show(true);
  return _resultCode;
}

bool LMXMessageBox::AnswerFromScript() {
  for (const QStringList& answer : CGuiTestScript::Lines("answer")) {
    // Lines for other dialogs are skipped, and value(0) gives an empty string for an empty line
    // instead of failing. The first line that names this box decides; later ones are not looked
    // at.
    if (answer.value(0) != QLatin1String(_dialogName)) continue;
    // The key's name or the text beside it; a button not offered answers nothing, as its key does.
    const QString button = answer.mid(1).join(QLatin1Char(' '));
    // The words after the name are joined again, so "LMXMessageBox Try again" matches a first
    // button with the text "Try again". The empty check keeps a line without a button from
    // matching a button without a text.
    if (button == QLatin1String("OK") || (!_button0String.isEmpty() && button == _button0String))
      handleOkButton();
    else if (button == QLatin1String("Cancel") || (!_button1String.isEmpty() && button == _button1String))
      handleCancelButton();
    // True even if neither button matched: the line counts as the answer, and Show returns the
    // unchanged _resultCode without the modal run.
    return true;
  }
  return false;
}

// The three setters only store their text, as the widgets may not be loaded yet; a change made
// while the box is up is not seen until initializeControls runs again.
void LMXMessageBox::setCaption(QString caption) { _captionString = caption; }
void LMXMessageBox::setTitle(QString title) { _titleString = title; }
void LMXMessageBox::setMessage(QString message) { _messageString = message; }

bool LMXMessageBox::initializeControls() {
  QDialog* dialog = dialogPtr();
  if (dialog == nullptr) return false;
  _cancelButton = getButtonPtr("cancelButton");
  // The form may lack a widget, so each pointer is tested before use; without its button, an
  // answer cannot be given.
  if (_cancelButton != nullptr) {
    connect(_cancelButton, SIGNAL(clicked()), this, SLOT(handleCancelButton()));
    // Key presses go to the widget that has the focus, so the filter sits on the buttons
    // themselves to see F3 and F4.
    _cancelButton->installEventFilter(this);
  }
  _okButton = getButtonPtr("okButton");
  if (_okButton != nullptr) {
    connect(_okButton, SIGNAL(clicked()), this, SLOT(handleOkButton()));
    _okButton->installEventFilter(this);
  }
  _okLabel = getLabelPtr("okLabel");
  _cancelLabel = getLabelPtr("cancelLabel");
  _titleLabel = getLabelPtr("messageBoxTitle");
  _messageLabel = getLabelPtr("messageLabel");
  _dialogFrame = getFramePtr("dialogFrame");
  _okFrame = getFramePtr("okFrame");
  _cancelFrame = getFramePtr("cancelFrame");
  // What is offered depends on the text alone: an empty text hides the button even when its return
  // code is not 0.
  Offer(_okButton, _okLabel, _button0String);
  Offer(_cancelButton, _cancelLabel, _button1String);
  dialog->setWindowTitle(_captionString);
  if (_titleLabel != nullptr) _titleLabel->setText(_titleString);
  if (_messageLabel != nullptr) _messageLabel->setText(_messageString);
  // Both textBox functions pass false and so get the boxed frame; the borderless look is for
  // callers of Show that ask for it or leave the flag at its default.
  if (_floatDisplay) {
    if (_dialogFrame != nullptr) {
      SetForeground(_dialogFrame, QColor(0, 0, 1));
      _dialogFrame->setFrameShape(QFrame::NoFrame);
    }
    updateChildPalettes(QColor(255, 250, 250));
    if (dialog->layout() != nullptr) dialog->layout()->setContentsMargins(8, 8, 8, 8);
    RoundCorners(dialog);
    SetPicture(_okButton, "Packages/Resources/DUI/VGA/big/ok.png");
    SetPicture(_cancelButton, "Packages/Resources/DUI/VGA/big/cancel.png");
  } else {
    resize(dialog);
    updateChildPalettes(QColor(30, 95, 191));
    if (_dialogFrame != nullptr) {
      SetForeground(_dialogFrame, QColor(255, 255, 0));
      _dialogFrame->setFrameShape(QFrame::Box);
    }
    SetPicture(_okButton, "Packages/Resources/DUI/VGA/medOkTrans.png");
    SetPicture(_cancelButton, "Packages/Resources/DUI/VGA/medCancelTrans.png");
  }
  // Comes after the resize above, so the dialog ends up at least 560 by 250 in either look.
  dialog->setMinimumSize(560, 250);
  CUtility::ReparentDlg(nullptr, dialog, QString(), true);
  LMXStyle::setColorPalette(dialog, 1);
  LMXStyle::setChildColorPalettes(dialog, 1);
  // With the focus on OK, F3 and F4 pass through the filter from the start.
  if (_okButton != nullptr) _okButton->setFocus();
  return true;
}

bool LMXMessageBox::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // A key that fired its click is consumed here; if fireButtonClickEvent answers false, the
    // event goes on to the base class.
    if (key == Qt::Key_F3 && fireButtonClickEvent(_okButton)) return true;
    if (key == Qt::Key_F4 && fireButtonClickEvent(_cancelButton)) return true;
  } else if (event->type() == QEvent::WindowActivate && _okButton != nullptr) {
    // Puts the focus back on a filtered widget after the operator has been in another window. The
    // event itself is still passed on.
    _okButton->setFocus();
  }
  return ZtDlgBase::eventFilter(object, event);
}

bool LMXMessageBox::handleF3Key(QObject* /*object*/) {
  // Calls the handler without a click, so the check for an enabled button has to be in the
  // handler. The key counts as handled even when nothing was answered.
  handleOkButton();
  return true;
}

bool LMXMessageBox::handleF4Key(QObject* /*object*/) {
  handleCancelButton();
  return true;
}

void LMXMessageBox::handleOkButton() {
  // Clicks, keys and script lines all end here; for a button not offered, both the result and the
  // dialog stay as they are.
  if (_okButton == nullptr || !_okButton->isEnabled()) return;
  // Stored before the hide, because Show() returns this value as soon as the modal run is over.
  _resultCode = _button0Return;
  if (dialogPtr() != nullptr) dialogPtr()->hide();
}

void LMXMessageBox::handleCancelButton() {
  if (_cancelButton == nullptr || !_cancelButton->isEnabled()) return;
  // The caller's second code, not a fixed Cancel: a box asked with kYes and kNo answers kNo here.
  _resultCode = _button1Return;
  if (dialogPtr() != nullptr) dialogPtr()->hide();
}

RK_BOOL LMXMessageBox::setKeyboardLightsOnEnter() {
  HIDManager* hid = getHIDManager();
  // Without the manager the frames stay as they are too, since they are set only along with the
  // lights.
  if (hid == nullptr) return 0;
  try {
    // The template goes first so that the settings for the two keys below are made on top of it;
    // Apply follows once both are set.
    hid->ApplyLightTemplate(Ostrel::OkCancelOn);
    const bool ok = !_button0String.isEmpty();
    if (_okFrame != nullptr) _okFrame->setVisible(ok);
    // The lights follow the same test as Offer: with "Yes" and an empty second text, F3 gets 2 and
    // F4 gets 0, and only the OK frame is shown.
    hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F3), ok ? 2 : 0, false);
    const bool cancel = !_button1String.isEmpty();
    if (_cancelFrame != nullptr) _cancelFrame->setVisible(cancel);
    hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F4), cancel ? 1 : 0, false);
    hid->Apply();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Also reached after a logged exception, so 0 means only that there was no manager.
  return 1;
}
