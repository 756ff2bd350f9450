// ListViewItem.h: the rows of the administration lists (cameras, camera groups, locations, alarms,
// events) and the two events the administration tabs post to themselves. The row's fields are read
// directly by the paired-list helper of another deliverable, so their order is part of the interface.
#ifndef ZT_ADMINVIEW_LISTVIEWITEM_H
#define ZT_ADMINVIEW_LISTVIEWITEM_H

#include "System/GuiEvents.h"
#include "System/ZtAutoDeletePtrList.h"

#include <QEvent>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

class CNVREntry;
class CScheduleEntry;
class QTreeWidget;

class CListViewItem : public QTreeWidgetItem {
 public:
  /// A top-level row of `tree`; its location is the text. Column 0 shows the spacer icon.
  CListViewItem(QTreeWidget* tree, QString text);
  /// A child row with an identifier and an index; no location. Column 0 shows the spacer icon. Its
  /// parent may be a folder row of the paired-list helper.
  CListViewItem(QTreeWidgetItem* parent, QString text, QString uid, int index);
  /// A child row with an identifier, the group flag and an index; its location is the text. No icon.
  CListViewItem(CListViewItem* parent, QString text, QString uid, bool group, int index);
  ~CListViewItem() override;
  CListViewItem(const CListViewItem&) = delete;
  CListViewItem& operator=(const CListViewItem&) = delete;

  /// Case-insensitive by the texts of the tree's sort column, compared by UTF-16 code units.
  bool operator<(const QTreeWidgetItem& other) const override;

  QString GetUID() const { return m_strUID; }
  QString GetLocation() const { return m_strLocation; }
  void SetLocation(QString location) { m_strLocation = location; }
  QString GetPixmap() const { return m_strPixmap; }
  void SetPixmap(QString pixmap) { m_strPixmap = pixmap; }
  int GetIndex() const { return m_nIndex; }
  void SetIndex(int index) { m_nIndex = index; }
  QString GetNVR() const { return m_strNVR; }
  void SetNVR(QString nvr) { m_strNVR = nvr; }
  QString GetDuration() const { return m_strDuration; }
  void SetDuration(QString duration) { m_strDuration = duration; }
  QString GetPreAlarmDuration() const { return m_strPreAlarmDuration; }
  void SetPreAlarmDuration(QString duration) { m_strPreAlarmDuration = duration; }
  QString GetScriptID() const { return m_strScriptID; }
  void SetScriptID(QString id) { m_strScriptID = id; }
  bool IsGroupItem() const { return m_bGroupItem; }
  void SetGroupItem(bool group) { m_bGroupItem = group; }

  int NumNVREntry() const { return static_cast<int>(m_pNVRList.count()); }
  CNVREntry* GetNVREntry(int i) { return m_pNVRList.at(i); }
  /// The row takes `entry` over.
  void AddNVREntry(CNVREntry* entry) { m_pNVRList.append(entry); }

  int GetAlarmUIDCount() const { return static_cast<int>(m_strAlarmUIDList.size()); }
  QString GetAlarmUID(int i) const { return m_strAlarmUIDList.value(i); }
  void AddAlarmUID(QString uid) { m_strAlarmUIDList.append(uid); }
  QString GetAlarmLocation(int i) const { return m_strAlarmLocList.value(i); }
  void AddAlarmLocation(QString location) { m_strAlarmLocList.append(location); }
  QString GetAlarmName(int i) const { return m_strAlarmNameList.value(i); }
  void AddAlarmName(QString name) { m_strAlarmNameList.append(name); }
  int GetAlarmIndex(int i) const { return m_strAlarmIndexList.value(i, -1); }
  void AddAlarmIndex(int index) { m_strAlarmIndexList.append(index); }
  bool GetCameraMotionServiceFlag(int i) const { return m_strAlarmMotionServiceList.value(i, false); }
  void AddCameraMotionServiceFlag(bool motion) { m_strAlarmMotionServiceList.append(motion); }
  bool IsCameraMotionServiceFlag() const { return m_bAlarmMotionService; }
  void SetCameraMotionServiceFlag(bool motion) { m_bAlarmMotionService = motion; }
  QString GetAlarmType(int i) const { return m_strAlarmTypeList.value(i); }
  void AddAlarmType(QString type) { m_strAlarmTypeList.append(type); }
  QString GetAlarmType() const { return m_strAlarmType; }
  void SetAlarmType(QString type) { m_strAlarmType = type; }

  QString m_strUID;
  QString m_strPixmap;
  QString m_strLocation;
  bool m_bGroupItem = false;
  int m_nIndex = -1;
  QString m_strAlarmType;
  bool m_bAlarmMotionService = false;
  QStringList m_strAlarmUIDList;
  QStringList m_strAlarmLocList;
  QStringList m_strAlarmNameList;
  QStringList m_strAlarmTypeList;
  QList<int> m_strAlarmIndexList;
  QList<bool> m_strAlarmMotionServiceList;
  ZtAutoDeletePtrList<CNVREntry> m_pNVRList;
  QString m_strNVR;
  QString m_strDuration = QStringLiteral("1200");
  QString m_strScriptID;
  QString m_strPreAlarmDuration = QStringLiteral("0");

 private:
  void SetSpacerIcon();
};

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
