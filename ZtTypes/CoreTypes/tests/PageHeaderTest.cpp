// PageHeaderTest.cpp: the page header's fields and XML form.
#include "System/PageHeader.h"

#include "ZtTesting/Exception.h"
#include "System/RkException.h"
#include "System/XML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Header {
  PageHeader* p = new PageHeader();
  ~Header() { p->Release(-1); }
};

/// The names and texts of the direct children of the root of `xml`.
std::vector<std::string> Children(const std::string& xml) {
  XMLDocument doc;
  doc.CreateFromString(xml.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  std::vector<std::string> out;
  XMLElement child;
  for (int more = root.GetFirstElement(child); more != 0;) {
    std::string item = child.GetLocalName() + "=" + child.GetElementValue();
    XMLAttribute ttl;
    if (child.GetAttributeByName("ttl", ttl)) item += " ttl=" + ttl.GetAttributeValue();
    out.push_back(item);
    XMLElement next;
    more = root.GetNextElement(child, next);
    child = next;
  }
  return out;
}

/// Reads `children` (XML text) under a root element into `header`.
int Read(PageHeader& header, const std::string& children) {
  XMLDocument doc;
  doc.CreateFromString(("<pageHeader>" + children + "</pageHeader>").c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  return header.FromXML(root);
}

}  // namespace

TEST(PageHeaderTest, NewHeaderWritesNoChild) {
  Header h;
  std::string xml;
  ASSERT_EQ(h.p->ToStr("pageHeader", xml), 1);
  EXPECT_TRUE(Children(xml).empty()) << xml;
  EXPECT_NE(xml.find("pageHeader"), std::string::npos);
  EXPECT_EQ(h.p->ToStr(nullptr, xml), 0);
}

TEST(PageHeaderTest, WritesSetFieldsInOrder) {
  Header h;
  h.p->SetQueryId("abc", 0);
  h.p->SetNextEntry(11);
  h.p->SetTotalEntries(50);
  h.p->SetMaxEntries(10);
  std::string xml;
  ASSERT_EQ(h.p->ToStr("pageHeader", xml), 1);
  EXPECT_EQ(Children(xml),
            (std::vector<std::string>{"queryId=abc", "nextEntry=11", "totalEntries=50", "maxEntries=10"}));

  h.p->SetQueryId("abc", 300);
  h.p->SetResultURI("http://h/r");
  h.p->SetTruncated(5);
  h.p->SetTotalEntries(4294967295u);
  ASSERT_EQ(h.p->ToStr("pageHeader", xml), 1);
  EXPECT_EQ(Children(xml),
            (std::vector<std::string>{"queryId=abc ttl=300", "nextEntry=11", "totalEntries=4294967295",
                                      "maxEntries=10", "resultURI=http://h/r", "truncated=1"}));

  // A query number without a query id is not written.
  h.p->SetQueryId("", 300);
  ASSERT_EQ(h.p->ToStr("pageHeader", xml), 1);
  EXPECT_EQ(Children(xml).front(), "nextEntry=11");
}

TEST(PageHeaderTest, RoundTripAndAnyOrder) {
  Header a;
  a.p->SetQueryId("q1", 7);
  a.p->SetNextEntry(3);
  a.p->SetTotalEntries(4294967295u);
  a.p->SetMaxEntries(2);
  a.p->SetResultURI("uri");
  a.p->SetTruncated(1);
  std::string xml;
  ASSERT_EQ(a.p->ToStr("pageHeader", xml), 1);
  XMLDocument doc;
  doc.CreateFromString(xml.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  Header b;
  ASSERT_EQ(b.p->FromXML(root), 1);
  unsigned number = 0;
  EXPECT_EQ(b.p->GetQueryId(&number), "q1");
  EXPECT_EQ(number, 7u);
  EXPECT_EQ(b.p->GetNextEntry(), 3u);
  EXPECT_EQ(b.p->GetTotalEntries(), 4294967295u);
  EXPECT_EQ(b.p->GetMaxEntries(), 2u);
  EXPECT_EQ(b.p->GetResultURI(), "uri");
  EXPECT_EQ(b.p->GetTruncated(), 1);

  Header c;
  ASSERT_EQ(Read(*c.p,
                 "<truncated>1</truncated><maxEntries>2</maxEntries><nextEntry>3</nextEntry>"
                 "<nextEntry>9</nextEntry><other>x</other><queryId ttl=\"7\">q1</queryId>"),
            1);
  EXPECT_EQ(c.p->GetNextEntry(), 3u);
  EXPECT_EQ(c.p->GetMaxEntries(), 2u);
  EXPECT_EQ(c.p->GetTruncated(), 1);
  EXPECT_EQ(c.p->GetQueryId(nullptr), "q1");

  // Fields are looked up at any depth, the first in document order.
  Header d;
  ASSERT_EQ(Read(*d.p, "<wrap><nextEntry>7</nextEntry></wrap><nextEntry>9</nextEntry>"), 1);
  EXPECT_EQ(d.p->GetNextEntry(), 7u);
}

TEST(PageHeaderTest, ReadingClearsAllButTheQueryId) {
  Header h;
  h.p->SetQueryId("abc", 300);
  h.p->SetNextEntry(4);
  h.p->SetResultURI("uri");
  ASSERT_EQ(Read(*h.p, "<maxEntries>10</maxEntries>"), 1);
  unsigned number = 1;
  EXPECT_EQ(h.p->GetQueryId(&number), "abc");
  EXPECT_EQ(number, 0u);
  EXPECT_EQ(h.p->GetNextEntry(), 0u);
  EXPECT_EQ(h.p->GetResultURI(), "");
  EXPECT_EQ(h.p->GetMaxEntries(), 10u);
}

TEST(PageHeaderTest, MalformedNumbersReadAsZero) {
  for (const char* text : {"-1", "12ab", "4294967296", "x"}) {
    SCOPED_TRACE(text);
    Header h;
    h.p->SetNextEntry(5);
    const std::string t = text;
    ASSERT_EQ(Read(*h.p, "<queryId ttl=\"" + t + "\">q</queryId><nextEntry>" + t +
                             "</nextEntry><totalEntries>8</totalEntries>"),
              1);
    unsigned number = 1;
    EXPECT_EQ(h.p->GetQueryId(&number), "q");
    EXPECT_EQ(number, 0u);
    EXPECT_EQ(h.p->GetNextEntry(), 0u);
    EXPECT_EQ(h.p->GetTotalEntries(), 8u);
  }
}

TEST(PageHeaderTest, NullTextsThrow) {
  Header h;
  h.p->SetQueryId("keep", 3);
  h.p->SetResultURI("keep");
  const struct {
    void (*call)(PageHeader&);
    const char* arg;
    const char* op;
    unsigned line;
  } kCases[] = {
      {[](PageHeader& p) { p.SetQueryId(nullptr, 1); }, "queryId", "PageHeader::SetQueryId", 51},
      {[](PageHeader& p) { p.SetResultURI(nullptr); }, "resultURI", "PageHeader::SetResultURI", 97},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.op);
    try {
      c.call(*h.p);
      ADD_FAILURE() << "no exception";
    } catch (const CRkException& e) {
      EXPECT_EQ(e.GetEResult(), -7);
      const zttest::Message m = zttest::CatalogueMessageOf(e);
      EXPECT_EQ(m.msg, 0x23007530u);
      EXPECT_EQ(m.params, (std::vector<std::string>{c.arg, c.op}));
      EXPECT_EQ(e.GetThrowLine(), c.line);
      EXPECT_STREQ(e.GetThrowSrcFile(), "PageHeader");
    }
  }
  unsigned number = 0;
  EXPECT_EQ(h.p->GetQueryId(&number), "keep");
  EXPECT_EQ(number, 3u);
  EXPECT_EQ(h.p->GetResultURI(), "keep");
}

TEST(PageHeaderTest, QueryInterface) {
  Header h;
  void* out = nullptr;
  EXPECT_EQ(h.p->QueryInterface(IXMLSerializable::Guid(), nullptr), -9);
  EXPECT_EQ(h.p->QueryInterface(IXMLSerializable::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(h.p));
  EXPECT_EQ(h.p->QueryInterface(220, &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(h.p));
  EXPECT_EQ(h.p->QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(h.p));
  EXPECT_EQ(h.p->QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(h.p->QueryInterface(PageHeader::Guid(), &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(h.p->AddRef(0), 1);
}
