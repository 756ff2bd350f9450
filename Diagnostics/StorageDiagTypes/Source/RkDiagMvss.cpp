// RkDiagMvss.cpp: the storage managers of a storage system with their alarm, report and message table.
#include "System/RkDiagMvss.h"

#include "DiagEntryList.h"
#include "StorageDiagCommon.h"
#include "System/ZtResult.h"

namespace {

// Tracks a set of managers by id, each entry with a current and a previous state, a name and a
// pool name, and derives alarm, message and the need to report from a state table. The setters go
// through one find-or-add helper, while the getters look an entry up and fall back to an unset
// state or to the text helper's answer. ReportNeeded compares the stored object with an updated
// one, first in the base class and then entry by entry. Shared templates walk the map and handle
// its XML, calling back into this class for single entries.
const char kSrc[] = "Source/RkDiagMvss";

// One row per state: in alarm, message order (0 none), then whether the
// stored state against each updated state 0 to 2 reports.
const RK_DIAG_TYPES::StateTable<3> kTable = {{
    {1, 1, 0, 0, 1},
    {0, 0, 1, 0, 1},
    {1, 2, 1, 0, 0},
}};

}  // namespace

CRkDiagMvs& CRkDiagMvs::operator=(const CRkDiagMvs& other) {
  if (&other == this) return *this;
  m_name = other.m_name;
  m_poolName = other.m_poolName;
  m_cur = other.m_cur;
  m_prev = other.m_prev;
  return *this;
}

// Both states and both texts must match, so entries in the same current state still differ if they
// reached it from different ones.
int CRkDiagMvs::operator==(const CRkDiagMvs& other) const {
  return m_cur == other.m_cur && m_prev == other.m_prev && m_name == other.m_name &&
                 m_poolName == other.m_poolName
             ? 1
             : 0;
}

int CRkDiagMvs::operator!=(const CRkDiagMvs& other) const { return operator==(other) ? 0 : 1; }

// The previous state moves only on a real change, so it names the last different state. With
// previous 0 and current 1, setting 1 alters nothing, while setting 2 gives previous 1 and current
// 2. The first state set on a cleared entry leaves the previous one unset. The return value is the
// state held before the call.
RK_DIAG::MVS_STATE CRkDiagMvs::SetState(RK_DIAG::MVS_STATE state) {
  const RK_DIAG::MVS_STATE old = m_cur;
  if (state != m_cur) {
    m_prev = m_cur;
    m_cur = state;
  }
  return old;
}

// The two names stay; only the states are reset.
void CRkDiagMvs::Clear() {
  m_cur = RK_DIAG::MVS_STATE_UNSET;
  m_prev = RK_DIAG::MVS_STATE_UNSET;
}

void CRkDiagMvs::SetFriendlyName(const char* name) {
  STORAGE_DIAG::StoreText(m_name, name, "pName", "CRkDiagMvss::SetFriendlyName", __LINE__, kSrc);
}

void CRkDiagMvs::SetFriendlyPoolName(const char* name) {
  STORAGE_DIAG::StoreText(m_poolName, name, "pName", "CRkDiagMvss::SetFriendlyPoolName", __LINE__, kSrc);
}

int CRkDiagMvs::ToXmlAux(XMLElement& entry) const {
  RK_DIAG_XML::Append(entry, "stateCur", std::to_string(static_cast<unsigned int>(m_cur)));
  RK_DIAG_XML::Append(entry, "statePrev", std::to_string(static_cast<unsigned int>(m_prev)));
  RK_DIAG_XML::Append(entry, "friendlyName", m_name);
  RK_DIAG_XML::Append(entry, "friendlyPoolName", m_poolName);
  return 1;
}

// No child is required and unknown ones are skipped. A state that cannot be read stops the walk
// and resets both states, while names already read stay.
int CRkDiagMvs::FromXmlAux(XMLElement& entry) {
  bool ok = true;
  RK_DIAG_XML::ForEachElement(entry, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == "stateCur" || name == "statePrev") {
      RK_INT32 value = 0;
      ok = RK_DIAG_XML::ReadInt32(child, value);
      // The conditional picks the member to write. Going through SetState instead would alter the
      // previous state as well and make the result depend on the order of the children.
      if (ok) (name == "stateCur" ? m_cur : m_prev) = static_cast<RK_DIAG::MVS_STATE>(value);
    } else if (name == "friendlyName") {
      m_name = child.GetElementValue();
    } else if (name == "friendlyPoolName") {
      m_poolName = child.GetElementValue();
    }
    return ok;
  });
  if (ok) return 1;
  Clear();
  return 0;
}

