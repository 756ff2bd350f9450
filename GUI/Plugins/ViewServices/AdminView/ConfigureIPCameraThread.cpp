// ConfigureIPCameraThread.cpp: the IP-camera configuration run.
#include "ConfigureIPCameraThread.h"

#include "GuiCameraCfgAg.h"
#include "RecorderTabCommon.h"

#include "System/DataStore.h"
#include "System/GuiThreadPost.h"
#include "System/MsgLogger.h"
#include "System/MsgStack.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace recordertabs;
using namespace ipcamera;

const char* const CConfigureIPCameraThread::kDefaultScript = "/usr/local/Varno/IpCamera/IPCameraConfig.sh";

namespace {

// The threads that run, for the console's shut-down.
QMutex g_runningMutex;
QSet<CConfigureIPCameraThread*> g_running;

CGuiBaseAg* AsBaseAgent(IZtPlugin* plugin) { return static_cast<CGuiBaseAg*>(plugin); }

}  // namespace

CConfigureIPCameraThread::CConfigureIPCameraThread(QObject* receiver) : m_object(receiver) {
  {
    QMutexLocker lock(&g_runningMutex);
    g_running.insert(this);
  }
}

CConfigureIPCameraThread::~CConfigureIPCameraThread() {
  {
    QMutexLocker lock(&g_runningMutex);
    g_running.remove(this);
  }
  Stop();
  wait();
}

void CConfigureIPCameraThread::StopAll() {
  QList<CConfigureIPCameraThread*> threads;
  {
    QMutexLocker lock(&g_runningMutex);
    threads = g_running.values();
    for (CConfigureIPCameraThread* thread : threads) thread->Stop();
  }
  // A thread deletes itself later on the GUI thread; until then its object is still here.
  for (CConfigureIPCameraThread* thread : threads) thread->wait();
}

void CConfigureIPCameraThread::Stop() {
  std::lock_guard<std::mutex> lock(m_waitMutex);
  m_bStop.store(true);
  m_wake.notify_all();
}

void CConfigureIPCameraThread::SetDevice(COnlineDeviceObj* device) {
  m_pDevice = device;
  m_strUdn = device != nullptr ? device->GetUDN() : QString();
}

void CConfigureIPCameraThread::SetOldIPAddress(QString address) { m_strOldIPAddress = std::move(address); }
void CConfigureIPCameraThread::SetNewIPAddress(QString address) { m_newIPAddress = std::move(address); }

void CConfigureIPCameraThread::SetTimings(std::chrono::milliseconds poll, int agentAttempts) {
  m_poll = poll;
  m_agentAttempts = agentAttempts;
}

QStringList CConfigureIPCameraThread::ScriptArguments(const QString& address, const QString& udn,
                                                      const QString& name, const QString& oldAddress) {
  const QString first = address.isEmpty() ? QStringLiteral("0.0.0.0") : address;
  // The script reads its arguments by position; one that starts with "-" could be taken as an
  // option by it.
  for (const QString& argument : {first, name, oldAddress}) {
    if (argument.startsWith(QLatin1Char('-'))) return QStringList();
  }
  return {first, udn, name, oldAddress};
}

COnlineDeviceObj* CConfigureIPCameraThread::Camera() const {
  if (m_strUdn.isEmpty()) return nullptr;
  return CDataStore::Instance()->FindOnlineDevice(m_strUdn);
}

void CConfigureIPCameraThread::Post(const QString& oldAddress, const QString& newAddress, bool checkOnline) {
  auto* event = new CIPCamerConfigStateChange(m_pDevice, m_strUdn);
  event->m_strOldIpAddress = oldAddress;
  event->m_strNewIpAddress = newAddress;
  event->m_bCheckOnline = checkOnline;
  CMsgStack::Instance()->Post(event);
}

void CConfigureIPCameraThread::run() {
  RunOnce();
  // The object goes on the GUI thread once the run is over; handed over so that the race checker
  // sees the order, which Qt's own queue keeps from it.
  PostToGuiThread(QCoreApplication::instance(), [this] {
    wait();
    delete this;
  });
}

