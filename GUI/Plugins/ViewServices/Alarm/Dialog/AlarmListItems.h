// AlarmListItems.h: the rows of the alarm lists: the alarm's device, message, icons and diagnostic
// id beside the texts, and for timed rows the moment of the alarm, which their time column may show.
#ifndef ZT_ALARM_ALARMLISTITEMS_H
#define ZT_ALARM_ALARMLISTITEMS_H

#include "AlarmDialogExport.h"
#include "System/RkTypes.h"

#include <QDateTime>
#include <QString>
#include <QTreeWidgetItem>

class COnlineDeviceObj;

class ALARMDIALOG_EXPORT CSimpleListViewItem : public QTreeWidgetItem {
 public:
  explicit CSimpleListViewItem(QTreeWidget* parent) : QTreeWidgetItem(parent) {}
  CSimpleListViewItem(const CSimpleListViewItem&) = delete;
  CSimpleListViewItem& operator=(const CSimpleListViewItem&) = delete;
  ~CSimpleListViewItem() override = default;

  /// SortsBefore on the list's sort column.
  bool operator<(const QTreeWidgetItem& other) const override;
  /// Whether this row sorts before `other` when the list sorts by `column`, also for a row that is
  /// not in a list yet: the texts of the column, lower-cased.
  virtual bool SortsBefore(const QTreeWidgetItem& other, int column) const;

  COnlineDeviceObj* GetDevice() const { return m_pDevice; }
  void SetDevice(COnlineDeviceObj* device) { m_pDevice = device; }
  QString GetUID() const { return m_strUID; }
  void SetUID(const QString& uid) { m_strUID = uid; }
  QString GetMessage() const { return m_strMessage; }
  void SetMessage(const QString& message) { m_strMessage = message; }
  QString GetOrgPixmap() const { return m_strOrgPixmap; }
  void SetOrgPixmap(const QString& pixmap) { m_strOrgPixmap = pixmap; }
  QString GetPixmap() const { return m_strPixmap; }
  void SetPixmap(const QString& pixmap) { m_strPixmap = pixmap; }
  RK_INT32 GetDiagId() const { return m_DiagId; }
  void SetDiagId(RK_INT32 id) { m_DiagId = id; }

 private:
  COnlineDeviceObj* m_pDevice = nullptr;
  QString m_strUID;
  QString m_strMessage;
  QString m_strOrgPixmap;
  QString m_strPixmap;
  RK_INT32 m_DiagId = -1;
};

class ALARMDIALOG_EXPORT CSimpleTimedListViewItem : public CSimpleListViewItem {
 public:
  // The clock's own UTC: going through local time asks the C library for the time zone twice, and
  // it looks at the zone file each time.
  explicit CSimpleTimedListViewItem(QTreeWidget* parent,
                                    const QDateTime& when = QDateTime::currentDateTimeUtc())
      : CSimpleListViewItem(parent), m_pAlarmTime(when) {}

  /// On the time column the earlier row is the smaller, by whole seconds and then by the
  /// milliseconds of the time of day; elsewhere the plain text order.
  bool SortsBefore(const QTreeWidgetItem& other, int column) const override;

  QDateTime GetAlarmTime() const { return m_pAlarmTime; }

  /// Shows the row's moment in `column`, followed by `padding`, as the console shows a moment: in
  /// local time, its date and time formats and the zone label. The row keeps showing it so:
  /// RewriteTime writes it again in the formats then chosen.
  void ShowTime(int column, const QString& padding);
  /// Writes the moment again where ShowTime put it; a row whose time was given as a text keeps it.
  void RewriteTime();

 private:
  QDateTime m_pAlarmTime;
  int m_timeColumn = -1;
  QString m_timePadding;
};

/// Writes the time of every row of `list` that shows its own moment again (RewriteTime), so that
/// rows listed before a change of the formats read as those listed after it. Null: nothing.
ALARMDIALOG_EXPORT void RewriteAlarmTimes(QTreeWidget* list);

#endif
