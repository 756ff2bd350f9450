// AlarmStatesTest.cpp: the bit planes of alarm and relay states, their Base64 XML form, the readers' checks
// of documents from peers, and the alarm-state comparator.
#include "System/AlarmStates.h"
#include "System/AlarmStatesComparator.h"
#include "System/RelayStates.h"

#include "System/Base64.h"
#include "System/RkException.h"
#include "System/ZtAutoRef.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using vttest::New;
using vttest::Outline;

namespace {

// Gives the expected plane text through the library's own encoder, so tests can state planes as
// bytes.
std::string Encode(const std::vector<unsigned char>& bytes) {
  char* text = nullptr;
  int length = 0;
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and so can't be used
  // in a function that returns a string.
  EXPECT_EQ(Base64::Encode(bytes.data(), static_cast<unsigned>(bytes.size()), &text, &length), 1);
  // The encoder hands over an array it allocated. The array form of unique_ptr frees it with
  // delete[] once the text has been copied out by its length.
  std::unique_ptr<char[]> owned(text);
  return std::string(text, static_cast<std::size_t>(length));
}

// A document of a run with the same planes everywhere (or none for "").
std::string Doc(int offset, int length, const std::string& changed, const std::string& others) {
  // Numbers are written as given, so negative and oversized runs can be built too. An empty others
  // leaves out state1, state2 and enabled together: Doc(0, 9, two, "") has only the changed plane.
  return "<offset>" + std::to_string(offset) + "</offset><length>" + std::to_string(length) + "</length>" +
         (changed.empty() ? "" : "<changed>" + changed + "</changed>") +
         (others.empty() ? ""
                         : "<state1>" + others + "</state1><state2>" + others + "</state2><enabled>" +
                               others + "</enabled>");
}

template <class T>
bool Cleared(T& states) {
  int bit = 0;
  // Offset and length of 0 aren't enough: RelayStates can have both and still hold planes in which
  // index 0 reads. The failed read of index 0 shows that the planes are gone.
  return states.GetOffset() == 0 && states.GetLength() == 0 && states.GetChanged(0, &bit) == 0;
}

}  // namespace

TEST(AlarmStatesTest, PlanesAreAlignedOnAbsoluteBytes) {
  New<AlarmStates> states;
  // The offset comes before any state is set, since a new offset replaces the planes with zeroed
  // ones. The run is 13 to 16 and touches two bytes, 8 to 15 and 16 to 23.
  states->SetOffset(13);
  states->SetLength(4);
  states->SetChanged(13, 1);
  states->SetChanged(16, 1);
  // A state is split over two planes, with its 2 in state1 and its 1 in state2. State 2 at index
  // 14 therefore sets bit 6 of state1, 0x40, and leaves state2 at 0.
  states->SetState(14, 2);
  // 5 doesn't fit the two planes. It leaves the index at 0 and isn't cut to its low two bits,
  // which would give 1.
  states->SetState(15, 5);
  states->SetEnabled(16, 1);
  // Index 13 is bit 5 of byte 0 (the byte of 8 to 15), index 16 bit 0 of byte 1.
  EXPECT_EQ(Outline(*states), "objId=990 offset=13 length=4 changed=" + Encode({0x20, 0x01}) +
                                  " state1=" + Encode({0x40, 0x00}) + " state2=" + Encode({0x00, 0x00}) +
                                  " enabled=" + Encode({0x00, 0x01}));
  AlarmStates::ALARM_STATE state = 9;
  EXPECT_EQ(states->GetState(14, &state), 1);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(states->GetState(15, &state), 1);
  EXPECT_EQ(state, 0);
  states->SetState(15, 1);
  EXPECT_EQ(states->GetState(15, &state), 1);
  EXPECT_EQ(state, 1);
  state = 9;
  // The run ends at 13 + 4 - 1 = 16. Indexes 12 and 17 have bits in the same plane bytes, yet they
  // are refused by the run's bounds, and state keeps its 9.
  EXPECT_EQ(states->GetState(12, &state), 0);
  EXPECT_EQ(states->GetState(17, &state), 0);
  EXPECT_EQ(state, 9);
  // Outside the run a setter throws where a getter only answers 0.
  vttest::ExpectInvalidArg([&] { states->SetChanged(12, 1); }, "alarmId", "AlarmStates::SetChanged",
                           "AlarmStates");
  vttest::ExpectInvalidArg([&] { states->SetEnabled(17, 1); }, "alarmId", "AlarmStates::SetEnabled",
                           "AlarmStates");

  // A new offset gives new zeroed planes of the same size.
  states->SetOffset(0);
  int bit = 7;
  // The length of 4 is kept, so the run is now 0 to 3 and index 3 is its last.
  EXPECT_EQ(states->GetChanged(3, &bit), 1);
  EXPECT_EQ(bit, 0);
  EXPECT_EQ(states->GetChanged(4, &bit), 0);
}

