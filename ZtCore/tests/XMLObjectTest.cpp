// XMLObjectTest.cpp: node handles, shared holders, ownership, lists, attributes and the length estimate.
#include "System/XML.h"

#include "ZtTesting/Exception.h"
#include "ZtTesting/Xml.h"

#include "ixml.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

TEST(XMLObjectTest, EmptyHandlesAreAlikeAndHaveNoContent) {
  XMLObject a;
  XMLObject b;
  XMLElement e;
  XMLAttribute at;
  XMLDocument d;
  EXPECT_EQ(a.IsEmpty(), 1);
  EXPECT_EQ(a.SameAs(b), 1);
  EXPECT_EQ(a.SameAs(e), 1);
  EXPECT_EQ(a.GetStrLen(), 0u);
  EXPECT_EQ(a.GetObjectValue(), "");
  EXPECT_EQ(a.GetLocalName(), "");
  EXPECT_EQ(a.GetObjectType(), 0);
  EXPECT_EQ(zttest::Print(a), "");
  EXPECT_EQ(a.GetType(), 0);
  EXPECT_EQ(e.GetType(), 1);
  EXPECT_EQ(at.GetType(), 2);
  EXPECT_EQ(d.GetType(), 9);
}

TEST(XMLObjectTest, QueryInterfaceAnswersOnlyTheRoot) {
  XMLElement e;
  void* out = nullptr;
  EXPECT_EQ(e.QueryInterface(10, &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(&e));
  EXPECT_EQ(e.QueryInterface(220, &out), -2);
  EXPECT_EQ(e.AddRef(1), 0);
  EXPECT_EQ(e.Release(-1), 0);
}

TEST(XMLObjectTest, CopiesShareOneNode) {
  zttest::Tree t("<r><c>x</c></r>");
  XMLElement c;
  ASSERT_EQ(t.root.GetFirstElement(c), 1);
  XMLElement copy(c);
  XMLElement assigned;
  assigned = c;
  EXPECT_EQ(copy.SameAs(c), 1);
  copy.SetElementValue("y");
  EXPECT_EQ(assigned.GetElementValue(), "y");
  copy.Free();
  EXPECT_EQ(copy.IsEmpty(), 1);
  EXPECT_EQ(c.GetElementValue(), "y");
  auto& same = c;  // through a reference: clang warns on "x = x"
  c = same;        // self-assignment keeps the node
  EXPECT_EQ(c.GetElementName(), "c");
}

TEST(XMLObjectTest, PlainCopyOfAnotherKindIsEmpty) {
  zttest::Tree t("<r/>");
  XMLObject plain(t.root);
  EXPECT_EQ(plain.IsEmpty(), 1);
  XMLObject fromDoc(t.doc);
  EXPECT_EQ(fromDoc.IsEmpty(), 1);
}

TEST(XMLObjectTest, AssignmentBetweenKindsIsRefusedWithoutThrowPoint) {
  zttest::Tree t("<r a=\"1\"/>");
  XMLAttribute attr;
  ASSERT_EQ(t.root.GetAttributeByName("a", attr), 1);
  XMLObject& asObject = attr;
  const zttest::Fault f = zttest::FaultFrom([&] { asObject = t.root; });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(f.catalogue, "System/MsgSystemGen");
  EXPECT_EQ(f.msg, 0x23007530u);
  EXPECT_EQ(f.params, (std::vector<std::string>{"obj", "XMLObject::operator=()"}));
  EXPECT_EQ(f.throwFile, "");
  EXPECT_EQ(f.throwLine, 0u);
  EXPECT_EQ(attr.GetAttributeValue(), "1");
}

TEST(XMLObjectTest, SetDOMObjectRefusesNullAndLeavesHandleEmpty) {
  zttest::Tree t("<r/>");
  XMLElement e(t.root);
  const zttest::Fault f = zttest::FaultFrom([&] { e.SetDOMObject(nullptr); });
  EXPECT_EQ(f.code, -9);
  EXPECT_EQ(f.msg, 0x23007531u);
  EXPECT_EQ(f.params, (std::vector<std::string>{"object", "XMLReference::SetDOMObject()"}));
  EXPECT_EQ(f.throwFile, "XMLReference");
  EXPECT_EQ(e.IsEmpty(), 1);
  EXPECT_EQ(t.root.GetElementName(), "r");
}

// Leaks and double frees of these ownership cases show under the sanitizers.
TEST(XMLObjectTest, AppendedNodeBelongsToTheTree) {
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", nullptr);
  doc.AppendElement(root);
  {
    XMLElement child;
    child.Create(doc, "c", "v");
    root.AppendElement(child);
  }
  EXPECT_NE(zttest::Print(doc).find("<c>v</c>"), std::string::npos);
}

TEST(XMLObjectTest, RemovedNodeIsOwnedByItsHandle) {
  zttest::Tree t("<r><a>1</a><b>2</b></r>");
  XMLElement a;
  ASSERT_EQ(t.root.GetFirstElement(a), 1);
  t.root.RemoveElement(a);
  t.doc.Free();
  t.root.Free();
  // The removed subtree outlives its document and goes with its last handle.
  EXPECT_EQ(a.GetElementValue(), "1");
}

TEST(XMLObjectTest, RefusedAppendKeepsOwnership) {
  zttest::Tree t("<r/>");
  XMLDocument other;
  other.Create();
  XMLElement foreign;
  foreign.Create(other, "f", nullptr);
  const zttest::Fault f = zttest::FaultFrom([&] { t.root.AppendElement(foreign); });
  EXPECT_EQ(f.code, -24);
  EXPECT_EQ(f.catalogue, "System/MsgSystemXml");
  EXPECT_EQ(f.msg, 0x13007D2Cu);
  EXPECT_EQ(f.params, (std::vector<std::string>{"4"}));
  EXPECT_EQ(f.throwFile, "XMLObject");
  // Still owned: freed with its handle, no leak.
}

TEST(XMLObjectTest, EmptyChildIsRefusedBeforeTheDom) {
  zttest::Tree t("<r><a/></r>");
  XMLElement empty;
  XMLElement a;
  t.root.GetFirstElement(a);
  const struct {
    const char* what;
    std::function<void()> call;
    std::string arg;
    std::string op;
  } kCases[] = {
      {"append", [&] { t.root.AppendChild(empty); }, "newChild", "XMLObject::AppendChild()"},
      {"insert existing", [&] { t.root.InsertChild(empty, a); }, "existingChild", "XMLObject::InsertChild()"},
      {"insert new", [&] { t.root.InsertChild(a, empty); }, "newChild", "XMLObject::InsertChild()"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const zttest::Fault f = zttest::FaultFrom(c.call);
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.msg, 0x23007530u);
    EXPECT_EQ(f.params, (std::vector<std::string>{c.arg, c.op}));
  }
}

TEST(XMLObjectTest, InsertAndReplaceMoveOwnership) {
  zttest::Tree t("<r><a/><b/></r>");
  XMLElement a;
  XMLElement b;
  t.root.GetFirstElement(a);
  t.root.GetLastElement(b);
  XMLElement n;
  n.Create(t.doc, "n", nullptr);
  t.root.InsertChild(b, n);  // n before b; n now borrowed
  XMLElement m;
  m.Create(t.doc, "m", nullptr);
  t.root.ReplaceChild(a, m);  // a owned by its handle, m borrowed
  std::string names;
  XMLElement cur;
  for (int ok = t.root.GetFirstElement(cur); ok;) {
    names += cur.GetElementName();
    XMLElement next;
    ok = t.root.GetNextElement(cur, next);
    cur = next;
  }
  EXPECT_EQ(names, "mnb");
  EXPECT_EQ(a.GetElementName(), "a");
}

TEST(XMLObjectTest, NavigationLeavesOutUnchangedAtTheEnds) {
  zttest::Tree t("<r><a/><b/></r>");
  XMLElement first;
  XMLElement last;
  ASSERT_EQ(t.root.GetFirstChild(first), 1);
  ASSERT_EQ(t.root.GetLastChild(last), 1);
  EXPECT_EQ(first.GetElementName(), "a");
  EXPECT_EQ(last.GetElementName(), "b");
  XMLElement out(first);
  EXPECT_EQ(t.root.GetNextChild(last, out), 0);
  EXPECT_EQ(t.root.GetPreviousChild(first, out), 0);
  EXPECT_EQ(out.SameAs(first), 1);
  XMLElement prev;
  ASSERT_EQ(t.root.GetPreviousChild(last, prev), 1);
  EXPECT_EQ(prev.SameAs(first), 1);
  XMLElement none;
  EXPECT_EQ(first.GetFirstChild(none), 0);
  EXPECT_EQ(first.GetLastChild(none), 0);
  EXPECT_EQ(none.IsEmpty(), 1);
}

TEST(XMLObjectTest, SetObjectValueRefusesNull) {
  zttest::Tree t("<r>x</r>");
  const zttest::Fault f = zttest::FaultFrom([&] { t.root.SetObjectValue(nullptr); });
  EXPECT_EQ(f.code, -9);
  EXPECT_EQ(f.params, (std::vector<std::string>{"value", "XMLObject::SetObjectValue()"}));
}

TEST(XMLObjectTest, NamesValuesAndTypes) {
  zttest::Tree t("<p:r xmlns:p=\"urn:x\">t</p:r>");
  EXPECT_EQ(t.root.GetLocalName(), "p:r");
  EXPECT_EQ(t.root.GetNamespaceURI(), "urn:x");
  EXPECT_EQ(t.root.GetObjectType(), 1);
  EXPECT_EQ(t.doc.GetObjectType(), 9);
  XMLObject text;
  ASSERT_EQ(t.root.GetFirstChild(text), 1);
  EXPECT_EQ(text.GetObjectType(), 3);
  EXPECT_EQ(text.GetObjectValue(), "t");
  text.SetObjectValue("u");
  EXPECT_EQ(t.root.GetElementValue(), "u");
}

TEST(XMLObjectTest, MapDOMResult) {
  const struct {
    int dom;
    int code;
  } kCases[] = {{0, 1},    {3, -23},  {4, -24},  {5, -28}, {7, -25},  {8, -26},
                {14, -27}, {102, -5}, {105, -7}, {1, -22}, {10, -22}, {999, -22}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.dom);
    EXPECT_EQ(XMLObject::MapDOMResult(c.dom), c.code);
  }
}

