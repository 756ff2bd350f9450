// UtilitySystem.cpp: the export drive, software versions, administration rights, availability of
// the system services, ending the console, the password file and BashProcess.
#include "System/BashProcess.h"
#include "System/Utility.h"

#include "System/ConsoleOptionsPlugin.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/PerfMon.h"
#include "System/RkException.h"
#include "System/ZtAutoRef.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QThread>

#include <array>
#include <atomic>

namespace {

// Reboot puts this in the data store before it closes the main window; Logout closes the same
// window and leaves the exit code alone.
constexpr int kRebootExitCode = 40;
constexpr int kMaxCodeUnits = 256;
// BashProcess::start waits up to 300 times 10 ms, about 3 seconds, for the first line.
constexpr int kLineTries = 300;
constexpr int kLineWaitMs = 10;

// The last answers of the device manager. They outlive a call so that Availability has something
// to return when a question fails.
std::atomic<bool> g_sysLogIsAvailable{false};
std::atomic<bool> g_scriptManagerIsAvailable{false};
std::atomic<bool> g_eventArbiterIsAvailable{false};

QMutex g_exportRootMutex;
// Empty until first asked for: then the setting's, or the product's mount point.
QString g_exportRoot;
constexpr const char* kDefaultExportRoot = "/mnt/Export";
constexpr const char* kExportRootSetting = "VARNO_EXPORT_DIR";

constexpr std::array<const char*, 23> kAdminTokens = {
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SetDeviceAttributeValue",
    "urn:schemas-varno-com#action#Camera#CameraConfiguration#GetConfiguration",
    "urn:schemas-varno-com#action#Camera#MotionDetection#GetEnabled",
    "urn:schemas-varno-com#action#Camera#AudioOutput#GetConfiguration",
    "urn:schemas-varno-com#action#Alarm#AlarmControl#GetConfiguration",
    "urn:schemas-varno-com#action#Decoder#DecoderConfiguration#GetConfiguration",
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#GetDeviceAttributeValue",
    "urn:schemas-varno-com#action#Encoder#EncoderConfiguration#GetConfiguration",
    "urn:schemas-varno-com#action#Wireless#WirelessConfiguration#GetPresentationURL",
    "urn:schemas-varno-com#action#UniversalDeviceInput#UniversalDeviceConfiguration#GetURL",
    "urn:schemas-varno-com#action#Monitor#MonitorConfiguration#ViewDummyConfiguration",
    "urn:schemas-varno-com#action#RemoteUI#RemoteUIConfiguration#GetConfiguration",
    "urn:schemas-varno-com#action#Varno#VarnoConfiguration#GetConfiguration",
    "urn:schemas-varno-com#action#Relay#RelayControl#GetConfiguration",
    "urn:schemas-varno-com#action#NetworkVideoRecorder#NVRConfiguration#GetConfiguration",
    "urn:schemas-varno-com#gui#RemoteUI#MonitorWallConfiguration",
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SysCfgGet",
    "urn:schemas-varno-com#action#SystemManagerDevice#UserAndRole#UserGetAll",
    "urn:schemas-varno-com#action#SystemManagerDevice#UserAndRole#RoleGetAll",
    "urn:schemas-varno-com#action#ScriptManager#ScriptControl#QueryActions",
    "urn:schemas-varno-com#action#NetworkVideoRecorder#RecordingSchedule#QuerySchedule",
    "urn:schemas-varno-com#action#EventArbiter#CombinedEventConfiguration#GetEventCatalog",
    "urn:schemas-varno-com#action#Varno#SoftwareUpdate#Update"};

// Compared byte for byte at the very start of the file, so a spelling or case that is not listed
// makes the file plain text.
constexpr std::array<const char*, 9> kCodePointMarkers = {
    "<ASCII-UNICODE>", "<ASCII_UNICODE>", "<ASCII UNICODE>", "<Ascii-Unicode>", "<Ascii_Unicode>",
    "<Ascii Unicode>", "<ascii-unicode>", "<ascii_unicode>", "<ascii unicode>"};

QString Environment(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// AABBCCCC as AA.BB.CCCC; a text with a dot stays (short texts give overlapping pieces).
QString DottedVersion(const QString& text) {
  if (text.contains(QLatin1Char('.'))) return text;
  // The text 01020304 becomes 01.02.0304. An unset variable arrives here as an empty text and
  // leaves as two dots.
  return text.left(2) + QLatin1Char('.') + text.mid(2, 2) + QLatin1Char('.') + text.right(4);
}

// Runs `body` with the drive listener of the options plug-in; false when there is none.
template <typename Body>
bool WithDrive(Body&& body) {
  CZtAutoRef<LMXOptionsPI> options(static_cast<LMXOptionsPI*>(CFactory::Instance()->GetPlugin("LMXOptions")),
                                   0);
  if (options.IsEmpty() != 0) return false;
  // The plug-in is initialised before its drive listener is asked for. The reference is held until
  // `body` returns, so a body must not keep the raw pointer.
  options->Initialize(nullptr, nullptr);
  if (options->GetHotplugDrivePtr() == nullptr) return false;
  return body(options.Raw());
}

// Asks the device manager one availability question; `whenNone` is what its absence leaves.
bool Availability(std::atomic<bool>& member, bool (IZtDeviceManagerSeam::*check)(), bool keepWhenNone) {
  try {
    GenericPluginParams params("DMAbstract", nullptr);
    CZtAutoRef<IZtDeviceManagerSeam> dm(
        static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->CreatePlugin(&params)), 0);
    if (dm.IsEmpty() == 0) {
      // If the question throws, the store is not reached and the earlier answer stands. The same
      // earlier answer is returned when there is no device manager and keepWhenNone is set.
      member.store(((*dm.Raw()).*check)());
    } else if (!keepWhenNone) {
      member.store(false);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return member.load();
}

// The code units of a code-point password file; empty when none reads.
QString CodePoints(QByteArray bytes) {
  // All separators become commas so that one split is enough. Doubled separators leave empty
  // pieces and the marker leaves pieces that are no numbers; both fail the conversion below and
  // are skipped.
  for (const char separator : {'\n', ' ', ';', '\t', '\r'}) bytes.replace(separator, ',');
  QString text;
  for (const QByteArray& piece : bytes.split(',')) {
    if (text.size() >= kMaxCodeUnits) break;
    bool ok = false;
    // Base 0 follows the C notation: 65 and 0x41 both give the letter A, while a leading zero
    // means octal. Values above 65535 do not convert and are passed over.
    const ushort unit = piece.toUShort(&ok, 0);
    if (ok) text += QChar(unit);
  }
  return text;
}

// The running processor-load monitor, owned here from its start to its stop, and what the
// tests make the next one read instead of the processor.
QMutex g_perfMonitorMutex;
// Null while nothing is monitored. Read and changed only under g_perfMonitorMutex.
PerfMon* m_PerfMonitor = nullptr;
PerfMon::LoadSource g_perfSourceForTests;
std::chrono::milliseconds g_perfSecondForTests{1000};

}  // namespace

// Takes effect at the next StartPerformanceMonitor; a monitor that already runs keeps its source.
void UtilityInternal::SetPerformanceSourceForTests(std::function<double()> source,
                                                   std::chrono::milliseconds second) {
  QMutexLocker lock(&g_perfMonitorMutex);
  g_perfSourceForTests = std::move(source);
  g_perfSecondForTests = second;
}

void CUtility::StartPerformanceMonitor(QObject* pEventHandler, uint& waitCollectionTimeInSeconds,
                                       double& /*unused*/, double& notifyThresholdPercentageHigh,
                                       uint& timeOverThresholdToNotify) {
  QMutexLocker lock(&g_perfMonitorMutex);
  // A second start changes nothing: the first caller's event handler and thresholds stay in force
  // until StopMonitoringPerformance.
  if (m_PerfMonitor != nullptr) return;
  try {
    // Stored before the monitoring starts, so if the start throws, the object is still held here
    // and the next StopMonitoringPerformance deletes it.
    m_PerfMonitor =
        g_perfSourceForTests ? new PerfMon(g_perfSourceForTests, g_perfSecondForTests) : new PerfMon();
    RK_UINT16 processor = 0;
    m_PerfMonitor->StartMonitoringResource(pEventHandler, processor, waitCollectionTimeInSeconds,
                                           notifyThresholdPercentageHigh, timeOverThresholdToNotify);
  } catch (CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CUtility::StopMonitoringPerformance() {
  PerfMon* monitor = nullptr;
  {
    QMutexLocker lock(&g_perfMonitorMutex);
    // The pointer is taken out under the lock, while the stop and the delete run without it.
    // Meanwhile CheckIsCpuPerformanceHigh finds null and answers false instead of waiting.
    std::swap(monitor, m_PerfMonitor);
  }
  if (monitor == nullptr) return;
  RK_UINT16 processor = 0;
  monitor->StopMonitoringResource(processor);
  delete monitor;
}

// False also stands for no monitor and for a reading that failed, so it does not prove that the
// load is low.
bool CUtility::CheckIsCpuPerformanceHigh() {
  QMutexLocker lock(&g_perfMonitorMutex);
  if (m_PerfMonitor == nullptr) return false;
  try {
    return m_PerfMonitor->CheckIsCpuPerformanceHigh();
  } catch (CRkException&) {
    return false;
  }
}

bool CUtility::mountExternalDevice(int maxAttempts) {
  return WithDrive([maxAttempts](LMXOptionsPI* options) {
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
      // The listener is fetched anew for each attempt, and a null one counts as a failed attempt.
      LMXHotplugDriveListener* drive = options->GetHotplugDrivePtr();
      if (drive != nullptr && drive->Mount()) return true;
      // Sleeps between attempts but not after the last: three attempts block the calling thread
      // for two seconds besides the mounting itself. Zero attempts return false without trying.
      if (attempt < maxAttempts) QThread::sleep(1);
    }
    return false;
  });
}

void CUtility::unMountExternalDevice() {
  WithDrive([](LMXOptionsPI* options) {
    // WithDrive has just checked that this pointer is not null.
    options->GetHotplugDrivePtr()->Unmount();
    return true;
  });
}

QString CUtility::GetBaseVersion() { return DottedVersion(Environment("BASE_VERSION")); }

QString CUtility::GetImageVersion() {
  QString version = DottedVersion(Environment("IMAGE_VERSION"));
  // In this mode a version 01020304 with the id 7 reads 01.02.0304-OE-7.
  if (Environment("DVR_CONFIG_MODE") == QLatin1String("OSTREL_ENABLED")) {
    version += QStringLiteral("-OE-") + Environment("VARNO_DVR_ID");
  }
  return version;
}

bool CUtility::HasAccessToAdmin() {
  // Asked of the session store whether or not a device manager is there: its check denies
  // without a login or a device manager, so the administration never opens unchecked.
  QStringList tokens;
  for (const char* token : kAdminTokens) tokens << QString::fromLatin1(token);
  return CDataStore::Instance()->HasListAccess(tokens);
}

// Without a device manager this keeps the last answer, whereas the script manager and event
// arbiter questions below fall back to false.
bool CUtility::SysLogIsAvailable() {
  return Availability(g_sysLogIsAvailable, &IZtDeviceManagerSeam::SysLogIsAvailable, true);
}
bool CUtility::ScriptManagerIsAvailable() {
  return Availability(g_scriptManagerIsAvailable, &IZtDeviceManagerSeam::ScriptManagerIsAvailable, false);
}
bool CUtility::EventArbiterIsAvailable() {
  return Availability(g_eventArbiterIsAvailable, &IZtDeviceManagerSeam::EventArbiterIsAvailable, false);
}

void CUtility::Logout() {
  QWidget* main = MainWidget();
  if (main != nullptr) main->close();
}

void CUtility::Reboot() {
  QWidget* main = MainWidget();
  if (main == nullptr) return;
  // Set before close(), so that the code is already in place when closing the window ends the
  // event loop. Without a main window neither step happens.
  CDataStore::Instance()->SetExitCode(kRebootExitCode);
  main->close();
}

QString CUtility::ExportRoot() {
  QMutexLocker lock(&g_exportRootMutex);
  // The environment is read once and the result kept; a later change of the variable has no effect
  // until SetExportRoot is given an empty text.
  if (g_exportRoot.isEmpty()) {
    // Cleaning drops doubled and trailing slashes, so /mnt//usb/ becomes /mnt/usb. An unset
    // variable stays empty, counts as relative and leads to the default.
    const QString configured = QDir::cleanPath(Environment(kExportRootSetting));
    // A relative directory would follow the working directory.
    g_exportRoot = QDir::isAbsolutePath(configured) ? configured : QString::fromLatin1(kDefaultExportRoot);
  }
  return g_exportRoot;
}

// Takes the text as it is, without the cleaning and the absolute-path test that ExportRoot applies
// to the environment setting.
void CUtility::SetExportRoot(const QString& root) {
  QMutexLocker lock(&g_exportRootMutex);
  g_exportRoot = root;
}

QString CUtility::LoadPasswordFromUSBDevice(QString filename) {
  // A bare name only: the file must lie on the drive.
  if (filename.isEmpty() || filename.contains(QLatin1Char('/')) || filename == QLatin1String(".") ||
      filename == QLatin1String("..")) {
    return QString();
  }
  // One attempt, so no sleeping here. Once the drive is mounted there must be no early return:
  // every path has to reach the unmount at the end.
  if (!mountExternalDevice(1)) return QString();
  QString password;
  const QString root = ExportRoot();
  // Empty when the directory does not exist, in which case the reading is skipped and the drive is
  // just unmounted.
  const QString rootCanonical = QFileInfo(root).canonicalFilePath();
  if (!rootCanonical.isEmpty() && QFileInfo(rootCanonical).isDir()) {
    QString path = root + QLatin1Char('/') + filename;
    path.replace(QLatin1Char(' '), QLatin1Char('_'));
    // A link on the drive must not lead the read elsewhere.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QFile file(canonical);
    // A missing file has an empty canonical path and fails the prefix test before any open. The
    // added slash matters: without it /mnt/Export2/x would pass as lying under /mnt/Export.
    if (canonical.startsWith(rootCanonical + QLatin1Char('/')) && file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      bool codePoints = false;
      for (const char* marker : kCodePointMarkers) codePoints = codePoints || bytes.startsWith(marker);
      if (codePoints) {
        password = CodePoints(bytes);
      } else {
        // Plain text ends at the first zero byte, so padding after it does not become part of the
        // password.
        const qsizetype nul = bytes.indexOf('\0');
        password = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
      }
    }
  }
  // The QFile went out of scope in the block above and is closed by now; an open file could keep
  // the drive busy.
  unMountExternalDevice();
  return password;
}

BashProcess::BashProcess() = default;

BashProcess::~BashProcess() {
  if (m_process == nullptr) return;
  // Deleting a QProcess kills a program that still runs, so it is deleted directly only when
  // nothing is running.
  if (m_process->state() == QProcess::NotRunning) {
    delete m_process;
    return;
  }
  // The program runs on: its process object goes once it has finished.
  QObject::connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
}

// The first text added is the program and the others are its arguments. Each is passed whole, with
// no shell to split or expand it.
void BashProcess::addArgument(const QString& arg) { m_arguments << arg; }

// Runs the program once and returns its first output line without the line end. Empty means no
// argument, a second call, a failed start or no line in time, and an empty first line looks the
// same. It blocks the calling thread.
QString BashProcess::start() {
  if (m_arguments.isEmpty() || m_process != nullptr) return QString();
  m_process =
      new QProcess();  // NOLINT(cppcoreguidelines-owning-memory): deleted by the destructor or on finished
  m_process->setProgram(m_arguments.first());
  m_process->setArguments(m_arguments.mid(1));
  m_process->start(QIODevice::ReadWrite);
  // The process object is kept after a failed start, so a later call returns empty at once.
  if (!m_process->waitForStarted()) return QString();
  // Closes the program's standard input, so a program that reads it sees the end instead of
  // waiting for text.
  m_process->closeWriteChannel();
  for (int i = 0; i < kLineTries; ++i) {
    if (m_process->canReadLine()) {
      QString line = QString::fromLocal8Bit(m_process->readLine());
      while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
      return line;
    }
    // Without an event loop the output is read while waiting.
    if (!m_process->waitForReadyRead(kLineWaitMs) && m_process->state() == QProcess::NotRunning &&
        !m_process->canReadLine()) {
      // Gives up early only if the wait brought nothing, the program has ended and no whole line
      // is buffered. The last test is needed because output and exit can arrive together.
      return QString();
    }
  }
  // The time is up but the program may still be running; the destructor then lets it finish.
  return QString();
}
