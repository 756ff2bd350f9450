// TestSourceIds.h: the ids of the test source that feeds the null renderer in the host tests.
#ifndef NULLRENDERER_TESTS_TESTSOURCEIDS_H
#define NULLRENDERER_TESTS_TESTSOURCEIDS_H

#include "MPF/SDK/UuidLiteral.h"

namespace NULL_RENDERER_TEST_SOURCE {

inline constexpr _RK_UUID kPluginUuid = MPF_SDK::MakeUuid("5C1B7A52-0D6E-4F4B-9B39-2E8A7B0C6D11");
inline constexpr _RK_UUID kClassSource = MPF_SDK::MakeUuid("A3F06C2E-7B5D-4C61-8E0A-91D2B4C7E5F3");
/// The parameter that sets how many frames the next Run writes.
inline constexpr char kFrames[] = "frames";

}  // namespace NULL_RENDERER_TEST_SOURCE

#endif
