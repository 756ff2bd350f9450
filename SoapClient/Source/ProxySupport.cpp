#include "ProxySupport.h"

#include "ServiceSoapClient/SoapSettings.h"

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <mutex>
#include <string>
#include <unordered_set>

namespace {
using HeaderHook = int (*)(struct soap*, const char*, const char*);
HeaderHook g_runtimePostHeader = nullptr;
HeaderHook g_runtimeParseHeader = nullptr;
// Set by the header hook when it refuses a reply; a call runs on its caller's thread.
thread_local bool t_tooLong = false;

// A reply is refused as soon as it announces a body longer than the message
// bound: the runtime would otherwise allocate what the length asks for (it
// reads the body of an HTTP error whole) before anything checks it.
int ParseHeaderBounded(struct soap* context, const char* key, const char* value) {
  // The runtime's own comparison of header names ("-" there stands for any character).
  if (key != nullptr && value != nullptr && soap_tag_cmp(key, "Content-Length") == 0) {
    errno = 0;
    char* end = nullptr;
    const unsigned long long length = std::strtoull(value, &end, 10);
    if (errno == ERANGE || length > ztsoap::kMaxMessage) {
      // The runtime answers with the HTTP status; BeginReceive tells the refusal.
      t_tooLong = true;
      return SOAP_EOF;
    }
  }
  return g_runtimeParseHeader(context, key, value);
}

// The runtime names itself "gSOAP/2.8"; the services know their clients as
// "gSOAP/2.7".
int PostHeaderAs27(struct soap* context, const char* key, const char* value) {
  if (key != nullptr && value != nullptr && strncasecmp(key, "User-Agent", 10) == 0 &&
      (key[10] == '\0' || (key[10] == ':' && key[11] == '\0')) && std::strncmp(value, "gSOAP/", 6) == 0)
    value = "gSOAP/2.7";
  return g_runtimePostHeader(context, key, value);
}

// The ids a reply's elements carry, read from its bytes as they come and
// before the runtime parses them: the runtime resolves an id as a node of the
// message, and one given twice (to records of one type or of two) it either
// refuses or copies its id buffer onto itself. A reply is refused at its
// first repeated id. The reply is read as an XML tree besides, so that an id
// this reading does not see (written with character references, say) is
// never resolved either.
class IdScanner {
 public:
  void Reset(const struct soap* context) {
    m_context = context;
    m_state = State::kText;
    m_ids.clear();
    m_name.clear();
    m_value.clear();
  }
  const struct soap* Context() const { return m_context; }
  /// False at the first id given a second time.
  bool Feed(const char* data, size_t length) {
    for (size_t i = 0; i < length; ++i)
      if (!Step(data[i])) return false;
    return true;
  }

 private:
  enum class State {
    kText,
    kOpen,
    kBang,
    kComment,
    kCData,
    kInstruction,
    kToClose,
    kTagName,
    kAttributes,
    kAttributeName,
    kAfterName,
    kBeforeValue,
    kValue,
  };
  // The runtime keeps an id to the length of its id buffer (less its '#' and
  // its end), and so does this reading: ids alike that far are one.
  static constexpr size_t kIdLength = sizeof(soap::id) - 2;

  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  // "id", plain or with a prefix.
  bool NamesAnId() const {
    return m_name == "id" || (m_name.size() > 3 && m_name.compare(m_name.size() - 3, 3, ":id") == 0);
  }
  void BeginName(char c) {
    m_name.assign(1, c);
    m_state = State::kAttributeName;
  }

