// VideoTilePtzRoadTest.cpp: a tile steering the simulated installation's pan-tilt-zoom camera with
// the console's own positioning and lens agents, the administrator logged in. While Right is held
// (the keyboard's repeated press and release pairs) the camera's head is driven at pan 139, and once
// the key is up it is stopped. With the system manager's PTZ lock service (its fixed port needs a
// network of the test's own) every command goes through it to the head; without it the movements go
// as datagrams on the camera's velocity channel and the acknowledged stops as actions to the head.
#include "GuiAgentRoad.h"
#include "PtzRoadSupport.h"
#include "SimInstallation.h"
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "ZtTesting/PrivateNetwork.h"

#include <QFrame>
#include <QKeyEvent>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

/// The tile's PTZ input, which only the tile reaches otherwise.
class CVideoWidgetTestAccess {
 public:
  static CVW_PTZHandler& PTZHandler(CVideoWidget* tile) { return tile->m_VWPTZHandler; }
};

namespace {

using guiagenttest::Road;
using ptzroad::Count;

constexpr int kPtzPort = 59876;

std::string Control(const std::string& line) { return Road::Installation()->Control(0, line); }

class VideoTilePtzRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    s_ready = ptzroad::StartPtzCamera(kPtzPort, &s_lockService, &error);
    s_error = error;
    if (!s_ready) return;
    s_ready =
        GuiTestHost::WaitFor([] { return Control("velocity?") == "0 0" && Road::Device(0) != nullptr; }, 60);
    if (!s_ready) {
      s_error = "the camera does not answer";
      return;
    }
    // The session store's own login, whose rights the tile asks for.
    simtest::SimInstallation* installation = Road::Installation();
    s_ready = CDataStore::Instance()->LogonUser(QString::fromStdString(installation->AdminUser()),
                                                QString::fromStdString(installation->AdminPassword()));
    if (!s_ready) s_error = "the administrator could not log in to the session store";
  }
  static void TearDownTestSuite() {
    UtilityInternal::SetPtzPortForTests(0);
    Road::Stop();
  }

  void SetUp() override {
    GUI_APP_OR_SKIP();
    if (!s_ready) GTEST_SKIP() << "the simulated installation did not start: " << s_error;
  }

  // Holds Right until the camera runs at pan 139 (for at most 20 s), lets it go and sees the camera
  // stopped. Through the lock service every command reaches the head; without it (taken for gone,
  // a port where nothing listens) the movements go on the camera's velocity channel, here to the
  // test, and the acknowledged stops are actions to the head.
  static void HoldRightAndLetGo(bool lockService) {
    ptzroad::VelocityReceiver channel;
    if (lockService) {
      UtilityInternal::SetPtzPortForTests(0);
      ASSERT_EQ(CUtility::IsPTZServiceAvail(true), 1);
    } else {
      ASSERT_GT(channel.port, 0);
      ASSERT_EQ(Control("velocity-url udp://127.0.0.1:" + std::to_string(channel.port) + "/"), "ok");
      UtilityInternal::SetPtzPortForTests(1);
      ASSERT_EQ(CUtility::IsPTZServiceAvail(true), 0);
    }

    QFrame cell;
    auto tile = std::make_unique<CVideoWidget>(nullptr, &cell, "VideoWidget_PtzRoad", Qt::WindowFlags());
    tile->resize(640, 480);
    // The engine base's copy only: the tile's own binding would start the camera's stream.
    tile->IZtMediaWidget::SetNewDevice(Road::Device(0), false);
    ASSERT_NE(tile->GetDevice(), nullptr);
    tile->InitVideoWidgetPTZFlag(tile->GetDevice());
    tile->InitAgents();
    CVW_PTZHandler& ptz = CVideoWidgetTestAccess::PTZHandler(tile.get());
    ASSERT_TRUE(ptz.m_bPTZEnabled) << "the administrator may steer the camera";
    ASSERT_NE(ptz.m_PositioningCtrl, nullptr);
    const int actionsBefore = Count(Control("head?"), "SetVelocity");

    bool moving = false;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    for (int i = 0; i < 600 && !moving; ++i) {
      EXPECT_TRUE(ptz.keyPressEventHandler(&press, tile->GetDevice()));
      QTest::qWait(5);
      EXPECT_TRUE(ptz.keyReleaseEventHandler(&release, tile->GetDevice()));
      QTest::qWait(25);
      moving = lockService ? Control("velocity?") == "13900 0" : channel.Carried(13900, 0);
    }
    ASSERT_TRUE(moving) << "velocity " << Control("velocity?");
    EXPECT_TRUE(ptz.m_tKeyPTZTimer->isActive()) << "the key was still held";

    EXPECT_TRUE(QTest::qWaitFor([] { return Control("velocity?") == "0 0"; }, 20000)) << Control("velocity?");
    if (!lockService) {
      EXPECT_TRUE(
          QTest::qWaitFor([&] { return Count(Control("head?"), "SetVelocity") > actionsBefore; }, 5000));
      EXPECT_TRUE(QTest::qWaitFor([&channel] { return channel.Carried(0, 0); }, 5000));
      EXPECT_EQ(Control("velocity-url "), "ok");
    }
    // Nothing moves it again.
    QTest::qWait(1500);
    EXPECT_EQ(Control("velocity?"), "0 0");
    EXPECT_FALSE(ptz.m_tPosTimer->isActive());
  }

  static std::string s_error;
  static bool s_ready;
  static bool s_lockService;
};

std::string VideoTilePtzRoadTest::s_error;
bool VideoTilePtzRoadTest::s_ready = false;
bool VideoTilePtzRoadTest::s_lockService = false;

TEST_F(VideoTilePtzRoadTest, HoldingRightPansTheCameraThroughTheLockServiceAndLettingGoStopsIt) {
  if (!s_lockService) GTEST_SKIP() << "the lock service's fixed port needs a network of the test's own";
  HoldRightAndLetGo(true);
}

TEST_F(VideoTilePtzRoadTest, HoldingRightPansTheCameraOnItsVelocityChannelAndLettingGoStopsIt) {
  HoldRightAndLetGo(false);
}

}  // namespace
