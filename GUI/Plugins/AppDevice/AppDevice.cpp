// AppDevice.cpp: the console device's life: its count, its run thread, the shared control point and
// the system callbacks moved to the GUI thread.
#include "AppDevice.h"

#include "ControlPtPlugin.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/DmUserAndRoleService.h"
#include "System/Factory.h"
#include "System/GuiThreadPost.h"
#include "System/MsgStack.h"
#include "System/QtCleanup.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrPermissions.h"
#include "System/ServiceAgent.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"
#include "System/ZtOS.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QMutexLocker>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

const char* const CConsoleDevice::m_strRemoteUIXML = "./Public/Decoder.xml";
std::atomic<CConsoleDevice*> CConsoleDevice::m_instance{nullptr};
QMutex CConsoleDevice::m_createMutex;
std::atomic<bool> CConsoleDevice::m_bCreatedOnce{false};
QMutex CConsoleDevice::m_refCntMutex;
std::atomic<int> CConsoleDevice::m_eDeviceRefCnt{0};

namespace {

const char* const kLastLoginFile = "Packages/ViewServices/lastlogin.xml";
const char* const kSystemManagerType = "urn:schemas-varno-com:device:SystemManagerDevice:1";
constexpr int kStopWaits = 10;

std::string g_ntpFile = "/etc/ntp.conf";
std::vector<std::string> g_ntpRestart = {"service", "ntpd", "restart"};

// The value types live in their own library, made by the framework's loader; under the type check
// this plug-in links that library for their type information.
void ReleaseObject(Zentorr<DynamicRef<MultiLock>>* object) {
  if (object != nullptr) object->Release(-1);
}

template <class T>
T* LoadValueObject(int id) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(id, &object, 1);
  return static_cast<T*>(object);
}

bool ReadVarnoSection(ZentorrConfig* file, VarnoConfig* config) {
  return file != nullptr && config != nullptr &&
         file->GetConfiguration("Varno", config, "Private/Config.xml") != 0;
}

void LiftStartupDelay(VarnoConfig* config) { config->SetStartupInterval(0, 1); }

bool IsSystemManager(const char* deviceType) {
  return deviceType != nullptr && std::strcmp(deviceType, kSystemManagerType) == 0;
}

// The runtime lets every action through while its user check is off; the console's screens must
// not be driven by a peer that merely holds a key of the installation.
void KeepUserCheckOn(ZentorrPermissions* permissions) {
  if (permissions == nullptr) return;
  try {
    permissions->Enable();
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(ZtOS::LevelError, e);
  }
  if (permissions->IsEnabled() == 0)
    ZtOS::ZtWriteLog(ZtOS::LevelError,
                     "ZentorrDevice: the user check of incoming actions could not be started");
}

// The runtime keeps the manager's answer for a user's read until the permissions change, and a
// logout changes none (an action that may change something is asked afresh each time): the answers
// are dropped this often, so that a login that has ended stops reading too.
std::atomic<long long> g_loginRecheckMs{30 * 1000};

// The thread that drops the answers; it runs from the device's creation until the device is freed
// or destroyed, whichever comes first: its code goes with the plug-in's library.
class LoginRecheck {
 public:
  LoginRecheck() = default;
  LoginRecheck(const LoginRecheck&) = delete;
  LoginRecheck& operator=(const LoginRecheck&) = delete;
  ~LoginRecheck() { Stop(); }
  void Start(ZentorrPermissions* permissions) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_thread.joinable() || permissions == nullptr) return;
    m_stop = false;
    m_thread = std::thread([this, permissions] { Run(permissions); });
  }
  void Stop() {
    std::thread ending;
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_stop = true;
      m_wake.notify_all();
      ending = std::move(m_thread);
    }
    if (ending.joinable()) ending.join();
  }

 private:
  void Run(ZentorrPermissions* permissions) {
    pthread_setname_np(pthread_self(), consoledevice::kLoginRecheckThread);
    std::unique_lock<std::mutex> g(m_lock);
    while (!m_stop) {
      if (m_wake.wait_for(g, std::chrono::milliseconds(g_loginRecheckMs.load()), [this] { return m_stop; }))
        break;
      // Not under our lock: a check holds the caches while it asks the manager. Only the users'
      // answers go; who holds an action lapses on the runtime's own clock.
      g.unlock();
      UserCache& users = permissions->GetUserCache();
      pthread_mutex_lock(users.GetLock());
      users.Clear();
      pthread_mutex_unlock(users.GetLock());
      g.lock();
    }
  }

  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::thread m_thread;
};

