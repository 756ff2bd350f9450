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

std::uint32_t Uint32OfDecimal(const std::string& text) {
  // unsigned long holds 64 bits here: strtoul negates a signed number in it,
  // so the low 32 bits are what a 32-bit reader gives.
  const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
  const std::string::size_type first = text.find_first_not_of(" \t\n\v\f\r");
  const bool negative = first != std::string::npos && text[first] == '-';
  if (!negative && value > std::numeric_limits<std::uint32_t>::max())
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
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

}  // namespace AgentCommon
