// SearchGraphTestHost.h: what the search graph's tests share: the factory on the search graph's device
// directory, a logged-in operator whose rights come from a test script and whose attributes the case
// sets, listed cameras and recorders, and a main window with the quick-search dock.
#ifndef ZT_SEARCHTIMELINE_TESTS_SEARCHGRAPHTESTHOST_H
#define ZT_SEARCHTIMELINE_TESTS_SEARCHGRAPHTESTHOST_H

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/SearchDisplay.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <GuiTesting/GuiTestHost.h>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFrame>
#include <QMainWindow>
#include <QString>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace graphtest {

/// Two cameras the operator may search, and one he may not.
constexpr const char* kSearchable = "uuid:cam-1";
constexpr const char* kSearchable2 = "uuid:cam-3";
constexpr const char* kForbidden = "uuid:cam-2";
constexpr const char* kSearchToken = "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";

/// The user attributes the fixture device manager answers, by name; cleared by each case.
inline std::map<std::string, std::string>& Attributes() {
  static std::map<std::string, std::string> attributes;
  return attributes;
}

inline zttest::TempDir& Dir() {
  static zttest::TempDir dir("searchgraph");
  return dir;
}

/// The framework's class map of the testing device directory, put in place by a rename: the cases of
/// one binary may start side by side in the directory, and read the old map or the new, never half.
inline void UseLibmap() {
  QDir().mkpath(QStringLiteral("Private"));
  const QString mine = QStringLiteral("Private/Libmap.xml.%1").arg(QCoreApplication::applicationPid());
  QFile::remove(mine);
  if (QFile::copy(QStringLiteral(ZT_SEARCH_GRAPH_LIBMAP), mine) &&
      std::rename(mine.toLocal8Bit().constData(), "Private/Libmap.xml") != 0)
    QFile::remove(mine);
}

/// Once per process: user "op" (id 23) may search the two searchable cameras (and no other) and export;
/// user "viewer" (id 24) may search the first and not export.
inline bool Start() {
  static int started = -1;
  if (started != -1) return started == 1;
  started = 0;
  const std::string script = Dir().Write(
      "script", std::string("credential op secret 23 en\n") + "grant 23 " + kSearchToken + " " + kSearchable +
                    "\n" + "grant 23 " + kSearchToken + " " + kSearchable2 + "\n" +
                    "grant 23 urn:schemas-varno-com#gui#RemoteUI#Export\n" +
                    "credential viewer secret 24 en\ngrant 24 " + kSearchToken + " " + kSearchable + "\n");
  if (chmod(script.c_str(), 0600) != 0) return false;
  setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
  if (!GuiTestHost::EnsureApp()) return false;
  UseLibmap();
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_SEARCH_GRAPH_CATALOGUE))) return false;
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
Class* List(const char* udn, const char* kind, const QString& name, DEVICE_STATES state = ONLINE) {
  ZtStringMap attributes;
  if (!name.isEmpty()) attributes.insert(QStringLiteral("friendlyName"), name);
  auto* device = new Class(QString::fromLatin1(udn), QString(), attributes, ZtStringMap());
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QString::fromLatin1(kind));
  device->SetState(state);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

inline COnlineCameraDeviceObj* Camera(const char* udn, int number,
                                      const QString& name = QStringLiteral("Gate")) {
  auto* camera = List<COnlineCameraDeviceObj>(udn, "Camera", name);
  camera->SetCameraNumber(number);
  return camera;
}

/// Ends the timeline's query of recordings, if one runs, and lets the query's clean-up run: a query
/// thread still about when the process ends would outlive the libraries it came from.
inline void EndQuery(CZtSearchDisplay* graph) {
  if (graph == nullptr) return;
  graph->CancelQuery();
  GuiTestHost::RunPostedEvents();
}

/// Takes every device out of the session store and lets their deletion run.
inline void ClearDevices() {
  CDataStore* store = CDataStore::Instance();
  while (store->m_onlineDeviceList.count() > 0) store->RemoveOnlineDevice(store->m_onlineDeviceList.at(0));
  GuiTestHost::RunPostedEvents();
}

/// A screen window as the console's main window is, a plain QMainWindow, with the quick-search dock
/// and its frame, known to the engine as the main widget.
struct MainWindow {
  MainWindow() {
    window = std::make_unique<QMainWindow>();
    window->resize(900, 600);
    dock = new QDockWidget(window.get());  // NOLINT(cppcoreguidelines-owning-memory): the window owns it
    dock->setObjectName(QStringLiteral("quickSearchDockWidget"));
    frame = new QFrame(dock);  // NOLINT(cppcoreguidelines-owning-memory): the dock owns it
    frame->setObjectName(QStringLiteral("quickSearch"));
    dock->setWidget(frame);
    window->addDockWidget(Qt::BottomDockWidgetArea, dock);
    CUtility::SetMainWidget(window.get());
  }
  ~MainWindow() {
    if (CUtility::MainWidget() == window.get()) CUtility::SetMainWidget(nullptr);
  }
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  std::unique_ptr<QMainWindow> window;
  QDockWidget* dock = nullptr;
  QFrame* frame = nullptr;
};

}  // namespace graphtest

#endif
