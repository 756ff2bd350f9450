// ServiceFrame.h: what every device-side service plug-in that forwards to a device manager shares.
#ifndef ZT_SERVICES_SERVICEFRAME_H
#define ZT_SERVICES_SERVICEFRAME_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/Zentorr.h"

#include <exception>
#include <new>
#include <string>

class IXMLSerializable;
class ServiceManager;
class UpnpActionRequest;
class UpnpSubscriptionRequest;
class ZentorrDevice;
class ZentorrService;

namespace UPNP {
constexpr const char* VARNO_NAMESPACE = "schemas-varno-com";
constexpr const char* SERVICE_URN_TYPE = "service";
}  // namespace UPNP

namespace svcframe {

/// Where a plug-in's frame faults are thrown from: its source name and the
/// lines of the no-service-manager and no-manager faults of an action.
struct ThrowPoints {
  const char* source;
  unsigned noServiceManager;
  unsigned noManager;
};

/// The entry's checks of `urn` against the plug-in's type and version:
/// 1 when they pass, else -11, -13, -14 or -15. The kind is not compared.
int CheckServiceUrn(const char* urn, const char* type, const char* version);

/// The entry of a plug-in: clears `*out`, checks the URN, then makes the
/// service `S` with its owner and hands it out as `Out` (ZentorrService in
/// an entry, whose type is the one the loader calls it through). Never
/// throws: any failure on the way is -6 with `*out` still null.
template <class Out, class S = Out>
int NewService(ZentorrDevice* owner, const char* urn, Out** out, const char* type, const char* version) {
  if (out == nullptr) return -6;
  *out = nullptr;
  try {
    const int checked = CheckServiceUrn(urn, type, version);
    if (checked != 1) return checked;
    S* made = new (std::nothrow) S(owner);
    if (made == nullptr) return -5;
    *out = made;
    return 1;
  } catch (...) {
    return -6;
  }
}

/// The device's service manager for the length of one request: asked for
/// on every request, released on every path. A device without one is the
/// fault 0x11007936 naming `type`.
class ServiceManagerScope {
 public:
  ServiceManagerScope(ZentorrService& service, const char* type, const char* source, unsigned line);
  ~ServiceManagerScope();
  ServiceManagerScope(const ServiceManagerScope&) = delete;
  ServiceManagerScope& operator=(const ServiceManagerScope&) = delete;
  ServiceManager* Get() const { return m_manager; }

 private:
  ServiceManager* m_manager;
};

/// The manager interface `name` from the service manager, by integer id or
/// by GUID, without a reference; a refusal is the fault 0x23007537 with
/// `name` and "managerPtr".
void* QueryManager(ServiceManager* manager, int id, const char* name, const char* source, unsigned line);
void* QueryManager(ServiceManager* manager, const CRkGuid& iid, const char* name, const char* source,
                   unsigned line);

/// The fault of a value-object argument that is missing or unreadable:
/// code -7, message 0x23007530 with the argument and the function.
[[noreturn]] void ThrowBadObject(const char* argument, const char* function, unsigned line,
                                 const char* source);

/// One empty value object made through the loader by object id or GUID
/// (throwing when the type cannot be made), held for one action.
class ValueObject {
 public:
  explicit ValueObject(int objectId);
  explicit ValueObject(const CRkGuid& guid);
  /// Takes over the one reference of an object the loader made already.
  explicit ValueObject(Zentorr<DynamicRef<MultiLock>>* adopted);
  ~ValueObject();
  ValueObject(const ValueObject&) = delete;
  ValueObject& operator=(const ValueObject&) = delete;
  /// The object as its class: the value types derive from the object base first.
  template <class T>
  T* As() const {
    return static_cast<T*>(m_object);
  }
  IXMLSerializable* Xml() const { return m_xml; }
  /// Reads argument `name` of the request into the object; a failure is
  /// ThrowBadObject naming `name` and `function`.
  void Read(UpnpActionRequest& request, const char* name, const char* function, unsigned line,
            const char* source);

 private:
  void Bind();
  Zentorr<DynamicRef<MultiLock>>* m_object = nullptr;
  IXMLSerializable* m_xml = nullptr;
};

/// Writes `text` to standard output in one write, so that the prints of
/// concurrent SDK threads never interleave within one.
void Print(const std::string& text);

/// Starts the response of `request` in the service's namespace.
void Respond(UpnpActionRequest& request, ZentorrService& service);
/// Answers an action name no row matched.
void RefuseAction(UpnpActionRequest& request, int code);
/// Hands a subscription to the service manager, which decides on it; a
/// device without one is the fault 0x11007936 naming `type`.
void ForwardSubscription(ZentorrService& service, UpnpSubscriptionRequest& request, const char* type,
                         const char* source, unsigned line);

/// A text argument read without an exception: an empty element passes, a
/// missing one is ThrowBadObject naming `name` and `function`.
std::string RequiredText(UpnpActionRequest& request, const char* name, const char* function, unsigned line,
                         const char* source);

}  // namespace svcframe

#endif
