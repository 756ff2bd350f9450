// ZtTextEdit.cpp: the console's plain-text field with a length limit.
#include "System/ZtTextEdit.h"

#include <QLayout>
#include <QTextCursor>
#include <QVBoxLayout>

CZtTextEdit::CZtTextEdit(QWidget* parent, const char* name, int maxLength)
    : ZtTextEdit(parent), m_nMaxLength(maxLength < 0 ? 0 : maxLength) {
  setObjectName(QLatin1String(name));
  if (parent != nullptr) {
    QLayout* layout = parent->layout();
    if (layout == nullptr) {
      layout = new QVBoxLayout(parent);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(this);
  }
  connect(this, &QTextEdit::textChanged, this, &CZtTextEdit::Clip);
}

void CZtTextEdit::Clip() {
  if (m_bClipping) return;
  const QString text = toPlainText();
  if (text.size() <= m_nMaxLength) return;
  int keep = m_nMaxLength;
  // A surrogate pair cut in two would leave a character that no encoding can write.
  if (keep > 0 && text.at(keep - 1).isHighSurrogate()) --keep;
  m_bClipping = true;
  QTextCursor cursor(document());
  cursor.setPosition(keep);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  m_bClipping = false;
  QTextCursor end = textCursor();
  end.movePosition(QTextCursor::End);
  setTextCursor(end);
}
