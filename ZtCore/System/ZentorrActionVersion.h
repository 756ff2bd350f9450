// ZentorrActionVersion.h: the version an action request names for the form of its arguments.
#ifndef ZT_SYSTEM_ZENTORRACTIONVERSION_H
#define ZT_SYSTEM_ZENTORRACTIONVERSION_H

namespace ZENTORR {

/// Versions of an action's argument form, sent in decimal as
/// "actionVersion" by the actions that carry one; a device that finds no
/// such argument takes the oldest form.
enum RK_ACT_VER : int { RK_ACT_VER_1 = 1 };

constexpr const char* PAR_NAME_ACTION_VERSION = "actionVersion";

}  // namespace ZENTORR

#endif
