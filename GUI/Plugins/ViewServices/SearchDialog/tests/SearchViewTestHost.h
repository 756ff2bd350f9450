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

#include <GuiTesting/GuiTestHost.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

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
