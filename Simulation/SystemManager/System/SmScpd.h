// SmScpd.h: the actions each service of the system manager takes, with their arguments, and the service
// descriptions made from them.
#ifndef ZT_SYSTEMMANAGER_SMSCPD_H
#define ZT_SYSTEMMANAGER_SMSCPD_H

#include "SmDeviceExport.h"

#include <string>
#include <vector>

namespace sm {

/// One action of a service: its name and the names of its arguments in and
/// out (where two dialects name one value differently, both).
struct SMDEVICE_EXPORT SmScpdAction {
  const char* name;
  std::vector<const char*> in;
  std::vector<const char*> out;
};

/// One service type (its short name, as in "urn:schemas-varno-com:service:<type>:1") with every action it
/// takes and its evented variables.
struct SMDEVICE_EXPORT SmScpdService {
  const char* type;
  std::vector<SmScpdAction> actions;
  std::vector<const char*> evented;
};

/// Every service the program's description lists. The device dispatches
/// only the actions named here, so each description says what its service
/// takes.
SMDEVICE_EXPORT const std::vector<SmScpdService>& SmScpdServices();
/// The service of `type` ("DeviceRegistry"); null when the program has none.
SMDEVICE_EXPORT const SmScpdService* SmScpdFind(const std::string& type);
/// The type of a service id "urn:varno-com:serviceId:<type>-<n>"; empty for another form.
SMDEVICE_EXPORT std::string SmScpdTypeOfId(const std::string& serviceId);
/// Whether `service` takes `action`.
SMDEVICE_EXPORT bool SmScpdTakes(const SmScpdService& service, const std::string& action);
/// The UPnP service description of `service`: every action with its
/// arguments, each argument's string variable, and the evented ones.
SMDEVICE_EXPORT std::string SmScpdText(const SmScpdService& service);

}  // namespace sm

#endif
