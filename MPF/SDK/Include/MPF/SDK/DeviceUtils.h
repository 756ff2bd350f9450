// DeviceUtils.h: comparing devices and finding one of a type in a collection.
#ifndef MPF_SDK_DEVICEUTILS_H
#define MPF_SDK_DEVICEUTILS_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IDevice.h"
#include "MPF/SDK/ObjectTypes.h"

namespace MPFSDK {

/// The failures of MPF_SDK::ObjectInfoUtils: empty messages, module id "/MPF/SDK", -2 for
/// a null device or collection (or an item that is not a device), -16 when Find finds
/// nothing. Device types compare byte for byte over the whole record.
class MEDIAFLOWSDK_EXPORT DeviceUtils {
 public:
  static bool Compare(MPF::IDevice* device, const MPF::_DEVICE_TYPE& type);
  /// Equal types, names and instance ids.
  static bool Compare(MPF::IDevice* first, MPF::IDevice* second);
  /// The first device of the collection with `type`, with a reference for the caller;
  /// removed entries (-36) are skipped.
  static MPF::IDevice* Find(MPF::ICollection<RK_BASE::IRkUnknown>* collection, const MPF::_DEVICE_TYPE& type);
};

}  // namespace MPFSDK

#endif
