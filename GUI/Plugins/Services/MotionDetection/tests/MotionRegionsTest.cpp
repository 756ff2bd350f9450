// MotionRegionsTest.cpp: the motion region records, the block grid and their conversion to and
// from the device's region lists.
#include "MotionDeviceAsync.h"
#include "MotionRegionInfo.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/MDRegion.h"
#include "System/MDRegionList.h"
#include "System/MotionGrid.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZentorrLoader.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

template <class T>
T* NewValue() {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(T::Guid(), &object, 1);
  return static_cast<T*>(object);
}

struct ListHolder {
  MDRegionList* list = NewValue<MDRegionList>();
  ~ListHolder() { list->Release(-1); }
};

/// A region over the rectangle with every cell of its mask set.
MDRegion* FullRegion(const char* name, unsigned top, unsigned left, unsigned bottom, unsigned right,
                     unsigned sensitivity, unsigned threshold) {
  MDRegion* region = NewValue<MDRegion>();
  region->SetUpperLeft(top, left);
  region->SetLowerRight(bottom, right);
  region->SetSensitivity(sensitivity);
  region->SetThreshold(threshold);
  region->SetName(name);
  std::vector<unsigned char> mask(region->MaskLength(), 0xFF);
  region->SetMask(mask.data(), static_cast<unsigned>(mask.size()));
  return region;
}

std::string Rows(const CMotionGrid& grid) {
  unsigned rows = 0;
  unsigned columns = 0;
  grid.GetGridSize(rows, columns);
  std::string text;
  for (unsigned r = 0; r < rows; ++r) {
    for (unsigned c = 0; c < columns; ++c) text += static_cast<char>('0' + grid.GetValue(r, c));
    text += '|';
  }
  return text;
}

}  // namespace

TEST(MotionRegionInfoTest, ThresholdsConvertBetweenBlocksAndPercent) {
  const struct {
    bool percent;
    unsigned blocks;
    unsigned value;
    unsigned threshold;
    unsigned percentOut;
  } kCases[] = {
      {true, 7, 50, 3, 50},   // 350 / 100, truncated
      {false, 7, 3, 3, 43},   // 42.86 rounded up
      {false, 0, 3, 3, 0},    // no blocks, no percentage
      {false, 10, 5, 5, 50},  // exact: not rounded up
      {true, 0, 40, 0, 40},
  };
  for (const auto& c : kCases) {
    CMotionRegionInfo info;
    info.SetThresholdPercentMode(c.percent);
    info.SetNumBlocks(c.blocks);
    info.SetThreshold(c.value);
    EXPECT_EQ(info.GetNumBlocksThreshold(), c.threshold) << c.value << " of " << c.blocks;
    EXPECT_EQ(info.m_thresholdPercent, c.percentOut) << c.value << " of " << c.blocks;
  }
}

TEST(MotionRegionInfoTest, LimitsAndBlockCountsFollowTheMode) {
  CMotionRegionInfo blocks;
  int min = -1;
  int max = -1;
  blocks.GetThresholdMinMax(min, max);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 0);
  blocks.SetNumBlocks(9);
  EXPECT_EQ(blocks.GetThreshold(), 2u) << "block mode recomputes nothing";

  CMotionRegionInfo percent;
  percent.SetThresholdPercentMode(true);
  percent.GetThresholdMinMax(min, max);
  EXPECT_EQ(min, 2);
  EXPECT_EQ(max, 100);
  percent.SetNumBlocks(9);  // 20 % of 9, truncated
  EXPECT_EQ(percent.GetNumBlocksThreshold(), 1u);
  EXPECT_EQ(percent.GetThreshold(), 20u);
}

TEST(MotionRegionInfoTest, ListsCompareOnlyWhatTheDeviceIsTold) {
  CMotionRegionInfoList a;
  CMotionRegionInfoList b;
  a.Init();
  b.Init();
  b.m_motionRegionInfo[4].m_name = QStringLiteral("Elsewhere");
  b.m_motionRegionInfo[4].m_thresholdPercent = 77;
  b.m_motionRegionInfo[4].m_numBlocks = 12;
  EXPECT_TRUE(a.IsSameAs(b));
  b.m_motionRegionInfo[9].m_threshold = 3;
  EXPECT_FALSE(a.IsSameAs(b));
  b = a;
  b.m_motionRegionInfo[0].m_alarmState = true;
  EXPECT_FALSE(a.IsSameAs(b));
}

TEST(MotionGridTest, AGridBeyondTheBlockLimitIsNoGrid) {
  const struct {
    unsigned rows;
    unsigned columns;
    bool kept;
  } kCases[] = {{1024, 1024, true},
                {1024, 1025, false},
                {1, CMotionGrid::kMaxBlocks, true},
                {1, CMotionGrid::kMaxBlocks + 1, false},
                {0x10000, 0x10000, false},
                {0, 7, true}};
  for (const auto& c : kCases) {
    CMotionGrid grid;
    grid.SetGridSize(c.rows, c.columns);
    unsigned rows = 9;
    unsigned columns = 9;
    grid.GetGridSize(rows, columns);
    EXPECT_EQ(rows, c.kept ? c.rows : 0u) << c.rows << "x" << c.columns;
    EXPECT_EQ(columns, c.kept ? c.columns : 0u) << c.rows << "x" << c.columns;
  }
}

