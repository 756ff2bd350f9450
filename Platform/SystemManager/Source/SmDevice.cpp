// SmDevice.cpp: the system manager's device class.
#include "System/SmDevice.h"

#include "System/RkThrow.h"
#include "System/IKeyQuery.h"
#include "System/SmStore.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZtOS.h"
#include "System/ZentorrLoader.h"

#include <new>

namespace sm {

std::string SmDevice::LibraryOf(const std::string& serviceType) {
  // urn:<domain>:service:<Type>:<version>
  constexpr const char* kMark = ":service:";
  const std::string::size_type at = serviceType.find(kMark);
  if (serviceType.compare(0, 4, "urn:") != 0 || at == std::string::npos) return std::string();
  const std::string::size_type begin = at + std::char_traits<char>::length(kMark);
  const std::string::size_type end = serviceType.find(':', begin);
  if (end == std::string::npos || end == begin) return std::string();
  return "Sm" + serviceType.substr(begin, end - begin);
}

void SmDevice::CreateService(const char* serviceType, ZentorrService** service) {
  *service = nullptr;
  const std::string library = LibraryOf(serviceType != nullptr ? serviceType : "");
  if (library.empty())
    RkThrowInvalidArg("serviceType", "SmDevice::CreateService", __LINE__, "Source/SmDevice");
  *service = ZentorrLoader::LoadService(this, serviceType, library.c_str());
}

void SmDevice::CreateDevice(const char* /*deviceType*/, ZentorrDevice** device) {
  *device = nullptr;
  auto* made = new (std::nothrow) SmDevice();
  if (made == nullptr) RkThrowAllocFailed(sizeof(SmDevice), "SmDevice", __LINE__, "Source/SmDevice");
  // The embedded device takes the owner's service manager when it is added.
  *device = made;
}

void SmDevice::InitializeControlPoint(const char* publicDirectory, const char* privateDirectory) {
  ZentorrDevice::InitializeControlPoint(publicDirectory, privateDirectory);
  if (IsRoot() != 0 && m_keyQuery != nullptr) {
    ZentorrControlPoint::security.RegisterInterface(IKeyQuery::kInterfaceId, m_keyQuery);
  }
  const std::string file = SmStore::kFileName;
  for (const std::string& name : {file, file + "-wal", file + "-shm"}) {
    if (ZtOS::ZtFileExists(name.c_str()) != 0) ZtOS::ZtChmod(name.c_str(), 0600, 0);
  }
}

}  // namespace sm
