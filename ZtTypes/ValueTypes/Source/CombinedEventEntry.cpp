// CombinedEventEntry.cpp: a combined event, its operator stack and its XML form.
#include "System/CombinedEventEntry.h"

#include "OwnChild.h"
#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZentorrUUID.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/CombinedEventEntry";

bool IsOperator(const std::string& token) {
  return token == "AND" || token == "OR" || token == "NOT" || token == "NOP";
}

}  // namespace

CombinedEventEntry::CombinedEventEntry() : m_online(0), m_status(-1) {}

CombinedEventEntry::~CombinedEventEntry() {
  try {
    Clear();
  } catch (...) {
  }
}

E_RESULT CombinedEventEntry::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void CombinedEventEntry::SetEventURI(std::string uri) {
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] { m_eventUri.swap(uri); });
}

std::string CombinedEventEntry::GetEventURI() const {
  return SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] { return m_eventUri; });
}

const std::string& CombinedEventEntry::DrawnUID() const {
  // A UID the generator could not make stays empty.
  std::call_once(m_uidTaken, [this] { ZentorrUUID::CreateUUID(m_uid); });
  return m_uid;
}

void CombinedEventEntry::SetUID(const char* uid) {
  // A refused text leaves the UID as it was, drawn or still to be drawn.
  std::string value;
  SCHED_XML::SetText(value, uid, ZT_RESULT::kStdException, kSrc, __LINE__);
  std::call_once(m_uidTaken, [] {});
  m_uid.swap(value);
}

std::string CombinedEventEntry::GetUID() const {
  return SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] { return DrawnUID(); });
}

void CombinedEventEntry::SetOnLine(int online) { m_online = online; }
int CombinedEventEntry::GetOnLine() const { return m_online; }

void CombinedEventEntry::SetFriendlyName(const char* name) {
  if (name == nullptr) RkThrowInvalidArg("name", "CombinedEventEntry::SetFriendlyName", __LINE__, kSrc);
  SCHED_XML::SetText(m_friendlyName, name, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}

std::string CombinedEventEntry::GetFriendlyName() const { return m_friendlyName; }

void CombinedEventEntry::SetStatus(UpnpEventNotification::STATUS status) const { m_status = status; }

UpnpEventNotification::STATUS CombinedEventEntry::GetStatus() const {
  return static_cast<UpnpEventNotification::STATUS>(m_status);
}

int CombinedEventEntry::AddEventEntry(EventEntry* entry) {
  if (entry == nullptr) return ZT_RESULT::kUnexpected;
  try {
    m_operands.Push(entry);
    return 1;
  } catch (...) {
    return ZT_RESULT::kUnexpected;
  }
}

EventEntry* CombinedEventEntry::GetEventEntry(int i) const { return m_operands[i]; }

EventEntry* CombinedEventEntry::GetEventEntry(std::string uid) const {
  try {
    for (int i = 0; i < m_operands.Size(); ++i) {
      EventEntry* operand = m_operands[i];
      if (operand == nullptr) continue;
      if (operand->GetUID() == uid) return operand;
      operand->Release(-1);
    }
  } catch (...) {
  }
  return nullptr;
}

int CombinedEventEntry::GetNumberOfEventEntries() const { return m_operands.Size(); }

int CombinedEventEntry::PushOpStack(std::string token) {
  try {
    m_opStack.push_front(std::move(token));
    return 1;
  } catch (...) {
    return ZT_RESULT::kUnexpected;
  }
}

void CombinedEventEntry::CloneOpStack(std::deque<std::string>& out) const {
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] { out = m_opStack; });
}

std::string CombinedEventEntry::ToString() { return SCHED_XML::TextOrEmpty(*this); }

RK_BOOL CombinedEventEntry::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL CombinedEventEntry::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

void CombinedEventEntry::ClearEventEntries() { m_operands.Clear(); }

void CombinedEventEntry::ClearOpStack() { m_opStack.clear(); }

