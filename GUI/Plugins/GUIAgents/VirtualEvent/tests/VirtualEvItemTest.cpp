// VirtualEvItemTest.cpp: the virtual-event item's copy of settings and its list of alarm sources.
#include "VirtualEvItem.h"

#include <gtest/gtest.h>

namespace {

CAlarmEntry* Source(const char* uid, int index, bool motion) {
  return new CAlarmEntry(QLatin1String(uid), QStringLiteral("n"), QStringLiteral("l"), QStringLiteral("p"),
                         QStringLiteral("t"), index, motion);
}

TEST(VirtualEvItemTest, NewItemHasDefaults) {
  CVirtualEvItem item(QStringLiteral("Name"), QStringLiteral("uid"), QStringLiteral("parent"), 3);
  EXPECT_EQ(item.GetVirtualEvName(), QStringLiteral("Name"));
  EXPECT_EQ(item.GetVirtualEvUID(), QStringLiteral("uid"));
  EXPECT_EQ(item.GetParentUID(), QStringLiteral("parent"));
  EXPECT_EQ(item.GetAlarmArrayIndex(), 3);
  EXPECT_EQ(item.GetVirtualEvSev(), 0);
  EXPECT_TRUE(item.GetVirtualEvDesc().isEmpty());
  EXPECT_TRUE(item.GetVirtualEvCamList().isEmpty());
  EXPECT_EQ(item.GetVirtualEvPreAlarm(), 0);
  EXPECT_EQ(item.GetVirtualEvPostAlarm(), 0);
  EXPECT_EQ(item.NumAlarmEntry(), 0);
}

TEST(VirtualEvItemTest, AlarmEntryOutsideTheListIsNull) {
  CVirtualEvItem item(QString(), QString(), QString(), -1);
  item.AddAlarmEntry(Source("a", -1, false));
  item.AddAlarmEntry(Source("b", 2, true));
  ASSERT_EQ(item.NumAlarmEntry(), 2);
  EXPECT_EQ(item.GetAlarmEntry(0)->GetUID(), QStringLiteral("a"));
  EXPECT_EQ(item.GetAlarmEntry(1)->GetUID(), QStringLiteral("b"));
  EXPECT_EQ(item.GetAlarmEntry(2), nullptr);
  EXPECT_EQ(item.GetAlarmEntry(-1), nullptr);
  item.ClearAllEntries();
  EXPECT_EQ(item.NumAlarmEntry(), 0);
  EXPECT_EQ(item.GetAlarmEntry(0), nullptr);
}

TEST(VirtualEvItemTest, CopyKeepsIdentityAndDeepCopiesSources) {
  CVirtualEvItem source(QStringLiteral("Src"), QStringLiteral("src-uid"), QStringLiteral("src-parent"), 7);
  source.SetVirtualEvSev(4);
  source.SetVirtualEvDesc(QStringLiteral("desc"));
  source.SetVirtualEvCamList(QStringLiteral("cam1;cam2"));
  source.SetVirtualEvPreAlarm(5);
  source.SetVirtualEvPostAlarm(9);
  source.AddAlarmEntry(Source("a", -1, false));
  source.AddAlarmEntry(Source("b", 2, true));

  CVirtualEvItem target(QStringLiteral("Dst"), QStringLiteral("dst-uid"), QStringLiteral("dst-parent"), 1);
  target.AddAlarmEntry(Source("old", 0, false));
  target.CopyVirtualEvItemSettings(&source);

  EXPECT_EQ(target.GetVirtualEvName(), QStringLiteral("Dst"));
  EXPECT_EQ(target.GetVirtualEvUID(), QStringLiteral("dst-uid"));
  EXPECT_EQ(target.GetParentUID(), QStringLiteral("dst-parent"));
  EXPECT_EQ(target.GetAlarmArrayIndex(), 1);
  EXPECT_EQ(target.GetVirtualEvSev(), 4);
  EXPECT_EQ(target.GetVirtualEvDesc(), QStringLiteral("desc"));
  EXPECT_EQ(target.GetVirtualEvCamList(), QStringLiteral("cam1;cam2"));
  EXPECT_EQ(target.GetVirtualEvPreAlarm(), 5);
  EXPECT_EQ(target.GetVirtualEvPostAlarm(), 9);
  ASSERT_EQ(target.NumAlarmEntry(), 2);
  ASSERT_EQ(source.NumAlarmEntry(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(target.GetAlarmEntry(i), source.GetAlarmEntry(i));
    EXPECT_EQ(target.GetAlarmEntry(i)->GetUID(), source.GetAlarmEntry(i)->GetUID());
    EXPECT_EQ(target.GetAlarmEntry(i)->GetIndex(), source.GetAlarmEntry(i)->GetIndex());
    EXPECT_EQ(target.GetAlarmEntry(i)->IsCameraMotionService(),
              source.GetAlarmEntry(i)->IsCameraMotionService());
  }
  // The copies are the target's own: changing one leaves the source's alone.
  target.GetAlarmEntry(0)->SetUID(QStringLiteral("changed"));
  EXPECT_EQ(source.GetAlarmEntry(0)->GetUID(), QStringLiteral("a"));
  // A copy from itself changes nothing.
  target.CopyVirtualEvItemSettings(&target);
  EXPECT_EQ(target.NumAlarmEntry(), 2);
}

}  // namespace
