// OptionsHost.cpp: the host side of the options tests.
#include "OptionsHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unistd.h>

namespace OptionsHost {

// Atomic because the fakes may ask from several threads, as the drive listener's thread test does.
// A test writes these values, and the GuiFixture functions at the end of the file hand them to the
// fakes.
std::atomic<int> g_diskPresent{0};
std::atomic<int> g_diskMount{1};
std::atomic<int> g_diskFree{4096};
std::atomic<int> g_access{1};
std::atomic<int> g_hidMode{0};
std::atomic<int> g_boxAnswer{1024};
// Bits, not a count: 3 makes both embedded devices present.
std::atomic<int> g_tree{0};
std::atomic<int> g_foreignDiagnostics{0};
// With 5 (bits 0 and 2) the script service lists "0" and "2"; it reads bits 0 to 30.
std::atomic<int> g_patterns{0};
std::atomic<int> g_presets{0};

namespace {
// Guards the readings and the refused key too, not just the users.
QMutex g_usersMutex;
QMap<int, QString> g_users;
std::vector<int> g_readings;
QString g_refusedKey;
}  // namespace

void SetRefusedKey(const QString& key) {
  QMutexLocker lock(&g_usersMutex);
  g_refusedKey = key;
}

void SetReadings(const std::vector<int>& readings) {
  QMutexLocker lock(&g_usersMutex);
  g_readings = readings;
}

void SetUsers(const QMap<int, QString>& users) {
  QMutexLocker lock(&g_usersMutex);
  g_users = users;
}

// `done` may be asked twice in a row at the time limit, so it must bear repeated calls. A slow
// event handler can stretch the wait beyond `seconds`.
bool WaitEvents(const std::function<bool()>& done, int seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    // Asks once more, so a condition that came true just at the limit still counts.
    if (clock.elapsed() > seconds * 1000LL) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents returns at once when nothing is pending; the pause keeps the loop from
    // spinning.
    QThread::msleep(5);
  }
  return true;
}

