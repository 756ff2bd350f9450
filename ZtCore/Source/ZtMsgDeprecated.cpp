// ZtMsgDeprecated.cpp: the older message form, its XML form and its conversions to and from texts.
#include "System/ZtMsgDeprecated.h"

#include "Source/XmlChildHelpers.h"
#include "System/RkText.h"
#include "System/XML.h"
#include "System/RkTextDb.h"
#include "System/ZtQueryInterface.h"

#include <cstdio>
#include <new>
#include <sstream>

namespace {

const char* const kFileId = "fileId";
const char* const kIdentifier = "identifier";
const char* const kParams = "params";
const char* const kParam = "param";

// A null field puts the stream into its failed state, after which nothing
// more is added, closing brackets included.
void Put(std::ostream& s, const char* text) {
  if (text)
    s << text;
  else
    s.setstate(std::ios::failbit);
}

}  // namespace

CZtMsgDeprecated::CZtMsgDeprecated() : m_number(0) {}

CZtMsgDeprecated::CZtMsgDeprecated(va_list& args, unsigned int number) : m_number(0) { SetMsg(args, number); }

CZtMsgDeprecated::CZtMsgDeprecated(va_list& args, char const* fileId, unsigned int number) : m_number(0) {
  Set(args, fileId, number);
}

CZtMsgDeprecated::CZtMsgDeprecated(char const* fileId, unsigned int number, ...) : m_number(0) {
  va_list args;
  va_start(args, number);
  Set(args, fileId, number);
  va_end(args);
}

CZtMsgDeprecated::CZtMsgDeprecated(unsigned int number, ...) : m_number(0) {
  va_list args;
  va_start(args, number);
  SetMsg(args, number);
  va_end(args);
}

CZtMsgDeprecated::CZtMsgDeprecated(const CZtMsgDeprecated& other)
    : Zentorr<StaticRef<MultiLock>>(), IXMLSerializable(), m_number(0) {
  *this = other;
}

CZtMsgDeprecated::~CZtMsgDeprecated() {}

char const* CZtMsgDeprecated::GetFileId() const { return m_fileId.empty() ? nullptr : m_fileId.c_str(); }

unsigned int CZtMsgDeprecated::GetId() const { return m_number; }

char const* CZtMsgDeprecated::GetParam(unsigned int index) const {
  return index < m_params.size() ? m_params[index].c_str() : nullptr;
}

CZtMsgDeprecated& CZtMsgDeprecated::SetFileId(char const* fileId, int overwrite) {
  if (!fileId || !*fileId) return *this;
  if (!m_fileId.empty() && !overwrite) return *this;
  try {
    m_fileId = fileId;
  } catch (...) {
  }
  return *this;
}

CZtMsgDeprecated& CZtMsgDeprecated::SetId(unsigned int number, int overwrite) {
  if (m_number != 0 && !overwrite) return *this;
  m_params.clear();
  m_number = number;
  return *this;
}

RK_BOOL CZtMsgDeprecated::AddParam(char const* param) {
  try {
    m_params.push_back(param ? param : "<NULL>");
  } catch (...) {
    return 0;
  }
  return 1;
}

CZtMsgDeprecated& CZtMsgDeprecated::SetMsg(va_list& args, unsigned int number) {
  m_params.clear();
  m_number = number;
  // The count comes from the number itself, never from a terminator.
  unsigned int count = number >> 28;
  for (unsigned int i = 0; i < count; ++i) {
    const char* param = va_arg(args, const char*);
    if (!AddParam(param)) break;
  }
  return *this;
}

CZtMsgDeprecated& CZtMsgDeprecated::SetMsg(unsigned int number, ...) {
  va_list args;
  va_start(args, number);
  SetMsg(args, number);
  va_end(args);
  return *this;
}

CZtMsgDeprecated& CZtMsgDeprecated::Set(va_list& args, char const* fileId, unsigned int number) {
  SetFileId(fileId, 0);
  return SetMsg(args, number);
}

CZtMsgDeprecated& CZtMsgDeprecated::Set(char const* fileId, unsigned int number, ...) {
  va_list args;
  va_start(args, number);
  Set(args, fileId, number);
  va_end(args);
  return *this;
}

void CZtMsgDeprecated::Clear() {
  m_fileId.clear();
  m_number = 0;
  m_params.clear();
}

CZtMsgDeprecated& CZtMsgDeprecated::operator=(const CZtMsgDeprecated& other) {
  if (this == &other) return *this;
  Clear();
  try {
    m_number = other.m_number;
    m_fileId = other.m_fileId;
    m_params = other.m_params;
  } catch (...) {
  }
  return *this;
}

E_RESULT CZtMsgDeprecated::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

CRkText* CZtMsgDeprecated::ToRkText() const {
  if (m_number == 0 || m_fileId.empty()) return nullptr;
  if (!TakesParams(m_number)) return CRkTextMf::NewInst(m_fileId.c_str(), m_number);
  CRkTextFm* composite = CRkTextFm::Alloc();
  if (!composite) return nullptr;
  CRkTextMf* format = CRkTextMf::NewInst(m_fileId.c_str(), m_number);
  int ok = format && composite->Append(format);
  if (format) format->Release(-1);
  for (size_t i = 0; ok && i < m_params.size(); ++i) {
    CRkTextCs* param = CRkTextCs::NewInst(m_params[i].c_str());
    ok = param && composite->Append(param);
    if (param) param->Release(-1);
  }
  if (!ok || composite->AppendDone(static_cast<int>(m_params.size())) != 1) {
    composite->Release(-1);
    return nullptr;
  }
  return composite;
}

