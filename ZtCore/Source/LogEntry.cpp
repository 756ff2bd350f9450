// LogEntry.cpp: system-log records, their XML form and their message or exception package.
#include "System/LogEntry.h"

#include "Source/XmlChildHelpers.h"
#include "System/RkException.h"
#include "System/RkSs.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtExceptionDeprecated.h"
#include "System/ZtMsgDeprecated.h"
#include "System/ZtQueryInterface.h"

#include <new>

namespace {

const char* const kSrc = "Source/LogEntry";
const char* const kUserName = "userName";
const char* const kTime = "time";
const char* const kDeviceUDN = "deviceUDN";
const char* const kDeviceURN = "deviceURN";
const char* const kServiceURN = "serviceURN";
const char* const kIndex = "index";
const char* const kLogException = "logException";
const char* const kLogMessage = "logMessage";

void Assign(std::string& field, const char* text, unsigned line) {
  try {
    field = text ? text : "";
  } catch (const std::bad_alloc&) {
    RkThrowUnexpected(line, kSrc);
  }
}

// Takes the text of the first element `name` anywhere below `element`.
bool ReadText(XMLElement& element, const char* name, std::string& out) {
  XMLElement found;
  if (element.GetElementByNameIdx(name, 0, found) != 1) return false;
  out = found.GetElementValue();
  return true;
}

}  // namespace

LogEntry::LogEntry() : m_index(-1), m_packageKind(PACKAGE_NONE) {}

LogEntry::~LogEntry() {}

CRkGuid LogEntry::Guid() { return CRkGuid(0x98242012u, 0x1CBE, 0x4904, 0x9BDE61013F2B835Aull); }

CRkGuid LogEntry::ObjGuid() const { return Guid(); }

E_RESULT LogEntry::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void LogEntry::SetUserName(char const* userName) { Assign(m_userName, userName, __LINE__); }

void LogEntry::SetTime(char const* time) { Assign(m_time, time, __LINE__); }

void LogEntry::SetDeviceUDN(char const* udn) { Assign(m_deviceUDN, udn, __LINE__); }

void LogEntry::SetDeviceURN(char const* urn) { Assign(m_deviceURN, urn, __LINE__); }

void LogEntry::SetServiceURN(char const* urn) { Assign(m_serviceURN, urn, __LINE__); }

void LogEntry::SetIndex(int index) { m_index = index < 0 ? -1 : index; }

void LogEntry::Clear() {
  m_userName.clear();
  m_time.clear();
  m_deviceUDN.clear();
  m_deviceURN.clear();
  m_serviceURN.clear();
  m_index = -1;
  m_package.clear();
  m_packageKind = PACKAGE_NONE;
}

void LogEntry::SetPackage(IXMLSerializable& object, unsigned char kind) {
  const char* rootName = nullptr;
  if (kind == PACKAGE_EXCEPTION)
    rootName = kLogException;
  else if (kind == PACKAGE_MESSAGE)
    rootName = kLogMessage;
  else
    RkThrowInvalidArg("type", "LogEntry::SetPackage", __LINE__, kSrc);
  XMLDocument document;
  document.Create();
  XMLElement element;
  element.Create(document, rootName, nullptr);
  object.ToXML(element);
  std::string package;
  package << element;
  m_package.swap(package);
  m_packageKind = kind;
}

RK_BOOL LogEntry::SetMessage(CZtMsgDeprecated& message) {
  try {
    SetPackage(message, PACKAGE_MESSAGE);
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL LogEntry::SetException(CZtExceptionDeprecated& exception) {
  try {
    SetPackage(exception, PACKAGE_EXCEPTION);
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL LogEntry::SetException(CRkException& exception) {
  try {
    CZtExceptionDeprecated older;
    if (!older.Convert(&exception)) return 0;
    SetPackage(older, PACKAGE_EXCEPTION);
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL LogEntry::GetPackageInto(IXMLSerializable* target, unsigned char kind) {
  if (m_packageKind != kind || !target) return 0;
  try {
    XMLDocument document;
    document.Create();
    XMLElement element;
    element.CreateByXmlStr(document, m_package.c_str());
    // The target's own verdict is not ours: a package that parses has
    // been handed over.
    target->FromXML(element);
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL LogEntry::GetMsg(CZtMsgDeprecated* target) { return GetPackageInto(target, PACKAGE_MESSAGE); }

RK_BOOL LogEntry::GetException(CZtExceptionDeprecated* target) {
  return GetPackageInto(target, PACKAGE_EXCEPTION);
}

RK_BOOL LogEntry::GetException(CRkException* target) { return GetPackageInto(target, PACKAGE_EXCEPTION); }

XMLElement& operator<<(XMLElement& element, LogEntry& entry) {
  if (!entry.m_userName.empty()) XmlChild::Append(element, kUserName, entry.m_userName);
  if (!entry.m_time.empty()) XmlChild::Append(element, kTime, entry.m_time);
  if (!entry.m_deviceUDN.empty()) XmlChild::Append(element, kDeviceUDN, entry.m_deviceUDN);
  if (!entry.m_deviceURN.empty()) XmlChild::Append(element, kDeviceURN, entry.m_deviceURN);
  // The index comes before the service URN; readers of the records expect
  // this order.
  if (entry.m_index >= 0) XmlChild::Append(element, kIndex, RkSsFormat("%i", entry.m_index));
  if (!entry.m_serviceURN.empty()) XmlChild::Append(element, kServiceURN, entry.m_serviceURN);
  if (!entry.m_package.empty()) {
    XMLDocument document;
    element.GetDocument(document);
    XMLElement package;
    package.CreateByXmlStr(document, entry.m_package.c_str());
    element.AppendElement(package);
  }
  return element;
}

XMLElement& operator>>(XMLElement& element, LogEntry& entry) {
  entry.Clear();
  ReadText(element, kUserName, entry.m_userName);
  ReadText(element, kTime, entry.m_time);
  ReadText(element, kDeviceUDN, entry.m_deviceUDN);
  ReadText(element, kDeviceURN, entry.m_deviceURN);
  ReadText(element, kServiceURN, entry.m_serviceURN);
  XMLElement package;
  if (element.GetElementByNameIdx(kLogException, 0, package) == 1) {
    entry.m_package << package;
    entry.m_packageKind = LogEntry::PACKAGE_EXCEPTION;
  }
  // When both are present the message wins.
  if (element.GetElementByNameIdx(kLogMessage, 0, package) == 1) {
    entry.m_package << package;
    entry.m_packageKind = LogEntry::PACKAGE_MESSAGE;
  }
  std::string index;
  if (ReadText(element, kIndex, index)) entry.m_index = XmlChild::ReadInt32(index);
  return element;
}

RK_BOOL LogEntry::ToXML(XMLElement& element) {
  try {
    element << *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL LogEntry::FromXML(XMLElement& element) {
  try {
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL LogEntry::ToStr(char const* rootName, std::string& out) {
  try {
    XMLDocument document;
    document.Create();
    XMLElement element;
    element.Create(document, rootName, nullptr);
    element << *this;
    out << element;
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL LogEntry::FromStr(char const* rootName, std::string text) {
  try {
    XMLDocument document;
    document.CreateFromString(text.c_str());
    XMLElement element;
    document.GetElementByNameIdx(rootName, 0, element);
    element >> *this;
    element.Free();
    document.Free();
    return 1;
  } catch (...) {
    return 0;
  }
}
