// hid-dump: prints the changed usages of one hiddev node as the HID reader sees them, one line a
// record ("<usage in hex> <value>"), until interrupted.
#include "System/LinuxHIDReader.h"
#include "System/QuietDevice.h"

#include <signal.h>

#include <cstdio>

namespace {

class Printer : public QuietDevice {
 public:
  // Every node passes all of its usages except the console keyboard's, which pass their own.
  E_RESULT Notify(const ZtRawHIDEvent* event) override {
    std::printf("%#x %d\n", static_cast<unsigned>(event->ID()), static_cast<int>(event->Value()));
    std::fflush(stdout);
    return 1;
  }
  Ostrel::OstrelDeviceMode GetMode() override { return Ostrel::RAW; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hid-dump <node>\n");
    return 2;
  }
  // The reader's thread inherits the blocked signals, so that only sigwait below takes them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  LinuxHIDReader* reader = nullptr;
  if (OstrelCreateHIDReader(&reader) != 1) return 1;
  Printer printer;
  ZTDEVICEHANDLE handle = -1;
  const E_RESULT added = reader->AddDevice(argv[1], &printer, &handle);
  if (added != 1) {
    std::fprintf(stderr, added == -30 ? "no such node\n" : "the node could not be read\n");
    OstrelDestroyHIDReader(reader);
    return 1;
  }
  int signal = 0;
  sigwait(&stop, &signal);
  reader->RemoveDevice(handle);
  OstrelDestroyHIDReader(reader);
  return 0;
}
