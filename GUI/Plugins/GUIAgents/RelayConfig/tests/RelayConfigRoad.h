// RelayConfigRoad.h: the relay agent's roads: the agents' bench device or a device of the device
// runtime, reached through the engine's factory, the agent "GuiRelayCfgAg" and a device object.
#ifndef ZT_GUIAGENTS_RELAYCONFIGROAD_H
#define ZT_GUIAGENTS_RELAYCONFIGROAD_H

#include "GuiAgentBenchRoad.h"
#include "GuiRelayCfgAg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class COnlineDeviceObj;

/// Each case: the bench road on the test device directory's catalogue and its agent.
class RelayConfigRoad : public guiagenttest::BenchRoad {
 protected:
  void SetUp() override {
    StartRoad(ZT_RELAY_AGENT_CATALOGUE, STR_RELAYCFG_AGENT);
    if (plugin != nullptr) agent = static_cast<CGuiRelayCfgAg*>(plugin);
  }

  CGuiRelayCfgAg* agent = nullptr;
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
