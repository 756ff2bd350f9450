// DeviceDiscovery.cpp: advertisements into the discovery map and the system services into the
// facade.
#include "DeviceDiscovery.h"

#include "ControlPtPlugin.h"
#include "DMAbstract.h"
#include "DMCommon.h"
#include "DMDeviceRegistry.h"
#include "DeviceHealthThread.h"
#include "JoinedThread.h"
#include "RegistryThread.h"
#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/MsgLogger.h"
#include "System/MsgStack.h"
#include "System/RkException.h"
#include "System/UpnpDiscovery.h"
#include "System/Utility.h"
#include "System/VarnoConfig.h"
#include "System/XmlParserPlugin.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrLoader.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <thread>

const char* CDeviceDiscovery::m_strRemoteUIXML = "./Public/Decoder.xml";

namespace {
using DMCommon::Log;

template <class T>
T* LoadValueObject(int id) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(id, &object, 1);
  return static_cast<T*>(object);
}

void ReleaseValueObject(Zentorr<DynamicRef<MultiLock>>* object) {
  if (object != nullptr) object->Release(-1);
}

// The runtime configuration of "Private/Config.xml" (the extra SSDP ports the system manager
// announces on, its address); false when the section cannot be read.
bool ReadVarnoSection(ZentorrConfig* file, VarnoConfig* config) {
  if (file == nullptr || config == nullptr) return false;
  if (file->GetConfiguration("Varno", config, "Private/Config.xml") == 0) return false;
  config->SetStartupInterval(0, 1);
  return true;
}

void StartControlPoint(ZentorrControlPoint* cp, const char* address, VarnoConfig* config) {
  if (config != nullptr) {
    cp->Start(address, 0, config);
  } else {
    cp->Start(address, 0);
  }
}
}  // namespace

CDeviceDiscovery::CDeviceDiscovery()
    : pRegThread(new CRegistryThread(&m_mapDeviceOnline, &m_OnlineMutex)),
      pDeviceHealth(new CDeviceHealthThread()),
      m_deviceUdn(QStringLiteral("")) {}

CDeviceDiscovery::~CDeviceDiscovery() {
  // The status agent stays registered after Stop, and the control point outlives discovery: leave
  // it before going, so that no later arrival or departure calls into a freed object. Removal
  // takes the lock the control point's walks hold, so none is under way once it returns.
  try {
    ZentorrControlPoint* cp = ControlPoint();
    if (cp != nullptr) {
      cp->RemoveStatusAgent(this);
      cp->RemoveDiscoveryAgent(this);
    }
  } catch (const CRkException& e) {
    Log(e);
  }
  // Stopped and joined, never terminated: a thread cut off mid-step could leave the online
  // list's mutex held.
  StopThreads();
  DMThreads::DeleteJoined(pRegThread);
  DMThreads::DeleteJoined(pDeviceHealth);
  if (m_pCtrlPt != nullptr) m_pCtrlPt->Release(-1);
  std::lock_guard<std::mutex> lock(m_OnlineMutex);
  m_mapDeviceOnline.clear();
}

void CDeviceDiscovery::StartThreads() {
  // A thread that is not running may have been stopped, which it does not undo: a fresh one takes
  // its place. The old one has been joined by Stop, or never ran.
  if (pRegThread == nullptr || !pRegThread->isRunning()) {
    DMThreads::DeleteJoined(pRegThread);
    pRegThread = new CRegistryThread(&m_mapDeviceOnline, &m_OnlineMutex);
    pRegThread->start();
  }
  if (pDeviceHealth == nullptr || !pDeviceHealth->isRunning()) {
    DMThreads::DeleteJoined(pDeviceHealth);
    pDeviceHealth = new CDeviceHealthThread();
    if (m_healthClock) pDeviceHealth->SetClock(m_healthClock);
    pDeviceHealth->start();
  }
}

namespace {
template <class Thread>
void StopAndJoin(Thread* thread) {
  if (thread == nullptr) return;
  QWaitCondition done;
  thread->Stop(&done);
  // Joined rather than waited for on the condition alone, so that a wake-up before the wait is
  // never missed. Taking the thread's own lock once more after the join shows its end to the race
  // checker, which does not see Qt's join, and drops the pointer to the condition.
  thread->wait();
  thread->Stop(nullptr);
}
}  // namespace

void CDeviceDiscovery::StopThreads() {
  StopAndJoin(pDeviceHealth);
  StopAndJoin(pRegThread);
}

E_RESULT CDeviceDiscovery::QueryInterface(INTERFACE_ID /*id*/, INTERFACE_ZT* out) {
  if (out != nullptr) *out = static_cast<IDiscovery*>(this);
  return 1;
}

ZentorrControlPoint* CDeviceDiscovery::ControlPoint() { return AsControlPoint(m_pCtrlPt); }

