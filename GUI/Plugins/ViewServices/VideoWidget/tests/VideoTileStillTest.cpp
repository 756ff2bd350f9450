// VideoTileStillTest.cpp: the current tile's frame saved as a still under a temporary export root,
// the drive mounted through the scripted options plug-in and unmounted on every path; the name's
// characters and the path's containment; the picture a paused tile keeps.
#include "StillTileFixture.h"
#include "VideoTileFakes.h"
#include "VideoWidget.h"
#include "VideoWidgetStill.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/UserSettings.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// This is what GuiFixtureDrive answers to "mount": 1 mounts the drive, 0 refuses it. SetUp puts it
// back to 1, so one test's refusal doesn't reach the next.
int g_mountAnswer = 1;

// A drive with plenty left.
int RoomyDrive(const char* /*path*/, struct statvfs* out) {
  *out = {};
  // 4096 bytes times 2^20 blocks is 4 GiB free, far above the largest frame used here, so with
  // this probe a failed write cannot be taken for a full drive.
  out->f_bsize = 4096;
  out->f_bfree = 1U << 20;
  return 0;
}
// One with the blocks a case sets left.
fsblkcnt_t g_freeBlocks = 0;
// The count is read when the probe is called, so a case has to set g_freeBlocks before it
// captures. The probe is a plain function pointer and cannot carry the number itself.
int CountedDrive(const char* /*path*/, struct statvfs* out) {
  *out = {};
  out->f_bsize = 4096;
  out->f_bfree = g_freeBlocks;
  return 0;
}

}  // namespace

// The scripted options plug-in's drive: it has a listener, and mounts as the test says.
extern "C" __attribute__((visibility("default"))) int GuiFixtureDrive(const char* what) {
  // Mounting is answered first because a test can change it. Words other than "mount" and
  // "listener", "unmount" among them, get 0.
  if (std::strcmp(what, "mount") == 0) return g_mountAnswer;
  return std::strcmp(what, "listener") == 0 ? 1 : 0;
}

