// FSXml.cpp: the tag scanner of the template files, its tree and queries, and the stl_ string functions.
#include "MPF/SDK/FSXml.h"

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

FSXmlNode::FSXmlNode() = default;

FSXmlNode::FSXmlNode(const std::string& text, FSXmlNode* parent) : m_text(text), m_parent(parent) {}

FSXmlNode::FSXmlNode(const FSXmlNode& other) = default;

FSXmlNode& FSXmlNode::operator=(const FSXmlNode& other) {
  if (this != &other) Copy(other);
  return *this;
}

FSXmlNode::~FSXmlNode() = default;

void FSXmlNode::Copy(const FSXmlNode& other) {
  if (this == &other) return;
  m_text = other.m_text;
  m_parent = other.m_parent;
  m_children = other.m_children;
}

FSXmlNode* FSXmlNode::GetParent() const { return m_parent; }

std::list<FSXmlNode*> FSXmlNode::GetChildren() const { return m_children; }

std::string FSXmlNode::GetTagName() const {
  const size_t start = m_text.find_first_not_of("< ");
  if (start == std::string::npos) return std::string();
  const size_t end = m_text.find_first_of(" >", start);
  return m_text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string FSXmlNode::GetData() const {
  std::list<std::string> pieces;
  stl_str_split(m_text, '>', pieces);
  if (pieces.size() < 2) return std::string();
  return *std::next(pieces.begin());
}

std::string FSXmlNode::GetMetaData(std::string name) const {
  const std::string key = name + "=";
  size_t at = m_text.find(key);
  // Only a name that starts a word counts, so that "id" is not found inside "xid".
  while (at != std::string::npos) {
    if (at > 0) {
      const char before = m_text[at - 1];
      if (before == ' ' || before == ',' || before == '"') break;
    }
    at = m_text.find(key, at + 1);
  }
  if (at == std::string::npos) return std::string();
  const size_t open = m_text.find('"', at + key.size());
  if (open == std::string::npos) return std::string();
  const size_t close = m_text.find('"', open + 1);
  if (close == std::string::npos) return std::string();
  return m_text.substr(open + 1, close - open - 1);
}

FSXml::FSXml() : m_cursor(m_tags.end()) {}

FSXml::~FSXml() {
  for (FSXmlNode* node : m_nodes) delete node;
}

int FSXml::OpenAndSetDocument(std::string path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.c_str(), "r"), fclose);
  if (!file) return -1;
  try {
    // The whole file is read before any of it joins the document, so that a failed read
    // leaves the document as it was.
    std::string content;
    char piece[1023];
    size_t got;
    while ((got = fread(piece, 1, sizeof piece, file.get())) > 0) {
      if (got > kMaxDocumentSize - m_document.size() - content.size()) return -1;
      content.append(piece, got);
    }
    if (ferror(file.get())) return -1;
    m_document += content;
    return 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

void FSXml::Tokenize() {
  const std::string& doc = m_document;
  size_t pos = 0;
  for (;;) {
    const size_t lt = doc.find('<', pos);
    if (lt == std::string::npos) return;
    if (lt + 1 < doc.size() && doc[lt + 1] == '!') {
      // Comments, and anything else that starts "<!", run to the next "-->".
      const size_t end = doc.find("-->", lt);
      if (end == std::string::npos) return;
      pos = end + 3;
      continue;
    }
    const size_t next = doc.find('<', lt + 2);
    m_tags.push_back(doc.substr(lt, next == std::string::npos ? std::string::npos : next - lt));
    if (next == std::string::npos) return;
    pos = next;
  }
}

FSXmlNode* FSXml::NewNode(const std::string& text, FSXmlNode* parent) {
  std::unique_ptr<FSXmlNode> node(new FSXmlNode(text, parent));
  m_nodes.push_back(node.get());
  return node.release();
}

FSXmlNode* FSXml::Parse() {
  m_tags.clear();
  Tokenize();
  m_cursor = m_tags.begin();
  if (m_cursor == m_tags.end() || (*m_cursor)[1] == '/') return nullptr;

  // The elements still open, innermost last: an explicit stack instead of recursion, so
  // that a file of unclosed tags cannot exhaust the stack of the thread that reads it.
  FSXmlNode* root = NewNode(*m_cursor, nullptr);
  ++m_cursor;
  std::vector<FSXmlNode*> open{root};
  while (m_cursor != m_tags.end()) {
    if ((*m_cursor)[1] == '/') {
      // Any closing tag closes the innermost element, whatever its name. The root's
      // closing tag ends the tree, and the cursor stays on it.
      open.pop_back();
      if (open.empty()) break;
      ++m_cursor;
      continue;
    }
    FSXmlNode* node = NewNode(*m_cursor, open.back());
    open.back()->m_children.push_back(node);
    open.push_back(node);
    ++m_cursor;
  }
  return root;
}

std::list<FSXmlNode*> FSXml::SearchForAll(std::string tag, FSXmlNode* from) {
  m_results.clear();
  if (tag.empty() || !from) return m_results;
  // Depth first, a node before its children, without recursion (see Parse).
  std::vector<FSXmlNode*> pending{from};
  while (!pending.empty()) {
    FSXmlNode* node = pending.back();
    pending.pop_back();
    if (node->GetTagName() == tag) m_results.push_back(node);
    for (auto child = node->m_children.rbegin(); child != node->m_children.rend(); ++child)
      pending.push_back(*child);
  }
  return m_results;
}

namespace {

int DigitValue(char c, int base) {
  int value;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else {
    return -1;
  }
  return value < base ? value : -1;
}

// A number as the C library's scanf reads it for "%lu", "%ld" and "%lx": leading white
// space, an optional sign, for base 16 an optional 0x, then digits. The magnitude is
// tracked only up to just beyond 32 bits: every caller wants the 32-bit meaning.
struct ScannedNumber {
  bool any = false;
  bool negative = false;
  bool overflow = false;
  uint64_t magnitude = 0;
};

ScannedNumber Scan(const std::string& text, int base) {
  ScannedNumber number;
  const char* p = text.c_str();
  while (*p && isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '+' || *p == '-') number.negative = *p++ == '-';
  if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2], 16) >= 0) p += 2;
  for (int digit; (digit = DigitValue(*p, base)) >= 0; ++p) {
    number.any = true;
    if (number.overflow) continue;
    number.magnitude = number.magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (number.magnitude > UINT32_MAX) number.overflow = true;
  }
  return number;
}

