// DiagnosticReporting.cpp: the diagnostic reporting service and its entry.
#include "DiagnosticReporting.h"

#include "RkHALManager.h"
#include "System/HeldRef.h"
#include "System/RkDiagStateCom.h"
#include "System/RkDiagStates.h"
#include "System/RkDiagStatesIter.h"
#include "System/RkDiagStatesQuery.h"
#include "System/RkDiagnostic.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/StringList.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpEventNotification.h"
#include "System/UpnpSubscriptionRequest.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrLoader.h"
#include "System/ZtOS.h"
#include "System/ZtPluginEntry.h"

#include <string>

namespace {

constexpr const char* kSrc = "Source/DiagnosticReporting";
constexpr const char* kFunction = "DiagnosticReporting::OnActionRequest";
constexpr unsigned kLineGetDiagState = 239;
constexpr unsigned kLineClearZero = 249;
constexpr unsigned kLineNoQuery = 262;
constexpr unsigned kLineQueryForeign = 466;

/// Hands the reporter to the manager, or withdraws it with null.
void SetHalClient(CZtAutoRef<CRkHALManager>& hal, IZentorr* client) {
  if (hal.IsEmpty() == 0) hal->SetClient(client);
}

}  // namespace

DiagnosticReporting::DiagnosticReporting(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, DIAGNOSTIC_REPORTING::SERVICE_NAME,
                     DIAGNOSTIC_REPORTING::SERVICE_VERSION) {}

DiagnosticReporting::~DiagnosticReporting() {
  try {
    SetHalClient(m_hal, nullptr);
  } catch (...) {
  }
  m_store.Clear();
  m_hal.Clear();
}

E_RESULT DiagnosticReporting::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out != nullptr && iid.IsEqual(IHpDiagStateReporter::Guid())) {
    *out = static_cast<IHpDiagStateReporter*>(this);
    return ZT_RESULT::kOk;
  }
  if (out != nullptr && iid.IsEqual(ReporterGuid())) {
    *out = static_cast<IRkDiagReporter*>(this);
    return ZT_RESULT::kOk;
  }
  return ZentorrService::QueryInterface(iid, out);
}

int DiagnosticReporting::Start() {
  svcframe::Ref<ZentorrDevice> owner(GetOwner());
  try {
    if (owner.Get() != nullptr) {
      m_store = owner.Get()->GetDiagStates();
      if (m_store.IsEmpty() == 0) {
        m_store->RegCallback(this);
      } else {
        const std::string model = owner.Get()->GetModelName();
        ZtOS::ZtWriteLog(4, "Could not connect to the RkDiagnostic container from the %s device.",
                         model.c_str());
      }
    }
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(CRkHALManager::Guid(), &made, 0);
    m_hal = static_cast<CRkHALManager*>(made);
    if (m_hal.IsEmpty() == 0) {
      INTERFACE_ZT self = nullptr;
      if (QueryInterface(IZentorr::Guid(), &self) < 0) self = nullptr;
      SetHalClient(m_hal, static_cast<IZentorr*>(self));
    }
  } catch (CRkException& e) {
    if (owner.Get() != nullptr) owner.Get()->LogException(e);
  } catch (...) {
    ZtOS::ZtWriteLog(3, "Unhandled catch all in DiagnosticReporting::Start-2");
  }
  return ZentorrService::Start();
}

int DiagnosticReporting::Stop() {
  SetHalClient(m_hal, nullptr);
  if (m_store.IsEmpty() == 0) m_store->UnregCallback();
  try {
    return ZentorrService::Stop();
  } catch (...) {
    ZtOS::ZtWriteLog(3, "Unhandled catch all in DiagnosticReporting::Stop");
    return 0;
  }
}

