// VideoTileDispatchTest.cpp: the tile's posted-event dispatch: the companions see events before
// the tile's table, an escaping exception is reported on standard output, failed actions release
// by transaction, frame times change the labels only with the seconds, stream loss and switches.
#include "VideoWidget.h"

#include "VideoWidgetMessages.h"

#include "System/AVPlayerEvents.h"
#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/MediaEvents.h"
#include "System/MsgStack.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include "GuiTesting/GuiTestHost.h"

#include <QApplication>
#include <QFrame>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records the tile's own operations the dispatch calls.
class RecordingTile : public CVideoWidget {
 public:
  explicit RecordingTile(QWidget* parent)
      : CVideoWidget(nullptr, parent, "VideoWidget_Cell0", Qt::WindowFlags()) {}

  // The call is recorded before the throw, so it shows in calls even when the release fails.
  // Without the throw the tile's real release runs as well.
  bool ReleaseDevice(bool bForce) override {
    calls.push_back("ReleaseDevice");
    if (throwOnRelease) throw std::runtime_error("release failed");
    return CVideoWidget::ReleaseDevice(bForce);
  }
  // Recorded and answered with success, but not passed on: nothing is restarted, so a video state
  // seen afterwards was set by the dispatch around this call.
  bool RestartDevice() override {
    calls.push_back("RestartDevice");
    return true;
  }
  // A null device is recorded as "-". While bind is off the device is noted and goes no further,
  // so the tile stays without one.
  void SetNewDevice(COnlineDeviceObj* device, bool bSetOverlays) override {
    calls.push_back("SetNewDevice " +
                    (device != nullptr ? device->GetUdn().toStdString() : std::string("-")));
    if (bind) CVideoWidget::SetNewDevice(device, bSetOverlays);
  }
  // Claims success without connecting, which lets a test see that a start was asked for although
  // no player is there.
  bool InitDevice(bool /*bPlayAlways*/) override {
    calls.push_back("InitDevice");
    return true;
  }
  // mayShow skips the tile's own access check; while it is off, that check decides.
  bool dropHasAccess(COnlineDeviceObj* device) override {
    return mayShow || CVideoWidget::dropHasAccess(device);
  }
  void ResizePausedPixmap() override { calls.push_back("ResizePausedPixmap"); }
  void RepaintLastFrame() override { calls.push_back("RepaintLastFrame"); }

  // In the order of the calls. The tests compare the whole list, so an extra, repeated or
  // misplaced call fails just as a missing one does.
  std::vector<std::string> calls;
  bool throwOnRelease = false;
  bool bind = false;     // SetNewDevice binds as the tile does
  bool mayShow = false;  // every device may be shown
};

class VideoTileDispatchTest : public ::testing::Test {
 protected:
  // The application must exist before the fixture is constructed, not just before SetUp: m_cell is
  // a QFrame member, and a widget cannot be made without a QApplication.
  static void SetUpTestSuite() {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    CUtility::SetRunningFlag();
  }
  void SetUp() override { m_tile = std::make_unique<RecordingTile>(&m_cell); }
  void TearDown() override { m_tile.reset(); }

  // Posts and delivers in one step, so the effects can be checked on return. Qt deletes a posted
  // event after delivery, so e must come from new and must not be touched again. The cast reaches
  // the tile's QObject through its QLabel base.
  void Send(QEvent* e) {
    QCoreApplication::postEvent(static_cast<QLabel*>(m_tile.get()), e);
    QCoreApplication::processEvents();
  }

  static TIME_INFO At(std::int64_t seconds, std::uint32_t micro) { return TIME_INFO{seconds, micro, 0, 0}; }

  // The tile's Qt parent. The tile must go first, as TearDown sees to, and so leave the frame's
  // list of children; a frame destroyed earlier would delete the tile that m_tile owns too.
  QFrame m_cell;
  std::unique_ptr<RecordingTile> m_tile;
};

TEST_F(VideoTileDispatchTest, AnEscapingExceptionIsReportedOnStandardOutputAndTheTileCarriesOn) {
  m_tile->throwOnRelease = true;
  testing::internal::CaptureStdout();
  // The action is neither Connect nor Query, so the release is tried although the id is 7 past the
  // tile's own.
  Send(new CActionFailed(m_tile->AsyncId() + 7, QStringLiteral("SetStreamPriority")));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "CVideoWidget::customEvent() caught exception\n");

  m_tile->throwOnRelease = false;
  // The failed release has recorded itself; without clearing, the list below would hold two calls.
  m_tile->calls.clear();
  Send(new CGenericMsg(ZT_GENERIC_REPAINT));
  EXPECT_EQ(m_tile->calls, std::vector<std::string>{"ResizePausedPixmap"});
}

