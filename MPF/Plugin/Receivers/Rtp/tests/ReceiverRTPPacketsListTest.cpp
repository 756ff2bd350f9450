// ReceiverRTPPacketsListTest.cpp: the packet list alone, with a stand-in owner whose buffers are exactly
// as large as asked for: the frame buffer's bound, the byte limit and the sequence window at their edges.
#include "ReceiverRTPPacketsList.h"

#include "FakeListOwner.h"
#include "MPF/SDK/BufferGuard.h"
#include "RkFoundation/RkException.h"
#include "RtspAux/RtpSession.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
