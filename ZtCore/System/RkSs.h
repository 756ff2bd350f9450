// RkSs.h: string helpers of the framework (case, trimming, formatting, splitting).
#ifndef ZT_SYSTEM_RKSS_H
#define ZT_SYSTEM_RKSS_H

#include "ZtRuntimeExport.h"

#include <cstdarg>
#include <string>
#include <vector>

// Free functions over std::string. White space is what isspace accepts;
// comparisons are byte-wise and case-sensitive. Standard-library exceptions
// (allocation failures) pass to the caller; nothing else is thrown.

/// Every character through toupper, in place.
ZTRUNTIME_EXPORT std::string& RkSsUpper(std::string& str);
/// Every character through tolower, in place.
ZTRUNTIME_EXPORT std::string& RkSsLower(std::string& str);

/// Flags of RkSsTrimSpace, freely combined.
enum {
  RKSS_TRIM_END = 1,    ///< remove the white space at the end
  RKSS_TRIM_START = 2,  ///< remove the white space at the start
  RKSS_TRIM_INNER = 4   ///< cut inner runs of white space to their last character
};
/// Removes white space as `flags` ask. Runs at the start or end are never
/// collapsed by RKSS_TRIM_INNER, only removed by the other two flags.
ZTRUNTIME_EXPORT std::string& RkSsTrimSpace(std::string& str, unsigned flags);

/// printf-style formatting into a string of any length; a null format or a
/// formatting error gives the empty string.
ZTRUNTIME_EXPORT std::string RkSsFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// RkSsFormat over an argument list the caller started. The list is read
/// twice (measure, then format) through copies, so the caller's list is left
/// as it was and the caller still ends it.
ZTRUNTIME_EXPORT std::string RkSsFormatArgs(const char* format, va_list& args);
/// The same, written into `out`, which is returned.
ZTRUNTIME_EXPORT std::string& RkSsFormatArgs(std::string& out, const char* format, va_list& args);

/// 1 when `str` begins with `text`; a null or empty text gives 0.
ZTRUNTIME_EXPORT int RkSsStartsWith(const std::string& str, const char* text);
/// 1 when `str` ends with `text`; a null or empty text gives 0.
ZTRUNTIME_EXPORT int RkSsEndsWith(const std::string& str, const char* text);

/// Splits `str` at every `sep` into `pieces` (emptied first) and answers the
/// number of pieces: "a,b," gives "a", "b" and "" (3), "" gives none (0).
ZTRUNTIME_EXPORT int RkSsSplit(char sep, const std::string& str, std::vector<std::string>& pieces);

#endif
