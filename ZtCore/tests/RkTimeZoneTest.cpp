// RkTimeZoneTest.cpp: time zones and daylight-saving changes as values: refused texts, sparse XML forms,
// direct-children readers and 64-bit change times.
#include "System/RkTimeZone.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// The children `object` writes, as "name=text" in order.
std::vector<std::string> Written(IXMLSerializable& object) {
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", nullptr);
  doc.AppendElement(root);
  EXPECT_EQ(object.ToXML(root), 1);
  std::vector<std::string> out;
  for (const std::string& name : zttest::ChildNames(root)) {
    XMLElement child;
    // Index 0 picks the first child of that name, so the list is exact as long as a writer emits
    // each name at most once.
    root.GetElementByNameIdx(name.c_str(), 0, child);
    out.push_back(name + "=" + child.GetElementValue());
  }
  return out;
}

// Wraps the fragment in a root of its own, so a case may pass several siblings, nested elements or
// nothing at all. The answer is 1 when the whole fragment was accepted and 0 when it was refused.
int Read(IXMLSerializable& object, const std::string& children) {
  return zttest::ReadXml("<r>" + children + "</r>", object);
}

// Sets only the three texts that may not be empty. Comment, offsets and change time stay unset, so
// tests can tell a field that was never set from one that was.
CZtAutoRef<CRkTimeZone> Paris() {
  CZtAutoRef<CRkTimeZone> zone(new CRkTimeZone(), 0);
  zone->SetCode("FR");
  zone->SetCoord("+4852+00220");
  zone->SetName("Europe/Paris");
  return zone;
}

}  // namespace

// Only set fields are written, in each type's own order; what is written
// reads back equal.
TEST(RkTimeZoneTest, WritesSetFieldsOnlyInItsOrder) {
  CZtAutoRef<CRkTimeZone> zone = Paris();
  EXPECT_EQ(Written(*zone), (std::vector<std::string>{"code=FR", "coord=+4852+00220", "name=Europe/Paris"}));
  zone->SetComment("most of France");
  zone->SetGmtOffset(-60);
  zone->SetDstChangeTime(-1711846800);
  // The time zone puts gmtOffsetMin before dstChangeTimeSec, while CRkDstTransition below starts
  // with the change time. Negative numbers keep their sign in the text.
  EXPECT_EQ(Written(*zone), (std::vector<std::string>{"code=FR", "coord=+4852+00220", "name=Europe/Paris",
                                                      "comment=most of France", "gmtOffsetMin=-60",
                                                      "dstChangeTimeSec=-1711846800"}));
  CZtAutoRef<CRkTimeZone> back(new CRkTimeZone(), 0);
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "timeZone", nullptr);
  ASSERT_EQ(zone->ToXML(root), 1);
  ASSERT_EQ(back->FromXML(root), 1);
  // The target started empty, so equal lists mean that all six fields survived the trip through
  // XML.
  EXPECT_EQ(Written(*back), Written(*zone));

  CZtAutoRef<CRkDstTransition> change(new CRkDstTransition(), 0);
  EXPECT_TRUE(Written(*change).empty());
  change->SetDstChangeTime(3600);
  change->SetGmtOffset(-300);
  change->SetDstOffset(60);
  EXPECT_EQ(Written(*change),
            (std::vector<std::string>{"dstChangeTimeSec=3600", "gmtOffsetMin=-300", "dstOffsetMin=60"}));
}

