// SimDevice.cpp: runs a device from a description with the chosen simulated managers attached.
//
//   SimDevice <description> <address> [lens] [positioning] [schedule] [script] [nvr] ...
//
// Run from the device directory (Private/Libmap.xml); ends on SIGINT or
// SIGTERM like any device process, with the device's exit code.
#include "System/ConfigurationSimulation.h"
#include "System/LensSimulation.h"
#include "System/PositioningSimulation.h"
#include "System/RecordingScheduleSimulation.h"
#include "System/ScriptControlSimulation.h"
#include "System/SimServiceManager.h"
#include "System/ZentorrDevice.h"

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <description> <address> [lens] [positioning] [schedule] [script] [nvr]\n",
                 argv[0]);
    return 2;
  }
  auto* manager = new devsim::SimServiceManager();
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "lens") == 0) {
      manager->Attach(std::make_shared<devsim::LensSimulation>());
    } else if (std::strcmp(argv[i], "positioning") == 0) {
      manager->Attach(std::make_shared<devsim::PositioningSimulation>());
    } else if (std::strcmp(argv[i], "schedule") == 0) {
      manager->Attach(std::make_shared<devsim::RecordingScheduleSimulation>());
    } else if (std::strcmp(argv[i], "script") == 0) {
      manager->Attach(std::make_shared<devsim::ScriptControlSimulation>());
    } else if (std::strcmp(argv[i], "nvr") == 0) {
      manager->Attach(std::make_shared<devsim::NVRConfigurationSimulation>());
    } else {
      std::fprintf(stderr, "unknown simulation %s\n", argv[i]);
      manager->Release(-1);
      return 2;
    }
  }
  auto* device = new ZentorrDevice();
  device->SetServiceManager(manager);
  const int code = device->Run(argv[1], argv[2], 0, nullptr);
  device->Release(-1);
  manager->Release(-1);
  return code;
}
