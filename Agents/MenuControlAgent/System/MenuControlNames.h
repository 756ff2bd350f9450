// MenuControlNames.h: the action and argument names of the MenuControl service.
#ifndef ZT_AGENTS_MENUCONTROLNAMES_H
#define ZT_AGENTS_MENUCONTROLNAMES_H

namespace MENU_CONTROL {

constexpr const char* VI_NAMESPACE = "schemas-varno-com";
constexpr const char* VI_TYPE = "MenuControl";
constexpr const char* VI_VERSION = "1";

constexpr const char* ACT_NAME_ENTER_MENU = "EnterMenu";
constexpr const char* ACT_NAME_EXIT_MENU = "ExitMenu";
constexpr const char* ACT_NAME_VSCROLL = "VScroll";
constexpr const char* ACT_NAME_HSCROLL = "HScroll";
constexpr const char* ACT_NAME_SELECT = "Select";
constexpr const char* ACT_NAME_ESCAPE = "Escape";

constexpr const char* PAR_NAME_UP_DOWN = "upDown";
constexpr const char* PAR_NAME_LEFT_RIGHT = "leftRight";

}  // namespace MENU_CONTROL

#endif
