// GuiAgentBenchRoad.h: the GUI agents' bench road: the agents' bench device reached through the
// engine's factory, whose bench control point plug-in hands out the bench's device agents, one agent
// plug-in and a device object of the bench device.
#ifndef ZT_GUIAGENTS_TESTING_GUIAGENTBENCHROAD_H
#define ZT_GUIAGENTS_TESTING_GUIAGENTBENCHROAD_H

#include "AgentBench/AgentBench.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class COnlineDeviceObj;
class IZtPlugin;
class ZentorrControlPoint;

namespace guiagenttest {

/// The control point the bench control point plug-in asks next (no reference; null for none).
void SetBenchControlPoint(ZentorrControlPoint* controlPoint);

/// The bench started, the factory on `catalogue` (its control point the bench control point
/// plug-in) with the installation's device types, the operator "op-7" in the session, the echo
/// program one that always answers, and the plug-in `agentName` with one reference for the caller;
/// null, with what failed in `error`, when a step fails.
IZtPlugin* OpenBenchAgent(agenttest::AgentBench& bench, const char* catalogue, const char* agentName,
                          std::string* error);

/// Each case: the bench started, the factory on `catalogue` (its control point the bench control
/// point plug-in), the operator "op-7" in the session, the echo program one that always answers,
/// the plug-in `agentName`, an online device object of the bench device and the debug lines
/// written from then on.
class BenchRoad : public ::testing::Test {
 protected:
  void StartRoad(const char* catalogue, const char* agentName);
  void TearDown() override;
  /// The debug lines since the last call.
  static QStringList TakeDebugLines();
  /// What the bench's services were asked since the last call.
  std::vector<agenttest::Recorded> TakeRecords();
  /// An online camera object of the bench device, set to multicast as the devices page sets it.
  std::unique_ptr<COnlineDeviceObj> MulticastCamera() const;

  agenttest::AgentBench bench;
  IZtPlugin* plugin = nullptr;
  std::unique_ptr<COnlineDeviceObj> device;

 private:
  std::size_t m_seen = 0;
};

}  // namespace guiagenttest

#endif
