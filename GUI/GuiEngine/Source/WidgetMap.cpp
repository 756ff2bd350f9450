// WidgetMap.cpp: keypad navigation between widgets.
#include "System/WidgetMap.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace ZtNav {

int DirectionOfKey(int key) {
  switch (key) {
    case Qt::Key_Left:
      return Left;
    case Qt::Key_Up:
      return Up;
    case Qt::Key_Right:
      return Right;
    case Qt::Key_Down:
      return Down;
    default:
      return -1;
  }
}

namespace {

bool Usable(const QWidget* w) { return w != nullptr && w->isEnabled() && w->isVisibleTo(w->window()); }

// How far `c` lies beyond `s` in `direction` (negative: not beyond), whether the two share rows
// (columns), whether `c` covers `s`'s first row (column), and the distance of their centres across.
struct Placement {
  int gap;
  bool shares;
  bool coversStart;
  double across;
};

Placement Place(const QRect& s, const QRect& c, int direction) {
  const bool vertical = direction == Up || direction == Down;
  // Half-open ends; QRect's right() and bottom() are one less.
  const int sx0 = s.x(), sx1 = s.x() + s.width(), sy0 = s.y(), sy1 = s.y() + s.height();
  const int cx0 = c.x(), cx1 = c.x() + c.width(), cy0 = c.y(), cy1 = c.y() + c.height();
  Placement p{};
  switch (direction) {
    case Left:
      p.gap = sx0 - cx1;
      break;
    case Up:
      p.gap = sy0 - cy1;
      break;
    case Right:
      p.gap = cx0 - sx1;
      break;
    default:
      p.gap = cy0 - sy1;
      break;
  }
  if (vertical) {
    p.shares = std::min(sx1, cx1) > std::max(sx0, cx0);
    p.coversStart = cx0 <= sx0 && sx0 < cx1;
    p.across = std::fabs((cx0 + cx1) / 2.0 - (sx0 + sx1) / 2.0);
  } else {
    p.shares = std::min(sy1, cy1) > std::max(sy0, cy0);
    p.coversStart = cy0 <= sy0 && sy0 < cy1;
    p.across = std::fabs((cy0 + cy1) / 2.0 - (sy0 + sy1) / 2.0);
  }
  return p;
}

}  // namespace

QWidget* FindNeighbour(const std::vector<Cell>& cells, const QWidget* from, int direction) {
  if (from == nullptr || direction < Left || direction > Down) return nullptr;
  auto own = std::find_if(cells.begin(), cells.end(), [from](const Cell& c) { return c.widget == from; });
  if (own == cells.end()) return nullptr;
  const QRect source = own->area;
  QWidget* best = nullptr;
  std::tuple<int, int, double> bestKey;
  for (const Cell& c : cells) {
    QWidget* w = c.widget.data();
    if (w == from || !Usable(w)) continue;
    const Placement p = Place(source, c.area, direction);
    if (p.gap < 0 || !p.shares) continue;
    // Nearest first, then the one on the source's first row or column, then the nearer centre;
    // the strict comparison keeps the earlier cell on a tie.
    const std::tuple<int, int, double> key{p.gap, p.coversStart ? 0 : 1, p.across};
    if (best == nullptr || key < bestKey) {
      best = w;
      bestKey = key;
    }
  }
  return best;
}

}  // namespace ZtNav

void WidgetMap::add(QWidget* widget, int row, int column, int rowSpan, int columnSpan) {
  if (widget == nullptr || rowSpan < 1 || columnSpan < 1) return;
  m_cells.push_back(ZtNav::Cell{widget, QRect(column, row, columnSpan, rowSpan)});
}

QWidget* WidgetMap::find(QWidget* widget, int key) const {
  return ZtNav::FindNeighbour(m_cells, widget, ZtNav::DirectionOfKey(key));
}

bool WidgetMap::contains(const QWidget* widget) const {
  return widget != nullptr && std::any_of(m_cells.begin(), m_cells.end(),
                                          [widget](const ZtNav::Cell& c) { return c.widget == widget; });
}

std::vector<QWidget*> WidgetMap::widgets() const {
  std::vector<QWidget*> out;
  for (const ZtNav::Cell& c : m_cells) {
    if (!c.widget.isNull()) out.push_back(c.widget.data());
  }
  return out;
}

namespace {

QWidget* FindByPlace(QWidget* dialog, QObject* object, const ZtPtrList<QWidget>& table, int direction) {
  auto* from = qobject_cast<QWidget*>(object);
  if (dialog == nullptr || from == nullptr || !dialog->isAncestorOf(from)) return nullptr;
  std::vector<ZtNav::Cell> cells;
  cells.push_back(ZtNav::Cell{from, QRect(from->mapTo(dialog, QPoint(0, 0)), from->size())});
  for (int i = 0; i < table.count(); ++i) {
    QWidget* w = table.at(i);
    if (w == nullptr || w == from || !dialog->isAncestorOf(w)) continue;
    cells.push_back(ZtNav::Cell{w, QRect(w->mapTo(dialog, QPoint(0, 0)), w->size())});
  }
  return ZtNav::FindNeighbour(cells, from, direction);
}

}  // namespace

ZtPtrList<QWidget> CDUIWidgetMapper::GetUINavigationTable(QWidget* dialog) {
  ZtPtrList<QWidget> table;
  if (dialog == nullptr) return table;
  std::vector<QWidget*> found;
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    if ((w->focusPolicy() & Qt::TabFocus) != 0) found.push_back(w);
  }
  std::stable_sort(found.begin(), found.end(), [dialog](const QWidget* a, const QWidget* b) {
    const QPoint pa = a->mapTo(dialog, QPoint(0, 0));
    const QPoint pb = b->mapTo(dialog, QPoint(0, 0));
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  for (QWidget* w : found) table.append(w);
  return table;
}

QWidget* CDUIWidgetMapper::FindTopWidget(QWidget* dialog, QObject* object, ZtPtrList<QWidget> table) {
  return FindByPlace(dialog, object, table, ZtNav::Up);
}
QWidget* CDUIWidgetMapper::FindBottomWidget(QWidget* dialog, QObject* object, ZtPtrList<QWidget> table) {
  return FindByPlace(dialog, object, table, ZtNav::Down);
}
QWidget* CDUIWidgetMapper::FindLeftWidget(QWidget* dialog, QObject* object, ZtPtrList<QWidget> table) {
  return FindByPlace(dialog, object, table, ZtNav::Left);
}
QWidget* CDUIWidgetMapper::FindRightWidget(QWidget* dialog, QObject* object, ZtPtrList<QWidget> table) {
  return FindByPlace(dialog, object, table, ZtNav::Right);
}
