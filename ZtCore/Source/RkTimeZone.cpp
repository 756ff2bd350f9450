// RkTimeZone.cpp: time zones and daylight-saving changes as value objects, and their XML forms.
#include "System/RkTimeZone.h"

#include "Source/XmlChildHelpers.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "System/ZtResult.h"

#include <climits>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

const char* const kSrc = "Source/RkTimeZone";
const char* const kGen = "System/MsgSystemGen";
// A text of a time zone could not be copied.
const RK_UINT32 kCopyFailed = 0x030075D4;

// A whole signed decimal (leading blanks and a sign allowed) into `out`,
// clamped to the range of 64 bits; false for a text without digits or with
// anything after the number, a trailing blank included.
bool WholeNumber(const std::string& text, std::int64_t& out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const long long value = std::strtoll(begin, &end, 10);
  if (end == begin || end != begin + text.size()) return false;
  out = value;
  return true;
}

// WholeNumber clamped to the signed 32-bit range.
bool WholeNumber(const std::string& text, int& out) {
  std::int64_t value = 0;
  if (!WholeNumber(text, value)) return false;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  out = static_cast<int>(value);
  return true;
}

void CopyText(std::string& field, const char* text, unsigned line) {
  try {
    field = text;
  } catch (const std::exception&) {
    RkThrow<kCopyFailed>(ZT_RESULT::kStdException, kGen, line, kSrc);
  }
}

void AppendNumber(XMLElement& element, const char* name, std::int64_t value) {
  if (value != 0) XmlChild::Append(element, name, std::to_string(value));
}

}  // namespace

// --- CRkTimeZone ---------------------------------------------------------------

CRkTimeZone::CRkTimeZone() : m_gmtOffset(0), m_dstOffset(0), m_dstChangeTime(0) {}

CRkTimeZone::CRkTimeZone(const CRkTimeZone& other)
    : Zentorr<DynamicRef<MultiLock>>(),
      IXMLSerializable(),
      m_gmtOffset(0),
      m_dstOffset(0),
      m_dstChangeTime(0) {
  operator=(other);
}

CRkTimeZone::~CRkTimeZone() {}

E_RESULT CRkTimeZone::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

CRkTimeZone& CRkTimeZone::operator=(const CRkTimeZone& other) {
  if (&other == this) return *this;
  // Copied aside first, so that a failure leaves this object as it was.
  std::string code, coord, name, comment;
  try {
    code = other.m_code;
    coord = other.m_coord;
    name = other.m_name;
    comment = other.m_comment;
  } catch (...) {
    RkThrow<kCopyFailed>(ZT_RESULT::kStdException, kGen, __LINE__, kSrc);
  }
  m_code.swap(code);
  m_coord.swap(coord);
  m_name.swap(name);
  m_comment.swap(comment);
  m_gmtOffset = other.m_gmtOffset;
  m_dstOffset = other.m_dstOffset;
  m_dstChangeTime = other.m_dstChangeTime;
  return *this;
}

void CRkTimeZone::SetCode(const char* code) {
  if (code == nullptr || *code == '\0') RkThrowInvalidArg("pCode", "CRkTimeZone::SetCode()", __LINE__, kSrc);
  CopyText(m_code, code, __LINE__);
}

const std::string& CRkTimeZone::GetCode() const { return m_code; }

void CRkTimeZone::SetCoord(const char* coord) {
  if (coord == nullptr || *coord == '\0')
    RkThrowInvalidArg("pCoord", "CRkTimeZone::SetCoord()", __LINE__, kSrc);
  CopyText(m_coord, coord, __LINE__);
}

const std::string& CRkTimeZone::GetCoord() const { return m_coord; }

void CRkTimeZone::SetName(const char* name) {
  if (name == nullptr || *name == '\0') RkThrowInvalidArg("pName", "CRkTimeZone::SetName()", __LINE__, kSrc);
  CopyText(m_name, name, __LINE__);
}

const std::string& CRkTimeZone::GetName() const { return m_name; }

void CRkTimeZone::SetComment(const char* comment) {
  if (comment == nullptr) RkThrowInvalidArg("pComment", "CRkTimeZone::SetComment()", __LINE__, kSrc);
  CopyText(m_comment, comment, __LINE__);
}

const std::string& CRkTimeZone::GetComment() const { return m_comment; }
void CRkTimeZone::SetGmtOffset(int minutes) { m_gmtOffset = minutes; }
int CRkTimeZone::GetGmtOffset() const { return m_gmtOffset; }
void CRkTimeZone::SetDstOffset(int minutes) { m_dstOffset = minutes; }
int CRkTimeZone::GetDstOffset() const { return m_dstOffset; }
void CRkTimeZone::SetDstChangeTime(std::int64_t seconds) { m_dstChangeTime = seconds; }
std::int64_t CRkTimeZone::GetDstChangeTime() const { return m_dstChangeTime; }

