// ZtScheduleItemTest.cpp: the schedule engine's items and their catalog: the item's four fields, the
// catalog's order of entries and header, reading items at any depth, positions and pages.
#include "System/ZtScheduleItem.h"

#include "System/PageHeader.h"
#include "System/RkException.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;
using vttest::Outline;

namespace {

// AddEntry takes a reference of its own, so the one from new is given up here and the catalog is
// left as the sole owner. Tests that count references rely on this.
void Add(ZtScheduleItemCatalog& catalog, const char* id) {
  ZtScheduleItem* item = new ZtScheduleItem(id, "2009-03-01T12:00:00", "2009-03-01T13:00:00");
  EXPECT_EQ(catalog.AddEntry(item), 1);
  item->Release(-1);
}

// GetEntry adds a reference for the caller, so each item is released once its id is copied.
std::vector<std::string> Ids(ZtScheduleItemCatalog& catalog) {
  std::vector<std::string> ids;
  for (unsigned int i = 0; i < catalog.GetNumberOfEntries(); ++i) {
    ZtScheduleItem* item = catalog.GetEntry(i, nullptr);
    ids.push_back(item->id);
    item->Release(-1);
  }
  return ids;
}

// An item that always fails to write, used to reach the catalog's failure path.
class BrokenItem : public ZtScheduleItem {
 public:
  RK_BOOL ToXML(XMLElement&) override { return 0; }
};

}  // namespace

TEST(ZtScheduleItemTest, WritesItsFourTextsAlwaysAndNotItsState) {
  New<ZtScheduleItem> item;
  // Unlike the page records, an item writes its fields even when they are empty.
  EXPECT_EQ(vttest::Written(*item),
            (std::vector<std::string>{"id=", "startTimeStr=", "endTimeStr=", "eventURI="}));
  ZtScheduleItem made("i", "s", "e");
  EXPECT_EQ(made.eventURI, "");
  EXPECT_EQ(made.transition, 0);
  EXPECT_FALSE(made.active);
  made.active = true;
  made.transition = 1;
  made.eventURI = "uuid:a/ev";
  EXPECT_EQ(vttest::Written(made),
            (std::vector<std::string>{"id=i", "startTimeStr=s", "endTimeStr=e", "eventURI=uuid:a/ev"}));
  // Reading replaces the whole item: fields absent from the XML become empty, and active and
  // transition, which are never written, go back to false and 0.
  EXPECT_EQ(vttest::Read(made, "<eventURI>u</eventURI>"), 1);
  EXPECT_EQ(made.id, "");
  EXPECT_EQ(made.startTimeStr, "");
  EXPECT_EQ(made.eventURI, "u");
  EXPECT_FALSE(made.active);
  EXPECT_EQ(made.transition, 0);
}