// Ends with the plug-in's library at the latest, whose unloading takes its code: a device that was
// never stopped has its thread joined there.
LoginRecheck& Recheck() {
  static LoginRecheck recheck;
  return recheck;
}

// The system manager's user service, through the agent of its device; null when it has none.
ServiceAgent* UserServiceOf(ZentorrControlPoint* cp) {
  if (cp == nullptr) return nullptr;
  CZtAutoRef<DeviceAgent> device(cp->GetDeviceAgent(kSystemManagerType, 2), 0);
  if (device.IsEmpty()) return nullptr;
  return device->GetServiceAgent(DM_USER_AND_ROLE_SERVICE::SERVICE_URN);
}

QString MissingDescriptionText() {
  return QStringLiteral("'") + QString::fromLatin1(CConsoleDevice::m_strRemoteUIXML) +
         QStringLiteral("'  file is missing. \n\n") +
         QStringLiteral(
             "See RemoteUI_HowTo.txt (in the same directory) for instructions on generating the file.\n") +
         QStringLiteral("(Configuration UI not yet implemented)\n\n") +
         QStringLiteral("Application will not appear as a device on the network until file is created.");
}

// The first line of `path` with its line end; empty for a missing or unreadable file. Only as much
// is read as can still equal a line of `limit` characters and its end.
std::string FirstLine(const std::string& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  char c = 0;
  while (line.size() <= limit + 1 && in.get(c)) {
    line.push_back(c);
    if (c == '\n') break;
  }
  return line;
}

bool WriteWhole(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Replaces `path` with `text` so that a reader sees the old file or the new one, never a part.
bool ReplaceFile(const std::string& path, const std::string& text) {
  std::string tmp = path + ".XXXXXX";
  const int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0644) == 0 && WriteWhole(fd, text) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

}  // namespace

namespace consoledevice {

bool IsNtpAddress(const char* address) {
  if (address == nullptr) return false;
  std::size_t n = 0;
  for (const char* p = address; *p != '\0'; ++p, ++n) {
    if (n >= 253) return false;
    const char c = *p;
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == ':' || c == '-';
    if (!ok) return false;
  }
  return n > 0;
}

NtpOutcome UpdateNtpServer(const char* address, const std::string& file,
                           const std::vector<std::string>& restart) {
  if (!IsNtpAddress(address)) return NtpOutcome::Refused;
  const std::string wanted = std::string("server ") + address;
  if (FirstLine(file, wanted.size()) == wanted) return NtpOutcome::Unchanged;
  if (!ReplaceFile(file, wanted)) return NtpOutcome::WriteFailed;
  if (restart.empty()) return NtpOutcome::RestartFailed;
  QStringList arguments;
  for (std::size_t i = 1; i < restart.size(); ++i) arguments << QString::fromStdString(restart[i]);
  // Detached: the restart outlives nothing of ours and leaves no child to reap.
  if (!QProcess::startDetached(QString::fromStdString(restart[0]), arguments))
    return NtpOutcome::RestartFailed;
  return NtpOutcome::Written;
}

#ifdef ZT_CONSOLE_DEVICE_TEST_SEAMS
void SetNtpTargetsForTest(const std::string& file, const std::vector<std::string>& restart) {
  g_ntpFile = file;
  g_ntpRestart = restart;
}

void SetLoginRecheckForTest(std::chrono::milliseconds period) { g_loginRecheckMs.store(period.count()); }
#endif

}  // namespace consoledevice

void CRunDevice::run() {
  CConsoleDevice* device = CConsoleDevice::Instance();
  try {
    device->CreateIt();
  } catch (...) {
    // The thread's end is the device's end; the flag below tells the console.
  }
  // Ended without having started: no description, or the device failed to come up.
  if (!device->m_bDeviceStarted.load()) device->m_bDeviceFailed.store(true);
  // The reference RunDevice took for this thread.
  device->Release(-1);
}

