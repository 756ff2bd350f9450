// ZtObjListTest.cpp: object lists, pages of paged replies and serializable member lists.
#include "System/SerializableList.h"
#include "System/ZtObjList.h"
#include "System/ZtObjListPage.h"

#include "ZtTesting/Exception.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// A small counted value: one "name" child; a name "bad" fails to read.
class ListItem : public zttest::XmlObject {
 public:
  static CRkGuid Guid() { return CRkGuid(0x0B1E0001u, 0x1, 0x2, 0x0102030405060708ull); }
  RK_BOOL ToXML(XMLElement& element) override {
    if (name == "unwritable") return 0;
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement child;
    child.Create(doc, "name", name.c_str());
    element.AppendElement(child);
    return 1;
  }
  RK_BOOL FromXML(XMLElement& element) override {
    XMLElement child;
    if (element.GetElementByNameIdx("name", 0, child) == 0) return 0;
    name = child.GetElementValue();
    return name == "bad" ? 0 : 1;
  }
  ListItem& Clone(const ListItem& other) {
    name = other.name;
    return *this;
  }
  int Refs() {
    AddRef(1);
    return Release(-1);
  }

  std::string name;
};

/// Stand-in for the page response of the value types library.
class FakeResp : public ListItem {
 public:
  FakeResp& Clone(const FakeResp& other) {
    name = other.name;
    return *this;
  }
};

typedef CZtObjList<ListItem> List;
typedef CZtObjListPage<ListItem, ZT_OBJ_LIST::COlAlloc<ListItem>, ZT_OBJ_LIST::COlAlloc<FakeResp>> Page;

ListItem* NewItem(const char* name) {
  ListItem* item = new ListItem();
  item->name = name;
  return item;
}

}  // namespace

TEST(CZtObjListTest, NullTagWritesItemElements) {
  List list(nullptr);
  ListItem* a = NewItem("a");
  list.Push(a);
  a->Release(-1);
  zttest::Tree d("<list/>");
  EXPECT_EQ(list.ToXML(d.root), 1);
  EXPECT_EQ(zttest::PrintFlat(d.root), "<list><item><name>a</name></item></list>");
  list.SetObjTag("x");
  list.SetObjTag(nullptr);
  EXPECT_EQ(list.GetObjTag(), "item");
}

TEST(CZtObjListTest, PushAddsAReferenceThatTheListGivesBack) {
  ListItem* item = NewItem("p");
  {
    List* list = new List("item");
    list->Push(item);
    EXPECT_EQ(item->Refs(), 2);
    EXPECT_EQ((*list)[0], item);
    EXPECT_EQ(item->Refs(), 2) << "operator[] adds no reference";
    list->Release(-1);
  }
  EXPECT_EQ(item->Refs(), 1);
  item->Release(-1);
}

TEST(CZtObjListTest, EmptyListAndIndexPastTheEndChangeNothing) {
  List list("item");
  EXPECT_EQ(list.Pop(), nullptr);
  EXPECT_EQ(list.PopFront(), nullptr);
  for (const char* n : {"a", "b", "c"}) list.Push(nullptr)->name = n;
  EXPECT_EQ(list.Delete(5), 0);
  EXPECT_EQ(list.Remove(3), nullptr);
  EXPECT_EQ(list[3], nullptr);
  EXPECT_EQ(list.Size(), 3u);
  list.PushFront(nullptr)->name = "z";
  EXPECT_EQ(list[0]->name, "z");
  ListItem* removed = list.Remove(1);
  EXPECT_EQ(removed->name, "a");
  removed->Release(-1);
  EXPECT_EQ(list.Delete(0), 1);
  EXPECT_EQ(list.Size(), 2u);
}

