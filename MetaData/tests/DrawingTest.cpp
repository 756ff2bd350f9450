// DrawingTest.cpp: the motion grid, the decoding of drawing records and the arrow geometry.
#include "StreamMetadata/DrawingData.h"
#include "StreamMetadata/DrawingPrimitive.h"
#include "StreamMetadata/MotionData.h"

#include "TestFrames.h"

#include <gtest/gtest.h>

#include <memory>

using namespace VarnoAPI;
using namespace testframes;

namespace {

// Feeds hand-built bytes to the motion grid, the record parser, the arrow geometry and the record
// list, and compares the results with values worked out by hand. Record lays out the bytes of one
// drawing record, and ParseOne parses them from a frame of their own. The resulting primitive is
// held by a smart pointer that releases it through FreePrimitive. Most parsing checks also look at
// the position, which moves behind a record on success and stays put on failure; the list test
// builds on that.
struct Freer {
  void operator()(DrawingPrimitive* p) const { DrawingPrimitive::FreePrimitive(p); }
};
// A null result from the parser needs no special care, as unique_ptr does not call its deleter for
// null.
typedef std::unique_ptr<DrawingPrimitive, Freer> Prim;

// Writes type, id, point count, each point as two big-endian 16-bit values, colour and trailer. A
// line from (1,2) to (3,4) in colour 5 is 01 00 02 00 01 00 02 00 03 00 04 05, 12 bytes. Nothing
// is checked, so tests can also build invalid records.
Bytes Record(int type, int id, std::initializer_list<std::pair<int, int>> points, int colour,
             const Bytes& trailer = Bytes()) {
  Bytes out = {static_cast<unsigned char>(type), static_cast<unsigned char>(id),
               static_cast<unsigned char>(points.size())};
  for (const auto& p : points) {
    Be16(out, static_cast<uint16_t>(p.first));
    Be16(out, static_cast<uint16_t>(p.second));
  }
  out.push_back(static_cast<unsigned char>(colour));
  Append(out, trailer);
  return out;
}

// The frame is gone when this returns, so the primitive must not point into it; the text and point
// checks made afterwards rely on that.
Prim ParseOne(const Bytes& bytes, int* position) {
  Frame frame(bytes);
  return Prim(DrawingPrimitive::Parse(frame.Data(), position, static_cast<int>(frame.Size())));
}

}  // namespace

// The size must be exactly 2 bytes for columns and rows plus one bit per cell, rounded up to whole
// bytes. 8 x 4 has 32 cells, so 4 + 2 = 6 bytes.
TEST(MotionDataTest, LengthMustMatchTheGrid) {
  const struct {
    Bytes data;
    bool ok;
  } kCases[] = {
      {Hex("02 02 0F"), false},        // 2 x 2 needs 3 bytes, below the minimum of 4
      {Hex("03 03 FF 01"), true},      // 9 cells: 2 bytes
      {Hex("03 03 FF 01 00"), false},  // one byte too many
      {Hex("03 03 FF"), false},       {Hex("08 04 01 02 03 04"), true},
      {Hex("00 05 00 00"), false},  // no cells
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.data));
    MotionData grid;
    EXPECT_EQ(grid.SetData(c.data.data(), static_cast<unsigned int>(c.data.size())), c.ok);
    // A null bitmask is how a grid shows that it holds no data.
    EXPECT_EQ(grid.Bitmask() != nullptr, c.ok);
  }
  MotionData grid;
  const Bytes good = Hex("03 03 FF 01");
  ASSERT_TRUE(grid.SetData(good.data(), 4));
  EXPECT_FALSE(grid.SetData(nullptr, 4));
  EXPECT_EQ(grid.Columns(), 3);  // a null argument leaves the grid
  EXPECT_FALSE(grid.SetData(good.data(), 3));
  EXPECT_EQ(grid.Columns(), 0);  // a wrong length clears it
}

TEST(MotionDataTest, CellBitsCountFromTheLeastSignificantBit) {
  const Bytes data = Hex("04 04 11 80");
  MotionData grid;
  // 0x11 sets bits 0 and 4, and 0x80 in the second byte sets bit 15. With 4 columns, row 1 column
  // 0 is cell 4 and row 3 column 3 is cell 15.
  ASSERT_TRUE(grid.SetData(data.data(), 4));
  EXPECT_TRUE(grid.IsSet(0, 0));  // bit 0
  EXPECT_TRUE(grid.IsSet(1, 0));  // bit 4
  EXPECT_TRUE(grid.IsSet(3, 3));  // bit 15
  EXPECT_FALSE(grid.IsSet(0, 1));
  // Row 4 would be bit 16, beyond the two mask bytes, so the bounds have to be tested before the
  // mask is read.
  EXPECT_FALSE(grid.IsSet(4, 0));  // outside the grid
  MotionData copy(grid);
  EXPECT_TRUE(copy.IsSet(3, 3));
  // Each grid owns its mask, so clearing or destroying one leaves the other intact.
  EXPECT_NE(copy.Bitmask(), grid.Bitmask());
}

