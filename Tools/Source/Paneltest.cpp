// Paneltest.cpp: the interactive front-panel test: one key chooses one test of
// lights, keys and alarms, temperatures and voltages, or the watchdog.
#include "Tools.h"

#include <fcntl.h>
#include <linux/hiddev.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace paneltest {
namespace {

constexpr unsigned kVendor = 0x136A;

/// The system's text of `error`.
std::string ErrorText(int error) {
  // This relies on the GNU strerror_r, which returns the text and may leave buf unused. Returning
  // a std::string copies the text before buf goes out of scope.
  char buf[128];
  return strerror_r(error, buf, sizeof buf);
}
const unsigned kProductIds[] = {0x20B};
constexpr unsigned kNodes = 16;

// Nine names for the first nine of the sixteen key and alarm codes; the limits of 9 in
// ShowUsageRef, ShowEvent and ReadValues must follow the length of this table.
const char* const kKeyAlarmStr[] = {"Reset key",          "Fan alarm 1", "Response",
                                    "Configuration mode", "Reboot",      "Default configuration",
                                    "Watchdog",           "Voltage",     "Supply"};
const char* const kTemperatureStr[] = {"Internal temperature", "Board temperature"};
const char* const kVoltageStr[] = {" +5", "+12"};

// Input fields and usage codes of the panel's report.
constexpr int kKeysField = 0;
constexpr int kTemperaturesField = 1;
constexpr int kVoltageField = 2;
constexpr unsigned kKeyUsage = 0x90001;
constexpr unsigned kLastKeyUsage = 0x90010;
constexpr unsigned kTemperatureUsage = 0x10030;
constexpr unsigned kVoltageUsage = 0x10040;

/// Finds the next hiddev node of a listed product.
class CUSB_HIDfind {
 public:
  bool Find(HidSys& sys, int* fd, unsigned* productId, const unsigned* ids, unsigned n) {
    m_index = 0;
    return FindNext(sys, fd, productId, ids, n);
  }

  // Each node number is used up before it is tried, so a later call goes on after the last match,
  // while Find starts again at 0. On success the open descriptor passes to the caller; nodes that
  // don't match are closed here. False means that all sixteen numbers have been tried, and the
  // outputs are then untouched.
  bool FindNext(HidSys& sys, int* fd, unsigned* productId, const unsigned* ids, unsigned n) {
    static const char* const kNames[] = {"/dev/hiddev%d", "/dev/usb/hiddev%d", "/dev/usb/hid/hiddev%d"};
    while (m_index < kNodes) {
      const unsigned number = m_index++;
      int opened = -1;
      // The same node may live under one of three directories, depending on the system; the first
      // path that opens is used.
      for (const char* pattern : kNames) {
        char name[32];
        std::snprintf(name, sizeof name, pattern, number);
        opened = sys.Open(name, O_RDWR);
        if (opened >= 0) break;
      }
      if (opened < 0) continue;
      hiddev_devinfo info = {};
      // The ids in hiddev_devinfo are signed 16-bit numbers. Without the cast an id of 0x8000 or
      // more would be sign-extended and could not equal its unsigned constant.
      if (sys.Ioctl(opened, HIDIOCGDEVINFO, &info) >= 0 && static_cast<uint16_t>(info.vendor) == kVendor) {
        const unsigned product = static_cast<uint16_t>(info.product);
        for (unsigned i = 0; i < n; ++i) {
          if (static_cast<uint16_t>(ids[i]) != product) continue;
          sys.SleepMs(1000);
          *productId = product;
          *fd = opened;
          return true;
        }
      }
      // Reached when the query failed or when vendor or product differ, so a rejected node does
      // not stay open.
      sys.Close(opened);
    }
    return false;
  }

 private:
  uint32_t m_index = 0;
};

/// The open panel: usages, reports and special functions by ioctl.
class CInterface {
 public:
  CInterface(HidSys& sys, FILE* out) : m_sys(sys), m_out(out) {}
  ~CInterface() { Close(); }
  // The object owns its descriptor; a copy would close the same one a second time.
  CInterface(const CInterface&) = delete;
  CInterface& operator=(const CInterface&) = delete;

