// ScheduleEventDlg.h: the event editor "ScheduleEventDlg" of the schedules as the administration's
// schedule page reaches it.
#ifndef ZT_GUIENGINE_SCHEDULEEVENTDLG_H
#define ZT_GUIENGINE_SCHEDULEEVENTDLG_H

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class ZtPopupMenu;

/// Edits the rows of a schedule's event list. The editor plug-in implements it; the schedule page
/// gets it from the plug-in by dynamic_cast. GUI thread.
class IScheduleEventDlg {
 public:
  IScheduleEventDlg() = default;
  virtual ~IScheduleEventDlg() = default;
  IScheduleEventDlg(const IScheduleEventDlg&) = delete;
  IScheduleEventDlg& operator=(const IScheduleEventDlg&) = delete;

  /// Whether the schedules edited are those of redundant recording.
  virtual void SetRedundant(bool redundant) = 0;
  /// Fills `menu` with the editor's own commands on `list` of `parent`, turning `applyButton` on
  /// for a change; true when the menu is to be shown. The two further arguments are unused (0).
  virtual bool FillButtonMenu(QWidget* parent, ZtPopupMenu* menu, QTreeWidget* list, QPushButton* applyButton,
                              int a, int b) = 0;
  /// Edits `row` of `list`; the further argument is unused (0).
  virtual void EditEntries(QTreeWidgetItem* row, QWidget* parent, QTreeWidget* list, QPushButton* applyButton,
                           int a) = 0;
};

#endif
