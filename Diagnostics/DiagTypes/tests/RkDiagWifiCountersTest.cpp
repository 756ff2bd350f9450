// RkDiagWifiCountersTest.cpp: the radios' error and packet counters, and the network interfaces'
// addresses: information only, by index.
#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "System/RkDiagFan.h"
#include "System/RkDiagNetInfo.h"
#include "System/RkDiagWifiErrors.h"
#include "System/RkDiagWifiStats.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using diagtest::FaultText;
using diagtest::Loaded;
using diagtest::Read;
using diagtest::Written;

// Works on one list through its whole life: grow, count, wrap, write, read back, compare, delete.
// The order matters, since the expected XML further down is the sum of the calls before it.
TEST(CRkDiagWifiErrorsTest, CountersGrowTheListWrapAndAreWrittenWhenNotZero) {
  Loaded<CRkDiagWifiErrors> e;
  e->IncCrcErrors(2, 5);
  // Counting on index 2 of an empty list makes three radios; 0 and 1 exist merely as fillers and
  // stay unset.
  ASSERT_EQ(e->GetCount(), 3u);
  EXPECT_FALSE(e->IsSet(0));
  EXPECT_FALSE(e->IsSet(1));
  EXPECT_TRUE(e->IsSet(2));
  unsigned int n = 77;
  EXPECT_TRUE(e->GetCrcErrors(2, n));
  EXPECT_EQ(n, 5u);
  EXPECT_TRUE(e->GetPhyErrors(0, n));  // an unset radio counts 0
  EXPECT_EQ(n, 0u);
  // The marker 77 shows that a getter for a radio beyond the list returns false and leaves its
  // output alone, whereas an unset radio inside the list answers true with 0.
  n = 77;
  EXPECT_FALSE(e->GetResends(3, n));
  EXPECT_EQ(n, 77u);
  // Puts radio 1 at the 32-bit maximum, so adding 1 wraps it to 0. Its XML below therefore has
  // isSet but no resends.
  e->SetResends(1, 4294967295u);
  e->IncResends(1, 1);
  e->IncBoErrors(0, 0);  // sets the radio
  e->SetChErrors(2, 3);
  e->IncPhyErrors(2, 1);
  e->IncBoErrors(2, 2);
  e->IncResends(2, 9);
  // A counter of 0 is left out, so radios 0 and 1 show just isSet. Radio 2 lists its counters in a
  // fixed order, whatever the order of the calls above.
  EXPECT_EQ(Written(*e),
            (std::vector<std::string>{"objGuid=226eecef-0836-4e92-994c-bc36d0b1525a", "radios", "  radio",
                                      "    isSet=", "  radio", "    isSet=", "  radio",
                                      "    isSet=", "    crcErrors=5", "    phyErrors=1", "    chErrors=3",
                                      "    boErrors=2", "    resends=9"}));
  Loaded<CRkDiagWifiErrors> back;
  ASSERT_EQ(diagtest::RoundTrip(*e, *back), 1);
  EXPECT_EQ(*back == *e, 1);
  // One differing counter, 6 against 5, is enough to make the two lists unequal.
  back->Get(2)->SetCrcErrors(6);
  EXPECT_EQ(*back == *e, 0);
  // Deleting radio 0 moves the later ones down: the chErrors value 3 set on radio 2 is now found
  // at index 1.
  e->Delete(0);
  EXPECT_EQ(e->GetCount(), 2u);
  EXPECT_TRUE(e->GetChErrors(1, n));
  EXPECT_EQ(n, 3u);
  // An index beyond the list is ignored without a fault.
  e->Delete(9);
  EXPECT_EQ(e->GetCount(), 2u);
}

