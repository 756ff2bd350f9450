// PresentationUrl.h: the one action of the wireless and gateway configuration services.
#ifndef ZT_SERVICES_PRESENTATIONURL_H
#define ZT_SERVICES_PRESENTATIONURL_H

#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrService.h"

#include <string>

namespace svcframe {

constexpr const char* ACT_NAME_GET_PRESENTATION_URL = "GetPresentationUrl";
constexpr const char* PAR_NAME_PRESENTATION_URL = "presentationUrl";

/// Answers "GetPresentationUrl" with the text `Manager` (asked for by its
/// GUID) sets, and refuses every other name. The manager is looked up
/// before the name is compared, so a missing one fails every request.
template <class Manager>
void AnswerPresentationUrl(ZentorrService& service, UpnpActionRequest& request, const char* type,
                           const char* managerName, const ThrowPoints& points) {
  ServiceManagerScope scope(service, type, points.source, points.noServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<Manager*>(
      QueryManager(scope.Get(), Manager::Guid(), managerName, points.source, points.noManager));
  if (action != ACT_NAME_GET_PRESENTATION_URL) {
    RefuseAction(request, 401);
    return;
  }
  std::string url;
  manager->GetPresentationUrl(&service, url);
  Respond(request, service);
  request.AddResponseArgument(PAR_NAME_PRESENTATION_URL, url.c_str());
}

}  // namespace svcframe

#endif
