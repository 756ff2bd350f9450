// Plugin.cpp: the RTSP receiver's description table and its object creation.
#include "Plugin.h"

#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/RkThrow.h"
#include "PluginInfo.h"
#include "ReceiverLive555MediaObject.h"
#include "RkCore/RkUuid.h"

#include <mutex>
#include <new>

namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN {

namespace {
// Creation is serialised as the plug-in's own lock would; the base keeps that one private.
std::mutex& CreationLock() {
  // A function-local static is built on the first call, even when several threads arrive together,
  // and every Plugin in the process shares this one mutex.
  static std::mutex lock;
  return lock;
}
}  // namespace

// CreateObject reads row 0 both to match the class id and to name the object. The array size, the
// count in GetObjectInfoCount and that fixed index have to change together.
const OBJECT_INFORMATION Plugin::objectInformationTable[1] = {
    {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_INPUT_SOURCE, kClsIdReceiverLive555Object}, kObjectDescription},
};

Plugin::Plugin(RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BasePlugin(kPluginName, kClsIdReceiverLive555, std::move(allocator)) {}

int Plugin::GetObjectInfoCount() { return 1; }

MPF::IObjectInfo* Plugin::GetObjectInfoByIndex(int index) {
  // The one valid index is 0, in line with the count reported above.
  const OBJECT_INFORMATION& entry = objectInformationTable[index];
  return MPF_SDK::ObjectInfoUtils::New(entry.type, entry.name);
}

int Plugin::GetDeviceCount() { return 0; }

RK_BASE::IRkUnknown* Plugin::GetDeviceByIndex(int) { MPF_THROW(kModuleId, MPF::F_NOT_IMPLEMENTED); }

RK_BASE::IRkUnknown* Plugin::CreateObject(const _RK_UUID& classId) {
  std::lock_guard<std::mutex> guard(CreationLock());
  const OBJECT_INFORMATION& entry = objectInformationTable[0];
  // Tested before the framework is looked up, so a foreign class id gives null even where no
  // framework is available.
  if (RK_CORE::RkUuid(classId) != RK_CORE::RkUuid(entry.type.ClassId)) return nullptr;
  RK_BASE::RkException* error = nullptr;
  RkAutoRef<MPF::IFramework> framework(GetFramework(nullptr, &error), 0);
  if (!framework) {
    if (error != nullptr) {
      // The copy is taken first because Release may destroy the exception that error points to;
      // throwing from it afterwards would read freed memory.
      const RK_BASE::RkException copy(*error);
      error->Release();
      throw copy;  // NOLINT(cert-err60-cpp): the media side's one exception type
    }
    // Reached when GetFramework gave neither a framework nor an exception, so the caller still
    // gets an error, not null.
    MPF_THROW(kModuleId, MPF::F_NOT_INITIALIZED);
  }
  RkAutoRef<MPF::IFactory> factory;
  factory.Query(framework.RawPtr());
  RkAutoRef<ReceiverLive555MediaObject> object(
      new (std::nothrow) ReceiverLive555MediaObject(factory.RawPtr(), GetMemoryAllocator()), 0);
  if (!object) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  RkAutoRef<MPF::IObjectInfo> info(MPF_SDK::ObjectInfoUtils::New(entry.type, entry.name), 0);
  object->Initialize(info.RawPtr());
  return object->GetIRkUnknown();
}

}  // namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN
