// RkText.cpp: message texts: the abstract base, constant strings, catalogue messages and composites.
#include "System/RkText.h"

#include "Source/RkTextHelpers.h"
#include "Source/XmlChildHelpers.h"
#include "System/RkTextDb.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"

#include <cstdio>
#include <new>

using RkTextHelpers::NewSet;
using RkTextHelpers::SameKindEqual;
using XmlChild::ForEachChild;

namespace {

void AppendSignedChild(XMLElement& parent, const char* name, int value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  XmlChild::Append(parent, name, digits);
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface and class GUIDs

CRkGuid IRkText::Guid() { return CRkGuid(0x79189D6Bu, 0xDE8C, 0x4CF7, 0xBB9564032C7A7D5Eull); }

CRkGuid CRkTextCs::Guid() { return CRkGuid(0xF77A3580u, 0xDF8F, 0x4498, 0xADCEB51CB46BF434ull); }

CRkGuid CRkTextMf::Guid() { return CRkGuid(0x3D047F46u, 0x5112, 0x408B, 0xAAA7D8A19C4564F3ull); }

CRkGuid CRkTextFm::Guid() { return CRkGuid(0x85C840C7u, 0x9653, 0x4C19, 0x8386BB2A7F3E10CCull); }

// ---------------------------------------------------------------------------
// CRkText

CRkText::CRkText() {}

CRkText::CRkText(const CRkText&) : Zentorr<DynamicRef<MultiLock>>(), IXMLSerializable(), IRkText() {}

CRkText::~CRkText() {}

CRkText& CRkText::operator=(const CRkText&) { return *this; }

E_RESULT CRkText::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out != nullptr && iid.IsEqual(IRkText::Guid())) {
    *out = static_cast<IRkText*>(this);
    return 1;
  }
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

CRkGuid CRkText::ObjGuid() const { return CRkGuid(0x7318F6D5u, 0x425B, 0x44D3, 0x90A8FF3F0F4506DAull); }

int CRkText::SetParamNum(int) { return 1; }

RK_BOOL CRkText::ToXML(XMLElement& element) {
  try {
    return ToXMLAux(element) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

RK_BOOL CRkText::FromXML(XMLElement& element) {
  Clear();
  try {
    return FromXMLAux(element) ? 1 : 0;
  } catch (...) {
    Clear();
    return 0;
  }
}

CRkText* CRkText::MfiMsg(const char* mfi, unsigned int msgId, ...) {
  va_list params;
  va_start(params, msgId);
  CRkText* text = MfiMsg(params, mfi, msgId);
  va_end(params);
  return text;
}

CRkText* CRkText::MfiMsg(va_list& params, const char* mfi, unsigned int msgId) {
  const unsigned int count = msgId >> 28;
  if (count == 0) return CRkTextMf::NewInst(mfi, msgId);

  CZtAutoRef<CRkTextFm> composite(CRkTextFm::Alloc(), 0);
  if (composite.IsEmpty()) return nullptr;
  {
    CZtAutoRef<CRkTextMf> format(CRkTextMf::NewInst(mfi, msgId), 0);
    if (format.IsEmpty() || !composite->Append(format.Raw())) return nullptr;
  }
  // Exactly `count` strings are read: the list has no terminator.
  for (unsigned int i = 0; i < count; ++i) {
    const char* param = va_arg(params, const char*);
    if (param == nullptr) return nullptr;
    CZtAutoRef<CRkTextCs> text(CRkTextCs::NewInst(param), 0);
    if (text.IsEmpty() || !composite->Append(text.Raw())) return nullptr;
  }
  if (composite->AppendDone(-1) != 1) return nullptr;
  CRkTextFm* result = composite.Raw();
  composite.Raw() = nullptr;
  return result;
}

CRkText* CRkText::FromXMLGetText(XMLElement& element) {
  try {
    CRkText* text = nullptr;
    if (FromXMLAuxAlloc(element, text, nullptr)) return text;
  } catch (...) {
  }
  return nullptr;
}

int CRkText::FromXMLAuxAlloc(XMLElement& element, CRkText*& out, CRkGuid* guid) {
  CRkGuid kind;
  if (guid != nullptr && !guid->IsEmpty())
    kind = *guid;
  else if (!FromXMLAuxGetGuid(element, kind))
    return 0;

  CRkText* text = nullptr;
  if (kind.IsEqual(CRkTextFm::Guid()))
    text = CRkTextFm::Alloc();
  else if (kind.IsEqual(CRkTextCs::Guid()))
    text = CRkTextCs::Alloc();
  else if (kind.IsEqual(CRkTextMf::Guid()))
    text = CRkTextMf::Alloc();
  else if (kind.IsEqual(CRkTextDb::Guid()))
    text = CRkTextDb::Alloc();
  if (text == nullptr) return 0;
  if (!text->FromXML(element)) {
    text->Release(-1);
    return 0;
  }
  out = text;
  return 1;
}

int CRkText::FromXMLAuxGetGuid(XMLElement& element, CRkGuid& guid) {
  int found = 0;
  ForEachChild(element, [&](XMLElement& child) {
    if (child.GetLocalName() != RK_TEXT::XML_ELEM_RKT_OBJ_GUID) return true;
    // Text that is no GUID throws here; the readers above turn it into a
    // failed read.
    guid = CRkGuid(child.GetElementValue().c_str());
    found = guid.IsEmpty() ? 0 : 1;
    return false;
  });
  return found;
}

// ---------------------------------------------------------------------------
// CRkTextCs

CRkTextCs::CRkTextCs() : m_paramNum(-1) {}

CRkTextCs::CRkTextCs(const char* text) : m_paramNum(-1) { Set(-1, text); }

CRkTextCs::CRkTextCs(const std::string& text) : m_paramNum(-1) { Set(text); }

CRkTextCs::CRkTextCs(int paramNum, const char* text) : m_paramNum(-1) { Set(paramNum, text); }

CRkTextCs::CRkTextCs(const CRkTextCs& other) : CRkText(), m_paramNum(-1) { Set(other); }

CRkTextCs::~CRkTextCs() {}

CRkTextCs* CRkTextCs::Alloc() {
  try {
    return new CRkTextCs();
  } catch (...) {
    return nullptr;
  }
}

CRkTextCs* CRkTextCs::NewInst(const char* text) { return NewInst(-1, text); }

CRkTextCs* CRkTextCs::NewInst(const std::string& text) { return NewInst(-1, text.c_str()); }

CRkTextCs* CRkTextCs::NewInst(int paramNum, const char* text) {
  return NewSet<CRkTextCs>([&](CRkTextCs& made) { return made.Set(paramNum, text); });
}

CRkTextCs* CRkTextCs::NewInst(const CRkTextCs& other) {
  return NewSet<CRkTextCs>([&](CRkTextCs& made) { return made.Set(other); });
}

CRkGuid CRkTextCs::ObjGuid() const { return Guid(); }

int CRkTextCs::IsEqual(const CRkText* other) const { return SameKindEqual(*this, other); }

int CRkTextCs::SetParamNum(int paramNum) {
  m_paramNum = paramNum;
  return 1;
}

int CRkTextCs::ToXMLAux(XMLElement& element) {
  XmlChild::Append(element, RK_TEXT::XML_ELEM_RKT_OBJ_GUID, Guid().ToStr().c_str());
  if (!m_text.empty()) XmlChild::Append(element, RK_TEXT::XML_ELEM_RKT_TEXT, m_text.c_str());
  if (m_paramNum >= 0) AppendSignedChild(element, RK_TEXT::XML_ELEM_RKT_PARAM_NUM, m_paramNum);
  return 1;
}

int CRkTextCs::FromXMLAux(XMLElement& element) {
  int result = 1;
  const bool hasChildren = ForEachChild(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == RK_TEXT::XML_ELEM_RKT_TEXT)
      m_text = child.GetElementValue();
    else if (name == RK_TEXT::XML_ELEM_RKT_PARAM_NUM)
      result = XmlChild::ReadInt32Value(child, m_paramNum) ? 1 : 0;
    return result != 0;
  });
  if (!hasChildren) return 1;
  // An empty constant text has no XML form that reads back.
  return result && !m_text.empty() ? 1 : 0;
}

int CRkTextCs::GetParamNum() const { return m_paramNum; }

int CRkTextCs::Eval(IRkTextEvaluator* evaluator, std::string& out, void* context) const {
  out.clear();
  if (m_text.empty()) return 1;
  if (evaluator == nullptr) return 0;
  return evaluator->EvalCsText(m_text.c_str(), out, context);
}

int CRkTextCs::IsEmpty() const { return m_text.empty() ? 1 : 0; }

void CRkTextCs::Clear() {
  m_paramNum = -1;
  m_text.clear();
}

int CRkTextCs::Set(const CRkTextCs& other) {
  if (this == &other) return 1;
  Clear();
  try {
    m_text = other.m_text;
  } catch (...) {
    Clear();
    return 0;
  }
  m_paramNum = other.m_paramNum;
  return 1;
}

int CRkTextCs::Set(int paramNum, const char* text) {
  Clear();
  if (text == nullptr) return 0;
  try {
    m_text = text;
  } catch (...) {
    Clear();
    return 0;
  }
  m_paramNum = paramNum;
  return 1;
}

int CRkTextCs::Set(const char* text) { return Set(-1, text); }

int CRkTextCs::Set(const std::string& text) { return Set(-1, text.c_str()); }

const char* CRkTextCs::GetValue() const { return m_text.empty() ? nullptr : m_text.c_str(); }

CRkText* CRkTextCs::Clone() const { return NewInst(*this); }

CRkTextCs& CRkTextCs::operator=(const CRkTextCs& other) {
  if (this != &other) Set(other);
  return *this;
}

bool CRkTextCs::operator==(const CRkTextCs& other) const {
  return m_paramNum == other.m_paramNum && m_text == other.m_text;
}

// ---------------------------------------------------------------------------
// CRkTextMf

CRkTextMf::CRkTextMf() : m_msgId(0) {}

CRkTextMf::CRkTextMf(const char* mfi, unsigned int msgId) : m_msgId(0) { Set(mfi, msgId); }

CRkTextMf::CRkTextMf(const CRkTextMf& other) : CRkText(), m_msgId(0) { Set(other); }

CRkTextMf::~CRkTextMf() {}

CRkTextMf* CRkTextMf::Alloc() {
  try {
    return new CRkTextMf();
  } catch (...) {
    return nullptr;
  }
}

CRkTextMf* CRkTextMf::NewInst(const char* mfi, unsigned int msgId) {
  return NewSet<CRkTextMf>([&](CRkTextMf& made) { return made.Set(mfi, msgId); });
}

CRkTextMf* CRkTextMf::NewInst(const CRkTextMf& other) {
  return NewSet<CRkTextMf>([&](CRkTextMf& made) { return made.Set(other); });
}

CRkGuid CRkTextMf::ObjGuid() const { return Guid(); }

int CRkTextMf::IsEqual(const CRkText* other) const { return SameKindEqual(*this, other); }

int CRkTextMf::SetParamNum(int paramNum) { return paramNum < 0 || paramNum == GetParamNum() ? 1 : 0; }

int CRkTextMf::ToXMLAux(XMLElement& element) {
  XmlChild::Append(element, RK_TEXT::XML_ELEM_RKT_OBJ_GUID, Guid().ToStr().c_str());
  if (!m_mfi.empty()) XmlChild::Append(element, RK_TEXT::XML_ELEM_RKT_MFI, m_mfi.c_str());
  if (m_msgId != 0) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", m_msgId);
    XmlChild::Append(element, RK_TEXT::XML_ELEM_RKT_MSG_ID, digits);
  }
  return 1;
}

