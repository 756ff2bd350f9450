// IMetaData.h: the named values that travel with a media buffer, as plug-ins reach them through the buffer.
#ifndef MPF_SDK_IMETADATA_H
#define MPF_SDK_IMETADATA_H

#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/IRkUnknown.h"
#include "RkFoundation/RkVariant.h"

#include <string>

namespace MPF {

/// The buffer forwards the value operations to its store (MPF_SDK::MetaData), which
/// documents them; migrating and copying a whole store belong to the buffer.
class MEDIAFLOWSDK_EXPORT IMetaData : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("5643C2A9-84A1-4C41-A520-13FD368DC799");
    return kId;
  }

  virtual unsigned GetHashCode() = 0;
  virtual int HasValue(const std::string& key) = 0;
  virtual std::string GetString(const std::string& key) = 0;
  virtual RK_BASE::_RK_VARIANT GetVariant(const std::string& key) = 0;
  virtual _RK_UUID GetUuid(const std::string& key) = 0;
  virtual RK_BASE::IRkUnknown* GetIRkUnknown(const std::string& key) = 0;
  virtual const void* GetBuffer(const std::string& key, unsigned* length) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void SetVariant(const std::string& key, const RK_BASE::_RK_VARIANT& value) = 0;
  virtual void SetUuid(const std::string& key, const _RK_UUID& value) = 0;
  virtual void SetIRkUnknown(const std::string& key, RK_BASE::IRkUnknown* value) = 0;
  virtual void SetBuffer(const std::string& key, const void* data, unsigned length) = 0;
  virtual void MigrateData(IMetaData* source) = 0;
  virtual void MigrateData(IBuffer* source) = 0;
  virtual void CopyData(IMetaData* source) = 0;
  virtual void CopyData(IBuffer* source) = 0;
};

}  // namespace MPF

#endif
