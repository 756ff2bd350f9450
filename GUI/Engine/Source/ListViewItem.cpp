// ListViewItem.cpp: the device-list row.
#include "System/ListViewItem.h"

#include "System/ScheduleItem.h"
#include "System/Utility.h"

#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>

namespace {
const char kSpacerIcon[] = "Packages/Resources/16x16ListIcons/spacer.png";
}

CListViewItem::CListViewItem(QTreeWidget* tree, QString text)
    : QTreeWidgetItem(tree, kRowType), m_strLocation(text) {
  setText(0, text);
  SetSpacerIcon();
}

CListViewItem::CListViewItem(QTreeWidgetItem* parent, QString text, QString uid, int index)
    : QTreeWidgetItem(parent, kRowType), m_strUID(uid), m_nIndex(index) {
  setText(0, text);
  SetSpacerIcon();
}

CListViewItem::CListViewItem(CListViewItem* parent, QString text, QString uid, bool group, int index)
    : QTreeWidgetItem(parent, kRowType),
      m_strUID(uid),
      m_strLocation(text),
      m_bGroupItem(group),
      m_nIndex(index) {
  setText(0, text);
}

CListViewItem::~CListViewItem() = default;

void CListViewItem::SetSpacerIcon() {
  // A missing image gives an empty pixmap, so the row still has its (blank) icon.
  QPixmap pixmap;
  CUtility::GetCachedPixmapFullPath(QString::fromLatin1(kSpacerIcon), pixmap);
  setIcon(0, QIcon(pixmap));
}

bool CListViewItem::operator<(const QTreeWidgetItem& other) const {
  const QTreeWidget* tree = treeWidget();
  const int column = tree != nullptr && tree->sortColumn() >= 0 ? tree->sortColumn() : 0;
  return text(column).toLower() < other.text(column).toLower();
}
