// SimpleListViewItem.cpp: a device or UID row with a priority text.
#include "SimpleListViewItem.h"

#include <QTreeWidget>

// The column is taken from a's tree alone, so b is read in that same column; a row outside a tree
// is compared by column 0. Texts differing only in case are equal, neither being less.
bool ZtLowerTextLess(const QTreeWidgetItem& a, const QTreeWidgetItem& b) {
  const QTreeWidget* tree = a.treeWidget();
  // Digits compare as text too: "10" sorts before "9".
  const int column = tree != nullptr ? tree->sortColumn() : 0;
  // QString's operator< compares UTF-16 code units; QString::localeAwareCompare would not.
  return a.text(column).toLower() < b.text(column).toLower();
}

CSimpleListViewItem::CSimpleListViewItem(QTreeWidgetItem* parent, const QString& strText,
                                         COnlineDeviceObj* pDevice, const QString& strPriority)
    : QTreeWidgetItem(parent), m_pDevice(pDevice) {
  setText(0, strText);
  setText(1, strPriority);
}

// Leaves the device null, so GetDevice() returns null for such a row until SetDevice() is called.
CSimpleListViewItem::CSimpleListViewItem(QTreeWidgetItem* parent, const QString& strText,
                                         const QString& strUID, const QString& strPriority)
    : QTreeWidgetItem(parent), m_strUID(strUID) {
  setText(0, strText);
  setText(1, strPriority);
}

bool CSimpleListViewItem::operator<(const QTreeWidgetItem& other) const {
  return ZtLowerTextLess(*this, other);
}
