// GuiBaseAg.cpp: the device binding, device agent cache and service lookups of the GUI agents.
#include "System/GuiBaseAg.h"

#include "ControlPtPlugin.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <QApplication>
#include <QDebug>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace {

std::atomic<ZtGuiAgentBase::ClockFn> g_clock{nullptr};
std::atomic<const char*> g_pingProgram{nullptr};

QDateTime Now() {
  ZtGuiAgentBase::ClockFn clock = g_clock.load();
  return clock != nullptr ? clock() : QDateTime::currentDateTime();
}

// A numeric address or a host name, never something ping would read as an option.
bool IsPingableAddress(const QString& address) {
  if (address.isEmpty() || address.startsWith(QLatin1Char('-'))) return false;
  for (const QChar c : address) {
    const ushort u = c.unicode();
    const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
                    u == '-' || u == ':';
    if (!ok) return false;
  }
  return true;
}

// One echo request to `address`: ping's exit status, or -1 when it did not run. No shell; the
// address is an argument of its own and the output goes nowhere.
int PingOnce(const QString& address) {
  const char* program = g_pingProgram.load();
  if (program == nullptr) program = "ping";
  const std::string target = address.toLatin1().toStdString();
  std::string a0 = program, a1 = "-c", a2 = "1", a3 = "-W", a4 = "1", a5 = target;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr};
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The control point with the factory's reference, or null.
IZtPlugin* ControlPoint() {
  GenericPluginParams params(STR_CTRLPOINT_PLUGIN, nullptr);
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1) return nullptr;
  return plugin;
}

QString ServiceType(const char* tag, const char* fallback) {
  QString type;
  if (CDataStore::Instance()->GetServiceInfo(QLatin1String(tag), &type, nullptr)) return type;
  return QLatin1String(fallback);
}

QString ServiceId(const QString& uid, const char* tag, const char* fallback) {
  QString id;
  QString type;
  if (!uid.isEmpty() && CDataStore::Instance()->GetServiceInfo(QLatin1String(tag), &type, nullptr)) {
    ZtOnlineListLocker lock(CDataStore::Instance()->GetOnlineListMutex());
    const COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(uid);
    if (device != nullptr) {
      const ZtStringMap services = device->GetServices();
      if (services.contains(type)) id = services.value(type);
    }
  }
  return id.isEmpty() ? QLatin1String(fallback) : id;
}

QString UserId() { return CDataStore::Instance()->GetPreferences()->GetUserID(); }

bool DeviceMessage(COnlineDeviceObj* device, RK_UINT32 number) {
  if (device == nullptr || !CUtility::IsRunning()) return false;
  QApplication::restoreOverrideCursor();
  QString name = device->GetName();
  if (name.isEmpty()) name = device->GetUdn();
  const QByteArray utf8 = name.toUtf8();
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, number, utf8.constData());
  std::string words;
  if (text != nullptr) {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  CMsgLogger::Instance()->DisplayMessage(QString::fromUtf8(words.c_str()), QStringLiteral("Ostrel"));
  if (text != nullptr) text->Release(-1);
  return true;
}

QByteArray Latin1(const QString& s) { return s.toLatin1(); }

}  // namespace

namespace ZtGuiAgentBase {

void SetClockForTesting(ClockFn clock) {
#ifdef ZT_GUIAGENTBASE_TESTING
  g_clock.store(clock);
#else
  (void)clock;
#endif
}

void SetPingProgramForTesting(const char* program) {
#ifdef ZT_GUIAGENTBASE_TESTING
  g_pingProgram.store(program);
#else
  (void)program;
#endif
}

}  // namespace ZtGuiAgentBase

CGuiBaseAg::CGuiBaseAg()
    : m_deviceAgentTimer(Now()), m_deviceAgentRetryTimer(QDateTime::fromSecsSinceEpoch(0)) {}

CGuiBaseAg::~CGuiBaseAg() {
  ClearAgent();
  m_pDevice = nullptr;
}

void CGuiBaseAg::SetDevice(COnlineDeviceObj* device) {
  const QDateTime now = Now();
  const qint64 seconds = m_deviceAgentTimer.secsTo(now);
  // Unlike a bare pointer comparison, the UID keeps a new object at a freed object's address from
  // inheriting the old device's agent.
  const QString uid = device != nullptr ? device->GetUdn() : QString();
  if (device == m_pDevice && uid == m_strBoundUid && seconds <= m_deviceAgentTTL) return;
  ClearAgent();
  m_pDevice = device;
  m_strBoundUid = uid;
  m_deviceAgentTimer = now;
}

