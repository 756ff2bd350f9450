// NameDlg.cpp: the workspace name dialog and its conversions between typed and stored names.
#include "NameDlg.h"

#include "System/Utility.h"
#include "System/ZtMessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CNameDlg::CNameDlg(const QString& label, QWidget* parent, const char* name, bool modal) : QDialog(parent) {
  setObjectName(QString::fromLatin1(name != nullptr ? name : ""));
  setModal(modal);
  auto* layout = new QVBoxLayout(this);  // NOLINT(cppcoreguidelines-owning-memory): the dialog's
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(6);
  m_pLabel = new QLabel(label, this);  // NOLINT(cppcoreguidelines-owning-memory): a Qt child
  m_pLabel->setObjectName(QStringLiteral("qt_inputdlg_lbl"));
  layout->addWidget(m_pLabel);
  m_pEdit = new QLineEdit(this);  // NOLINT(cppcoreguidelines-owning-memory): a Qt child
  m_pEdit->setObjectName(QStringLiteral("qt_inputdlg_le"));
  // Limits the text as typed. Escaping doubles each ampersand afterwards, so the name getText
  // returns can be longer than this.
  m_pEdit->setMaxLength(kMaxNameLength);
  layout->addWidget(m_pEdit);
  auto* buttons = new QHBoxLayout();  // NOLINT(cppcoreguidelines-owning-memory): added to the layout
  buttons->setSpacing(6);
  layout->addLayout(buttons, 2);
  auto* ok = new QPushButton(
      SlotGetResource(QStringLiteral("Labels"), QStringLiteral("DLG_OK"), QStringLiteral("text")),
      this);  // NOLINT(cppcoreguidelines-owning-memory): a Qt child
  ok->setObjectName(QStringLiteral("qt_ok_btn"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(
      SlotGetResource(QStringLiteral("Labels"), QStringLiteral("DLG_CANCEL"), QStringLiteral("text")),
      this);  // NOLINT(cppcoreguidelines-owning-memory): a Qt child
  cancel->setObjectName(QStringLiteral("qt_cancel_btn"));
  // Both buttons get the larger width and the larger height: hints of 60 by 24 and 80 by 22 make
  // two buttons of 80 by 24.
  const QSize size(std::max(ok->sizeHint().width(), cancel->sizeHint().width()),
                   std::max(ok->sizeHint().height(), cancel->sizeHint().height()));
  ok->setFixedSize(size);
  cancel->setFixedSize(size);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  connect(ok, &QPushButton::clicked, this, &CNameDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CNameDlg::reject);
  // At least 400 wide, more when the contents ask for it; the height is then worked out for that
  // width where the layout depends on it.
  const int width = std::max(400, sizeHint().width());
  QDialog::resize(width,
                  layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : sizeHint().height());
}

// Blocks until the dialog is closed. The text comes in and goes out in stored form, with doubled
// ampersands, while the operator sees and edits single ones. A cancelled dialog gives an empty
// string, which an accepted one cannot, as accept refuses an empty name; `ok` may therefore be
// null.
QString CNameDlg::getText(const QString& caption, const QString& label, QLineEdit::EchoMode mode,
                          const QString& text, bool* ok, QWidget* parent, const char* name) {
  auto* dialog = new CNameDlg(label, parent, name != nullptr ? name : "qt_inputdlg_gettext",
                              true);  // NOLINT(cppcoreguidelines-owning-memory): deleted below
  CUtility::ReparentDlg(parent, dialog, QStringLiteral("Packages/Resources/workspace.ico"), true);
  // A rectangle is invalid when its width or height is not positive; only the side at fault is
  // raised to 10.
  if (!dialog->geometry().isValid()) {
    const QRect g = dialog->geometry();
    dialog->setGeometry(g.x(), g.y(), g.width() > 0 ? g.width() : 10, g.height() > 0 ? g.height() : 10);
  }
  dialog->setWindowTitle(caption);
  dialog->m_pEdit->setText(RemoveEscapeChars(text));
  dialog->m_pEdit->setEchoMode(mode);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  if (ok != nullptr) *ok = accepted;
  // Has to be read before the delete, since the edit field goes with the dialog.
  QString result = accepted ? EscapeChars(dialog->m_pEdit->text()) : QString();
  delete dialog;  // NOLINT(cppcoreguidelines-owning-memory): made above
  return result;
}

QString CNameDlg::EscapeChars(QString text) {
  // The step of 2 passes the inserted ampersand and the one found; a step of 1 would find the same
  // one again without end. "A&B" becomes "A&&B".
  for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0; at = text.indexOf(QLatin1Char('&'), at + 2))
    text.insert(at, QLatin1Char('&'));
  return text;
}

// Undoes EscapeChars. After each removal the search goes on behind the ampersand that was kept, so
// "&&&&" becomes "&&" and not "&". A single ampersand stays.
QString CNameDlg::RemoveEscapeChars(QString text) {
  for (qsizetype at = text.indexOf(QLatin1String("&&")); at >= 0;
       at = text.indexOf(QLatin1String("&&"), at + 1))
    text.remove(at, 1);
  return text;
}

QString CNameDlg::JoinLines(QString text) {
  for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0;
       at = text.indexOf(QLatin1Char('\n'), at + 1)) {
    // Only a carriage return is taken with the break: the character before it stays.
    const bool pair = at > 0 && text.at(at - 1) == QLatin1Char('\r');
    const qsizetype from = pair ? at - 1 : at;
    text.replace(from, pair ? 2 : 1, QStringLiteral(" "));
    // The text may have shrunk by one, so the search resumes from the space just written. In
    // "a\r\n\nb" the second break then sits right behind that space and is still found.
    at = from;
  }
  return text;
}

// Runs on the OK button in place of the base version, which is called only for a valid name; a
// refused name leaves the dialog open and exec in getText still waiting.
void CNameDlg::accept() {
  const QString name = m_pEdit->text();
  if (!name.isEmpty() && CUtility::CheckForValidFileName(name)) {
    // Written back into the field because getText reads the name from there after the dialog has
    // closed.
    m_pEdit->setText(JoinLines(name));
    QDialog::accept();
    return;
  }
  // Both texts are looked up at the first refusal and kept for the next ones.
  if (m_strValidNameTr.isEmpty()) {
    m_strValidNameTr = SlotGetResource(QStringLiteral("Labels"), QStringLiteral("ADMIN_VALID_WORKSPACE"),
                                       QStringLiteral("text"));
    m_strInvalidNameTitleTr = SlotGetResource(QStringLiteral("Labels"), QStringLiteral("INVALID_NAME_TITLE"),
                                              QStringLiteral("text"));
  }
  const QString refused = m_strValidNameTr.arg(QStringLiteral("\"\\ / : * ? \" < > |\""));
  ZtMessageBox::critical(nullptr, m_strInvalidNameTitleTr, refused, 0x400);
  // With the refused name selected and focused, the next typing replaces it.
  m_pEdit->selectAll();
  m_pEdit->setFocus();
}