void CConfigureIPCameraThread::RunOnce() {
  auto* camera = AsCamera(Camera());
  if (camera == nullptr) return;
  const QString address = m_newIPAddress ? *m_newIPAddress : camera->GetIPAddress();
  const bool removal = !m_strOldIPAddress.isEmpty() && address.isEmpty();
  const QStringList arguments =
      ScriptArguments(address, m_strUdn, camera->GetDeviceName(), m_strOldIPAddress);
  const QString program = qEnvironmentVariableIsSet("IP_CAMERA_CONFIG_SCRIPT")
                              ? qEnvironmentVariable("IP_CAMERA_CONFIG_SCRIPT")
                              : QString::fromLatin1(kDefaultScript);
  QProcess process;
  m_pProcess = &process;
  process.setProgram(program);
  process.setArguments(arguments);
  // Nothing reads the script's output: it goes nowhere, so that it cannot hold the script up.
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  bool succeeded = false;
  if (!arguments.isEmpty()) {
    process.start();
    if (process.waitForStarted()) {
      camera->SetIPCameraState(removal ? UNINITIALIZING : INITIALIZING);
      Post(QString(), QString(), false);
      // Polled rather than waited for at once, so that a stop request is seen; a script that
      // ends answers the poll at once.
      while (!m_bStop.load() && !process.waitForFinished(static_cast<int>(m_poll.count()))) {
        if (process.state() == QProcess::NotRunning) break;
      }
      if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
      }
      succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && !m_bStop.load();
    }
  }
  camera = AsCamera(Camera());
  if (camera == nullptr) {
    m_pProcess = nullptr;
    return;
  }
  if (!succeeded) {
    // Also a script that could not start, or was refused its arguments: the old address returns.
    camera->SetIPCameraState(FAILED);
    if (!DeviceManager().IsEmpty()) {
      SetAttribute(m_strUdn, QStringLiteral("SYS_UpnpDevDescUrl"), m_strOldIPAddress);
      camera->SetIPAddress(m_strOldIPAddress);
    }
  } else if (!removal) {
    camera->SetIPCameraState(RETRIEVING_CONFIG);
  } else {
    camera->SetIPCameraState(SUCCEEDED_UNINIT);
    camera->SetIPAddress(QString());
    CDataStore::Instance()->SetDeviceState(camera, OFFLINE);
    if (SetAttribute(m_strUdn, QStringLiteral("Disabled"), QStringLiteral("1"))) camera->SetDisabled(true);
  }
  Post(m_strOldIPAddress, address.isEmpty() ? QStringLiteral("0.0.0.0") : address, false);
  m_endPostedNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count());
  if (camera->GetIPCameraState() == RETRIEVING_CONFIG) WaitForCamera();
  m_pProcess = nullptr;
}

bool CConfigureIPCameraThread::CameraAnswers() {
  // The configuration agent is the GUI thread's, shared with the panel: it is asked there, between
  // the panel's own uses, and this thread waits for the answer or a stop.
  struct Look {
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    bool found = false;
  };
  auto look = std::make_shared<Look>();
  const QString udn = m_strUdn;
  const bool posted = PostToGuiThread(QCoreApplication::instance(), [look, udn] {
    bool found = false;
    IZtPlugin* plugin = AdminGetPlugin(STR_CAMERACFG_AGENT);
    COnlineDeviceObj* camera = CDataStore::Instance()->FindOnlineDevice(udn);
    if (plugin != nullptr && camera != nullptr) {
      CGuiBaseAg* agent = AsBaseAgent(plugin);
      try {
        agent->SetDevice(camera);
        agent->SetAgent();
        found = agent->GetDeviceAgentPtr() != nullptr;
        agent->ClearAgent();
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    }
    if (plugin != nullptr) plugin->Release(-1);
    std::lock_guard<std::mutex> lock(look->mutex);
    look->answered = true;
    look->found = found;
    look->done.notify_all();
  });
  if (!posted) return false;
  std::unique_lock<std::mutex> lock(look->mutex);
  // In short slices: a stop is seen even while the GUI thread is busy or waits for this one.
  while (!look->answered && !m_bStop.load()) look->done.wait_for(lock, std::chrono::milliseconds(50));
  return look->answered && look->found;
}

void CConfigureIPCameraThread::WaitForCamera() {
  for (int attempt = 0; attempt < m_agentAttempts && !m_bStop.load(); ++attempt) {
    if (Camera() == nullptr) break;
    if (CameraAnswers()) {
      if (SetAttribute(m_strUdn, QStringLiteral("Disabled"), QStringLiteral("0"))) {
        if (auto* camera = AsCamera(Camera())) camera->SetDisabled(false);
      }
      break;
    }
    std::unique_lock<std::mutex> lock(m_waitMutex);
    m_wake.wait_for(lock, m_poll, [this] { return m_bStop.load(); });
  }
  Post(QString(), QString(), true);
}