TEST(CZtObjListTest, ReaderKeepsGoodItemsAndDropsFailingOnes) {
  const struct {
    const char* xml;
    RK_BOOL result;
    std::vector<std::string> names;
  } kCases[] = {
      {"<l><item><name>a</name></item><other/><item><name>b</name></item></l>", 1, {"a", "b"}},
      {"<l><item><name>a</name></item><other/><item><name>bad</name></item></l>", 0, {"a"}},
      {"<l><item><name>bad</name></item><item><name>c</name></item></l>", 0, {"c"}},
      {"<l/>", 1, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    List list("item");
    list.Push(nullptr)->name = "old";
    zttest::Tree d(c.xml);
    EXPECT_EQ(list.FromXML(d.root), c.result);
    std::vector<std::string> names;
    for (unsigned i = 0; i < list.Size(); ++i) names.push_back(list[i]->name);
    EXPECT_EQ(names, c.names);
  }
}

TEST(CZtObjListTest, WriterLeavesOutItemsThatFailToWrite) {
  List list("item");
  list.Push(nullptr)->name = "a";
  list.Push(nullptr)->name = "unwritable";
  zttest::Tree d("<l/>");
  EXPECT_EQ(list.ToXML(d.root), 0);
  EXPECT_EQ(zttest::PrintFlat(d.root), "<l><item><name>a</name></item></l>");
}

TEST(CZtObjListTest, AssignmentSharesItemsAndCloneCopiesThem) {
  List source("entry");
  source.Push(nullptr)->name = "one";
  List shared("item");
  shared = source;
  List copied("item");
  copied.Clone(source);
  source[0]->name = "changed";
  EXPECT_EQ(shared[0]->name, "changed");
  EXPECT_EQ(shared.GetObjTag(), "entry");
  EXPECT_EQ(copied[0]->name, "one");
  EXPECT_EQ(copied.GetObjTag(), "entry");
  EXPECT_EQ(source[0]->Refs(), 2);
  auto& same = shared;  // through a reference: clang warns on "x = x"
  shared = same;
  EXPECT_EQ(shared.Size(), 1u);
  List constructed(source);
  EXPECT_EQ(constructed[0], source[0]) << "the copy constructor shares too";
  EXPECT_EQ(constructed.GetObjTag(), "entry");
}

TEST(CZtObjListTest, QueryInterfaceAnswersItsTwoFaces) {
  List list("item");
  void* out = nullptr;
  EXPECT_EQ(list.QueryInterface(220, &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(&list));
  EXPECT_EQ(list.QueryInterface(10, &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(&list));
  EXPECT_EQ(list.QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(list.QueryInterface(IXMLSerializable::Guid(), nullptr), -9);
  EXPECT_EQ(list.QueryInterface(12345, &out), -2);
  EXPECT_EQ(out, nullptr);
}

TEST(CZtObjListTest, StreamOperatorsLetFrameworkExceptionsThrough) {
  // A list element bound to no node: the document lookup fails inside.
  List list("item");
  list.Push(nullptr)->name = "a";
  XMLElement unbound;
  EXPECT_EQ(list.ToXML(unbound), 0);
  EXPECT_THROW(list >> unbound, CRkException);
}

TEST(CZtObjListTest, TransferAndStringFormRoundTrip) {
  List a("item");
  a.Push(nullptr)->name = "x";
  List b("item");
  b.Push(nullptr)->name = "y";
  a.Transfer(b);
  EXPECT_EQ(b.Size(), 0u);
  const std::string text = a.ToStr("users");
  List back("item");
  EXPECT_EQ(back.FromStr(text.c_str()), 1);
  ASSERT_EQ(back.Size(), 2u);
  EXPECT_EQ(back[1]->name, "y");
  EXPECT_EQ(back.FromStr("<unclosed"), 0);
}

TEST(COlAllocTest, AllocatorFailuresCarryTheAllocatorsName) {
  // A class GUID that no library map lists: the loader's failure is the cause.
  ZT_OBJ_LIST::COlLoadClassAlloc<ListItem> byGuid;
  const zttest::Fault f = zttest::FaultFrom([&] { byGuid.New(); });
  EXPECT_EQ(f.code, -5);
  EXPECT_EQ(f.msg, 0x23007533u);
  EXPECT_EQ(f.catalogue, "System/MsgSystemGen");
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[0], std::to_string(sizeof(ListItem)));
  EXPECT_EQ(f.params[1], "COlLoadClassAlloc<TpObj>::New()");
  EXPECT_NE(f.cause, nullptr);
  EXPECT_NE(f.throwFile.find("ZtObjList"), std::string::npos);
}

namespace {
struct Unconstructible : ListItem {
  Unconstructible() { throw std::bad_alloc(); }
};
}  // namespace

TEST(COlAllocTest, ForeignFailureUsesTheNameWithoutCause) {
  CZtObjList<Unconstructible> list("item");
  const zttest::Fault f = zttest::FaultFrom([&] { list.Push(nullptr); });
  EXPECT_EQ(f.code, -5);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[1], "COleAlloc<TpObj>::New()");
  EXPECT_EQ(f.cause, nullptr);
  EXPECT_EQ(list.Size(), 0u);
}

TEST(CZtObjListPageTest, ReadsItemsAndTheFirstPageResponse) {
  Page page;
  zttest::Tree d(
      "<reply><pageResp><name>first</name></pageResp><item><name>a</name></item>"
      "<pageResp><name>second</name></pageResp><item><name>b</name></item></reply>");
  EXPECT_EQ(page.FromXML(d.root), 1);
  EXPECT_EQ(page.Size(), 2u);
  ASSERT_NE(page.GetPageResp(), nullptr);
  EXPECT_EQ(page.GetPageResp()->name, "first");

  zttest::Tree again("<reply><item><name>c</name></item><pageResp><name>next</name></pageResp></reply>");
  EXPECT_EQ(page.FromXML(again.root), 1);
  EXPECT_EQ(page.GetPageResp()->name, "next");

  zttest::Tree last("<reply><item><name>z</name></item></reply>");
  EXPECT_EQ(page.FromXML(last.root), 1);
  EXPECT_EQ(page.Size(), 1u);
  EXPECT_EQ(page.GetPageResp(), nullptr);
}

TEST(CZtObjListPageTest, AnswerIsThePageResponsesAndABadItemIsDropped) {
  Page page;
  zttest::Tree d(
      "<reply><item><name>bad</name></item><item><name>b</name></item>"
      "<pageResp><name>bad</name></pageResp></reply>");
  EXPECT_EQ(page.FromXML(d.root), 0);
  EXPECT_EQ(page.Size(), 1u);
}

TEST(CZtObjListPageTest, WritesOnlyItsItemsAndClearDropsTheResponse) {
  Page page;
  zttest::Tree d("<reply><pageResp><name>r</name></pageResp><item><name>a</name></item></reply>");
  page << d.root;
  zttest::Tree out("<out/>");
  page >> out.root;
  EXPECT_EQ(zttest::PrintFlat(out.root), "<out><item><name>a</name></item></out>");
  Page copy;
  copy.Clone(page);
  Page shared(page);
  EXPECT_EQ(shared.GetPageResp(), page.GetPageResp());
  page.Clear();
  EXPECT_EQ(page.GetPageResp(), nullptr);
  EXPECT_EQ(page.Size(), 0u);
  ASSERT_NE(copy.GetPageResp(), nullptr);
  EXPECT_EQ(copy.GetPageResp()->name, "r");
}

TEST(SerializableListTest, ReaderAppendsMatchingDescendantsAtAnyDepth) {
  SerializableList<ListItem> list;
  list.SetItemTag("property");
  ListItem* held = NewItem("held");
  list.Push(held);
  held->Release(-1);
  zttest::Tree d(
      "<props><property><name>a</name></property><group><property><name>b</name></property>"
      "</group><other/></props>");
  EXPECT_EQ(list.FromXML(d.root), 1);
  ASSERT_EQ(list.Size(), 3);
  const char* expected[] = {"held", "a", "b"};
  for (int i = 0; i < 3; ++i) {
    ListItem* item = list[i];
    EXPECT_EQ(item->name, expected[i]);
    item->Release(-1);
  }
}

TEST(SerializableListTest, IndexingHandsOutANewReference) {
  SerializableList<ListItem> list;
  ListItem* item = NewItem("r");
  list.Push(item);
  ListItem* got = list[0];
  EXPECT_EQ(got, item);
  EXPECT_EQ(item->Refs(), 3);
  got->Release(-1);
  EXPECT_EQ(list[-1], nullptr);
  EXPECT_EQ(list[list.Size()], nullptr);
  list.Clear();
  EXPECT_EQ(item->Refs(), 1);
  item->Release(-1);
}

TEST(SerializableListTest, WriterInsertAssignmentAndBounds) {
  SerializableList<ListItem> list;
  ListItem* a = NewItem("a");
  ListItem* b = NewItem("b");
  list.Push(b);
  list.Insert(0, a);
  EXPECT_THROW(list.Insert(5, a), CRkException);
  EXPECT_THROW(list.Push(nullptr), CRkException);
  zttest::Tree d("<l/>");
  EXPECT_EQ(list.ToXML(d.root), 1);
  EXPECT_EQ(zttest::PrintFlat(d.root),
            "<l><object><name>a</name></object><object><name>b</name></object></l>");
  SerializableList<ListItem> other;
  EXPECT_EQ(other = list, 2);
  SerializableList<ListItem> constructed(list);
  EXPECT_EQ(constructed.Size(), 2);
  EXPECT_EQ(a->Refs(), 4);
  list.Delete(7);
  list.Delete(0);
  EXPECT_EQ(list.Size(), 1);
  EXPECT_EQ(list.Remove(-1), nullptr);
  a->Release(-1);
  b->Release(-1);
}
