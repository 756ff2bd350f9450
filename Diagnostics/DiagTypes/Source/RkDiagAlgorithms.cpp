// RkDiagAlgorithms.cpp: the analytics algorithms' states, their table and XML form.
#include "System/RkDiagAlgorithms.h"

#include "DiagElemList.h"
#include "DiagEntryList.h"
#include "DiagTypesCommon.h"
#include "System/RkDiagXml.h"
#include "System/XML.h"

#include <string>

namespace {

const char kSrc[] = "Source/RkDiagAlgorithms";
constexpr RK_UINT32 kMsgGrowth = 0x1300754C;
constexpr int kStates = 7;

// One row per state changed from: in alarm, then whether a change to each
// state 0 to 6 calls for a report.
const int kTable[kStates][1 + kStates] = {
    {0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 1, 0, 0, 0, 1},
    {0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1, 0, 0, 0, 0},
};

// Only states of the table are looked up: whatever a peer sent is none.
bool InTable(int state) { return state >= 0 && state < kStates; }

}  // namespace

CRkDiagAlgorithmState::CRkDiagAlgorithmState()
    : m_cur(RK_DIAG::ALGORITHM_STATE_UNSET), m_prev(RK_DIAG::ALGORITHM_STATE_UNSET) {}

int CRkDiagAlgorithmState::operator==(const CRkDiagAlgorithmState& other) const {
  return m_cur == other.m_cur && m_prev == other.m_prev ? 1 : 0;
}

int CRkDiagAlgorithmState::operator!=(const CRkDiagAlgorithmState& other) const {
  return operator==(other) ? 0 : 1;
}

RK_DIAG::ALGORITHM_STATE CRkDiagAlgorithmState::StateSet(RK_DIAG::ALGORITHM_STATE state) {
  const RK_DIAG::ALGORITHM_STATE old = m_cur;
  m_prev = IsUnset() ? state : m_cur;
  m_cur = state;
  return old;
}

RK_DIAG::ALGORITHM_STATE CRkDiagAlgorithmState::StateGetCur() const { return m_cur; }

RK_DIAG::ALGORITHM_STATE CRkDiagAlgorithmState::StateGetPrev() const { return m_prev; }

bool CRkDiagAlgorithmState::IsUnset() const {
  return m_cur == RK_DIAG::ALGORITHM_STATE_UNSET && m_prev == RK_DIAG::ALGORITHM_STATE_UNSET;
}

void CRkDiagAlgorithmState::Clear() {
  m_cur = RK_DIAG::ALGORITHM_STATE_UNSET;
  m_prev = RK_DIAG::ALGORITHM_STATE_UNSET;
}

int CRkDiagAlgorithmState::ToXML(XMLElement& state) const {
  try {
    return ToXmlAux(state);
  } catch (...) {
    return 0;
  }
}

int CRkDiagAlgorithmState::FromXML(XMLElement& state) {
  Clear();
  try {
    return FromXmlAux(state);
  } catch (...) {
    return 0;
  }
}

int CRkDiagAlgorithmState::ToXmlAux(XMLElement& state) const {
  RK_DIAG_XML::Append(state, "cur", std::to_string(static_cast<int>(m_cur)));
  RK_DIAG_XML::Append(state, "prev", std::to_string(static_cast<int>(m_prev)));
  return 1;
}

int CRkDiagAlgorithmState::FromXmlAux(XMLElement& state) {
  bool ok = true;
  RK_DIAG_XML::ForEachElement(state, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    RK_DIAG::ALGORITHM_STATE* field = name == "cur" ? &m_cur : name == "prev" ? &m_prev : nullptr;
    if (field == nullptr) return true;
    RK_INT32 number = 0;
    ok = RK_DIAG_XML::ReadInt32(child, number);
    if (ok) *field = static_cast<RK_DIAG::ALGORITHM_STATE>(number);
    return ok;
  });
  return ok ? 1 : 0;
}

CRkDiagAlgorithms::CRkDiagAlgorithms() { Clear(); }

CRkDiagAlgorithms::CRkDiagAlgorithms(const CRkDiagAlgorithms& other) : CRkDiagnostic() {
  Clear();
  operator=(other);
}

CRkDiagAlgorithms::~CRkDiagAlgorithms() {}

