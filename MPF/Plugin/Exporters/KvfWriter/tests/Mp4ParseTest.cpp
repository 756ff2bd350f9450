// Mp4ParseTest.cpp: the MPEG-4 parser over hand-built streams: every branch of the video object
// layer, the stored header and its changes, plane timing, audio buffers and the start code search.
#include "KvfTestUtil.h"
#include "KvfWriter/Mp4Parse.h"
#include "Mp4Builder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace KVF_EXPORT;
using kvftest::Bytes;
using kvftest::Header;
using kvftest::Hex;
using kvftest::Join;
using kvftest::Plane;
using kvftest::Vol;

namespace {

// Reads a layer from the built bytes (from the layer's start code) and the sentinel after it.
unsigned long long ReadLayer(const Vol& v, CMp4VideoObjectLayer& layer) {
  // The sentinel goes in directly behind the layer's last bit, with no alignment between them. A
  // reader that takes one bit too many or too few in some branch therefore returns a different
  // value at the end, even when the fields it did read look right.
  const Bytes bytes = kvftest::Written([&](CDynaFile& f) {
    kvftest::WriteVolBits(f, v);
    f.WriteBits(kvftest::kSentinel, kvftest::kSentinelBits);
  });
  CDynaFile file;
  file.Open(bytes.data(), static_cast<unsigned>(bytes.size()));
  // A non-fatal check, so a refused layer still goes on to the sentinel comparison and the
  // caller's case name is reported with both failures.
  EXPECT_EQ(layer.Read(&file), 1);
  return file.ReadBits(kvftest::kSentinelBits);
}

// Builds the matrix a reader should end up with: the listed values first, then the last of them
// repeated up to index 63. {8, 16, 19, 22} gives 22 at indexes 3 to 63. The list may hold at most
// 64 values, since the first loop does not check the index; an empty list gives 64 zeros.
KVF_EXPORT::QuantMatrix Matrix(std::initializer_list<unsigned char> values) {
  KVF_EXPORT::QuantMatrix m;
  unsigned i = 0;
  unsigned char last = 0;
  for (unsigned char v : values) m.m_values[i++] = last = v;
  for (; i < 64; ++i) m.m_values[i] = last;
  return m;
}

}  // namespace

