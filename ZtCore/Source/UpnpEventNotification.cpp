// UpnpEventNotification.cpp: a GENA event with the framework's system attributes and typed variables.
#include "System/UpnpEventNotification.h"

#include "System/RkException.h"
#include "System/RkObjFromXml.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/XMLSerializable.h"
#include "System/ZtFormatDateTime.h"
#include "System/ZtOS.h"
#include "System/ZtResult.h"

#include "UpnpRecordSupport.h"
#include "UpnpSdk.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <memory>
#include <new>
#include <sstream>
#include <string>

namespace {

constexpr const char* kSrc = "Source/UpnpEventNotification";
constexpr const char* kMsgGen = "System/MsgSystemGen";
constexpr const char* kPropertySet = "e:propertyset";
constexpr const char* kProperty = "e:property";

// A CRkException passes unchanged; a std::exception becomes -21 and
// anything else -6, reported at `line` of this file. The rule is the one
// every wrapper of an SDK record follows, so it lives in UpnpRecordSupport.h.
//
// The throws below report the source line they stand on (__LINE__) and
// those lines reach the logs: keep the height of everything above the
// first of them when editing, so that no report is renumbered.
template <typename F>
auto Guard(unsigned line, F&& body) -> decltype(body()) {
  return UpnpRecordSupport::Guard(kSrc, line, std::forward<F>(body));
}

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};
typedef std::unique_ptr<char, FreeDeleter> SdkText;

// The root of the property set, or 0.
int RootOf(XMLDocument& doc, XMLElement& root) {
  if (doc.IsEmpty()) return 0;
  return doc.GetFirstElement(root);
}

}  // namespace

UpnpEventNotification::UpnpEventNotification() : m_event(nullptr) {}

UpnpEventNotification::~UpnpEventNotification() {
  try {
    UpnpEventNotification::Free();
  } catch (...) {
  }
}

void UpnpEventNotification::Create() {
  Guard(__LINE__, [&] {
    if (m_event == nullptr) {
      Upnp_Event* record = new (std::nothrow) Upnp_Event();
      if (record == nullptr) RkThrowAllocFailed(sizeof(Upnp_Event), "event", __LINE__, kSrc);
      IXML_Document* doc = ixmlDocument_createDocument();
      if (doc == nullptr) {
        delete record;
        RkThrowAllocFailed(sizeof(IXML_Document*), "domDocument", __LINE__, kSrc);
      }
      std::memset(record, 0, sizeof(*record));
      record->EventKey = 0;
      record->ChangedVariables = doc;
      m_event = record;
      UpnpEvent::Create();
      SetUpnpMessage(record);
    }
    XMLElement root;
    root.Create(m_doc, kPropertySet, nullptr);
    XMLAttribute ns;
    ns.Create(root, "xmlns:e", "urn:schemas-upnp-org:event-1-0");
    root.AddAttribute(ns);
    m_doc.AppendElement(root);
    SetArbiterAttribute("osid", "");
    SetArbiterAttribute("status", "0");
    SetArbiterAttribute("isCombined", "0");
    SetArbiterAttribute("requireAck", "0");
    SetArbiterAttribute("eventURI", "");
    SetArbiterAttribute("serviceType", "");
    SetArbiterAttribute("deviceType", "");
  });
}

void UpnpEventNotification::Free() {
  Guard(__LINE__, [&] {
    if (IsAllocated() && m_event != nullptr) {
      m_doc.Free();
      if (m_event->ChangedVariables != nullptr) ixmlDocument_free(m_event->ChangedVariables);
      delete m_event;
      m_event = nullptr;
    }
    UpnpEvent::Free();
  });
}

void UpnpEventNotification::SetUpnpMessage(Upnp_Event* event) {
  if (event == nullptr) RkThrowInvalidArg("message", "UpnpEventNotification::SetUpnpMessage", __LINE__, kSrc);
  Guard(__LINE__, [&] {
    m_event = event;
    m_doc.Free();
    m_doc.SetDOMObject(reinterpret_cast<IXML_Node*>(event->ChangedVariables));
  });
}

