// VirtualKeyboard.cpp: the on-screen keyboard: its form and controls, the working copy of the
// field, the pending character and its commit, the console keys and the write-back.
#include "VirtualKeyboard.h"

#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/LMXStyle.h"
#include "System/OstrelDevice.h"
#include "System/Preferences.h"
#include "System/ZtClassNames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMutexLocker>
#include <QPalette>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QWheelEvent>

namespace {

using namespace VirtualKeyboardDefinitions;

RK_BUFFER Text(const char* text) { return reinterpret_cast<RK_BUFFER>(const_cast<char*>(text)); }

const QColor kKeyboardBlue(30, 95, 191);
const QColor kWhite(255, 255, 255);

// The mask an IPv4 address is typed through; the number list goes with it. The field reports a
// mask without its ";" when the blank is a space, so the list is chosen by the mask's body.
const char* const kIpv4Mask = "000.000.000.000;";
const char* const kIpv4MaskBody = "000.000.000.000";

// The expression a dotted IPv4 validator carries: four octets of 0 to 255.
QString Ipv4Pattern() {
  const QString octet = QStringLiteral("(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
  return QStringLiteral("^") + octet + QStringLiteral("\\.") + octet + QStringLiteral("\\.") + octet +
         QStringLiteral("\\.") + octet + QStringLiteral("$");
}

bool IsIpv4Validator(const QValidator* validator) {
  if (validator == nullptr ||
      qstrcmp(validator->metaObject()->className(), "QRegularExpressionValidator") != 0) {
    return false;
  }
  const auto* regex = static_cast<const QRegularExpressionValidator*>(validator);
  return regex->regularExpression().pattern().contains(Ipv4Pattern());
}

Ostrel::KeyType Key(int qtKey) { return static_cast<Ostrel::KeyType>(qtKey); }

// The focus reasons on which a line edit selects its text or moves to its mask's first blank.
bool SelectsOnFocus(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason;
}

void SetTextColour(QLabel* label, const QColor& colour) {
  if (label != nullptr) LMXStyle::setColor(label, QPalette::WindowText, colour);
}

void SetPolicy(QWidget* widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical) {
  if (widget != nullptr) widget->setSizePolicy(horizontal, vertical);
}

void SetVisible(QWidget* widget, bool visible) {
  if (widget != nullptr) widget->setVisible(visible);
}

}  // namespace

VirtualKeyboard::VirtualKeyboard(QWidget* parent) : ZtDlgBase(parent) {}

VirtualKeyboard::VirtualKeyboard(QWidget* parent, QWidget* field) : ZtDlgBase(parent) { SetField(field); }

VirtualKeyboard::~VirtualKeyboard() {
  // The form was loaded for this field alone: its window goes with it, also under a parent.
  if (m_pDlg != nullptr) {
    m_pDlg->close();
    delete m_pDlg;
    m_pDlg = nullptr;
  }
}

VirtualKeyboard::FieldKind VirtualKeyboard::KindOf(const QWidget* field) {
  if (field == nullptr) return NoKind;
  if (qobject_cast<const QLineEdit*>(field) != nullptr) return LineKind;
  const char* name = field->metaObject()->className();
  if (qstrcmp(name, ZtClassName::kTextEdit) == 0) return TextKind;
  if (qstrcmp(name, "QDateEdit") == 0) return DateKind;
  if (qstrcmp(name, "QTimeEdit") == 0) return TimeKind;
  return NoKind;
}

void VirtualKeyboard::initializeUIFileName(RK_BUFFER uiFileNameBase) {
  if (uiFileNameBase == nullptr) return;
  m_strUI = QString::fromLatin1(reinterpret_cast<const char*>(uiFileNameBase)) + QStringLiteral(".ui");
}

RK_INT32 VirtualKeyboard::SetField(QWidget* field) {
  _field = field;
  return field != nullptr && initializeField() ? 1 : 0;
}

RK_INT32 VirtualKeyboard::Show() {
  if (!isSet()) {
    Initialize(Text("LMXVirtualKeyboard"), Text("VirtualKeyboard"), ZTDLGINIT_MapWidgets,
               QStringLiteral("lmx_vkp"), QString());
    // Without the input-device manager the base reports failure but the form is bound: the
    // keyboard still works, only unlit.
    if (!isSet()) return 0;
    initializeControls();
  }
  initializeField();
  return ZtDlgBase::Show(true);
}

RK_INT32 VirtualKeyboard::pendingChoices() {
  QMutexLocker lock(&_mutex);
  return _counter;
}

bool VirtualKeyboard::initializeControls() {
  using namespace VirtualKeyboardUI;
  if (m_pDlg != nullptr) LMXStyle::setChildColorPalettes(m_pDlg, 1);

  const struct {
    const char* name;
    void (VirtualKeyboard::*slot)();
  } buttons[] = {
      {OkButton, &VirtualKeyboard::applyChanges},
      {CancelButton, &VirtualKeyboard::discardChanges},
      {SpaceButton, &VirtualKeyboard::whitespaceCharacter},
      {DeleteButton, &VirtualKeyboard::deleteCharacter},
      {PreviousButton, &VirtualKeyboard::previousCharacter},
      {NextButton, &VirtualKeyboard::nextCharacter},
  };
  for (const auto& b : buttons) {
    QAbstractButton* button = getQ3ButtonPtr(b.name);
    if (button == nullptr) continue;
    connect(button, &QAbstractButton::clicked, this, b.slot, Qt::UniqueConnection);
    button->installEventFilter(this);
  }
  if (auto* next = qobject_cast<QWidget*>(getItemPtr(NextButton))) {
    _buttonMinimumSize = next->minimumSize();
    _buttonMaximumSize = next->maximumSize();
  }

  _fieldStack = getWidgetStackPtr(FieldStack);
  _lineEdit = getEditPtr(LineEditField);
  _textEdit = getTextEditPtr(TextEditField);
  _dateEdit = qobject_cast<QDateEdit*>(getItemPtr(DateEditField));
  _timeEdit = qobject_cast<QTimeEdit*>(getItemPtr(TimeEditField));
  if (_lineEdit != nullptr) _lineEdit->installEventFilter(this);
  for (QWidget* editor : {static_cast<QWidget*>(_textEdit), static_cast<QWidget*>(_dateEdit),
                          static_cast<QWidget*>(_timeEdit)}) {
    if (editor == nullptr) continue;
    editor->installEventFilter(this);
    installEventFiltersOnChildren(editor);
  }

  if (auto* frame = qobject_cast<QWidget*>(getItemPtr(FrameBorder))) {
    LMXStyle::setColor(frame, QPalette::Window, kKeyboardBlue);
    frame->setAutoFillBackground(true);
    updateChildPalettes(frame, kKeyboardBlue);
  }

  _above = getLabelPtr(CharacterUp);
  _above2 = getLabelPtr(CharacterUp2);
  _above3 = getLabelPtr(CharacterUp3);
  _below = getLabelPtr(CharacterDown);
  _below2 = getLabelPtr(CharacterDown2);
  _below3 = getLabelPtr(CharacterDown3);
  for (QLabel* label : {_above, _above2, _above3, _below, _below2, _below3}) {
    if (label != nullptr) label->installEventFilter(this);
  }

  QListWidget* characters = getListBoxPtr(CharacterList);
  for (QListWidget* list : {characters, getListBoxPtr(NumberList)}) {
    if (list == nullptr) continue;
    LMXStyle::setColor(list, QPalette::Base, kKeyboardBlue);
    LMXStyle::setColor(list, QPalette::Highlight, kKeyboardBlue);
    LMXStyle::setColor(list, QPalette::Text, kWhite);
    LMXStyle::setColor(list, QPalette::HighlightedText, kWhite);
    list->installEventFilter(this);
    // Pointer and wheel input arrive at the list's viewport, not at the list.
    list->viewport()->installEventFilter(this);
  }
  _list = characters;

  const QString language = CDataStore::Instance()->GetPreferences()->GetUserLanguage();
  if (characters != nullptr && (language == QLatin1String("ar") || language == QLatin1String("zh") ||
                                language == QLatin1String("ru"))) {
    characters->setFont(QFont(QStringLiteral("Univers Condensed"), 20));
  }

  updateBreadcrumbs(None);
  return true;
}

void VirtualKeyboard::installEventFiltersOnChildren(QWidget* widget) {
  if (widget == nullptr) return;
  const QList<QWidget*> children = widget->findChildren<QWidget*>();
  for (QWidget* child : children) {
    if (child->focusPolicy() != Qt::NoFocus) child->installEventFilter(this);
    QWidget* proxy = child->focusProxy();
    if (proxy != nullptr && proxy->focusPolicy() != Qt::NoFocus) proxy->installEventFilter(this);
  }
}

bool VirtualKeyboard::initializeField() {
  if (_field == nullptr || !isSet()) return false;
  clearFields();
  _lightsKind = kind();
  switch (kind()) {
    case LineKind: {
      displayList(true);
      if (_fieldStack != nullptr) _fieldStack->setCurrentIndex(0);
      const auto* target = qobject_cast<const QLineEdit*>(_field);
      if (_lineEdit != nullptr) {
        _lineEdit->setValidator(target->validator());
        _lineEdit->setInputMask(target->inputMask());
        if (IsIpv4Validator(target->validator())) {
          _lineEdit->setValidator(nullptr);
          _lineEdit->setInputMask(QLatin1String(kIpv4Mask));
        }
        _lineEdit->setText(target->text());
        _lineEdit->setEchoMode(target->echoMode());
        _lineEdit->setSelection(0, 1);
      }
      break;
    }
    case TextKind:
      displayList(true);
      if (_fieldStack != nullptr) _fieldStack->setCurrentIndex(1);
      if (_textEdit != nullptr) _textEdit->setPlainText(static_cast<QTextEdit*>(_field)->toPlainText());
      break;
    case DateKind:
      displayList(false);
      if (_fieldStack != nullptr) _fieldStack->setCurrentIndex(2);
      if (_dateEdit != nullptr) _dateEdit->setDate(static_cast<QDateEdit*>(_field)->date());
      break;
    case TimeKind:
      displayList(false);
      if (_fieldStack != nullptr) _fieldStack->setCurrentIndex(3);
      if (_timeEdit != nullptr) _timeEdit->setTime(static_cast<QTimeEdit*>(_field)->time());
      break;
    case NoKind:
      return false;
  }
  chooseList();
  if (_list != nullptr && _list->count() > 0) _list->setCurrentRow(0);
  updateBreadcrumbs(None);
  previousCharacter();
  return true;
}

void VirtualKeyboard::clearFields() {
  if (_lineEdit != nullptr) {
    _lineEdit->setText(QString());
    _lineEdit->setValidator(nullptr);
  }
  if (_textEdit != nullptr) {
    _textEdit->setFocus();
    _textEdit->clear();
  }
}

void VirtualKeyboard::chooseList() {
  auto* stack = getWidgetStackPtr(VirtualKeyboardUI::ListStack);
  const bool numbers = kind() == LineKind && _lineEdit != nullptr &&
                       _lineEdit->inputMask().contains(QLatin1String(kIpv4MaskBody));
  if (stack != nullptr) stack->setCurrentIndex(numbers ? 1 : 0);
  QListWidget* list =
      getListBoxPtr(numbers ? VirtualKeyboardUI::NumberList : VirtualKeyboardUI::CharacterList);
  if (list != nullptr) _list = list;
}

QString VirtualKeyboard::character(int index) const {
  if (_list == nullptr) return QString();
  const int size = _list->count();
  if (size <= 0) return QString();
  if (index < 0) {
    index += size;
  } else {
    index %= size;
  }
  if (index < 0 || index >= size) return QString();
  return _list->item(index)->text();
}

void VirtualKeyboard::updateBreadcrumbs(Direction direction) {
  if (_list != nullptr) {
    const int c = _list->currentRow();
    const struct {
      QLabel* label;
      int offset;
    } places[] = {{_above3, -3}, {_above2, -2}, {_above, -1}, {_below, 1}, {_below2, 2}, {_below3, 3}};
    for (const auto& p : places) {
      if (p.label != nullptr) p.label->setText(character(c + p.offset));
    }
  }
  const QColor l1 = kKeyboardBlue.lighter(150);
  const QColor l2 = l1.lighter(150);
  const QColor l3 = l2.lighter(150);
  // The lightest label is the entry just left: a move leaves a fading trail behind it.
  switch (direction) {
    case None:
      for (QLabel* label : {_above3, _above2, _above, _below, _below2, _below3}) SetTextColour(label, l1);
      break;
    case Up:
      for (QLabel* label : {_above3, _above2, _above, _below3}) SetTextColour(label, l1);
      SetTextColour(_below, l3);
      SetTextColour(_below2, l2);
      break;
    case Down:
      for (QLabel* label : {_above3, _below, _below2, _below3}) SetTextColour(label, l1);
      SetTextColour(_above2, l2);
      SetTextColour(_above, l3);
      break;
  }
}

QDateTimeEdit* VirtualKeyboard::sectionEditor() const {
  if (kind() == DateKind) return _dateEdit;
  if (kind() == TimeKind) return _timeEdit;
  return nullptr;
}

void VirtualKeyboard::moveSection(int step) {
  QDateTimeEdit* editor = sectionEditor();
  if (editor == nullptr) return;
  editor->setFocus(Qt::OtherFocusReason);
  // An arrow key moves the editor's cursor by one character, which leaves a section of two
  // digits; the operator means the neighbouring section.
  const int section = editor->currentSectionIndex() + step;
  if (section >= 0 && section < editor->sectionCount()) editor->setCurrentSectionIndex(section);
}

void VirtualKeyboard::postSectionKey(int key) {
  QWidget* editor = sectionEditor();
  if (editor == nullptr) return;
  editor->setFocus(Qt::OtherFocusReason);
  QWidget* target = QApplication::focusWidget();
  // Focus moves only within the active window; until then the editor itself takes the key.
  if (target == nullptr) target = editor;
  QCoreApplication::postEvent(target,
                              new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1));
}

