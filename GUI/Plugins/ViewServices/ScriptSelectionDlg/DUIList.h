// DUIList.h: the console's flat list view of the selection dialogs: one row per object, on the
// console's light background without a frame; column 1, hidden, carries text the dialog shows
// elsewhere.
#ifndef ZT_SCRIPTSELECTIONDLG_DUILIST_H
#define ZT_SCRIPTSELECTIONDLG_DUILIST_H

#include <QTreeWidget>

class CDUIList : public QTreeWidget {
 public:
  /// The search dialog's form of the list: column 1 stays shown, scroll bars only when needed.
  struct SearchVariant {};
  /// `name` and `flags` are not used (the list gets no object name).
  explicit CDUIList(QWidget* parent, const char* name = nullptr, Qt::WindowFlags flags = {});
  CDUIList(QWidget* parent, SearchVariant);
  ~CDUIList() override = default;
  CDUIList(const CDUIList&) = delete;
  CDUIList& operator=(const CDUIList&) = delete;

  static const QColor kBackground;

 private:
  void SetBackground();
};

#endif
