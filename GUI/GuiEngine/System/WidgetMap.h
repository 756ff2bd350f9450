// WidgetMap.h: keypad navigation between a dialog's widgets: by grid cells a dialog names
// (WidgetMap), or by where the widgets lie in the dialog (CDUIWidgetMapper).
#ifndef ZT_GUIENGINE_WIDGETMAP_H
#define ZT_GUIENGINE_WIDGETMAP_H

#include "GuiEngineExport.h"
#include "System/ZtPtrList.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

namespace ZtNav {
/// Directions, in the order the joystick handlers number them.
enum Direction { Left = 0, Up = 1, Right = 2, Down = 3 };
/// The direction of an arrow key; -1 for any other key.
GUIENGINE_EXPORT int DirectionOfKey(int key);

/// A widget and the area it covers, in any one coordinate space.
struct Cell {
  QPointer<QWidget> widget;
  QRect area;
};
/// The neighbour of `from` in `direction` among `cells`: the nearest cell beyond `from`'s edge that
/// shares some of its rows (or columns), preferring the one that covers `from`'s first row (column),
/// then the nearer centre, then the earlier cell. Hidden, disabled and deleted widgets are skipped;
/// none when `from` has no cell or nothing lies that way.
GUIENGINE_EXPORT QWidget* FindNeighbour(const std::vector<Cell>& cells, const QWidget* from, int direction);
}  // namespace ZtNav

/// The navigation grid a dialog fills: each widget at a row and column, spanning rows and columns.
class GUIENGINE_EXPORT WidgetMap {
 public:
  void add(QWidget* widget, int row, int column, int rowSpan = 1, int columnSpan = 1);
  /// The neighbour of `widget` in the direction of the arrow key `key`; none for other keys.
  QWidget* find(QWidget* widget, int key) const;
  bool contains(const QWidget* widget) const;
  /// The mapped widgets still alive, in the order they were added.
  std::vector<QWidget*> widgets() const;
  /// Every cell as added, its area's x the column and y the row.
  const std::vector<ZtNav::Cell>& cells() const { return m_cells; }

 private:
  std::vector<ZtNav::Cell> m_cells;
};

/// Navigation by the widgets' places in the dialog.
class GUIENGINE_EXPORT CDUIWidgetMapper {
 public:
  /// The dialog's widgets that take the focus by keyboard, top to bottom, then left to right.
  static ZtPtrList<QWidget> GetUINavigationTable(QWidget* dialog);
  static QWidget* FindTopWidget(QWidget* dialog, QObject* object, ZtPtrList<QWidget> table);
  static QWidget* FindBottomWidget(QWidget* dialog, QObject* object, ZtPtrList<QWidget> table);
  static QWidget* FindLeftWidget(QWidget* dialog, QObject* object, ZtPtrList<QWidget> table);
  static QWidget* FindRightWidget(QWidget* dialog, QObject* object, ZtPtrList<QWidget> table);
};

#endif