void VirtualKeyboard::selectCharacter(Direction direction, int count) {
  if (_list == nullptr) return;
  const FieldKind k = kind();
  if (k == DateKind || k == TimeKind) {
    // The jog turns the other way round on a date: its up steps the section down.
    if (direction == Up) postSectionKey(Qt::Key_Down);
    if (direction == Down) postSectionKey(Qt::Key_Up);
    return;
  }
  const int size = _list->count();
  if (size <= 0) return;
  const int current = qMax(0, _list->currentRow());
  int next = current;
  if (direction == Up) next = current + count;
  if (direction == Down) next = current + size - count;
  next = ((next % size) + size) % size;
  _list->setCurrentRow(next);
  updateBreadcrumbs(direction);

  QMutexLocker lock(&_mutex);
  QString chosen = _list->currentItem() != nullptr ? _list->currentItem()->text() : QString();
  if (chosen.isEmpty()) chosen = QLatin1String(Whitespace);
  if (k == LineKind && _lineEdit != nullptr) {
    _lineEdit->setFocus(Qt::OtherFocusReason);
    const QString textBefore = _lineEdit->text();
    const int cursorBefore = _lineEdit->cursorPosition();
    const int start = _lineEdit->hasSelectedText() ? _lineEdit->selectionStart() : cursorBefore;
    _lineEdit->insert(chosen);
    // Whether the character was typed is read from the working copy before and after: asking
    // whether it occurs in the text would miss a refusal where it is there already (a "." in an
    // address). A mask may also take the pending character away and type nothing (a "." in the
    // last part of an address); that is undone, so nothing committed is selected next.
    const bool unchanged = _lineEdit->text() == textBefore && _lineEdit->cursorPosition() == cursorBefore;
    const QString shown = _lineEdit->inputMask().isEmpty() ? _lineEdit->text() : _lineEdit->displayText();
    // A mask may change the letter's case.
    const bool typed = !unchanged && _lineEdit->cursorPosition() == start + chosen.length() &&
                       shown.mid(start, chosen.length()).compare(chosen, Qt::CaseInsensitive) == 0;
    if (!typed) {
      if (!unchanged) _lineEdit->undo();
      if (_counter >= 1) {
        _lineEdit->cursorForward(false, 1);
        _lineEdit->cursorBackward(true, 1);
      }
      return;
    }
  } else if (k == TextKind && _textEdit != nullptr) {
    _textEdit->setFocus(Qt::OtherFocusReason);
    _textEdit->insertPlainText(chosen);
  }
  ++_counter;
  beginSelection();
  QTimer::singleShot(kSelectionPauseMs, this, SLOT(selectionTimeOut()));
}

