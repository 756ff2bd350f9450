// ListViewItem.h: the schedule date-time row of the administration lists and the two events the
// administration tabs post to themselves. The device-list row is the engine's.
#ifndef ZT_ADMINVIEW_LISTVIEWITEM_H
#define ZT_ADMINVIEW_LISTVIEWITEM_H

#include "System/GuiEvents.h"
#include "System/ListViewItem.h"

#include <QEvent>
#include <QString>
#include <QTreeWidgetItem>

class CScheduleEntry;
class QTreeWidget;

/// A row of a schedule's date-time list: it owns the entry it shows.
class CDTListViewItem : public QTreeWidgetItem {
 public:
  explicit CDTListViewItem(QTreeWidget* tree);
  /// The row takes `entry` over.
  CDTListViewItem(QTreeWidget* tree, CScheduleEntry* entry);
  ~CDTListViewItem() override;
  CDTListViewItem(const CDTListViewItem&) = delete;
  CDTListViewItem& operator=(const CDTListViewItem&) = delete;

  CScheduleEntry* GetScheduleEntry() const { return m_pEntry; }
  QString GetAlarmUID() const { return m_strAlarmUID; }
  void SetAlarmUID(QString uid) { m_strAlarmUID = uid; }
  QString GetAlarmName() const { return m_strAlarmName; }
  void SetAlarmName(QString name) { m_strAlarmName = name; }
  int GetAlarmIndex() const { return m_nIndex; }
  void SetAlarmIndex(int index) { m_nIndex = index; }
  bool GetMotionFlag() const { return m_bMotionFlag; }
  void SetMotionFlag(bool motion) { m_bMotionFlag = motion; }
  bool GetModifiedFlag() const { return m_bModified; }
  void SetModifiedFlag(bool modified) { m_bModified = modified; }

  /// Case-insensitive by the displayed texts of the tree's sort column, by UTF-16 code units.
  bool operator<(const QTreeWidgetItem& other) const override;

  CScheduleEntry* m_pEntry = nullptr;
  QString m_strAlarmUID;
  QString m_strAlarmName;
  bool m_bMotionFlag = false;
  bool m_bModified = false;
  int m_nIndex = -1;
};

/// Re-select a list row on a later turn of the event loop. The row is not kept alive: the receiver
/// checks that it still exists before using it.
class CUpdateListViewItem : public QEvent {
 public:
  explicit CUpdateListViewItem(QTreeWidgetItem* item)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kAdminUpdateListViewItem)), m_pListViewItem(item) {}
  QTreeWidgetItem* GetListViewItem() const { return m_pListViewItem; }

 private:
  QTreeWidgetItem* m_pListViewItem;
};

/// Run a tab's lazy set-up on the first showing of its page.
class CInitAdminTab : public QEvent {
 public:
  CInitAdminTab() : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kAdminInitTab)) {}
};

#endif