TEST(DrawingPrimitiveTest, DecodesEveryTrailer) {
  const struct {
    Bytes record;
    int type;
  } kCases[] = {
      {Record(1, 0, {{1, 2}, {3, 4}}, 5), 1},
      {Record(3, 0, {{1, 2}}, 5, Hex("07")), 3},
      {Record(5, 0, {}, 5, Hex("07")), 5},
      {Record(6, 0, {{1, 2}}, 5, Hex("03 61 62 63")), 6},
      {Record(7, 9, {{1, 2}, {3, 4}}, 5, Hex("03")), 7},
      {Record(8, 0, {{5000, 5000}}, 5, Hex("02")), 8},
      {Record(9, 0, {}, 200), 9},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    Bytes bytes = c.record;
    Append(bytes, Hex("EE EE EE EE EE"));  // room behind, so the record is not last
    int position = 0;
    Prim prim = ParseOne(bytes, &position);
    ASSERT_NE(prim, nullptr);
    // The position must stop right behind the trailer and not run into the filler. The text record
    // ends at 12: 3 head bytes, 4 for the point, 1 for the colour, 1 for the length and 3 letters.
    EXPECT_EQ(position, static_cast<int>(c.record.size()));
    EXPECT_EQ(prim->type, c.type);
  }
  int position = 0;
  // Picked by index, as is the polygon below, so a case inserted earlier in the table shifts both.
  // There is no filler here: a text may end exactly at the end of the data.
  Prim text = ParseOne(kCases[3].record, &position);
  ASSERT_NE(text, nullptr);
  std::string s;
  EXPECT_TRUE(text->GetText(s));
  EXPECT_EQ(s, "abc");
  position = 0;
  Prim polygon = ParseOne(kCases[1].record, &position);
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->secondColour, 7);
  _POINT p;
  EXPECT_TRUE(polygon->GetPoint(0, p));
  EXPECT_FALSE(polygon->GetPoint(1, p));
}

TEST(DrawingPrimitiveTest, InvalidRecordsGiveNullAndKeepThePosition) {
  const Bytes kCases[] = {
      Record(64, 0, {}, 0, Hex("00 00")),
      Record(10, 0, {}, 0, Hex("00 00")),
      Record(7, 0, {{1, 1}, {2, 2}}, 0, Hex("04")),   // track state 4
      Record(8, 0, {{1, 1}}, 0, Hex("09")),           // direction 9
      Hex("01 00 02 00 01 00 02 00 03 00"),           // second point runs past the end
      Record(6, 0, {{1, 2}}, 5, Hex("05 61 62 63")),  // text runs past the end
      Record(3, 0, {{1, 2}}, 5),                      // second colour missing
  };
  for (const Bytes& bytes : kCases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    Bytes framed = Hex("09 00 00 00");  // a valid record of 4 bytes first...
    Append(framed, bytes);
    int position = 4;  // ...that this parse starts behind
    // A parser that ignored the position would read the valid first record and return a primitive.
    EXPECT_EQ(ParseOne(framed, &position), nullptr);
    EXPECT_EQ(position, 4);
  }
  // Edges of the arguments: 5 bytes from the position are needed.
  const Bytes four = Record(0, 0, {}, 0);
  ASSERT_EQ(four.size(), 4u);
  int position = 0;
  EXPECT_EQ(ParseOne(four, &position), nullptr);
  Bytes five = four;
  five.push_back(0);
  // Starts at 0 again because the failed call before it left the position alone. The fifth byte
  // only meets the minimum and is not consumed.
  EXPECT_NE(ParseOne(five, &position), nullptr);
  EXPECT_EQ(position, 4);
  position = -1;
  EXPECT_EQ(ParseOne(five, &position), nullptr);
  EXPECT_EQ(DrawingPrimitive::Parse(five.data(), nullptr, 5), nullptr);
  // Back to 0, so that the null below comes from the size of 3 and not from the negative position.
  position = 0;
  EXPECT_EQ(DrawingPrimitive::Parse(five.data(), &position, 3), nullptr);
}

// Pins the upper limits as inclusive; 4 and 9, the next values, are rejected in the test above.
TEST(DrawingPrimitiveTest, TrackStateThreeAndDirectionEightAreValid) {
  int position = 0;
  EXPECT_NE(ParseOne(Record(7, 1, {{1, 1}, {2, 2}}, 0, Hex("03 00")), &position), nullptr);
  position = 0;
  Prim none = ParseOne(Record(8, 1, {{1, 1}}, 0, Hex("08 00")), &position);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->direction, DrawingPrimitive::DIRECTION_NONE);
}