RK_BOOL CRkTimeZone::ToXML(XMLElement& element) {
  try {
    return ToXMLAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CRkTimeZone::FromXML(XMLElement& element) {
  try {
    return FromXMLAux(element);
  } catch (...) {
    return 0;
  }
}

int CRkTimeZone::ToXMLAux(XMLElement& element) {
  if (!m_code.empty()) XmlChild::Append(element, "code", m_code);
  if (!m_coord.empty()) XmlChild::Append(element, "coord", m_coord);
  if (!m_name.empty()) XmlChild::Append(element, "name", m_name);
  if (!m_comment.empty()) XmlChild::Append(element, "comment", m_comment);
  AppendNumber(element, "gmtOffsetMin", m_gmtOffset);
  AppendNumber(element, "dstOffsetMin", m_dstOffset);
  AppendNumber(element, "dstChangeTimeSec", m_dstChangeTime);
  return 1;
}

int CRkTimeZone::FromXMLAux(XMLElement& element) {
  Clear();
  bool ok = true;
  // Direct children only, in document order: a later element of a name
  // replaces an earlier one. The text setters refuse what they refuse.
  XmlChild::ForEachChild(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == "code") {
      SetCode(child.GetElementValue().c_str());
    } else if (name == "coord") {
      SetCoord(child.GetElementValue().c_str());
    } else if (name == "name") {
      SetName(child.GetElementValue().c_str());
    } else if (name == "comment") {
      SetComment(child.GetElementValue().c_str());
    } else if (name == "gmtOffsetMin" || name == "dstOffsetMin") {
      int minutes = 0;
      if (!WholeNumber(child.GetElementValue(), minutes)) return ok = false;
      if (name == "gmtOffsetMin")
        SetGmtOffset(minutes);
      else
        SetDstOffset(minutes);
    } else if (name == "dstChangeTimeSec") {
      if (!WholeNumber(child.GetElementValue(), m_dstChangeTime)) return ok = false;
    }
    return true;
  });
  return ok ? 1 : 0;
}

void CRkTimeZone::Clear() {
  m_code.clear();
  m_coord.clear();
  m_name.clear();
  m_comment.clear();
  m_gmtOffset = 0;
  m_dstOffset = 0;
  m_dstChangeTime = 0;
}

// --- CRkDstTransition ----------------------------------------------------------

CRkDstTransition::CRkDstTransition() : m_dstChangeTime(0), m_gmtOffset(0), m_dstOffset(0) {}

CRkDstTransition::CRkDstTransition(const CRkDstTransition& other)
    : Zentorr<DynamicRef<MultiLock>>(),
      IXMLSerializable(),
      m_dstChangeTime(0),
      m_gmtOffset(0),
      m_dstOffset(0) {
  operator=(other);
}

CRkDstTransition::~CRkDstTransition() {}

E_RESULT CRkDstTransition::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

CRkDstTransition& CRkDstTransition::operator=(const CRkDstTransition& other) {
  if (&other == this) return *this;
  m_dstChangeTime = other.m_dstChangeTime;
  m_gmtOffset = other.m_gmtOffset;
  m_dstOffset = other.m_dstOffset;
  return *this;
}

void CRkDstTransition::SetDstChangeTime(std::int64_t seconds) { m_dstChangeTime = seconds; }
std::int64_t CRkDstTransition::GetDstChangeTime() const { return m_dstChangeTime; }
void CRkDstTransition::SetGmtOffset(int minutes) { m_gmtOffset = minutes; }
int CRkDstTransition::GetGmtOffset() const { return m_gmtOffset; }
void CRkDstTransition::SetDstOffset(int minutes) { m_dstOffset = minutes; }
int CRkDstTransition::GetDstOffset() const { return m_dstOffset; }

RK_BOOL CRkDstTransition::ToXML(XMLElement& element) {
  try {
    return ToXMLAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CRkDstTransition::FromXML(XMLElement& element) {
  try {
    return FromXMLAux(element);
  } catch (...) {
    return 0;
  }
}

int CRkDstTransition::ToXMLAux(XMLElement& element) {
  AppendNumber(element, "dstChangeTimeSec", m_dstChangeTime);
  AppendNumber(element, "gmtOffsetMin", m_gmtOffset);
  AppendNumber(element, "dstOffsetMin", m_dstOffset);
  return 1;
}

int CRkDstTransition::FromXMLAux(XMLElement& element) {
  Clear();
  bool ok = true;
  XmlChild::ForEachChild(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == "gmtOffsetMin" || name == "dstOffsetMin") {
      int minutes = 0;
      if (!WholeNumber(child.GetElementValue(), minutes)) return ok = false;
      if (name == "gmtOffsetMin")
        SetGmtOffset(minutes);
      else
        SetDstOffset(minutes);
    } else if (name == "dstChangeTimeSec") {
      if (!WholeNumber(child.GetElementValue(), m_dstChangeTime)) return ok = false;
    }
    return true;
  });
  return ok ? 1 : 0;
}

CRkDstTransition& CRkDstTransition::Clear() {
  m_dstChangeTime = 0;
  m_gmtOffset = 0;
  m_dstOffset = 0;
  return *this;
}
