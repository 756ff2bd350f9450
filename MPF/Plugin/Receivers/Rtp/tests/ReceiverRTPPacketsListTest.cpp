// ReceiverRTPPacketsListTest.cpp: the packet list alone, with a stand-in owner whose buffers are exactly
// as large as asked for: the frame buffer's bound, the byte limit and the sequence window at their edges.
#include "ReceiverRTPPacketsList.h"

#include "FakeListOwner.h"
#include "MPF/SDK/BufferGuard.h"
#include "RkFoundation/RkException.h"
#include "RtspAux/RtpSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace RTP = VARNO_RECEIVER_RTP_PLUGIN;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Datagram(uint16_t sequence, bool marker, const Bytes& payload) {
  Bytes d = {0x80,
             static_cast<uint8_t>((marker ? 0x80 : 0) | 96),
             static_cast<uint8_t>(sequence >> 8),
             static_cast<uint8_t>(sequence),
             0,
             0,
             0,
             0,
             0,
             0,
             0x12,
             0x34};
  d.insert(d.end(), payload.begin(), payload.end());
  return d;
}

RTSPAUX::RTPPacket* Packet(uint16_t sequence, bool marker, const Bytes& payload) {
  const Bytes d = Datagram(sequence, marker, payload);
  return RTSPAUX::RTPPacket::Parse(d.data(), d.size(), timeval{1, 0});
}

class ReceiverRTPPacketsListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_list.SetRTPSession(&m_session);
    m_list.SetCodecId(MEDIA_PARSER::MEDIA_TYPE_H264);
  }
  void TearDown() override {
    m_list.DeletePackets();
    m_list.SetRTPSession(nullptr);
  }
  // The frame's bytes, or the error id GetFrame raised in *error.
  Bytes Take(int* error) {
    *error = 0;
    try {
      RTP::_RTPInfo info{};
      RkAutoRef<MPF::IBuffer> frame = m_list.GetFrame(&m_session, &info);
      MPF_SDK::BufferGuard guard(frame.RawPtr());
      EXPECT_LE(guard.GetDataLength(), guard.GetSize());
      return Bytes(guard.Map(), guard.Map() + guard.GetDataLength());
    } catch (const RK_BASE::RkException& e) {
      *error = e.GetErrorId();
      return {};
    }
  }

  // A single-packet frame whose bytes name its sequence number.
  bool Feed(uint16_t sequence, bool marker = true) {
    return m_list.InsertPacket(Packet(
        sequence, marker, {0x41, static_cast<uint8_t>(sequence >> 8), static_cast<uint8_t>(sequence)}));
  }
  static Bytes FrameOf(std::initializer_list<uint16_t> sequences) {
    Bytes out;
    for (const uint16_t s : sequences)
      out.insert(out.end(), {0, 0, 0, 1, 0x41, static_cast<uint8_t>(s >> 8), static_cast<uint8_t>(s)});
    return out;
  }
  // A list that gave out `last` and holds nothing.
  void StartAfter(uint16_t last) {
    m_list.DeletePackets();
    m_list.ResetSeqeunceNo();
    m_owner = rtptest::FakeListOwner();
    ASSERT_TRUE(Feed(last));
    int error = 0;
    ASSERT_EQ(Take(&error), FrameOf({last}));
    ASSERT_EQ(error, 0);
  }

  rtptest::FakeListOwner m_owner;
  RTSPAUX::RTPSession m_session;
  RTP::ReceiverRTPPacketsList m_list{&m_owner};
};