void VirtualKeyboard::beginSelection() {
  const FieldKind k = kind();
  if (k == LineKind && _lineEdit != nullptr) {
    _lineEdit->setFocus(Qt::OtherFocusReason);
    _lineEdit->cursorBackward(true, 1);
  } else if (k == TextKind && _textEdit != nullptr) {
    _textEdit->setFocus(Qt::OtherFocusReason);
    _textEdit->moveCursor(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
  }
}

void VirtualKeyboard::selectionTimeOut() {
  QMutexLocker lock(&_mutex);
  const RK_INT32 before = _counter--;
  if (before > 1) return;
  _counter = 0;
  const FieldKind k = kind();
  if (k == LineKind && _lineEdit != nullptr && _lineEdit->hasSelectedText()) {
    _lineEdit->setFocus(Qt::OtherFocusReason);
    _lineEdit->cursorForward(false, 1);
  } else if (k == TextKind && _textEdit != nullptr && _textEdit->textCursor().hasSelection()) {
    _textEdit->setFocus(Qt::OtherFocusReason);
    _textEdit->moveCursor(QTextCursor::NextCharacter, QTextCursor::MoveAnchor);
  }
  chooseList();
  updateBreadcrumbs(None);
}

void VirtualKeyboard::nextCharacter() { stepCharacter(1); }

void VirtualKeyboard::previousCharacter() { stepCharacter(-1); }

void VirtualKeyboard::stepCharacter(int step) {
  switch (kind()) {
    case LineKind:
      if (_lineEdit != nullptr) {
        _lineEdit->setFocus(Qt::OtherFocusReason);
        if (step > 0) {
          _lineEdit->cursorForward(false, step);
        } else {
          _lineEdit->cursorBackward(false, -step);
        }
      }
      break;
    case TextKind:
      if (_textEdit != nullptr) {
        _textEdit->setFocus(Qt::OtherFocusReason);
        _textEdit->moveCursor(step > 0 ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter,
                              QTextCursor::MoveAnchor);
      }
      break;
    case DateKind:
    case TimeKind:
      moveSection(step);
      break;
    case NoKind:
      break;
  }
  chooseList();
  updateBreadcrumbs(None);
}

void VirtualKeyboard::whitespaceCharacter() {
  const FieldKind k = kind();
  if (k == LineKind && _lineEdit != nullptr) {
    _lineEdit->setFocus(Qt::OtherFocusReason);
    _lineEdit->insert(QLatin1String(Whitespace));
  } else if (k == TextKind && _textEdit != nullptr) {
    _textEdit->setFocus(Qt::OtherFocusReason);
    _textEdit->insertPlainText(QLatin1String(Whitespace));
  }
  chooseList();
  updateBreadcrumbs(None);
}

void VirtualKeyboard::deleteCharacter() {
  const FieldKind k = kind();
  if (k == LineKind && _lineEdit != nullptr) {
    _lineEdit->setFocus(Qt::OtherFocusReason);
    _lineEdit->backspace();
  } else if (k == TextKind && _textEdit != nullptr) {
    _textEdit->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = _textEdit->textCursor();
    cursor.deletePreviousChar();
    _textEdit->setTextCursor(cursor);
  }
  chooseList();
  updateBreadcrumbs(None);
}

void VirtualKeyboard::applyChanges() {
  switch (kind()) {
    case LineKind: {
      auto* target = qobject_cast<QLineEdit*>(_field);
      if (_lineEdit == nullptr) break;
      const QString old = target->text();
      target->setText(_lineEdit->text());
      if (!target->hasAcceptableInput()) target->setText(old);
      break;
    }
    case TextKind:
      if (_textEdit != nullptr) static_cast<QTextEdit*>(_field)->setPlainText(_textEdit->toPlainText());
      break;
    case DateKind:
      if (_dateEdit != nullptr) static_cast<QDateEdit*>(_field)->setDate(_dateEdit->date());
      break;
    case TimeKind:
      if (_timeEdit != nullptr) static_cast<QTimeEdit*>(_field)->setTime(_timeEdit->time());
      break;
    case NoKind:
      break;
  }
  // Written back: the keyboard closes as it does without.
  discardChanges();
}

void VirtualKeyboard::discardChanges() {
  _field = nullptr;
  if (isSet()) {
    clearFields();
    m_pDlg->close();
  }
}

void VirtualKeyboard::displayList(bool show) {
  using namespace VirtualKeyboardUI;
  auto widget = [this](const char* name) { return qobject_cast<QWidget*>(getItemPtr(name)); };
  QWidget* spaceLabel = widget(SpaceButtonLabel);
  QWidget* deleteLabel = widget(DeleteButtonLabel);
  for (QWidget* w :
       {widget(ListStack), static_cast<QWidget*>(_above), static_cast<QWidget*>(_above2),
        static_cast<QWidget*>(_above3), static_cast<QWidget*>(_below), static_cast<QWidget*>(_below2),
        static_cast<QWidget*>(_below3), deleteLabel, spaceLabel}) {
    SetVisible(w, show);
  }
  // Hidden, the labels and buttons also give up their room in the layout.
  const QSizePolicy::Policy labelWidth = show ? QSizePolicy::Minimum : QSizePolicy::Ignored;
  const QSizePolicy::Policy labelHeight = show ? QSizePolicy::Preferred : QSizePolicy::Ignored;
  SetPolicy(deleteLabel, labelWidth, labelHeight);
  SetPolicy(spaceLabel, labelWidth, labelHeight);
  const QSizePolicy::Policy buttonPolicy = show ? QSizePolicy::Fixed : QSizePolicy::Ignored;
  for (QWidget* button : {widget(DeleteButton), widget(SpaceButton)}) {
    if (button == nullptr) continue;
    button->setVisible(show);
    button->setMinimumSize(show ? _buttonMinimumSize : QSize(1, 1));
    button->setMaximumSize(show ? _buttonMaximumSize : QSize(1, 1));
    button->setSizePolicy(buttonPolicy, buttonPolicy);
  }
  setKeyboardLightsOnEnter();
}

RK_BOOL VirtualKeyboard::setKeyboardLightsOnEnter() {
  HIDManager* hid = getHIDManager();
  if (hid == nullptr) return 0;
  hid->ApplyLightTemplate(Ostrel::AllOff);
  if (_lightsKind == DateKind || _lightsKind == TimeKind) {
    // A date or time has no space and no delete: plus and minus stay dark, also when the window
    // is entered again and while it closes.
    hid->SetLightOn(Key(Qt::Key_F1), 6, false);
    hid->SetLightOn(Key(Qt::Key_F2), 3, false);
    hid->SetLightOn(Key(Qt::Key_F3), 2, false);
    hid->SetLightOn(Key(Qt::Key_F4), 1, false);
  } else {
    hid->SetLightOn(Key(Qt::Key_F2), 3, false);
    hid->SetLightOn(Key(Qt::Key_F1), 6, false);
    hid->SetLightOn(Key(Qt::Key_F3), 2, false);
    hid->SetLightOn(Key(Qt::Key_F4), 1, false);
    hid->SetLightOn(Key(Qt::Key_Plus), 7, false);
    hid->SetLightOn(Key(Qt::Key_Minus), 7, false);
  }
  hid->Apply();
  return 1;
}

bool VirtualKeyboard::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::FocusIn && object == _lineEdit && _lineEdit != nullptr &&
      SelectsOnFocus(static_cast<QFocusEvent*>(event)->reason())) {
    // A dialog coming up hands its focus widget a focus by Tab, on which a line edit selects all
    // (or jumps to its mask's first blank): the next choice would replace the whole copy. The
    // working copy takes the focus as any other way and keeps its cursor.
    QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(_lineEdit, &plain);
    return true;
  }
  if (event->type() == QEvent::Wheel) {
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta > 0) selectCharacter(Up, 1);
    if (delta < 0) selectCharacter(Down, 1);
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease && object != nullptr) {
    const struct {
      QLabel* label;
      Direction direction;
      int count;
    } labels[] = {{_above3, Down, 3}, {_above2, Down, 2}, {_above, Down, 1},
                  {_below, Up, 1},    {_below2, Up, 2},   {_below3, Up, 3}};
    bool onLabel = false;
    for (const auto& l : labels) {
      if (l.label != nullptr && object == l.label) {
        selectCharacter(l.direction, l.count);
        onLabel = true;
        break;
      }
    }
    if (!onLabel && _list != nullptr && (object == _list || object == _list->viewport())) {
      selectCharacter(None, 1);
      nextCharacter();
    }
  }
  return ZtDlgBase::eventFilter(object, event);
}

