// FakeSourceIds.h: the identity of the test source plug-in.
#ifndef VARNO_FAKE_SOURCE_FAKESOURCEIDS_H
#define VARNO_FAKE_SOURCE_FAKESOURCEIDS_H

#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace VARNO_FAKE_SOURCE_PLUGIN {

// Identifies the test source plug-in and its one media object, and fixes the event code that
// object raises for a lost frame. The media object hands the class name and module id to its base
// when it is constructed.
constexpr char kPluginName[] = "Varno Fake Source Plugin";
inline constexpr _RK_UUID kClsIdFakeSource = MPF_SDK::MakeUuid("1E114503-D05A-4FCB-8E46-F0283112067C");
constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Fakes/Source";
inline constexpr _RK_UUID kClsIdFakeSourceMediaObject =
    MPF_SDK::MakeUuid("90629E31-E3F7-426D-BE6A-304B82CE099E");
constexpr char kObjectDescription[] =
    "VarnoFakeSourcePlugin: FakeSourceMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_INPUT_SOURCE";
constexpr char kObjectClassName[] = "VARNO_FAKE_SOURCE_PLUGIN::FakeSourceMediaObject";
// Used both to declare the event as supported and to raise it, so the declared and the raised code
// cannot drift apart.
constexpr uint32_t FRAME_LOST_EVENT = MPF::MakeEventCode(MPF::EVT_ID_FRAME_LOST);

}  // namespace VARNO_FAKE_SOURCE_PLUGIN

#endif
