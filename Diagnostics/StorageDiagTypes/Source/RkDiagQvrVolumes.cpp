// RkDiagQvrVolumes.cpp: the volumes of a storage device, owned by handle, with their alarm, report and
// message table.
#include "System/RkDiagQvrVolumes.h"

#include "DiagEntryList.h"
#include "StorageDiagCommon.h"
#include "System/ZtResult.h"

#include <memory>

namespace {

const char kSrc[] = "Source/RkDiagQvrVolumes";

// One row per state: in alarm, message order (0 none), then whether the
// own state against each other state 0 to 2 reports.
const RK_DIAG_TYPES::StateTable<3> kTable = {{
    {0, 0, 0, 1, 1},
    {1, 1, 1, 0, 1},
    {1, 2, 1, 1, 0},
}};

typedef std::unique_ptr<CRkDiagQvrVolume> Owned;

}  // namespace

CRkDiagQvrVolume& CRkDiagQvrVolume::operator=(const CRkDiagQvrVolume& other) {
  if (&other == this) return *this;
  Clear();
  try {
    SetId(other.m_id.c_str());
  } catch (...) {
    Clear();
    throw;
  }
  m_cur = other.m_cur;
  m_prev = other.m_prev;
  m_set = other.m_set;
  return *this;
}

int CRkDiagQvrVolume::operator==(const CRkDiagQvrVolume& other) const {
  return m_cur == other.m_cur && m_prev == other.m_prev && m_id == other.m_id ? 1 : 0;
}

int CRkDiagQvrVolume::operator!=(const CRkDiagQvrVolume& other) const { return operator==(other) ? 0 : 1; }

void CRkDiagQvrVolume::SetId(const char* id) {
  STORAGE_DIAG::StoreText(m_id, id, "pId", "CRkDiagQvrVolume::SetId", __LINE__, kSrc);
}

RK_DIAG::QVR_VOLUME_STATE CRkDiagQvrVolume::SetState(RK_DIAG::QVR_VOLUME_STATE state) {
  const RK_DIAG::QVR_VOLUME_STATE old = m_cur;
  if (m_set) {
    m_prev = m_cur;
  } else {
    m_prev = state;
    m_set = state != RK_DIAG::QVR_VOLUME_UNSET;
  }
  m_cur = state;
  return old;
}

int CRkDiagQvrVolume::ToXML(XMLElement& entry) const {
  return RK_DIAG_ENTRIES::Guarded([&] { return ToXmlAux(entry); });
}

int CRkDiagQvrVolume::FromXML(XMLElement& entry) {
  Clear();
  return RK_DIAG_ENTRIES::Guarded([&] { return FromXmlAux(entry); });
}

void CRkDiagQvrVolume::Clear() {
  m_cur = RK_DIAG::QVR_VOLUME_UNSET;
  m_prev = RK_DIAG::QVR_VOLUME_UNSET;
  m_set = false;
}

int CRkDiagQvrVolume::ToXmlAux(XMLElement& entry) const {
  RK_DIAG_XML::Append(entry, "id", m_id);
  if (m_cur != RK_DIAG::QVR_VOLUME_UNSET)
    RK_DIAG_XML::Append(entry, "stateCur", std::to_string(static_cast<unsigned int>(m_cur)));
  if (m_prev != RK_DIAG::QVR_VOLUME_UNSET)
    RK_DIAG_XML::Append(entry, "statePrev", std::to_string(static_cast<unsigned int>(m_prev)));
  return 1;
}

int CRkDiagQvrVolume::FromXmlAux(XMLElement& entry) {
  bool ok = true;
  RK_DIAG_XML::ForEachElement(entry, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == "id") {
      m_id = child.GetElementValue();
    } else if (name == "stateCur" || name == "statePrev") {
      int value = 0;
      ok = STORAGE_DIAG::ReadClampedInt32(child, value);
      if (ok) {
        (name == "stateCur" ? m_cur : m_prev) = static_cast<RK_DIAG::QVR_VOLUME_STATE>(value);
        m_set = true;
      }
    }
    return ok;
  });
  if (ok) return 1;
  Clear();
  return 0;
}

CRkDiagQvrVolumes::CRkDiagQvrVolumes() { Clear(); }

CRkDiagQvrVolumes::CRkDiagQvrVolumes(const CRkDiagQvrVolumes& other)
    : CRkDiagnostic(), IRkDiagAlarm(), IRkDiagQvrVolumes() {
  operator=(other);
}

CRkDiagQvrVolumes::~CRkDiagQvrVolumes() { ClearVolumes(); }

E_RESULT CRkDiagQvrVolumes::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagAlarm, IRkDiagQvrVolumes>(*this, iid, out);
}

