// DMAbstract.cpp: the device manager's facade: the choice between system manager and local store,
// the system services' records, the sequence numbers, and the device objects' operations.
#include "DMAbstract.h"

#include "DMCommon.h"
#include "DMDeviceRegistry.h"
#include "DMLite.h"
#include "DMUserAndRole.h"
#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/MsgStack.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtCheckedLocker.h"

#include <mutex>
#include <new>

namespace {
// Locks `mutex` when there is one: a facade whose construction failed half-way has none. The
// checked locker tells the race checker of each hand-over through the Qt mutex.
class OptionalLock : public ZtCheckedLocker<QMutex> {
 public:
  explicit OptionalLock(const std::unique_ptr<QMutex>& mutex) : ZtCheckedLocker<QMutex>(mutex.get()) {}
};

using DMCommon::Log;

// Hands back a copy made while the lock is still held, since locals are destroyed only after the
// return value is built. With a mutex present, a reader can't meet a string that WriteUnder is
// just replacing.
template <class T>
T ReadUnder(const std::unique_ptr<QMutex>& mutex, const T& field) {
  OptionalLock lock(mutex);
  return field;
}
template <class T>
void WriteUnder(const std::unique_ptr<QMutex>& mutex, T& field, const T& value) {
  OptionalLock lock(mutex);
  field = value;
}

// Runs `walk` with an iterator over the online list made and destroyed under the list mutex.
template <class Walk>
void WithIterator(Walk walk) {
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* mutex = store->GetOnlineListMutex();
  CDataStore::OnlineIterator* it = nullptr;
  {
    // Held just for building the iterator. The walk then runs with the mutex free and gets it as
    // an argument, to take it where it needs to.
    ZtOnlineListLocker lock(mutex);
    it = new CDataStore::OnlineIterator(store->m_onlineDeviceList);
  }
  walk(*it, mutex);
  // Taken again for the deletion, and released after the iterator has gone.
  ZtOnlineListLocker lock(mutex);
  delete it;
}
}  // namespace

// The local store is made before the try block, so a failure there leaves the constructor; the
// catch covers the locks and texts alone. Making them stops at the first failure: if the third
// allocation throws, m_Mutex and m_SMSeqMutex exist and the other two stay null.
CDMAbstract::CDMAbstract() : m_pDMLite(new CDMLite()) {
  try {
    m_Mutex = std::make_unique<QMutex>();
    m_SMSeqMutex = std::make_unique<QMutex>();
    m_SMPermSeqMutex = std::make_unique<QMutex>();
    m_MutexLoadingSMChanges = std::make_unique<QMutex>();
    setObjectName(QStringLiteral("DMAbstract"));
    m_DM_UDN = QStringLiteral("");
    m_ScriptMgr_UDN = QStringLiteral("");
    m_ScriptMgr_Location = QStringLiteral("");
    m_EventArbiter_UDN = QStringLiteral("");
    m_SysLog_UDN = QStringLiteral("");
    m_SysLog_Location = QStringLiteral("");
  } catch (const std::bad_alloc&) {
    CMsgLogger::Instance()->LogText(QStringLiteral("DMAbstract: created without all of its locks"), 1);
  }
}

// Unregisters first, so that the message stack no longer knows the facade while its parts go. A
// client that was never made, or that Stop deleted, is null here, and deleting null does nothing.
CDMAbstract::~CDMAbstract() {
  CMsgStack::Instance()->Unregister(this);
  DeleteTempTokenLists();
  delete m_UserAndRole;
  delete m_pDMLite;
  delete m_DeviceRegistry;
}

// The system manager answers only while three things hold: nobody has logged on through the local
// store, the mode isn't DM_FLAG_DMLITE, and a UDN is recorded. As the logon flag is never reset,
// one local logon turns all later calls that ask here to the local store.
bool CDMAbstract::DMIsAvailable() {
  if (m_Logged_Into_DMLite.load()) return false;
  return CDataStore::Instance()->m_nDMMode.load() != DM_FLAG_DMLITE && !GetDmUDN().isEmpty();
}

void CDMAbstract::ResetAgents() {
  // Neither client is created here.
  if (CDMUserAndRole* users = ExistingUserAndRole()) users->ResetAgents();
  CDMDeviceRegistry* registry = ExistingDeviceRegistry();
  if (registry != nullptr) registry->ResetAgents();
}

QString CDMAbstract::Record(const QString& field) { return ReadUnder(m_Mutex, field); }

void CDMAbstract::SetRecord(QString& field, const QString& value) { WriteUnder(m_Mutex, field, value); }

