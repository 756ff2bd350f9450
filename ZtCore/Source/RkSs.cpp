// RkSs.cpp: string helpers of the framework (case, trimming, formatting, splitting).
#include "System/RkSs.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string& RkSsUpper(std::string& str) {
  for (char& c : str) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return str;
}

std::string& RkSsLower(std::string& str) {
  for (char& c : str) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return str;
}

std::string& RkSsTrimSpace(std::string& str, unsigned flags) {
  size_t first = 0;
  while (first < str.size() && IsSpace(str[first])) ++first;
  if (first == str.size()) {
    // White space only: nothing is inner, so only the edge flags act.
    if (flags & (RKSS_TRIM_END | RKSS_TRIM_START)) str.clear();
    return str;
  }
  size_t last = str.size() - 1;
  while (IsSpace(str[last])) --last;

  std::string middle;
  if (flags & RKSS_TRIM_INNER) {
    middle.reserve(last - first + 1);
    for (size_t i = first; i <= last; ++i) {
      // Of a run only its last character stays; the text after the run
      // guarantees that the run has one.
      if (IsSpace(str[i]) && IsSpace(str[i + 1])) continue;
      middle += str[i];
    }
  } else {
    middle = str.substr(first, last - first + 1);
  }

  std::string result;
  if (!(flags & RKSS_TRIM_START)) result.append(str, 0, first);
  result += middle;
  if (!(flags & RKSS_TRIM_END)) result.append(str, last + 1, std::string::npos);
  str.swap(result);
  return str;
}

std::string& RkSsFormatArgs(std::string& out, const char* format, va_list& args) {
  out.clear();
  if (format == nullptr) return out;
  // The list is read once per pass; reusing a consumed va_list is undefined
  // on x86-64, so each pass gets its own copy.
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return out;

  std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(length) + 1]);
  va_list write;
  va_copy(write, args);
  const int written = std::vsnprintf(buffer.get(), static_cast<size_t>(length) + 1, format, write);
  va_end(write);
  if (written < 0) return out;
  out.assign(buffer.get());
  return out;
}

std::string RkSsFormatArgs(const char* format, va_list& args) {
  std::string out;
  RkSsFormatArgs(out, format, args);
  return out;
}

std::string RkSsFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out;
  try {
    RkSsFormatArgs(out, format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return out;
}

int RkSsStartsWith(const std::string& str, const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  const size_t n = std::strlen(text);
  if (n > str.size()) return 0;
  return str.compare(0, n, text) == 0 ? 1 : 0;
}

int RkSsEndsWith(const std::string& str, const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  const size_t n = std::strlen(text);
  if (n > str.size()) return 0;
  return str.compare(str.size() - n, n, text) == 0 ? 1 : 0;
}

int RkSsSplit(char sep, const std::string& str, std::vector<std::string>& pieces) {
  pieces.clear();
  size_t pos = 0;
  for (;;) {
    const size_t found = str.find(sep, pos);
    if (found == std::string::npos) break;
    pieces.push_back(str.substr(pos, found - pos));
    pos = found + 1;
  }
  if (pos < str.size())
    pieces.push_back(str.substr(pos));
  else if (!pieces.empty())
    pieces.push_back(std::string());  // the string ended in the separator
  return static_cast<int>(pieces.size());
}
