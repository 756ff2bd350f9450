// ListPairWidget.h: the paired-list helper "ListViewPairHndlr": folders by location in a caller's
// tree, membership of a device in a list, and moving the selection from one list into the other.
// It keeps nothing between calls; every step calls the next through the virtual table so that a
// derived class may replace one.
#ifndef ZT_LISTPAIR_LISTPAIRWIDGET_H
#define ZT_LISTPAIR_LISTPAIRWIDGET_H

#include "System/ListViewPairHndlr.h"

#include <QString>
#include <QTreeWidgetItem>

class QTreeWidget;

/// A top-level row that stands for a device without a folder: a name and an identifier.
class CSimpleListViewItemEx : public QTreeWidgetItem {
 public:
  static constexpr int kRowType = QTreeWidgetItem::UserType + 202;
  CSimpleListViewItemEx(QTreeWidget* parent, QString name, QString uid)
      : QTreeWidgetItem(parent, kRowType), m_strUID(uid), m_strName(name) {
    setText(0, name);
  }
  static CSimpleListViewItemEx* From(QTreeWidgetItem* item) {
    return item != nullptr && item->type() == kRowType ? static_cast<CSimpleListViewItemEx*>(item) : nullptr;
  }
  QString m_strUID;
  QString m_strName;
  QString m_strPixmap;
};

class CListPairWidget : public ZtProcessWidePlugin<CListPairWidget, CListViewPairHndlr, ZtTearDown::AtZero> {
 public:
  QString GetPluginName() override { return QStringLiteral("ListViewPairHndlr"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  QTreeWidgetItem* InsertListViewFolder(QTreeWidget* tree, QString name) override;
  QTreeWidgetItem* InitLocationFolders(QTreeWidget* tree, QString location, QTreeWidgetItem* parent) override;
  QTreeWidgetItem* InitLocationFolders(QTreeWidget* tree, QStringList path, QTreeWidgetItem* parent) override;
  QTreeWidgetItem* CreateJustLocationFolders(COnlineDeviceObj* device, QTreeWidget* tree,
                                             QTreeWidgetItem* parent) override;
  bool IsDeviceInListViewItems(QTreeWidget* tree, QString uid, int index, int motion) override;
  int MoveListViewItem(QTreeWidget* from, QTreeWidget* to, bool schedule) override;
  QTreeWidgetItem* InsertListViewFolder(QTreeWidgetItem* parent, QString name) override;

  virtual QTreeWidgetItem* FindFolderItem(QTreeWidget* tree, QString name);
  virtual QTreeWidgetItem* FindFolderItem(QTreeWidgetItem* parent, QString name);
  virtual bool RecurseDevicesInListView(QTreeWidgetItem* first, QString uid, int index, int motion);
  virtual void RecurseChildItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* first, QTreeWidget* to,
                                 QTreeWidget* from, bool schedule, int& moved);
  virtual QTreeWidgetItem* AddFolderItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* folder,
                                          QTreeWidget* to, QTreeWidget* from, bool schedule, int& moved);
  virtual QTreeWidgetItem* AddParentLocations(QTreeWidgetItem* folder, QTreeWidget* to);
  virtual void AddChildItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* first, QTreeWidget* to,
                             QTreeWidget* from, bool schedule, int& moved);
  virtual QTreeWidgetItem* RemoveFolderItems(QTreeWidgetItem* folder, QTreeWidget* from);
  virtual QTreeWidgetItem* RemoveChildItem(QTreeWidgetItem* child);
  virtual void MoveDeviceProperties(QTreeWidgetItem* from, QTreeWidgetItem* to, bool schedule);
};

#endif