TEST_F(VideoTileDispatchTest, TheOverlaysSeeEventsTheTileTableIgnores) {
  // A label text handed over from another thread arrives as an event of the overlays' own.
  m_tile->GetOverlays()->PostLabelText(CVW_Overlays::ALERT_LABEL, QStringLiteral("Motion"));
  QCoreApplication::processEvents();
  EXPECT_EQ(m_tile->GetOverlays()->GetLabelText(CVW_Overlays::ALERT_LABEL), QStringLiteral("Motion"));
  EXPECT_TRUE(m_tile->calls.empty());
}

TEST_F(VideoTileDispatchTest, AFailedQueryOrConnectReleasesOnlyForTheCurrentTransaction) {
  // idOffset is added to the tile's current id, so 0 means the running transaction and 1 another
  // one. Only Connect and Query depend on it: Connect with 1 leaves the tile alone, while Play
  // with 1 still releases it.
  struct Case {
    const char* action;
    int idOffset;
    bool released;
  };
  const Case cases[] = {{"Connect", 1, false}, {"Query", 1, false}, {"Connect", 0, true},
                        {"Query", 0, true},    {"Play", 1, true},   {"RefreshSession", 0, true}};
  for (const Case& c : cases) {
    m_tile->calls.clear();
    // A known text makes both outcomes visible: it is replaced by the failure message on a release
    // and stays "connecting" otherwise.
    m_tile->GetOverlays()->SetConnectingMsg(QStringLiteral("connecting"), QString());
    // The id is read anew for each case, so the offset holds whatever the case before did to it.
    Send(new CActionFailed(m_tile->AsyncId() + static_cast<RK_UINT32>(c.idOffset),
                           QString::fromLatin1(c.action)));
    const bool released = m_tile->calls == std::vector<std::string>{"ReleaseDevice"};
    EXPECT_EQ(released, c.released) << c.action << " offset " << c.idOffset;
    if (c.released) {
      EXPECT_EQ(m_tile->GetOverlays()->GetConnectingMsg(), m_tile->GetConnectFailedMsg()) << c.action;
      EXPECT_TRUE(m_tile->GetOverlays()->GetConnectingBriefMsg().isEmpty());
    } else {
      EXPECT_EQ(m_tile->GetOverlays()->GetConnectingMsg(), QStringLiteral("connecting")) << c.action;
    }
  }
}

TEST_F(VideoTileDispatchTest, FrameTimesChangeTheLabelsOnlyWhenTheSecondsChange) {
  // Not connected: nothing at all.
  m_tile->GetOverlays()->SetDateTimeLabel(QStringLiteral("mark"));
  Send(new GUIMPFDateTime(At(1700000000, 0)));
  EXPECT_EQ(m_tile->GetOverlays()->GetDateTimeText(), QStringLiteral("mark"));

  // The format must show seconds, or the step from 1700000000 to 1700000001 at the end would give
  // the same text.
  CDataStore::Instance()->SetDateTimeFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  m_tile->MetaData().SetConnected(true);
  // The same time that was ignored while unconnected. It must not have been remembered as the last
  // second shown, or the label would stay at "mark" here.
  Send(new GUIMPFDateTime(At(1700000000, 0)));
  const QString first = m_tile->GetOverlays()->GetDateTimeText();
  EXPECT_NE(first, QStringLiteral("mark"));
  EXPECT_FALSE(first.isEmpty());

  // The same second again, later within it: the labels stay.
  m_tile->GetOverlays()->SetDateTimeLabel(QStringLiteral("mark"));
  Send(new GUIMPFDateTime(At(1700000000, 500000)));
  EXPECT_EQ(m_tile->GetOverlays()->GetDateTimeText(), QStringLiteral("mark"));

  Send(new GUIMPFDateTime(At(1700000001, 0)));
  EXPECT_NE(m_tile->GetOverlays()->GetDateTimeText(), QStringLiteral("mark"));
  EXPECT_NE(m_tile->GetOverlays()->GetDateTimeText(), first);
}

TEST_F(VideoTileDispatchTest, AStreamLossRestartsUnlessTheOperatorPaused) {
  m_tile->SetVideoState(VIDEO_STATE_EXP_PAUSED);
  Send(new StreamRestartRequest());
  EXPECT_TRUE(m_tile->calls.empty());

  m_tile->SetVideoState(VIDEO_STATE_PLAYING);
  Send(new StreamRestartRequest());
  EXPECT_EQ(m_tile->calls, std::vector<std::string>{"RestartDevice"});
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_PLAYING) << "live video keeps its state";

  m_tile->calls.clear();
  m_tile->MetaData().SetPlaybackMode(true);
  Send(new StreamRestartRequest());
  EXPECT_EQ(m_tile->calls, std::vector<std::string>{"RestartDevice"});
  // The state was PLAYING before the request and RestartDevice is only recorded, so the pause
  // comes from the dispatch: in playback it restarts and pauses, live it only restarts.
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_PAUSED);
}

