// The console keyboard's and the recorder panel's pacing and lamp pauses: a joystick held and
// sampled at 1 kHz for 2 s, the events that reach a subscriber per second against each device's
// limit (10 a second on the keyboard, 4 on the panel), interleaved; a template of 26 lamps applied
// and all lamps turned off, against the pauses the lamps are owed (1 ms per immediate write and per
// Apply).
#include "../GUI/Devices/DVRCtrl/DVRCtrl.h"
#include "../GUI/Devices/LMXKb/LMXKbd.h"
#include "RatioReporter.h"
#include "System/ZtHidEvents.h"
#include "System/ZtHidSys.h"
#include "ZtTesting/FakeHidBus.h"

#include <QApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

class Counter : public IZtDeviceClient {
 public:
  void OnKeyDown(ZtKeyEvent*) override {}
  void OnKeyUp(ZtKeyEvent*) override {}
  void OnKeyPress(ZtKeyEvent*) override {}
  void OnMouseMove(ZtMouseEvent*) override {}
  void OnMouseDown(ZtMouseEvent*) override {}
  void OnMouseUp(ZtMouseEvent*) override {}
  void OnJoystick(ZtJoystickEvent*) override { ++events; }
  void OnJog(ZtJogShuttleEvent*) override {}
  void OnShuttle(ZtJogShuttleEvent*) override {}
  std::atomic<int> events{0};
};

// Events per second a subscriber saw while the stick was held off centre for 2 s, sampled each
// millisecond (the value wanders outward and back as a hand holds it).
double HeldStick(IZtDevice& device, uint32_t usage) {
  Counter counter;
  device.AddClient(-1, 0x08, &counter);
  device.SetMode(Ostrel::UI);
  const auto start = std::chrono::steady_clock::now();
  auto next = start;
  int i = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
    const HIDDEVEVENT record{usage, 40 + (i++ % 40)};
    ZtRawLinuxHIDEvent event(3, &record);
    device.Notify(&event);
    next += std::chrono::milliseconds(1);
    std::this_thread::sleep_until(next);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  device.RemoveClient(-1, 0x08, &counter);
  return counter.events.load() / seconds;
}

template <class F>
double Ms(F run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  hidsim::FakeHidBus bus;
  for (const auto& n :
       {std::make_pair(lmxkb::kKeyUnitPath, 0x20F), std::make_pair(lmxkb::kJogShuttlePath, 0x211),
        std::make_pair(lmxkb::kJoystickPath, 0x210)})
    bus.AddHidNode(n.first, static_cast<uint16_t>(n.second));
  ZtHidSetSystem(&bus.ZtHid());

  auto* keyboard = new lmxkb::LMXKbd();
  auto* panel = new dvrctrl::DVRCtrl();
  std::vector<double> keyboardRate;
  std::vector<double> panelRate;
  for (int i = 0; i < kRatioSamples; ++i) {
    keyboardRate.push_back(HeldStick(*keyboard, lmxkb::LMXKbJoystickX) / 10.0);
    panelRate.push_back(HeldStick(*panel, dvrctrl::JOYSTICKX) / 4.0);
  }

  keyboard->initialize();
  for (const char* path : {lmxkb::kKeyUnitPath, lmxkb::kJogShuttlePath, lmxkb::kJoystickPath})
    keyboard->addDevice(path);
  keyboard->LoadDefaultTemplates();
  std::vector<double> apply;
  std::vector<double> off;
  for (int i = 0; i < kRatioSamples; ++i) {
    // 26 queued lamps and one Apply: one pause owed.
    apply.push_back(Ms([&] {
                      keyboard->ApplyLightTemplate(Ostrel::DefaultTemplate);
                      keyboard->Apply();
                    }) /
                    1.0);
    // 29 immediate writes and one Apply: 30 pauses owed.
    off.push_back(Ms([&] { keyboard->turnOffLights(); }) / 30.0);
  }

  PrintRatioSpread("keyboard joystick events per second / 10", keyboardRate, " (target: at most 1)");
  PrintRatioSpread("panel joystick events per second / 4", panelRate, " (target: at most 1)");
  PrintRatioSpread("Apply of a 26-lamp template / 1 ms", apply, " (target: about 1, at most 1.3)");
  PrintRatioSpread("turnOffLights / 30 ms", off, " (target: about 1, at most 1.3)");

  delete panel;
  delete keyboard;
  ZtHidSetSystem(nullptr);
  return 0;
}
