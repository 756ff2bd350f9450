// AVUserDataTest.cpp: the stream user-data block: framing, escaping, section order, reader bounds.
#include "System/AVDateTime.h"
#include "System/AVMetaData.h"
#include "System/AVMotionData.h"
#include "System/AVUserData.h"
#include "System/AVVideoSigningParameters.h"
#include "System/MediaFrame.h"
#include "System/StreamParameters.h"
#include "ZtTesting/Exception.h"

#include "AvTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using avtest::Make;
typedef std::vector<unsigned char> Bytes;

class AVUserDataTest : public avtest::AvFixture {};

// Gives the escaped form of the block as a copy, or an empty vector when the block answers 0. The
// pointer from GetEncodedBufferPtr is not freed here, unlike the one in Raw.
Bytes Encoded(AVUserData& block) {
  unsigned char* data = nullptr;
  unsigned int length = 0;
  if (block.GetEncodedBufferPtr(&data, &length) == 0) return {};
  return Bytes(data, data + length);
}

// Gives the plain form, before zero runs are escaped, so section heads can be read at fixed
// offsets. The array that ToData hands over is the caller's, hence the copy and the delete[].
Bytes Raw(AVUserData& block) {
  unsigned char* data = nullptr;
  unsigned int length = 0;
  if (block.ToData(&data, &length) == 0) return {};
  Bytes out(data, data + length);
  delete[] data;
  return out;
}

// A block header of `magic` with the length field `field` and `payload`.
Bytes Block(const char* magic, unsigned int field, const Bytes& payload) {
  Bytes b(magic, magic + 4);
  // The field goes out big-endian exactly as given and is not checked against the payload, so a
  // test can build a header that lies about its length. A truthful one is the escaped payload size
  // plus 512.
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<unsigned char>(field >> shift));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

// The zero runs of `raw` written as 00 N pairs, as a writer does.
Bytes Escape(const Bytes& raw) {
  Bytes out;
  unsigned int zeros = 0;
  for (unsigned char byte : raw) {
    if (byte == 0) {
      // The run count is a single byte, so a run is closed at 255 and counting starts afresh: 256
      // zeros become 00 FF 00 01.
      if (++zeros == 255) {
        out.push_back(0);
        out.push_back(255);
        zeros = 0;
      }
      continue;
    }
    if (zeros != 0) {
      out.push_back(0);
      out.push_back(static_cast<unsigned char>(zeros));
      zeros = 0;
    }
    out.push_back(byte);
  }
  // A run that reaches the end of the input has no following byte to trigger its output, so it is
  // written here.
  if (zeros != 0) {
    out.push_back(0);
    out.push_back(static_cast<unsigned char>(zeros));
  }
  return out;
}

// Builds one unescaped section: id and payload size as big-endian 32-bit words, then the payload.
// Section(1, {1}) is 9 bytes: 00 00 00 01, 00 00 00 01, 01.
Bytes Section(unsigned int id, const Bytes& payload) {
  Bytes s;
  for (unsigned int v : {id, static_cast<unsigned int>(payload.size())})
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<unsigned char>(v >> shift));
  s.insert(s.end(), payload.begin(), payload.end());
  return s;
}

CZtAutoRef<AVVideoSigningParameters> Signing(unsigned int a, unsigned int b, unsigned int c) {
  auto item = Make<AVVideoSigningParameters>();
  AVVideoSigningParameters::PARAMETERS p{a, b, c};
  item->SetValue(&p);
  return item;
}

}  // namespace

TEST_F(AVUserDataTest, EmptyBlockIsNeverHandedOut) {
  auto block = Make<AVUserData>();
  const Bytes raw = Raw(*block);
  EXPECT_EQ(raw, (Bytes{'V', 'R', 'N', 'O', 0, 0, 0, 0}));
  // Its length field would be 512, which no reader takes.
  EXPECT_TRUE(Encoded(*block).empty());
  // A field of 512 means 512 + 0, a payload of no bytes; the reader refuses it even though the 8
  // bytes given match the header exactly.
  EXPECT_EQ(block->DecodeBuffer(Block("VRNO", 512, {}).data(), 8), 0);
  EXPECT_EQ(block->GetDataId(), 630);
  EXPECT_EQ(block->FromData(raw.data(), 8), 0);
}

