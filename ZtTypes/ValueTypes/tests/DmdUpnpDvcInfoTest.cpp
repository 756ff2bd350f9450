// DmdUpnpDvcInfoTest.cpp: the registry's device and service records and their lists.
#include "System/DmdUpnpDvcInfo.h"
#include "System/DmdUpnpSvcInfo.h"

#include "ValueTypesTestSupport.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DM_DEVICE_REGISTRY_SERVICE;
using vttest::New;

namespace {

// Checks a device record, the service records and attributes it lists, and how they pass through
// XML, copying and failure. The fixture supplies the library map that the lists need to create
// items, and Fill builds the device that several tests start from. Reading clears the record and
// then goes through the elements in order; a bad value fails the read, keeping the fields before
// it. Assignment and copy construction share the list items, while Clone makes separate ones.
class CDmdUpnpDvcInfoTest : public zttest::LibMapFixture {
 protected:
  // A device with one attribute and two services.
  static void Fill(CDmdUpnpDvcInfo& d) {
    d.SetDbId(3);
    d.SetUdn("uuid:dev-1");
    d.SetType("urn:schemas-varno-com:device:Camera:1");
    d.SetState(DM_US_ONLINE);
    CDmdAttr* a = d.GetAttrs().Push(nullptr);
    a->SetName("SYS_UpnpParentDeviceUdn");
    a->SetValue("uuid:parent");
    for (const char* id : {"urn:varno-com:serviceId:Ptz", "urn:varno-com:serviceId:Lens"}) {
      CDmdUpnpSvcInfo* s = d.GetSvcs().Push(nullptr);
      s->SetId(id);
      s->SetType("urn:schemas-varno-com:service:X:1");
      s->SetState(DM_US_OFFLINE);
    }
    d.SetExpiredTimeSec(90);
  }
};

}  // namespace

TEST(CDmdUpnpSvcInfoTest, WritesReadsAndCopies) {
  New<CDmdUpnpSvcInfo> s;
  // The invalid state means "not set" and is left out of the XML, whereas DM_US_NONE is 0 and is
  // written as "state=0".
  EXPECT_EQ(s->GetState(), DM_US_INVALID);
  EXPECT_TRUE(vttest::Written(*s).empty());
  s->SetFlags(1, 0);
  EXPECT_EQ(vttest::Written(*s), std::vector<std::string>{"flags=1"});
  s->SetId("i");
  s->SetType("t");
  s->SetState(DM_US_NONE);
  EXPECT_EQ(vttest::Written(*s), (std::vector<std::string>{"flags=1", "id=i", "type=t", "state=0"}));

  New<CDmdUpnpSvcInfo> r;
  EXPECT_EQ(vttest::Read(*r, "<state>7</state><id>x</id>"), 1);
  EXPECT_EQ(static_cast<int>(r->GetState()), 7);
  // The id in front of the bad state is kept, but the state becomes invalid instead of staying at
  // the 7 from the previous read.
  EXPECT_EQ(vttest::Read(*r, "<id>x</id><state>2a</state>"), 0);
  EXPECT_EQ(r->GetId(), "x");
  EXPECT_EQ(r->GetState(), DM_US_INVALID);

  // Four characters including the NUL: Clone keeps "ab", assignment keeps all four.
  s->SetId(std::string("ab\0c", 4));
  New<CDmdUpnpSvcInfo> c;
  c->Clone(*s.p);
  EXPECT_EQ(c->GetId(), "ab");
  *c = *s.p;
  EXPECT_EQ(c->GetId().size(), 4u);
}

TEST_F(CDmdUpnpDvcInfoTest, NewRecordWritesNothingAndReadsEmptyElement) {
  New<CDmdUpnpDvcInfo> d;
  EXPECT_TRUE(vttest::Written(*d).empty());
  // Filling the record first makes the next read prove that an empty element succeeds and still
  // clears texts, state and lists.
  Fill(*d);
  EXPECT_EQ(vttest::Read(*d, ""), 1);
  EXPECT_EQ(d->GetState(), DM_US_INVALID);
  EXPECT_EQ(d->GetAttrs().Size(), 0u);
  EXPECT_EQ(d->GetUdn(), "");
}

