// SrvCameraSettingsTest.cpp: the camera settings item of a tile's menu, the dialog's values from
// the stream parameters (bit-rate units, resolution, recorded video in local time), its keyboard
// button and its covering test.
#include "SrvCameraSettings.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/GuiInputEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/VideoQuality.h"
#include "System/ZtPopupMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One stream to play. By default source and output are the same device, which makes it live video;
// a test changes only the fields it is about.
struct Stream {
  unsigned int bitRate = 768000;
  const char* resolution = "4CIF";
  const char* source = "uuid:cs-cam";
  const char* output = "uuid:cs-cam";
  const char* start = "";
  const char* end = "";
  bool custom = false;
};

class SrvCameraSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    // The dialog's resources are named by relative paths such as "Packages/...", so the working
    // directory must be set before Initialize.
    QDir::setCurrent(QStringLiteral(ZT_CONSOLE_DEVICE_DIR));
    m_window = std::make_unique<QWidget>();
    m_service = std::make_unique<CSrvCameraSettings>();
    m_service->Initialize(m_window.get());
    ASSERT_NE(m_service->Dialog(), nullptr) << "the form loads";
    m_device = std::make_unique<COnlineCameraDeviceObj>(QStringLiteral("uuid:cs-cam"), QString(),
                                                        ZtStringMap(), ZtStringMap());
  }
  void TearDown() override {
    // The device is null when SetUp stopped early, because googletest runs TearDown even then.
    if (m_device != nullptr) m_device->SetStreamParameters(nullptr);
    // The time bias sits in a process-wide store and would shift the times of later tests if it
    // were left set.
    CDataStore::Instance()->SetBias(0);
  }

  // Builds the parameters, quality and session as a playing tile would have them and hands them to
  // the device. Each Release drops the reference held here once the new holder has been given the
  // object.
  void Play(const Stream& s) {
    auto* params = new StreamParameters();
    auto* quality = new VideoQuality();
    quality->SetBitRate(s.bitRate);
    quality->SetFrameRate(7.5);
    quality->SetMediaFormat("H264");
    if (s.custom) quality->SetCustomResolution(77, 123);
    params->SetVideoQuality(quality);
    quality->Release(-1);
    // Height comes before width here, so the dialog is expected to show 704 x 480. A custom size
    // skips this call and so keeps its own 77 x 123 without a name.
    if (!s.custom) params->SetResolution(s.resolution, 480, 704);
    auto* session = new StreamSession();
    session->SetSourceURI(s.source, "urn:x:serviceId:VideoOutput");
    session->SetOutputURI(s.output, "urn:x:serviceId:VideoOutput");
    session->SetStartTime(s.start);
    session->SetEndTime(s.end);
    params->SetStreamSession(session);
    session->Release(-1);
    m_device->SetStreamParameters(params);
    params->Release(-1);
  }
  QString Text(const char* name) const {
    auto* label = m_service->Dialog()->findChild<QLabel*>(QLatin1String(name));
    // A missing label gives a text that is not empty, so a check for an emptied label cannot pass
    // just because the form lacks it.
    return label != nullptr ? label->text() : QStringLiteral("<missing>");
  }
  bool Shown(const char* name) const {
    auto* widget = m_service->Dialog()->findChild<QWidget*>(QLatin1String(name));
    // isHidden() reads the widget's own flag, whereas isVisible() would also depend on its parents
    // being on screen.
    return widget != nullptr && !widget->isHidden();
  }
  void Show() { m_service->DisplayProperties(m_device.get()); }

  // Members are destroyed in reverse order: the device, then the service, and last the window that
  // is the dialog's parent.
  std::unique_ptr<QWidget> m_window;
  std::unique_ptr<CSrvCameraSettings> m_service;
  std::unique_ptr<COnlineCameraDeviceObj> m_device;
};

