// ServiceFrame.cpp: the shared frame of the device-side service plug-ins.
#include "System/ServiceFrame.h"

#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkThrow.h"
#include "System/ServiceManager.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpSubscriptionRequest.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrService.h"
#include "System/ZentorrURN.h"

#include <unistd.h>

#include <cerrno>

namespace svcframe {

namespace {

constexpr const char* kMsgGen = "System/MsgSystemGen";
constexpr const char* kFrameSrc = "Source/ServiceFrame";

[[noreturn]] void ThrowNoServiceManager(const char* type, const char* source, unsigned line) {
  RkThrow<0x11007936>(-1, kMsgGen, line, source, type);
}

}  // namespace

int CheckServiceUrn(const char* urn, const char* type, const char* version) {
  std::string domain, kind, parsedType, parsedVersion;
  if (urn == nullptr || ZentorrURN::ParseURN(urn, domain, kind, parsedType, parsedVersion) != 1) return -11;
  if (domain != UPNP::VARNO_NAMESPACE) return -13;
  if (parsedType != type) return -14;
  // Exact text: no negotiation of a lower version on this side.
  if (parsedVersion != version) return -15;
  return 1;
}

ServiceManagerScope::ServiceManagerScope(ZentorrService& service, const char* type, const char* source,
                                         unsigned line)
    : m_manager(nullptr) {
  ZentorrDevice* owner = service.GetOwner();
  if (owner != nullptr) {
    try {
      m_manager = owner->GetServiceManager();
    } catch (...) {
      owner->Release(-1);
      throw;
    }
    owner->Release(-1);
  }
  if (m_manager == nullptr) ThrowNoServiceManager(type, source, line);
}

ServiceManagerScope::~ServiceManagerScope() {
  if (m_manager != nullptr) m_manager->Release(-1);
}

void* QueryManager(ServiceManager* manager, int id, const char* name, const char* source, unsigned line) {
  INTERFACE_ZT found = nullptr;
  if (manager->QueryInterface(static_cast<INTERFACE_ID>(id), &found) < 0 || found == nullptr) {
    RkThrow<0x23007537>(-1, kMsgGen, line, source, name, "managerPtr");
  }
  return found;
}

void* QueryManager(ServiceManager* manager, const CRkGuid& iid, const char* name, const char* source,
                   unsigned line) {
  INTERFACE_ZT found = nullptr;
  if (manager->QueryInterface(iid, &found) < 0 || found == nullptr) {
    RkThrow<0x23007537>(-1, kMsgGen, line, source, name, "managerPtr");
  }
  return found;
}

void ThrowBadObject(const char* argument, const char* function, unsigned line, const char* source) {
  CRkTextMf message(kMsgGen, 0x23007530);
  CRkTextCs name(argument);
  CRkTextCs where(function);
  CRkException e(-7, &message, &name, &where);
  e.SetThrowPoint(line, source);
  throw e;
}

ValueObject::ValueObject(int objectId) {
  ZentorrLoader::LoadClass(objectId, &m_object, 1);
  Bind();
}

ValueObject::ValueObject(const CRkGuid& guid) {
  ZentorrLoader::LoadClass(guid, &m_object, 1);
  Bind();
}

ValueObject::ValueObject(Zentorr<DynamicRef<MultiLock>>* adopted) : m_object(adopted) { Bind(); }

void ValueObject::Bind() {
  INTERFACE_ZT xml = nullptr;
  if (m_object == nullptr || m_object->QueryInterface(IXMLSerializable::Guid(), &xml) < 0 || xml == nullptr) {
    if (m_object != nullptr) m_object->Release(-1);
    m_object = nullptr;
    RkThrow<0x03007532>(-5, kMsgGen, __LINE__, kFrameSrc);
  }
  m_xml = static_cast<IXMLSerializable*>(xml);
}

ValueObject::~ValueObject() {
  if (m_object != nullptr) m_object->Release(-1);
}

void ValueObject::Read(UpnpActionRequest& request, const char* name, const char* function, unsigned line,
                       const char* source) {
  if (request.GetRequestArgument(name, m_xml) == 0) ThrowBadObject(name, function, line, source);
}

void Print(const std::string& text) {
  // One call for the whole text; a partial write (a pipe near full) goes on
  // where it stopped.
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    left -= static_cast<size_t>(written);
  }
}

void Respond(UpnpActionRequest& request, ZentorrService& service) {
  const std::string urn = service.GetURN();
  const std::string action = request.GetActionName();
  request.CreateResponse(urn.c_str(), action.c_str());
}

void RefuseAction(UpnpActionRequest& request, int code) {
  request.SetErrorCode(code);
  request.SetErrorString("Invalid Action");
}

void ForwardSubscription(ZentorrService& service, UpnpSubscriptionRequest& request, const char* type,
                         const char* source, unsigned line) {
  ServiceManagerScope scope(service, type, source, line);
  scope.Get()->OnSubscriptionRequest(&service, request);
}

std::string RequiredText(UpnpActionRequest& request, const char* name, const char* function, unsigned line,
                         const char* source) {
  std::string value;
  if (request.GetRequestArgument(name, value) == 0) ThrowBadObject(name, function, line, source);
  return value;
}

}  // namespace svcframe