TEST(AlarmStatesTest, PlaneSizeIsOneByteMoreThanTheBitsNeed) {
  // The size is the length divided by 8, rounded up, plus one: 9 needs 2 bytes and gets 3. The
  // extra byte is for runs that don't start on a byte boundary, as 4 indexes from 13 touch two
  // bytes.
  const struct {
    int length;
    std::size_t bytes;
  } kCases[] = {{0, 1}, {1, 2}, {8, 2}, {9, 3}, {16, 3}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    New<AlarmStates> states;
    states->SetLength(c.length);
    // The spaces on both sides make the match cover the whole encoded text, so a plane of another
    // size can't pass. The position shows that it follows directly after the length.
    EXPECT_EQ(Outline(*states).find(" changed=" + Encode(std::vector<unsigned char>(c.bytes, 0)) + " "),
              std::string("objId=990 offset=0 length=" + std::to_string(c.length)).size());
  }
}

TEST(AlarmStatesTest, FreshObjectsHaveNoElements) {
  New<AlarmStates> alarms;
  int bit = 0;
  EXPECT_EQ(alarms->GetChanged(0, &bit), 0);
  EXPECT_EQ(alarms->GetEnabled(0, &bit), 0);
  // Without planes AlarmStates throws a fault of its own that names just the class. RelayStates
  // reports the same situation below as an invalid index.
  const zttest::Fault fault = zttest::FaultFrom([&] { alarms->SetState(0, 1); });
  EXPECT_EQ(fault.code, -16);
  EXPECT_EQ(fault.msg, 0x13007541u);
  EXPECT_EQ(fault.params, std::vector<std::string>{"AlarmStates"});
  EXPECT_EQ(Outline(*alarms), "objId=990 offset=0 length=0 changed state1 state2 enabled");

  New<RelayStates> relays;
  EXPECT_EQ(relays->GetChanged(0, &bit), 0);
  // Index 0 is in the range [0, 0], but there are no planes to write.
  vttest::ExpectInvalidArg([&] { relays->SetChanged(0, 1); }, "relayId", "RelayStates::SetChanged",
                           "RelayStates");
  // Index 1 is already outside the range [0, 0], but the fault has the same form as the one for
  // missing planes.
  vttest::ExpectInvalidArg([&] { relays->SetState(1, 1); }, "relayId", "RelayStates::SetState",
                           "RelayStates");
  EXPECT_EQ(Outline(*relays), "offset=0 length=0 changed state1 state2 enabled");

  vttest::ExpectInvalidArg([&] { alarms->SetLength(-1); }, "length", "AlarmStates::SetLength", "AlarmStates");
  // One above the longest run of 65536.
  vttest::ExpectInvalidArg([&] { alarms->SetLength(65537); }, "length", "AlarmStates::SetLength",
                           "AlarmStates");
  vttest::ExpectInvalidArg([&] { relays->SetOffset(-8); }, "offset", "RelayStates::SetOffset", "RelayStates");
  alarms->SetOffset(2147483647);
  // The last index would be 2147483648, which an int can't hold. With length 1 the run ends
  // exactly at 2147483647 and is accepted.
  vttest::ExpectInvalidArg([&] { alarms->SetLength(2); }, "length", "AlarmStates::SetLength", "AlarmStates");
  alarms->SetLength(1);
  // The planes start at the byte of the offset, so even this index lies in their first byte, as
  // bit 7. State 3 sets both state planes.
  alarms->SetState(2147483647, 3);
  AlarmStates::ALARM_STATE state = 0;
  EXPECT_EQ(alarms->GetState(2147483647, &state), 1);
  EXPECT_EQ(state, 3);
}

