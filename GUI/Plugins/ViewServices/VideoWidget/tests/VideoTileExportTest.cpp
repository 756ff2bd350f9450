// VideoTileExportTest.cpp: a tile's live and recorded exports against stand-ins of the export manager
// and the workspace (each call giving both back), and the stamps drawn onto its snapshots, checked by
// pixels against the stamping rule.
#include "ExportManagerStub.h"
#include "TileWorkspaceStub.h"
#include "VideoTileFakes.h"
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/GuiEvents.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/Utility.h"
#include "System/ZtTime.h"
#include "ZtTesting/TempDir.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The manager the stand-in forwards to: what it was asked, what it answers, the references held.
class HostExportManager : public ExportManagerStub {
 public:
  // AddRef and Release both add n, so a reference is given back with a negative n: 1 and then -1
  // bring held to 0. Nothing is deleted at 0, since the fixture owns the manager.
  RK_INT32 AddRef(RK_INT32 n) override { return held += n; }
  RK_INT32 Release(RK_INT32 n) override { return held += n; }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  QString GetPluginName() override { return QStringLiteral("ExportManager"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // Notes whether the notices would go to the tile under test or to another object, then gives the
  // answer the test has set, which decides whether the tile counts the export as started.
  EXPORT_STATUS StartLiveExport(COnlineDeviceObj* device, QObject* msgObject) override {
    calls << QStringLiteral("StartLive %1 %2")
                 .arg(device != nullptr ? device->GetUdn() : QStringLiteral("-"))
                 .arg(QLatin1String(msgObject == tile ? "tile" : "other"));
    return answer;
  }
  void StopLiveExport(QObject* msgObject) override {
    calls << QStringLiteral("StopLive %1").arg(QLatin1String(msgObject == tile ? "tile" : "other"));
  }
  // The microseconds are written without padding: At(1000, 5) becomes "1000.5", which is five
  // microseconds past the second and not half a second.
  void StartRecordedExport(COnlineDeviceObj* device, CZtTime& start, CZtTime& end) override {
    int startSeconds = 0;
    int startMicroseconds = 0;
    int endSeconds = 0;
    int endMicroseconds = 0;
    start.GetTimeSecondsMicroseconds(startSeconds, startMicroseconds);
    end.GetTimeSecondsMicroseconds(endSeconds, endMicroseconds);
    calls << QStringLiteral("Recorded %1 %2.%3 %4.%5")
                 .arg(device != nullptr ? device->GetUdn() : QStringLiteral("-"))
                 .arg(startSeconds)
                 .arg(startMicroseconds)
                 .arg(endSeconds)
                 .arg(endMicroseconds);
  }

  RK_INT32 held = 0;
  EXPORT_STATUS answer = EXPORT_STATUS_SUCCESSFUL;
  // Set by the fixture through the tile's QLabel base, so that it is the same QObject address the
  // tile passes as its message object.
  QObject* tile = nullptr;
  QStringList calls;
};

// Records the notices in order; the count of references, held, comes from the base class.
class HostWorkspace : public TileWorkspaceStub {
 public:
  void Exporting(bool starting) override { calls << QStringLiteral("Exporting %1").arg(starting ? 1 : 0); }

  QStringList calls;
};

// Both are null outside a test. SetUp points them at the fixture's members and TearDown clears
// them before those members die; a test may clear g_manager itself to run without a manager.
HostExportManager* g_manager = nullptr;
HostWorkspace* g_workspace = nullptr;

}  // namespace

// C linkage and default visibility let a library loaded at run time find the function in the test
// program by its plain name. It must stay outside the unnamed namespace, which would give it
// internal linkage.
extern "C" __attribute__((visibility("default"))) CExportManager* VideoTileHostExportManager() {
  return g_manager;
}
extern "C" __attribute__((visibility("default"))) CMediaWorkspace* VideoTileHostWorkspace() {
  return g_workspace;
}

namespace {

// A tile whose displayed frame time, in local time, the test sets.
CZtTime At(int seconds, int microseconds) {
  CZtTime time;
  time.SetTimeSecondsMicroseconds(seconds, microseconds);
  return time;
}

class FramedTile : public CVideoWidget {
 public:
  FramedTile() : CVideoWidget(nullptr, nullptr, "VideoWidget_Export", Qt::WindowFlags()) {}
  // Without a frame the caller's time is left untouched and only the result tells.
  bool GetRenderFrameTimeLocal(CZtTime& frameTime) override {
    if (!hasFrame) return false;
    frameTime = frame;
    return true;
  }
  bool hasFrame = false;
  CZtTime frame;
};

class VideoTileExportTest : public ::testing::Test {
 protected:
  // The factory and both global pointers are ready before the tile is made, so the tile can find
  // the manager and the workspace from its constructor on.
  void SetUp() override {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_VIDEOTILE_EXPORT_CATALOGUE)));
    CUtility::SetRunningFlag();
    g_manager = &m_manager;
    g_workspace = &m_workspace;
    m_camera.reset(tile_test::MakeCamera(QStringLiteral("uuid:export-cam")));
    m_tile = std::make_unique<FramedTile>();
    // Must follow the creation of the tile; until then each message object would be recorded as
    // "other".
    m_manager.tile = static_cast<QLabel*>(m_tile.get());
  }
  // The order counts. The tile is destroyed while the manager and the workspace can still be
  // reached, since it may yet call them; only then are the held counts final. The pointers are
  // cleared next, and the plug-ins are unloaded last, when no tile uses them.
  void TearDown() override {
    m_tile.reset();
    EXPECT_EQ(m_manager.held, 0) << "every call gave the export manager back";
    EXPECT_EQ(m_workspace.held, 0) << "every call gave the workspace back";
    g_manager = nullptr;
    g_workspace = nullptr;
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  // Names the base class's version on purpose: the tile's own SetNewDevice would start connecting
  // to the camera. m_camera stays the fixture's.
  void Bind() { m_tile->IZtMediaWidget::SetNewDevice(m_camera.get(), false); }
  CVW_Export& Export() { return m_tile->Export(); }
  // The log ring is shared by the whole process, so a test notes its size first and looks only at
  // the entries after it; with none added the result is empty.
  static QStringList LogSince(int before) {
    const QStringList ring = CMsgLogger::Instance()->Ring();
    return ring.mid(before);
  }

  // Declared before the tile, and so destroyed after it even if TearDown did not run to its end.
  HostExportManager m_manager;
  HostWorkspace m_workspace;
  std::unique_ptr<COnlineDeviceObj> m_camera;
  std::unique_ptr<FramedTile> m_tile;
};

