// MenuControl.cpp: the menu control service and its entry.
#include "MenuControl.h"

#include "System/IMenuControlManager.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <cstring>
#include <string>

using namespace MENU_CONTROL;

namespace {

constexpr const char* kSource = "Source/MenuControl";
constexpr unsigned kLineNoServiceManager = 98;
constexpr unsigned kLineNoManager = 104;
constexpr unsigned kLineSubscription = 143;

}  // namespace

MenuControl::MenuControl(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int MenuControl::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, SERVICE_NAME, kSource, kLineNoServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<IMenuControlManager*>(svcframe::QueryManager(
      scope.Get(), IMenuControlManager::kInterfaceId, "IMenuControlManager", kSource, kLineNoManager));
  const char* name = action.c_str();
  if (std::strcmp(name, ACT_NAME_ENTER_MENU) == 0) {
    manager->EnterMenu(this);
  } else if (std::strcmp(name, ACT_NAME_EXIT_MENU) == 0) {
    manager->ExitMenu(this);
  } else if (std::strcmp(name, ACT_NAME_V_SCROLL) == 0) {
    manager->VScroll(this, request.GetReqBool(PAR_NAME_UP_DOWN, nullptr) != 0 ? 1 : 0);
  } else if (std::strcmp(name, ACT_NAME_H_SCROLL) == 0) {
    manager->HScroll(this, request.GetReqBool(PAR_NAME_LEFT_RIGHT, nullptr) != 0 ? 1 : 0);
  } else if (std::strcmp(name, ACT_NAME_SELECT) == 0) {
    manager->Select(this);
  } else if (std::strcmp(name, ACT_NAME_ESCAPE) == 0) {
    manager->Escape(this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int MenuControl::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewMenuControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, MenuControl>(owner, urn, out, SERVICE_NAME, SERVICE_VERSION);
}
