// ConsoleRemoteSide.h: the console side of the remote-operation tests and benchmark. The console's
// real main window (on the main view's recording neighbours, an operator logged in) and a device of
// the device runtime with the console's six service plug-ins for monitor 1, bound to the simulated
// installation's service manager, in a network of the process's own; with message validation on, so
// that only a caller whose signature the runtime verified gets its user id through. The other
// process is ConsoleRemoteClient, driven line by line while the GUI thread runs. Included by one
// source of each program: it defines the fixtures' answer hook.
#ifndef ZT_DEVICESERVICES_TESTS_CONSOLEREMOTESIDE_H
#define ZT_DEVICESERVICES_TESTS_CONSOLEREMOTESIDE_H

#include "System/MainWindow.h"
#include "MainViewTestFiles.h"
#include "RemoteUiEventRecorder.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/RemoteUiMonitor.h"
#include "System/SimHost.h"
#include "System/SimServiceManager.h"
#include "System/Utility.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrSecurity.h"
#include "System/ZtPlugin.h"
#include "ZtTesting/PrivateNetwork.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QMutex>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gcrypt.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace consoleremote {

constexpr const char* kUdn = "uuid:console-remote-device";
constexpr const char* kClientUdn = "uuid:console-remote-client";
const char* const kTypes[] = {"MonitorConfiguration", "RemoteUIConfiguration", "VideoInput",
                              "AudioInput",           "StreamControl",         "DecoderConfiguration"};

inline std::string Id(const std::string& type) { return "urn:varno-com:serviceId:" + type + "-1"; }

/// A root of `deviceType` and `udn` with one service of each of `types` for monitor 1, then the
/// service elements `extra`.
inline std::string Description(const std::string& deviceType, const std::string& udn,
                               const std::vector<std::string>& types,
                               const std::string& extra = std::string()) {
  std::string services;
  for (const std::string& type : types) {
    const std::string id = Id(type);
    services += "<service><serviceType>urn:schemas-varno-com:service:" + type +
                ":1</serviceType><serviceId>" + id + "</serviceId><SCPDURL>/scpd/" + type +
                ".xml</SCPDURL><controlURL>/control/" + id + "</controlURL><eventSubURL>/event/" + id +
                "</eventSubURL></service>";
  }
  return "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1"
         "</major><minor>0</minor></specVersion><device><deviceType>" +
         deviceType +
         "</deviceType><friendlyName>Console</friendlyName><manufacturer>Varno</manufacturer><modelName>"
         "LMX2600</modelName><modelNumber>1</modelNumber><UDN>" +
         udn + "</UDN><serviceList>" + services + extra + "</serviceList></device></root>\n";
}

using consoletest::EventRecorder;
using consoletest::Seen;

/// A reply of the other process: its code and its named values.
struct Reply {
  bool answered = false;
  int code = -999;
  QString line;
  QString Value(const char* name) const {
    const QString key = QLatin1String(name) + QLatin1Char('=');
    for (const QString& word : line.split(QLatin1Char(' '))) {
      if (word.startsWith(key)) return word.mid(key.size());
    }
    return QString();
  }
};

