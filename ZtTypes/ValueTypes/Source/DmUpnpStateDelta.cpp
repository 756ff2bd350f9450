// DmUpnpStateDelta.cpp: merging, walking, writing (whole or bounded) and reading registry state
// deltas.
#include "System/DmUpnpStateDelta.h"

#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtResult.h"
#include "TypesXml.h"

using namespace DM_DEVICE_REGISTRY_SERVICE;

namespace {

const char kSrc[] = "Source/DmUpnpStateDelta";

#define N DM_US_NONE
#define I DM_US_INVALID
#define ON DM_US_ONLINE
#define OFF DM_US_OFFLINE
#define OOS DM_US_OUT_OF_SYNC

}  // namespace

/// Pending state (row) merged with a new state (column); INVALID: the two
/// cancel each other.
const DM_UPNP_STATE g_dmUpnpStateMap[6][6] = {
    /* NONE        */ {I, I, ON, OFF, OOS, I},
    /* INIT_SYNC   */ {I, I, I, I, I, I},
    /* ONLINE      */ {I, I, ON, I, OOS, I},
    /* OFFLINE     */ {I, I, I, OFF, OOS, I},
    /* OUT_OF_SYNC */ {I, I, ON, OFF, OOS, I},
    /* INVALID     */ {I, I, I, I, I, I},
};

#undef N
#undef I
#undef ON
#undef OFF
#undef OOS

namespace {

bool IsNewState(DM_UPNP_STATE s) { return s == DM_US_ONLINE || s == DM_US_OFFLINE || s == DM_US_OUT_OF_SYNC; }

// Merges `s` into `entry`; true when the entry now carries nothing and must
// go. `hasServices` keeps a cancelled device entry alive for its services.
bool MergeState(CDmUpnpItemStateDelta& entry, DM_UPNP_STATE s, bool hasServices) {
  const DM_UPNP_STATE pending = entry.GetDelta();
  // A pending value outside the table (only a caller's SetDelta can put one
  // there) is treated as no pending state rather than read past the table.
  const bool known = pending >= DM_US_NONE && pending < DM_US_INVALID;
  const DM_UPNP_STATE merged = known ? g_dmUpnpStateMap[pending][s] : s;
  if (merged != DM_US_INVALID) {
    entry.SetDelta(merged);
    return false;
  }
  if (entry.GetDisableCancel() != 0) {
    entry.SetDelta(s);
    return false;
  }
  if (entry.GetAttrChange() != 0 || hasServices) {
    entry.SetDelta(DM_US_NONE);
    return false;
  }
  return true;
}

// One position in `h`: a block that already has room is used again.
template <class It>
It* PositionIn(CZtMemRef<It, 0>& h, const char* what) {
  It* position = h.Alloc(1);
  if (position == nullptr) {
    const std::string size = std::to_string(sizeof(It));
    RkThrow<0x23007533>(ZT_RESULT::kAllocFailed, "System/MsgSystemGen", __LINE__, kSrc, size.c_str(), what);
  }
  return position;
}

// The length the XML layer prints for `element`: ixml's text with its line
// breaks, which is what travels. The limit of a bounded write is a hard one,
// so the printed text is measured rather than estimated.
unsigned int PrintedLength(XMLElement& element) {
  std::string text;
  text << element;
  return static_cast<unsigned int>(text.size());
}

XMLElement NewElement(XMLElement& parent, const char* name) {
  XMLDocument doc;
  parent.GetDocument(doc);
  XMLElement element;
  element.Create(doc, name, nullptr);
  return element;
}

}  // namespace

// ---------------------------------------------------------------------------
// CDmUpnpItemStateDelta

CDmUpnpItemStateDelta::CDmUpnpItemStateDelta() : m_delta(DM_US_INVALID), m_attrChange(0), m_disableCancel(0) {
  Clear();
}

CDmUpnpItemStateDelta::CDmUpnpItemStateDelta(const CDmUpnpItemStateDelta& other)
    : m_delta(DM_US_INVALID), m_attrChange(0), m_disableCancel(0) {
  operator=(other);
}

