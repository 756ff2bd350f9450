// MDRegionTest.cpp: motion-detection zones and zone lists: threshold, mask lengths and copies, bounded
// corners, XML forms and list ownership.
#include "System/MDRegion.h"
#include "System/MDRegionList.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using vttest::New;
using vttest::SlotOf;

namespace {

// An outline leaves out attributes that are not named, so `position` is asked for here; otherwise
// the two corners would read alike.
std::string Form(IXMLSerializable& object) { return vttest::Outline(object, {"position"}); }

// GetMask hands out a new[] buffer that the caller must delete[], which happens here once the
// bytes are copied. A null buffer gives an empty vector whatever the length says.
std::vector<int> Mask(MDRegion& region) {
  unsigned char* bytes = nullptr;
  unsigned int length = 12345;
  region.GetMask(&bytes, &length);
  std::vector<int> out;
  if (bytes == nullptr) return out;
  for (unsigned int i = 0; i < length; ++i) out.push_back(bytes[i]);
  delete[] bytes;
  return out;
}

// Reads `xml` into `region` and answers the code of what was thrown, 1 when
// nothing was.
int ReadCode(MDRegion& region, const std::string& xml) {
  try {
    return vttest::Read(region, xml);
  } catch (const CRkException& e) {
    return e.GetEResult();
  }
}

std::string Coordinates(unsigned int ulRow, unsigned int ulColumn, unsigned int lrRow,
                        unsigned int lrColumn) {
  return "<coordinate position=\"upperLeft\"><row>" + std::to_string(ulRow) + "</row><column>" +
         std::to_string(ulColumn) + "</column></coordinate><coordinate position=\"lowerRight\"><row>" +
         std::to_string(lrRow) + "</row><column>" + std::to_string(lrColumn) + "</column></coordinate>";
}

// A zone that records its destruction and writes something else through
// its own ToXML.
class TrackedRegion : public MDRegion {
 public:
  // The id doubles as the sensitivity, which makes a zone recognisable in an outline even though
  // its own ToXML writes nothing. The log is held by reference and must outlive the zone.
  TrackedRegion(int id, std::vector<int>& log) : m_id(id), m_log(log) { SetSensitivity(id); }
  ~TrackedRegion() override { m_log.push_back(m_id); }
  RK_BOOL ToXML(XMLElement&) override { return 0; }

 private:
  int m_id;
  std::vector<int>& m_log;
};

}  // namespace

TEST(MDRegionTest, OperationsKeepTheirDeclaredOrder) {
  using R = MDRegion;
  // The list gives the class's own virtual slots in order. Compiled callers reach a virtual method
  // by position, so moving one or inserting one in the middle would send them to the wrong method.
  // The cast picks one overload of operator=.
  vttest::ExpectOwnSlots({SlotOf(&R::SetUpperLeft),
                          SlotOf(&R::SetLowerRight),
                          SlotOf(&R::SetSensitivity),
                          SlotOf(&R::SetThreshold),
                          SlotOf(&R::SetMask),
                          SlotOf(&R::SetName),
                          SlotOf(&R::SetZoneAlarmEnabled),
                          SlotOf(&R::SetAlarmState),
                          SlotOf(&R::GetUpperLeft),
                          SlotOf(&R::GetLowerRight),
                          SlotOf(&R::GetSensitivity),
                          SlotOf(&R::GetThreshold),
                          SlotOf(&R::GetMask),
                          SlotOf(&R::GetName),
                          SlotOf(&R::GetZoneAlarmEnabled),
                          SlotOf(&R::GetAlarmState),
                          SlotOf(static_cast<R& (R::*)(R&)>(&R::operator=)),
                          SlotOf(&R::Assign),
                          SlotOf(&R::ToXML),
                          SlotOf(&R::FromXML),
                          SlotOf(&R::MaskLength)});
  using L = MDRegionList;
  vttest::ExpectOwnSlots(
      {SlotOf(&L::Clear), SlotOf(&L::clear), SlotOf(&L::ToXML), SlotOf(&L::FromXML), SlotOf(&L::Assign)});
  EXPECT_EQ(SlotOf(static_cast<L& (L::*)(L&)>(&L::operator=)), -1);
}