TEST_F(SrvCameraSettingsTest, OnlyTileMenusGetTheItem) {
  ZtPopupMenu menu;
  EXPECT_FALSE(m_service->AddContextMenu(&menu, m_device.get(), false));
  EXPECT_TRUE(menu.actions().isEmpty());
  // A refused call must not change the current device either.
  EXPECT_EQ(m_service->CurrentDevice(), nullptr);
  EXPECT_TRUE(m_service->AddContextMenu(&menu, m_device.get(), true));
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(m_service->CurrentDevice(), m_device.get());
  Play(Stream());
  menu.actions().at(0)->trigger();
  EXPECT_TRUE(m_service->Dialog()->isVisible()) << "the item fills and shows the dialog";
}

TEST_F(SrvCameraSettingsTest, BitRateUnits) {
  // The pairs 999 and 1000, and 999999 and 1000000, sit on either side of the two unit limits.
  // 999999 must stay "999.999" and not round up to the next unit.
  const struct {
    unsigned int bps;
    const char* text;
    const char* unit;
  } kCases[] = {
      {999, "999", "bitRatebps"},    {1000, "1", "bitRateKbps"},      {999999, "999.999", "bitRateKbps"},
      {1000000, "1", "bitRateMbps"}, {1500000, "1.5", "bitRateMbps"}, {768000, "768", "bitRateKbps"},
      {0, "0", "bitRatebps"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bps);
    Stream s;
    s.bitRate = c.bps;
    Play(s);
    Show();
    EXPECT_EQ(Text("bitRateEdit"), QLatin1String(c.text));
    for (const char* unit : {"bitRatebps", "bitRateKbps", "bitRateMbps"})
      EXPECT_EQ(Shown(unit), qstrcmp(unit, c.unit) == 0) << unit;
  }
}

TEST_F(SrvCameraSettingsTest, LiveStreamValues) {
  Play(Stream());
  Show();
  // The name passed in was 4CIF, so the dialog shows the name the quality object reports for 480
  // lines and not the input text.
  EXPECT_EQ(Text("resolutionEdit"), QStringLiteral("704 x 480 ( 4SIF )")) << "NTSC names it 4SIF";
  EXPECT_EQ(Text("frameRateEdit"), QStringLiteral("7.5"));
  EXPECT_EQ(Text("formatEdit"), QStringLiteral("H264"));
  EXPECT_FALSE(Shown("recordedVideoBox")) << "the camera streams itself";

  Stream custom;
  custom.custom = true;
  custom.output = "";
  Play(custom);
  Show();
  EXPECT_EQ(Text("resolutionEdit"), QStringLiteral("77 x 123")) << "a size without a name";
  EXPECT_FALSE(Shown("recordedVideoBox")) << "no output";
}

TEST_F(SrvCameraSettingsTest, RecordedStreamShowsLocalTimes) {
  Stream s;
  s.output = "uuid:cs-nvr";
  s.start = "2026-07-01T10:00:00";
  // The start has no zone and the end carries a "Z", so both ways of reading a time are covered.
  s.end = "2026-07-01T11:30:00Z";
  // The console two hours east of UTC, no daylight saving.
  CDataStore::Instance()->SetBias(-120);
  CDataStore::Instance()->SetDstOffset(0);
  Play(s);
  Show();
  EXPECT_TRUE(Shown("recordedVideoBox"));
  const auto local = [](int hour, int minute) {
    // The expected text goes through the same system format as the dialog's, so the test does not
    // depend on the machine's locale.
    return QLocale::system().toString(QDateTime(QDate(2026, 7, 1), QTime(hour, minute)),
                                      QLocale::ShortFormat);
  };
  EXPECT_EQ(Text("startTime"), local(12, 0)) << "a text without a zone is UTC";
  EXPECT_EQ(Text("stopTime"), local(13, 30));
  EXPECT_EQ(Text("nvrName").isNull(), false);

  // An unreadable start must empty its own label, including the time left from the first stream,
  // and leave the end alone.
  s.start = "not a time";
  Play(s);
  Show();
  EXPECT_TRUE(Text("startTime").isEmpty());
  EXPECT_FALSE(Text("stopTime").isEmpty());
}