TEST(XMLObjectTest, LengthEstimate) {
  const struct {
    const char* xml;
    const char* path;
    unsigned len;
  } kCases[] = {
      // path: "" the document, "r" its root, "r/" the root's first child,
      // "r@" the root's first attribute.
      {"<r><c>x</c></r>", "", 18},   {"<a>a&lt;b</a>", "r", 14},   {"<a b=\"x\"/>", "r", 14},
      {"<a bb=\"xyz\"/>", "r@", 8},  {"<a b=\"&lt;\"/>", "r@", 5},  // attribute values count unescaped
      {"<a>&amp;</a>", "r/", 5},     {"<a>'</a>", "r/", 6},        {"<a>\"</a>", "r/", 6},
      {"<a>&lt;</a>", "r/", 4},      {"<a>&gt;</a>", "r/", 4},     {"<a><![CDATA[<>]]></a>", "r/", 2},
      {"<r><a/>t<b/></r>", "r", 17},  // siblings of text are not followed
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    zttest::Tree t(c.xml);
    const std::string path = c.path;
    if (path.empty()) {
      EXPECT_EQ(t.doc.GetStrLen(), c.len);
    } else if (path == "r") {
      EXPECT_EQ(t.root.GetStrLen(), c.len);
    } else if (path == "r/") {
      XMLObject child;
      ASSERT_EQ(t.root.GetFirstChild(child), 1);
      EXPECT_EQ(child.GetStrLen(), c.len);
    } else {
      XMLObject attr;
      attr.SetDOMObject(t.root.GetDOMObject()->firstAttr);
      EXPECT_EQ(attr.GetStrLen(), c.len);
    }
  }
  EXPECT_EQ(ZtXmlGetStrLen(nullptr), 0u);
}

