// BasePlugin.h: the base of the one Plugin object of every media plug-in library.
#ifndef MPF_SDK_BASEPLUGIN_H
#define MPF_SDK_BASEPLUGIN_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IMemoryAllocator.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/RkAutoRef.h"
#include "RkCore/RkUuid.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <string>

namespace MPF_SDK {

inline constexpr _RK_UUID kClsIdBasePlugin = MakeUuid("C79D15FB-AD7E-4987-B10B-926A257AFC15");

/// A concrete plug-in supplies its identity (through the constructor), its object
/// descriptions, its devices and CreateObject; this class answers MPF::IPlugin and
/// MPF::IFactory from them. The descriptions and devices are fixed once the plug-in is
/// constructed, so the lists are read without a lock; CanCreateObject holds the
/// plug-in lock.
class MEDIAFLOWSDK_EXPORT BasePlugin : public BaseObject, public MPF::IPlugin, public MPF::IFactory {
 public:
  /// A name that cannot be copied is left empty.
  BasePlugin(const std::string& name, _RK_UUID pluginUuid, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~BasePlugin() override;

  int AddRef() override;
  int Release() override;
  /// Answers MPF::IPlugin and MPF::IFactory; a null `out` raises -2 (module id "/MPF/Framework").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  std::string GetName() override;
  _RK_UUID GetUuid() override;
  /// A new collection of every non-null GetDeviceByIndex(i), in index order.
  MPF::ICollection<RK_BASE::IRkUnknown>* GetDevices() override;
  /// A new collection of every non-null GetObjectInfoByIndex(i), in index order.
  MPF::ICollection<RK_BASE::IRkUnknown>* GetObjectInfo() override;
  /// Nonzero when a description's class id is `classId`.
  int CanCreateObject(const _RK_UUID& classId) override;

  virtual int GetObjectInfoCount() = 0;
  /// The description with a reference for the caller, or null.
  virtual MPF::IObjectInfo* GetObjectInfoByIndex(int index) = 0;
  virtual int GetDeviceCount() = 0;
  /// The device with a reference for the caller, or null.
  virtual RK_BASE::IRkUnknown* GetDeviceByIndex(int index) = 0;

  /// The host's allocator with a reference added (empty when there is none).
  RkAutoRef<MPF::IMemoryAllocator> GetMemoryAllocator();

 private:
  ACE_Recursive_Thread_Mutex m_pluginLock;
  RK_CORE::RkUuid m_uuid;
  std::string m_name;
  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
};

}  // namespace MPF_SDK

#endif
