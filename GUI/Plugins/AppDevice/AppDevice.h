// AppDevice.h: the console's own UPnP device, the GUI plug-in "ZentorrDevice": the device runtime
// on a thread of its own, sharing the console's control point, and the runtime's system callbacks
// turned into console actions.
#ifndef ZT_APPDEVICE_APPDEVICE_H
#define ZT_APPDEVICE_APPDEVICE_H

#include "System/ConsoleServices.h"
#include "System/IRunStatus.h"
#include "System/ISystemStatus.h"
#include "System/ZentorrDevice.h"
#include "System/ThreadCleanup.h"

#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <chrono>
#include <string>
#include <vector>

class CConsoleDevice;

/// The device's run thread: `CreateIt` of the plug-in, which returns once the device has stopped.
class CRunDevice : public CZtThread {
 public:
  virtual void stop() {}

 protected:
  void run() override;
};

/// The events the runtime's threads hand to the GUI thread.
enum ConsoleDeviceEvent : int {
  kSoftwareUpdateEvent = 1933,
  kNewConfigurationEvent = 1943,
  kSecurityModeChangedEvent = 1946,
  kDeviceRestartEvent = 2006
};

class CSoftwareUpdateEvent : public QEvent {
 public:
  CSoftwareUpdateEvent() : QEvent(static_cast<QEvent::Type>(kSoftwareUpdateEvent)) {}
};

class CNewConfigurationEvent : public QEvent {
 public:
  CNewConfigurationEvent() : QEvent(static_cast<QEvent::Type>(kNewConfigurationEvent)) {}
};

class CDeviceRestartEvent : public QEvent {
 public:
  CDeviceRestartEvent() : QEvent(static_cast<QEvent::Type>(kDeviceRestartEvent)) {}
};

/// Tells the engine's message stack the device's new security mode.
class CSecurityModeChanged : public QEvent {
 public:
  explicit CSecurityModeChanged(unsigned int mode)
      : QEvent(static_cast<QEvent::Type>(kSecurityModeChangedEvent)), m_Mode(mode) {}
  unsigned int m_Mode;
};

/// The NTP configuration the device keeps: the file it rewrites and the restart it starts.
namespace consoledevice {

/// Whether `address` may name the NTP server: a host name or an IPv4 or IPv6 literal, made of
/// letters, digits, '.', ':' and '-', 1 to 253 characters.
bool IsNtpAddress(const char* address);

/// What one NTP update did.
enum class NtpOutcome { Refused, Unchanged, Written, WriteFailed, RestartFailed };

/// Rewrites `file` to the one line "server <address>" (no line end) when its first line, with its
/// line end, differs, through a temporary file in the same directory that is synced and renamed
/// over it; then starts `restart` (program and arguments, no shell) without waiting for it.
NtpOutcome UpdateNtpServer(const char* address, const std::string& file,
                           const std::vector<std::string>& restart);

/// The name of the thread that drops the user answers.
inline constexpr const char* kLoginRecheckThread = "zt-login-check";

#ifdef ZT_CONSOLE_DEVICE_TEST_SEAMS
/// Test builds only: the file and the command the device uses instead of the system's.
void SetNtpTargetsForTest(const std::string& file, const std::vector<std::string>& restart);
/// Test builds only: how often the user answers the device was given are dropped.
void SetLoginRecheckForTest(std::chrono::milliseconds period);
#endif

}  // namespace consoledevice

/// The console device. Its one count is its device part's; the plug-in part's is not used.
class CConsoleDevice : public CAppDevice,
                       public QObject,
                       public ZentorrDevice,
                       public ISystemStatus,
                       public RunStatusImpl {
 public:
  /// The one instance, made on first use.
  static CConsoleDevice* Instance();

  ~CConsoleDevice() override;
  CConsoleDevice(const CConsoleDevice&) = delete;
  CConsoleDevice& operator=(const CConsoleDevice&) = delete;

  // The plug-in.
  RK_INT32 AddRef(RK_INT32 n) override;
  /// Returns 1 and changes nothing while the factory is not running; at 0 the object is destroyed,
  /// forgotten by the factory and its library handed over for unloading.
  RK_INT32 Release(RK_INT32 n) override;
  int RefCnt() override;
  IZtPlugin* Clone(IPluginParams* params) override;
  QString GetPluginName() override { return QStringLiteral("ZentorrDevice"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Runs the device from the description file until it stops; false, with the operator told,
  /// when the file is missing.
  virtual bool CreateIt();
  void InitializeVarnoConfig() override;
  /// Registers the run-status view and starts the run thread, once.
  void RunDevice() override;
  /// Asks the device to stop and waits for its thread at most 10 x 1 s.
  void StopDevice() override;
  /// The device's own status agent: this object's system-status view.
  void AddOwnStatusAgent() override;
  ZentorrDevice* GetZentorrDevice() override { return this; }
  bool HearsSystemCommands() override { return sock != -1; }

  // ISystemStatus.
  void OnDmAlive(const char*, const char*) override {}
  void OnDmByeBye() override {}
  void OnArbiterAlive(const char*, const char*) override {}
  void OnArbiterByeBye() override {}
  void OnSystemLogAlive(const char*, const char*) override {}
  void OnSystemLogByeBye() override {}
  void OnScriptManagerAlive(const char*, const char*) override {}
  void OnScriptManagerByeBye() override {}
  void OnNtpServerUpdate(const char* address) override;
  void OnSystemVariableUpdate(const char*, const char*) override {}
  void OnSystemShutdown() override;
  void OnUserShutdown() override {}
  void OnReloadConfiguration(int* consent) override;
  void OnSoftwareUpdate(int* consent) override;
  void OnDiagnosticQuery(int, DiagnosticState*) override {}
  void OnDiagnosticSubscription(UpnpEventNotification*) override {}
  void OnClearDiagnostic(int) override {}
  void OnTimeZoneUpdate(int, int) override {}

  // IRunStatus: only the end of the start is of interest.
  void OnFullyStarted(ZentorrDevice* device) override;

  void SecurityModeUpdate(unsigned int mode) override;
  using ZentorrDevice::QueryInterface;
  /// 5010 the run-status view, 10 the framework view; other ids by their GUID.
  E_RESULT QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) override;
  void InitializeControlPoint(const char* publicDir, const char* privateDir) override;
  /// Also ends the periodic drop of the user answers, which starts with the control point.
  void Free() override;

  // The system manager answers for the users behind incoming actions: its arrival hands the
  // runtime's user check the manager's user service, its departure leaves the check on with nobody
  // to answer, so that only the system login still passes.
  void OnSystemDeviceAlive(const char* deviceType, const char* udn, const char* location) override;
  void OnSystemDeviceByeBye(const char* deviceType, const char* udn, const char* location) override;

  /// The description file, relative to the console's working directory.
  static const char* const m_strRemoteUIXML;

  /// The run thread, null until RunDevice.
  CRunDevice* RunThread() const { return m_RunDeviceThread; }

 protected:
  void customEvent(QEvent* e) override;

 private:
  CConsoleDevice();
  void DeviceRestartAvailable();
  void SoftwareUpdateAvailable();
  void NewConfigurationAvailable();
  void Post(QEvent* e);

  CRunDevice* m_RunDeviceThread = nullptr;

  static std::atomic<CConsoleDevice*> m_instance;
  static QMutex m_createMutex;
  static std::atomic<bool> m_bCreatedOnce;
  static QMutex m_refCntMutex;
  static std::atomic<int> m_eDeviceRefCnt;
};

#endif