TEST_F(VideoTileExportTest, ALiveExportStartsTellsTheWorkspaceAndStopsOnToggleOrOnItsEnd) {
  Bind();
  Export().ExportSlot(true);
  EXPECT_TRUE(m_tile->GetExportingFlag());
  EXPECT_EQ(m_manager.calls, QStringList{QStringLiteral("StartLive uuid:export-cam tile")});
  EXPECT_EQ(m_workspace.calls, QStringList{QStringLiteral("Exporting 1")});

  // Toggling on again stops the running export before the new one starts.
  m_manager.calls.clear();
  m_workspace.calls.clear();
  // Asked for while an export runs, so a stop must come first: the workspace hears 0 and then 1,
  // and never two starts in a row.
  Export().ExportSlot(true);
  EXPECT_EQ(m_manager.calls,
            (QStringList{QStringLiteral("StopLive tile"), QStringLiteral("StartLive uuid:export-cam tile")}));
  EXPECT_EQ(m_workspace.calls, (QStringList{QStringLiteral("Exporting 0"), QStringLiteral("Exporting 1")}));

  // The manager's end notice stops it.
  m_manager.calls.clear();
  m_workspace.calls.clear();
  // Handed straight to the handler and not posted, so it may live on the stack; its type is all it
  // carries.
  QEvent ended(static_cast<QEvent::Type>(ZtGuiEvent::kExportUpdate));
  Export().customEventHandler(&ended);
  EXPECT_FALSE(m_tile->GetExportingFlag());
  EXPECT_EQ(m_manager.calls, QStringList{QStringLiteral("StopLive tile")});
  EXPECT_EQ(m_workspace.calls, QStringList{QStringLiteral("Exporting 0")});

  // Off when nothing runs asks nothing.
  m_manager.calls.clear();
  Export().ExportSlot(false);
  EXPECT_TRUE(m_manager.calls.isEmpty());

  // Started directly while one runs, the running one is stopped first.
  Export().StartExport(0);
  // Drops what the first start recorded, leaving only the stop and start of the second.
  m_manager.calls.clear();
  m_workspace.calls.clear();
  Export().StartExport(0);
  EXPECT_EQ(m_manager.calls,
            (QStringList{QStringLiteral("StopLive tile"), QStringLiteral("StartLive uuid:export-cam tile")}));
  EXPECT_EQ(m_workspace.calls, (QStringList{QStringLiteral("Exporting 0"), QStringLiteral("Exporting 1")}));
  // Ends the running export here, so the tile is not destroyed in the middle of one.
  Export().StopExport(0);
}

