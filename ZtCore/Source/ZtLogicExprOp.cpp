// ZtLogicExprOp.cpp: the operator node of logic expressions, its XML form and the result helpers.
#include "System/ZtLogicExpr.h"

#include "System/XMLDocument.h"
#include "System/XMLElement.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace ZT_LOGIC_EXPR {

RK_BOOL LeIsValidResult(int result, int allowUndef) {
  if (result == LER_FALSE || result == LER_TRUE) return 1;
  if (result == LER_UNDEF) return allowUndef;
  return 0;
}

RK_BOOL LeParseResultText(const std::string& text, LE_RESULT& result) {
  if (text.empty()) {
    result = LER_FALSE;
    return 1;
  }
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || errno != 0) return 0;
  if (value < -1 || value > 1 || LeIsValidResult(static_cast<int>(value), 1) == 0) return 0;
  result = static_cast<LE_RESULT>(value);
  return 1;
}

namespace Detail {
void AppendNumber(XMLDocument& doc, XMLElement& parent, const char* name, long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", value);
  XMLElement child;
  child.Create(doc, name, text);
  parent.AppendElement(child);
}
}  // namespace Detail

CZtLogicExprOp::CZtLogicExprOp() : m_type(OT_INVALID), m_result(LER_UNDEF) {}

CZtLogicExprOp::CZtLogicExprOp(const CZtLogicExprOp& other)
    : IXMLSerializable(other),
      m_type(other.m_type),
      m_termIndices(other.m_termIndices),
      m_result(other.m_result) {}

CZtLogicExprOp::~CZtLogicExprOp() {}

CZtLogicExprOp& CZtLogicExprOp::operator=(const CZtLogicExprOp& other) {
  if (this == &other) return *this;
  m_type = other.m_type;
  m_termIndices = other.m_termIndices;
  m_result = other.m_result;
  return *this;
}

CZtLogicExprOp& CZtLogicExprOp::Clone(const CZtLogicExprOp& other) { return operator=(other); }

RK_BOOL CZtLogicExprOp::IsValidOpType(int type, int allowInvalid) {
  if (type >= OT_AND && type <= OT_NOT) return 1;
  if (type == OT_INVALID) return allowInvalid;
  return 0;
}

LE_TERM_INDEX CZtLogicExprOp::GetTermIndex(unsigned int i) const {
  return i < m_termIndices.size() ? m_termIndices[i] : 0;
}

void CZtLogicExprOp::SetResult(int r) { m_result = LeIsValidResult(r, 1) ? r : LER_UNDEF; }

void CZtLogicExprOp::AdjustTermsMap(int index) {
  for (LE_TERM_INDEX& operand : m_termIndices) {
    if (operand >= index) ++operand;
  }
}

RK_BOOL CZtLogicExprOp::AddTerms(unsigned int n, LE_TERM_MAP& stack) {
  m_termIndices.clear();
  if (n == 0 || stack.empty()) return 0;
  const size_t k = n < stack.size() ? n : stack.size();
  m_termIndices.assign(stack.end() - static_cast<std::ptrdiff_t>(k), stack.end());
  stack.resize(stack.size() - k);
  return 1;
}

void CZtLogicExprOp::RemapTerms(const LE_TERM_MAP& map) {
  for (LE_TERM_INDEX& operand : m_termIndices) {
    if (operand > 0 && static_cast<size_t>(operand) <= map.size()) operand = map[operand - 1];
  }
}

RK_BOOL CZtLogicExprOp::ToXML(XMLElement& element) { return ToXMLAux(element); }

RK_BOOL CZtLogicExprOp::FromXML(XMLElement& element) {
  try {
    return FromXMLAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CZtLogicExprOp::ToXMLAux(XMLElement& element) {
  XMLDocument doc;
  element.GetDocument(doc);
  Detail::AppendNumber(doc, element, XML_TAG_TYPE, m_type);
  XMLElement terms;
  terms.Create(doc, XML_TAG_TERMS, nullptr);
  for (LE_TERM_INDEX operand : m_termIndices) Detail::AppendNumber(doc, terms, XML_TAG_TERM, operand);
  element.AppendElement(terms);
  if (m_result != LER_UNDEF) Detail::AppendNumber(doc, element, XML_TAG_RESULT, m_result);
  return 1;
}

RK_BOOL CZtLogicExprOp::FromXMLAux(XMLElement& element) {
  m_type = OT_INVALID;
  m_result = LER_UNDEF;
  m_termIndices.clear();
  // An operator element without children is no operator.
  RK_BOOL any = 0;
  const RK_BOOL read = Detail::ReadChildren(element, [&](XMLElement& child) -> RK_BOOL {
    any = 1;
    const std::string name = child.GetLocalName();
    if (name == XML_TAG_TYPE) {
      int status = 1;
      const RK_INT32 type = child.GetElementValueInt32(&status);
      if (status < 0 || IsValidOpType(type, 1) == 0) return 0;
      m_type = static_cast<OP_TYPE>(type);
    } else if (name == XML_TAG_TERMS) {
      if (FromXMLTerms(child) == 0) return 0;
    } else if (name == XML_TAG_RESULT) {
      int status = 1;
      const RK_INT32 result = child.GetElementValueInt32(&status);
      if (status < 0 || LeIsValidResult(result, 1) == 0) return 0;
      m_result = result;
    }
    return 1;
  });
  return read == 1 ? any : 0;
}

RK_BOOL CZtLogicExprOp::FromXMLTerms(XMLElement& element) {
  return Detail::ReadChildren(element, [&](XMLElement& child) -> RK_BOOL {
    if (child.GetLocalName() != XML_TAG_TERM) return 1;
    int status = 1;
    const RK_INT32 operand = child.GetElementValueInt32(&status);
    if (status < 0 || operand == 0) return 0;
    m_termIndices.push_back(operand);
    return 1;
  });
}

}  // namespace ZT_LOGIC_EXPR