CDmUpnpItemStateDelta::~CDmUpnpItemStateDelta() {}

CRkGuid CDmUpnpItemStateDelta::ObjGuid() const { return CDmUpnpStateDelta::Guid(); }

CDmUpnpItemStateDelta& CDmUpnpItemStateDelta::operator=(const CDmUpnpItemStateDelta& other) {
  if (this != &other) {
    m_id = other.m_id;
    m_delta = other.m_delta;
    m_attrChange = other.m_attrChange;
    m_disableCancel = other.m_disableCancel;
  }
  return *this;
}

int CDmUpnpItemStateDelta::operator<(const CDmUpnpItemStateDelta& other) const {
  return m_id.compare(other.m_id) < 0 ? 1 : 0;
}

void CDmUpnpItemStateDelta::SetId(const std::string& id) { m_id = id; }
const std::string& CDmUpnpItemStateDelta::GetId() const { return m_id; }
void CDmUpnpItemStateDelta::SetDelta(DM_UPNP_STATE state) { m_delta = state; }
CDmUpnpItemStateDelta::DM_UPNP_STATE CDmUpnpItemStateDelta::GetDelta() const { return m_delta; }
void CDmUpnpItemStateDelta::SetAttrChange(int on) { m_attrChange = on; }
int CDmUpnpItemStateDelta::GetAttrChange() const { return m_attrChange; }
void CDmUpnpItemStateDelta::SetDisableCancel(int on) { m_disableCancel = on; }
int CDmUpnpItemStateDelta::GetDisableCancel() const { return m_disableCancel; }

void CDmUpnpItemStateDelta::Clear() {
  m_id.clear();
  m_delta = DM_US_INVALID;
  m_attrChange = 0;
  m_disableCancel = 0;
}

int CDmUpnpItemStateDelta::ToXml(XMLElement& element) {
  try {
    return ToXmlAux(element);
  } catch (...) {
    return 0;
  }
}

int CDmUpnpItemStateDelta::FromXml(XMLElement& element) {
  try {
    return FromXmlAux(element);
  } catch (...) {
    return 0;
  }
}

int CDmUpnpItemStateDelta::ToXmlAux(XMLElement& element) {
  TYPES_XML::Append(element, "id", m_id);
  if (IsNewState(m_delta)) TYPES_XML::Append(element, "state", TYPES_XML::Signed(static_cast<int>(m_delta)));
  if (m_attrChange != 0) TYPES_XML::Append(element, "attrChange", nullptr);
  if (m_disableCancel != 0) TYPES_XML::Append(element, "disableCancel", nullptr);
  return 1;
}

