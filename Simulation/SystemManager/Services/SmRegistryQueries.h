// SmRegistryQueries.h: the DeviceRegistry service's listings, removals, keys and time zones.
#ifndef ZT_SYSTEMMANAGER_SERVICES_SMREGISTRYQUERIES_H
#define ZT_SYSTEMMANAGER_SERVICES_SMREGISTRYQUERIES_H

class ServiceManager;
class UpnpActionRequest;
class ZentorrService;

namespace sm {

/// Answers `request` when it is one of the registry's listing, removal, key,
/// configuration-write or time actions; false for any other action.
bool SmRegistryQueryAction(UpnpActionRequest& request, ZentorrService& service, ServiceManager* manager);

}  // namespace sm

#endif
