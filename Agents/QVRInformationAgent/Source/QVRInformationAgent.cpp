// QVRInformationAgent.cpp: the QVR information agent's actions and reply dispatch.
#include "System/QVRInformationAgent.h"

#include "AgentCommon/AgentCalls.h"
#include "AgentCommon/AgentSinks.h"
#include "System/IQVRInformationAsync.h"
#include "System/QVRInfo.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <cstdint>
#include <string>

using namespace AgentCommon;
using namespace QVR_INFORMATION;

namespace {

constexpr const char* kSrc = "Source/QVRInformationAgent";

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsyncNull = 111;
constexpr unsigned kLineSetControlAsyncRefused = 123;
constexpr unsigned kLineGetQVRInfoSync = 154;
constexpr unsigned kLineGetQVRInfoAsync = 170;
constexpr unsigned kLineGetQVRStatusSync = 195;
constexpr unsigned kLineGetQVRStatusAsync = 211;

// The reply's status: a 32-bit strtol's answer kept as its unsigned value.
unsigned int StatusOf(UpnpAction& reply) {
  return static_cast<std::uint32_t>(ReplyInt32(reply, gkParamNameStatus));
}

}  // namespace

QVRInformationAgent::~QVRInformationAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT QVRInformationAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (GuardQueryInterface(out) != 0) return -9;
  if (AnswerAgentInterface(iid, IQVRInformationAgent::Guid(), static_cast<IQVRInformationAgent*>(this),
                           out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void QVRInformationAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS3(sink, IQVRInformationAsync::Guid(), "QVRInformationAgent::SetControlAsync()", gkType,
              kLineSetControlAsyncNull, kLineSetControlAsyncRefused, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void QVRInformationAgent::GetQVRInfoSync(QVRInfo& info) {
  CallSync(*this, kSrc, kLineGetQVRInfoSync, gkActionNameGetQvrInfo, NoArguments,
           [&](UpnpAction& reply) { reply.GetResponseArgument(gkParamNameInfo, XmlOf(&info)); });
}

void QVRInformationAgent::GetQVRInfoAsync() {
  CallAsync(*this, kSrc, kLineGetQVRInfoAsync, gkActionNameGetQvrInfo, NoArguments);
}

void QVRInformationAgent::GetQVRStatusSync(unsigned int& status) {
  CallSync(*this, kSrc, kLineGetQVRStatusSync, gkActionNameGetQvrStatus, NoArguments,
           [&](UpnpAction& reply) { status = StatusOf(reply); });
}

void QVRInformationAgent::GetQVRStatusAsync() {
  CallAsync(*this, kSrc, kLineGetQVRStatusAsync, gkActionNameGetQvrStatus, NoArguments);
}

void QVRInformationAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<IQVRInformationAsync>(*this, GetAgentLock(), response, IQVRInformationAsync::Guid(),
                                      [&](const std::string& action, IQVRInformationAsync* sink) {
                                        // Held for the dispatch's duration, as the value objects' factory.
                                        CZtAutoRef<ZentorrFactory> factory(GetFactory(), 0);
                                        if (action == gkActionNameGetQvrInfo) {
                                          // The loader's refusal is thrown, dropped by the dispatch: no
                                          // callback.
                                          Zentorr<DynamicRef<MultiLock>>* made = nullptr;
                                          ZentorrLoader::LoadClass(QVRInfo::Guid(), &made, 1);
                                          ReplyValue value(made);
                                          if (value.Get() == nullptr) return;
                                          QVRInfo* info = ValueAs<QVRInfo>(value.Get());
                                          response.GetResponseArgument(gkParamNameInfo, XmlOf(info));
                                          sink->OnGetQVRInfoAsync(info);
                                        } else if (action == gkActionNameGetQvrStatus) {
                                          unsigned int status = StatusOf(response);
                                          sink->OnGetQVRStatusAsync(status);
                                        }
                                      });
}