void CombinedEventEntry::Clear() {
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] {
    m_eventUri.clear();
    m_friendlyName.clear();
    m_online = 0;
    m_status = -1;
    ClearEventEntries();
    ClearOpStack();
  });
}

CombinedEventEntry& CombinedEventEntry::operator=(const CombinedEventEntry& other) {
  if (this == &other) return *this;
  Clear();
  m_eventUri = other.m_eventUri;
  m_status = other.m_status;
  const std::string& uid = other.DrawnUID();
  std::call_once(m_uidTaken, [] {});
  m_uid = uid;
  m_online = other.m_online;
  m_friendlyName = other.m_friendlyName;
  other.CloneOpStack(m_opStack);
  for (int i = 0; i < other.m_operands.Size(); ++i) {
    CZtAutoRef<EventEntry> source(other.m_operands[i], 0);
    CZtAutoRef<EventEntry> copy(new EventEntry(), 0);
    *copy = *source;
    m_operands.Push(copy.Raw());
  }
  return *this;
}

void CombinedEventEntry::ReadOwnFields(XMLElement& element) {
  XMLElement found;
  if (OWN_CHILD::Find(element, "eventURI", found)) SetEventURI(found.GetElementValue());
  if (OWN_CHILD::Find(element, "friendlyName", found)) SetFriendlyName(found.GetElementValue().c_str());
}

XMLElement& operator<<(XMLElement& element, CombinedEventEntry& entry) {
  if (!entry.m_eventUri.empty()) TYPES_XML::Append(element, "eventURI", entry.m_eventUri);
  if (!entry.m_friendlyName.empty()) TYPES_XML::Append(element, "friendlyName", entry.m_friendlyName);
  TYPES_XML::Append(element, "status", TYPES_XML::Signed(entry.m_status));
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement stack;
  stack.Create(doc, "opStack", nullptr);
  std::deque<std::string> tokens;
  entry.CloneOpStack(tokens);
  for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
    if (IsOperator(*token)) {
      XMLElement op;
      op.Create(doc, "operator", nullptr);
      XMLAttribute value;
      value.Create(op, "value", token->c_str());
      op.AddAttribute(value);
      stack.AppendElement(op);
    } else if (token->find("uuid:") != std::string::npos) {
      // A token that names no operand is left out: every "eventEntry"
      // written is an operand its token names.
      CZtAutoRef<EventEntry> operand(entry.GetEventEntry(*token), 0);
      if (operand.IsEmpty() != 0) continue;
      XMLElement child;
      child.Create(doc, "eventEntry", nullptr);
      child << *operand;
      stack.AppendElement(child);
    }
  }
  element.AppendElement(stack);
  return element;
}

XMLElement& operator>>(XMLElement& element, CombinedEventEntry& entry) {
  entry.Clear();
  entry.ReadOwnFields(element);
  XMLElement found;
  if (OWN_CHILD::Find(element, "status", found)) entry.m_status = TYPES_XML::Int32(found);
  if (!OWN_CHILD::Find(element, "opStack", found)) return element;
  XMLElement child;
  for (int more = found.GetFirstElement(child); more != 0; more = found.GetNextElement(child, child)) {
    const std::string name = TYPES_XML::Name(child);
    if (name == "operator") {
      XMLAttribute value;
      if (child.GetAttributeByName("value", value) != 0) entry.PushOpStack(value.GetAttributeValue());
    } else if (name == "eventEntry") {
      CZtAutoRef<EventEntry> operand(new EventEntry(), 0);
      child >> *operand;
      entry.AddEventEntry(operand.Raw());
      entry.PushOpStack(operand->GetUID());
    }
  }
  return element;
}

std::string operator<<(std::string& text, CombinedEventEntry& entry) {
  TYPES_XML::ElementText("combinedEventEntry", entry, text);
  return text;
}

CombinedEventEntry& operator>>(std::string& text, CombinedEventEntry& entry) {
  SCHED_XML::ReadText(
      text, "combinedEventEntry", [&](XMLElement& element) { element >> entry; }, [&] { entry.Clear(); });
  return entry;
}
