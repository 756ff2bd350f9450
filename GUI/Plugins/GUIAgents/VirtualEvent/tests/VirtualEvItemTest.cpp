// VirtualEvItemTest.cpp: the virtual-event item's copy of settings and its list of alarm sources.
#include "VirtualEvItem.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace {

// Checks the virtual-event item on its own, without an agent or a device: its defaults, the bounds
// of its source list, the copy of settings and the place of each operation in the virtual table.
// The tests hand freshly allocated sources to an item and do not delete them, since the item takes
// them over. The last test guards a binary contract: callers built apart reach the operations by
// slot number, so a changed order would still compile but call the wrong one.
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
  // The index of -1 is the item's alarm-array index and has no bearing on the positions used with
  // GetAlarmEntry below.
  CVirtualEvItem item(QString(), QString(), QString(), -1);
  item.AddAlarmEntry(Source("a", -1, false));
  item.AddAlarmEntry(Source("b", 2, true));
  ASSERT_EQ(item.NumAlarmEntry(), 2);
  EXPECT_EQ(item.GetAlarmEntry(0)->GetUID(), QStringLiteral("a"));
  EXPECT_EQ(item.GetAlarmEntry(1)->GetUID(), QStringLiteral("b"));
  EXPECT_EQ(item.GetAlarmEntry(2), nullptr);
  EXPECT_EQ(item.GetAlarmEntry(-1), nullptr);
  // Clearing must also shrink the range that GetAlarmEntry accepts, so position 0, valid a moment
  // ago, has to give null afterwards.
  item.ClearAllEntries();
  EXPECT_EQ(item.NumAlarmEntry(), 0);
  EXPECT_EQ(item.GetAlarmEntry(0), nullptr);
}

TEST(VirtualEvItemTest, CopyKeepsIdentityAndDeepCopiesSources) {
  // Identity and settings both differ from the target's, so a field copied by mistake and a field
  // left out would each show.
  CVirtualEvItem source(QStringLiteral("Src"), QStringLiteral("src-uid"), QStringLiteral("src-parent"), 7);
  source.SetVirtualEvSev(4);
  source.SetVirtualEvDesc(QStringLiteral("desc"));
  source.SetVirtualEvCamList(QStringLiteral("cam1;cam2"));
  source.SetVirtualEvPreAlarm(5);
  source.SetVirtualEvPostAlarm(9);
  source.AddAlarmEntry(Source("a", -1, false));
  source.AddAlarmEntry(Source("b", 2, true));

  CVirtualEvItem target(QStringLiteral("Dst"), QStringLiteral("dst-uid"), QStringLiteral("dst-parent"), 1);
  // The target starts with a source of its own; the count of 2 expected later, rather than 3,
  // proves that the copy replaces the list instead of extending it.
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
  // Asserted rather than expected, because the loop dereferences both entries at each position and
  // would crash on a short list.
  ASSERT_EQ(target.NumAlarmEntry(), 2);
  ASSERT_EQ(source.NumAlarmEntry(), 2);
  for (int i = 0; i < 2; ++i) {
    // Different addresses with equal contents are what make this a deep copy; sharing the pointers
    // would pass the content checks alone.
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
  // Without the early return for the same item, the list would have been cleared first and the
  // count would be 0.
  EXPECT_EQ(target.NumAlarmEntry(), 2);
}

}  // namespace

