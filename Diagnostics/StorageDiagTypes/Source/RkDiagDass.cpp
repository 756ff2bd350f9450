// RkDiagDass.cpp: the direct-attached storage units of a device with their alarm, report and message table.
#include "System/RkDiagDass.h"

#include "DiagEntryList.h"
#include "StorageDiagCommon.h"
#include "System/ZtResult.h"

namespace {

// Tracks a set of units by id, each entry with its current and previous state and two texts, and
// decides from a small state table when the set is in alarm, which message describes it and when a
// change is worth reporting. The setters find or add an entry by id, while the getters only look
// one up. For a report, the stored object is compared with the updated one through ReportNeeded,
// and OnReported then makes the current states the previous ones. Walking, comparing and XML
// handling of the entries are left to shared templates that receive the map and small callbacks.
const char kSrc[] = "Source/RkDiagDass";

// One row per state: in alarm, message order (0 none), then whether the
// stored state against each updated state 0 to 2 reports.
const RK_DIAG_TYPES::StateTable<3> kTable = {{
    {1, 1, 0, 0, 1},
    {0, 0, 1, 0, 1},
    {1, 2, 1, 0, 0},
}};

}  // namespace

// The m_set flag is copied too, so the copy does not treat its next state as a first one.
CRkDiagDas& CRkDiagDas::operator=(const CRkDiagDas& other) {
  if (&other == this) return *this;
  m_poolName = other.m_poolName;
  m_chainIndex = other.m_chainIndex;
  m_cur = other.m_cur;
  m_prev = other.m_prev;
  m_set = other.m_set;
  return *this;
}

// The m_set flag takes no part: entries with the same states and texts are equal whatever it
// holds.
int CRkDiagDas::operator==(const CRkDiagDas& other) const {
  return m_cur == other.m_cur && m_prev == other.m_prev && m_poolName == other.m_poolName &&
                 m_chainIndex == other.m_chainIndex
             ? 1
             : 0;
}

// The first real state is stored as both current and previous, so it does not look like a change.
// On a cleared entry, setting 2 gives previous 2 and current 2; setting 0 afterwards gives
// previous 2 and current 0. Setting the same state again also moves current into previous, which
// OnReported uses. The return value is the state held before the call.
RK_DIAG::DAS_STATE CRkDiagDas::StateSet(RK_DIAG::DAS_STATE state) {
  const RK_DIAG::DAS_STATE old = m_cur;
  if (m_set) {
    m_prev = m_cur;
  } else {
    m_prev = state;
    // Setting the unset state on a fresh entry leaves the flag down, so the next real state still
    // counts as the first.
    m_set = state != RK_DIAG::DAS_STATE_UNSET;
  }
  m_cur = state;
  return old;
}

// Only the state part is reset; pool name and chain index stay.
void CRkDiagDas::Clear() {
  m_cur = RK_DIAG::DAS_STATE_UNSET;
  m_prev = RK_DIAG::DAS_STATE_UNSET;
  m_set = false;
}

void CRkDiagDas::SetFriendlyPoolName(const char* name) {
  STORAGE_DIAG::StoreText(m_poolName, name, "pFriendlyPoolName", "CRkDiagDass::SetFriendlyPoolName", __LINE__,
                          kSrc);
}

void CRkDiagDas::SetIndex(const char* chainIndex) {
  STORAGE_DIAG::StoreText(m_chainIndex, chainIndex, "pChainIndex", "CRkDiagDass::SetIndex", __LINE__, kSrc);
}

int CRkDiagDas::ToXmlAux(XMLElement& entry) const {
  RK_DIAG_XML::Append(entry, "stateCur", std::to_string(static_cast<unsigned int>(m_cur)));
  RK_DIAG_XML::Append(entry, "statePrev", std::to_string(static_cast<unsigned int>(m_prev)));
  RK_DIAG_XML::Append(entry, "friendlyPoolName", m_poolName);
  RK_DIAG_XML::Append(entry, "chainIndex", m_chainIndex);
  return 1;
}

int CRkDiagDas::ToXML(XMLElement& entry) const {
  return RK_DIAG_ENTRIES::Guarded([&] { return ToXmlAux(entry); });
}