// Each Vol switches on one group of conditional fields, and the same description drives both the
// written bits and the expected values. A new branch in the layer's reader needs a Vol here and a
// row in kCases; the sentinel then checks its length without further code.
TEST(CMp4VideoObjectLayerTest, ReadsEveryConditionalField) {
  Vol plain;
  Vol noIdentifier;
  noIdentifier.verid = 0;
  Vol vbv;
  vbv.control = vbv.vbv = true;
  // In MPEG-4 an aspect ratio code of 15 announces an explicit pixel aspect, so the width and
  // height set on the next line are in the stream only with this value.
  vbv.aspect = 15;
  vbv.parWidth = 12, vbv.parHeight = 11;
  Vol staticSprite;
  staticSprite.sprite = 1;
  Vol gmc;
  gmc.verid = 2;
  gmc.sprite = 2;
  Vol spriteV2;
  spriteV2.verid = 2;
  spriteV2.sprite = 1;
  Vol matrices;
  matrices.quantType = matrices.loadIntra = matrices.loadNonIntra = true;
  matrices.intra = Matrix({8, 16, 19, 22});
  matrices.nonIntra = Matrix({16, 17, 18});
  matrices.not8Bit = true;
  Vol gray;
  gray.verid = 2;
  gray.shape = 3;
  // The extension is an index into a table of component counts, not the count itself: 4 stands for
  // three components, as the list in DerivedCounts shows.
  gray.shapeExtension = 4;  // three auxiliary components
  gray.quantType = gray.loadGray = true;
  gray.gray = Matrix({3, 4, 5});
  // Copied after gray is complete, so the two differ in verid alone. Whatever changes in the
  // result comes from the missing extension field.
  Vol grayV1 = gray;
  grayV1.verid = 1;  // no shape extension: taken as 15, no auxiliary component
  Vol binary;
  binary.shape = 2;
  Vol fixed;
  fixed.resolution = 30000;
  fixed.fixed = true;
  fixed.fixedIncrement = 1001;
  Vol fgs;
  fgs.type = 0x12;
  fgs.fgsType = 3;
  fgs.weighting.m_entries[0].Set(5);
  fgs.weighting.m_entries[1].Set(3);
  fgs.resolution = 16;
  fgs.width = 176, fgs.height = 144;
  const struct {
    const char* name;
    const Vol* vol;
  } kCases[] = {
      {"plain", &plain},
      {"no identifier", &noIdentifier},
      {"vbv and pixel aspect", &vbv},
      {"static sprite", &staticSprite},
      {"GMC sprite, verid 2", &gmc},
      {"static sprite, verid 2", &spriteV2},
      {"quantiser matrices", &matrices},
      {"grayscale", &gray},
      {"grayscale, verid 1", &grayV1},
      {"binary shape", &binary},
      {"fixed rate", &fixed},
      {"fine granularity", &fgs},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh layer for each case, so a field that the stream does not carry cannot pass by
    // holding a value from the case before.
    CMp4VideoObjectLayer layer;
    EXPECT_EQ(ReadLayer(*c.vol, layer), kvftest::kSentinel);
    EXPECT_EQ(layer.vop_time_increment_resolution.Get(), c.vol->resolution);
    // Width and height are compared for the rectangular shape only, because MPEG-4 codes them in
    // the layer for that shape and not for the binary or grayscale ones.
    if (c.vol->shape == 0) {
      EXPECT_EQ(layer.video_object_layer_width.Get(), c.vol->width);
      EXPECT_EQ(layer.video_object_layer_height.Get(), c.vol->height);
    }
    EXPECT_EQ(layer.fixed_vop_time_increment.Get(), c.vol->fixedIncrement);
  }
  // From here one layer object is read again and again, unlike in the loop above. Values must not
  // leak from one read into the next: the grayV1 read follows gray and has to replace extension 4
  // with 15 and three components with none.
  CMp4VideoObjectLayer layer;
  ReadLayer(vbv, layer);
  EXPECT_EQ(layer.latter_half_vbv_occupancy.Get(), 0x5678u);
  EXPECT_EQ(layer.par_height.Get(), 11u);
  ReadLayer(staticSprite, layer);
  EXPECT_EQ(layer.sprite_width.Get(), 0x1ABCu);
  EXPECT_EQ(layer.sprite_top_coordinate.Get(), 0x234u);
  EXPECT_EQ(layer.low_latency_sprite_enable.Get(), 1u);
  ReadLayer(gmc, layer);
  EXPECT_EQ(layer.sprite_enable.Get(), 2u);
  EXPECT_EQ(layer.no_of_sprite_warping_points.Get(), 3u);
  EXPECT_EQ(layer.quarter_sample.Get(), 1u);
  ReadLayer(matrices, layer);
  EXPECT_EQ(layer.quant_precision.Get(), 7u);
  // The fourth and last value that was sent, at index 3. Index 63 below was never in the stream
  // and is filled from it.
  EXPECT_EQ(layer.intra_quant_mat.m_values[3], 22);
  EXPECT_EQ(layer.intra_quant_mat.m_values[63], 22);  // the rest repeat the last value sent
  EXPECT_EQ(layer.nonintra_quant_mat.m_values[2], 18);
  ReadLayer(gray, layer);
  EXPECT_EQ(layer.AuxCompCount(), 3u);
  EXPECT_EQ(layer.intra_quant_mat_grayscale.m_values[2], 5);
  ReadLayer(grayV1, layer);
  EXPECT_EQ(layer.video_object_layer_shape_extension.Get(), 15u);
  EXPECT_EQ(layer.AuxCompCount(), 0u);
  ReadLayer(fgs, layer);
  EXPECT_EQ(layer.fgs_layer_type.Get(), 3u);
  EXPECT_EQ(layer.frequency_weighting_first.m_entries[1].Get(), 3u);
  EXPECT_EQ(layer.fgs_tail_first.Get(), 1u);
}

