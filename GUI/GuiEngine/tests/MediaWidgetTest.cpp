// MediaWidgetTest.cpp: a tile on the media-widget base (its device copy, bookkeeping and access
// checks) and its overlay texts, places, colours and fonts, with a picture of the tile.
#include "Fixtures/TestTile.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/VWOverlays.h"
#include "System/ZtMediaWidget.h"
#include "ZtTesting/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using MONITOR_CONFIGURATION::STAMP_LOCATION;

// Exercises a tile on the media-widget base: the device copy it owns, its bookkeeping, and the
// overlay labels drawn over it. A fresh tile of 320 by 240 is made for each test, and Overlays()
// reaches the overlay object through it, so that pointer is good only while the tile lives.
// Devices are counted through TestDevice::s_live, which is shared by the process and therefore
// compared with a count taken first. A board record is handed to the overlays by pointer and stays
// the test's own; it must be taken back with a null pointer before it goes out of scope.
class MediaWidgetTest : public ::testing::Test {
 protected:
  // The check comes first because a widget cannot be made without an application; on a skip m_tile
  // stays null.
  void SetUp() override {
    GUI_APP_OR_SKIP();
    m_tile = std::make_unique<TestTile>();
    m_tile->resize(320, 240);
  }
  CVW_Overlays* Overlays() { return m_tile->GetOverlays(); }
  std::unique_ptr<TestTile> m_tile;
};

TEST_F(MediaWidgetTest, SetNewDeviceShowsItsOwnCopyAndFreesIt) {
  const int before = TestDevice::s_live;
  {
    // The inner scope ends the given device's life, so that the reads after it can only succeed on
    // a copy.
    auto given = std::make_unique<TestDevice>(QStringLiteral("uuid:cam-1"));
    m_tile->SetNewDevice(given.get(), true);
    ASSERT_NE(m_tile->GetDevice(), nullptr);
    EXPECT_NE(m_tile->GetDevice(), given.get()) << "the tile keeps a copy";
  }
  // The device the caller gave is gone; the tile's copy is still read.
  EXPECT_EQ(m_tile->GetDevice()->GetUdn(), QStringLiteral("uuid:cam-1"));
  EXPECT_EQ(m_tile->GetUdn(), QStringLiteral("uuid:cam-1"));

  // Given the device it shows, the new copy is made before the old one goes.
  m_tile->SetNewDevice(m_tile->GetDevice(), false);
  EXPECT_EQ(m_tile->GetDevice()->GetUdn(), QStringLiteral("uuid:cam-1"));
  // The count is one above the start: the given device is gone, and of the two copies made so far
  // only the newer is left.
  EXPECT_EQ(TestDevice::s_live, before + 1);

  TestDevice other(QStringLiteral("uuid:cam-2"));
  m_tile->SetNewDevice(&other, false);
  EXPECT_EQ(m_tile->GetUdn(), QStringLiteral("uuid:cam-2"));
  // The UDN replaced by the change of device is remembered as the previous one.
  EXPECT_EQ(m_tile->GetUdnPrev(), QStringLiteral("uuid:cam-1"));
  EXPECT_EQ(TestDevice::s_live, before + 2) << "one copy and `other`";

  // Emptied through the device holder, the copy goes with it.
  m_tile->SetDevice(nullptr);
  EXPECT_EQ(m_tile->GetDevice(), nullptr);
  // Only `other` is counted now.
  EXPECT_EQ(TestDevice::s_live, before + 1);

  // The tile gets a copy once more, so that its destructor has something to free: the count goes
  // from two above the start back to one.
  m_tile->SetNewDevice(&other, false);
  m_tile.reset();
  EXPECT_EQ(TestDevice::s_live, before + 1) << "the tile's end frees its copy";
}

// The local tile leaves the copy operation as the base has it. SetNewDevice() then gets no copy,
// keeps no pointer to the caller's device and takes over no UDN.
TEST_F(MediaWidgetTest, WithoutACopyOperationTheBaseHoldsNoDevice) {
  class BareTile : public ZtPerRequestPlugin<BareTile, IZtMediaWidget> {
   public:
    QString GetPluginName() override { return QStringLiteral("BareTile"); }
    QString GetPluginType() override { return QString(); }
    QString GetPluginSubType() override { return QString(); }
    void InitPlugin() override {}
  } bare;
  TestDevice device(QStringLiteral("uuid:cam-1"));
  bare.SetNewDevice(&device, true);
  EXPECT_EQ(bare.GetDevice(), nullptr);
  EXPECT_TRUE(bare.GetUdn().isEmpty());
  EXPECT_FALSE(bare.HasLiveVideoAccess(&device)) << "no UDN, no access";
}

