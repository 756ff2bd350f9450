// k2_list.cpp: the string hash's one-line text form and the byte key.
#include "Toolkit/k2_list.h"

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

/// Decodes one Base64 part into the text up to its first NUL; false when the
/// decoding buffer cannot be had.
bool DecodeText(const k2_string& part, k2_string* text) {
  unsigned char* bytes = nullptr;
  if (part.from_base64(&bytes) < 0) return false;
  *text = reinterpret_cast<const char*>(bytes);  // the decoded bytes are always NUL-terminated
  std::free(bytes);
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
  k2_list<k2_string> pieces;
  text.split('|', pieces);
  if (pieces.get_count() == 0) return -1;
  int result = 0;
  pieces.for_each([&](const k2_string& piece) {
    if (result != 0) return;
    k2_list<k2_string> parts;
    piece.split('%', parts);
    if (parts.get_count() < 2) {
      result = -1;
      return;
    }
    parts.iter_begin();
    const k2_string key_code = *parts.iter_data();
    parts.iter_next();
    k2_string key;
    k2_string value;
    if (!DecodeText(key_code, &key) || !DecodeText(*parts.iter_data(), &value)) {
      result = -1;
      return;
    }
    if (key.length() > 0) hash.add(key, value);
  });
  return result;
}

k2_bin_hash_key::k2_bin_hash_key() : key_data(nullptr), size(0), held(0) {}

k2_bin_hash_key::k2_bin_hash_key(const void* data, uint32_t n) : k2_bin_hash_key() { set_key_data(data, n); }

k2_bin_hash_key::k2_bin_hash_key(const k2_bin_hash_key& other) : k2_bin_hash_key() { copy(other); }

k2_bin_hash_key& k2_bin_hash_key::operator=(const k2_bin_hash_key& other) { return copy(other); }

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