void UpnpEventNotification::Clone(UpnpEventNotification& other) {
  if (&other == this) return;
  try {
    Free();
    if (other.m_event == nullptr) return;
    XMLDocument copy;
    copy.Clone(other.m_doc);
    Upnp_Event* record = new Upnp_Event(*other.m_event);
    record->ChangedVariables = reinterpret_cast<IXML_Document*>(copy.GetDOMObject());
    m_event = record;
    SetAllocated(true);
    // From here the record owns the copied document.
    copy.SetAllocated(0);
    m_doc = copy;
    m_deliveryPath = other.m_deliveryPath;
    m_hostURL = other.m_hostURL;
  } catch (...) {
    // A half copy must not travel as the event: drop it and say so.
    ZtOS::ZtWriteLog(3, "UpnpEventNotification::Clone failed; the notification was left without a copy.");
    try {
      if (m_event != nullptr && !IsAllocated()) m_event = nullptr;
      Free();
      m_event = nullptr;
      m_doc.Free();
      m_deliveryPath.clear();
      m_hostURL.clear();
    } catch (...) {
    }
  }
}

// NOLINTNEXTLINE(bugprone-unhandled-self-assignment): Clone returns at once when given itself.
UpnpEventNotification& UpnpEventNotification::operator=(UpnpEventNotification& other) {
  Clone(other);
  return *this;
}

std::string UpnpEventNotification::GetSID() {
  try {
    return m_event ? std::string(m_event->Sid, strnlen(m_event->Sid, sizeof(m_event->Sid))) : std::string();
  } catch (...) {
    return std::string();
  }
}

void UpnpEventNotification::SetSID(const char* sid) {
  if (sid == nullptr || std::strlen(sid) >= sizeof(Upnp_SID)) {
    RkThrowInvalidArg("sid", "UpnpEventNotification::SetSID", __LINE__, kSrc);
  }
  RequireRecord("UpnpEventNotification::SetSID", __LINE__);
  try {
    std::memcpy(m_event->Sid, sid, std::strlen(sid) + 1);
  } catch (...) {
    RkThrowUnexpected(__LINE__, kSrc);
  }
}

int UpnpEventNotification::GetEventKey() { return m_event ? m_event->EventKey : 0; }

void UpnpEventNotification::SetEventKey(int key) {
  if (m_event != nullptr) m_event->EventKey = key;
}

void UpnpEventNotification::RequireRecord(const char* op, unsigned line) {
  if (m_event == nullptr) RkThrowNullArg("message", op, line, kSrc);
}

