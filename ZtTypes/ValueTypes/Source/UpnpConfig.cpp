// UpnpConfig.cpp: the UPnP stack settings of a device, their checking setters and XML form.
#include "System/UpnpConfig.h"

#include "System/ZtQueryInterface.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "TypesXml.h"
#include "UpnpSettingsCommon.h"

namespace {

const char* const kSrc = "Source/UpnpConfig";

const unsigned char kIn = 1;
const unsigned char kOut = 2;
const unsigned char kSearch = 4;

void SetAttribute(XMLElement& element, const char* name, const char* value) {
  XMLAttribute attribute;
  attribute.Create(element, name, value);
  element.AddAttribute(attribute);
}

bool FlagAttribute(XMLElement& element, const char* name) {
  XMLAttribute attribute;
  return element.GetAttributeByName(name, attribute) != 0 && attribute.GetAttributeValue() == "1";
}

}  // namespace

UpnpConfig::UpnpConfig() { Clear(); }

UpnpConfig::~UpnpConfig() {}

E_RESULT UpnpConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void UpnpConfig::SetRenewInterval(unsigned int interval) {
  if (interval < 300) RkThrowInvalidArg("renewInterval", "UpnpConfig::SetRenewInterval", __LINE__, kSrc);
  m_renewInterval = interval;
}

unsigned int UpnpConfig::GetRenewInterval() { return m_renewInterval; }
void UpnpConfig::SetStartupInterval(unsigned int interval) { m_startupInterval = interval; }
unsigned int UpnpConfig::GetStartupInterval() { return m_startupInterval; }

void UpnpConfig::AddSsdpPort(unsigned short port, unsigned char flags) {
  if (port == 0) RkThrowInvalidArg("port", "UpnpConfig::AddSsdpPort", __LINE__, kSrc);
  if (flags == 0) RkThrowInvalidArg("flags", "UpnpConfig::AddSsdpPort", __LINE__, kSrc);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_ports.push_back(SSDP_INFO{port, flags}); });
}

int UpnpConfig::GetSsdpPort(unsigned int index, unsigned short* port, unsigned char* flags) {
  return UPNP_SETTINGS::GetSsdpPort(m_ports, index, port, flags);
}

unsigned int UpnpConfig::GetNumberOfPorts() { return static_cast<unsigned int>(m_ports.size()); }

void UpnpConfig::SetThreadPool(unsigned int minThreads, unsigned int maxThreads, unsigned int jobsPerThread,
                               unsigned int threadIdleTime) {
  UPNP_SETTINGS::CheckThreadPool("UpnpConfig::SetThreadPool", kSrc, minThreads, maxThreads, jobsPerThread,
                                 threadIdleTime);
  m_minThreads = minThreads;
  m_maxThreads = maxThreads;
  m_jobsPerThread = jobsPerThread;
  m_threadIdleTime = threadIdleTime;
}

void UpnpConfig::GetThreadPool(unsigned int* minThreads, unsigned int* maxThreads,
                               unsigned int* jobsPerThread, unsigned int* threadIdleTime) {
  UPNP_SETTINGS::Put(m_minThreads, minThreads);
  UPNP_SETTINGS::Put(m_maxThreads, maxThreads);
  UPNP_SETTINGS::Put(m_jobsPerThread, jobsPerThread);
  UPNP_SETTINGS::Put(m_threadIdleTime, threadIdleTime);
}

void UpnpConfig::Clear() {
  m_renewInterval = 1800;
  m_startupInterval = 0;
  m_minThreads = 2;
  m_maxThreads = 60;
  m_jobsPerThread = 2;
  m_threadIdleTime = 5000;
  m_ports.clear();
}

int UpnpConfig::ToStr(const char* root, std::string& out) { return TYPES_XML::ToStr(root, *this, out); }

int UpnpConfig::ToFile(const char* path, const char* root) { return TYPES_XML::ToFile(path, root, *this); }

int UpnpConfig::FromFile(const char* path, const char* root) {
  return TYPES_XML::FromFile(path, root, *this);
}

RK_BOOL UpnpConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL UpnpConfig::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, UpnpConfig& config) {
  XMLDocument doc;
  element.GetDocument(doc);
  TYPES_XML::Append(element, "renewInterval", std::to_string(config.m_renewInterval));
  TYPES_XML::Append(element, "startupInterval", std::to_string(config.m_startupInterval));
  XMLElement ssdp;
  ssdp.Create(doc, "ssdp", nullptr);
  for (const UpnpConfig::SSDP_INFO& info : config.m_ports) {
    XMLElement port;
    port.Create(doc, "port", std::to_string(info.port).c_str());
    SetAttribute(port, "in", (info.flags & kIn) != 0 ? "1" : "0");
    SetAttribute(port, "out", (info.flags & kOut) != 0 ? "1" : "0");
    SetAttribute(port, "search", (info.flags & kSearch) != 0 ? "1" : "0");
    ssdp.AppendElement(port);
  }
  element.AppendElement(ssdp);
  XMLElement pool;
  pool.Create(doc, "threadPool", nullptr);
  TYPES_XML::Append(pool, "minThreads", TYPES_XML::Signed(config.m_minThreads));
  TYPES_XML::Append(pool, "maxThreads", TYPES_XML::Signed(config.m_maxThreads));
  TYPES_XML::Append(pool, "jobsPerThread", TYPES_XML::Signed(config.m_jobsPerThread));
  TYPES_XML::Append(pool, "threadIdleTime", TYPES_XML::Signed(config.m_threadIdleTime));
  element.AppendElement(pool);
  return element;
}

XMLElement& operator>>(XMLElement& element, UpnpConfig& config) {
  config.Clear();
  XMLElement found;
  if (TYPES_XML::Lookup(element, "renewInterval", found)) config.m_renewInterval = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "startupInterval", found))
    config.m_startupInterval = TYPES_XML::Uint32(found);
  // Ports anywhere count, not only inside "ssdp"; a refused one ends the read.
  for (XMLElement& port : TYPES_XML::SubtreeElements(element, "port")) {
    unsigned char flags = 0;
    if (FlagAttribute(port, "in")) flags |= kIn;
    if (FlagAttribute(port, "out")) flags |= kOut;
    if (FlagAttribute(port, "search")) flags |= kSearch;
    config.AddSsdpPort(TYPES_XML::Uint16(port), flags);
  }
  if (TYPES_XML::Lookup(element, "minThreads", found)) config.m_minThreads = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "maxThreads", found)) config.m_maxThreads = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "jobsPerThread", found)) config.m_jobsPerThread = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "threadIdleTime", found)) config.m_threadIdleTime = TYPES_XML::Uint32(found);
  return element;
}
