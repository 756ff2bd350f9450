// RelayConfigRoad.h: the relay agent's road: the agents' bench device, reached through the engine's
// factory, the agent "GuiRelayCfgAg" and a device object of the bench device.
#ifndef ZT_GUIAGENTS_RELAYCONFIGROAD_H
#define ZT_GUIAGENTS_RELAYCONFIGROAD_H

#include "AgentBench/AgentBench.h"
#include "GuiRelayCfgAg.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

class COnlineDeviceObj;

/// Each case: the bench started, the factory on the test device directory's catalogue (its
/// control point hands out the bench's device agents), the operator "op-7" in the session, the
/// echo program one that always answers, the agent, an online device object of the bench device
/// and the debug lines written from then on.
class RelayConfigRoad : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// The debug lines since the last call.
  static QStringList TakeDebugLines();
  /// What the bench's services were asked since the last call.
  std::vector<agenttest::Recorded> TakeRecords();

  agenttest::AgentBench bench;
  IZtPlugin* plugin = nullptr;
  CGuiRelayCfgAg* agent = nullptr;
  std::unique_ptr<COnlineDeviceObj> device;

 private:
  size_t m_seen = 0;
};

/// Each case: a device on the device runtime whose root hosts the alarm relay configuration service
/// plug-in over a simulated manager, reached through the engine's factory as above; the agent and
/// an online device object of the device. The simulated manager's state is the test's to read.
class AlarmRelayDeviceRoad : public ::testing::Test {
 protected:
  AlarmRelayDeviceRoad();
  ~AlarmRelayDeviceRoad() override;
  void SetUp() override;
  void TearDown() override;
  /// The configuration the simulated manager holds, in its XML form.
  std::string Held() const;
  /// Makes the simulated manager hold `xml`.
  void Hold(const std::string& xml);

  IZtPlugin* plugin = nullptr;
  CGuiRelayCfgAg* agent = nullptr;
  std::unique_ptr<COnlineDeviceObj> device;

 private:
  struct Host;
  std::unique_ptr<Host> m_host;
};

#endif
