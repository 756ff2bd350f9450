// MetaData.h: the store of named values that travels with a media buffer, in memory from the framework's
// allocator.
#ifndef MPF_SDK_METADATA_H
#define MPF_SDK_METADATA_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseObject2.h"
#include "MPF/SDK/IMemoryAllocator.h"
#include "MPF/SDK/OwnedBytes.h"
#include "MPF/SDK/RkAutoRef.h"
#include "RkFoundation/RkVariant.h"

#include <stdint.h>

#include <map>
#include <string>

namespace MPF_SDK {

/// Also the storage format that framework buffers compare before handing a whole store over.
inline constexpr _RK_UUID kClsIdMetaData = MakeUuid("369C6A5B-7C79-403F-8458-064B6291D607");

/// Five kinds of value (text, variant, uuid, object, bytes), each its own key space: one
/// key may hold one of each, and a get looks only in its own kind (-16 "Value %s not
/// found in meta data." otherwise). Values are copies, except objects, which the store
/// holds with one reference. Failures carry the store's module id; a failed set keeps
/// the old value. The store takes no lock: a buffer and its store have one user at a
/// time as they move along the pipeline.
class MEDIAFLOWSDK_EXPORT MetaData : public BaseObject2 {
 public:
  using AutoBuffer = OwnedBytes;

  MetaData();
  ~MetaData() override;

  _RK_UUID GetClassId() override;

  /// A new empty store in memory from `allocator` (waiting `option` milliseconds), with
  /// one reference. A null allocator raises -2 "Allocate: The allocator pointer is
  /// NULL."; the allocator's failures pass through.
  static RkAutoRef<MetaData> Allocate(RkAutoRef<MPF::IMemoryAllocator> allocator, unsigned option,
                                      const std::string& moduleId);
  /// Names the store "MPF_SDK::MetaData" and keeps the module id of its errors.
  void Initialize(const std::string& moduleId);
  /// Empties the five kinds; objects are released.
  void Clear();

  /// A CRC-32 over the content: texts, then variants (all 20 bytes), uuids, objects (the
  /// low 4 bytes of the pointer, little-endian) and bytes, in key order, each value after
  /// its key. 0 for an empty store. It identifies one store's content in one process.
  unsigned GetHashCode();
  /// 1 when any kind holds the key.
  int HasValue(const std::string& key);

  std::string GetString(const std::string& key);
  RK_BASE::_RK_VARIANT GetVariant(const std::string& key);
  _RK_UUID GetUuid(const std::string& key);
  /// The object with a reference for the caller; null when null was stored.
  RK_BASE::IRkUnknown* GetIRkUnknown(const std::string& key);
  using BaseObject2::GetIRkUnknown;
  /// The stored bytes, valid until the key's bytes are set again, Clear or destruction;
  /// their length goes to *length when it is not null.
  const void* GetBuffer(const std::string& key, unsigned* length);

  void SetString(const std::string& key, const std::string& value);
  void SetVariant(const std::string& key, const RK_BASE::_RK_VARIANT& value);
  void SetUuid(const std::string& key, const _RK_UUID& value);
  /// Holds a reference on `value` and releases the object it replaces.
  void SetIRkUnknown(const std::string& key, RK_BASE::IRkUnknown* value);
  /// Stores a copy. Null data raises -2 (also for length 0), length 0 raises -47, a
  /// failed allocation -20 "Failed to allocate event data buffer" (module id "/MPF/SDK").
  void SetBuffer(const std::string& key, const void* data, unsigned length);

 private:
  std::string m_moduleId;
  uint32_t m_hashState = 0xFFFFFFFF;
  std::map<std::string, std::string> m_strings;
  std::map<std::string, RK_BASE::_RK_VARIANT> m_variants;
  std::map<std::string, _RK_UUID> m_uuids;
  std::map<std::string, RkAutoRef<RK_BASE::IRkUnknown>> m_objects;
  std::map<std::string, AutoBuffer> m_buffers;
};

}  // namespace MPF_SDK

#endif