// The words 0, 0x100 and 0x10000 make zero runs of 4, 3+... and the
// section heads add their own.
TEST_F(AVUserDataTest, ZeroRunsAreEscapedAndExpanded) {
  auto block = Make<AVUserData>();
  auto item = Signing(1, 0, 0x01000000);
  ASSERT_EQ(block->AddObject(item.Raw()), 1);
  const Bytes raw = Raw(*block);
  // Block header 8, section head 8, three 32-bit words 12: 28 bytes before escaping.
  ASSERT_EQ(raw.size(), 8u + 8 + 12);
  const Bytes encoded = Encoded(*block);
  // id 1270 = 00 00 04 F6, length 12 = 00 00 00 0C, then 00 00 00 01,
  // 00 00 00 00, 01 00 00 00.
  const Bytes payload = {0, 2, 0x04, 0xF6, 0, 3, 0x0C, 0, 3, 0x01, 0, 4, 0x01, 0, 3};
  // Runs are counted over the whole payload with no regard to word or section boundaries. The 20
  // plain bytes shrink to 15.
  EXPECT_EQ(Bytes(encoded.begin() + 8, encoded.end()), payload);
  EXPECT_EQ(Bytes(encoded.begin(), encoded.begin() + 4), (Bytes{'V', 'R', 'N', 'O'}));
  // The header itself is not escaped: 15 + 512 = 527 stands there as 00 00 02 0F, zeros included,
  // and can be read directly.
  const unsigned int field = (encoded[4] << 24) | (encoded[5] << 16) | (encoded[6] << 8) | encoded[7];
  EXPECT_EQ(field, payload.size() + 512);
  auto reader = Make<AVUserData>();
  auto back = Make<AVVideoSigningParameters>();
  ASSERT_EQ(reader->AddObject(back.Raw()), 1);
  ASSERT_EQ(reader->DecodeToObjects(encoded.data(), static_cast<unsigned int>(encoded.size())), 1);
  EXPECT_EQ(reader->ObjectWasDecoded(AVVideoSigningParameters::Guid()), 1);
  // Despite its name, the size counts the escaped bytes taken from the block, 15 here, not the 20
  // they expand to.
  EXPECT_EQ(reader->GetDecodedUserDataSize(), payload.size());
  AVVideoSigningParameters::PARAMETERS p{};
  back->GetValue(&p);
  EXPECT_EQ(p.word1, 1u);
  EXPECT_EQ(p.word3, 0x01000000u);
}

TEST_F(AVUserDataTest, LongZeroRunsSplitAt255) {
  auto block = Make<AVUserData>();
  auto motion = Make<AVMotionData>();
  // 16 x 128 cells: 256 mask bytes, all zero.
  std::vector<unsigned char> mask(256, 0);
  // One bit per cell: 16 x 128 = 2048 cells, or 256 bytes. That is one zero more than a single run
  // can hold, so the writer has to split it.
  motion->SetValue(16, 128, mask.data(), 256);
  ASSERT_EQ(block->AddObject(motion.Raw()), 1);
  const Bytes encoded = Encoded(*block);
  // Section head: 00 00 02 F8 00 00 01 02, then 16, 128 and 256 zeros.
  const Bytes payload = {0, 2, 0x02, 0xF8, 0, 2, 0x01, 0x02, 16, 128, 0, 255, 0, 1};
  EXPECT_EQ(Bytes(encoded.begin() + 8, encoded.end()), payload);
  auto reader = Make<AVUserData>();
  auto back = Make<AVMotionData>();
  reader->AddObject(back.Raw());
  ASSERT_EQ(reader->DecodeToObjects(encoded.data(), static_cast<unsigned int>(encoded.size())), 1);
  unsigned char* got = nullptr;
  unsigned int length = 0;
  EXPECT_EQ(back->GetMask(&got, &length), 256u);
  EXPECT_EQ(Bytes(got, got + length), Bytes(mask.begin(), mask.end()));
}

