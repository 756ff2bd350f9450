// UserDataIds.h: the identity of the user-data plug-in and of its media object.
#ifndef USERDATA_USERDATAIDS_H
#define USERDATA_USERDATAIDS_H

#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_USER_DATA_PLUGIN {

inline constexpr char kPluginName[] = "Varno User Data Plugin";
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Transforms/UserData";
/// The plug-in's uuid.
inline constexpr _RK_UUID kClsIdUserData = MPF_SDK::MakeUuid("DBF85C18-D0F6-4672-93A8-7B5EADABF6E5");
/// The class id by which pipelines ask for the transform.
inline constexpr _RK_UUID kClsIdUserDataMediaObject =
    MPF_SDK::MakeUuid("6CB2D345-36BA-4E66-BEA8-9DCEB4730547");
/// The event the transform declares.
inline constexpr unsigned kUserDataEvent = 0xC0000;

}  // namespace VARNO_USER_DATA_PLUGIN

#endif
