// UserTreeItemTest.cpp: the user record: its defaults, copying one user's settings onto another,
// its roles and its place in a sorted list.
#include "UserTreeItem.h"

#include <GuiTesting/GuiTestHost.h>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(CUserTreeItemTest, NewItemHasTheRecordDefaults) {
  GUI_APP_OR_SKIP();
  QTreeWidget tree;
  auto* item =
      new CUserTreeItem(&tree, QStringLiteral("bob"), 5, QString(),
                        QStringLiteral("de"));  // NOLINT(cppcoreguidelines-owning-memory): the tree owns it
  EXPECT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(item->text(0), QStringLiteral("bob"));
  EXPECT_EQ(item->GetUserUID(), 5);
  EXPECT_EQ(item->GetUserLanguage(), QStringLiteral("de"));
  EXPECT_TRUE(item->GetDsplyWarning());
  EXPECT_EQ(item->GetAlarmSnoozeTime(), 10);
  EXPECT_FALSE(item->GetDsplyTimeZone() || item->SoundAlarmNotification() || item->GetAlarmMinorWarning() ||
               item->GetAlarmNormalWarning() || item->GetAlarmMajorWarning() ||
               item->GetAlarmCriticalWarning() || item->GetOfflineWarnFlag() || item->GetTempPswdChange() ||
               item->GetUserNameModified());
  EXPECT_TRUE(item->GetUserPassword().isEmpty() && item->GetUserExportDir().isEmpty());
  EXPECT_EQ(item->NumRoles(), 0);
  EXPECT_EQ(item->GetRoleAt(0), nullptr);
  item->SetUserName(QStringLiteral("robert"));
  EXPECT_EQ(item->text(0), QStringLiteral("bob")) << "the list keeps its text until a rename";
  item->AddRole(2, QStringLiteral("B"));
  item->AddRole(2, QStringLiteral("B"));
  EXPECT_EQ(item->NumRoles(), 2) << "no duplicate check";
  EXPECT_EQ(item->GetRoleAt(2), nullptr);
}

TEST(CUserTreeItemTest, CopyTakesEverythingButIdentityAndOwnsItsRoles) {
  GUI_APP_OR_SKIP();
  QTreeWidget tree;
  auto* source =
      new CUserTreeItem(&tree, QStringLiteral("src"), 3, QStringLiteral("pw"),
                        QStringLiteral("fr"));  // NOLINT(cppcoreguidelines-owning-memory): the tree owns it
  auto* target =
      new CUserTreeItem(&tree, QStringLiteral("dst"), 4, QString(),
                        QStringLiteral("en"));  // NOLINT(cppcoreguidelines-owning-memory): the tree owns it
  source->AddRole(1, QStringLiteral("A"));
  source->AddRole(3, QStringLiteral("C"));
  source->GetRoleAt(1)->SetDeleteStatus(true);
  source->SetAlarmSnoozeTime(30);
  source->SetOfflineType({QStringLiteral("cam")});
  source->SetPswdChangedTime(QStringLiteral("t"));
  target->AddRole(2, QStringLiteral("B"));
  target->SetUserNameModified(true);

  target->CopyUserSettings(source);
  EXPECT_EQ(target->GetUserUID(), 4);
  EXPECT_EQ(target->GetUserName(), QStringLiteral("dst"));
  EXPECT_TRUE(target->GetUserNameModified());
  EXPECT_EQ(target->GetUserPassword(), QStringLiteral("pw"));
  EXPECT_EQ(target->GetUserLanguage(), QStringLiteral("fr"));
  EXPECT_EQ(target->GetAlarmSnoozeTime(), 30);
  EXPECT_EQ(target->GetOfflineType(), QStringList{QStringLiteral("cam")});
  EXPECT_EQ(target->GetPswdChangedTime(), QStringLiteral("t"));
  ASSERT_EQ(target->NumRoles(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(target->GetRoleAt(i), source->GetRoleAt(i)) << "shared role objects would be freed twice";
    EXPECT_EQ(target->GetRoleAt(i)->GetUID(), source->GetRoleAt(i)->GetUID());
    EXPECT_EQ(target->GetRoleAt(i)->GetName(), source->GetRoleAt(i)->GetName());
    EXPECT_EQ(target->GetRoleAt(i)->GetDeleteStatus(), source->GetRoleAt(i)->GetDeleteStatus());
  }
  delete source;  // NOLINT(cppcoreguidelines-owning-memory): the copy must outlive its source
  EXPECT_EQ(target->GetRoleAt(1)->GetName(), QStringLiteral("C"));

  target->CopyUserSettings(target);
  EXPECT_EQ(target->NumRoles(), 2) << "copying onto itself keeps its roles";
}

TEST(CUserTreeItemTest, SortsWithoutRegardToCase) {
  GUI_APP_OR_SKIP();
  QTreeWidget tree;
  tree.setSortingEnabled(true);
  tree.sortItems(0, Qt::AscendingOrder);
  for (const char* name : {"bob", "Alice", "carol", "BOB2"}) {
    new CUserTreeItem(&tree, QString::fromLatin1(name), 0, QString(),
                      QString());  // NOLINT(cppcoreguidelines-owning-memory): the tree owns it
  }
  QStringList order;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) order << tree.topLevelItem(i)->text(0);
  EXPECT_EQ(order, (QStringList{QStringLiteral("Alice"), QStringLiteral("bob"), QStringLiteral("BOB2"),
                                QStringLiteral("carol")}));
  const CUserTreeItem upper(&tree, QStringLiteral("Same"), 0, QString(), QString());
  const CUserTreeItem lower(&tree, QStringLiteral("same"), 0, QString(), QString());
  EXPECT_FALSE(upper < lower);
  EXPECT_FALSE(lower < upper);
}

// A list load looks the icon up once and hands it to every row: the rows show the file's icon as
// each row's own look-up showed it, and a missing file still gives rows, with an empty icon.
TEST(CUserTreeItemTest, RowsShowTheIconTheirListLookedUp) {
  GUI_APP_OR_SKIP();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  const QString file = QStringLiteral("Packages/Resources/16x16TabStatusIcons/user_16x16.png");
  QTreeWidget tree;
  const QIcon missing = CUserTreeItem::UserIcon();
  EXPECT_TRUE(missing.isNull());
  const CUserTreeItem without(&tree, QStringLiteral("a"), 1, QString(), QString(), missing);
  EXPECT_TRUE(without.icon(0).isNull());
  EXPECT_EQ(without.text(0), QStringLiteral("a"));

  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(file));
  const QIcon found = CUserTreeItem::UserIcon();
  ASSERT_FALSE(found.isNull()) << "a miss is not remembered: the file is found once it is there";
  const CUserTreeItem with(&tree, QStringLiteral("b"), 2, QString(), QString(), found);
  const CUserTreeItem own(&tree, QStringLiteral("c"), 3, QString(), QString());
  for (const CUserTreeItem* row : {&with, &own}) {
    EXPECT_EQ(row->icon(0).pixmap(16, 16).toImage().pixel(8, 8), QColor(Qt::red).rgb())
        << row->text(0).toStdString();
  }
  QPixmapCache::remove(file);
  EXPECT_TRUE(QDir::setCurrent(before));
}

}  // namespace
