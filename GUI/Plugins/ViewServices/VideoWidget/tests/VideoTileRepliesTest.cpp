// VideoTileRepliesTest.cpp: the query and connect replies: the stream chosen from a catalog
// against the tile's preferences and its fallbacks, the transaction check, the references every
// reply path gives back, the granted stream stored, the override cursor, and the stream
// information updates of the player.
#include "VideoTileFakes.h"

#include "VidOutEvents.h"
#include "VideoWidget.h"
#include "VideoWidgetAsync.h"

#include "System/AVPlayerEvents.h"
#include "System/DataStore.h"
#include "System/StreamCatalog.h"
#include "System/MediaEvents.h"
#include "System/StreamSession.h"
#include "System/UpnpActionResponse.h"
#include "System/Utility.h"

#include "GuiTesting/GuiTestHost.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using tile_test::MakeCamera;
using tile_test::MakeStream;
using tile_test::Refs;

namespace {

// One row of preferences, applied by AddPrefs as the format and then SetValue1 to SetValue6 in
// field order. A maxSizeCode of -1 sets no size-code limit, so the frame rate, width and height
// decide alone.
struct Pref {
  const char* format;
  int maxFps, maxWidth, maxHeight, maxSizeCode, iFrameMode, secondsPerIFrame;
};

// The empty string differs from null in format: it yields a stream that has a video quality but
// names no format, and one of the selection cases depends on that.
struct Entry {
  const char* format;  // null: no video quality
  VIDEO::VIDEO_SIZE code;
  double fps;
};

// Each test starts with a tile that already holds a device but has no preferences and no player
// stream, so a test adds only what its reply needs.
class VideoTileRepliesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
  }

  void SetUp() override {
    tile = std::make_unique<CVideoWidget>();
    // The camera is destroyed when SetUp returns while the tests go on reading tile->GetDevice(),
    // so the tile has to work on a device of its own.
    std::unique_ptr<COnlineDeviceObj> camera(MakeCamera(QStringLiteral("uuid:replies-cam")));
    tile->SetNewDevice(camera.get(), false);
  }
  // Some tests also call this by hand between table rows, so it must leave nothing behind: the
  // override cursors belong to the application, not to the tile, and would otherwise leak into the
  // next row or test.
  void TearDown() override {
    // A stream given to the tile is a fake owned by the test or the fixture, so the tile lets go
    // of it before it is destroyed.
    CVideoWidgetTestAccess::Detach(tile.get());
    tile.reset();
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  }

  // The rows are added in the given order, which is the order of preference. The tile is handed
  // each quality object for good, as nothing here deletes it.
  void AddPrefs(const std::vector<Pref>& prefs) {
    for (const Pref& p : prefs) {
      auto* q = new CZtVideoQuality();
      q->SetFormat(QString::fromLatin1(p.format));
      q->SetValue1(p.maxFps);
      q->SetValue2(p.maxWidth);
      q->SetValue3(p.maxHeight);
      q->SetValue4(p.maxSizeCode);
      q->SetValue5(p.iFrameMode);
      q->SetValue6(p.secondsPerIFrame);
      tile->AddPrefVideoQuality(q);
    }
  }

  // The pointers put into streams carry no reference of their own. They stay valid only while the
  // catalog or a device holds the entries, so use them only for comparing identities while the
  // catalog lives. The returned holder is the single reference that the tests later expect Refs to
  // report as 1.
  static CZtAutoRef<StreamCatalog> Catalog(const std::vector<Entry>& entries,
                                           std::vector<StreamParameters*>* streams = nullptr) {
    CZtAutoRef<StreamCatalog> catalog(new StreamCatalog(), 0);
    for (const Entry& e : entries) {
      // This holder ends with each pass of the loop, and from then on the catalog's reference
      // keeps the entry alive.
      CZtAutoRef<StreamParameters> s(MakeStream(e.format, e.code, e.fps), 0);
      catalog->AddEntry(s.Raw());
      if (streams != nullptr) streams->push_back(s.Raw());
    }
    return catalog;
  }

  // The reply lives only for this call. When Query returns, both the callback and the reply's
  // destructor have run, so the caller can check reference counts at once.
  void Query(StreamCatalog* catalog, RK_UINT32 id) {
    CVidOutQuery reply(catalog, id);
    tile->VideoQueryCallback(&reply);
  }

  std::unique_ptr<CVideoWidget> tile;
};

