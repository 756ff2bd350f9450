// PanelInterface.cpp: report steps shared by the front panel, the gizmo and the keypad family.
#include "PanelInterface.h"

namespace {

// The number of entries is passed as a literal by FindFirst and FindNext, so a new id in one of
// these tables needs both calls of its class changed too.
const unsigned short kPanelIds[] = {0x20B};
const unsigned short kGizmoIds[] = {0x207};
const unsigned short kKbdIds[] = {0x20F, 0x210, 0x211};

// Output fields.
constexpr int kRelayField = 0;
// A light has one value for each half of its blink period, and the two halves sit in neighbouring
// fields under the same usage index.
constexpr int kColorFirstField = 1;
constexpr int kColorSecondField = 2;
constexpr int kOnOffFirstField = 3;
constexpr int kOnOffSecondField = 4;
// A special function travels in the light fields, marked by 0xFF.
constexpr int kSpecialField = 1;
constexpr int kSpecialDataField = 2;
constexpr int kSpecialMarker = 0xFF;
// Input fields.
constexpr int kKeyAlarmField = 0;
// Index 0 of this field has a second role: ReadSpecialResponse looks there for the mark of a
// special response.
constexpr int kTemperatureField = 1;
constexpr int kVoltageField = 2;

constexpr int kSwitchToDownload = 1;
constexpr int kSwitchOff = 2;
constexpr int kSwitchOn = 3;
constexpr int kWatchdogPulse = 4;
constexpr int kWatchdogTime = 5;
constexpr int kForceResponse = 6;

// Stores the marker at index 0 and the code at index 1 of the same field, then sends. The first
// step that fails ends the chain and its code is returned, so a report goes out only when both
// values were accepted.
int SpecialFunction(CHIDinterface& dev, int code) {
  int r = dev.SetOutputUsage(kSpecialMarker, kSpecialField, 0);
  if (r == kHidOk) r = dev.SetOutputUsage(code, kSpecialField, 1);
  if (r == kHidOk) r = dev.SendReport();
  return r;
}

// The data must be stored before SpecialFunction is called, because that call ends by sending the
// report. If either data value is refused, nothing is sent.
int SpecialFunctionWithData(CHIDinterface& dev, int code, int low, int high) {
  int r = dev.SetOutputUsage(low, kSpecialDataField, 0);
  if (r == kHidOk) r = dev.SetOutputUsage(high, kSpecialDataField, 1);
  if (r == kHidOk) r = SpecialFunction(dev, code);
  return r;
}

// Splits a 16-bit value into two bytes, low byte first: 300 is 0x012C, so 0x2C (44) goes to index
// 0 and 1 to index 1 of the data field.
int SpecialFunctionWord(CHIDinterface& dev, int code, unsigned short value) {
  return SpecialFunctionWithData(dev, code, value & 0xFF, value >> 8);
}

// Unlike the light setters this one sends the report itself, and so also carries out light values
// stored earlier. Only the low byte of the value is used: 0x101 acts as 1.
int SetRelay(CHIDinterface& dev, unsigned index, unsigned value) {
  const int r = dev.SetOutputUsage(static_cast<int>(value & 0xFF), kRelayField, static_cast<int>(index));
  return r == kHidOk ? dev.SendReport() : r;
}

// Stores both halves but sends nothing, so success means the values were accepted, not that the
// light has changed; they leave with the next operation that sends a report. When the first half
// is refused the second is not tried.
int SetPair(CHIDinterface& dev, int firstField, int secondField, unsigned index, int first, int second) {
  const int r = dev.SetOutputUsage(first, firstField, static_cast<int>(index));
  return r == kHidOk ? dev.SetOutputUsage(second, secondField, static_cast<int>(index)) : r;
}

// The caller's flag is written only on success; after a failure it keeps its old value, so the
// result must be checked first.
int GetFlag(CHIDinterface& dev, bool* on, int field, unsigned index) {
  int value = 0;
  const int r = dev.GetInputUsage(&value, field, static_cast<int>(index));
  if (r == kHidOk) *on = value != 0;
  return r;
}

int GetValue(CHIDinterface& dev, int* value, int field, unsigned index) {
  return dev.GetInputUsage(value, field, static_cast<int>(index));
}

// Fetches a fresh input report, then tests the first temperature. An ordinary report, whose low 16
// bits are not all ones, is answered with kHidIoFailed, the same code a caller would take for a
// failed transfer.
int ReadSpecialResponse(CHIDinterface& dev) {
  int r = dev.FetchInputReport();
  int value = 0;
  if (r == kHidOk) r = dev.GetInputUsage(&value, kTemperatureField, 0);
  // The mask makes the test independent of sign: both 65535 and -1 have 0xFFFF in their low 16
  // bits and count as the mark.
  if (r == kHidOk && (value & 0xFFFF) != 0xFFFF) r = kHidIoFailed;
  return r;
}

/// A name by index from a table, or `unknown` past its end.
template <size_t N>
const char* ByIndex(const char* const (&names)[N], unsigned index, const char* unknown) {
  // N is taken from the array itself, so adding a name to a table widens the accepted range
  // without another change.
  return index < N ? names[index] : unknown;
}

/// A name by usage code: the table starts at `first`.
template <size_t N>
const char* ByUsage(const char* const (&names)[N], unsigned usage, unsigned first, const char* unknown) {
  // The usage is turned into an index by subtracting the table's first code: with first 0x90001,
  // usage 0x90003 gives index 2, "Response" in the key and alarm tables. Codes below the first are
  // answered before the unsigned subtraction could wrap.
  return usage >= first ? ByIndex(names, usage - first, unknown) : unknown;
}

// Position is meaning in these tables: entry i names index i of its field and usage first + i, so
// names may be appended but not reordered. This one has ten entries and the panel's has sixteen,
// so index 10 is "Unknown key or alarm" here but "Unknown 11" there.
const char* const kGizmoKeyAlarms[] = {"Reset key", "Fan alarm 1",           "Response", "Configuration mode",
                                       "Reboot",    "Default configuration", "Watchdog", "Voltage",
                                       "Supply",    "Watchdog ack"};
const char* const kPanelKeyAlarms[] = {
    "Reset key",  "Fan alarm 1", "Response",   "Configuration mode", "Reboot",     "Default configuration",
    "Watchdog",   "Voltage",     "Supply",     "Watchdog ack",       "Unknown 11", "Unknown 12",
    "Unknown 13", "Unknown 14",  "Unknown 15", "Unknown 16"};
const char* const kTemperatures[] = {"Internal temperature", "Board temperature"};
const char* const kVoltages[] = {" +5", "+12"};
const char* const kGizmoKeys[] = {"Gizmo key 1", "Gizmo key 2", "Gizmo key 3", "Gizmo key 4", "Gizmo key 5",
                                  "Gizmo key 6", "Gizmo key 7", "Gizmo key 8", "Gizmo key 9"};
const char* const kJoystickAxes[] = {"Joystick X", "Joystick Y"};
const char* const kJogs[] = {"Jog"};
const char* const kShuttles[] = {"Shuttle"};

// Each constant is the usage code of entry 0 in its table, so a table covers this code and as many
// following ones as it has names.
constexpr unsigned kKeyAlarmUsage = 0x90001;
constexpr unsigned kTemperatureUsage = 0x10030;
constexpr unsigned kVoltageUsage = 0x10040;
// Follows directly on the sixteen key and alarm codes 0x90001 to 0x90010; the nine gizmo keys take
// 0x90011 to 0x90019.
constexpr unsigned kGizmoKeyUsage = 0x90011;
constexpr unsigned kJoystickUsage = 0x10043;
constexpr unsigned kJogUsage = 0x10038;
constexpr unsigned kShuttleUsage = 0x10037;

}  // namespace

