// VarnoConfig.cpp: the framework runtime configuration, its normalising setters and its XML form.
#include "System/VarnoConfig.h"

#include "System/ZtQueryInterface.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/SocketUtil.h"
#include "System/XML.h"
#include "System/ZtMutex.h"
#include "TypesXml.h"
#include "UpnpSettingsCommon.h"

#include <cctype>
#include <climits>

namespace {

const char* const kSrc = "Source/VarnoConfig";

const unsigned int kMinRenewInterval = 300;
const unsigned int kMinRenewLatency = 60;
const unsigned int kMinStartupInterval = 60;
const unsigned short kDefaultSmPort = 60000;

// Written through int on purpose: readers of older files expect signed text.
std::string AsInt(unsigned int value) { return ZENTORR::ToStdStr<int>(static_cast<int>(value)); }
std::string AsInt(int value) { return ZENTORR::ToStdStr<int>(value); }

void SetAttribute(XMLElement& element, const char* name, const std::string& value) {
  XMLAttribute attribute;
  attribute.Create(element, name, value.c_str());
  element.AddAttribute(attribute);
}

bool Attribute(XMLElement& element, const char* name, std::string& value) {
  XMLAttribute attribute;
  if (element.GetAttributeByName(name, attribute) == 0) return false;
  value = attribute.GetAttributeValue();
  return true;
}

// An attribute's unsigned number, 0 when malformed.
unsigned int UnsignedAttribute(XMLElement& element, const char* name, bool& present) {
  std::string text;
  present = Attribute(element, name, text);
  if (!present) return 0;
  int status = 1;
  return CRkStrToNum::Uint32(text, &status);
}

// One number as "%d" scans it: blanks, a sign, digits (saturated to int).
bool ScanInt(const char*& p, int& out) {
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* q = p;
  bool negative = false;
  if (*q == '+' || *q == '-') negative = *q++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*q))) return false;
  long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*q)); ++q) {
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*q - '0');
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  out = static_cast<int>(value);
  p = q;
  return true;
}

}  // namespace

VarnoConfig::VarnoConfig() {
  ZtMutex::InitRecursive(m_lock);
  Clear();
}

VarnoConfig::~VarnoConfig() {
  pthread_mutex_destroy(&m_lock);
  try {
    VarnoConfig::Clear();
  } catch (...) {
  }
}

E_RESULT VarnoConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void VarnoConfig::EnsureRenewSettingsAreConsistent(unsigned int interval, unsigned int& latency) {
  if (latency >= interval) latency = kMinRenewLatency;
}

void VarnoConfig::SetRenewInterval(unsigned int interval) {
  if (interval < kMinRenewInterval) interval = kMinRenewInterval;
  EnsureRenewSettingsAreConsistent(interval, m_renewLatency);
  m_renewInterval = interval;
}

unsigned int VarnoConfig::GetRenewInterval() { return m_renewInterval; }

void VarnoConfig::SetRenewLatency(unsigned int latency) {
  if (latency < kMinRenewLatency) latency = kMinRenewLatency;
  EnsureRenewSettingsAreConsistent(m_renewInterval, latency);
  m_renewLatency = latency;
}

unsigned int VarnoConfig::GetRenewLatency() { return m_renewLatency; }

void VarnoConfig::SetStartupInterval(unsigned int interval, int asGiven) {
  m_startupInterval = asGiven == 0 && interval < kMinStartupInterval ? kMinStartupInterval : interval;
}

unsigned int VarnoConfig::GetStartupInterval() { return m_startupInterval; }

void VarnoConfig::SetShutdownWatchdogTimeout(unsigned int timeout) {
  m_shutdownWatchdogTimeout = timeout >= 1 && timeout <= 9 ? 10 : timeout;
}

unsigned int VarnoConfig::GetShutdownWatchdogTimeout() { return m_shutdownWatchdogTimeout; }
void VarnoConfig::SetSsdpTTL(unsigned int ttl) { m_ssdpTtl = ttl; }
unsigned int VarnoConfig::GetSsdpTTL() { return m_ssdpTtl; }

void VarnoConfig::AddSsdpPort(unsigned short port, unsigned char flags) {
  UPNP_SETTINGS::AddSsdpPort(m_ports, port, flags, UPNP_SETTINGS::NoFlags::kSkip, "VarnoConfig::AddSsdpPort",
                             kSrc, __LINE__);
}

int VarnoConfig::GetSsdpPort(unsigned int index, unsigned short* port, unsigned char* flags) {
  return UPNP_SETTINGS::GetSsdpPort(m_ports, index, port, flags);
}

unsigned int VarnoConfig::GetNumberOfPorts() { return static_cast<unsigned int>(m_ports.size()); }