namespace {

using still_fixture::FrameStream;
using still_fixture::kFrameTime;
using still_fixture::kNameAttribute;
using still_fixture::SetFrameTime;

// Each test gets a fresh drive directory and one current tile, "Lobby 2", fed by m_stream. The
// stream and the cell are declared before the tiles, so they outlive them even when TearDown has
// not reset the tiles.
class VideoTileStillTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, because every later SetUp loads the catalogue from this directory. A local one would
    // be deleted when this function returns.
    static zttest::TempDir dir("zt-still-catalogue");
    s_catalogue =
        QString::fromStdString(dir.Write("Private/GuiCatalogue.xml", still_fixture::kOptionsCatalogue));
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    CUtility::SetRunningFlag();
  }

  // The export root, the free space probe, both format settings and the current tile are
  // process-wide, so each is set here and not inherited from the test before. The tile is made
  // only after the factory has loaded the catalogue.
  void SetUp() override {
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(s_catalogue));
    g_mountAnswer = 1;
    m_root = QString::fromStdString(m_drive.Path());
    tile_still::SetExportRootForTests(m_root);
    tile_still::SetFreeSpaceProbeForTests(&RoomyDrive);
    // With both the user's and the console's format empty the extension is PNG, which the file
    // names expected below rely on.
    CDataStore::Instance()->GetPreferences()->SetImageExportFormat(QString());
    CUserSettings::SetAppPreference(QStringLiteral("ImageExportFormat"), QString());
    m_tile = MakeTile("VideoWidget_Cell0", QStringLiteral("Lobby 2"), &m_stream);
    m_stream.controller.frame = Frame(Qt::green);
    CDataStore::Instance()->SetCurrentMediaWidget(m_tile.get());
    // Events left from the set-up are thrown away, so the first DriveCalls of a test sees only its
    // own mounts and unmounts.
    GuiTestHost::TakeEvents();
  }

  // Order matters: the data store lets go of the current tile before it is destroyed, the tiles
  // are detached from the borrowed stream, and the plug-ins are unloaded only once no tile is
  // left.
  void TearDown() override {
    CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
    for (CVideoWidget* tile : {m_tile.get(), m_other.get()}) {
      // m_other exists only in some tests, and m_tile is null if SetUp stopped early.
      if (tile != nullptr) CVideoWidgetTestAccess::Detach(tile);
    }
    m_other.reset();
    m_tile.reset();
    // Counted after both tiles are gone, so a reference that a tile drops only in its destructor
    // counts as given back too.
    EXPECT_EQ(m_stream.controller.refs, 0) << "every controller reference given back";
    tile_still::SetExportRootForTests(QString());
    tile_still::SetFreeSpaceProbeForTests(nullptr);
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }

  // One flat colour, so that a single pixel tells which frame was saved or shown.
  static QImage Frame(Qt::GlobalColor colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image;
  }

  // A tile showing a camera of `name`, connected, with a frame time, and `stream` when given.
  std::unique_ptr<CVideoWidget> MakeTile(const char* objectName, const QString& name, FrameStream* stream) {
    // All tiles made here share one camera id and one cell; they differ in object name, camera
    // name and stream.
    return still_fixture::MakeTile(&m_cell, objectName, QStringLiteral("uuid:still-camera"), name, stream);
  }

  // The drive's mount and unmount calls since the last look.
  static QStringList DriveCalls() {
    QStringList calls;
    // Taking the events empties the queue, so each call reports only what happened since the last
    // one. Events that do not concern the drive are dropped with it.
    for (const QString& e : GuiTestHost::TakeEvents()) {
      if (e.startsWith(QLatin1String("drive:"))) calls << e;
    }
    return calls;
  }

  // The files now in `dir` of the drive, by name.
  QStringList Files(const QString& dir = QStringLiteral("Images")) const {
    // Directories are listed as well, so one that blocks a file name is counted. A directory that
    // does not exist gives an empty list.
    return QDir(m_root + QLatin1Char('/') + dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  }

  // The counter's next value as the name will carry it.
  QString NextCount() {
    // Asking for a name uses up a counter value: if this one ends in 007, the next capture gets
    // 008, and after 999 comes 000. Call it directly before the capture, since any name made in
    // between shifts the number, and only while the current tile can give a name.
    const QString name = m_tile->createCaptureBaseFileName();
    return QStringLiteral("%1").arg((name.right(3).toInt() + 1) % 1000, 3, 10, QLatin1Char('0'));
  }

  static QString s_catalogue;
  zttest::TempDir m_drive{"zt-still-drive"};
  QString m_root;
  QFrame m_cell;
  FrameStream m_stream;
  std::unique_ptr<CVideoWidget> m_tile;
  std::unique_ptr<CVideoWidget> m_other;
};

QString VideoTileStillTest::s_catalogue;

// Compared as a whole list, so a second mount, a missing unmount or the wrong order fails the
// test.
const QStringList kMountedOnce = {QStringLiteral("drive:mount"), QStringLiteral("drive:unmount")};

