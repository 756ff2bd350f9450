// ChgPasswordDlg.cpp: the users page's change-password and authentication dialogs.
#include "ChgPasswordDlg.h"

#include "UserDlgCommon.h"

#include "System/DataStore.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The dialog base answers false also when only the input-device manager is missing: the form is
// what counts here, the lights are left alone without the manager.
bool LoadForm(ZtDlgBase* dlg, const char* form, const char* dialog) {
  // Initialize takes a non-const buffer, so the literals are copied into byte arrays of their own;
  // both are locals and stay alive for the whole call.
  QByteArray formName(form);
  QByteArray dialogName(dialog);
  dlg->Initialize(reinterpret_cast<RK_BUFFER>(formName.data()),
                  reinterpret_cast<RK_BUFFER>(dialogName.data()), ZTDLGINIT_MapWidgets,
                  QStringLiteral("adminUserTab"), QString());
  return dlg->dialogPtr() != nullptr;
}

// Looked up afresh at each use, so no dialog here keeps a pointer to the preferences between runs.
CPreferences* Session() { return CDataStore::Instance()->GetPreferences(); }

}  // namespace

CChgPasswordDlg::CChgPasswordDlg() : ZtDlgBase(nullptr) {}

CChgPasswordDlg::~CChgPasswordDlg() = default;

// Runs while there is no form yet, so each signal is connected once however often the dialog is
// opened. Only a form that cannot be loaded makes it fail: a widget the form lacks stays null, and
// the other methods test for that.
bool CChgPasswordDlg::Build() {
  const UserDlg::CWaitCursor wait;
  if (!LoadForm(this, kForm, kDialog)) return false;
  m_pDlg->installEventFilter(this);
  m_pUserUIDLabel = getLabelPtr(kNameLabel);
  m_pNewPasswordEdit = getEditPtr(kPasswordEdit);
  m_pOKButton = getButtonPtr(kOkButton);
  m_pCancelButton = getButtonPtr(kCancelButton);
  if (m_pNewPasswordEdit != nullptr) {
    m_pNewPasswordEdit->installEventFilter(this);
    connect(m_pNewPasswordEdit, &QLineEdit::textChanged, this, &CChgPasswordDlg::TextChged);
  }
  if (m_pOKButton != nullptr) {
    m_pOKButton->installEventFilter(this);
    m_pOKButton->setEnabled(false);
    connect(m_pOKButton, &QPushButton::clicked, this, &CChgPasswordDlg::OKButtonSlot);
  }
  if (m_pCancelButton != nullptr) {
    m_pCancelButton->installEventFilter(this);
    connect(m_pCancelButton, &QPushButton::clicked, this, &CChgPasswordDlg::CancelButtonSlot);
  }
  return true;
}

// Builds the form at the first run and reuses it afterwards, so all that an earlier run left
// behind is reset before showing. strNewPassword receives the field's text even after a cancel;
// only a true result means that the operator confirmed it and it passed the checks.
bool CChgPasswordDlg::Initialize(QWidget* /*parent*/, QString strName, int intUserUID,
                                 QString& strNewPassword) {
  if (m_pDlg == nullptr && !Build()) return false;
  // Only an accepted OK sets this to true, so a dialog closed in some other way counts as
  // cancelled.
  m_bExit = false;
  if (m_pUserUIDLabel != nullptr) m_pUserUIDLabel->setText(strName);
  m_strUserName = strName;
  m_intUserDbId = intUserUID;
  if (m_pNewPasswordEdit != nullptr) m_pNewPasswordEdit->clear();
  // Called by hand because clear() emits no textChanged when the field was already empty; the OK
  // button is thus set correctly for this run either way.
  TextChged(QString());
  IZtUIBase::resize(m_pDlg);
  LMXStyle::setChildColorPalettes(m_pDlg, 1);
  UserDlg::PaintFrame(getFramePtr(kFrame));
  Show(true);
  strNewPassword = m_pNewPasswordEdit != nullptr ? m_pNewPasswordEdit->text() : QString();
  return m_bExit;
}

// Only emptiness is tested: a single blank passes, and a missing field counts as empty.
bool CChgPasswordDlg::ValidateLineEdit(QLineEdit* edit) { return edit != nullptr && !edit->text().isEmpty(); }

// Reads the field instead of the signal's argument, which is why Initialize may pass an empty
// string.
void CChgPasswordDlg::TextChged(const QString& /*text*/) {
  if (m_pOKButton != nullptr) m_pOKButton->setEnabled(ValidateLineEdit(m_pNewPasswordEdit));
}