// Sets one counter and increments the other, so both ways of changing a packet count are covered.
// The row with two zeros shows that setting a counter to 0 still marks the radio as set.
TEST(CRkDiagWifiStatsTest, PacketCountersWriteOnlyWhatIsNotZero) {
  const struct {
    unsigned int tx, rx;
    std::vector<std::string> radio;
  } kCases[] = {
      {0, 7, {"    isSet=", "    rxPackets=7"}},
      {5, 0, {"    isSet=", "    txPackets=5"}},
      {0, 0, {"    isSet="}},
  };
  for (const auto& c : kCases) {
    // Gives each row its own number in a failure message: 7, 500 and 0.
    SCOPED_TRACE(c.tx * 100 + c.rx);
    Loaded<CRkDiagWifiStats> s;
    s->SetTxPackets(0, c.tx);
    s->IncRxPackets(0, c.rx);
    std::vector<std::string> expected = {"objGuid=02f05171-8688-4636-b450-62cf03a24e7e", "radios", "  radio"};
    expected.insert(expected.end(), c.radio.begin(), c.radio.end());
    EXPECT_EQ(Written(*s), expected);
  }
  // 4294967295 plus 1 wraps to 0 and the getter still succeeds, because radio 1 exists. Radio 2
  // does not, so the last getter returns false.
  Loaded<CRkDiagWifiStats> s;
  s->IncTxPackets(1, 4294967295u);
  s->IncTxPackets(1, 1);
  unsigned int n = 9;
  EXPECT_TRUE(s->GetTxPackets(1, n));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(s->GetRxPackets(2, n));
  EXPECT_EQ(n, 0u);
}

// Everything the information-only diagnostics share: never reported, no
// text, no alarm face, and counters that must be plain decimals.
template <class D>
void ExpectInformationOnly(D& d, D& other) {
  // A diagnostic of another type is also answered with 0. The signal strength class throws in that
  // case, so this answer belongs to the information-only classes.
  Loaded<CRkDiagFan> fan;
  // Makes the two objects differ in context and in count, so that a 0 from ReportNeeded cannot
  // come from their being alike.
  other.SetContext("elsewhere");
  other.SetCount(3);
  EXPECT_EQ(d.ReportNeeded(other), 0);
  EXPECT_EQ(d.ReportNeeded(*fan), 0);
  CRkTextFm text;
  // The text starts with one entry, and the count of 1 after GetMsg proves that the call neither
  // added to it nor emptied it.
  ASSERT_EQ(diagtest::HoldSomeText(text), 1);
  EXPECT_EQ(d.GetMsg(text), 0);
  EXPECT_EQ(text.GetCount(), 1u);
  void* out = nullptr;
  EXPECT_EQ(d.QueryInterface(1140, &out), -20);
  EXPECT_EQ(d.GetObjId(), 0);
  // Clear drops the list but keeps the context.
  other.Clear();
  EXPECT_EQ(other.GetContext(), "elsewhere");
}

// Each class gets two objects, because the helper changes the second and compares the first with
// it.
TEST(CRkDiagWifiCountersTest, InformationOnly) {
  Loaded<CRkDiagWifiErrors> e, e2;
  ExpectInformationOnly(*e, *e2);
  Loaded<CRkDiagWifiStats> s, s2;
  ExpectInformationOnly(*s, *s2);
  Loaded<CRkDiagNetInfo> n, n2;
  ExpectInformationOnly(*n, *n2);
}