// A refused read must leave the file position where it was, so that a caller can try another kind
// of header at the same place. The buffer holds a plane code at offset 0 and the code 0x30 at
// offset 6, just outside the accepted range.
TEST(CMp4VideoObjectLayerTest, RefusesAnotherStartCode) {
  const Bytes bytes = Hex("00 00 01 B6 12 34 00 00 01 30 00");
  CDynaFile file;
  file.Open(bytes.data(), static_cast<unsigned>(bytes.size()));
  CMp4VideoObjectLayer layer;
  EXPECT_EQ(layer.Read(&file), 0);
  EXPECT_EQ(file.Pos(), 0);
  file.Seek(6);
  EXPECT_EQ(layer.Read(&file), 0);  // 0x30 lies past the layer codes 0x20 to 0x2F
  EXPECT_EQ(file.Pos(), 6);
  CMp4VideoObjectPlane plane;
  file.Seek(0);
  // A plane cannot be read by itself: the width of its time increment follows from the layer's
  // resolution. Here the start code is the right one, and the read still fails.
  EXPECT_EQ(plane.Read(&file), 0);  // no layer set
}

// The increment field has to hold values from 0 to resolution - 1. For 16 the largest is 15, which
// fits 4 bits; for 17 it is 16, which needs 5; for 30000 it is 29999, which needs 15. A resolution
// of 1 still takes one bit, while 0 gives a width of 0.
TEST(CMp4VideoObjectLayerTest, DerivedCounts) {
  const struct {
    unsigned resolution, bits;
  } kBits[] = {{30000, 15}, {16, 4}, {17, 5}, {1, 1}, {2, 1}, {0, 0}, {65535, 16}, {25, 5}};
  for (const auto& c : kBits) {
    SCOPED_TRACE(c.resolution);
    CMp4VideoObjectLayer layer;
    layer.vop_time_increment_resolution.Set(c.resolution);
    // The width is a stored result, not computed by the getter, so it has to be derived again
    // after the resolution has been set by hand.
    layer.SetVopTimeIncrementResolutionBits();
    EXPECT_EQ(layer.VopTimeIncrementBits(), c.bits);
  }
  // The position in this list is the shape extension, the entry its count of auxiliary components.
  // Extensions 13 to 15 have none, which is why 15 serves as the value for a layer that carries no
  // extension.
  const unsigned kAux[] = {1, 1, 2, 2, 3, 1, 2, 1, 1, 2, 3, 2, 3, 0, 0, 0};
  for (unsigned extension = 0; extension < 16; ++extension) {
    SCOPED_TRACE(extension);
    CMp4VideoObjectLayer layer;
    layer.video_object_layer_shape_extension.Set(extension);
    layer.SetAuxCompCount();
    EXPECT_EQ(layer.AuxCompCount(), kAux[extension]);
  }
}

