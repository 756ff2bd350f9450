// AgentNumbers.h: how agents write numbers into request arguments and read them from replies.
#ifndef ZT_AGENTS_COMMON_AGENTNUMBERS_H
#define ZT_AGENTS_COMMON_AGENTNUMBERS_H

#include <cstdint>
#include <string>

namespace AgentCommon {

/// An unsigned value as unsigned decimal text.
std::string DecimalOfUnsigned(std::uint32_t value);
/// A signed value as decimal text, with a minus sign when negative.
std::string DecimalOfSigned(std::int32_t value);
/// A reply text read as the device's 32-bit strtol reads it: base 10, the
/// leading number only, 0 for no number (an empty or absent argument), and
/// values beyond 32 bits held at the nearest 32-bit bound.
std::int32_t Int32OfDecimal(const std::string& text);
/// Int32OfDecimal kept to its low 16 bits, as 16-bit out-parameters take it.
std::uint16_t Low16OfDecimal(const std::string& text);

/// A double as a default-formatted standard stream writes it in the classic
/// locale, whatever the process's locale: six significant digits at most,
/// no trailing zeros, exponent form for very large or small magnitudes
/// ("2", "0.5", "1.23457e+06").
std::string StreamTextOfDouble(double value);

/// A flag as devices write it: "1" for any non-zero value, else "0".
const char* TextOfFlag(int value);
/// A flag as devices mean it: 1 for exactly the text "1", 0 for anything
/// else ("0", "2", "01", " 1", "true", an absent argument).
std::int32_t FlagOfExactText(const std::string& text);

/// A count read as Int32OfDecimal, a negative one as 0: written into an
/// unsigned count it would wrap to billions, and callers loop that often.
std::uint32_t CountOfDecimal(const std::string& text);
/// A reply text read as a 32-bit strtoul reads it: leading white space and
/// one sign skipped, the digits up to the first other character (none gives
/// 0), a value beyond 4294967295 held there, and a leading minus negating
/// the rest modulo 2^32 ("-1" is 4294967295). Nothing is refused.
std::uint32_t Uint32OfDecimal(const std::string& text);

}  // namespace AgentCommon

#endif
