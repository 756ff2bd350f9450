// ReplicatorIds.h: the identity of the replicator plug-in and of its media object.
#ifndef REPLICATOR_REPLICATORIDS_H
#define REPLICATOR_REPLICATORIDS_H

#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_REPLICATOR_PLUGIN {

inline constexpr char kPluginName[] = "Varno Replicator Plugin";
inline constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Replicator";
/// The plug-in's uuid.
inline constexpr _RK_UUID kClsIdReplicator = MPF_SDK::MakeUuid("002C5479-1329-452C-8FE3-DC99ECFB7AAD");
/// The class id by which pipelines ask for the replicator.
inline constexpr _RK_UUID kClsIdReplicatorMediaObject =
    MPF_SDK::MakeUuid("87984D6C-44BD-4567-B81C-BBC60B7A5B6F");

inline constexpr uint32_t FRAME_LOST_EVENT = MPF::MakeEventCode(MPF::EVT_ID_FRAME_LOST);

}  // namespace VARNO_REPLICATOR_PLUGIN

#endif