TEST(MotionGridTest, PixelsMapOntoBlocksInsideTheImageOnly) {
  GUI_APP_OR_SKIP();
  // 10 columns over 225 pixels, 6 rows over 150: blocks of 22.5 × 25 pixels.
  QWidget frame;
  frame.resize(235, 160);
  CMotionGrid grid;
  grid.SetGridSize(6, 10);
  grid.SetSensitivityByPixel(1, 0, 0, &frame, 5, 5);
  grid.SetSensitivityByPixel(2, 224, 149, &frame, 5, 5);
  grid.SetSensitivityByPixel(3, 225, 10, &frame, 5, 5);  // one past the image's right edge
  grid.SetSensitivityByPixel(3, 10, 150, &frame, 5, 5);  // one past its bottom
  grid.SetSensitivityByPixel(3, -1, 10, &frame, 5, 5);
  EXPECT_EQ(Rows(grid), "1000000000|0000000000|0000000000|0000000000|0000000000|0000000002|");

  grid.ClearGrid();
  // Corners in any order; the part beyond the image is cut off.
  grid.SetSensitivityByPixelRect(1, 300, 40, 210, 24, &frame, 5, 5);
  EXPECT_EQ(Rows(grid), "0000000001|0000000001|0000000000|0000000000|0000000000|0000000000|");
  EXPECT_EQ(grid.CountUsedBlocks(1), 2u);
  grid.SetSensitivityByPixelRect(2, -50, -50, -1, -1, &frame, 5, 5);
  EXPECT_EQ(grid.CountUsedBlocks(2), 0u);
}

TEST(MotionGridTest, RegionsRoundTripThroughMasks) {
  // Row-major from the upper-left cell, least significant bit first: odd sizes leave a partial
  // last byte, full and empty rectangles and a hole in the middle of one.
  const struct {
    unsigned rows, columns;
    const char* cells;
  } kCases[] = {
      {3, 5, "11000|11000|00000|"},   {5, 7, "0000000|0222220|0220220|0222220|0000000|"},
      {1, 9, "123123123|"},           {7, 3, "333|333|333|333|333|333|333|"},
      {4, 4, "0000|0000|0000|0000|"}, {3, 11, "10000000001|00000000000|10000000001|"},
  };
  for (const auto& c : kCases) {
    CMotionGrid grid;
    grid.SetGridSize(c.rows, c.columns);
    const std::string cells = c.cells;
    unsigned r = 0;
    unsigned col = 0;
    for (char ch : cells) {
      if (ch == '|') {
        ++r;
        col = 0;
        continue;
      }
      grid.SetValue(r, col++, static_cast<unsigned>(ch - '0'));
    }
    ListHolder held;
    ASSERT_EQ(grid.GetRegions(held.list, 0, 1), 1);
    CMotionGrid back;
    back.SetGridSize(c.rows, c.columns);
    for (MDRegion* region : held.list->regions) back.SetRegion(region, 1, region->GetSensitivity());
    EXPECT_EQ(Rows(back), cells);
    EXPECT_EQ(held.list->regions.empty(), grid.CountUsedBlocks(0) == c.rows * c.columns);
  }
}

// The mask's bytes themselves: a round trip alone would pass with both sides in the other bit order
// or walking columns first.
TEST(MotionGridTest, TheMaskIsRowMajorFromTheUpperLeftLeastSignificantBitFirst) {
  CMotionGrid grid;
  grid.SetGridSize(3, 5);
  // Cells 0 and 1 of row 0, cell 4 of row 1 (bit 9), cell 0 of row 2 (bit 10).
  grid.SetValue(0, 0, 1);
  grid.SetValue(0, 1, 1);
  grid.SetValue(1, 4, 1);
  grid.SetValue(2, 0, 1);
  ListHolder held;
  ASSERT_EQ(grid.GetRegions(held.list, 0, 1), 1);
  ASSERT_EQ(held.list->regions.size(), 1u);
  unsigned char* bytes = nullptr;
  unsigned int length = 0;
  held.list->regions.front()->GetMask(&bytes, &length);
  const std::unique_ptr<unsigned char[]> mask(bytes);
  ASSERT_EQ(length, 2u);
  EXPECT_EQ(mask[0], 0x03);
  EXPECT_EQ(mask[1], 0x06);
}

TEST(MotionGridTest, ARegionIsClippedToTheGridAndItsMask) {
  CMotionGrid grid;
  grid.SetGridSize(3, 3);
  MDRegion* region = FullRegion("Region1", 1, 1, 9, 9, 50, 2);  // reaches far past the grid
  EXPECT_EQ(grid.SetRegion(region, 1, 4), 1);
  EXPECT_EQ(Rows(grid), "000|044|044|");
  EXPECT_EQ(grid.SetRegion(nullptr, 1, 4), 0);
  region->Release(-1);
}

