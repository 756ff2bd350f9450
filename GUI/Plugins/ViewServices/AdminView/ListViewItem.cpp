// ListViewItem.cpp: the schedule date-time row.
#include "ListViewItem.h"

#include "System/ScheduleItem.h"

#include <QTreeWidget>

// Rows own the entry they are given, delete it when destroyed, and sort by lower-cased column
// text.
CDTListViewItem::CDTListViewItem(QTreeWidget* tree) : QTreeWidgetItem(tree) {}

CDTListViewItem::CDTListViewItem(QTreeWidget* tree, CScheduleEntry* entry)
    : QTreeWidgetItem(tree), m_pEntry(entry) {}

CDTListViewItem::~CDTListViewItem() { delete m_pEntry; }

bool CDTListViewItem::operator<(const QTreeWidgetItem& other) const {
  const QTreeWidget* tree = treeWidget();
  // Column 0 serves a row outside a tree or a sort column of -1.
  const int column = tree != nullptr && tree->sortColumn() >= 0 ? tree->sortColumn() : 0;
  return text(column).toLower() < other.text(column).toLower();
}
