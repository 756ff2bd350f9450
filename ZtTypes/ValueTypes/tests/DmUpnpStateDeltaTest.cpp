// DmUpnpStateDeltaTest.cpp: registry state deltas: merging, walks, accessors, XML form and bounded writes.
#include "System/DmUpnpStateDelta.h"

#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace DM_DEVICE_REGISTRY_SERVICE;
using vttest::New;

namespace {

// A holder keeps the position of a walk on the caller's side, so the walk functions can work on a
// const delta and several walks can run at once.
typedef CZtMemRef<CDmUpnpStateDelta::DEVICES::const_iterator, 0> DvcHolder;
typedef CZtMemRef<CDmUpnpDvcStateDelta::SERVICES::const_iterator, 0> SvcHolder;

// "udn:state[+a][+d]{svc:state[+a][+d],...}" for every device, in walk order.
std::string Describe(const CDmUpnpStateDelta& d) {
  // Serves devices and services alike, because a device entry can be passed as an item entry. The
  // digit is the numeric state: 2 online, 3 offline, 4 out of sync, and 0 for an entry kept just
  // for its marks or services.
  auto item = [](const CDmUpnpItemStateDelta& e) {
    std::string s = e.GetId() + ":" + std::to_string(static_cast<int>(e.GetDelta()));
    if (e.GetAttrChange() != 0) s += "+a";
    if (e.GetDisableCancel() != 0) s += "+d";
    return s;
  };
  std::string out;
  DvcHolder h;
  for (const CDmUpnpDvcStateDelta* dev = d.DvcGetFirst(h); dev != nullptr; dev = d.DvcGetNext(h)) {
    if (!out.empty()) out += " ";
    out += item(*dev);
    if (dev->SvcGetCount() != 0) {
      out += "{";
      // The inner walk has its own holder, so it does not disturb the position of the device walk.
      SvcHolder sh;
      bool first = true;
      for (const CDmUpnpItemStateDelta* s = dev->SvcGetFirst(sh); s != nullptr; s = dev->SvcGetNext(sh)) {
        out += (first ? "" : ",") + item(*s);
        first = false;
      }
      out += "}";
    }
  }
  return out;
}

// An element "r" of a fresh document (the document lives until the next call).
XMLElement Root() {
  // Being static, the pointer keeps the document alive after the return. Each call replaces it, so
  // a test must be done with one root before it asks for the next.
  static std::unique_ptr<XMLDocument> doc;
  doc.reset(new XMLDocument());
  doc->Create();
  XMLElement root;
  root.Create(*doc, "r", nullptr);
  doc->AppendElement(root);
  return root;
}

// Drops line breaks for readable comparisons. Its result is therefore shorter than the printed
// length that the transfer limit counts.
std::string Print(XMLElement& e) {
  std::string text;
  text << e;
  std::string compact;
  for (char c : text)
    if (c != '\r' && c != '\n') compact += c;
  return compact;
}

// Writes whatever ToXML gives. When transfer parameters are set on d, that is a bounded write
// which also removes the written devices from d.
std::string WriteWhole(CDmUpnpStateDelta& d, int* result = nullptr) {
  XMLElement root = Root();
  const int r = d.ToXML(root);
  if (result != nullptr) *result = r;
  return Print(root);
}

}  // namespace