int CRkDiagMvs::ToXML(XMLElement& entry) const {
  return RK_DIAG_ENTRIES::Guarded([&] { return ToXmlAux(entry); });
}

// A state missing from the XML must end up unset, not keep its earlier value, so the states are
// cleared before reading.
int CRkDiagMvs::FromXML(XMLElement& entry) {
  Clear();
  return RK_DIAG_ENTRIES::Guarded([&] { return FromXmlAux(entry); });
}

CRkDiagMvss::CRkDiagMvss() { Clear(); }

// The bases start out empty, and operator= then copies the base part and the entries.
CRkDiagMvss::CRkDiagMvss(const CRkDiagMvss& other) : CRkDiagnostic(), IRkDiagAlarm(), IRkDiagMvss() {
  operator=(other);
}

CRkDiagMvss::~CRkDiagMvss() {}

E_RESULT CRkDiagMvss::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagAlarm, IRkDiagMvss>(*this, iid, out);
}

// This object is the stored side and other the updated one, which must be a CRkDiagMvss because
// the cast is unchecked. If the base class already asks for a report, the entries are not looked
// at. The pair callback uses the table's report columns, the single-entry callback its alarm
// column.
int CRkDiagMvss::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  return STORAGE_DIAG::ReportWalk(
             m_entries, static_cast<const CRkDiagMvss&>(other).m_entries,
             [this](const CRkDiagMvs& stored, const CRkDiagMvs& updated) {
               return MvssReportNeeded(stored, updated) != 0;
             },
             [this](const CRkDiagMvs& entry) { return MvsInAlarm(entry.GetState()) != 0; })
             ? 1
             : 0;
}

// Needs an argument of this same class. The base part is copied first, and an exception from
// copying the map leaves that part already changed.
void CRkDiagMvss::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  m_entries = static_cast<const CRkDiagMvss&>(other).m_entries;
}

// The table gives a message order to states 0 and 2, which have their own cases; anything else
// ends in the default message.
int CRkDiagMvss::GetMsg(CRkTextFm& text) const {
  text.Clear();
  switch (STORAGE_DIAG::MessageState(kTable, m_entries, [](const CRkDiagMvs& e) { return e.GetState(); })) {
    case 0:
      return STORAGE_DIAG::SetMsg<0x0300753B>(text);
    case 2:
      return STORAGE_DIAG::SetMsg<0x0300753C>(text);
    default:
      return STORAGE_DIAG::SetMsg<0x0100753A>(text);
  }
}

// Removes the entries altogether, names included, unlike an entry's own Clear.
void CRkDiagMvss::Clear() {
  CRkDiagnostic::Clear();
  m_entries.clear();
}

void CRkDiagMvss::OnReported() {
  for (auto& entry : m_entries) entry.second.SetState(entry.second.GetState());
}

int CRkDiagMvss::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  return STORAGE_DIAG::ToXmlEntries(
      m_entries, element, [](XMLElement& item, const CRkDiagMvs& entry) { return entry.ToXML(item) != 0; });
}

// The base part must be read successfully before any entries are; a failure in either makes the
// whole read return 0.
int CRkDiagMvss::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  return STORAGE_DIAG::ForEachEntries(element,
                                      [&](XMLElement& holder) { return FromXmlEntries(holder) != 0; })
             ? 1
             : 0;
}

int CRkDiagMvss::FromXmlEntries(XMLElement& entries) {
  return STORAGE_DIAG::ReadEntries(*this, m_entries, entries);
}