// Without a login each check has to answer no, and so must the check given no device at all.
TEST_F(MediaWidgetTest, AccessChecksFailClosed) {
  TestDevice device(QStringLiteral("uuid:cam-1"));
  // Nobody is logged in in this process.
  EXPECT_FALSE(m_tile->HasLiveVideoAccess(&device));
  EXPECT_FALSE(m_tile->HasSearchPlaybackAccess(&device));
  EXPECT_FALSE(m_tile->HasAudioAccess(&device));
  EXPECT_FALSE(m_tile->dropHasAccess(&device));
  EXPECT_FALSE(m_tile->HasVideoAccess(nullptr, false));
}

TEST_F(MediaWidgetTest, PreferredQualitiesAreOwnedAndBounded) {
  EXPECT_EQ(m_tile->GetPrefVideoQualityAt(0), nullptr);
  // The tile takes over the pointer: nothing here deletes it, and the getter returns this same
  // object, not a copy.
  auto* first = new CZtVideoQuality();
  first->SetFormat(QStringLiteral("H264"));
  m_tile->AddPrefVideoQuality(first);
  // A null quality takes no place, so the next one lands at index 1 and not at 2.
  m_tile->AddPrefVideoQuality(nullptr);
  // A second object is needed, since each listed pointer is freed on its own; the same pointer
  // added twice would be freed twice.
  m_tile->AddPrefVideoQuality(new CZtVideoQuality(*first));
  EXPECT_EQ(m_tile->GetPrefVideoQualityAt(0), first);
  ASSERT_NE(m_tile->GetPrefVideoQualityAt(1), nullptr);
  EXPECT_EQ(m_tile->GetPrefVideoQualityAt(1)->GetFormat(), QStringLiteral("H264"));
  EXPECT_EQ(m_tile->GetPrefVideoQualityAt(2), nullptr) << "one past the end";
  EXPECT_EQ(m_tile->GetPrefVideoQualityAt(-1), nullptr);
  m_tile->ClearPrefVideoQuality();  // frees them: the sanitizer build reports a leak otherwise
  // The tile has freed the qualities, so `first` must not be used from here on.
  EXPECT_EQ(m_tile->GetPrefVideoQualityAt(0), nullptr);
}

TEST_F(MediaWidgetTest, CurrentFollowsCanBeCurrentAndSlavesAreWeak) {
  m_tile->SetCurrent(true);
  EXPECT_TRUE(m_tile->IsCurrent());
  // Taking the permission away also ends the current state at once, without a SetCurrent(false).
  m_tile->SetCanBeCurrentMediaWidget(0);
  EXPECT_FALSE(m_tile->IsCurrent());
  m_tile->SetCurrent(true);
  EXPECT_FALSE(m_tile->IsCurrent()) << "a tile that cannot be current never becomes it";

  auto slave = std::make_unique<TestTile>();
  TestTile other;
  m_tile->AddSlaveWidget(slave.get());
  // A repeated tile, the tile itself and a null pointer are all left out; the rest stay in the
  // order they were added.
  m_tile->AddSlaveWidget(slave.get());
  m_tile->AddSlaveWidget(m_tile.get());
  m_tile->AddSlaveWidget(nullptr);
  m_tile->AddSlaveWidget(&other);
  EXPECT_EQ(m_tile->GetSlaveWidgetList(), (QList<IZtMediaWidget*>{slave.get(), &other}));
  slave.reset();
  // The destroyed slave has left the list by itself, so the list can be walked without a dead
  // pointer in it.
  EXPECT_EQ(m_tile->GetSlaveWidgetList(), (QList<IZtMediaWidget*>{&other}));

  m_tile->SetUdn(QStringLiteral("a"), true);
  m_tile->SetUdn(QString(), true);
  EXPECT_EQ(m_tile->GetUdnPrev(), QStringLiteral("a"));
  // The UDN goes from "a" to empty to "b". At this last step the one replaced is empty, so "a"
  // stays the previous one.
  m_tile->SetUdn(QStringLiteral("b"), true);
  EXPECT_EQ(m_tile->GetUdnPrev(), QStringLiteral("a")) << "an empty UDN is not remembered";
}