  bool Step(char c) {
    switch (m_state) {
      case State::kText:
        if (c == '<') m_state = State::kOpen;
        break;
      case State::kOpen:
        m_name.clear();
        m_state = c == '!'   ? State::kBang
                  : c == '?' ? State::kInstruction
                  : c == '/' ? State::kToClose
                             : State::kTagName;
        if (c == '>') m_state = State::kText;
        break;
      case State::kBang: {
        // "<!--" opens a comment, "<![CDATA[" a section; anything else is
        // markup up to its '>'.
        m_name.push_back(c);
        static const std::string kComment = "--";
        static const std::string kCData = "[CDATA[";
        if (m_name == kComment) {
          m_name.clear();
          m_state = State::kComment;
        } else if (m_name == kCData) {
          m_name.clear();
          m_state = State::kCData;
        } else if (kComment.compare(0, m_name.size(), m_name) != 0 &&
                   kCData.compare(0, m_name.size(), m_name) != 0) {
          m_state = c == '>' ? State::kText : State::kToClose;
        }
        break;
      }
      case State::kComment:
      case State::kCData: {
        // The last two characters before a '>' tell the end.
        const char closing = m_state == State::kComment ? '-' : ']';
        if (c == '>' && m_name.size() == 2 && m_name[0] == closing && m_name[1] == closing) {
          m_state = State::kText;
          break;
        }
        if (m_name.size() == 2) m_name.erase(0, 1);
        m_name.push_back(c);
        break;
      }
      case State::kInstruction:
        if (c == '>' && !m_name.empty() && m_name.back() == '?') m_state = State::kText;
        m_name.assign(1, c);
        break;
      case State::kToClose:
        if (c == '>') m_state = State::kText;
        break;
      case State::kTagName:
        if (c == '>') m_state = State::kText;
        if (IsSpace(c)) m_state = State::kAttributes;
        break;
      case State::kAttributes:
        if (c == '>') {
          m_state = State::kText;
        } else if (!IsSpace(c) && c != '/') {
          BeginName(c);
        }
        break;
      case State::kAttributeName:
        if (c == '=') {
          m_state = State::kBeforeValue;
        } else if (c == '>') {
          m_state = State::kText;
        } else if (IsSpace(c)) {
          m_state = State::kAfterName;
        } else if (c == '/') {
          m_state = State::kAttributes;
        } else {
          m_name.push_back(c);
        }
        break;
      case State::kAfterName:
        if (c == '=') {
          m_state = State::kBeforeValue;
        } else if (c == '>') {
          m_state = State::kText;
        } else if (!IsSpace(c)) {
          BeginName(c);
        }
        break;
      case State::kBeforeValue:
        if (c == '"' || c == '\'') {
          m_quote = c;
          m_value.clear();
          m_state = State::kValue;
        } else if (c == '>') {
          m_state = State::kText;
        } else if (!IsSpace(c)) {
          m_state = State::kAttributes;
        }
        break;
      case State::kValue:
        if (c != m_quote) {
          if (m_value.size() < kIdLength && NamesAnId()) m_value.push_back(c);
          break;
        }
        m_state = State::kAttributes;
        if (NamesAnId() && !m_ids.insert(m_value).second) return false;
        break;
    }
    return true;
  }

  const struct soap* m_context = nullptr;
  State m_state = State::kText;
  char m_quote = '"';
  std::string m_name;
  std::string m_value;
  std::unordered_set<std::string> m_ids;
};

// A call's reply is read on its caller's thread.
thread_local IdScanner t_ids;

int RefuseRepeatedId(struct soap* context) {
  return soap_set_receiver_error(context, "Repeated id in the reply", nullptr, SOAP_DUPLICATE_ID);
}

// Each block of the reply's body as the runtime receives it, after the
// transfer coding (chunks, compression) is taken off.
int ScanBlock(struct soap* context, const char* data, size_t length) {
  if (t_ids.Context() != context) return SOAP_OK;
  return t_ids.Feed(data, length) ? SOAP_OK : RefuseRepeatedId(context);
}

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
         (static_cast<unsigned char>(c) >= 0x80);
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// A name at text[i]; i ends after it.
bool ReadName(const char* text, size_t length, size_t& i, const char*& name, size_t& nameLength) {
  if (i >= length || !IsNameStart(text[i])) return false;
  name = text + i;
  while (i < length && IsNameChar(text[i])) ++i;
  nameLength = static_cast<size_t>(text + i - name);
  return true;
}

void SkipSpace(const char* text, size_t length, size_t& i) {
  while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
}

// An entity or character reference at text[i] ('&'); i ends after its ';'.
bool ReadReference(const char* text, size_t length, size_t& i) {
  size_t j = i + 1;
  if (j < length && text[j] == '#') {
    ++j;
    const bool hex = j < length && text[j] == 'x';
    if (hex) ++j;
    const size_t digits = j;
    while (j < length &&
           ((text[j] >= '0' && text[j] <= '9') ||
            (hex && ((text[j] >= 'a' && text[j] <= 'f') || (text[j] >= 'A' && text[j] <= 'F')))))
      ++j;
    if (j == digits) return false;
  } else {
    const char* name = nullptr;
    size_t nameLength = 0;
    if (!ReadName(text, length, j, name, nameLength)) return false;
  }
  if (j >= length || text[j] != ';') return false;
  i = j + 1;
  return true;
}

// Text up to the end marker (comment or CDATA section); i ends after it.
bool SkipTo(const char* text, size_t length, size_t& i, const char* marker) {
  const char* end = std::strstr(text + i, marker);
  if (end == nullptr || static_cast<size_t>(end - text) >= length) return false;
  i = static_cast<size_t>(end - text) + std::strlen(marker);
  return true;
}
}  // namespace

