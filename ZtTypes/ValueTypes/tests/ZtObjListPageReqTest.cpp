// ZtObjListPageReqTest.cpp: the paged-list request and response and their XML forms.
#include "System/ZtObjListPageReq.h"
#include "System/ZtObjListPageResp.h"

#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;

namespace {

// The plain form comes from the request's own ToXML; this lists the full one. The local Face is a
// serializable whose ToXML forwards to ToXmlFull, so vttest::Written can print both forms as the
// same "name=value" lines. Face holds a reference to r and lives just for this call; its FromXML
// is a stub because nothing is read through it.
std::vector<std::string> Full(CZtObjListPageReq& r) {
  struct Face : IXMLSerializable {
    CZtObjListPageReq& req;
    explicit Face(CZtObjListPageReq& q) : req(q) {}
    RK_BOOL ToXML(XMLElement& e) override { return req.ToXmlFull(e); }
    RK_BOOL FromXML(XMLElement&) override { return 0; }
  } face(r);
  return vttest::Written(face);
}

// The same adapter for the response: PageStateToXml stands in for ToXML, so the page state can be
// compared line by line with the plain form.
std::vector<std::string> PageState(CZtObjListPageResp& r) {
  struct Face : IXMLSerializable {
    CZtObjListPageResp& resp;
    explicit Face(CZtObjListPageResp& p) : resp(p) {}
    RK_BOOL ToXML(XMLElement& e) override { return resp.PageStateToXml(e); }
    RK_BOOL FromXML(XMLElement&) override { return 0; }
  } face(r);
  return vttest::Written(face);
}

}  // namespace

TEST(CZtObjListPageReqTest, WritesOnlyWhatDiffersFromTheDefaults) {
  New<CZtObjListPageReq> r;
  // The default max is all ones, not 0. That value is left out of the XML, while an explicit 0 is
  // a real limit and is written as "max=0".
  EXPECT_EQ(r->GetMax(), 0xFFFFFFFFu);
  EXPECT_TRUE(vttest::Written(*r).empty());
  EXPECT_TRUE(Full(*r).empty());
  r->SetMax(50);
  EXPECT_EQ(vttest::Written(*r), std::vector<std::string>{"max=50"});
  r->SetMax(0);
  EXPECT_EQ(vttest::Written(*r), std::vector<std::string>{"max=0"});

  New<CZtObjListPageReq> withTotal;
  // A total that was read in is kept but left out of the plain form; the full form alone shows it.
  ASSERT_EQ(vttest::Read(*withTotal, "<total>57</total>"), 1);
  EXPECT_TRUE(vttest::Written(*withTotal).empty());
  EXPECT_EQ(Full(*withTotal), std::vector<std::string>{"total=57"});
}

TEST(CZtObjListPageReqTest, NextNeedsAQueryId) {
  New<CZtObjListPageReq> r;
  // Without a query id the call is dropped silently: no error, and next stays 0.
  r->SetNext(20);
  EXPECT_EQ(r->GetNext(), 0u);
  New<CZtObjListPageResp> resp;
  // The request gets its query id by assignment from a response; after that the same SetNext(20)
  // takes effect, and 0 can still be set to go back to the start.
  resp->SetQueryId("00000001");
  *r = *resp.p;
  r->SetNext(20);
  EXPECT_EQ(r->GetNext(), 20u);
  r->SetNext(0);
  EXPECT_EQ(r->GetNext(), 0u);
}

// Assigning a response merges it into the request. Next, total and query id come from the
// response, but max stays 10 and timeout stays 30 even though the response says 60.
TEST(CZtObjListPageReqTest, FollowUpTakesOnlyWhatTheResponseStates) {
  New<CZtObjListPageReq> r;
  r->SetMax(10);
  r->SetTimeout(30);
  New<CZtObjListPageResp> resp;
  resp->SetNext(20);
  resp->SetTotal(57);
  resp->SetTimeout(60);
  resp->SetQueryId("0000000A");
  resp->SetUrl("http://127.0.0.1/p");
  *r = *resp.p;
  EXPECT_EQ(r->GetNext(), 20u);
  EXPECT_EQ(r->GetTotal(), 57u);
  EXPECT_EQ(r->GetQueryId(), "0000000A");
  EXPECT_EQ(r->GetMax(), 10u);
  EXPECT_EQ(r->GetTimeout(), 30u);

  // A fresh response states nothing, so assigning it must not reset next, total or query id to
  // their defaults.
  New<CZtObjListPageResp> last;
  *r = *last.p;
  EXPECT_EQ(r->GetNext(), 20u);
  EXPECT_EQ(r->GetTotal(), 57u);
  EXPECT_EQ(r->GetQueryId(), "0000000A");
}

