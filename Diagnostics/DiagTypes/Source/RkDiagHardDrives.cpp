// RkDiagHardDrives.cpp: per-drive states with their alarm, report and message table.
#include "System/RkDiagHardDrives.h"

#include "DiagElemList.h"
#include "DiagTypesCommon.h"
#include "System/RkThrow.h"
#include "System/ZtResult.h"

#include <climits>
#include <exception>

namespace {

const char kSrc[] = "Source/RkDiagHardDrives";

// One row per drive state: in alarm, message priority (0 none), then
// whether a change to each state 0 to 6 is reported.
const RK_DIAG_TYPES::StateTable<7> kTable = {{
    {1, 2, 0, 1, 1, 1, 1, 1, 1},
    {0, 0, 1, 0, 1, 1, 0, 1, 1},
    {1, 1, 1, 1, 0, 1, 1, 1, 1},
    {0, 0, 1, 1, 1, 0, 0, 1, 1},
    {0, 0, 1, 0, 1, 0, 0, 1, 1},
    {0, 0, 1, 1, 1, 1, 1, 0, 1},
    {1, 3, 1, 1, 1, 1, 1, 1, 1},
}};

// -5 with the count that could not be held.
[[noreturn]] void ThrowNoMemory(std::size_t count, unsigned line) {
  const RK_DIAG_TYPES::Decimal digits(static_cast<unsigned long>(count));
  RkThrow<0x13007537>(ZT_RESULT::kAllocFailed, RK_DIAG_TYPES::kCatalogue, line, kSrc,
                      static_cast<const char*>(digits.text));
}

}  // namespace

CRkDiagHardDrives::CRkDiagHardDrives() { Clear(); }

CRkDiagHardDrives::CRkDiagHardDrives(const CRkDiagHardDrives& other) : CRkDiagnostic() {
  Clear();
  operator=(other);
}

CRkDiagHardDrives::~CRkDiagHardDrives() {}

E_RESULT CRkDiagHardDrives::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IRkDiagAlarm::Guid())) {
    *out = static_cast<IRkDiagAlarm*>(this);
    return ZT_RESULT::kOk;
  }
  if (iid.IsEqual(IRkDiagHardDrives::Guid())) {
    *out = static_cast<IRkDiagHardDrives*>(this);
    return ZT_RESULT::kOk;
  }
  return CRkDiagnostic::QueryInterface(iid, out);
}

int CRkDiagHardDrives::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  const std::vector<CRkDiagHdState>& theirs = static_cast<const CRkDiagHardDrives&>(other).m_states;
  if (theirs.size() != m_states.size()) return 1;
  for (std::size_t i = 0; i < m_states.size(); ++i)
    if (HdReportNeeded(m_states[i], theirs[i])) return 1;
  return 0;
}

void CRkDiagHardDrives::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  const std::vector<CRkDiagHdState>& theirs = static_cast<const CRkDiagHardDrives&>(other).m_states;
  try {
    m_states = theirs;
  } catch (const std::exception&) {
    ThrowNoMemory(theirs.size(), __LINE__);
  }
}

int CRkDiagHardDrives::GetMsg(CRkTextFm& text) const {
  text.Clear();
  switch (RK_DIAG_LIST::PriorityState(m_states, kTable)) {
    case 2:
      return RK_DIAG_TYPES::SetMsg<0x0300791E>(text);
    case 0:
      return RK_DIAG_TYPES::SetMsg<0x0300791D>(text);
    case 6:
      return RK_DIAG_TYPES::SetMsg<0x0300791F>(text);
    default:
      return RK_DIAG_TYPES::SetMsg<0x0100791C>(text);
  }
}

void CRkDiagHardDrives::Clear() {
  CRkDiagnostic::Clear();
  m_states.clear();
}

void CRkDiagHardDrives::OnReported() { RK_DIAG_LIST::RollForward(m_states); }

int CRkDiagHardDrives::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  return RK_DIAG_LIST::ToXml(m_states, element);
}

int CRkDiagHardDrives::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  if (RK_DIAG_LIST::FromXml(m_states, element)) return 1;
  Clear();
  return 0;
}

CRkDiagHardDrives& CRkDiagHardDrives::operator=(const CRkDiagHardDrives& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagHardDrives::operator==(const CRkDiagHardDrives& other) const {
  return CRkDiagnostic::operator==(other) && m_states == other.m_states ? 1 : 0;
}

int CRkDiagHardDrives::operator!=(const CRkDiagHardDrives& other) const { return operator==(other) ? 0 : 1; }

int CRkDiagHardDrives::InAlarm() const { return RK_DIAG_LIST::InAlarm(m_states, kTable) ? 1 : 0; }

void CRkDiagHardDrives::SetCount(unsigned int count) {
  try {
    m_states.resize(count);
  } catch (const std::exception&) {
    ThrowNoMemory(count, __LINE__);
  }
}

RK_DIAG::HD_STATE CRkDiagHardDrives::SetState(unsigned int index, RK_DIAG::HD_STATE state) {
  if (index >= m_states.size()) {
    // The last index would need a count one past what the count can hold.
    if (index == UINT_MAX) ThrowNoMemory(static_cast<std::size_t>(index) + 1, __LINE__);
    // Through the virtual slot, so that a subclass sees the list grow.
    SetCount(index + 1);
  }
  return m_states[index].StateSet(state);
}

RK_DIAG::HD_STATE CRkDiagHardDrives::GetState(unsigned int index) const {
  return index < m_states.size() ? m_states[index].GetCur() : RK_DIAG::HD_STATE_UNSET;
}

RK_DIAG::HD_STATE CRkDiagHardDrives::GetPrevState(unsigned int index) const {
  return index < m_states.size() ? m_states[index].GetPrev() : RK_DIAG::HD_STATE_UNSET;
}

unsigned int CRkDiagHardDrives::GetCount() const { return static_cast<unsigned int>(m_states.size()); }

int CRkDiagHardDrives::DaInAlarm() const { return InAlarm(); }

RK_DIAG::HD_STATE CRkDiagHardDrives::DhdGetState(unsigned int index) const { return GetState(index); }

RK_DIAG::HD_STATE CRkDiagHardDrives::DhdGetPrevState(unsigned int index) const { return GetPrevState(index); }

unsigned int CRkDiagHardDrives::DhdGetCount() const { return GetCount(); }

int CRkDiagHardDrives::HdInAlarm(RK_DIAG::HD_STATE state) const { return kTable.InAlarm(state) ? 1 : 0; }

int CRkDiagHardDrives::HdReportNeeded(const CRkDiagHdState& mine, const CRkDiagHdState& theirs) const {
  return RK_DIAG_LIST::ElementReports(mine, theirs, kTable) ? 1 : 0;
}
