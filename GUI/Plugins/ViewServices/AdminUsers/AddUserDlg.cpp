// AddUserDlg.cpp: the users page's add-user dialog.
#include "AddUserDlg.h"

#include "UserDlgCommon.h"

#include "System/LMXStyle.h"
#include "System/WidgetMap.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

// Runs the modal form that collects a new user's name and password and reports whether OK closed
// it. Initialize loads the form through Build when there is none yet, resets the fields, shows the
// dialog and reads the fields once Show returns. The button slots end a run by hiding the dialog
// and setting m_bExit, which becomes Initialize's result. Keys and focus changes of the dialog and
// its widgets come through eventFilter, and the F-key handlers press the same buttons as the
// mouse, so both ways share the slots.
CAddUserDlg::CAddUserDlg() : ZtDlgBase(nullptr) {}

CAddUserDlg::~CAddUserDlg() = default;

// Fails only when the form gives no dialog. A widget the form lacks leaves its member null and the
// rest still works, which is why the other methods test each pointer before use.
bool CAddUserDlg::Build() {
  const UserDlg::CWaitCursor wait;
  // The base takes non-const buffers, so it gets writable copies of the constants, which live
  // until Build returns.
  QByteArray form(kForm);
  QByteArray name(kDialog);
  // The dialog base answers false also when only the input-device manager is missing: the form is
  // what counts here, the lights are left alone without the manager.
  ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                        ZTDLGINIT_MapWidgets, QStringLiteral("adminUserTab"), QString());
  if (m_pDlg == nullptr) return false;

  m_pDlg->installEventFilter(this);
  m_pMap = std::make_unique<WidgetMap>();
  IZtUIBase::resize(m_pDlg);
  LMXStyle::setChildColorPalettes(m_pDlg, 1);

  // Each row fills exactly one member, an edit or a button, and gives its cell in the keypad grid.
  // The fields span three columns in rows 0 to 2 and the buttons share row 3, so OK sits at row 3,
  // column 1.
  const struct {
    QLineEdit** edit;
    QPushButton** button;
    const char* name;
    int row, column, columnSpan;
  } cells[] = {{&m_pNameEdit, nullptr, kNameEdit, 0, 0, 3},
               {&m_pPasswordEdit, nullptr, kPasswordEdit, 1, 0, 3},
               {&m_pPasswordConfirmEdit, nullptr, kConfirmEdit, 2, 0, 3},
               {nullptr, &m_pVkpButton, kVkpButton, 3, 0, 1},
               {nullptr, &m_pOKButton, kOkButton, 3, 1, 1},
               {nullptr, &m_pCancelButton, kCancelButton, 3, 2, 1}};
  for (const auto& cell : cells) {
    QObject* child = SlotGetChildObject(m_pDlg, QString::fromLatin1(cell.name));
    QWidget* widget = nullptr;
    if (cell.edit != nullptr) {
      *cell.edit = qobject_cast<QLineEdit*>(child);
      widget = *cell.edit;
      if (*cell.edit != nullptr) connect(*cell.edit, &QLineEdit::textChanged, this, &CAddUserDlg::TextChged);
    } else {
      *cell.button = qobject_cast<QPushButton*>(child);
      widget = *cell.button;
    }
    if (widget == nullptr) continue;
    widget->installEventFilter(this);
    m_pMap->add(widget, cell.row, cell.column, 1, cell.columnSpan);
  }
  if (m_pVkpButton != nullptr)
    connect(m_pVkpButton, &QPushButton::clicked, this, &CAddUserDlg::VkpButtonSlot);
  if (m_pOKButton != nullptr) connect(m_pOKButton, &QPushButton::clicked, this, &CAddUserDlg::OKButtonSlot);
  if (m_pCancelButton != nullptr)
    connect(m_pCancelButton, &QPushButton::clicked, this, &CAddUserDlg::CancelButtonSlot);
  // The base gets a plain pointer while m_pMap keeps ownership, so the map has to stay alive as
  // long as the base may use it.
  addWidgetMap(m_pMap.get());
  installMappedWidgets(this);
  UserDlg::PaintFrame(getFramePtr(kFrame));
  return true;
}

bool CAddUserDlg::Initialize(QWidget* /*parent*/, QString& strName, QString& strPassword,
                             const QString& proposedName) {
  if (m_pDlg == nullptr && !Build()) return false;
  // Cleared before each run, because a run ended by OK leaves it true and a later close that
  // reaches neither slot would then count as accepted.
  m_bExit = false;
  if (m_pOKButton != nullptr) m_pOKButton->setEnabled(false);
  if (m_pNameEdit != nullptr) m_pNameEdit->setFocus(Qt::OtherFocusReason);
  for (QLineEdit* edit : {m_pNameEdit, m_pPasswordEdit, m_pPasswordConfirmEdit}) {
    if (edit != nullptr) edit->clear();
  }
  // Comes after the clearing loop, which empties the name field too. The resulting textChanged
  // runs TextChged, but the empty passwords keep OK disabled.
  if (m_pNameEdit != nullptr) m_pNameEdit->setText(proposedName);
  Show(true);
  strName = m_pNameEdit != nullptr ? m_pNameEdit->text().trimmed() : QString();
  strPassword = m_pPasswordEdit != nullptr ? m_pPasswordEdit->text() : QString();
  return m_bExit;
}

