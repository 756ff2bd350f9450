// MediaFlow.h: the two C entries of the media framework library and the class ids of its own objects.
#ifndef MPF_FRAMEWORK_MEDIAFLOW_H
#define MPF_FRAMEWORK_MEDIAFLOW_H

#include "MediaFlowExport.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/UuidLiteral.h"
#include "RkFoundation/RkException.h"

namespace MPF {

/// The framework object.
inline constexpr _RK_UUID kClsIdFramework = MPF_SDK::MakeUuid("3D77BE84-F887-41FD-A433-EB26D0473774");
/// The system reference clock, one new clock per request.
inline constexpr _RK_UUID kClsIdDefaultSystemClock =
    MPF_SDK::MakeUuid("84E23CE4-7118-4E23-847E-1920E7D5D44D");
inline constexpr _RK_UUID kClsIdPipeline = MPF_SDK::MakeUuid("F517C286-F810-4028-90D7-AED05956F96C");
inline constexpr _RK_UUID kClsIdSyncGroup = MPF_SDK::MakeUuid("71603377-62B1-4440-82C5-C7E3856EBA21");
/// The pooled buffer handed out by IMemoryAllocator::GetBuffer.
inline constexpr _RK_UUID kClsIdBuffer = MPF_SDK::MakeUuid("293FEA4B-4255-43D9-8032-180CEE4CAAFD");

}  // namespace MPF

/// The types of the two entries, for hosts that resolve them by name.
typedef MPF::IFramework* (*MPFGetFrameworkFn)(const void* reserved, RK_BASE::RkException** error);
typedef void (*MPFFreeFrameworkFn)(RK_BASE::RkException** error);

extern "C" {
/// The process-wide framework's MPF::IFramework, with a reference for the caller; made on
/// the first call. Null on failure, with a clone of the exception in *error when `error`
/// is given (the receiver releases it). `reserved` is not used.
MEDIAFLOW_EXPORT MPF::IFramework* GetFramework(const void* reserved, RK_BASE::RkException** error);
/// Resets the framework for the whole process: every plug-in is unloaded, every core
/// object released. Failures come back as for GetFramework.
MEDIAFLOW_EXPORT void FreeFramework(RK_BASE::RkException** error);
}

#endif
