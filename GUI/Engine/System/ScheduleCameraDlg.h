// ScheduleCameraDlg.h: the camera editor "ScheduleCameraDlg" and the camera-group editor
// "ScheduleCameraGrpDlg" of the schedules as the administration's schedule page reaches them.
#ifndef ZT_GUIENGINE_SCHEDULECAMERADLG_H
#define ZT_GUIENGINE_SCHEDULECAMERADLG_H

class QPushButton;
class QTreeWidget;
class QWidget;
class ZtPopupMenu;

/// Edits the rows of a schedule's camera or camera-group list; both editor plug-ins implement it,
/// and the schedule page gets it from the plug-in by dynamic_cast. GUI thread.
class IScheduleCameraDlg {
 public:
  IScheduleCameraDlg() = default;
  virtual ~IScheduleCameraDlg() = default;
  IScheduleCameraDlg(const IScheduleCameraDlg&) = delete;
  IScheduleCameraDlg& operator=(const IScheduleCameraDlg&) = delete;

  /// Whether the schedules edited are those of redundant recording.
  virtual void SetRedundant(bool redundant) = 0;
  /// Fills `menu` with the editor's own commands on `list` of `parent`, turning `applyButton` on
  /// for a change; true when the menu is to be shown. The further argument is unused (0).
  virtual bool FillButtonMenu(QWidget* parent, ZtPopupMenu* menu, QTreeWidget* list, QPushButton* applyButton,
                              int a) = 0;
  /// Edits the rows of `list`; the further argument is unused (0).
  virtual void EditEntries(QWidget* parent, QTreeWidget* list, QPushButton* applyButton, int a) = 0;
};

#endif