// Change times are instants of 64 bits: past 2038 they travel whole.
TEST(RkTimeZoneTest, ChangeTimesKeepSixtyFourBits) {
  // Too large for a signed 32-bit number: cut to 32 bits it would come back as -192522496.
  const std::int64_t kAfter2038 = 4102444800;  // 2100-01-01
  CZtAutoRef<CRkDstTransition> change(new CRkDstTransition(), 0);
  change->SetDstChangeTime(kAfter2038);
  EXPECT_EQ(change->GetDstChangeTime(), kAfter2038);
  EXPECT_EQ(Written(*change), std::vector<std::string>{"dstChangeTimeSec=4102444800"});
  CZtAutoRef<CRkTimeZone> zone(new CRkTimeZone(), 0);
  // The lowest 64-bit value is the edge case for parsing: its digits without the sign are one more
  // than INT64_MAX, so they can't be collected as a positive signed number and negated afterwards.
  ASSERT_EQ(Read(*zone, "<dstChangeTimeSec>-9223372036854775808</dstChangeTimeSec>"), 1);
  EXPECT_EQ(zone->GetDstChangeTime(), INT64_MIN);
  ASSERT_EQ(Read(*change, "<dstChangeTimeSec>4102444800</dstChangeTimeSec>"), 1);
  EXPECT_EQ(change->GetDstChangeTime(), kAfter2038);
  // Offsets are 32 bits: a larger number is held at the end of the range.
  ASSERT_EQ(Read(*change, "<gmtOffsetMin>4294967296</gmtOffsetMin>"), 1);
  // 4294967296 is 2 to the power 32, so plain truncation would give 0. The reader answers 1 and
  // stores the upper limit instead, so an oversized number is not treated as malformed.
  EXPECT_EQ(change->GetGmtOffset(), 2147483647);
}

// Numbers must be whole signed decimals; what was read before a bad one
// stays, the rest keeps the cleared values.
TEST(RkTimeZoneTest, ReadersRejectMalformedNumbers) {
  // Each row gives the fragment, the reader's answer and both offsets afterwards. A leading blank
  // and a plus sign are accepted, but a trailing blank is not: "60 " ends the read with 0, so the
  // -300 after it is never stored and both offsets are 0. A repeated element overwrites the
  // earlier one, and a nested one is ignored.
  const struct {
    const char* xml;
    int result;
    int gmt;
    int dst;
  } kCases[] = {
      {"<gmtOffsetMin>-300</gmtOffsetMin>", 1, -300, 0},
      {"<gmtOffsetMin> +5</gmtOffsetMin>", 1, 5, 0},
      {"<gmtOffsetMin>-300</gmtOffsetMin><dstOffsetMin>60x</dstOffsetMin>", 0, -300, 0},
      {"<dstOffsetMin>60 </dstOffsetMin><gmtOffsetMin>-300</gmtOffsetMin>", 0, 0, 0},
      {"<gmtOffsetMin></gmtOffsetMin>", 0, 0, 0},
      {"<gmtOffsetMin>-</gmtOffsetMin>", 0, 0, 0},
      {"<gmtOffsetMin>1</gmtOffsetMin><gmtOffsetMin>2</gmtOffsetMin>", 1, 2, 0},
      {"<x><gmtOffsetMin>7</gmtOffsetMin></x>", 1, 0, 0},
      {"", 1, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    CZtAutoRef<CRkDstTransition> change(new CRkDstTransition(), 0);
    // The 9 is there to be wiped. Every row expects a dst of 0, even the empty fragment, which
    // shows that reading clears old values before it looks at the children.
    change->SetDstOffset(9);
    EXPECT_EQ(Read(*change, c.xml), c.result);
    EXPECT_EQ(change->GetGmtOffset(), c.gmt);
    EXPECT_EQ(change->GetDstOffset(), c.dst);
    // Both types read these two elements by the same rules, so the same rows must hold for each.
    CZtAutoRef<CRkTimeZone> zone(new CRkTimeZone(), 0);
    zone->SetDstOffset(9);
    EXPECT_EQ(Read(*zone, c.xml), c.result);
    EXPECT_EQ(zone->GetGmtOffset(), c.gmt);
    EXPECT_EQ(zone->GetDstOffset(), c.dst);
  }
}

// Code, coordinates and name must not be empty, also when read; an empty
// comment is fine. Only direct children count, the last one winning.
TEST(RkTimeZoneTest, TextsAreCheckedAlsoWhenRead) {
  // Each row holds a refused call, then the argument name and the operation that the exception
  // must report, in that order. For the comment only null is refused.
  const struct {
    std::function<void(CRkTimeZone&)> call;
    const char* arg;
    const char* op;
  } kCases[] = {
      {[](CRkTimeZone& z) { z.SetCode(""); }, "pCode", "CRkTimeZone::SetCode()"},
      {[](CRkTimeZone& z) { z.SetCode(nullptr); }, "pCode", "CRkTimeZone::SetCode()"},
      {[](CRkTimeZone& z) { z.SetCoord(""); }, "pCoord", "CRkTimeZone::SetCoord()"},
      {[](CRkTimeZone& z) { z.SetName(""); }, "pName", "CRkTimeZone::SetName()"},
      {[](CRkTimeZone& z) { z.SetComment(nullptr); }, "pComment", "CRkTimeZone::SetComment()"},
  };
  // All four texts are filled beforehand, so the check after the loop proves that a refused setter
  // leaves the old value in place.
  CZtAutoRef<CRkTimeZone> zone = Paris();
  zone->SetComment("c");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.op);
    const zttest::Fault f = zttest::FaultFrom([&] { c.call(*zone); });
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.msg, 0x23007530u);
    EXPECT_EQ(f.params, (std::vector<std::string>{c.arg, c.op}));
    EXPECT_EQ(f.throwFile, "RkTimeZone");
  }
  EXPECT_EQ(Written(*zone),
            (std::vector<std::string>{"code=FR", "coord=+4852+00220", "name=Europe/Paris", "comment=c"}));
  zone->SetComment("");
  EXPECT_EQ(zone->GetComment(), "");

  // Children are taken in document order. DE is stored, the empty name ends the read with 0, and
  // the coordinates after it are never reached. Name and coordinates are then empty rather than
  // the Paris values, because the read cleared them first.
  EXPECT_EQ(Read(*zone, "<code>DE</code><name></name><coord>+1</coord>"), 0);
  EXPECT_EQ(zone->GetCode(), "DE");
  EXPECT_EQ(zone->GetName(), "");
  EXPECT_EQ(zone->GetCoord(), "");
  // Code and coordinates are absent here and the answer is still 1: a text must not be empty when
  // present, but it may be missing.
  EXPECT_EQ(Read(*zone, "<comment></comment><name>A</name><name>B</name><x><name>C</name></x>"), 1);
  EXPECT_EQ(zone->GetName(), "B");
  EXPECT_EQ(zone->GetComment(), "");
}