TEST_F(AVUserDataTest, DecodingRules) {
  auto reader = Make<AVUserData>();
  // 00 00 expands to nothing; a lone trailing 00 is one zero.
  const Bytes payload = {0, 0, 0, 2, 0x04, 0xF6, 0, 3, 0x0C, 0, 3, 7, 0, 3, 8, 0, 3, 9, 0};
  const Bytes block = Block("VRNO", static_cast<unsigned int>(payload.size()) + 512, payload);
  // DecodeBuffer checks the header and expands the zero runs but does not judge the sections: it
  // accepts this payload, which DecodeToObjects refuses below, and needs no registered item.
  ASSERT_EQ(reader->DecodeBuffer(block.data(), static_cast<unsigned int>(block.size())), 1);
  EXPECT_EQ(reader->GetDecodedUserDataSize(), payload.size());
  auto item = Make<AVVideoSigningParameters>();
  reader->AddObject(item.Raw());
  // The trailing zero makes the decoded bytes one longer than the section.
  EXPECT_EQ(reader->DecodeToObjects(block.data(), static_cast<unsigned int>(block.size())), 0);
  // A failed decode is not rolled back: items read before the bad byte keep their new values and
  // stay marked as decoded. Callers cannot take an answer of 0 to mean that nothing changed.
  EXPECT_EQ(reader->ObjectWasDecoded(AVVideoSigningParameters::Guid()), 1);  // read before the failure
  AVVideoSigningParameters::PARAMETERS p{};
  item->GetValue(&p);
  EXPECT_EQ(p.word3, 9u);
  // Length field bounds: below 521, above 66047, beyond the bytes given.
  const Bytes nine = Section(1, {1});
  // The bounds are 512 + 9, the smallest section with a payload of one byte, and 512 + 65535. The
  // field 530 asks for 18 payload bytes where 9 are given. With 66047 there are bytes left over
  // behind the payload, and they do no harm.
  const struct {
    unsigned int field;
    unsigned int extra;
    int ok;
  } kCases[] = {{520, 0, 0}, {521, 0, 1}, {66048, 70000, 0}, {66047, 70000, 1}, {530, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.field);
    Bytes payload9(nine);
    // The padding is 1 rather than 0 so that it adds no zero runs to expand.
    payload9.resize(nine.size() + c.extra, 1);
    const Bytes b = Block("VRNO", c.field, payload9);
    EXPECT_EQ(reader->DecodeBuffer(b.data(), static_cast<unsigned int>(b.size())), c.ok);
  }
  EXPECT_EQ(reader->DecodeBuffer(Block("VRNS", 521, nine).data(), 17), 0);  // other header
  reader->SetHeaderType(AVUserData::SECURITY_HEADER);
  // The same 17 bytes pass once the reader expects the other header, so the refusal above came
  // from the magic alone.
  EXPECT_EQ(reader->DecodeBuffer(Block("VRNS", 521, nine).data(), 17), 1);
}

