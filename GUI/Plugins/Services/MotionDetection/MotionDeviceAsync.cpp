// MotionDeviceAsync.cpp: the motion editor's agent sink.
#include "MotionDeviceAsync.h"

#include "ControlPtPlugin.h"

#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/GetDeviceAgentAsync.h"
#include "System/MDRegion.h"
#include "System/MDRegionList.h"
#include "System/IMotionDetectionAgent.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrLoader.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <string>

namespace {

constexpr const char* kControlPointName = "ZentorrControlPoint";
constexpr const char* kServiceKey = "MotionDetection";
/// Without a control point no look-up can start (the framework's "not available").
constexpr int kNoControlPoint = -5;

template <class T>
int LoadValue(T** out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  try {
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ZentorrLoader::LoadClass(T::Guid(), &object, 1);
    *out = static_cast<T*>(object);
    return 1;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return e.GetEResult();
  }
}

}  // namespace

CMotionDeviceUpdateEvent::~CMotionDeviceUpdateEvent() {
  if (m_pRegions != nullptr) m_pRegions->Release(-1);
}

E_RESULT MotionDetectionAsync::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (!iid.IsEmpty() && iid.IsEqual(IMotionDetectionAsync::Guid())) {
    *out = static_cast<IMotionDetectionAsync*>(this);
    return ZT_RESULT::kOk;
  }
  return ControlAsync::QueryInterface(iid, out);
}

CMotionDeviceAsync::CMotionDeviceAsync() = default;

CMotionDeviceAsync::~CMotionDeviceAsync() {
  ClearGetDeviceAsync();
  ClearAgent();
  if (m_pZentorrControlPoint != nullptr) m_pZentorrControlPoint->Release(-1);
}

void CMotionDeviceAsync::ClearAgent() {
  if (m_pMotionService != nullptr) m_pMotionService->Release(-1);
  m_pMotionService = nullptr;
  m_pMotionAgent = nullptr;
  if (m_pDeviceAgent != nullptr) m_pDeviceAgent->Release(-1);
  m_pDeviceAgent = nullptr;
  m_pDevice = nullptr;
}

void CMotionDeviceAsync::ClearGetDeviceAsync() {
  if (m_pGetDeviceAgentAsync == nullptr) return;
  m_pGetDeviceAgentAsync->SetResponseObject(nullptr);
  m_pGetDeviceAgentAsync->Release(-1);
  m_pGetDeviceAgentAsync = nullptr;
}

int CMotionDeviceAsync::SetAgent(COnlineDeviceObj* device, unsigned uniqueId) {
  QMutexLocker lock(&m_setAgentMutex);
  ClearGetDeviceAsync();
  ClearAgent();
  m_uniqueId.store(uniqueId);
  m_pDevice = device;
  QString url;
  QString udn;
  if (device != nullptr) {
    url = device->GetURLBase();
    udn = device->GetUdn();
  }
  if (url.isEmpty()) {
    SetStatus(CMOTIONDEVICEASYNC_STATUS_INIT_FAILED);
    return -1;
  }
  try {
    if (m_pZentorrControlPoint == nullptr)
      m_pZentorrControlPoint = CFactory::Instance()->GetPlugin(kControlPointName);
    if (AsControlPoint(m_pZentorrControlPoint) == nullptr) {
      // Nothing would ever answer: the editor would wait after CONNECTING for good.
      SetStatus(CMOTIONDEVICEASYNC_STATUS_INIT_FAILED);
      return kNoControlPoint;
    }
    m_pGetDeviceAgentAsync = new CGetDeviceAgentAsync();
    m_pGetDeviceAgentAsync->SetResponseObject(this);
    m_pGetDeviceAgentAsync->SetUniqueId(uniqueId);
    AsControlPoint(m_pZentorrControlPoint)
        ->GetDeviceAgent(
            udn.toLatin1().constData(), url.toLatin1().constData(),
            static_cast<IZentorr*>(static_cast<Zentorr<DynamicRef<MultiLock>>*>(m_pGetDeviceAgentAsync)));
    return 1;
  } catch (const CRkException& e) {
    ClearGetDeviceAsync();
    ClearAgent();
    CMsgLogger::Instance()->LogException(e, 1);
    if (e.GetEResult() != 1) SetStatus(CMOTIONDEVICEASYNC_STATUS_INIT_FAILED);
    return e.GetEResult();
  }
}

void CMotionDeviceAsync::customEvent(QEvent* event) {
  QMutexLocker lock(&m_setAgentMutex);
  auto* reply = event->type() == static_cast<QEvent::Type>(ZtGuiEvent::kDeviceAgentReply)
                    ? static_cast<CGetDeviceAgentAsyncEvent*>(event)
                    : nullptr;
  // A reply of a look-up that a later binding replaced was queued before it was detached: failing
  // the current binding for it would end a look-up still under way.
  if (reply != nullptr && reply->UniqueId() != m_uniqueId.load()) return;
  ClearGetDeviceAsync();
  if (reply == nullptr || !reply->Success() || reply->Agent() == nullptr) {
    ClearAgent();
    SetStatus(CMOTIONDEVICEASYNC_STATUS_INIT_FAILED);
    return;
  }
  Bind(reply->TakeAgent());
}

