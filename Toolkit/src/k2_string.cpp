// k2_string.cpp: the utility library's text type.
#include "Toolkit/k2_string.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Base64.h"
#include "CLocale.h"
#include "Toolkit/k2_list.h"

k2_string::k2_string() : buffer(nullptr), size(0) {}

k2_string::k2_string(const char* text) : k2_string() { copy(text); }

k2_string::k2_string(const k2_string& other) : k2_string() {
  // The length is known: one pass over the bytes instead of strdup's two.
  if (other.buffer == nullptr) return;
  auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(other.size)));
  if (text == nullptr) return;
  std::memcpy(text, other.buffer, static_cast<size_t>(other.size));
  adopt(text, other.size - 1);
}

k2_string::k2_string(double v) : k2_string() { from_double(v); }

k2_string::k2_string(int32_t v, int base) : k2_string() { from_long(v, base); }

k2_string::k2_string(uint32_t v, int base) : k2_string() { from_ulong(v, base); }

k2_string::~k2_string() { std::free(buffer); }

void k2_string::adopt(char* text, int length) {
  std::free(buffer);
  buffer = text;
  size = text != nullptr ? length + 1 : 0;
}

k2_string& k2_string::copy(const char* text) {
  if (text == buffer) return *this;  // its own text: nothing to do
  if (text == nullptr) {
    adopt(nullptr, 0);
    return *this;
  }
  const size_t n = std::strlen(text);
  auto* fresh = static_cast<char*>(std::malloc(n + 1));
  if (fresh != nullptr) std::memcpy(fresh, text, n + 1);
  adopt(fresh, static_cast<int>(n));
  return *this;
}

k2_string& k2_string::operator=(const char* text) { return copy(text); }

k2_string& k2_string::operator=(const k2_string& other) {
  if (&other == this) return *this;
  return copy(other.buffer);
}

bool k2_string::operator==(const char* text) const {
  if (buffer == nullptr || text == nullptr) return buffer == nullptr && text == nullptr;
  return std::strcmp(buffer, text) == 0;
}

bool k2_string::operator==(const k2_string& other) const { return *this == other.buffer; }

int k2_string::find_first(const k2_string& needle) const {
  const int n = needle.length();
  if (n == 0) return 0;
  for (int i = 0; i + n <= length(); ++i) {
    if (std::memcmp(buffer + i, needle.buffer, static_cast<size_t>(n)) == 0) return i;
  }
  return -1;
}

int k2_string::find_last(const k2_string& needle) const {
  const int n = needle.length();
  if (n > length()) return -1;
  if (n == 0) return length();
  for (int i = length() - n; i >= 0; --i) {
    if (std::memcmp(buffer + i, needle.buffer, static_cast<size_t>(n)) == 0) return i;
  }
  return -1;
}

bool k2_string::contains(const char* text) const {
  if (text == nullptr || buffer == nullptr) return false;
  if (std::strlen(text) > static_cast<size_t>(length())) return false;
  return std::strstr(buffer, text) != nullptr;
}

bool k2_string::begins_with(const char* text) const {
  if (text == nullptr || buffer == nullptr) return false;
  const size_t n = std::strlen(text);
  return n < static_cast<size_t>(length()) && std::memcmp(buffer, text, n) == 0;
}

bool k2_string::ends_with(const char* text) const {
  if (text == nullptr || buffer == nullptr) return false;
  const size_t n = std::strlen(text);
  return n < static_cast<size_t>(length()) && std::memcmp(buffer + length() - n, text, n) == 0;
}

int k2_string::cond_chomp(char c) {
  if (length() == 0 || buffer[length() - 1] != c) return -1;
  buffer[length() - 1] = '\0';
  --size;
  return 0;
}

int k2_string::cond_chomp(const k2_string& tail) {
  if (buffer == nullptr) return -1;
  const int n = tail.length();
  if (n > length()) return -1;
  if (n == 0) return 0;
  char* start = buffer + length() - n;
  if (std::memcmp(start, tail.buffer, static_cast<size_t>(n)) != 0) return -1;
  std::memset(start, 0, static_cast<size_t>(n));
  size -= n;
  return 0;
}

int k2_string::munch(int n) {
  if (n < 0 || n > length()) return -1;
  if (n == 0) return 0;
  std::memmove(buffer, buffer + n, static_cast<size_t>(size - n));
  size -= n;
  return 0;
}

int k2_string::trim() {
  int count = 0;
  while (count < length() && buffer[count] == ' ') ++count;
  if (count > 0) *this = sub_string(count, length() - count);
  return 0;
}

int k2_string::clip() {
  int end = length();
  while (end > 0 && buffer[end - 1] == ' ') --end;
  if (end < length()) {
    std::memset(buffer + end, 0, static_cast<size_t>(length() - end));
    size = end + 1;
  }
  return 0;
}

