// LedPanelInterface.cpp: LED report layout and the panel's special functions over hidraw.
#include "LedPanelInterface.h"

#include <cstring>

namespace {

const unsigned short kLedPanelIds[] = {0x21D};
constexpr unsigned kLeds = 10;
constexpr unsigned kColours = 4;
// An entry with this bit sets the LED to the colour below it; 0 leaves the LED alone.
constexpr unsigned char kSetEntry = 8;
constexpr int kReadTimeoutMs = 10000;

}  // namespace

int CLedPanelInterface::SwitchToDownload() { return SendSpecialFunction(1); }
int CLedPanelInterface::FindFirst(unsigned* productId) { return FindFirstOf(productId, kLedPanelIds, 1); }
int CLedPanelInterface::FindNext(unsigned* productId) { return FindNextOf(productId, kLedPanelIds, 1); }

bool CLedPanelInterface::WriteReport() { return m_sys.Write(m_fd, m_out, kReportSize) == kReportSize; }

int CLedPanelInterface::SetLed(unsigned led, unsigned colour, unsigned mode) {
  if (led >= kLeds || colour >= kColours) return kHidBadArgument;
  // The buffer keeps the previous report, so it is cleared first; the nine other LEDs then carry
  // entry 0 and byte 0 stays report id 0.
  std::memset(m_out, 0, sizeof m_out);
  unsigned char first = 0;
  unsigned char second = 0;
  switch (mode) {
    case 0:
      first = second = kSetEntry;
      break;
    case 1:
      first = second = static_cast<unsigned char>(kSetEntry + colour);
      break;
    case 2:
      first = static_cast<unsigned char>(kSetEntry + colour);
      second = kSetEntry;
      break;
    default:
      break;
  }
  // Two LEDs share a byte, the even one in the low nibble. LED 3 with colour 2 in mode 1 gives
  // entry 10 and shift 4, so bytes 2 and 7 become 0xA0; in mode 2 byte 7 becomes 0x80, colour 0
  // for the second half.
  const unsigned shift = (led % 2) * 4;
  m_out[1 + led / 2] = static_cast<unsigned char>(first << shift);
  m_out[6 + led / 2] = static_cast<unsigned char>(second << shift);
  return WriteReport() ? kHidOk : kHidIoFailed;
}

int CLedPanelInterface::AllLedsOff() {
  m_out[0] = 0;
  // 0x88 is the set bit with colour 0 in both nibbles, so these ten bytes cover ten LEDs in both
  // halves.
  std::memset(m_out + 1, 0x88, kReportSize - 1);
  return WriteReport() ? kHidOk : kHidIoFailed;
}

int CLedPanelInterface::AllLedsOn() {
  m_out[0] = 0;
  // 0xBB is entry 11 twice, the set bit plus colour 3; equal halves keep the LEDs steady.
  std::memset(m_out + 1, 0xBB, kReportSize - 1);
  return WriteReport() ? kHidOk : kHidIoFailed;
}

int CLedPanelInterface::SendSpecialFunction(int code) {
  std::memset(m_out, 0, sizeof m_out);
  // LED entries go no higher than 0xB, so no LED report puts 0xFF in this byte.
  m_out[1] = 0xFF;
  m_out[2] = static_cast<unsigned char>(code);
  return WriteReport() ? kHidOk : kHidBadArgument;
}

int CLedPanelInterface::ForceResponse() { return SendSpecialFunction(6); }

int CLedPanelInterface::GetTemperature(int* value, unsigned index) {
  if (index > 1) return kHidBadArgument;
  // The value is written only after a full read, low byte first: index 1 comes from bytes 4 and 5.
  const int r = ReadExact(m_in, kInputSize, kReadTimeoutMs);
  if (r != kHidOk) return r;
  *value = m_in[2 + 2 * index] | (m_in[3 + 2 * index] << 8);
  return kHidOk;
}

const char* CLedPanelInterface::TemperatureName(unsigned index) {
  static const char* const kNames[] = {"Internal temperature", "Board temperature"};
  return index < 2 ? kNames[index] : "Unknown temperature";
}
