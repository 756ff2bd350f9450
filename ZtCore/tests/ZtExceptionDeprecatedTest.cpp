// ZtExceptionDeprecatedTest.cpp: the older exception: chain order and counts, XML and text forms, conversion.
#include "System/ZtExceptionDeprecated.h"

#include "System/RkException.h"
#include "System/RkText.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

namespace {

// Checks how an exception keeps a chain of causes and survives copying, conversion from
// CRkException, and a trip through XML. Codes flattens a chain into its result codes by following
// GetNext from the head, so a test can compare order and length in one step. The cases build
// exceptions with Chain, SetSrc, SetThrowPoint or Convert, then read them back through the getters
// or through ToStr and FromStr. Order matters throughout, because a new cause goes in front of the
// causes already there.
std::vector<int> Codes(const CZtExceptionDeprecated& head) {
  std::vector<int> codes;
  for (const CZtExceptionDeprecated* e = &head; e; e = e->GetNext()) codes.push_back(e->GetEResult());
  return codes;
}

}  // namespace

TEST(CZtExceptionDeprecatedTest, ChainPutsTheNewCauseDirectlyBehindTheHead) {
  CZtExceptionDeprecated head("F", -1, 1u);
  CZtExceptionDeprecated b("F", -2, 2u);
  CZtExceptionDeprecated c("F", -3, 3u);
  CZtExceptionDeprecated d("F", -4, 4u);
  // c gets its own cause d first, so head.Chain(c) has to splice in two entries: behind -1 come -3
  // and -4, and the earlier -2 moves to the end.
  c.Chain(d);
  head.Chain(b);
  head.Chain(c);
  EXPECT_EQ(Codes(head), (std::vector<int>{-1, -3, -4, -2}));
  // The cause itself keeps its own chain.
  EXPECT_EQ(Codes(c), (std::vector<int>{-3, -4}));
  // A count of 1 means that head alone holds this entry. The copy made below raises it to 2
  // without duplicating the entry, and deleting the copy must not free what head still uses.
  EXPECT_EQ(head.GetNext()->GetChainCount(), 1);

  // A copy shares the chain; the last holder releases it.
  CZtExceptionDeprecated* copy = new CZtExceptionDeprecated(head);
  EXPECT_EQ(head.GetNext(), copy->GetNext());
  EXPECT_EQ(head.GetNext()->GetChainCount(), 2);
  delete copy;
  EXPECT_EQ(head.GetNext()->GetChainCount(), 1);
  EXPECT_EQ(Codes(head), (std::vector<int>{-1, -3, -4, -2}));
}

TEST(CZtExceptionDeprecatedTest, ConvertGivesCausesLastFirst) {
  CRkException c("F", -3, 3u);
  // The causes nest as a, b, c. Walking them outermost first and putting each directly behind the
  // head gives -2, then -3 in front of it, hence -1, -3, -2 below.
  CRkException b(c, "F", -2, 2u);
  CRkException a(b, "F", -1, 1u);
  a.SetThrowPoint(10, "dir/a.cpp");
  a.SetSrc(2, "uuid:1", "urn:svc", "urn:dev");
  CZtExceptionDeprecated older;
  ASSERT_EQ(older.Convert(&a), 1);
  EXPECT_EQ(Codes(older), (std::vector<int>{-1, -3, -2}));
  EXPECT_EQ(older.GetThrowLine(), 10u);
  EXPECT_STREQ(older.GetThrowSrcFile(), "a.cpp");
  EXPECT_EQ(older.GetSrcType(), 2u);
  EXPECT_STREQ(older.GetSrc(1), "urn:svc");
  EXPECT_STREQ(older.GetMsg().GetFileId(), "F");

  CZtAutoRef<CRkTextCs> constant(CRkTextCs::NewInst("plain"), 0);
  CRkException plain(-7, constant.Raw());
  // An exception carrying a constant text is not converted: the result is 0 and the code becomes
  // -6, not the source's -7. The chain from the first Convert is gone too, so a reused object
  // keeps no old causes.
  EXPECT_EQ(older.Convert(&plain), 0);
  EXPECT_EQ(older.GetEResult(), -6);
  EXPECT_EQ(older.GetNext(), nullptr);
}