int UpnpEventNotification::GetArbiterAttribute(const char* name, XMLAttribute& attribute) {
  try {
    if (name == nullptr) return 0;
    XMLElement root;
    if (!RootOf(m_doc, root)) return 0;
    return root.GetAttributeByName(name, attribute) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

void UpnpEventNotification::SetArbiterAttribute(const char* name, const char* value) {
  Guard(__LINE__, [&] {
    XMLElement root;
    if (!RootOf(m_doc, root)) RkThrow<0x03007D32>(ZT_RESULT::kXmlFailure, kMsgGen, __LINE__, kSrc);
    XMLAttribute attribute;
    if (root.GetAttributeByName(name, attribute)) {
      attribute.SetAttributeValue(value);
    } else {
      attribute.Create(root, name, value);
      root.AddAttribute(attribute);
    }
  });
}

std::string UpnpEventNotification::GetAttributeText(const char* name) {
  try {
    XMLAttribute attribute;
    if (!GetArbiterAttribute(name, attribute)) return std::string();
    return attribute.GetAttributeValue();
  } catch (...) {
    return std::string();
  }
}

std::string UpnpEventNotification::GetOriginSID() { return GetAttributeText("osid"); }

void UpnpEventNotification::SetOriginSID(const char* sid) { SetArbiterAttribute("osid", sid); }

int UpnpEventNotification::GetStatus() {
  try {
    XMLAttribute attribute;
    if (!GetArbiterAttribute("status", attribute)) return STATUS_MISSING;
    const std::string text = attribute.GetAttributeValue();
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    // A status travels as a 32-bit number; out-of-range texts saturate.
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
  } catch (...) {
    return STATUS_MISSING;
  }
}

void UpnpEventNotification::SetStatus(STATUS status) {
  SetArbiterAttribute("status", ZENTORR::ToStdStr(static_cast<int>(status)).c_str());
}

int UpnpEventNotification::IsCombinedEvent() { return GetAttributeText("isCombined") == "1" ? 1 : 0; }

void UpnpEventNotification::SetCombinedEvent(int combined) {
  SetArbiterAttribute("isCombined", ZENTORR::ToStdStr(combined).c_str());
}

int UpnpEventNotification::GetRequireAcknowledge() { return GetAttributeText("requireAck") == "1" ? 1 : 0; }

void UpnpEventNotification::SetRequireAcknowledge(int requireAck) {
  SetArbiterAttribute("requireAck", ZENTORR::ToStdStr(requireAck).c_str());
}

std::string UpnpEventNotification::GetEventURI() { return GetAttributeText("eventURI"); }

void UpnpEventNotification::GetEventURI(std::string& udn, std::string& serviceId) {
  try {
    udn.clear();
    serviceId.clear();
    const std::string uri = GetAttributeText("eventURI");
    const std::string::size_type slash = uri.find('/');
    if (slash == std::string::npos) return;
    udn = uri.substr(0, slash);
    serviceId = uri.substr(slash + 1);
  } catch (...) {
  }
}

void UpnpEventNotification::SetEventURI(std::string uri) { SetArbiterAttribute("eventURI", uri.c_str()); }

void UpnpEventNotification::SetEventURI(const char* udn, const char* serviceId) {
  if (udn == nullptr) RkThrowNullArg("udn", "UpnpEventNotification::SetEventURI", __LINE__, kSrc);
  if (serviceId == nullptr) RkThrowNullArg("serviceId", "UpnpEventNotification::SetEventURI", __LINE__, kSrc);
  const std::string uri = Guard(__LINE__, [&] { return std::string(udn) + "/" + serviceId; });
  SetArbiterAttribute("eventURI", uri.c_str());
}

std::string UpnpEventNotification::GetServiceType() { return GetAttributeText("serviceType"); }

void UpnpEventNotification::SetServiceType(std::string serviceType) {
  SetArbiterAttribute("serviceType", serviceType.c_str());
}

std::string UpnpEventNotification::GetDeviceType() { return GetAttributeText("deviceType"); }

void UpnpEventNotification::SetDeviceType(std::string deviceType) {
  SetArbiterAttribute("deviceType", deviceType.c_str());
}

std::string UpnpEventNotification::GetEventId() { return GetAttributeText("eventId"); }

void UpnpEventNotification::SetEventId(std::string eventId) {
  SetArbiterAttribute("eventId", eventId.c_str());
}

std::string UpnpEventNotification::GetUTCEventTime() { return GetAttributeText("utcEventTime"); }

int UpnpEventNotification::GetUTCEventTime(long& seconds, int& milliseconds) {
  try {
    XMLAttribute attribute;
    if (!GetArbiterAttribute("utcEventTime", attribute)) return 0;
    return ZtFormatDateTime::UTCStringToTime(attribute.GetAttributeValue(), &seconds, &milliseconds);
  } catch (...) {
    return 0;
  }
}

void UpnpEventNotification::SetUTCEventTime() {
  const std::string now = Guard(__LINE__, [&] {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return ZtFormatDateTime::TimeToUTCString(static_cast<long>(ts.tv_sec),
                                             static_cast<int>(ts.tv_nsec / 1000000));
  });
  SetArbiterAttribute("utcEventTime", now.c_str());
}

void UpnpEventNotification::AppendProperty(const char* name, const char* text, IXMLSerializable* value) {
  XMLElement root;
  if (m_doc.IsEmpty() || !m_doc.GetElementByNameIdx(kPropertySet, 0, root)) {
    RkThrow<0x03007D32>(ZT_RESULT::kXmlFailure, kMsgGen, __LINE__, kSrc);
  }
  XMLElement property;
  property.Create(m_doc, kProperty, nullptr);
  XMLElement variable;
  variable.Create(m_doc, name, text);
  property.AppendElement(variable);
  root.AppendElement(property);
  if (value != nullptr && !value->ToXML(variable)) {
    // A half-written value must not be delivered as if complete.
    root.RemoveElement(property);
    RkThrowUnexpected(__LINE__, kSrc);
  }
}

void UpnpEventNotification::AddVariable(const char* name, const char* text) {
  RequireRecord("UpnpEventNotification::AddVariable", __LINE__);
  if (name == nullptr) RkThrowNullArg("name", "UpnpEventNotification::AddVariable", __LINE__, kSrc);
  if (text == nullptr) RkThrowNullArg("text", "UpnpEventNotification::AddVariable", __LINE__, kSrc);
  Guard(__LINE__, [&] { AppendProperty(name, text, nullptr); });
}

void UpnpEventNotification::AddVariable(const char* name, IXMLSerializable* value) {
  RequireRecord("UpnpEventNotification::AddVariable", __LINE__);
  if (name == nullptr) RkThrowNullArg("name", "UpnpEventNotification::AddVariable", __LINE__, kSrc);
  if (value == nullptr) RkThrowNullArg("value", "UpnpEventNotification::AddVariable", __LINE__, kSrc);
  Guard(__LINE__, [&] { AppendProperty(name, nullptr, value); });
}

void UpnpEventNotification::SetVariable(const char* name, const char* text) {
  RequireRecord("UpnpEventNotification::SetVariable", __LINE__);
  RemoveVariable(name);
  AddVariable(name, text);
}

int UpnpEventNotification::RemoveVariable(const char* name) {
  RequireRecord("UpnpEventNotification::RemoveVariable", __LINE__);
  return Guard(__LINE__, [&] {
    XMLElement property;
    if (!FindVariable(name, property)) return 0;
    XMLElement parent;
    property.GetParent(parent);
    parent.RemoveElement(property);
    return 1;
  });
}

int UpnpEventNotification::HasVariable(const char* name) {
  RequireRecord("UpnpEventNotification::HasVariable", __LINE__);
  XMLElement property;
  return FindVariable(name, property) ? 1 : 0;
}

int UpnpEventNotification::FindVariable(const char* name, XMLElement& property) {
  if (name == nullptr) return 0;
  return Guard(__LINE__, [&] {
    if (m_doc.IsEmpty()) return 0;
    for (unsigned i = 0;; ++i) {
      XMLElement candidate;
      if (!m_doc.GetElementByNameIdx(kProperty, i, candidate)) return 0;
      XMLElement variable;
      if (candidate.GetElementByNameIdx(name, 0, variable)) {
        property = candidate;
        return 1;
      }
    }
  });
}

int UpnpEventNotification::GetVariable(const char* name, std::string& text) {
  try {
    if (name == nullptr || m_doc.IsEmpty()) return 0;
    XMLElement variable;
    if (!m_doc.GetElementByNameIdx(name, 0, variable)) return 0;
    text = variable.GetElementValue();
    return 1;
  } catch (...) {
    return 0;
  }
}

int UpnpEventNotification::GetVariable(const char* name, IXMLSerializable* value) {
  try {
    if (name == nullptr || value == nullptr || m_doc.IsEmpty()) return 0;
    XMLElement variable;
    if (!m_doc.GetElementByNameIdx(name, 0, variable)) return 0;
    return value->FromXML(variable) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

bool UpnpEventNotification::GetNextVariableInfo(std::string& name, int& objIdValue) {
  return Guard(__LINE__, [&] {
    if (m_doc.IsEmpty()) return false;
    XMLObjectList properties;
    if (!m_doc.GetElementsByName(kProperty, properties)) return false;
    const unsigned count = properties.GetLength();
    for (unsigned i = 0; i < count; ++i) {
      XMLElement property;
      if (!properties.GetItem(i, property)) continue;
      XMLElement variable;
      bool more = property.GetFirstElement(variable) != 0;
      while (more && variable.GetObjectType() != XMLObject::KIND_ELEMENT) {
        XMLElement next;
        more = property.GetNextElement(variable, next) != 0;
        if (more) variable = next;
      }
      if (!more) continue;
      const std::string local = variable.GetLocalName();
      if (name.empty()) {
        name = local;
        objIdValue = 0;
        XMLElement objId;
        if (variable.GetElementByNameIdx(ZENTORR::XML_ELEM_OBJ_ID, 0, objId)) {
          int status = 1;
          const int value = CRkStrToNum::Int32(objId.GetElementValue(), &status);
          objIdValue = status == 1 ? value : 0;
        }
        return true;
      }
      if (name == local) name.clear();
    }
    return false;
  });
}

void UpnpEventNotification::GetXMLDocument(XMLDocument& out) { out.SetDOMObject(m_doc.GetDOMObject()); }

void UpnpEventNotification::ToStr(int withRequestLine, std::string& header, std::string& body) {
  try {
    header.clear();
    body.clear();
    if (m_event == nullptr) return;
    char* rawHeader = nullptr;
    char* rawBody = nullptr;
    const int rc = UpnpFormGenaNotification(m_event->Sid, m_event->EventKey, m_event->ChangedVariables,
                                            &rawHeader, &rawBody);
    SdkText sdkHeader(rawHeader);
    SdkText sdkBody(rawBody);
    if (rc != 0 || rawHeader == nullptr || rawBody == nullptr) return;
    if (withRequestLine) {
      header = "NOTIFY " + m_deliveryPath + " HTTP/1.1\r\n";
      if (!m_hostURL.empty()) header += "HOST: " + m_hostURL + "\r\n";
    }
    header += rawHeader;
    body = rawBody;
  } catch (...) {
    header.clear();
    body.clear();
  }
}

bool UpnpEventNotification::ToStr(const char* url, const char* sid, unsigned seq, std::string& text) {
  try {
    if (m_event == nullptr || url == nullptr || sid == nullptr) return false;
    char* rawHeader = nullptr;
    char* rawBody = nullptr;
    const int rc =
        UpnpFormGenaNotification(sid, static_cast<int>(seq), m_event->ChangedVariables, &rawHeader, &rawBody);
    SdkText sdkHeader(rawHeader);
    SdkText sdkBody(rawBody);
    if (rc != 0 || rawHeader == nullptr || rawBody == nullptr) return false;
    const std::string target(url);
    const std::string::size_type scheme = target.find("://");
    if (scheme == std::string::npos) return false;
    const std::string::size_type hostAt = scheme + 3;
    const std::string::size_type slash = target.find('/', hostAt);
    const std::string host =
        target.substr(hostAt, slash == std::string::npos ? std::string::npos : slash - hostAt);
    const std::string path = slash == std::string::npos ? std::string("/") : target.substr(slash);
    text = "NOTIFY " + path + " HTTP/1.1\r\nHOST: " + host + "\r\n" + rawHeader + rawBody;
    return true;
  } catch (...) {
    return false;
  }
}

void UpnpEventNotification::CreateFromString(std::string text) {
  static const char* const kOp = "UpnpEventNotification::CreateFromString";
  typedef std::string::size_type Pos;
  const Pos npos = std::string::npos;
  Guard(__LINE__, [&] {
    const Pos notify = text.find("NOTIFY");
    const Pos blank = notify == npos ? npos : text.find(' ', notify + 6);
    const Pos http = blank == npos ? npos : text.find(" HTTP/", blank);
    if (http == npos) RkThrowInvalidArg("NOTIFY", kOp, __LINE__, kSrc);
    SetDeliveryPath(http > blank + 1 ? text.substr(blank + 1, http - blank - 1) : std::string());

    const Pos host = text.find("HOST:");
    if (host != npos) {
      const Pos hostBlank = text.find(' ', host);
      if (hostBlank != npos) {
        const Pos cr = text.find('\r', hostBlank);
        const Pos lf = text.find('\n', hostBlank);
        const Pos end = (cr != npos && (lf == npos || cr < lf)) ? cr : lf;
        if (end != npos) SetHostURL(text.substr(hostBlank + 1, end - hostBlank - 1));
      }
    }

    const Pos sidAt = text.find("SID:");
    if (sidAt == npos) RkThrowInvalidArg("SID", kOp, __LINE__, kSrc);
    const Pos uuid = text.find("uuid:", sidAt);
    const Pos sidEnd = uuid == npos ? npos : text.find_first_of("\r\n", uuid);
    if (sidEnd == npos) RkThrowInvalidArg("SID:", kOp, __LINE__, kSrc);
    const std::string sid = text.substr(uuid, sidEnd - uuid);

    const Pos seqAt = text.find("SEQ:");
    const Pos seqEnd = seqAt == npos ? npos : text.find_first_of("\n\r", seqAt);
    if (seqEnd == npos) RkThrowInvalidArg("SEQ:", kOp, __LINE__, kSrc);
    int seq = 0;
    std::istringstream seqText(text.substr(seqAt + 4, seqEnd - seqAt - 4));
    seqText >> seq;

    const Pos xml = text.find('<');
    if (xml == npos) RkThrowInvalidArg("XML DOC", kOp, __LINE__, kSrc);
    m_doc.CreateFromString(text.c_str() + xml);

    if (m_event == nullptr) {
      Upnp_Event* record = new (std::nothrow) Upnp_Event();
      if (record == nullptr) RkThrowAllocFailed(sizeof(Upnp_Event), "event", __LINE__, kSrc);
      std::memset(record, 0, sizeof(*record));
      record->ChangedVariables = reinterpret_cast<IXML_Document*>(m_doc.GetDOMObject());
      m_event = record;
      // The record owns the parsed document from here on.
      m_doc.SetAllocated(0);
      UpnpEvent::Create();
      SetSID(sid.c_str());
      SetEventKey(seq);
    }
  });
}

void UpnpEventNotification::SetDeliveryPath(std::string path) {
  try {
    m_deliveryPath = path;
  } catch (...) {
    RkThrowUnexpected(__LINE__, kSrc);
  }
}

std::string UpnpEventNotification::GetDeliveryPath() {
  try {
    return m_deliveryPath;
  } catch (...) {
    return std::string();
  }
}

void UpnpEventNotification::SetHostURL(std::string host) {
  try {
    m_hostURL = host;
  } catch (...) {
    RkThrowUnexpected(__LINE__, kSrc);
  }
}

std::string UpnpEventNotification::GetHostURL() {
  try {
    return m_hostURL;
  } catch (...) {
    return std::string();
  }
}