int DiagnosticReporting::OnActionRequest(UpnpActionRequest& request) {
  const std::string action = request.GetActionName();
  if (action == DIAGNOSTIC_REPORTING::ACT_GET_DIAG_STATE) {
    const std::string id = GetServiceID();
    RkThrow<0x23007933>(-2, "System/MsgSystemUpnp", kLineGetDiagState, kSrc, action.c_str(), id.c_str());
  }
  if (action == DIAGNOSTIC_REPORTING::ACT_CLEAR_DIAG_STATE) {
    const RK_INT32 id = request.GetReqInt32(DIAGNOSTIC_REPORTING::PAR_DIAG_ID, nullptr);
    if (id == 0) RkThrowInvalidArg(DIAGNOSTIC_REPORTING::PAR_DIAG_ID, kFunction, kLineClearZero, kSrc);
    svcframe::Ref<ZentorrDevice> owner(GetOwner());
    if (owner.Get() == nullptr) RkThrowNullArg("owner", kFunction, __LINE__, kSrc);
    owner.Get()->ClearDiagnostic(id);
    return 1;
  }
  if (action == DIAGNOSTIC_REPORTING::ACT_GET_RK_DIAGS) {
    // The query answers no interface but its own: its reader is its base.
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(CRkDiagStatesQuery::Guid(), &made, 1);
    CZtAutoRef<CRkDiagStatesQuery> query;
    query = static_cast<CRkDiagStatesQuery*>(made);
    if (request.GetRequestArgument(DIAGNOSTIC_REPORTING::PAR_RK_DIAG_QUERY,
                                   static_cast<IXMLSerializable*>(query.Raw())) == 0)
      svcframe::ThrowBadObject(DIAGNOSTIC_REPORTING::PAR_RK_DIAG_QUERY, kFunction, kLineNoQuery, kSrc);
    svcframe::ValueObject list(StringList::Guid());
    list.As<StringList>()->SetItemTag(DIAGNOSTIC_REPORTING::XML_TAG_RK_DIAG);
    QueryDiags(query.Raw(), list.As<StringList>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(DIAGNOSTIC_REPORTING::PAR_RK_DIAGS, list.Xml());
    return 1;
  }
  request.SetErrorCode(500);
  request.SetErrorString("Invalid Action");
  return 1;
}

int DiagnosticReporting::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  UpnpEventNotification notification;
  notification.Create();
  svcframe::Ref<ZentorrDevice> owner(GetOwner());
  if (owner.Get() != nullptr) owner.Get()->DiagnosticSubscription(&notification);
  const std::string sid = request.GetSID();
  AcceptSubscription(sid.c_str(), notification);
  return 1;
}

void DiagnosticReporting::QueryDiags(CRkDiagStatesQuery* query, StringList* out) {
  if (m_store.IsEmpty() != 0) return;
  RkGuardForeign(kSrc, kLineQueryForeign, kLineQueryForeign, [&] {
    CZtAutoRef<CRkDiagStatesIter> iter;
    iter = m_store->GetIter();
    if (iter.IsEmpty() != 0) return;
    do {
      CRkDiagnostic* state = iter->GetDiag();
      if (query == nullptr ||
          query->Matched(static_cast<int>(state->GetObjId()), iter->GetContext().c_str()) != 0)
        out->Push(state->ToStr(nullptr).c_str());
    } while (iter->Next() != 0);
    iter->Clear();
  });
}

int DiagnosticReporting::DrSendReport(CRkDiagnostic* state) {
  if (state == nullptr) return 0;
  // Called under the store's reporter lock: the device only queues the
  // event, its timer sends it.
  svcframe::Ref<ZentorrDevice> owner(GetOwner());
  if (owner.Get() == nullptr) return 0;
  try {
    return owner.Get()->SendDiagnosticReport(state);
  } catch (CRkException& e) {
    owner.Get()->LogException(e);
  } catch (...) {
  }
  return 0;
}

void DiagnosticReporting::HpReportDiag(CRkDiagnostic* state, const char* context) {
  if (state == nullptr) return;
  CRkDiagStateCom record;
  try {
    HpReportDiagAux(state, record, context);
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
    const std::string text = state->ToStr(nullptr);
    ZtOS::ZtWriteLog(3, "Unable to apply a HAL  diagnostic: %s", text.c_str());
  }
  // The record puts back whatever is still taken out.
}

void DiagnosticReporting::HpReportDiagAux(CRkDiagnostic* state, CRkDiagStateCom& record,
                                          const char* context) {
  if (m_store.IsEmpty() != 0) return;
  std::string own;
  if (context == nullptr) {
    svcframe::Ref<ZentorrDevice> owner(GetOwner());
    if (owner.Get() == nullptr) return;
    own = owner.Get()->GetDeviceUDN();
    context = own.c_str();
  }
  const CRkGuid guid = state->ObjGuid();
  // A lasting state's first report seeds the store without a report.
  if (state->IsInstantaneous() == 0 && m_store->Exists(guid, context) == 0) {
    m_store->GetForCfg(guid, context, record.m_core);
    record.m_core.diag->Assign(*state);
    if (record.m_core.mode != CRkDiagStateCore::EMPTY) m_store->PutBack(record.m_core);
  }
  m_store->GetForUpdate(guid, context, record.m_core);
  record.m_core.diag->Assign(*state);
  if (record.m_core.mode != CRkDiagStateCore::EMPTY) m_store->PutBack(record.m_core);
}

ZT_PLUGIN_ENTRY int NewDiagnosticReporting(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, DiagnosticReporting>(
      owner, urn, out, DIAGNOSTIC_REPORTING::SERVICE_NAME, DIAGNOSTIC_REPORTING::SERVICE_VERSION);
}