// The stream stored in the device: which catalog entry it is (-1 none), and its session's I-frame
// setting.
int ChosenIndex(CVideoWidget* tile, const std::vector<StreamParameters*>& streams, int* mode,
                unsigned* secs) {
  COnlineDeviceObj* device = tile->GetDevice();
  // A result of -2 means the tile has no device at all, while -1 means a device whose stream is
  // not from this catalog. In both cases mode and secs are left as the caller set them.
  if (device == nullptr) return -2;
  CZtAutoRef<StreamParameters> stored(device->GetStreamParameters(), 0);
  for (size_t i = 0; i < streams.size(); ++i) {
    // The comparison is by address: the tile must store the catalog's own entry, and an equal copy
    // would count as not chosen.
    if (stored.Raw() == streams[i]) {
      CZtAutoRef<StreamSession> session(stored->GetStreamSession(), 0);
      *mode = session->GetIFrameOnly();
      *secs = session->GetSecsPerIFrame();
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Every row sends one catalog to a fresh tile and checks which entry ends up in the device and how
// its session decodes I-frames. Entry 0 is the high stream and entry 1 the low one.
TEST_F(VideoTileRepliesTest, TheStreamIsChosenByThePreferencesAndTheFallbacks) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::vector<Pref> prefs;
    bool canBeCurrent;
    const char* model;
    int chosen;  // -2: the tile let the device go
    // Where a preference fits, mode and secs are that preference's iFrameMode and
    // secondsPerIFrame. In a fallback, mode is 1, and secs is 0 for the low stream or 4 for the
    // high one.
    int mode;
    unsigned secs;
  };
  // The limits are inclusive: a CIF stream of 352x240 at 30 fps fits exactly. D1 at 720x480
  // exceeds both width and height, which is how the rows using this preference arrange for no fit.
  const Pref cif30{"MPEG4", 30, 352, 240, -1, 0, 0};
  // In the two size-code rows both streams stay within 720x480, so only maxSizeCode decides: a
  // limit of 1 turns TWOCIF away and leaves CIF, a limit of 2 lets TWOCIF in. GDA3100 loses its
  // device only together with canBeCurrent; the last row has the same model with canBeCurrent
  // false and still gets the high stream.
  const Case cases[] = {
      {"the high stream fits the first preference",
       {{"MPEG4", VIDEO::_CIF, 30}, {"MPEG4", VIDEO::_QCIF, 30}},
       {cif30},
       true,
       "",
       0,
       0,
       0},
      {"a later preference's I-frame setting",
       {{"MPEG4", VIDEO::_CIF, 30}},
       {{"H.264", 30, 704, 480, -1, 0, 0}, {"MPEG4", 30, 352, 240, -1, 2, 3}},
       true,
       "",
       0,
       2,
       3},
      {"the high stream too large, the low one fits",
       {{"MPEG4", VIDEO::_D1, 30}, {"MPEG4", VIDEO::_CIF, 30}},
       {cif30},
       true,
       "",
       1,
       0,
       0},
      {"the frame rate above the limit",
       {{"MPEG4", VIDEO::_CIF, 30.0}, {"MPEG4", VIDEO::_CIF, 15}},
       {{"MPEG4", 25, 352, 240, -1, 0, 0}},
       true,
       "",
       1,
       0,
       0},
      {"the size-code limit decides",
       {{"MPEG4", VIDEO::_TWOCIF, 30}, {"MPEG4", VIDEO::_CIF, 30}},
       {{"MPEG4", 30, 720, 480, 1, 0, 0}},
       true,
       "",
       1,
       0,
       0},
      {"the size code at the limit still fits",
       {{"MPEG4", VIDEO::_TWOCIF, 30}, {"MPEG4", VIDEO::_CIF, 30}},
       {{"MPEG4", 30, 720, 480, 2, 0, 0}},
       true,
       "",
       0,
       0,
       0},
      {"no fit, a tile that cannot be current: the low stream, I-frames only",
       {{"MPEG4", VIDEO::_D1, 30}, {"H.264", VIDEO::_D1, 30}},
       {cif30},
       false,
       "",
       1,
       1,
       0},
      {"no fit: a JPEG low stream is never the fallback",
       {{"MPEG4", VIDEO::_D1, 30}, {"JPEG", VIDEO::_D1, 30}},
       {cif30},
       false,
       "",
       0,
       1,
       4},
      {"no fit: a low stream without a format is never the fallback",
       {{"MPEG4", VIDEO::_D1, 30}, {"", VIDEO::_D1, 30}},
       {cif30},
       false,
       "",
       0,
       1,
       4},
      {"one entry: the fallback is the high stream, one I-frame every 4 s",
       {{"MPEG4", VIDEO::_D1, 30}},
       {cif30},
       false,
       "",
       0,
       1,
       4},
      {"no fit in a tile that may be current, any model",
       {{"MPEG4", VIDEO::_D1, 30}, {"MPEG4", VIDEO::_D1, 30}},
       {cif30},
       true,
       "ACME1",
       1,
       1,
       0},
      {"no fit in a tile that may be current, the model that is configured instead",
       {{"MPEG4", VIDEO::_D1, 30}, {"MPEG4", VIDEO::_D1, 30}},
       {cif30},
       true,
       "GDA3100",
       -2,
       0,
       0},
      {"no fit and no preferences at all, model GDA3100, tile that cannot be current",
       {{"MPEG4", VIDEO::_D1, 30}},
       {},
       false,
       "GDA3100",
       0,
       1,
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The tile from SetUp or the previous row is dropped here, so preferences and a stored stream
    // cannot carry over. SetUp is not reused because the camera needs the row's model name.
    TearDown();
    tile = std::make_unique<CVideoWidget>();
    std::unique_ptr<COnlineDeviceObj> camera(
        MakeCamera(QStringLiteral("uuid:replies-cam"),
                   {{QStringLiteral("SYS_UpnpModelName"), QString::fromLatin1(c.model)}}));
    tile->SetNewDevice(camera.get(), false);
    // This and the preferences have to be in place before the query reply, since the choice is
    // made inside the callback.
    tile->SetCanBeCurrentMediaWidget(c.canBeCurrent ? 1 : 0);
    AddPrefs(c.prefs);
    std::vector<StreamParameters*> streams;
    CZtAutoRef<StreamCatalog> catalog = Catalog(c.entries, &streams);
    Query(catalog.Raw(), tile->AsyncId());

    // No row expects -1 or 99, so a lookup that never reaches the session cannot pass by accident.
    int mode = -1;
    unsigned secs = 99;
    EXPECT_EQ(ChosenIndex(tile.get(), streams, &mode, &secs), c.chosen);
    if (c.chosen >= 0) {
      EXPECT_EQ(mode, c.mode);
      EXPECT_EQ(secs, c.secs);
      // The tile's metadata keeps only a yes or no, so the modes 1 and 2 both read as true.
      EXPECT_EQ(tile->MetaData().GetIFrameOnly(), c.mode != 0);
    } else {
      // Too large for the tile: the device is kept aside and the operator is told.
      ASSERT_NE(CVideoWidgetTestAccess::ConnectFailedCopy(tile.get()), nullptr);
      EXPECT_EQ(CVideoWidgetTestAccess::ConnectFailedCopy(tile.get())->GetUdn(),
                QStringLiteral("uuid:replies-cam"));
      EXPECT_TRUE(tile->GetOverlays()->IsConnectingMsgShown());
    }
    // The chosen entry may still be held by the device, but the catalog itself must be back to the
    // test's own reference, also on the path that gives the device up.
    EXPECT_EQ(Refs(catalog.Raw()), 1) << "the reply's reference is given back";
  }
}

// With no entry there is neither a fit nor a fallback stream. Unlike the too-large case above, no
// copy of the device is kept aside.
TEST_F(VideoTileRepliesTest, AnEmptyCatalogLetsTheDeviceGo) {
  CZtAutoRef<StreamCatalog> catalog = Catalog({});
  Query(catalog.Raw(), tile->AsyncId());
  EXPECT_EQ(tile->GetDevice(), nullptr);
  EXPECT_EQ(CVideoWidgetTestAccess::ConnectFailedCopy(tile.get()), nullptr);
  // The UDN outlasts the device, so the tile still knows which camera it stood for.
  EXPECT_EQ(tile->GetUdn(), QStringLiteral("uuid:replies-cam"));
  EXPECT_EQ(Refs(catalog.Raw()), 1);
}

TEST_F(VideoTileRepliesTest, AStaleOrLateReplyChangesNothingAndIsReleased) {
  AddPrefs({{"MPEG4", 30, 352, 240, -1, 0, 0}});
  // A fixed number makes the neighbours 6 and 8 certain to be wrong.
  CVideoWidgetTestAccess::SetAsyncId(tile.get(), 7);
  std::vector<StreamParameters*> streams;
  CZtAutoRef<StreamCatalog> catalog = Catalog({{"MPEG4", VIDEO::_CIF, 30}}, &streams);
  CZtAutoRef<StreamParameters> granted(MakeStream("MPEG4", VIDEO::_CIF, 30), 0);

  // With 7 current, 6 is older and 8 is newer, so the check has to be for equality and not merely
  // for a reply that is too old.
  for (RK_UINT32 stale : {6U, 8U, 0U}) {
    Query(catalog.Raw(), stale);
    CVidOutConnect connect(granted.Raw(), stale);
    tile->VideoConnectCallback(&connect);
  }
  // The preference would accept this CIF stream, so an empty result can only come from the
  // transaction check.
  CZtAutoRef<StreamParameters> stored(tile->GetDevice()->GetStreamParameters(), 0);
  EXPECT_TRUE(stored.IsEmpty());
  EXPECT_EQ(Refs(catalog.Raw()), 1);
  EXPECT_EQ(Refs(granted.Raw()), 1);

  // The tile's own number, but the tile is connected already.
  tile->MetaData().SetConnected(true);
  // The number matches now, so the connected state alone must turn the reply away.
  Query(catalog.Raw(), 7);
  {
    // The inner block ends the reply before the counts are read, so no reference it might still
    // hold is included.
    CVidOutConnect connect(granted.Raw(), 7);
    tile->VideoConnectCallback(&connect);
  }
  stored = tile->GetDevice()->GetStreamParameters();
  EXPECT_TRUE(stored.IsEmpty());
  EXPECT_EQ(Refs(catalog.Raw()), 1);
  EXPECT_EQ(Refs(granted.Raw()), 1);

  // Its own number while not connected: now it counts.
  tile->MetaData().SetConnected(false);
  // The same catalog that was refused before is accepted now, which shows that the number and the
  // connected state caused the refusals and not its content.
  Query(catalog.Raw(), 7);
  stored = tile->GetDevice()->GetStreamParameters();
  EXPECT_EQ(stored.Raw(), streams[0]);
}

TEST_F(VideoTileRepliesTest, TheGrantedStreamIsStoredInTheTileAndTheStore) {
  const QString udn = QStringLiteral("uuid:replies-listed");
  CDataStore* store = CDataStore::Instance();
  COnlineDeviceObj* listed = MakeCamera(udn);
  store->AddOnlineDevice(1, listed);
  // The tile gets a clone, so the tile's device and the listed one are separate objects sharing a
  // UDN. The callback must therefore update both, and the checks below expect the same stream
  // object in each.
  std::unique_ptr<COnlineDeviceObj> copy(listed->Clone());
  tile->SetNewDevice(copy.get(), false);
  // The D1 grant sits exactly on the 720x480 limit at 30 fps, so this preference fits and its last
  // two values, 3 and 2, must arrive in the session.
  AddPrefs({{"H.264", 30, 720, 480, -1, 3, 2}});

  CZtAutoRef<StreamParameters> granted(MakeStream("H.264", VIDEO::_D1, 30), 0);
  {
    CVidOutConnect connect(granted.Raw(), tile->AsyncId());
    tile->VideoConnectCallback(&connect);
  }
  CZtAutoRef<StreamParameters> inTile(tile->GetDevice()->GetStreamParameters(), 0);
  CZtAutoRef<StreamParameters> inStore(store->FindOnlineDevice(udn)->GetStreamParameters(), 0);
  EXPECT_EQ(inTile.Raw(), granted.Raw());
  EXPECT_EQ(inStore.Raw(), granted.Raw());
  CZtAutoRef<StreamSession> session(granted->GetStreamSession(), 0);
  EXPECT_EQ(session->GetIFrameOnly(), 3);
  EXPECT_EQ(session->GetSecsPerIFrame(), 2U);
  EXPECT_TRUE(tile->MetaData().GetIFrameOnly());
  // Without a login the tile may not stream: the connecting message goes, nothing connects.
  EXPECT_FALSE(tile->GetOverlays()->IsConnectingMsgShown());
  EXPECT_FALSE(tile->IsConnected());

  // The store is one instance shared by all tests, so the device is taken out again, after this
  // holder has given back its reference.
  inStore.Clear();
  store->RemoveDeviceFromList(udn);
}

// The null format leaves the grant without a video quality, so there is nothing to compare with
// the preferences. The callback must cope with that and still store the stream.
TEST_F(VideoTileRepliesTest, AGrantWithoutVideoQualityIsStoredInTheTileOnly) {
  CZtAutoRef<StreamParameters> granted(MakeStream(nullptr, VIDEO::_CIF, 0), 0);
  CVidOutConnect connect(granted.Raw(), tile->AsyncId());
  tile->VideoConnectCallback(&connect);
  CZtAutoRef<StreamParameters> inTile(tile->GetDevice()->GetStreamParameters(), 0);
  EXPECT_EQ(inTile.Raw(), granted.Raw());
}

TEST_F(VideoTileRepliesTest, TheOverrideCursorStackDoesNotGrowWithEachConnect) {
  CZtAutoRef<StreamParameters> granted(MakeStream("MPEG4", VIDEO::_CIF, 30), 0);
  // Even passes carry the tile's own number and odd passes carry 999, which stands for a stale
  // reply.
  for (int i = 0; i < 5; ++i) {
    // Stale and current replies alike replace the cursor.
    CVidOutConnect connect(granted.Raw(), i % 2 == 0 ? tile->AsyncId() : 999);
    tile->VideoConnectCallback(&connect);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  }
  // One restore has to empty the stack. If each of the five replies had pushed a cursor, four
  // would be left here.
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The device gives up its reference first, so the count of 1 that follows is the test's own.
  tile->GetDevice()->SetStreamParameters(nullptr);
  EXPECT_EQ(Refs(granted.Raw()), 1);
}

TEST_F(VideoTileRepliesTest, UnderLoadATileNotCurrentDecodesIFramesOnly) {
  // The processor's load as a monitor with a scripted source reports it.
  std::atomic<bool> loaded{false};
  // The scripted source reports 100 or 0, on either side of the threshold of 90, and is asked
  // every millisecond. It refers to the local variable loaded, so it has to be removed before this
  // test returns.
  UtilityInternal::SetPerformanceSourceForTests([&loaded] { return loaded ? 100.0 : 0.0; },
                                                std::chrono::milliseconds(1));
  uint collection = 1;
  uint over = 0;
  double unused = 0;
  double threshold = 90;
  CUtility::StartPerformanceMonitor(nullptr, collection, unused, threshold, over);
  // Only the combination of high load, a stream and a tile that is not current switches to
  // I-frames. Each of the other rows takes away exactly one of the three.
  struct Case {
    const char* name;
    bool stream, current, high;
    bool iFramesOnly;
  };
  const Case cases[] = {
      {"loaded, not current", true, false, true, true},
      {"loaded, current", true, true, true, false},
      {"not loaded", true, false, false, false},
      {"loaded, no stream", false, false, true, false},
  };
  for (const Case& c : cases) {
    loaded = c.high;
    QElapsedTimer waited;
    waited.start();
    // The monitor notices a change of loaded only at a later sample, so the test polls for up to
    // 10 seconds instead of expecting the new state at once.
    while (CUtility::CheckIsCpuPerformanceHigh() != c.high && waited.elapsed() < 10000)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(CUtility::CheckIsCpuPerformanceHigh(), c.high) << c.name;
    FakeAVStream stream;
    if (c.stream) CVideoWidgetTestAccess::SetStream(tile.get(), &stream);
    tile->SetCurrent(c.current);
    // A connected tile ignores connect replies, so the state is reset before each row.
    tile->MetaData().SetConnected(false);
    CZtAutoRef<StreamParameters> granted(MakeStream("MPEG4", VIDEO::_CIF, 30), 0);
    CVidOutConnect connect(granted.Raw(), tile->AsyncId());
    tile->VideoConnectCallback(&connect);
    // The fake stream records the calls made on it, and this entry is the trace of the switch to
    // I-frames only.
    EXPECT_EQ(stream.calls.contains(QStringLiteral("IFrameOnly 1")), c.iFramesOnly) << c.name;
    // The fake ends with this pass of the loop, so the tile must drop its pointer here and not
    // wait for TearDown.
    CVideoWidgetTestAccess::Detach(tile.get());
    tile->GetDevice()->SetStreamParameters(nullptr);
  }
  tile->SetCurrent(false);
  // Monitoring stops before the source is replaced, so no sample is taken through the lambda once
  // loaded is gone.
  CUtility::StopMonitoringPerformance();
  UtilityInternal::SetPerformanceSourceForTests(nullptr, std::chrono::milliseconds(1000));
}

TEST_F(VideoTileRepliesTest, AConnectBringsTheCurrentTilesWorkspaceForward) {
  // The tile stands for its own workspace: the list's holder test takes the widget itself.
  CDataStore* store = CDataStore::Instance();
  CMRUList* mru = store->GetMRUList();
  QObject other;
  // The list works with QObject pointers, so the tile is converted once, through its QLabel base,
  // and this same pointer is used to add, compare and remove.
  QObject* self = static_cast<QLabel*>(tile.get());
  mru->AddWorkspaceToMRUList(self);
  // Added last, other becomes the most recent workspace, so the tile has to move forward for the
  // final check to hold.
  mru->AddWorkspaceToMRUList(&other);
  store->SetCurrentMediaWidget(tile.get());
  CZtAutoRef<StreamParameters> granted(MakeStream("MPEG4", VIDEO::_CIF, 30), 0);
  CVidOutConnect stale(granted.Raw(), 999);
  tile->VideoConnectCallback(&stale);
  EXPECT_EQ(mru->GetMostRecent(), &other) << "a stale reply changes nothing";
  CVidOutConnect connect(granted.Raw(), tile->AsyncId());
  tile->VideoConnectCallback(&connect);
  EXPECT_EQ(mru->GetMostRecent(), self);
  // The list and the store outlive this test while other and the tile do not, so both pointers are
  // taken out.
  mru->RemoveWorkspaceFromMRUList(self);
  mru->RemoveWorkspaceFromMRUList(&other);
  store->SetCurrentMediaWidget(nullptr);
  tile->GetDevice()->SetStreamParameters(nullptr);
}

// The stream information updates of the player, against a stored MPEG4 CIF NTSC stream at 30 fps
// and 512 kbit/s.
class VideoTileReconfigureTest : public VideoTileRepliesTest {
 protected:
  void SetUp() override {
    VideoTileRepliesTest::SetUp();
    CZtAutoRef<StreamParameters> params(MakeStream("MPEG4", VIDEO::_CIF, 30), 0);
    CZtAutoRef<VideoQuality> quality(params->GetVideoQuality(), 0);
    quality->SetBitRate(512000);
    // The device's reference keeps the stream alive after params goes out of scope, and Stored
    // reads it back from there.
    tile->GetDevice()->SetStreamParameters(params.Raw());
    stream.params.playout = 30.0;
    CVideoWidgetTestAccess::SetStream(tile.get(), &stream);
  }

  // Fetches the quality afresh from the tile's device, so it shows what the last update stored.
  // The tile must have a device whose stream has a video quality.
  CZtAutoRef<VideoQuality> Stored() {
    CZtAutoRef<StreamParameters> params(tile->GetDevice()->GetStreamParameters(), 0);
    return CZtAutoRef<VideoQuality>(params->GetVideoQuality(), 0);
  }

  // Members of this class are destroyed before the tile in the base class, so TearDown, which runs
  // before either, has to detach the tile first. The same fake serves every row of a table, with
  // SetUp resetting only its playout rate.
  FakeAVStream stream;
};

TEST_F(VideoTileReconfigureTest, TheStoredStreamFollowsTheReports) {
  struct Case {
    const char* what;
    // The bits say which fields of the report count: 0x01 width, 0x02 height, 0x04 format, 0x08
    // frame rate, 0x10 playout rate, 0x20 bit rate. A field whose bit is clear is ignored whatever
    // it holds.
    RK_UINT16 flags;
    RK_UINT32 width, height;
    const char* format;
    double fps, playout;
    RK_UINT32 bitRate;
    // Expected afterwards.
    unsigned width2, height2;
    int sizeCode;  // -9: not checked
    int tv;        // -9: not checked
    const char* format2;
    double fps2, playout2;
    RK_UINT32 bitRate2;
    // The changes that wait for the timer. A changed size records 0x03 even when only the height
    // was reported, while frame rate and playout rate record nothing: the full report 0x3F without
    // 0x08 and 0x10 leaves 0x27.
    RK_UINT16 recorded;
  };
  const Case cases[] = {
      {"the same size", 0x03, 352, 240, "", 0, 0, 0, 352, 240, VIDEO::_CIF, VIDEO::NTSC, "MPEG4", 30, 30,
       512000, 0},
      // The stored rate reads in PAL terms once the format is PAL.
      {"a PAL 4CIF", 0x03, 704, 576, "", 0, 0, 0, 704, 576, VIDEO::_FOURCIF, VIDEO::PAL, "MPEG4", 25, 30,
       512000, 0x03},
      {"an NTSC D1", 0x03, 720, 480, "", 0, 0, 0, 720, 480, VIDEO::_D1, VIDEO::NTSC, "MPEG4", 30, 30, 512000,
       0x03},
      {"a QCIF found in the PAL row", 0x03, 176, 144, "", 0, 0, 0, 176, 144, VIDEO::_QCIF, VIDEO::PAL,
       "MPEG4", 25, 30, 512000, 0x03},
      // A size the table does not name is stored as it is, the size code kept.
      {"only the height reported", 0x02, 0, 288, "", 0, 0, 0, 0, 288, VIDEO::_CIF, VIDEO::TVF_CUSTOM, "MPEG4",
       30, 30, 512000, 0x03},
      {"1088 lines are 1080", 0x03, 1920, 1088, "", 0, 0, 0, 1920, 1080, VIDEO::_CIF, VIDEO::TVF_CUSTOM,
       "MPEG4", 30, 30, 512000, 0x03},
      {"1080 lines as reported", 0x03, 1280, 1080, "", 0, 0, 0, 1280, 1080, VIDEO::_CIF, VIDEO::TVF_CUSTOM,
       "MPEG4", 30, 30, 512000, 0x03},
      // Only 1088 is taken as 1080.
      {"1087 lines", 0x03, 1920, 1087, "", 0, 0, 0, 1920, 1087, VIDEO::_CIF, VIDEO::TVF_CUSTOM, "MPEG4", 30,
       30, 512000, 0x03},
      {"1089 lines", 0x03, 1920, 1089, "", 0, 0, 0, 1920, 1089, VIDEO::_CIF, VIDEO::TVF_CUSTOM, "MPEG4", 30,
       30, 512000, 0x03},
      {"a size without the flags", 0x00, 704, 576, "", 0, 0, 0, 352, 240, VIDEO::_CIF, VIDEO::NTSC, "MPEG4",
       30, 30, 512000, 0},
      {"a new format", 0x04, 0, 0, "H.264", 0, 0, 0, 352, 240, VIDEO::_CIF, VIDEO::NTSC, "H.264", 30, 30,
       512000, 0x04},
      {"the same format", 0x04, 0, 0, "MPEG4", 0, 0, 0, 352, 240, VIDEO::_CIF, VIDEO::NTSC, "MPEG4", 30, 30,
       512000, 0},
      {"a frame rate: applied, not recorded", 0x08, 0, 0, "", 15, 0, 0, 352, 240, VIDEO::_CIF, VIDEO::NTSC,
       "MPEG4", 15, 30, 512000, 0},
      {"a frame rate of 0", 0x08, 0, 0, "", 0, 0, 0, 352, 240, VIDEO::_CIF, VIDEO::NTSC, "MPEG4", 30, 30,
       512000, 0},
      {"a playout rate goes to the stream only", 0x10, 0, 0, "", 0, 12.5, 0, 352, 240, VIDEO::_CIF,
       VIDEO::NTSC, "MPEG4", 30, 12.5, 512000, 0},
      {"a playout rate of 0", 0x10, 0, 0, "", 0, 0, 0, 352, 240, VIDEO::_CIF, VIDEO::NTSC, "MPEG4", 30, 30,
       512000, 0},
      {"a bit rate", 0x20, 0, 0, "", 0, 0, 1000000, 352, 240, VIDEO::_CIF, VIDEO::NTSC, "MPEG4", 30, 30,
       1000000, 0x20},
      {"a bit rate of 0", 0x20, 0, 0, "", 0, 0, 0, 352, 240, VIDEO::_CIF, VIDEO::NTSC, "MPEG4", 30, 30,
       512000, 0},
      {"everything at once", 0x3F, 704, 480, "H.264", 25, 25, 2000000, 704, 480, VIDEO::_FOURCIF, VIDEO::NTSC,
       "H.264", 25, 25, 2000000, 0x27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh tile and stored stream for each row, so recorded flags, a running timer or a changed
    // format cannot affect the next one.
    TearDown();
    SetUp();
    GUIMPFStreamInfoUpdate u;
    u._flags = c.flags;
    u._frameWidth = c.width;
    u._frameHeight = c.height;
    u._frameFormat = QString::fromLatin1(c.format);
    u._frameRate = c.fps;
    u._playoutFrameRate = c.playout;
    u._bitRate = c.bitRate;
    tile->_ReconfigureAVStream(&u);

    CZtAutoRef<VideoQuality> q = Stored();
    // The row with 0x02 alone reports no width, so its stored width is not checked.
    if (c.flags != 0x02) {
      EXPECT_EQ(q->GetResolutionWidth(), c.width2);
    }
    EXPECT_EQ(q->GetResolutionHeight(), c.height2);
    if (c.sizeCode != -9) {
      EXPECT_EQ(static_cast<int>(q->GetVideoSize()), c.sizeCode);
    }
    if (c.tv != -9) {
      EXPECT_EQ(static_cast<int>(q->GetTVFormat()), c.tv);
    }
    EXPECT_EQ(q->GetMediaFormat(), std::string(c.format2));
    EXPECT_DOUBLE_EQ(q->GetFrameRate(), c.fps2);
    // The playout rate is read from the player's stream, while the other values come from the
    // quality stored in the device.
    EXPECT_DOUBLE_EQ(stream.params.playout, c.playout2);
    EXPECT_EQ(q->GetBitRate(), c.bitRate2);
    EXPECT_EQ(CVideoWidgetTestAccess::ReconfigureFlags(tile.get()), c.recorded);
    // A live tile's I-frame setting never changes here: a recorded change waits for the timer.
    EXPECT_EQ(CVideoWidgetTestAccess::ReconfigureTimerActive(tile.get()), c.recorded != 0);
    if (c.recorded != 0) {
      EXPECT_EQ(CVideoWidgetTestAccess::ReconfigureTimerInterval(tile.get()), 150);
    }
    // The fake is shared by all rows, so a reference kept in one of them would also show in those
    // after it.
    EXPECT_EQ(stream.params.refs, 1) << "the stream's parameters are given back";
  }
}

TEST_F(VideoTileReconfigureTest, AChangeAlreadyRecordedDoesNotStartTheTimerAgain) {
  GUIMPFStreamInfoUpdate u;
  u._flags = 0x04;
  u._frameFormat = QStringLiteral("H.264");
  tile->_ReconfigureAVStream(&u);
  ASSERT_TRUE(CVideoWidgetTestAccess::ReconfigureTimerActive(tile.get()));
  // Stopping the timer while its flag stays recorded makes a restart visible: if the next report
  // started it again, the check below would find it active.
  CVideoWidgetTestAccess::StopReconfigureTimer(tile.get());
  u._frameFormat = QStringLiteral("MPEG4");
  tile->_ReconfigureAVStream(&u);
  // The second format is still stored at once; only the timer is left alone, because 0x04 was
  // already recorded.
  EXPECT_EQ(Stored()->GetMediaFormat(), "MPEG4");
  EXPECT_EQ(CVideoWidgetTestAccess::ReconfigureFlags(tile.get()), 0x04);
  EXPECT_FALSE(CVideoWidgetTestAccess::ReconfigureTimerActive(tile.get()));
  // A change of another kind does.
  u._flags = 0x20;
  u._bitRate = 64000;
  tile->_ReconfigureAVStream(&u);
  // The new bit is added to the waiting one: 0x04 with 0x20 gives 0x24.
  EXPECT_EQ(CVideoWidgetTestAccess::ReconfigureFlags(tile.get()), 0x24);
  EXPECT_TRUE(CVideoWidgetTestAccess::ReconfigureTimerActive(tile.get()));
}

TEST_F(VideoTileReconfigureTest, AModelThatCountsOverheadStoresFourFifths) {
  // This camera is not the tile's own device. The model number is set only here, so the tile has
  // to reach it through the UDN in the stream's source URI.
  const QString cameraUdn = QStringLiteral("uuid:replies-tqm");
  CDataStore* store = CDataStore::Instance();
  store->AddOnlineDevice(
      1, MakeCamera(cameraUdn, {{QStringLiteral("SYS_UpnpModelNumber"), QStringLiteral("TQM-200")}}));
  {
    CZtAutoRef<StreamParameters> params(tile->GetDevice()->GetStreamParameters(), 0);
    params->SetSourceURI(cameraUdn.toUtf8().constData(), "urn:video:1");
  }
  GUIMPFStreamInfoUpdate u;
  u._flags = 0x20;
  u._bitRate = 1000000;
  tile->_ReconfigureAVStream(&u);
  // Of the 1000000 reported, four fifths are 800000. The plain camera in the table above stores
  // the same figure undiminished.
  EXPECT_EQ(Stored()->GetBitRate(), 800000U);
  store->RemoveDeviceFromList(cameraUdn);
}

TEST_F(VideoTileReconfigureTest, NothingChangesWithoutAStream) {
  CVideoWidgetTestAccess::Detach(tile.get());
  GUIMPFStreamInfoUpdate u;
  // The PAL 4CIF report from the table, which there changes the size and records 0x03. Without a
  // stream it must leave the stored 352 and the flags alone.
  u._flags = 0x03;
  u._frameWidth = 704;
  u._frameHeight = 576;
  tile->_ReconfigureAVStream(&u);
  EXPECT_EQ(Stored()->GetResolutionWidth(), 352U);
  EXPECT_EQ(CVideoWidgetTestAccess::ReconfigureFlags(tile.get()), 0);
}

TEST_F(VideoTileReconfigureTest, AChangedIFrameSettingReconnectsAtOnce) {
  const QString udn = QStringLiteral("uuid:replies-cam");
  CDataStore* store = CDataStore::Instance();
  // The listed device shares its UDN with the tile's, which gives the reconnect a store copy to
  // switch to.
  store->AddOnlineDevice(1, MakeCamera(udn));
  // In playback with the agents present and no preference that fits: the session goes to
  // I-frames only, a change from the stored "all frames".
  CVideoWidgetTestAccess::MarkAgents(tile.get());
  tile->MetaData().SetPlaybackMode(true);
  tile->MetaData().SetLastPlaySpeed(-2.0F);
  // Kept only to compare addresses later. Do not dereference it after the update, since the tile
  // replaces its device.
  COnlineDeviceObj* before = tile->GetDevice();

  GUIMPFStreamInfoUpdate u;
  u._flags = 0x04;
  u._frameFormat = QStringLiteral("H.264");
  tile->_ReconfigureAVStream(&u);

  // The reconnect has already dealt with the format change, so nothing is left recorded and no
  // timer runs.
  EXPECT_EQ(CVideoWidgetTestAccess::ReconfigureFlags(tile.get()), 0);
  EXPECT_FALSE(CVideoWidgetTestAccess::ReconfigureTimerActive(tile.get()));
  EXPECT_NE(tile->GetDevice(), before) << "the tile switched to the store's copy of its device";
  ASSERT_NE(tile->GetDevice(), nullptr);
  EXPECT_EQ(tile->GetDevice()->GetUdn(), udn);
  // The play speed set before the switch is carried over, so that playback at -2 is not lost with
  // the old device.
  EXPECT_FLOAT_EQ(tile->MetaData().GetLastPlaySpeedAfterIFrameOnlyChg(), -2.0F);
  EXPECT_FALSE(tile->GetUpdatingIFrameOnlyFlag());
  store->RemoveDeviceFromList(udn);
}

// The reply sink's receiver: what reached it, in order.
class SinkReceiver : public QObject {
 public:
  struct Seen {
    int type;
    RK_UINT32 transaction;
    QString action;
  };
  std::vector<Seen> seen;

 protected:
  // Qt deletes a posted event after delivery, so the values are copied out here. Each cast relies
  // on the type comparison before it, and events of other types go on to QObject.
  bool event(QEvent* e) override {
    const int type = static_cast<int>(e->type());
    if (type == vidout_event::kQueryReply) {
      seen.push_back({type, static_cast<CVidOutQuery*>(e)->m_transactionId, QString()});
    } else if (type == vidout_event::kConnectReply) {
      seen.push_back({type, static_cast<CVidOutConnect*>(e)->m_transactionId, QString()});
    } else if (type == ZtGuiEvent::kActionFailed) {
      auto* failed = static_cast<CActionFailed*>(e);
      seen.push_back({type, failed->m_transactionId, failed->m_strActionName});
    } else {
      return QObject::event(e);
    }
    return true;
  }
};

TEST_F(VideoTileRepliesTest, TheSinkPostsEachReplyOnceWithTheTransactionNumberItWasGiven) {
  SinkReceiver receiver;
  CVideoWidgetAsync sink(&receiver);
  sink.SetAsyncId(7);
  // Nothing to tell: nothing posted.
  sink.OnQueryAsync(nullptr);
  sink.OnConnectAsync(nullptr);

  CZtAutoRef<StreamCatalog> catalog(new StreamCatalog(), 0);
  CZtAutoRef<StreamParameters> granted(MakeStream("H.264", VIDEO::_CIF, 25), 0);
  granted->SetSessionId("session-1");
  // The counts are taken as a baseline because the test checks differences: one more while a reply
  // is queued, and back again after delivery.
  const RK_INT32 catalogRefs = Refs(catalog.Raw());
  const RK_INT32 grantedRefs = Refs(granted.Raw());
  sink.OnQueryAsync(catalog.Raw());
  sink.OnConnectAsync(granted.Raw());
  UpnpActionResponse response;
  response.SetActionName("Connect");
  CRkException error;
  sink.OnActionError(response, error);
  EXPECT_EQ(Refs(catalog.Raw()), catalogRefs + 1) << "the queued reply holds the catalog";
  EXPECT_EQ(Refs(granted.Raw()), grantedRefs + 1);
  // The granted stream waits paused for the tile's player.
  EXPECT_TRUE(sink.IsConnected());
  EXPECT_EQ(sink.GetSessionId(), QStringLiteral("session-1"));
  CZtAutoRef<StreamSession> session(granted->GetStreamSession(), 0);
  EXPECT_EQ(session->GetStreamState(), "PAUSED");

  // Delivers the queued events right here without a running event loop, in the order in which they
  // were posted.
  QCoreApplication::sendPostedEvents(&receiver);
  // The lines that follow index into seen, so a wrong count must end the test here.
  ASSERT_EQ(receiver.seen.size(), 3u);
  EXPECT_EQ(receiver.seen[0].type, vidout_event::kQueryReply);
  EXPECT_EQ(receiver.seen[1].type, vidout_event::kConnectReply);
  EXPECT_EQ(receiver.seen[2].type, static_cast<int>(ZtGuiEvent::kActionFailed));
  EXPECT_EQ(receiver.seen[2].action, QStringLiteral("Connect"));
  for (const SinkReceiver::Seen& s : receiver.seen) EXPECT_EQ(s.transaction, 7u);
  EXPECT_EQ(Refs(catalog.Raw()), catalogRefs) << "a delivered reply gives its reference back";
  EXPECT_EQ(Refs(granted.Raw()), grantedRefs);

  // A new transaction: not connected, no session.
  sink.SetAsyncId(8);
  EXPECT_FALSE(sink.IsConnected());
  EXPECT_TRUE(sink.GetSessionId().isEmpty());
}

TEST_F(VideoTileRepliesTest, TheSinkOfAReceiverThatIsGoneHoldsNothing) {
  auto receiver = std::make_unique<SinkReceiver>();
  CVideoWidgetAsync sink(receiver.get());
  // The receiver goes first while the sink stays, so the sink has to notice this and not post to a
  // dead object.
  receiver.reset();
  CZtAutoRef<StreamCatalog> catalog(new StreamCatalog(), 0);
  const RK_INT32 refs = Refs(catalog.Raw());
  sink.OnQueryAsync(catalog.Raw());
  // An unchanged count shows that no reply was left holding the catalog with nobody to deliver it
  // to.
  EXPECT_EQ(Refs(catalog.Raw()), refs);
}

}  // namespace
