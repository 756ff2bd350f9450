// RecordingInfo.cpp: the active recording types of one source and their XML form.
#include "System/RecordingInfo.h"

#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

#include <cstring>

namespace {

const char* const kSrc = "Source/RecordingInfo";

}  // namespace

RecordingInfo::RecordingInfo() : m_types(0) { RecordingInfo::Clear(); }

RecordingInfo::RecordingInfo(const RecordingInfo& other)
    : Zentorr<DynamicRef<MultiLock>>(), IXMLSerializable(), m_types(0) {
  RecordingInfo::Clear();
  operator=(other);
}

RecordingInfo::~RecordingInfo() {}

E_RESULT RecordingInfo::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

RecordingInfo& RecordingInfo::operator=(const RecordingInfo& other) {
  if (&other == this) return *this;
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_uri = other.m_uri; });
  m_types = other.m_types;
  return *this;
}

RecordingInfo& RecordingInfo::Clone(const RecordingInfo& other) {
  if (&other == this) return *this;
  // Only the text before a zero byte counts, as it does for a C string.
  const char* uri = other.m_uri.c_str();
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_uri.assign(uri, std::strlen(uri)); });
  m_types = other.m_types;
  return *this;
}

void RecordingInfo::SetUri(const std::string& uri) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_uri = uri; });
}

const std::string& RecordingInfo::GetUri() const { return m_uri; }
void RecordingInfo::SetTypes(unsigned int types) { m_types = types; }
unsigned int RecordingInfo::GetTypes() const { return m_types; }

RK_BOOL RecordingInfo::ToXML(XMLElement& element) {
  try {
    return ToXmlAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL RecordingInfo::FromXML(XMLElement& element) {
  try {
    return FromXmlAux(element);
  } catch (...) {
    return 0;
  }
}

void RecordingInfo::Clear() {
  m_uri.clear();
  m_types = 0;
}

int RecordingInfo::ToXmlAux(XMLElement& element) {
  TYPES_XML::Append(element, "objGuid", ObjGuid().ToStr());
  if (!m_uri.empty()) TYPES_XML::Append(element, "uri", m_uri);
  TYPES_XML::Append(element, "types", std::to_string(m_types));
  return 1;
}

int RecordingInfo::FromXmlAux(XMLElement& element) {
  Clear();
  XMLElement first;
  if (element.GetFirstElement(first) == 0) return 1;
  // "types" is read without a status: a malformed number throws and fails
  // the read.
  TYPES_XML::ReadFields(element,
                        {TYPES_XML::Field("uri", m_uri), TYPES_XML::Field("types", [this](XMLElement& child) {
                           m_types = child.GetElementValueUint32(nullptr);
                           return true;
                         })});
  return m_uri.empty() ? 0 : 1;
}
