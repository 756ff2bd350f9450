// SearchViewTestHost.h: what the search views' tests share: the factory on the test's device
// directory, a logged-in user whose rights come from a test script, cameras and recorders
// listed in the session store, stream parameters of found recordings and running a modal dialog.
#ifndef ZT_SEARCHDIALOG_TESTS_SEARCHVIEWTESTHOST_H
#define ZT_SEARCHDIALOG_TESTS_SEARCHVIEWTESTHOST_H

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"
#include "ZtTesting/ThreadSanitizer.h"

#include <GuiTesting/GuiTestHost.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>
#include <QWidget>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#if ZT_TESTING_TSAN
extern "C" void
__tsan_ignore_thread_begin();  // NOLINT(bugprone-reserved-identifier): the checker's own entry
#endif

/// Texts in the failures of the cases, readable.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace searchtest {

inline zttest::TempDir& Dir() {
  static zttest::TempDir dir("searchview");
  return dir;
}

/// Runs the event loop, timers included, until `done` or `seconds` have passed.
inline bool Spin(const std::function<bool()>& done, int seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < seconds * 1000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

/// The framework's class map of the testing device directory, where the cases run. The cases of
/// one binary run side by side in that directory, so the map is put in place by a rename: a case
/// starting meanwhile reads the old map or the new, never a half-written one.
inline void UseLibmap() {
  QDir().mkpath(QStringLiteral("Private"));
  const QString mine = QStringLiteral("Private/Libmap.xml.%1").arg(QCoreApplication::applicationPid());
  QFile::remove(mine);
  if (QFile::copy(QStringLiteral(ZT_SEARCH_TEST_LIBMAP), mine) &&
      std::rename(mine.toLocal8Bit().constData(), "Private/Libmap.xml") != 0)
    QFile::remove(mine);
}

/// Once per process: user "op" (id 23) holds each of `grants` ("<token>" or "<token> <value>"); `more`
/// adds further lines of the test script (other users and their rights).
inline bool Start(const std::vector<std::string>& grants, const std::string& more = std::string()) {
  static int started = -1;
  if (started != -1) return started == 1;
  started = 0;
  std::string s = "credential op secret 23 en\n";
  for (const std::string& g : grants) s += "grant 23 " + g + "\n";
  const std::string script = Dir().Write("script", s + more);
  if (chmod(script.c_str(), 0600) != 0) return false;
  setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
  if (!GuiTestHost::EnsureApp()) return false;
  UseLibmap();
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_SEARCH_TEST_CATALOGUE))) return false;
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();
  CUtility::SetRunningFlag();
  const std::string types = Dir().Write(
      "DeviceTypes.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceTypes>\n"
      " <device type=\"urn:schemas-varno-com:device:Camera\" class=\"COnlineCameraDeviceObj\" file=\"c\" "
      "name=\"c\"/>\n"
      " <device type=\"urn:schemas-varno-com:device:NVR\" class=\"COnlineNVRDeviceObj\" file=\"n\" "
      "name=\"n\"/>\n"
      " <text key=\"CAMERA\">urn:schemas-varno-com:device:Camera</text>\n"
      " <text key=\"NVR\">urn:schemas-varno-com:device:NVR</text>\n"
      "</DeviceTypes>\n");
  if (!CDataStore::Instance()->LoadDeviceTypes(QString::fromStdString(types))) return false;
  if (!CDataStore::Instance()->LogonUser(QStringLiteral("op"), QStringLiteral("secret"))) return false;
  started = 1;
  return true;
}

