// MVSControlAgent.cpp: the storage manager control agent's two actions.
#include "System/MVSControlAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/CollectRequest.h"
#include "System/IMVSControlAsync.h"

#include <cstdint>

using namespace AgentCommon;
using namespace MVS_CONTROL;

namespace {

constexpr const char* kSrc = "Source/MVSControlAgent";
constexpr int kTimeout = 15;

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 113;
constexpr unsigned kLineReportStorageStatus = 155;
constexpr unsigned kLineRequestCollect = 170;

}  // namespace

MVSControlAgent::MVSControlAgent(DeviceAgent* owner, const char* domain, const char* type,
                                 const char* version)
    : ServiceAgent(owner, domain, type, version), m_factory(new OwnFactory()) {}

MVSControlAgent::MVSControlAgent(DeviceAgent* owner)
    : MVSControlAgent(owner, MVSC_NAMESPACE, MVSC_TYPE, MVSC_VERSION) {}

MVSControlAgent::MVSControlAgent() : MVSControlAgent(nullptr) {}

MVSControlAgent::~MVSControlAgent() {
  // No reply may enter while the agent is half destroyed; the factory goes
  // after that, with the members.
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

E_RESULT MVSControlAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IMVSControlAgent::Guid(), static_cast<IMVSControlAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void MVSControlAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

void MVSControlAgent::Stop() { ServiceAgent::Stop(); }

ZentorrFactory* MVSControlAgent::GetFactory() { return m_factory->Hold(); }

void MVSControlAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS1(sink, IMVSControlAsync::Guid(), "MVSControlAgent::SetControlAsync", kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void MVSControlAgent::OnActionResponse(UpnpActionResponse& /*response*/) {}

void MVSControlAgent::ReportStorageStatus(const std::string& device, NVR_COMMON::QVR_STORAGE_STATUS status,
                                          long retention) {
  Rethrow(kSrc, kLineReportStorageStatus, [&] {
    AgentRequest request(*this, ACT_NAME_REPORT_STORAGE_STATUS);
    request->AddRequestArgument(PAR_NAME_DEVICE, device.c_str());
    // Both as their 32-bit values: the device side reads unsigned 32-bit
    // numbers, and a negative long widened to 64 bits would not fit.
    request->AddRequestArgument(PAR_NAME_STATUS,
                                DecimalOfUnsigned(static_cast<std::uint32_t>(status)).c_str());
    request->AddRequestArgument(PAR_NAME_RETENTION,
                                DecimalOfUnsigned(static_cast<std::uint32_t>(retention)).c_str());
    SendBaseSync(*this, *request, kTimeout);
  });
}

void MVSControlAgent::RequestCollect(CCollectRequest* collectRequest) {
  Rethrow(kSrc, kLineRequestCollect, [&] {
    AgentRequest request(*this, ACT_NAME_REQUEST_COLLECT);
    request->AddRequestArgument(PAR_NAME_COLLECT_REQUEST, XmlOf(collectRequest));
    SendBaseSync(*this, *request, kTimeout);
  });
}