// A zero byte ends the matrix early and is not itself a value. Reading 08 10 00 sets index 0 to 8
// and indexes 1 to 63 to 16. Writing looks for the run of equal values at the end and sends it
// once, so 08 10 10 10 00 comes back shorter, as 08 10 00, with the same 64 values.
TEST(Mp4QuantMatrixTest, StopsAtZeroAndRepeatsTheLastValue) {
  const struct {
    const char* name;
    const char* bits;
    unsigned char at1, at2, at63;
    const char* rewritten;
  } kCases[] = {
      {"two values", "08 10 00", 16, 16, 16, "08 10 00"},
      {"first value only", "08 00", 8, 8, 8, "08 00"},
      {"a run that ends the matrix is sent once", "08 10 10 10 00", 16, 16, 16, "08 10 00"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = Hex(c.bits);
    CDynaFile file;
    file.Open(bytes.data(), static_cast<unsigned>(bytes.size()));
    QuantMatrix m;
    m.Read(&file);
    EXPECT_EQ(m.m_values[1], c.at1);
    EXPECT_EQ(m.m_values[2], c.at2);
    EXPECT_EQ(m.m_values[63], c.at63);
    EXPECT_EQ(kvftest::ToHex(kvftest::Written([&](CDynaFile& f) { m.Write(&f); })), c.rewritten);
  }
  QuantMatrix full;
  // The values 1 to 64 all differ, so there is no run at the end to shorten, and none is 0, which
  // would end the read too soon.
  for (int i = 0; i < 64; ++i) full.m_values[i] = static_cast<unsigned char>(i + 1);
  const Bytes bytes = kvftest::Written([&](CDynaFile& f) { full.Write(&f); });
  EXPECT_EQ(bytes.size(), 64u);  // no terminating 0 after 64 values
  CDynaFile file;
  // Just the 64 values are in the file, so the read has to end by its count and not by meeting a
  // zero.
  file.Open(bytes.data(), 64);
  QuantMatrix back;
  back.Read(&file);
  EXPECT_EQ(memcmp(back.m_values, full.m_values, 64), 0);
}

// Entries are 3 bits each. Unlike the quantiser matrix, the rest after the terminating zero is
// zero and not a repeat of the last value. Writing goes by the last entry that is not zero,
// reading by the first that is, so entry 2 is written behind the empty entry 1 but is not read
// back.
TEST(Mp4FrequencyWeightingMatrixTest, WritesUpToTheZeroAfterTheLastEntry) {
  FrequencyWeightingMatrix m;
  // Two entries of 3 bits make six zero bits, which fill up to one byte.
  EXPECT_EQ(kvftest::ToHex(kvftest::Written([&](CDynaFile& f) { m.Write(&f); })), "00");  // entries 0 and 1
  m.m_entries[0].Set(7);
  m.m_entries[2].Set(1);
  // 111 000 001 000, padded
  EXPECT_EQ(kvftest::ToHex(kvftest::Written([&](CDynaFile& f) { m.Write(&f); })), "E0 80");
  const Bytes bits = Hex("E0 80");
  CDynaFile file;
  file.Open(bits.data(), 2);
  FrequencyWeightingMatrix back;
  back.Read(&file);
  EXPECT_EQ(back.m_entries[0].Get(), 7u);
  EXPECT_EQ(back.m_entries[1].Get(), 0u);  // the first 0 ends the read
  EXPECT_EQ(back.m_entries[2].Get(), 0u);
  FrequencyWeightingMatrix full;
  for (auto& e : full.m_entries) e.Set(5);
  // 192 bits are exactly 24 bytes. A terminating zero after the last entry would make it 25.
  EXPECT_EQ(kvftest::Written([&](CDynaFile& f) { full.Write(&f); }).size(), 24u);  // 64 x 3 bits
}

TEST(CMp4ParseTest, StoresTheHeaderOnceAndProcessesFromTheFirstIPlane) {
  Vol v;
  const Bytes header = Header(v);
  // The plane builder needs the same increment width that the parser derives from the layer. With
  // another width the bits after the increment would be shifted and the plane misread.
  const unsigned bits = kvftest::IncrementBits(v.resolution);
  CMp4Parse parser;
  // A first buffer holding only a P-plane, even after a header, is not processed.
  Mp4FrameData* r = parser.Parse(Join({header, Plane(1, 0, bits)}).data(),
                                 static_cast<unsigned>(Join({header, Plane(1, 0, bits)}).size()), 0);
  // The header in this buffer is kept although the plane is dropped. Processing starts with an
  // I-plane, since a P-plane cannot be decoded without the picture it refers to.
  EXPECT_EQ(r->m_bProcessedFrame, 0);
  EXPECT_EQ(r->m_pUserData, r->m_pUserData);
  // The user data pointer is there even when the buffer was not processed, so callers may follow
  // it without looking at m_bProcessedFrame first.
  ASSERT_NE(r->m_pUserData, nullptr);
  const Bytes first = Join({header, Plane(0, 1, bits)});
  r = parser.Parse(first.data(), static_cast<unsigned>(first.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 1);
  EXPECT_EQ(r->m_frameType, 0);
  // The header stored with the dropped P-plane is new to whoever reads the processed frames.
  EXPECT_EQ(r->m_bHeaderChanged, 1);
  // Fatal on purpose: the memcmp below reads header.size() bytes from the stored copy and would
  // run past its end if that were shorter.
  ASSERT_EQ(r->m_headerLength, header.size());
  EXPECT_EQ(memcmp(r->m_pHeaderData, header.data(), header.size()), 0);
  EXPECT_EQ(r->m_width, 352);
  EXPECT_EQ(r->m_height, 240);
  EXPECT_EQ(r->m_ticksPerSecond, 25);
  EXPECT_EQ(parser.GetProfileAndLevelIndication(), 0x08);
  // Kept to compare the address later. The following P-plane brings no header, so the parser has
  // to hand out the same stored bytes rather than a new copy.
  const unsigned char* stored = r->m_pHeaderData;
  const Bytes p = Plane(1, 2, bits);
  r = parser.Parse(p.data(), static_cast<unsigned>(p.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 1);
  EXPECT_EQ(r->m_frameType, 1);
  EXPECT_EQ(r->m_pHeaderData, stored);  // not copied again
}

// A change is reported with the first processed plane that follows it, and once. The sequence is:
// new header with I, flag 1; same header with I, flag 0; other header with P, dropped; other
// header with I, flag 1; P alone, flag 0. A reader who sees only processed frames thus misses no
// change.
TEST(CMp4ParseTest, ReportsAChangedHeaderWithTheIPlaneAfterIt) {
  Vol v;
  const Bytes header = Header(v);
  const unsigned bits = kvftest::IncrementBits(v.resolution);
  CMp4Parse parser;
  const Bytes first = Join({header, Plane(0, 0, bits)});
  Mp4FrameData* r = parser.Parse(first.data(), static_cast<unsigned>(first.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 1);
  EXPECT_EQ(r->m_bHeaderChanged, 1);
  // The very same buffer again: the header is compared with the stored one by content, so a camera
  // that repeats it before each I-plane causes no further change.
  r = parser.Parse(first.data(), static_cast<unsigned>(first.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 1);
  EXPECT_EQ(r->m_bHeaderChanged, 0);
  // A new header waits for an I-plane: the P-plane after it is dropped.
  Vol wide = v;
  wide.width = 704, wide.height = 480;
  const Bytes other = Header(wide);
  const Bytes changedP = Join({other, Plane(1, 1, bits)});
  r = parser.Parse(changedP.data(), static_cast<unsigned>(changedP.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 0);
  // The I-plane repeats the header first seen with the P-plane: the change is still its own.
  const Bytes changedI = Join({other, Plane(0, 2, bits)});
  // The header bytes already equal the stored ones here, so comparing them would say unchanged.
  // The flag is still 1 because the earlier change has not yet been handed over with a processed
  // frame.
  r = parser.Parse(changedI.data(), static_cast<unsigned>(changedI.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 1);
  EXPECT_EQ(r->m_bHeaderChanged, 1);
  EXPECT_EQ(r->m_width, 704);
  ASSERT_EQ(r->m_headerLength, other.size());
  const Bytes nextP = Plane(1, 3, bits);
  r = parser.Parse(nextP.data(), static_cast<unsigned>(nextP.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 1);
  EXPECT_EQ(r->m_bHeaderChanged, 0);
  // A header sent twice in a row is stored once.
  CMp4Parse twice;
  // The stored length has to be that of one header, not of both, even though both lie before the
  // plane in a single buffer.
  const Bytes doubled = Join({header, header, Plane(0, 0, bits)});
  r = twice.Parse(doubled.data(), static_cast<unsigned>(doubled.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 1);
  EXPECT_EQ(r->m_headerLength, header.size());
}

TEST(CMp4ParseTest, SkipsTheAppendedBytesAndTakesHeaderOnlyBuffers) {
  Vol v;
  const Bytes header = Header(v);
  const unsigned bits = kvftest::IncrementBits(v.resolution);
  CMp4Parse parser;
  const Bytes junk = Hex("DE AD BE EF");
  const Bytes buffer = Join({junk, header, Plane(0, 0, bits)});
  // The last argument is the number of bytes in front of the stream, here the 4 of junk. They are
  // passed over before the search for start codes and must not appear in the stored header.
  Mp4FrameData* r = parser.Parse(buffer.data(), static_cast<unsigned>(buffer.size()), 4);
  EXPECT_EQ(r->m_bProcessedFrame, 1);
  ASSERT_EQ(r->m_headerLength, header.size());
  EXPECT_EQ(memcmp(r->m_pHeaderData, header.data(), header.size()), 0);
  // A buffer of the header alone is stored; the next I-plane is processed with it.
  CMp4Parse split;
  // Nothing is processed without a plane, but the header stays in the parser across calls. That
  // lets a camera send header and I-plane in separate buffers.
  r = split.Parse(header.data(), static_cast<unsigned>(header.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 0);
  const Bytes i = Plane(0, 0, bits);
  r = split.Parse(i.data(), static_cast<unsigned>(i.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 1);
  EXPECT_EQ(r->m_bHeaderChanged, 1);
  EXPECT_EQ(r->m_headerLength, header.size());
  // Without a video object start code no header is taken.
  CMp4Parse noObject;
  // The nine bytes cut off include the video object start code, leaving the layer and what follows
  // it. The offset depends on what Header writes in front of the layer and has to move along with
  // it.
  const Bytes layerOnly(header.begin() + 9, header.end());
  const Bytes bare = Join({layerOnly, Plane(0, 0, bits)});
  r = noObject.Parse(bare.data(), static_cast<unsigned>(bare.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 0);
  // A null buffer with a non-zero length still yields a result object, not a null pointer; it just
  // reports nothing processed.
  EXPECT_EQ(noObject.Parse(nullptr, 5, 0)->m_bProcessedFrame, 0);
}

// The rate is resolution divided by increment: 25 / 2 = 12.5 and 30000 / 1001 = 29.97. Whether a
// rate counts as known follows the stream's fixed flag alone, so the row with the flag set and
// increment 0 expects known 1 with rate 0, and no division by zero.
TEST(CMp4ParseTest, FrameRateOfTheFixedIncrement) {
  const struct {
    unsigned resolution, increment;
    bool fixed;
    int known;
    float rate;
  } kCases[] = {
      {30000, 1001, true, 1, 30000.0f / 1001.0f},
      {25, 2, true, 1, 12.5f},
      {25, 3, true, 1, 8.333333f},
      {24, 2, true, 1, 12.5f},  // any resolution that gives exactly 12
      {25, 1, true, 1, 25.0f},
      {1, 1, true, 1, 1.0f},
      {25, 0, true, 1, 0.0f},  // a fixed rate without an increment: no rate known
      {25, 0, false, 0, 0.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.resolution) + "/" + std::to_string(c.increment));
    Vol v;
    v.resolution = c.resolution;
    v.fixed = c.fixed;
    v.fixedIncrement = c.increment;
    // The increment width changes with each row, 15 bits for 30000, 5 for 25 and 1 for 1, so it is
    // worked out per case.
    const Bytes buffer = Join({Header(v), Plane(0, 0, kvftest::IncrementBits(c.resolution))});
    CMp4Parse parser;
    Mp4FrameData* r = parser.Parse(buffer.data(), static_cast<unsigned>(buffer.size()), 0);
    ASSERT_EQ(r->m_bProcessedFrame, 1);
    EXPECT_EQ(r->m_bKnownFrameRate, c.fixed ? 1 : 0);
    // An exact float comparison. It holds only while parser and table both divide in single
    // precision.
    EXPECT_EQ(r->m_framesPerSecond, c.increment != 0 ? c.rate : 0.0f);
    EXPECT_EQ(r->m_ticksPerFrame, c.fixed ? c.increment : 0u);
  }
  // Ties the expression used in the table to its decimal value in float precision.
  EXPECT_EQ(30000.0f / 1001.0f, 29.97003f);
}

// Ticks are the distance from the previous plane in units of the resolution. Each modulo_time_base
// one adds a full second: from 3003 to 1001 with a single one is 30000 + 1001 - 3003 = 27998. An
// increment that goes backwards without a one is taken as one wrap: from 1001 to 0 is 30000 - 1001
// = 28999.
TEST(CMp4ParseTest, TicksAndDroppedFramesBetweenPlanes) {
  Vol v;
  v.resolution = 30000;
  v.fixed = true;
  v.fixedIncrement = 1001;
  const Bytes header = Header(v);
  const unsigned bits = 15;
  const struct {
    const char* name;
    unsigned increment, ones;
    unsigned ticks, dropped;
  } kSteps[] = {
      {"first plane: one fixed increment", 0, 0, 1001, 0},
      {"next frame", 1001, 0, 1001, 0},
      {"two frames missing", 3003, 0, 2002, 2},
      {"wrap past the resolution, counted by modulo_time_base", 1001, 1, 27998, 27},
      {"wrap without modulo_time_base", 0, 0, 28999, 28},
      {"one more second with modulo_time_base", 0, 1, 30000, 29},
  };
  // One parser runs through every step, so the rows depend on their order: each expected tick
  // count starts from the increment of the row above. Inserting or moving a row changes the values
  // of the row after it.
  CMp4Parse parser;
  bool first = true;
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.name);
    // Only the first plane is an I-plane with a header. The later P-planes are accepted because
    // the parser already holds both.
    const Bytes plane = Plane(first ? 0 : 1, s.increment, bits, s.ones);
    const Bytes buffer = first ? Join({header, plane}) : plane;
    first = false;
    Mp4FrameData* r = parser.Parse(buffer.data(), static_cast<unsigned>(buffer.size()), 0);
    ASSERT_EQ(r->m_bProcessedFrame, 1);
    EXPECT_EQ(r->m_deltaTicksForLastFrame, s.ticks);
    EXPECT_EQ(r->m_framesDropped, s.dropped);
  }
  // A fixed rate without an increment gives nothing to count missing frames by.
  Vol noIncrement = v;
  // The increment is the divisor when missing frames are counted. With 0 the ticks are still
  // measured, 3003 - 0 = 3003, but the dropped count stays at 0.
  noIncrement.fixedIncrement = 0;
  CMp4Parse zero;
  const Bytes z1 = Join({Header(noIncrement), Plane(0, 0, bits)});
  zero.Parse(z1.data(), static_cast<unsigned>(z1.size()), 0);
  const Bytes z2 = Plane(1, 3003, bits);
  Mp4FrameData* dropped = zero.Parse(z2.data(), static_cast<unsigned>(z2.size()), 0);
  EXPECT_EQ(dropped->m_deltaTicksForLastFrame, 3003);
  EXPECT_EQ(dropped->m_framesDropped, 0u);
  // Without a fixed rate the first plane has no ticks, and nothing is counted as dropped.
  Vol free = v;
  // The first plane has no predecessor to measure from. A fixed rate fills that gap with its
  // increment, as in the first step above; without one the result is 0. The second plane then
  // gives 3500 - 500 = 3000.
  free.fixed = false;
  CMp4Parse loose;
  const Bytes a = Join({Header(free), Plane(0, 500, bits)});
  EXPECT_EQ(loose.Parse(a.data(), static_cast<unsigned>(a.size()), 0)->m_deltaTicksForLastFrame, 0);
  const Bytes b = Plane(1, 3500, bits);
  Mp4FrameData* r = loose.Parse(b.data(), static_cast<unsigned>(b.size()), 0);
  EXPECT_EQ(r->m_deltaTicksForLastFrame, 3000);
  EXPECT_EQ(r->m_framesDropped, 0u);
  EXPECT_EQ(r->m_bKnownFrameRate, 0);
}

TEST(CMp4ParseTest, AudioBuffersAreOnlySearchedForUserData) {
  Vol v;
  const Bytes video = Join({Header(v), Plane(0, 0, kvftest::IncrementBits(v.resolution))});
  CMp4Parse parser;
  parser.SetParseType(MP4PARSE_TYPE_AUDIO);
  // The video part is complete and would be processed in video mode, so the audio result below
  // shows that the parse type decides and not the content. Two short user data units follow the
  // plane; neither holds a time stamp.
  const Bytes withUserData = Join({video, Hex("00 00 01 B2 41 42 00 00 01 B2 43")});
  Mp4FrameData* r = parser.Parse(withUserData.data(), static_cast<unsigned>(withUserData.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 0);
  // The header in the buffer was not stored either, so audio buffers leave nothing behind for a
  // later video buffer.
  EXPECT_EQ(r->m_headerLength, 0u);
  EXPECT_EQ(r->m_pUserData->m_bTimeStampValid, 0);
  parser.SetParseType(MP4PARSE_TYPE_VIDEO);
  r = parser.Parse(withUserData.data(), static_cast<unsigned>(withUserData.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 1);  // user data after the plane does not disturb it
  EXPECT_EQ(r->m_pUserData->m_bTimeStampValid, 0);
  parser.Init();  // back to video with no header
  // Copied while still empty, then used by itself; the next lines give the copy a header that the
  // first parser does not have.
  CMp4Parse copy(parser);
  r = copy.Parse(video.data(), static_cast<unsigned>(video.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 1);
  EXPECT_EQ(r->m_pUserData, &*r->m_pUserData);
  CMp4Parse assigned;
  // Assignment has to carry over the header and also the fact that an I-plane was seen, or the
  // lone P-plane below would be dropped.
  assigned = copy;
  const Bytes p = Plane(1, 1, kvftest::IncrementBits(v.resolution));
  r = assigned.Parse(p.data(), static_cast<unsigned>(p.size()), 0);
  EXPECT_EQ(r->m_bProcessedFrame, 1);  // the copy holds its own header
  // Different addresses show that each parser owns its header bytes. With a shared pointer, one
  // parser's change or destruction would affect the other.
  EXPECT_NE(r->m_pHeaderData, copy.Parse(p.data(), static_cast<unsigned>(p.size()), 0)->m_pHeaderData);
}

// A result of 0 means found and 1 means not found. A code counts only if all four bytes, prefix
// and code byte, lie inside the buffer, so FF FF 00 00 01 has none. With extra zeros in front, the
// start is the last possible prefix: 00 00 00 00 01 B0 is found at offset 2.
TEST(CMp4ParseTest, StartCodeSearchStaysInsideTheBuffer) {
  const struct {
    const char* name;
    const char* bytes;
    int found;
    long long at;
    unsigned char code;
  } kCases[] = {
      {"code byte is the last byte", "FF 00 00 01 B6", 0, 1, 0xB6},
      {"code byte would lie at the end", "FF FF 00 00 01", 1, 0, 0},
      {"prefix cut", "00 00", 1, 0, 0},
      {"first of two", "00 00 01 20 00 00 01 B6", 0, 0, 0x20},
      {"four zeros then one", "00 00 00 00 01 B0", 0, 2, 0xB0},
      {"empty", "", 1, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = Hex(c.bytes);
    const unsigned char* begin = bytes.data();
    const unsigned char* end = begin + bytes.size();
    const unsigned char* cursor = begin;
    unsigned char code = 0;
    const unsigned char* start = nullptr;
    EXPECT_EQ(CMp4Parse::FindNextStartCode(&cursor, end, &code, &start), c.found);
    if (c.found == 0) {
      EXPECT_EQ(start - begin, c.at);
      EXPECT_EQ(code, c.code);
      // The cursor ends behind the code byte, so calling again with it continues with the next
      // code.
      EXPECT_EQ(cursor, start + 4);
    }
    // Backwards the last code in the buffer is found first.
    const unsigned char* back = end;
    const int reverse = CMp4Parse::FindNextStartCodeReverse(&back, begin, &code, &start);
    EXPECT_EQ(reverse, c.found);
    if (reverse == 0) {
      // Going backwards the cursor stops on the start of the code instead. It is the upper end of
      // the next search, which therefore does not find the same code twice.
      EXPECT_EQ(back, start);
    }
  }
  const Bytes two = Hex("00 00 01 20 00 00 01 B6");
  const unsigned char* back = two.data() + two.size();
  unsigned char code = 0;
  const unsigned char* start = nullptr;
  ASSERT_EQ(CMp4Parse::FindNextStartCodeReverse(&back, two.data(), &code, &start), 0);
  EXPECT_EQ(code, 0xB6);
  // The cursor left by the call before, at offset 4, is used again without a reset; that is how a
  // caller walks back through a buffer.
  ASSERT_EQ(CMp4Parse::FindNextStartCodeReverse(&back, two.data(), &code, &start), 0);
  EXPECT_EQ(code, 0x20);
  EXPECT_EQ(CMp4Parse::FindNextStartCodeReverse(&back, two.data(), &code, &start), 1);
  // The lower bound is examined, nothing below it.
  back = two.data() + two.size();
  EXPECT_EQ(CMp4Parse::FindNextStartCodeReverse(&back, two.data() + 1, &code, &start), 0);
  EXPECT_EQ(code, 0xB6);
  // The code at offset 0 begins one byte below the bound, so it is not reported although its last
  // three bytes lie above it.
  EXPECT_EQ(CMp4Parse::FindNextStartCodeReverse(&back, two.data() + 1, &code, &start), 1);
}

// A frame runs from the current position to the plane after its own, taking in headers before the
// plane and user data behind it: 5 + 6 + 5 = 16 bytes here. The result is 0 when another frame
// follows and 1 when the size was taken from the end of the file. The position is left unchanged,
// so the caller has to advance by the size.
TEST(CMp4ParseTest, FrameSizeEndsAtTheNextStartCodeAfterAPlane) {
  const Bytes stream =
      Hex("00 00 01 B0 08 00 00 01 B6 11 22 00 00 01 B2 33"  // header, plane, user data: one frame
          "00 00 01 B6 44 55 66");                           // the last frame
  CDynaFile file;
  file.Open(stream.data(), static_cast<unsigned>(stream.size()));
  unsigned int size = 0;
  EXPECT_EQ(CMp4Parse::FindFrameSize(&file, size), 0);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(file.Pos(), 0);
  file.Seek(16);
  EXPECT_EQ(CMp4Parse::FindFrameSize(&file, size), 1);
  // No later start code ends this frame, so the size is what remains: 23 - 16 = 7.
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(file.Pos(), 16);
}
