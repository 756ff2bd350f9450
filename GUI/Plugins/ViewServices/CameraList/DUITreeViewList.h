// DUITreeViewList.h: a frameless tree in the console's snow-white background, which draws no
// content offset of its own. The camera tree tab does not use it.
#ifndef ZT_CAMERALIST_DUITREEVIEWLIST_H
#define ZT_CAMERALIST_DUITREEVIEWLIST_H

#include <QTreeWidget>

class QPainter;

class CDUITreeViewList : public QTreeWidget {
 public:
  /// Only `parent` is handed on: `name` and `flags` change nothing.
  CDUITreeViewList(QWidget* parent, const char* name, Qt::WindowFlags flags);

  /// Draws nothing.
  virtual void drawContentsOffset(QPainter* painter, int ox, int oy, int cx, int cy, int cw, int ch);
};

#endif
