// ExportedPrivateKey.cpp: the exported RSA private key: canonical text and XML form.
#include "System/ExportedPrivateKey.h"

#include "ExportedKeyCoding.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtOS.h"

#include <string.h>

#include <cstring>

namespace {

const char* const kSrc = "Source/ExportedPrivateKey";

// Throw points of the Base64 failures; peers and support tools know them.
const unsigned kLineWrite = 313;
const unsigned kLineRead = 344;

}  // namespace

ExportedPrivateKey::ExportedPrivateKey() : m_length(0) {}

ExportedPrivateKey::ExportedPrivateKey(const ExportedPrivateKey& other)
    : Zentorr<DynamicRef<MultiLock> >(), IXMLSerializable(), m_length(0) {
  operator=(other);
}

ExportedPrivateKey::~ExportedPrivateKey() { explicit_bzero(m_text, sizeof(m_text)); }

E_RESULT ExportedPrivateKey::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return -9;
  if (iid.IsEmpty()) return -7;
  if (iid.IsEqual(IXMLSerializable::Guid())) {
    *out = static_cast<IXMLSerializable*>(this);
    return 1;
  }
  return Zentorr<DynamicRef<MultiLock> >::QueryInterface(iid, out);
}

int ExportedPrivateKey::ToStr(const char* root, std::string& out) {
  try {
    XMLDocument doc;
    doc.Create();
    XMLElement element;
    element.Create(doc, root, nullptr);
    element << *this;
    std::string text;
    text << element;
    out.swap(text);
    if (!text.empty()) explicit_bzero(&text[0], text.size());
    return 1;
  } catch (...) {
    return 0;
  }
}

int ExportedPrivateKey::FromStr(const char* root, const char* text) {
  try {
    XMLDocument doc;
    doc.CreateFromString(text);
    XMLElement element;
    if (doc.GetElementByNameIdx(root, 0, element) == 0) return 0;
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

int ExportedPrivateKey::ToSExp(gcry_sexp_t& out) {
  try {
    gcry_sexp_t fresh = nullptr;
    fresh << *this;
    if (fresh == nullptr) return 0;
    out = fresh;
    return 1;
  } catch (...) {
    return 0;
  }
}

int ExportedPrivateKey::FromSExp(gcry_sexp_t sexp) {
  try {
    sexp >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

int ExportedPrivateKey::ToAutoSExp(GCryAutoSExp& out) {
  try {
    out << *this;
    return out.IsEmpty() ? 0 : 1;
  } catch (...) {
    return 0;
  }
}

int ExportedPrivateKey::FromAutoSExp(GCryAutoSExp& in) {
  try {
    in >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL ExportedPrivateKey::ToXML(XMLElement& element) {
  try {
    element << *this;
    return 1;
  } catch (const CRkException& e) {
    // The exception names the coder and its result only, never the key.
    ZtOS::ZtWriteLog(3, e);
    return 0;
  } catch (...) {
    return 0;
  }
}

RK_BOOL ExportedPrivateKey::FromXML(XMLElement& element) {
  try {
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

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
  key.m_length =
      static_cast<int>(gcry_sexp_sprint(in, GCRYSEXP_FMT_CANON, key.m_text, sizeof(key.m_text)));
  return in;
}

GCryAutoSExp& operator<<(GCryAutoSExp& out, ExportedPrivateKey& key) {
  gcry_sexp_t fresh = nullptr;
  fresh << key;
  out.Reset(fresh);
  return out;
}

GCryAutoSExp& operator>>(GCryAutoSExp& in, ExportedPrivateKey& key) {
  gcry_sexp_t handle = in.Get();
  handle >> key;
  return in;
}

XMLElement& operator<<(XMLElement& element, ExportedPrivateKey& key) {
  EXPORTED_KEY::WipedString text;
  EXPORTED_KEY::Encode(key.m_text, key.m_length, text.text, kLineWrite, kSrc);
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement child;
  child.Create(doc, "dbuff", text.text.c_str());
  element.AppendElement(child);
  return element;
}

XMLElement& operator>>(XMLElement& element, ExportedPrivateKey& key) {
  XMLElement child;
  if (element.GetElementByNameIdx("dbuff", 0, child) == 0) return element;
  EXPORTED_KEY::WipedString text;
  text.text = child.GetElementValue();
  // The whole text is decoded, so that every key the writer produced reads
  // back; a result that does not fit the key's buffer is refused.
  EXPORTED_KEY::WipedBuffer<unsigned char> bytes;
  const int count = EXPORTED_KEY::Decode(text.text, bytes, kLineRead, kSrc);
  if (count > ExportedPrivateKey::kMaxText)
    RkThrowInvalidArg("dbuff", "operator>>(XMLElement&, ExportedPrivateKey&)", __LINE__, kSrc);
  if (count > 0) std::memcpy(key.m_text, bytes.data, static_cast<std::size_t>(count));
  key.m_text[count] = 0;
  key.m_length = count;
  return element;
}

std::string operator<<(std::string& out, ExportedPrivateKey& key) {
  XMLDocument doc;
  doc.Create();
  XMLElement element;
  element.Create(doc, "privateKey", nullptr);
  element << key;
  std::string text;
  text << element;
  out = text;
  if (!text.empty()) explicit_bzero(&text[0], text.size());
  return out;
}
