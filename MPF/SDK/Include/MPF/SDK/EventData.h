// EventData.h: the payload a media object attaches to an event: named values of five kinds.
#ifndef MPF_SDK_EVENTDATA_H
#define MPF_SDK_EVENTDATA_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IEventData.h"
#include "MPF/SDK/OwnedBytes.h"
#include "MPF/SDK/RkAutoRef.h"
#include "RkFoundation/RkVariant.h"

#include <map>
#include <string>

namespace MPF_SDK {

inline constexpr _RK_UUID kClsIdEventData = MakeUuid("F4728526-256C-491A-B584-48451515AE5E");

/// The same five kinds of value as the metadata store, each its own key space; a get of
/// a key its kind does not hold raises -16 "Value %s not found in event data.". Failures
/// carry the module id of the object that raised the event. Filled by one thread before
/// it is handed to event delivery, only read afterwards; it takes no lock.
class MEDIAFLOWSDK_EXPORT EventData : public BaseObject, public MPF::IEventData {
 public:
  using AutoBuffer = OwnedBytes;

  /// Named "MPF_SDK::EventData".
  explicit EventData(const std::string& moduleId);
  EventData(const std::string& name, const std::string& moduleId);
  ~EventData() override;

  int AddRef() override;
  int Release() override;
  /// Answers MPF::IEventData; a null `out` raises -2 (module id "/MPF/SDK").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  std::string GetString(const std::string& key) override;
  const RK_BASE::_RK_VARIANT& GetVariant(const std::string& key) override;
  const _RK_UUID& GetUuid(const std::string& key) override;
  RK_BASE::IRkUnknown* GetIRkUnknown(const std::string& key) override;
  using BaseObject::GetIRkUnknown;
  const void* GetBuffer(const std::string& key, unsigned int* length) override;

  virtual void SetString(const std::string& key, const std::string& value);
  virtual void SetVariant(const std::string& key, const RK_BASE::_RK_VARIANT& value);
  virtual void SetUuid(const std::string& key, const _RK_UUID& value);
  /// Holds a reference on `value` and releases the object it replaces.
  virtual void SetIRkUnknown(const std::string& key, RK_BASE::IRkUnknown* value);
  /// Stores a copy. Null data raises -2 (also for length 0), length 0 raises -47, a
  /// failed allocation -20 "Failed to allocate event data buffer" (module id "/MPF/SDK").
  virtual void SetBuffer(const std::string& key, const void* data, unsigned int length);

 private:
  // Destroyed in reverse order: bytes, objects, uuids, variants, texts, module id.
  std::string m_moduleId;
  std::map<std::string, std::string> m_strings;
  std::map<std::string, RK_BASE::_RK_VARIANT> m_variants;
  std::map<std::string, _RK_UUID> m_uuids;
  std::map<std::string, RkAutoRef<RK_BASE::IRkUnknown>> m_objects;
  std::map<std::string, AutoBuffer> m_buffers;
};

}  // namespace MPF_SDK

#endif
