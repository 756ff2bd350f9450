// AlarmListItems.cpp: the alarm list rows and their order.
#include "AlarmListItems.h"

#include <QTreeWidget>

namespace {
const int kTimeColumn = 3;

int SortColumn(const QTreeWidgetItem* item) {
  const QTreeWidget* list = item->treeWidget();
  return list != nullptr ? list->sortColumn() : 0;
}
}  // namespace

bool CSimpleListViewItem::operator<(const QTreeWidgetItem& other) const {
  const int column = SortColumn(this);
  return text(column).toLower() < other.text(column).toLower();
}

bool CSimpleTimedListViewItem::operator<(const QTreeWidgetItem& other) const {
  const auto* timed = dynamic_cast<const CSimpleTimedListViewItem*>(&other);
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the plain text order of the row
  if (SortColumn(this) != kTimeColumn || timed == nullptr) return QTreeWidgetItem::operator<(other);
  const qint64 mine = m_pAlarmTime.toSecsSinceEpoch();
  const qint64 theirs = timed->m_pAlarmTime.toSecsSinceEpoch();
  if (mine != theirs) return mine < theirs;
  return m_pAlarmTime.time().msec() < timed->m_pAlarmTime.time().msec();
}
