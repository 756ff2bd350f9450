// StreamControlRoad.h: the stream control agent's road: the agents' bench device, reached through the
// engine's factory, the agent "GuiStreamControlAg" and a device object of the bench device.
#ifndef ZT_GUIAGENTS_STREAMCONTROLROAD_H
#define ZT_GUIAGENTS_STREAMCONTROLROAD_H

#include "AgentBench/AgentBench.h"
#include "GuiStreamControlAg.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

class COnlineDeviceObj;

/// Each case: the bench started, the factory on the test device directory's catalogue (its
/// control point hands out the bench's device agents), the operator "op-7" in the session, the
/// echo program one that always answers, the agent, an online device object of the bench device
/// and the debug lines written from then on.
class StreamControlRoad : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// The debug lines since the last call.
  static QStringList TakeDebugLines();
  /// What the bench's services were asked since the last call.
  std::vector<agenttest::Recorded> TakeRecords();

  agenttest::AgentBench bench;
  IZtPlugin* plugin = nullptr;
  CGuiStreamControlAg* agent = nullptr;
  std::unique_ptr<COnlineDeviceObj> device;

 private:
  size_t m_seen = 0;
};

#endif