TEST(AlarmStatesTest, ClearDiffersBetweenTheTwo) {
  New<AlarmStates> alarms;
  alarms->SetLength(4);
  alarms->Clear();
  int bit = 0;
  EXPECT_EQ(alarms->GetChanged(0, &bit), 0);
  // Clear dropped the planes, so not even index 0 can be written until a length is set again.
  EXPECT_THROW(alarms->SetChanged(0, 1), CRkException);
  New<RelayStates> relays;
  relays->SetLength(4);
  // A set bit, so that the check after Clear can tell kept planes from new zeroed ones.
  relays->SetChanged(0, 1);
  relays->Clear();
  // The planes stay and index 0 is in the range again.
  EXPECT_EQ(relays->GetChanged(0, &bit), 1);
  EXPECT_EQ(bit, 1);
  // Only index 0 is back in range: the length of 4 is gone although the planes are still there.
  EXPECT_EQ(relays->GetChanged(1, &bit), 0);
}

TEST(AlarmStatesTest, RoundTripsAndRejectsBadPlanesIntoAClearedObject) {
  New<AlarmStates> states;
  // The run 4 to 15 starts inside a byte, so the round trip also covers planes whose first bits
  // lie outside the run.
  states->SetOffset(4);
  states->SetLength(12);
  states->SetState(9, 3);
  states->SetChanged(15, 1);
  std::string text;
  ASSERT_EQ(states->ToStr("alarmStates", text), 1);
  New<AlarmStates> back;
  ASSERT_EQ(zttest::ReadXml(text, *back), 1);
  EXPECT_EQ(Outline(*back), Outline(*states));

  const std::string two = Encode({0xFF, 0xFF}), three = Encode({0, 0, 0}), one = Encode({1});
  // kept tells whether the reader accepts the document. A length of 9 gives planes of 3 bytes: 2
  // bytes each still reach index 8 and are accepted, 1 byte each is not enough, and planes of
  // differing sizes are refused. A length of 1 gives 2 bytes, so 3 are too many.
  const struct {
    const char* why;
    std::string doc;
    bool kept;
  } kCases[] = {
      {"written by a cleared object",
       "<objId>990</objId><offset>0</offset><length>0</length><changed/><state1/><state2/><enabled/>", false},
      {"offset without length", "<offset>9</offset>", true},
      {"unequal planes", Doc(0, 9, three, two), false},
      {"common smaller count that still covers the run", Doc(0, 9, two, two), true},
      {"planes not reaching the last index", Doc(0, 9, one, one), false},
      {"planes longer than the run's", Doc(0, 1, three, three), false},
      {"negative length", Doc(0, -1, one, one), false},
      {"negative offset", Doc(-8, 1, two, two), false},
      {"oversized length", Doc(0, 65537, one, one), false},
      {"offset and length past the int range", Doc(2147483647, 2, two, two), false},
      {"other planes without changed", Doc(0, 4, "", one), false},
      {"not Base64", Doc(0, 4, "!!", ""), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    New<AlarmStates> read;
    // The object holds planes before the read, so a refusal has to remove old content and not
    // merely skip the new.
    read->SetLength(3);
    // The reader answers 1 for refused planes as well; only the object's state tells the two
    // outcomes apart.
    EXPECT_EQ(vttest::Read(*read, c.doc), 1);
    if (c.kept) {
      // Each accepted row leaves either the offset or the length at 9, so the object can't look
      // cleared.
      EXPECT_FALSE(Cleared(*read) && read->GetOffset() == 0 && read->GetLength() == 0);
    } else {
      EXPECT_TRUE(Cleared(*read));
      EXPECT_EQ(Outline(*read), "objId=990 offset=0 length=0 changed state1 state2 enabled");
    }
  }
  // Accepted planes shorter than a run of that length is given are read
  // within their own bytes.
  New<AlarmStates> shortPlanes;
  ASSERT_EQ(vttest::Read(*shortPlanes, Doc(0, 9, two, two)), 1);
  AlarmStates::ALARM_STATE state = 0;
  // Index 8 is bit 0 of the second and last byte. All bits there are set in both state planes,
  // which gives 3.
  EXPECT_EQ(shortPlanes->GetState(8, &state), 1);
  EXPECT_EQ(state, 3);
  // Index 16 is past the run's last index, 8, and past the two bytes held.
  EXPECT_EQ(shortPlanes->GetState(16, &state), 0);
}

TEST(RelayStatesTest, ReaderSizesThePlanesFromTheLength) {
  New<RelayStates> states;
  states->SetOffset(8);
  states->SetLength(8);
  // The last index of the run 8 to 15, bit 7 of the planes' first byte.
  states->SetEnabled(15, 1);
  std::string text;
  ASSERT_EQ(states->ToStr("relayStates", text), 1);
  New<RelayStates> back;
  ASSERT_EQ(zttest::ReadXml(text, *back), 1);
  EXPECT_EQ(Outline(*back), Outline(*states));

  // Planes one byte short of what the length gives are refused.
  New<RelayStates> shortPlanes;
  const std::string one = Encode({1});
  // A length of 8 gives 2 bytes. One byte would hold indexes 0 to 7, but this reader wants the
  // full size, where AlarmStates accepts shorter planes that cover the run.
  ASSERT_EQ(vttest::Read(*shortPlanes, Doc(0, 8, one, one)), 1);
  EXPECT_TRUE(Cleared(*shortPlanes));
  int bit = 0;
  EXPECT_EQ(shortPlanes->GetEnabled(0, &bit), 0);
  const std::string two = Encode({1, 0});
  ASSERT_EQ(vttest::Read(*shortPlanes, Doc(0, -1, two, two)), 1);
  EXPECT_TRUE(Cleared(*shortPlanes));
  // The same object takes a good document after two refused ones, so a refusal leaves nothing
  // behind that blocks later reads.
  ASSERT_EQ(vttest::Read(*shortPlanes, Doc(0, 8, two, two)), 1);
  EXPECT_EQ(shortPlanes->GetEnabled(0, &bit), 1);
  EXPECT_EQ(bit, 1);
}

namespace {

// A run of 65536 indexes is the longest either array takes, from its own
// setter and from a peer's document; one more is refused by both ways in.
template <class T>
void ExpectLongestRun(const std::string& type) {
  SCOPED_TRACE(type);
  New<T> set;
  set->SetLength(65536);
  EXPECT_EQ(set->GetLength(), 65536);
  set->SetEnabled(65535, 1);
  vttest::ExpectInvalidArg([&] { set->SetLength(65537); }, "length", (type + "::SetLength").c_str(),
                           type.c_str());

  // The full size is 65536 / 8 + 1 = 8193 bytes. 0x80 sets bit 7 of each byte, and index 65535 is
  // bit 7 of byte 8191, so the last index must read 1.
  const std::string full = Encode(std::vector<unsigned char>(65536 / 8 + 1, 0x80));
  New<T> read;
  ASSERT_EQ(vttest::Read(*read, Doc(0, 65536, full, full)), 1);
  EXPECT_EQ(read->GetLength(), 65536);
  int bit = 0;
  EXPECT_EQ(read->GetEnabled(65535, &bit), 1);
  EXPECT_EQ(bit, 1);
  // 65537 / 8 + 2 = 8194 bytes is the size that length would need, so the planes fit and only the
  // limit on the length can refuse the document.
  const std::string over = Encode(std::vector<unsigned char>(65537 / 8 + 2, 0x80));
  // Read into the object that holds the full run, which must be cleared by the refusal.
  ASSERT_EQ(vttest::Read(*read, Doc(0, 65537, over, over)), 1);
  EXPECT_TRUE(Cleared(*read));
}

}  // namespace

TEST(AlarmStatesTest, BothArraysTakeRunsOfAtMost65536Indexes) {
  ExpectLongestRun<AlarmStates>("AlarmStates");
  ExpectLongestRun<RelayStates>("RelayStates");
}

TEST(AlarmStatesComparatorTest, MatchesAndChangesOverThePatternsRun) {
  // Returns a new object whose reference the caller must take over, which is done by wrapping each
  // result in a CZtAutoRef.
  const auto make = [](int offset, int length) {
    AlarmStates* s = new AlarmStates();
    s->SetOffset(offset);
    s->SetLength(length);
    return s;
  };
  New<AlarmStatesComparator> cmp;
  // The third argument of Compare is the pattern, and only its run is looked at. Here a covers 0
  // to 15 and b just index 4.
  CZtAutoRef<AlarmStates> a(make(0, 16), 0), b(make(4, 1), 0);
  b->SetState(4, 1);
  a->SetState(4, 1);
  // Mode 0 asks whether the states are equal over the pattern's run and mode 1 whether they
  // differ. Mode 2 is neither and answers 0 without a fault.
  EXPECT_EQ(cmp->Compare(0, a.Raw(), b.Raw()), 1);
  EXPECT_EQ(cmp->Compare(1, a.Raw(), b.Raw()), 0);
  EXPECT_EQ(cmp->Compare(2, a.Raw(), b.Raw()), 0);
  // Flags take no part.
  a->SetChanged(4, 1);
  a->SetEnabled(4, 1);
  EXPECT_EQ(cmp->Compare(0, a.Raw(), b.Raw()), 1);
  a->SetState(4, 3);
  EXPECT_EQ(cmp->Compare(0, a.Raw(), b.Raw()), 0);
  EXPECT_EQ(cmp->Compare(1, a.Raw(), b.Raw()), 1);
  // With the arguments swapped the pattern runs from 0 to 15, which the object covering only index
  // 4 doesn't contain. The answer is 0 although the states at 4 differ.
  EXPECT_EQ(cmp->Compare(1, b.Raw(), a.Raw()), 0);

  // beyond runs from 14 to 17 and so leaves a's run after 15, while empty has no indexes at all.
  // Neither counts as a match or as a change.
  CZtAutoRef<AlarmStates> beyond(make(14, 4), 0), empty(make(4, 0), 0);
  for (int mode : {0, 1}) {
    EXPECT_EQ(cmp->Compare(mode, a.Raw(), beyond.Raw()), 0);
    EXPECT_EQ(cmp->Compare(mode, a.Raw(), empty.Raw()), 0);
  }
  CZtAutoRef<AlarmStates> same(make(0, 16), 0);
  CZtAutoRef<AlarmStates> copy(make(0, 16), 0);
  EXPECT_EQ(cmp->Compare(0, same.Raw(), copy.Raw()), 1);
  EXPECT_EQ(cmp->Compare(1, same.Raw(), copy.Raw()), 0);

  // Ends summed past INT_MAX are no subset.
  CZtAutoRef<AlarmStates> high(make(2147483647, 1), 0);
  EXPECT_EQ(cmp->IsSubset(high.Raw(), high.Raw()), 1);
  // 2147483647 + 1 doesn't fit an int. A sum that wrapped to a negative end would seem to lie
  // before the end of a's run.
  EXPECT_EQ(cmp->IsSubset(a.Raw(), high.Raw()), 0);

  New<RelayStates> relays;
  relays->SetLength(16);
  // Even an object compared with itself answers 0 when it isn't an AlarmStates: the type is
  // checked, and equal pointers are no shortcut. Null answers 0 too.
  EXPECT_EQ(cmp->Compare(0, relays.p, relays.p), 0);
  EXPECT_EQ(cmp->Compare(0, a.Raw(), relays.p), 0);
  EXPECT_EQ(cmp->Compare(0, nullptr, a.Raw()), 0);
}

// An index that either object can't read fails the comparison in both modes.
TEST(AlarmStatesComparatorTest, UnreadableIndexesFailBothModes) {
  New<AlarmStatesComparator> cmp;
  New<AlarmStates> pattern;
  pattern->SetLength(9);
  New<AlarmStates> partial;
  const std::string two = Encode({0, 0});
  // Only the changed plane: the states can't be read.
  ASSERT_EQ(vttest::Read(*partial, Doc(0, 9, two, "")), 1);
  // The reader accepted the document, so the comparisons below fail because of the missing state
  // planes and not because of a cleared object's empty run.
  ASSERT_EQ(partial->GetLength(), 9);
  for (int mode : {0, 1}) {
    EXPECT_EQ(cmp->Compare(mode, partial.p, pattern.p), 0);
    EXPECT_EQ(cmp->Compare(mode, pattern.p, partial.p), 0);
  }
  // A state that can't be read isn't reported as changed.
  EXPECT_EQ(cmp->SubsetChanged(partial.p, pattern.p), 0);
}

TEST(AlarmStatesComparatorTest, AnswersTheComparatorInterfaceOnly) {
  New<AlarmStatesComparator> cmp;
  void* out = nullptr;
  EXPECT_EQ(cmp->QueryInterface(70, &out), 1);
  EXPECT_EQ(out, static_cast<IComparator*>(cmp.p));
  EXPECT_EQ(cmp->QueryInterface(CRkGuid("F9178025-4A4B-4547-8263-12F84AA8EDC7"), &out), -2);
  // The failed query overwrites the pointer left by the successful one with null, so a caller
  // can't go on using the old value.
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(cmp->QueryInterface(220, &out), -2);
  EXPECT_EQ(cmp->GetObjId(), 0);
  New<AlarmStates> a;
  a->SetLength(1);
  IComparator* face = cmp.p;
  // Called through the interface pointer, to show that the interface's Compare reaches the
  // comparator's own.
  EXPECT_EQ(face->Compare(0, a.p, a.p), 1);
  using vttest::SlotOf;
  vttest::ExpectOwnSlots({SlotOf(&AlarmStatesComparator::Compare),
                          SlotOf(&AlarmStatesComparator::SubsetChanged),
                          SlotOf(&AlarmStatesComparator::IsSubset)});
  using A = AlarmStates;
  vttest::ExpectOwnSlots({SlotOf(&A::SetOffset), SlotOf(&A::GetOffset), SlotOf(&A::SetLength),
                          SlotOf(&A::GetLength), SlotOf(&A::SetChanged), SlotOf(&A::GetChanged),
                          SlotOf(&A::SetState), SlotOf(&A::GetState), SlotOf(&A::SetEnabled),
                          SlotOf(&A::GetEnabled), SlotOf(&A::Clear), SlotOf(&A::ToStr), SlotOf(&A::ToXML),
                          SlotOf(&A::FromXML)});
  using R = RelayStates;
  // RelayStates has two more slots than AlarmStates, ClearArrays and InitializeArrays, between
  // Clear and ToStr.
  vttest::ExpectOwnSlots(
      {SlotOf(&R::SetOffset), SlotOf(&R::GetOffset), SlotOf(&R::SetLength), SlotOf(&R::GetLength),
       SlotOf(&R::SetChanged), SlotOf(&R::GetChanged), SlotOf(&R::SetState), SlotOf(&R::GetState),
       SlotOf(&R::SetEnabled), SlotOf(&R::GetEnabled), SlotOf(&R::Clear), SlotOf(&R::ClearArrays),
       SlotOf(&R::InitializeArrays), SlotOf(&R::ToStr), SlotOf(&R::ToXML), SlotOf(&R::FromXML)});
}