TEST_F(VideoTileExportTest, ARefusedLiveExportStartsNothingAndTooManySaysTheMaximum) {
  Bind();
  // An unusual maximum, so that the "5" looked for in the message can only come from this
  // preference.
  CDataStore::Instance()->GetPreferences()->SetMaxLiveExport(5);
  struct Case {
    int answer;
    bool logged;
  };
  // Three refusals, of which only too many exports is explained to the operator; the plain failure
  // and an answer of 0 stay silent. In each case the workspace must hear nothing, as no export
  // ever began.
  for (const Case c : {Case{EXPORT_STATUS_FAILED_TOO_MANY_EXPORTS, true}, Case{EXPORT_STATUS_FAILED, false},
                       Case{0, false}}) {
    SCOPED_TRACE(c.answer);
    m_manager.answer = static_cast<EXPORT_STATUS>(c.answer);
    m_workspace.calls.clear();
    const int before = static_cast<int>(CMsgLogger::Instance()->Ring().size());
    Export().ExportSlot(true);
    EXPECT_FALSE(m_tile->GetExportingFlag());
    EXPECT_TRUE(m_workspace.calls.isEmpty()) << qPrintable(m_workspace.calls.join(QLatin1Char(',')));
    const QStringList log = LogSince(before);
    if (c.logged) {
      ASSERT_EQ(log.size(), 1) << qPrintable(log.join(QLatin1Char('\n')));
      // arg() writes the id in decimal, so the text looked for is msgId(285292734).
      EXPECT_TRUE(log[0].contains(QStringLiteral("msgId(%1)").arg(0x110138BE))) << qPrintable(log[0]);
      EXPECT_TRUE(log[0].contains(QLatin1String("P1(\"5\")"))) << "the maximum: " << qPrintable(log[0]);
    } else {
      EXPECT_TRUE(log.isEmpty()) << qPrintable(log.join(QLatin1Char('\n')));
    }
  }
  // The preferences belong to the singleton data store and outlast this test, so the maximum is
  // put back.
  CDataStore::Instance()->GetPreferences()->SetMaxLiveExport(2);
}

TEST_F(VideoTileExportTest, WithoutADeviceOrAManagerNothingStarts) {
  Export().ExportSlot(true);
  EXPECT_FALSE(m_tile->GetExportingFlag());
  EXPECT_TRUE(m_manager.calls.isEmpty());
  Bind();
  // The exported function now returns null. TearDown still checks m_manager itself, so a reference
  // left over would be noticed all the same.
  g_manager = nullptr;
  Export().ExportSlot(true);
  EXPECT_FALSE(m_tile->GetExportingFlag());
  EXPECT_TRUE(m_workspace.calls.isEmpty());
}

