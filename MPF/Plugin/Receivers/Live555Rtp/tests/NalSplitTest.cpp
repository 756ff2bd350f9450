#include "NalSplit.h"

#include <gtest/gtest.h>

#include <vector>

using VARNO_RECEIVER_LIVE555_RTP_PLUGIN::BeginsPicture;

// The first slice is told by the byte after the NAL header: the unit must reach that byte. Each
// case's bytes are followed by one that would say "first slice", outside the length given.
TEST(NalSplitTest, APictureBeginsWhereTheSliceAfterItsStartCodeHasFirstMacroblockZero) {
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;
    bool begins;
  } cases[] = {
      {"4-byte start, first slice", {0, 0, 0, 1, 0x65, 0x88}, true},
      {"4-byte start, later slice", {0, 0, 0, 1, 0x65, 0x41}, false},
      {"4-byte start, no slice byte", {0, 0, 0, 1, 0x65}, false},
      {"3-byte start, first slice", {0, 0, 1, 0x65, 0x88}, true},
      {"3-byte start, later slice", {0, 0, 1, 0x65, 0x7F}, false},
      {"3-byte start, no slice byte", {0, 0, 1, 0x65}, false},
      {"start code alone", {0, 0, 0, 1}, false},
      {"empty", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> buffer = c.bytes;
    buffer.push_back(0xFF);
    EXPECT_EQ(BeginsPicture(buffer.data(), static_cast<unsigned>(c.bytes.size())), c.begins);
  }
}