TEST(MDRegionTest, NewZoneWritesEmptyMaskAndNoName) {
  New<MDRegion> region;
  EXPECT_EQ(region->GetThreshold(), 2u);
  EXPECT_EQ(region->MaskLength(), 0u);
  // Both corners at 0,0 enclose no cells, so the mask element is written but empty, while an unset
  // name has no element.
  EXPECT_EQ(Form(*region),
            "coordinate[position=upperLeft](row=0 column=0) coordinate[position=lowerRight](row=0 column=0) "
            "sensitivity=0 threshold=2 mask alarmEnabled=0 alarmState=0");
  for (const auto& c : std::vector<std::pair<unsigned int, unsigned int>>{{0, 2}, {1, 2}, {2, 2}, {3, 3}}) {
    region->SetThreshold(c.first);
    EXPECT_EQ(region->GetThreshold(), c.second) << c.first;
  }
  // One stored value serves both flags: 5 set as the alarm state comes back from
  // GetZoneAlarmEnabled as 5. In XML alarmEnabled carries that raw value and alarmState is reduced
  // to 1.
  region->SetAlarmState(5);
  EXPECT_EQ(region->GetZoneAlarmEnabled(), 5);
  EXPECT_NE(Form(*region).find("alarmEnabled=5 alarmState=1"), std::string::npos);
  vttest::ExpectInvalidArg([&] { region->SetName(nullptr); }, "name", "MDRegion::SetName", "MDRegion");
}

TEST(MDRegionTest, MaskLengthUsesUnsigned32BitCells) {
  const struct {
    unsigned int ulRow, ulColumn, lrRow, lrColumn;
    // Bytes at one bit per cell, rounded up, with the lower-right corner exclusive: 3 by 5 is 15
    // cells and takes 2 bytes, 8 by 1 is 8 cells and takes 1. Equal rows or equal columns leave no
    // cells and a length of 0.
    unsigned int length;
  } kCases[] = {
      {0, 0, 3, 5, 2},         {0, 0, 4, 4, 2}, {0, 0, 1, 1, 1}, {0, 0, 8, 1, 1},
      {0, 0, 3, 3, 2},         {2, 2, 2, 9, 0}, {1, 1, 4, 1, 0}, {5, 5, 0, 0, 4},  // (-5) * (-5) wraps to 25
      {0, 0, 65536, 65536, 0},                                                     // 2^32 cells wrap to 0
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.lrRow) + "," + std::to_string(c.lrColumn));
    New<MDRegion> region;
    region->SetUpperLeft(c.ulRow, c.ulColumn);
    region->SetLowerRight(c.lrRow, c.lrColumn);
    EXPECT_EQ(region->MaskLength(), c.length);
  }
}

TEST(MDRegionTest, SetMaskNeedsTheCornersLength) {
  const unsigned char bytes[3] = {0xFF, 0x01, 0x80};
  New<MDRegion> region;
  // 0,0 to 3,5 is 15 cells, so the mask must be exactly 2 bytes. Corners come before the mask
  // because SetMask measures its length against them.
  region->SetLowerRight(3, 5);
  region->SetMask(bytes, 2);
  EXPECT_EQ(Mask(*region), (std::vector<int>{0xFF, 0x01}));
  for (unsigned int length : {1u, 3u}) {
    vttest::ExpectInvalidArg([&] { region->SetMask(bytes, length); }, "length", "MDRegion::SetMask",
                             "MDRegion");
    // The old mask went first: none is left.
    EXPECT_EQ(Mask(*region), (std::vector<int>{0, 0}));
    // GetMask stands in two zeros for the lost bytes, but the empty element in the XML form shows
    // that no mask is held.
    EXPECT_NE(Form(*region).find(" mask alarmEnabled"), std::string::npos);
  }
  vttest::ExpectInvalidArg([&] { region->SetMask(nullptr, 2); }, "mask", "MDRegion::SetMask", "MDRegion");
  // Corners 0,0 to 1,1 hold one cell and need 1 byte, so passing 2 makes the constructor throw
  // under the same length rule as SetMask.
  try {
    // NOLINTNEXTLINE(bugprone-unused-raii): the constructor must throw
    MDRegion(0, 0, 1, 1, 0, 0, const_cast<unsigned char*>(bytes), 2);
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -7);
  }
  // One row by eight columns fills exactly 1 byte, so this mask is accepted. The threshold
  // argument 1 ends up as 2, the same minimum that SetThreshold keeps.
  MDRegion full(1, 1, 2, 9, 50, 1, const_cast<unsigned char*>(bytes), 1);
  EXPECT_EQ(full.GetThreshold(), 2u);
  EXPECT_EQ(Mask(full), std::vector<int>{0xFF});
}

