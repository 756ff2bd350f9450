// SecurityToken.cpp: the signature token's fields and its compact text form.
#include "System/SecurityToken.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The fixed characters of "{UUID=;HASH=;ENC=;SIG=;}" and the closing NUL.
const std::size_t kFixedLength = 25;
// Shortest block that can hold four non-empty fields, minus one.
const unsigned kMinLength = 27;
const std::size_t kMaxValueLength = 511;

char* Append(char* at, const char* text) {
  const std::size_t n = std::strlen(text);
  std::memcpy(at, text, n);
  return at + n;
}

char* Append(char* at, const std::string& text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

SecurityToken::SecurityToken() : m_buffer(nullptr), m_capacity(0) {}

SecurityToken::~SecurityToken() { delete[] m_buffer; }

void SecurityToken::SetUUID(const char* text) { m_uuid = text; }
std::string SecurityToken::GetUUID() { return m_uuid; }
void SecurityToken::SetHASH(const char* text) { m_hash = text; }
std::string SecurityToken::GetHASH() { return m_hash; }
void SecurityToken::SetENC(const char* text) { m_enc = text; }
std::string SecurityToken::GetENC() { return m_enc; }
void SecurityToken::SetSIG(const char* text) { m_sig = text; }
std::string SecurityToken::GetSIG() { return m_sig; }

void SecurityToken::Clear() {
  m_uuid.clear();
  m_hash.clear();
  m_enc.clear();
  m_sig.clear();
}

int SecurityToken::ToStr(std::string& out) {
  try {
    unsigned char* block = nullptr;
    unsigned length = 0;
    if (Serialize(&block, &length) == 0 || length == 0) return 0;
    out.assign(reinterpret_cast<const char*>(block), length - 1);
    return 1;
  } catch (...) {
    return 0;
  }
}

int SecurityToken::FromStr(const char* text) {
  if (text == nullptr) return 0;
  const std::size_t n = std::strlen(text);
  if (n >= UINT32_MAX) return 0;
  return Deserialize(reinterpret_cast<const unsigned char*>(text), static_cast<unsigned>(n + 1));
}

int SecurityToken::ExtractTokenField(const unsigned char* text, const char* name, std::string& out) {
  if (text == nullptr || name == nullptr || *name == '\0') return 0;
  const char* all = reinterpret_cast<const char*>(text);
  // A field's name counts only where a field starts, so that text inside
  // another field's value is never taken for a name.
  const char* found = nullptr;
  for (const char* at = std::strstr(all, name); at != nullptr; at = std::strstr(at + 1, name)) {
    if (at == all || at[-1] == '{' || at[-1] == ';') {
      found = at;
      break;
    }
  }
  if (found == nullptr) return 0;
  const char* equals = std::strchr(found + 1, '=');
  if (equals == nullptr) return 0;
  const char* end = std::strchr(equals + 1, ';');
  if (end == nullptr) return 0;
  const std::size_t length = static_cast<std::size_t>(end - (equals + 1));
  if (length > kMaxValueLength) return 0;
  out.assign(equals + 1, length);
  return 1;
}

int SecurityToken::Serialize(unsigned char** out, unsigned* length) {
  const std::size_t total = kFixedLength + m_uuid.size() + m_hash.size() + m_enc.size() + m_sig.size();
  if (total > UINT32_MAX) return 0;
  const RK_UINT32 n = static_cast<RK_UINT32>(total);
  *length = n;
  if (n > m_capacity) {
    delete[] m_buffer;
    m_buffer = new (std::nothrow) unsigned char[n];
    if (m_buffer == nullptr) {
      m_capacity = 0;
      return 0;
    }
    m_capacity = n;
  }
  char* at = reinterpret_cast<char*>(m_buffer);
  at = Append(at, "{UUID=");
  at = Append(at, m_uuid);
  at = Append(at, ";HASH=");
  at = Append(at, m_hash);
  at = Append(at, ";ENC=");
  at = Append(at, m_enc);
  at = Append(at, ";SIG=");
  at = Append(at, m_sig);
  at = Append(at, ";}");
  *at = '\0';
  *out = m_buffer;
  return 1;
}

int SecurityToken::Deserialize(const unsigned char* data, unsigned length) {
  try {
    Clear();
    if (length <= kMinLength || data == nullptr) return 0;
    const void* nul = std::memchr(data, '\0', length);
    if (nul != data + length - 1) return 0;
    if (data[0] != '{' || data[length - 2] != '}') return 0;
    if (ExtractTokenField(data, "UUID", m_uuid) == 0) return 0;
    if (ExtractTokenField(data, "HASH", m_hash) == 0) return 0;
    if (ExtractTokenField(data, "ENC", m_enc) == 0) return 0;
    if (ExtractTokenField(data, "SIG", m_sig) == 0) return 0;
    return !m_uuid.empty() && !m_hash.empty() && !m_enc.empty() && !m_sig.empty() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
