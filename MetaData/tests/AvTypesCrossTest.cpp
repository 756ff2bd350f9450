// AvTypesCrossTest.cpp: blocks of the audio-visual user-data types read by the parser, and the other way
// round.
#include "StreamMetadata/MetaDataInjector.h"
#include "StreamMetadata/MetaDataParser.h"
#include "System/AVDateTime.h"
#include "System/AVDrawingData.h"
#include "System/AVMetaData.h"
#include "System/AVMotionData.h"
#include "System/AVSecurityToken.h"
#include "System/AVUserData.h"
#include "System/AVVideoSigningParameters.h"

#include "AvTestSupport.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using avtest::Make;
using testframes::Bytes;
using testframes::Frame;

// Cross-checks two independent implementations of one block format: the AV item types held by an
// AVUserData, and the injector and parser of VarnoAPI. The tests fill items or a stamp with known
// values, let one side write them into a byte buffer and the other read them back. Time stamps go
// both ways and must also match byte for byte, while motion, drawing and security data go from the
// AV types to the parser. Helpers build the inputs, and a Frame holds the bytes while a reader
// works on them. Some buffers can also be saved as fuzz seeds.
class AvTypesCrossTest : public avtest::AvFixture {};

// Set METADATA_SEED_DIR to write the frames these tests build as fuzz seeds.
void MaybeWriteSeed(const char* name, const Bytes& bytes) {
  // Without the variable nothing is written. A directory that does not exist leaves the stream
  // failed and the write without effect, so the outcome of a test never depends on this helper.
  const char* dir = std::getenv("METADATA_SEED_DIR");
  if (dir == nullptr) return;
  std::ofstream out(std::string(dir) + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Start code and encoded block of `block` behind `prefix`.
Bytes Appended(AVUserData& block, const Bytes& prefix) {
  Bytes frame(prefix);
  // BlockFormatTest accepts at most 65535 escaped bytes behind an 8-byte header, so 70000 holds
  // the largest such block together with its start code.
  frame.resize(prefix.size() + 70000);
  unsigned int written = 0;
  // The call gets the whole buffer, its full size and the offset to write at, and reports just the
  // bytes it added. EXPECT is used because ASSERT needs a function that returns void.
  EXPECT_EQ(block.AppendEncodedBuffer(frame.data(), static_cast<unsigned int>(frame.size()),
                                      static_cast<unsigned int>(prefix.size()), &written),
            1);
  // Cuts off the unused room; without this the zeros left by the first resize would count as frame
  // bytes.
  frame.resize(prefix.size() + written);
  return frame;
}

// Carries a parser stamp over to the AV type field by field. With a 64-bit time_t, 0xFFFFFFF0
// seconds stays 4294967280 instead of turning negative.
CZtAutoRef<AVDateTime> Date(const VarnoAPI::_TIMESTAMP& ts) {
  auto date = Make<AVDateTime>();
  ZENTORR::DateTime::TIME_INFO info{};
  info.time = static_cast<time_t>(ts.seconds);
  info.microtm = ts.microseconds;
  info.timezone = ts.zoneOffset;
  info.dstflag = ts.dstOffset;
  date->SetValue(&info);
  return date;
}

// Takes the stamp by value, so the injector gets the address of a local copy and the const table
// entries stay as they are.
Bytes Injected(VarnoAPI::_TIMESTAMP ts, bool h264) {
  VarnoAPI::MetaDataInjector injector;
  injector.SetTimestamp(&ts);
  std::vector<unsigned char> buffer(4096);
  unsigned char* at = buffer.data();
  unsigned int position = 0;
  // Both calls share one contract: 4096 must match the size of the vector, and position starts at
  // 0 and ends as the number of bytes written, which cuts the result below.
  const bool ok = h264 ? injector.InjectAsH264UserData(&at, 4096, position)
                       : injector.InjectAsMpeg4UserData(&at, 4096, position);
  EXPECT_TRUE(ok);
  return Bytes(buffer.begin(), buffer.begin() + position);
}

// Negative values appear in both offset fields, -120 in one and -60 in the other, so a reader that
// drops the sign fails. 999999 is the highest microsecond count below a full second.
const VarnoAPI::_TIMESTAMP kStamps[] = {
    {0, 0, 0, 0},                       // all zero: the smallest block a reader takes
    {0xFFFFFFF0u, 999999, -120, 60},    // seconds past 2^31, a zone east of Greenwich
    {1700000000u, 0x010000, 300, -60},  // zero bytes inside the fields
};

}  // namespace

// Both writers make the same bytes for a time stamp alone.
TEST_F(AvTypesCrossTest, TimestampBlocksOfBothWritersAreIdentical) {
  for (const VarnoAPI::_TIMESTAMP& ts : kStamps) {
    SCOPED_TRACE(ts.seconds);
    auto block = Make<AVUserData>();
    auto date = Date(ts);
    ASSERT_EQ(block->AddObject(date.Raw()), 1);
    // The empty prefix leaves just start code and block to compare. The MPEG-4 form is the one to
    // match, since the H.264 form wraps the block in an SEI.
    EXPECT_EQ(Appended(*block, {}), Injected(ts, false));
  }
}

// The audio-visual reader takes the injector's blocks out of both carriers.
TEST_F(AvTypesCrossTest, AvTypesReadInjectorTimestamps) {
  for (const VarnoAPI::_TIMESTAMP& ts : kStamps) {
    for (bool h264 : {false, true}) {
      SCOPED_TRACE(std::to_string(ts.seconds) + (h264 ? " h264" : " mpeg4"));
      // The prefix already holds a user-data start code, 00 00 01 B2, followed by 33 and not by
      // the magic, so a search that stops at the first start code finds no block.
      Bytes frame = testframes::Hex("00 00 01 B6 11 22 00 00 01 B2 33");
      testframes::Append(frame, Injected(ts, h264));
      Frame copy(frame);
      auto reader = Make<AVUserData>();
      auto date = Make<AVDateTime>();
      // The item goes in empty and before decoding, because DecodeToObjects fills the objects that
      // the reader already holds.
      ASSERT_EQ(reader->AddObject(date.Raw()), 1);
      // The SEI carries no user-data start code: find the magic itself.
      const unsigned char* block = nullptr;
      if (h264) {
        // Comparing i + 4 with the size keeps memcmp inside the frame, and unlike Size() - 4 it
        // cannot wrap around for a frame under 4 bytes.
        for (unsigned int i = 0; i + 4 <= copy.Size() && block == nullptr; ++i)
          if (std::memcmp(copy.Data() + i, "VRNO", 4) == 0) block = copy.Data() + i;
      } else {
        block = reader->FindVarnoDataArea(copy.Data(), copy.Size());
      }
      // Must stop the test here, as the next call subtracts pointers and needs a block inside the
      // frame.
      ASSERT_NE(block, nullptr);
      // The size passed is all that remains of the frame, not the block's own length, so the
      // reader has to take that from the header.
      ASSERT_EQ(reader->DecodeToObjects(block, copy.Size() - static_cast<unsigned int>(block - copy.Data())),
                1);
      // For the all-zero stamp the comparisons below would also pass on an untouched info; this
      // check proves that the section was really read.
      ASSERT_EQ(reader->ObjectWasDecoded(AVDateTime::Guid()), 1);
      ZENTORR::DateTime::TIME_INFO info{};
      date->GetValue(&info);
      // A time read as signed 32 bits would be -16 for 0xFFFFFFF0 and show up here as a huge
      // unsigned number.
      EXPECT_EQ(static_cast<unsigned long long>(info.time), ts.seconds);
      EXPECT_EQ(info.microtm, ts.microseconds);
      EXPECT_EQ(info.timezone, ts.zoneOffset);
      EXPECT_EQ(info.dstflag, ts.dstOffset);
    }
  }
}

namespace {

// One expected drawing record. The type number is used both to build the AV primitive and to check
// the parsed one.
struct Shape {
  int type;
  // Compared after parsing for type 7 alone, where the parser returns it as trackId.
  unsigned char id;
  std::vector<RkPoint> points;
  int colour;
  int extra;  // fill colour, track state or direction by type
  std::string text;
};

// Order matters: the last entry must have no points and no trailer, so new shapes go before it.
// The point {0x1234, 0x00FF} has unequal bytes in each coordinate, so swapped bytes would show.
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {1, 0, {{0, 0}, {10000, 10000}}, 2, 0, ""},
      {2, 0, {}, 5, 0, ""},
      {3, 0, {{100, 200}, {0x1234, 0x00FF}, {9999, 1}}, 1, 14, ""},
      {5, 0, {{1, 1}}, 20, 3, ""},
      {6, 0, {{5000, 256}}, 13, 0, "cam 1"},
      {7, 42, {{1000, 1000}, {3000, 4000}}, 6, 3, ""},
      {8, 0, {{5000, 5000}}, 4, 7, ""},
      {9, 0, {}, 0, 0, ""},
  };
  return shapes;
}

