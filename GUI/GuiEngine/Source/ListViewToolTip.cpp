// ListViewToolTip.cpp: the rows' tool tips.
#include "System/ListViewToolTip.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QTreeWidget>

CListViewToolTip::CListViewToolTip(QTreeWidget* list) : m_list(list) {
  if (list != nullptr) list->viewport()->installEventFilter(this);
}

CListViewToolTip::~CListViewToolTip() {
  if (m_list != nullptr) m_list->viewport()->removeEventFilter(this);
}

QString CListViewToolTip::TipFor(QTreeWidgetItem* item, int column) const {
  return item != nullptr ? item->text(column).trimmed() : QString();
}

bool CListViewToolTip::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip || m_list == nullptr || watched != m_list->viewport()) return false;
  const auto* help = static_cast<QHelpEvent*>(event);
  QTreeWidgetItem* item = m_list->itemAt(help->pos());
  const QString tip = item != nullptr ? TipFor(item, m_list->columnAt(help->pos().x())) : QString();
  if (tip.isEmpty()) {
    QToolTip::hideText();
    return true;
  }
  // Device texts are shown as they are: escaped inside a paragraph, so that no markup of theirs acts.
  QToolTip::showText(
      help->globalPos(),
      QStringLiteral("<p style='white-space:pre'>") + tip.toHtmlEscaped() + QStringLiteral("</p>"),
      m_list->viewport());
  return true;
}