TEST(CZtObjListPageReqTest, ReaderKeepsAbsentFieldsAndNumbersKeepTheirBits) {
  New<CZtObjListPageResp> resp;
  resp->SetQueryId("q");
  New<CZtObjListPageReq> r;
  *r = *resp.p;
  r->SetNext(7);
  EXPECT_EQ(vttest::Read(*r, "<max>5</max>"), 1);
  EXPECT_EQ(r->GetNext(), 7u);
  EXPECT_EQ(r->GetMax(), 5u);
  // Reading is not all or nothing: "abc" makes it fail, the timeout before it is already stored as
  // 9, and the max after it is not applied, so 5 remains.
  EXPECT_EQ(vttest::Read(*r, "<timeout>9</timeout><next>abc</next><max>1</max>"), 0);
  EXPECT_EQ(r->GetTimeout(), 9u);
  EXPECT_EQ(r->GetMax(), 5u);

  // Numbers are written as signed 32-bit values: 4294967294 is 2^32 - 2, the bit pattern of -2.
  // Reading "-2" gives the same unsigned value back.
  r->SetNext(4294967294u);
  EXPECT_EQ(vttest::Written(*r).front(), "next=-2");
  New<CZtObjListPageReq> back;
  ASSERT_EQ(vttest::Read(*back, "<next>-2</next><queryId>q</queryId><url>u</url>"), 1);
  EXPECT_EQ(back->GetNext(), 4294967294u);
  EXPECT_EQ(back->GetQueryId(), "q");
  // Saturating, as every record reads numbers.
  ASSERT_EQ(vttest::Read(*back, "<max>4294967295</max>"), 1);
  // 4294967295 is above the signed maximum, so it is cut to 2147483647 and does not become the
  // all-ones default.
  EXPECT_EQ(back->GetMax(), 2147483647u);
}

TEST(CZtObjListPageReqTest, ToStrKeepsTheWholeDocument) {
  New<CZtObjListPageReq> r;
  EXPECT_EQ(r->ToStr(nullptr), "");
  EXPECT_EQ(r->ToStr(""), "");
  const std::string text = r->ToStr("pageReq");
  EXPECT_NE(text.find("<pageReq"), std::string::npos);
  std::string whole;
  {
    // A fresh request writes no children, so a document holding one empty pageReq element must
    // give the same text, including whatever the document puts around its root.
    XMLDocument doc;
    doc.Create();
    XMLElement e;
    e.Create(doc, "pageReq", nullptr);
    doc.AppendElement(e);
    whole << doc;
  }
  EXPECT_EQ(text, whole);
}

TEST(CZtObjListPageReqTest, QueryInterfaceIsTheObjectBase) {
  New<CZtObjListPageReq> r;
  void* out = nullptr;
  EXPECT_EQ(r->QueryInterface(IXMLSerializable::Guid(), &out), -2);
  EXPECT_EQ(r->QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(r->ObjGuid().ToStr(), "c217dbe5-c835-475e-a4a7-7df832f4e302");
}

TEST(CZtObjListPageRespTest, WriterForms) {
  New<CZtObjListPageResp> r;
  EXPECT_TRUE(vttest::Written(*r).empty());
  // An untouched response still lists total, queryId and url here, although its plain form is
  // empty. With next, timeout, query id and url set, only next and timeout are listed.
  EXPECT_EQ(PageState(*r), (std::vector<std::string>{"total=0", "queryId=", "url="}));
  r->SetNext(5);
  r->SetTimeout(60);
  r->SetQueryId("q");
  r->SetUrl("u");
  EXPECT_EQ(PageState(*r), (std::vector<std::string>{"next=5", "timeout=60"}));
  r->SetTotal(9);
  EXPECT_EQ(vttest::Written(*r),
            (std::vector<std::string>{"next=5", "total=9", "timeout=60", "queryId=q", "url=u"}));
}

TEST(CZtObjListPageRespTest, ReaderAndCopies) {
  New<CZtObjListPageResp> r;
  r->SetUrl("keep");
  // A repeated element counts with its last value, -1 becomes 4294967295, and an empty or unknown
  // element does not fail the read. The url is absent and so keeps its value.
  ASSERT_EQ(vttest::Read(*r, "<next>1</next><next>2</next><total>-1</total><queryId/><other/>"), 1);
  EXPECT_EQ(r->GetNext(), 2u);
  EXPECT_EQ(r->GetTotal(), 4294967295u);
  EXPECT_EQ(r->GetUrl(), "keep");
  // A trailing space makes a number invalid, whereas empty content is a successful read that
  // changes nothing.
  EXPECT_EQ(vttest::Read(*r, "<timeout>1 </timeout>"), 0);
  EXPECT_EQ(vttest::Read(*r, ""), 1);
  CZtObjListPageResp* copy = new CZtObjListPageResp(*r.p);
  EXPECT_EQ(copy->GetNext(), 2u);
  EXPECT_EQ(copy->GetUrl(), "keep");
  copy->Clear();
  EXPECT_EQ(copy->GetUrl(), "");
  copy->Release(-1);
}
