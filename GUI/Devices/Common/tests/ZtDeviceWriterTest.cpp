// The lamp writer of a key event: which rows it writes, how, and to which node, as the simulated
// bus records the requests.
#include "System/IZtDeviceWriter.h"
#include "System/ZtDeviceEvents.h"
#include "System/ZtHidSys.h"
#include "ZtTesting/FakeHidBus.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kNode = "/dev/varno/kbd-shuttle";
const char* const kOther = "/dev/varno/kbd-keyboard";
const auto kKey = static_cast<Ostrel::KeyType>(0x31);

class ZtDeviceWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_bus.AddHidNode(kNode, 0x211);
    m_bus.AddHidNode(kOther, 0x20F);
    ZtHidSetSystem(&m_bus.ZtHid());
    m_other = static_cast<ZTDEVICEHANDLE>(m_bus.ZtHid().Open(kOther, O_RDWR));
    m_node = static_cast<ZTDEVICEHANDLE>(m_bus.ZtHid().Open(kNode, O_RDWR));
    m_writer = new ZtDeviceWriter(m_node, m_rows, 4);
  }
  void TearDown() override {
    m_writer->Release(-1);
    ZtHidSetSystem(nullptr);
  }

  hidsim::FakeHidBus m_bus;
  ZTDEVICEHANDLE m_node = -1;
  ZTDEVICEHANDLE m_other = -1;
  OstrelCtrlMapping m_rows[4] = {{0x1, 0x90001, kKey, 0, Ostrel::MONO_LIGHT, 2, 0, 0},
                                 {0x2, 0x90002, kKey, 0, Ostrel::NO_LIGHT, 0, 0, 0},
                                 {0x4, 0x90003, kKey, 0, Ostrel::COLOR_LIGHT, 1, 7, 4},
                                 {0x4, 0x90004, kKey, 0, Ostrel::COLOR_LIGHT, 1, 8, 9}};
  ZtDeviceWriter* m_writer = nullptr;

  size_t Mark() { return m_bus.Requests(kNode).size(); }
};

TEST_F(ZtDeviceWriterTest, LampsAreStoredRawAndWrittenAtOnceOrQueued) {
  struct Case {
    uint32_t button;
    uint8_t color;
    bool autoSync;
    E_RESULT result;
    std::vector<std::string> seen;
  };
  const std::vector<Case> cases = {
      // An on/off lamp keeps the raw colour code.
      {0x1, 6, true, 1, {"u 2,0=6", "r", "r"}},
      // No lamp: the value is stored, nothing is written.
      {0x2, 3, true, 1, {}},
      // Queued only; the first row of a key bit is the one found.
      {0x4, 2, false, 1, {}},
      // A bit no row has, and the last bit past the table.
      {0x10, 1, true, 0, {}},
      {0x8, 1, true, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const size_t from = Mark();
    EXPECT_EQ(m_writer->SetLightOn(c.button, c.color, c.autoSync), c.result);
    EXPECT_EQ(m_bus.LampWrites(kNode, from), c.seen);
  }
  EXPECT_EQ(m_rows[0].value, 6);
  EXPECT_EQ(m_rows[1].value, 3);
  EXPECT_EQ(m_rows[2].value, 2);
  EXPECT_EQ(m_rows[3].value, 9);
  EXPECT_TRUE(m_bus.LampWrites(kOther).empty());
}

TEST_F(ZtDeviceWriterTest, AnImmediateWriteDropsWhatWasQueued) {
  m_writer->SetLightOn(0x4, 2, false);
  m_writer->SetLightOn(0x1, 1, true);
  size_t from = Mark();
  m_writer->Apply();
  EXPECT_EQ(m_bus.LampWrites(kNode, from), (std::vector<std::string>{"r"}));

  m_writer->SetLightOn(0x4, 3, false);
  from = Mark();
  m_writer->Apply();
  EXPECT_EQ(m_bus.LampWrites(kNode, from), (std::vector<std::string>{"u 1,7=3", "r", "r"}));
  // Apply empties the queue.
  from = Mark();
  m_writer->Apply();
  EXPECT_EQ(m_bus.LampWrites(kNode, from), (std::vector<std::string>{"r"}));
}

TEST_F(ZtDeviceWriterTest, SyncSendsEveryLampRowInOrderAndBrightnessAddressesItsOwnNode) {
  m_rows[0].value = 1;
  EXPECT_EQ(m_writer->SyncLights(), 1);
  EXPECT_EQ(m_bus.LampWrites(kNode), (std::vector<std::string>{"u 2,0=1", "u 1,7=4", "u 1,8=9", "r", "r"}));

  const size_t from = Mark();
  for (int32_t unit : {-1, 527, 528}) EXPECT_EQ(m_writer->SetDeviceBrightness(200, unit), 1);
  EXPECT_EQ(m_bus.LampWrites(kNode, from),
            (std::vector<std::string>{"u 0,0=200", "r", "r", "u 0,0=200", "r", "r", "u 0,0=200", "r", "r"}));
  EXPECT_TRUE(m_bus.LampWrites(kOther).empty());
  EXPECT_EQ(m_writer->ostrelButtonIDXFromInternalButtonID(0x4), 2u);
  EXPECT_EQ(m_writer->ostrelButtonIDXFromInternalButtonID(0x40), 4u);
  EXPECT_EQ(m_writer->DeviceHandle(), m_node);
}

// A stand-in writer has no context: lamps fail, the rest does nothing.
class Blank : public ZtDeviceWriter {};

TEST(ZtDeviceWriterBlank, WithoutAContextNothingIsWritten) {
  auto* writer = new Blank();
  EXPECT_EQ(writer->SetLightOn(1, 1, true), 0);
  EXPECT_EQ(writer->SyncLights(), 1);
  EXPECT_EQ(writer->SetDeviceBrightness(1, -1), 1);
  writer->Apply();
  EXPECT_EQ(writer->Release(-1), 0);
}

}  // namespace