// Unknown children are skipped and no child is required. A state that cannot be read ends the walk
// and clears both states, but texts already read remain.
int CRkDiagDas::FromXmlAux(XMLElement& entry) {
  bool ok = true;
  RK_DIAG_XML::ForEachElement(entry, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == "stateCur" || name == "statePrev") {
      int value = 0;
      ok = STORAGE_DIAG::ReadClampedInt32(child, value);
      if (ok) {
        (name == "stateCur" ? m_cur : m_prev) = static_cast<RK_DIAG::DAS_STATE>(value);
        // The members are written directly, since StateSet would shift current into previous and
        // make the result depend on the order of the children. The flag is raised so that the next
        // StateSet keeps the state read here as its previous one.
        m_set = true;
      }
    } else if (name == "friendlyPoolName") {
      m_poolName = child.GetElementValue();
    } else if (name == "chainIndex") {
      m_chainIndex = child.GetElementValue();
    }
    return ok;
  });
  if (ok) return 1;
  Clear();
  return 0;
}

// States must be cleared first: the XML may lack one, and it would otherwise keep its value from
// before the read.
int CRkDiagDas::FromXML(XMLElement& entry) {
  Clear();
  return RK_DIAG_ENTRIES::Guarded([&] { return FromXmlAux(entry); });
}

CRkDiagDass::CRkDiagDass() { Clear(); }

// The bases are built empty and then filled by the assignment, so operator= decides what a copy
// contains.
CRkDiagDass::CRkDiagDass(const CRkDiagDass& other) : CRkDiagnostic(), IRkDiagAlarm(), IRkDiagDass() {
  operator=(other);
}

CRkDiagDass::~CRkDiagDass() {}

E_RESULT CRkDiagDass::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagAlarm, IRkDiagDass>(*this, iid, out);
}

// Call this on the stored object with the updated one as argument. The cast is unchecked, so other
// must be a CRkDiagDass. A reason found by the base class settles the answer before the entries
// are walked. The first callback judges a stored and an updated entry as a pair, the second judges
// a single entry by its alarm state.
int CRkDiagDass::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  return STORAGE_DIAG::ReportWalk(
             m_entries, static_cast<const CRkDiagDass&>(other).m_entries,
             [this](const CRkDiagDas& stored, const CRkDiagDas& updated) {
               return DasReportNeeded(stored, updated) != 0;
             },
             [this](const CRkDiagDas& entry) { return DasInAlarm(entry.StateGetCur()) != 0; })
             ? 1
             : 0;
}

// The argument must really be a CRkDiagDass, because the cast does not check it. Exceptions from
// copying the map reach the caller here, unlike in operator=.
void CRkDiagDass::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  m_entries = static_cast<const CRkDiagDass&>(other).m_entries;
}

// States 0 and 2 have a nonzero message order in the table and so have their own case; any other
// result gets the default message.
int CRkDiagDass::GetMsg(CRkTextFm& text) const {
  text.Clear();
  switch (
      STORAGE_DIAG::MessageState(kTable, m_entries, [](const CRkDiagDas& e) { return e.StateGetCur(); })) {
    case 0:
      return STORAGE_DIAG::SetMsg<0x0300753D>(text);
    case 2:
      return STORAGE_DIAG::SetMsg<0x0300753E>(text);
    default:
      return STORAGE_DIAG::SetMsg<0x0100753F>(text);
  }
}

void CRkDiagDass::Clear() {
  CRkDiagnostic::Clear();
  m_entries.clear();
}

// Setting the current state again copies it into the previous one: an entry with previous 1 and
// current 2 ends with 2 in both. An entry that has had no state stays unset.
void CRkDiagDass::OnReported() {
  for (auto& entry : m_entries) entry.second.StateSet(entry.second.StateGetCur());
}

int CRkDiagDass::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  return STORAGE_DIAG::ToXmlEntries(
      m_entries, element, [](XMLElement& item, const CRkDiagDas& entry) { return entry.ToXML(item) != 0; });
}

int CRkDiagDass::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  return STORAGE_DIAG::ForEachEntries(element,
                                      [&](XMLElement& holder) { return FromXmlEntries(holder) != 0; })
             ? 1
             : 0;
}

int CRkDiagDass::FromXmlEntries(XMLElement& entries) {
  return STORAGE_DIAG::ReadEntries(*this, m_entries, entries);
}