void VarnoConfig::SetThreadPool(unsigned int minThreads, unsigned int maxThreads, unsigned int jobsPerThread,
                                unsigned int threadIdleTime) {
  UPNP_SETTINGS::SetThreadPool({m_minThreads, m_maxThreads, m_jobsPerThread, m_threadIdleTime},
                               "VarnoConfig::SetThreadPool", kSrc, minThreads, maxThreads, jobsPerThread,
                               threadIdleTime);
}

void VarnoConfig::GetThreadPool(unsigned int* minThreads, unsigned int* maxThreads,
                                unsigned int* jobsPerThread, unsigned int* threadIdleTime) {
  UPNP_SETTINGS::GetThreadPool({m_minThreads, m_maxThreads, m_jobsPerThread, m_threadIdleTime}, minThreads,
                               maxThreads, jobsPerThread, threadIdleTime);
}

void VarnoConfig::SetNtpAddress(const char* address) {
  if (address == nullptr) RkThrowInvalidArg("ntpAddress", "VarnoConfig::SetNtpAddress", __LINE__, kSrc);
  m_ntpAddress = address;
}

std::string VarnoConfig::GetNtpAddress() { return m_ntpAddress; }

std::string VarnoConfig::GetDstTimeValue() {
  return AsInt(m_dstChangeTime) + "," + AsInt(m_dstOffset) + "," + AsInt(m_gmtOffset);
}

int VarnoConfig::SetDstTimeValue(const char* text) {
  if (text == nullptr) RkThrowInvalidArg("dstTimeValue", "VarnoConfig::SetDstTimeValue", __LINE__, kSrc);
  int* const fields[] = {&m_dstChangeTime, &m_dstOffset, &m_gmtOffset};
  const char* p = text;
  int count = 0;
  for (int* field : fields) {
    if (count > 0) {
      if (*p != ',') break;
      ++p;
    }
    const char* start = p;
    while (std::isspace(static_cast<unsigned char>(*start))) ++start;
    // Nothing but blanks before the first number counts as no input at all.
    if (count == 0 && *start == '\0') return -1;
    int value = 0;
    if (!ScanInt(p, value)) break;
    *field = value;
    ++count;
  }
  return count;
}

void VarnoConfig::SetDstChangeTime(int time) { m_dstChangeTime = time; }
int VarnoConfig::GetDstChangeTime() { return m_dstChangeTime; }
void VarnoConfig::SetDstOffset(int offset) { m_dstOffset = offset; }
int VarnoConfig::GetDstOffset() { return m_dstOffset; }
void VarnoConfig::SetGmtOffset(int offset) { m_gmtOffset = offset; }
int VarnoConfig::GetGmtOffset() { return m_gmtOffset; }
void VarnoConfig::SetDefault(int isDefault) { m_isDefault = isDefault; }
int VarnoConfig::IsDefault() { return m_isDefault; }
void VarnoConfig::SetSynced(int synced) { m_isSynced = synced; }
int VarnoConfig::IsSynced() { return m_isSynced; }
void VarnoConfig::SetAllowSystemUpdate(int allow) { m_allowSystemUpdate = allow; }
int VarnoConfig::AllowSystemUpdate() { return m_allowSystemUpdate; }

void VarnoConfig::SetUCN(const char* ucn) {
  if (ucn == nullptr) RkThrowInvalidArg("ucn", "VarnoConfig::SetUCN", __LINE__, kSrc);
  m_ucn = ucn;
}

std::string VarnoConfig::GetUCN() { return m_ucn; }

void VarnoConfig::SetSmIpAddr(const char* text) {
  if (text == nullptr) RkThrowInvalidArg("smIpAddr", "VarnoConfig::SetSmIpAddr", __LINE__, kSrc);
  std::string address;
  SocketUtil::IP_PORT port = kDefaultSmPort;
  // Throws for a bad port before anything changes.
  SocketUtil::ParseIPAddr(text, address, port);
  // The parser leaves the address empty for 255.255.255.255; 0.0.0.0 is no
  // manager either.
  if (address.empty() || SocketUtil::IpAddressLong(address) == 0) {
    m_smIpAddr.clear();
    return;
  }
  m_smIpAddr = address + ":" + std::to_string(port);
}

std::string VarnoConfig::GetSmIpAddr() const { return m_smIpAddr; }

pthread_mutex_t* VarnoConfig::GetLock() { return &m_lock; }

void VarnoConfig::Clear() {
  m_renewInterval = 1800;
  m_renewLatency = 60;
  m_startupInterval = 0;
  m_shutdownWatchdogTimeout = 600;
  m_ssdpTtl = 1;
  m_minThreads = 2;
  m_maxThreads = 60;
  m_jobsPerThread = 2;
  m_threadIdleTime = 5000;
  m_dstChangeTime = -1;
  m_dstOffset = 0;
  m_gmtOffset = 0;
  m_ntpAddress.clear();
  m_isDefault = 1;
  m_isSynced = 0;
  m_allowSystemUpdate = 1;
  m_ports.clear();
  m_ucn.clear();
  m_smIpAddr.clear();
}