// The buffer asked for holds payload + 4 bytes per packet; a packet that would pass what the buffer
// holds fails the frame with -50 before a byte of it is written, and the rest of its frame goes.
TEST_F(ReceiverRTPPacketsListTest, FrameNeverPassesItsBuffer) {
  const Bytes sps = {0x67, 0x42, 0x00};
  const struct {
    const char* what;
    std::vector<std::pair<bool, Bytes>> packets;  // marker, payload
    unsigned shortBy;
    int error;
    Bytes frame;
  } kCases[] = {
      {"single unit, exact buffer", {{true, {0x41, 1, 2}}}, 0, 0, {0, 0, 0, 1, 0x41, 1, 2}},
      {"single unit, one byte short", {{true, {0x41, 1, 2}}}, 1, -50, {}},
      // Payload + 4 holds two aggregated units, but three need one byte more than that.
      {"two aggregated units",
       {{true, {0x18, 0, 3, 0x67, 0x42, 0, 0, 1, 0x68}}},
       0,
       0,
       {0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 0, 1, 0x68}},
      {"three aggregated units", {{true, {0x18, 0, 1, 0x67, 0, 1, 0x68, 0, 1, 0x06}}}, 0, -50, {}},
      // A start fragment writes payload + 3 bytes, yet must find payload + 4 free.
      {"start fragment, one byte short", {{true, {0x7C, 0x85, 9, 9}}}, 1, -50, {}},
      {"start fragment, exact buffer", {{true, {0x7C, 0x85, 9, 9}}}, 0, 0, {0, 0, 0, 1, 0x65, 9, 9}},
      {"first of two packets too large", {{false, sps}, {true, {0x41}}}, 6, -50, {}},
      // The NAL unit types at the edges of each kind.
      {"type 23 is a single unit", {{true, {0x17, 1}}}, 0, 0, {0, 0, 0, 1, 0x17, 1}},
      {"type 0 is copied as it is", {{true, {0x00, 1}}}, 0, 0, {0x00, 1}},
      {"type 30 is copied as it is", {{true, {0x1E, 1}}}, 0, 0, {0x1E, 1}},
      // An aggregation whose size field is all that is left appends nothing for it.
      {"aggregation of a size field only", {{true, {0x18, 0x00, 0x05}}}, 0, 0, {}},
      {"two bytes left after a unit",
       {{true, {0x18, 0x00, 0x01, 0x67, 0x00, 0x00}}},
       0,
       0,
       {0, 0, 0, 1, 0x67}},
      // STAP-B: the header and the 16-bit decoding order number go before the first size.
      {"STAP-B", {{true, {0x19, 0xAB, 0xCD, 0x00, 0x01, 0x68}}}, 0, 0, {0, 0, 0, 1, 0x68}},
  };
  uint16_t sequence = 1;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    m_owner.shortBy = c.shortBy;
    for (const auto& p : c.packets) ASSERT_TRUE(m_list.InsertPacket(Packet(sequence++, p.first, p.second)));
    int error = 0;
    EXPECT_EQ(Take(&error), c.frame);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(m_list.GetPacketCount(), 0u);
  }
}

// Whole packets count against the limit; only a total above it drops frames, whole and from the front,
// each one told to the owner.
TEST_F(ReceiverRTPPacketsListTest, ByteLimitDropsWholeFramesAboveIt) {
  const Bytes payload(88, 0x41);  // 100-byte packets
  for (const unsigned limit : {400u, 399u}) {
    SCOPED_TRACE(limit);
    m_list.DeletePackets();
    m_list.ResetSeqeunceNo();
    m_owner.framesDeleted = 0;
    m_list.SetMaxListSize(limit);
    for (uint16_t s = 1; s <= 4; ++s) ASSERT_TRUE(m_list.InsertPacket(Packet(s, s % 2 == 0, payload)));
    EXPECT_EQ(m_owner.framesDeleted, limit == 400 ? 0u : 1u);
    EXPECT_EQ(m_list.GetPacketCount(), limit == 400 ? 4u : 2u);
    EXPECT_EQ(m_list.GetSize(), limit == 400 ? 400u : 200u);
  }
}

// A repeat of a packet still waiting is taken (true) but not stored twice.
TEST_F(ReceiverRTPPacketsListTest, ADuplicateIsNotStoredTwice) {
  ASSERT_TRUE(Feed(7, false));
  EXPECT_TRUE(Feed(7, false));
  EXPECT_EQ(m_list.GetPacketCount(), 1u);
  ASSERT_TRUE(Feed(8));
  int error = 0;
  EXPECT_EQ(Take(&error), FrameOf({7, 8}));
}