// The mask keeps its own length: copies never read past it, and what it
// lacks for the current corners is zero.
TEST(MDRegionTest, MaskCopiesFollowTheCurrentCorners) {
  const unsigned char bytes[2] = {0xAB, 0xCD};
  New<MDRegion> region;
  region->SetLowerRight(2, 8);
  region->SetMask(bytes, 2);
  // Moving a corner leaves the held mask as it is: 4 by 8 cells ask for 4 bytes, so the 2 held are
  // followed by 2 zeros.
  region->SetLowerRight(4, 8);
  EXPECT_EQ(Mask(*region), (std::vector<int>{0xAB, 0xCD, 0, 0}));
  New<MDRegion> copy;
  copy->Assign(*region);
  EXPECT_EQ(Mask(*copy), (std::vector<int>{0xAB, 0xCD, 0, 0}));
  EXPECT_NE(Form(*copy).find("mask=q80AAA=="), std::string::npos);
  // At 1 by 8 cells just the first of the two bytes is handed out and written.
  region->SetLowerRight(1, 8);
  EXPECT_EQ(Mask(*region), std::vector<int>{0xAB});
  EXPECT_NE(Form(*region).find("mask=qw=="), std::string::npos);

  // Corners set without a mask: zeros in the copies, an empty element.
  New<MDRegion> bare;
  bare->SetLowerRight(3, 3);
  EXPECT_EQ(Mask(*bare), (std::vector<int>{0, 0}));
  EXPECT_NE(Form(*bare).find(" mask alarmEnabled"), std::string::npos);
  *copy = *bare;
  // `copy` held AB CD until now, so two zeros show that the assignment replaced those bytes and
  // did not merely cut them to the new length.
  EXPECT_EQ(Mask(*copy), (std::vector<int>{0, 0}));
  // A zero-length source leaves the target's mask, which its corners hide.
  New<MDRegion> empty;
  empty->SetThreshold(7);
  copy->Assign(*empty);
  EXPECT_EQ(copy->GetThreshold(), 7u);
  EXPECT_EQ(Mask(*copy), std::vector<int>{});
}

TEST(MDRegionTest, ZoneRoundTrips) {
  const unsigned char bytes[3] = {0xFF, 0x01, 0x80};
  New<MDRegion> region;
  // Rows 1 to 5 and columns 2 to 8 give 4 by 6 cells and a 3-byte mask. The corners must be set
  // first, as SetMask would refuse 3 bytes for a zone without cells.
  region->SetUpperLeft(1, 2);
  region->SetLowerRight(5, 8);  // 24 cells
  region->SetSensitivity(70);
  region->SetThreshold(4);
  region->SetName("door");
  region->SetMask(bytes, 3);
  region->SetZoneAlarmEnabled(1);
  const std::string form = Form(*region);
  EXPECT_EQ(form,
            "coordinate[position=upperLeft](row=1 column=2) coordinate[position=lowerRight](row=5 column=8) "
            "sensitivity=70 threshold=4 name=door mask=/wGA= alarmEnabled=1 alarmState=1");
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "region", nullptr);
  doc.AppendElement(root);
  ASSERT_EQ(region->ToXML(root), 1);
  New<MDRegion> back;
  ASSERT_EQ(back->FromXML(root), 1);
  EXPECT_EQ(Form(*back), form);
  EXPECT_EQ(Mask(*back), (std::vector<int>{0xFF, 0x01, 0x80}));
}

