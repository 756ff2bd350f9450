// DiagnosticState.cpp: a device's diagnostic report, its message and its XML form.
#include "System/DiagnosticState.h"

#include "OwnChild.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMsgCache.h"
#include "System/ZtMsgDeprecated.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

#include <cstdarg>
#include <cstring>

namespace {

const char* const kSrc = "Source/DiagnosticState";
const char* const kCatalogue = "System/MsgDiagnostics";
const char* const kNull = "<NULL>";

// The number of texts an id (or a message number) announces.
unsigned int ParamCount(int id) { return static_cast<unsigned int>(id) >> 28; }

// The next C-string pointer of a cursor over an array of them.
const char* NextArg(char*& args) {
  const char* text = nullptr;
  std::memcpy(&text, args, sizeof text);
  args += sizeof text;
  return text;
}

// The text of an element up to its first NUL.
std::string TextOf(XMLElement& element) { return std::string(element.GetElementValue().c_str()); }

}  // namespace

DiagnosticState::DiagnosticState() : m_diagnosticId(0), m_linked(nullptr) { Clear(); }

DiagnosticState::~DiagnosticState() {
  if (m_linked != nullptr) m_linked->Release(-1);
}

E_RESULT DiagnosticState::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void DiagnosticState::Clear() {
  try {
    m_diagnosticId = 0;
    m_params.clear();
    m_modelName = kNull;
    m_friendlyName = kNull;
    m_udn = kNull;
    if (m_linked != nullptr) m_linked->Release(-1);
    m_linked = nullptr;
  } catch (...) {
  }
}

void DiagnosticState::Create(int id, ...) {
  // Collect exactly the announced texts first, so that a cursor can walk
  // them as it walks any other array of arguments.
  const unsigned int count = ParamCount(id);
  const char* texts[16] = {};
  va_list args;
  va_start(args, id);
  for (unsigned int i = 0; i < count; ++i) texts[i] = va_arg(args, const char*);
  va_end(args);
  char* cursor = reinterpret_cast<char*>(texts);
  Create(id, cursor);
}

void DiagnosticState::Create(int id, char*& args) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    Clear();
    Set(args, id);
  });
}

void DiagnosticState::CreateLinked(DiagnosticState* linked) {
  if (linked == nullptr) RkThrowInvalidArg("linked", "DiagnosticState::CreateLinked", __LINE__, kSrc);
  if (linked->m_diagnosticId == 0)
    RkThrowInvalidArg("linked->m_diagnosticState", "DiagnosticState::CreateLinked", __LINE__, kSrc);
  // A chain that leads back here would never end when written or asked for
  // its message, and would keep itself alive.
  for (DiagnosticState* p = linked; p != nullptr; p = p->m_linked)
    if (p == this) RkThrowInvalidArg("linked", "DiagnosticState::CreateLinked", __LINE__, kSrc);
  // Take the new reference before clearing: `linked` may be held only by
  // the report that Clear releases.
  linked->AddRef(1);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    Clear();
    m_diagnosticId = kLinkedId;
  });
  m_linked = linked;
}

DiagnosticState* DiagnosticState::GetLinked() { return m_linked; }

int DiagnosticState::GetDiagnosticId() { return m_diagnosticId; }

void DiagnosticState::SetDiagnosticId(int id) {
  if (id != 0) m_diagnosticId = id;
}

std::string DiagnosticState::GetParameter(int i) {
  if (i < 0 || i >= NumberOfParameters()) return kNull;
  return m_params[static_cast<std::size_t>(i)];
}

int DiagnosticState::NumberOfParameters() { return static_cast<int>(m_params.size()); }

unsigned int DiagnosticState::MessageNumber() const {
  // The two names always come first, so the count grows by two; it wraps in
  // the top four bits like the rest of the sum.
  return (static_cast<unsigned int>(m_diagnosticId) & 0xF0FFFFFFu) + 0x23000000u;
}

void DiagnosticState::CheckBuildable(const void* target, const char* arg) const {
  if (target == nullptr) RkThrowInvalidArg(arg, "DiagnosticState::BuildMessage", __LINE__, kSrc);
  if (m_diagnosticId == 0)
    RkThrowInvalidArg("m_DiagnosticId", "DiagnosticState::BuildMessage", __LINE__, kSrc);
}

void DiagnosticState::BuildMessage(CZtMsgDeprecated* m) {
  CheckBuildable(m, "m");
  m->SetFileId(kCatalogue, 1);
  m->SetId(MessageNumber(), 1);
  m->AddParam(m_modelName.c_str());
  m->AddParam(m_friendlyName.c_str());
  if (m_diagnosticId == kLinkedId) return;
  for (const std::string& text : m_params) m->AddParam(text.c_str());
}

