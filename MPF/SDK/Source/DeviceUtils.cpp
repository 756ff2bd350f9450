// DeviceUtils.cpp: comparing devices and finding one of a type in a collection.
#include "MPF/SDK/DeviceUtils.h"

#include "MPF/SDK/RkThrow.h"
#include "SdkInternal.h"

#include <cstring>

namespace MPFSDK {

namespace {

bool SameType(const MPF::_DEVICE_TYPE& a, const MPF::_DEVICE_TYPE& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

bool DeviceUtils::Compare(MPF::IDevice* device, const MPF::_DEVICE_TYPE& type) {
  if (!device) MPF_THROW(MPF_SDK::kSdkModuleId, MPF::F_NULL_POINTER);
  return SameType(device->GetType(), type);
}

bool DeviceUtils::Compare(MPF::IDevice* first, MPF::IDevice* second) {
  if (!first || !second) MPF_THROW(MPF_SDK::kSdkModuleId, MPF::F_NULL_POINTER);
  return SameType(first->GetType(), second->GetType()) && first->GetName() == second->GetName() &&
         first->GetInstanceId() == second->GetInstanceId();
}

MPF::IDevice* DeviceUtils::Find(MPF::ICollection<RK_BASE::IRkUnknown>* collection,
                                const MPF::_DEVICE_TYPE& type) {
  return MPF_SDK::Internal::FindInCollection<MPF::IDevice>(
      collection, [&type](MPF::IDevice* device) { return Compare(device, type); });
}

}  // namespace MPFSDK