void CMotionDeviceAsync::Bind(DeviceAgent* agent) {
  // SetAgent let the previous agents go before it started this look-up.
  m_pDeviceAgent = agent;
  try {
    if (m_strServiceType.isEmpty())
      CDataStore::Instance()->GetServiceInfo(QLatin1String(kServiceKey), &m_strServiceType, nullptr);
    ServiceAgent* service = nullptr;
    if (!m_strServiceType.isEmpty())
      service = m_pDeviceAgent->GetServiceAgent(m_strServiceType.toLatin1().constData());
    m_pMotionService = service;
    // A service agent without the motion detection view is no motion agent: held and let go.
    INTERFACE_ZT view = nullptr;
    if (service != nullptr && service->QueryInterface(IMotionDetectionAgent::Guid(), &view) > 0 &&
        view != nullptr) {
      m_pMotionAgent = static_cast<IMotionDetectionAgent*>(view);
      service->SetControlAsync(static_cast<ControlAsync*>(this));
      const QString user = CDataStore::Instance()->GetPreferences()->GetUserID();
      service->SetUserID(user.toLatin1().constData());
      GetGridSize();
      return;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, DeviceAgent::IsServiceNotOffered(e) ? 0 : 1);
  }
  ClearAgent();
  SetStatus(CMOTIONDEVICEASYNC_STATUS_INIT_FAILED);
}

void CMotionDeviceAsync::GetGridSize() {
  if (m_pMotionAgent == nullptr) return;
  SetStatus(CMOTIONDEVICEASYNC_STATUS_GETTING_GRID_SIZE);
  m_pMotionAgent->GetGridSizeAsync();
}

void CMotionDeviceAsync::GetMaxSensitivity() {
  if (m_pMotionAgent == nullptr) return;
  SetStatus(CMOTIONDEVICEASYNC_STATUS_GETTING_SENSITIVITY);
  m_pMotionAgent->GetMaxSensitivityAsync();
}

void CMotionDeviceAsync::GetMaxRegions() {
  if (m_pMotionAgent == nullptr) return;
  SetStatus(CMOTIONDEVICEASYNC_STATUS_GETTING_MAX_REGIONS);
  m_pMotionAgent->GetMaxRegionsAsync();
}

void CMotionDeviceAsync::GetMDRegions() {
  if (m_pMotionAgent == nullptr) return;
  SetStatus(CMOTIONDEVICEASYNC_STATUS_GETTING_REGIONS);
  m_pMotionAgent->GetMDRegionsAsync();
}

void CMotionDeviceAsync::SetMDRegions(MDRegionList* regions) {
  if (m_pMotionAgent == nullptr) return;
  SetStatus(CMOTIONDEVICEASYNC_STATUS_SETTING_REGIONS);
  m_pMotionAgent->SetMDRegionsAsync(regions);
}

void CMotionDeviceAsync::ClearMDRegions() {
  if (m_pMotionAgent == nullptr) return;
  SetStatus(CMOTIONDEVICEASYNC_STATUS_CLEARING_REGIONS);
  m_pMotionAgent->ClearMDRegionsAsync();
}

void CMotionDeviceAsync::GetEnabled() {
  if (m_pMotionAgent == nullptr) return;
  SetStatus(CMOTIONDEVICEASYNC_STATUS_GETTING_ENABLED);
  m_pMotionAgent->GetEnabledAsync();
}

void CMotionDeviceAsync::SetEnabled(bool enabled) {
  if (m_pMotionAgent == nullptr) return;
  SetStatus(CMOTIONDEVICEASYNC_STATUS_SETTING_ENABLED);
  m_pMotionAgent->SetEnabledAsync(enabled ? 1 : 0);
}

void CMotionDeviceAsync::OnGetGridSizeAsync(unsigned rows, unsigned columns) {
  auto* event =
      new CMotionDeviceUpdateEvent(CMOTIONDEVICEASYNC_STATUS_GRID_SIZE_SUCCESSFUL, m_uniqueId.load());
  event->m_rows = rows;
  event->m_columns = columns;
  Post(event);
}

void CMotionDeviceAsync::OnGetMaxSensitivityAsync(unsigned maxSensitivity) {
  auto* event =
      new CMotionDeviceUpdateEvent(CMOTIONDEVICEASYNC_STATUS_SENSITIVITY_SUCCESSFUL, m_uniqueId.load());
  event->m_value = maxSensitivity;
  Post(event);
}

void CMotionDeviceAsync::OnGetMaxRegionsAsync(unsigned maxRegions) {
  auto* event =
      new CMotionDeviceUpdateEvent(CMOTIONDEVICEASYNC_STATUS_GET_MAX_REGIONS_SUCCESSFUL, m_uniqueId.load());
  event->m_value = maxRegions;
  Post(event);
}

