// ControlPointConfig.h: the start parameters of a control point: system-manager address, start-up delay, SSDP
// ports.
#ifndef ZT_ZTCLIENT_CONTROLPOINTCONFIG_H
#define ZT_ZTCLIENT_CONTROLPOINTCONFIG_H

#include "ZtClientExport.h"

#include <map>
#include <string>

namespace NS_ZENTORR_CONTROL_POINT {

/// What a configured start needs: the system manager's address ("a.b.c.d:port"
/// or empty), the upper bound in seconds of the random start-up delay (0: no
/// delay) and the extra SSDP ports with the flags handed to the UPnP SDK
/// unchanged (1 in, 2 out, 4 search). A plain value, not counted; takes no
/// lock.
class ZTCLIENT_EXPORT ControlPointConfig {
 public:
  typedef std::map<unsigned short, unsigned char> SSDP_PORT_MAP;

  ControlPointConfig();
  virtual ~ControlPointConfig();

  virtual std::string GetSmIpAddr() const;
  /// A null text empties the address.
  virtual void SetSmIpAddr(const char* address);
  virtual unsigned int GetStartupDelay() const;
  virtual void SetStartupDelay(unsigned int seconds);
  /// Inserts the port or replaces its flags; port 0 is ignored.
  virtual void SetSsdpPortFlags(unsigned short port, unsigned char flags);
  /// The ports in ascending order, from GetFirst() up to GetLast() excluded.
  virtual SSDP_PORT_MAP::const_iterator GetFirst() const;
  virtual SSDP_PORT_MAP::const_iterator GetLast() const;

 private:
  std::string m_smIpAddr;
  unsigned int m_startupDelay;
  SSDP_PORT_MAP m_ssdpPorts;
};

}  // namespace NS_ZENTORR_CONTROL_POINT

#endif