TEST(VideoTileStillNameTest, EveryCharacterOutsideTheKeptSetBecomesOneUnderscore) {
  // Characters count, not bytes: the two bytes of "\xc3\xa9" become one underscore, and so does
  // the four-byte emoji, though QString stores it as two units. Neighbours are not merged:
  // "../x/y" gives two underscores for the dots and one for the slash, hence "___x_y".
  const struct {
    const char* name;  // UTF-8
    const char* sanitised;
  } kCases[] = {
      {"Lobby 2", "Lobby_2"},
      {"a.b-c:d", "a_b_c_d"},
      {"../x/y", "___x_y"},
      {"..\\x\\y", "___x_y"},
      {"tab\there", "tab_here"},
      {"nl\nend", "nl_end"},
      {"del\x7f", "del_"},
      {"caf\xc3\xa9", "caf_"},
      {"smile \xf0\x9f\x98\x80!", "smile__!"},
      {"Keep_~!()[]{}+=,;@#$%&'", "Keep_~!()[]{}+=,;@#$%&'"},
      {"AZaz09", "AZaz09"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(tile_still::SanitisedName(QString::fromUtf8(c.name)), QString::fromUtf8(c.sanitised)) << c.name;
  }
}

TEST(VideoTileStillPathTest, APathStaysOneNameBelowItsDirectoryOnTheDrive) {
  zttest::TempDir base("zt-still-paths");
  const QString b = QString::fromStdString(base.Path());
  const QString root = b + QStringLiteral("/root/");
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("Images")));
  // "rootx" begins with the same letters as "root", so a comparison of text that ignores where a
  // directory name ends would accept it.
  ASSERT_TRUE(QDir().mkpath(b + QStringLiteral("/rootx/Images")));
  ASSERT_TRUE(QDir().mkpath(b + QStringLiteral("/outside")));
  // As text, a path through "Linked" lies below the root; only resolving the link shows that it
  // leads to "outside".
  ASSERT_EQ(symlink((b + QStringLiteral("/outside")).toUtf8().constData(),
                    (root + QStringLiteral("Linked")).toUtf8().constData()),
            0);
  // The link's target is never created. A check that follows the link finds no file there, yet
  // writing through it would create one outside the root.
  ASSERT_EQ(symlink((b + QStringLiteral("/outside/planted")).toUtf8().constData(),
                    (root + QStringLiteral("Images/planted.PNG")).toUtf8().constData()),
            0);
  const QString images = root + QStringLiteral("Images/");
  const struct {
    QString dir;
    QString path;
    bool inside;
  } kCases[] = {
      {images, images + QStringLiteral("a.PNG"), true},
      {root, root + QStringLiteral("a.PNG"), true},
      {images, images + QStringLiteral("../a.PNG"), false},
      {images, images + QStringLiteral("sub/a.PNG"), false},
      {images, images + QStringLiteral(".."), false},
      {images, images, false},
      {images, images + QStringLiteral("planted.PNG"), false},
      {root + QStringLiteral("Linked/"), root + QStringLiteral("Linked/a.PNG"), false},
      {b + QStringLiteral("/rootx/Images/"), b + QStringLiteral("/rootx/Images/a.PNG"), false},
      {root + QStringLiteral("Missing/"), root + QStringLiteral("Missing/a.PNG"), false},
  };
  // Only a plain name directly in an existing directory at or below the root is accepted. A
  // subdirectory, "..", the directory itself and a missing directory are all refused.
  for (const auto& c : kCases) {
    EXPECT_EQ(tile_still::StaysInside(root, c.dir, c.path), c.inside) << c.path.toStdString();
  }
}

TEST_F(VideoTileStillTest, TheNameIsTheCurrentTilesCameraAndFrameTimeWithAWrappingCounter) {
  // Another tile asks: the name is still the current tile's.
  m_other = MakeTile("VideoWidget_Cell1", QStringLiteral("Gate"), nullptr);
  // Asked of the "Gate" tile, which is not the current one. The loop below goes on from this
  // number through m_tile, so it also shows that the tiles share one counter.
  const QString first = m_other->createCaptureBaseFileName();
  ASSERT_TRUE(first.startsWith(QLatin1String("Lobby_2__UTC_2009_01_02T03_04_05_"))) << first.toStdString();
  // Only the length is compared, because the counter's value depends on how many names were made
  // earlier; 007 just stands for three digits.
  ASSERT_EQ(first.size(), QStringLiteral("Lobby_2__UTC_2009_01_02T03_04_05_007").size());
  // Names made in the same second differ by one, and 999 is followed by 000.
  int previous = first.right(3).toInt();
  bool wrapped = false;
  // A thousand steps reach the wrap from any start: from 000 the last step goes from 999 to 000,
  // from 007 it comes at step 993. The loop stops there, so previous is then 0.
  for (int i = 0; i < 1000 && !wrapped; ++i) {
    const int next = m_tile->createCaptureBaseFileName().right(3).toInt();
    ASSERT_EQ(next, (previous + 1) % 1000);
    wrapped = previous == 999;
    previous = next;
  }
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(previous, 0);
}