TEST_F(MediaWidgetTest, RecordingLabelShowsIconAndSpeed) {
  using O = CVW_Overlays;
  // The sign of the speed is dropped, since the icon already shows the direction: -2 gives "<<
  // x2". Normal speed and standstill show the icon alone, and without an icon the label is empty
  // whatever the speed.
  const struct {
    O::PLAYBACK_ICON_TYPE icon;
    float speed;
    const char* text;
  } kCases[] = {{O::PLAYBACK_ICON, 1.0F, ">"},
                {O::FASTFOWARD_ICON, 4.0F, ">> x4"},
                {O::REWIND_ICON, -2.0F, "<< x2"},
                {O::PAUSE_ICON, 0.0F, "||"},
                {O::NONE, 3.0F, ""},
                {O::FASTFOWARD_ICON, 0.5F, ">> x0.5"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Overlays()->SetRecordingLabels(c.icon, c.speed);
    EXPECT_EQ(Overlays()->GetLabelText(O::RECORDING_LABEL), QString::fromLatin1(c.text));
  }
  // Here the direction comes from the flag and the icon is chosen from both values: 0 is a pause
  // in either direction, 1 shows no factor, and from there on the factor is added.
  const struct {
    bool forward;
    int speed;
    const char* text;
  } kSpeeds[] = {{true, 0, "||"},    {false, 0, "||"}, {true, 1, ">"},
                 {true, 8, ">> x8"}, {false, 1, "<<"}, {false, 4, "<< x4"}};
  for (const auto& c : kSpeeds) {
    SCOPED_TRACE(c.text);
    Overlays()->UpdateSpeedOverlay(c.forward, c.speed, nullptr);
    EXPECT_EQ(Overlays()->GetLabelText(O::RECORDING_LABEL), QString::fromLatin1(c.text));
  }
}

TEST_F(MediaWidgetTest, PlacesAndFontSizesOutsideTheirRangesAreRefused) {
  const struct {
    int value;
    bool ok;
  } kPlaces[] = {{-1, false}, {0, true}, {1, true}, {4, true}, {5, false}};
  for (const auto& c : kPlaces) {
    SCOPED_TRACE(c.value);
    // Both places are set to a known value before each case, so a refused one is seen to leave it.
    // TOP_RIGHT is 2, which is none of the values tried.
    ASSERT_TRUE(Overlays()->SetDateTimeLoc(MONITOR_CONFIGURATION::TOP_RIGHT));
    ASSERT_TRUE(Overlays()->SetCameraNameLoc(MONITOR_CONFIGURATION::TOP_RIGHT));
    EXPECT_EQ(Overlays()->SetDateTimeLoc(c.value), c.ok);
    EXPECT_EQ(Overlays()->SetCameraNameLoc(c.value), c.ok);
    const int expected = c.ok ? c.value : MONITOR_CONFIGURATION::TOP_RIGHT;
    EXPECT_EQ(Overlays()->GetDateTimeLoc(), expected);
    EXPECT_EQ(Overlays()->GetCameraNameLoc(), expected);
  }
  // Font sizes are base sizes in points; the record's font size of each label scales them.
  const struct {
    int value;
    bool ok;
  } kSizes[] = {{0, false}, {1, true}, {9, true}, {18, true}, {72, true}, {73, false}};
  CRemoteUIMonitorConfig board;
  Overlays()->SetRemoteUIMonitorConfig(&board);
  for (const auto& c : kSizes) {
    SCOPED_TRACE(c.value);
    // The base goes back to 12 in each round; a refused size must leave exactly that.
    ASSERT_TRUE(Overlays()->SetFontSize(12));
    EXPECT_EQ(Overlays()->SetFontSize(c.value), c.ok);
    const int expected = c.ok ? c.value : 12;
    EXPECT_EQ(Overlays()->GetCameraNameLabel().m_font.pointSize(), expected) << "SMALLEST draws at the base";
    board.m_dateTimeFontSize = MONITOR_CONFIGURATION::XLARGE;
    // An extra large label is drawn at 20/8 of the base, rounded to the nearest point: 9 gives
    // (180 + 4) / 8 = 23, and 12 gives 30. The record is written to directly, so the label has to
    // read it at the time of the call.
    EXPECT_EQ(Overlays()->GetDateTimeLabel().m_font.pointSize(), (expected * 20 + 4) / 8);
    board.m_dateTimeFontSize = MONITOR_CONFIGURATION::SMALLEST;
  }
  EXPECT_EQ(board.m_nameFontSize, MONITOR_CONFIGURATION::SMALLEST) << "the record keeps its own sizes";
  // The tile outlives this local record, so the overlays have to let go of it here.
  Overlays()->SetRemoteUIMonitorConfig(nullptr);
}

TEST_F(MediaWidgetTest, TheBoardRecordIsSavedAsItsSectionAndReadBack) {
  zttest::TempDir dir;
  // The folder "Monitors" does not exist yet, so the first save has to create it.
  const QString file = QString::fromStdString(dir.Path()) + QStringLiteral("/Monitors/board.xml");
  CRemoteUIMonitorConfig saved;
  saved.m_nAlertBlinkFreq = 3;
  saved.m_nShowMotion = 1;
  saved.m_nTextColor = 0x123456;
  saved.m_nAlertTextBkgrdColor = 0xFEDCBA;
  saved.m_alertTextLoc = MONITOR_CONFIGURATION::TOP_LEFT;
  saved.m_nameFontSize = MONITOR_CONFIGURATION::XLARGE;
  ASSERT_TRUE(saved.SaveToXML(file, QStringLiteral("RemoteUIMonitorConfig")));
  // The second section is written while the text colour is still 0x123456, and the first one is
  // then saved again with another. Reading both back shows that a save replaces its own section
  // and keeps the neighbour.
  ASSERT_TRUE(saved.SaveToXML(file, QStringLiteral("Other")));
  saved.m_nTextColor = 0x654321;
  ASSERT_TRUE(saved.SaveToXML(file, QStringLiteral("RemoteUIMonitorConfig"))) << "replaces its section";

  CRemoteUIMonitorConfig read;
  read.LoadFromXML(file, QStringLiteral("RemoteUIMonitorConfig"));
  EXPECT_TRUE(read.m_bLoaded);
  EXPECT_EQ(read.m_nAlertBlinkFreq, 3U);
  EXPECT_EQ(read.m_nShowMotion, 1);
  EXPECT_EQ(read.m_nTextColor, 0x654321U);
  EXPECT_EQ(read.m_nAlertTextBkgrdColor, 0xFEDCBAU);
  EXPECT_EQ(read.m_alertTextLoc, MONITOR_CONFIGURATION::TOP_LEFT);
  EXPECT_EQ(read.m_nameFontSize, MONITOR_CONFIGURATION::XLARGE);
  CRemoteUIMonitorConfig other;
  other.LoadFromXML(file, QStringLiteral("Other"));
  EXPECT_EQ(other.m_nTextColor, 0x123456U) << "the other section stays";

  CRemoteUIMonitorConfig missing;
  missing.LoadFromXML(file, QStringLiteral("Missing"));
  // The flag stays false for a section the file does not have, and below for a file that does not
  // exist.
  EXPECT_FALSE(missing.m_bLoaded);
  missing.LoadFromXML(file + QStringLiteral(".none"), QStringLiteral("RemoteUIMonitorConfig"));
  EXPECT_FALSE(missing.m_bLoaded);

  // Places and font sizes out of range, and texts that are no numbers, keep the values.
  using Read = int (*)(const CRemoteUIMonitorConfig&);
  // The lambdas capture nothing and so convert to plain function pointers, which lets each row of
  // the table name the field it looks at.
  const Read place = [](const CRemoteUIMonitorConfig& c) { return static_cast<int>(c.m_timeStampLoc); };
  const Read size = [](const CRemoteUIMonitorConfig& c) { return static_cast<int>(c.m_nameFontSize); };
  const Read colour = [](const CRemoteUIMonitorConfig& c) { return static_cast<int>(c.m_nTextColor); };
  // A refused value is expected to leave what the record held before the load: 2 for the place, 3
  // for the font size and 7 for the colour. Places run from 0 to 4 and font sizes from 1 to 5, so
  // each range is tried at both ends and one step beyond.
  const struct {
    const char* attribute;
    const char* value;
    Read read;
    int expected;
  } kValues[] = {{"timeStampLocation", "-1", place, 2}, {"timeStampLocation", "0", place, 0},
                 {"timeStampLocation", "4", place, 4},  {"timeStampLocation", "5", place, 2},
                 {"nameFontSize", "0", size, 3},        {"nameFontSize", "1", size, 1},
                 {"nameFontSize", "5", size, 5},        {"nameFontSize", "6", size, 3},
                 {"textColor", "red", colour, 7},       {"textColor", "255", colour, 255}};
  for (const auto& v : kValues) {
    SCOPED_TRACE(std::string(v.attribute) + "=" + v.value);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The section is a child element of the root, and its fields are attributes. Only one is
    // written per case, so the others have to keep their values too.
    out.write(QByteArray("<RemoteUIMonitor><S ") + v.attribute + "=\"" + v.value + "\"/></RemoteUIMonitor>");
    out.close();
    CRemoteUIMonitorConfig c;
    c.m_timeStampLoc = MONITOR_CONFIGURATION::TOP_RIGHT;
    c.m_nameFontSize = MONITOR_CONFIGURATION::MEDIUM;
    c.m_nTextColor = 7;
    c.LoadFromXML(file, QStringLiteral("S"));
    // The flag tells that the section was found, not that its values were accepted: it is true for
    // the refused ones as well.
    EXPECT_TRUE(c.m_bLoaded);
    EXPECT_EQ(v.read(c), v.expected);
  }

  // A file that is not XML is neither read nor overwritten.
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write("not xml");
  out.close();
  EXPECT_FALSE(saved.SaveToXML(file, QStringLiteral("RemoteUIMonitorConfig")));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  // The failed save must leave the bytes as they were, so the file's content is compared and not
  // only the result.
  EXPECT_EQ(out.readAll(), QByteArray("not xml"));
}

TEST_F(MediaWidgetTest, TheBoardRecordIsDrawnFromOnceHandedOver) {
  // The top byte is dropped: 0xFF123456 is kept as 0x123456.
  Overlays()->SetOverlayTextColor(0xFF123456U);
  EXPECT_EQ(Overlays()->GetOverlayTextColor(), 0x123456U) << "colours keep 24 bits";
  CRemoteUIMonitorConfig board;
  Overlays()->SetRemoteUIMonitorConfig(&board);
  // White and the bottom left corner are what a fresh record holds; the tile's own colour set
  // above is out of use while the record is there.
  EXPECT_EQ(Overlays()->GetOverlayTextColor(), 0xFFFFFFU);
  EXPECT_EQ(Overlays()->GetDateTimeLoc(), MONITOR_CONFIGURATION::BOTTOM_LEFT);
  // Written straight into the record, without a setter or a second handover; the label's palette
  // is made from the record's present value.
  board.m_nAlertTextColor = 0x00FF00U;
  EXPECT_EQ(Overlays()->GetLabel(CVW_Overlays::ALERT_LABEL).m_palette.color(QPalette::WindowText),
            QColor(0, 255, 0));
  Overlays()->SetOverlayTextBkgroundColor(0x202020U);
  EXPECT_EQ(board.m_nTextBkgrdColor, 0x202020U) << "the setters write into the record";
  Overlays()->SetRemoteUIMonitorConfig(nullptr);
  // The colour set before the handover was kept aside, and the setter used in between went to the
  // record alone.
  EXPECT_EQ(Overlays()->GetOverlayTextColor(), 0x123456U) << "back to the tile's own";
}

TEST_F(MediaWidgetTest, OverlaysEventWithNothingHandedOverChangesNoText) {
  Overlays()->SetCameraLabel(QStringLiteral("Camera 1"));
  // A plain event with the overlays' own number but no text behind it. It counts as handled, yet
  // the label must keep its text and not be emptied.
  QEvent empty(static_cast<QEvent::Type>(CVW_Overlays::kLabelTextEvent));
  EXPECT_TRUE(Overlays()->customEventHandler(&empty));
  EXPECT_EQ(Overlays()->GetLabelText(CVW_Overlays::CAMERA_LABEL), QStringLiteral("Camera 1"));
  QEvent other(QEvent::User);
  // An event of another type, or none, is reported as not handled.
  EXPECT_FALSE(Overlays()->customEventHandler(&other));
  EXPECT_FALSE(Overlays()->customEventHandler(nullptr));
}

TEST_F(MediaWidgetTest, TileShowsItsLabelsAndStampsAtTheirPlaces) {
  TestDevice camera(QStringLiteral("uuid:cam-7"));
  m_tile->SetNewDevice(&camera, true);
  m_tile->setStyleSheet(QStringLiteral("background-color: rgb(40, 60, 90)"));
  m_tile->setAutoFillBackground(true);
  CVW_Overlays* o = Overlays();
  // All five labels are given a text before the picture is taken, because an empty or hidden one
  // has no rectangle to check.
  o->SetCameraLabel(QStringLiteral("Camera 7 Lobby"));
  o->SetDateTimeLabel(QStringLiteral("2026-12-18 15:40:07"));
  o->SetRecordingLabels(CVW_Overlays::FASTFOWARD_ICON, 4.0F);
  o->SetAlertText(QStringLiteral("MOTION"));
  o->SetConnectingMsg(QStringLiteral("Connecting to Camera 7 Lobby"), QStringLiteral("Connecting"));
  o->SetOverlayTextColor(0xFFFF00U);
  o->SetOverlayTextBkgroundColor(0x000080U);
  m_tile->show();

  const QSize tile = m_tile->size();
  // In a corner 0 stands for left or top and 1 for right or bottom. No place is set here, so these
  // are the tile's own defaults.
  const struct {
    CVW_Overlays::LABEL label;
    QPoint corner;  // the corner of the tile the label sits in; (-1, -1) centred
  } kPlaces[] = {{CVW_Overlays::CAMERA_LABEL, {0, 0}},
                 {CVW_Overlays::RECORDING_LABEL, {1, 0}},
                 {CVW_Overlays::DATETIME_LABEL, {0, 1}},
                 {CVW_Overlays::ALERT_LABEL, {1, 1}},
                 {CVW_Overlays::CONNECTING_MSG, {-1, -1}}};
  const QImage picture = m_tile->grab().toImage();
  for (const auto& c : kPlaces) {
    SCOPED_TRACE(c.label);
    const QRect r = o->GetLabelRect(c.label);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_TRUE(QRect(QPoint(0, 0), tile).contains(r));
    if (c.corner.x() < 0) {
      // One pixel of tolerance, because halving a width in whole numbers can put the centre on
      // either side. The centred label is checked across the tile only.
      EXPECT_LE(std::abs(r.center().x() - tile.width() / 2), 1);
    } else {
      // The labels keep a margin of two pixels. QRect::right() is the last column inside, so in a
      // tile 320 wide a label on the right ends at column 317.
      EXPECT_EQ(c.corner.x() == 0 ? r.left() : tile.width() - 1 - r.right(), 2);
      EXPECT_EQ(c.corner.y() == 0 ? r.top() : tile.height() - 1 - r.bottom(), 2);
    }
    // The label's background is drawn in its colour (its first pixel lies outside the text).
    const QColor expected = c.label == CVW_Overlays::ALERT_LABEL ? QColor(255, 255, 255) : QColor(0, 0, 128);
    // The alert label has a background of its own, white here; the colour set above, 0x000080 or
    // (0, 0, 128), applies to the other four.
    EXPECT_EQ(picture.pixelColor(r.topLeft()), expected);
  }
  const QString png = QStringLiteral(ZT_GUI_PNG_DIR "/media-widget-overlays.png");
  // Removed first, so that a failed save cannot leave an earlier run's picture in its place.
  QFile::remove(png);
  EXPECT_TRUE(picture.save(png));

  // A stamp placed nowhere is not drawn; hidden labels draw nothing.
  ASSERT_TRUE(o->SetDateTimeLoc(MONITOR_CONFIGURATION::NONE));
  EXPECT_TRUE(o->GetLabelRect(CVW_Overlays::DATETIME_LABEL).isEmpty());
  o->HideConnectingMsg();
  EXPECT_TRUE(o->GetLabelRect(CVW_Overlays::CONNECTING_MSG).isEmpty());
  // Hiding the message only stops it being drawn; its short text can still be read.
  EXPECT_EQ(o->GetConnectingBriefMsg(), QStringLiteral("Connecting"));
  o->HideVW();
  // With all labels hidden at once, the region they cover together is empty.
  EXPECT_TRUE(o->GetLabelsRegion().isEmpty());
}

}  // namespace
