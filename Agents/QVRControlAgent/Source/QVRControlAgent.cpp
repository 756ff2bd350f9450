// QVRControlAgent.cpp: the storage device control agent's actions and reply dispatch.
#include "System/QVRControlAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/CollectRequest.h"
#include "System/IQVRControlAsync.h"
#include "System/StringList.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrFactory.h"
#include "System/ZtAutoRef.h"
#include "System/ZtNameValueSet.h"

#include <string>

using namespace AgentCommon;
using namespace QVR_CONTROL;

namespace {

constexpr const char* kSrc = "Source/QVRControlAgent";
constexpr int kTimeout = 15;

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 118;
constexpr unsigned kLineAssignDevicesSync = 158;
constexpr unsigned kLineRevokeDevicesSync = 173;
constexpr unsigned kLineCollectSync = 195;
constexpr unsigned kLineSetCollectionWindowSync = 210;
constexpr unsigned kLineSetCollectionWindowAsync = 224;

}  // namespace

QVRControlAgent::QVRControlAgent(DeviceAgent* owner, const char* domain, const char* type,
                                 const char* version)
    : ServiceAgent(owner, domain, type, version), m_factory(new OwnFactory()) {}

QVRControlAgent::QVRControlAgent(DeviceAgent* owner)
    : QVRControlAgent(owner, NC_NAMESPACE, NC_TYPE, NC_VERSION) {}

QVRControlAgent::QVRControlAgent() : QVRControlAgent(nullptr) {}

QVRControlAgent::~QVRControlAgent() {
  // No reply may enter while the agent is half destroyed; the factory goes
  // after that, with the members.
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

E_RESULT QVRControlAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IQVRControlAgent::Guid(), static_cast<IQVRControlAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void QVRControlAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

void QVRControlAgent::Stop() { ServiceAgent::Stop(); }

ZentorrFactory* QVRControlAgent::GetFactory() { return m_factory->Hold(); }

void QVRControlAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS1(sink, IQVRControlAsync::Guid(), "QVRControlAgent::SetControlAsync", kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void QVRControlAgent::AssignDevicesSync(CZtNameValueSet* devicePairs) {
  Rethrow(kSrc, kLineAssignDevicesSync, [&] {
    AgentRequest request(*this, ACT_NAME_ASSIGN_DEVICES);
    request->AddRequestArgument(PAR_NAME_DEVICE_PAIRS, XmlOf(devicePairs));
    SendBaseSync(*this, *request, kTimeout);
  });
}

void QVRControlAgent::RevokeDevicesSync(StringList* devices) {
  Rethrow(kSrc, kLineRevokeDevicesSync, [&] {
    AgentRequest request(*this, ACT_NAME_REVOKE_DEVICES);
    request->AddRequestArgument(PAR_NAME_DEVICES, XmlOf(devices));
    SendBaseSync(*this, *request, kTimeout);
  });
}

void QVRControlAgent::CollectSync(NVR_COMMON::QVR_STORAGE_STATUS& status, long /*unused*/) {
  Rethrow(kSrc, kLineCollectSync, [&] {
    AgentRequest request(*this, ACT_NAME_COLLECT);
    SendBaseSync(*this, *request, kTimeout);
    status = static_cast<NVR_COMMON::QVR_STORAGE_STATUS>(request->GetRespUint32(PAR_NAME_STATUS, nullptr));
    // Read as strictly as "status", and handed to nobody.
    request->GetRespUint32(PAR_NAME_RETENTION, nullptr);
  });
}

void QVRControlAgent::SetCollectionWindowSync(CCollectWindow* collectWindow) {
  Rethrow(kSrc, kLineSetCollectionWindowSync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_COLLECTION_WINDOW);
    request->AddRequestArgument(PAR_NAME_COLLECT_WINDOW, XmlOf(collectWindow));
    SendBaseSync(*this, *request, kTimeout);
  });
}

void QVRControlAgent::SetCollectionWindowAsync(CCollectWindow* collectWindow) {
  Rethrow(kSrc, kLineSetCollectionWindowAsync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_COLLECTION_WINDOW);
    request->AddRequestArgument(PAR_NAME_COLLECT_WINDOW, XmlOf(collectWindow));
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void QVRControlAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReplyReporting<IQVRControlAsync>(
      *this, GetAgentLock(), response, IQVRControlAsync::Guid(),
      [&](const std::string& action, IQVRControlAsync* sink) {
        // The control point's factory stays held while the sink runs.
        CZtAutoRef<ZentorrFactory> factory(ServiceAgent::GetFactory(), 0);
        if (action == ACT_NAME_SET_COLLECTION_WINDOW) sink->OnSetCollectionWindowAsync();
      },
      true);
}
