// AgentNumbers.cpp: number texts of the agents' requests and replies.
#include "AgentCommon/AgentNumbers.h"

#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

namespace AgentCommon {

std::string DecimalOfUnsigned(std::uint32_t value) { return std::to_string(value); }

std::string DecimalOfSigned(std::int32_t value) { return std::to_string(value); }

std::int32_t Int32OfDecimal(const std::string& text) {
  // long holds 64 bits here; the devices' readers saturate at 32.
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::uint16_t Low16OfDecimal(const std::string& text) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(Int32OfDecimal(text)) & 0xFFFFu);
}

std::string StreamTextOfDouble(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

const char* TextOfFlag(int value) { return value != 0 ? "1" : "0"; }

std::int32_t FlagOfExactText(const std::string& text) { return text == "1" ? 1 : 0; }

std::uint32_t CountOfDecimal(const std::string& text) {
  const std::int32_t value = Int32OfDecimal(text);
  return value < 0 ? 0u : static_cast<std::uint32_t>(value);
}

std::uint32_t Uint32OfDecimal(const std::string& text) {
  // Emulated rather than called: a 64-bit strtoul would clamp at 2^64 - 1.
  const std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
  std::string::size_type i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool minus = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    minus = text[i] == '-';
    ++i;
  }
  std::uint64_t value = 0;
  bool beyond = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (value > most) {
      beyond = true;
      value = most;
    }
  }
  if (beyond) return static_cast<std::uint32_t>(most);
  const std::uint32_t low = static_cast<std::uint32_t>(value);
  return minus ? static_cast<std::uint32_t>(0u - low) : low;
}

}  // namespace AgentCommon
