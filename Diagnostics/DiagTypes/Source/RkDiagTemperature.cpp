// RkDiagTemperature.cpp: range, warning band and reading of a temperature sensor, with its report rules.
#include "System/RkDiagTemperature.h"

#include "DiagTypesCommon.h"
#include "System/RkDiagXml.h"
#include "System/XML.h"
#include "System/ZtResult.h"

CRkDiagTemperature::CRkDiagTemperature() { Clear(); }

CRkDiagTemperature::CRkDiagTemperature(int min, int max) {
  Clear();
  SetRange(min, max);
}

CRkDiagTemperature::CRkDiagTemperature(const CRkDiagTemperature& other) : CRkDiagnostic() {
  Clear();
  operator=(other);
}

CRkDiagTemperature::~CRkDiagTemperature() {}

E_RESULT CRkDiagTemperature::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IRkDiagThresholds::Guid())) {
    *out = static_cast<IRkDiagThresholds*>(this);
    return ZT_RESULT::kOk;
  }
  if (iid.IsEqual(IRkDiagAlarm::Guid())) {
    *out = static_cast<IRkDiagAlarm*>(this);
    return ZT_RESULT::kOk;
  }
  return CRkDiagnostic::QueryInterface(iid, out);
}

int CRkDiagTemperature::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  const CRkDiagTemperature& o = static_cast<const CRkDiagTemperature&>(other);
  // The stored limits, whatever the mask says: a limit that changes is news.
  if (o.m_min != m_min || o.m_max != m_max || o.m_maxWarning != m_maxWarning ||
      o.m_minWarning != m_minWarning)
    return 1;
  return (o.InAlarm() != 0) != (InAlarm() != 0) ? 1 : 0;
}

void CRkDiagTemperature::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  const CRkDiagTemperature& o = static_cast<const CRkDiagTemperature&>(other);
  m_mask = o.m_mask;
  m_min = o.m_min;
  m_max = o.m_max;
  m_cur = o.m_cur;
  m_maxWarning = o.m_maxWarning;
  m_minWarning = o.m_minWarning;
}

int CRkDiagTemperature::GetMsg(CRkTextFm& text) const {
  text.Clear();
  if ((m_mask & CUR) == 0) return 0;
  const std::string cur = std::to_string(m_cur);
  if ((m_mask & MIN) != 0 && m_cur < m_min)
    return RK_DIAG_TYPES::SetMsg<0x23007919>(text, cur, std::to_string(m_min));
  if ((m_mask & MAX) != 0 && m_cur > m_max)
    return RK_DIAG_TYPES::SetMsg<0x2300791A>(text, cur, std::to_string(m_max));
  if ((m_mask & MIN_WARNING) != 0 && m_cur < m_minWarning)
    return RK_DIAG_TYPES::SetMsg<0x21007957>(text, cur, std::to_string(m_minWarning));
  if ((m_mask & MAX_WARNING) != 0 && m_cur > m_maxWarning)
    return RK_DIAG_TYPES::SetMsg<0x21007958>(text, cur, std::to_string(m_maxWarning));
  return RK_DIAG_TYPES::SetMsg<0x11007954>(text, cur);
}

void CRkDiagTemperature::Clear() {
  CRkDiagnostic::Clear();
  m_mask = 0;
  m_min = 0;
  m_max = 0;
  m_cur = 0;
  m_maxWarning = 0;
  m_minWarning = 0;
}

int CRkDiagTemperature::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  const struct {
    unsigned int bit;
    const char* name;
    int value;
  } values[] = {{MIN, "min", m_min},
                {MAX, "max", m_max},
                {MIN_WARNING, "minWarning", m_minWarning},
                {MAX_WARNING, "maxWarning", m_maxWarning},
                {CUR, "cur", m_cur}};
  for (const auto& v : values)
    if ((m_mask & v.bit) != 0) RK_DIAG_XML::Append(element, v.name, std::to_string(v.value));
  return 1;
}

int CRkDiagTemperature::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  bool ok = true;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    int* field = nullptr;
    unsigned int bit = 0;
    if (name == "min") {
      field = &m_min;
      bit = MIN;
    } else if (name == "max") {
      field = &m_max;
      bit = MAX;
    } else if (name == "cur") {
      field = &m_cur;
      bit = CUR;
    } else if (name == "maxWarning") {
      field = &m_maxWarning;
      bit = MAX_WARNING;
    } else if (name == "minWarning") {
      field = &m_minWarning;
      bit = MIN_WARNING;
    } else {
      return true;
    }
    if (!RK_DIAG_XML::ReadInt32(child, *field)) {
      ok = false;
      return false;
    }
    m_mask |= bit;
    return true;
  });
  if (!ok) Clear();
  return ok ? 1 : 0;
}

CRkDiagTemperature& CRkDiagTemperature::operator=(const CRkDiagTemperature& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagTemperature::operator==(const CRkDiagTemperature& other) const {
  return CRkDiagnostic::operator==(other) && m_mask == other.m_mask && m_min == other.m_min &&
                 m_max == other.m_max && m_cur == other.m_cur && m_minWarning == other.m_minWarning &&
                 m_maxWarning == other.m_maxWarning
             ? 1
             : 0;
}

int CRkDiagTemperature::operator!=(const CRkDiagTemperature& other) const {
  return operator==(other) ? 0 : 1;
}

void CRkDiagTemperature::SetRange(int min, int max) {
  m_min = min;
  m_max = max;
  m_mask |= MIN | MAX;
}

void CRkDiagTemperature::SetWarningRange(int margin) {
  if ((m_mask & MIN) != 0) m_minWarning = m_min + margin;
  if ((m_mask & MAX) != 0) m_maxWarning = m_max - margin;
  m_mask |= MIN_WARNING | MAX_WARNING;
}

int CRkDiagTemperature::IsWarningRangeSet() {
  return (m_mask & (MIN_WARNING | MAX_WARNING)) == (MIN_WARNING | MAX_WARNING) ? 1 : 0;
}

int CRkDiagTemperature::GetMin() const { return m_min; }
int CRkDiagTemperature::GetMinWarning() const { return m_minWarning; }
int CRkDiagTemperature::GetMax() const { return m_max; }
int CRkDiagTemperature::GetMaxWarning() const { return m_maxWarning; }

void CRkDiagTemperature::SetCur(int cur) {
  m_cur = cur;
  m_mask |= CUR;
}

int CRkDiagTemperature::GetCur() const { return m_cur; }

int CRkDiagTemperature::InAlarm() const {
  if ((m_mask & CUR) == 0) return 0;
  if ((m_mask & MIN) != 0 && m_cur < m_min) return 1;
  if ((m_mask & MAX) != 0 && m_cur > m_max) return 1;
  return 0;
}

int CRkDiagTemperature::DaInAlarm() const { return InAlarm(); }

int CRkDiagTemperature::DthGet(unsigned int which, double* value) const {
  if ((which & m_mask) == 0) {
    if (value != nullptr) *value = 0.0;
    return 0;
  }
  if (value == nullptr) return 1;
  switch (which) {
    case MIN:
      *value = m_min;
      return 1;
    case CUR:
      *value = m_cur;
      return 1;
    case MAX:
      *value = m_max;
      return 1;
    case MAX_WARNING:
      *value = m_maxWarning;
      return 1;
    case MIN_WARNING:
      *value = m_minWarning;
      return 1;
    default:
      *value = 0.0;
      return 0;
  }
}