/// The console side; one per process.
class Console {
 public:
  /// Empty when everything runs, else why the case cannot (it then skips or fails); the device has the
  /// service elements `extraServices` after the console's six.
  QString Start(const std::string& extraServices = std::string()) {
    if (!zttest::EnterPrivateNetwork())
      return QStringLiteral("skip: no network namespace of its own (needs root)");
    ::setenv("VARNO_SM_NET_CONFIG", "127.0.0.1:9", 1);  // NOLINT(concurrency-mt-unsafe): no thread yet
    if (!GuiTestHost::EnsureApp()) return QStringLiteral("skip: ") + GuiTestHost::SkipReason();
    if (!m_dir.isValid()) return QStringLiteral("no directory");
    const QString root = m_dir.path();
    QFile map(QStringLiteral(ZT_TESTING_DEVICE_DIR "/Private/Libmap.xml"));
    if (!map.open(QIODevice::ReadOnly)) return QStringLiteral("no library map");
    mainviewtest::WriteFile(root + QStringLiteral("/Private/Libmap.xml"), map.readAll());
    mainviewtest::WriteFile(root + QStringLiteral("/Private/DeviceTypes.xml"),
                            mainviewtest::kCameraDeviceTypes);
    mainviewtest::WriteFile(root + QStringLiteral("/Packages/ViewServices/DUIMainWindow.xml"),
                            "<MainWindow><ViewService/></MainWindow>\n");
    mainviewtest::WriteFile(root + QStringLiteral("/Public/Decoder.xml"), mainviewtest::TwoBoardDecoderXml());
    std::vector<std::string> types(std::begin(kTypes), std::end(kTypes));
    mainviewtest::WriteFile(root + QStringLiteral("/Public/Device.xml"),
                            QByteArray::fromStdString(Description("urn:schemas-varno-com:device:Console:1",
                                                                  kUdn, types, extraServices)));
    QDir::setCurrent(root);
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_MAINVIEW_DEVICE_DIR "/Private/GuiCatalogue.xml"));
    CDataStore::Instance()->LoadDeviceTypes(root + QStringLiteral("/Private/DeviceTypes.xml"));
    if (!CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("secret")))
      return QStringLiteral("the operator's logon failed");
    GenericPluginParams params("MainWindow", nullptr);
    IZtPlugin* plugin = CFactory::Instance()->CreatePlugin(&params);
    m_view = dynamic_cast<IZtMainView*>(plugin);
    m_window = AsMainWindow(plugin);
    if (m_view == nullptr || m_window == nullptr || m_view->LoadView() == nullptr)
      return QStringLiteral("no main window");
    m_view->installEventFilter(&m_recorder);
    CUtility::SetRunningFlag();
    CUtility::SetDevicesLoadedFlag();
    m_host = std::make_unique<devsim::SimHost>(m_manager);
    if (!m_host->Start("Public/Device.xml", "127.0.0.1", 30000))
      return QStringLiteral("the device did not start");
    return QString();
  }

  /// Starts the other process and takes its public key as the one of its UDN: true once it is ready.
  bool StartClient(const QString& program, const std::string& udn, const std::string& url) {
    m_client.setProgram(program);
    m_client.setArguments({QString::fromStdString(udn), QString::fromStdString(url)});
    m_client.setWorkingDirectory(m_dir.path());
    m_client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_client.start();
    if (!m_client.waitForStarted(10000)) return false;
    const QString key = NextLine(30000);
    if (!key.startsWith(QLatin1String("key "))) return false;
    const QByteArray canon = QByteArray::fromHex(key.mid(4).toLatin1());
    gcry_sexp_t sexp = nullptr;
    if (gcry_sexp_new(&sexp, canon.constData(), static_cast<size_t>(canon.size()), 1) != 0) return false;
    ZentorrSecurity& security = ZentorrControlPoint::security;
    security.SetPublicKey(kClientUdn, sexp, 1);
    // Every message checked from now on: the runtime knows who signed a request.
    security.Enable(security.GetMode() | 1U);
    return NextLine(60000) == QLatin1String("ready");
  }

  /// One command to the other process and its reply, the GUI thread running meanwhile.
  Reply Send(const QString& command, int ms = 60000) {
    m_client.write(command.toUtf8() + '\n');
    Reply reply;
    reply.line = NextLine(ms);
    if (!reply.line.startsWith(QLatin1String("reply "))) return reply;
    reply.answered = true;
    reply.code = reply.line.section(QLatin1Char(' '), 1, 1).toInt();
    return reply;
  }

  void Stop() {
    if (m_client.state() != QProcess::NotRunning) {
      m_client.write("quit\n");
      if (!m_client.waitForFinished(20000)) {
        m_client.kill();
        m_client.waitForFinished(5000);
      }
    }
    ZentorrControlPoint::security.Disable();
    if (m_host != nullptr) m_host->Stop();
    m_host.reset();
    if (m_manager != nullptr) m_manager->Release(-1);
    m_manager = nullptr;
  }

  /// A camera (or a recorder's stream) online in the store, as the installation reports it.
  COnlineDeviceObj* AddOnline(const QString& udn, bool recorder) {
    COnlineDeviceObj* device = nullptr;
    if (recorder) {
      device = new COnlineNVRDeviceObj(udn, QString(), ZtStringMap(), {});
      device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:NVR:1"));
    } else {
      device = new COnlineCameraDeviceObj(udn, QString(), ZtStringMap(), {});
      device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera:1"));
    }
    CDataStore::Instance()->AddOnlineDevice(1, device);
    CDataStore::Instance()->SetDeviceState(device, ONLINE);
    return device;
  }

  /// The main view as a plug-in and object of the GUI thread, and as the main window its callers use.
  IZtMainView* View() const { return m_view; }
  IDUIMainWindow* Window() const { return m_window; }
  EventRecorder& Recorder() { return m_recorder; }
  QString Path() const { return m_dir.path(); }

 private:
  // The GUI thread runs its own loop meanwhile, as the console's does, woken by what the process
  // writes: the services' calls to it are taken at once.
  QString NextLine(int ms) {
    QDeadlineTimer deadline(ms);
    while (!m_client.canReadLine() && m_client.state() != QProcess::NotRunning && !deadline.hasExpired()) {
      QEventLoop loop;
      QObject::connect(&m_client, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
      QObject::connect(&m_client, &QProcess::finished, &loop, &QEventLoop::quit);
      QTimer::singleShot(100, &loop, &QEventLoop::quit);
      loop.exec();
    }
    if (!m_client.canReadLine()) return QString();
    return QString::fromUtf8(m_client.readLine()).trimmed();
  }

  QTemporaryDir m_dir;
  IZtMainView* m_view = nullptr;
  IDUIMainWindow* m_window = nullptr;
  EventRecorder m_recorder;
  devsim::SimServiceManager* m_manager = new devsim::SimServiceManager();
  std::unique_ptr<devsim::SimHost> m_host;
  QProcess m_client;
};

}  // namespace consoleremote

// The fixture plug-ins' answers: the operator logs on, and every requester holds every right here,
// so that what a case sees is the services' and the runtime's doing.
extern "C" __attribute__((visibility("default"))) int MainViewAnswer(const char* question) {
  if (std::strncmp(question, "grant ", 6) == 0) return 1;
  return std::strcmp(question, "logon operator") == 0 ? 1 : 0;
}

#endif