void CMotionDeviceAsync::OnGetMDRegionsAsync(MDRegionList* regions) {
  // The agent releases its list when this returns: the editor gets a copy.
  MDRegionList* copy = nullptr;
  if (regions == nullptr || LoadValue(&copy) != 1 || copy == nullptr) {
    SetStatus(CMOTIONDEVICEASYNC_STATUS_GETTING_REGIONS_FAILED);
    return;
  }
  try {
    copy->Assign(*regions);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    copy->Release(-1);
    SetStatus(CMOTIONDEVICEASYNC_STATUS_GETTING_REGIONS_FAILED);
    return;
  }
  auto* event =
      new CMotionDeviceUpdateEvent(CMOTIONDEVICEASYNC_STATUS_GET_REGIONS_SUCCESSFUL, m_uniqueId.load());
  event->m_pRegions = copy;
  Post(event);
}

void CMotionDeviceAsync::OnGetEnabledAsync(int enabled) {
  auto* event =
      new CMotionDeviceUpdateEvent(CMOTIONDEVICEASYNC_STATUS_GET_ENABLED_SUCCESSFUL, m_uniqueId.load());
  event->m_enabled = enabled != 0;
  Post(event);
}

void CMotionDeviceAsync::OnSetEnabledAsync() { SetStatus(CMOTIONDEVICEASYNC_STATUS_SET_ENABLED_SUCCESSFUL); }
void CMotionDeviceAsync::OnSetMDRegionsAsync() {
  SetStatus(CMOTIONDEVICEASYNC_STATUS_SET_REGIONS_SUCCESSFUL);
}
void CMotionDeviceAsync::OnClearMDRegionsAsync() {
  SetStatus(CMOTIONDEVICEASYNC_STATUS_CLEAR_REGIONS_SUCCESSFUL);
}

void CMotionDeviceAsync::OnActionError(UpnpActionResponse& /*response*/, CRkException& /*error*/) {
  CMOTIONDEVICEASYNC_STATUS failed = CMOTIONDEVICEASYNC_STATUS_COMMAND_FAILED;
  switch (m_status.load()) {
    case CMOTIONDEVICEASYNC_STATUS_GETTING_GRID_SIZE:
      failed = CMOTIONDEVICEASYNC_STATUS_GETTING_GRID_SIZE_FAILED;
      break;
    case CMOTIONDEVICEASYNC_STATUS_GETTING_SENSITIVITY:
      failed = CMOTIONDEVICEASYNC_STATUS_GETTING_SENSITIVITY_FAILED;
      break;
    case CMOTIONDEVICEASYNC_STATUS_GETTING_REGIONS:
      failed = CMOTIONDEVICEASYNC_STATUS_GETTING_REGIONS_FAILED;
      break;
    case CMOTIONDEVICEASYNC_STATUS_SETTING_REGIONS:
      failed = CMOTIONDEVICEASYNC_STATUS_SETTING_REGIONS_FAILED;
      break;
    case CMOTIONDEVICEASYNC_STATUS_SETTING_ENABLED:
      failed = CMOTIONDEVICEASYNC_STATUS_SETTING_ENABLED_FAILED;
      break;
    case CMOTIONDEVICEASYNC_STATUS_GETTING_ENABLED:
      failed = CMOTIONDEVICEASYNC_STATUS_GETTING_ENABLED_FAILED;
      break;
    case CMOTIONDEVICEASYNC_STATUS_CLEARING_REGIONS:
      failed = CMOTIONDEVICEASYNC_STATUS_CLEARING_REGIONS_FAILED;
      break;
    case CMOTIONDEVICEASYNC_STATUS_GETTING_MAX_REGIONS:
      failed = CMOTIONDEVICEASYNC_STATUS_GETTING_MAX_REGIONS_FAILED;
      break;
    default:
      break;
  }
  SetStatus(failed);
}

void CMotionDeviceAsync::SetStatus(CMOTIONDEVICEASYNC_STATUS status) {
  Post(new CMotionDeviceUpdateEvent(status, m_uniqueId.load()));
}

void CMotionDeviceAsync::Post(CMotionDeviceUpdateEvent* event) {
  m_status.store(event->m_status);
  if (m_pParent == nullptr) {
    delete event;
    return;
  }
  QCoreApplication::postEvent(m_pParent, event);
}

int CMotionDeviceAsync::AllocMDRegionList(MDRegionList** list) {
  if (m_pMotionAgent == nullptr) return -1;
  return LoadValue(list);
}

int CMotionDeviceAsync::AllocMDRegion(MDRegion** region) {
  if (m_pMotionAgent == nullptr) return -1;
  return LoadValue(region);
}

int CMotionDeviceAsync::FreeMDRegionList(MDRegionList* list) {
  if (list != nullptr) list->Release(-1);
  return 1;
}

int CMotionDeviceAsync::FreeMDRegion(MDRegion* region) {
  if (region != nullptr) region->Release(-1);
  return 1;
}