// While the sequence is unset, a packet goes behind the last one it is less than the window
// ahead of; one exactly the window ahead of all goes to the front.
TEST_F(ReceiverRTPPacketsListTest, PlacementBeforeTheSequenceIsKnown) {
  m_list.SetMaxFutureSequenceNoOffset(16);
  for (const uint16_t ahead : {15, 16}) {
    SCOPED_TRACE(ahead);
    m_list.DeletePackets();
    m_list.ResetSeqeunceNo();
    ASSERT_TRUE(Feed(500));
    ASSERT_TRUE(Feed(static_cast<uint16_t>(500 + ahead)));
    int error = 0;
    const Bytes first = Take(&error);
    EXPECT_EQ(first, FrameOf({static_cast<uint16_t>(ahead == 15 ? 500 : 500 + ahead)}));
    Take(&error);
  }
}

// The first header-extension element of a frame, field by field: ID in the high nibble, length
// minus one in the low, and never a byte past the extension, even when the element claims more.
TEST_F(ReceiverRTPPacketsListTest, HeaderExtensionIsReadWithinItsBytes) {
  const struct {
    const char* what;
    uint16_t profile;
    Bytes extension;
    uint8_t flags;
    uint8_t id;
    uint8_t length;
    Bytes data;
  } kCases[] = {
      {"one byte", 0xBEDE, {0x10, 0x01, 0x00, 0x00}, 0x02, 1, 1, {0x01}},
      {"nibbles",
       0xBEDE,
       {0x3A, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7},
       0x02,
       3,
       11,
       {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}},
      {"claims more than the extension", 0xBEDE, {0x2F, 0xA1, 0xA2, 0xA3}, 0x02, 2, 16, {0xA1, 0xA2, 0xA3}},
      {"another profile", 0xBEDF, {0x10, 0x01, 0x00, 0x00}, 0x00, 0, 0, {}},
  };
  uint16_t sequence = 1;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Bytes d = Datagram(sequence++, true, {});
    d[0] |= 0x10;
    d[1] = static_cast<uint8_t>(0x80 | 97);
    const size_t words = c.extension.size() / 4;
    d.insert(d.end(), {static_cast<uint8_t>(c.profile >> 8), static_cast<uint8_t>(c.profile), 0,
                       static_cast<uint8_t>(words)});
    d.insert(d.end(), c.extension.begin(), c.extension.end());
    d.insert(d.end(), {0x41, 0xEE});  // the payload, right after the extension
    ASSERT_TRUE(m_list.InsertPacket(RTSPAUX::RTPPacket::Parse(d.data(), d.size(), timeval{1, 0})));
    RTP::_RTPInfo info{};
    std::memset(&info, 0x5A, sizeof info);
    RkAutoRef<MPF::IBuffer> frame = m_list.GetFrame(&m_session, &info);
    EXPECT_EQ(info.flags & ~RTP::kRtpInfoDiscontinuity, c.flags);
    EXPECT_EQ(info.payloadType, 97);
    EXPECT_EQ(info.extensionId, c.id);
    EXPECT_EQ(info.extensionLength, c.length);
    Bytes expected = c.data;
    expected.resize(16, 0);
    EXPECT_EQ(Bytes(info.extensionData, info.extensionData + 16), expected);
  }
}

