// XMLElementTest.cpp: element values in their text forms, lookups below an element, attributes and fragments.
#include "System/XML.h"

#include "ZtTesting/Exception.h"
#include "ZtTesting/Xml.h"
#include "ixml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

int CountChildren(XMLElement& e) {
  int n = 0;
  XMLElement cur;
  for (int ok = e.GetFirstElement(cur); ok;) {
    ++n;
    XMLElement next;
    ok = e.GetNextElement(cur, next);
    cur = next;
  }
  return n;
}

}  // namespace

TEST(XMLElementTest, TypedSettersWriteTheWireTexts) {
  zttest::Tree t("<r/>");
  const struct {
    std::function<void(XMLElement&)> set;
    const char* text;
  } kCases[] = {
      {[](XMLElement& e) { e.SetElementValueDouble(0.1); }, "1.0000000000000001e-01"},
      {[](XMLElement& e) { e.SetElementValueFloat(0.1f); }, "1.000000015e-01"},
      {[](XMLElement& e) { e.SetElementValueFloat(1.5f); }, "1.500000000e+00"},
      {[](XMLElement& e) { e.SetElementValueBool(2); }, "1"},
      {[](XMLElement& e) { e.SetElementValueBool(0); }, "0"},
      {[](XMLElement& e) { e.SetElementValueInt8(-1); }, "-1"},
      {[](XMLElement& e) { e.SetElementValueUint8(255); }, "255"},
      {[](XMLElement& e) { e.SetElementValueInt16(-32768); }, "-32768"},
      {[](XMLElement& e) { e.SetElementValueUint16(65535); }, "65535"},
      {[](XMLElement& e) { e.SetElementValueInt32(std::numeric_limits<RK_INT32>::min()); }, "-2147483648"},
      {[](XMLElement& e) { e.SetElementValueUint32(4294967295u); }, "4294967295"},
      {[](XMLElement& e) { e.SetElementValueInt64(std::numeric_limits<RK_INT64>::min()); },
       "-9223372036854775808"},
      {[](XMLElement& e) { e.SetElementValueUint64(std::numeric_limits<RK_UINT64>::max()); },
       "18446744073709551615"},
      {[](XMLElement& e) { e.SetElementValue(std::string("s")); }, "s"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    c.set(t.root);
    EXPECT_EQ(t.root.GetElementValue(), c.text);
    EXPECT_EQ(CountChildren(t.root), 1);
  }
}

TEST(XMLElementTest, TypedGettersReportStatus) {
  enum Kind { Int32, Uint32, Int8, Bool, Double, Int64, Uint16 };
  const struct {
    const char* text;
    Kind kind;
    double value;
    int status;
  } kCases[] = {
      {"", Int32, 0, 1},
      {" 5", Int32, 5, 1},
      {"5 ", Int32, 0, -7},
      {"5a", Int32, 0, -7},
      {"2147483647", Int32, 2147483647.0, 1},
      {"2147483648", Int32, 0, -7},
      {"-2147483649", Int32, 0, -7},
      {"-1", Uint32, 0, -7},
      {" -1", Uint32, 0, -7},
      {"4294967295", Uint32, 4294967295.0, 1},
      {"4294967296", Uint32, 0, -1},
      {"128", Int8, 0, -7},
      {"-128", Int8, -128, 1},
      {"true", Bool, 0, -7},
      {"01", Bool, 1, 1},
      {"2", Bool, 0, -7},
      {"", Bool, 0, 1},
      {"", Double, 0, 1},
      {"2.5", Double, 2.5, 1},
      {"-9223372036854775808", Int64, -9223372036854775808.0, 1},
      {"65536", Uint16, 0, -7},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(c.kind);
    zttest::Tree t("<r/>");
    if (*c.text) t.root.SetElementValue(c.text);
    int status = 0;
    double got = 0;
    switch (c.kind) {
      case Int32:
        got = t.root.GetElementValueInt32(&status);
        break;
      case Uint32:
        got = t.root.GetElementValueUint32(&status);
        break;
      case Int8:
        got = t.root.GetElementValueInt8(&status);
        break;
      case Bool:
        got = t.root.GetElementValueBool(&status);
        break;
      case Double:
        got = t.root.GetElementValueDouble(&status);
        break;
      case Int64:
        got = static_cast<double>(t.root.GetElementValueInt64(&status));
        break;
      case Uint16:
        got = t.root.GetElementValueUint16(&status);
        break;
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(got, c.value);
  }
}

TEST(XMLElementTest, GettersWithoutStatusThrow) {
  zttest::Tree t("<r>12x</r>");
  EXPECT_EQ(zttest::FaultFrom([&] { t.root.GetElementValueInt32(nullptr); }).code, -7);
  t.root.SetElementValue("4294967296");
  EXPECT_EQ(zttest::FaultFrom([&] { t.root.GetElementValueUint32(nullptr); }).code, -7);
  t.root.SetElementValue("1.5");
  EXPECT_EQ(t.root.GetElementValueFloat(nullptr), 1.5f);
}

TEST(XMLElementTest, RoundTripsThroughText) {
  zttest::Tree t("<r/>");
  t.root.SetElementValueFloat(0.1f);
  EXPECT_EQ(t.root.GetElementValueFloat(), 0.1f);
  t.root.SetElementValueDouble(0.1);
  EXPECT_EQ(t.root.GetElementValueDouble(), 0.1);
  t.root.SetElementValueInt64(-5);
  EXPECT_EQ(t.root.GetElementValueInt64(), -5);
}

TEST(XMLElementTest, SetElementValueKeepsOneTextNode) {
  zttest::Tree t("<r/>");
  t.root.SetElementValue("a");
  t.root.SetElementValue("b");
  EXPECT_EQ(CountChildren(t.root), 1);
  EXPECT_EQ(t.root.GetElementValue(), "b");
  EXPECT_EQ(t.root.HasSubElements(), 0);
}

TEST(XMLElementTest, SetElementValueMovesTheTextToTheEnd) {
  zttest::Tree t("<r>t<c/></r>");
  t.root.SetElementValue("u");
  XMLElement first;
  XMLElement last;
  t.root.GetFirstElement(first);
  t.root.GetLastElement(last);
  EXPECT_EQ(first.GetElementName(), "c");
  EXPECT_EQ(last.GetObjectValue(), "u");
  EXPECT_EQ(CountChildren(t.root), 2);
  // Now the first child is an element, so the value reads empty.
  EXPECT_EQ(t.root.GetElementValue(), "");
}

TEST(XMLElementTest, SetElementValueRefusesElementContent) {
  zttest::Tree t("<r><c>1</c></r>");
  const std::string before = zttest::Print(t.doc);
  const zttest::Fault f = zttest::FaultFrom([&] { t.root.SetElementValue("x"); });
  EXPECT_EQ(f.code, -23);
  EXPECT_EQ(f.catalogue, "System/MsgSystemXml");
  EXPECT_EQ(f.msg, 0x03007D14u);
  EXPECT_EQ(f.throwFile, "XMLElement");
  EXPECT_EQ(zttest::Print(t.doc), before);
  EXPECT_EQ(t.root.GetElementValue(), "");
  EXPECT_EQ(t.root.HasSubElements(), 1);

  // A typed setter wraps it.
  const zttest::Fault typed = zttest::FaultFrom([&] { t.root.SetElementValueInt32(1); });
  EXPECT_EQ(typed.code, -1);
  EXPECT_EQ(typed.msg, 0x03007D48u);
  ASSERT_TRUE(typed.cause);
  EXPECT_EQ(typed.cause->msg, 0x03007D14u);

  const zttest::Fault null =
      zttest::FaultFrom([&] { t.root.SetElementValue(static_cast<const char*>(nullptr)); });
  EXPECT_EQ(null.code, -9);
  EXPECT_EQ(null.params, (std::vector<std::string>{"value", "XMLElement::SetElementValue()"}));
}

// The lookups find what ixml's own element search finds below the node, in
// the same order, whatever the depth, the prefixes and the other nodes.
TEST(XMLElementTest, LookupsByNameFindWhatIxmlFindsInDocumentOrder) {
  zttest::Tree t(
      "<x><a>1<!--c--><a><b/><p:a/></a><?pi?></a><b><a/>t<c><a><a/></a></c></b><p:a><a/></p:a></x>");
  const auto nodes = [](IXML_NodeList* list) {
    std::vector<IXML_Node*> out;
    for (; list != nullptr; list = list->next) out.push_back(list->nodeItem);
    return out;
  };
  for (const char* name : {"a", "b", "c", "p:a", "*", "x", "none"}) {
    IXML_NodeList* theirs =
        ixmlElement_getElementsByTagName(reinterpret_cast<IXML_Element*>(t.root.GetDOMObject()), name);
    std::vector<IXML_Node*> expected = nodes(theirs);
    ixmlNodeList_free(theirs);
    if (!expected.empty() && expected.front() == t.root.GetDOMObject()) expected.erase(expected.begin());
    XMLObjectList ours;
    EXPECT_EQ(t.root.GetElementsByName(name, ours), expected.empty() ? 0 : 1) << name;
    EXPECT_EQ(nodes(ours.GetDOMObjectList()), expected) << name;
    XMLObjectList fromDoc;
    t.doc.GetElementsByName(name, fromDoc);
    std::vector<IXML_Node*> withRoot = expected;
    if (std::strcmp(name, "x") == 0 || std::strcmp(name, "*") == 0) {
      withRoot.insert(withRoot.begin(), t.root.GetDOMObject());
    }
    EXPECT_EQ(nodes(fromDoc.GetDOMObjectList()), withRoot) << name;
  }
}

TEST(XMLElementTest, LookupsSearchBelowTheElementOnly) {
  zttest::Tree t("<x><x><y>1</y><x/></x><y>2</y></x>");
  XMLObjectList list;
  ASSERT_EQ(t.root.GetElementsByName("x", list), 1);
  EXPECT_EQ(list.GetLength(), 2u);
  XMLElement out;
  ASSERT_EQ(t.root.GetElementByNameIdx("y", 1, out), 1);
  EXPECT_EQ(out.GetElementValue(), "2");
  XMLElement before(out);
  EXPECT_EQ(t.root.GetElementByNameIdx("y", 2, out), 0);
  EXPECT_EQ(out.SameAs(before), 1);
  XMLObjectList none;
  EXPECT_EQ(t.root.GetElementsByName("z", none), 0);
  EXPECT_EQ(none.GetLength(), 0u);
  // An element whose only match is itself finds nothing.
  XMLElement inner;
  ASSERT_EQ(t.root.GetElementByNameIdx("x", 1, inner), 1);
  EXPECT_EQ(inner.GetElementsByName("x", none), 0);
  XMLElement empty;
  EXPECT_EQ(empty.GetElementByNameIdx("x", 0, out), 0);

  const zttest::Fault f = zttest::FaultFrom([&] { t.root.GetElementByNameIdx(nullptr, 0, out); });
  EXPECT_EQ(f.code, -9);
  EXPECT_EQ(f.params, (std::vector<std::string>{"localName", "XMLElement::GetElementsByNameIdx()"}));
}

TEST(XMLElementTest, NamespaceLookups) {
  zttest::Tree t("<a:r xmlns:a=\"urn:a\"><a:i>1</a:i><a:i>2</a:i><i>3</i></a:r>");
  XMLObjectList list;
  ASSERT_EQ(t.root.GetElementsByNameNS("urn:a", "i", list), 1);
  EXPECT_EQ(list.GetLength(), 2u);
  XMLElement out;
  ASSERT_EQ(t.root.GetElementByNameNSIdx("urn:a", "i", 1, out), 1);
  EXPECT_EQ(out.GetElementValue(), "2");
  EXPECT_EQ(t.root.GetElementsByNameNS("urn:a", "r", list), 0);
}

TEST(XMLElementTest, ParentAndDocument) {
  zttest::Tree t("<r><c/></r>");
  XMLElement c;
  t.root.GetFirstElement(c);
  XMLElement parent;
  c.GetParent(parent);
  EXPECT_EQ(parent.SameAs(t.root), 1);
  const zttest::Fault f = zttest::FaultFrom([&] { t.root.GetParent(parent); });
  EXPECT_EQ(f.code, -23);
  EXPECT_EQ(f.msg, 0x23007D19u);
  EXPECT_EQ(f.params, (std::vector<std::string>{"9", "r"}));
  XMLElement loose;
  loose.Create(t.doc, "l", nullptr);
  const zttest::Fault orphan = zttest::FaultFrom([&] { loose.GetParent(parent); });
  EXPECT_EQ(orphan.code, -23);
  EXPECT_EQ(orphan.msg, 0x13007D18u);
  EXPECT_EQ(orphan.params, (std::vector<std::string>{"l"}));
  XMLDocument doc;
  c.GetDocument(doc);
  EXPECT_EQ(doc.SameAs(t.doc), 1);
}

TEST(XMLElementTest, CreateWithValueAndNamespace) {
  XMLDocument doc;
  doc.Create();
  XMLElement e;
  e.Create(doc, "urn:q", "q:e", "v");
  EXPECT_EQ(e.GetElementName(), "q:e");
  EXPECT_EQ(e.GetNamespaceURI(), "urn:q");
  EXPECT_EQ(e.GetElementValue(), "v");
  const zttest::Fault f = zttest::FaultFrom([&] { e.Create(doc, nullptr, "v"); });
  EXPECT_EQ(f.code, -9);
  EXPECT_EQ(f.params, (std::vector<std::string>{"localName", "XMLElement::Create()"}));
  XMLDocument empty;
  const zttest::Fault noDoc = zttest::FaultFrom([&] { e.Create(empty, "n", nullptr); });
  EXPECT_EQ(noDoc.code, -7);
  EXPECT_EQ(noDoc.msg, 0x33007D0Du);
  EXPECT_EQ(noDoc.params, (std::vector<std::string>{"n", "NULL", "105"}));
}

TEST(XMLElementTest, AttributesReplaceAndRemove) {
  zttest::Tree t("<r a=\"1\" b=\"2\" c=\"3\"/>");
  EXPECT_EQ(t.root.HasAttribute("a"), 1);
  EXPECT_EQ(t.root.HasAttribute("z"), 0);
  XMLAttribute a2;
  a2.Create(t.root, "a", "new");
  t.root.AddAttribute(a2);  // the old "a" is freed here
  XMLAttribute found;
  ASSERT_EQ(t.root.GetAttributeByName("a", found), 1);
  EXPECT_EQ(found.GetAttributeValue(), "new");
  EXPECT_EQ(found.SameAs(a2), 1);
  // ixml alone would lose the attributes after a replaced one.
  EXPECT_NE(zttest::Print(t.root).find("<r a=\"new\" b=\"2\" c=\"3\">"), std::string::npos);
  // Adding an attribute that is already attached is refused by the DOM.
  EXPECT_EQ(zttest::FaultFrom([&] { t.root.AddAttribute(found); }).msg, 0x23007D1Cu);

  XMLAttribute b;
  ASSERT_EQ(t.root.GetAttributeByName("b", b), 1);
  t.root.RemoveAttribute(b);
  b.Free();
  EXPECT_EQ(t.root.HasAttribute("b"), 0);
  EXPECT_EQ(zttest::Print(t.root).find("b="), std::string::npos);
  const zttest::Fault f = zttest::FaultFrom([&] { t.root.HasAttribute(nullptr); });
  EXPECT_EQ(f.params, (std::vector<std::string>{"localName", "XMLElement::HasAttribute()"}));
}

TEST(XMLElementTest, Base64Values) {
  zttest::Tree t("<r/>");
  // Empty text: the decoder refuses it even with a status pointer.
  int status = 0;
  zttest::Fault f = zttest::FaultFrom([&] { t.root.GetElementValueBase64(&status); });
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.catalogue, "System/MsgSystemGen");
  EXPECT_EQ(f.msg, 0x13007543u);
  EXPECT_EQ(f.params, (std::vector<std::string>{"Base64::Decode()"}));

  t.root.SetElementValue("YWJj");
  CZtMemRef<char, 0> three = t.root.GetElementValueBase64(&status);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(three.Len(), 4);
  EXPECT_EQ(std::string(three.Ptr(), 4), std::string("abc\0", 4));

  t.root.SetElementValue("YWI=");
  CZtMemRef<char, 0> two = t.root.GetElementValueBase64(nullptr);
  ASSERT_EQ(two.Len(), 4);
  EXPECT_EQ(std::string(two.Ptr(), 4), std::string("ab\0\0", 4));

  t.root.SetElementValue("Y");
  EXPECT_EQ(zttest::FaultFrom([&] { t.root.GetElementValueBase64(&status); }).code, -1);
}

TEST(XMLElementTest, Base64ReusesALargeEnoughBuffer) {
  zttest::Tree t("<r>eHk=</r>");
  CZtMemRef<char, 0> buffer(10);
  std::memset(buffer.Ptr(), 'z', 10);
  CZtMemRef<char, 0> sharer(buffer);
  t.root.GetElementValueBase64(buffer, nullptr);
  EXPECT_EQ(buffer.Ptr(), sharer.Ptr());
  EXPECT_EQ(buffer.Len(), 10);
  EXPECT_EQ(std::string(sharer.Ptr(), 10), std::string("xy\0zzzzzzz", 10));

  CZtMemRef<char, 0> small(1);
  t.root.GetElementValueBase64(small, nullptr);
  EXPECT_EQ(small.Len(), 4);
  EXPECT_STREQ(small.Ptr(), "xy");
}

TEST(XMLElementTest, Base64Setter) {
  zttest::Tree t("<r/>");
  t.root.SetElementValueBase64("abc", 0);
  EXPECT_EQ(t.root.GetElementValue(), "");
  t.root.SetElementValueBase64("ab\0cd", -1);
  EXPECT_EQ(t.root.GetElementValue(), "YWI=");
  const std::string bytes("\x01\x00\xff", 3);
  t.root.SetElementValueBase64(bytes.data(), 3);
  CZtMemRef<char, 0> back = t.root.GetElementValueBase64(nullptr);
  EXPECT_EQ(std::string(back.Ptr(), 3), bytes);

  // 49149 bytes is the largest input whose encoding fits a 16-bit buffer.
  const std::string big(49149, 'q');
  t.root.SetElementValueBase64(big.data(), static_cast<int>(big.size()));
  CZtMemRef<char, 0> decoded = t.root.GetElementValueBase64(nullptr);
  EXPECT_EQ(std::string(decoded.Ptr(), big.size()), big);
  const std::string tooBig(49150, 'q');
  const zttest::Fault f = zttest::FaultFrom(
      [&] { t.root.SetElementValueBase64(tooBig.data(), static_cast<int>(tooBig.size())); });
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.msg, 0x03007D48u);
  ASSERT_TRUE(f.cause);
  EXPECT_EQ(f.cause->code, -5);
  EXPECT_EQ(f.cause->msg, 0x23007533u);

  const zttest::Fault null = zttest::FaultFrom([&] { t.root.SetElementValueBase64(nullptr, 1); });
  EXPECT_EQ(null.code, -9);
  EXPECT_EQ(null.params, (std::vector<std::string>{"pData", "XMLElement::SetElementValueBase64()"}));
}

