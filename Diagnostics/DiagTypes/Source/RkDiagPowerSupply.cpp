// RkDiagPowerSupply.cpp: the alarm flag of the power supply and its report rule.
#include "System/RkDiagPowerSupply.h"

#include "DiagFlagXml.h"
#include "DiagTypesCommon.h"
#include "System/ZtResult.h"

CRkDiagPowerSupply::CRkDiagPowerSupply() { Clear(); }

CRkDiagPowerSupply::CRkDiagPowerSupply(const CRkDiagPowerSupply& other) : CRkDiagnostic() {
  Clear();
  operator=(other);
}

CRkDiagPowerSupply::~CRkDiagPowerSupply() {}

E_RESULT CRkDiagPowerSupply::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IRkDiagAlarm::Guid())) {
    *out = static_cast<IRkDiagAlarm*>(this);
    return ZT_RESULT::kOk;
  }
  return CRkDiagnostic::QueryInterface(iid, out);
}

int CRkDiagPowerSupply::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  return static_cast<const CRkDiagPowerSupply&>(other).m_inAlarm != m_inAlarm ? 1 : 0;
}

void CRkDiagPowerSupply::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  m_inAlarm = static_cast<const CRkDiagPowerSupply&>(other).m_inAlarm;
}

int CRkDiagPowerSupply::GetMsg(CRkTextFm& text) const {
  text.Clear();
  return m_inAlarm != 0 ? RK_DIAG_TYPES::SetMsg<0x03007929>(text) : RK_DIAG_TYPES::SetMsg<0x01007928>(text);
}

void CRkDiagPowerSupply::Clear() {
  CRkDiagnostic::Clear();
  m_inAlarm = 0;
}

int CRkDiagPowerSupply::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  RK_DIAG_TYPES::WriteAlarmFlag(element, m_inAlarm);
  return 1;
}

int CRkDiagPowerSupply::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  m_inAlarm = RK_DIAG_TYPES::ReadAlarmFlag(element);
  return 1;
}

CRkDiagPowerSupply& CRkDiagPowerSupply::operator=(const CRkDiagPowerSupply& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagPowerSupply::operator==(const CRkDiagPowerSupply& other) const {
  return CRkDiagnostic::operator==(other) && m_inAlarm == other.m_inAlarm ? 1 : 0;
}

int CRkDiagPowerSupply::operator!=(const CRkDiagPowerSupply& other) const {
  return operator==(other) ? 0 : 1;
}

void CRkDiagPowerSupply::SetInAlarm(int inAlarm) { m_inAlarm = inAlarm; }

int CRkDiagPowerSupply::InAlarm() const { return m_inAlarm; }

int CRkDiagPowerSupply::DaInAlarm() const { return InAlarm(); }