TEST_F(VideoTileDispatchTest, GenericMessagesReachTheirOperations) {
  Send(new CGenericMsg(ZT_GENERIC_REPAINT));
  Send(new CGenericMsg(ZT_GENERIC_UPDATEFRAME));
  // Without a player in the catalogue the keyboard messages change nothing.
  Send(new CGenericMsg(ZT_GENERIC_QRK2400_ADDED));
  Send(new CGenericMsg(ZT_GENERIC_QRK2400_REMOVED));
  Send(new CGenericMsg(ZT_GENERIC_UPDATEVIDEO));
  EXPECT_EQ(m_tile->calls, (std::vector<std::string>{"ResizePausedPixmap", "RepaintLastFrame"}));
}

TEST_F(VideoTileDispatchTest, ADeviceListUpdateOfAnotherKindOrWithADeviceIsIgnored) {
  // The tile remembers a camera but has no device, the one situation in which a list update could
  // give it something.
  m_tile->SetUdn(QStringLiteral("uuid:cam-1"), false);
  Send(new CDeviceListUpdated(ZT_NVR_TYPE));
  Send(new CDeviceListUpdated(ZT_CAMERA_TYPE));  // not in the store: nothing to take back
  EXPECT_TRUE(m_tile->calls.empty());
}

TEST_F(VideoTileDispatchTest, ACameraTakenBackStartsOnlyInAShownActiveTile) {
  // A tile restored before the device list came, or whose camera came back online, takes the camera
  // it remembers through a list update (1948) or the stack's update message (1003).
  const QString udn = QStringLiteral("uuid:cam-back");
  COnlineDeviceObj* camera = COnlineCameraDeviceObj::CreateCameraDevice(udn, QString(), {}, {});
  camera->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, camera);
  struct Case {
    bool active;
    bool shown;
    bool starts;
  };
  // A start needs both flags. The other two cases still take the camera, but end after
  // SetNewDevice.
  const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  const std::vector<std::string> taken{"SetNewDevice uuid:cam-back"};
  const std::vector<std::string> started{"SetNewDevice uuid:cam-back", "InitDevice"};
  for (const Case& c : cases) {
    for (bool listUpdate : {true, false}) {
      // A new tile for each run, because one that already has its camera ignores further updates.
      m_tile = std::make_unique<RecordingTile>(&m_cell);
      m_tile->bind = true;
      m_tile->mayShow = true;
      m_tile->SetUdn(udn, false);
      m_tile->SetActive(c.active);
      // The cell frame itself is never shown by this test; the cases differ only in this explicit
      // hide.
      if (!c.shown) m_tile->QLabel::hide();
      if (listUpdate)
        Send(new CDeviceListUpdated(ZT_CAMERA_TYPE));
      else
        Send(new CAppEvent(1003, camera));
      EXPECT_EQ(m_tile->calls, c.starts ? started : taken)
          << "active " << c.active << ", shown " << c.shown << ", list update " << listUpdate;
      ASSERT_NE(m_tile->GetDevice(), nullptr);
      // A tile that has its camera takes nothing again and starts nothing.
      m_tile->calls.clear();
      Send(new CDeviceListUpdated(ZT_ALL_TYPES));
      EXPECT_TRUE(m_tile->calls.empty());
    }
  }
  // The tile goes before its camera leaves the store, so the removal finds no tile bound to it.
  // The store is a singleton, and a camera left there would be seen by later tests.
  m_tile.reset();
  EXPECT_TRUE(CDataStore::Instance()->RemoveOnlineDevice(camera));
  QCoreApplication::processEvents();
}

TEST_F(VideoTileDispatchTest, ASecondSwitchBeforeTheFirstIsDoneDropsItsDevice) {
  const ZtStringMap none;
  Send(new CDeviceSwitchEvent(
      COnlineDeviceObj::CreateBaseDevice(QStringLiteral("uuid:a"), QString(), none, none)));
  // The receiver owns the device object: the second one is deleted unused (the sanitizer checks).
  Send(new CDeviceSwitchEvent(
      COnlineDeviceObj::CreateBaseDevice(QStringLiteral("uuid:b"), QString(), none, none)));
  // The device of the second switch never reaches SetNewDevice.
  EXPECT_EQ(m_tile->calls, std::vector<std::string>{"SetNewDevice uuid:a"});
}

TEST_F(VideoTileDispatchTest, MessageStackReleaseAndAnOfflineDeviceOfAnotherUdn) {
  Send(new CDeviceOffline(QStringLiteral("uuid:other"), QString()));
  EXPECT_TRUE(m_tile->calls.empty()) << "no device: nothing to release";
  Send(new CAppEvent(1004, nullptr));
  Send(new CAppEvent(1005, nullptr));
  // Exactly one release comes from the two messages together.
  EXPECT_EQ(m_tile->calls, std::vector<std::string>{"ReleaseDevice"});
}

}  // namespace