TEST(CDmUpnpStateDeltaTest, AccessorsOfANewDeltaAndItsEntries) {
  New<CDmUpnpStateDelta> d;
  EXPECT_EQ(d->IsEmpty(), 1);
  EXPECT_EQ(d->DvcCount(), 0);
  EXPECT_EQ(d->GetSeqNum(), 0);
  // The sequence number is signed and -1 is stored as it is.
  d->SetSeqNum(-1);
  EXPECT_EQ(d->GetSeqNum(), -1);
  // Reached as IXMLSerializable by conversion only.
  void* out = nullptr;
  // The refusal is the result -2, with the output pointer left null. The conversion itself is used
  // in the transfer test further down.
  EXPECT_EQ(d->QueryInterface(IXMLSerializable::Guid(), &out), -2);
  EXPECT_EQ(out, nullptr);

  CDmUpnpItemStateDelta a;
  EXPECT_EQ(a.GetDelta(), DM_US_INVALID);
  a.SetId("svc");
  a.SetDelta(DM_US_OFFLINE);
  a.SetAttrChange(2);
  a.SetDisableCancel(1);
  CDmUpnpItemStateDelta b;
  b = a;
  EXPECT_EQ(b.GetId(), "svc");
  EXPECT_EQ(b.GetDelta(), DM_US_OFFLINE);
  EXPECT_EQ(b.GetAttrChange(), 2);
  EXPECT_EQ(b.GetDisableCancel(), 1);
  // Self-assignment must leave the entry intact, its id included.
  auto& same = b;  // through a reference: clang warns on "x = x"
  b = same;
  EXPECT_EQ(b.GetId(), "svc");
  EXPECT_EQ(b.ObjGuid().ToStr(), "aa2167bb-7f6f-4500-b166-a121d2d955da");
  CDmUpnpItemStateDelta c;
  // "svc" is a prefix of "svc2" and so sorts before it. The operator is checked in both
  // directions.
  c.SetId("svc2");
  EXPECT_EQ(a < c, 1);
  EXPECT_EQ(c < a, 0);

  // A device entry also works by itself, outside a delta.
  CDmUpnpDvcStateDelta dev;
  EXPECT_EQ(dev.SvcGetCount(), 0);
  dev.SvcSet("s", DM_US_ONLINE);
  EXPECT_EQ(dev.SvcGetCount(), 1);
}