int k2_string::trim_and_clip() {
  trim();
  return clip();
}

int k2_string::to_upper() {
  for (int i = 0; i < length(); ++i) {
    if (buffer[i] >= 'a' && buffer[i] <= 'z') buffer[i] = static_cast<char>(buffer[i] - 'a' + 'A');
  }
  return 0;
}

int k2_string::to_lower() {
  for (int i = 0; i < length(); ++i) {
    if (buffer[i] >= 'A' && buffer[i] <= 'Z') buffer[i] = static_cast<char>(buffer[i] - 'A' + 'a');
  }
  return 0;
}

int k2_string::remove(char c) {
  if (size == 0) return 0;
  int kept = 0;
  for (int i = 0; i < length(); ++i) {
    if (buffer[i] != c) buffer[kept++] = buffer[i];
  }
  if (kept == 0) {
    adopt(nullptr, 0);  // nothing but `c` (or nothing at all) leaves the string unset
    return 0;
  }
  std::memset(buffer + kept, 0, static_cast<size_t>(size - kept));
  size = kept + 1;
  return 0;
}

k2_string& k2_string::operator--() {
  // Wraps at the bottom of the 32-bit range instead of overflowing.
  from_long(static_cast<int32_t>(static_cast<uint32_t>(to_long(10)) - 1U), 10);
  return *this;
}

k2_string k2_string::sub_string(int start, int count) const {
  k2_string result;
  if (start < 0 || count < 0 || start > length() || count > length() - start) return result;
  auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(count) + 1));
  if (text == nullptr) return result;
  if (count > 0) std::memcpy(text, buffer + start, static_cast<size_t>(count));
  text[count] = '\0';
  result.adopt(text, count);
  return result;
}

k2_string k2_string::operator+(const char* text) const {
  k2_string result(*this);
  if (text != nullptr) result += text;
  return result;
}

k2_string k2_string::operator+(const k2_string& other) const { return *this + other.buffer; }

k2_string& k2_string::operator+=(const char* text) {
  if (text == nullptr) return *this;
  if (buffer == nullptr) return copy(text);
  const size_t add = std::strlen(text);
  const size_t old = static_cast<size_t>(length());
  if (text >= buffer && text < buffer + size) {
    // Appending (part of) its own text: the buffer is about to move.
    k2_string own(text);
    return *this += own.buffer;
  }
  auto* fresh = static_cast<char*>(std::realloc(buffer, old + add + 1));
  if (fresh == nullptr) return *this;
  std::memcpy(fresh + old, text, add + 1);
  buffer = fresh;
  size = static_cast<int>(old + add + 1);
  return *this;
}

k2_string& k2_string::operator+=(const k2_string& other) { return *this += other.buffer; }

int k2_string::split(char sep, k2_list<k2_string>& out) const {
  int i = 0;
  while (i < length()) {
    if (buffer[i] == sep) {
      ++i;
      continue;
    }
    int end = i;
    while (end < length() && buffer[end] != sep) ++end;
    out.append(sub_string(i, end - i));
    i = end;
  }
  return 0;
}

int k2_string::split(const k2_string& sep, k2_list<k2_string>& out) const {
  const int n = sep.length();
  if (n == 0) return -1;
  int start = 0;
  int i = 0;
  while (i < length()) {
    if (i + n <= length() && std::memcmp(buffer + i, sep.buffer, static_cast<size_t>(n)) == 0) {
      if (i > start) out.append(sub_string(start, i - start));
      i += n;
      start = i;
    } else {
      ++i;
    }
  }
  if (length() > start) out.append(sub_string(start, length() - start));
  return 0;
}

int32_t k2_string::to_long(int base) const {
  if (buffer == nullptr || (base != 10 && base != 16)) return 0;
  toolkit::CLocaleScope c;
  long long v = 0;
  if (std::sscanf(buffer, base == 10 ? "%lld" : "%llx", &v) != 1) return 0;
  return static_cast<int32_t>(v);
}

uint32_t k2_string::to_ulong(int base) const {
  if (buffer == nullptr || (base != 10 && base != 16)) return 0;
  toolkit::CLocaleScope c;
  unsigned long long v = 0;
  if (std::sscanf(buffer, base == 10 ? "%llu" : "%llx", &v) != 1) return 0;
  return static_cast<uint32_t>(v);
}

double k2_string::to_double() const {
  if (buffer == nullptr) return 0.0;
  toolkit::CLocaleScope c;
  char* end = nullptr;
  const double v = std::strtod(buffer, &end);
  return end != buffer ? v : 0.0;
}

