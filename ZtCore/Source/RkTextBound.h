// RkTextBound.h: the length bound of evaluated message texts, shared by everything that builds their words.
#ifndef ZT_SOURCE_RKTEXTBOUND_H
#define ZT_SOURCE_RKTEXTBOUND_H

#include <cstddef>
#include <string>

namespace RkTextBound {

/// Appends `length` bytes of `text` to `out`, which holds at most CRkTextEvaluator::kMaxLength
/// bytes, as far as that bound lets; false when some of them did not fit.
bool Append(std::string& out, const char* text, std::size_t length);

/// Ends words that a bound cut: shortened, where needed, to leave room for the cut mark within
/// the bound (never inside a UTF-8 character), then the mark. Logs the cut, `why` telling the
/// bound met.
void Finish(std::string& out, const char* why);

/// The reason Finish logs for words cut at the length bound.
const char* TooLong();

}  // namespace RkTextBound

#endif