TEST(MotionRegionListTest, DeviceRegionsFillTheirNamedRecordThenTheLowestFreeOne) {
  CMotionGrid grid;
  grid.SetGridSize(6, 8);
  ListHolder held;
  held.list->regions.push_back(FullRegion("Region2", 0, 0, 2, 2, 70, 3));
  held.list->regions.push_back(FullRegion("Door", 3, 4, 5, 8, 30, 5));
  held.list->regions.push_back(FullRegion("Region2", 5, 0, 6, 1, 10, 2));  // record 1 is taken
  CMotionRegionInfoList info;
  ASSERT_TRUE(info.SetRegionList(held.list, grid));
  const CMotionRegionInfo& door = info.m_motionRegionInfo[0];
  const CMotionRegionInfo& second = info.m_motionRegionInfo[1];
  EXPECT_TRUE(door.m_bInUse);
  EXPECT_EQ(door.m_name, QStringLiteral("Region1"));
  EXPECT_EQ(door.m_sensitivity, 30u);
  EXPECT_EQ(door.m_numBlocks, 8u);
  EXPECT_EQ(door.m_threshold, 5u);
  EXPECT_TRUE(second.m_bInUse);
  EXPECT_EQ(second.m_sensitivity, 70u);
  EXPECT_EQ(second.m_numBlocks, 4u);
  EXPECT_FALSE(info.m_motionRegionInfo[2].m_bInUse);
  EXPECT_EQ(Rows(grid), "22000000|22000000|00000000|00001111|00001111|00000000|");

  ListHolder out;
  out.list->regions.push_back(FullRegion("stale", 0, 0, 1, 1, 1, 2));
  ASSERT_TRUE(info.GetRegionList(out.list, grid));
  ASSERT_EQ(out.list->regions.size(), 2u);
  EXPECT_EQ(out.list->regions[0]->GetName(), "Region1");
  EXPECT_EQ(out.list->regions[0]->GetSensitivity(), 30u);
  EXPECT_EQ(out.list->regions[0]->GetThreshold(), 5u);
  EXPECT_EQ(out.list->regions[1]->GetName(), "Region2");
  EXPECT_EQ(out.list->regions[1]->GetSensitivity(), 70u);
  EXPECT_FALSE(info.SetRegionList(nullptr, grid));
  EXPECT_FALSE(info.GetRegionList(nullptr, grid));
}

TEST(MotionRegionListTest, ARegionNumberOutsideTheRecordsFailsButTheOthersComplete) {
  CMotionGrid grid;
  grid.SetGridSize(2, 4);
  grid.SetValue(0, 0, 10);  // the last record
  grid.SetValue(0, 1, 11);  // none
  grid.SetValue(1, 3, 1);
  CMotionRegionInfoList info;
  info.Init();
  info.m_motionRegionInfo[0].m_sensitivity = 61;
  info.m_motionRegionInfo[9].m_sensitivity = 62;
  ListHolder out;
  EXPECT_FALSE(info.GetRegionList(out.list, grid));
  ASSERT_EQ(out.list->regions.size(), 3u);
  EXPECT_EQ(out.list->regions[0]->GetSensitivity(), 61u);
  EXPECT_EQ(out.list->regions[1]->GetSensitivity(), 62u);
  EXPECT_EQ(out.list->regions[1]->GetName(), "Region10");
  EXPECT_EQ(out.list->regions[2]->GetSensitivity(), 11u) << "left as the grid made it";
}

TEST(MotionDeviceAsyncTest, WithoutAControlPointTheBindingFailsAtOnceWithItsId) {
  GUI_APP_OR_SKIP();
  // No factory catalogue is read in this program: there is no control point.
  struct Witness : QObject {
    bool event(QEvent* e) override {
      if (e->type() == static_cast<QEvent::Type>(ZtGuiEvent::kMotionDeviceStatus)) {
        const auto* update = static_cast<CMotionDeviceUpdateEvent*>(e);
        seen.push_back({update->m_status, update->m_uniqueId});
      }
      return QObject::event(e);
    }
    std::vector<std::pair<unsigned, unsigned>> seen;
  } witness;
  CMotionDeviceAsync sink;
  sink.Init(&witness);
  COnlineDeviceObj camera(QStringLiteral("uuid:cam"), QString(), ZtStringMap(), ZtStringMap());
  camera.SetURLBase(QStringLiteral("http://127.0.0.1:9/desc.xml"));
  EXPECT_EQ(sink.SetAgent(&camera, 17), -5);
  QCoreApplication::sendPostedEvents(&witness);
  ASSERT_EQ(witness.seen.size(), 1u);
  EXPECT_EQ(witness.seen[0],
            std::make_pair(static_cast<unsigned>(CMOTIONDEVICEASYNC_STATUS_INIT_FAILED), 17u));
  EXPECT_FALSE(sink.HasAgent());
  MDRegionList* list = nullptr;
  EXPECT_EQ(sink.AllocMDRegionList(&list), -1) << "nothing is made while unbound";
}