CConsoleDevice* CConsoleDevice::Instance() {
  CConsoleDevice* p = m_instance.load(std::memory_order_acquire);
  if (p != nullptr) return p;
  QMutexLocker lock(&m_createMutex);
  p = m_instance.load(std::memory_order_acquire);
  if (p == nullptr) {
    p = new CConsoleDevice();
    ZtMoveToGuiThread(p);
    m_eDeviceRefCnt.store(1);
    m_instance.store(p, std::memory_order_release);
    m_bCreatedOnce.store(true);
  }
  return p;
}

CConsoleDevice::CConsoleDevice() = default;

CConsoleDevice::~CConsoleDevice() {
  // The runtime's destructor frees the tree without this class's Free, and the library may be
  // unloaded right after.
  Recheck().Stop();
  if (m_RunDeviceThread != nullptr) {
    if (m_RunDeviceThread->isRunning()) {
      // A thread is never cut off in the middle of the runtime's work: the process's end takes it.
      ZtOS::ZtWriteLog(ZtOS::LevelWarning,
                       "ZentorrDevice: the run thread still runs; left to the process exit");
    } else {
      delete m_RunDeviceThread;
    }
    m_RunDeviceThread = nullptr;
  }
  CConsoleDevice* self = this;
  m_instance.compare_exchange_strong(self, nullptr);
}

RK_INT32 CConsoleDevice::AddRef(RK_INT32 n) {
  QMutexLocker lock(&m_refCntMutex);
  const RK_INT32 count = ZentorrDevice::AddRef(n);
  m_eDeviceRefCnt.store(count);
  return count;
}

RK_INT32 CConsoleDevice::Release(RK_INT32 n) {
  CFactory* factory = CFactory::Instance();
  if (!factory->IsRunning()) return 1;
  // Taken first: after the count step the object may be gone.
  QLibrary* library = GetQLibrary();
  const QByteArray name = GetPluginName().toLatin1();
  {
    QMutexLocker lock(&m_refCntMutex);
    // Every count step is made under this lock, so the copy is the count here.
    if (m_eDeviceRefCnt.load() + n > 0) {
      const RK_INT32 count = ZentorrDevice::Release(n);
      m_eDeviceRefCnt.store(count > 0 ? count : 0);
      return count;
    }
    m_eDeviceRefCnt.store(0);
  }
  // The last release destroys the device, whose destructor takes the locks of its tree of devices
  // and services. The device's start holds those while its services take references (AddRef, under
  // the lock above), so the last step is made outside it, or the two orders could deadlock.
  (void)ZentorrDevice::Release(n);
  factory->ForgetPlugin(name.constData());
  CQtCleanup::QtCleanup();
  // Queued by the factory: this code belongs to the library.
  if (library != nullptr) factory->UnloadLibrary(library);
  return 0;
}

int CConsoleDevice::RefCnt() { return m_eDeviceRefCnt.load(); }

IZtPlugin* CConsoleDevice::Clone(IPluginParams* /*params*/) {
  CConsoleDevice* p = Instance();
  if (p != nullptr) p->AddRef(1);
  return p;
}

bool CConsoleDevice::CreateIt() {
  if (QFile::exists(QString::fromLatin1(m_strRemoteUIXML))) {
    const int code = Run(m_strRemoteUIXML, nullptr, 0, nullptr);
    ZtOS::ZtWriteLog(ZtOS::LevelInfo, "ZentorrDevice: the device ended with %d", code);
    return true;
  }
  const QString text = MissingDescriptionText();
  ZtOS::ZtWriteLog(ZtOS::LevelError, "ZentorrDevice: %s is missing", m_strRemoteUIXML);
  // The box is the GUI thread's; this thread only hands it over.
  PostToGuiThread(QCoreApplication::instance(), [text] {
    ZtMessageBox::information(nullptr, QStringLiteral("Missing Device xml"), text, QMessageBox::Ok);
  });
  m_bDeviceFailed.store(true);
  return false;
}

