// AvPeerInputTest.cpp: what the binary readers take from a camera, at each bound and one past it, and
// the values they decode, field by field in network byte order. Every input sits in a buffer of exactly
// its length, so that a read past it is seen.
#include "System/AVDateTime.h"
#include "System/AVMetaData.h"
#include "System/AVMotionData.h"
#include "System/AVUserData.h"
#include "System/AVVideoSigningParameters.h"
#include "System/AlgorithmConfig.h"
#include "System/DrawingPrimitive.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/VideoQuality.h"

#include "AvTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using avtest::Make;
typedef std::vector<unsigned char> Bytes;

class AvPeerInputTest : public avtest::AvFixture {};

void PutWord(Bytes& out, unsigned int value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

Bytes Section(unsigned int id, const Bytes& payload) {
  Bytes s;
  PutWord(s, id);
  PutWord(s, static_cast<unsigned int>(payload.size()));
  s.insert(s.end(), payload.begin(), payload.end());
  return s;
}

// A block of the metadata header around the escaped `raw` sections, its
// length field as a writer sets it.
Bytes Block(const Bytes& raw) {
  Bytes escaped;
  unsigned int zeros = 0;
  auto flush = [&] {
    escaped.push_back(0);
    escaped.push_back(static_cast<unsigned char>(zeros));
    zeros = 0;
  };
  for (unsigned char byte : raw) {
    if (byte == 0) {
      if (++zeros == 255) flush();
      continue;
    }
    if (zeros != 0) flush();
    escaped.push_back(byte);
  }
  if (zeros != 0) flush();
  Bytes b = {'V', 'R', 'N', 'O'};
  PutWord(b, static_cast<unsigned int>(escaped.size()) + 512);
  b.insert(b.end(), escaped.begin(), escaped.end());
  return b;
}

Bytes Payload(IAVUserData& item) {
  unsigned char* data = nullptr;
  unsigned int length = 0;
  if (item.ToData(&data, &length) == 0 || data == nullptr) return {};
  return Bytes(data, data + length);
}

unsigned int Size(const Bytes& b) { return static_cast<unsigned int>(b.size()); }

}  // namespace