// strtoul of a 32-bit C library: a negative text wraps, too large a magnitude saturates.
uint32_t ToUint32(const std::string& text, int base) {
  const ScannedNumber number = Scan(text, base);
  if (!number.any) return 0;
  if (number.overflow) return UINT32_MAX;
  const auto magnitude = static_cast<uint32_t>(number.magnitude);
  return number.negative ? 0u - magnitude : magnitude;
}

// strtol of a 32-bit C library: saturates at both ends.
int32_t ToInt32(const std::string& text) {
  const ScannedNumber number = Scan(text, 10);
  if (!number.any) return 0;
  if (number.negative) {
    if (number.overflow || number.magnitude > static_cast<uint64_t>(INT32_MAX) + 1) return INT32_MIN;
    return static_cast<int32_t>(-static_cast<int64_t>(number.magnitude));
  }
  if (number.overflow || number.magnitude > static_cast<uint64_t>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(number.magnitude);
}

std::string Format(const char* fmt, va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int length = vsnprintf(nullptr, 0, fmt, measure);
  va_end(measure);
  if (length <= 0) return std::string();
  try {
    std::string text(static_cast<size_t>(length), '\0');
    va_list format_args;
    va_copy(format_args, args);
    vsnprintf(&text[0], text.size() + 1, fmt, format_args);
    va_end(format_args);
    return text;
  } catch (const std::bad_alloc&) {
    return std::string();
  }
}

}  // namespace

double stl_str_to_double(std::string text) {
  const char* start = text.c_str();
  char* end = nullptr;
  const double value = strtod(start, &end);
  return end == start ? 0.0 : value;
}

unsigned long stl_str_to_uint(std::string text, int base) {
  if (base != 10 && base != 16) return 0;
  return ToUint32(text, base);
}

long stl_str_to_int(std::string text, int base) {
  if (base == 10) return ToInt32(text);
  // "%lx" stores the unsigned pattern into the long.
  if (base == 16) return static_cast<int32_t>(ToUint32(text, 16));
  return 0;
}

std::string stl_str_format(const char* fmt, ...) {
  if (!fmt) return std::string();
  va_list args;
  va_start(args, fmt);
  std::string text = Format(fmt, args);
  va_end(args);
  return text;
}

std::string stl_str_from_double(double value) { return stl_str_format("%f", value); }

std::string stl_str_from_uint(unsigned long value, int base) {
  const auto value32 = static_cast<uint32_t>(value);
  if (base == 10) return stl_str_format("%u", value32);
  if (base == 16) return stl_str_format("%x", value32);
  return std::string();
}

std::string stl_str_from_int(long value, int base) {
  const auto value32 = static_cast<int32_t>(value);
  if (base == 10) return stl_str_format("%d", value32);
  if (base == 16) return stl_str_format("%x", static_cast<uint32_t>(value32));
  return std::string();
}

std::string stl_sub_string(std::string text, int pos, int len) {
  if (len <= 0) return std::string();
  const size_t start = pos < 0 ? 0 : static_cast<size_t>(pos);
  if (start >= text.size()) return std::string();
  std::string piece = text.substr(start, static_cast<size_t>(len));
  piece.resize(strlen(piece.c_str()));
  return piece;
}

int stl_str_split(std::string text, char delim, std::list<std::string>& out) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t at = text.find(delim, start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  return 0;
}
