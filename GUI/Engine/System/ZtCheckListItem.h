// ZtCheckListItem.h: a row of a check list: a check box in column 0 that the operator can toggle.
#ifndef ZT_GUIENGINE_ZTCHECKLISTITEM_H
#define ZT_GUIENGINE_ZTCHECKLISTITEM_H

#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>

/// A top-level row of `parent` with the texts of columns 0 and 1. The row shows no check box until
/// its check state is set, and the operator cannot toggle it until `activate` is called.
class CZtCheckListItem : public QTreeWidgetItem {
 public:
  CZtCheckListItem(QTreeWidget* parent, const QString& text0, const QString& text1)
      : QTreeWidgetItem(parent) {
    setText(0, text0);
    setText(1, text1);
    // Until the row is activated its check box is the program's to set.
    setFlags(flags() & ~Qt::ItemIsUserCheckable);
  }
  /// Makes the check box the operator's to toggle; the other flags stay. The state the box holds
  /// now is the one the first IsCheckChanged compares with.
  virtual void activate() {
    // Seen first: a list that follows its rows' changes hears the new flag, and must find no
    // toggle in it.
    m_seenState = checkState(0);
    setFlags(flags() | Qt::ItemIsUserCheckable);
  }
  /// Whether the check box differs from the state it had when the row was activated or last
  /// asked; the state found becomes the one the next call compares with. So a click on the row's
  /// text after a toggle that was already told reports no change again.
  bool IsCheckChanged() {
    const Qt::CheckState now = checkState(0);
    const bool changed = now != m_seenState;
    m_seenState = now;
    return changed;
  }

 private:
  Qt::CheckState m_seenState = Qt::Unchecked;
};

#endif