TEST_F(AVUserDataTest, SectionBounds) {
  auto reader = Make<AVUserData>();
  auto item = Make<AVVideoSigningParameters>();
  reader->AddObject(item.Raw());
  const Bytes good = Section(1270, Bytes(12, 1));
  const struct {
    const char* what;
    Bytes payload;
    int ok;
  } kCases[] = {
      {"unknown ids are skipped",
       [&] {
         // No item is registered for id 5, so the reader must step over its 2 bytes by the section
         // length to reach the good section.
         Bytes p = Section(5, {1, 2});
         p.insert(p.end(), good.begin(), good.end());
         return p;
       }(),
       1},
      {"a zero-length section",
       [&] {
         // A length of 0 fails the whole block, even for an unknown id with a good section behind
         // it.
         Bytes p = Section(5, {});
         p.insert(p.end(), good.begin(), good.end());
         return p;
       }(),
       0},
      {"a section past the end",
       [&] {
         Bytes p = good;
         // Byte 7 is the low byte of the section length: 13 is claimed, 12 are there.
         p[7] = 13;
         return p;
       }(),
       0},
      {"a section above 65535 bytes",
       [&] {
         Bytes p = good;
         // Byte 5 is the second highest of the length, which becomes 0x0001000C, or 65548.
         p[5] = 1;
         return p;
       }(),
       0},
      {"7 bytes after the last section",
       [&] {
         Bytes p = good;
         // Seven bytes are one short of a section head, so they cannot be a section and are not
         // ignored as padding.
         p.insert(p.end(), 7, 1);
         return p;
       }(),
       0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const Bytes escaped = Escape(c.payload);
    // The length field counts the escaped bytes, so escaping has to come first.
    const Bytes b = Block("VRNO", static_cast<unsigned int>(escaped.size()) + 512, escaped);
    EXPECT_EQ(reader->DecodeToObjects(b.data(), static_cast<unsigned int>(b.size())), c.ok);
  }
}

TEST_F(AVUserDataTest, SectionsComeOutInDataIdOrder) {
  auto block = Make<AVUserData>();
  auto meta = Make<AVMetaData>();
  const unsigned char text[] = {'h', 'i'};
  meta->SetText(text, 2);
  auto signing = Signing(7, 7, 7);
  auto date = Make<AVDateTime>();
  auto parameters = Make<StreamParameters>();
  for (IZentorr* item :
       std::initializer_list<IZentorr*>{meta.Raw(), signing.Raw(), date.Raw(), parameters.Raw()})
    ASSERT_EQ(block->AddObject(item), 1);
  const Bytes raw = Raw(*block);
  std::vector<unsigned int> ids;
  // Starts behind the 8-byte block header and steps by head plus payload length. This works only
  // on the plain form, where lengths match the bytes present.
  for (std::size_t at = 8; at + 8 <= raw.size();) {
    ids.push_back((raw[at] << 24) | (raw[at + 1] << 16) | (raw[at + 2] << 8) | raw[at + 3]);
    at += 8 + ((raw[at + 4] << 24) | (raw[at + 5] << 16) | (raw[at + 6] << 8) | raw[at + 7]);
  }
  // The signing item, 1270, was added second but comes third: ids decide the order, not
  // registration.
  EXPECT_EQ(ids, (std::vector<unsigned int>{10, 640, 1270, 1490}));
  EXPECT_EQ(block->RemoveObjectByGuid(AVDateTime::Guid()), 1);
  EXPECT_EQ(block->RemoveObjectByGuid(AVDateTime::Guid()), 0);
  // AddRef(0) adds nothing and answers the current count; 1 shows that the block gave up its
  // reference on removal.
  EXPECT_EQ(date->AddRef(0), 1);
}

// An item whose payload is empty or failed is left out of the block.
TEST_F(AVUserDataTest, EmptyItemsAreLeftOut) {
  auto block = Make<AVUserData>();
  auto motion = Make<AVMotionData>();  // no mask: ToData fails
  auto signing = Signing(1, 2, 3);
  block->AddObject(motion.Raw());
  block->AddObject(signing.Raw());
  // 28 bytes is the signing item alone; the failing motion item neither leaves an empty section
  // nor makes the block fail.
  EXPECT_EQ(Raw(*block).size(), 8u + 8 + 12);
  block->RemoveObjectByGuid(AVVideoSigningParameters::Guid());
  EXPECT_TRUE(Encoded(*block).empty());
}

TEST_F(AVUserDataTest, AddObjectRefusals) {
  auto block = Make<AVUserData>();
  const zttest::Fault none = zttest::FaultFrom([&] { block->AddObject(nullptr); });
  EXPECT_EQ(none.code, -7);
  EXPECT_EQ(none.params, (std::vector<std::string>{"pData", "AVUserData::AddData"}));
  auto quality = Make<AudioQuality>();  // no IAVUserData face
  EXPECT_EQ(zttest::FaultFrom([&] { block->AddObject(quality.Raw()); }).params,
            (std::vector<std::string>{"UserDataInt", "AVUserData::AddData"}));
  auto first = Signing(1, 1, 1);
  auto second = Signing(2, 2, 2);
  ASSERT_EQ(block->AddObject(first.Raw()), 1);
  EXPECT_EQ(first->AddRef(0), 2);
  // The second item is a different object, but it shares the data id of the first, and a block
  // takes one item per id.
  const zttest::Fault twice = zttest::FaultFrom([&] { block->AddObject(second.Raw()); });
  EXPECT_EQ(twice.params, (std::vector<std::string>{"dataId", "AVUserData::AddData"}));
  EXPECT_EQ(twice.throwFile, "AVUserData");
  block->RemoveAllObjects();
  EXPECT_EQ(first->AddRef(0), 1);
}

TEST_F(AVUserDataTest, FindsTheLastBlockOfItsHeader) {
  auto block = Make<AVUserData>();
  Bytes buffer = {0,    0,   1,   0xB2, 'V', 'R', 'N', 'O', 9,    9,   0,   0,   1,
                  0xB2, 'V', 'R', 'N',  'S', 0,   0,   1,   0xB2, 'V', 'R', 'N', 'O'};
  // The later VRNO at 22 wins over the one at 4, and the VRNS between them is passed over. The
  // result points at the magic, behind the marker 00 00 01 B2. No length field follows it here, so
  // the search does not check for one.
  unsigned char* found = block->FindVarnoDataArea(buffer.data(), static_cast<unsigned int>(buffer.size()));
  EXPECT_EQ(found, buffer.data() + 22);
  // At the very start, and nothing past either end.
  EXPECT_EQ(block->FindVarnoDataArea(buffer.data(), 8), buffer.data() + 4);
  // Seven bytes cut off the last letter of the magic; in the next call they lack the first byte of
  // the marker. Neither counts as a match.
  EXPECT_EQ(block->FindVarnoDataArea(buffer.data(), 7), nullptr);
  EXPECT_EQ(block->FindVarnoDataArea(buffer.data() + 1, 7), nullptr);
  block->SetHeaderType(AVUserData::SECURITY_HEADER);
  EXPECT_EQ(block->FindVarnoDataArea(buffer.data(), static_cast<unsigned int>(buffer.size())),
            buffer.data() + 14);
}

TEST_F(AVUserDataTest, AppendsOnlyWhatFits) {
  auto block = Make<AVUserData>();
  auto signing = Signing(1, 2, 3);
  block->AddObject(signing.Raw());
  const Bytes encoded = Encoded(*block);
  // The extra 4 bytes are the marker 00 00 01 B2 written ahead of the block: 24 + 4 = 28.
  const unsigned int needed = static_cast<unsigned int>(encoded.size()) + 4;
  Bytes buffer(needed + 10, 0xEE);
  unsigned int written = 0;
  // From offset 10 there are 27 bytes left for 28. The call refuses but still reports the size
  // needed, so a caller can retry with a larger buffer.
  EXPECT_EQ(block->AppendEncodedBuffer(buffer.data(), needed + 9, 10, &written), 0);
  EXPECT_EQ(written, needed);
  ASSERT_EQ(block->AppendEncodedBuffer(buffer.data(), needed + 10, 10, &written), 1);
  EXPECT_EQ(Bytes(buffer.begin() + 10, buffer.begin() + 14), (Bytes{0, 0, 1, 0xB2}));
  // In unsigned arithmetic 5 - 6 would wrap to a huge free space, so the offset has to be compared
  // with the size before subtracting.
  EXPECT_EQ(block->AppendEncodedBuffer(buffer.data(), 5, 6, &written), 0);  // offset past the end
  // A frame whose used count lies beyond its size takes nothing.
  auto frame = Make<AudioFrame>();
  frame->SetBufferUsed(2000);
  EXPECT_EQ(block->AppendEncodedBuffer(frame.Raw()), 0);
  EXPECT_EQ(frame->GetBufferUsed(), 2000u);
  frame->SetBufferUsed(100);
  ASSERT_EQ(block->AppendEncodedBuffer(frame.Raw()), 1);
  EXPECT_EQ(frame->GetBufferUsed(), 100 + needed);
  auto reader = Make<AVUserData>();
  auto back = Make<AVVideoSigningParameters>();
  reader->AddObject(back.Raw());
  // Reads back what was appended at 100: the marker takes 100 to 103, so the block starts at 104
  // and runs to the used count.
  unsigned char* area = reader->FindVarnoDataArea(frame->GetBuffer(), frame->GetBufferUsed());
  ASSERT_EQ(area, frame->GetBuffer() + 104);
  EXPECT_EQ(reader->DecodeToObjects(area, frame->GetBufferUsed() - 104), 1);
}
