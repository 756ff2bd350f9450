// AddUserDlg.h: the dialog in which the operator gives a new user's name and password (twice), for
// the keypad as well as for a mouse. It checks only that the fields are filled and the passwords
// match; the users page tests the name against the list afterwards.
#ifndef ZT_ADMINUSERS_ADDUSERDLG_H
#define ZT_ADMINUSERS_ADDUSERDLG_H

#include "System/LMXEventFilter.h"
#include "System/ZtDlgBase.h"

#include <QString>

#include <memory>

class QLineEdit;
class QPushButton;
class WidgetMap;

/// Built on the first run and reused; every run starts with empty fields and OK disabled. The
/// password fields' texts are handed to the caller only. GUI thread; modal.
class CAddUserDlg : public ZtDlgBase, public LMXEventFilter {
  Q_OBJECT

 public:
  static constexpr const char* kForm = "LMXAddUserDialog";
  static constexpr const char* kDialog = "AddUserDlg";
  static constexpr const char* kNameEdit = "nameEdit";
  static constexpr const char* kPasswordEdit = "passwordEdit";
  static constexpr const char* kConfirmEdit = "passwordConfirmEdit";
  static constexpr const char* kVkpButton = "vkpButton";
  static constexpr const char* kOkButton = "okButton";
  static constexpr const char* kCancelButton = "cancelButton";
  static constexpr const char* kFrame = "dialogFrame";

  CAddUserDlg();
  ~CAddUserDlg() override;
  CAddUserDlg(const CAddUserDlg&) = delete;
  CAddUserDlg& operator=(const CAddUserDlg&) = delete;

  using ZtDlgBase::Initialize;
  /// Runs the dialog: true when OK closed it. `strName` gets the name field's text trimmed and
  /// `strPassword` the password field's, after Cancel too. False, nothing shown, when the form does
  /// not load; the next run tries again. The name field starts with `proposedName`.
  bool Initialize(QWidget* parent, QString& strName, QString& strPassword,
                  const QString& proposedName = QString());
  bool ValidateLineEdit(QLineEdit* edit);

  bool eventFilter(QObject* object, QEvent* event) override;
  RK_BOOL setKeyboardLightsOnEnter() override;
  bool handleF1Key(QObject* object) override;
  bool handlePlus(QObject* object) override;
  bool handleMinus(QObject* object) override;
  bool handleF3Key(QObject* object) override;
  bool handleF4Key(QObject* object) override;

  // What the tests drive.
  QLineEdit* NameEdit() const { return m_pNameEdit; }
  QLineEdit* PasswordEdit() const { return m_pPasswordEdit; }
  QLineEdit* ConfirmEdit() const { return m_pPasswordConfirmEdit; }
  QPushButton* OkButton() const { return m_pOKButton; }
  QPushButton* CancelButton() const { return m_pCancelButton; }
  QPushButton* VkpButton() const { return m_pVkpButton; }

 public slots:
  void TextChged(const QString& text);
  void OKButtonSlot();
  void CancelButtonSlot();
  void VkpButtonSlot();

 private:
  bool Build();

  std::unique_ptr<WidgetMap> m_pMap;
  QObject* m_pLastTouchedObject = nullptr;
  QLineEdit* m_pNameEdit = nullptr;
  QLineEdit* m_pPasswordEdit = nullptr;
  QLineEdit* m_pPasswordConfirmEdit = nullptr;
  QPushButton* m_pOKButton = nullptr;
  QPushButton* m_pVkpButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  QString m_strNewPasswordErrTr;
  QString m_strAlphaNumErrTr;
  bool m_bExit = false;
};

#endif
