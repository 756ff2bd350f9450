// AlarmListItems.cpp: the alarm list rows and their order.
#include "AlarmListItems.h"

#include "System/Utility.h"

#include <QTreeWidget>

namespace {
// Orders alarm rows and rewrites their displayed times. QTreeWidget sorts through operator<, which
// passes the list's sort column to the virtual SortsBefore, so timed rows compare by moment and
// others by text.
const int kTimeColumn = 3;

// A row outside a tree has no sort column and falls back to column 0.
int SortColumn(const QTreeWidgetItem* item) {
  const QTreeWidget* list = item->treeWidget();
  return list != nullptr ? list->sortColumn() : 0;
}
}  // namespace

bool CSimpleListViewItem::operator<(const QTreeWidgetItem& other) const {
  return SortsBefore(other, SortColumn(this));
}

bool CSimpleListViewItem::SortsBefore(const QTreeWidgetItem& other, int column) const {
  return text(column).toLower() < other.text(column).toLower();
}

bool CSimpleTimedListViewItem::SortsBefore(const QTreeWidgetItem& other, int column) const {
  const auto* timed = dynamic_cast<const CSimpleTimedListViewItem*>(&other);
  // The tree's own order of display texts, which compares them as they are.
  if (column != kTimeColumn || timed == nullptr) return text(column) < other.text(column);
  // 10:00:05.900 precedes 10:00:06.100 by seconds alone; 10:00:05.200 and 10:00:05.900 tie there
  // and the milliseconds decide.
  const qint64 mine = m_pAlarmTime.toSecsSinceEpoch();
  const qint64 theirs = timed->m_pAlarmTime.toSecsSinceEpoch();
  if (mine != theirs) return mine < theirs;
  return m_pAlarmTime.time().msec() < timed->m_pAlarmTime.time().msec();
}

void CSimpleTimedListViewItem::ShowTime(int column, const QString& padding) {
  // Remembered for later rewrites; sorting by moment still applies to kTimeColumn only.
  m_timeColumn = column;
  m_timePadding = padding;
  RewriteTime();
}

void CSimpleTimedListViewItem::RewriteTime() {
  if (m_timeColumn < 0) return;
  setText(m_timeColumn, CUtility::DateTimeToStr(m_pAlarmTime) + m_timePadding);
}

void RewriteAlarmTimes(QTreeWidget* list) {
  if (list == nullptr) return;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    // Rows of other types are skipped.
    if (auto* row = dynamic_cast<CSimpleTimedListViewItem*>(list->topLevelItem(i))) row->RewriteTime();
  }
}