void CDeviceDiscovery::CreateCtrlPt() {
  if (m_pCtrlPt != nullptr) return;
  GenericPluginParams params(STR_CTRLPOINT_PLUGIN, nullptr);
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePlugin(&params, &plugin) == 1) m_pCtrlPt = plugin;
}

void CDeviceDiscovery::GetControlPointUdn() {
  GenericPluginParams params("XMLParser", nullptr);
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1 || plugin == nullptr) return;
  auto* parser = static_cast<IZtXmlParser*>(plugin);
  QDomDocument doc;
  if (parser->LoadFile(QLatin1String(m_strRemoteUIXML), doc)) {
    QDomElement device, udn;
    if (parser->FindElement(QStringLiteral("device"), doc.documentElement(), device, 1, 1) != 0 &&
        parser->FindElement(QStringLiteral("UDN"), device, udn, 1, 1) != 0) {
      m_deviceUdn = udn.text();
    }
  }
  parser->Release(-1);
}

void CDeviceDiscovery::Start() {
  ZentorrConfig* configFile = nullptr;
  VarnoConfig* runtime = nullptr;
  try {
    CreateCtrlPt();
    ZentorrControlPoint* cp = ControlPoint();
    if (cp == nullptr) return;
    cp->AddDiscoveryAgent(this);
    cp->EnableSystemCache("urn:schemas-varno-com:device:ScriptManager:1");
    if (CDataStore::Instance()->m_nDMMode.load() == DM_FLAG_DMLITE)
      cp->DisableSystemCache("urn:schemas-varno-com:device:SystemManagerDevice:1");
    GetControlPointUdn();
    const QByteArray udn = m_deviceUdn.toLatin1();
    cp->Create(m_deviceUdn.isEmpty() ? nullptr : udn.constData(), nullptr, nullptr);
    configFile = LoadValueObject<ZentorrConfig>(870);
    runtime = LoadValueObject<VarnoConfig>(880);
    VarnoConfig* config = ReadVarnoSection(configFile, runtime) ? runtime : nullptr;
    // An empty setting counts as unset: the control point then finds its address itself.
    const QByteArray address = qgetenv("VARNO_UPNP_NET_CONFIG");
    StartControlPoint(cp, address.isEmpty() ? nullptr : address.constData(), config);
    cp->AddStatusAgent(this);
  } catch (const CRkException& e) {
    Log(e);
  }
  ReleaseValueObject(configFile);
  ReleaseValueObject(runtime);
  if (ControlPoint() != nullptr) StartThreads();
}

void CDeviceDiscovery::Stop() {
  try {
    ZentorrControlPoint* cp = ControlPoint();
    if (cp != nullptr) cp->RemoveDiscoveryAgent(this);
  } catch (const CRkException& e) {
    Log(e);
  }
  {
    std::lock_guard<std::mutex> lock(m_OnlineMutex);
    m_mapDeviceOnline.clear();
  }
  StopThreads();
}

mapDeviceMap CDeviceDiscovery::DeviceMap() {
  // A deep copy, never data shared with the map: the handlers replace entries on the control
  // point's threads, and a share released there would otherwise free what the caller still reads
  // (the share counts live in the uninstrumented Qt library, out of the race checker's sight).
  const auto fresh = [](const QString& s) { return QString(s.constData(), s.size()); };
  mapDeviceMap copy;
  std::lock_guard<std::mutex> lock(m_OnlineMutex);
  for (auto it = m_mapDeviceOnline.cbegin(); it != m_mapDeviceOnline.cend(); ++it) {
    DeviceProperties p = it.value();
    p.deviceType = fresh(p.deviceType);
    p.deviceLocation = fresh(p.deviceLocation);
    copy.insert(fresh(it.key()), p);
  }
  return copy;
}

void CDeviceDiscovery::Record(UpnpDiscovery& discovery, bool online) {
  DeviceProperties p;
  p.deviceType = QString::fromStdString(discovery.GetType());
  p.deviceLocation = QString::fromStdString(discovery.GetLocation());
  p.deviceExpiration = QTime::currentTime().addSecs(discovery.GetExpiration());
  p.deviceOnline = online;
  const QString udn = QString::fromStdString(discovery.GetDeviceUDN());
  std::lock_guard<std::mutex> lock(m_OnlineMutex);
  m_mapDeviceOnline.insert(udn, p);
}

