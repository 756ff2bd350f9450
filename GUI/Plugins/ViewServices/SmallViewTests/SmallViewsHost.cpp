// SmallViewsHost.cpp: the small view services' test host.
#include "SmallViewsHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

// The fixtures hold widgets of their own: the application comes before the first of them.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { GuiTestHost::EnsureApp(); }
};
// NOLINTNEXTLINE(cert-err58-cpp): gtest owns the environment from here
::testing::Environment* const g_application = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

namespace smallviews {

bool Start(const char* user) {
  static bool started = false;
  if (!started) {
    static zttest::TempDir dir("smallviews");
    const std::string script = dir.Write(
        "script",
        std::string(
            "credential op secret 23 en\n"
            "credential guest secret 24 en\n"
            "grant 23 urn:schemas-varno-com#action#Relay#RelayControl#TriggerRelay\n"
            // The array right for one array only.
            "grant 23 urn:schemas-varno-com#action#RelayArray#RelayArrayConfiguration#TriggerRelay ") +
            kArrayUdn +
            "\n"
            "grant 23 urn:schemas-varno-com#action#ScriptManager#ScriptControl#ExecuteScript\n"
            // The camera audio right for one camera only.
            "grant 23 urn:schemas-varno-com#action#Camera#AudioOutput#GetConfiguration " +
            kAudioCameraUdn +
            "\n"
            // The array right alone, for any device.
            "credential arrayop secret 25 en\n"
            "grant 25 urn:schemas-varno-com#action#RelayArray#RelayArrayConfiguration#TriggerRelay\n");
    // The engine reads only a script no one else may read or write.
    if (chmod(script.c_str(), 0600) != 0) return false;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts any thread
    setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
    if (!GuiTestHost::EnsureApp()) return false;
    if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_SMALLVIEWS_CATALOGUE))) return false;
    GuiTestHost::SetDMAnswer(1);
    CUtility::SetDMIsAvailable();
    CUtility::SetRunningFlag();
    started = true;
  }
  if (user != nullptr && !CDataStore::Instance()->IsLoggedIn())
    return CDataStore::Instance()->LogonUser(QString::fromLatin1(user), QStringLiteral("secret"));
  return true;
}

bool Wait(const std::function<bool()>& done, int seconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < seconds * 1000LL) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (done()) return true;
    QThread::msleep(5);
  }
  QCoreApplication::processEvents();
  return done();
}

QStringList Events(const QString& prefix) {
  QStringList kept;
  for (const QString& e : GuiTestHost::TakeEvents()) {
    if (e.startsWith(prefix)) kept << e;
  }
  return kept;
}

}  // namespace smallviews
