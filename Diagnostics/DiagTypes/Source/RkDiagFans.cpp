// RkDiagFans.cpp: per-fan states with their alarm, report and message table.
#include "System/RkDiagFans.h"

#include "DiagElemList.h"
#include "DiagTypesCommon.h"
#include "System/RkThrow.h"
#include "System/ZtResult.h"

#include <climits>
#include <exception>

namespace {

const char kSrc[] = "Source/RkDiagFans";

// One row per fan state: in alarm, message priority (0 none), then whether
// a change to each state 0 to 2 is reported.
const RK_DIAG_TYPES::StateTable<3> kTable = {{
    {0, 0, 0, 1, 1},
    {1, 1, 1, 0, 1},
    {1, 2, 1, 1, 0},
}};

// -5 with the count that could not be held.
[[noreturn]] void ThrowNoMemory(std::size_t count, unsigned line) {
  const RK_DIAG_TYPES::Decimal digits(static_cast<unsigned long>(count));
  RkThrow<0x13007545>(ZT_RESULT::kAllocFailed, RK_DIAG_TYPES::kCatalogue, line, kSrc,
                      static_cast<const char*>(digits.text));
}

}  // namespace

CRkDiagFans::CRkDiagFans() { Clear(); }

CRkDiagFans::CRkDiagFans(const CRkDiagFans& other) : CRkDiagnostic() {
  Clear();
  operator=(other);
}

CRkDiagFans::~CRkDiagFans() {}

E_RESULT CRkDiagFans::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IRkDiagAlarm::Guid())) {
    *out = static_cast<IRkDiagAlarm*>(this);
    return ZT_RESULT::kOk;
  }
  if (iid.IsEqual(IRkDiagFans::Guid())) {
    *out = static_cast<IRkDiagFans*>(this);
    return ZT_RESULT::kOk;
  }
  return CRkDiagnostic::QueryInterface(iid, out);
}

int CRkDiagFans::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  const std::vector<CRkDiagFanState>& theirs = static_cast<const CRkDiagFans&>(other).m_states;
  if (theirs.size() != m_states.size()) return 1;
  for (std::size_t i = 0; i < m_states.size(); ++i)
    if (FanReportNeeded(m_states[i], theirs[i])) return 1;
  return 0;
}

void CRkDiagFans::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  const std::vector<CRkDiagFanState>& theirs = static_cast<const CRkDiagFans&>(other).m_states;
  try {
    m_states = theirs;
  } catch (const std::exception&) {
    ThrowNoMemory(theirs.size(), __LINE__);
  }
}

int CRkDiagFans::GetMsg(CRkTextFm& text) const {
  text.Clear();
  switch (RK_DIAG_LIST::PriorityState(m_states, kTable)) {
    case 1:
      return RK_DIAG_TYPES::SetMsg<0x0300794A>(text);
    case 2:
      return RK_DIAG_TYPES::SetMsg<0x0300794B>(text);
    default:
      return RK_DIAG_TYPES::SetMsg<0x01007949>(text);
  }
}

void CRkDiagFans::Clear() {
  CRkDiagnostic::Clear();
  m_states.clear();
}

void CRkDiagFans::OnReported() { RK_DIAG_LIST::RollForward(m_states); }

int CRkDiagFans::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  return RK_DIAG_LIST::ToXml(m_states, element);
}

int CRkDiagFans::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  if (RK_DIAG_LIST::FromXml(m_states, element)) return 1;
  Clear();
  return 0;
}

CRkDiagFans& CRkDiagFans::operator=(const CRkDiagFans& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagFans::operator==(const CRkDiagFans& other) const {
  return CRkDiagnostic::operator==(other) && m_states == other.m_states ? 1 : 0;
}

int CRkDiagFans::operator!=(const CRkDiagFans& other) const { return operator==(other) ? 0 : 1; }

int CRkDiagFans::InAlarm() const { return RK_DIAG_LIST::InAlarm(m_states, kTable) ? 1 : 0; }

void CRkDiagFans::SetCount(unsigned int count) {
  try {
    m_states.resize(count);
  } catch (const std::exception&) {
    ThrowNoMemory(count, __LINE__);
  }
}

RK_DIAG::FAN_STATE CRkDiagFans::SetState(unsigned int index, RK_DIAG::FAN_STATE state) {
  if (index >= m_states.size()) {
    // The last index would need a count one past what the count can hold.
    if (index == UINT_MAX) ThrowNoMemory(static_cast<std::size_t>(index) + 1, __LINE__);
    // Through the virtual slot, so that a subclass sees the list grow.
    SetCount(index + 1);
  }
  return m_states[index].StateSet(state);
}

RK_DIAG::FAN_STATE CRkDiagFans::GetState(unsigned int index) const {
  return index < m_states.size() ? m_states[index].GetCur() : RK_DIAG::FAN_STATE_UNSET;
}

RK_DIAG::FAN_STATE CRkDiagFans::GetPrevState(unsigned int index) const {
  return index < m_states.size() ? m_states[index].GetPrev() : RK_DIAG::FAN_STATE_UNSET;
}

unsigned int CRkDiagFans::GetCount() const { return static_cast<unsigned int>(m_states.size()); }

int CRkDiagFans::DaInAlarm() const { return InAlarm(); }

RK_DIAG::FAN_STATE CRkDiagFans::DFanGetState(unsigned int index) const { return GetState(index); }

RK_DIAG::FAN_STATE CRkDiagFans::DFanGetPrevState(unsigned int index) const { return GetPrevState(index); }

unsigned int CRkDiagFans::DFanGetCount() const { return GetCount(); }

int CRkDiagFans::FanInAlarm(RK_DIAG::FAN_STATE state) const { return kTable.InAlarm(state) ? 1 : 0; }

int CRkDiagFans::FanReportNeeded(const CRkDiagFanState& mine, const CRkDiagFanState& theirs) const {
  return RK_DIAG_LIST::ElementReports(mine, theirs, kTable) ? 1 : 0;
}
