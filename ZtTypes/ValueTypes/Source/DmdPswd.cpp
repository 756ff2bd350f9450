// DmdPswd.cpp: the password record.
#include "System/DmdPswd.h"

#include "System/Base64.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtResult.h"
#include "TypesXml.h"

CDmdPswd::CDmdPswd() : m_type(0) { Clear(); }

CDmdPswd::CDmdPswd(const CDmdPswd& other) : CDmdBase(), m_type(0) {
  Clear();
  operator=(other);
}

CDmdPswd::~CDmdPswd() {}

CDmdPswd& CDmdPswd::operator=(const CDmdPswd& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_type = other.m_type;
    m_data = other.m_data;
  }
  return *this;
}

CDmdPswd& CDmdPswd::Clone(const CDmdPswd& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    m_type = other.m_type;
    m_data = other.m_data;
  }
  return *this;
}

void CDmdPswd::SetType(int type) { m_type = type; }

void CDmdPswd::SetType(const char* text) {
  if (text == nullptr || *text == '\0') return;
  m_type = TYPES_XML::LenientNumber(text);
}

int CDmdPswd::GetType() const { return m_type; }

void CDmdPswd::SetData(const void* bytes, unsigned int length) {
  if (bytes == nullptr || length == 0) {
    m_data.clear();
    return;
  }
  char* text = nullptr;
  int result = ZT_RESULT::kFailed;
  try {
    result = Base64::Encode(static_cast<const unsigned char*>(bytes), length, &text, nullptr);
  } catch (...) {
    result = ZT_RESULT::kFailed;
  }
  if (result < 0) {
    delete[] text;
    RkThrow<0x03007532>(result, "System/MsgSystemGen", __LINE__, "Source/DmdPswd");
  }
  std::string encoded(text != nullptr ? text : "");
  delete[] text;
  m_data.swap(encoded);
}

const std::string& CDmdPswd::GetData() const { return m_data; }

void CDmdPswd::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdPswd::ClearThis() {
  m_type = 0;
  m_data.clear();
}

RK_BOOL CDmdPswd::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  TYPES_XML::Append(element, "type", TYPES_XML::Signed(m_type));
  if (!m_data.empty()) TYPES_XML::Append(element, "data", m_data);
  return 1;
}

RK_BOOL CDmdPswd::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  // The type is required; the data may be absent.
  bool haveType = false;
  const TYPES_XML::Field type("type", m_type);
  const bool read = TYPES_XML::ReadFields(element, {{"type",
                                                     [&](XMLElement& child) {
                                                       haveType = type.Read(child);
                                                       return haveType;
                                                     }},
                                                    {"data", m_data}});
  return read && haveType ? 1 : 0;
}