// Ahead of the last packet given out, a packet is taken up to the window and within half the
// sequence space; a repeat of the last one is refused.
TEST_F(ReceiverRTPPacketsListTest, SequenceWindowEdges) {
  const struct {
    unsigned short window;
    uint16_t ahead;
    bool taken;
  } kCases[] = {
      {16, 16, true}, {16, 17, false}, {40000, 32768, true}, {40000, 32769, false}, {3000, 0, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.window << " " << c.ahead);
    m_list.DeletePackets();
    m_list.ResetSeqeunceNo();
    m_list.SetMaxFutureSequenceNoOffset(c.window);
    ASSERT_TRUE(m_list.InsertPacket(Packet(65530, true, {0x41})));
    int error = 0;
    Take(&error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(m_list.InsertPacket(Packet(static_cast<uint16_t>(65530 + c.ahead), true, {0x41})), c.taken);
    EXPECT_EQ(m_list.GetPacketCount(), c.taken ? 1u : 0u);
  }
}

// A sender that restarts its numbering beyond the window ahead or the misorder window behind: its
// first packet is refused, the second starts the new base. What the list held goes, each complete
// frame with its push-frame command, and the first frame out reports the refused packet missing.
TEST_F(ReceiverRTPPacketsListTest, ARestartedSenderIsFollowedFromItsSecondPacket) {
  const struct {
    const char* what;
    uint16_t last;
    uint16_t restart;
  } kCases[] = {
      {"far ahead", 1000, 9802},       {"one past the window", 1000, 4001},
      {"far behind", 20000, 15000},    {"one past the misorder window", 5000, 4899},
      {"onto the wrap", 30000, 65535}, {"across the wrap", 60000, 10000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StartAfter(c.last);
    // Held from before: one complete frame and the start of another.
    ASSERT_TRUE(Feed(static_cast<uint16_t>(c.last + 1)));
    ASSERT_TRUE(Feed(static_cast<uint16_t>(c.last + 2), false));
    const auto r = [&](int k) { return static_cast<uint16_t>(c.restart + k); };
    EXPECT_FALSE(Feed(r(0)));
    EXPECT_EQ(m_list.GetPacketCount(), 2u);
    EXPECT_EQ(m_owner.framesDeleted, 0u);
    EXPECT_TRUE(Feed(r(1)));
    EXPECT_EQ(m_list.GetPacketCount(), 1u);
    EXPECT_EQ(m_owner.framesDeleted, 1u);
    EXPECT_TRUE(Feed(r(2)));
    int error = 0;
    EXPECT_EQ(Take(&error), FrameOf({r(1)}));
    EXPECT_EQ(Take(&error), FrameOf({r(2)}));
    EXPECT_EQ(error, 0);
    ASSERT_FALSE(m_owner.missing.empty());
    EXPECT_EQ(m_owner.missing.back(), r(0));
  }
}

// Jumps that never run in sequence, or that the stream itself interrupts, never move the base: the
// stream goes on as if they had not come. A burst that does run in sequence takes the base, and the
// real stream takes it back with its second packet.
TEST_F(ReceiverRTPPacketsListTest, StrayPacketsNeverMoveTheBase) {
  StartAfter(100);
  EXPECT_FALSE(Feed(9000));
  EXPECT_TRUE(Feed(101));
  EXPECT_FALSE(Feed(9001));  // the stream came between: a new probation, not a confirmation
  for (int k = 0; k < 50; ++k) EXPECT_FALSE(Feed(static_cast<uint16_t>(20000 + 7 * k)));
  EXPECT_TRUE(Feed(102));
  // Within the misorder window packets are late, even two in sequence.
  EXPECT_FALSE(Feed(0));
  EXPECT_FALSE(Feed(1));
  int error = 0;
  EXPECT_EQ(Take(&error), FrameOf({101}));
  EXPECT_EQ(Take(&error), FrameOf({102}));
  EXPECT_EQ(m_owner.framesDeleted, 0u);
  EXPECT_TRUE(m_owner.missing.empty());

  // A hostile burst in sequence (its frames go out like any other), then the real stream again.
  for (uint16_t s = 40000; s < 40010; ++s) Feed(s);
  while (m_list.GetPacketCount() != 0) Take(&error);
  std::vector<uint16_t> delivered;
  for (uint16_t s = 103; s < 113; ++s) {
    Feed(s);
    while (m_list.GetPacketCount() != 0) {
      const Bytes frame = Take(&error);
      if (frame.size() == 7) delivered.push_back(static_cast<uint16_t>((frame[5] << 8) | frame[6]));
    }
  }
  EXPECT_EQ(delivered, (std::vector<uint16_t>{104, 105, 106, 107, 108, 109, 110, 111, 112}));
}

}  // namespace
