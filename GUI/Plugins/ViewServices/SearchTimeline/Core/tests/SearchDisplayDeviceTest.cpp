// SearchDisplayDeviceTest.cpp: the cameras the timeline takes, with a logged-in operator whose search right
// covers one camera: dragged onto it, and loaded directly or through the recorder that plays them.
#include "SearchViewTestHost.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/UITreeDrag.h"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Start takes each grant as this right, a space and a device's UDN, so "uuid:cam" is covered while
// "uuid:vault" is listed without it.
const char* const kRight = "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";

class SearchDisplayDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The right on the recorder too: only its kind keeps it off the timeline.
    ASSERT_TRUE(searchtest::Start({std::string(kRight) + " uuid:cam", std::string(kRight) + " uuid:cam-nvr"}))
        << GuiTestHost::SkipReason().toStdString();
    // The drag type is static state that AcceptsDrag depends on, so it is set before each test and
    // put back to DRAG_NONE in TearDown.
    CUtility::SetDragType(DRAG_TREE);
    ZtStringMap replaced;
    replaced.insert(QStringLiteral("SYS_ReplacedDeviceUdn"), QStringLiteral("uuid:old"));
    camera = searchtest::List<COnlineCameraDeviceObj>("uuid:cam", "Camera", "Gate");
    camera->SetAttributes(replaced);
    vault = searchtest::List<COnlineCameraDeviceObj>("uuid:vault", "Camera", "Vault");
    parent = std::make_unique<QWidget>();
    parent->resize(800, 120);
    display = new CZtSearchDisplay(parent.get());
    display->setGeometry(0, 0, 800, 120);
  }
  // Also runs when the ASSERT in SetUp has returned early, hence the null check. The display does
  // not delete its model here, so the pointer is fetched first and both are deleted, the display
  // before the parent that would otherwise delete it as a child.
  void TearDown() override {
    if (display != nullptr) {
      CZtSearchData* data = display->GetData();
      delete display;
      delete data;
    }
    searchtest::ClearDevices();
    CUtility::SetDragType(DRAG_NONE);
  }

  std::unique_ptr<QWidget> parent;
  CZtSearchDisplay* display = nullptr;
  COnlineCameraDeviceObj* camera = nullptr;
  COnlineCameraDeviceObj* vault = nullptr;
  COnlineNVRDeviceObj* recorder = nullptr;
};

TEST_F(SearchDisplayDeviceTest, ACameraIsDroppableOnlyWithTheSearchRightAndFromThisProcess) {
  QObject source;
  struct {
    // A null device stands for the recorder, which is listed only after this table is built and is
    // filled in by the loop.
    COnlineDeviceObj* device;
    const QObject* from;
    bool accepted;
  } cases[] = {
      {camera, &source, true}, {vault, &source, false}, {nullptr, &source, false}, {camera, nullptr, false}};
  recorder = searchtest::List<COnlineNVRDeviceObj>("uuid:cam-nvr", "NVR", "Recorder");
  for (auto& c : cases) {
    if (c.device == nullptr) c.device = recorder;
    QMimeData data;
    data.setData(QString::fromLatin1(kUIDeviceDragFormat), ZtDragPayload(*c.device, nullptr));
    EXPECT_EQ(display->AcceptsDrag(&data, c.from), c.accepted)
        << c.device->GetUdn().toStdString() << (c.from != nullptr ? "" : " from outside");
  }
  EXPECT_TRUE(display->dropHasAccess(camera));
  EXPECT_FALSE(display->dropHasAccess(vault));
  // From the monitor tree even a searchable camera counts only as a URI list.
  CUtility::SetDragType(DRAG_MONITOR_TREE);
  // The payload that passed under DRAG_TREE is refused here, and adding a URL to the same data
  // turns the answer round, so the URL alone decides.
  QMimeData fromMonitors;
  fromMonitors.setData(QString::fromLatin1(kUIDeviceDragFormat), ZtDragPayload(*camera, nullptr));
  EXPECT_FALSE(display->AcceptsDrag(&fromMonitors, &source));
  fromMonitors.setUrls({QUrl(QStringLiteral("file:///tmp/clip.kvf"))});
  EXPECT_TRUE(display->AcceptsDrag(&fromMonitors, &source));
}

TEST_F(SearchDisplayDeviceTest, ACameraIsLoadedDirectlyOrThroughTheRecorderPlayingIt) {
  COnlineDeviceObj* announced = nullptr;
  QObject::connect(display, &CZtSearchDisplay::NewDevice,
                   [&announced](COnlineDeviceObj* d) { announced = d; });
  // False is no failure: the camera is taken and announced all the same. The result turns true
  // once a recorder is listed.
  EXPECT_FALSE(display->LoadDevice(camera)) << "no recorder listed";
  EXPECT_EQ(display->GetDevice(), camera);
  EXPECT_EQ(announced, camera);
  // The value comes from the SYS_ReplacedDeviceUdn attribute that SetUp put on the camera.
  EXPECT_EQ(display->GetData()->GetReplacedUdn(), QStringLiteral("uuid:old"));
  recorder = searchtest::List<COnlineNVRDeviceObj>("uuid:nvr", "NVR", "Recorder");

  // A recorder without a stream shows nothing.
  announced = nullptr;
  EXPECT_TRUE(display->LoadDevice(recorder));
  EXPECT_EQ(display->GetDevice(), nullptr);
  EXPECT_EQ(announced, nullptr);

  StreamParameters* playing =
      searchtest::Found("uuid:cam", "uuid:nvr", "2010-03-04T10:11:13", "2010-03-04T10:20:00");
  recorder->SetStreamParameters(playing);
  // Gives back the test's own reference, so from here on the parameters live by the one the
  // recorder holds.
  playing->Release(-1);
  announced = nullptr;
  EXPECT_TRUE(display->LoadDevice(recorder)) << "a recorder is listed";
  EXPECT_EQ(display->GetDevice(), camera) << "the camera the recorder plays";
  EXPECT_EQ(announced, camera);
  // Cancelled before the stream parameters are taken from the recorder, so no query from this load
  // is left pending when the test ends.
  display->CancelQuery();
  recorder->SetStreamParameters(nullptr);
}

}  // namespace