// Each refusal returns with the form still shown and m_bExit still false, so the operator can
// correct the entry and press OK again.
void CChgPasswordDlg::OKButtonSlot() {
  const bool ruleOn = Session()->GetPswdLenEnabled();
  const int minimum = Session()->GetMinPswdLen();
  if (!ValidateLineEdit(m_pNewPasswordEdit)) {
    UserDlg::Critical(UserDlg::Label(this, &m_strAlphaNumErrTr, "ALPHANUM_MSG"));
    return;
  }
  const QString password = m_pNewPasswordEdit->text();
  // With the rule on and a minimum of 8, seven characters are refused and eight are accepted; with
  // the rule off, one character is enough.
  if (ruleOn && password.length() < minimum) {
    UserDlg::Critical(UserDlg::Label(this, &m_stPswdLenErrTr, "PWSD_LEN_ERROR").arg(minimum));
    return;
  }
  // Only the logged-in user's own stored record is the session's login; a namesake not yet stored
  // is another account.
  if (m_intUserDbId != -1 && m_strUserName == Session()->GetUserName()) Session()->SetUserPassword(password);
  if (m_pDlg != nullptr) m_pDlg->hide();
  m_bExit = true;
}

void CChgPasswordDlg::CancelButtonSlot() {
  if (m_pDlg != nullptr) m_pDlg->hide();
  m_bExit = false;
}

// Enabling or disabling the OK button repaints it, so its paint event is the moment to bring the
// keyboard lights in line with its state. The event still goes on to the base filter.
bool CChgPasswordDlg::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::Paint && object == m_pOKButton && m_pOKButton != nullptr)
    setKeyboardLightsOnEnter();
  return ZtDlgBase::eventFilter(object, event);
}

RK_BOOL CChgPasswordDlg::setKeyboardLightsOnEnter() {
  return UserDlg::Lights(getHIDManager(), m_pOKButton != nullptr && m_pOKButton->isEnabled()) ? 1 : 0;
}

// An object that is no widget is reported as not handled, and so is a keyboard that returns
// anything but 1.
bool CChgPasswordDlg::handleF1Key(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return false;
  return UserDlg::ShowKeyboard(m_pDlg, widget) == 1;
}

// Goes through the button and not straight to the slot; F4 does the same for Cancel.
bool CChgPasswordDlg::handleF3Key(QObject* /*object*/) {
  return fireButtonClickEvent(getButtonPtr(kOkButton));
}

bool CChgPasswordDlg::handleF4Key(QObject* /*object*/) {
  return fireButtonClickEvent(getButtonPtr(kCancelButton));
}

AuthenticateAdminDlg::AuthenticateAdminDlg() : ZtDlgBase(nullptr) {}

AuthenticateAdminDlg::~AuthenticateAdminDlg() = default;

// The timer is made single-shot and connected here, once; each refusal only starts it again.
bool AuthenticateAdminDlg::Build() {
  const UserDlg::CWaitCursor wait;
  if (!LoadForm(this, kForm, kDialog)) return false;
  m_waitTimer.setSingleShot(true);
  connect(&m_waitTimer, &QTimer::timeout, this, &AuthenticateAdminDlg::EndWait);
  m_pDlg->installEventFilter(this);
  m_pUserUIDLabel = getLabelPtr(kNameLabel);
  m_pAdminPasswordEdit = getEditPtr(kPasswordEdit);
  m_pOKButton = getButtonPtr(kOkButton);
  m_pCancelButton = getButtonPtr(kCancelButton);
  if (m_pAdminPasswordEdit != nullptr)
    connect(m_pAdminPasswordEdit, &QLineEdit::textChanged, this, &AuthenticateAdminDlg::TextChged);
  if (m_pOKButton != nullptr) {
    m_pOKButton->setEnabled(false);
    connect(m_pOKButton, &QPushButton::clicked, this, &AuthenticateAdminDlg::OKButtonSlot);
  }
  if (m_pCancelButton != nullptr)
    connect(m_pCancelButton, &QPushButton::clicked, this, &AuthenticateAdminDlg::CancelButtonSlot);
  return true;
}

// Asks for the password of strName and returns true only after Verify accepted it. Failures are
// counted per run: every call starts again at zero, with the shortest wait.
bool AuthenticateAdminDlg::Initialize(QWidget* /*parent*/, QString strName) {
  if (m_pDlg == nullptr && !Build()) return false;
  m_bExit = false;
  // A run cancelled during a wait leaves the timer going; stopped here, it cannot end a wait of
  // this new run too early.
  m_waitTimer.stop();
  m_bWaiting = false;
  m_nFailures = 0;
  if (m_pUserUIDLabel != nullptr) m_pUserUIDLabel->setText(strName);
  m_strUserName = strName;
  if (m_pAdminPasswordEdit != nullptr) {
    // The last run may have ended with the field disabled, and a disabled field cannot take the
    // focus set below.
    m_pAdminPasswordEdit->setEnabled(true);
    m_pAdminPasswordEdit->clear();
    m_pAdminPasswordEdit->setFocus(Qt::OtherFocusReason);
  }
  TextChged(QString());
  m_pDlg->exec();
  return m_bExit;
}

