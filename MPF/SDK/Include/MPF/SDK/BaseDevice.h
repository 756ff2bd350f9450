// BaseDevice.h: the base of a plug-in's devices, which stand for hardware or a shared facility and create the
// media objects that use it.
#ifndef MPF_SDK_BASEDEVICE_H
#define MPF_SDK_BASEDEVICE_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseObjectParams.h"
#include "MPF/SDK/IDevice.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IMemoryAllocator.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/RkAutoRef.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <string>

namespace MPF_SDK {

inline constexpr _RK_UUID kClsIdBaseDevice = MakeUuid("47FA84A2-4EEF-43A8-815A-3846245A3C48");

/// Identity (type, name, instance id, owning plug-in) fixed at construction and read
/// without a lock, named parameters, and the descriptions of what the device creates.
/// A concrete device supplies CreateObject, CanCreateObject, GetObjectCount and
/// GetObjectInfoByIndex, and takes the device mutex around its own operations.
class MEDIAFLOWSDK_EXPORT BaseDevice : public BaseObjectParams, public MPF::IFactory, public MPF::IDevice {
 public:
  BaseDevice(MPF::_DEVICE_CLASS deviceClass, MPF::_DEVICE_SUBCLASS deviceSubclass, _RK_UUID classId,
             std::string name, MPF::IPlugin* plugin, unsigned int instanceId, std::string moduleId,
             RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~BaseDevice() override;

  int AddRef() override;
  int Release() override;
  /// Answers MPF::IFactory, MPF::IDevice and MPF::IObjectParams; a null `out` raises -2
  /// ("/MPF/Framework").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  MPF::_DEVICE_TYPE GetType() override;
  std::string GetName() override;
  unsigned GetInstanceId() override;
  /// Without a reference.
  MPF::IPlugin* GetPlugin() override;
  void StartUp() override;
  void ShutDown() override;
  /// A new collection of every non-null GetObjectInfoByIndex(i), GetObjectCount() asked once.
  MPF::ICollection<RK_BASE::IRkUnknown>* GetObjectInfo() override;
  virtual unsigned GetObjectCount() = 0;
  /// The description with a reference for the caller, or null.
  virtual MPF::IObjectInfo* GetObjectInfoByIndex(unsigned int index) = 0;

  /// The allocator with a reference added.
  RkAutoRef<MPF::IMemoryAllocator> GetMemoryAllocator();

 protected:
  ACE_Recursive_Thread_Mutex& GetDeviceMutex() { return m_deviceMutex; }

 private:
  ACE_Recursive_Thread_Mutex m_deviceMutex;
  MPF::_DEVICE_TYPE m_type;
  std::string m_name;
  MPF::IPlugin* m_plugin;
  unsigned int m_instanceId;
  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
};

}  // namespace MPF_SDK

#endif
