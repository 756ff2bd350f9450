// DmdUpnpDvcQueryTest.cpp: the registry device query, its flags, states, lists and XML form.
#include "System/DmdUpnpDvcQuery.h"

#include "ValueTypesTestSupport.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DM_DEVICE_REGISTRY_SERVICE;
using vttest::New;

namespace {

// Its lists create their items through the loader's library map.
class CDmdUpnpDvcQueryTest : public zttest::LibMapFixture {};

// Each written entry has the form name=value, and only the part before the first '=' is kept, so
// "queryFlags=24" becomes "queryFlags". An entry without '=' is kept whole, because find then
// returns npos. The optional result pointer is handed on to Written.
std::vector<std::string> Names(CDmdUpnpDvcQuery& q, int* result = nullptr) {
  std::vector<std::string> names;
  for (const std::string& w : vttest::Written(q, result)) names.push_back(w.substr(0, w.find('=')));
  return names;
}

// Removes carriage returns and line feeds only, so that multi-line output of ToStr can be searched
// with a one-line literal. Spaces and tabs stay, and would still break such a match.
std::string Compact(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

// Content is put in before the read on purpose: the empty results afterwards can only come from
// the reader resetting the object.
TEST_F(CDmdUpnpDvcQueryTest, NewQueryWritesNothingAndReadsEmpty) {
  New<CDmdUpnpDvcQuery> q;
  EXPECT_TRUE(vttest::Written(*q).empty());
  q->SetParentUdn("p");
  q->AddUpnpState(DM_US_ONLINE);
  // Push(nullptr) makes the list create the item itself and return it, ready to be filled in.
  q->GetDeviceUdns().Push(nullptr)->SetValue("u");
  // An empty body is a successful read, not a failure, and it replaces the old content instead of
  // merging with it.
  EXPECT_EQ(vttest::Read(*q, ""), 1);
  EXPECT_EQ(q->GetParentUdn(), "");
  EXPECT_EQ(q->HaveUpnpStates(), 0);
  EXPECT_EQ(q->GetDeviceUdns().Size(), 0u);
}

// The first argument holds the bits to set and the second the bits to clear: 0x14 with 0x10
// cleared leaves 0x04.
TEST(CDmdUpnpDvcQueryFlagsTest, SetClearAndTest) {
  New<CDmdUpnpDvcQuery> q;
  q->SetQueryFlags(0x14, 0);
  EXPECT_EQ(q->GetQueryFlags(), 0x14u);
  q->SetQueryFlags(0, 0x10);
  EXPECT_EQ(q->GetQueryFlags(), 0x04u);
  // A mask counts as set only when all of its bits are. With 0x04 held, 0x14 gives 0 because 0x10
  // is missing, while an empty mask asks for nothing and gives 1.
  EXPECT_EQ(q->IsQueryFlagSet(0x14), 0);
  EXPECT_EQ(q->IsQueryFlagSet(CDmdUpnpDvcQuery::QF_GET_STATES), 1);
  EXPECT_EQ(q->IsQueryFlagSet(0), 1);
  EXPECT_EQ(
      CDmdUpnpDvcQuery::QF_GET_STATES | CDmdUpnpDvcQuery::QF_ALL_ATTRS | CDmdUpnpDvcQuery::QF_ALL_SVC_INFO,
      0x34u);
}

TEST(CDmdUpnpDvcQueryStatesTest, AddDelAndGet) {
  New<CDmdUpnpDvcQuery> q;
  q->AddUpnpState(DM_US_ONLINE);
  q->AddUpnpState(DM_US_ONLINE);
  q->AddUpnpState(DM_US_INVALID);
  q->AddUpnpState(DM_US_OFFLINE);
  // States keep the order in which they were added, and a repeated one is kept once. DM_US_INVALID
  // was added between the other two but takes no place among them, so index 1 is DM_US_OFFLINE.
  // Index 2 lies past the end, which is reported as DM_US_INVALID.
  EXPECT_EQ(q->GetState(0), DM_US_ONLINE);
  EXPECT_EQ(q->GetState(1), DM_US_OFFLINE);
  EXPECT_EQ(q->GetState(2), DM_US_INVALID);
  // Deleting a state that is not held changes nothing. Deleting the first one moves the rest down,
  // so DM_US_OFFLINE goes from index 1 to index 0.
  q->DelUpnpState(DM_US_OUT_OF_SYNC);
  EXPECT_EQ(q->GetState(1), DM_US_OFFLINE);
  q->DelUpnpState(DM_US_ONLINE);
  EXPECT_EQ(q->GetState(0), DM_US_OFFLINE);
  EXPECT_EQ(q->HaveUpnpStates(), 1);
}

TEST_F(CDmdUpnpDvcQueryTest, TheDeviceManagersQueryByUdn) {
  New<CDmdUpnpDvcQuery> q;
  // 0x34 is the 52 expected in the text below. It includes 0x10, which keeps the attribute strings
  // out of the output.
  q->SetQueryFlags(0x34, 0);
  q->SetPermUserDbId(12);
  q->AddUpnpState(DM_US_OFFLINE);
  q->AddUpnpState(DM_US_ONLINE);
  for (const char* udn : {"uuid:a", "uuid:b"}) q->GetDeviceUdns().Push(nullptr)->SetValue(udn);
  q->GetAttrQueryStrs().Push(nullptr)->SetValue("hidden by 0x10");
  // The literal runs without a gap from the opening to the closing tag, so it also proves that no
  // attrQueryStrs element and no empty element was written. A substring search is used, so text
  // around the element does not matter.
  EXPECT_NE(
      Compact(q->ToStr("upnpDvcQuery"))
          .find("<upnpDvcQuery><queryFlags>52</queryFlags><permUserDbId>12</permUserDbId><upnpStates>"
                "<upnpState>3</upnpState><upnpState>2</upnpState></upnpStates><deviceUdns><item><str>uuid:a"
                "</str></item><item><str>uuid:b</str></item></deviceUdns></upnpDvcQuery>"),
      std::string::npos);
}

// Hiding is a matter of output alone: the first half shows which settings suppress an element, the
// second that the reader stores the same elements regardless.
TEST_F(CDmdUpnpDvcQueryTest, FlagsAndUserIdHideElementsInTheWriterOnly) {
  New<CDmdUpnpDvcQuery> q;
  q->SetParentUdn("uuid:parent");
  q->SetPermUserName("op");
  q->SetQueryFlags(0x01, 0);
  EXPECT_EQ(Names(*q), (std::vector<std::string>{"queryFlags", "parentUdn", "permUserName"}));
  // This flag drops parentUdn from the output, and a nonzero user id then takes the place of the
  // user name. Both hidden values are still held by the object.
  q->SetQueryFlags(CDmdUpnpDvcQuery::QF_IGNORE_PARENT_UDN, 0);
  q->SetPermUserDbId(7);
  EXPECT_EQ(Names(*q), (std::vector<std::string>{"queryFlags", "permUserDbId"}));

  New<CDmdUpnpDvcQuery> r;
  // 24 is 0x18, so bit 0x10 is set and would hide attrQueryStrs on writing, yet the list is read.
  // User id and user name are likewise both stored, though the writer would emit just the id.
  ASSERT_EQ(
      vttest::Read(*r,
                   "<queryFlags>24</queryFlags><parentUdn>p</parentUdn><permUserDbId>7</permUserDbId>"
                   "<permUserName>op</permUserName><attrQueryStrs><item><str>a.*</str><isRegExpr/></item>"
                   "</attrQueryStrs>"),
      1);
  EXPECT_EQ(r->GetParentUdn(), "p");
  EXPECT_EQ(r->GetPermUserDbId(), 7);
  EXPECT_EQ(r->GetPermUserName(), "op");
  ASSERT_EQ(r->GetAttrQueryStrs().Size(), 1u);
  // The empty isRegExpr element is enough: its presence reads as 1.
  EXPECT_EQ(r->GetAttrQueryStrs()[0]->IsRegExpr(), 1);
}

TEST_F(CDmdUpnpDvcQueryTest, ReaderCases) {
  // States from repeated upnpStates elements add up, and duplicates stay, unlike with
  // AddUpnpState. A repeated deviceUdns element replaces the list instead: one item followed by
  // two gives 2, not 3. A bad number makes the result 0 but keeps what was read before it, and in
  // deviceUdns the good items on both sides of a bad one are kept.
  const struct {
    const char* xml;
    int result;
    std::vector<int> states;
    unsigned int udns;
  } kCases[] = {
      {"<upnpStates><upnpState>2</upnpState><upnpState>2</upnpState><upnpState>5</upnpState></upnpStates>",
       1,
       {2, 2, 5},
       0},
      {"<upnpStates><upnpState>2</upnpState><upnpState>x</upnpState></upnpStates>", 0, {2}, 0},
      {"<upnpStates><upnpState>4</upnpState></upnpStates><upnpStates><upnpState>3</upnpState></upnpStates>",
       1,
       {4, 3},
       0},
      {"<deviceUdns><item><str>a</str></item></deviceUdns><deviceUdns><item><str>b</str></item>"
       "<item><str>c</str></item></deviceUdns>",
       1,
       {},
       2},
      {"<deviceUdns><item><str>a</str></item><item><flags>x</flags></item><item><str>c</str></item></"
       "deviceUdns>"
       "<stateDeltaSeqNum>4</stateDeltaSeqNum>",
       0,
       {},
       2},
      {"<queryFlags>1x</queryFlags>", 0, {}, 0},
      // Names are compared whole, a prefix included.
      {"<q:deviceUdns><item><str>a</str></item></q:deviceUdns>", 1, {}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdUpnpDvcQuery> r;
    EXPECT_EQ(vttest::Read(*r, c.xml), c.result);
    std::vector<int> states;
    for (unsigned int i = 0; i < c.states.size(); ++i) states.push_back(static_cast<int>(r->GetState(i)));
    // Where no states are expected the loop above does not run, so this check is what shows that
    // none were stored.
    EXPECT_EQ(r->HaveUpnpStates(), c.states.empty() ? 0 : 1);
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(r->GetDeviceUdns().Size(), c.udns);
    // One case does carry the value 4, but after a deviceUdns element that failed. The 0 shows
    // that reading ends with the failed element.
    EXPECT_EQ(r->GetStateDeltaSeqNum(), 0u);
  }
}

TEST_F(CDmdUpnpDvcQueryTest, RoleIdsAndTokenNamesRoundTripAsDeepCopies) {
  CDmdUpnpDvcQuery::DbIdList ids;
  ids.Push(nullptr)->SetValue(4);
  ids.Push(nullptr)->SetValue(-2);
  CDmdUpnpDvcQuery::StrList names;
  names.Push(nullptr)->SetValue("urn:schemas-varno-com#gui#RemoteUI#X");
  New<CDmdUpnpDvcQuery> q;
  q->SetRoleDbIds(ids);
  q->SetPermTokenNames(names);
  // The setter copied the items themselves, so a change to the caller's list after the call does
  // not reach the query, which still holds 4.
  ids[0]->SetValue(99);
  EXPECT_EQ(q->GetRoleDbIds()[0]->GetValue(), 4);
  q->SetExpiredTimeFilter(30);
  // The largest unsigned 32-bit value tells writer and reader apart: it is written with all its
  // digits but does not come back unchanged.
  q->SetStateDeltaSeqNum(4294967295u);
  EXPECT_EQ(Names(*q), (std::vector<std::string>{"stateDeltaSeqNum", "expiredTimeFilterSec", "roleDbIds",
                                                 "permTokenNames"}));
  EXPECT_EQ(vttest::Written(*q).front(), "stateDeltaSeqNum=4294967295");

  // FromXML takes an element, not text, so the text is parsed here first. The document stays in
  // scope for as long as its root is read.
  const std::string text = q->ToStr("upnpDvcQuery");
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  New<CDmdUpnpDvcQuery> back;
  ASSERT_EQ(back->FromXML(root), 1);
  ASSERT_EQ(back->GetRoleDbIds().Size(), 2u);
  EXPECT_EQ(back->GetRoleDbIds()[1]->GetValue(), -2);
  EXPECT_EQ(back->GetPermTokenNames()[0]->GetValue(), "urn:schemas-varno-com#gui#RemoteUI#X");
  EXPECT_EQ(back->GetExpiredTimeFilter(), 30u);
  // Read through the saturating number reader.
  EXPECT_EQ(back->GetStateDeltaSeqNum(), 2147483647u);
}

// Assignment and the copy constructor take over the item objects, whereas Clone makes items of its
// own. The change to src after all three copies exist brings out the difference.
TEST_F(CDmdUpnpDvcQueryTest, AssignmentSharesItemsAndCloneDoesNot) {
  New<CDmdUpnpDvcQuery> src;
  src->GetDeviceUdns().Push(nullptr)->SetValue("uuid:a");
  CDmdQueryStr* type = src->GetDvcTypeQueryStrs().Push(nullptr);
  type->SetValue("Camera");
  type->SetNotMatch(1);
  // Four bytes with a null in the middle. Assignment keeps all four, while the clone ends at the
  // null and holds "op".
  src->SetPermUserName(std::string("op\0x", 4));
  src->AddUpnpState(DM_US_ONLINE);

  New<CDmdUpnpDvcQuery> assigned;
  *assigned = *src.p;
  New<CDmdUpnpDvcQuery> cloned;
  cloned->Clone(*src.p);
  // Made with new and not held by New, so it needs the explicit Release further down.
  CDmdUpnpDvcQuery* constructed = new CDmdUpnpDvcQuery(*src.p);
  src->GetDeviceUdns()[0]->SetValue("uuid:changed");
  EXPECT_EQ(assigned->GetDeviceUdns()[0]->GetValue(), "uuid:changed");
  EXPECT_EQ(constructed->GetDeviceUdns()[0]->GetValue(), "uuid:changed");
  EXPECT_EQ(cloned->GetDeviceUdns()[0]->GetValue(), "uuid:a");
  EXPECT_EQ(cloned->GetDvcTypeQueryStrs()[0]->GetNotMatch(), 1);
  EXPECT_EQ(cloned->GetPermUserName(), "op");
  EXPECT_EQ(assigned->GetPermUserName().size(), 4u);
  EXPECT_EQ(cloned->GetState(0), DM_US_ONLINE);
  constructed->Release(-1);

  *src = *src.p;
  // Assigning or cloning an object onto itself must not empty its lists before they are copied;
  // the one item has to survive both.
  src->Clone(*src.p);
  EXPECT_EQ(src->GetDeviceUdns().Size(), 1u);
}

// The tag names the item elements in both directions, and neither Clear nor a read resets it to
// "item".
TEST_F(CDmdUpnpDvcQueryTest, ItemTagSurvivesClear) {
  New<CDmdUpnpDvcQuery> q;
  q->GetDeviceUdns().SetObjTag("udn");
  q->GetDeviceUdns().Push(nullptr)->SetValue("a");
  q->Clear();
  EXPECT_EQ(q->GetDeviceUdns().GetObjTag(), "udn");
  q->GetDeviceUdns().Push(nullptr)->SetValue("b");
  EXPECT_NE(Compact(q->ToStr("q")).find("<deviceUdns><udn><str>b</str></udn></deviceUdns>"),
            std::string::npos);
  // With the tag "udn", the child named "item" is passed over without failing the read, so only
  // "y" is stored. The earlier "b" is gone because the read replaces the list.
  ASSERT_EQ(vttest::Read(*q, "<deviceUdns><item><str>x</str></item><udn><str>y</str></udn></deviceUdns>"), 1);
  ASSERT_EQ(q->GetDeviceUdns().Size(), 1u);
  EXPECT_EQ(q->GetDeviceUdns()[0]->GetValue(), "y");
}