int CRkTextMf::FromXMLAux(XMLElement& element) {
  int result = 1;
  ForEachChild(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == RK_TEXT::XML_ELEM_RKT_MFI) {
      m_mfi = child.GetElementValue();
    } else if (name == RK_TEXT::XML_ELEM_RKT_MSG_ID) {
      result = XmlChild::ReadUint32Value(child, m_msgId) ? 1 : 0;
    }
    return result != 0;
  });
  return result;
}

int CRkTextMf::GetParamNum() const { return static_cast<int>(m_msgId >> 28); }

int CRkTextMf::Eval(IRkTextEvaluator* evaluator, std::string& out, void* context) const {
  out.clear();
  if (m_mfi.empty()) return 1;
  if (evaluator == nullptr) return 0;
  return evaluator->EvalMfText(m_mfi.c_str(), m_msgId, out, context);
}

int CRkTextMf::IsEmpty() const { return m_mfi.empty() ? 1 : 0; }

void CRkTextMf::Clear() {
  m_mfi.clear();
  m_msgId = 0;
}

int CRkTextMf::Set(const CRkTextMf& other) {
  if (this == &other) return 1;
  return Set(other.m_mfi.c_str(), other.m_msgId);
}

int CRkTextMf::Set(const char* mfi, unsigned int msgId) {
  Clear();
  if (mfi == nullptr || *mfi == '\0') return 0;
  try {
    m_mfi = mfi;
  } catch (...) {
    Clear();
    return 0;
  }
  m_msgId = msgId;
  return 1;
}

