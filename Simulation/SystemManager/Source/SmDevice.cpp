// SmDevice.cpp: the system manager's device class.
#include "System/SmDevice.h"

#include "Services/SmPeer.h"
#include "System/IKeyQuery.h"
#include "System/RkThrow.h"
#include "System/SmScpd.h"
#include "System/SmStore.h"
#include "System/SmUsers.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrSecurity.h"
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

namespace {

// The thread's unverified reader for one request, cleared on every way out.
struct ReaderScope {
  explicit ReaderScope(int login) { SmUsers::SetUnverifiedReader(login); }
  ~ReaderScope() { SmUsers::SetUnverifiedReader(0); }
  ReaderScope(const ReaderScope&) = delete;
  ReaderScope& operator=(const ReaderScope&) = delete;
};

}  // namespace

int SmDevice::OnActionRequest(UpnpActionRequest& request) {
  // Only what the service's description lists: tools that read it meet the
  // service they are told of.
  const SmScpdService* described = SmScpdFind(SmScpdTypeOfId(request.GetServiceID()));
  if (described != nullptr && !SmScpdTakes(*described, request.GetActionName())) {
    request.SetErrorCode(401);
    request.SetErrorString("Invalid Action");
    return 1;
  }
  if (!m_users) return ZentorrDevice::OnActionRequest(request);
  int reader = 0;
  // Reading the record leaves it for the dispatch, which reads it again.
  if (ZentorrSecurity::GetVerifiedSender().verified == 0 && SmUsers::IsOpenRead(request.GetActionName())) {
    int login = 0;
    // A login id is a session token: taken only from where it was opened.
    if (SmUsers::ParseLoginId(request.GetUserID(), login) && login != 0 &&
        m_users->LoginPeer(login) == SmPeerOf(request))
      reader = login;
  }
  ReaderScope scope(reader);
  return ZentorrDevice::OnActionRequest(request);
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
