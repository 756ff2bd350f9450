// ListViewItem.h: the row of the administration's device lists and of the paired list views. The
// paired-list helper and the administration tabs read the row's fields directly, so their order is
// part of the interface.
#ifndef ZT_GUIENGINE_LISTVIEWITEM_H
#define ZT_GUIENGINE_LISTVIEWITEM_H

#include "GuiEngineExport.h"
#include "System/ZtAutoDeletePtrList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

class CNVREntry;
class QTreeWidget;

class GUIENGINE_EXPORT CListViewItem : public QTreeWidgetItem {
 public:
  /// The row type of `QTreeWidgetItem::type()`: code that reads a row's fields tests it instead of
  /// casting, so a row of another class reads as empty.
  static constexpr int kRowType = QTreeWidgetItem::UserType + 201;

  /// A top-level row of `tree`; its location is the text. Column 0 shows the spacer icon.
  CListViewItem(QTreeWidget* tree, QString text);
  /// A child row with an identifier and an index; no location. Column 0 shows the spacer icon. Its
  /// parent may be a folder row of any kind.
  CListViewItem(QTreeWidgetItem* parent, QString text, QString uid, int index);
  /// A child row with an identifier, the group flag and an index; its location is the text. No icon.
  CListViewItem(CListViewItem* parent, QString text, QString uid, bool group, int index);
  ~CListViewItem() override;
  CListViewItem(const CListViewItem&) = delete;
  CListViewItem& operator=(const CListViewItem&) = delete;

  /// The row as a device-list row, or null for a null row or a row of another kind.
  static CListViewItem* From(QTreeWidgetItem* item) {
    return item != nullptr && item->type() == kRowType ? static_cast<CListViewItem*>(item) : nullptr;
  }
  static const CListViewItem* From(const QTreeWidgetItem* item) {
    return item != nullptr && item->type() == kRowType ? static_cast<const CListViewItem*>(item) : nullptr;
  }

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

#endif