/// Once per process, before anything is painted: the race checker leaves the threads of Qt's global
/// pool alone; false if they could not all be reached. Qt's raster engine shares out a fill of more
/// than 95 spans (a frame line under a clip of several rectangles does it) to that pool, whose queue
/// and whose wait for the parts are made with Qt's own futex locks, which the checker cannot see;
/// the fill functions those reports pass through have no names in Qt's library that a suppression
/// could give. The pool's threads run nothing of ours: the console hands no work to Qt's pool. The
/// pool keeps its threads for the process (Qt ends an idle one after half a minute), so each is
/// reached once, by a task on every one at a time.
inline bool LeaveQtPoolThreadsUnchecked() {
#if ZT_TESTING_TSAN
  static int reached = -1;
  if (reached != -1) return reached == 1;
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setExpiryTimeout(-1);
  const int threads = pool->maxThreadCount();
  struct Meeting {
    std::mutex lock;
    std::condition_variable changed;
    int arrived = 0;
    int left = 0;
    bool late = false;
  };
  // The tasks may outlive a wait that gave up.
  auto meeting = std::make_shared<Meeting>();
  for (int i = 0; i < threads; ++i) {
    pool->start([meeting, threads] {
      __tsan_ignore_thread_begin();
      std::unique_lock<std::mutex> held(meeting->lock);
      ++meeting->arrived;
      meeting->changed.notify_all();
      // Held until every task has a thread of its own.
      if (!meeting->changed.wait_for(held, std::chrono::seconds(30),
                                     [&] { return meeting->arrived == threads || meeting->late; }))
        meeting->late = true;
      ++meeting->left;
      meeting->changed.notify_all();
    });
  }
  // Not the pool's own wait for its tasks: that ends its threads.
  std::unique_lock<std::mutex> held(meeting->lock);
  const bool all = meeting->changed.wait_for(held, std::chrono::seconds(60), [&] {
    return meeting->left == threads;
  }) && !meeting->late;
  meeting->late = meeting->late || !all;
  reached = all ? 1 : 0;
  return all;
#else
  return true;
#endif
}

/// A device listed in the session store, of class `Class`, with the device type of `kind`.
template <class Class>
Class* List(const char* udn, const char* kind, const char* name, DEVICE_STATES state = ONLINE) {
  ZtStringMap attributes;
  if (*name != '\0') attributes.insert(QStringLiteral("friendlyName"), QString::fromUtf8(name));
  auto* device = new Class(QString::fromLatin1(udn), QString(), attributes, ZtStringMap());
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QString::fromLatin1(kind));
  device->SetState(state);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

/// Takes every device out of the session store and lets their deletion run.
inline void ClearDevices() {
  CDataStore* store = CDataStore::Instance();
  while (store->m_onlineDeviceList.count() > 0) store->RemoveOnlineDevice(store->m_onlineDeviceList.at(0));
  GuiTestHost::RunPostedEvents();
}

/// A found recording as a recorder's catalogue entry gives it: camera, recorder, times, type and
/// deletion priority in its session. The caller holds the one reference.
inline StreamParameters* Found(const char* camera, const char* recorder, const char* start, const char* end,
                               const char* type = "TimedRecord",
                               MEDIA::DELETION_PRIORITY priority = MEDIA::HIGH,
                               const char* service = "urn:varno-com:serviceId:VideoOutput-1") {
  auto* params = new StreamParameters();
  auto* session = new StreamSession();
  session->SetSourceURI(camera, service);
  session->SetOutputURI(recorder, "urn:varno-com:serviceId:VideoOutput-1");
  session->SetStartTime(start);
  session->SetEndTime(end);
  session->SetDeletionPriority(priority);
  params->SetStreamSession(session);
  session->Release(-1);
  params->SetEventType(type);
  return params;
}

/// Runs `inside` once the modal dialog `dialog()` shows, then closes it if still open.
inline void WhenShown(const std::function<QDialog*()>& dialog, const std::function<void()>& inside) {
  GuiTestHost::Soon([dialog, inside] {
    QDialog* d = dialog();
    if (d == nullptr || !d->isVisible()) return;
    inside();
    if (d->isVisible()) d->reject();
  });
}

/// A picture of `widget` as "search-<name>.png" in the build's GUI pictures.
inline void Picture(QWidget* widget, const char* name) {
  if (widget == nullptr) return;
  widget->grab().save(QStringLiteral(ZT_SEARCH_TEST_PNG_DIR "/search-") + QString::fromLatin1(name) +
                      QStringLiteral(".png"));
}

}  // namespace searchtest

#endif
