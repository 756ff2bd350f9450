// MenuControl.h: the menu control service: each action goes to the device's on-screen menu manager.
#ifndef ZT_SERVICES_MENUCONTROL_H
#define ZT_SERVICES_MENUCONTROL_H

#include "System/ZentorrService.h"

namespace MENU_CONTROL {
constexpr const char* SERVICE_NAME = "MenuControl";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_ENTER_MENU = "EnterMenu";
constexpr const char* ACT_NAME_EXIT_MENU = "ExitMenu";
constexpr const char* ACT_NAME_V_SCROLL = "VScroll";
constexpr const char* ACT_NAME_H_SCROLL = "HScroll";
constexpr const char* ACT_NAME_SELECT = "Select";
constexpr const char* ACT_NAME_ESCAPE = "Escape";
constexpr const char* PAR_NAME_UP_DOWN = "upDown";
constexpr const char* PAR_NAME_LEFT_RIGHT = "leftRight";
}  // namespace MENU_CONTROL

class MenuControl : public ZentorrService {
 public:
  explicit MenuControl(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