namespace ztsoap {
void InitContext(struct soap* context, int imode, int omode) {
  static std::once_flag once;
  std::call_once(once, [] {
    struct soap fresh;
    g_runtimePostHeader = fresh.fposthdr;
    g_runtimeParseHeader = fresh.fparsehdr;
  });
  soap_imode(context, imode);
  soap_omode(context, omode);
  context->mode = omode;
  const Namespace* table = ServiceNamespaces();
  if (context->namespaces == nullptr || context->namespaces[0].id == nullptr)
    soap_set_namespaces(context, table);
  context->maxlevel = kMaxLevel;
  context->maxoccurs = kMaxOccurs;
  context->maxlength = kMaxLength;
  context->recv_maxlength = kMaxMessage;
  context->fposthdr = PostHeaderAs27;
  context->fparsehdr = ParseHeaderBounded;
}

void EndContext(struct soap* context) {
  soap_destroy(context);
  soap_end(context);
  soap_done(context);
}

struct SOAP_ENV__Fault* Begin(struct soap* context) {
  struct SOAP_ENV__Fault* const fault = context->fault;
  soap_begin(context);
  return fault;
}

int BeginCount(struct soap* context) {
  if (soap_begin_count(context)) return context->error;
  context->mode |= SOAP_IO_LENGTH;
  return SOAP_OK;
}

int BeginReceive(struct soap* context) {
  t_tooLong = false;
  // Replies are read as the plain XML trees that the services' literal
  // messages are, whatever input mode the caller set: an "id" or "href"
  // attribute is the record's own, never a node reference for the runtime to
  // resolve.
  context->imode |= SOAP_XML_TREE;
  // The HTTP header is not the body: the ids are looked for from where the
  // runtime left it, then in each block it receives.
  context->fpreparerecv = nullptr;
  if (soap_begin_recv(context) == SOAP_OK) {
    t_ids.Reset(context);
    if (context->bufidx < context->buflen &&
        !t_ids.Feed(context->buf + context->bufidx, context->buflen - context->bufidx))
      return RefuseRepeatedId(context);
    context->fpreparerecv = ScanBlock;
    return SOAP_OK;
  }
  if (t_tooLong) {
    soap_set_receiver_error(context, "Reply too long", nullptr, SOAP_EOF);
    return context->error = SOAP_EOF;
  }
  return context->error;
}

int ReceiveHeader(struct soap* context) {
  // A reply's header is read into a record of its own (the runtime would
  // otherwise read into the caller's); the caller's stays installed, and a
  // proxy without one does not send the reply's along with its next request.
  struct SOAP_ENV__Header* const installed = context->header;
  context->header = nullptr;
  const int result = soap_recv_header(context);
  context->header = installed;
  return result;
}

int Finish(struct soap* context, struct SOAP_ENV__Fault* lastFault) {
  const int result = soap_closesock(context);
  // The last fault stays readable through later calls until another replaces it.
  if (context->fault == nullptr) context->fault = lastFault;
  return result;
}

int ReadFault(struct soap* context) {
  if (context->error != SOAP_TAG_MISMATCH && context->error != SOAP_NO_TAG) return soap_closesock(context);
  // The first element of the body, read ahead by the failed response read.
  const bool fault = context->error == SOAP_TAG_MISMATCH && context->peeked &&
                     soap_match_tag(context, context->tag, "SOAP-ENV:Fault") == SOAP_OK;
  if (!fault) {
    soap_closesock(context);
    return soap_set_sender_error(context, "Unexpected element in the reply body", nullptr, SOAP_TAG_MISMATCH);
  }
  const int result = soap_recv_fault(context, 0);
  if (result != SOAP_FAULT) return result;
  // The runtime knows the SOAP 1.1 codes; the SOAP 1.2 ones give the same results.
  const char** code = soap_faultcode(context);
  const char* const envelope = "SOAP-ENV:";
  if (code == nullptr || *code == nullptr || std::strncmp(*code, envelope, std::strlen(envelope)) != 0)
    return result;
  const char* const name = *code + std::strlen(envelope);
  if (std::strcmp(name, "Sender") == 0) return context->error = SOAP_CLI_FAULT;
  if (std::strcmp(name, "Receiver") == 0) return context->error = SOAP_SVR_FAULT;
  return result;
}

int ReadRawReply(struct soap* context, char** text, struct SOAP_ENV__Fault* lastFault) {
  *text = nullptr;
  if (soap_peek_element(context) != SOAP_OK && context->error != SOAP_NO_TAG)
    return Finish(context, lastFault);
  if (context->error == SOAP_NO_TAG) return ReadFault(context);
  if (soap_match_tag(context, context->tag, "SOAP-ENV:Fault") == SOAP_OK) {
    context->error = SOAP_TAG_MISMATCH;
    return ReadFault(context);
  }
  // Any name, nil allowed; the content is kept as the markup it is.
  if (soap_element_begin_in(context, nullptr, 1, nullptr)) return Finish(context, lastFault);
  char* content = nullptr;
  if (context->body) {
    // An element written empty ("<x/>") has no end tag to read.
    content = soap_string_in(context, -1, -1, -1, nullptr);
    if (content == nullptr || soap_element_end_in(context, nullptr)) return Finish(context, lastFault);
  } else if (!context->null) {
    content = soap_strdup(context, "");
  }
  *text = content;
  return SOAP_OK;
}

std::string ServiceAction(const char* service, const char* suffix) {
  for (const Namespace* entry = ServiceNamespaces(); entry->id != nullptr; ++entry)
    if (std::strcmp(entry->id, service) == 0) return std::string(entry->ns) + suffix;
  assert(false && "every service of the library has its prefix in the table");
  return suffix;
}

bool IsWellFormedFragment(const char* text) {
  const size_t length = std::strlen(text);
  if (length > kMaxRawXml) return false;
  struct Open {
    const char* name;
    size_t length;
  };
  Open open[kMaxRawDepth];
  unsigned int depth = 0;
  size_t i = 0;
  while (i < length) {
    const char c = text[i];
    if (c == '&') {
      if (!ReadReference(text, length, i)) return false;
      continue;
    }
    if (c != '<') {
      ++i;
      continue;
    }
    if (std::strncmp(text + i, "<!--", 4) == 0) {
      i += 4;
      if (!SkipTo(text, length, i, "-->")) return false;
      continue;
    }
    if (std::strncmp(text + i, "<![CDATA[", 9) == 0) {
      i += 9;
      if (!SkipTo(text, length, i, "]]>")) return false;
      continue;
    }
    if (i + 1 < length && text[i + 1] == '/') {
      i += 2;
      const char* name = nullptr;
      size_t nameLength = 0;
      if (!ReadName(text, length, i, name, nameLength) || depth == 0) return false;
      const Open& top = open[depth - 1];
      if (top.length != nameLength || std::strncmp(top.name, name, nameLength) != 0) return false;
      SkipSpace(text, length, i);
      if (i >= length || text[i] != '>') return false;
      ++i;
      --depth;
      continue;
    }
    ++i;
    const char* name = nullptr;
    size_t nameLength = 0;
    if (!ReadName(text, length, i, name, nameLength)) return false;
    for (;;) {
      const size_t before = i;
      SkipSpace(text, length, i);
      if (i >= length) return false;
      if (text[i] == '>' || (text[i] == '/' && i + 1 < length && text[i + 1] == '>')) break;
      const char* attribute = nullptr;
      size_t attributeLength = 0;
      if (i == before || !ReadName(text, length, i, attribute, attributeLength)) return false;
      SkipSpace(text, length, i);
      if (i >= length || text[i] != '=') return false;
      ++i;
      SkipSpace(text, length, i);
      if (i >= length || (text[i] != '"' && text[i] != '\'')) return false;
      const char quote = text[i++];
      while (i < length && text[i] != quote) {
        if (text[i] == '<') return false;
        if (text[i] == '&') {
          if (!ReadReference(text, length, i)) return false;
          continue;
        }
        ++i;
      }
      if (i >= length) return false;
      ++i;
    }
    if (text[i] == '/') {
      i += 2;
      continue;
    }
    ++i;
    if (depth == kMaxRawDepth) return false;
    open[depth++] = Open{name, nameLength};
  }
  return depth == 0;
}
}  // namespace ztsoap

void* zt_soap_id_enter(struct soap* context, const char* id, void* p, int t, size_t n, const char* type,
                       const char* arrayType,
                       void* (*finstantiate)(struct soap*, int, const char*, const char*, size_t*),
                       int (*fbase)(int, int)) {
  char copy[sizeof context->id];
  const size_t length = strnlen(id, sizeof copy - 1);
  std::memcpy(copy, id, length);
  copy[length] = '\0';
  return soap_id_enter(context, copy, p, t, n, type, arrayType, finstantiate, fbase);
}

int zt_soap_outliteral(struct soap* context, const char* tag, char* const* text, const char* type) {
  if (text != nullptr && *text != nullptr && !ztsoap::IsWellFormedFragment(*text))
    return context->error = SOAP_SYNTAX_ERROR;
  return soap_outliteral(context, tag, text, type);
}

namespace ztsoap {
int PutLiteralRequest(struct soap* context, const char* tag, const char* ns, char* text) {
  if (soap_set_attr(context, "xmlns", ns, 1) != SOAP_OK) return context->error;
  return zt_soap_outliteral(context, tag, &text, nullptr);
}
}  // namespace ztsoap