// Front panel.

int CPanelInterface::SwitchToDownload() { return SpecialFunction(*this, kSwitchToDownload); }
int CPanelInterface::FindFirst(unsigned* productId) { return FindFirstOf(productId, kPanelIds, 1); }
int CPanelInterface::FindNext(unsigned* productId) { return FindNextOf(productId, kPanelIds, 1); }
int CPanelInterface::SetFunctionSwitch(bool on) {
  return SpecialFunction(*this, on ? kSwitchOn : kSwitchOff);
}
int CPanelInterface::SendSpecialFunction(int code) { return SpecialFunction(*this, code); }
int CPanelInterface::SendSpecialFunctionWithData(int code, int low, int high) {
  return SpecialFunctionWithData(*this, code, low, high);
}
int CPanelInterface::WatchdogPulse() { return SpecialFunction(*this, kWatchdogPulse); }
// The full 16-bit range is passed on as two bytes, so times above 255 seconds need the high one.
int CPanelInterface::SetWatchdogTime(unsigned short seconds) {
  return SpecialFunctionWord(*this, kWatchdogTime, seconds);
}
int CPanelInterface::ForceResponse() { return SpecialFunction(*this, kForceResponse); }
int CPanelInterface::SendFunction7() { return SpecialFunction(*this, 7); }
int CPanelInterface::SendFunction8(unsigned short value) { return SpecialFunctionWord(*this, 8, value); }
// The leading :: is needed: inside the class the plain name finds this member, which hides the
// helper with the extra device argument.
int CPanelInterface::SetRelay(unsigned index, unsigned value) { return ::SetRelay(*this, index, value); }
int CPanelInterface::SetColorLight(unsigned index, int firstHalf, int secondHalf) {
  return SetPair(*this, kColorFirstField, kColorSecondField, index, firstHalf, secondHalf);
}
// The switches become 1 and 0 per half; true with false differs between the halves, the pattern
// Paneltest's BlinkOnOff uses for blinking.
int CPanelInterface::SetOnOffLight(unsigned index, bool firstHalf, bool secondHalf) {
  return SetPair(*this, kOnOffFirstField, kOnOffSecondField, index, firstHalf ? 1 : 0, secondHalf ? 1 : 0);
}
int CPanelInterface::GetKeyAlarm(bool* active, unsigned index) {
  return GetFlag(*this, active, kKeyAlarmField, index);
}
// The number is passed on unscaled; Paneltest prints the same temperature and voltage fields
// divided by 10, so 253 stands for 25.3.
int CPanelInterface::GetTemperature(int* value, unsigned index) {
  return GetValue(*this, value, kTemperatureField, index);
}
int CPanelInterface::GetVoltage(int* value, unsigned index) {
  return GetValue(*this, value, kVoltageField, index);
}
int CPanelInterface::ReadSpecialInputReport() { return ReadSpecialResponse(*this); }

