// RkDiagMinThreshold.cpp: the storage-time and link-speed diagnostics: an unsigned reading against its
// minimum.
#include "System/RkDiagMinThreshold.h"

#include "DiagTypesCommon.h"
#include "System/RkDiagLinkSpeed.h"
#include "System/RkDiagStorageTime.h"
#include "System/RkDiagXml.h"
#include "System/XML.h"

#include <string>

template <class Self>
CRkDiagMinThreshold<Self>::CRkDiagMinThreshold() {
  Clear();
}

template <class Self>
CRkDiagMinThreshold<Self>::~CRkDiagMinThreshold() {}

template <class Self>
E_RESULT CRkDiagMinThreshold<Self>::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagThresholds, IRkDiagAlarm>(*this, iid, out);
}

template <class Self>
int CRkDiagMinThreshold<Self>::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  const CRkDiagMinThreshold& o = static_cast<const CRkDiagMinThreshold&>(other);
  if (o.m_min != m_min) return 1;
  return o.InAlarm() != InAlarm() ? 1 : 0;
}

template <class Self>
void CRkDiagMinThreshold<Self>::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  const CRkDiagMinThreshold& o = static_cast<const CRkDiagMinThreshold&>(other);
  m_flags = o.m_flags;
  m_min = o.m_min;
  m_cur = o.m_cur;
}

template <class Self>
int CRkDiagMinThreshold<Self>::GetMsg(CRkTextFm& text) const {
  text.Clear();
  if ((m_flags & CUR) == 0) return 0;
  const std::string cur = std::to_string(m_cur);
  if ((m_flags & MIN) != 0 && m_cur < m_min)
    return RK_DIAG_TYPES::SetMsg<Self::kMsgBelow>(text, cur, std::to_string(m_min));
  return RK_DIAG_TYPES::SetMsg<Self::kMsgReading>(text, cur);
}

template <class Self>
void CRkDiagMinThreshold<Self>::Clear() {
  CRkDiagnostic::Clear();
  m_flags = 0;
  m_min = 0;
  m_cur = 0;
}

template <class Self>
int CRkDiagMinThreshold<Self>::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  if ((m_flags & MIN) != 0) RK_DIAG_XML::Append(element, "min", std::to_string(m_min));
  if ((m_flags & CUR) != 0) RK_DIAG_XML::Append(element, "cur", std::to_string(m_cur));
  return 1;
}

template <class Self>
int CRkDiagMinThreshold<Self>::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  bool ok = true;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    unsigned int* field = name == "min" ? &m_min : name == "cur" ? &m_cur : nullptr;
    if (field == nullptr) return true;
    ok = RK_DIAG_XML::ReadUint32(child, *field);
    if (ok) m_flags |= field == &m_min ? MIN : CUR;
    return ok;
  });
  if (!ok) Clear();
  return ok ? 1 : 0;
}

template <class Self>
Self& CRkDiagMinThreshold<Self>::operator=(const Self& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return static_cast<Self&>(*this);
}

template <class Self>
int CRkDiagMinThreshold<Self>::operator==(const Self& other) const {
  const CRkDiagMinThreshold& o = other;
  return CRkDiagnostic::operator==(other) && m_flags == o.m_flags && m_min == o.m_min && m_cur == o.m_cur ? 1
                                                                                                          : 0;
}

template <class Self>
int CRkDiagMinThreshold<Self>::operator!=(const Self& other) const {
  return operator==(other) ? 0 : 1;
}

template <class Self>
void CRkDiagMinThreshold<Self>::SetMin(unsigned int min) {
  m_min = min;
  m_flags |= MIN;
}

template <class Self>
unsigned int CRkDiagMinThreshold<Self>::GetMin() const {
  return m_min;
}

template <class Self>
void CRkDiagMinThreshold<Self>::SetCur(unsigned int cur) {
  m_cur = cur;
  m_flags |= CUR;
}

template <class Self>
unsigned int CRkDiagMinThreshold<Self>::GetCur() const {
  return m_cur;
}

template <class Self>
int CRkDiagMinThreshold<Self>::InAlarm() const {
  return (m_flags & (MIN | CUR)) == (MIN | CUR) && m_cur < m_min ? 1 : 0;
}

template <class Self>
int CRkDiagMinThreshold<Self>::DaInAlarm() const {
  return InAlarm();
}

template <class Self>
int CRkDiagMinThreshold<Self>::DthGet(unsigned int which, double* value) const {
  return RK_DIAG_TYPES::ThresholdGet(m_flags, which, value, {{MIN, double(m_min)}, {CUR, double(m_cur)}});
}

template class CRkDiagMinThreshold<CRkDiagStorageTime>;
template class CRkDiagMinThreshold<CRkDiagLinkSpeed>;

// The two concrete classes: identity, constructors and the class-typed
// assignment that their bases define.

CRkDiagStorageTime::CRkDiagStorageTime() {}

CRkDiagStorageTime::CRkDiagStorageTime(unsigned int min) { SetMin(min); }

CRkDiagStorageTime::CRkDiagStorageTime(const CRkDiagStorageTime& other) : CRkDiagMinThreshold() {
  operator=(other);
}

CRkDiagStorageTime::~CRkDiagStorageTime() {}

CRkDiagStorageTime& CRkDiagStorageTime::operator=(const CRkDiagStorageTime& other) {
  return CRkDiagMinThreshold::operator=(other);
}

CRkDiagLinkSpeed::CRkDiagLinkSpeed() {}

CRkDiagLinkSpeed::CRkDiagLinkSpeed(unsigned int min) { SetMin(min); }

CRkDiagLinkSpeed::CRkDiagLinkSpeed(const CRkDiagLinkSpeed& other) : CRkDiagMinThreshold() {
  operator=(other);
}

CRkDiagLinkSpeed::~CRkDiagLinkSpeed() {}

CRkDiagLinkSpeed& CRkDiagLinkSpeed::operator=(const CRkDiagLinkSpeed& other) {
  return CRkDiagMinThreshold::operator=(other);
}
