// StringListTest.cpp: the list of texts: operations, XML form, its vector base and operation order.
#include "System/StringList.h"

#include "System/UpnpDeviceDescription.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;

namespace {

std::vector<std::string> Items(StringList& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

}  // namespace

TEST(StringListTest, OperationsKeepTheirDeclaredOrder) {
  using L = StringList;
  vttest::ExpectOwnSlots({vttest::SlotOf(&L::SetItemTag), vttest::SlotOf(&L::GetItemTag),
                          vttest::SlotOf(&L::GetLength), vttest::SlotOf(&L::GetItem),
                          vttest::SlotOf(&L::Push), vttest::SlotOf(&L::Pop), vttest::SlotOf(&L::Remove),
                          vttest::SlotOf(&L::Clear), vttest::SlotOf(&L::ToXML), vttest::SlotOf(&L::FromXML),
                          vttest::SlotOf(&L::ToStr)});
}

// A holder that may not link this library keeps the list as IStringList: one count and one list
// behind both roots, the last release through either destroying it.
TEST(StringListTest, TheInterfaceSharesTheObjectsCountAndTexts) {
  StringList* list = new StringList("format");
  IStringList* held = list;
  EXPECT_EQ(held->AddRef(1), 2);
  EXPECT_EQ(list->AddRef(1), 3);
  held->Push("H.264");
  EXPECT_EQ(Items(*list), std::vector<std::string>{"H.264"});
  EXPECT_EQ(held->GetItemTag(), "format");
  EXPECT_EQ(list->Release(-1), 2);
  EXPECT_EQ(held->Release(-1), 1);
  EXPECT_EQ(held->Release(-1), 0);
}

TEST(StringListTest, NewListWritesNothingUnderTheRootItIsGiven) {
  New<StringList> list;
  EXPECT_EQ(list->GetItemTag(), "string");
  EXPECT_EQ(list->GetLength(), 0);
  std::string out = "old";
  ASSERT_EQ(list->ToStr("names", out), 1);
  XMLDocument doc;
  doc.CreateFromString(out.c_str());
  XMLElement root;
  ASSERT_EQ(doc.GetFirstElement(root), 1);
  EXPECT_EQ(root.GetLocalName(), "names");
  EXPECT_EQ(root.HasSubElements(), 0);
  EXPECT_EQ(StringList(nullptr).GetItemTag(), "string");
  EXPECT_EQ(StringList("day").GetItemTag(), "day");
}

TEST(StringListTest, EmptyAndRepeatedTextsRoundTrip) {
  New<StringList> list;
  list->Push("a");
  list->Push("");
  list->Push("a");
  EXPECT_EQ(vttest::Written(*list), (std::vector<std::string>{"string=a", "string=", "string=a"}));
  std::string text;
  ASSERT_EQ(list->ToStr("devices", text), 1);
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  New<StringList> back;
  ASSERT_EQ(back->FromXML(root), 1);
  EXPECT_EQ(Items(*back), (std::vector<std::string>{"a", "", "a"}));
}

// Items are collected at any depth and the given element counts when it
// bears the tag; the list is appended to, never cleared.
TEST(StringListTest, ReaderAppendsEveryItemOfTheSubtree) {
  New<StringList> list;
  list->Push("x");
  EXPECT_EQ(
      vttest::Read(*list, "<string>1</string><n><string>2</string></n><other>3</other><string><b/></string>"),
      1);
  EXPECT_EQ(Items(*list), (std::vector<std::string>{"x", "1", "2", ""}));

  XMLDocument doc;
  doc.CreateFromString("<string>self<string>inner</string></string>");
  XMLElement root;
  doc.GetFirstElement(root);
  New<StringList> self;
  ASSERT_EQ(self->FromXML(root), 1);
  EXPECT_EQ(Items(*self), (std::vector<std::string>{"self", "inner"}));
}

TEST(StringListTest, ItemTagNamesWrittenAndReadElements) {
  New<StringList> list;
  list->Push("mon");
  list->SetItemTag("day");
  EXPECT_EQ(vttest::Written(*list), std::vector<std::string>{"day=mon"});
  EXPECT_EQ(vttest::Read(*list, "<string>tue</string>"), 1);
  EXPECT_EQ(Items(*list), std::vector<std::string>{"mon"});
  list->Clear();
  EXPECT_EQ(list->GetLength(), 0);
  list->Push("wed");
  EXPECT_EQ(vttest::Written(*list), std::vector<std::string>{"day=wed"});
}

TEST(StringListTest, RemovePopAndGetItem) {
  const struct {
    std::vector<std::string> items;
    const char* removed;
    std::vector<std::string> left;
  } kCases[] = {
      {{"a", "b", "a"}, "a", {"b"}},
      {{"a", "b"}, "z", {"a", "b"}},
      {{"A", "a", "ab"}, "a", {"A", "ab"}},
      {{"a"}, nullptr, {"a"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.removed != nullptr ? c.removed : "null");
    New<StringList> list;
    for (const std::string& item : c.items) list->Push(item.c_str());
    list->Remove(c.removed);
    EXPECT_EQ(Items(*list), c.left);
  }

  New<StringList> list;
  list->Push("a");
  list->Push("b");
  EXPECT_EQ(list->GetItem(1), "b");
  EXPECT_EQ(list->GetItem(2), "");
  EXPECT_EQ(list->Pop(), "b");
  EXPECT_EQ(list->Pop(), "a");
  EXPECT_EQ(list->Pop(), "");
  EXPECT_EQ(list->GetLength(), 0);
}

TEST(StringListTest, NullTextsAreRefused) {
  New<StringList> list;
  vttest::ExpectInvalidArg([&] { list->SetItemTag(nullptr); }, "tag", "StringList::SetItemTag", "StringList");
  vttest::ExpectInvalidArg([&] { list->Push(nullptr); }, "text", "StringList::Push", "StringList");
  EXPECT_EQ(list->GetItemTag(), "string");
  EXPECT_EQ(list->GetLength(), 0);
}

// Its public vector is what the device description fills with service URIs.
TEST(StringListTest, DeviceDescriptionFillsItsVectorBase) {
  UpnpDeviceDescription desc;
  desc.CreateFromString(
      "<root><device><UDN>uuid:a</UDN><serviceList><service><serviceType>urn:s:Lens:1</serviceType>"
      "<serviceId>urn:id:Lens-1</serviceId></service></serviceList></device></root>");
  XMLElement root;
  desc.GetFirstElement(root);
  New<StringList> uris;
  uris->Push("kept");
  ASSERT_EQ(desc.GetServiceURIs(root, "urn:s:Lens:1", uris.p), 1);
  EXPECT_EQ(uris->GetLength(), 2);
  EXPECT_EQ(uris->GetItem(1), "uuid:a/urn:id:Lens-1");
}