void UseFixtureCatalogue() {
  // The static local runs the initialization on the first call only, even with several threads.
  // Its result is dropped, so a failed load is neither reported nor tried again.
  static const bool done = CFactory::Instance()->InitializeFrom(
      QStringLiteral(ZT_OPTIONS_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
  (void)done;
}

void LogOn() {
  UseFixtureCatalogue();
  // The logon outlasts a single test, so a later call leaves the existing session alone.
  if (!CDataStore::Instance()->IsLoggedIn())
    CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("pw"));
}

// `runs` keeps the program as given, but `status` is looked up by file name: "/sbin/tool" finds
// the entry "tool". Arguments are joined by blanks, so one containing a blank looks like two.
int RecordingRunner::run(const QString& program, const QStringList& argv) {
  runs.append((QStringList{program} + argv).join(QLatin1Char(' ')));
  return status.value(QFileInfo(program).fileName(), 0);
}

// The files and the link exist before SetPaths publishes them. The paths are process-wide, so two
// trees must not be alive together: the end of either one resets them.
SystemTree::SystemTree(const char* clockText) : m_dir(std::make_unique<QTemporaryDir>()) {
  // UTC, posixrules, tzdata.zi and the posix/ copy have no line in zone.tab below. The .keep file
  // is there only so that the device directory gets created.
  const QStringList files = {QStringLiteral("zoneinfo/UTC"),
                             QStringLiteral("zoneinfo/posixrules"),
                             QStringLiteral("zoneinfo/tzdata.zi"),
                             QStringLiteral("zoneinfo/Europe/Berlin"),
                             QStringLiteral("zoneinfo/Europe/Paris"),
                             QStringLiteral("zoneinfo/America/New_York"),
                             QStringLiteral("zoneinfo/America/Port_of_Spain"),
                             QStringLiteral("zoneinfo/America/Argentina/Buenos_Aires"),
                             QStringLiteral("zoneinfo/posix/Europe/Berlin"),
                             QStringLiteral("device/.keep")};
  for (const QString& file : files) WriteFile(file, "TZif2");
  WriteFile(QStringLiteral("zoneinfo/zone.tab"),
            "# comment\n"
            "DE\t+5230+01322\tEurope/Berlin\n"
            "FR\t+4852+00220\tEurope/Paris\n"
            "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
            "TT\t+1039-06131\tAmerica/Port_of_Spain\n"
            "AR\t-3436-05827\tAmerica/Argentina/Buenos_Aires\tBuenos Aires (BA, CF)\n");
  if (clockText != nullptr) WriteFile(QStringLiteral("clock"), clockText);
  // The target comes first, the link's name second. Berlin matches the zone in the default clock
  // text.
  QFile::link(ZoneDir() + QStringLiteral("/Europe/Berlin"), Link());
  OptionsSystemPaths paths;
  paths.zoneDirectory = ZoneDir();
  paths.localtimeLink = Link();
  paths.clockFile = Clock();
  paths.deviceDirectory = DeviceDir();
  OptionsSystem::SetPaths(paths);
}

// The body runs before m_dir is destroyed, so the system paths let go of the tree before its
// directory is deleted.
SystemTree::~SystemTree() { OptionsSystem::SetPaths(OptionsSystemPaths()); }

QString SystemTree::Root() const { return m_dir->path(); }

QString SystemTree::LinkTarget() const { return QFileInfo(Link()).symLinkTarget(); }

// The marker tells a missing file from an empty one.
QString SystemTree::ClockText() const {
  QFile file(Clock());
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<none>");
  return QString::fromUtf8(file.readAll());
}

// Creates missing parent directories and replaces old content. A file that cannot be opened is
// skipped silently, and an absolute path would be used as it is, outside the tree.
void SystemTree::WriteFile(const QString& relative, const QByteArray& bytes) const {
  const QString path = QDir(Root()).filePath(relative);
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

}  // namespace OptionsHost

// The fixture stand-ins' questions.
extern "C" __attribute__((visibility("default"))) int GuiFixtureDisk(const char* what) {
  if (std::strcmp(what, "present") == 0) return OptionsHost::g_diskPresent.load();
  if (std::strcmp(what, "mount") == 0) return OptionsHost::g_diskMount.load();
  if (std::strcmp(what, "free") == 0) return OptionsHost::g_diskFree.load();
  return 0;
}
// One answer for every token: rights are granted or refused as a whole.
extern "C" __attribute__((visibility("default"))) int GuiFixtureAccess(const char* /*token*/) {
  return OptionsHost::g_access.load();
}
extern "C" __attribute__((visibility("default"))) int GuiFixtureHidMode() {
  return OptionsHost::g_hidMode.load();
}
extern "C" __attribute__((visibility("default"))) int GuiFixtureBoxAnswer(const char* /*text*/) {
  return OptionsHost::g_boxAnswer.load();
}
// Called with 0, 1, 2 and so on until it returns 0. The lock is held per call, so the user list
// should not change during such a walk.
extern "C" __attribute__((visibility("default"))) int GuiFixtureUser(int index, int* id, char* name,
                                                                     int size) {
  QMutexLocker lock(&OptionsHost::g_usersMutex);
  if (index < 0 || index >= OptionsHost::g_users.size()) return 0;
  auto it = std::next(OptionsHost::g_users.cbegin(), index);
  *id = it.key();
  const QByteArray bytes = it.value().toUtf8();
  // strncpy does not terminate a name that fills the space, so the last byte is set by hand: a
  // buffer of 128 holds at most 127 bytes.
  std::strncpy(name, bytes.constData(), static_cast<size_t>(size) - 1);
  name[size - 1] = '\0';
  return 1;
}
extern "C" __attribute__((visibility("default"))) int GuiFixtureTree(const char* which) {
  // An unknown name gives bit 0, which never matches, so the device counts as absent.
  const int bit = std::strcmp(which, "base") == 0 ? 1 : std::strcmp(which, "remote") == 0 ? 2 : 0;
  return (OptionsHost::g_tree.load() & bit) != 0 ? 1 : 0;
}
extern "C" __attribute__((visibility("default"))) int GuiFixtureForeign(const char* /*name*/) {
  return OptionsHost::g_foreignDiagnostics.load();
}
extern "C" __attribute__((visibility("default"))) int GuiFixtureReading(const char* index) {
  QMutexLocker lock(&OptionsHost::g_usersMutex);
  const size_t i = std::strtoul(index, nullptr, 10);
  // -1 ends the agent's loop, and so does any negative reading: {40, -5, 60} reports only 40.
  return i < OptionsHost::g_readings.size() ? OptionsHost::g_readings[i] : -1;
}
extern "C" __attribute__((visibility("default"))) int GuiFixtureScripts(const char* which) {
  // Any name other than "patterns" gets the presets.
  return std::strcmp(which, "patterns") == 0 ? OptionsHost::g_patterns.load() : OptionsHost::g_presets.load();
}
extern "C" __attribute__((visibility("default"))) int GuiFixtureSysCfgRefused(const char* key) {
  QMutexLocker lock(&OptionsHost::g_usersMutex);
  // 1 means refused. The check for an empty key keeps the initial state from refusing anything.
  return !OptionsHost::g_refusedKey.isEmpty() && OptionsHost::g_refusedKey == QString::fromUtf8(key) ? 1 : 0;
}
