// RkDiagPowerOutput.cpp: alarm flag and voltage of a supply output, with its report rule.
#include "System/RkDiagPowerOutput.h"

#include "DiagFlagXml.h"
#include "DiagTypesCommon.h"
#include "System/ZtResult.h"

#include <string>

CRkDiagPowerOutput::CRkDiagPowerOutput() { Clear(); }

CRkDiagPowerOutput::CRkDiagPowerOutput(const CRkDiagPowerOutput& other) : CRkDiagnostic() {
  Clear();
  operator=(other);
}

CRkDiagPowerOutput::~CRkDiagPowerOutput() {}

E_RESULT CRkDiagPowerOutput::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IRkDiagAlarm::Guid())) {
    *out = static_cast<IRkDiagAlarm*>(this);
    return ZT_RESULT::kOk;
  }
  return CRkDiagnostic::QueryInterface(iid, out);
}

int CRkDiagPowerOutput::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  // The flags as stored: a reading alone is never news.
  return static_cast<const CRkDiagPowerOutput&>(other).m_inAlarm != m_inAlarm ? 1 : 0;
}

void CRkDiagPowerOutput::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  const CRkDiagPowerOutput& o = static_cast<const CRkDiagPowerOutput&>(other);
  m_inAlarm = o.m_inAlarm;
  m_volts = o.m_volts;
}

int CRkDiagPowerOutput::GetMsg(CRkTextFm& text) const {
  text.Clear();
  const std::string volts = std::to_string(m_volts);
  return m_inAlarm != 0 ? RK_DIAG_TYPES::SetMsg<0x13007923>(text, volts)
                        : RK_DIAG_TYPES::SetMsg<0x11007922>(text, volts);
}

void CRkDiagPowerOutput::Clear() {
  CRkDiagnostic::Clear();
  m_inAlarm = 0;
  m_volts = 0;
}

int CRkDiagPowerOutput::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  RK_DIAG_TYPES::WriteAlarmFlag(element, m_inAlarm);
  RK_DIAG_XML::Append(element, "volts", std::to_string(m_volts));
  return 1;
}

int CRkDiagPowerOutput::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  bool ok = true;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == "inAlarm") {
      m_inAlarm = 1;
    } else if (name == "volts") {
      ok = RK_DIAG_XML::ReadUint32(child, m_volts);
    }
    return ok;
  });
  if (!ok) Clear();
  return ok ? 1 : 0;
}

CRkDiagPowerOutput& CRkDiagPowerOutput::operator=(const CRkDiagPowerOutput& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagPowerOutput::operator==(const CRkDiagPowerOutput& other) const {
  return CRkDiagnostic::operator==(other) && m_inAlarm == other.m_inAlarm && m_volts == other.m_volts ? 1 : 0;
}

int CRkDiagPowerOutput::operator!=(const CRkDiagPowerOutput& other) const {
  return operator==(other) ? 0 : 1;
}

void CRkDiagPowerOutput::SetInAlarm(int inAlarm) { m_inAlarm = inAlarm; }

int CRkDiagPowerOutput::InAlarm() const { return m_inAlarm; }

void CRkDiagPowerOutput::SetVolts(unsigned int volts) { m_volts = volts; }

unsigned int CRkDiagPowerOutput::GetVolts() const { return m_volts; }

int CRkDiagPowerOutput::DaInAlarm() const { return InAlarm(); }