// Direction 2 points right. The tip lies 300 from the record's point and the base of the head 127,
// so the head is 173 long, and its corners sit 100 to either side. The tail runs from the middle
// of that base back to the point.
TEST(DrawingPrimitiveTest, ArrowGeometry) {
  int position = 0;
  Prim arrow = ParseOne(Record(8, 0, {{5000, 5000}}, 0, Hex("02 00")), &position);
  ASSERT_NE(arrow, nullptr);
  _POINT tip, left, right, from, to;
  ASSERT_TRUE(arrow->GetArrowHead(tip, left, right));
  ASSERT_TRUE(arrow->GetArrowTail(from, to));
  EXPECT_EQ(tip.x, 5300);
  EXPECT_EQ(tip.y, 5000);
  EXPECT_EQ(left.x, 5127);
  EXPECT_EQ(left.y, 4900);
  EXPECT_EQ(right.x, 5127);
  EXPECT_EQ(right.y, 5100);
  EXPECT_EQ(from.x, 5127);
  EXPECT_EQ(from.y, 5000);
  EXPECT_EQ(to.x, 5000);
  EXPECT_EQ(to.y, 5000);

  // Diagonals truncate toward zero: 127 x 0.707107 = 89.80.
  const struct {
    DrawingPrimitive::DIRECTION d;
    int x;
    int y;
  } kTurns[] = {{DrawingPrimitive::DIRECTION_0, 0, -127}, {DrawingPrimitive::DIRECTION_1, 89, -89},
                {DrawingPrimitive::DIRECTION_4, 0, 127},  {DrawingPrimitive::DIRECTION_5, -89, 89},
                {DrawingPrimitive::DIRECTION_6, -127, 0}, {DrawingPrimitive::DIRECTION_NONE, 0, -127}};
  for (const auto& t : kTurns) {
    SCOPED_TRACE(static_cast<int>(t.d));
    // Set anew on each pass because the call changes it in place: a turn of 45 degrees clockwise
    // per direction step, then the shift by (10, 20). Direction 1 gives (89, -89) and so (99,
    // -69); rounding down would give -90 instead of -89.
    _POINT p = {0, -127};
    DrawingPrimitive::RotateAndTranslatePoint(_POINT{10, 20}, t.d, p);
    EXPECT_EQ(p.x, 10 + t.x);
    EXPECT_EQ(p.y, 20 + t.y);
  }
  // A default primitive is no arrow, so both calls report false.
  DrawingPrimitive plain;
  EXPECT_FALSE(plain.GetArrowHead(tip, left, right));
  EXPECT_FALSE(plain.GetArrowTail(from, to));
}

TEST(DrawingPrimitiveTest, ColourCodesAndWordLayout) {
  // From the highest byte down the word holds blue, green, red and alpha: 03, 02, 01, 04.
  EXPECT_EQ(_COLOR::FromRgba(1, 2, 3, 4).value, 0x03020104u);
  const _COLOR orange = DrawingPrimitive::ToColor(DrawingPrimitive::COLOR_ORANGE);
  EXPECT_EQ(orange.Red(), 255);
  EXPECT_EQ(orange.Green(), 135);
  EXPECT_EQ(orange.Blue(), 55);
  EXPECT_EQ(orange.Alpha(), 255);
  EXPECT_EQ(DrawingPrimitive::ToColor(static_cast<DrawingPrimitive::PRIMITIVE_COLOR>(16)),
            _COLOR::FromRgba(255, 0, 0, 255));
  EXPECT_EQ(DrawingPrimitive::ToColor(DrawingPrimitive::COLOR_SILVER), _COLOR::FromRgba(192, 192, 192, 255));
}

// The third record has the invalid type 12. The valid line behind it is never returned, as the
// list does not look for a later record to resume at.
TEST(DrawingDataTest, ListEndsAtTheFirstInvalidRecord) {
  Bytes bytes = Record(1, 0, {{1, 2}, {3, 4}}, 1);
  Append(bytes, Record(6, 0, {{5, 6}}, 2, Hex("02 68 69")));
  Append(bytes, Record(12, 0, {}, 0, Hex("00")));
  Append(bytes, Record(1, 0, {{1, 2}, {3, 4}}, 1));
  DrawingData data;
  ASSERT_TRUE(data.SetData(bytes.data(), static_cast<unsigned int>(bytes.size())));
  // The second pass shows that ResetPosition makes the list readable from its start again, even
  // after it has ended.
  for (int pass = 0; pass < 2; ++pass) {
    Prim a(data.GetNextPrimitive());
    Prim b(data.GetNextPrimitive());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->type, DrawingPrimitive::PRIMITIVE_LINE);
    EXPECT_EQ(b->type, DrawingPrimitive::PRIMITIVE_TEXT);
    EXPECT_EQ(Prim(data.GetNextPrimitive()), nullptr);
    // Asking once more still gives null: the position stays at the invalid record.
    EXPECT_EQ(Prim(data.GetNextPrimitive()), nullptr);
    data.ResetPosition();
  }
  // Copied just after a reset, so the first record is next in the copy whether or not the position
  // is copied too.
  DrawingData copy(data);
  EXPECT_NE(Prim(copy.GetNextPrimitive()), nullptr);
  EXPECT_FALSE(data.SetData(nullptr, 3));
  EXPECT_FALSE(data.SetData(bytes.data(), 0));
}