void DiagnosticState::BuildMessage(CRkTextFm* f) {
  CheckBuildable(f, "m");
  f->Clear();
  const auto append = [f](CRkText* text) {
    if (text == nullptr) RkThrowUnexpected(__LINE__, kSrc);
    CZtAutoRef<CRkText> held(text, 0);
    if (f->Append(text) == 0) RkThrowUnexpected(__LINE__, kSrc);
  };
  append(CRkTextMf::NewInst(kCatalogue, MessageNumber()));
  append(CRkTextCs::NewInst(m_modelName));
  append(CRkTextCs::NewInst(m_friendlyName));
  if (m_diagnosticId != kLinkedId)
    for (const std::string& text : m_params) append(CRkTextCs::NewInst(text));
  f->AppendDone(-1);
}

CRkText* DiagnosticState::GetMessage() {
  if (m_diagnosticId == kLinkedId) {
    if (m_linked != nullptr) return m_linked->GetMessage();
  } else {
    CZtMsgDeprecated message;
    BuildMessage(&message);
    CRkText* text = message.ToRkText();
    if (text != nullptr) return text;
  }
  RkThrow<0x1300753Fu>(ZT_RESULT::kUnexpected, "System/MsgSystemGen", __LINE__, kSrc, "CRkText");
}

std::string DiagnosticState::GetMessage(CZtMsgCache* cache) {
  if (cache == nullptr) RkThrowInvalidArg("ztMsgCache", "DiagnosticState::GetMessage", __LINE__, kSrc);
  CZtMsgDeprecated message;
  BuildMessage(&message);
  if (m_diagnosticId == kLinkedId) {
    std::string inner = kNull;
    if (m_linked != nullptr) {
      try {
        inner = m_linked->GetMessage(cache);
      } catch (...) {
        inner = kNull;
      }
    }
    message.AddParam(inner.c_str());
  }
  return cache->Get(message);
}

void DiagnosticState::SetModelName(std::string name) { m_modelName.swap(name); }
void DiagnosticState::SetFriendlyName(std::string name) { m_friendlyName.swap(name); }
void DiagnosticState::SetDeviceUDN(std::string udn) { m_udn.swap(udn); }
std::string DiagnosticState::GetModelName() { return m_modelName; }
std::string DiagnosticState::GetFriendlyName() { return m_friendlyName; }
std::string DiagnosticState::GetDeviceUDN() { return m_udn; }

int DiagnosticState::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

int DiagnosticState::FromStr(const char* rootName, std::string& text) {
  try {
    XMLDocument doc;
    doc.CreateFromString(text.c_str());
    XMLElement element;
    if (doc.GetElementByNameIdx(rootName, 0, element) == 0) return 0;
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL DiagnosticState::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL DiagnosticState::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

void DiagnosticState::Set(char*& args, int id) {
  m_diagnosticId = id;
  const unsigned int count = ParamCount(id);
  try {
    for (unsigned int i = 0; i < count; ++i) {
      const char* text = NextArg(args);
      m_params.push_back(text != nullptr ? text : kNull);
    }
  } catch (...) {
  }
}

void DiagnosticState::Read(XMLElement& element, int depth) {
  Clear();
  XMLElement found;
  if (OWN_CHILD::Find(element, "diagnosticId", found)) m_diagnosticId = TYPES_XML::Int32(found);
  if (OWN_CHILD::Find(element, "modelName", found)) m_modelName = TextOf(found);
  if (OWN_CHILD::Find(element, "friendlyName", found)) m_friendlyName = TextOf(found);
  if (OWN_CHILD::Find(element, "udn", found)) m_udn = TextOf(found);
  if (OWN_CHILD::Find(element, "paramList", found)) {
    for (XMLElement& param : TYPES_XML::SubtreeElements(found, "param")) m_params.push_back(TextOf(param));
  }
  if (depth < kMaxLinkedDepth && OWN_CHILD::Find(element, "linkedState", found)) {
    CZtAutoRef<DiagnosticState> linked(new DiagnosticState(), 0);
    linked->Read(found, depth + 1);
    m_linked = linked.Raw();
    linked.Raw() = nullptr;
  }
}

XMLElement& operator<<(XMLElement& element, DiagnosticState& state) {
  if (state.m_diagnosticId == 0) return element;
  TYPES_XML::Append(element, "diagnosticId", TYPES_XML::Signed(state.m_diagnosticId));
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement list;
  list.Create(doc, "paramList", nullptr);
  for (const std::string& text : state.m_params) TYPES_XML::Append(list, "param", text);
  element.AppendElement(list);
  if (!state.m_modelName.empty()) TYPES_XML::Append(element, "modelName", state.m_modelName);
  if (!state.m_friendlyName.empty()) TYPES_XML::Append(element, "friendlyName", state.m_friendlyName);
  if (!state.m_udn.empty()) TYPES_XML::Append(element, "udn", state.m_udn);
  if (state.m_linked != nullptr) {
    XMLElement linked;
    linked.Create(doc, "linkedState", nullptr);
    linked << *state.m_linked;
    element.AppendElement(linked);
  }
  return element;
}

XMLElement& operator>>(XMLElement& element, DiagnosticState& state) {
  state.Read(element, 0);
  return element;
}