// The reader does not reset and takes only what it finds.
TEST(MDRegionTest, ReaderTakesWhatItFinds) {
  // Each case starts from the same filled zone, so a kept value can be told from one that was
  // read. With both flags present alarmEnabled decides, a flag of 5 does not come through as it
  // does in SetAlarmState, and a threshold of 0 is raised to 2.
  const struct {
    const char* name;
    std::string xml;
    const char* form;  // after "coordinate...coordinate ", or the whole form
  } kCases[] = {
      {"alarmEnabled wins", "<alarmState>1</alarmState><alarmEnabled>0</alarmEnabled>",
       "sensitivity=9 threshold=3 name=kept mask=qw== alarmEnabled=0 alarmState=0"},
      {"flags only for 1", "<alarmEnabled>5</alarmEnabled>",
       "sensitivity=9 threshold=3 name=kept mask=qw== alarmEnabled=0 alarmState=0"},
      {"alarmState alone", "<alarmState>1</alarmState>",
       "sensitivity=9 threshold=3 name=kept mask=qw== alarmEnabled=1 alarmState=1"},
      {"empty mask keeps the mask", "<mask/><threshold>0</threshold><sensitivity>x</sensitivity>",
       "sensitivity=0 threshold=2 name=kept mask=qw== alarmEnabled=0 alarmState=0"},
      {"mask with line breaks", "<mask>/\r\nw==</mask>",
       "sensitivity=9 threshold=3 name=kept mask=/w== alarmEnabled=0 alarmState=0"},
      {"bad mask keeps the mask", "<mask>*w==</mask>",
       "sensitivity=9 threshold=3 name=kept mask=qw== alarmEnabled=0 alarmState=0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const unsigned char bytes[1] = {0xAB};
    New<MDRegion> region;
    region->SetLowerRight(2, 4);
    region->SetMask(bytes, 1);
    region->SetSensitivity(9);
    region->SetThreshold(3);
    region->SetName("kept");
    // Text that does not decode counts as no mask: the read still answers 1 and throws nothing. A
    // mask that decodes to the wrong length does throw, as MaskFromXmlMustFitTheCorners shows.
    EXPECT_EQ(ReadCode(*region, c.xml), 1);
    const std::string form = Form(*region);
    EXPECT_EQ(form.substr(form.find("sensitivity")), c.form);
  }
}

TEST(MDRegionTest, CornersFromXmlAreBoundedAndOrdered) {
  // The reader limits a zone to 1048576 cells: 1024 by 1024 and 1 by 1048576 just fit, while 1025
  // by 1024 is 1049600 and throws -7. Lower right may equal upper left but not lie before it in
  // row or column.
  const struct {
    // A corner may be given in part, and the missing column keeps its old 9. Row 8 for the lower
    // right is then refused because the upper row is 9, while row 12 passes. Coordinates without a
    // known position are ignored, nested ones count, and a later upper left replaces an earlier
    // one.
    std::string xml;
    int code;
    const char* corners;  // upper-left and lower-right rows and columns after the read
  } kCases[] = {
      {Coordinates(1, 2, 3, 4), 1, "1 2 3 4"},
      {Coordinates(0, 0, 1024, 1024), 1, "0 0 1024 1024"},  // exactly the cap
      {Coordinates(7, 0, 8, 1048576), 1, "7 0 8 1048576"},
      {Coordinates(0, 0, 1, 1048577), -7, "9 9 9 9"},
      {Coordinates(0, 0, 1025, 1024), -7, "9 9 9 9"},
      {Coordinates(0, 0, 65536, 65536), -7, "9 9 9 9"},  // would wrap to no cells
      {Coordinates(5, 0, 4, 0), -7, "9 9 9 9"},
      {Coordinates(0, 5, 0, 4), -7, "9 9 9 9"},
      {Coordinates(4, 4, 4, 4), 1, "4 4 4 4"},
      {"<coordinate position=\"lowerRight\"><row>8</row></coordinate>", -7, "9 9 9 9"},
      {"<coordinate position=\"lowerRight\"><row>12</row></coordinate>", 1, "9 9 12 9"},
      {"<coordinate><row>1</row></coordinate><coordinate position=\"center\"><row>1</row></coordinate>", 1,
       "9 9 9 9"},
      {"<a>" + Coordinates(1, 1, 20, 20) +
           "</a><coordinate position=\"upperLeft\"><row>2</row><column>3"
           "</column></coordinate>",
       1, "2 3 20 20"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<MDRegion> region;
    // A refused pair must leave both corners untouched; 9,9 differs from the corners offered, so a
    // half-stored pair would show.
    region->SetUpperLeft(9, 9);
    region->SetLowerRight(9, 9);
    EXPECT_EQ(ReadCode(*region, c.xml), c.code);
    unsigned int v[4] = {};
    region->GetUpperLeft(&v[0], &v[1]);
    region->GetLowerRight(&v[2], &v[3]);
    EXPECT_EQ(std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]) + " " +
                  std::to_string(v[3]),
              c.corners);
  }
}

