// HidflashBench.cpp: hidflash loading one front panel over the simulated HID bus on
// the real clock, against the pauses its protocol fixes for that run.
//
// One front panel older than a 1,500-byte image: the pauses are 1 s after the panel
// is found, 5 s after the switch, 1 s after the boot loader is found (it shows 3 s
// after the switch, within the switch pause, so the first search pass finds it), 2 s
// for it to settle, 50 ms after the start, 40 ms after each of the 100 data reports
// and 50 ms after the end: 13.1 s. The baseline sleeps exactly these pauses. Both
// run A B A B, five samples each; the ratio's target is at most 1.05, which catches
// extra sleeps, retries and waits.
#include "ZtTesting/FakeHidBus.h"
#include "Tools.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kImageSize = 1500;
std::string g_image;

std::vector<long> ProtocolPauses() {
  std::vector<long> pauses = {1000, 5000, 1000, 2000, 50};
  pauses.insert(pauses.end(), kImageSize / 15, 40);
  pauses.push_back(50);
  return pauses;
}

void BM_HidflashOnePanel(benchmark::State& state) {
  for (auto _ : state) {
    hidsim::FakeHidBus bus(hidsim::FakeHidBus::Clock::kReal);
    hidsim::Unit& panel = bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0104);
    std::vector<std::string> args = {"hidflash", g_image, "0", "0", "0"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    const int status = RunHidflash(static_cast<int>(args.size()), argv.data(), bus, stdout);
    if (status != 0 || panel.downloadsFinished != 1) state.SkipWithError("the download failed");
  }
}

void BM_ProtocolPauses(benchmark::State& state) {
  const std::vector<long> pauses = ProtocolPauses();
  for (auto _ : state) {
    for (long ms : pauses) {
      timespec left = {ms / 1000, (ms % 1000) * 1000000L};
      while (nanosleep(&left, &left) != 0 && errno == EINTR) {
      }
    }
  }
}

BENCHMARK(BM_HidflashOnePanel)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProtocolPauses)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

bool WriteImage() {
  char path[] = "/tmp/zt-hidflash-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return false;
  std::vector<unsigned char> image(kImageSize);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i);
  image[8] = 0x0B;
  image[9] = 0x02;
  image[10] = 1;
  image[11] = 5;
  const bool ok = write(fd, image.data(), image.size()) == static_cast<ssize_t>(image.size());
  close(fd);
  g_image = path;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (!WriteImage()) {
    std::fprintf(stderr, "the firmware image could not be written\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const std::vector<double> ratios = InterleavedRatios(
      reporter, "^BM_HidflashOnePanel/", "^BM_ProtocolPauses/", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_HidflashOnePanel", "BM_ProtocolPauses", r); });
  PrintRatioSpread("hidflash, one panel, 1500 bytes / its protocol's pauses", ratios,
                   " (target: at most 1.05)");
  benchmark::Shutdown();
  unlink(g_image.c_str());
  return 0;
}
