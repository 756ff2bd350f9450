// ScriptPickerParts.h: the script selection dialog's parts as its tests read them.
#ifndef ZT_SCRIPTSELECTIONDLG_SCRIPTPICKERPARTS_H
#define ZT_SCRIPTSELECTIONDLG_SCRIPTPICKERPARTS_H

class QDialog;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

/// The dialog and its parts once built, null before. The dialog derives from it beside its plug-in
/// base; a test finds it with dynamic_cast on the plug-in. It has no out-of-line function, so the
/// test has its type information and the sanitizers' type check follows the calls without the
/// dialog's own class, which stays in its plug-in.
class IScriptPickerParts {
 public:
  virtual ~IScriptPickerParts() = default;
  virtual QDialog* Dialog() const = 0;
  virtual QTreeWidget* List() const = 0;
  /// The checked row.
  virtual QTreeWidgetItem* CurrentRow() const = 0;
  virtual QTimer* RefreshTimer() const = 0;
};

#endif