CZtAutoRef<AVDrawingData> Drawing() {
  auto drawing = Make<AVDrawingData>();
  for (const Shape& s : Shapes()) {
    CZtAutoRef<DrawingPrimitive> p(
        drawing->AddPrimitive(static_cast<DrawingPrimitive::PRIMITIVE_TYPE>(s.type)), 0);
    p->SetObjectId(s.id);
    for (const RkPoint& point : s.points) p->AddPoint(point);
    p->SetDrawColor(static_cast<DrawingPrimitive::PRIMITIVE_COLOR>(s.colour));
    // One field serves three setters, picked by type: 14 becomes the fill colour of type 3, 3 the
    // object type of type 7, and 7 the direction of type 8.
    if (s.type == 3 || s.type == 5) p->SetFillColor(static_cast<DrawingPrimitive::PRIMITIVE_COLOR>(s.extra));
    if (s.type == 7) p->SetObjectType(static_cast<DrawingPrimitive::OBJECT_TYPE>(s.extra));
    if (s.type == 8) p->SetDirection(static_cast<DrawingPrimitive::DIRECTION>(s.extra));
    if (s.type == 6) p->SetText(s.text);
  }
  return drawing;
}

// Copies the item's serialized section into a vector. A failed ToData gives an empty result, which
// then differs from whatever section the parser returns.
Bytes ItemBytes(IAVUserData& item) {
  unsigned char* data = nullptr;
  unsigned int length = 0;
  if (item.ToData(&data, &length) == 0) return {};
  return Bytes(data, data + length);
}

}  // namespace