int CRkDiagQvrVolumes::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  const auto& theirs = static_cast<const CRkDiagQvrVolumes&>(other).m_volumes;
  const CRkDiagQvrVolume fresh;
  for (const CRkDiagQvrVolume* mine : m_volumes) {
    const auto it = theirs.find(mine->GetId());
    if (IsReportNeeded(*mine, it == theirs.end() ? fresh : **it)) return 1;
  }
  for (const CRkDiagQvrVolume* volume : theirs)
    if (m_volumes.count(volume->GetId()) == 0 && IsInAlarm(volume->GetState())) return 1;
  return 0;
}

void CRkDiagQvrVolumes::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  ClearVolumes();
  for (const CRkDiagQvrVolume* volume : static_cast<const CRkDiagQvrVolumes&>(other).m_volumes) {
    Owned copy(AllocVolume());
    try {
      *copy = *volume;
      if (Insert(copy.get())) static_cast<void>(copy.release());
    } catch (const CRkException&) {
      throw;
    } catch (...) {
      RkThrowStdException(__LINE__, kSrc);
    }
  }
}

int CRkDiagQvrVolumes::GetMsg(CRkTextFm& text) const {
  text.Clear();
  for (int order = 1;; ++order) {
    const int state = kTable.StateOfPriority(order);
    if (state < 0) return STORAGE_DIAG::SetMsg<0x01007538>(text);
    for (const CRkDiagQvrVolume* volume : m_volumes) {
      if (volume->GetState() != state) continue;
      // Volumes never set have no text of their own.
      return state == RK_DIAG::QVR_VOLUME_FAILED ? STORAGE_DIAG::SetMsg<0x03007539>(text) : 0;
    }
  }
}

void CRkDiagQvrVolumes::Clear() {
  CRkDiagnostic::Clear();
  ClearVolumes();
}

void CRkDiagQvrVolumes::OnReported() {
  for (CRkDiagQvrVolume* volume : m_volumes) volume->SetState(volume->GetState());
}

int CRkDiagQvrVolumes::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  if (m_volumes.empty()) return 1;
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement holder;
  holder.Create(doc, "entries", nullptr);
  for (const CRkDiagQvrVolume* volume : m_volumes) {
    XMLElement item;
    RK_DIAG_XML::Append(holder, "entry", nullptr, item);
    if (!volume->ToXML(item)) return 0;
  }
  element.AppendElement(holder);
  return 1;
}

int CRkDiagQvrVolumes::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  return STORAGE_DIAG::ForEachEntries(element,
                                      [&](XMLElement& holder) { return FromXmlEntries(holder) != 0; })
             ? 1
             : 0;
}

int CRkDiagQvrVolumes::FromXmlEntries(XMLElement& entries) {
  bool ok = true;
  RK_DIAG_XML::ForEachElement(entries, [&](XMLElement& item) {
    if (item.GetLocalName() != "entry") return true;
    Owned volume(AllocVolume());
    ok = volume->FromXML(item) != 0;
    // The first volume of an id wins; a later one is dropped.
    if (ok && Insert(volume.get())) static_cast<void>(volume.release());
    return ok;
  });
  return ok ? 1 : 0;
}