bool VirtualKeyboard::handleNavFocusIn(QObject* object) {
  if (_list != nullptr && object != nullptr && (object == _list || object == _list->viewport())) {
    QWidget* editor = nullptr;
    switch (kind()) {
      case LineKind:
        editor = _lineEdit;
        break;
      case TextKind:
        editor = _textEdit;
        break;
      case DateKind:
        editor = _dateEdit;
        break;
      case TimeKind:
        editor = _timeEdit;
        break;
      case NoKind:
        break;
    }
    if (editor != nullptr) editor->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return ZtDlgBase::handleNavFocusIn(object);
}

bool VirtualKeyboard::handleF1Key(QObject* /*object*/) {
  previousCharacter();
  return true;
}
bool VirtualKeyboard::handleF2Key(QObject* /*object*/) {
  nextCharacter();
  return true;
}
bool VirtualKeyboard::handleF3Key(QObject* /*object*/) {
  applyChanges();
  return true;
}
bool VirtualKeyboard::handleF4Key(QObject* /*object*/) {
  discardChanges();
  return true;
}
bool VirtualKeyboard::handlePlus(QObject* /*object*/) {
  whitespaceCharacter();
  return true;
}
bool VirtualKeyboard::handleMinus(QObject* /*object*/) {
  deleteCharacter();
  return true;
}
bool VirtualKeyboard::handleJogUp(QObject* /*object*/) {
  selectCharacter(Up, 1);
  return true;
}
bool VirtualKeyboard::handleJogDown(QObject* /*object*/) {
  selectCharacter(Down, 1);
  return true;
}
bool VirtualKeyboard::handleShuttleUp(QObject* /*object*/) {
  nextCharacter();
  return true;
}
bool VirtualKeyboard::handleShuttleDown(QObject* /*object*/) {
  previousCharacter();
  return true;
}