bool AuthenticateAdminDlg::ValidateLineEdit(QLineEdit* edit) {
  return edit != nullptr && !edit->text().isEmpty();
}

// The OK button needs both a text and no wait in progress, so whoever changes m_bWaiting must call
// this afterwards.
void AuthenticateAdminDlg::TextChged(const QString& /*text*/) {
  if (m_pOKButton != nullptr) m_pOKButton->setEnabled(!m_bWaiting && ValidateLineEdit(m_pAdminPasswordEdit));
}

bool AuthenticateAdminDlg::Verify(const QString& password) {
  // Proven by a logon of the session's own user: rewriting the password with itself would prove
  // nothing for an operator with the write right, whom the system manager lets set any password
  // without the current one, and would replace his password with whatever was typed. A logon of
  // anyone else would take the session over, so another name is refused unasked.
  if (m_strUserName.isEmpty() || m_strUserName != Session()->GetUserName()) return false;
  return CDataStore::Instance()->LogonUser(m_strUserName, password);
}

// An empty entry gets the same message as a wrong password but never reaches Refused, so it
// neither counts as a try nor starts a wait.
void AuthenticateAdminDlg::OKButtonSlot() {
  if (m_bWaiting) return;
  if (!ValidateLineEdit(m_pAdminPasswordEdit)) {
    UserDlg::Critical(UserDlg::Label(this, &m_strAdminPasswordErrTr, "INVALID_PASSWORD"));
    return;
  }
  if (Verify(m_pAdminPasswordEdit->text())) {
    // Hiding the dialog ends its exec() loop, but Initialize goes on only once this slot has
    // returned, so it sees m_bExit as set on the next line.
    if (m_pDlg != nullptr) m_pDlg->hide();
    m_bExit = true;
    return;
  }
  Refused();
}

// Counts the failure, tells the operator, then either ends the run or starts a wait that EndWait
// finishes.
void AuthenticateAdminDlg::Refused() {
  ++m_nFailures;
  UserDlg::Critical(UserDlg::Label(this, &m_strAdminPasswordErrTr, "INVALID_PASSWORD"));
  // The last permitted try closes the dialog without a further wait; to the caller this looks the
  // same as a cancel, and only the log tells them apart.
  if (m_nFailures >= kMaxTries) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("User administration: the password of %1 was refused %2 times; the password change "
                       "was ended")
            .arg(m_strUserName)
            .arg(m_nFailures),
        1);
    if (m_pDlg != nullptr) m_pDlg->hide();
    m_bExit = false;
    return;
  }
  // Each refusal waits twice as long as the one before, so that guessing at the console is slow.
  m_bWaiting = true;
  if (m_pAdminPasswordEdit != nullptr) m_pAdminPasswordEdit->setEnabled(false);
  TextChged(QString());
  // The first failure shifts by 0 and waits kFirstDelayMs, the second by 1 for twice that, the
  // third by 2 for four times that. The check against kMaxTries above keeps the shift small.
  m_waitTimer.start(kFirstDelayMs << (m_nFailures - 1));
}

// The flag is cleared first, as TextChged would otherwise leave OK disabled. The refused text
// stays but is selected, so typing replaces it, and OK is available again at once.
void AuthenticateAdminDlg::EndWait() {
  m_bWaiting = false;
  if (m_pAdminPasswordEdit != nullptr) {
    m_pAdminPasswordEdit->setEnabled(true);
    m_pAdminPasswordEdit->selectAll();
    m_pAdminPasswordEdit->setFocus(Qt::OtherFocusReason);
  }
  TextChged(QString());
}

// Leaves a running wait alone; the next Initialize stops it.
void AuthenticateAdminDlg::CancelButtonSlot() {
  if (m_pDlg != nullptr) m_pDlg->hide();
  m_bExit = false;
}

// A "+" or "-" typed into a field is part of the name or password.
bool CChgPasswordDlg::handlePlus(QObject* object) {
  // When the object takes the character as text, the base's own handling of the key is skipped and
  // false is returned.
  return UserDlg::TypesPlusMinus(object) ? false : ZtDlgBase::handlePlus(object);
}
bool CChgPasswordDlg::handleMinus(QObject* object) {
  return UserDlg::TypesPlusMinus(object) ? false : ZtDlgBase::handleMinus(object);
}

// A "+" or "-" typed into a field is part of the name or password.
bool AuthenticateAdminDlg::handlePlus(QObject* object) {
  return UserDlg::TypesPlusMinus(object) ? false : ZtDlgBase::handlePlus(object);
}
bool AuthenticateAdminDlg::handleMinus(QObject* object) {
  return UserDlg::TypesPlusMinus(object) ? false : ZtDlgBase::handleMinus(object);
}
