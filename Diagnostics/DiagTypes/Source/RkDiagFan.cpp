// RkDiagFan.cpp: the alarm flag of a single fan and its report rule.
#include "System/RkDiagFan.h"

#include "DiagFlagXml.h"
#include "DiagTypesCommon.h"
#include "System/ZtResult.h"

CRkDiagFan::CRkDiagFan() { Clear(); }

CRkDiagFan::CRkDiagFan(const CRkDiagFan& other) : CRkDiagnostic() {
  Clear();
  operator=(other);
}

CRkDiagFan::~CRkDiagFan() {}

E_RESULT CRkDiagFan::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IRkDiagAlarm::Guid())) {
    *out = static_cast<IRkDiagAlarm*>(this);
    return ZT_RESULT::kOk;
  }
  return CRkDiagnostic::QueryInterface(iid, out);
}

int CRkDiagFan::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  return static_cast<const CRkDiagFan&>(other).m_inAlarm != m_inAlarm ? 1 : 0;
}

void CRkDiagFan::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  m_inAlarm = static_cast<const CRkDiagFan&>(other).m_inAlarm;
}

int CRkDiagFan::GetMsg(CRkTextFm& text) const {
  text.Clear();
  return m_inAlarm != 0 ? RK_DIAG_TYPES::SetMsg<0x03007921>(text) : RK_DIAG_TYPES::SetMsg<0x01007920>(text);
}

void CRkDiagFan::Clear() {
  CRkDiagnostic::Clear();
  m_inAlarm = 0;
}

int CRkDiagFan::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  RK_DIAG_TYPES::WriteAlarmFlag(element, m_inAlarm);
  return 1;
}

int CRkDiagFan::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  m_inAlarm = RK_DIAG_TYPES::ReadAlarmFlag(element);
  return 1;
}

CRkDiagFan& CRkDiagFan::operator=(const CRkDiagFan& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagFan::operator==(const CRkDiagFan& other) const {
  return CRkDiagnostic::operator==(other) && m_inAlarm == other.m_inAlarm ? 1 : 0;
}

int CRkDiagFan::operator!=(const CRkDiagFan& other) const { return operator==(other) ? 0 : 1; }

void CRkDiagFan::SetInAlarm(int inAlarm) { m_inAlarm = inAlarm; }

int CRkDiagFan::InAlarm() const { return m_inAlarm; }

int CRkDiagFan::DaInAlarm() const { return InAlarm(); }