// A service counts as available as soon as its UDN is recorded. No request goes out to check it,
// and recording an empty UDN makes it unavailable again.
bool CDMAbstract::SysLogIsAvailable() { return !GetSysLogUDN().isEmpty(); }
bool CDMAbstract::ScriptManagerIsAvailable() { return !GetScriptManagerUDN().isEmpty(); }
bool CDMAbstract::EventArbiterIsAvailable() { return !GetEventArbiterUDN().isEmpty(); }

// The null test and the creation share one lock, so two threads arriving together get the same
// client instead of making two. The mutex is free again on return, so the pointer is good only
// until Stop deletes the client.
CDMDeviceRegistry* CDMAbstract::DeviceRegistry() {
  std::lock_guard<std::mutex> lock(m_clientMutex);
  if (m_DeviceRegistry == nullptr) m_DeviceRegistry = new CDMDeviceRegistry();
  return m_DeviceRegistry;
}

bool CDMAbstract::HasUserAndRoleClient() {
  std::lock_guard<std::mutex> lock(m_clientMutex);
  return m_UserAndRole != nullptr;
}

CDMDeviceRegistry* CDMAbstract::ExistingDeviceRegistry() {
  std::lock_guard<std::mutex> lock(m_clientMutex);
  return m_DeviceRegistry;
}

bool CDMAbstract::HasDeviceRegistryClient() {
  std::lock_guard<std::mutex> lock(m_clientMutex);
  return m_DeviceRegistry != nullptr;
}

void CDMAbstract::SubscribeToDM() {
  // The test comes first because DeviceRegistry() would create the client.
  if (DMIsAvailable()) DeviceRegistry()->Subscribe();
}

// Doesn't ask DMIsAvailable: a subscription made earlier has to end even when the mode has since
// changed to the local store.
void CDMAbstract::UnsubscribeToDM() {
  CDMDeviceRegistry* registry = ExistingDeviceRegistry();
  if (registry != nullptr) registry->Unsubscribe();
}

void CDMAbstract::LoadDevices() {
  // The console's one load at start: the saved list, then what the system manager holds, since a
  // device that came up before this console subscribed sends it no change event.
  m_pDMLite->LoadDevicesOnline(true);
}

void CDMAbstract::SaveDevicesOnlineToFile() {
  // With a system manager the list is saved only while the data store's sequence-number flag is
  // set; without one it is saved at each call.
  if (DMIsAvailable() && !CDataStore::Instance()->GetSeqNumFlag()) return;
  m_pDMLite->SaveDevicesOnlineToFile();
}

void CDMAbstract::LoadUsers() {
  if (!DMIsAvailable()) m_pDMLite->LoadUsers();
}
void CDMAbstract::Encrypt(const QString& str, QString* strEncrypted) { CDMLite::Encrypt(str, strEncrypted); }
void CDMAbstract::Decrypt(const QString& str, QString* strDecrypted) { CDMLite::Decrypt(str, strDecrypted); }

// Winds down in a fixed order: the subscription, the local store, the state-change thread, and the
// registry client last, since unsubscribing and stopping the thread both go through it.
void CDMAbstract::Stop() {
  UnsubscribeToDM();
  m_pDMLite->Stop();
  // The state-change thread calls the facade: it ends before the client mutex is taken.
  CDMDeviceRegistry* registry = ExistingDeviceRegistry();
  // A facade call from that thread can need m_clientMutex, so waiting for the thread under the
  // lock could block both.
  if (registry != nullptr) registry->StopStateChangeThread();
  std::lock_guard<std::mutex> lock(m_clientMutex);
  delete m_DeviceRegistry;
  // Null lets the destructor's delete pass, and makes the next DeviceRegistry() call create a new
  // client.
  m_DeviceRegistry = nullptr;
}

QString CDMAbstract::GetDmUDN() { return Record(m_DM_UDN); }
void CDMAbstract::SetDmUDN(const QString& udn) {
  SetRecord(m_DM_UDN, udn);
  // The address kept for the system manager may belong to the former UDN, so it goes whenever a
  // UDN is set, even the same one.
  CUtility::ClearSystemManagerIpAddress();
}
QString CDMAbstract::GetSysLogUDN() { return Record(m_SysLog_UDN); }
void CDMAbstract::SetSysLogUDN(const QString& udn) { SetRecord(m_SysLog_UDN, udn); }
QString CDMAbstract::GetSysLogLocation() { return Record(m_SysLog_Location); }
void CDMAbstract::SetSysLogLocation(const QString& location) { SetRecord(m_SysLog_Location, location); }
QString CDMAbstract::GetScriptManagerUDN() { return Record(m_ScriptMgr_UDN); }
void CDMAbstract::SetScriptManagerUDN(const QString& udn) { SetRecord(m_ScriptMgr_UDN, udn); }
QString CDMAbstract::GetScriptManagerLocation() { return Record(m_ScriptMgr_Location); }
void CDMAbstract::SetScriptManagerLocation(const QString& location) {
  SetRecord(m_ScriptMgr_Location, location);
}
QString CDMAbstract::GetEventArbiterUDN() { return Record(m_EventArbiter_UDN); }
void CDMAbstract::SetEventArbiterUDN(const QString& udn) { SetRecord(m_EventArbiter_UDN, udn); }