bool CGuiBaseAg::DisplayCfgMessageLog(COnlineDeviceObj* device) {
  return DeviceMessage(device, MSG_ERROR_DEVICE_CONFIGURATION_1);
}

bool CGuiBaseAg::DisplayMessageLog(COnlineDeviceObj* device) {
  return DeviceMessage(device, MSG_ERROR_DEVICE_COMMAND_1);
}

void CGuiBaseAg::ClearAgent() {
  if (m_pDeviceAgent != nullptr) m_pDeviceAgent->Release(-1);
  m_pDeviceAgent = nullptr;
}

void CGuiBaseAg::SetAgent(QString strUDN, QString strLocation) {
  CZtAutoRef<IZtPlugin> cp(ControlPoint(), 0);
  try {
    ZentorrControlPoint* point = AsControlPoint(cp.Raw());
    if (point != nullptr && m_pDeviceAgent == nullptr) {
      m_pDeviceAgent = point->GetDeviceAgent(Latin1(strUDN).constData(), Latin1(strLocation).constData());
      if (m_pDeviceAgent != nullptr) m_bDeviceAgentReset = true;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    qDebug("BaseAgent Device UID %s", Latin1(strUDN).constData());
    throw;
  }
}

void CGuiBaseAg::SetAgent() {
  if (m_pDeviceAgent != nullptr) return;
  const QDateTime now = Now();
  if (m_deviceAgentRetryTimer.secsTo(now) <= m_deviceAgentRetryTTW) return;
  CZtAutoRef<IZtPlugin> cp(ControlPoint(), 0);
  ZentorrControlPoint* point = AsControlPoint(cp.Raw());
  if (point == nullptr || m_pDevice == nullptr) return;
  const auto holdBack = [this] {
    ClearAgent();
    m_bDeviceAgentReset = true;
    m_deviceAgentRetryTimer = Now();
  };
  try {
    const QString uid = m_pDevice->GetUdn();
    const QString location = m_pDevice->GetURLBase();
    const bool online = m_pDevice->GetState() == ONLINE;
    if (uid.isEmpty() || location.isEmpty() || !online) {
      if (online)
        qDebug("SetAgent: Device UID or location emtpy, %s (%s)", Latin1(uid).constData(),
               Latin1(location).constData());
      else
        qDebug("SetAgent: Device OFFLINE, %s (%s)", Latin1(uid).constData(), Latin1(location).constData());
      holdBack();
      return;
    }
    // An address that fails the check is not pinged: it counts as a ping that failed for another
    // reason, and the control point decides.
    const QString address = m_pDevice->GetIPAddress();
    if (IsPingableAddress(address) && PingOnce(address) == 1) {
      qDebug("SetAgent: no answer to ping, %s (%s)", Latin1(uid).constData(), Latin1(address).constData());
      holdBack();
      return;
    }
    m_pDeviceAgent = point->GetDeviceAgent(Latin1(uid).constData(), Latin1(location).constData());
    if (m_pDeviceAgent != nullptr)
      m_bDeviceAgentReset = true;
    else
      qDebug("SetAgent: GetDeviceAgent FAILED, %s (%s)", Latin1(uid).constData(),
             Latin1(location).constData());
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    if (m_pDevice != nullptr)
      qDebug("SetAgent: Exception, BaseAgent Device UID %s", Latin1(m_pDevice->GetUdn()).constData());
    holdBack();
    throw;
  }
}

namespace {

// The embedded base device of the device `udn` at `location`, or null.
DeviceAgent* BaseDeviceAgent(IZtPlugin* cp, const QString& udn, const QString& location) {
  ZentorrControlPoint* point = AsControlPoint(cp);
  if (point == nullptr) return nullptr;
  CZtAutoRef<DeviceAgent> root(point->GetDeviceAgent(Latin1(udn).constData(), Latin1(location).constData()),
                               0);
  if (root.Raw() == nullptr) return nullptr;
  const QString type =
      CUtility::AddTypeVersionNum(CDataStore::Instance()->GetDeviceTypeByKey(QStringLiteral("VARNO_BASE")));
  return root->GetDeviceAgent(Latin1(type).constData());
}

}  // namespace

void CGuiBaseAg::SetVarnoBaseAgent() {
  if (m_pDeviceAgent != nullptr) return;
  CZtAutoRef<IZtPlugin> cp(ControlPoint(), 0);
  try {
    if (cp.Raw() == nullptr || m_pDevice == nullptr) return;
    const QString uid = m_pDevice->GetUdn();
    const QString location = m_pDevice->GetURLBase();
    if (uid.isEmpty() || location.isEmpty() || m_pDevice->GetState() != ONLINE) return;
    m_pDeviceAgent = BaseDeviceAgent(cp.Raw(), uid, location);
    if (m_pDeviceAgent != nullptr) m_bDeviceAgentReset = true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    if (m_pDevice != nullptr) qDebug("BaseAgent Device UID %s", Latin1(m_pDevice->GetUdn()).constData());
    throw;
  }
}

void CGuiBaseAg::SetVarnoBaseAgent(const QString& strDeviceUdn, const QString& strDeviceLocation) {
  ClearAgent();
  CZtAutoRef<IZtPlugin> cp(ControlPoint(), 0);
  try {
    if (cp.Raw() == nullptr || strDeviceUdn.isEmpty() || strDeviceLocation.isEmpty()) return;
    m_pDeviceAgent = BaseDeviceAgent(cp.Raw(), strDeviceUdn, strDeviceLocation);
    if (m_pDeviceAgent != nullptr) m_bDeviceAgentReset = true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    if (m_pDevice != nullptr) qDebug("BaseAgent Device UID %s", Latin1(m_pDevice->GetUdn()).constData());
    throw;
  }
}

ServiceAgent* CGuiBaseAg::GetServiceAgent(QString type) {
  if (m_pDeviceAgent == nullptr) return nullptr;
  ServiceAgent* agent = nullptr;
  try {
    agent = m_pDeviceAgent->GetServiceAgent(Latin1(type).constData());
    if (agent != nullptr) {
      const QByteArray user = UserId().toLatin1();
      agent->SetUserID(user.constData());
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, DeviceAgent::IsServiceNotOffered(e) ? 0 : 1);
  }
  return agent;
}

QString CGuiBaseAg::GetVideoOutputServiceID(QString strDeviceUID) {
  return ServiceId(strDeviceUID, "VideoOutput", "urn:varno-com:serviceId:VideoOutput-1");
}
QString CGuiBaseAg::GetAudioOutputServiceID(QString strDeviceUID) {
  return ServiceId(strDeviceUID, "AudioOutput", "urn:varno-com:serviceId:AudioOutput-1");
}
QString CGuiBaseAg::GetAudioInputServiceID(QString strDeviceUID) {
  return ServiceId(strDeviceUID, "AudioInput", "urn:varno-com:serviceId:AudioInput-1");
}

// The table of short names and defaults, odd pairs included: callers rely on each as it stands.
QString CGuiBaseAg::GetVideoOutputService() {
  return ServiceType("VideoOutput", "urn:varno-com:service:VideoOutput-1");
}
QString CGuiBaseAg::GetVideoInputService() {
  return ServiceType("VideoInput", "urn:varno-com:service:VideoInput-1");
}
QString CGuiBaseAg::GetRecordingScheduleService() {
  return ServiceType("RecordingSchedule", "urn:varno-com:service:RecordingSchedule-1");
}
QString CGuiBaseAg::GetMenuControlService() {
  return ServiceType("MenuControl", "urn:schemas-varno-com:service:MenuControl:1");
}
QString CGuiBaseAg::GetPositioningControlService() {
  return ServiceType("PositioningControl", "urn:schemas-varno-com:service:PositioningControl:1");
}
QString CGuiBaseAg::GetLensControlService() {
  return ServiceType("LensControl", "urn:schemas-varno-com:service:LensControl:1");
}
QString CGuiBaseAg::GetScriptControlService() {
  return ServiceType("ScriptControl", "urn:schemas-varno-com:service:ScriptControl:1");
}
QString CGuiBaseAg::GetScriptScheduleService() {
  return ServiceType("ScriptSchedule", "urn:schemas-varno-com:service:ScriptSchedule:1");
}
QString CGuiBaseAg::GetScriptRepositoryService() {
  return ServiceType("ScriptRepository", "urn:schemas-varno-com:service:ScriptRepository:1");
}
QString CGuiBaseAg::GetAlarmConfigurationService() {
  return ServiceType("AlarmControl", "urn:schemas-varno-com:service:AlarmControl:1");
}
QString CGuiBaseAg::GetNVRConfigurationService() {
  return ServiceType("NVRConfiguration", "urn:schemas-varno-com:service:NVRConfiguration:1");
}
QString CGuiBaseAg::GetQVRInformation() {
  return ServiceType("QVRInformation", "urn:schemas-varno-com:service:QVRInformation:1");
}
QString CGuiBaseAg::GetSyncEventService() {
  return ServiceType("SyncEvent", "urn:schemas-varno-com:service:SyncEvent:1");
}
QString CGuiBaseAg::GetVAConfigurationService() {
  return ServiceType("Quellmark", "urn:schemas-varno-com:service:VideoAnalytics:1");
}
QString CGuiBaseAg::GetCameraConfigurationService() {
  return ServiceType("CameraConfiguration", "urn:schemas-varno-com:service:CameraConfiguration:1");
}
QString CGuiBaseAg::GetDecoderConfigurationService() {
  return ServiceType("DecoderConfiguration", "urn:schemas-varno-com:service:DecoderConfiguration:1");
}
QString CGuiBaseAg::GetTXRDecoderConfigurationService() {
  return ServiceType("TXRDecoderConfiguration", "urn:schemas-varno-com:service:WXRConfiguration:1");
}
QString CGuiBaseAg::GetEncoderConfigurationService() {
  return ServiceType("EncoderConfiguration", "urn:schemas-varno-com:service:EncoderConfiguration:1");
}
QString CGuiBaseAg::GetWirelessConfigurationService() {
  return ServiceType("Wireless", "urn:schemas-varno-com:service:WirelessConfiguration:1");
}
QString CGuiBaseAg::GetRelayControlService() {
  return ServiceType("RelayControl", "urn:schemas-varno-com:service:RelayControl:1");
}
QString CGuiBaseAg::GetAlarmRelayService() {
  return ServiceType("AlarmRelay", "urn:schemas-varno-com:service:AlarmRelayConfiguration:1");
}
QString CGuiBaseAg::GetMonitorConfigurationService() {
  return ServiceType("MonitorConfiguration", "urn:schemas-varno-com:service:MonitorConfiguration:1");
}
QString CGuiBaseAg::GetSoftwareUpdateService() {
  return ServiceType("SoftwareUpdate", "urn:schemas-varno-com:service:SoftwareUpdate:1");
}
QString CGuiBaseAg::GetCombinedEventCfgService() {
  return ServiceType("CombinedEventConfiguration",
                     "urn:schemas-varno-com:service:CombinedEventConfiguration:1");
}
// Never looked up: the system log's type is fixed.
QString CGuiBaseAg::GetSystemLogService() {
  return QStringLiteral("urn:schemas-varno-com:service:SystemLog:1");
}
QString CGuiBaseAg::GetDiagnosticReportingService() {
  return ServiceType("DiagnosticReporting", "urn:schemas-varno-com:service:DiagnosticReporting:1");
}
QString CGuiBaseAg::GetAlarmArrayConfigurationService() {
  return ServiceType("AlarmArrayConfiguration", "urn:schemas-varno-com:service:AlarmArrayConfiguration:1");
}
QString CGuiBaseAg::GetRelayArrayConfigurationService() {
  return ServiceType("RelayArrayConfiguration", "urn:schemas-varno-com:service:RelayArrayConfiguration:1");
}
QString CGuiBaseAg::GetStreamConfigurationService() {
  return ServiceType("StreamConfiguration", "urn:schemas-varno-com:service:StreamConfiguration:1");
}
QString CGuiBaseAg::GetFileServerService() {
  return ServiceType("FileServer", "urn:schemas-varno-com:service:FileServer:1");
}
QString CGuiBaseAg::GetUpnpService() {
  return ServiceType("UpnpConfiguration", "urn:schemas-varno-com:service:VarnoConfiguration:1");
}
QString CGuiBaseAg::GetStreamControlService() {
  return ServiceType("StreamControl", "urn:schemas-varno-com:service:StreamControl:1");
}

void CGuiBaseAg::SetDeviceAgentPtr(DeviceAgent* pDeviceAgent) {
  m_pDeviceAgent = pDeviceAgent;
  if (m_pDeviceAgent != nullptr) m_pDeviceAgent->AddRef(1);
  m_bDeviceAgentReset = true;
}
DeviceAgent* CGuiBaseAg::GetDeviceAgentPtr() { return m_pDeviceAgent; }
void CGuiBaseAg::SetDeviceAgentTTL(int nSecondsToLive) { m_deviceAgentTTL = nSecondsToLive; }
int CGuiBaseAg::GetDeviceAgentTTL() { return m_deviceAgentTTL; }
void CGuiBaseAg::SetDeviceAgentRetryTTW(int nSecondsToWait) { m_deviceAgentRetryTTW = nSecondsToWait; }
int CGuiBaseAg::GetDeviceAgentRetryTTW() { return m_deviceAgentRetryTTW; }