int k2_string::from_long(int32_t v, int base) {
  if (base == 10) return format("%" PRId32, v);
  if (base == 16) return format("%" PRIx32, static_cast<uint32_t>(v));
  return -1;
}

int k2_string::from_ulong(uint32_t v, int base) {
  if (base == 10) return format("%" PRIu32, v);
  if (base == 16) return format("%" PRIx32, v);
  return -1;
}

int k2_string::from_double(double v) { return format("%lf", v); }

int k2_string::format(const char* fmt, ...) {
  if (fmt == nullptr) return -1;
  va_list args;
  va_start(args, fmt);
  const int result = format(fmt, &args);
  va_end(args);
  return result;
}

int k2_string::format(const char* fmt, va_list* args) {
  if (fmt == nullptr || args == nullptr) return -1;
  toolkit::CLocaleScope c;
  va_list measure;
  va_copy(measure, *args);
  const int n = std::vsnprintf(nullptr, 0, fmt, measure);
  va_end(measure);
  if (n < 0) return -1;
  auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
  if (text == nullptr) return -1;
  std::vsnprintf(text, static_cast<size_t>(n) + 1, fmt, *args);
  adopt(text, n);
  return 0;
}

char k2_string::encode_byte(unsigned char v) {
  if (v < 26) return static_cast<char>('A' + v);
  if (v < 52) return static_cast<char>('a' + (v - 26));
  if (v < 62) return static_cast<char>('0' + (v - 52));
  return v == 62 ? '+' : '/';
}

unsigned char k2_string::decode_char(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0' + 52);
  return c == '+' ? 62 : 63;
}

k2_string k2_string::to_base64(const unsigned char* data, int32_t n) {
  k2_string result;
  if (data == nullptr || n <= 0) return result;
  const size_t groups = (static_cast<size_t>(n) + 2) / 3;
  auto* text = static_cast<char*>(std::calloc(groups * 4 + 1, 1));
  if (text == nullptr) return k2_string("");
  char* out = text;
  for (int32_t i = 0; i < n; i += 3) {
    const unsigned b0 = data[i];
    const bool has1 = i + 1 < n;
    const bool has2 = i + 2 < n;
    const unsigned b1 = has1 ? data[i + 1] : 0;
    const unsigned b2 = has2 ? data[i + 2] : 0;
    *out++ = encode_byte(static_cast<unsigned char>(b0 >> 2));
    *out++ = encode_byte(static_cast<unsigned char>(((b0 & 3U) << 4) | (b1 >> 4)));
    *out++ = has1 ? encode_byte(static_cast<unsigned char>(((b1 & 0x0FU) << 2) | (b2 >> 6))) : '=';
    *out++ = has2 ? encode_byte(static_cast<unsigned char>(b2 & 0x3FU)) : '=';
  }
  result.adopt(text, static_cast<int>(out - text));
  return result;
}

namespace {
bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
         c == '=';
}
}  // namespace

namespace toolkit {

int DecodeBase64(const char* text, size_t n, unsigned char** out) {
  if (out == nullptr) return -1;
  *out = nullptr;
  // A last group of one character still decodes to three bytes, so the buffer
  // is sized by groups and never by the text alone; a NUL always follows.
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) kept += IsBase64Char(text[i]) ? 1 : 0;
  const size_t needed = (kept + 3) / 4 * 3 + 1;
  const size_t bytes = needed > n + 2 ? needed : n + 2;
  auto* result = static_cast<unsigned char*>(std::calloc(bytes, 1));
  if (result == nullptr) return -1;
  *out = result;
  char group[4];
  int filled = 0;
  int written = 0;
  auto decode_group = [&]() {
    const unsigned d0 = k2_string::decode_char(group[0]);
    const unsigned d1 = k2_string::decode_char(group[1]);
    const unsigned d2 = k2_string::decode_char(group[2]);
    const unsigned d3 = k2_string::decode_char(group[3]);
    result[written++] = static_cast<unsigned char>(((d0 << 2) | (d1 >> 4)) & 0xFFU);
    if (group[2] != '=') result[written++] = static_cast<unsigned char>(((d1 << 4) | (d2 >> 2)) & 0xFFU);
    if (group[3] != '=') result[written++] = static_cast<unsigned char>(((d2 << 6) | d3) & 0xFFU);
  };
  for (size_t i = 0; i < n; ++i) {
    if (!IsBase64Char(text[i])) continue;
    group[filled++] = text[i];
    if (filled == 4) {
      decode_group();
      filled = 0;
    }
  }
  if (filled > 0) {
    while (filled < 4) group[filled++] = 'A';
    decode_group();
  }
  return written;
}

}  // namespace toolkit

int k2_string::from_base64(unsigned char** out) const {
  return toolkit::DecodeBase64(buffer != nullptr ? buffer : "", static_cast<size_t>(length()), out);
}
