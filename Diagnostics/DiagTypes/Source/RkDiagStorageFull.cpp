// RkDiagStorageFull.cpp: the storage-full flag, reported when it changes.
#include "System/RkDiagStorageFull.h"

#include "DiagFlagXml.h"
#include "DiagTypesCommon.h"

CRkDiagStorageFull::CRkDiagStorageFull() { Clear(); }

CRkDiagStorageFull::CRkDiagStorageFull(const CRkDiagStorageFull& other) : CRkDiagnostic() {
  Clear();
  operator=(other);
}

CRkDiagStorageFull::~CRkDiagStorageFull() {}

E_RESULT CRkDiagStorageFull::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagAlarm>(*this, iid, out);
}

int CRkDiagStorageFull::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  return static_cast<const CRkDiagStorageFull&>(other).InAlarm() != InAlarm() ? 1 : 0;
}

void CRkDiagStorageFull::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  m_inAlarm = static_cast<const CRkDiagStorageFull&>(other).m_inAlarm;
}

int CRkDiagStorageFull::GetMsg(CRkTextFm& text) const {
  if (InAlarm() != 0) return RK_DIAG_TYPES::SetMsg<0x0300793E>(text);
  return RK_DIAG_TYPES::SetMsg<0x0100793F>(text);
}

void CRkDiagStorageFull::Clear() {
  CRkDiagnostic::Clear();
  m_inAlarm = 0;
}

int CRkDiagStorageFull::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  RK_DIAG_TYPES::WriteAlarmFlag(element, m_inAlarm);
  return 1;
}

int CRkDiagStorageFull::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  if (RK_DIAG_TYPES::ReadAlarmFlag(element)) m_inAlarm = 1;
  return 1;
}

CRkDiagStorageFull& CRkDiagStorageFull::operator=(const CRkDiagStorageFull& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagStorageFull::operator==(const CRkDiagStorageFull& other) const {
  return CRkDiagnostic::operator==(other) && m_inAlarm == other.m_inAlarm ? 1 : 0;
}

int CRkDiagStorageFull::operator!=(const CRkDiagStorageFull& other) const {
  return operator==(other) ? 0 : 1;
}

void CRkDiagStorageFull::SetInAlarm(int inAlarm) { m_inAlarm = inAlarm; }

int CRkDiagStorageFull::InAlarm() const { return m_inAlarm; }

int CRkDiagStorageFull::DaInAlarm() const { return InAlarm(); }