void CConsoleDevice::InitializeVarnoConfig() {
  ZentorrDevice::InitializeVarnoConfig();
  VarnoConfig* config = GetVarnoConfig();
  if (config == nullptr) return;
  LiftStartupDelay(config);
  ReleaseObject(config);
}

void CConsoleDevice::RunDevice() {
  RegisterInterface(IRunStatus::kInterfaceId, this);
  if (m_RunDeviceThread != nullptr) return;
  m_RunDeviceThread = new CRunDevice();
  // The thread's own reference, released when it ends.
  AddRef(1);
  m_RunDeviceThread->start(QThread::InheritPriority);
}

void CConsoleDevice::StopDevice() {
  Shutdown(15);
  for (int i = 0; i < kStopWaits && m_RunDeviceThread != nullptr && m_RunDeviceThread->isRunning(); ++i)
    m_RunDeviceThread->wait(1000);
  std::fflush(nullptr);
}

void CConsoleDevice::AddOwnStatusAgent() { AddStatusAgent(static_cast<ISystemStatus*>(this)); }

void CConsoleDevice::OnNtpServerUpdate(const char* address) {
  if (!consoledevice::IsNtpAddress(address)) {
    ZtOS::ZtWriteLog(ZtOS::LevelError,
                     "CAppDevice::OnNtpServerUpdate: an NTP server address that is no host "
                     "name or IP address was ignored");
    return;
  }
  std::printf("CAppDevice::OnNtpServerUpdate: NTP Server: %s\n", address);
  std::fflush(stdout);
  switch (consoledevice::UpdateNtpServer(address, g_ntpFile, g_ntpRestart)) {
    case consoledevice::NtpOutcome::WriteFailed:
      ZtOS::ZtWriteLog(ZtOS::LevelError, "CAppDevice::OnNtpServerUpdate: %s could not be written",
                       g_ntpFile.c_str());
      break;
    case consoledevice::NtpOutcome::RestartFailed:
      ZtOS::ZtWriteLog(ZtOS::LevelError,
                       "CAppDevice::OnNtpServerUpdate: the NTP service could not be restarted");
      break;
    default:
      break;
  }
}

void CConsoleDevice::OnSystemShutdown() {
  if (!CUtility::IsRunning()) return;
  const UI_DEVICE_MODEL model = CUtility::GetDeviceModel();
  if (model == LMX2600 || model == EXN610R) Post(new CDeviceRestartEvent());
}

void CConsoleDevice::OnReloadConfiguration(int* consent) {
  if (consent != nullptr) *consent = 0;
  Post(new CNewConfigurationEvent());
}

void CConsoleDevice::OnSoftwareUpdate(int* consent) {
  if (consent != nullptr) *consent = 1;
  Post(new CSoftwareUpdateEvent());
}

void CConsoleDevice::OnFullyStarted(ZentorrDevice* /*device*/) { m_bDeviceStarted.store(true); }

void CConsoleDevice::SecurityModeUpdate(unsigned int mode) {
  if (QCoreApplication::instance() != nullptr) CMsgStack::Instance()->Post(new CSecurityModeChanged(mode));
  ZentorrDevice::SecurityModeUpdate(mode);
}

E_RESULT CConsoleDevice::QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (id == IRunStatus::kInterfaceId) {
    *out = static_cast<IRunStatus*>(this);
    return ZT_RESULT::kOk;
  }
  if (id == 10) {
    *out = static_cast<IZentorr*>(static_cast<ZentorrDevice*>(this));
    return ZT_RESULT::kOk;
  }
  const CRkGuid iid = ZENTORR::QiInterfaceIdToGuid(id);
  if (iid.IsEmpty()) {
    *out = nullptr;
    return ZT_RESULT::kNoInterface;
  }
  return ZentorrDevice::QueryInterface(iid, out);
}

void CConsoleDevice::Free() {
  // Before the tree goes: the answers it drops are of this device's actions.
  Recheck().Stop();
  ZentorrDevice::Free();
}

