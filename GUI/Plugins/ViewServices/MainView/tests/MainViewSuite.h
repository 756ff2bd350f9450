// MainViewSuite.h: the base of the main view's suites that each load one view per process on the same
// files, and the recorded stream the suites stream from.
#ifndef ZT_MAINVIEW_TESTS_MAINVIEWSUITE_H
#define ZT_MAINVIEW_TESTS_MAINVIEWSUITE_H

#include "DUIMainWindowPlugin.h"
#include "VideoWidget.h"
#include "MainViewTestFiles.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

// The host's answers (MainViewTest.cpp).
void MainViewSetAnswer(const QString& question, int answer);

namespace mainviewtest {

/// A recorder's stream of `sourceUdn`'s video, online in the store.
inline COnlineNVRDeviceObj* AddRecordedStream(const QString& udn, const char* sourceUdn) {
  auto* recorded = new COnlineNVRDeviceObj(udn, QString(), {}, {});
  auto* params = new StreamParameters();
  auto* session = new StreamSession();
  session->SetSourceURI(sourceUdn, "urn:varno-com:serviceId:VideoOutput1");
  params->SetStreamSession(session);
  session->Release(-1);
  recorded->SetStreamParameters(params);
  params->Release(-1);
  CDataStore::Instance()->AddOnlineDevice(1, recorded);
  CDataStore::Instance()->SetDeviceState(recorded, ONLINE);
  return recorded;
}

/// One main view per process, loaded by the suite `Suite` when it runs first (as ctest runs each case
/// alone); each suite keeps its own view, directory and window.
template <class Suite, class ViewT = CDUIMainWindowPlugin>
class MainViewSuite : public ::testing::Test {
 protected:
  /// Writes the view's description, the two boards' decoder and (unless told not) the camera device
  /// types into a directory of the suite's own made current, logs the operator on and loads the view
  /// `make` returns.
  template <class Make>
  static void LoadView(Make make, bool cameraTypes = true) {
    s_dir = std::make_unique<QTemporaryDir>();
    const QString root = s_dir->path();
    WriteFile(root + QStringLiteral("/Packages/ViewServices/DUIMainWindow.xml"),
              "<MainWindow><ViewService/></MainWindow>\n");
    WriteFile(root + QStringLiteral("/Public/Decoder.xml"), TwoBoardDecoderXml());
    if (cameraTypes) WriteFile(root + QStringLiteral("/Private/DeviceTypes.xml"), kCameraDeviceTypes);
    s_oldDir = QDir::currentPath();
    QDir::setCurrent(root);
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_MAINVIEW_DEVICE_DIR "/Private/GuiCatalogue.xml"));
    if (cameraTypes)
      CDataStore::Instance()->LoadDeviceTypes(root + QStringLiteral("/Private/DeviceTypes.xml"));
    MainViewSetAnswer(QStringLiteral("logon operator"), 1);
    CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("secret"));
    s_view = make();
    s_window = s_view->LoadView();
  }
  /// Loads the process's own view unless another suite of this executable built it already: its
  /// screens are made once.
  static void LoadInstanceOnce(bool cameraTypes = true) {
    if (!GuiTestHost::EnsureApp() || s_view != nullptr) return;
    CDUIMainWindowPlugin* view = CDUIMainWindowPlugin::Instance();
    if (view->m_pMediaWorkspace[0] != nullptr) return;
    LoadView([view] { return view; }, cameraTypes);
  }
  static void SetUpTestSuite() { LoadInstanceOnce(); }
  static void TearDownTestSuite() {
    if (!s_oldDir.isEmpty()) QDir::setCurrent(s_oldDir);
  }
  /// Skips the case without this suite's view; with `firstTile`, makes board 0's first tile current.
  /// The caller returns on a skip or a failure.
  static void EnterView(
      bool firstTile = true,
      const char* skip = "the view of this process was built by another suite: run the case alone") {
    GUI_APP_OR_SKIP();
    if (s_view == nullptr) GTEST_SKIP() << skip;
    ASSERT_NE(s_window, nullptr);
    if (!firstTile) return;
    ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
    ASSERT_NE(static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 0)), nullptr);
  }
  /// A case's start unless the suite says more: the view entered, the load's events dropped.
  void SetUp() override {
    EnterView();
    if (Entered()) GuiTestHost::TakeEvents();
  }
  static bool Entered() { return !IsSkipped() && !HasFatalFailure(); }

  // Removed when the process ends, after the view it held the files of.
  static inline std::unique_ptr<QTemporaryDir> s_dir;
  static inline QString s_oldDir;
  static inline ViewT* s_view = nullptr;
  static inline QWidget* s_window = nullptr;
};

}  // namespace mainviewtest

#endif
