// AddDlgBase.cpp: the name-entry dialog.
#include "AddDlgBase.h"
#include "AdminCommon.h"

#include "System/Utility.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

const char* const CAddDlgBase::m_strAddUI = "faddnamedlg.ui";
const char* const CAddDlgBase::m_strAddDlg = "addNameDlg";
const char* const CAddDlgBase::m_strLabel = "textLabel";
const char* const CAddDlgBase::m_strEdit = "nameEdit";
const char* const CAddDlgBase::m_strOKButton = "okButton";
const char* const CAddDlgBase::m_strCancelButton = "cancelButton";

namespace {
const char kAppIcon[] = "Packages/Resources/AppIcon.png";
using admincommon::WaitCursor;
}  // namespace

CAddDlgBase::~CAddDlgBase() { delete m_pAddDlg; }

QString CAddDlgBase::Initialize(QWidget* parent, QString caption, QString label, QString regExp) {
  m_bExit = false;
  if (m_pAddDlg == nullptr) {
    WaitCursor cursor;
    QWidget* loaded =
        SlotLoadDialog(QString::fromLatin1(m_strAddUI), parent, QString::fromLatin1(m_strAddDlg),
                       QStringLiteral("admin"), QString(), QString());
    m_pAddDlg = qobject_cast<QDialog*>(loaded);
    if (m_pAddDlg == nullptr) {
      delete loaded;
      return QString();
    }
    CUtility::ReparentDlg(parent, m_pAddDlg, QString::fromLatin1(kAppIcon), true);
    m_pLabel = m_pAddDlg->findChild<QLabel*>(QString::fromLatin1(m_strLabel));
    m_pEdit = m_pAddDlg->findChild<QLineEdit*>(QString::fromLatin1(m_strEdit));
    m_pOKButton = m_pAddDlg->findChild<QPushButton*>(QString::fromLatin1(m_strOKButton));
    m_pCancelButton = m_pAddDlg->findChild<QPushButton*>(QString::fromLatin1(m_strCancelButton));
    if (m_pEdit != nullptr) connect(m_pEdit, &QLineEdit::textChanged, this, &CAddDlgBase::TextChged);
    if (m_pOKButton != nullptr) connect(m_pOKButton, &QPushButton::clicked, this, &CAddDlgBase::OKButtonSlot);
    if (m_pCancelButton != nullptr) {
      connect(m_pCancelButton, &QPushButton::clicked, this, &CAddDlgBase::CancelButtonSlot);
    }
  } else if (m_pAddDlg->parentWidget() != parent) {
    CUtility::ReparentDlg(parent, m_pAddDlg, QString::fromLatin1(kAppIcon), true);
  }
  if (m_pEdit != nullptr && !regExp.isEmpty() && regExp != m_strCurRegExp) {
    const QValidator* previous = m_pEdit->validator();
    m_pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(regExp), m_pEdit));
    delete previous;
    m_strCurRegExp = regExp;
  }
  m_pAddDlg->setWindowTitle(caption);
  if (m_pLabel != nullptr) m_pLabel->setText(label);
  if (m_pOKButton != nullptr) m_pOKButton->setEnabled(false);
  if (m_pEdit != nullptr) m_pEdit->clear();
  m_pAddDlg->exec();
  if (!m_bExit || m_pEdit == nullptr) return QString();
  return m_pEdit->text().trimmed();
}

void CAddDlgBase::TextChged(const QString& text) {
  if (m_pOKButton != nullptr) m_pOKButton->setEnabled(!text.trimmed().isEmpty());
}

void CAddDlgBase::OKButtonSlot() {
  m_bExit = true;
  if (m_pAddDlg != nullptr) m_pAddDlg->hide();
}

void CAddDlgBase::CancelButtonSlot() {
  m_bExit = false;
  if (m_pAddDlg != nullptr) m_pAddDlg->hide();
}