namespace {

// The slot of a virtual operation: the Itanium ABI's pointer to a virtual member holds one more than
// its byte offset in the table.
template <class F>
std::ptrdiff_t SlotOf(F member) {
  // Under this ABI a pointer to member function is two words, the function part and an adjustment
  // of the object pointer. The decoding below means nothing for another layout, so the build stops
  // there.
  static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t), "a member pointer of the Itanium ABI");
  std::ptrdiff_t words[2];
  std::memcpy(words, &member, sizeof(words));
  // With 8-byte pointers, an operation in slot 2 lies at byte 16 of the table and is represented
  // as 17, so (17 - 1) / 8 gives 2.
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// The administration's names reach the same class, whose operations keep the order the
// administration calls them by (after the two destructor slots).
TEST(VirtualEvItemTest, TheAdministrationsNamesAreTheSameClassInItsSlotOrder) {
  static_assert(std::is_same_v<CVirtualZtItem, CVirtualEvItem>);
  using I = CVirtualEvItem;
  // The entries follow the declaration order of the class. Moving an operation, or inserting a new
  // one among them, shifts the slots behind it and fails the comparison.
  const std::ptrdiff_t order[] = {SlotOf(&I::CopyVirtualEvItemSettings),
                                  SlotOf(&I::ClearAllEntries),
                                  SlotOf(&I::GetParentUID),
                                  SlotOf(&I::SetParentUID),
                                  SlotOf(&I::GetAlarmArrayIndex),
                                  SlotOf(&I::SetAlarmArrayIndex),
                                  SlotOf(&I::GetVirtualEvUID),
                                  SlotOf(&I::SetVirtualEvUID),
                                  SlotOf(&I::GetVirtualEvName),
                                  SlotOf(&I::SetVirtualEvName),
                                  SlotOf(&I::GetVirtualEvSev),
                                  SlotOf(&I::SetVirtualEvSev),
                                  SlotOf(&I::GetVirtualEvDesc),
                                  SlotOf(&I::SetVirtualEvDesc),
                                  SlotOf(&I::GetVirtualEvCamList),
                                  SlotOf(&I::SetVirtualEvCamList),
                                  SlotOf(&I::GetVirtualEvPreAlarm),
                                  SlotOf(&I::SetVirtualEvPreAlarm),
                                  SlotOf(&I::GetVirtualEvPostAlarm),
                                  SlotOf(&I::SetVirtualEvPostAlarm),
                                  SlotOf(&I::NumAlarmEntry),
                                  SlotOf(&I::AddAlarmEntry),
                                  SlotOf(&I::GetAlarmEntry)};
  // Slots 0 and 1 belong to the virtual destructor, so entry 0 must be in slot 2 and the last,
  // entry 22, in slot 24.
  for (std::size_t i = 0; i < std::size(order); ++i)
    EXPECT_EQ(order[i], static_cast<std::ptrdiff_t>(i + 2)) << i;

  CVirtualZtItem item(QStringLiteral("Name"), QString(), QString(), -1);
  // Values go in through one set of names and are read back through the other, which shows that
  // the forwarding functions pair up correctly.
  item.SetVirtualZtName(QStringLiteral("Other"));
  item.SetVirtualZtUID(QStringLiteral("uid"));
  item.SetVirtualZtSev(2);
  item.SetVirtualZtDesc(QStringLiteral("d"));
  item.SetVirtualZtCamList(QStringLiteral("uuid:a/uuid:b"));
  item.SetVirtualZtPreAlarm(5);
  item.SetVirtualZtPostAlarm(7);
  EXPECT_EQ(item.GetVirtualEvName(), QStringLiteral("Other"));
  EXPECT_EQ(item.GetVirtualEvUID(), QStringLiteral("uid"));
  EXPECT_EQ(item.GetVirtualEvSev(), 2);
  EXPECT_EQ(item.GetVirtualEvDesc(), QStringLiteral("d"));
  EXPECT_EQ(item.GetVirtualEvCamList(), QStringLiteral("uuid:a/uuid:b"));
  EXPECT_EQ(item.GetVirtualEvPreAlarm(), 5);
  EXPECT_EQ(item.GetVirtualEvPostAlarm(), 7);
  CVirtualZtItem copy(QStringLiteral("Copy"), QString(), QString(), -1);
  item.AddAlarmEntry(Source("a", 1, false));
  copy.CopyVirtualZtItemSettings(&item);
  EXPECT_EQ(copy.GetVirtualZtName(), QStringLiteral("Copy"));
  EXPECT_EQ(copy.GetVirtualZtSev(), 2);
  EXPECT_EQ(copy.GetVirtualZtDesc(), QStringLiteral("d"));
  EXPECT_EQ(copy.GetVirtualZtCamList(), QStringLiteral("uuid:a/uuid:b"));
  EXPECT_EQ(copy.GetVirtualZtPreAlarm(), 5);
  EXPECT_EQ(copy.GetVirtualZtPostAlarm(), 7);
  EXPECT_EQ(copy.NumAlarmEntry(), 1);
  // The UID was set on the source item only; an empty one here shows that the forwarded copy
  // leaves identity alone as well.
  EXPECT_TRUE(copy.GetVirtualZtUID().isEmpty());
}

}  // namespace