TEST_F(VideoTileStillTest, NoNameWithoutACurrentTileADeviceOrAFrameTime) {
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  EXPECT_TRUE(m_tile->createCaptureBaseFileName().isEmpty());
  // Built directly and not through MakeTile, so this tile has no device.
  m_other = std::make_unique<CVideoWidget>(nullptr, &m_cell, "VideoWidget_Cell1", Qt::WindowFlags());
  CDataStore::Instance()->SetCurrentMediaWidget(m_other.get());
  EXPECT_TRUE(m_tile->createCaptureBaseFileName().isEmpty()) << "no device";
  m_other = MakeTile("VideoWidget_Cell1", QStringLiteral("Gate"), nullptr);
  // The camera is there this time, so the missing frame time is the only reason for the empty
  // name.
  SetFrameTime(m_other.get(), 0);
  CDataStore::Instance()->SetCurrentMediaWidget(m_other.get());
  EXPECT_TRUE(m_tile->createCaptureBaseFileName().isEmpty()) << "no frame time above 0";
}

TEST_F(VideoTileStillTest, ARecordingIsNamedAfterTheCameraItWasRecordedFrom) {
  std::unique_ptr<COnlineDeviceObj> recorder(COnlineNVRDeviceObj::CreateNVRDevice(
      QStringLiteral("uuid:still-recorder"), QString(),
      {{QString::fromLatin1(kNameAttribute), QStringLiteral("NVR")}}, {}));
  CZtAutoRef<StreamParameters> params(tile_test::MakeStream(nullptr, VIDEO::VS_CUSTOM, 0), 0);
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  // The session names the source camera by its id alone. Its friendly name has to be looked up
  // among the online devices.
  session->SetSourceURI("uuid:still-source", "video");
  recorder->SetStreamParameters(params.Raw());
  m_other = std::make_unique<CVideoWidget>(nullptr, &m_cell, "VideoWidget_Cell1", Qt::WindowFlags());
  // The qualified call runs the base class's version and not an override in CVideoWidget. The
  // connected flag and the frame time are therefore set by hand in the next lines.
  m_other->IZtMediaWidget::SetNewDevice(recorder.get(), false);  // NOLINT(bugprone-parent-virtual-call)
  m_other->MetaData().SetConnected(true);
  SetFrameTime(m_other.get(), kFrameTime);
  CDataStore::Instance()->SetCurrentMediaWidget(m_other.get());
  // The source camera is not among the online devices yet, so the recorder's own name is used.
  EXPECT_TRUE(m_tile->createCaptureBaseFileName().startsWith(QLatin1String("NVR__UTC_")))
      << "source not listed";
  CDataStore::Instance()->AddOnlineDevice(
      1, tile_test::MakeCamera(QStringLiteral("uuid:still-source"),
                               {{QString::fromLatin1(kNameAttribute), QStringLiteral("Dock: east-1")}}));
  // The same tile now finds the source. In "Dock: east-1" the colon, the space and the hyphen each
  // become an underscore, giving "Dock__east_1".
  EXPECT_TRUE(m_tile->createCaptureBaseFileName().startsWith(QLatin1String("Dock__east_1__UTC_")));
  // The device list belongs to the data store singleton and would otherwise carry this camera into
  // later tests.
  CDataStore::Instance()->RemoveDeviceFromList(QStringLiteral("uuid:still-source"));
}

TEST_F(VideoTileStillTest, TheExtensionIsTheUsersFormatElseTheConsoles) {
  // The user's format wins even when the console has another. An empty one falls back to the
  // console's, and two empty ones or an unknown name such as "ImageFormatGif" end in PNG.
  const struct {
    const char* user;
    const char* console;
    const char* extension;
  } kCases[] = {
      {"ImageFormatBmp", "ImageFormatJpeg", "BMP"},
      {"ImageFormatJpeg", "", "JPEG"},
      {"", "ImageFormatJpeg", "JPEG"},
      {"", "ImageFormatBmp", "BMP"},
      {"ImageFormatPng", "ImageFormatBmp", "PNG"},
      {"", "", "PNG"},
      {"ImageFormatGif", "", "PNG"},
  };
  for (const auto& c : kCases) {
    CDataStore::Instance()->GetPreferences()->SetImageExportFormat(QString::fromLatin1(c.user));
    CUserSettings::SetAppPreference(QStringLiteral("ImageExportFormat"), QString::fromLatin1(c.console));
    EXPECT_EQ(m_tile->getUserFileExtension(), QString::fromLatin1(c.extension)) << c.user << "/" << c.console;
  }
}