int CRkTextMf::SetMfi(const char* mfi) {
  m_mfi.clear();
  if (mfi == nullptr || *mfi == '\0') return 0;
  try {
    m_mfi = mfi;
  } catch (...) {
    Clear();
    return 0;
  }
  return 1;
}

void CRkTextMf::SetMsgId(unsigned int msgId) { m_msgId = msgId; }

const char* CRkTextMf::GetMfi() const { return m_mfi.empty() ? nullptr : m_mfi.c_str(); }

unsigned int CRkTextMf::GetMsgId() const { return m_msgId; }

CRkText* CRkTextMf::Clone() const { return NewInst(*this); }

CRkTextMf& CRkTextMf::operator=(const CRkTextMf& other) {
  if (this != &other) Set(other);
  return *this;
}

bool CRkTextMf::operator==(const CRkTextMf& other) const {
  return m_msgId == other.m_msgId && m_mfi == other.m_mfi;
}

// ---------------------------------------------------------------------------
// CRkTextFm

CRkTextFm::CRkTextFm() : m_paramNum(-1) {}

CRkTextFm::CRkTextFm(va_list& params, CRkText* format) : m_paramNum(-1) {
  if (!Set(-1, params, format)) Clear();
}

CRkTextFm::CRkTextFm(int paramNum, va_list& params, CRkText* format) : m_paramNum(-1) {
  if (!Set(paramNum, params, format)) Clear();
}

