// ControlPointConfig.cpp: the start parameters of a control point.
#include "System/ControlPointConfig.h"

namespace NS_ZENTORR_CONTROL_POINT {

// Holds a control point's start parameters: an address, a delay in seconds and a map of flags by
// SSDP port. A new object starts with no address, no delay and no ports.
ControlPointConfig::ControlPointConfig() : m_startupDelay(0) {}
ControlPointConfig::~ControlPointConfig() {}

std::string ControlPointConfig::GetSmIpAddr() const { return m_smIpAddr; }
void ControlPointConfig::SetSmIpAddr(const char* address) { m_smIpAddr = address != nullptr ? address : ""; }
unsigned int ControlPointConfig::GetStartupDelay() const { return m_startupDelay; }
void ControlPointConfig::SetStartupDelay(unsigned int seconds) { m_startupDelay = seconds; }

void ControlPointConfig::SetSsdpPortFlags(unsigned short port, unsigned char flags) {
  // Port 0 is ignored without an error.
  if (port == 0) return;
  // Setting a port again replaces its flags.
  m_ssdpPorts[port] = flags;
}

ControlPointConfig::SSDP_PORT_MAP::const_iterator ControlPointConfig::GetFirst() const {
  return m_ssdpPorts.begin();
}

ControlPointConfig::SSDP_PORT_MAP::const_iterator ControlPointConfig::GetLast() const {
  // The past-the-end position, not the last entry: don't dereference it.
  return m_ssdpPorts.end();
}

}  // namespace NS_ZENTORR_CONTROL_POINT