void CConsoleDevice::InitializeControlPoint(const char* publicDir, const char* privateDir) {
  // On before any service is made: no action reaches one unchecked.
  KeepUserCheckOn(GetPermissions());
  Recheck().Start(GetPermissions());
  IZtPlugin* plugin = nullptr;
  ZentorrConfig* configFile = nullptr;
  VarnoConfig* config = nullptr;
  try {
    GenericPluginParams params(STR_CTRLPOINT_PLUGIN, nullptr);
    CFactory::Instance()->CreatePlugin(&params, &plugin);
    if (ZentorrControlPoint* cp = AsControlPoint(plugin)) {
      cp->Create(GetDeviceUDN().c_str(), publicDir, privateDir);
      const QByteArray netConfig = qgetenv("VARNO_UPNP_NET_CONFIG");
      configFile = LoadValueObject<ZentorrConfig>(870);
      config = LoadValueObject<VarnoConfig>(880);
      const bool read = ReadVarnoSection(configFile, config);
      // Without a network configuration the runtime starts the control point with the device.
      if (!netConfig.isEmpty()) {
        if (read) {
          cp->Start(netConfig.constData(), 0, config);
        } else {
          cp->Start(netConfig.constData(), 0);
        }
      }
      SetControlPoint(cp);
    }
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(ZtOS::LevelError, e);
  }
  ReleaseObject(configFile);
  ReleaseObject(config);
  if (plugin != nullptr) plugin->Release(-1);
}

void CConsoleDevice::OnSystemDeviceAlive(const char* deviceType, const char* udn, const char* location) {
  ZentorrDevice::OnSystemDeviceAlive(deviceType, udn, location);
  if (!IsSystemManager(deviceType) || IsRoot() == 0) return;
  ZentorrPermissions* permissions = GetPermissions();
  try {
    CZtAutoRef<ZentorrControlPoint> cp(GetControlPoint(), 0);
    CZtAutoRef<ServiceAgent> users(UserServiceOf(cp.Raw()), 0);
    if (users.IsEmpty()) {
      ZtOS::ZtWriteLog(
          ZtOS::LevelError,
          "ZentorrDevice: the system manager has no user service; only the system login may act");
    } else {
      permissions->SetServiceAgent(users.Raw());
      // What was refused while nobody could answer is asked again.
      permissions->ClearCache();
    }
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(ZtOS::LevelError, e);
  }
  KeepUserCheckOn(permissions);
}

void CConsoleDevice::OnSystemDeviceByeBye(const char* deviceType, const char* udn, const char* location) {
  // The runtime stops the check here; a bye-bye is an unsigned datagram anybody can send.
  ZentorrDevice::OnSystemDeviceByeBye(deviceType, udn, location);
  if (!IsSystemManager(deviceType) || IsRoot() == 0) return;
  KeepUserCheckOn(GetPermissions());
}

void CConsoleDevice::Post(QEvent* e) {
  if (QCoreApplication::instance() == nullptr) {
    delete e;
    return;
  }
  QCoreApplication::postEvent(static_cast<QObject*>(this), e);
}

void CConsoleDevice::customEvent(QEvent* e) {
  switch (static_cast<int>(e->type())) {
    case kSoftwareUpdateEvent:
      SoftwareUpdateAvailable();
      break;
    case kNewConfigurationEvent:
      NewConfigurationAvailable();
      break;
    case kDeviceRestartEvent:
      DeviceRestartAvailable();
      break;
    default:
      break;
  }
}

void CConsoleDevice::DeviceRestartAvailable() {
  QWidget* main = CUtility::MainWidget();
  if (main == nullptr) return;
  CDataStore::Instance()->SetExitCode(10);
  // The console's shut-down runs once the main widget has closed.
  main->close();
}

void CConsoleDevice::NewConfigurationAvailable() { DeviceRestartAvailable(); }

void CConsoleDevice::SoftwareUpdateAvailable() {
  const QString lastLogin = QString::fromLatin1(kLastLoginFile);
  if (QFile::exists(lastLogin)) QFile::remove(lastLogin);
  ZtOS::ZtWriteLog(ZtOS::LevelInfo, "ZentorrDevice: ending the console for a software update");
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  _exit(20);
}