CRkTextFm::CRkTextFm(CRkText* format, ...) : m_paramNum(-1) {
  va_list params;
  va_start(params, format);
  if (!Set(-1, params, format)) Clear();
  va_end(params);
}

CRkTextFm::CRkTextFm(int paramNum, CRkText* format, ...) : m_paramNum(-1) {
  va_list params;
  va_start(params, format);
  if (!Set(paramNum, params, format)) Clear();
  va_end(params);
}

CRkTextFm::CRkTextFm(const CRkTextFm& other) : CRkText(), m_paramNum(-1) {
  if (!Set(other)) Clear();
}

CRkTextFm::~CRkTextFm() {}

CRkTextFm* CRkTextFm::Alloc() {
  try {
    return new CRkTextFm();
  } catch (...) {
    return nullptr;
  }
}

CRkTextFm* CRkTextFm::NewInst(int paramNum, va_list& params, CRkText* format) {
  return NewSet<CRkTextFm>([&](CRkTextFm& made) { return made.Set(paramNum, params, format); });
}

CRkTextFm* CRkTextFm::NewInst(va_list& params, CRkText* format) { return NewInst(-1, params, format); }

CRkTextFm* CRkTextFm::NewInst(int paramNum, CRkText* format, ...) {
  va_list params;
  va_start(params, format);
  CRkTextFm* result = NewInst(paramNum, params, format);
  va_end(params);
  return result;
}