const char* CPanelInterface::KeyAlarmName(unsigned index) {
  return ByIndex(kPanelKeyAlarms, index, "Unknown key or alarm");
}
const char* CPanelInterface::KeyAlarmNameByUsage(unsigned usage) {
  return ByUsage(kPanelKeyAlarms, usage, kKeyAlarmUsage, "Unknown key or alarm");
}
const char* CPanelInterface::TemperatureName(unsigned index) {
  return ByIndex(kTemperatures, index, "Unknown temperature");
}
const char* CPanelInterface::TemperatureNameByUsage(unsigned usage) {
  return ByUsage(kTemperatures, usage, kTemperatureUsage, "Unknown temperature");
}
const char* CPanelInterface::VoltageName(unsigned index) {
  return ByIndex(kVoltages, index, "Unknown voltage");
}
const char* CPanelInterface::VoltageNameByUsage(unsigned usage) {
  return ByUsage(kVoltages, usage, kVoltageUsage, "Unknown voltage");
}

// Gizmo.

int CGizmoInterface::SwitchToDownload() { return SpecialFunction(*this, kSwitchToDownload); }
int CGizmoInterface::FindFirst(unsigned* productId) { return FindFirstOf(productId, kGizmoIds, 1); }
int CGizmoInterface::FindNext(unsigned* productId) { return FindNextOf(productId, kGizmoIds, 1); }
int CGizmoInterface::SetFunctionSwitch(bool on) {
  return SpecialFunction(*this, on ? kSwitchOn : kSwitchOff);
}
// The comparison with kHidOk is essential: success is code 0, so returning the code itself as a
// bool would turn the answer round. The reason for a failure is lost here.
bool CGizmoInterface::SendSpecialFunction(int code) { return SpecialFunction(*this, code) == kHidOk; }
bool CGizmoInterface::SendSpecialFunctionWithData(int code, int low, int high) {
  return SpecialFunctionWithData(*this, code, low, high) == kHidOk;
}
bool CGizmoInterface::WatchdogPulse() { return SpecialFunction(*this, kWatchdogPulse) == kHidOk; }
bool CGizmoInterface::SetWatchdogTime(unsigned short seconds) {
  return SpecialFunctionWord(*this, kWatchdogTime, seconds) == kHidOk;
}
bool CGizmoInterface::ForceResponse() { return SpecialFunction(*this, kForceResponse) == kHidOk; }
bool CGizmoInterface::SendFunction7() { return SpecialFunction(*this, 7) == kHidOk; }
bool CGizmoInterface::SendFunction8(unsigned short value) {
  return SpecialFunctionWord(*this, 8, value) == kHidOk;
}
bool CGizmoInterface::SetRelay(unsigned index, unsigned value) {
  return ::SetRelay(*this, index, value) == kHidOk;
}
// As on the front panel, true means both halves were stored; another operation has to send them.
bool CGizmoInterface::SetColorLight(unsigned index, int firstHalf, int secondHalf) {
  return SetPair(*this, kColorFirstField, kColorSecondField, index, firstHalf, secondHalf) == kHidOk;
}
bool CGizmoInterface::SetOnOffLight(unsigned index, bool firstHalf, bool secondHalf) {
  return SetPair(*this, kOnOffFirstField, kOnOffSecondField, index, firstHalf ? 1 : 0, secondHalf ? 1 : 0) ==
         kHidOk;
}
bool CGizmoInterface::GetKeyAlarm(bool* active, unsigned index) {
  return GetFlag(*this, active, kKeyAlarmField, index) == kHidOk;
}
bool CGizmoInterface::GetTemperature(int* value, unsigned index) {
  return GetValue(*this, value, kTemperatureField, index) == kHidOk;
}
bool CGizmoInterface::GetVoltage(int* value, unsigned index) {
  return GetValue(*this, value, kVoltageField, index) == kHidOk;
}
bool CGizmoInterface::ReadSpecialInputReport() { return ReadSpecialResponse(*this) == kHidOk; }
// Input fields 3 to 6 hold the gizmo's own controls. They are numbered apart from the output
// fields, so input field 3 has nothing to do with the on/off lights of output field 3.
bool CGizmoInterface::GetGizmoKey(bool* pressed, unsigned index) {
  return GetFlag(*this, pressed, 3, index) == kHidOk;
}
bool CGizmoInterface::GetJoystickAxis(int* value, unsigned index) {
  return GetValue(*this, value, 4, index) == kHidOk;
}
bool CGizmoInterface::GetJog(int* value, unsigned index) {
  return GetValue(*this, value, 5, index) == kHidOk;
}
bool CGizmoInterface::GetShuttle(int* value, unsigned index) {
  return GetValue(*this, value, 6, index) == kHidOk;
}
// The setters for output fields 5 to 7 store a value without sending it; it goes out with the next
// report. Field 5 has no index parameter because it is always written at index 0.
bool CGizmoInterface::SetOutputField5(int value) { return SetOutputUsage(value, 5, 0) == kHidOk; }
bool CGizmoInterface::SetOutputField6(unsigned index, int value) {
  return SetOutputUsage(value, 6, static_cast<int>(index)) == kHidOk;
}
bool CGizmoInterface::SetOutputField7(unsigned index, bool on) {
  return SetOutputUsage(on ? 1 : 0, 7, static_cast<int>(index)) == kHidOk;
}