TEST_F(SrvCameraSettingsTest, NoStreamEmptiesThePreviousCamera) {
  Stream s;
  s.output = "uuid:cs-nvr";
  s.start = "2026-07-01T10:00:00";
  Play(s);
  Show();
  // These make sure there was something to clear; otherwise the checks for empty labels would
  // prove nothing.
  ASSERT_FALSE(Text("nameEdit").isNull());
  ASSERT_TRUE(Shown("recordedVideoBox"));
  m_device->SetStreamParameters(nullptr);
  Show();
  for (const char* name :
       {"bitRateEdit", "frameRateEdit", "resolutionEdit", "formatEdit", "nvrName", "startTime"})
    EXPECT_TRUE(Text(name).isEmpty()) << name;
  EXPECT_FALSE(Shown("recordedVideoBox"));
  EXPECT_TRUE(m_service->Dialog()->isVisible());
}

TEST_F(SrvCameraSettingsTest, KeyboardButtonFifteenCloses) {
  Play(Stream());
  Show();
  QDialog* dialog = m_service->Dialog();
  CGKBDBtnEvent released(CSrvCameraSettings::kCloseButton, 0);
  // Calling the filter directly exposes its return value: the release is consumed and yet leaves
  // the dialog open.
  EXPECT_TRUE(m_service->eventFilter(dialog, &released)) << "consumed";
  EXPECT_TRUE(dialog->isVisible());
  CGKBDBtnEvent other(CSrvCameraSettings::kCloseButton + 1, 1);
  EXPECT_FALSE(m_service->eventFilter(dialog, &other));
  EXPECT_TRUE(dialog->isVisible());
  CGKBDBtnEvent pressed(CSrvCameraSettings::kCloseButton, 1);
  // Sent through Qt, so it also proves that Initialize installed the filter on the dialog.
  QCoreApplication::sendEvent(dialog, &pressed);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SrvCameraSettingsTest, BlockingRectCorners) {
  QDialog* dialog = m_service->Dialog();
  EXPECT_FALSE(m_service->IsCameraSettingsDlgBlockingRect(QRect(0, 0, 10, 10))) << "hidden";
  Play(Stream());
  Show();
  // The geometry is set after Show(), since filling the dialog ends in adjustSize() and would undo
  // it. It is then read back, so the cases follow the size the dialog really has.
  dialog->setGeometry(100, 100, 200, 150);
  const QRect g = dialog->geometry();
  // QRect's right and bottom are the last pixels inside. A 10-pixel rectangle starting at left - 9
  // therefore ends on the dialog's first column, and one starting at left - 10 ends just before
  // it.
  const struct {
    const char* name;
    QRect rect;
    bool blocked;
  } kCases[] = {
      {"inside", QRect(g.left() + 10, g.top() + 10, 10, 10), true},
      {"outside", QRect(g.right() + 50, g.bottom() + 50, 10, 10), false},
      {"bottom right on the top left corner", QRect(g.left() - 9, g.top() - 9, 10, 10), true},
      {"one pixel short", QRect(g.left() - 10, g.top() - 10, 10, 10), false},
      {"top left on the bottom right corner", QRect(g.right(), g.bottom(), 10, 10), true},
      {"just past it", QRect(g.right() + 1, g.bottom(), 10, 10), false},
      {"top right on the bottom left corner", QRect(g.left() - 9, g.bottom(), 10, 10), true},
      {"one pixel left of it", QRect(g.left() - 10, g.bottom(), 10, 10), false},
      {"bottom left on the top right corner", QRect(g.right(), g.top() - 9, 10, 10), true},
      {"one pixel above it", QRect(g.right(), g.top() - 10, 10, 10), false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(m_service->IsCameraSettingsDlgBlockingRect(c.rect), c.blocked) << c.name;
  // The rectangle that was blocked while the dialog was open must be free again once it is hidden.
  m_service->SlotOKButton();
  EXPECT_FALSE(m_service->IsCameraSettingsDlgBlockingRect(QRect(g.left() + 10, g.top() + 10, 10, 10)));
}

}  // namespace
