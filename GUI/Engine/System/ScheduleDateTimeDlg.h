// ScheduleDateTimeDlg.h: the date-time entry editor "ScheduleDateTimeDlg" of the schedules as the
// administration's schedule page reaches it.
#ifndef ZT_GUIENGINE_SCHEDULEDATETIMEDLG_H
#define ZT_GUIENGINE_SCHEDULEDATETIMEDLG_H

#include <QString>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class ZtPopupMenu;

/// Edits the rows of a schedule's date-time list and names the days, months and recurrences the
/// list shows. The editor plug-in implements it; the schedule page gets it from the plug-in by
/// dynamic_cast. GUI thread.
class IScheduleDateTimeDlg {
 public:
  IScheduleDateTimeDlg() = default;
  virtual ~IScheduleDateTimeDlg() = default;
  IScheduleDateTimeDlg(const IScheduleDateTimeDlg&) = delete;
  IScheduleDateTimeDlg& operator=(const IScheduleDateTimeDlg&) = delete;

  /// Edits `row` of `list` (a new entry for null), on `parent`, turning `applyButton` on for a
  /// change. The three further arguments are unused by the schedules (0).
  virtual void EditEntries(QTreeWidgetItem* row, QWidget* parent, QTreeWidget* list, QPushButton* applyButton,
                           int a, int b, int c) = 0;
  virtual QString GetSundayTr() = 0;
  virtual QString GetMondayTr() = 0;
  virtual QString GetTuesdayTr() = 0;
  virtual QString GetWednesdayTr() = 0;
  virtual QString GetThursdayTr() = 0;
  virtual QString GetFridayTr() = 0;
  virtual QString GetSaturdayTr() = 0;
  /// The displayed name of the month text `month`.
  virtual QString GetMonthTr(QString month) = 0;
  /// "%1" the day of the month, "%2" the months between recordings.
  virtual QString GetMonthlyFormatTr() = 0;
  /// "%1" the month's name, "%2" the day of the month.
  virtual QString GetYearlyFormatTr() = 0;
  /// Fills `menu` with the editor's own commands on `list` of `parent`, turning `applyButton` on
  /// for a change; true when the menu is to be shown. The flag is true for the schedules, the three
  /// further arguments unused (0).
  virtual bool FillButtonMenu(QWidget* parent, ZtPopupMenu* menu, QTreeWidget* list, bool schedules,
                              QPushButton* applyButton, int a, int b, int c) = 0;
};

#endif
