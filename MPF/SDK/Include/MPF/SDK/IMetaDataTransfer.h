// IMetaDataTransfer.h: handing a buffer's whole metadata store over to another buffer.
#ifndef MPF_SDK_IMETADATATRANSFER_H
#define MPF_SDK_IMETADATATRANSFER_H

#include "MPF/SDK/IRkUnknown.h"

namespace MPF {

class MEDIAFLOWSDK_EXPORT IMetaDataTransfer : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("95C03AB0-FC4F-4C7F-86D9-291F7E4A5B6D");
    return kId;
  }

  /// The class id of the store, which names its layout.
  virtual _RK_UUID GetStorageFormat() = 0;
  /// The store itself, with the holder's reference passed to the caller; the holder
  /// takes a new empty store. `*size` (when not null) receives the store's size.
  virtual RK_BASE::IRkUnknown* GetRawData(const _RK_UUID& format, unsigned* size) = 0;
};

}  // namespace MPF

#endif