// A block with every item the parser reads, among items it skips, behind
// frame bytes: the parser reads each section as the items wrote it.
TEST_F(AvTypesCrossTest, ParserReadsAvTypesBlocks) {
  const VarnoAPI::_TIMESTAMP ts = {1600000000u, 250000, -60, 60};
  auto block = Make<AVUserData>();
  auto date = Date(ts);
  auto motion = Make<AVMotionData>();
  // 11 x 3 cells: 33 bits in 5 bytes; cells (0,0), (0,10), (1,3), (2,10) set.
  unsigned char mask[5] = {0x01, 0x44, 0x00, 0x00, 0x01};
  // Cell number is row x 11 + column, giving 0, 10, 14 and 32. Bits 10 and 14 are bits 2 and 6 of
  // the second byte, 0x04 + 0x40 = 0x44, and bit 32 is the lowest bit of the fifth.
  motion->SetValue(11, 3, mask, 5);
  auto drawing = Drawing();
  auto text = Make<AVMetaData>();
  const unsigned char words[] = {'V', 'R', 'N', 'X', 0};
  // The text begins like the magics VRNO and VRNS but differs in its fourth letter, so matching
  // three letters would not be enough.
  text->SetText(words, sizeof(words));
  auto signing = Make<AVVideoSigningParameters>();
  AVVideoSigningParameters::PARAMETERS parameters{0, 0x02028A00, 7};
  signing->SetValue(&parameters);
  for (IZentorr* item :
       std::initializer_list<IZentorr*>{date.Raw(), motion.Raw(), drawing.Raw(), text.Raw(), signing.Raw()})
    ASSERT_EQ(block->AddObject(item), 1);
  const Bytes bytes = Appended(*block, testframes::Hex("00 00 01 B6 55 66 77"));
  MaybeWriteSeed("avtypes-all-items", bytes);
  Frame frame(bytes);

  // Declared after the frame and so destroyed before it: the parser reads the caller's bytes,
  // which have to outlive it.
  VarnoAPI::MetaDataParser parser;
  ASSERT_TRUE(parser.SetData(frame.Data(), frame.Size()));
  timeval tv{};
  unsigned int dst = 0, zone = 0;
  ASSERT_TRUE(parser.GetTimestamp(false, &tv, nullptr, &dst, &zone));
  EXPECT_EQ(tv.tv_sec, 1600000000);
  EXPECT_EQ(tv.tv_usec, 250000);
  // The zone comes back in an unsigned int, where -60 is 4294967236; the cast restores the sign.
  EXPECT_EQ(static_cast<int>(zone), -60);
  EXPECT_EQ(static_cast<int>(dst), 60);

  std::unique_ptr<VarnoAPI::MotionData> grid(parser.GetMotionData());
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->Columns(), 11);
  EXPECT_EQ(grid->Rows(), 3);
  std::vector<std::pair<unsigned, unsigned>> set;
  // Going through rows first yields the pairs in the order of the expected list, which the vector
  // comparison depends on.
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 11; ++c)
      if (grid->IsSet(r, c)) set.emplace_back(r, c);
  EXPECT_EQ(set, (std::vector<std::pair<unsigned, unsigned>>{{0, 0}, {0, 10}, {1, 3}, {2, 10}}));
  const Bytes motionBytes = ItemBytes(*motion);
  int length = 0;
  // A null buffer asks for the length alone; the second call then fills a buffer of that size.
  ASSERT_TRUE(parser.GetMotionDataRaw(nullptr, &length));
  Bytes raw(static_cast<size_t>(length));
  ASSERT_TRUE(parser.GetMotionDataRaw(raw.data(), &length));
  EXPECT_EQ(raw, motionBytes);

  const Bytes drawingBytes = ItemBytes(*drawing);
  ASSERT_TRUE(parser.GetDrawingDataRaw(nullptr, &length));
  raw.assign(static_cast<size_t>(length), 0);
  ASSERT_TRUE(parser.GetDrawingDataRaw(raw.data(), &length));
  EXPECT_EQ(raw, drawingBytes);
  {
    // The same section as input of the drawing fuzzer: no motion, then it.
    Bytes seed{0};
    testframes::Append(seed, drawingBytes);
    MaybeWriteSeed("avtypes-drawing", seed);
    // The leading byte holds the motion length, so the motion section of this seed has to stay
    // under 256 bytes.
    Bytes withMotion{static_cast<unsigned char>(motionBytes.size())};
    testframes::Append(withMotion, motionBytes);
    testframes::Append(withMotion, drawingBytes);
    MaybeWriteSeed("avtypes-motion-drawing", withMotion);
  }

  std::unique_ptr<VarnoAPI::DrawingData> list(parser.GetDrawingData());
  ASSERT_TRUE(list);
  // The last shape is a record of 4 bytes (no points, no trailer): the
  // parser needs 5 bytes from its position, so a record that short standing
  // last is not returned, although the items read it back.
  const std::vector<Shape>& shapes = Shapes();
  ASSERT_EQ(shapes.back().points.size(), 0u);
  for (size_t i = 0; i + 1 < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    SCOPED_TRACE(s.type);
    VarnoAPI::DrawingPrimitive* p = list->GetNextPrimitive();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type, s.type);
    EXPECT_EQ(p->colour, s.colour);
    ASSERT_EQ(p->GetNumberOfPoints(), s.points.size());
    for (unsigned int j = 0; j < s.points.size(); ++j) {
      VarnoAPI::_POINT point{};
      ASSERT_TRUE(p->GetPoint(j, point));
      EXPECT_EQ(point.x, s.points[j].x);
      EXPECT_EQ(point.y, s.points[j].y);
    }
    if (s.type == 3 || s.type == 5) {
      EXPECT_EQ(p->secondColour, s.extra);
    }
    if (s.type == 6) {
      EXPECT_EQ(p->text, s.text);
    }
    if (s.type == 7) {
      EXPECT_EQ(p->trackId, s.id);
      EXPECT_EQ(p->trackState, s.extra);
    }
    if (s.type == 8) {
      EXPECT_EQ(p->direction, s.extra);
    }
    VarnoAPI::DrawingPrimitive::FreePrimitive(p);
  }
  // The 4-byte record is still unread here, yet the list reports its end.
  EXPECT_EQ(list->GetNextPrimitive(), nullptr);
  auto back = Make<AVDrawingData>();
  ASSERT_EQ(back->FromData(drawingBytes.data(), static_cast<unsigned int>(drawingBytes.size())), 1);
  // The AV reader has no such minimum and counts all the shapes, the last one included.
  EXPECT_EQ(back->GetNumberPrimitives(), shapes.size());
  // Signing parameters in an ordinary block do not count as a signature; the security block of the
  // next test does.
  EXPECT_FALSE(parser.HasSignature());
}

