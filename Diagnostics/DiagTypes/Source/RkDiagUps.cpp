// RkDiagUps.cpp: the UPS state with its remaining time and capacity.
#include "System/RkDiagUps.h"

#include "DiagTypesCommon.h"
#include "System/RkDiagXml.h"
#include "System/XML.h"

#include <string>

namespace {

// The short element names of the XML form, in writing order.
enum Field { kCur, kPre, kTR, kTRT, kCR, kCRT, kCha, kDis, kACp, kFields };
const char* const kNames[kFields] = {"Cur", "Pre", "TR", "TRT", "CR", "CRT", "Cha", "Dis", "ACp"};

}  // namespace

CRkDiagUps::CRkDiagUps()
    : m_prevState(RK_DIAG::UPS_STATE_CLEARED),
      m_curState(RK_DIAG::UPS_STATE_CLEARED),
      m_timeRemaining(0),
      m_timeRemainingThreshold(0),
      m_capacityRemaining(0),
      m_capacityRemainingThreshold(0),
      m_acPresent(0),
      m_charging(0),
      m_discharging(0) {
  Clear();
}

CRkDiagUps::CRkDiagUps(const CRkDiagUps& other) : CRkDiagUps() { operator=(other); }

CRkDiagUps::~CRkDiagUps() {}

E_RESULT CRkDiagUps::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagAlarm>(*this, iid, out);
}

int CRkDiagUps::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  const CRkDiagUps& o = static_cast<const CRkDiagUps&>(other);
  return o.m_curState != m_curState || o.m_prevState != m_prevState ? 1 : 0;
}

void CRkDiagUps::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  const CRkDiagUps& o = static_cast<const CRkDiagUps&>(other);
  m_curState = o.m_curState;
  m_prevState = o.m_prevState;
  m_timeRemaining = o.m_timeRemaining;
  m_capacityRemaining = o.m_capacityRemaining;
}

int CRkDiagUps::GetMsg(CRkTextFm& text) const {
  switch (m_curState) {
    case 0:
      return RK_DIAG_TYPES::SetMsg<0x03007933>(text);
    case 1:
      return RK_DIAG_TYPES::SetMsg<0x0100792E>(text);
    case 2:
      return RK_DIAG_TYPES::SetMsg<0x13007930>(text, std::to_string(m_timeRemaining));
    case 3:
      return RK_DIAG_TYPES::SetMsg<0x0100792F>(text);
    case 4:
      return RK_DIAG_TYPES::SetMsg<0x13007931>(text, std::to_string(m_timeRemaining));
    default:
      text.Clear();
      return 0;
  }
}

void CRkDiagUps::Clear() {
  m_prevState = RK_DIAG::UPS_STATE_CLEARED;
  m_curState = RK_DIAG::UPS_STATE_CLEARED;
  m_timeRemaining = 0;
  m_capacityRemaining = 0;
}

int CRkDiagUps::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  if (m_curState != 0)
    RK_DIAG_XML::Append(element, kNames[kCur], std::to_string(static_cast<unsigned>(m_curState)));
  if (m_prevState != 0)
    RK_DIAG_XML::Append(element, kNames[kPre], std::to_string(static_cast<unsigned>(m_prevState)));
  const int values[] = {m_timeRemaining,     m_timeRemainingThreshold,
                        m_capacityRemaining, m_capacityRemainingThreshold,
                        m_charging,          m_discharging,
                        m_acPresent};
  for (int f = kTR; f < kFields; ++f)
    RK_DIAG_XML::Append(element, kNames[f], std::to_string(values[f - kTR]));
  return 1;
}

int CRkDiagUps::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  Clear();
  RK_INT32 read[kFields] = {};
  bool seen[kFields] = {};
  bool ok = true;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    for (int f = 0; f < kFields; ++f) {
      if (name != kNames[f]) continue;
      ok = RK_DIAG_XML::ReadInt32(child, read[f]);
      seen[f] = true;
      break;
    }
    return ok;
  });
  if (ok) {
    int* const ints[kFields] = {nullptr,
                                nullptr,
                                &m_timeRemaining,
                                &m_timeRemainingThreshold,
                                &m_capacityRemaining,
                                &m_capacityRemainingThreshold,
                                &m_charging,
                                &m_discharging,
                                &m_acPresent};
    if (seen[kCur]) m_curState = static_cast<RK_DIAG::UPS_STATE>(read[kCur]);
    if (seen[kPre]) m_prevState = static_cast<RK_DIAG::UPS_STATE>(read[kPre]);
    for (int f = kTR; f < kFields; ++f)
      if (seen[f]) *ints[f] = read[f];
  }
  if (!ok) Clear();
  return ok ? 1 : 0;
}

CRkDiagUps& CRkDiagUps::operator=(const CRkDiagUps& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagUps::operator==(const CRkDiagUps& other) const {
  return CRkDiagnostic::operator==(other) && m_curState == other.m_curState &&
                 m_prevState == other.m_prevState &&
                 m_timeRemainingThreshold == other.m_timeRemainingThreshold &&
                 m_timeRemaining == other.m_timeRemaining &&
                 m_capacityRemainingThreshold == other.m_capacityRemainingThreshold &&
                 m_capacityRemaining == other.m_capacityRemaining
             ? 1
             : 0;
}

int CRkDiagUps::operator!=(const CRkDiagUps& other) const { return operator==(other) ? 0 : 1; }

void CRkDiagUps::SetUpsState(RK_DIAG::UPS_STATE state) {
  if (state == m_curState) return;
  const bool unset = m_curState == RK_DIAG::UPS_STATE_UNSET && m_prevState == RK_DIAG::UPS_STATE_UNSET;
  m_prevState = unset ? state : m_curState;
  m_curState = state;
}

RK_DIAG::UPS_STATE CRkDiagUps::GetCurrentState() const { return m_curState; }
RK_DIAG::UPS_STATE CRkDiagUps::GetPreviousState() const { return m_prevState; }
void CRkDiagUps::SetTimeRemaining(int value) { m_timeRemaining = value; }
int CRkDiagUps::GetTimeRemaining() const { return m_timeRemaining; }
void CRkDiagUps::SetTimeRemainingThreshold(int value) { m_timeRemainingThreshold = value; }
int CRkDiagUps::GetTimeRemainingThreshold() const { return m_timeRemainingThreshold; }
void CRkDiagUps::SetCapacityRemaining(int value) { m_capacityRemaining = value; }
int CRkDiagUps::GetCapacityRemaining() const { return m_capacityRemaining; }
void CRkDiagUps::SetCapacityRemainingThreshold(int value) { m_capacityRemainingThreshold = value; }
int CRkDiagUps::GetCapacityRemainingThreshold() const { return m_capacityRemainingThreshold; }
int CRkDiagUps::InAlarm() const { return m_curState == 2 || m_curState == 4 ? 1 : 0; }
int CRkDiagUps::IsCharging() const { return m_charging; }
void CRkDiagUps::SetCharging(int value) { m_charging = value; }
int CRkDiagUps::IsDischarging() const { return m_discharging; }
void CRkDiagUps::SetDischarging(int value) { m_discharging = value; }
int CRkDiagUps::IsACpresent() const { return m_acPresent; }
void CRkDiagUps::SetACpresent(int value) { m_acPresent = value; }

int CRkDiagUps::DaInAlarm() const { return InAlarm(); }
