// RkDiagSebs.cpp: the enclosure entries of a storage device with their alarm, report and message table.
#include "System/RkDiagSebs.h"

#include "StorageDiagCommon.h"
#include "System/RkThrow.h"
#include "System/ZtQueryInterface.h"
#include "System/ZtResult.h"

#include <exception>

namespace {

const char kSrc[] = "Source/RkDiagSebs";

// One row per state: in alarm, message order (0 none), then whether the
// own state against each other state 0 to 4 reports.
const RK_DIAG_TYPES::StateTable<5> kTable = {{
    {0, 0, 0, 1, 1, 1, 1},
    {1, 2, 1, 0, 1, 1, 1},
    {1, 1, 1, 1, 0, 1, 1},
    {1, 3, 1, 1, 1, 0, 1},
    {1, 4, 1, 1, 1, 1, 1},
}};

RK_DIAG::SEB_STATE AsState(int value) { return static_cast<RK_DIAG::SEB_STATE>(value); }

}  // namespace

CRkDiagSebState& CRkDiagSebState::Clear() {
  m_cur = RK_DIAG::SEB_STATE_UNSET;
  m_prev = RK_DIAG::SEB_STATE_UNSET;
  m_set = false;
  return *this;
}

RK_DIAG::SEB_STATE CRkDiagSebState::StateSet(RK_DIAG::SEB_STATE state) {
  const RK_DIAG::SEB_STATE old = m_cur;
  if (m_set) {
    m_prev = m_cur;
  } else {
    m_prev = state;
    m_set = state != RK_DIAG::SEB_STATE_UNSET;
  }
  m_cur = state;
  return old;
}

int CRkDiagSebState::ToXML(XMLElement& entry) const {
  try {
    if (m_cur != RK_DIAG::SEB_STATE_UNSET)
      RK_DIAG_XML::Append(entry, "stateCur", std::to_string(static_cast<unsigned int>(m_cur)));
    if (m_prev != RK_DIAG::SEB_STATE_UNSET)
      RK_DIAG_XML::Append(entry, "statePrev", std::to_string(static_cast<unsigned int>(m_prev)));
    return 1;
  } catch (...) {
    return 0;
  }
}

int CRkDiagSebState::FromXML(XMLElement& entry) {
  Clear();
  try {
    bool ok = true;
    RK_DIAG_XML::ForEachElement(entry, [&](XMLElement& child) {
      const std::string name = child.GetLocalName();
      RK_DIAG::SEB_STATE* field = name == "stateCur" ? &m_cur : name == "statePrev" ? &m_prev : nullptr;
      if (field == nullptr) return true;
      int value = 0;
      ok = STORAGE_DIAG::ReadClampedInt32(child, value);
      if (ok) {
        *field = AsState(value);
        m_set = true;
      }
      return ok;
    });
    if (ok) return 1;
  } catch (...) {
  }
  Clear();
  return 0;
}

CRkDiagSebs::CRkDiagSebs() { Clear(); }

CRkDiagSebs::CRkDiagSebs(const CRkDiagSebs& other) : CRkDiagnostic(), IRkDiagAlarm(), IRkDiagSebs() {
  operator=(other);
}

CRkDiagSebs::~CRkDiagSebs() {}

E_RESULT CRkDiagSebs::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagAlarm, IRkDiagSebs>(*this, iid, out);
}

int CRkDiagSebs::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  return STORAGE_DIAG::ReportWalk(
             m_entries, static_cast<const CRkDiagSebs&>(other).m_entries,
             [this](const CRkDiagSebState& own, const CRkDiagSebState& partner) {
               return SebReportNeeded(own, partner) != 0;
             },
             [this](const CRkDiagSebState& entry) { return SebInAlarm(entry.StateGetCur()) != 0; })
             ? 1
             : 0;
}

void CRkDiagSebs::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  const std::map<std::string, CRkDiagSebState>& theirs = static_cast<const CRkDiagSebs&>(other).m_entries;
  m_entries.clear();
  try {
    for (const auto& entry : theirs) m_entries.insert(entry);
  } catch (const std::exception&) {
    const RK_DIAG_TYPES::Decimal count(static_cast<unsigned long>(theirs.size()));
    RkThrow<0x13007536>(ZT_RESULT::kAllocFailed, STORAGE_DIAG::kCatalogue, __LINE__, kSrc,
                        static_cast<const char*>(count.text));
  }
}

int CRkDiagSebs::GetMsg(CRkTextFm& text) const {
  text.Clear();
  switch (STORAGE_DIAG::MessageState(kTable, m_entries,
                                     [](const CRkDiagSebState& e) { return e.StateGetCur(); })) {
    case RK_DIAG::SEB_STATE_1:
      return STORAGE_DIAG::SetMsg<0x03007531>(text);
    case RK_DIAG::SEB_STATE_2:
      return STORAGE_DIAG::SetMsg<0x03007532>(text);
    case RK_DIAG::SEB_STATE_3:
      return STORAGE_DIAG::SetMsg<0x03007533>(text);
    case RK_DIAG::SEB_STATE_UNSET:
      return STORAGE_DIAG::SetMsg<0x03007534>(text);
    default:
      return STORAGE_DIAG::SetMsg<0x01007530>(text);
  }
}