// The sequence numbers have mutexes of their own, apart from the one for the records. A single
// call is guarded, but a get followed by a set is two locks, between which another thread can
// write.
void CDMAbstract::SetSMSeqNum(RK_UINT32 seqNum) { WriteUnder(m_SMSeqMutex, m_SMSeqNum, seqNum); }
RK_UINT32 CDMAbstract::GetSMSeqNum() { return ReadUnder(m_SMSeqMutex, m_SMSeqNum); }
void CDMAbstract::SetSMPermSeqNum(RK_UINT32 seqNum) { WriteUnder(m_SMPermSeqMutex, m_SMPermSeqNum, seqNum); }
RK_UINT32 CDMAbstract::GetSMPermSeqNum() { return ReadUnder(m_SMPermSeqMutex, m_SMPermSeqNum); }
void CDMAbstract::SetSMLoadingChanges(bool loading) {
  WriteUnder(m_MutexLoadingSMChanges, m_bLoadingSMChanges, loading);
}
bool CDMAbstract::GetSMLoadingChanges() { return ReadUnder(m_MutexLoadingSMChanges, m_bLoadingSMChanges); }

void CDMAbstract::StartRegistration() { m_pDMLite->StartRegistration(); }
void CDMAbstract::FindDevices() { m_pDMLite->FindDevices(); }
void CDMAbstract::FindCameras() { m_pDMLite->FindCameras(); }

// Works in three steps: it finds the type, picks the class for that type, and fills in what the
// data store knows of it. Null comes back for a device without a type, a type the store doesn't
// know, or a class that can't be made.
COnlineDeviceObj* CDMAbstract::CreateOnlineDeviceObj(const QString& strUID, const QString& strParentUID,
                                                     const QString& strParentVarnoUID,
                                                     ZtStringMap& mapAttributes, ZtStringMap& mapServices,
                                                     QTime expirationTime, DEVICE_STATES nState) {
  COnlineDeviceObj* device = nullptr;
  try {
    if (mapAttributes.isEmpty()) GetDeviceAttributes(strUID, &mapAttributes);
    QString type = mapAttributes.value(QStringLiteral("SYS_UpnpDeviceType"));
    if (type.isEmpty()) return nullptr;
    // Done before the lookups, so that the type table, the class test and the object's own type
    // all use the same text.
    type = CUtility::RemoveTypeVersionNum(type);
    CDataStore* store = CDataStore::Instance();
    QString typeFile, typeName, onlineBM, offlineBM, onlineTN, offlineTN;
    if (!store->GetDeviceTypeInfo(type, typeFile, typeName, onlineBM, offlineBM, onlineTN, offlineTN))
      return nullptr;
    QString className = QStringLiteral("COnlineDeviceObj");
    // The first kind that matches wins, so the order of DeviceKindClassNames() matters where a
    // type fits more than one; without a match the class stays COnlineDeviceObj.
    for (const QString& kind : DeviceKindClassNames()) {
      if (store->IsDeviceObjClass(kind, type)) {
        className = kind;
        break;
      }
    }
    device = CreateDeviceOfClass(className, strUID, strParentUID, mapAttributes, mapServices);
    if (device == nullptr) return nullptr;
    // A device named as its own varno parent gets an empty UDN, so the link doesn't point back at
    // the device itself.
    device->SetVarnoDeviceUdn(strUID == strParentVarnoUID ? QString() : strParentVarnoUID);
    device->SetState(nState);
    device->SetDeviceType(type);
    device->SetTypeName(typeName);
    device->SetTypeFile(typeFile);
    device->SetExpiration(expirationTime);
    // Texts the kind's factory set stay.
    if (device->GetOnlineBM().isEmpty()) device->SetOnlineBM(onlineBM);
    if (device->GetOfflineBM().isEmpty()) device->SetOfflineBM(offlineBM);
    if (device->GetOnlineTN().isEmpty()) device->SetOnlineTN(onlineTN);
    if (device->GetOfflineTN().isEmpty()) device->SetOfflineTN(offlineTN);
  } catch (const CRkException& e) {
    Log(e);
  }
  return device;
}