// A security block of the audio-visual token is read at the fixed offsets.
TEST_F(AvTypesCrossTest, ParserReadsAvTypesSecurityToken) {
  auto block = Make<AVUserData>();
  block->SetHeaderType(AVUserData::SECURITY_HEADER);
  auto token = Make<AVSecurityToken>();
  token->SetUUID("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
  token->SetHASH("SHA256");
  token->SetENC("RSA");
  // The value contains "=", the character that also ends a key, so it has to be read up to its
  // semicolon.
  token->SetSIG("QUJDRA==");
  ASSERT_EQ(block->AddObject(token.Raw()), 1);
  Bytes bytes = testframes::Hex("00 00 01 B6 01 02");
  auto meta = Make<AVUserData>();
  auto stamp = Date({1234567890u, 1, 0, 0});
  ASSERT_EQ(meta->AddObject(stamp.Raw()), 1);
  bytes = Appended(*meta, bytes);
  // Uses the previous result as prefix, so the frame holds the time-stamp block and then the
  // security block, and the parser has to find both.
  bytes = Appended(*block, bytes);
  MaybeWriteSeed("avtypes-security", bytes);
  Frame frame(bytes);
  VarnoAPI::MetaDataParser parser;
  parser.SetData(frame.Data(), frame.Size());
  EXPECT_TRUE(parser.HasTimestamp());
  ASSERT_TRUE(parser.HasSignature());
  EXPECT_EQ(parser.GetTokenUuid(), "1b4e28ba-2fa1-11d2-883f-0016d3cca427");
  EXPECT_EQ(parser.GetTokenHash(), "SHA256");
  EXPECT_EQ(parser.GetTokenEnc(), "RSA");
  EXPECT_EQ(parser.GetTokenSig(), "QUJDRA==");
}