TEST_F(VideoTileStillTest, ASavedStillLiesInTheImagesDirectoryUnderItsName) {
  // Fetched before the capture, which then uses exactly this number.
  const QString count = NextCount();
  EXPECT_EQ(m_tile->CaptureStill(), SNAPSHOT_SAVED);
  EXPECT_EQ(DriveCalls(), kMountedOnce);
  const QString name = QStringLiteral("Lobby_2__UTC_2009_01_02T03_04_05_") + count + QStringLiteral(".PNG");
  ASSERT_EQ(Files(), QStringList{name});
  const QImage saved(m_root + QStringLiteral("/Images/") + name, "PNG");
  ASSERT_FALSE(saved.isNull());
  // PNG is lossless, so the colour can be compared exactly.
  EXPECT_EQ(saved.pixelColor(10, 10), QColor(Qt::green));

  // With the console's JPEG and a camera whose name climbs out: still in the images directory.
  CUserSettings::SetAppPreference(QStringLiteral("ImageExportFormat"), QStringLiteral("ImageFormatJpeg"));
  // The old tile must let go of m_stream before the new one is given the same stream.
  CVideoWidgetTestAccess::Detach(m_tile.get());
  m_tile = MakeTile("VideoWidget_Cell0", QStringLiteral("../x/y"), &m_stream);
  CDataStore::Instance()->SetCurrentMediaWidget(m_tile.get());
  EXPECT_EQ(m_tile->CaptureStill(), SNAPSHOT_SAVED);
  EXPECT_EQ(DriveCalls(), kMountedOnce);
  const QStringList files = Files();
  ASSERT_EQ(files.size(), 2);
  // QDir sorts without regard to case by default, so "_" comes before the "l" of "Lobby" and the
  // new file is first.
  EXPECT_TRUE(files.at(0).startsWith(QLatin1String("___x_y__UTC_2009_01_02T03_04_05_")) &&
              files.at(0).endsWith(QLatin1String(".JPEG")))
      << files.at(0).toStdString();
  // The extension alone would not show that the content was written as JPEG too.
  EXPECT_EQ(QImageReader(m_root + QStringLiteral("/Images/") + files.at(0)).format(), QByteArray("jpeg"));
  // From "Images", a name that kept its "../x/y" would lead to "x" in the root, so the root must
  // hold nothing but "Images".
  EXPECT_EQ(QDir(m_root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Images")});
}

TEST_F(VideoTileStillTest, EachFailureHasItsStatusAndTheDriveIsUnmountedWhenMounted) {
  // The frame is taken before the drive is asked for.
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  // Without a current tile there is no source at all, which has its own status; the three cases
  // after it have a tile but no usable picture.
  EXPECT_EQ(m_tile->CaptureStill(), SNAPSHOT_NO_SOURCE_DEVICE);
  CDataStore::Instance()->SetCurrentMediaWidget(m_tile.get());
  SetFrameTime(m_tile.get(), 0);
  EXPECT_EQ(m_tile->CaptureStill(), SNAPSHOT_IMAGE_NOT_ACCESSIBLE) << "no name";
  SetFrameTime(m_tile.get(), kFrameTime);
  m_stream.controller.frame = QImage();
  EXPECT_EQ(m_tile->CaptureStill(), SNAPSHOT_IMAGE_NOT_ACCESSIBLE) << "no frame";
  m_stream.controller.frame = Frame(Qt::green);
  // The name and the frame are both good again here, so only the connection is missing.
  m_tile->MetaData().SetConnected(false);
  EXPECT_EQ(m_tile->CaptureStill(), SNAPSHOT_IMAGE_NOT_ACCESSIBLE) << "not connected";
  m_tile->MetaData().SetConnected(true);
  // None of the four captures above got as far as asking for the drive.
  EXPECT_TRUE(DriveCalls().isEmpty());

  g_mountAnswer = 0;
  EXPECT_EQ(m_tile->CaptureStill(), SNAPSHOT_NO_OUTPUT_DEVICE);
  EXPECT_EQ(DriveCalls(), QStringList(3, QStringLiteral("drive:mount")))
      << "three attempts, nothing to unmount";
  g_mountAnswer = 1;

  // A write that fails: a directory stands where the file would go.
  // 1920x1080 in 32 bits is 7.9 MiB, 2025 blocks of 4 KiB: a drive is full only with less left.
  const struct {
    // 1920 x 1080 x 4 is 8,294,400 bytes, exactly 2025 blocks of 4096, so the second and third
    // rows stand on either side of the limit. The first row's count is not used, as RoomyDrive
    // ignores it.
    tile_still::FreeSpaceProbe probe;
    fsblkcnt_t freeBlocks;
    SNAPSHOT_STATUS status;
  } kCases[] = {{&RoomyDrive, 0, SNAPSHOT_ERROR_WRITING_TO_DEVICE},
                {&CountedDrive, 2025, SNAPSHOT_ERROR_WRITING_TO_DEVICE},
                {&CountedDrive, 2024, SNAPSHOT_OUTPUT_DEVICE_FULL},
                {&CountedDrive, 256, SNAPSHOT_OUTPUT_DEVICE_FULL}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.freeBlocks);
    tile_still::SetFreeSpaceProbeForTests(c.probe);
    g_freeBlocks = c.freeBlocks;
    m_stream.controller.frame = QImage(1920, 1080, QImage::Format_RGB32);
    m_stream.controller.frame.fill(Qt::blue);
    // Worked out afresh in each pass, because every capture uses up a number and the blocking
    // directory must carry the coming one.
    const QString blocked = m_root + QStringLiteral("/Images/Lobby_2__UTC_2009_01_02T03_04_05_") +
                            NextCount() + QStringLiteral(".PNG");
    // A directory with the file's name stops the write whatever rights the test runs with; a
    // read-only directory would not stop root.
    ASSERT_TRUE(QDir().mkpath(blocked));
    EXPECT_EQ(m_tile->CaptureStill(), c.status);
    EXPECT_EQ(DriveCalls(), kMountedOnce);
  }
  // One directory remains from each of the four passes. A partly written file left behind would be
  // a fifth entry.
  EXPECT_EQ(Files().size(), 4) << "only the blocking directories";
}

TEST_F(VideoTileStillTest, WithoutAnImagesDirectoryTheRootTakesTheStillAndLinksLeadNowhere) {
  // "Images" cannot be made: a file has the name.
  QFile file(m_root + QStringLiteral("/Images"));
  // An empty file is enough: no directory can be made under a name already taken.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_EQ(m_tile->CaptureStill(), SNAPSHOT_SAVED);
  EXPECT_EQ(DriveCalls(), kMountedOnce);
  const QStringList rootFiles = QDir(m_root).entryList(QDir::Files, QDir::Name);
  // The blocking file "Images" sorts before "Lobby_2...", so the still is the second entry.
  ASSERT_EQ(rootFiles.size(), 2);
  EXPECT_TRUE(rootFiles.at(1).startsWith(QLatin1String("Lobby_2__UTC_"))) << rootFiles.at(1).toStdString();

  // "Images" on the drive leads off it: nothing is written there.
  zttest::TempDir outside("zt-still-outside");
  // symlink does not replace an existing name, so the file has to go first.
  ASSERT_TRUE(QFile::remove(m_root + QStringLiteral("/Images")));
  ASSERT_EQ(symlink(outside.Path().c_str(), (m_root + QStringLiteral("/Images")).toUtf8().constData()), 0);
  // Unlike the blocked name above, a link that leads away does not make the root take the still:
  // the capture ends with a write error, and the drive is still unmounted.
  EXPECT_EQ(m_tile->CaptureStill(), SNAPSHOT_ERROR_WRITING_TO_DEVICE);
  EXPECT_EQ(DriveCalls(), kMountedOnce);
  EXPECT_TRUE(QDir(QString::fromStdString(outside.Path())).isEmpty());
}

TEST_F(VideoTileStillTest, APausedTileKeepsItsFrameUntilThePictureIsDestroyed) {
  m_tile->resize(200, 150);
  m_tile->SetVideoState(VIDEO_STATE_EXP_PAUSED);
  // The live frame is kept, and stands in when the pause finds no frame of its own.
  m_stream.controller.frame = Frame(Qt::red);
  m_tile->PausedSnapshot();
  // With the live frame gone, the red picture below can only come from the one PausedSnapshot
  // kept.
  m_stream.controller.frame = QImage();
  m_tile->CreatePausedPixmap(false);
  m_tile->SetPausedPixmap();
  ASSERT_FALSE(m_tile->pixmap().isNull());
  EXPECT_EQ(m_tile->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
  const QString label = m_tile->GetOverlays()->GetDateTimeText();
  EXPECT_FALSE(label.isEmpty());
  // The frame's time in the operator's formats, as the other dates of the console read.
  EXPECT_TRUE(QDateTime::fromString(label, CDataStore::Instance()->GetDateTimeFormat()).isValid())
      << label.toStdString();

  // A picture shown already stays; a cached one is taken only when there is none.
  QPixmap blue = QPixmap::fromImage(Frame(Qt::blue));
  // The tile already shows red, so the blue picture handed in is ignored.
  m_tile->SetPausedPixmap(blue);
  EXPECT_EQ(m_tile->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
  m_tile->DestroyPausedPixmap();
  EXPECT_TRUE(m_tile->pixmap().isNull());
  // The same call as before, but with no picture on the tile it now takes the blue one.
  m_tile->SetPausedPixmap(blue);
  EXPECT_EQ(m_tile->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
  // The frame time has not changed, so the clock reads the same for the cached picture.
  EXPECT_EQ(m_tile->GetOverlays()->GetDateTimeText(), label);

  // Once destroyed, the next pause keeps a new live frame.
  m_tile->DestroyPausedPixmap();
  // Yellow tells the new frame from the red one of the first pause: red here would mean that
  // destroying the picture had not dropped the kept frame.
  m_stream.controller.frame = Frame(Qt::yellow);
  m_tile->PausedSnapshot();
  m_stream.controller.frame = QImage();
  m_tile->CreatePausedPixmap(false);
  m_tile->SetPausedPixmap();
  EXPECT_EQ(m_tile->pixmap().toImage().pixelColor(5, 5), QColor(Qt::yellow));
}

// Live video paused into a recording that has no frame yet: the kept live frame is shown at once
// with its clock, and the recording's first frame takes its place.
TEST_F(VideoTileStillTest, TheKeptLiveFrameStandsInUntilTheRecordingsFirstFrame) {
  m_tile->resize(200, 150);
  m_stream.controller.frame = Frame(Qt::red);
  // The frame has to be kept while the controller still has it; the next line takes it away, as
  // with a recording that has shown nothing yet.
  m_tile->PausedSnapshot();
  m_stream.controller.frame = QImage();
  m_tile->SetVideoState(VIDEO_STATE_EXP_PAUSED);
  // The request to destroy the picture comes before the still is shown. It must not remove the
  // still at once, only when a frame arrives.
  CVideoWidgetTestAccess::AskToDestroyPausedPixmap(m_tile.get());
  m_tile->ShowPausedLiveStill();
  ASSERT_FALSE(m_tile->pixmap().isNull());
  EXPECT_EQ(m_tile->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
  EXPECT_FALSE(m_tile->GetOverlays()->GetDateTimeText().isEmpty());

  // This stands for the recording's first frame. It carries out the waiting request, so the still
  // goes.
  CVideoWidgetTestAccess::FrameArrived(m_tile.get(), TIME_INFO{1767225600, 0, 0, 0});
  EXPECT_TRUE(m_tile->pixmap().isNull());
  // The tile is still in the paused state, so the empty picture shows that the kept frame was used
  // up and cannot cover the recording again.
  m_tile->ShowPausedLiveStill();
  EXPECT_TRUE(m_tile->pixmap().isNull()) << "the live frame is shown once";
}

}  // namespace
