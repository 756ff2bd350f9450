// DmdUpnpDvcQuery.cpp: the registry device query and its XML form.
#include "System/DmdUpnpDvcQuery.h"

#include "System/XML.h"
#include "TypesXml.h"

#include <algorithm>

using namespace DM_DEVICE_REGISTRY_SERVICE;

namespace {

const char kItemTag[] = "item";

}  // namespace

CDmdUpnpDvcQuery::CDmdUpnpDvcQuery()
    : m_queryFlags(0),
      m_stateDeltaSeqNum(0),
      m_permUserDbId(0),
      m_attrQueryStrs(kItemTag),
      m_dvcTypeQueryStrs(kItemTag),
      m_deviceUdns(kItemTag),
      m_expiredTimeFilterSec(0),
      m_roleDbIds(kItemTag),
      m_permTokenNames(kItemTag) {
  Clear();
}

CDmdUpnpDvcQuery::CDmdUpnpDvcQuery(const CDmdUpnpDvcQuery& other)
    : CDmdBase(),
      m_queryFlags(0),
      m_stateDeltaSeqNum(0),
      m_permUserDbId(0),
      m_attrQueryStrs(kItemTag),
      m_dvcTypeQueryStrs(kItemTag),
      m_deviceUdns(kItemTag),
      m_expiredTimeFilterSec(0),
      m_roleDbIds(kItemTag),
      m_permTokenNames(kItemTag) {
  Clear();
  operator=(other);
}

CDmdUpnpDvcQuery::~CDmdUpnpDvcQuery() {}

CDmdUpnpDvcQuery& CDmdUpnpDvcQuery::operator=(const CDmdUpnpDvcQuery& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_queryFlags = other.m_queryFlags;
    m_stateDeltaSeqNum = other.m_stateDeltaSeqNum;
    m_parentUdn = other.m_parentUdn;
    m_permUserDbId = other.m_permUserDbId;
    m_permUserName = other.m_permUserName;
    m_upnpStates = other.m_upnpStates;
    m_attrQueryStrs = other.m_attrQueryStrs;
    m_dvcTypeQueryStrs = other.m_dvcTypeQueryStrs;
    m_deviceUdns = other.m_deviceUdns;
    m_expiredTimeFilterSec = other.m_expiredTimeFilterSec;
    m_roleDbIds = other.m_roleDbIds;
    m_permTokenNames = other.m_permTokenNames;
  }
  return *this;
}

CDmdUpnpDvcQuery& CDmdUpnpDvcQuery::Clone(const CDmdUpnpDvcQuery& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    m_queryFlags = other.m_queryFlags;
    m_stateDeltaSeqNum = other.m_stateDeltaSeqNum;
    m_permUserDbId = other.m_permUserDbId;
    m_expiredTimeFilterSec = other.m_expiredTimeFilterSec;
    m_upnpStates = other.m_upnpStates;
    m_parentUdn = other.m_parentUdn.c_str();
    m_permUserName = other.m_permUserName.c_str();
    m_attrQueryStrs.Clone(other.m_attrQueryStrs);
    m_dvcTypeQueryStrs.Clone(other.m_dvcTypeQueryStrs);
    m_deviceUdns.Clone(other.m_deviceUdns);
    m_roleDbIds.Clone(other.m_roleDbIds);
    m_permTokenNames.Clone(other.m_permTokenNames);
  }
  return *this;
}

void CDmdUpnpDvcQuery::SetQueryFlags(unsigned int set, unsigned int clear) {
  m_queryFlags = (m_queryFlags | set) & ~clear;
}

unsigned int CDmdUpnpDvcQuery::GetQueryFlags() const { return m_queryFlags; }

int CDmdUpnpDvcQuery::IsQueryFlagSet(unsigned int mask) const {
  return (m_queryFlags & mask) == mask ? 1 : 0;
}

