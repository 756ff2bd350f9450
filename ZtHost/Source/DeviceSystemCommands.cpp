// DeviceSystemCommands.cpp: system commands received by multicast, and the system manager's presence.
#include "System/ZentorrDevice.h"

#include "HostRandom.h"
#include "HostSupport.h"
#include "System/ISystemStatus.h"
#include "System/SocketUtil.h"
#include "System/SystemAgents.h"
#include "System/UpnpActionRequest.h"
#include "System/XMLAttribute.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrSecurity.h"
#include "System/ZentorrService.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"
#include "UpnpSdk.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

using namespace zthost;

namespace {

constexpr const char* kCommandGroup = "239.255.255.250";
constexpr unsigned short kCommandPort = 2900;
constexpr unsigned int kCommandBuffer = 2048;
constexpr const char* kSystemManagerType = "urn:schemas-varno-com:device:SystemManagerDevice:1";

/// Copies `text` into a fixed field of the SDK record, cut to fit.
void CopyField(char* field, size_t size, const std::string& text) {
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace

void ZentorrDevice::InitMulticastSysCmdListenerSocket() {
  try {
    try {
      SocketUtil::OpenMulticastListener(&sock, kCommandGroup, kCommandPort);
      return;
    } catch (CRkException& cause) {
      CRkException e(cause, kMsgGen, -31, 0x020075C4u);
      e.SetThrowPoint(__LINE__, kDeviceSrc);
      LogException(e);
    } catch (...) {
      CRkException e = RkMakeException<0x020075C4>(-31, kMsgGen, __LINE__, kDeviceSrc);
      LogException(e);
    }
  } catch (...) {
  }
  ZtOS::ZtWriteLog(4, "Unable to initialize the multicast system command listener socket.");
  SocketUtil::CloseSocket(&sock);
  sock = -1;
}

void ZentorrDevice::OnSystemActionEntry(unsigned int /*id*/, void* context) {
  ZentorrDevice* device = static_cast<ZentorrDevice*>(context);
  if (device != nullptr) device->OnSystemAction();
}

void ZentorrDevice::OnSystemAction() {
  if (sock == -1) return;
  char buffer[kCommandBuffer + 1];
  std::string sender;
  SocketUtil::IP_PORT senderPort = 0;
  int got = -1;
  try {
    got = SocketUtil::RecvFrom(&sock, sender, &senderPort, buffer, kCommandBuffer, 0);
  } catch (...) {
    return;
  }
  if (got <= 0) return;
  buffer[got > static_cast<int>(kCommandBuffer) ? kCommandBuffer : static_cast<size_t>(got)] = '\0';

  // The signature covers the whole datagram: it is checked before anything
  // of it is parsed.
  ZentorrSecurity* security = GetSecurity();
  if (security == nullptr || security->ValidateSecurityPragma(buffer) == 0) return;
  const char* body = std::strstr(buffer, "\r\n\r\n");
  if (body == nullptr) return;
  ZtOS::ZtWriteLog(6, "ZentorrDevice: system command from %s", sender.c_str());
  try {
    UpnpActionRequest request;
    std::string actionName;
    std::string serviceType;
    XMLDocument envelope;
    envelope.CreateFromString(body);
    // The services read their arguments below the root of the request
    // document, as the SDK hands actions over: the action element becomes
    // a document of its own.
    XMLDocument doc;
    {
      XMLElement sBody;
      XMLElement action;
      if (envelope.GetElementByNameIdx("s:Body", 0, sBody) == 1 && sBody.GetFirstElement(action) == 1) {
        actionName = action.GetElementName();
        const std::string::size_type colon = actionName.rfind(':');
        if (colon != std::string::npos) actionName.erase(0, colon + 1);
        XMLAttribute ns;
        if (action.GetAttributeByName("xmlns:u", ns) == 1) serviceType = ns.GetObjectValue();
        std::string actionText;
        actionText << action;
        doc.CreateFromString(actionText.c_str());
      }
    }
    request.Create();
    Upnp_Action_Request* record = request.GetUpnpMessage();
    if (doc.GetDOMObject() != nullptr) {
      // The request takes the document over.
      record->ActionRequest = reinterpret_cast<IXML_Document*>(doc.GetDOMObject());
      doc.SetAllocated(0);
    }
    record->CtrlPtIPAddr.s_addr = SocketUtil::IpAddressLong(sender);
    CopyField(record->ActionName, sizeof record->ActionName, actionName);
    CopyField(record->ServiceID, sizeof record->ServiceID, serviceType);
    OnSystemActionRequest(request);
  } catch (CRkException& e) {
    LogException(e);
  } catch (...) {
  }
}

int ZentorrDevice::OnSystemActionRequest(UpnpActionRequest& request) {
  try {
    std::string deviceType;
    request.GetRequestArgument("deviceType", deviceType);
    const std::string serviceType = request.GetServiceID();
    const bool forThisDevice = deviceType.empty() || deviceType == GetURN();
    {
      CZtMutexAutoLock lock(m_services.GetLock(), 1);
      for (auto it = m_services.First(); it != m_services.Last(); ++it) {
        ZentorrService* service = it->second;
        if (service == nullptr || !forThisDevice || service->GetURN() != serviceType) continue;
        static_cast<IRequest*>(service)->OnActionRequest(request);
      }
    }
    CZtMutexAutoLock lock(m_devices.GetLock(), 1);
    for (auto it = m_devices.First(); it != m_devices.Last(); ++it) {
      // A failure below stops the whole command.
      if (it->second != nullptr && it->second->OnSystemActionRequest(request) == 0) return 0;
    }
    return 1;
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    return 0;
  } catch (...) {
    return 0;
  }
}

void ZentorrDevice::OnSystemDeviceAlive(const char* deviceType, const char* /*udn*/,
                                        const char* /*location*/) {
  if (deviceType == nullptr || std::strcmp(deviceType, kSystemManagerType) != 0 || IsRoot() == 0) return;
  // A pending report keeps its time: a system manager that announces itself
  // again must not push the report away.
  if (eventTimer.EtGetFireTime(1) != 0) return;
  const time_t now = time(nullptr);
  if (now - startTime <= 60) {
    eventTimer.EtSetFireTime(1, 0);
  } else {
    eventTimer.EtSetFireTime(1, static_cast<long>(now) + static_cast<long>(RandomBelow(60)));
  }
}

void ZentorrDevice::OnSystemDeviceByeBye(const char* deviceType, const char* /*udn*/,
                                         const char* /*location*/) {
  if (deviceType == nullptr || std::strcmp(deviceType, kSystemManagerType) != 0 || IsRoot() == 0) return;
  if (eventTimer.EtGetFireTime(1) != 0) eventTimer.EtDisable(1);
  // The next system manager registers the device anew, as a first registration.
  aliveTaken.store(false);
  aliveUntaken.store(0);
  // Without the system manager nobody can answer for users: checks stop until the
  // host enables them again.
  permissions.Disable(0);
}
