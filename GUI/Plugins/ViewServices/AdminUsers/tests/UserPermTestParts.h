// UserPermTestParts.h: what the permissions dialog's cases and its road case share: the roles tab
// stand-in, which tells the device token sets from the system ones as a case makes them, and the
// tree's rows as text.
#ifndef ZT_ADMINUSERS_TESTS_USERPERMTESTPARTS_H
#define ZT_ADMINUSERS_TESTS_USERPERMTESTPARTS_H

#include "AdminUserNeighbours.h"
#include "SimpleListViewItem.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

namespace userpermtest {

/// The roles tab under its name, which the dialog asks for the token sets' names and kinds.
class RolesTab : public CAdminRolesTab {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    AddRef(1);
    return this;
  }
  QString GetPluginName() override { return QStringLiteral("AdminRolePlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void UserUpdated(CUserTreeItem* /*user*/, bool /*done*/) override {}
  QMap<int, QString>* DeviceTokenSets() override { return &deviceSets; }
  void SystemTokenSet(int tokenSetId, QString* name, int* kind) override {
    const auto it = systemSets.constFind(tokenSetId);
    *name = it != systemSets.cend() ? it->first : QString();
    *kind = it != systemSets.cend() ? it->second : 0;
  }

  QMap<int, QString> deviceSets;
  QMap<int, QPair<QString, int>> systemSets;
};

/// The rows below `item`, depth first, each as "<indent><uid>=<name>[<priority>]" ("?" for a row
/// that carries no identifier).
inline QStringList Dump(QTreeWidgetItem* item, int depth = 0) {
  QStringList lines;
  for (int i = 0; i < item->childCount(); ++i) {
    QTreeWidgetItem* child = item->child(i);
    if (child == nullptr) continue;
    auto* row = dynamic_cast<CSimpleListViewItem*>(child);
    lines << QStringLiteral("%1%2=%3[%4]")
                 .arg(QString(depth * 2, QLatin1Char(' ')),
                      row != nullptr ? row->GetUID() : QStringLiteral("?"), child->text(0), child->text(1));
    lines << Dump(child, depth + 1);
  }
  return lines;
}

}  // namespace userpermtest

#endif  // ZT_ADMINUSERS_TESTS_USERPERMTESTPARTS_H
