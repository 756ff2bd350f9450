// PaneltestSim.cpp: paneltest over the simulated bus with the real clock, for the
// terminal test: "PaneltestSim panel|none LOG" writes one line per report the
// panel got ("<ms> <special function code>") to LOG at the end.
#include "ZtTesting/FakeHidBus.h"
#include "Tools.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) return 64;
  hidsim::FakeHidBus bus(hidsim::FakeHidBus::Clock::kReal);
  hidsim::Unit* panel = nullptr;
  if (std::strcmp(argv[1], "panel") == 0) panel = &bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0105);
  const int status = RunPaneltest(bus, STDIN_FILENO, stdout);
  FILE* log = std::fopen(argv[2], "w");
  if (log == nullptr) return 65;
  if (panel != nullptr) {
    for (const hidsim::SentReport& report : panel->sent) {
      const auto code = report.usages.find({1, 1});
      std::fprintf(log, "%lld %d\n", report.atMs, code != report.usages.end() ? code->second : -1);
    }
  }
  std::fclose(log);
  return status;
}