// A plug-in under the manager's or the workspace's name that is of neither interface is given back
// and taken as missing: no export starts without the manager; without the workspace it runs unshown.
TEST_F(VideoTileExportTest, APluginOfAnotherClassUnderTheManagersOrWorkspacesNameIsTakenAsMissing) {
  Bind();
  const struct {
    const char* name;
    bool exporting;
  } kCases[] = {{"ExportManager", false}, {"MediaWorkspace", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Lives for one pass of the loop; its destructor withdraws it, so the second pass has the
    // proper manager again.
    tile_test::ForeignPlugin foreign(c.name);
    m_manager.calls.clear();
    Export().ExportSlot(true);
    EXPECT_EQ(m_tile->GetExportingFlag(), c.exporting);
    EXPECT_EQ(m_manager.calls.isEmpty(), !c.exporting) << qPrintable(m_manager.calls.join(QLatin1Char(',')));
    // Empty in both cases for different reasons: without a manager no export begins, and without a
    // workspace there is nobody to tell.
    EXPECT_TRUE(m_workspace.calls.isEmpty()) << qPrintable(m_workspace.calls.join(QLatin1Char(',')));
    Export().ExportSlot(false);
    EXPECT_FALSE(m_tile->GetExportingFlag());
    EXPECT_GT(foreign.handedOut, 0);
    // The one reference left is the plug-in's own; a higher count would mean the tile kept one it
    // could not use.
    EXPECT_EQ(foreign.RefCnt(), 1) << "every plug-in handed out was given back";
  }
}

TEST_F(VideoTileExportTest, ARecordedExportGoesOutInTimeOrderBetweenItsMarks) {
  Bind();
  // Playback mode turns the same slot into a pair of marks: on notes the time of the displayed
  // frame, off sends the span between both marks to the manager.
  CVideoWidgetTestAccess::MetaData(m_tile.get()).SetPlaybackMode(true);
  struct Case {
    const char* name;
    CZtTime start;
    CZtTime end;
    const char* expected;
  };
  // The earlier mark must go out first. Marks at 1060.0 and then 1000.5 are swapped, and 1000.9
  // followed by 1000.2 shows that the microseconds decide when the seconds are equal.
  const Case cases[] = {
      {"forwards", At(1000, 5), At(1060, 0), "Recorded uuid:export-cam 1000.5 1060.0"},
      {"played backwards", At(1060, 0), At(1000, 5), "Recorded uuid:export-cam 1000.5 1060.0"},
      {"same second, later part first", At(1000, 9), At(1000, 2), "Recorded uuid:export-cam 1000.2 1000.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_manager.calls.clear();
    m_workspace.calls.clear();
    m_tile->hasFrame = true;
    m_tile->frame = c.start;
    Export().ExportSlot(true);
    EXPECT_TRUE(m_tile->GetExportingFlag());
    EXPECT_TRUE(m_manager.calls.isEmpty()) << "the start is only marked";
    // The displayed frame moves on between the two calls, as it does while a recording plays; its
    // time when the slot is switched off is the second mark.
    m_tile->frame = c.end;
    Export().ExportSlot(false);
    EXPECT_FALSE(m_tile->GetExportingFlag());
    EXPECT_EQ(m_manager.calls, QStringList{QString::fromLatin1(c.expected)});
    EXPECT_EQ(m_workspace.calls, (QStringList{QStringLiteral("Exporting 1"), QStringLiteral("Exporting 0")}));
  }

  // Without a frame time there is no start mark.
  m_tile->hasFrame = false;
  m_workspace.calls.clear();
  Export().ExportSlot(true);
  EXPECT_FALSE(m_tile->GetExportingFlag());
  EXPECT_TRUE(m_workspace.calls.isEmpty());
}

TEST_F(VideoTileExportTest, ATileBeingDestroyedStopsItsExportWithoutTheWorkspaceOrARecordedExport) {
  Bind();
  CVideoWidgetTestAccess::MetaData(m_tile.get()).SetPlaybackMode(true);
  m_tile->hasFrame = true;
  m_tile->frame = At(1000, 0);
  Export().ExportSlot(true);
  ASSERT_TRUE(m_tile->GetExportingFlag());
  m_workspace.calls.clear();
  // Set by hand to put the living tile into the state it has during its destruction.
  CVideoWidgetTestAccess::MetaData(m_tile.get()).SetDestructorFlag(true);
  Export().StopExport(1);
  EXPECT_FALSE(m_tile->GetExportingFlag());
  // The span is dropped: a recorded export exists only as marks until it is stopped, so there is
  // nothing at the manager to end.
  EXPECT_TRUE(m_manager.calls.isEmpty());
  EXPECT_TRUE(m_workspace.calls.isEmpty());
  // The tile lives on and is used again below, so it must not go on behaving as one being
  // destroyed.
  CVideoWidgetTestAccess::MetaData(m_tile.get()).SetDestructorFlag(false);

  // A live one is still stopped at the manager.
  CVideoWidgetTestAccess::MetaData(m_tile.get()).SetPlaybackMode(false);
  Export().ExportSlot(true);
  ASSERT_TRUE(m_tile->GetExportingFlag());
  m_manager.calls.clear();
  m_workspace.calls.clear();
  CVideoWidgetTestAccess::MetaData(m_tile.get()).SetDestructorFlag(true);
  Export().StopExport(1);
  // A live export already runs at the manager, which would go on with a message object that is
  // about to vanish; so this stop must go out even now.
  EXPECT_EQ(m_manager.calls, QStringList{QStringLiteral("StopLive tile")});
  EXPECT_TRUE(m_workspace.calls.isEmpty());
  CVideoWidgetTestAccess::MetaData(m_tile.get()).SetDestructorFlag(false);
}

// ---- Stamps ----

constexpr QRgb kBackground = 0xFF336699;

// The stamp as the rule places it: the name first, the date over it, each a black shadow one pixel
// down and right under the text's colour; y is the baseline.
QImage Expected(int w, int h, const QFont& labelFont, const QColor& colour, const QString& name,
                const QString& date, int nameLoc, int dateLoc, int* pointSize) {
  QFont font = labelFont;
  // Widened before the multiplication, so a large picture cannot overflow int.
  const long long pixels = static_cast<long long>(w) * h;
  if (pixels > 2000000)
    font.setPointSize(14);
  else if (pixels > 900000)
    font.setPointSize(12);
  // Read after the size was chosen, because the positions use it as well: the point size serves as
  // the height of a line in pixels.
  const int p = font.pointSize();
  *pointSize = p;
  const QFontMetrics metrics(font);
  // 1 is top left, 2 top right, 3 bottom left, 4 bottom right, and any other value falls to the
  // top left. At 14 points in a picture 1080 high, the baseline is 19 at the top and 1075 at the
  // bottom; a right-hand text ends 5 pixels from the edge.
  const auto place = [&](int loc, const QString& text, int* x, int* y) {
    *x = 5;
    *y = p + 5;
    if (loc == 2 || loc == 4) *x = w - metrics.horizontalAdvance(text) - 5;
    if (loc == 3 || loc == 4) *y = h - 5;
  };
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kBackground);
  QPainter painter(&image);
  painter.setFont(font);
  int x = 0;
  int y = 0;
  place(nameLoc, name, &x, &y);
  // Both in one bottom corner: the name moves up a line, at 14 points from 1075 to 1056, and the
  // date keeps the corner.
  if (nameLoc == dateLoc && nameLoc >= 3) y -= p + 5;
  painter.setPen(Qt::black);
  // The shadow goes first so that the text covers it where they overlap; the other order would
  // change pixels.
  painter.drawText(x + 1, y + 1, name);
  painter.setPen(colour);
  painter.drawText(x, y, name);
  place(dateLoc, date, &x, &y);
  // Both in one top corner: here the date moves, at 12 points from 17 down to 34. So the name is
  // above the date at the top and at the bottom alike.
  if (nameLoc == dateLoc && (dateLoc == 1 || dateLoc == 2)) y += p + 5;
  painter.setPen(Qt::black);
  painter.drawText(x + 1, y + 1, date);
  painter.setPen(colour);
  painter.drawText(x, y, date);
  return image;
}

// The rows of `image` that hold a pixel other than the background.
QPair<int, int> InkRows(const QImage& image) {
  // Both stay -1 when the image holds nothing but background, which the caller checks first.
  int first = -1;
  int last = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // The plain comparison works because RGB32 pixels carry 0xFF in their top byte, as
      // kBackground does.
      if (row[x] != kBackground) {
        if (first < 0) first = y;
        last = y;
        // One pixel is enough to count the row; the loop over the rows goes on, so last ends at
        // the lowest one.
        break;
      }
    }
  }
  return {first, last};
}