// Exceptions are swallowed, so a copy can fail without notice. Use Assign where the caller must
// know.
CRkDiagDass& CRkDiagDass::operator=(const CRkDiagDass& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagDass::operator==(const CRkDiagDass& other) const {
  return CRkDiagnostic::operator==(other) && STORAGE_DIAG::EqualEntries(m_entries, other.m_entries) ? 1 : 0;
}

int CRkDiagDass::operator!=(const CRkDiagDass& other) const { return operator==(other) ? 0 : 1; }

int CRkDiagDass::InAlarm() const {
  return STORAGE_DIAG::AnyEntry(m_entries,
                                [this](const CRkDiagDas& e) { return DasInAlarm(e.StateGetCur()); })
             ? 1
             : 0;
}

void CRkDiagDass::GetIds(std::vector<std::string>& ids) const { STORAGE_DIAG::GetIds(m_entries, ids); }

// An unknown id gets a new entry rather than an error; a null id throws.
RK_DIAG::DAS_STATE CRkDiagDass::SetState(const char* id, RK_DIAG::DAS_STATE state) {
  if (id == nullptr) RkThrowInvalidArg("pId", "CRkDiagDass::SetState", __LINE__, kSrc);
  return STORAGE_DIAG::FindOrAdd(m_entries, id, "CRkDiagDass::SetState").StateSet(state);
}

// A missing id gives the same answer as an entry whose state is unset; Exists tells the two apart.
RK_DIAG::DAS_STATE CRkDiagDass::GetState(const char* id) const {
  const CRkDiagDas* entry = STORAGE_DIAG::Find(m_entries, id);
  return entry != nullptr ? entry->StateGetCur() : RK_DIAG::DAS_STATE_UNSET;
}

// Naming an unknown id adds an entry for it, so it is counted and listed before it has a state.
void CRkDiagDass::SetFriendlyPoolName(const char* id, const char* name) {
  STORAGE_DIAG::FindOrAdd(m_entries, id, "CRkDiagDass::SetFriendlyPoolName").SetFriendlyPoolName(name);
}

std::string CRkDiagDass::GetFriendlyPoolName(const char* id) const {
  return STORAGE_DIAG::TextOf(m_entries, id, &CRkDiagDas::GetFriendlyPoolName);
}

void CRkDiagDass::SetIndex(const char* id, const char* chainIndex) {
  STORAGE_DIAG::FindOrAdd(m_entries, id, "CRkDiagDass::SetIndex").SetIndex(chainIndex);
}

std::string CRkDiagDass::GetIndex(const char* id) const {
  return STORAGE_DIAG::TextOf(m_entries, id, &CRkDiagDas::GetIndex);
}

RK_DIAG::DAS_STATE CRkDiagDass::GetPrevState(const char* id) const {
  const CRkDiagDas* entry = STORAGE_DIAG::Find(m_entries, id);
  return entry != nullptr ? entry->StateGetPrev() : RK_DIAG::DAS_STATE_UNSET;
}

int CRkDiagDass::Exists(const char* id) const { return STORAGE_DIAG::Find(m_entries, id) != nullptr ? 1 : 0; }

// Null is filtered out because it cannot serve as a key; an unknown id is simply not found.
void CRkDiagDass::Delete(const char* id) {
  if (id != nullptr) m_entries.erase(id);
}

unsigned int CRkDiagDass::GetCount() const { return static_cast<unsigned int>(m_entries.size()); }

// This and the DDas methods below forward to the class's own methods, so both sets of callers get
// the same answers.
int CRkDiagDass::DaInAlarm() const { return InAlarm(); }

void CRkDiagDass::DDasGetIds(std::vector<std::string>& ids) const { GetIds(ids); }

RK_DIAG::DAS_STATE CRkDiagDass::DDasGetState(const char* id) const { return GetState(id); }

RK_DIAG::DAS_STATE CRkDiagDass::DDasGetPrevState(const char* id) const { return GetPrevState(id); }

unsigned int CRkDiagDass::DDasGetCount() const { return GetCount(); }

// Takes no id: the name belongs to the whole diagnostic, not to an entry.
std::string CRkDiagDass::DDasGetFriendlyName() const { return GetFriendlyContext(); }

std::string CRkDiagDass::DDasGetFriendlyPoolName(const char* id) const { return GetFriendlyPoolName(id); }

std::string CRkDiagDass::DDasGetIndex(const char* id) const { return GetIndex(id); }

int CRkDiagDass::DasInAlarm(RK_DIAG::DAS_STATE state) const { return kTable.InAlarm(state) ? 1 : 0; }

// A stored entry without a state gives no basis for comparison, so its first state is not reported
// from here.
int CRkDiagDass::DasReportNeeded(const CRkDiagDas& stored, const CRkDiagDas& updated) const {
  if (stored.NeverSet()) return 0;
  // The stored state picks the row and the updated one the column. Stored 0 with updated 2
  // reports, as do 1 with 0 and 2 with 0, but 2 with 1 does not.
  return kTable.Reports(stored.StateGetCur(), updated.StateGetCur()) ? 1 : 0;
}
