// SearchGraphTestHost.h: what the search graph's tests add to the search views' host: the operators'
// rights and the attributes the case sets, numbered cameras, and a main window with the quick-search dock.
#ifndef ZT_SEARCHTIMELINE_TESTS_SEARCHGRAPHTESTHOST_H
#define ZT_SEARCHTIMELINE_TESTS_SEARCHGRAPHTESTHOST_H

#include "SearchViewTestHost.h"
#include "System/OnlineDeviceObj.h"
#include "System/SearchDisplay.h"
#include "System/Utility.h"

#include <GuiTesting/GuiTestHost.h>
#include <QDockWidget>
#include <QFrame>
#include <QMainWindow>

#include <map>
#include <memory>
#include <string>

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

/// Once per process: user "op" (id 23) may search the two searchable cameras (and no other) and export;
/// user "viewer" (id 24) may search the first and not export.
inline bool Start() {
  return searchtest::Start(
      {std::string(kSearchToken) + " " + kSearchable, std::string(kSearchToken) + " " + kSearchable2,
       "urn:schemas-varno-com#gui#RemoteUI#Export"},
      std::string("credential viewer secret 24 en\ngrant 24 ") + kSearchToken + " " + kSearchable + "\n");
}

using searchtest::ClearDevices;
using searchtest::List;

inline COnlineCameraDeviceObj* Camera(const char* udn, int number, const char* name = "Gate") {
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
