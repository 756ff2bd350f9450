// ListViewToolTip.h: tool tips over the rows of a list: the text of the cell under the pointer,
// as plain text, when the list asks for a tip.
#ifndef ZT_GUIENGINE_LISTVIEWTOOLTIP_H
#define ZT_GUIENGINE_LISTVIEWTOOLTIP_H

#include "GuiEngineExport.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

class GUIENGINE_EXPORT CListViewToolTip : public QObject {
 public:
  /// Watches `list`'s viewport; the list outlives nothing here, a deleted list ends the tips.
  explicit CListViewToolTip(QTreeWidget* list);
  ~CListViewToolTip() override;
  CListViewToolTip(const CListViewToolTip&) = delete;
  CListViewToolTip& operator=(const CListViewToolTip&) = delete;

  /// The tip of a cell; the cell's text unless a subclass says otherwise.
  virtual QString TipFor(QTreeWidgetItem* item, int column) const;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QTreeWidget> m_list;
};

#endif