int CDmUpnpItemStateDelta::FromXmlAux(XMLElement& element) {
  CDmUpnpItemStateDelta::Clear();
  XMLElement child;
  if (element.GetFirstElement(child) == 0) return 0;
  for (int more = 1; more != 0;) {
    const std::string name = TYPES_XML::Name(child);
    if (name == "id") {
      if (!m_id.empty()) return 0;
      m_id = child.GetElementValue();
    } else if (name == "state") {
      if (m_delta != DM_US_INVALID) return 0;
      // The leading number, as strtol reads it: "3abc" is 3, "" is 0.
      const std::string text = child.GetElementValue();
      const int value = TYPES_XML::LenientNumber(text.c_str());
      if (value != DM_US_NONE && value != DM_US_ONLINE && value != DM_US_OFFLINE &&
          value != DM_US_OUT_OF_SYNC)
        return 0;
      m_delta = static_cast<DM_UPNP_STATE>(value);
    } else if (name == "attrChange") {
      m_attrChange = 1;
    } else if (name == "disableCancel") {
      m_disableCancel = 1;
    }
    more = element.GetNextElement(child, child);
  }
  return m_id.empty() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// CDmUpnpDvcStateDelta

CDmUpnpDvcStateDelta::CDmUpnpDvcStateDelta() {}

CDmUpnpDvcStateDelta::CDmUpnpDvcStateDelta(const CDmUpnpDvcStateDelta& other) : CDmUpnpItemStateDelta() {
  operator=(other);
}

CDmUpnpDvcStateDelta::~CDmUpnpDvcStateDelta() {}

CDmUpnpDvcStateDelta& CDmUpnpDvcStateDelta::operator=(const CDmUpnpDvcStateDelta& other) {
  if (this != &other) {
    CDmUpnpItemStateDelta::operator=(other);
    m_services = other.m_services;
  }
  return *this;
}

void CDmUpnpDvcStateDelta::Clear() {
  CDmUpnpItemStateDelta::Clear();
  m_services.clear();
}

CDmUpnpItemStateDelta* CDmUpnpDvcStateDelta::SvcGet(const std::string& svcId, int findOnly) {
  SERVICES::iterator it = m_services.find(svcId);
  if (it != m_services.end()) return &it->second;
  if (findOnly != 0) return nullptr;
  CDmUpnpItemStateDelta& entry = m_services[svcId];
  entry.SetId(svcId);
  return &entry;
}

int CDmUpnpDvcStateDelta::SvcSet(const std::string& svcId, DM_UPNP_STATE state) {
  if (!IsNewState(state)) return 1;
  CDmUpnpItemStateDelta* entry = SvcGet(svcId, 0);
  if (!MergeState(*entry, state, false)) return 1;
  m_services.erase(svcId);
  return m_services.empty() ? 0 : 1;
}

int CDmUpnpDvcStateDelta::SvcSetAttrChange(const std::string& svcId, int on) {
  CDmUpnpItemStateDelta* entry = SvcGet(svcId, on == 0 ? 1 : 0);
  if (entry == nullptr) return m_services.empty() ? 0 : 1;
  if (entry->GetDelta() == DM_US_INVALID) {
    entry->SetDelta(DM_US_NONE);
    entry->SetAttrChange(on);
    return 1;
  }
  if (entry->GetDelta() != DM_US_NONE) {
    entry->SetAttrChange(on);
    return 1;
  }
  // A service with no state change carries only its mark: without it, it goes.
  if (on == 0) m_services.erase(svcId);
  return m_services.empty() ? 0 : 1;
}

void CDmUpnpDvcStateDelta::SvcSetDisableCancel(const std::string& svcId, int on) {
  CDmUpnpItemStateDelta* entry = SvcGet(svcId, 1);
  if (entry != nullptr) entry->SetDisableCancel(on);
}

int CDmUpnpDvcStateDelta::SvcGetCount() const { return static_cast<int>(m_services.size()); }

const CDmUpnpItemStateDelta* CDmUpnpDvcStateDelta::SvcGetFirst(
    CZtMemRef<SERVICES::const_iterator, 0>& h) const {
  if (m_services.empty()) return nullptr;
  SERVICES::const_iterator* position = PositionIn(h, "SERVICES::const_iterator");
  *position = m_services.begin();
  return &(*position)->second;
}

const CDmUpnpItemStateDelta* CDmUpnpDvcStateDelta::SvcGetNext(
    CZtMemRef<SERVICES::const_iterator, 0>& h) const {
  SERVICES::const_iterator* position = h.Ptr();
  if (position == nullptr || *position == m_services.end()) return nullptr;
  ++*position;
  return *position == m_services.end() ? nullptr : &(*position)->second;
}

int CDmUpnpDvcStateDelta::ToXml(XMLElement& element) {
  try {
    return ToXmlAux(element);
  } catch (...) {
    return 0;
  }
}

int CDmUpnpDvcStateDelta::FromXml(XMLElement& element) {
  try {
    return FromXmlAux(element);
  } catch (...) {
    return 0;
  }
}

int CDmUpnpDvcStateDelta::ToXmlAux(XMLElement& element) {
  if (CDmUpnpItemStateDelta::ToXml(element) == 0) return 0;
  if (m_services.empty()) return 1;
  int result = 1;
  XMLElement services = NewElement(element, "services");
  for (auto& entry : m_services) {
    XMLElement service = NewElement(element, "service");
    if (entry.second.ToXml(service) == 1) {
      services.AppendElement(service);
    } else {
      result = 0;
    }
  }
  element.AppendElement(services);
  return result;
}

int CDmUpnpDvcStateDelta::FromXmlAux(XMLElement& element) {
  Clear();
  XMLElement child;
  if (element.GetFirstElement(child) == 0) return 0;
  if (CDmUpnpItemStateDelta::FromXml(element) == 0) return 0;
  if (GetDelta() == DM_US_INVALID) SetDelta(DM_US_NONE);
  for (int more = 1; more != 0;) {
    if (TYPES_XML::Name(child) == "services" && FromXmlServices(child) == 0) return 0;
    more = element.GetNextElement(child, child);
  }
  return (!m_services.empty() || GetDelta() != DM_US_NONE || GetAttrChange() != 0) ? 1 : 0;
}

int CDmUpnpDvcStateDelta::FromXmlServices(XMLElement& element) {
  XMLElement child;
  if (element.GetFirstElement(child) == 0) return 0;
  int result = 1;
  for (int more = 1; more != 0;) {
    if (TYPES_XML::Name(child) == "service") {
      CDmUpnpItemStateDelta read;
      if (read.FromXml(child) == 0) {
        result = 0;
      } else {
        const DM_UPNP_STATE state = read.GetDelta() == DM_US_INVALID ? DM_US_NONE : read.GetDelta();
        // Through the set operations, so that repeated services merge or
        // cancel as separate changes would.
        if (state != DM_US_NONE) SvcSet(read.GetId(), state);
        SvcSetAttrChange(read.GetId(), read.GetAttrChange());
        if (read.GetDisableCancel() != 0) SvcSetDisableCancel(read.GetId(), 1);
      }
    }
    more = element.GetNextElement(child, child);
  }
  return result;
}

// ---------------------------------------------------------------------------
// CDmUpnpStateDelta

CDmUpnpStateDelta::CDmUpnpStateDelta() : m_seqNum(0), m_xmlTransferMaxLen(0), m_xmlTransferSent(nullptr) {}

CDmUpnpStateDelta::CDmUpnpStateDelta(const CDmUpnpStateDelta& other)
    : Zentorr<DynamicRef<MultiLock>>(),
      IXMLSerializable(other),
      m_seqNum(0),
      m_xmlTransferMaxLen(0),
      m_xmlTransferSent(nullptr) {
  operator=(other);
}

CDmUpnpStateDelta::~CDmUpnpStateDelta() {}

CDmUpnpStateDelta& CDmUpnpStateDelta::operator=(const CDmUpnpStateDelta& other) {
  if (this != &other) {
    m_seqNum = other.m_seqNum;
    m_devices = other.m_devices;
  }
  return *this;
}

int CDmUpnpStateDelta::IsEmpty() const { return m_devices.empty() ? 1 : 0; }
void CDmUpnpStateDelta::SetSeqNum(int seqNum) { m_seqNum = seqNum; }
int CDmUpnpStateDelta::GetSeqNum() const { return m_seqNum; }
int CDmUpnpStateDelta::DvcCount() const { return static_cast<int>(m_devices.size()); }

void CDmUpnpStateDelta::Clear() {
  m_seqNum = 0;
  m_devices.clear();
  m_xmlTransferMaxLen = 0;
  m_xmlTransferSent = nullptr;
}

CDmUpnpDvcStateDelta* CDmUpnpStateDelta::DvcGet(const std::string& udn, int findOnly) {
  DEVICES::iterator it = m_devices.find(udn);
  if (it != m_devices.end()) return &it->second;
  if (findOnly != 0) return nullptr;
  CDmUpnpDvcStateDelta& entry = m_devices[udn];
  entry.SetId(udn);
  return &entry;
}

void CDmUpnpStateDelta::DvcSet(const std::string& udn, DM_UPNP_STATE state) {
  if (!IsNewState(state)) return;
  CDmUpnpDvcStateDelta* entry = DvcGet(udn, 0);
  if (MergeState(*entry, state, entry->SvcGetCount() != 0)) m_devices.erase(udn);
}

void CDmUpnpStateDelta::DvcSetAttrChange(const std::string& udn, int on) {
  CDmUpnpDvcStateDelta* entry = DvcGet(udn, on == 0 ? 1 : 0);
  if (entry == nullptr) return;
  if (entry->GetDelta() == DM_US_INVALID) {
    entry->SetDelta(DM_US_NONE);
    entry->SetAttrChange(on);
  } else if (entry->GetDelta() != DM_US_NONE || entry->SvcGetCount() != 0) {
    entry->SetAttrChange(on);
  } else if (on == 0) {
    m_devices.erase(udn);
  }
}

void CDmUpnpStateDelta::DvcSetDisableCancel(const std::string& udn, int on) {
  CDmUpnpDvcStateDelta* entry = DvcGet(udn, 1);
  if (entry != nullptr) entry->SetDisableCancel(on);
}

void CDmUpnpStateDelta::SvcSet(const std::string& udn, const std::string& svcId, DM_UPNP_STATE state) {
  if (!IsNewState(state)) return;
  CDmUpnpDvcStateDelta* entry = DvcGet(udn, 0);
  const int left = entry->SvcSet(svcId, state);
  if (left != 0) {
    if (entry->GetDelta() == DM_US_INVALID) entry->SetDelta(DM_US_NONE);
  } else if (entry->GetDelta() == DM_US_NONE && entry->GetAttrChange() == 0) {
    m_devices.erase(udn);
  }
}

void CDmUpnpStateDelta::SvcSetAttrChange(const std::string& udn, const std::string& svcId, int on) {
  CDmUpnpDvcStateDelta* entry = DvcGet(udn, on == 0 ? 1 : 0);
  if (entry == nullptr) return;
  const int left = entry->SvcSetAttrChange(svcId, on);
  if (left != 0) {
    if (entry->GetDelta() == DM_US_INVALID) entry->SetDelta(DM_US_NONE);
  } else if (entry->GetDelta() == DM_US_NONE && entry->GetAttrChange() == 0) {
    m_devices.erase(udn);
  }
}

void CDmUpnpStateDelta::SvcSetDisableCancel(const std::string& udn, const std::string& svcId, int on) {
  CDmUpnpDvcStateDelta* entry = DvcGet(udn, 1);
  if (entry != nullptr) entry->SvcSetDisableCancel(svcId, on);
}

const CDmUpnpDvcStateDelta* CDmUpnpStateDelta::DvcGetFirst(CZtMemRef<DEVICES::const_iterator, 0>& h) const {
  if (m_devices.empty()) return nullptr;
  DEVICES::const_iterator* position = PositionIn(h, "DEVICES::const_iterator");
  *position = m_devices.begin();
  return &(*position)->second;
}

const CDmUpnpDvcStateDelta* CDmUpnpStateDelta::DvcGetNext(CZtMemRef<DEVICES::const_iterator, 0>& h) const {
  DEVICES::const_iterator* position = h.Ptr();
  if (position == nullptr || *position == m_devices.end()) return nullptr;
  ++*position;
  return *position == m_devices.end() ? nullptr : &(*position)->second;
}

void CDmUpnpStateDelta::Apply(const CDmUpnpStateDelta& other) {
  // Merging a delta into itself would walk the map it changes: walk a copy.
  DEVICES copy;
  const DEVICES* source = &other.m_devices;
  if (&other == this) {
    copy = m_devices;
    source = &copy;
  }
  CZtMemRef<CDmUpnpDvcStateDelta::SERVICES::const_iterator, 0> h;
  for (const auto& device : *source) {
    const CDmUpnpDvcStateDelta& d = device.second;
    const std::string& udn = d.GetId();
    if (d.GetDelta() != DM_US_NONE) DvcSet(udn, d.GetDelta());
    if (d.GetAttrChange() != 0) DvcSetAttrChange(udn, 1);
    if (d.GetDisableCancel() != 0) DvcSetDisableCancel(udn, 1);
    for (const CDmUpnpItemStateDelta* v = d.SvcGetFirst(h); v != nullptr; v = d.SvcGetNext(h)) {
      if (v->GetDelta() != DM_US_NONE) SvcSet(udn, v->GetId(), v->GetDelta());
      if (v->GetAttrChange() != 0) SvcSetAttrChange(udn, v->GetId(), 1);
      if (v->GetDisableCancel() != 0) SvcSetDisableCancel(udn, v->GetId(), 1);
    }
  }
}

void CDmUpnpStateDelta::SetToXmlTransferParams(unsigned int maxLen, CDmUpnpStateDelta* sent) {
  m_xmlTransferMaxLen = maxLen;
  m_xmlTransferSent = sent;
}

RK_BOOL CDmUpnpStateDelta::ToXML(XMLElement& element) {
  if (m_xmlTransferMaxLen != 0) return TransferToXml(element, m_xmlTransferMaxLen, m_xmlTransferSent);
  try {
    return ToXMLAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CDmUpnpStateDelta::FromXML(XMLElement& element) {
  try {
    return FromXMLAux(element);
  } catch (...) {
    return 0;
  }
}

int CDmUpnpStateDelta::TransferToXml(XMLElement& element, unsigned int maxLen, CDmUpnpStateDelta* sent) {
  try {
    return TransferToXmlAux(element, maxLen, sent);
  } catch (...) {
    return 0;
  }
}

int CDmUpnpStateDelta::ToXMLAux(XMLElement& element) {
  if (m_seqNum != 0) TYPES_XML::Append(element, "seqNum", TYPES_XML::Signed(m_seqNum));
  int result = 1;
  for (auto& entry : m_devices) {
    XMLElement device = NewElement(element, "device");
    if (entry.second.ToXml(device) == 1) {
      element.AppendElement(device);
    } else {
      result = 0;
    }
  }
  return result;
}

int CDmUpnpStateDelta::TransferToXmlAux(XMLElement& element, unsigned int maxLen, CDmUpnpStateDelta* sent) {
  if (sent != nullptr) {
    sent->Clear();
    sent->SetSeqNum(m_seqNum);
  }
  if (m_seqNum != 0) TYPES_XML::Append(element, "seqNum", TYPES_XML::Signed(m_seqNum));
  int result = 1;
  unsigned long long total = 0;
  while (!m_devices.empty()) {
    DEVICES::iterator first = m_devices.begin();
    XMLElement device = NewElement(element, "device");
    // An entry that fails to write still goes out as far as it got, so that
    // it cannot block the entries behind it for ever.
    if (first->second.ToXml(device) == 0) result = 0;
    total += PrintedLength(device);
    if (total > maxLen) break;
    element.AppendElement(device);
    if (sent != nullptr) sent->m_devices.insert(*first);
    m_devices.erase(first);
  }
  return result;
}

int CDmUpnpStateDelta::FromXMLAux(XMLElement& element) {
  m_devices.clear();
  XMLElement child;
  if (element.GetFirstElement(child) == 0) return 1;
  for (int more = 1; more != 0;) {
    const std::string name = TYPES_XML::Name(child);
    if (name == "device") {
      CDmUpnpDvcStateDelta read;
      if (read.FromXml(child) == 0) return 0;
      // A later device with the same id replaces the earlier one.
      *DvcGet(read.GetId(), 0) = read;
    } else if (name == "seqNum") {
      if (child.GetElementValue().empty()) return 0;
      int status = 1;
      const RK_UINT32 value = child.GetElementValueUint32(&status);
      if (status < 0) return 0;
      m_seqNum = static_cast<RK_INT32>(value);
    }
    more = element.GetNextElement(child, child);
  }
  return 1;
}
