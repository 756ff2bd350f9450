// DUITreeViewList.cpp: the frameless snow-white tree.
#include "DUITreeViewList.h"

#include <QBrush>
#include <QColor>
#include <QFrame>
#include <QPalette>

CDUITreeViewList::CDUITreeViewList(QWidget* parent, const char* /*name*/, Qt::WindowFlags /*flags*/)
    : QTreeWidget(parent) {
  setFrameShape(QFrame::NoFrame);
  QPalette pal = palette();
  const QBrush snow(QColor(255, 250, 250));
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    pal.setBrush(group, backgroundRole(), snow);
  setPalette(pal);
}

void CDUITreeViewList::drawContentsOffset(QPainter* /*painter*/, int /*ox*/, int /*oy*/, int /*cx*/,
                                          int /*cy*/, int /*cw*/, int /*ch*/) {}
