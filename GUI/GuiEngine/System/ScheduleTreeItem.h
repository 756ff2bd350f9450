// ScheduleTreeItem.h: a row of a schedule list. It points at its schedule and does not own it.
#ifndef ZT_GUIENGINE_SCHEDULETREEITEM_H
#define ZT_GUIENGINE_SCHEDULETREEITEM_H

#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>

class CScheduleItem;

class CScheduleTreeItem : public QTreeWidgetItem {
 public:
  CScheduleTreeItem(QTreeWidget* pTree, const QString& strText, CScheduleItem* pItem, bool bDelete)
      : QTreeWidgetItem(pTree, QStringList{strText}), m_pScheduleItem(pItem), m_bDelete(bDelete) {}

  CScheduleItem* GetScheduleItem() const { return m_pScheduleItem; }
  void SetScheduleItem(CScheduleItem* pItem) { m_pScheduleItem = pItem; }
  bool GetDeleteFlag() const { return m_bDelete; }
  void SetDeleteFlag(bool bDelete) { m_bDelete = bDelete; }

 private:
  CScheduleItem* m_pScheduleItem;
  bool m_bDelete;
};

#endif