TEST_F(VideoTileExportTest, SnapshotsAreStampedAtTheConfiguredCornersInTheSizeOfThePicture) {
  CVW_Overlays* overlays = m_tile->GetOverlays();
  overlays->SetCameraLabel(QStringLiteral("Lobby East"));
  overlays->SetDateTimeLabel(QStringLiteral("2026-12-21 01:02:03"));
  overlays->SetOverlayTextColor(0xFFFF00);
  const CVW_Overlay nameLabel = overlays->GetCameraNameLabel();
  const QColor colour = nameLabel.m_palette.color(QPalette::WindowText);
  // With black text the shadow could not be told from the letters, and the count of shadowed
  // pixels below would prove nothing.
  ASSERT_NE(colour.rgb(), QColor(Qt::black).rgb());

  struct Case {
    int w, h;
    int nameLoc, dateLoc;
    int points;  // 0: the label's own
  };
  // Both limits are exclusive: exactly 2 000 000 pixels still gives 12 points and exactly 900 000
  // still the label's own size. The places cover separate corners, shared ones at the top and
  // bottom, and the value 0.
  const Case cases[] = {
      {1920, 1080, 1, 4, 14},  // 2 073 600 pixels
      {1920, 1080, 3, 3, 14},  // both bottom left: the name one line above the date
      {2000, 1000, 4, 4, 12},  // exactly 2 000 000 pixels; both bottom right
      {1280, 720, 2, 2, 12},   // 921 600 pixels; both top right: the date one line below the name
      {1280, 720, 0, 3, 12},   // NONE is drawn at the top left
      {720, 576, 4, 1, 0},    {1000, 900, 1, 1, 0},  // exactly 900 000 pixels: the label's own size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " name " << c.nameLoc << " date " << c.dateLoc);
    ASSERT_TRUE(overlays->SetCameraNameLoc(c.nameLoc));
    ASSERT_TRUE(overlays->SetDateTimeLoc(c.dateLoc));
    QImage image(c.w, c.h, QImage::Format_RGB32);
    image.fill(kBackground);
    m_tile->DrawTextOnSnapshot(&image);
    int p = 0;
    const QImage expected =
        Expected(c.w, c.h, overlays->GetCameraNameLabel().m_font, colour, QStringLiteral("Lobby East"),
                 QStringLiteral("2026-12-21 01:02:03"), c.nameLoc, c.dateLoc, &p);
    // Checks the expected picture's own size against the table, so an error in the helper cannot
    // pass by matching the tile.
    EXPECT_EQ(p, c.points != 0 ? c.points : nameLabel.m_font.pointSize());
    int differing = 0;
    QPoint firstDiff(-1, -1);
    // Every pixel is compared, which also catches stray drawing away from the texts. The count and
    // the first position tell a shifted text from a small difference.
    for (int yy = 0; yy < c.h; ++yy)
      for (int xx = 0; xx < c.w; ++xx)
        if (image.pixel(xx, yy) != expected.pixel(xx, yy)) {
          if (differing == 0) firstDiff = QPoint(xx, yy);
          ++differing;
        }
    EXPECT_EQ(differing, 0) << "first at " << firstDiff.x() << "," << firstDiff.y();
    // Something was drawn, and it is where the corners say.
    const QPair<int, int> rows = InkRows(image);
    ASSERT_GE(rows.first, 0);
    // 0 counts as top, since it is drawn at the top left.
    const bool anyTop = c.nameLoc <= 2 || c.dateLoc <= 2;
    const bool anyBottom = c.nameLoc >= 3 || c.dateLoc >= 3;
    if (anyTop) {
      // The upper baseline is at p + 5, so ink must begin at or above it: before row 20 at 14
      // points.
      EXPECT_LT(rows.first, p + 6);
    }
    if (anyBottom) {
      // The lower baseline is h - 5, so in a picture 1080 high the last ink must be below row
      // 1072.
      EXPECT_GT(rows.second, c.h - 8);
    }
    if (!anyBottom) {
      EXPECT_LT(rows.second, c.h / 2);
    }
  }
  // The shadow is opaque black one pixel down and right of the text.
  ASSERT_TRUE(overlays->SetCameraNameLoc(1));
  ASSERT_TRUE(overlays->SetDateTimeLoc(4));
  QImage image(1920, 1080, QImage::Format_RGB32);
  image.fill(kBackground);
  m_tile->DrawTextOnSnapshot(&image);
  int shadowUnderText = 0;
  // At 14 points the name's baseline is 19, so the top left 400 by 40 pixels are enough; the date
  // is in the opposite corner and adds nothing here.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 400; ++x)
      if (image.pixel(x, y) == colour.rgb() && image.pixel(x + 1, y + 1) == QColor(Qt::black).rgb())
        ++shadowUnderText;
  // Any match will do, as the number depends on the font's shapes.
  EXPECT_GT(shadowUnderText, 0);

  // Nothing to stamp: no crash, nothing drawn.
  m_tile->DrawTextOnSnapshot(nullptr);
  QImage empty;
  m_tile->DrawTextOnSnapshot(&empty);
  // A null image must come back null, not given a size or replaced.
  EXPECT_TRUE(empty.isNull());
}