RK_BOOL CZtMsgDeprecated::Convert(CRkText const* text) {
  Clear();
  if (!text) return 0;
  try {
    CRkGuid kind = text->ObjGuid();
    if (kind.IsEqual(CRkTextMf::Guid())) {
      const CRkTextMf* mf = static_cast<const CRkTextMf*>(text);
      SetFileId(mf->GetMfi(), 1);
      m_number = mf->GetMsgId();
      return 1;
    }
    if (!kind.IsEqual(CRkTextFm::Guid())) return 0;
    const CRkTextFm* fm = static_cast<const CRkTextFm*>(text);
    const CRkText* format = fm->Get(0);
    if (!format || !format->ObjGuid().IsEqual(CRkTextMf::Guid())) return 0;
    const CRkTextMf* mf = static_cast<const CRkTextMf*>(format);
    SetFileId(mf->GetMfi(), 1);
    SetId(mf->GetMsgId(), 1);
    for (unsigned int i = 1; i < fm->GetCount(); ++i) m_params.push_back(ConvertGetParamText(fm->Get(i)));
    return 1;
  } catch (...) {
    Clear();
    return 0;
  }
}

std::string CZtMsgDeprecated::ConvertGetParamText(CRkText const* text) const {
  if (!text) return "?[NULL]";
  CRkGuid kind = text->ObjGuid();
  if (kind.IsEqual(CRkTextCs::Guid())) {
    const char* value = static_cast<const CRkTextCs*>(text)->GetValue();
    return value ? value : "";
  }
  if (kind.IsEqual(CRkTextMf::Guid())) return ConvertGetParamMfText(static_cast<const CRkTextMf*>(text));
  if (kind.IsEqual(CRkTextDb::Guid())) return ConvertGetParamDbText(static_cast<const CRkTextDb*>(text));
  if (kind.IsEqual(CRkTextFm::Guid())) return ConvertGetParamFmText(static_cast<const CRkTextFm*>(text));
  return "?[type]";
}

std::string CZtMsgDeprecated::ConvertGetParamMfText(CRkTextMf const* text) const {
  std::ostringstream s;
  s << "Mf["
    << "mfi(";
  Put(s, text->GetMfi());
  s << ")"
    << "msgId(" << text->GetMsgId() << ")"
    << "]";
  return s.str();
}

std::string CZtMsgDeprecated::ConvertGetParamDbText(CRkTextDb const* text) const {
  std::ostringstream s;
  s << "Db["
    << "table(";
  Put(s, text->GetTable());
  s << ")"
    << "field(";
  Put(s, text->GetField());
  s << ")";
  for (unsigned int i = 0; i < text->GetKeyCount(); ++i) {
    const CRkTextDbKey* key = text->GetKey(i);
    s << "key" << i << "("
      << "name(";
    Put(s, key ? key->GetField() : nullptr);
    s << ")"
      << "value(";
    Put(s, key ? key->GetValue() : nullptr);
    s << ")"
      << ")";
  }
  s << "]";
  return s.str();
}

std::string CZtMsgDeprecated::ConvertGetParamFmText(CRkTextFm const* text) const {
  std::ostringstream s;
  s << "Fm[";
  for (unsigned int i = 0; i < text->GetCount(); ++i) s << ConvertGetParamText(text->Get(i));
  s << "]";
  return s.str();
}

RK_BOOL CZtMsgDeprecated::ToXML(XMLElement& element) {
  try {
    return ToXMLAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CZtMsgDeprecated::ToXMLAux(XMLElement& element) const {
  if (!m_fileId.empty()) XmlChild::Append(element, kFileId, m_fileId);
  // Written signed: a number with bit 31 set (eight or more parameters)
  // shows as a negative decimal, which readers expect.
  char number[16];
  std::snprintf(number, sizeof(number), "%d", static_cast<RK_INT32>(m_number));
  XmlChild::Append(element, kIdentifier, number);
  if (TakesParams(m_number)) {
    XMLElement params;
    XmlChild::Append(element, kParams, nullptr, params);
    for (const std::string& param : m_params) XmlChild::Append(params, kParam, param);
  }
  return 1;
}

RK_BOOL CZtMsgDeprecated::FromXML(XMLElement& element) {
  try {
    return FromXMLAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CZtMsgDeprecated::FromXMLAux(XMLElement& element) {
  Clear();
  RK_BOOL result = 0;
  XMLElement found;
  if (element.GetElementByNameIdx(kFileId, 0, found) == 1) {
    std::string value = found.GetElementValue();
    if (!value.empty()) {
      SetFileId(value.c_str(), 1);
      result = 1;
    }
  }
  XMLElement identifier;
  std::string idText;
  if (element.GetElementByNameIdx(kIdentifier, 0, identifier) == 1) idText = identifier.GetElementValue();
  if (idText.empty()) {
    result = 0;
  } else {
    RK_UINT32 number = static_cast<RK_UINT32>(XmlChild::ReadInt32(idText));
    if (number != 0) m_number = number;
  }
  if (TakesParams(m_number)) {
    XMLElement params;
    if (element.GetElementByNameIdx(kParams, 0, params) != 1) {
      result = 0;
    } else {
      XMLElement param;
      for (unsigned int i = 0; params.GetElementByNameIdx(kParam, i, param) == 1; ++i)
        m_params.push_back(param.GetElementValue());
      if (m_params.size() != (m_number >> 28)) result = 0;
    }
  }
  return result;
}
