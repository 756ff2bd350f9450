// DeviceLoadThread.cpp: the saved device list back into the online list at start-up.
#include "DeviceLoadThread.h"

#include "DMAbstract.h"
#include "DMDeviceRegistry.h"
#include "DMLite.h"
#include "GuiUpnpCfgAg.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/GuiUpnpCfgAgAdmin.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"
#include "System/ZtDataStream.h"
#include "System/ZtPlugin.h"
#include "System/ZtAutoRef.h"
#include "System/ZtTrans.h"

#include <QCoreApplication>
#include <QFile>
#include <QTime>

#include <limits>
#include <memory>

namespace {
const QString kDevDescUrl = QStringLiteral("SYS_UpnpDevDescUrl");

// The main window with one reference for the caller, or none.
IZtPlugin* GetMainWindow() {
  GenericPluginParams params("MainWindow", nullptr);
  IZtPlugin* plugin = nullptr;
  return CFactory::Instance()->CreatePlugin(&params, &plugin) == 1 ? plugin : nullptr;
}

void Post(IZtPlugin* mainWindow, QEvent* e) {
  if (mainWindow == nullptr) {
    delete e;
    return;
  }
  QCoreApplication::postEvent(static_cast<QObject*>(static_cast<IZtMainView*>(mainWindow)), e);
}

QString Label(const char* element) {
  QString text;
  CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), QLatin1String(element),
                                        QStringLiteral("text"), &text, QStringLiteral("Resources"));
  return text;
}

// The catalogue's text of `id` with its one argument.
QString MsgText(RK_UINT32 id, const QString& arg) {
  const QByteArray utf8 = arg.toUtf8();
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, id, utf8.constData());
  if (text == nullptr) return arg;
  std::string words;
  {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  text->Release(-1);
  return QString::fromUtf8(words.c_str());
}

// The seconds a loaded device stays: the installation's renewal interval as the UPnP configuration
// agent reads it from the console's own settings; the default without the agent (or a plug-in of its
// name that is not the agent) or the settings.
int RenewalInterval() {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin(STR_UPNPCFG_AGENT);
  if (plugin == nullptr) return CDeviceLoadThread::kDefaultRenewalInterval;
  CZtAutoRef<IZtPlugin> held(plugin, 0);
  IGuiUpnpCfgAgAdmin* agent = AsUpnpCfgAgentAdmin(plugin);
  RK_UINT32 startup = 0;
  RK_UINT32 renewal = 0;
  QString ntp;
  if (agent == nullptr || !agent->GetConfig(startup, renewal, ntp) ||
      renewal > static_cast<RK_UINT32>(std::numeric_limits<int>::max()))
    return CDeviceLoadThread::kDefaultRenewalInterval;
  return static_cast<int>(renewal);
}
}  // namespace

CDeviceLoadThread::CDeviceLoadThread(bool fromRegistry) : CZtThread(nullptr), m_bFromRegistry(fromRegistry) {}

CDeviceLoadThread::~CDeviceLoadThread() {
  // The run's last step is under this lock: taking it orders the run's end before the object
  // goes, where the race checker can see it (it does not see Qt's join).
  std::lock_guard<std::mutex> lock(m_ContinueMutex);
}

void CDeviceLoadThread::Stop(QWaitCondition* pWait) {
  std::lock_guard<std::mutex> lock(m_ContinueMutex);
  m_bContinue = false;
  m_pWait = pWait;
}

bool CDeviceLoadThread::Continue() {
  std::lock_guard<std::mutex> lock(m_ContinueMutex);
  return m_bContinue;
}

