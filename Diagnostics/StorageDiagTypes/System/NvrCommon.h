// NvrCommon.h: the defaults of a recorder's storage configuration and the storage status of a storage node.
#ifndef STORAGEDIAGTYPES_SYSTEM_NVRCOMMON_H
#define STORAGEDIAGTYPES_SYSTEM_NVRCOMMON_H

namespace NVR_COMMON {

constexpr unsigned int DEFAULT_StorageDays = 0;
constexpr unsigned int DEFAULT_EstimatedStorageTime = 1;
constexpr unsigned int DEFAULT_PruningDelay = 72;
constexpr int DEFAULT_PruningEnabled = 0;
constexpr unsigned int DEFAULT_PruningThreshold = 2;
constexpr unsigned int PruningThresholdMin = 0;
constexpr unsigned int PruningThresholdMax = 3;
constexpr int DEFAULT_UseMulticast = 1;
constexpr unsigned int DEFAULT_LockedStorageDays = 0;
constexpr int DEFAULT_AssociationsEnabled = 0;

/// The storage status code of a storage node, as the node reports it; this
/// library only stores and carries the number.
enum QVR_STORAGE_STATUS : int {};

}  // namespace NVR_COMMON

#endif
