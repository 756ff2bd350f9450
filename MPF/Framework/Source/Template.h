// Template.h: one pipeline template object: the descriptors read from a definition file, the caller's
// objects for its open positions, and building them into a pipeline.
#ifndef MPF_FRAMEWORK_SOURCE_TEMPLATE_H
#define MPF_FRAMEWORK_SOURCE_TEMPLATE_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/ITemplate.h"
#include "MPF/SDK/RkAutoRef.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace MPF {

class ParameterDescriptor {
 public:
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  const std::string& GetValue() const { return m_value; }
  void SetValue(const std::string& value) { m_value = value; }
  bool IsRequired() const { return m_required; }
  void SetRequired(bool required) { m_required = required; }

 private:
  std::string m_name;
  std::string m_value;
  bool m_required = true;
};

class MediaObjectDescriptor {
 public:
  int32_t GetId() const { return m_id; }
  void SetId(int32_t id) { m_id = id; }
  bool IsAutoCreate() const { return m_autoCreate; }
  void SetAutoCreate(bool autoCreate) { m_autoCreate = autoCreate; }
  int32_t GetIndex() const { return m_index; }
  void SetIndex(int32_t index) { m_index = index; }
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  const _RK_UUID& GetUuid() const { return m_classId; }
  void SetUuid(const _RK_UUID& classId) { m_classId = classId; }
  void AddParameterDescriptor(const ParameterDescriptor& parameter) { m_params.push_back(parameter); }
  std::vector<ParameterDescriptor> GetParams() const { return m_params; }

 private:
  int32_t m_id = 0;
  bool m_autoCreate = true;
  int32_t m_index = 0;
  std::string m_name;
  _RK_UUID m_classId{};
  std::vector<ParameterDescriptor> m_params;
};

class ConnectDescriptor {
 public:
  int32_t GetInitLinkObjectId() const { return m_initObject; }
  void SetInitLinkObjectId(int32_t id) { m_initObject = id; }
  int32_t GetRecvLinkObjectId() const { return m_recvObject; }
  void SetRecvLinkObjectId(int32_t id) { m_recvObject = id; }
  int32_t GetInitLinkIndex() const { return m_initIndex; }
  void SetInitLinkIndex(int32_t index) { m_initIndex = index; }
  int32_t GetRecvLinkIndex() const { return m_recvIndex; }
  void SetRecvLinkIndex(int32_t index) { m_recvIndex = index; }

 private:
  int32_t m_initObject = 0;
  int32_t m_recvObject = 0;
  int32_t m_initIndex = 0;
  int32_t m_recvIndex = 0;
};

inline constexpr _RK_UUID kClsIdTemplate = MPF_SDK::MakeUuid("6BB884E5-4139-49F1-BFFF-FAD6E26FCEEA");

/// Holds copies of what it read, its own clock (one timer thread per template object)
/// and its own reference to the framework, so it outlives the factory's reset. Build
/// stores the pipeline first: the template counts as built even when Build fails, and a
/// second Build is refused. Every operation holds the template lock.
class Template : public MPF_SDK::BaseObject, public ITemplate, public IObjectInfo {
 public:
  Template();
  ~Template() override;

  /// Binds the framework and creates the clock; a second call raises -32.
  void Initialize(IFramework* framework);
  void AddParameterDescriptor(const ParameterDescriptor& parameter);
  void AddMediaObjectDescriptor(const MediaObjectDescriptor& descriptor);
  void AddConnectDescriptor(const ConnectDescriptor& descriptor);
  void SetTemplateName(const std::string& name) { m_name = name; }
  const std::string& GetTemplateName() const { return m_name; }
  void SetTemplateUuid(const _RK_UUID& id) { m_uuid = id; }
  const _RK_UUID& GetTemplateUuid() const { return m_uuid; }

  int AddRef() override;
  int Release() override;
  /// A null `out` raises -2 "Null pointer passed to QueryInterface".
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  void AddObject(IMediaObject* object, const std::string* name, unsigned index) override;
  void AddObjectFromDevice(IDevice* device, const std::string* name, unsigned index,
                           IMediaObject** out) override;
  IPipeline* Build() override;

  _OBJECT_TYPE GetType() override;
  std::string GetName() override;

 private:
  void CheckOpen();
  const MediaObjectDescriptor* FindPosition(const _RK_UUID& classId, const std::string* name, unsigned index);
  void Record(int32_t id, IMediaObject* object);
  IPipeline* BuildLocked();

  std::string m_name;
  _RK_UUID m_uuid{};
  std::vector<ParameterDescriptor> m_pipelineParams;
  std::vector<MediaObjectDescriptor> m_objectDescriptors;
  std::map<int32_t, IMediaObject*> m_objects;
  std::vector<ConnectDescriptor> m_connectDescriptors;
  ACE_Recursive_Thread_Mutex m_lock;
  RkAutoRef<IPipeline> m_pipeline;
  RkAutoRef<IFramework> m_framework;
  RkAutoRef<IReferenceClock> m_clock;
  bool m_initialized = false;
};

}  // namespace MPF

#endif