CRkTextFm* CRkTextFm::NewInst(CRkText* format, ...) {
  va_list params;
  va_start(params, format);
  CRkTextFm* result = NewInst(-1, params, format);
  va_end(params);
  return result;
}

CRkTextFm* CRkTextFm::NewInst(const CRkTextFm& other) {
  return NewSet<CRkTextFm>([&](CRkTextFm& made) { return made.Set(other); });
}

CRkGuid CRkTextFm::ObjGuid() const { return Guid(); }

int CRkTextFm::IsEqual(const CRkText* other) const { return SameKindEqual(*this, other); }

int CRkTextFm::SetParamNum(int paramNum) {
  m_paramNum = paramNum;
  return 1;
}

int CRkTextFm::ToXMLAux(XMLElement& element) {
  XmlChild::Append(element, RK_TEXT::XML_ELEM_RKT_OBJ_GUID, Guid().ToStr().c_str());
  if (m_paramNum >= 0) AppendSignedChild(element, RK_TEXT::XML_ELEM_RKT_PARAM_NUM, m_paramNum);
  if (m_texts.empty()) return 1;
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement texts;
  texts.Create(doc, RK_TEXT::XML_ELEM_RKT_TEXTS, nullptr);
  for (CZtAutoRef<CRkText>& text : m_texts) {
    XMLElement entry;
    entry.Create(doc, RK_TEXT::XML_ELEM_RKT_ENTRY, nullptr);
    if (!text->ToXML(entry)) return 0;
    texts.AppendElement(entry);
  }
  element.AppendElement(texts);
  return 1;
}

int CRkTextFm::FromXMLAux(XMLElement& element) {
  int result = 1;
  ForEachChild(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == RK_TEXT::XML_ELEM_RKT_PARAM_NUM)
      result = XmlChild::ReadInt32Value(child, m_paramNum) ? 1 : 0;
    else if (name == RK_TEXT::XML_ELEM_RKT_TEXTS)
      result = FromXMLAuxGetEntries(child) ? 1 : 0;
    return result != 0;
  });
  return result;
}

int CRkTextFm::FromXMLAuxGetEntries(XMLElement& texts) {
  int result = 1;
  ForEachChild(texts, [&](XMLElement& entry) {
    if (entry.GetLocalName() != RK_TEXT::XML_ELEM_RKT_ENTRY) return true;
    CRkText* text = nullptr;
    if (!FromXMLAuxAlloc(entry, text, nullptr)) {
      result = 0;
      return false;
    }
    const int stored = StoreRef(text);
    text->Release(-1);
    if (!stored) result = 0;
    return result != 0;
  });
  return result;
}

int CRkTextFm::GetParamNum() const { return m_paramNum; }

int CRkTextFm::Eval(IRkTextEvaluator* evaluator, std::string& out, void* context) const {
  out.clear();
  if (evaluator == nullptr) return 0;
  int result = 0;
  try {
    result = EvalAux(evaluator, out, context);
  } catch (...) {
    result = 0;
  }
  if (!result) out.clear();
  return result;
}

int CRkTextFm::EvalAux(IRkTextEvaluator* evaluator, std::string& out, void* context) const {
  if (m_texts.empty()) return 1;
  std::vector<const IRkText*> params;
  params.reserve(m_texts.size() - 1);
  for (size_t i = 1; i < m_texts.size(); ++i) params.push_back(static_cast<const IRkText*>(m_texts[i].Raw()));
  const CRkText* format = m_texts[0].Raw();
  if (format->GetParamNum() < 0 || static_cast<size_t>(format->GetParamNum()) != params.size()) return 0;
  return evaluator->EvalFmText(static_cast<const IRkText*>(format), params, out, context);
}

int CRkTextFm::IsEmpty() const { return m_texts.empty() ? 1 : 0; }

void CRkTextFm::Clear() {
  m_texts.clear();
  m_paramNum = -1;
}

int CRkTextFm::IsWellFormed() const {
  if (m_texts.empty()) return 0;
  const int count = m_texts[0]->GetParamNum();
  return count >= 0 && static_cast<size_t>(count) + 1 == m_texts.size() ? 1 : 0;
}