void CRkDiagSebs::Clear() {
  CRkDiagnostic::Clear();
  m_entries.clear();
}

void CRkDiagSebs::OnReported() {
  for (auto& entry : m_entries) entry.second.StateSet(entry.second.StateGetCur());
}

int CRkDiagSebs::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  return STORAGE_DIAG::ToXmlEntries(m_entries, element, [](XMLElement& item, const CRkDiagSebState& state) {
    return state.ToXML(item) != 0;
  });
}

int CRkDiagSebs::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  return STORAGE_DIAG::ForEachEntries(element,
                                      [&](XMLElement& holder) { return FromXmlEntries(holder) != 0; })
             ? 1
             : 0;
}

int CRkDiagSebs::FromXmlEntries(XMLElement& entries) {
  return STORAGE_DIAG::ReadEntries(*this, m_entries, entries);
}

CRkDiagSebs& CRkDiagSebs::operator=(const CRkDiagSebs& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagSebs::operator==(const CRkDiagSebs& other) const {
  return CRkDiagnostic::operator==(other) && STORAGE_DIAG::EqualEntries(m_entries, other.m_entries) ? 1 : 0;
}

int CRkDiagSebs::operator!=(const CRkDiagSebs& other) const { return operator==(other) ? 0 : 1; }

int CRkDiagSebs::InAlarm() const {
  return STORAGE_DIAG::AnyEntry(m_entries,
                                [this](const CRkDiagSebState& e) { return SebInAlarm(e.StateGetCur()); })
             ? 1
             : 0;
}

void CRkDiagSebs::GetIds(std::vector<std::string>& ids) const {
  try {
    STORAGE_DIAG::GetIds(m_entries, ids);
  } catch (const std::exception&) {
    RkThrow<0x03007537>(ZT_RESULT::kStdException, STORAGE_DIAG::kCatalogue, __LINE__, kSrc);
  }
}

RK_DIAG::SEB_STATE CRkDiagSebs::SetState(const char* id, RK_DIAG::SEB_STATE state) {
  if (id == nullptr) RkThrowInvalidArg("pId", "CRkDiagSebs::SetState", __LINE__, kSrc);
  auto it = m_entries.end();
  try {
    it = m_entries.emplace(id, CRkDiagSebState()).first;
  } catch (const std::exception&) {
    RkThrow<0x13007535>(ZT_RESULT::kFailed, STORAGE_DIAG::kCatalogue, __LINE__, kSrc, id);
  }
  return it->second.StateSet(state);
}

RK_DIAG::SEB_STATE CRkDiagSebs::GetState(const char* id) const {
  const CRkDiagSebState* entry = STORAGE_DIAG::Find(m_entries, id);
  return entry != nullptr ? entry->StateGetCur() : RK_DIAG::SEB_STATE_UNSET;
}

RK_DIAG::SEB_STATE CRkDiagSebs::GetPrevState(const char* id) const {
  const CRkDiagSebState* entry = STORAGE_DIAG::Find(m_entries, id);
  return entry != nullptr ? entry->StateGetPrev() : RK_DIAG::SEB_STATE_UNSET;
}

int CRkDiagSebs::Exists(const char* id) const { return STORAGE_DIAG::Find(m_entries, id) != nullptr ? 1 : 0; }

void CRkDiagSebs::Delete(const char* id) {
  if (id != nullptr) m_entries.erase(id);
}

unsigned int CRkDiagSebs::GetCount() const { return static_cast<unsigned int>(m_entries.size()); }

int CRkDiagSebs::DaInAlarm() const { return InAlarm(); }

void CRkDiagSebs::DSebGetIds(std::vector<std::string>& ids) const { GetIds(ids); }

RK_DIAG::SEB_STATE CRkDiagSebs::DSebGetState(const char* id) const { return GetState(id); }

RK_DIAG::SEB_STATE CRkDiagSebs::DSebGetPrevState(const char* id) const { return GetPrevState(id); }

unsigned int CRkDiagSebs::DSebGetCount() const { return GetCount(); }

int CRkDiagSebs::SebInAlarm(RK_DIAG::SEB_STATE state) const { return kTable.InAlarm(state) ? 1 : 0; }

int CRkDiagSebs::SebReportNeeded(const CRkDiagSebState& mine, const CRkDiagSebState& theirs) const {
  if (mine.NeverSet()) return 0;
  return kTable.Reports(mine.StateGetCur(), theirs.StateGetCur()) ? 1 : 0;
}