// The rows probe the limits of an unsigned 32-bit counter: 4294967295 is accepted, while -1,
// 4294967296 and 3x fail the read. Unknown elements are skipped, and a second radios element adds
// its radios to those of the first.
TEST(CRkDiagWifiCountersTest, ACounterThatIsNoPlainDecimalFailsTheWholeRead) {
  const struct {
    const char* xml;
    int result;
    unsigned int count;
  } kCases[] = {
      {"<r><radios><radio/><radio><resends>4294967295</resends></radio></radios></r>", 1, 2},
      {"<r><radios><radio/><radio><resends>-1</resends></radio></radios></r>", 0, 0},
      {"<r><radios><radio/><radio><crcErrors>4294967296</crcErrors></radio></radios></r>", 0, 0},
      {"<r><radios><radio><chErrors>3x</chErrors></radio></radios></r>", 0, 0},
      {"<r><radios><radio><boErrors></boErrors></radio></radios></r>", 1, 1},
      {"<r><radios><radio><isSet>no</isSet><junk>x</junk></radio></radios><radios><radio/></radios></r>", 1,
       2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    Loaded<CRkDiagWifiErrors> e;
    // Starts with five radios, so the expected counts show that a read replaces the former list. A
    // failed read leaves 0, dropping even the good radio ahead of the bad one.
    e->SetCrcErrors(4, 1);
    EXPECT_EQ(Read(*e, c.xml), c.result);
    EXPECT_EQ(e->GetCount(), c.count);
  }
  Loaded<CRkDiagWifiErrors> e;
  // Picks the row with the empty boErrors by its position, so a row inserted above it would change
  // what is tested here.
  ASSERT_EQ(Read(*e, kCases[4].xml), 1);
  EXPECT_TRUE(e->IsSet(0));  // an empty counter reads as 0 and sets the radio
  Loaded<CRkDiagWifiStats> s;
  EXPECT_EQ(Read(*s, "<r><radios><radio><rxPackets>-1</rxPackets></radio></radios></r>"), 0);
  EXPECT_EQ(Read(*s, "<r><radios><radio><rxPackets>12</rxPackets></radio></radios></r>"), 1);
  unsigned int n = 0;
  EXPECT_TRUE(s->GetRxPackets(0, n));
  EXPECT_EQ(n, 12u);
}

// Index 4294967295 would need 4294967296 entries, one more than an unsigned int can count. The
// number in brackets is that needed count, unwrapped, and the message id differs for each of the
// three classes.
TEST(CRkDiagWifiCountersTest, TheLastIndexIsRefusedWithEachClassMessage) {
  Loaded<CRkDiagWifiErrors> e;
  Loaded<CRkDiagWifiStats> s;
  Loaded<CRkDiagNetInfo> n;
  EXPECT_EQ(FaultText([&] { e->IncResends(UINT_MAX, 1); }),
            "-5 0x13007549 System/MsgRkDiagnostics [4294967296]");
  EXPECT_EQ(FaultText([&] { e->SetCrcErrors(UINT_MAX, 1); }),
            "-5 0x13007549 System/MsgRkDiagnostics [4294967296]");
  EXPECT_EQ(FaultText([&] { s->SetRxPackets(UINT_MAX, 1); }),
            "-5 0x1300754A System/MsgRkDiagnostics [4294967296]");
  EXPECT_EQ(FaultText([&] { n->SetMacAddr(UINT_MAX, "m"); }),
            "-5 0x1300754B System/MsgRkDiagnostics [4294967296]");
  EXPECT_EQ(FaultText([&] { n->SetIpAddr(UINT_MAX, "i"); }),
            "-5 0x1300754B System/MsgRkDiagnostics [4294967296]");
  // The counts are unsigned, so a sum of 0 this small means that each refused call left its list
  // empty.
  EXPECT_EQ(e->GetCount() + s->GetCount() + n->GetCount(), 0u);
  std::string fault;
  {
    // The block ends the forced failure before the expectation below runs, which is why the fault
    // text is kept in a string declared outside.
    diagtest::FailAllocation fail(1);
    fault = FaultText([&] { s->SetCount(10); });
  }
  EXPECT_EQ(fault, "-5 0x1300754A System/MsgRkDiagnostics [10]");
}

// The gateway and network setters return false for an entry that does not exist, and they create
// nothing. Once SetIpAddr(2) has made three entries, SetNetAddr on entry 2 succeeds.
TEST(CRkDiagNetInfoTest, OnlyIpAndMacAddressesGrowTheList) {
  Loaded<CRkDiagNetInfo> n;
  EXPECT_FALSE(n->SetGwAddr(0, "10.0.0.1"));
  EXPECT_FALSE(n->SetNetAddr(0, "10.0.0.0"));
  EXPECT_EQ(n->GetCount(), 0u);
  EXPECT_TRUE(n->SetIpAddr(2, "10.0.0.5"));
  ASSERT_EQ(n->GetCount(), 3u);
  EXPECT_FALSE(n->IsSet(0));
  EXPECT_FALSE(n->IsSet(1));
  EXPECT_TRUE(n->SetNetAddr(2, "10.0.0.0"));
  std::string text = "untouched";
  // A missing entry leaves the text untouched, while an existing entry without a gateway
  // overwrites it with an empty one.
  EXPECT_FALSE(n->GetGwAddr(3, text));
  EXPECT_EQ(text, "untouched");
  EXPECT_TRUE(n->GetGwAddr(2, text));
  EXPECT_EQ(text, "");

  // SetCount makes entries that exist but are unset. The network address may be stored in such an
  // entry, and storing it sets that entry alone.
  Loaded<CRkDiagNetInfo> counted;
  counted->SetCount(2);
  EXPECT_TRUE(counted->SetNetAddr(1, "net"));
  EXPECT_TRUE(counted->IsSet(1));
  EXPECT_FALSE(counted->IsSet(0));
}

TEST(CRkDiagNetInfoTest, TextsAreStoredUpToANulAndWrittenWhenNotEmpty) {
  Loaded<CRkDiagNetInfo> n;
  n->SetMacAddr(0, "00:11:22:33:44:55");
  // An empty address still sets the entry, so it is written with isSet but without ipAddr, and it
  // is set again after the round trip.
  n->SetIpAddr(1, "");
  // The length of 9 takes the NUL and the four characters behind it into the string; without it
  // the constructor itself would stop at the NUL and the test would prove nothing.
  n->SetIpAddr(2, std::string("10.1\0.2.3", 9));
  // Addresses are kept as plain text without a format check, and the markup characters have to
  // survive the round trip below.
  n->SetGwAddr(2, "no address at all; <&>");
  std::string text;
  ASSERT_TRUE(n->GetIpAddr(2, text));
  EXPECT_EQ(text, "10.1");
  EXPECT_EQ(Written(*n), (std::vector<std::string>{
                             "objGuid=5e8688cb-3f27-418a-b8cc-2aaa5b3c45ee", "nics", "  nic",
                             "    isSet=", "    macAddr=00:11:22:33:44:55", "  nic", "    isSet=", "  nic",
                             "    isSet=", "    ipAddr=10.1", "    gwAddr=no address at all; <&>"}));
  Loaded<CRkDiagNetInfo> back;
  ASSERT_EQ(diagtest::RoundTrip(*n, *back), 1);
  EXPECT_EQ(*back == *n, 1);
  EXPECT_TRUE(back->IsSet(1));
  ASSERT_TRUE(back->GetIpAddr(1, text));
  EXPECT_EQ(text, "");
  back->Get(0)->SetMacAddr("00:11:22:33:44:56");
  EXPECT_EQ(*back == *n, 0);
  back->Delete(0);
  EXPECT_EQ(back->GetCount(), 2u);
  EXPECT_EQ(back->Get(2), nullptr);
  // Text inside a nested element does not count as the address, so ipAddr reads as empty. The nic
  // outside nics is ignored, which leaves one entry.
  EXPECT_EQ(Read(*back, "<r><nics><nic><ipAddr><b>x</b></ipAddr></nic></nics><nic><isSet/></nic></r>"), 1);
  ASSERT_EQ(back->GetCount(), 1u);
  EXPECT_TRUE(back->GetIpAddr(0, text));
  EXPECT_EQ(text, "");
}

// Covers three depths of failure: storing one text, copying one entry and growing the list. The
// first and the last must keep the former content.
TEST(CRkDiagNetInfoTest, ATextThatCannotBeStoredKeepsTheFormerOne) {
  Loaded<CRkDiagNetInfo> n;
  n->SetIpAddr(0, "10.0.0.1");
  // Long enough that storing it has to allocate, so that the forced failure is met.
  const std::string longer(200, '7');
  std::string fault;
  {
    diagtest::FailAllocation fail(1);
    fault = FaultText([&] { n->SetIpAddr(0, longer); });
  }
  EXPECT_EQ(fault, "-21 0x03007532 System/MsgSystemGen");
  std::string text;
  ASSERT_TRUE(n->GetIpAddr(0, text));
  EXPECT_EQ(text, "10.0.0.1");
  // Copying an entry that fails leaves it cleared, and the list's growth
  // turns it into the growth failure.
  n->SetMacAddr(0, std::string(100, 'm'));
  // Holds a text beforehand, so that the unset state after the failed copy shows the entry was
  // cleared and did not keep its old address.
  RK_DIAG_NET_INFO::CRkNic target;
  target.SetIpAddr("x");
  {
    diagtest::FailAllocation fail(1);
    fault = FaultText([&] { target = *n->Get(0); });
  }
  EXPECT_EQ(fault, "-21 0x03007532 System/MsgSystemGen");
  EXPECT_EQ(target.IsSet(), 0);
  {
    diagtest::FailAllocation fail(2);  // the new block, then the first copied text
    fault = FaultText([&] { n->SetCount(5); });
  }
  EXPECT_EQ(fault, "-5 0x1300754B System/MsgRkDiagnostics [5]");
  // The growth failed while copying into the new block, so the old list with its single entry must
  // still be in place, long text included.
  EXPECT_EQ(n->GetCount(), 1u);
  ASSERT_TRUE(n->GetMacAddr(0, text));
  EXPECT_EQ(text, std::string(100, 'm'));
}

}  // namespace