// A failed copy is not signalled, since exceptions end here; Assign lets them through.
CRkDiagMvss& CRkDiagMvss::operator=(const CRkDiagMvss& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagMvss::operator==(const CRkDiagMvss& other) const {
  return CRkDiagnostic::operator==(other) && STORAGE_DIAG::EqualEntries(m_entries, other.m_entries) ? 1 : 0;
}

int CRkDiagMvss::operator!=(const CRkDiagMvss& other) const { return operator==(other) ? 0 : 1; }

// One entry in an alarm state is enough, and an empty set is not in alarm.
int CRkDiagMvss::InAlarm() const {
  return STORAGE_DIAG::AnyEntry(m_entries, [this](const CRkDiagMvs& e) { return MvsInAlarm(e.GetState()); })
             ? 1
             : 0;
}

void CRkDiagMvss::GetIds(std::vector<std::string>& ids) const { STORAGE_DIAG::GetIds(m_entries, ids); }

// Setters use this helper, so the first call for an unknown id creates its entry. Getters must not
// use it, or a mere query would add entries.
CRkDiagMvs& CRkDiagMvss::Entry(const char* id) {
  return STORAGE_DIAG::FindOrAdd(m_entries, id, "CRkDiagMvss");
}

RK_DIAG::MVS_STATE CRkDiagMvss::SetState(const char* id, RK_DIAG::MVS_STATE state) {
  return Entry(id).SetState(state);
}

// Unset is returned both for an unknown id and for an entry without a state; ask Exists to tell
// them apart.
RK_DIAG::MVS_STATE CRkDiagMvss::GetState(const char* id) const {
  const CRkDiagMvs* entry = STORAGE_DIAG::Find(m_entries, id);
  return entry != nullptr ? entry->GetState() : RK_DIAG::MVS_STATE_UNSET;
}

void CRkDiagMvss::SetFriendlyName(const char* id, const char* name) { Entry(id).SetFriendlyName(name); }

std::string CRkDiagMvss::GetFriendlyName(const char* id) const {
  return STORAGE_DIAG::TextOf(m_entries, id, &CRkDiagMvs::GetFriendlyName);
}

// May add an entry that has a pool name but no state yet; GetCount and GetIds include it.
void CRkDiagMvss::SetFriendlyPoolName(const char* id, const char* name) {
  Entry(id).SetFriendlyPoolName(name);
}

std::string CRkDiagMvss::GetFriendlyPoolName(const char* id) const {
  return STORAGE_DIAG::TextOf(m_entries, id, &CRkDiagMvs::GetFriendlyPoolName);
}

// Unset can mean that the id is unknown or that the entry has had only one state so far.
RK_DIAG::MVS_STATE CRkDiagMvss::GetPrevState(const char* id) const {
  const CRkDiagMvs* entry = STORAGE_DIAG::Find(m_entries, id);
  return entry != nullptr ? entry->GetPrevState() : RK_DIAG::MVS_STATE_UNSET;
}

int CRkDiagMvss::Exists(const char* id) const { return STORAGE_DIAG::Find(m_entries, id) != nullptr ? 1 : 0; }

// A null id is ignored because it cannot form a key, and deleting an unknown id changes nothing.
void CRkDiagMvss::Delete(const char* id) {
  if (id != nullptr) m_entries.erase(id);
}

unsigned int CRkDiagMvss::GetCount() const { return static_cast<unsigned int>(m_entries.size()); }

// The alarm interface and the DMvss methods below add no logic of their own, so a change to the
// methods they call reaches interface callers too.
int CRkDiagMvss::DaInAlarm() const { return InAlarm(); }

void CRkDiagMvss::DMvssGetIds(std::vector<std::string>& ids) const { GetIds(ids); }

RK_DIAG::MVS_STATE CRkDiagMvss::DMvssGetState(const char* id) const { return GetState(id); }

RK_DIAG::MVS_STATE CRkDiagMvss::DMvssGetPrevState(const char* id) const { return GetPrevState(id); }

unsigned int CRkDiagMvss::DMvssGetCount() const { return GetCount(); }

std::string CRkDiagMvss::DMvssGetFriendlyName(const char* id) const { return GetFriendlyName(id); }

std::string CRkDiagMvss::DMvssGetFriendlyPoolName(const char* id) const { return GetFriendlyPoolName(id); }

int CRkDiagMvss::MvsInAlarm(RK_DIAG::MVS_STATE state) const { return kTable.InAlarm(state) ? 1 : 0; }

int CRkDiagMvss::MvssReportNeeded(const CRkDiagMvs& stored, const CRkDiagMvs& updated) const {
  // Both states have to be unset for an entry to count as having no history. One that was set to 1
  // and then back to unset still has previous 1, so it goes on to the table.
  if (stored.GetState() == RK_DIAG::MVS_STATE_UNSET && stored.GetPrevState() == RK_DIAG::MVS_STATE_UNSET)
    return 0;
  // Row by stored state, column by updated state: stored 1 with updated 0 or 2 reports, 2 with 0
  // reports, and 2 with 1 does not. Equal states do not report.
  return kTable.Reports(stored.GetState(), updated.GetState()) ? 1 : 0;
}