TEST(CZtExceptionDeprecatedTest, SourceTypesAndThrowPoint) {
  CZtExceptionDeprecated e;
  // Type 4 counts as known further down, yet SetSrc does not accept it and the source type stays
  // 0.
  e.SetSrc(4, "x");
  EXPECT_EQ(e.GetSrcType(), 0u);
  e.SetSrc(2, "udn", nullptr, "dev");
  EXPECT_EQ(e.GetSrcType(), 2u);
  // A null name inside the source reads back as an empty string, whereas an index past the last
  // name gives null.
  EXPECT_STREQ(e.GetSrc(1), "");
  EXPECT_STREQ(e.GetSrc(2), "dev");
  EXPECT_EQ(e.GetSrc(3), nullptr);
  EXPECT_EQ(e.IsKnownSrcType(4), 1);
  EXPECT_EQ(e.IsKnownSrcType(5), 0);
  e.SetThrowPoint(7, "a/b\\c/d.cpp");
  EXPECT_STREQ(e.GetThrowSrcFile(), "d.cpp");
  // A null file name keeps the earlier one, but the line number is still replaced.
  e.SetThrowPoint(8, nullptr);
  EXPECT_STREQ(e.GetThrowSrcFile(), "d.cpp");
  EXPECT_EQ(e.GetThrowLine(), 8u);

  // Source, throw point and message are gone after these two calls, while the code -9 survives
  // setting the log id.
  e.SetEResult(-9);
  e.SetLogId("L1", 1);
  EXPECT_EQ(e.GetEResult(), -9);
  EXPECT_EQ(e.GetSrcType(), 0u);
  EXPECT_EQ(e.GetThrowSrcFile(), nullptr);
  EXPECT_EQ(e.HasMsg(), 0);
}

TEST(CZtExceptionDeprecatedTest, XmlRoundTripOfAChain) {
  CZtExceptionDeprecated cause1("F", -2, 0x10000002u, "p");
  CZtExceptionDeprecated cause2("F", -3, 3u);
  CZtExceptionDeprecated head("F", -1, 1u);
  head.SetSrc(1, "uuid:1", "urn:dev");
  head.SetThrowPoint(5, "h.cpp");
  head.Chain(cause1);
  head.Chain(cause2);

  std::string text;
  ASSERT_EQ(head.ToStr("logException", text), 1);
  EXPECT_NE(text.back(), '\n');
  // Flat chain: two "linked" siblings, none nested.
  size_t first = text.find("<linked>");
  ASSERT_NE(first, std::string::npos);
  size_t second = text.find("<linked>", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(text.find("</linked>"), second);
  EXPECT_LT(text.find("<message>"), first);

  CZtExceptionDeprecated back;
  ASSERT_EQ(back.FromStr(text.c_str()), 1);
  // The order must match the original. A reader that simply chained the linked elements in
  // document order would turn them round and give -1, -2, -3.
  EXPECT_EQ(Codes(back), (std::vector<int>{-1, -3, -2}));
  EXPECT_EQ(back.GetNext()->GetChainCount(), 1);
  EXPECT_EQ(back.GetNext()->GetNext()->GetChainCount(), 1);
  EXPECT_STREQ(back.GetSrc(1), "urn:dev");
  EXPECT_STREQ(back.GetThrowSrcFile(), "h.cpp");
  EXPECT_STREQ(back.GetNext()->GetNext()->GetMsg().GetParam(0), "p");
}

TEST(CZtExceptionDeprecatedTest, XmlForms) {
  CZtExceptionDeprecated logged;
  logged.SetEResult(-4);
  logged.SetLogId("L9", 0);
  std::string text;
  ASSERT_EQ(logged.ToStr("e", text), 1);
  std::string flat;
  // Line breaks are dropped so that the comparison does not depend on how the writer lays out its
  // elements.
  for (char c : text) {
    if (c != '\n' && c != '\r') flat += c;
  }
  // A logged exception without a message number stops after its log id.
  EXPECT_EQ(flat, "<e><eResult>-4</eResult><logId>L9</logId></e>");

  CZtExceptionDeprecated typeFour;
  // text still holds the XML written above, so the empty string afterwards shows that a failed
  // ToStr clears its output.
  EXPECT_EQ(typeFour.ToStr(nullptr, text), 0);
  EXPECT_EQ(text, "");

  const struct {
    const char* xml;
    int result;
  } kCases[] = {
      {"<e/>", 1},
      {"<e><source/></e>", 0},
      {"<e><source><type>7</type></source></e>", 0},
      {"<e><source><type>1</type><name><part>u</part></name></source></e>", 0},
      {"<e><source><type>3</type><name><part>u</part></name></source></e>", 1},
      {"<e><logId></logId></e>", 0},
      {"<e><eResult>-11</eResult><throwLine>4</throwLine></e>", 1},
  };
  // One name part is too few for source type 1 but enough for type 3. An empty element is accepted
  // as a whole exception, an empty logId is not.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    CZtExceptionDeprecated e;
    EXPECT_EQ(zttest::ReadXml(c.xml, e), c.result);
  }
  CZtExceptionDeprecated e;
  EXPECT_EQ(e.FromStr("<e><oops>"), 0);
  EXPECT_EQ(e.FromStr(nullptr), 0);
}

TEST(CZtExceptionDeprecatedTest, CountedWrapperForListElements) {
  typedef RefMethod<CZtExceptionDeprecated, DynamicRef<MultiLock>> Counted;
  // The wrapper starts with a count of 1, so AddRef(1) returns 2. The element must not be touched
  // after the Release that returns 0.
  Counted* element = new Counted();
  element->SetEResult(-3);
  CZtExceptionDeprecated cause("F", -4, 4u);
  element->Chain(cause);
  EXPECT_EQ(element->AddRef(1), 2);
  EXPECT_EQ(element->Release(-1), 1);
  EXPECT_EQ(element->Release(-1), 0);
}