// The real export manager takes the tile's calls by their slots: it starts no live export yet, and
// it refuses a recorded one of a camera the operator may not play back (here nobody is logged on).
TEST_F(VideoTileExportTest, TheRealManagerRefusesWhatItMayNotExport) {
  zttest::TempDir dir("tilerealexport");
  ASSERT_FALSE(dir.Path().empty());
  const std::string catalogue = dir.Write(
      "GuiCatalogue.xml",
      "<?xml version=\"1.0\"?>\n<GuiCatalogue>\n"
      " <Plugin name=\"ExportManager\" type=\"ViewService\" library=\"libExportManager.so\"/>\n"
      " <Plugin name=\"MediaWorkspace\" type=\"Workspace\" library=\"libVideoTileExportWorkspace.so\"/>\n"
      "</GuiCatalogue>\n");
  // SetUp has already loaded the tests' catalogue; it must go first so that the name ExportManager
  // leads to the real library. The workspace remains the tests' own.
  CFactory::Instance()->UnloadAll();
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QString::fromStdString(catalogue)));
  Bind();
  Export().ExportSlot(true);
  EXPECT_FALSE(m_tile->GetExportingFlag()) << "no live export runs through the manager yet";
  EXPECT_TRUE(m_manager.calls.isEmpty()) << "the stand-in is not asked";

  CVideoWidgetTestAccess::MetaData(m_tile.get()).SetPlaybackMode(true);
  m_tile->hasFrame = true;
  m_tile->frame = At(1000, 0);
  Export().ExportSlot(true);
  // The start is accepted because it only sets a mark; the manager is asked, and can refuse, when
  // the slot is switched off.
  ASSERT_TRUE(m_tile->GetExportingFlag());
  m_tile->frame = At(1060, 0);
  const int before = static_cast<int>(CMsgLogger::Instance()->Ring().size());
  Export().ExportSlot(false);
  // The refusal does not leave the tile exporting: its flag falls with the stop, whatever the
  // manager makes of the request.
  EXPECT_FALSE(m_tile->GetExportingFlag());
  const QStringList logged = LogSince(before);
  EXPECT_TRUE(logged.join(QLatin1Char('\n')).contains(QLatin1String("uuid:export-cam refused")))
      << logged.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(m_manager.calls.isEmpty());
}

}  // namespace