bool CAddUserDlg::ValidateLineEdit(QLineEdit* edit) { return edit != nullptr && !edit->text().isEmpty(); }

void CAddUserDlg::TextChged(const QString& /*text*/) {
  if (m_pOKButton == nullptr) return;
  // The name is tested trimmed, as Initialize returns it trimmed, so a name of blanks keeps OK
  // disabled. Passwords are taken as typed, and blanks count there.
  m_pOKButton->setEnabled(m_pNameEdit != nullptr && !m_pNameEdit->text().trimmed().isEmpty() &&
                          ValidateLineEdit(m_pPasswordEdit) && ValidateLineEdit(m_pPasswordConfirmEdit));
}

// The passwords are compared first: "a" against "b" reports the mismatch and returns to the
// confirmation field. Two empty passwords are equal, so they pass that test and are caught by the
// last one. After an error the dialog stays open with its texts.
void CAddUserDlg::OKButtonSlot() {
  const QString password = m_pPasswordEdit != nullptr ? m_pPasswordEdit->text() : QString();
  const QString confirmation = m_pPasswordConfirmEdit != nullptr ? m_pPasswordConfirmEdit->text() : QString();
  QLineEdit* back = nullptr;
  if (password != confirmation) {
    UserDlg::Critical(UserDlg::Label(this, &m_strNewPasswordErrTr, "NEW_PASSWORD_ERROR"));
    back = m_pPasswordConfirmEdit;
  } else if (!ValidateLineEdit(m_pNameEdit)) {
    UserDlg::Critical(UserDlg::Label(this, &m_strAlphaNumErrTr, "ALPHANUM_MSG"));
    back = m_pNameEdit;
  } else if (!ValidateLineEdit(m_pPasswordEdit)) {
    UserDlg::Critical(UserDlg::Label(this, &m_strAlphaNumErrTr, "ALPHANUM_MSG"));
    back = m_pPasswordEdit;
  } else {
    // Hidden rather than destroyed, so the fields still hold their texts when Initialize reads
    // them.
    if (m_pDlg != nullptr) m_pDlg->hide();
    m_bExit = true;
    return;
  }
  if (back != nullptr) back->setFocus(Qt::OtherFocusReason);
}

void CAddUserDlg::CancelButtonSlot() {
  if (m_pDlg != nullptr) m_pDlg->hide();
  m_bExit = false;
}

void CAddUserDlg::VkpButtonSlot() {
  // Null until a watched widget has had the focus; the click then does nothing.
  auto* field = qobject_cast<QWidget*>(m_pLastTouchedObject);
  if (field == nullptr) return;
  UserDlg::ShowKeyboard(m_pDlg, field);
}

bool CAddUserDlg::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::FocusIn) m_pLastTouchedObject = object;
  // Changing the enabled state of OK repaints it, so setting the lights on its paint event keeps
  // them in step with the button.
  if (event->type() == QEvent::Paint && object == m_pOKButton && m_pOKButton != nullptr)
    setKeyboardLightsOnEnter();
  if (filter(object, event, true)) return true;
  return ZtDlgBase::eventFilter(object, event);
}

RK_BOOL CAddUserDlg::setKeyboardLightsOnEnter() {
  return UserDlg::Lights(getHIDManager(), m_pOKButton != nullptr && m_pOKButton->isEnabled()) ? 1 : 0;
}

// animateClick emits clicked after a short delay, so VkpButtonSlot runs later from the event loop,
// not within this call. The key counts as handled even without the button.
bool CAddUserDlg::handleF1Key(QObject* /*object*/) {
  if (m_pVkpButton != nullptr) m_pVkpButton->animateClick();
  return true;
}

bool CAddUserDlg::handleF3Key(QObject* /*object*/) { return fireButtonClickEvent(m_pOKButton); }

bool CAddUserDlg::handleF4Key(QObject* /*object*/) { return fireButtonClickEvent(m_pCancelButton); }

// A "+" or "-" typed into a field is part of the name or password.
bool CAddUserDlg::handlePlus(QObject* object) {
  return UserDlg::TypesPlusMinus(object) ? false : ZtDlgBase::handlePlus(object);
}
bool CAddUserDlg::handleMinus(QObject* object) {
  return UserDlg::TypesPlusMinus(object) ? false : ZtDlgBase::handleMinus(object);
}