  // Call this only while no panel is open, since the old descriptor is overwritten and not closed.
  // It stays -1 when nothing is found.
  bool Find(unsigned* productId, const unsigned* ids, unsigned n) {
    m_fd = -1;
    return m_find.Find(m_sys, &m_fd, productId, ids, n);
  }
  // May be called repeatedly: setting -1 makes the destructor's call do nothing after Run has
  // closed the panel.
  void Close() {
    if (m_fd != -1) m_sys.Close(m_fd);
    m_fd = -1;
  }
  ssize_t Read(void* data, unsigned size) { return m_sys.Read(m_fd, data, size); }
  int Ioctl(unsigned long request, void* data) { return m_sys.Ioctl(m_fd, request, data); }

  // Changes only the value held by the hiddev driver; the panel sees it when SendReport is called.
  // This lets the tests set several usages and have them take effect together.
  void SetUsage(int field, int usage, int value) {
    hiddev_usage_ref ref = {};
    ref.report_type = HID_REPORT_TYPE_OUTPUT;
    ref.field_index = static_cast<unsigned>(field);
    ref.usage_index = static_cast<unsigned>(usage);
    ref.value = value;
    Ioctl(HIDIOCSUSAGE, &ref);
  }

  bool SendReport() {
    hiddev_report_info info = {HID_REPORT_TYPE_OUTPUT, 0, 0};
    return Ioctl(HIDIOCSREPORT, &info) >= 0;
  }

  // Puts 255 and then the function code into field 1, the first-half field of the coloured lights,
  // and sends at once. A failed send is printed here, so callers get no result to check.
  void SendSpecialFunction(unsigned char function) {
    SetUsage(1, 0, 255);
    SetUsage(1, 1, function);
    if (!SendReport()) {
      std::fprintf(m_out, "%s, %s", "I/O error", ErrorText(errno).c_str());
      std::fflush(m_out);
    }
  }

  // The six data bytes fill fields 2, 3 and 4 in pairs and must be set first, because
  // SendSpecialFunction sends the report.
  void SendSpecialFunctionWithData(unsigned char function, unsigned char d1, unsigned char d2,
                                   unsigned char d3, unsigned char d4, unsigned char d5, unsigned char d6) {
    SetUsage(2, 0, d1);
    SetUsage(2, 1, d2);
    SetUsage(3, 0, d3);
    SetUsage(3, 1, d4);
    SetUsage(4, 0, d5);
    SetUsage(4, 1, d6);
    SendSpecialFunction(function);
  }

 private:
  HidSys& m_sys;
  FILE* m_out;
  int m_fd = -1;
  CUSB_HIDfind m_find;
};

/// One run of the tool: the terminal, the panel and the tests.
class Tester {
 public:
  Tester(HidSys& sys, int in, FILE* out) : m_sys(sys), m_in(in), m_out(out), m_panel(sys, out) {}

  int Run();

 private:
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// One key, upper-cased; false at the end of input.
  bool ReadKey(int* key);
  /// A key if one is waiting (the rest of the waiting input is discarded).
  bool PollKey(int* key);
  void SetBlocking(bool blocking);
  void ApplyTerminal(const termios& settings);
  void Restore() { ApplyTerminal(m_origTermCtrl); }

  void SendData();
  void BlinkOnOff(int usage);
  void BlinkColour(int colour);
  void LightsOff();
  void LightCheck();
  void TestWatchdog();
  bool SetWatchdogTimer();
  void ForceResponse();
  void ReadValues();
  void ShowUsageRef(const hiddev_usage_ref& ref);
  void ShowEvent(const hiddev_event& event);
  /// A number from one line of input; false at the end of input.
  bool GetNumber(const char* message, int min, int max, int* number);

  HidSys& m_sys;
  int m_in;
  FILE* m_out;
  CInterface m_panel;
  // Stays false when the input is no terminal, for example a pipe; the tool then runs without
  // touching terminal settings.
  bool m_haveTerminal = false;
  termios m_origTermCtrl = {};
  termios m_charTermCtrl = {};
};

void Tester::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(m_out, format, args);
  va_end(args);
  std::fflush(m_out);
}

void Tester::ApplyTerminal(const termios& settings) {
  // TCSAFLUSH also throws away input that was received but not yet read, so keys typed ahead are
  // lost at each change of mode.
  if (m_haveTerminal) tcsetattr(m_in, TCSAFLUSH, &settings);
}