TEST(MDRegionTest, MaskFromXmlMustFitTheCorners) {
  New<MDRegion> region;
  try {
    // The zone has 16 cells and needs 2 bytes, but this text decodes to 1. The exception names
    // SetMask, so the reader passes the decoded bytes through the setter and its length check.
    vttest::Read(*region, Coordinates(0, 0, 4, 4) + "<mask>qw==</mask><alarmState>1</alarmState>");
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -7);
    EXPECT_EQ(zttest::CatalogueMessageOf(e).params,
              (std::vector<std::string>{"length", "MDRegion::SetMask"}));
  }
  // What follows the mask is not read.
  EXPECT_EQ(region->GetAlarmState(), 0);
  EXPECT_EQ(ReadCode(*region, Coordinates(0, 0, 4, 4) + "<mask>q80=</mask>"), 1);
  EXPECT_EQ(Mask(*region), (std::vector<int>{0xAB, 0xCD}));
}

TEST(MDRegionListTest, ReaderAppendsAndDropsAZoneThatFails) {
  // A zone of 1 by 8 cells with its 1 byte; `bad` below has 16 cells and the same single byte, so
  // its mask cannot fit.
  const std::string good = "<region>" + Coordinates(0, 0, 1, 8) + "<mask>/w==</mask></region>";
  const std::string bad = "<region>" + Coordinates(0, 0, 4, 4) + "<mask>/w==</mask></region>";
  New<MDRegionList> list;
  EXPECT_EQ(vttest::Read(*list, good + "<x>" + good + "</x>"), 1);
  EXPECT_EQ(list->regions.size(), 2u);
  EXPECT_EQ(vttest::Read(*list, good + good), 1);
  EXPECT_EQ(list->regions.size(), 4u);
  // The first zone is added, the second fails and is dropped, and the third is not reached: 4 plus
  // 1 makes 5. The zone's exception turns into the answer 0.
  EXPECT_EQ(vttest::Read(*list, good + bad + good), 0);
  EXPECT_EQ(list->regions.size(), 5u);
  list->Clear();
  EXPECT_EQ(vttest::Read(*list, good), 1);
  ASSERT_EQ(list->regions.size(), 1u);
  EXPECT_EQ(Mask(*list->regions[0]), std::vector<int>{0xFF});
  EXPECT_EQ(vttest::Outline(*list),
            "region(coordinate(row=0 column=0) coordinate(row=1 column=8) sensitivity=0 "
            "threshold=2 mask=/w== alarmEnabled=0 alarmState=0)");
}

TEST(MDRegionListTest, OwnsItsZonesAndCopiesThemDeeply) {
  // Declared ahead of the lists, so it is destroyed after them and the zones' destructors can
  // still write to it.
  std::vector<int> released;
  New<MDRegionList> list;
  for (int id = 1; id <= 3; ++id) list->regions.push_back(new TrackedRegion(id, released));
  // The list writes through the zone writer, not the zone's own ToXML.
  EXPECT_EQ(vttest::Written(*list).size(), 3u);
  EXPECT_NE(vttest::Outline(*list).find("sensitivity=3"), std::string::npos);

  New<MDRegionList> copy;
  // Zone 9 shows that Assign releases what the target held: its id is the log's single entry
  // afterwards.
  copy->regions.push_back(new TrackedRegion(9, released));
  copy->Assign(*list);
  EXPECT_EQ(released, std::vector<int>{9});
  ASSERT_EQ(copy->regions.size(), 3u);
  EXPECT_NE(copy->regions[0], list->regions[0]);
  EXPECT_EQ(Form(*copy), Form(*list));
  *copy = *copy;
  EXPECT_EQ(copy->regions.size(), 3u);

  MDRegion* shared = list->regions[1];
  // The extra reference keeps zone 2 alive through clear, which releases the zones from last to
  // first. The Release below gives up the last reference, answers 0 and destroys the zone.
  shared->AddRef(1);
  list->clear();
  EXPECT_EQ(released, (std::vector<int>{9, 3, 1}));  // last first; the held one stays
  EXPECT_EQ(shared->Release(-1), 0);
  EXPECT_EQ(released, (std::vector<int>{9, 3, 1, 2}));
}