CRkDiagQvrVolumes& CRkDiagQvrVolumes::operator=(const CRkDiagQvrVolumes& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagQvrVolumes::operator==(const CRkDiagQvrVolumes& other) const {
  if (!CRkDiagnostic::operator==(other) || m_volumes.size() != other.m_volumes.size()) return 0;
  for (const CRkDiagQvrVolume* volume : m_volumes) {
    const auto it = other.m_volumes.find(volume->GetId());
    if (it == other.m_volumes.end() || **it != *volume) return 0;
  }
  return 1;
}

int CRkDiagQvrVolumes::operator!=(const CRkDiagQvrVolumes& other) const { return operator==(other) ? 0 : 1; }

int CRkDiagQvrVolumes::InAlarm() const {
  for (const CRkDiagQvrVolume* volume : m_volumes)
    if (IsInAlarm(volume->GetState())) return 1;
  return 0;
}

void CRkDiagQvrVolumes::GetHandles(std::vector<void*>& handles) {
  try {
    for (CRkDiagQvrVolume* volume : m_volumes) handles.push_back(volume);
  } catch (...) {
    RkThrowStdException(__LINE__, kSrc);
  }
}

void* CRkDiagQvrVolumes::Get(const char* id) {
  void* existing = GetExisting(id);
  if (existing != nullptr) return existing;
  Owned volume(AllocVolume());
  volume->SetId(id);
  try {
    Insert(volume.get());
  } catch (...) {
    RkThrowStdException(__LINE__, kSrc);
  }
  return volume.release();
}

void* CRkDiagQvrVolumes::GetExisting(const char* id) {
  if (id == nullptr) RkThrowInvalidArg("pId", "CRkDiagQvrVolume::SetId", __LINE__, kSrc);
  const auto it = m_volumes.find(std::string(id));
  return it == m_volumes.end() ? nullptr : *it;
}

std::string& CRkDiagQvrVolumes::GetId(void* handle, std::string& id) const {
  const CRkDiagQvrVolume* volume = Held(handle);
  try {
    if (volume != nullptr) {
      id = volume->GetId();
    } else {
      id.clear();
    }
  } catch (...) {
    RkThrowStdException(__LINE__, kSrc);
  }
  return id;
}

RK_DIAG::QVR_VOLUME_STATE CRkDiagQvrVolumes::SetState(void* handle, RK_DIAG::QVR_VOLUME_STATE state) {
  CRkDiagQvrVolume* volume = Held(handle);
  return volume != nullptr ? volume->SetState(state) : RK_DIAG::QVR_VOLUME_UNSET;
}

RK_DIAG::QVR_VOLUME_STATE CRkDiagQvrVolumes::GetState(void* handle) const {
  const CRkDiagQvrVolume* volume = Held(handle);
  return volume != nullptr ? volume->GetState() : RK_DIAG::QVR_VOLUME_UNSET;
}

RK_DIAG::QVR_VOLUME_STATE CRkDiagQvrVolumes::GetPrevState(void* handle) const {
  const CRkDiagQvrVolume* volume = Held(handle);
  return volume != nullptr ? volume->GetPrevState() : RK_DIAG::QVR_VOLUME_UNSET;
}

unsigned int CRkDiagQvrVolumes::GetCount() const { return static_cast<unsigned int>(m_volumes.size()); }

int CRkDiagQvrVolumes::Delete(void* handle) {
  CRkDiagQvrVolume* volume = Held(handle);
  if (volume == nullptr) return 0;
  m_volumes.erase(volume);
  m_handles.erase(volume);
  delete volume;
  return 1;
}

int CRkDiagQvrVolumes::Delete(const char* id) { return Delete(GetExisting(id)); }

CRkDiagQvrVolume* CRkDiagQvrVolumes::AllocVolume() {
  try {
    return new CRkDiagQvrVolume();
  } catch (...) {
    RkThrowAllocFailed(sizeof(CRkDiagQvrVolume), "CRkDiagQvrVolume", __LINE__, kSrc);
  }
}

void CRkDiagQvrVolumes::ClearVolumes() {
  for (CRkDiagQvrVolume* volume : m_volumes) delete volume;
  m_volumes.clear();
  m_handles.clear();
}

int CRkDiagQvrVolumes::DaInAlarm() const { return InAlarm(); }

void CRkDiagQvrVolumes::DnvGetHandles(std::vector<void*>& handles) { GetHandles(handles); }

std::string& CRkDiagQvrVolumes::DnvGetId(void* handle, std::string& id) const { return GetId(handle, id); }

RK_DIAG::QVR_VOLUME_STATE CRkDiagQvrVolumes::DnvGetState(void* handle) const { return GetState(handle); }

RK_DIAG::QVR_VOLUME_STATE CRkDiagQvrVolumes::DnvGetPrevState(void* handle) const {
  return GetPrevState(handle);
}

unsigned int CRkDiagQvrVolumes::DnvGetCount() const { return GetCount(); }

int CRkDiagQvrVolumes::IsInAlarm(RK_DIAG::QVR_VOLUME_STATE state) const {
  return kTable.InAlarm(state) ? 1 : 0;
}

int CRkDiagQvrVolumes::IsReportNeeded(const CRkDiagQvrVolume& mine, const CRkDiagQvrVolume& theirs) const {
  if (mine.GetId() != theirs.GetId()) return 1;
  if (mine.NeverSet()) return 0;
  return kTable.Reports(mine.GetState(), theirs.GetState()) ? 1 : 0;
}

CRkDiagQvrVolume* CRkDiagQvrVolumes::Held(void* handle) const {
  return handle != nullptr && m_handles.count(handle) != 0 ? static_cast<CRkDiagQvrVolume*>(handle) : nullptr;
}

bool CRkDiagQvrVolumes::Insert(CRkDiagQvrVolume* volume) {
  if (!m_volumes.insert(volume).second) return false;
  try {
    m_handles.insert(volume);
  } catch (...) {
    m_volumes.erase(volume);
    throw;
  }
  return true;
}
