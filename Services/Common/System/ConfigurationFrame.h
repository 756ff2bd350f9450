// ConfigurationFrame.h: the actions of the services that pass one device function's whole configuration.
#ifndef ZT_SERVICES_CONFIGURATIONFRAME_H
#define ZT_SERVICES_CONFIGURATIONFRAME_H

#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrService.h"

#include <cstring>
#include <string>

namespace svcframe {

/// What tells one configuration service from another: its names, the
/// object id of its configuration type, its further command and its throw
/// points.
struct ConfigurationTable {
  const char* type;
  const char* manager;
  const char* argument;
  const char* function;
  int objectId;
  const char* further;
  ThrowPoints points;
  unsigned lineConfig;
};

/// One action of a configuration service whose manager `M` takes the
/// object `C`: "SetConfiguration", "GetConfiguration", "ResetConfiguration"
/// and the further command, compared in this order; any other name is
/// refused with 401. The service answers "SetConfiguration" itself.
template <class M, class C>
void ConfigurationAction(ZentorrService& service, UpnpActionRequest& request, const ConfigurationTable& table,
                         int (M::*further)(ZentorrService*)) {
  const char* source = table.points.source;
  ServiceManagerScope scope(service, table.type, source, table.points.noServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<M*>(
      QueryManager(scope.Get(), M::kInterfaceId, table.manager, source, table.points.noManager));
  const char* name = action.c_str();
  if (std::strcmp(name, "SetConfiguration") == 0) {
    ValueObject config(table.objectId);
    config.Read(request, table.argument, table.function, table.lineConfig, source);
    manager->SetConfiguration(&service, config.As<C>());
    Respond(request, service);
  } else if (std::strcmp(name, "GetConfiguration") == 0) {
    ValueObject config(table.objectId);
    manager->GetConfiguration(&service, config.As<C>());
    Respond(request, service);
    request.AddResponseArgument(table.argument, config.Xml());
  } else if (std::strcmp(name, "ResetConfiguration") == 0) {
    manager->ResetConfiguration(&service);
  } else if (std::strcmp(name, table.further) == 0) {
    (manager->*further)(&service);
  } else {
    RefuseAction(request, 401);
  }
}

}  // namespace svcframe

#endif
