// ZtPtrListTest.cpp: iterators follow the list's inserts, removals and clears.
#include "System/ZtPtrList.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks that iterators on a pointer list keep a defined place while the list changes under them,
// and that bad indexes are refused. Lists are filled with pointers into this static array, whose
// values equal their indexes, so the value read through an iterator tells which item it stands on.
int g_items[6] = {0, 1, 2, 3, 4, 5};

// n must not exceed 6, the size of g_items; a list of 4 leaves item 5 free to serve as the
// newcomer.
ZtPtrList<int> MakeList(int n) {
  ZtPtrList<int> list;
  for (int i = 0; i < n; ++i) list.append(&g_items[i]);
  return list;
}

// The value an iterator stands on, -1 at the end.
int ValueOf(const ZtPtrListIterator<int>& it) { return it.current() != nullptr ? *it.current() : -1; }

TEST(ZtPtrListTest, IteratorsFollowChanges) {
  const struct {
    const char* what;
    int start;  // index the iterator stands on (4 = end of the 4-item list)
    std::function<void(ZtPtrList<int>&)> change;
    int expected;  // value the iterator stands on afterwards, -1 = end
  } kCases[] = {
      {"insert before keeps the item", 2, [](ZtPtrList<int>& l) { l.insert(1, &g_items[5]); }, 2},
      {"insert at its place keeps the item", 2, [](ZtPtrList<int>& l) { l.insert(2, &g_items[5]); }, 2},
      {"insert behind keeps the item", 2, [](ZtPtrList<int>& l) { l.insert(3, &g_items[5]); }, 2},
      {"prepend keeps the item", 0, [](ZtPtrList<int>& l) { l.prepend(&g_items[5]); }, 0},
      {"append keeps the end at the end", 4, [](ZtPtrList<int>& l) { l.append(&g_items[5]); }, -1},
      {"removing its item moves it to the next", 1, [](ZtPtrList<int>& l) { l.remove(1); }, 2},
      {"removing the last item it stands on moves it to the end", 3, [](ZtPtrList<int>& l) { l.remove(3); },
       -1},
      {"removing an item before keeps its item", 2, [](ZtPtrList<int>& l) { l.remove(0); }, 2},
      {"removing an item behind keeps its item", 2, [](ZtPtrList<int>& l) { l.remove(3); }, 2},
      {"removeRef of its item moves it to the next", 0, [](ZtPtrList<int>& l) { l.removeRef(&g_items[0]); },
       1},
      {"take of its item moves it to the next", 2, [](ZtPtrList<int>& l) { l.take(2); }, 3},
      {"clear moves it to the end", 1, [](ZtPtrList<int>& l) { l.clear(); }, -1},
      {"a refused insert changes nothing", 1, [](ZtPtrList<int>& l) { l.insert(5, &g_items[5]); }, 1},
      {"a refused remove changes nothing", 1, [](ZtPtrList<int>& l) { l.remove(4); }, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ZtPtrList<int> list = MakeList(4);
    ZtPtrListIterator<int> it(list);
    it.toFirst();
    // With start 4 the steps go from 0 over 1, 2 and 3 to past the last item, where current() is
    // null.
    for (int i = 0; i < c.start; ++i) ++it;
    c.change(list);
    EXPECT_EQ(ValueOf(it), c.expected);
  }
}

TEST(ZtPtrListTest, RemovingWhileWalkingVisitsEveryOtherItemOnce) {
  ZtPtrList<int> list = MakeList(6);
  int visited = 0;
  // No step in the loop header: after a removal the iterator already stands on the next item, so a
  // further ++ would skip it. Removing 0 leads to 1, ++ to 2, removing 2 to 3, and so on.
  for (ZtPtrListIterator<int> it(list); it.current() != nullptr;) {
    ++visited;
    if (*it.current() % 2 == 0) {
      list.removeRef(it.current());  // the iterator moves to the next by itself
    } else {
      ++it;
    }
  }
  EXPECT_EQ(visited, 6);
  // Stops the test on a wrong count, because the lines below dereference what at() returns.
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(*list.at(0), 1);
  EXPECT_EQ(*list.at(2), 5);
}

TEST(ZtPtrListTest, BoundsAndLifetime) {
  ZtPtrList<int> list = MakeList(2);
  EXPECT_EQ(list.at(-1), nullptr);
  EXPECT_EQ(list.at(2), nullptr);
  EXPECT_EQ(list.take(2), nullptr);
  EXPECT_EQ(list.count(), 2);
  EXPECT_FALSE(list.insert(-1, &g_items[3]));
  EXPECT_TRUE(list.insert(2, &g_items[3]));  // at count(): an append
  EXPECT_EQ(list.last(), &g_items[3]);

  auto* gone = new ZtPtrList<int>(MakeList(2));
  ZtPtrListIterator<int> it(*gone);
  // The delete must detach this copy as well, not just the iterator it was made from.
  ZtPtrListIterator<int> copy(it);
  delete gone;  // the iterators are detached, not left dangling
  EXPECT_EQ(it.current(), nullptr);
  EXPECT_EQ(++copy, nullptr);

  // A copied list shares no iterator with its source.
  ZtPtrList<int> source = MakeList(3);
  ZtPtrListIterator<int> onSource(source);
  ZtPtrList<int> copied = source;
  // If the copy had taken over onSource, this clear would move it to the end and ValueOf would
  // give -1.
  copied.clear();
  EXPECT_EQ(ValueOf(onSource), 0);
}

}  // namespace