void CDmdUpnpDvcQuery::SetStateDeltaSeqNum(unsigned int seqNum) { m_stateDeltaSeqNum = seqNum; }
unsigned int CDmdUpnpDvcQuery::GetStateDeltaSeqNum() const { return m_stateDeltaSeqNum; }
void CDmdUpnpDvcQuery::SetParentUdn(const std::string& udn) { m_parentUdn = udn; }
const std::string& CDmdUpnpDvcQuery::GetParentUdn() const { return m_parentUdn; }
void CDmdUpnpDvcQuery::SetPermUserDbId(int id) { m_permUserDbId = id; }
int CDmdUpnpDvcQuery::GetPermUserDbId() const { return m_permUserDbId; }
void CDmdUpnpDvcQuery::SetPermUserName(const std::string& name) { m_permUserName = name; }
const std::string& CDmdUpnpDvcQuery::GetPermUserName() const { return m_permUserName; }

void CDmdUpnpDvcQuery::AddUpnpState(DM_UPNP_STATE state) {
  if (state == DM_US_INVALID) return;
  if (std::find(m_upnpStates.begin(), m_upnpStates.end(), state) != m_upnpStates.end()) return;
  m_upnpStates.push_back(state);
}

void CDmdUpnpDvcQuery::DelUpnpState(DM_UPNP_STATE state) {
  const auto it = std::find(m_upnpStates.begin(), m_upnpStates.end(), state);
  if (it != m_upnpStates.end()) m_upnpStates.erase(it);
}

int CDmdUpnpDvcQuery::HaveUpnpStates() const { return m_upnpStates.empty() ? 0 : 1; }

CDmdUpnpDvcQuery::DM_UPNP_STATE CDmdUpnpDvcQuery::GetState(unsigned int index) const {
  return index < m_upnpStates.size() ? m_upnpStates[index] : DM_US_INVALID;
}

CDmdUpnpDvcQuery::QueryStrList& CDmdUpnpDvcQuery::GetAttrQueryStrs() { return m_attrQueryStrs; }
const CDmdUpnpDvcQuery::QueryStrList& CDmdUpnpDvcQuery::GetAttrQueryStrs() const { return m_attrQueryStrs; }
CDmdUpnpDvcQuery::QueryStrList& CDmdUpnpDvcQuery::GetDvcTypeQueryStrs() { return m_dvcTypeQueryStrs; }
const CDmdUpnpDvcQuery::QueryStrList& CDmdUpnpDvcQuery::GetDvcTypeQueryStrs() const {
  return m_dvcTypeQueryStrs;
}
CDmdUpnpDvcQuery::StrList& CDmdUpnpDvcQuery::GetDeviceUdns() { return m_deviceUdns; }
const CDmdUpnpDvcQuery::StrList& CDmdUpnpDvcQuery::GetDeviceUdns() const { return m_deviceUdns; }
void CDmdUpnpDvcQuery::SetExpiredTimeFilter(unsigned int seconds) { m_expiredTimeFilterSec = seconds; }
unsigned int CDmdUpnpDvcQuery::GetExpiredTimeFilter() const { return m_expiredTimeFilterSec; }
void CDmdUpnpDvcQuery::SetRoleDbIds(const DbIdList& ids) { m_roleDbIds.Clone(ids); }
const CDmdUpnpDvcQuery::DbIdList& CDmdUpnpDvcQuery::GetRoleDbIds() const { return m_roleDbIds; }
void CDmdUpnpDvcQuery::SetPermTokenNames(const StrList& names) { m_permTokenNames.Clone(names); }
const CDmdUpnpDvcQuery::StrList& CDmdUpnpDvcQuery::GetPermTokenNames() const { return m_permTokenNames; }

void CDmdUpnpDvcQuery::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdUpnpDvcQuery::ClearThis() {
  m_queryFlags = 0;
  m_stateDeltaSeqNum = 0;
  m_permUserDbId = 0;
  m_expiredTimeFilterSec = 0;
  m_parentUdn.clear();
  m_permUserName.clear();
  m_upnpStates.clear();
  TYPES_XML::DeleteAll(m_attrQueryStrs);
  TYPES_XML::DeleteAll(m_dvcTypeQueryStrs);
  TYPES_XML::DeleteAll(m_deviceUdns);
  TYPES_XML::DeleteAll(m_roleDbIds);
  TYPES_XML::DeleteAll(m_permTokenNames);
}

