// PeerXml.cpp: a linear scan of a peer's XML that lets ixml see only what it parses cleanly and cheaply.
//
// ixml parses more than XML: it reads text after the root element (and
// leaks the node it made for it), takes "<e</e>" for "<e></e>", accepts
// "<!-->" as a comment and gets lost in CDATA holding bytes above 0x7F. The
// scan therefore admits a strict subset of well-formed XML, on which ixml
// and every other reader agree and ixml never fails: ASCII names with at
// most one colon, unique attributes, only the predefined entities and
// character references, no document type, and nothing but blanks, comments
// and processing instructions around the root. Undeclared prefixes pass
// (the framework parses fragments whose prefixes the enclosing document
// declares), where ixml takes them.
#include "PeerXml.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace upnpsdk {

namespace {

// The synthetic element that groups long runs of children while ixml
// parses; a peer's text may not use the name.
constexpr std::string_view kGroupName = "zt.peerxml.group";
constexpr std::string_view kOpenGroup = "<zt.peerxml.group>";
constexpr std::string_view kCloseGroup = "</zt.peerxml.group>";
// The synthetic element that stands for a long text while ixml parses; a
// peer's text may not use the name either.
constexpr std::string_view kTextName = "zt.peerxml.text";
constexpr std::string_view kTextStandIn = "<zt.peerxml.text/>";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool IsXmlChar(unsigned long c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Every character is one XML allows, in well-formed UTF-8. ixml also decodes
// overlong and five- or six-byte forms, which other readers take for
// something else.
bool ValidCharacters(const char* text, size_t n) {
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < n) {
    const unsigned c = t[i];
    if (c < 0x80) {
      if (!IsXmlChar(c)) return false;
      ++i;
      continue;
    }
    size_t len = 0;
    unsigned long cp = 0;
    unsigned long least = 0;
    if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (n - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((t[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t[i + k] & 0x3F);
    }
    if (cp < least || !IsXmlChar(cp)) return false;
    i += len;
  }
  return true;
}

// One of the five predefined entities or a character reference, at '&'
// (exact spellings only; ixml also reads "&LT;" and "&#X41;"). Digits are
// bounded so that ixml's sum cannot overflow.
size_t ReferenceAt(const char* t, size_t at, size_t end) {
  const std::string_view rest(t + at, end - at);
  for (std::string_view e : {"&lt;", "&gt;", "&amp;", "&apos;", "&quot;"}) {
    if (rest.compare(0, e.size(), e) == 0) return e.size();
  }
  const bool hex = rest.compare(0, 3, "&#x") == 0;
  if (!hex && rest.compare(0, 2, "&#") != 0) return 0;
  const size_t first = hex ? 3 : 2;
  const size_t maxDigits = hex ? 6 : 7;
  unsigned long value = 0;
  size_t k = first;
  for (; k < rest.size() && k - first < maxDigits; ++k) {
    const char c = rest[k];
    int digit = -1;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    }
    if (digit < 0) break;
    value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
  }
  if (k == first || k >= rest.size() || rest[k] != ';' || !IsXmlChar(value)) return 0;
  return k + 1;
}

void AppendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Character data in [from, end), its references resolved as ixml does;
// the scan has checked every reference.
std::string DecodedText(const char* t, size_t from, size_t end) {
  std::string out;
  out.reserve(end - from);
  size_t k = from;
  while (k < end) {
    const void* amp = std::memchr(t + k, '&', end - k);
    const size_t stop = amp == nullptr ? end : static_cast<size_t>(static_cast<const char*>(amp) - t);
    out.append(t + k, stop - k);
    if (stop == end) break;
    const size_t len = ReferenceAt(t, stop, end);
    const std::string_view ref(t + stop, len);
    if (ref[1] != '#') {
      static constexpr std::pair<std::string_view, char> kNamed[] = {
          {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
      for (const auto& named : kNamed) {
        if (ref == named.first) out += named.second;
      }
    } else {
      const bool hex = ref[2] == 'x';
      const unsigned long cp =
          std::strtoul(std::string(ref.substr(hex ? 3 : 2)).c_str(), nullptr, hex ? 16 : 10);
      AppendUtf8(out, cp);
    }
    k = stop + len;
  }
  return out;
}

class Scanner {
 public:
  Scanner(const char* text, size_t length, const PeerXmlLimits& limits, std::string* grouped,
          std::vector<std::string>* texts)
      : t_(text),
        n_(length),
        limits_(limits),
        grouped_(grouped),
        texts_(grouped != nullptr ? texts : nullptr) {}

  bool Document() {
    if (!ValidCharacters(t_, n_)) return false;
    SkipBlanks();
    // ixml takes an XML declaration only in this spelling; "<?XML" or a
    // declaration further on is an error to it.
    if (At("<?xml ")) {
      const size_t end = Find("?>", i_ + 2);
      if (end == npos) return false;
      i_ = end + 2;
    }
    if (!Misc() || !At("<") || !IsNameStart(Peek(1)) || !Elements() || !Misc() || i_ != n_) return false;
    if (inserted_) grouped_->append(t_ + copied_, n_ - copied_);
    return true;
  }

  /// After a successful scan: the text holds no CDATA section and no
  /// processing instruction, so that `Builder` may build its tree.
  bool Plain() const { return plain_; }

 private:
  static constexpr size_t npos = std::string_view::npos;

  struct Open {
    std::string_view name;
    std::string_view prefix;
    size_t children = 0;
    bool grouped = false;
    // Whether ixml gave the element a namespace, or it declared its own.
    bool hasNamespace = false;
    // Prefixes it declares other than its own.
    std::vector<std::string_view> listed;
  };

  struct Attr {
    std::string_view name;
    std::string_view prefix;
  };

  struct Pending {
    bool set = false;
    std::string_view name;
    std::string_view prefix;
  };

  char Peek(size_t ahead) const { return i_ + ahead < n_ ? t_[i_ + ahead] : '\0'; }

  bool At(std::string_view s) const {
    return n_ - i_ >= s.size() && std::memcmp(t_ + i_, s.data(), s.size()) == 0;
  }

  size_t Find(std::string_view s, size_t from) const { return std::string_view(t_, n_).find(s, from); }

  size_t SkipBlanks() {
    const size_t from = i_;
    while (i_ < n_ && IsBlank(t_[i_])) ++i_;
    return i_ - from;
  }

  // Blanks, comments and processing instructions, before and after the root.
  bool Misc() {
    for (;;) {
      SkipBlanks();
      if (At("<!--")) {
        if (!Comment()) return false;
      } else if (At("<?")) {
        if (!Instruction()) return false;
      } else {
        return true;
      }
    }
  }

  // ixml ends a comment at the first "-->" counted from its "<!--", and
  // refuses one whose "-->" follows a '-'. So are "<!-->" (ending inside the
  // opener) and "<!---->" here.
  bool Comment() {
    const size_t end = Find("-->", i_ + 2);
    if (end == npos || end < i_ + 4 || t_[end - 1] == '-') return false;
    if (std::string_view(t_ + i_ + 4, end - i_ - 4).find("--") != npos) return false;
    i_ = end + 3;
    return true;
  }

  // A named instruction other than "xml", which ixml refuses past the start.
  bool Instruction() {
    plain_ = false;
    i_ += 2;
    const size_t start = i_;
    if (!NcName()) return false;
    const std::string_view target(t_ + start, i_ - start);
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l') {
      return false;
    }
    if (!At("?>") && !IsBlank(Peek(0))) return false;
    const size_t end = Find("?>", i_);
    if (end == npos) return false;
    i_ = end + 2;
    return true;
  }

  bool NcName() {
    if (i_ >= n_ || !IsNameStart(t_[i_])) return false;
    while (i_ < n_ && IsNameChar(t_[i_])) ++i_;
    return true;
  }

  // A name with at most one colon, not at either end.
  bool QName(std::string_view& name, std::string_view& prefix) {
    const size_t start = i_;
    if (!NcName()) return false;
    prefix = std::string_view();
    if (Peek(0) == ':') {
      prefix = std::string_view(t_ + start, i_ - start);
      ++i_;
      if (!NcName()) return false;
    }
    name = std::string_view(t_ + start, i_ - start);
    return true;
  }

  size_t Reference(size_t at, size_t end) const { return ReferenceAt(t_, at, end); }

  // Character data in [from, end): every '&' starts a reference.
  bool References(size_t from, size_t end) const {
    for (size_t k = from; k < end; ++k) {
      if (t_[k] != '&') continue;
      const size_t len = Reference(k, end);
      if (len == 0) return false;
      k += len - 1;
    }
    return true;
  }

  bool Steps(size_t steps) {
    steps_ += steps;
    return steps_ <= limits_.maxAncestorSteps;
  }

  bool Node(size_t ancestorSteps) { return ++nodes_ <= limits_.maxNodes && Steps(ancestorSteps); }

  void Insert(size_t at, std::string_view s) { Replace(at, at, s); }

  // [at, end) of the text becomes `s` in the text to parse.
  void Replace(size_t at, size_t end, std::string_view s) {
    if (grouped_ == nullptr) return;
    grouped_->append(t_ + copied_, at - copied_);
    grouped_->append(s.data(), s.size());
    copied_ = end;
    inserted_ = true;
  }

  std::string Decoded(size_t from, size_t end) const { return DecodedText(t_, from, end); }

  // A child of the innermost open element starts at `at`; from the
  // (groupSize + 1)th on, children go into groups of groupSize.
  void Child(size_t at) {
    Open& parent = open_.back();
    ++parent.children;
    const size_t size = limits_.groupSize;
    if (size == 0 || parent.children <= size || (parent.children - 1) % size != 0) return;
    if (parent.grouped) Insert(at, kCloseGroup);
    Insert(at, kOpenGroup);
    parent.grouped = true;
  }

  static size_t Count(const std::unordered_map<std::string_view, size_t>& counts, std::string_view key) {
    auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
  }

  // The root element and everything in it, without recursion.
  bool Elements() {
    if (!StartTag()) return false;
    while (!open_.empty()) {
      const size_t run = i_;
      const void* lt = std::memchr(t_ + i_, '<', n_ - i_);
      if (lt == nullptr) return false;
      i_ = static_cast<size_t>(static_cast<const char*>(lt) - t_);
      if (!Text(run, i_)) return false;
      if (At("</")) {
        if (!EndTag()) return false;
      } else if (At("<!--")) {
        if (!Comment()) return false;
      } else if (At("<![CDATA[")) {
        if (!CData()) return false;
      } else if (At("<?")) {
        if (!Instruction()) return false;
      } else if (!StartTag()) {
        return false;
      }
    }
    return true;
  }

  // ixml drops a run of blanks between markup and keeps any other run whole,
  // its blanks included, as one text node.
  bool Text(size_t from, size_t end) {
    size_t k = from;
    while (k < end && IsBlank(t_[k])) ++k;
    if (k == end) return true;
    if (std::string_view(t_ + from, end - from).find("]]>") != npos || !References(from, end)) return false;
    Child(from);
    if (!Node(open_.size())) return false;
    if (texts_ != nullptr && limits_.longText > 0 && end - from >= limits_.longText) {
      texts_->push_back(Decoded(from, end));
      Replace(from, end, kTextStandIn);
    }
    return true;
  }

  // ixml stops a CDATA section at the first byte above 0x7F and then reads
  // on three bytes further; it also refuses an empty one.
  bool CData() {
    plain_ = false;
    Child(i_);
    if (!Node(open_.size())) return false;
    const size_t from = i_ + 9;
    const size_t end = Find("]]>", from);
    if (end == npos || end == from) return false;
    for (size_t k = from; k < end; ++k) {
      if (static_cast<unsigned char>(t_[k]) >= 0x80) return false;
    }
    i_ = end + 3;
    return true;
  }

  bool StartTag() {
    const size_t at = i_;
    ++i_;
    Open element{};
    if (!QName(element.name, element.prefix) || element.name == kGroupName || element.name == kTextName ||
        open_.size() + 1 > limits_.maxDepth) {
      return false;
    }
    if (!open_.empty()) Child(at);
    const size_t depth = open_.size();
    if (!Node(depth)) return false;
    attributes_.clear();
    bool empty = false;
    for (;;) {
      const size_t blanks = SkipBlanks();
      if (At(">")) {
        ++i_;
        break;
      }
      if (At("/>")) {
        i_ += 2;
        empty = true;
        break;
      }
      if (blanks == 0 || !Attribute()) return false;
    }
    if (!Namespaces(element, depth)) return false;
    if (empty) {
      Close(element);
    } else {
      open_.push_back(element);
    }
    return true;
  }

  // ixml resolves prefixes as it goes. A prefix that no open element uses or
  // declares leaves the element pending, as does an element without prefix
  // and with attributes while no default namespace is in scope; each later
  // attribute then resolves the pending element or, when it sits on an
  // element of another name (and, for a prefixed one, another prefix), makes
  // ixml fail. The same happens here, so that the scan and ixml agree on
  // every text.
  bool Namespaces(Open& element, size_t depth) {
    if (!element.prefix.empty()) {
      if (!Steps(depth + listedTotal_)) return false;
      const bool known = Count(prefixed_, element.prefix) > 0 || Count(listed_, element.prefix) > 0;
      element.hasNamespace = known;
      if (!known) pending_ = Pending{true, element.name, element.prefix};
    } else {
      element.hasNamespace = withDefault_ > 0;
      if (!element.hasNamespace && !attributes_.empty()) pending_ = Pending{true, element.name, {}};
    }
    for (const Attr& a : attributes_) {
      if (a.name == "xmlns") {
        element.hasNamespace = true;
      } else if (a.prefix == "xmlns") {
        const std::string_view declared = a.name.substr(a.prefix.size() + 1);
        if (declared == element.prefix) {
          element.hasNamespace = true;
        } else {
          element.listed.push_back(declared);
        }
      }
      if (!pending_.set) continue;
      if (pending_.prefix.empty()) {
        if (pending_.name != element.name) return false;
        pending_.set = false;
      } else {
        if (element.prefix.empty() || (pending_.name != element.name && pending_.prefix != element.prefix)) {
          return false;
        }
        if (element.hasNamespace) pending_.set = false;
      }
    }
    if (!element.prefix.empty()) ++prefixed_[element.prefix];
    if (element.prefix.empty() && element.hasNamespace) ++withDefault_;
    for (std::string_view p : element.listed) ++listed_[p];
    listedTotal_ += element.listed.size();
    return true;
  }

  // Takes back what an element put in scope.
  void Close(const Open& element) {
    if (!element.prefix.empty()) --prefixed_[element.prefix];
    if (element.prefix.empty() && element.hasNamespace) --withDefault_;
    for (std::string_view p : element.listed) --listed_[p];
    listedTotal_ -= element.listed.size();
  }

  bool Attribute() {
    Attr a;
    if (!QName(a.name, a.prefix)) return false;
    SkipBlanks();
    if (!At("=")) return false;
    ++i_;
    SkipBlanks();
    const char quote = Peek(0);
    if (quote != '"' && quote != '\'') return false;
    const size_t from = i_ + 1;
    const void* close = std::memchr(t_ + from, quote, n_ - from);
    if (close == nullptr) return false;
    const size_t end = static_cast<size_t>(static_cast<const char*>(close) - t_);
    if (std::memchr(t_ + from, '<', end - from) != nullptr || !References(from, end)) return false;
    i_ = end + 1;
    for (const Attr& earlier : attributes_) {
      if (earlier.name == a.name) return false;
    }
    attributes_.push_back(a);
    return attributes_.size() <= limits_.maxAttributes && Node(attributes_.size() - 1);
  }

  bool EndTag() {
    const size_t at = i_;
    i_ += 2;
    std::string_view name;
    std::string_view prefix;
    if (!QName(name, prefix) || name != open_.back().name) return false;
    SkipBlanks();
    if (!At(">")) return false;
    ++i_;
    if (open_.back().grouped) Insert(at, kCloseGroup);
    Close(open_.back());
    open_.pop_back();
    return true;
  }

  const char* t_;
  size_t n_;
  const PeerXmlLimits& limits_;
  std::string* grouped_;
  std::vector<std::string>* texts_;
  size_t i_ = 0;
  size_t copied_ = 0;
  bool inserted_ = false;
  bool plain_ = true;
  size_t nodes_ = 0;
  size_t steps_ = 0;
  std::vector<Open> open_;
  std::vector<Attr> attributes_;
  Pending pending_;
  // Open elements by prefix, and prefixes declared by open elements.
  std::unordered_map<std::string_view, size_t> prefixed_;
  std::unordered_map<std::string_view, size_t> listed_;
  size_t listedTotal_ = 0;
  // Open elements without prefix that have a namespace.
  size_t withDefault_ = 0;
};

// Builds the tree of a scanned plain text (see `Scanner::Plain`) the way
// ixml's parser does, node by node through ixml's own constructors, without
// its parser's per-character buffers: elements get their prefix and local
// name, blank runs between markup and comments are dropped, references are
// resolved, and namespaces are resolved as ixml resolves them: an element's
// prefix (or its default namespace) from the open elements first, else from
// its own declarations, each declaration's attribute keeping "xmlns" and the
// declared prefix as its prefix and local name. Where ixml's resolution would
// fail, `kLeaveToIxml` hands the text back to ixml's parser.
class Builder {
 public:
  static constexpr int kLeaveToIxml = 1;

  Builder(const char* text, size_t length) : t_(text), n_(length) {}

  ~Builder() {
    if (doc_ != nullptr) ixmlDocument_free(doc_);
  }

  int Build(IXML_Document** out) {
    int r = ixmlDocument_createDocumentEx(&doc_);
    if (r != IXML_SUCCESS) return r;
    std::vector<Level> open{{reinterpret_cast<IXML_Node*>(doc_), nullptr}};
    while (i_ < n_) {
      const void* lt = std::memchr(t_ + i_, '<', n_ - i_);
      const size_t at = lt == nullptr ? n_ : static_cast<size_t>(static_cast<const char*>(lt) - t_);
      if (open.size() > 1 && !Blank(i_, at)) {
        IXML_Node* text = nullptr;
        r = ixmlDocument_createTextNodeEx(doc_, const_cast<char*>(DecodedText(t_, i_, at).c_str()), &text);
        if (r != IXML_SUCCESS) return r;
        Append(open.back(), text);
      }
      i_ = at;
      if (i_ == n_) break;
      if (At("</")) {
        if (open.size() < 2 || scopes_.empty()) return kLeaveToIxml;
        i_ = Past(">");
        open.pop_back();
        scopes_.pop_back();
      } else if (At("<!--")) {
        i_ = Past("-->");
      } else if (At("<?")) {
        i_ = Past("?>");
      } else {
        r = StartTag(open);
        if (r != IXML_SUCCESS) return r;
      }
    }
    if (open.size() != 1) return kLeaveToIxml;
    *out = doc_;
    doc_ = nullptr;
    return IXML_SUCCESS;
  }

 private:
  struct Level {
    IXML_Node* node;
    IXML_Node* last;
  };

  // An open element as ixml's namespace resolution sees it.
  struct Scope {
    std::string name;
    std::string prefix;
    bool hasUri = false;
    std::string uri;
    // Prefixes declared here, other than the element's own.
    std::vector<std::pair<std::string, std::string>> declared;
  };

  static int SetText(char*& field, const std::string& text) {
    field = strdup(text.c_str());
    return field == nullptr ? IXML_INSUFFICIENT_MEMORY : IXML_SUCCESS;
  }

  // The namespace of a new element, as ixml looks it up before reading the
  // element's own attributes; false when none was found.
  bool Lookup(const std::string& prefix, bool& hasUri, std::string& uri) const {
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
      if (prefix.empty()) {
        if (scope->prefix.empty() && scope->hasUri) {
          hasUri = true;
          uri = scope->uri;
          return true;
        }
        continue;
      }
      if (scope->prefix == prefix) {
        hasUri = scope->hasUri;
        uri = scope->hasUri ? scope->uri : std::string();
        return true;
      }
      for (const auto& d : scope->declared) {
        if (d.first == prefix) {
          hasUri = true;
          uri = d.second;
          return true;
        }
      }
    }
    return false;
  }

  // A namespace declaration on the innermost element, then the pending
  // element's resolution, which ixml tries after every attribute.
  int Declare(const std::string& name, const std::string& value) {
    Scope& top = scopes_.back();
    if (name == "xmlns") {
      top.hasUri = true;
      top.uri = value;
    } else if (name.compare(0, 6, "xmlns:") == 0) {
      const std::string declared = name.substr(6);
      if (!top.prefix.empty() && top.prefix == declared) {
        top.hasUri = true;
        top.uri = value;
      } else {
        bool replaced = false;
        for (auto& d : top.declared) {
          if (d.first == declared) {
            d.second = value;
            replaced = true;
          }
        }
        if (!replaced) top.declared.emplace_back(declared, value);
      }
    }
    if (pending_ == nullptr) return IXML_SUCCESS;
    if (pending_->namespaceURI != nullptr) return kLeaveToIxml;
    const std::string pendingName = pending_->nodeName;
    if (pending_->prefix == nullptr) {
      if (pendingName != top.name) return kLeaveToIxml;
      IXML_Node* node = pending_;
      pending_ = nullptr;
      return top.hasUri ? SetText(node->namespaceURI, top.uri) : IXML_SUCCESS;
    }
    if (top.prefix.empty() || (pendingName != top.name && top.prefix != pending_->prefix))
      return kLeaveToIxml;
    if (!top.hasUri) return IXML_SUCCESS;
    IXML_Node* node = pending_;
    pending_ = nullptr;
    return SetText(node->namespaceURI, top.uri);
  }

  bool At(std::string_view s) const {
    return n_ - i_ >= s.size() && std::memcmp(t_ + i_, s.data(), s.size()) == 0;
  }

  // Past the next `s`; the end of the text without one (the scan saw to it).
  size_t Past(std::string_view s) const {
    const size_t at = std::string_view(t_, n_).find(s, i_);
    return at == std::string_view::npos ? n_ : at + s.size();
  }

  bool Blank(size_t from, size_t end) const {
    for (size_t k = from; k < end; ++k) {
      if (!IsBlank(t_[k])) return false;
    }
    return true;
  }

  void SkipBlanks() {
    while (i_ < n_ && IsBlank(t_[i_])) ++i_;
  }

  std::string Name() {
    const size_t start = i_;
    while (i_ < n_ && (IsNameChar(t_[i_]) || t_[i_] == ':')) ++i_;
    return std::string(t_ + start, i_ - start);
  }

  // As ixmlNode_appendChild links a child, without its walk to the end.
  static void Append(Level& parent, IXML_Node* child) {
    child->parentNode = parent.node;
    child->prevSibling = parent.last;
    if (parent.last != nullptr) {
      parent.last->nextSibling = child;
    } else {
      parent.node->firstChild = child;
    }
    parent.last = child;
  }

  int StartTag(std::vector<Level>& open) {
    ++i_;
    const std::string name = Name();
    if (name.empty()) return kLeaveToIxml;
    IXML_Element* element = nullptr;
    int r = ixmlDocument_createElementEx(doc_, name.c_str(), &element);
    if (r != IXML_SUCCESS) return r;
    IXML_Node* node = reinterpret_cast<IXML_Node*>(element);
    Append(open.back(), node);
    const std::string::size_type colon = name.find(':');
    Scope scope;
    scope.name = name;
    if (colon != std::string::npos) {
      scope.prefix = name.substr(0, colon);
      r = SetText(node->prefix, scope.prefix);
      if (r != IXML_SUCCESS) return r;
    }
    r = SetText(node->localName, colon == std::string::npos ? name : name.substr(colon + 1));
    if (r != IXML_SUCCESS) return r;
    SkipBlanks();
    const bool attributes = !At(">") && !At("/>");
    if (Lookup(scope.prefix, scope.hasUri, scope.uri)) {
      // A prefix found on an open element without a namespace gives the
      // empty one, which the element then passes on.
      scope.hasUri = true;
      r = SetText(node->namespaceURI, scope.uri);
      if (r != IXML_SUCCESS) return r;
    } else if (!scope.prefix.empty() || attributes) {
      pending_ = node;
    }
    scopes_.push_back(std::move(scope));
    for (;;) {
      SkipBlanks();
      if (At(">")) {
        ++i_;
        open.push_back(Level{node, nullptr});
        return IXML_SUCCESS;
      }
      if (At("/>")) {
        i_ += 2;
        scopes_.pop_back();
        return IXML_SUCCESS;
      }
      // The scan has checked the tag; anything else is left to ixml rather
      // than read past.
      const std::string attrName = Name();
      SkipBlanks();
      if (attrName.empty() || !At("=")) return kLeaveToIxml;
      ++i_;
      SkipBlanks();
      if (!At("\"") && !At("'")) return kLeaveToIxml;
      const char quote = t_[i_++];
      const size_t from = i_;
      const void* close = std::memchr(t_ + from, quote, n_ - from);
      if (close == nullptr) return kLeaveToIxml;
      i_ = static_cast<size_t>(static_cast<const char*>(close) - t_);
      const std::string value = DecodedText(t_, from, i_);
      r = Declare(attrName, value);
      if (r != IXML_SUCCESS) return r;
      IXML_Attr* attr = nullptr;
      r = ixmlDocument_createAttributeEx(doc_, attrName.c_str(), &attr);
      if (r != IXML_SUCCESS) return r;
      IXML_Node* attrNode = reinterpret_cast<IXML_Node*>(attr);
      r = ixmlNode_setNodeValue(attrNode, value.c_str());
      if (r == IXML_SUCCESS && attrName.compare(0, 6, "xmlns:") == 0) {
        r = SetText(attrNode->prefix, "xmlns");
        if (r == IXML_SUCCESS) r = SetText(attrNode->localName, attrName.substr(6));
      }
      if (r == IXML_SUCCESS) r = ixmlElement_setAttributeNode(element, attr, nullptr);
      if (r != IXML_SUCCESS) {
        ixmlAttr_free(attr);
        return r;
      }
      ++i_;
    }
  }

  const char* t_;
  size_t n_;
  size_t i_ = 0;
  IXML_Document* doc_ = nullptr;
  std::vector<Scope> scopes_;
  // The element whose namespace ixml resolves from later attributes.
  IXML_Node* pending_ = nullptr;
};

bool IsGroup(const IXML_Node* node) {
  return node->nodeType == eELEMENT_NODE && node->nodeName != nullptr && node->nodeName == kGroupName;
}

// Moves the children of every group under `parent` up into its place and
// frees the group.
void JoinGroups(IXML_Node* parent) {
  IXML_Node* node = parent->firstChild;
  while (node != nullptr) {
    IXML_Node* next = node->nextSibling;
    if (IsGroup(node)) {
      IXML_Node* prev = node->prevSibling;
      IXML_Node* first = node->firstChild;
      IXML_Node* last = first;
      for (IXML_Node* c = first; c != nullptr; c = c->nextSibling) {
        c->parentNode = parent;
        last = c;
      }
      IXML_Node* head = first != nullptr ? first : next;
      IXML_Node* tail = first != nullptr ? last : prev;
      if (first != nullptr) {
        first->prevSibling = prev;
        last->nextSibling = next;
      }
      if (prev != nullptr) {
        prev->nextSibling = head;
      } else {
        parent->firstChild = head;
      }
      if (next != nullptr) next->prevSibling = tail;
      node->firstChild = nullptr;
      node->parentNode = nullptr;
      node->prevSibling = nullptr;
      node->nextSibling = nullptr;
      ixmlNode_free(node);
    }
    node = next;
  }
}

// Walks the tree without recursion, joining groups before descending so
// that the walk never enters one.
void JoinAllGroups(IXML_Document* doc) {
  IXML_Node* top = reinterpret_cast<IXML_Node*>(doc);
  IXML_Node* node = top;
  while (node != nullptr) {
    if (node->nodeType == eELEMENT_NODE) JoinGroups(node);
    if (node->firstChild != nullptr) {
      node = node->firstChild;
      continue;
    }
    while (node != top && node->nextSibling == nullptr) node = node->parentNode;
    node = node == top ? nullptr : node->nextSibling;
  }
}

// Puts the long texts, in document order, in place of their stand-ins.
void PutTexts(IXML_Document* doc, const std::vector<std::string>& texts) {
  IXML_Node* top = reinterpret_cast<IXML_Node*>(doc);
  IXML_Node* node = top;
  size_t next = 0;
  while (node != nullptr && next < texts.size()) {
    if (node->nodeType == eELEMENT_NODE && node->nodeName != nullptr && node->nodeName == kTextName) {
      IXML_Node* text = nullptr;
      if (ixmlDocument_createTextNodeEx(doc, const_cast<char*>(texts[next++].c_str()), &text) != IXML_SUCCESS)
        throw std::bad_alloc();
      text->parentNode = node->parentNode;
      text->prevSibling = node->prevSibling;
      text->nextSibling = node->nextSibling;
      if (node->prevSibling != nullptr) {
        node->prevSibling->nextSibling = text;
      } else {
        node->parentNode->firstChild = text;
      }
      if (node->nextSibling != nullptr) node->nextSibling->prevSibling = text;
      node->parentNode = nullptr;
      node->prevSibling = nullptr;
      node->nextSibling = nullptr;
      ixmlNode_free(node);
      node = text;
    }
    if (node->firstChild != nullptr) {
      node = node->firstChild;
      continue;
    }
    while (node != top && node->nextSibling == nullptr) node = node->parentNode;
    node = node == top ? nullptr : node->nextSibling;
  }
}

}  // namespace

bool ScanPeerXml(const char* text, std::size_t length, const PeerXmlLimits& limits, std::string* grouped) {
  if (grouped != nullptr) grouped->clear();
  return Scanner(text, length, limits, grouped, nullptr).Document();
}

int ParsePeerXml(const char* text, std::size_t length, const PeerXmlLimits& limits, IXML_Document** doc) {
  if (doc == nullptr) return IXML_INVALID_PARAMETER;
  *doc = nullptr;
  if (text == nullptr) return IXML_INVALID_PARAMETER;
  try {
    std::string grouped;
    std::vector<std::string> texts;
    if (length == 0 || std::memchr(text, 0, length) != nullptr) return IXML_SYNTAX_ERR;
    Scanner scanner(text, length, limits, &grouped, &texts);
    if (!scanner.Document()) return IXML_SYNTAX_ERR;
    if (limits.buildPlain && scanner.Plain()) {
      const int built = Builder(text, length).Build(doc);
      if (built != Builder::kLeaveToIxml) return built;
    }
    IXML_Document* parsed = nullptr;
    const int r = ixmlParseBufferEx(grouped.empty() ? text : grouped.c_str(), &parsed);
    if (r != IXML_SUCCESS) return r;
    try {
      if (!grouped.empty()) JoinAllGroups(parsed);
      if (!texts.empty()) PutTexts(parsed, texts);
    } catch (...) {
      ixmlDocument_free(parsed);
      throw;
    }
    *doc = parsed;
    return IXML_SUCCESS;
  } catch (const std::bad_alloc&) {
    return IXML_INSUFFICIENT_MEMORY;
  }
}

int ParsePeerXml(const char* text, std::size_t length, IXML_Document** doc) {
  return ParsePeerXml(text, length, PeerXmlLimits(), doc);
}

bool XmlEndsAtRoot(const std::string& text) {
  try {
    return std::memchr(text.data(), 0, text.size()) == nullptr &&
           ScanPeerXml(text.c_str(), text.size(), PeerXmlLimits(), nullptr);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace upnpsdk