int VarnoConfig::ToStr(const char* root, std::string& out) { return TYPES_XML::ToStr(root, *this, out); }

int VarnoConfig::ToFile(const char* path, const char* root) { return TYPES_XML::ToFile(path, root, *this); }

int VarnoConfig::FromFile(const char* path, const char* root) {
  return TYPES_XML::FromFile(path, root, *this);
}

RK_BOOL VarnoConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL VarnoConfig::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, VarnoConfig& config) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement renew;
  renew.Create(doc, "renewInterval", AsInt(config.m_renewInterval).c_str());
  SetAttribute(renew, "latency", AsInt(config.m_renewLatency));
  element.AppendElement(renew);
  TYPES_XML::Append(element, "startupInterval", AsInt(config.m_startupInterval));
  TYPES_XML::Append(element, "shutdownWatchdogTimeout", AsInt(config.m_shutdownWatchdogTimeout));

  XMLElement ssdp;
  ssdp.Create(doc, "ssdp", nullptr);
  SetAttribute(ssdp, "ttl", AsInt(config.m_ssdpTtl));
  UPNP_SETTINGS::AppendSsdpPorts(ssdp, config.m_ports);
  element.AppendElement(ssdp);

  UPNP_SETTINGS::AppendThreadPool(
      element, {config.m_minThreads, config.m_maxThreads, config.m_jobsPerThread, config.m_threadIdleTime});

  TYPES_XML::Append(element, "ntpAddress", config.m_ntpAddress);
  TYPES_XML::Append(element, "isDefault", AsInt(config.m_isDefault));
  TYPES_XML::Append(element, "allowSystemUpdate", AsInt(config.m_allowSystemUpdate));
  TYPES_XML::Append(element, "isSynced", AsInt(config.m_isSynced));
  TYPES_XML::Append(element, "dstChangeTime", AsInt(config.m_dstChangeTime));
  TYPES_XML::Append(element, "dstOffset", AsInt(config.m_dstOffset));
  TYPES_XML::Append(element, "gmtOffset", AsInt(config.m_gmtOffset));
  if (!config.m_ucn.empty()) TYPES_XML::Append(element, "UCN", config.m_ucn);
  if (!config.m_smIpAddr.empty()) TYPES_XML::Append(element, "smIpAddr", config.m_smIpAddr);
  return element;
}

XMLElement& operator>>(XMLElement& element, VarnoConfig& config) {
  config.Clear();
  XMLElement found;
  if (TYPES_XML::Lookup(element, "renewInterval", found)) {
    config.m_renewInterval = TYPES_XML::Uint32(found);
    bool present = false;
    const unsigned int latency = UnsignedAttribute(found, "latency", present);
    if (present) config.m_renewLatency = latency;
  }
  if (TYPES_XML::Lookup(element, "startupInterval", found))
    config.m_startupInterval = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "shutdownWatchdogTimeout", found))
    config.m_shutdownWatchdogTimeout = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "ssdp", found)) {
    bool present = false;
    const unsigned int ttl = UnsignedAttribute(found, "ttl", present);
    if (present) config.m_ssdpTtl = ttl;
    UPNP_SETTINGS::ReadSsdpPorts(found, [&](XMLElement& port, unsigned char flags) {
      // Port 0 (also 65536 once cut to 16 bits) throws and ends the read.
      config.AddSsdpPort(static_cast<unsigned short>(TYPES_XML::Uint32(port) & 0xFFFFu), flags);
    });
  }
  UPNP_SETTINGS::ReadThreadPool(
      element, {config.m_minThreads, config.m_maxThreads, config.m_jobsPerThread, config.m_threadIdleTime});
  if (TYPES_XML::Lookup(element, "ntpAddress", found)) config.m_ntpAddress = found.GetElementValue();
  if (TYPES_XML::Lookup(element, "isDefault", found)) config.m_isDefault = TYPES_XML::Flag(found);
  if (TYPES_XML::Lookup(element, "allowSystemUpdate", found))
    config.m_allowSystemUpdate = TYPES_XML::Flag(found);
  if (TYPES_XML::Lookup(element, "isSynced", found)) config.m_isSynced = TYPES_XML::Flag(found);
  if (TYPES_XML::Lookup(element, "dstChangeTime", found)) config.m_dstChangeTime = TYPES_XML::Int32(found);
  if (TYPES_XML::Lookup(element, "dstOffset", found)) config.m_dstOffset = TYPES_XML::Int32(found);
  if (TYPES_XML::Lookup(element, "gmtOffset", found)) config.m_gmtOffset = TYPES_XML::Int32(found);
  if (TYPES_XML::Lookup(element, "UCN", found)) config.m_ucn = found.GetElementValue();
  if (TYPES_XML::Lookup(element, "smIpAddr", found)) config.m_smIpAddr = found.GetElementValue();
  return element;
}