int CRkTextFm::Set(const CRkTextFm& other) {
  if (this == &other) return 1;
  Clear();
  if (!SetAuxCloneTexts(other.m_texts) || (!m_texts.empty() && !IsWellFormed())) {
    Clear();
    return 0;
  }
  m_paramNum = other.m_paramNum;
  return 1;
}

int CRkTextFm::Set(int paramNum, va_list& params, CRkText* format) {
  Clear();
  if (!SetAuxStoreTextRefs(params, format)) return 0;
  m_paramNum = paramNum;
  return 1;
}

int CRkTextFm::Set(va_list& params, CRkText* format) { return Set(-1, params, format); }

int CRkTextFm::Set(int paramNum, CRkText* format, ...) {
  va_list params;
  va_start(params, format);
  const int result = Set(paramNum, params, format);
  va_end(params);
  return result;
}

int CRkTextFm::Set(CRkText* format, ...) {
  va_list params;
  va_start(params, format);
  const int result = Set(-1, params, format);
  va_end(params);
  return result;
}

int CRkTextFm::Append(CRkText* text) { return StoreRef(text); }

int CRkTextFm::AppendDone(int paramNum) {
  m_paramNum = paramNum;
  return IsWellFormed();
}

int CRkTextFm::Replace(unsigned int index, CRkText* text) {
  if (text == nullptr || index < 1 || index >= m_texts.size()) return 0;
  m_texts[index].RawPtrAssign(text, 1);
  return 1;
}

const CRkText* CRkTextFm::Get(unsigned int index) const {
  return index < m_texts.size() ? m_texts[index].Raw() : nullptr;
}

CRkText* CRkTextFm::Get(unsigned int index) {
  return index < m_texts.size() ? m_texts[index].Raw() : nullptr;
}

unsigned int CRkTextFm::GetCount() const { return static_cast<unsigned int>(m_texts.size()); }

CRkText* CRkTextFm::Clone() const { return NewInst(*this); }

int CRkTextFm::SetAuxCloneTextsAux(const Texts& texts) {
  for (const CZtAutoRef<CRkText>& text : texts) {
    CZtAutoRef<CRkText> clone(text->Clone(), 0);
    if (clone.IsEmpty() || !StoreRef(clone.Raw())) return 0;
  }
  return 1;
}

int CRkTextFm::SetAuxCloneTexts(const Texts& texts) {
  try {
    return SetAuxCloneTextsAux(texts);
  } catch (...) {
    return 0;
  }
}

int CRkTextFm::StoreRef(CRkText* text) {
  if (text == nullptr) return 0;
  try {
    m_texts.push_back(CZtAutoRef<CRkText>(text, 1));
  } catch (...) {
    return 0;
  }
  return 1;
}

int CRkTextFm::SetAuxStoreTextRefsAux(va_list& params, CRkText* format) {
  if (format == nullptr || !StoreRef(format)) return 0;
  const int count = format->GetParamNum();
  // A constant string with count -1 declares no parameters: it is no format.
  if (count < 0) return 0;
  for (int i = 0; i < count; ++i) {
    CRkText* param = va_arg(params, CRkText*);
    if (param == nullptr || !StoreRef(param)) return 0;
  }
  return 1;
}

int CRkTextFm::SetAuxStoreTextRefs(va_list& params, CRkText* format) {
  try {
    return SetAuxStoreTextRefsAux(params, format);
  } catch (...) {
    return 0;
  }
}

int CRkTextFm::GetFormatParamNum() const { return m_texts.empty() ? -1 : m_texts[0]->GetParamNum(); }

CRkTextFm& CRkTextFm::operator=(const CRkTextFm& other) {
  if (this != &other) Set(other);
  return *this;
}

bool CRkTextFm::operator==(const CRkTextFm& other) const {
  if (m_paramNum != other.m_paramNum || m_texts.size() != other.m_texts.size()) return false;
  for (size_t i = 0; i < m_texts.size(); ++i) {
    if (!m_texts[i]->IsEqual(other.m_texts[i].Raw())) return false;
  }
  return true;
}