const char* CGizmoInterface::KeyAlarmName(unsigned index) {
  return ByIndex(kGizmoKeyAlarms, index, "Unknown key or alarm");
}
const char* CGizmoInterface::KeyAlarmNameByUsage(unsigned usage) {
  return ByUsage(kGizmoKeyAlarms, usage, kKeyAlarmUsage, "Unknown key or alarm");
}
const char* CGizmoInterface::GizmoKeyName(unsigned index) {
  return ByIndex(kGizmoKeys, index, "Unknown gizmo key");
}
const char* CGizmoInterface::GizmoKeyNameByUsage(unsigned usage) {
  return ByUsage(kGizmoKeys, usage, kGizmoKeyUsage, "Unknown gizmo key");
}
const char* CGizmoInterface::JoystickAxisName(unsigned index) {
  return ByIndex(kJoystickAxes, index, "Unknown joystick axis");
}
const char* CGizmoInterface::JoystickAxisNameByUsage(unsigned usage) {
  return ByUsage(kJoystickAxes, usage, kJoystickUsage, "Unknown axis");
}
// The table has a single name, so only index 0, or usage 0x10038 in the lookup below, finds it.
const char* CGizmoInterface::JogName(unsigned index) { return ByIndex(kJogs, index, "Unknown jog"); }
const char* CGizmoInterface::JogNameByUsage(unsigned usage) {
  return ByUsage(kJogs, usage, kJogUsage, "Unknown jog");
}
const char* CGizmoInterface::ShuttleName(unsigned index) {
  return ByIndex(kShuttles, index, "Unknown shuttle");
}
const char* CGizmoInterface::ShuttleNameByUsage(unsigned usage) {
  return ByUsage(kShuttles, usage, kShuttleUsage, "Unknown shuttle");
}

// Keypad family.

int CKbdInterface::SwitchToDownload() { return SpecialFunction(*this, kSwitchToDownload); }
// One class serves three products, hence the count of 3; it must match the length of kKbdIds.
int CKbdInterface::FindFirst(unsigned* productId) { return FindFirstOf(productId, kKbdIds, 3); }
int CKbdInterface::FindNext(unsigned* productId) { return FindNextOf(productId, kKbdIds, 3); }
// Here on sends code 2 and off sends code 3, the reverse of the other two classes. Sharing their
// line would switch these units the wrong way.
int CKbdInterface::SetFunctionSwitch(bool on) { return SpecialFunction(*this, on ? kSwitchOff : kSwitchOn); }
int CKbdInterface::SendSpecialFunction(int code) { return SpecialFunction(*this, code); }
int CKbdInterface::ReadSpecialInputReport() { return ReadSpecialResponse(*this); }
