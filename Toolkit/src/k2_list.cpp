// k2_list.cpp: the string hash's one-line text form and the byte key.
#include "Toolkit/k2_list.h"

#include "Base64.h"

#include <cstdlib>
#include <cstring>
#include <string>

k2_string_hash::~k2_string_hash() = default;

namespace {
void AppendBase64WithNul(std::string& out, const k2_string& text) {
  if (text.c_str() == nullptr) return;
  const k2_string code =
      k2_string::to_base64(reinterpret_cast<const unsigned char*>(text.c_str()), text.length() + 1);
  if (code.c_str() != nullptr) out.append(code.c_str(), static_cast<size_t>(code.length()));
}

/// Decodes the Base64 of `n` bytes at `code` into the text up to its first
/// NUL; false when the decoding buffer cannot be had.
bool DecodeText(const char* code, size_t n, k2_string* text) {
  unsigned char* bytes = nullptr;
  if (toolkit::DecodeBase64(code, n, &bytes) < 0) return false;
  *text = reinterpret_cast<const char*>(bytes);  // the decoded bytes are always NUL-terminated
  std::free(bytes);
  return true;
}

/// The next non-empty run of characters other than `sep` in [*at, end), as [start, length); false at the end.
bool NextRun(const char** at, const char* end, char sep, const char** start, size_t* length) {
  while (*at < end && **at == sep) ++*at;
  if (*at == end) return false;
  *start = *at;
  while (*at < end && **at != sep) ++*at;
  *length = static_cast<size_t>(*at - *start);
  return true;
}
}  // namespace

k2_string k2_string_hash::to_string() const {
  // Built in one growing buffer: appending to a k2_string would copy the whole
  // text once per entry.
  std::string text;
  for_each([&](const k2_string& key, const k2_string& value) {
    AppendBase64WithNul(text, key);
    text += '%';
    AppendBase64WithNul(text, value);
    text += '|';
  });
  return text.empty() ? k2_string() : k2_string(text.c_str());
}

int k2_string_hash::from_string(k2_string_hash& hash, const k2_string& text) {
  // Pieces between '|' and parts between '%', empty ones skipped, read in
  // place: the text of 10,000 pairs would otherwise be copied piece by piece.
  const char* at = text.c_str() != nullptr ? text.c_str() : "";
  const char* end = at + text.length();
  const char* piece = nullptr;
  size_t piece_length = 0;
  bool any = false;
  while (NextRun(&at, end, '|', &piece, &piece_length)) {
    any = true;
    const char* part = piece;
    const char* piece_end = piece + piece_length;
    const char* key_code = nullptr;
    const char* value_code = nullptr;
    size_t key_length = 0;
    size_t value_length = 0;
    if (!NextRun(&part, piece_end, '%', &key_code, &key_length) ||
        !NextRun(&part, piece_end, '%', &value_code, &value_length)) {
      return -1;
    }
    k2_string key;
    k2_string value;
    if (!DecodeText(key_code, key_length, &key) || !DecodeText(value_code, value_length, &value)) return -1;
    if (key.length() > 0) hash.add(key, value);
  }
  return any ? 0 : -1;
}

k2_bin_hash_key::k2_bin_hash_key() : key_data(nullptr), size(0), held(0) {}

k2_bin_hash_key::k2_bin_hash_key(const void* data, uint32_t n) : k2_bin_hash_key() { set_key_data(data, n); }

k2_bin_hash_key::k2_bin_hash_key(const k2_bin_hash_key& other) : k2_bin_hash_key() { copy(other); }

k2_bin_hash_key& k2_bin_hash_key::operator=(const k2_bin_hash_key& other) {
  if (&other == this) return *this;
  return copy(other);
}

k2_bin_hash_key::~k2_bin_hash_key() { std::free(key_data); }

k2_bin_hash_key& k2_bin_hash_key::copy(const k2_bin_hash_key& other) {
  if (&other != this) set_key_data(other.key_data, other.size);
  return *this;
}

int k2_bin_hash_key::set_key_data(const void* data, uint32_t n) {
  std::free(key_data);
  key_data = nullptr;
  size = held = 0;
  if (n == 0) return 0;
  if (data == nullptr) return -1;
  key_data = static_cast<unsigned char*>(std::malloc(n));
  if (key_data == nullptr) return -1;
  std::memcpy(key_data, data, n);
  size = held = n;
  return 0;
}

int k2_bin_hash_key::set_size(uint32_t n) {
  if (n > held) return -1;
  size = n;
  return 0;
}

bool k2_bin_hash_key::operator==(const k2_bin_hash_key& other) const {
  if (size != other.size) return false;
  return size == 0 || std::memcmp(key_data, other.key_data, size) == 0;
}