// A read interrupted by a signal is repeated; the end of input and other errors both give false.
// The byte is held as unsigned char because toupper is undefined for negative values other than
// EOF.
bool Tester::ReadKey(int* key) {
  unsigned char c = 0;
  ssize_t got = 0;
  do {
    got = read(m_in, &c, 1);
  } while (got < 0 && errno == EINTR);
  if (got != 1) return false;
  *key = std::toupper(c);
  return true;
}

// Needs non-blocking input, set by SetBlocking(false); otherwise both reads would wait for typing.
// Only the first waiting key counts: after "xt" the answer is X and the t is dropped.
bool Tester::PollKey(int* key) {
  unsigned char c = 0;
  if (read(m_in, &c, 1) != 1) return false;
  unsigned char rest[64];
  while (read(m_in, rest, sizeof rest) > 0) {
  }
  *key = std::toupper(c);
  return true;
}

// The flag belongs to the open file description, which may be shared with the shell that started
// the tool. Each test that switches blocking off therefore has to switch it on again before it
// returns.
void Tester::SetBlocking(bool blocking) {
  const int flags = fcntl(m_in, F_GETFL);
  if (flags >= 0) fcntl(m_in, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

void Tester::SendData() {
  if (!m_panel.SendReport()) Print("Error sending report, error %s\n", ErrorText(errno).c_str());
}

// Different values in the two halves make the light blink. After three seconds both halves are set
// to 0, which turns it off.
void Tester::BlinkOnOff(int usage) {
  m_panel.SetUsage(3, usage, 1);
  m_panel.SetUsage(4, usage, 0);
  SendData();
  m_sys.SleepMs(3000);
  m_panel.SetUsage(3, usage, 0);
  m_panel.SetUsage(4, usage, 0);
  SendData();
}

// Both coloured lights alternate between the colour and 0. Run passes 1 for key R, 2 for G and 3
// for Y.
void Tester::BlinkColour(int colour) {
  for (int usage = 0; usage < 2; ++usage) {
    m_panel.SetUsage(1, usage, colour);
    m_panel.SetUsage(2, usage, 0);
  }
  SendData();
  m_sys.SleepMs(3000);
  LightsOff();
}

void Tester::LightsOff() {
  for (int usage = 0; usage < 2; ++usage) {
    m_panel.SetUsage(1, usage, 4);
    m_panel.SetUsage(2, usage, 4);
  }
  SendData();
  m_sys.SleepMs(1000);
}

// Gives both halves the same value, so the lights are steady rather than blinking. The whole check
// takes about 20 seconds: 8 for the on/off lights and four colour steps of 3.
void Tester::LightCheck() {
  struct Step {
    int usage;
    int value;
    long pauseMs;
  };
  // Bottom light on and off, then the top one; the top one's last step needs no pause.
  const Step kOnOff[] = {{1, 1, 3000}, {1, 0, 2000}, {0, 1, 3000}, {0, 0, 0}};
  for (const Step& step : kOnOff) {
    m_panel.SetUsage(3, step.usage, step.value);
    m_panel.SetUsage(4, step.usage, step.value);
    SendData();
    if (step.pauseMs != 0) m_sys.SleepMs(step.pauseMs);
  }
  // The last value, 4, is the one LightsOff sends, so the check ends with the coloured lights off
  // and needs no call to it.
  for (int value = 1; value <= 4; ++value) {
    for (int usage = 0; usage < 2; ++usage) {
      m_panel.SetUsage(1, usage, value);
      m_panel.SetUsage(2, usage, value);
    }
    SendData();
    m_sys.SleepMs(3000);
  }
}

// Sends function 4, the watchdog pulse, about once a second until T is pressed. The pulses then
// stop, which is what lets the watchdog fire.
void Tester::TestWatchdog() {
  Print("Press T to terminate, watchdog should fire\n");
  SetBlocking(false);
  int key = 0;
  do {
    m_panel.SendSpecialFunction(4);
    m_sys.SleepMs(1000);
    // Cleared on each turn because PollKey leaves the variable alone when no key is waiting.
    key = 0;
    if (PollKey(&key)) Print("\n");
  } while (key != 'T');
  SetBlocking(true);
}

bool Tester::GetNumber(const char* message, int min, int max, int* number) {
  // Line input with editing while the number is typed.
  Restore();
  for (;;) {
    Print("%s", message);
    char line[100];
    size_t length = 0;
    bool ended = false;
    for (;;) {
      char c = 0;
      const ssize_t got = read(m_in, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got != 1) {
        ended = true;
        break;
      }
      if (c == '\n') break;
      // Characters past the 99th are read but dropped, so the rest of an overlong line is not
      // taken as the next answer.
      if (length < sizeof line - 1) line[length++] = c;
    }
    line[length] = '\0';
    char* end = nullptr;
    const long value = std::strtol(line, &end, 10);
    // At least one digit is enough: "12abc" counts as 12, while a line without a number brings the
    // prompt back with no message. The value is still a long here, so a huge number fails the
    // range test instead of wrapping into it. The end of input is checked only afterwards, so a
    // last line without a newline still counts.
    if (end != line) {
      if (value >= min && value <= max) {
        *number = static_cast<int>(value);
        ApplyTerminal(m_charTermCtrl);
        return true;
      }
      Print("Value must be between %d and %d\n", min, max);
    }
    // At the end of input no number will come.
    if (ended) return false;
  }
}

bool Tester::SetWatchdogTimer() {
  int seconds = 0;
  // The limit of 255 is what fits in the single data byte that carries the time; the second byte
  // is sent as 0.
  if (!GetNumber("Enter watchdog time in seconds, 0 to disable: ", 0, 255, &seconds)) return false;
  m_panel.SendSpecialFunctionWithData(5, static_cast<unsigned char>(seconds), 0, 0, 0, 0, 0);
  return true;
}

// Names a value by field and usage index, as asked for by ReadValues. Temperatures and voltages
// are in tenths: 253 is printed as 25.3.
void Tester::ShowUsageRef(const hiddev_usage_ref& ref) {
  const int field = static_cast<int>(ref.field_index);
  const unsigned usage = ref.usage_index;
  if (ref.field_index == HID_FIELD_INDEX_NONE) {
    Print("Report received\n");
  } else if (field == kKeysField) {
    if (usage < 9)
      Print("%s is %s\n", kKeyAlarmStr[usage], ref.value != 0 ? "on" : "off");
    else
      Print("Unknown field, field_index = FI_KEYS, usage_index = %d\n", static_cast<int>(usage));
  } else if (field == kTemperaturesField) {
    if (usage < 2)
      Print("%s: %.1f\n", kTemperatureStr[usage], ref.value / 10.0);
    else
      Print("Unknown field, field_index = FI_TEMPERATURES, usage_index = %d\n", static_cast<int>(usage));
  } else if (field == kVoltageField) {
    if (usage < 2)
      Print("%s: %.1f\n", kVoltageStr[usage], ref.value / 10.0);
    else
      Print("Unknown field, field_index = FI_VOLTAGE, usage_index = %d\n", static_cast<int>(usage));
  } else {
    Print("Field index = %u, Usage index = %u, value = %u\n", ref.field_index, usage,
          static_cast<unsigned>(ref.value));
  }
}

// Events carry a usage code instead of a field and index, so the name is found by subtracting the
// first code of the group: 0x90003 gives index 2, "Response". Codes 0x9000A to 0x90010 are keys or
// alarms without a name here.
void Tester::ShowEvent(const hiddev_event& event) {
  const unsigned code = event.hid;
  if (code >= kKeyUsage && code < kKeyUsage + 9)
    Print("%s is %s\n", kKeyAlarmStr[code - kKeyUsage], event.value != 0 ? "on" : "off");
  else if (code >= kKeyUsage + 9 && code <= kLastKeyUsage)
    Print("Unknown key or alarm, usage = %X\n", code);
  else if (code == kTemperatureUsage || code == kTemperatureUsage + 1)
    Print("%s: %.1f\n", kTemperatureStr[code - kTemperatureUsage], event.value / 10.0);
  else if (code == kVoltageUsage || code == kVoltageUsage + 1)
    Print("%s: %.1f\n", kVoltageStr[code - kVoltageUsage], event.value / 10.0);
  else
    Print("Unknown usage, usage = %X\n", code);
}

// Asks for a report with function 6 and prints events until one from the key and alarm range
// arrives; temperatures and voltages that come before it are shown too. A failed or short read
// ends the loop without a message.
void Tester::ForceResponse() {
  m_panel.SendSpecialFunction(6);
  for (;;) {
    hiddev_event event = {};
    if (m_panel.Read(&event, sizeof event) != static_cast<ssize_t>(sizeof event)) return;
    ShowEvent(event);
    if (event.hid >= kKeyUsage && event.hid <= kLastKeyUsage) return;
  }
}

void Tester::ReadValues() {
  // Affects only the keyboard; the panel has its own descriptor, and reading an event from it may
  // still wait.
  SetBlocking(false);
  struct Range {
    int field;
    unsigned usages;
  };
  // The counts equal the lengths of the three name tables, so each value asked for has a name.
  const Range kRanges[] = {{kKeysField, 9}, {kTemperaturesField, 2}, {kVoltageField, 2}};
  for (const Range& range : kRanges) {
    for (unsigned usage = 0; usage < range.usages; ++usage) {
      hiddev_usage_ref ref = {};
      ref.report_type = HID_REPORT_TYPE_INPUT;
      ref.field_index = static_cast<unsigned>(range.field);
      ref.usage_index = usage;
      m_panel.Ioctl(HIDIOCGUSAGE, &ref);
      ShowUsageRef(ref);
    }
  }
  hiddev_event event = {};
  const bool got = m_panel.Read(&event, sizeof event) == static_cast<ssize_t>(sizeof event);
  // The error is printed before PollKey runs, since its reads would replace errno.
  if (!got) Print("Read error, %s\n", ErrorText(errno).c_str());
  int key = 0;
  if (PollKey(&key)) Print("\n");
  if (got) ShowEvent(event);
  SetBlocking(true);
}

// Saves the terminal settings, finds the panel, runs the one test chosen by a key, then puts the
// terminal back. The result is 1 when the user gives up the search or input ends before a watchdog
// time is given, otherwise 0.
int Tester::Run() {
  m_haveTerminal = tcgetattr(m_in, &m_origTermCtrl) == 0;
  m_charTermCtrl = m_origTermCtrl;
  // Without ICANON a key arrives at once, with no Enter; echo is left as it was, so a newline is
  // printed after each key.
  m_charTermCtrl.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  ApplyTerminal(m_charTermCtrl);

  unsigned product = 0;
  // Each retry searches from node 0 again, so a panel plugged in meanwhile is found. Keys other
  // than A and R only repeat the question.
  while (!m_panel.Find(&product, kProductIds, 1)) {
    int key = 0;
    for (;;) {
      Print("Device not found.  Abort or Retry?: ");
      // The end of input gives up as A does: no answer will come.
      const bool got = ReadKey(&key);
      Print("\n");
      if (!got || key == 'A') {
        Restore();
        return 1;
      }
      if (key == 'R') break;
    }
  }

  int key = 0;
  const bool got = ReadKey(&key);
  Print("\n");
  int status = 0;
  // The end of input becomes 0, which matches no case: no test runs and the status stays 0.
  switch (got ? key : 0) {
    case '1':
      BlinkOnOff(0);
      break;
    case '2':
      BlinkOnOff(1);
      break;
    case 'F':
      ForceResponse();
      break;
    case 'G':
      BlinkColour(2);
      break;
    case 'L':
      LightCheck();
      break;
    case 'O':
      LightsOff();
      break;
    case 'R':
      BlinkColour(1);
      break;
    case 'S':
      ReadValues();
      break;
    case 'T':
      if (!SetWatchdogTimer()) status = 1;
      break;
    case 'V':
      Print("panel v0.07lmx\n");
      break;
    case 'W':
      TestWatchdog();
      break;
    case 'Y':
      BlinkColour(3);
      break;
    default:
      break;
  }
  Restore();
  m_panel.Close();
  return status;
}

}  // namespace
}  // namespace paneltest

int RunPaneltest(HidSys& sys, int in, FILE* out) {
  paneltest::Tester tester(sys, in, out);
  return tester.Run();
}