// The length field against the bytes given, and the shortest header.
TEST_F(AvPeerInputTest, BlockLengthFieldAtTheBytesGiven) {
  auto reader = Make<AVUserData>();
  const Bytes nine = Section(1, {1});
  const struct {
    const char* what;
    unsigned int field;
    int ok;
  } kCases[] = {{"field covers exactly the bytes given", 521, 1}, {"field one byte past them", 522, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Bytes b = {'V', 'R', 'N', 'O'};
    PutWord(b, c.field);
    b.insert(b.end(), nine.begin(), nine.end());
    EXPECT_EQ(reader->DecodeBuffer(b.data(), Size(b)), c.ok);
  }
  const Bytes seven = {'V', 'R', 'N', 'O', 0, 0, 2};
  EXPECT_EQ(reader->DecodeBuffer(seven.data(), Size(seven)), 0);
}

// Seven bytes after the last section are no section head. The reader's
// buffer still holds a longer block's bytes past them, which must not be
// taken for the eighth.
TEST_F(AvPeerInputTest, SectionHeadCutShortAfterALongerBlock) {
  auto reader = Make<AVUserData>();
  const Bytes longer = Block(Section(5, Bytes(20, 9)));
  ASSERT_EQ(reader->DecodeToObjects(longer.data(), Size(longer)), 1);
  Bytes raw = Section(5, Bytes(12, 9));
  raw.insert(raw.end(), {0, 0, 0, 5, 0, 0, 0});
  const Bytes cut = Block(raw);
  EXPECT_EQ(reader->DecodeToObjects(cut.data(), Size(cut)), 0);
}

// The start code and the header after it must both lie inside the bytes
// given: the last block found may start them, and a start code in their
// last bytes is no block, even where the memory beyond them goes on with a
// header.
TEST_F(AvPeerInputTest, BlockSearchStaysInsideTheBytesGiven) {
  auto block = Make<AVUserData>();
  const struct {
    const char* what;
    Bytes bytes;
    unsigned int given;
    long at;
  } kCases[] = {
      {"only block at the start", {0, 0, 1, 0xB2, 'V', 'R', 'N', 'O', 9, 9}, 10, 4},
      {"a header cut by the end of the bytes",
       {0, 0, 1, 0xB2, 'V', 'R', 'N', 'O', 0, 0, 1, 0xB2, 'V', 'R', 'N', 'O'},
       15,
       4},
      {"start code at the very end", {9, 9, 9, 9, 0, 0, 1, 0xB2, 'V', 'R', 'N', 'O'}, 8, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Bytes b(c.bytes);
    const unsigned char* found = block->FindVarnoDataArea(b.data(), c.given);
    EXPECT_EQ(found == nullptr ? -1L : static_cast<long>(found - b.data()), c.at);
  }
}

// A section holds at most 65535 bytes, on both sides; the reader skips a
// section of an unknown id and goes on to the next.
TEST_F(AvPeerInputTest, SectionOfTheLargestSizeIsCarried) {
  const Bytes good = Section(1270, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  const struct {
    unsigned int size;
    int ok;
  } kCases[] = {{65535, 1}, {65536, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    auto reader = Make<AVUserData>();
    auto signing = Make<AVVideoSigningParameters>();
    ASSERT_EQ(reader->AddObject(signing.Raw()), 1);
    Bytes raw = Section(5, Bytes(c.size, 0));
    raw.insert(raw.end(), good.begin(), good.end());
    const Bytes b = Block(raw);
    EXPECT_EQ(reader->DecodeToObjects(b.data(), Size(b)), c.ok);
    EXPECT_EQ(reader->ObjectWasDecoded(AVVideoSigningParameters::Guid()), c.ok);
  }
  // The writer leaves out an item that says more than a section holds.
  const struct {
    unsigned int mask;
    std::size_t raw;
  } kWritten[] = {{65533, 8u + 8 + 65535}, {65534, 8u}};
  for (const auto& c : kWritten) {
    SCOPED_TRACE(c.mask);
    auto block = Make<AVUserData>();
    auto motion = Make<AVMotionData>();
    Bytes mask(c.mask, 1);
    motion->SetValue(1, 1, mask.data(), c.mask);
    ASSERT_EQ(block->AddObject(motion.Raw()), 1);
    unsigned char* data = nullptr;
    unsigned int length = 0;
    ASSERT_EQ(block->ToData(&data, &length), 1);
    delete[] data;
    EXPECT_EQ(length, c.raw);
  }
}

TEST_F(AvPeerInputTest, ItemPayloadLengths) {
  const Bytes twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (unsigned int length : {11u, 12u, 13u}) {
    SCOPED_TRACE(length);
    Bytes b(twelve);
    b.resize(length, 13);
    auto signing = Make<AVVideoSigningParameters>();
    EXPECT_EQ(signing->FromData(b.data(), length), length == 12 ? 1 : 0);
  }
  // Position only, no text: the shortest metadata payload.
  auto meta = Make<AVMetaData>();
  const Bytes head = {7, 9};
  ASSERT_EQ(meta->FromData(head.data(), Size(head)), 1);
  EXPECT_EQ(meta->GetX(), 7);
  EXPECT_EQ(meta->GetY(), 9);
  unsigned char* text = nullptr;
  unsigned int length = 5;
  EXPECT_EQ(meta->GetText(&text, &length), 0u);
  EXPECT_EQ(length, 0u);
  // A motion mask needs its grid and at least one byte of it, and exactly
  // the bytes the grid takes.
  const struct {
    Bytes bytes;
    int ok;
  } kMasks[] = {{{0, 0}, 0}, {{8, 1, 0xFF}, 1}, {{8, 1, 0xFF, 0xFF}, 0}, {{9, 1, 0xFF}, 0}};
  for (const auto& c : kMasks) {
    SCOPED_TRACE(c.bytes.size());
    auto motion = Make<AVMotionData>();
    EXPECT_EQ(motion->FromData(c.bytes.data(), Size(c.bytes)), c.ok);
  }
}

// Known bytes, read field by field: every number is big-endian and at its
// own offset.
TEST_F(AvPeerInputTest, ItemsDecodeEachFieldInNetworkOrder) {
  auto date = Make<AVDateTime>();
  const Bytes dateBytes = {0x01, 0x02, 0x03, 0x04, 0x00, 0x0F, 0x42, 0x3F, 0xFF, 0xC4, 0x00, 0x01};
  ASSERT_EQ(date->FromData(dateBytes.data(), Size(dateBytes)), 1);
  ZENTORR::DateTime::TIME_INFO when{};
  date->GetValue(&when);
  EXPECT_EQ(static_cast<long long>(when.time), 0x01020304LL);
  EXPECT_EQ(when.microtm, 999999u);
  EXPECT_EQ(when.timezone, -60);
  EXPECT_EQ(when.dstflag, 1);
  EXPECT_EQ(Payload(*date), dateBytes);

  auto signing = Make<AVVideoSigningParameters>();
  const Bytes words = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_EQ(signing->FromData(words.data(), Size(words)), 1);
  AVVideoSigningParameters::PARAMETERS p{};
  signing->GetValue(&p);
  EXPECT_EQ(p.word1, 0x01020304u);
  EXPECT_EQ(p.word2, 0x05060708u);
  EXPECT_EQ(p.word3, 0x090A0B0Cu);
  EXPECT_EQ(Payload(*signing), words);

  // 480 x 640 (no named size), 65538 bit/s, 15 frames a second, GOP 30.
  auto parameters = Make<StreamParameters>();
  const Bytes stream = {0, 0, 0x01, 0xE0, 0, 0, 0x02, 0x80, 0, 1, 0, 2, 0, 0, 0, 15, 0, 0, 0, 30};
  ASSERT_EQ(parameters->FromData(stream.data(), Size(stream)), 1);
  unsigned int height = 0;
  unsigned int width = 0;
  parameters->GetResolution(&height, &width);
  EXPECT_EQ(height, 480u);
  EXPECT_EQ(width, 640u);
  EXPECT_EQ(parameters->GetBitrate(), 65538u);
  EXPECT_EQ(parameters->GetFramerate(nullptr), 15u);
  EXPECT_EQ(parameters->GetGOP(nullptr), 30u);
  EXPECT_EQ(Payload(*parameters), stream);

  // A line with object id 7, points (258, 772) and (65534, 128), colour 5.
  DrawingPrimitive line;
  const Bytes shape = {1, 7, 2, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE, 0x00, 0x80, 5};
  ASSERT_EQ(line.Decode(shape.data(), Size(shape)), 1);
  EXPECT_EQ(line.GetPrimitiveType(), 1);
  EXPECT_EQ(line.GetObjectId(), 7);
  ASSERT_EQ(line.GetNumberOfPoints(), 2u);
  RkPoint point{};
  ASSERT_EQ(line.GetPoint(0, point), 1);
  EXPECT_EQ(point.x, 258);
  EXPECT_EQ(point.y, 772);
  ASSERT_EQ(line.GetPoint(1, point), 1);
  EXPECT_EQ(point.x, 65534);
  EXPECT_EQ(point.y, 128);
  EXPECT_EQ(line.GetPoint(2, point), 0);
  EXPECT_EQ(line.GetDrawColor(), 5);
}

// Each part of a shape must be there: the smallest that is, and the same
// one byte short.
TEST_F(AvPeerInputTest, ShapesAtTheEdgeOfTheirBytes) {
  const struct {
    const char* what;
    Bytes bytes;
    int ok;
  } kCases[] = {
      {"no points, colour only", {1, 0, 0, 5}, 1},
      {"head without colour", {1, 0, 0}, 0},
      {"one point, all there", {1, 0, 1, 0, 1, 0, 2, 5}, 1},
      {"one point, colour missing", {1, 0, 1, 0, 1, 0, 2}, 0},
      {"filled polygon with its fill", {3, 0, 0, 5, 6}, 1},
      {"filled polygon without it", {3, 0, 0, 5}, 0},
      {"the last type", {9, 0, 0, 5}, 1},
      {"one type past it", {10, 0, 0, 5}, 0},
      {"the last object type", {7, 0, 0, 5, 3}, 1},
      {"one object type past it", {7, 0, 0, 5, 4}, 0},
      {"text of two, all there", {6, 0, 0, 5, 2, 'a', 'b'}, 1},
      {"text of three, two there", {6, 0, 0, 5, 3, 'a', 'b'}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    DrawingPrimitive shape;
    EXPECT_EQ(shape.Decode(c.bytes.data(), Size(c.bytes)), c.ok);
    if (c.ok == 0) {
      EXPECT_EQ(shape.GetPrimitiveType(), 0);
    }
  }
  // The count byte holds 255 points, not one more.
  for (unsigned int count : {255u, 256u}) {
    SCOPED_TRACE(count);
    DrawingPrimitive many;
    for (unsigned int i = 0; i < count; ++i) many.AddPoint(static_cast<unsigned short>(i), 1);
    Bytes out(many.LengthToEncode());
    ASSERT_EQ(many.Encode(out.data(), Size(out)), count == 255 ? 1 : 0);
    if (count != 255) continue;
    DrawingPrimitive back;
    ASSERT_EQ(back.Decode(out.data(), Size(out)), 1);
    RkPoint last{};
    ASSERT_EQ(back.GetPoint(254, last), 1);
    EXPECT_EQ(last.x, 254);
  }
}

// The format name's NUL may stand at byte 37 of the form, not at 38.
TEST_F(AvPeerInputTest, VideoFormatNameAtTheLongestForm) {
  auto source = Make<VideoQuality>();
  source->SetMediaFormat("Mpeg-4");
  const Bytes good = Payload(*source);
  ASSERT_EQ(good.size(), 38u);
  for (unsigned int name : {6u, 7u}) {
    SCOPED_TRACE(name);
    Bytes b(good.begin(), good.begin() + 31);
    b.insert(b.end(), name, 'A');
    b.push_back(0);
    auto target = Make<VideoQuality>();
    EXPECT_EQ(target->FromData(b.data(), Size(b)), name == 6 ? 1 : 0);
  }
}

// A page that ends exactly at the total is the last; the next entry after
// any other page is where it ends.
TEST_F(AvPeerInputTest, CatalogPageEndingAtTheTotal) {
  auto catalog = Make<StreamCatalog>();
  for (int i = 0; i < 10; ++i) {
    auto p = Make<StreamParameters>();
    p->SetDisplayName(std::to_string(i).c_str());
    catalog->AddEntry(p.Raw());
  }
  catalog->SetTotalEntries(10);
  const struct {
    unsigned int first;
    unsigned int count;
    unsigned int entries;
    unsigned int next;
    const char* lastName;
  } kCases[] = {
      {0, 10, 10, 0, "9"}, {0, 9, 9, 9, "8"}, {9, 1, 1, 0, "9"}, {8, 1, 1, 9, "8"}, {10, 1, 0, 0, ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.count));
    auto page = Make<StreamCatalog>();
    catalog->GetSubCatalog(page.Raw(), c.first, c.count);
    ASSERT_EQ(page->GetNumberOfEntries(), c.entries);
    EXPECT_EQ(page->GetNextEntry(), c.next);
    if (c.entries == 0) continue;
    StreamParameters* last = nullptr;
    CZtAutoRef<StreamParameters> held(page->GetEntry(c.entries - 1, &last), 0);
    EXPECT_EQ(last->GetDisplayName(), c.lastName);
  }
}

// Both coordinates of a vertex must be numbers; each keeps its own value.
TEST_F(AvPeerInputTest, VertexCoordinatesAreReadEachAsANumber) {
  auto config = Make<AlgorithmConfig>();
  ASSERT_EQ(config->FromStr("<config><analyticConfig><vertices>"
                            "<vertex><x>65535</x><y>2</y></vertex>"
                            "<vertex><x>3</x><y>z</y></vertex>"
                            "<vertex><x>z</x><y>4</y></vertex>"
                            "<vertex><x>5</x><y>6</y></vertex>"
                            "</vertices></analyticConfig></config>"),
            1);
  RkPoint p{9, 9};
  ASSERT_EQ(config->GetFirstPoint(p), 1);
  EXPECT_EQ(p.x, 65535);
  EXPECT_EQ(p.y, 2);
  EXPECT_EQ(config->GetNextPoint(p), 0);
  EXPECT_EQ(config->GetNextPoint(p), 0);
  ASSERT_EQ(config->GetNextPoint(p), 1);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
}
