// UpnpConfig.cpp: the UPnP stack settings of a device, their checking setters and XML form.
#include "System/UpnpConfig.h"

#include "System/ZtQueryInterface.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "TypesXml.h"
#include "UpnpSettingsCommon.h"

namespace {

const char* const kSrc = "Source/UpnpConfig";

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
  UPNP_SETTINGS::AddSsdpPort(m_ports, port, flags, UPNP_SETTINGS::NoFlags::kRefuse, "UpnpConfig::AddSsdpPort",
                             kSrc, __LINE__);
}

int UpnpConfig::GetSsdpPort(unsigned int index, unsigned short* port, unsigned char* flags) {
  return UPNP_SETTINGS::GetSsdpPort(m_ports, index, port, flags);
}

unsigned int UpnpConfig::GetNumberOfPorts() { return static_cast<unsigned int>(m_ports.size()); }

void UpnpConfig::SetThreadPool(unsigned int minThreads, unsigned int maxThreads, unsigned int jobsPerThread,
                               unsigned int threadIdleTime) {
  UPNP_SETTINGS::SetThreadPool({m_minThreads, m_maxThreads, m_jobsPerThread, m_threadIdleTime},
                               "UpnpConfig::SetThreadPool", kSrc, minThreads, maxThreads, jobsPerThread,
                               threadIdleTime);
}

void UpnpConfig::GetThreadPool(unsigned int* minThreads, unsigned int* maxThreads,
                               unsigned int* jobsPerThread, unsigned int* threadIdleTime) {
  UPNP_SETTINGS::GetThreadPool({m_minThreads, m_maxThreads, m_jobsPerThread, m_threadIdleTime}, minThreads,
                               maxThreads, jobsPerThread, threadIdleTime);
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
  UPNP_SETTINGS::AppendSsdpPorts(ssdp, config.m_ports);
  element.AppendElement(ssdp);
  UPNP_SETTINGS::AppendThreadPool(
      element, {config.m_minThreads, config.m_maxThreads, config.m_jobsPerThread, config.m_threadIdleTime});
  return element;
}

XMLElement& operator>>(XMLElement& element, UpnpConfig& config) {
  config.Clear();
  XMLElement found;
  if (TYPES_XML::Lookup(element, "renewInterval", found)) config.m_renewInterval = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "startupInterval", found))
    config.m_startupInterval = TYPES_XML::Uint32(found);
  // Ports anywhere count, not only inside "ssdp"; a refused one ends the read.
  UPNP_SETTINGS::ReadSsdpPorts(element, [&](XMLElement& port, unsigned char flags) {
    config.AddSsdpPort(TYPES_XML::Uint16(port), flags);
  });
  UPNP_SETTINGS::ReadThreadPool(
      element, {config.m_minThreads, config.m_maxThreads, config.m_jobsPerThread, config.m_threadIdleTime});
  return element;
}