void CDeviceLoadThread::OnFailure() {
  CDMAbstract* dm = CDMAbstract::Instance();
  // Called from the load's exception handlers too: nothing may leave it.
  IZtPlugin* mainWindow = nullptr;
  QString text;
  try {
    mainWindow = GetMainWindow();
    text = Label("LOADING_DEVICES_ERROR");
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  Post(mainWindow, new CUpdateStatusBar(text, 0, true, false));
  if (mainWindow != nullptr) mainWindow->Release(-1);
  if (dm != nullptr) {
    dm->SetSMSeqNum(0);
    dm->SetSMPermSeqNum(0);
  }
}

bool CDeviceLoadThread::LoadRecord(QDataStream& in, CDMAbstract* dm, const QTime& expiration) {
  CDataStore* store = CDataStore::Instance();
  QString classType;
  in >> classType;
  if (in.status() != QDataStream::Ok) return false;
  // A record has no length of its own: one that cannot be read whole leaves the stream
  // unreadable, and nothing of it enters the list.
  std::unique_ptr<COnlineDeviceObj> device(store->CreateDeviceObj(classType));
  if (!device) return false;
  ZtStringMap attributes;
  ZtStringMap services;
  if (!device->ReadFromStream(in) || !ZtReadMap(in, attributes) || !ZtReadMap(in, services)) return false;
  device->SetConfigRead(false);
  device->SetAttributes(attributes);
  device->SetServices(services);
  device->SetExpiration(expiration);

  // With a system manager its registry sorts the list out later: every record goes in.
  if (dm->DMIsAvailable()) {
    store->AddOnlineDevice(0, device.release());
    return true;
  }
  QRecursiveMutex* listMutex = store->GetOnlineListMutex();
  // Held from the lookup to the announcement, outside the device's farm lock (the list mutex
  // comes first), so that the device found stays listed meanwhile.
  ZtOnlineListLocker listed(listMutex);
  CDataStore::OnlineIterator it(store->m_onlineDeviceList);
  COnlineDeviceObj* original = store->FindOnlineDevice(device->GetUdn(), it, listMutex);
  if (original != nullptr) {
    CZtMutexLockFarm<unsigned int>* farm = original->GetLockFarm();
    const bool locked = farm != nullptr && farm->Lock(original->GetLockKey(), 1);
    const QString urlBase = original->GetURLBase();
    const ZtStringMap originalServices = original->GetServices();
    attributes.insert(kDevDescUrl, urlBase);
    original->ReplaceAttributesAndServices(attributes, originalServices);
    store->SetDeviceModified(original, ONLINE);
    if (locked) farm->Unlock(original->GetLockKey());
    return true;
  }
  if (dm->GetDMLite()->VideoDeviceCheck(attributes)) store->AddOnlineDevice(0, device.release());
  return true;
}

void CDeviceLoadThread::Load(QDataStream& in, CDMAbstract* dm, int renewalInterval, IZtPlugin** mainWindow) {
  CDataStore* store = CDataStore::Instance();
  quint32 seqNum = 0;
  quint32 permSeqNum = 0;
  int nDeviceCount = 0;
  if (!in.atEnd()) {
    QString version;
    QString count;
    in >> seqNum >> permSeqNum >> version >> count;
    store->SetStreamVersion(version.toInt());
    nDeviceCount = count.toInt();
    if (in.status() != QDataStream::Ok || version != QLatin1String(kVersion) ||
        dm->GetPermSeqNumberFromSM() != permSeqNum)
      return;
  }

  *mainWindow = GetMainWindow();
  const QString loading = Label("LOADING_DEVICES");
  Post(*mainWindow, new CUpdateStatusBar(loading, nDeviceCount, true, false));
  int nDeviceCountVerify = 0;
  bool bContinue = Continue();
  while (!in.atEnd() && bContinue && CUtility::IsRunning()) {
    const QTime expiration = QTime::currentTime().addSecs(renewalInterval);
    // A record misread leaves the rest of the stream unreadable: the load ends there, short of
    // its count.
    if (!LoadRecord(in, dm, expiration)) break;
    ++nDeviceCountVerify;
    Post(*mainWindow, new CUpdateStatusBar(loading, 0, true, false));
    QThread::msleep(1);
    bContinue = Continue();
  }
  if (bContinue && CUtility::IsRunning() && nDeviceCountVerify == nDeviceCount) {
    dm->SetSMSeqNum(seqNum);
    dm->SetSMPermSeqNum(permSeqNum);
  } else {
    OnFailure();
  }
}

void CDeviceLoadThread::run() {
  const int renewalInterval = RenewalInterval();
  CDataStore* store = CDataStore::Instance();
  const QString user = store->GetPreferences()->GetUserName();
  const QString strFile =
      QStringLiteral("Packages/UserConfigs/") + user + QStringLiteral("/DevicesOnline.dat");
  CDMAbstract* dm = CDMAbstract::Instance();
  IZtPlugin* mainWindow = nullptr;

  QFile file(strFile);
  // The name is a directory: one that is not bare would read another place (the writer
  // refuses it too).
  const bool bare = user.isEmpty() || CDataStore::IsBareUserName(user);
  if (bare && file.open(QIODevice::ReadOnly)) {
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_4_6);  // the byte form the list is written in
    if (dm != nullptr) {
      dm->SetSMSeqNum(0);
      dm->SetSMPermSeqNum(0);
      try {
        Load(in, dm, renewalInterval, &mainWindow);
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
        OnFailure();
      } catch (...) {
        CMsgLogger::Instance()->LogText(MsgText(MSG_ERROR_LOADING_DEVICES_1, strFile), 1);
        OnFailure();
      }
    }
    file.close();
    store->SetStreamVersion(COnlineDeviceObj::kStreamVersion);
  }

  if (dm != nullptr) {
    dm->GetDMLite()->SetDevicesLoadedFlag(true);
    // The registry's change events tell only what changes from now on, and the saved list holds
    // at most what the last session saw: the devices the registry holds already, and those that
    // changed since the saved number, come from the registry itself, before the list counts as
    // updated. The complete answer sets the number the change events go on from, and starts
    // applying them.
    if (m_bFromRegistry && CUtility::IsRunning() && dm->DMIsAvailable()) {
      QMap<QString, int> everyType;
      dm->GetDevicesSync(&everyType, true, true, false, dm->GetSMSeqNum());
    }
    QObject* receiver = store->DeviceEventReceiver();
    if (receiver != nullptr) QCoreApplication::postEvent(receiver, new CDeviceListUpdated(ZT_ALL_TYPES));
    // Change events queued while the list was loading are applied from now on.
    if (dm->HasDeviceRegistryClient()) dm->DeviceRegistryClient()->ProcessQueuedEventNotifications();
  }
  if (mainWindow != nullptr) {
    if (CUtility::IsRunning()) Post(mainWindow, new CUpdateStatusBar(QString(), 0, false, true));
    mainWindow->Release(-1);
  }
  std::lock_guard<std::mutex> lock(m_ContinueMutex);
  if (m_pWait != nullptr) m_pWait->wakeAll();
}