// ixml ends every line with "\r\n" where the estimate counts one byte.
TEST(XMLObjectTest, EstimateCountsOneByteForEachLineEnd) {
  zttest::Tree t("<r><c a=\"1\">x</c><d/></r>");
  const std::string printed = zttest::Print(t.root);
  size_t lines = 0;
  for (char ch : printed) lines += ch == '\n';
  EXPECT_EQ(printed.size(), t.root.GetStrLen() + lines);
}

TEST(XMLObjectListTest, ItemsAndBounds) {
  zttest::Tree t("<r><i>0</i><i>1</i></r>");
  XMLObjectList list;
  EXPECT_EQ(list.GetLength(), 0u);
  XMLElement out;
  EXPECT_EQ(list.GetItem(0, out), 0);
  ASSERT_EQ(t.doc.GetElementsByName("i", list), 1);
  ASSERT_EQ(list.GetLength(), 2u);
  ASSERT_EQ(list.GetItem(1, out), 1);
  EXPECT_EQ(out.GetElementValue(), "1");
  EXPECT_EQ(list.GetItem(2, out), 0);
  EXPECT_EQ(out.GetElementValue(), "1");
  list.Free();
  EXPECT_EQ(list.GetLength(), 0u);
  const zttest::Fault f = zttest::FaultFrom([&] { list.SetDOMObjectList(nullptr); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(f.params, (std::vector<std::string>{"objectList", "XMLObjectList::SetDOMObjectList()"}));
}

// Items are found by position whatever order they are asked in, and a new
// lookup into the same holder starts from its own first item.
TEST(XMLObjectListTest, ItemsInAnyOrderAndAfterANewLookup) {
  zttest::Tree t("<r><i>0</i><i>1</i><i>2</i><i>3</i><j>a</j><j>b</j></r>");
  XMLObjectList list;
  ASSERT_EQ(t.doc.GetElementsByName("i", list), 1);
  XMLElement out;
  for (unsigned index : {0u, 1u, 3u, 2u, 0u, 3u, 1u}) {
    ASSERT_EQ(list.GetItem(index, out), 1) << index;
    EXPECT_EQ(out.GetElementValue(), std::to_string(index));
  }
  EXPECT_EQ(list.GetItem(4, out), 0);
  ASSERT_EQ(list.GetItem(3, out), 1);
  ASSERT_EQ(t.doc.GetElementsByName("j", list), 1);
  EXPECT_EQ(list.GetItem(3, out), 0);
  ASSERT_EQ(list.GetItem(1, out), 1);
  EXPECT_EQ(out.GetElementValue(), "b");
  list.Free();
  EXPECT_EQ(list.GetItem(1, out), 0);
  ASSERT_EQ(t.doc.GetElementsByName("i", list), 1);
  ASSERT_EQ(list.GetItem(2, out), 1);
  EXPECT_EQ(out.GetElementValue(), "2");
}

TEST(XMLAttributeTest, UnattachedAttributeGoesWithItsHandle) {
  zttest::Tree t("<r/>");
  {
    XMLAttribute loose;
    loose.Create(t.root, "x", "1");
    EXPECT_EQ(loose.GetAttributeValue(), "1");
    EXPECT_EQ(loose.GetLocalName(), "x");
  }
  XMLAttribute kept;
  kept.Create(t.root, "y", nullptr);
  kept.SetAttributeValue("2");
  t.root.AddAttribute(kept);
  kept.Free();
  XMLAttribute found;
  ASSERT_EQ(t.root.GetAttributeByName("y", found), 1);
  EXPECT_EQ(found.GetAttributeValue(), "2");
  EXPECT_EQ(t.root.GetAttributeByName("x", found), 0);
}

TEST(XMLAttributeTest, NamespaceForm) {
  zttest::Tree t("<r/>");
  XMLAttribute a;
  a.Create(t.root, "urn:n", "n:k", "v");
  t.root.AddAttribute(a);
  XMLAttribute found;
  ASSERT_EQ(t.root.GetAttributeByNameNS("urn:n", "k", found), 1);
  EXPECT_EQ(found.GetAttributeValue(), "v");
  EXPECT_EQ(found.GetNamespaceURI(), "urn:n");
}

TEST(XMLAttributeTest, CreateFailures) {
  zttest::Tree t("<r/>");
  XMLElement empty;
  XMLAttribute a;
  const struct {
    const char* what;
    std::function<void()> call;
    int code;
    unsigned msg;
    std::vector<std::string> params;
  } kCases[] = {
      {"null name",
       [&] { a.Create(t.root, nullptr, "v"); },
       -9,
       0x23007531u,
       {"localName", "XMLAttribute::Create()"}},
      {"null namespace",
       [&] { a.Create(t.root, nullptr, "q", "v"); },
       -9,
       0x23007531u,
       {"namespaceURI", "XMLAttribute::Create()"}},
      {"element without node",
       [&] { a.Create(empty, "x", "v"); },
       -9,
       0x23007531u,
       {"object", "XMLReference::SetDOMObject()"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const zttest::Fault f = zttest::FaultFrom(c.call);
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.msg, c.msg);
    EXPECT_EQ(f.params, c.params);
    EXPECT_EQ(a.IsEmpty(), 1);
  }
}
