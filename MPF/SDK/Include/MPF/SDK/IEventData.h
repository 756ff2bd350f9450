// IEventData.h: the payload of a media event, as its receivers read it.
#ifndef MPF_SDK_IEVENTDATA_H
#define MPF_SDK_IEVENTDATA_H

#include "MPF/SDK/IRkUnknown.h"
#include "RkFoundation/RkVariant.h"

#include <string>

namespace MPF {

/// Getters only. Values returned by reference or pointer belong to the payload and stay
/// valid while it lives and the key of that kind is not set again.
class MEDIAFLOWSDK_EXPORT IEventData : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("49D14A0F-00A7-4380-BA10-E83F198C5683");
    return kId;
  }

  virtual std::string GetString(const std::string& key) = 0;
  virtual const RK_BASE::_RK_VARIANT& GetVariant(const std::string& key) = 0;
  virtual const _RK_UUID& GetUuid(const std::string& key) = 0;
  /// The object with a reference for the caller; null when null was stored.
  virtual RK_BASE::IRkUnknown* GetIRkUnknown(const std::string& key) = 0;
  virtual const void* GetBuffer(const std::string& key, unsigned int* length) = 0;
};

}  // namespace MPF

#endif