E_RESULT CRkDiagAlgorithms::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagAlarm, IRkDiagAlgorithms>(*this, iid, out);
}

int CRkDiagAlgorithms::ReportNeeded(const CRkDiagnostic& other) { return CRkDiagnostic::ReportNeeded(other); }

void CRkDiagAlgorithms::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  const std::vector<CRkDiagAlgorithmState>& theirs = static_cast<const CRkDiagAlgorithms&>(other).m_states;
  try {
    m_states = theirs;
  } catch (...) {
    m_states.clear();
    RK_DIAG_ENTRIES::ThrowGrowth<kMsgGrowth>(theirs.size(), kSrc, __LINE__);
  }
}

int CRkDiagAlgorithms::GetMsg(CRkTextFm&) const { return 0; }

void CRkDiagAlgorithms::Clear() {
  CRkDiagnostic::Clear();
  m_states.clear();
}

void CRkDiagAlgorithms::OnReported() {
  for (CRkDiagAlgorithmState& s : m_states) s.StateSet(s.StateGetCur());
}

int CRkDiagAlgorithms::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  return RK_DIAG_LIST::ToXml(m_states, element);
}

int CRkDiagAlgorithms::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  if (RK_DIAG_LIST::FromXml(m_states, element)) return 1;
  Clear();
  return 0;
}

CRkDiagAlgorithms& CRkDiagAlgorithms::operator=(const CRkDiagAlgorithms& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagAlgorithms::operator==(const CRkDiagAlgorithms& other) const {
  return CRkDiagnostic::operator==(other) && m_states == other.m_states ? 1 : 0;
}

int CRkDiagAlgorithms::operator!=(const CRkDiagAlgorithms& other) const { return operator==(other) ? 0 : 1; }

int CRkDiagAlgorithms::InAlarm() const {
  for (const CRkDiagAlgorithmState& s : m_states)
    if (AlgorithmInAlarm(s.StateGetCur())) return 1;
  return 0;
}

void CRkDiagAlgorithms::SetCount(unsigned int count) {
  RK_DIAG_ENTRIES::Resize<kMsgGrowth>(m_states, count, kSrc, __LINE__);
}

void CRkDiagAlgorithms::SetState(unsigned int index, RK_DIAG::ALGORITHM_STATE state) {
  if (index >= m_states.size()) {
    RK_DIAG_ENTRIES::CheckGrowable<kMsgGrowth>(index, kSrc, __LINE__);
    SetCount(index + 1);
  }
  m_states[index].StateSet(state);
}

RK_DIAG::ALGORITHM_STATE CRkDiagAlgorithms::GetState(unsigned int index) const {
  return index < m_states.size() ? m_states[index].StateGetCur() : RK_DIAG::ALGORITHM_STATE_UNSET;
}

RK_DIAG::ALGORITHM_STATE CRkDiagAlgorithms::GetPrevState(unsigned int index) const {
  return index < m_states.size() ? m_states[index].StateGetPrev() : RK_DIAG::ALGORITHM_STATE_UNSET;
}

unsigned int CRkDiagAlgorithms::GetCount() const { return static_cast<unsigned int>(m_states.size()); }

int CRkDiagAlgorithms::DaInAlarm() const { return InAlarm(); }

RK_DIAG::ALGORITHM_STATE CRkDiagAlgorithms::DAlgorithmGetState(unsigned int index) const {
  return GetState(index);
}

RK_DIAG::ALGORITHM_STATE CRkDiagAlgorithms::DAlgorithmGetPrevState(unsigned int index) const {
  return GetPrevState(index);
}

unsigned int CRkDiagAlgorithms::DAlgorithmGetCount() const { return GetCount(); }

int CRkDiagAlgorithms::AlgorithmInAlarm(RK_DIAG::ALGORITHM_STATE state) const {
  return InTable(state) && kTable[state][0] != 0 ? 1 : 0;
}

int CRkDiagAlgorithms::AlgorithmReportNeeded(const CRkDiagAlgorithmState& from,
                                             const CRkDiagAlgorithmState& to) const {
  if (from.IsUnset()) return 0;
  const int a = from.StateGetCur();
  const int b = to.StateGetCur();
  return InTable(a) && InTable(b) && kTable[a][1 + b] != 0 ? 1 : 0;
}
