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

/// A port: 1 to 65535 in at most five digits.
inline bool SmPort(const std::string& text, std::uint64_t& port) {
  return SmDecimal(text, 5, 65535, port) && port != 0;
}

}  // namespace sm

#endif