// Online and offline cancel each other, because together they mean no change. An entry goes away
// once it has no state, no attribute mark and no services. In the results "u:0" is such a
// stateless entry that something else keeps, and an empty text means that no entry is left.
TEST(CDmUpnpStateDeltaTest, DeviceStateMerge) {
  const std::string u = "u";
  const struct {
    const char* what;
    std::function<void(CDmUpnpStateDelta&)> run;
    const char* result;
  } kCases[] = {
      {"online", [&](CDmUpnpStateDelta& d) { d.DvcSet(u, DM_US_ONLINE); }, "u:2"},
      {"online then offline cancel",
       [&](CDmUpnpStateDelta& d) {
         // State 2 followed by 3 cancels to nothing, and since the entry carries nothing else it
         // is removed.
         d.DvcSet(u, DM_US_ONLINE);
         d.DvcSet(u, DM_US_OFFLINE);
       },
       ""},
      {"attribute mark keeps a cancelled entry",
       [&](CDmUpnpStateDelta& d) {
         // The same cancellation leaves state 0 here, but the mark still has to be reported, so
         // the entry stays.
         d.DvcSet(u, DM_US_ONLINE);
         d.DvcSetAttrChange(u, 1);
         d.DvcSet(u, DM_US_OFFLINE);
       },
       "u:0+a"},
      {"disable-cancel makes the new state win",
       [&](CDmUpnpStateDelta& d) {
         // The mark has to be set while the entry exists and before the second state arrives. The
         // offline state then replaces the online one instead of cancelling it.
         d.DvcSet(u, DM_US_ONLINE);
         d.DvcSetDisableCancel(u, 1);
         d.DvcSet(u, DM_US_OFFLINE);
       },
       "u:3+d"},
      {"out of sync wins, online replaces it",
       [&](CDmUpnpStateDelta& d) {
         // Out of sync takes no part in cancelling: it replaces an earlier state, and the next
         // case shows that a later online state replaces it.
         d.DvcSet(u, DM_US_ONLINE);
         d.DvcSet(u, DM_US_OUT_OF_SYNC);
       },
       "u:4"},
      {"online after out of sync",
       [&](CDmUpnpStateDelta& d) {
         d.DvcSet(u, DM_US_OUT_OF_SYNC);
         d.DvcSet(u, DM_US_ONLINE);
       },
       "u:2"},
      {"repeated offline",
       [&](CDmUpnpStateDelta& d) {
         // Just opposite states cancel; the same state given twice stays as it is.
         d.DvcSet(u, DM_US_OFFLINE);
         d.DvcSet(u, DM_US_OFFLINE);
       },
       "u:3"},
      {"other states ignored",
       [&](CDmUpnpStateDelta& d) {
         // None of these three values is recorded, so not even an empty entry appears for the
         // device.
         d.DvcSet(u, DM_US_NONE);
         d.DvcSet(u, DM_US_INIT_SYNC);
         d.DvcSet(u, DM_US_INVALID);
       },
       ""},
      {"look-ups create nothing",
       [&](CDmUpnpStateDelta& d) {
         // Neither setting the disable-cancel mark nor clearing the attribute mark creates a
         // missing entry. Setting the attribute mark does, as the next case shows.
         d.DvcSetDisableCancel(u, 1);
         d.DvcSetAttrChange(u, 0);
       },
       ""},
      {"attribute mark on and off",
       [&](CDmUpnpStateDelta& d) {
         // Clearing the mark takes away the one thing the entry carried, so the entry is removed.
         d.DvcSetAttrChange(u, 1);
         d.DvcSetAttrChange(u, 0);
       },
       ""},
      {"attribute mark off keeps a state",
       [&](CDmUpnpStateDelta& d) {
         d.DvcSetAttrChange(u, 1);
         d.DvcSet(u, DM_US_ONLINE);
         d.DvcSetAttrChange(u, 0);
       },
       "u:2"},
      {"services keep a cancelled device",
       [&](CDmUpnpStateDelta& d) {
         // Setting a service creates its device entry with state 0. When the device's own two
         // states cancel, the service keeps that entry alive.
         d.SvcSet(u, "s", DM_US_ONLINE);
         d.DvcSet(u, DM_US_ONLINE);
         d.DvcSet(u, DM_US_OFFLINE);
       },
       "u:0{s:2}"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    New<CDmUpnpStateDelta> d;
    c.run(*d);
    EXPECT_EQ(Describe(*d), c.result);
    // IsEmpty has to agree with the walk: 1 exactly when the expected text is empty.
    EXPECT_EQ(d->IsEmpty(), *c.result == '\0' ? 1 : 0);
  }
}

// The device rules apply again one level down. In addition, a device entry whose last service goes
// is removed too, unless it has a state or a mark of its own.
TEST(CDmUpnpStateDeltaTest, ServiceStateMerge) {
  const std::string u = "u";
  const struct {
    const char* what;
    std::function<void(CDmUpnpStateDelta&)> run;
    const char* result;
  } kCases[] = {
      {"service online", [&](CDmUpnpStateDelta& d) { d.SvcSet(u, "s", DM_US_ONLINE); }, "u:0{s:2}"},
      {"service cancels with its device",
       [&](CDmUpnpStateDelta& d) {
         // The service cancels, its device entry then carries nothing, and both go.
         d.SvcSet(u, "s", DM_US_ONLINE);
         d.SvcSet(u, "s", DM_US_OFFLINE);
       },
       ""},
      {"device state survives its service",
       [&](CDmUpnpStateDelta& d) {
         // The device's own online state outlives the cancelled service.
         d.DvcSet(u, DM_US_ONLINE);
         d.SvcSet(u, "s", DM_US_ONLINE);
         d.SvcSet(u, "s", DM_US_OFFLINE);
       },
       "u:2"},
      {"device mark survives its service",
       [&](CDmUpnpStateDelta& d) {
         // Here the attribute mark alone keeps the device entry, with state 0.
         d.DvcSetAttrChange(u, 1);
         d.SvcSet(u, "s", DM_US_ONLINE);
         d.SvcSet(u, "s", DM_US_OFFLINE);
       },
       "u:0+a"},
      {"other services stay",
       [&](CDmUpnpStateDelta& d) {
         // Cancelling "s" must leave its neighbour "t" with state 3.
         d.SvcSet(u, "s", DM_US_ONLINE);
         d.SvcSet(u, "t", DM_US_OFFLINE);
         d.SvcSet(u, "s", DM_US_OFFLINE);
       },
       "u:0{t:3}"},
      {"service attribute mark", [&](CDmUpnpStateDelta& d) { d.SvcSetAttrChange(u, "s", 1); }, "u:0{s:0+a}"},
      {"service attribute mark on and off",
       [&](CDmUpnpStateDelta& d) {
         // Setting the mark created both the device and the service entry; clearing it removes
         // both.
         d.SvcSetAttrChange(u, "s", 1);
         d.SvcSetAttrChange(u, "s", 0);
       },
       ""},
      {"service mark off keeps a state",
       [&](CDmUpnpStateDelta& d) {
         // Clearing the mark leaves state 4, so the service entry remains.
         d.SvcSetAttrChange(u, "s", 1);
         d.SvcSet(u, "s", DM_US_OUT_OF_SYNC);
         d.SvcSetAttrChange(u, "s", 0);
       },
       "u:0{s:4}"},
      {"service disable-cancel",
       [&](CDmUpnpStateDelta& d) {
         // With the mark set, online replaces offline: 3 becomes 2 and the mark stays.
         d.SvcSet(u, "s", DM_US_OFFLINE);
         d.SvcSetDisableCancel(u, "s", 1);
         d.SvcSet(u, "s", DM_US_ONLINE);
       },
       "u:0{s:2+d}"},
      {"service look-ups create nothing",
       [&](CDmUpnpStateDelta& d) {
         // As for devices, these calls find nothing and add neither a service nor a device.
         d.SvcSetDisableCancel(u, "s", 1);
         d.SvcSetAttrChange(u, "s", 0);
         d.SvcSet(u, "s", DM_US_NONE);
       },
       ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    New<CDmUpnpStateDelta> d;
    c.run(*d);
    EXPECT_EQ(Describe(*d), c.result);
  }
}

// The result tells the owner whether the device entry still has services after the change; with 0
// the owner may drop it. An ignored state gives 1 even though no service was added.
TEST(CDmUpnpStateDeltaTest, DeviceEntryServiceResults) {
  CDmUpnpDvcStateDelta dev;
  EXPECT_EQ(dev.SvcSet("s", DM_US_NONE), 1);
  EXPECT_EQ(dev.SvcSetAttrChange("s", 0), 0);
  EXPECT_EQ(dev.SvcSet("s", DM_US_ONLINE), 1);
  EXPECT_EQ(dev.SvcSet("t", DM_US_ONLINE), 1);
  // "s" cancels and goes, but "t" remains, so the result is 1. The next call cancels "t", the last
  // service, and gives 0.
  EXPECT_EQ(dev.SvcSet("s", DM_US_OFFLINE), 1);
  EXPECT_EQ(dev.SvcSet("t", DM_US_OFFLINE), 0);
  // Setting the mark creates "s" again, repeating it changes nothing, and clearing it removes the
  // service, which gives 0.
  EXPECT_EQ(dev.SvcSetAttrChange("s", 1), 1);
  EXPECT_EQ(dev.SvcSetAttrChange("s", 1), 1);
  EXPECT_EQ(dev.SvcSetAttrChange("s", 0), 0);
}

TEST(CDmUpnpStateDeltaTest, ApplyMergesThroughTheSetOperations) {
  New<CDmUpnpStateDelta> online;
  online->DvcSet("u", DM_US_ONLINE);
  online->SetSeqNum(9);

  New<CDmUpnpStateDelta> offline;
  offline->DvcSet("u", DM_US_OFFLINE);
  offline->SetSeqNum(4);
  // The applied online state meets the stored offline state and cancels it, as a direct DvcSet
  // would. The target keeps its own number 4 and does not take over the 9.
  offline->Apply(*online.p);
  EXPECT_EQ(offline->IsEmpty(), 1);
  EXPECT_EQ(offline->GetSeqNum(), 4);

  New<CDmUpnpStateDelta> empty;
  // An empty target receives the entry, but not the sequence number.
  empty->Apply(*online.p);
  EXPECT_EQ(Describe(*empty), "u:2");
  EXPECT_EQ(empty->GetSeqNum(), 0);
  empty->Apply(*New<CDmUpnpStateDelta>().p);
  EXPECT_EQ(Describe(*empty), "u:2");

  // Marks are raised, services merged; the disable-cancel mark of the source
  // comes after its state, so it does not save the entry's own merge.
  New<CDmUpnpStateDelta> src;
  src->DvcSet("u", DM_US_OFFLINE);
  src->DvcSetDisableCancel("u", 1);
  src->DvcSetAttrChange("v", 1);
  src->SvcSet("v", "s", DM_US_OUT_OF_SYNC);
  src->SvcSetAttrChange("v", "s", 1);
  src->SvcSetDisableCancel("v", "s", 1);
  New<CDmUpnpStateDelta> dst;
  // The online state is what the source's offline state will cancel. By the time the source's
  // disable-cancel mark for "u" is applied, the entry is gone, and that mark creates none, so the
  // result holds no "u".
  dst->DvcSet("u", DM_US_ONLINE);
  dst->Apply(*src.p);
  EXPECT_EQ(Describe(*dst), "v:0+a{s:4+a+d}");

  // A delta merged into itself changes no state.
  src->Apply(*src.p);
  // Each state meets an equal one, so nothing cancels, and the marks are already set.
  EXPECT_EQ(Describe(*src), "u:3+d v:0+a{s:4+a+d}");
}

TEST(CDmUpnpStateDeltaTest, WalksInKeyOrder) {
  New<CDmUpnpStateDelta> d;
  DvcHolder h;
  // With no device there is nothing to point at: the walk returns null and the holder gets no
  // block.
  EXPECT_EQ(d->DvcGetFirst(h), nullptr);
  EXPECT_EQ(h.Ptr(), nullptr);
  d->DvcSet("b", DM_US_ONLINE);
  d->DvcSet("a", DM_US_ONLINE);
  d->DvcSet("\xC3\xA9", DM_US_ONLINE);
  d->DvcSet("B", DM_US_ONLINE);
  std::vector<std::string> order;
  for (const CDmUpnpDvcStateDelta* e = d->DvcGetFirst(h); e != nullptr; e = d->DvcGetNext(h))
    order.push_back(e->GetId());
  // Ids are ordered by their bytes, taken as unsigned: "B" is 0x42, "a" 0x61, "b" 0x62 and the
  // last one starts with 0xC3. The order does not depend on the order of insertion.
  EXPECT_EQ(order, (std::vector<std::string>{"B", "a", "b", "\xC3\xA9"}));
  // Asking again after the end gives null again.
  EXPECT_EQ(d->DvcGetNext(h), nullptr);
  // A holder block with room is used again.
  const auto* block = h.Ptr();
  EXPECT_NE(d->DvcGetFirst(h), nullptr);
  EXPECT_EQ(h.Ptr(), block);
}

TEST(CDmUpnpStateDeltaTest, CopiesLeaveTheTransferParameters) {
  New<CDmUpnpStateDelta> sent;
  New<CDmUpnpStateDelta> src;
  src->DvcSet("u", DM_US_ONLINE);
  src->SvcSet("u", "s", DM_US_OFFLINE);
  src->SetSeqNum(3);
  // The limit of 1 is far below the length of any device element, so a write that obeys it can put
  // out nothing but the sequence number.
  src->SetToXmlTransferParams(1, sent.p);

  // The copy takes over the entries and the sequence number, but neither the limit nor the "sent"
  // target.
  CDmUpnpStateDelta* copy = new CDmUpnpStateDelta(*src.p);
  EXPECT_EQ(Describe(*copy), "u:2{s:3}");
  EXPECT_EQ(copy->GetSeqNum(), 3);
  // Without transfer parameters ToXML writes all and changes nothing.
  EXPECT_EQ(WriteWhole(*copy),
            "<r><seqNum>3</seqNum><device><id>u</id><state>2</state><services><service>"
            "<id>s</id><state>3</state></service></services></device></r>");
  EXPECT_EQ(copy->DvcCount(), 1);
  // This object was made with plain new and not through New, so the test gives up its reference
  // itself.
  copy->Release(-1);

  New<CDmUpnpStateDelta> target;
  target->SetToXmlTransferParams(1, sent.p);
  *target = *src.p;
  *target = *target.p;
  // The target was assigned from src and then from itself; neither step may lose entries.
  EXPECT_EQ(Describe(*target), "u:2{s:3}");
  // Still bounded: the limit of 1 lets nothing through.
  EXPECT_EQ(WriteWhole(*target), "<r><seqNum>3</seqNum></r>");
  EXPECT_EQ(target->DvcCount(), 1);
  // Even when no device fits, the write hands its sequence number to "sent".
  EXPECT_EQ(sent->IsEmpty(), 1);
  EXPECT_EQ(sent->GetSeqNum(), 3);
  // Clear resets the sequence number as well as the entries.
  target->Clear();
  EXPECT_EQ(target->GetSeqNum(), 0);
}

TEST(CDmUpnpStateDeltaTest, WritesTheWholeDelta) {
  New<CDmUpnpStateDelta> d;
  // A sequence number of 0 is not written at all, so a new delta leaves the element empty.
  EXPECT_EQ(WriteWhole(*d), "<r></r>");
  d->SetSeqNum(7);
  EXPECT_EQ(WriteWhole(*d), "<r><seqNum>7</seqNum></r>");
  d->SetSeqNum(0);
  d->DvcSet("u", DM_US_ONLINE);
  // State 0 is not written either. The attribute mark appears as an empty element whose presence
  // is the information.
  d->DvcSetAttrChange("v", 1);
  d->SvcSetAttrChange("w", "s", 1);
  int result = 0;
  EXPECT_EQ(
      WriteWhole(*d, &result),
      "<r><device><id>u</id><state>2</state></device><device><id>v</id><attrChange></attrChange></device>"
      "<device><id>w</id><services><service><id>s</id><attrChange></attrChange></service></services>"
      "</device></r>");
  EXPECT_EQ(result, 1);
}

TEST(CDmUpnpStateDeltaTest, ReadsBackWhatItWrites) {
  New<CDmUpnpStateDelta> d;
  d->SetSeqNum(12);
  d->DvcSet("u", DM_US_OUT_OF_SYNC);
  d->DvcSetDisableCancel("u", 1);
  d->DvcSetAttrChange("v", 1);
  d->SvcSetAttrChange("w", "s", 1);
  d->SvcSet("w", "t", DM_US_ONLINE);
  XMLElement root = Root();
  ASSERT_EQ(d->ToXML(root), 1);
  New<CDmUpnpStateDelta> back;
  ASSERT_EQ(back->FromXML(root), 1);
  EXPECT_EQ(back->GetSeqNum(), 12);
  // The expected text is taken from d after the write, which works because a write without
  // transfer parameters leaves d complete. It includes the disable-cancel mark of "u", so the XML
  // has to carry that mark too.
  EXPECT_EQ(Describe(*back), Describe(*d));
}

// A device needs exactly one id, at most one state, and something to report. States other than 2
// to 4 are refused, "3abc" reads as 3, and an empty state element counts as none. An attrChange
// element sets the mark whatever its text, even "0". Repeated services merge by the usual rules,
// so 2 then 3 cancels, while a repeated device replaces the earlier one: 2 then 3 gives "u:3".
TEST(CDmUpnpStateDeltaTest, DeviceReaderCases) {
  const struct {
    const char* xml;
    int result;
    const char* entries;
  } kCases[] = {
      {"<device><id>u</id><state>2</state></device>", 1, "u:2"},
      {"<device><state>2</state></device>", 0, ""},
      {"<device><id>u</id><id>v</id><state>2</state></device>", 0, ""},
      {"<device><id>u</id><state>2</state><state>3</state></device>", 0, ""},
      {"<device><id>u</id><state>1</state></device>", 0, ""},
      {"<device><id>u</id><state>5</state></device>", 0, ""},
      {"<device><id>u</id><state>-1</state></device>", 0, ""},
      {"<device><id>u</id><state>3abc</state></device>", 1, "u:3"},
      {"<device><id>u</id><state></state><attrChange>0</attrChange></device>", 1, "u:0+a"},
      {"<device><id>u</id></device>", 0, ""},
      {"<device></device>", 0, ""},
      {"<device><id>u</id><services></services></device>", 0, ""},
      {"<device><id>u</id><state>2</state><services><service><id>s</id><state>2</state></service>"
       "<service><id>s</id><state>3</state></service></services></device>",
       1, "u:2"},
      {"<device><id>u</id><state>2</state><services><service><id>s</id><state>2</state></service>"
       "<service><id>s</id><state>4</state></service></services></device>",
       1, "u:2{s:4}"},
      {"<device><id>u</id><services><service><id>s</id><attrChange/></service></services></device>", 1,
       "u:0{s:0+a}"},
      // A service that carries nothing leaves no entry, and the device then carries nothing.
      {"<device><id>u</id><services><service><id>s</id></service></services></device>", 0, ""},
      // A failing service fails its device after the rest were read.
      {"<device><id>u</id><services><service><state>2</state></service><service><id>t</id>"
       "<state>2</state></service></services></device>",
       0, ""},
      {"<device><id>u</id><state>2</state></device><device><id>u</id><state>3</state></device>", 1, "u:3"},
      {"<device><id>b</id><state>2</state></device><device><id>x</id></device>", 0, "b:2"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmUpnpStateDelta> d;
    // The old entry is missing from every expected text, the failing cases included, so the reader
    // has to clear before it knows whether the XML is acceptable.
    d->DvcSet("old", DM_US_ONLINE);
    EXPECT_EQ(vttest::Read(*d, c.xml), c.result);
    // Devices read before a failing one stay, as "b:2" does in the last case.
    EXPECT_EQ(Describe(*d), c.entries);
  }
}

// Unlike a device state, this number must consist of digits throughout, so "12a" and "-1" are
// refused and the old 5 stays. 4294967295 is accepted and becomes -1 in the signed 32-bit field.
// With no element the read succeeds and keeps the 5.
TEST(CDmUpnpStateDeltaTest, SequenceNumberReader) {
  const struct {
    const char* xml;
    int result;
    int seqNum;
  } kCases[] = {
      {"<seqNum></seqNum>", 0, 5},    {"<seqNum>-1</seqNum>", 0, 5},
      {"<seqNum>12a</seqNum>", 0, 5}, {"<seqNum>4294967295</seqNum>", 1, -1},
      {"<seqNum>8</seqNum>", 1, 8},   {"", 1, 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmUpnpStateDelta> d;
    d->SetSeqNum(5);
    d->DvcSet("old", DM_US_ONLINE);
    EXPECT_EQ(vttest::Read(*d, c.xml), c.result);
    EXPECT_EQ(d->GetSeqNum(), c.seqNum);
    // The entries are cleared in each case, also when the number is refused or absent.
    EXPECT_EQ(d->IsEmpty(), 1);
  }
  New<CDmUpnpStateDelta> d;
  d->SetSeqNum(-1);
  // The writer prints the number as signed, and leaves out just the value 0.
  EXPECT_EQ(WriteWhole(*d), "<r><seqNum>-1</seqNum></r>");
}

namespace {

// The printed length of the "device" element that `entry` writes.
unsigned int DeviceLength(const CDmUpnpDvcStateDelta& entry) {
  // This call replaces the shared document, so a test has to measure before it creates the root it
  // wants to write into.
  XMLElement root = Root();
  XMLDocument doc;
  root.GetDocument(doc);
  XMLElement device;
  device.Create(doc, "device", nullptr);
  // Writing from a copy keeps the measurement from touching the entry inside the delta.
  CDmUpnpDvcStateDelta copy(entry);
  copy.ToXml(device);
  std::string text;
  // Line breaks are left in on purpose, because the limit is compared with the full printed
  // length.
  text << device;
  return static_cast<unsigned int>(text.size());
}

}  // namespace

TEST(CDmUpnpStateDeltaTest, BoundedWriteMovesWhatFits) {
  // The quotes in the first id make its printed form longer than its stored text, since each
  // becomes six characters. A limit checked against raw lengths would give other results below.
  New<CDmUpnpStateDelta> d;
  d->SetSeqNum(3);
  d->DvcSet("a\"quoted\"", DM_US_ONLINE);
  d->DvcSet("b", DM_US_OFFLINE);
  DvcHolder h;
  const unsigned int first = DeviceLength(*d->DvcGetFirst(h));
  // The printed form: line breaks after tags and an escaped quote of six.
  EXPECT_GT(first, std::string("<device><id>a&quot;quoted&quot;</id><state>2</state></device>").size());

  New<CDmUpnpStateDelta> sent;
  // The stale entry shows that each transfer empties "sent" before filling it.
  sent->DvcSet("stale", DM_US_ONLINE);
  XMLElement root = Root();
  // One character too few moves nothing. The call still succeeds, writes the sequence number and
  // leaves both devices in d.
  EXPECT_EQ(d->TransferToXml(root, first - 1, sent.p), 1);
  EXPECT_EQ(Print(root), "<r><seqNum>3</seqNum></r>");
  EXPECT_EQ(d->DvcCount(), 2);
  EXPECT_EQ(sent->IsEmpty(), 1);
  EXPECT_EQ(sent->GetSeqNum(), 3);

  root = Root();
  // A limit equal to the length is enough. The entry for "b" is shorter and would fit alone, but
  // it stays behind because the limit covers the devices of one write together.
  EXPECT_EQ(d->TransferToXml(root, first, sent.p), 1);
  EXPECT_EQ(Print(root),
            "<r><seqNum>3</seqNum><device><id>a&quot;quoted&quot;</id><state>2</state></device></r>");
  EXPECT_EQ(Describe(*d), "b:3");
  EXPECT_EQ(Describe(*sent), "a\"quoted\":2");

  root = Root();
  // With no target the written entries just leave d, and the earlier "sent" is not touched.
  EXPECT_EQ(d->TransferToXml(root, 100000, nullptr), 1);
  EXPECT_EQ(d->IsEmpty(), 1);
  EXPECT_EQ(Describe(*sent), "a\"quoted\":2");
}

TEST(CDmUpnpStateDeltaTest, TransferParametersMakeEveryToXmlAMove) {
  New<CDmUpnpStateDelta> d;
  d->SetSeqNum(2);
  // The ids are inserted out of order but have equal length, so one measured length fits each of
  // the three devices.
  for (const char* u : {"c", "a", "b"}) d->DvcSet(u, DM_US_ONLINE);
  DvcHolder h;
  const unsigned int one = DeviceLength(*d->DvcGetFirst(h));
  New<CDmUpnpStateDelta> sent;
  d->SetToXmlTransferParams(one, sent.p);
  std::vector<std::string> pieces;
  // The cap of five rounds ends the loop even if a write should move nothing; three rounds are
  // expected.
  for (int i = 0; i < 5 && d->IsEmpty() == 0; ++i) {
    XMLElement root = Root();
    // Calling through the interface shows that code which knows just IXMLSerializable gets the
    // bounded move as well.
    IXMLSerializable& face = *d.p;
    EXPECT_EQ(face.ToXML(root), 1);
    pieces.push_back(Describe(*sent));
    EXPECT_EQ(sent->GetSeqNum(), 2);
  }
  // "sent" holds just the device of the latest write, so each round adds one id, in key order.
  EXPECT_EQ(pieces, (std::vector<std::string>{"a:2", "b:2", "c:2"}));
  // A write from the emptied delta still puts out the sequence number and clears "sent", which
  // held "c" until then.
  EXPECT_EQ(WriteWhole(*d), "<r><seqNum>2</seqNum></r>");
  EXPECT_EQ(sent->IsEmpty(), 1);

  // An entry longer than the limit blocks those behind it.
  d->DvcSet("a-very-long-udn-that-does-not-fit", DM_US_ONLINE);
  d->DvcSet("z", DM_US_ONLINE);
  // "z" is as long as the ids moved before and would fit, but it sorts behind the long id. The
  // write stops at the first entry that does not fit and skips none.
  EXPECT_EQ(WriteWhole(*d), "<r><seqNum>2</seqNum></r>");
  EXPECT_EQ(d->DvcCount(), 2);
  // A limit of 0 without a target turns the bounded mode off: ToXML writes both devices again and
  // leaves them in d.
  d->SetToXmlTransferParams(0, nullptr);
  EXPECT_NE(WriteWhole(*d).find("<id>z</id>"), std::string::npos);
  EXPECT_EQ(d->DvcCount(), 2);
}