TEST(ZtScheduleItemCatalogTest, WritesEntriesBeforeTheHeaderAndReadsItemsAtAnyDepth) {
  New<ZtScheduleItemCatalog> catalog;
  Add(*catalog, "a");
  Add(*catalog, "b");
  catalog->SetTotalEntries(2);
  EXPECT_EQ(
      Outline(*catalog),
      "entries(scheduleItem(id=a startTimeStr=2009-03-01T12:00:00 endTimeStr=2009-03-01T13:00:00 eventURI) "
      "scheduleItem(id=b startTimeStr=2009-03-01T12:00:00 endTimeStr=2009-03-01T13:00:00 eventURI)) "
      "pageHeader(totalEntries=2)");
  New<ZtScheduleItemCatalog> read;
  // This entry must be gone after the read, which shows that reading replaces the list and does
  // not append to it.
  Add(*read, "stale");
  // One item sits directly under the root and one inside an unrelated element; both are found, in
  // document order, without an "entries" parent.
  ASSERT_EQ(vttest::Read(*read,
                         "<scheduleItem><id>x</id></scheduleItem><deep><scheduleItem><id>y</id>"
                         "</scheduleItem></deep><pageHeader><nextEntry>2</nextEntry></pageHeader>"),
            1);
  EXPECT_EQ(Ids(*read), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(read->GetNextEntry(), 2u);
  std::string text;
  // The round trip also has to clear what the previous read left: the outlines match only if x, y
  // and the nextEntry of 2 are gone.
  ASSERT_EQ(catalog->ToStr("catalog", text), 1);
  zttest::Tree tree(text.c_str());
  ASSERT_EQ(read->FromXML(tree.root), 1);
  EXPECT_EQ(Outline(*read), Outline(*catalog));

  BrokenItem* broken = new BrokenItem();
  catalog->AddEntry(broken);
  broken->Release(-1);
  // The old text shows that a failed ToStr leaves the caller's string alone, although two good
  // items come before the broken one.
  text = "old";
  EXPECT_EQ(catalog->ToStr("catalog", text), 0);
  EXPECT_EQ(text, "old");
}

TEST(ZtScheduleItemCatalogTest, PositionsPastTheEndAreRefused) {
  New<ZtScheduleItemCatalog> catalog;
  Add(*catalog, "a");
  Add(*catalog, "b");
  // A marker that is never dereferenced: if the refused call wrote to out, the comparison below
  // would notice. With two entries the valid positions are 0 and 1.
  ZtScheduleItem* out = reinterpret_cast<ZtScheduleItem*>(0x1);
  vttest::ExpectInvalidArg([&] { catalog->GetEntry(2, &out); }, "i", "ZtScheduleItemCatalog::GetEntry",
                           "ZtScheduleItemCatalog");
  EXPECT_EQ(out, reinterpret_cast<ZtScheduleItem*>(0x1));
  // The item comes back both as the result and through out, but with one added reference: one for
  // the catalog plus one for the caller makes 2.
  ZtScheduleItem* got = catalog->GetEntry(1, &out);
  EXPECT_EQ(got, out);
  EXPECT_EQ(got->AddRef(0), 2);
  // RemoveEntry hands the catalog's reference to the caller, so a single Release destroys the
  // item. "b" then moves to position 0, where DeleteEntry drops it; got keeps it alive until the
  // last line.
  ZtScheduleItem* removed = catalog->RemoveEntry(0);
  EXPECT_EQ(removed->id, "a");
  EXPECT_EQ(removed->Release(-1), 0);
  catalog->DeleteEntry(0);
  EXPECT_EQ(catalog->GetNumberOfEntries(), 0u);
  EXPECT_EQ(got->Release(-1), 0);
}

TEST(ZtScheduleItemCatalogTest, PagesShareItemsAndStopAtTheTotal) {
  New<ZtScheduleItemCatalog> catalog;
  for (const char* id : {"a", "b", "c"}) Add(*catalog, id);
  catalog->SetTotalEntries(3);
  catalog->SetQueryId("q", 6);
  New<ZtScheduleItemCatalog> page;
  // Five entries are asked for from position 1 and two exist. The page ends at 1 + 2 = 3, which is
  // the total, so next is 0: nothing follows.
  catalog->GetSubCatalog(page.p, 1, 5);
  EXPECT_EQ(Ids(*page), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(page->GetNextEntry(), 0u);
  New<PageHeader> request;
  request->SetNextEntry(0);
  request->SetMaxEntries(2);
  // The total may exceed the entries held. The page now ends at 0 + 2 = 2, below 10, so next is 2.
  // The page object is reused, and its earlier entries are replaced.
  catalog->SetTotalEntries(10);
  catalog->GetSubCatalog(page.p, request.p);
  EXPECT_EQ(Ids(*page), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(page->GetNextEntry(), 2u);
  std::string id;
  unsigned int number = 0;
  page->GetQueryId(id, &number);
  EXPECT_EQ(id + "/" + std::to_string(number), "q/6");
  // A start past the end gives an empty page, not an exception as GetEntry does. In 32 bits
  // 0xFFFFFFFF + 4 would wrap to 3, which looks like a valid next position.
  catalog->GetSubCatalog(page.p, 0xFFFFFFFFu, 4);
  EXPECT_EQ(page->GetNextEntry(), 0u);
  EXPECT_EQ(page->GetNumberOfEntries(), 0u);

  // Clearing empties the header, query id included.
  catalog->ClearEntries();
  catalog->GetQueryId(id, &number);
  EXPECT_EQ(id, "");
  EXPECT_EQ(catalog->GetTotalEntries(), 0u);

  PageHeader* header = new PageHeader();
  // GetPageHeader returns a counted reference, so old outlives its replacement; the catalog drops
  // its own share, and the final Release reaches 0.
  PageHeader* old = catalog->GetPageHeader();
  catalog->SetPageHeader(header);
  header->Release(-1);
  EXPECT_EQ(old->Release(-1), 0);
}