// Goes to the local store in both modes, like the other sub-device calls. The lambda may capture
// by reference, because WithIterator runs it before returning.
void CDMAbstract::AddSubDevices(const QString& parentDeviceUdn, const QString& strParentVarnoDeviceUdn,
                                ZtStringMap& mapParentAttributes, QTime expirationTime,
                                QDomElement elemDevice, DEVICE_STATES nOnline) {
  WithIterator([&](CDataStore::OnlineIterator& it, QRecursiveMutex* mutex) {
    m_pDMLite->AddSubDevices(parentDeviceUdn, strParentVarnoDeviceUdn, mapParentAttributes, expirationTime,
                             elemDevice, nOnline, it, mutex);
  });
}

void CDMAbstract::SetDeviceSubDevicesState(COnlineDeviceObj* pDevice, DEVICE_STATES nState) {
  WithIterator([&](CDataStore::OnlineIterator& it, QRecursiveMutex* mutex) {
    m_pDMLite->SetDeviceSubDevicesState(pDevice, it, mutex, nState);
  });
}

void CDMAbstract::UpdateDeviceSubDevicesURLBase(COnlineDeviceObj* pParentDevice,
                                                const QString& parentURLBase) {
  WithIterator([&](CDataStore::OnlineIterator& it, QRecursiveMutex* mutex) {
    m_pDMLite->UpdateDeviceSubDevicesURLBase(pParentDevice, parentURLBase, it, mutex);
  });
}

void CDMAbstract::UpdateDeviceSubDevicesOnlineStatus(COnlineDeviceObj* pParentDevice) {
  WithIterator([&](CDataStore::OnlineIterator& it, QRecursiveMutex* mutex) {
    m_pDMLite->UpdateDeviceSubDevicesOnlineStatus(pParentDevice, it, mutex);
  });
}

void CDMAbstract::UpdateDeviceSubDevicesExpiration(COnlineDeviceObj* pParentDevice,
                                                   const QTime& expirationTime) {
  WithIterator([&](CDataStore::OnlineIterator& it, QRecursiveMutex* mutex) {
    m_pDMLite->UpdateDeviceSubDevicesExpiration(pParentDevice, expirationTime, it, mutex);
  });
}

void CDMAbstract::GetDeviceSubDeviceUdns(COnlineDeviceObj* pDevice, QStringList* deviceUdnList) {
  WithIterator([&](CDataStore::OnlineIterator& it, QRecursiveMutex* mutex) {
    m_pDMLite->GetDeviceSubDeviceUdns(pDevice, deviceUdnList, it, mutex);
  });
}

bool CDMAbstract::IsDeviceOnline(const QString& deviceUdn) {
  if (DMIsAvailable()) {
    // Starts as DM_US_NONE, so a request that leaves it unset counts as not online.
    DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE state = DM_DEVICE_REGISTRY_SERVICE::DM_US_NONE;
    DeviceRegistry()->GetDeviceState(deviceUdn, &state);
    return state == DM_DEVICE_REGISTRY_SERVICE::DM_US_ONLINE;
  }
  COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(deviceUdn);
  return device != nullptr && device->GetState() != OFFLINE;
}

bool CDMAbstract::GetParentDeviceUdn(const QString& udn, QString* parentUdn) {
  if (DMIsAvailable()) return false;
  return m_pDMLite->GetParentDeviceUdn(udn, parentUdn);
}

bool CDMAbstract::GetDeviceAttributes(const QString& udn, ZtStringMap* attributes) {
  if (DMIsAvailable()) return DeviceRegistry()->GetDeviceAttributes(udn, attributes);
  return m_pDMLite->GetDeviceAttributes(udn, attributes);
}

// Gives 0 in each case without a usable number: no system manager, no value, or text that isn't
// wholly a decimal number. "17" gives 17, while "17a" fails the conversion and gives 0.
RK_UINT32 CDMAbstract::GetPermSeqNumberFromSM() {
  if (!DMIsAvailable()) return 0;
  QString value;
  GetSYSCfg(QStringLiteral("SYS_CFG_PermSeq"), &value);
  bool ok = false;
  const RK_UINT32 number = value.toUInt(&ok, 10);
  return ok ? number : 0;
}

void CDMAbstract::SetDevicesLoadedFlag(bool loaded) { m_pDMLite->SetDevicesLoadedFlag(loaded); }
