// SdkFixtureIds.h: the identity of the SDK fixture plug-in, shared with the host tests that load it.
#ifndef MPF_SDK_TESTS_SDKFIXTUREIDS_H
#define MPF_SDK_TESTS_SDKFIXTUREIDS_H

#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkModuleId.h"

namespace SDK_FIXTURE_PLUGIN {

constexpr char kPluginName[] = "Sdk Fixture Plugin";
constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/SdkFixture";
inline constexpr _RK_UUID kPluginUuid = MPF_SDK::MakeUuid("5D0F1C2B-7A3E-4B8C-9D10-2E3F4A5B6C7D");
inline constexpr _RK_UUID kClassTransform = MPF_SDK::MakeUuid("5D0F1C2B-7A3E-4B8C-9D10-000000000001");
inline constexpr _RK_UUID kClassSource = MPF_SDK::MakeUuid("5D0F1C2B-7A3E-4B8C-9D10-000000000002");

}  // namespace SDK_FIXTURE_PLUGIN

#endif
