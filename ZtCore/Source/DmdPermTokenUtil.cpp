// DmdPermTokenUtil.cpp: builds the regular expression of permission-token names for an access check.
#include "System/DmdPermTokenUtil.h"

#include "System/RkThrow.h"
#include "System/ZtResult.h"

#include <cstdarg>
#include <cstring>

namespace {
constexpr const char* kSrc = "Source/DmdPermTokenUtil";
// Peers and logs know the overflow by this throw line.
constexpr unsigned kTooManyPartsLine = 95;

void AppendPart(std::string& filter, const char* part) {
  if (part == PT_ANY_FIELD) {
    filter += "[^#]+";
  } else {
    filter += PermTokenEscapeRegex(part);
  }
}
}  // namespace

std::string PermTokenEscapeRegex(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (std::strchr(".[]{}()\\*+?^$|", *p) != nullptr) out += '\\';
    out += *p;
  }
  return out;
}

std::string PermTokenCreateFilter(const char* first, ...) {
  if (first == nullptr) RkThrowNullArg("first", "PermTokenCreateFilter()", __LINE__, kSrc);
  std::string filter = "^urn:";
  AppendPart(filter, first);
  va_list args;
  va_start(args, first);
  unsigned count = 0;
  const char* part = nullptr;
  while (count < PT_MAX_TOKEN_NAME_FIELDS && (part = va_arg(args, const char*)) != nullptr) {
    filter += PT_DELIM;
    AppendPart(filter, part);
    ++count;
  }
  // With every place used, the argument after the last allowed part must be
  // the list's end.
  if (count == PT_MAX_TOKEN_NAME_FIELDS && va_arg(args, const char*) != nullptr) {
    va_end(args);
    filter += PT_DELIM;
    const std::string max = std::to_string(PT_MAX_TOKEN_NAME_FIELDS);
    RkThrow<0x13007535u>(ZT_RESULT::kFailed, "System/MsgDmdTypes", kTooManyPartsLine, kSrc, max.c_str());
  }
  va_end(args);
  filter += "$";
  return filter;
}
