// RkDiagPacketLoss.cpp: packet loss against its maximum, compared in hundredths.
#include "System/RkDiagPacketLoss.h"

#include "DiagTypesCommon.h"
#include "System/RkDiagXml.h"
#include "System/XML.h"

#include <cmath>
#include <string>

namespace {

// Hundredths, rounded half up.
double Hundredths(double value) { return std::floor(value * 100.0 + 0.5); }

// Unordered (a NaN on either side) counts as different.
bool SameHundredths(double a, double b) { return Hundredths(a) == Hundredths(b); }

}  // namespace

CRkDiagPacketLoss::CRkDiagPacketLoss() { Clear(); }

CRkDiagPacketLoss::CRkDiagPacketLoss(double max) {
  Clear();
  SetMax(max);
}

CRkDiagPacketLoss::CRkDiagPacketLoss(const CRkDiagPacketLoss& other) : CRkDiagnostic() {
  Clear();
  operator=(other);
}

CRkDiagPacketLoss::~CRkDiagPacketLoss() {}

E_RESULT CRkDiagPacketLoss::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagThresholds, IRkDiagAlarm>(*this, iid, out);
}

int CRkDiagPacketLoss::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  const CRkDiagPacketLoss& o = static_cast<const CRkDiagPacketLoss&>(other);
  if (!SameHundredths(o.m_max, m_max)) return 1;
  return o.InAlarm() != InAlarm() ? 1 : 0;
}

void CRkDiagPacketLoss::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  const CRkDiagPacketLoss& o = static_cast<const CRkDiagPacketLoss&>(other);
  m_flags = o.m_flags;
  m_max = o.m_max;
  m_cur = o.m_cur;
}

int CRkDiagPacketLoss::GetMsg(CRkTextFm& text) const {
  text.Clear();
  if ((m_flags & CUR) == 0) return 0;
  const std::string cur = RK_DIAG_TYPES::FourDecimals(m_cur);
  if ((m_flags & MAX) != 0 && m_cur > m_max)
    return RK_DIAG_TYPES::SetMsg<0x2300793A>(text, cur, RK_DIAG_TYPES::FourDecimals(m_max));
  return RK_DIAG_TYPES::SetMsg<0x1100793B>(text, cur);
}

void CRkDiagPacketLoss::Clear() {
  CRkDiagnostic::Clear();
  m_flags = 0;
  m_max = 0.0;
  m_cur = 0.0;
}

int CRkDiagPacketLoss::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  if ((m_flags & MAX) != 0) RK_DIAG_XML::Append(element, "max", RK_DIAG_TYPES::FourDecimals(m_max));
  if ((m_flags & CUR) != 0) RK_DIAG_XML::Append(element, "cur", RK_DIAG_TYPES::FourDecimals(m_cur));
  return 1;
}

int CRkDiagPacketLoss::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  bool ok = true;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    double* field = name == "max" ? &m_max : name == "cur" ? &m_cur : nullptr;
    if (field == nullptr) return true;
    int status = 1;
    const double value = child.GetElementValueDouble(&status);
    ok = status >= 0;
    if (ok) {
      *field = value;
      m_flags |= field == &m_max ? MAX : CUR;
    }
    return ok;
  });
  if (!ok) Clear();
  return ok ? 1 : 0;
}

CRkDiagPacketLoss& CRkDiagPacketLoss::operator=(const CRkDiagPacketLoss& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagPacketLoss::operator==(const CRkDiagPacketLoss& other) const {
  return CRkDiagnostic::operator==(other) && m_flags == other.m_flags && SameHundredths(m_max, other.m_max) &&
                 SameHundredths(m_cur, other.m_cur)
             ? 1
             : 0;
}

int CRkDiagPacketLoss::operator!=(const CRkDiagPacketLoss& other) const { return operator==(other) ? 0 : 1; }

void CRkDiagPacketLoss::SetMax(double max) {
  m_max = max;
  m_flags |= MAX;
}

double CRkDiagPacketLoss::GetMax() const { return m_max; }

void CRkDiagPacketLoss::SetCur(double cur) {
  m_cur = cur;
  m_flags |= CUR;
}

double CRkDiagPacketLoss::GetCur() const { return m_cur; }

int CRkDiagPacketLoss::InAlarm() const {
  return (m_flags & (CUR | MAX)) == (CUR | MAX) && m_cur > m_max ? 1 : 0;
}

int CRkDiagPacketLoss::DaInAlarm() const { return InAlarm(); }

int CRkDiagPacketLoss::DthGet(unsigned int which, double* value) const {
  return RK_DIAG_TYPES::ThresholdGet(m_flags, which, value, {{CUR, m_cur}, {MAX, m_max}});
}