void CDeviceDiscovery::OnAlive(UpnpDiscovery& discovery) {
  try {
    if (CUtility::GetAppState() == 4) return;  // closing
    CDMAbstract* dm = CDMAbstract::Instance();
    if (dm != nullptr && dm->DMIsAvailable()) {
      if (discovery.GetADType() != UPNP::AD_DEVICE || discovery.GetType() != "SystemManagerDevice") return;
      // Only the system manager the control point accepted (configured or key-verified) is
      // recorded, by its status handler; an announcement acts only when it is that one.
      if (QString::fromStdString(discovery.GetDeviceUDN()) != dm->GetDmUDN()) return;
      const QString loginId = CDataStore::Instance()->GetPreferences()->GetUserID();
      // Spreads the consoles' logins when a system manager comes back.
      std::this_thread::sleep_for(
          std::chrono::seconds(std::rand() % 4));  // NOLINT(cert-msc30-c,cert-msc50-cpp): spread only
      int userId = 0;
      if (dm->GetUserIdFromLoginId(loginId, &userId)) {
        // Heard again: renewal failures may re-subscribe afresh.
        dm->DeviceRegistryClient()->SetSubscriptionRetryNum(0);
        dm->SubscribeToDM();
        return;
      }
      dm->UnsubscribeToDM();
      dm->ResetAgents();
      dm->ReLoginUser();
      dm->DeviceRegistryClient()->SetSubscriptionRetryNum(0);
      dm->SubscribeToDM();
      return;
    }
    if (discovery.GetADType() != UPNP::AD_DEVICE) return;
    if (discovery.GetType() == "SystemManagerLocatorDevice" || discovery.GetDeviceUDN().empty()) return;
    Record(discovery, true);
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDeviceDiscovery::OnByeBye(UpnpDiscovery& discovery) {
  try {
    CDMAbstract* dm = CDMAbstract::Instance();
    if (dm != nullptr && dm->DMIsAvailable()) return;
    if (discovery.GetADType() != UPNP::AD_DEVICE) return;
    Record(discovery, false);
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDeviceDiscovery::OnSearchResponse(UpnpDiscovery& discovery) {
  try {
    Record(discovery, true);
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDeviceDiscovery::Post(int type, int online) {
  CMsgStack* stack = CMsgStack::Instance();
  if (stack != nullptr) stack->Post(new CSystemDeviceChanged(type, online));
}

void CDeviceDiscovery::OnDmAlive(const char* udn, const char* /*location*/) {
  try {
    CDMAbstract* dm = CDMAbstract::Instance();
    dm->SetDmUDN(QString::fromUtf8(udn != nullptr ? udn : ""));
    dm->SubscribeToDM();
    if (m_bReLoginFlag) {
      dm->ReLoginUser();
      m_bReLoginFlag = false;
    }
  } catch (const CRkException& e) {
    Log(e);
  }
  Post(DEVICE_MANAGER_TYPE, 1);
}

void CDeviceDiscovery::OnDmByeBye() {
  try {
    CDMAbstract* dm = CDMAbstract::Instance();
    dm->UnsubscribeToDM();
    dm->SetDmUDN(QString());
    dm->ResetAgents();
  } catch (const CRkException& e) {
    Log(e);
  }
  Post(DEVICE_MANAGER_TYPE, 0);
  m_bReLoginFlag = true;
}

void CDeviceDiscovery::OnArbiterAlive(const char* udn, const char* /*location*/) {
  CDMAbstract::Instance()->SetEventArbiterUDN(QString::fromUtf8(udn != nullptr ? udn : ""));
  Post(EVENT_ARBITER_TYPE, 1);
}

void CDeviceDiscovery::OnArbiterByeBye() {
  CDMAbstract::Instance()->SetEventArbiterUDN(QString());
  Post(EVENT_ARBITER_TYPE, 0);
}

void CDeviceDiscovery::OnSystemLogAlive(const char* udn, const char* location) {
  CDMAbstract* dm = CDMAbstract::Instance();
  dm->SetSysLogUDN(QString::fromUtf8(udn != nullptr ? udn : ""));
  dm->SetSysLogLocation(QString::fromUtf8(location != nullptr ? location : ""));
  // The system-log GUI agent binds anew once it is built; without it only that step is skipped.
  Post(SYSTEM_LOG_TYPE, 1);
}

void CDeviceDiscovery::OnSystemLogByeBye() {
  CDMAbstract* dm = CDMAbstract::Instance();
  dm->SetSysLogUDN(QString());
  dm->SetSysLogLocation(QString());
  Post(SYSTEM_LOG_TYPE, 0);
}

void CDeviceDiscovery::OnScriptManagerAlive(const char* udn, const char* location) {
  CDMAbstract* dm = CDMAbstract::Instance();
  dm->SetScriptManagerUDN(QString::fromUtf8(udn != nullptr ? udn : ""));
  dm->SetScriptManagerLocation(QString::fromUtf8(location != nullptr ? location : ""));
  Post(SCRIPT_MANAGER_TYPE, 1);
}

void CDeviceDiscovery::OnScriptManagerByeBye() {
  CDMAbstract* dm = CDMAbstract::Instance();
  dm->SetScriptManagerUDN(QString());
  dm->SetScriptManagerLocation(QString());
  Post(SCRIPT_MANAGER_TYPE, 0);
}

void CDeviceDiscovery::OnTimeZoneUpdate(int gmtOffset, int /*second*/) {
  CDataStore::Instance()->m_nGmtOffset.store(static_cast<qint16>(gmtOffset & 0xFFFF));
}