TEST(XMLElementTest, Base64GetterLimitIsAnAllocationFailure) {
  zttest::Tree t("<r/>");
  // 87384 characters decode to more than 65535 bytes.
  t.root.SetElementValue(std::string(87384, 'A'));
  int status = 0;
  CZtMemRef<char, 0> out = t.root.GetElementValueBase64(&status);
  EXPECT_EQ(status, -5);
  EXPECT_EQ(out.Ptr(), nullptr);
  const zttest::Fault f = zttest::FaultFrom([&] { t.root.GetElementValueBase64(nullptr); });
  EXPECT_EQ(f.code, -5);
  EXPECT_EQ(f.msg, 0x1300753Fu);
  EXPECT_EQ(f.params, (std::vector<std::string>{"65539"}));
}

TEST(XMLElementTest, CreateByXmlStr) {
  XMLDocument doc;
  doc.Create();
  XMLElement e;
  e.CreateByXmlStr(doc, "<f a=\"1\"><g>2</g></f>");
  EXPECT_EQ(e.GetElementName(), "f");
  XMLDocument owner;
  e.GetDocument(owner);
  EXPECT_EQ(owner.SameAs(doc), 1);
  XMLObject nothing;
  EXPECT_EQ(doc.GetFirstChild(nothing), 0);  // not attached

  const zttest::Fault bad = zttest::FaultFrom([&] { e.CreateByXmlStr(doc, "<f><g></f>"); });
  EXPECT_EQ(bad.code, -1);
  EXPECT_EQ(bad.msg, 0x03007D45u);
  ASSERT_TRUE(bad.cause);
  EXPECT_EQ(bad.cause->msg, 0x03007D43u);
  EXPECT_EQ(e.GetElementName(), "f");

  XMLDocument empty;
  const zttest::Fault noDoc = zttest::FaultFrom([&] { e.CreateByXmlStr(empty, "<f/>"); });
  EXPECT_EQ(noDoc.code, -7);
  EXPECT_EQ(noDoc.params, (std::vector<std::string>{"document", "XMLElement::CreateByXmlStr()"}));
  const zttest::Fault null = zttest::FaultFrom([&] { e.CreateByXmlStr(doc, nullptr); });
  EXPECT_EQ(null.code, -9);
  EXPECT_EQ(null.params, (std::vector<std::string>{"pXmlStr", "XMLElement::CreateByXmlStr()"}));
}

TEST(XMLElementTest, AppendXmlStr) {
  zttest::Tree t("<r><a/></r>");
  t.root.AppendXmlStr("<b>1</b>");
  XMLElement last;
  t.root.GetLastElement(last);
  EXPECT_EQ(last.GetElementName(), "b");
  EXPECT_EQ(last.GetElementValue(), "1");
  const zttest::Fault f = zttest::FaultFrom([&] { t.root.AppendXmlStr("<b>"); });
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.msg, 0x13007D42u);
  EXPECT_EQ(f.params, (std::vector<std::string>{"r"}));
  ASSERT_TRUE(f.cause);
  EXPECT_EQ(f.cause->msg, 0x03007D45u);
}
