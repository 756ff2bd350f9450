// ConsoleKeyboardPath.h: the console keyboard's whole key path for tests of widgets that take keys.
// Key records written into the units of a simulated HID bus are read by the HID reader,
// translated by the keyboard plug-in made through the factory beside the real HID manager, and
// posted by the manager to the focus widget. Link FakeHidBus and call
// zt_use_console_keyboard_path(<test>) on the test target.
#ifndef ZT_TESTS_CONSOLE_KEYBOARD_PATH_H
#define ZT_TESTS_CONSOLE_KEYBOARD_PATH_H

#include "System/Factory.h"
#include "System/ZtHidSys.h"
#include "System/ZtPlugin.h"
#include "ZtTesting/FakeHidBus.h"

#include <GuiTesting/GuiTestHost.h>
#include <QString>
#include <linux/hiddev.h>

#include <cstdint>
#include <initializer_list>

class ConsoleKeyboardPath {
 public:
  static constexpr const char* kKeyUnit = "/dev/varno/kbd-keyboard";
  static constexpr const char* kJogShuttleUnit = "/dev/varno/kbd-shuttle";
  static constexpr const char* kJoystickUnit = "/dev/varno/kbd-joystick";

  /// Brings the keyboard up from the keyboard device directory's catalogue and then reads
  /// `catalogue` again, so that the test's own plug-ins keep coming from it.
  explicit ConsoleKeyboardPath(const QString& catalogue) {
    m_bus.AddHidNode(kKeyUnit, 0x20F);
    m_bus.AddHidNode(kJogShuttleUnit, 0x211);
    m_bus.AddHidNode(kJoystickUnit, 0x210);
    ZtHidSetSystem(&m_bus.ZtHid());
    if (CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_KEYBOARD_CATALOGUE))) {
      m_keyboard = CFactory::Instance()->GetPlugin("LMXKb");
      m_hotplug = CFactory::Instance()->GetExistingPlugin("HotplugKbd");
    }
    CFactory::Instance()->InitializeFrom(catalogue);
    m_ready =
        m_keyboard != nullptr && m_hotplug != nullptr &&
        GuiTestHost::WaitFor(
            [this] { return Opened(kKeyUnit) && Opened(kJogShuttleUnit) && Opened(kJoystickUnit); }, 10);
    GuiTestHost::RunPostedEvents();
  }
  ~ConsoleKeyboardPath() {
    // Ours and the factory's reference of each; the hotplug device gives the keyboard its last.
    for (IZtPlugin* p : {m_keyboard, m_hotplug}) {
      if (p == nullptr) continue;
      p->Release(-1);
      p->Release(-1);
    }
    GuiTestHost::RunPostedEvents();
    ZtHidSetSystem(nullptr);
  }
  ConsoleKeyboardPath(const ConsoleKeyboardPath&) = delete;
  ConsoleKeyboardPath& operator=(const ConsoleKeyboardPath&) = delete;

  /// The keyboard came up and its three units are open.
  bool Ready() const { return m_ready; }
  /// The key of `usage` (0x90001 + its row in the keyboard's key table) pressed and let go, on the
  /// unit that carries it.
  void Press(uint32_t usage) { m_bus.Feed(UnitOf(usage), {{usage, 1}, {usage, 0}}); }
  /// The key of `usage` held (1) or let go (0).
  void Hold(uint32_t usage, int down) { m_bus.Feed(UnitOf(usage), {{usage, down}}); }
  /// One sample of the axis `usage` (joystick 0x10030 to 0x10032, shuttle 0x10037, jog 0x10038).
  void Move(uint32_t usage, int value) { m_bus.Feed(UnitOf(usage), {{usage, value}}); }
  /// The unit whose records carry `usage`, as the keyboard's hardware splits its keys and axes.
  static const char* UnitOf(uint32_t usage) {
    if (usage == 0x10037 || usage == 0x10038) return kJogShuttleUnit;
    if (usage < 0x90000) return kJoystickUnit;
    if (usage <= 0x90010) return kKeyUnit;
    return usage <= 0x90019 ? kJogShuttleUnit : kJoystickUnit;
  }
  hidsim::FakeHidBus& Bus() { return m_bus; }

 private:
  bool Opened(const char* path) {
    for (const auto& r : m_bus.Requests(path))
      if (r.request == HIDIOCGDEVINFO) return true;
    return false;
  }

  hidsim::FakeHidBus m_bus{hidsim::FakeHidBus::Clock::kReal};
  IZtPlugin* m_keyboard = nullptr;
  IZtPlugin* m_hotplug = nullptr;
  bool m_ready = false;
};

#endif  // ZT_TESTS_CONSOLE_KEYBOARD_PATH_H
