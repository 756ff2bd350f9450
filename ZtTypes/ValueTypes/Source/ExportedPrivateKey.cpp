// ExportedPrivateKey.cpp: the exported RSA private key: canonical text and XML form.
#include "System/ExportedPrivateKey.h"

#include "ExportedKeyCoding.h"
#include "System/XML.h"
#include "TypesXml.h"

#include <string.h>

#include <cstring>

namespace {

const char* const kSrc = "Source/ExportedPrivateKey";

// Throw points of the Base64 failures; peers and support tools know them.
const unsigned kLineWrite = 313;
const unsigned kLineRead = 344;

}  // namespace

ExportedPrivateKey::ExportedPrivateKey() : m_length(0) {}

ExportedPrivateKey::ExportedPrivateKey(const ExportedPrivateKey& other) : ExportedKeyOf(other), m_length(0) {
  operator=(other);
}

ExportedPrivateKey::~ExportedPrivateKey() { explicit_bzero(m_text, sizeof(m_text)); }

ExportedPrivateKey& ExportedPrivateKey::operator=(const ExportedPrivateKey& other) {
  if (this != &other) {
    std::memcpy(m_text, other.m_text, sizeof(m_text));
    m_length = other.m_length;
  }
  return *this;
}

int ExportedPrivateKey::operator==(const ExportedPrivateKey& other) const {
  if (m_length != other.m_length) return 0;
  return std::memcmp(m_text, other.m_text, static_cast<std::size_t>(m_length)) == 0 ? 1 : 0;
}

gcry_sexp_t& operator<<(gcry_sexp_t& out, ExportedPrivateKey& key) {
  // No text, no key: an empty buffer holds nothing the parser may read.
  if (key.m_length <= 0 || key.m_length > ExportedPrivateKey::kMaxText) return out;
  // The parse is bounded by the stored length, so that a damaged text read
  // from a file cannot lead the parser past the key's buffer.
  gcry_error_t error = 0;
  const std::size_t length =
      gcry_sexp_canon_len(key.m_text, static_cast<std::size_t>(key.m_length), nullptr, &error);
  if (length == 0) return out;
  gcry_sexp_t fresh = nullptr;
  gcry_sexp_new(&fresh, key.m_text, length, 0);
  if (fresh != nullptr) out = fresh;
  return out;
}

gcry_sexp_t& operator>>(gcry_sexp_t& in, ExportedPrivateKey& key) {
  // The library writes the text and its zero byte, and answers 0 when both
  // do not fit: an oversized key is held with length 0.
  key.m_length = static_cast<int>(gcry_sexp_sprint(in, GCRYSEXP_FMT_CANON, key.m_text, sizeof(key.m_text)));
  return in;
}

GCryAutoSExp& operator<<(GCryAutoSExp& out, ExportedPrivateKey& key) {
  return EXPORTED_KEY::ToHolder(out, key);
}

GCryAutoSExp& operator>>(GCryAutoSExp& in, ExportedPrivateKey& key) {
  return EXPORTED_KEY::FromHolder(in, key);
}

XMLElement& operator<<(XMLElement& element, ExportedPrivateKey& key) {
  EXPORTED_KEY::WipedString text;
  EXPORTED_KEY::Encode(key.m_text, key.m_length, text.text, kLineWrite, kSrc);
  TYPES_XML::Append(element, "dbuff", text.text);
  return element;
}

XMLElement& operator>>(XMLElement& element, ExportedPrivateKey& key) {
  // The whole text is decoded, so that every key the writer produced reads
  // back; a result that does not fit the key's buffer is refused.
  if (EXPORTED_KEY::ReadPart(element, "dbuff", kLineRead, kSrc,
                             "operator>>(XMLElement&, ExportedPrivateKey&)", __LINE__, key.m_text,
                             ExportedPrivateKey::kMaxText, key.m_length))
    key.m_text[key.m_length] = 0;
  return element;
}

std::string operator<<(std::string& out, ExportedPrivateKey& key) {
  EXPORTED_KEY::WipedString text;
  TYPES_XML::ElementText("privateKey", key, text.text);
  out = text.text;
  return out;
}