TEST_F(CDmdUpnpDvcInfoTest, StateAndExpiryForms) {
  New<CDmdUpnpDvcInfo> d;
  d->SetState(DM_US_NONE);
  EXPECT_EQ(vttest::Written(*d), std::vector<std::string>{"state=0"});
  d->SetState(DM_US_INVALID);
  d->SetExpiredTimeSec(4294967295u);
  EXPECT_EQ(vttest::Written(*d), std::vector<std::string>{"expiredTimeSec=4294967295"});

  // The 5 in the state column is the invalid state as a number. The expiry is parsed as signed and
  // stored unsigned, so -1 gives 4294967295 while that same number as text is clamped to
  // 2147483647.
  const struct {
    const char* xml;
    int result;
    int state;
    unsigned int expiry;
  } kCases[] = {
      {"<state>7</state>", 1, 7, 0},
      {"<state>2a</state>", 0, 5, 0},
      {"<expiredTimeSec>-1</expiredTimeSec>", 1, 5, 4294967295u},
      {"<expiredTimeSec>4294967295</expiredTimeSec>", 1, 5, 2147483647u},
      {"<flags>x</flags>", 0, 5, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdUpnpDvcInfo> r;
    EXPECT_EQ(vttest::Read(*r, c.xml), c.result);
    EXPECT_EQ(static_cast<int>(r->GetState()), c.state);
    EXPECT_EQ(r->GetExpiredTimeSec(), c.expiry);
  }
}

TEST_F(CDmdUpnpDvcInfoTest, ListsRoundTrip) {
  New<CDmdUpnpDvcInfo> d;
  Fill(*d);
  const std::string text = d->ToStr("item");
  EXPECT_NE(text.find("<attrs>"), std::string::npos);
  const std::vector<std::string> written = vttest::Written(*d);
  std::vector<std::string> names;
  // Only the part before "=" is kept, because this check is about which fields are written and in
  // what order.
  for (const std::string& w : written) names.push_back(w.substr(0, w.find('=')));
  EXPECT_EQ(names,
            (std::vector<std::string>{"dbId", "udn", "type", "state", "attrs", "svcInfo", "expiredTimeSec"}));

  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  New<CDmdUpnpDvcInfo> back;
  ASSERT_EQ(back->FromXML(root), 1);
  // Comparing the complete text covers every written field and list item at once; the checks after
  // it also confirm the order of the items.
  EXPECT_EQ(back->ToStr("item"), text);
  ASSERT_EQ(back->GetSvcs().Size(), 2u);
  EXPECT_EQ(back->GetSvcs()[1]->GetId(), "urn:varno-com:serviceId:Lens");
  EXPECT_EQ(back->GetAttrs()[0]->GetValue(), "uuid:parent");
}

TEST_F(CDmdUpnpDvcInfoTest, FailingListItemIsDroppedAndFailsTheRecord) {
  New<CDmdUpnpDvcInfo> d;
  // The state "on" is not a number, so the second item is dropped, yet the list goes on and keeps
  // "c". The record fails once the list is done, so the expiry behind it stays 0 while the udn in
  // front of it is kept.
  EXPECT_EQ(
      vttest::Read(*d,
                   "<udn>u</udn><svcInfo><item><id>a</id></item><item><id>b</id><state>on</state></item>"
                   "<item><id>c</id></item></svcInfo><expiredTimeSec>5</expiredTimeSec>"),
      0);
  EXPECT_EQ(d->GetUdn(), "u");
  ASSERT_EQ(d->GetSvcs().Size(), 2u);
  EXPECT_EQ(d->GetSvcs()[0]->GetId(), "a");
  EXPECT_EQ(d->GetSvcs()[1]->GetId(), "c");
  EXPECT_EQ(d->GetExpiredTimeSec(), 0u);
}

TEST_F(CDmdUpnpDvcInfoTest, WriterStopsAtAListThatFails) {
  New<CDmdUpnpDvcInfo> d;
  Fill(*d);
  // An attribute's base part that fails to write: a flags value cannot make
  // CDmdAttr fail, so a subclass stands in for a broken item.
  struct Broken : CDmdAttr {
    RK_BOOL ToXmlAux(XMLElement&) override { return 0; }
  };
  Broken* broken = new Broken();
  d->GetAttrs().Push(broken);
  // The list holds its own reference after Push, so giving up the creating reference leaves the
  // list as the item's only owner.
  broken->Release(-1);
  // Starting at -1 ensures that the 0 checked below was set by the writer.
  int result = -1;
  const std::vector<std::string> written = vttest::Written(*d, &result);
  EXPECT_EQ(result, 0);
  // The state is the last field before the attributes, so neither that list nor anything after it
  // was written.
  EXPECT_EQ(written.back(), "state=2");
}

TEST_F(CDmdUpnpDvcInfoTest, AssignmentSharesItemsAndCloneDoesNot) {
  New<CDmdUpnpDvcInfo> src;
  Fill(*src);
  New<CDmdUpnpDvcInfo> assigned;
  *assigned = *src.p;
  New<CDmdUpnpDvcInfo> cloned;
  cloned->Clone(*src.p);
  CDmdUpnpDvcInfo* constructed = new CDmdUpnpDvcInfo(*src.p);
  // The changes are made after all three copies exist, so they show up exactly where an item is
  // shared.
  src->GetAttrs()[0]->SetValue("changed");
  src->GetSvcs()[0]->SetState(DM_US_OUT_OF_SYNC);
  EXPECT_EQ(assigned->GetAttrs()[0]->GetValue(), "changed");
  EXPECT_EQ(constructed->GetSvcs()[0]->GetState(), DM_US_OUT_OF_SYNC);
  EXPECT_EQ(cloned->GetAttrs()[0]->GetValue(), "uuid:parent");
  EXPECT_EQ(cloned->GetSvcs()[0]->GetState(), DM_US_OFFLINE);
  EXPECT_EQ(cloned->GetUdn(), "uuid:dev-1");
  EXPECT_EQ(cloned->GetExpiredTimeSec(), 90u);
  constructed->Release(-1);

  *src = *src.p;
  // Copying a record onto itself, by assignment and then by Clone, must keep its lists; clearing
  // the target first would also empty the source, and the sizes 1 and 2 would drop to 0.
  src->Clone(*src.p);
  EXPECT_EQ(src->GetAttrs().Size(), 1u);
  EXPECT_EQ(src->GetSvcs().Size(), 2u);
}