RK_BOOL CDmdUpnpDvcQuery::ToXmlUpnpStates(XMLElement& element) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement states;
  states.Create(doc, "upnpStates", nullptr);
  for (DM_UPNP_STATE state : m_upnpStates)
    TYPES_XML::Append(states, "upnpState", TYPES_XML::Signed(static_cast<int>(state)));
  element.AppendElement(states);
  return 1;
}

RK_BOOL CDmdUpnpDvcQuery::FromXmlUpnpStates(XMLElement& element) {
  XMLElement child;
  for (int more = element.GetFirstElement(child); more != 0;) {
    if (TYPES_XML::Name(child) == "upnpState") {
      unsigned int value = 0;
      if (StrToNum(child.GetElementValue(), value) == 0) return 0;
      m_upnpStates.push_back(static_cast<DM_UPNP_STATE>(static_cast<RK_INT32>(value)));
    }
    more = element.GetNextElement(child, child);
  }
  return 1;
}

RK_BOOL CDmdUpnpDvcQuery::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  if (m_queryFlags != 0) TYPES_XML::Append(element, "queryFlags", std::to_string(m_queryFlags));
  if ((m_queryFlags & QF_IGNORE_PARENT_UDN) == 0 && !m_parentUdn.empty())
    TYPES_XML::Append(element, "parentUdn", m_parentUdn);
  if (m_stateDeltaSeqNum != 0)
    TYPES_XML::Append(element, "stateDeltaSeqNum", std::to_string(m_stateDeltaSeqNum));
  if (m_permUserDbId != 0) {
    TYPES_XML::Append(element, "permUserDbId", TYPES_XML::Signed(m_permUserDbId));
  } else if (!m_permUserName.empty()) {
    TYPES_XML::Append(element, "permUserName", m_permUserName);
  }
  if (!m_upnpStates.empty()) ToXmlUpnpStates(element);
  if ((m_queryFlags & QF_ALL_ATTRS) == 0 &&
      TYPES_XML::AppendList(element, "attrQueryStrs", m_attrQueryStrs) == 0)
    return 0;
  if (TYPES_XML::AppendList(element, "dvcTypeQueryStrs", m_dvcTypeQueryStrs) == 0) return 0;
  if (TYPES_XML::AppendList(element, "deviceUdns", m_deviceUdns) == 0) return 0;
  if (m_expiredTimeFilterSec != 0)
    TYPES_XML::Append(element, "expiredTimeFilterSec", std::to_string(m_expiredTimeFilterSec));
  if (TYPES_XML::AppendList(element, "roleDbIds", m_roleDbIds) == 0) return 0;
  if (TYPES_XML::AppendList(element, "permTokenNames", m_permTokenNames) == 0) return 0;
  return 1;
}

RK_BOOL CDmdUpnpDvcQuery::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  const bool read = TYPES_XML::ReadFields(
      element,
      {{"queryFlags", m_queryFlags},
       {"stateDeltaSeqNum", m_stateDeltaSeqNum},
       {"permUserDbId", m_permUserDbId},
       {"expiredTimeFilterSec", m_expiredTimeFilterSec},
       {"parentUdn", m_parentUdn},
       {"permUserName", m_permUserName},
       {"upnpStates", [this](XMLElement& child) { return FromXmlUpnpStates(child) != 0; }},
       {"attrQueryStrs", [this](XMLElement& child) { return m_attrQueryStrs.FromXML(child) != 0; }},
       {"dvcTypeQueryStrs", [this](XMLElement& child) { return m_dvcTypeQueryStrs.FromXML(child) != 0; }},
       {"deviceUdns", [this](XMLElement& child) { return m_deviceUdns.FromXML(child) != 0; }},
       {"roleDbIds", [this](XMLElement& child) { return m_roleDbIds.FromXML(child) != 0; }},
       {"permTokenNames", [this](XMLElement& child) { return m_permTokenNames.FromXML(child) != 0; }}});
  return read ? 1 : 0;
}
