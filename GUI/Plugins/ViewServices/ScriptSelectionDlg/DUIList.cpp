// DUIList.cpp: the console list widget.
#include "DUIList.h"

const QColor CDUIList::kBackground(255, 250, 250, 255);

CDUIList::CDUIList(QWidget* parent, const char* /*name*/, Qt::WindowFlags /*flags*/) : QTreeWidget(parent) {
  setFrameShape(QFrame::NoFrame);
  SetBackground();
  setColumnCount(2);
  setColumnHidden(1, true);
}

CDUIList::CDUIList(QWidget* parent, SearchVariant) : QTreeWidget(parent) {
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SetBackground();
  setColumnCount(2);
}

void CDUIList::SetBackground() {
  QPalette p = palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setBrush(group, backgroundRole(), QBrush(kBackground, Qt::SolidPattern));
  setPalette(p);
}