TEST(RkTimeZoneTest, CopiesTakeEveryField) {
  CZtAutoRef<CRkTimeZone> zone = Paris();
  zone->SetComment("c");
  zone->SetGmtOffset(-60);
  zone->SetDstOffset(60);
  // Needs more than 32 bits, so a copy through a narrower field would show up as 705032704.
  zone->SetDstChangeTime(5000000000);
  CZtAutoRef<CRkTimeZone> copy(new CRkTimeZone(*zone), 0);
  // AddRef(0) leaves the count as it is and answers it. The copy has one reference, held by the
  // auto ref.
  EXPECT_EQ(copy->AddRef(0), 1);
  EXPECT_EQ(Written(*copy), Written(*zone));
  CZtAutoRef<CRkTimeZone> other(new CRkTimeZone(), 0);
  *other = *zone;
  EXPECT_EQ(Written(*other), Written(*zone));
  other->Clear();
  EXPECT_TRUE(Written(*other).empty());

  CZtAutoRef<CRkDstTransition> change(new CRkDstTransition(), 0);
  change->SetDstChangeTime(7);
  change->SetDstOffset(60);
  CZtAutoRef<CRkDstTransition> changeCopy(new CRkDstTransition(*change), 0);
  EXPECT_EQ(Written(*changeCopy), Written(*change));
  // Clear hands back the object itself, so the call can be passed straight on to the writer.
  EXPECT_TRUE(Written(changeCopy->Clear()).empty());
}
