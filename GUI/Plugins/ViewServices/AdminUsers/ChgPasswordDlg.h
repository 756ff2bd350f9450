// ChgPasswordDlg.h: the two dialogs of a password change on the users page: the logged-in user
// proves himself with his own password (AuthenticateAdminDlg), then the new password of the chosen
// user is asked and held to the session's length rule (CChgPasswordDlg). Neither keeps, logs or
// shows a password; the new one goes to the caller and, for the logged-in user's own stored record,
// to the session's memory.
#ifndef ZT_ADMINUSERS_CHGPASSWORDDLG_H
#define ZT_ADMINUSERS_CHGPASSWORDDLG_H

#include "System/ZtDlgBase.h"

#include <QString>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

/// Built on the first run and reused; every run starts with an empty field and OK disabled. GUI
/// thread; modal.
class CChgPasswordDlg : public ZtDlgBase {
  Q_OBJECT

 public:
  static constexpr const char* kForm = "LMXChangePasswordDialog";
  static constexpr const char* kDialog = "ChangePasswordDlg";
  static constexpr const char* kNameLabel = "userUIDLabel";
  static constexpr const char* kPasswordEdit = "newPasswordEdit";
  static constexpr const char* kOkButton = "okButton";
  static constexpr const char* kCancelButton = "cancelButton";
  static constexpr const char* kFrame = "dialogFrame";

  CChgPasswordDlg();
  ~CChgPasswordDlg() override;
  CChgPasswordDlg(const CChgPasswordDlg&) = delete;
  CChgPasswordDlg& operator=(const CChgPasswordDlg&) = delete;

  using ZtDlgBase::Initialize;
  /// Runs the dialog for the user `strName` (database id `intUserUID`, -1 not yet stored): true when
  /// OK closed it; `strNewPassword` gets the field's text in every case. False, nothing shown, when
  /// the form does not load; the next run tries again.
  bool Initialize(QWidget* parent, QString strName, int intUserUID, QString& strNewPassword);
  bool ValidateLineEdit(QLineEdit* edit);

  bool eventFilter(QObject* object, QEvent* event) override;
  RK_BOOL setKeyboardLightsOnEnter() override;
  bool handleF1Key(QObject* object) override;
  bool handlePlus(QObject* object) override;
  bool handleMinus(QObject* object) override;
  bool handleF3Key(QObject* object) override;
  bool handleF4Key(QObject* object) override;

  // What the tests drive.
  QLabel* NameLabel() const { return m_pUserUIDLabel; }
  QLineEdit* PasswordEdit() const { return m_pNewPasswordEdit; }
  QPushButton* OkButton() const { return m_pOKButton; }
  QPushButton* CancelButton() const { return m_pCancelButton; }

 public slots:
  void TextChged(const QString& text);
  void OKButtonSlot();
  void CancelButtonSlot();

 private:
  bool Build();

  QLabel* m_pUserUIDLabel = nullptr;
  QLineEdit* m_pNewPasswordEdit = nullptr;
  QPushButton* m_pOKButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  bool m_bExit = false;
  int m_intUserDbId = -1;
  QString m_strUserName;
  QString m_strAlphaNumErrTr;
  QString m_stPswdLenErrTr;
};

/// Verifies the password the logged-in user types for himself by a logon through the session store;
/// a name other than the session's user is refused. A run allows a few tries, each refusal waiting longer
/// before the next; after the last one the dialog closes refused and the refusal is logged (never the
/// password). GUI thread; modal.
class AuthenticateAdminDlg : public ZtDlgBase {
  Q_OBJECT

 public:
  static constexpr const char* kForm = "fAuthenticateAdminDlg";
  static constexpr const char* kDialog = "AuthenticateAdminDlg";
  static constexpr const char* kNameLabel = "userUIDLabel";
  static constexpr const char* kPasswordEdit = "adminPasswordEdit";
  static constexpr const char* kOkButton = "okButton";
  static constexpr const char* kCancelButton = "cancelButton";
  /// Refusals a run allows; the last closes the dialog.
  static constexpr int kMaxTries = 3;
  /// The wait after the first refusal, doubled after each further one.
  static constexpr int kFirstDelayMs = 250;

  AuthenticateAdminDlg();
  ~AuthenticateAdminDlg() override;
  AuthenticateAdminDlg(const AuthenticateAdminDlg&) = delete;
  AuthenticateAdminDlg& operator=(const AuthenticateAdminDlg&) = delete;

  using ZtDlgBase::Initialize;
  /// True when the password typed for `strName` was accepted; false after Cancel, after the last
  /// refusal or when the form does not load (the next run tries again).
  bool Initialize(QWidget* parent, QString strName);
  bool ValidateLineEdit(QLineEdit* edit);
  bool handlePlus(QObject* object) override;
  bool handleMinus(QObject* object) override;

  // What the tests drive.
  QLabel* NameLabel() const { return m_pUserUIDLabel; }
  QLineEdit* PasswordEdit() const { return m_pAdminPasswordEdit; }
  QPushButton* OkButton() const { return m_pOKButton; }
  QPushButton* CancelButton() const { return m_pCancelButton; }
  int Failures() const { return m_nFailures; }
  /// The wait the last refusal started.
  int WaitMs() const { return m_waitTimer.interval(); }

 public slots:
  void TextChged(const QString& text);
  void OKButtonSlot();
  void CancelButtonSlot();

 private:
  bool Build();
  bool Verify(const QString& password);
  void Refused();
  void EndWait();

  QLabel* m_pUserUIDLabel = nullptr;
  QLineEdit* m_pAdminPasswordEdit = nullptr;
  QPushButton* m_pOKButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  bool m_bExit = false;
  bool m_bWaiting = false;
  QTimer m_waitTimer;
  int m_nFailures = 0;
  QString m_strUserName;
  QString m_strAdminPasswordErrTr;
};

#endif
