// SmDecimal.h: decimal numbers from a peer's text: digits only, bounded in length and value.
#ifndef ZT_SYSTEMMANAGER_SMDECIMAL_H
#define ZT_SYSTEMMANAGER_SMDECIMAL_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace sm {

/// `text` as 1 to `maxDigits` decimal digits (no sign, no space) of a value
/// no greater than `max`; false, `value` untouched, for anything else. The
/// length bound keeps the sum from overflowing: `maxDigits` is at most 19.
inline bool SmDecimal(const std::string& text, std::size_t maxDigits, std::uint64_t max,
                      std::uint64_t& value) {
  if (text.empty() || text.size() > maxDigits) return false;
  std::uint64_t sum = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    sum = sum * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (sum > max) return false;
  value = sum;
  return true;
}

/// `text` as a 32-bit signed decimal: an optional '-', then digits, 11
/// characters at most; false, `value` untouched, for anything else.
inline bool SmInt32(const std::string& text, std::int32_t& value) {
  const bool negative = !text.empty() && text[0] == '-';
  std::uint64_t magnitude = 0;
  if (!SmDecimal(text.substr(negative ? 1 : 0), negative ? 10 : 11, negative ? 0x80000000u : 0x7FFFFFFFu,
                 magnitude))
    return false;
  value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                             : static_cast<std::int64_t>(magnitude));
  return true;
}

/// A port: 1 to 65535 in at most five digits.
inline bool SmPort(const std::string& text, std::uint64_t& port) {
  return SmDecimal(text, 5, 65535, port) && port != 0;
}

}  // namespace sm

#endif
