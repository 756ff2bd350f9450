// VideoTileLifetimeTest.cpp: how tiles are built, counted and destroyed: the prototype's reduced
// construction, the message-stack numbers a tile takes, Release at and towards 0, and the store's
// current media widget when the current tile goes.
#include "VideoWidget.h"

#include "VideoWidgetAsync.h"

#include "System/DataStore.h"
#include "System/MsgStack.h"
#include "System/ZtTrans.h"
#include "ZtTesting/TempDir.h"

#include "GuiTesting/GuiTestHost.h"

#include <QApplication>
#include <QFrame>
#include <QMetaMethod>
#include <QMetaObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// Records the types (and the message ids inside 3500) that reach a tile.
class Recorder : public QObject {
 public:
  // A multiset keeps repeats, so a message delivered twice to one tile shows up as two entries and
  // fails an exact comparison.
  std::multiset<int> seen;

 protected:
  // The filter sees events before the tile handles them. Application messages share one event
  // type, so they are noted by message id, and the other branch would note all of them under the
  // same number. Anything below QEvent::User, such as paint or resize events, is left out, which
  // keeps the expected sets free of ordinary widget traffic.
  bool eventFilter(QObject* /*watched*/, QEvent* e) override {
    if (e->type() == static_cast<QEvent::Type>(ZtGuiEvent::kAppMessage))
      seen.insert(static_cast<CAppEvent*>(e)->GetMessageId());
    else if (e->type() >= QEvent::User)
      seen.insert(static_cast<int>(e->type()));
    // False passes the event on, so the tile still handles what has been noted.
    return false;
  }
};

class VideoTileLifetimeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt needs an application object before the first widget is made, and the tests here build
    // QFrame cells as their first step.
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
  }

  // The stack delivers what it is handed: the numbers a tile takes, and some it does not.
  static void PostAll() {
    CMsgStack* stack = CMsgStack::Instance();
    // The events go over as bare heap objects, and the test neither keeps nor deletes them after
    // Post.
    for (int id : {1000, 1003, 1004, 1005}) stack->Post(new CAppEvent(id, nullptr));
    for (int type : {1891, 1929, 1948, 1930}) stack->Post(new QEvent(static_cast<QEvent::Type>(type)));
    // Several passes leave room for events that are queued while an earlier pass is handling
    // others.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
};

TEST_F(VideoTileLifetimeTest, AFullTileTakesItsFiveMessagesAndThePrototypeNone) {
  QFrame cell;
  cell.setObjectName(QStringLiteral("Cell0"));
  // A bare pointer, because the tile has to go in the middle of the test. Deleting it by hand also
  // takes it off the cell's child list, so the cell does not delete it again.
  auto* tile = new CVideoWidget(nullptr, &cell, "VideoWidget_Cell0", Qt::WindowFlags());
  CVideoWidget prototype;
  Recorder tileSeen;
  Recorder prototypeSeen;
  static_cast<QLabel*>(tile)->installEventFilter(&tileSeen);
  static_cast<QLabel&>(prototype).installEventFilter(&prototypeSeen);
  PostAll();
  // Eight events are posted and five are expected: 1003 and 1004 come back as message ids, 1891,
  // 1929 and 1948 as event types. 1000, 1005 and 1930 are posted to show that the tile did not ask
  // for everything.
  EXPECT_EQ(tileSeen.seen, (std::multiset<int>{1003, 1004, 1891, 1929, 1948}));
  EXPECT_TRUE(prototypeSeen.seen.empty());

  // Withdrawn from the stack with the tile.
  delete tile;
  // Posting the same numbers again would reach the deleted tile if the stack still listed it. The
  // prototype must stay silent this time too.
  PostAll();
  EXPECT_TRUE(prototypeSeen.seen.empty());
}

TEST_F(VideoTileLifetimeTest, TheSlotsAreDeclaredInTheirFixedOrderAndNoSignals) {
  // The signatures are in Qt's normalised form, without spaces or parameter names. The order
  // counts because a slot's method index follows from its place in the class, so one put in the
  // middle shifts the index of those after it.
  const char* const kSlots[] = {"Reverse(float)",
                                "Play(float)",
                                "PlayFaster()",
                                "PlaySlower()",
                                "Pause(bool)",
                                "Pause()",
                                "FrameFwd()",
                                "FrameRev()",
                                "Seek(QString)",
                                "SeekPreviousEvent()",
                                "SeekNextEvent()",
                                "MarkVideo()",
                                "hide()",
                                "show()",
                                "GreenBorderTimeOut()",
                                "ModifyDeviceSettings()",
                                "UpdateAfterResizeEvent()",
                                "StartResizeEventTimer(int,int)",
                                "UpdatePausePixmapAfterResizeEvent()",
                                "ShuttleUpdateTimeout()",
                                "ShuttleUpdate(int)",
                                "SeekAndPlayTimeout()",
                                "SeekAndPlayTimer(time_t,int,int)",
                                "ReconfigureSlot()",
                                "SetCurrentSyncSlot()",
                                "InitAudioTimerSlot()",
                                "ReconnectTimerSlot()",
                                "PlaybackFailedTimeout()",
                                "SelectWhiteHotPolarity()",
                                "SelectBlackHotPolarity()",
                                "SelectRainbowPolarity()"};
  const QMetaObject& meta = CVideoWidget::staticMetaObject;
  std::vector<std::string> own;
  // methodOffset is the first index that belongs to the class itself, so slots and signals
  // inherited from QLabel and its bases are not compared.
  for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
    const QMetaMethod m = meta.method(i);
    EXPECT_NE(m.methodType(), QMetaMethod::Signal) << m.methodSignature().toStdString();
    // An invokable method that is neither slot nor signal would pass by here without failing the
    // test.
    if (m.methodType() == QMetaMethod::Slot) own.push_back(m.methodSignature().toStdString());
  }
  // Has to stop the test on a mismatch, since the loop below uses the index of one list in the
  // other and could run past the end of kSlots.
  ASSERT_EQ(own.size(), std::size(kSlots));
  for (std::size_t i = 0; i < own.size(); ++i) EXPECT_EQ(own[i], kSlots[i]) << "slot " << i;
}

TEST_F(VideoTileLifetimeTest, ConstructionSetsTheStartValues) {
  QFrame cell;
  // Declared after the cell, so the tile is destroyed first and the cell finds no child left to
  // delete.
  auto tile = std::make_unique<CVideoWidget>(nullptr, &cell, "VideoWidget_", Qt::WindowFlags());
  ASSERT_NE(tile->AsyncHandler(), nullptr);
  EXPECT_EQ(tile->AsyncId(), 1U) << "the tile's transaction numbers start at 1";
  EXPECT_EQ(tile->AsyncHandler()->GetAsyncId(), 0U) << "its sink's at 0";
  EXPECT_FALSE(tile->AsyncHandler()->IsConnected());
  EXPECT_TRUE(tile->AsyncHandler()->GetSessionId().isEmpty());
  // The expected pointer is reached through the QLabel base, the tile's QObject side.
  EXPECT_EQ(tile->AsyncHandler()->Receiver(), static_cast<QObject*>(static_cast<QLabel*>(tile.get())));
  EXPECT_EQ(tile->ShuttleLastPosition(), 999);
  EXPECT_EQ(tile->GetDevice(), nullptr);
  EXPECT_TRUE(tile->CanBeCurrentMediaWidget());
  EXPECT_FALSE(tile->hasMouseTracking());
  EXPECT_TRUE(tile->hasScaledContents());
  EXPECT_EQ(CVideoWidget::VOAgCount(), 0);
  EXPECT_FALSE(tile->GetDestructorFlag());
  EXPECT_FALSE(tile->GetOverlays()->IsConnectingMsgShown()) << "no device: no connecting message";

  CVideoWidget prototype;
  // The reduced construction makes no sink, though the plain counters start as in a full tile.
  // Code that may run on a prototype has to allow for a null handler.
  EXPECT_EQ(prototype.AsyncHandler(), nullptr);
  EXPECT_EQ(prototype.AsyncId(), 1U);
  EXPECT_EQ(prototype.ShuttleLastPosition(), 999);
}

TEST_F(VideoTileLifetimeTest, AFullTileLooksUpItsFourTextsAndThePrototypeNone) {
  zttest::TempDir texts("zt-tile-texts");
  texts.Write("Resources_en.xml",
              "<?xml version=\"1.0\"?><Resources><Labels>"
              "<VIDEO_CONNECTING text=\"Connecting\"/><VIDEO_CONNECT_FAILED text=\"No video\"/>"
              "<VIDEO_CONNECT_STREAM_TO_LARGE text=\"Too large\"/>"
              "<VIDEO_CONNECT_STREAM_TO_LARGE_BRIEF text=\"Large\"/></Labels></Resources>");
  CZtTrans* trans = CZtTrans::Instance();
  // The translator is one object for the whole process, so the directory set here is seen by later
  // tests until it is put back below.
  trans->SetDirectory(QString::fromStdString(texts.Path()));
  trans->SetLanguage(QStringLiteral("en"));
  trans->Flush();
  QFrame cell;
  {
    CVideoWidget tile(nullptr, &cell, "VideoWidget_Cell0", Qt::WindowFlags());
    EXPECT_EQ(tile.ConnectingMsg(), QStringLiteral("Connecting"));
    EXPECT_EQ(tile.GetConnectFailedMsg(), QStringLiteral("No video"));
    // The brief text comes from the VIDEO_CONNECT_STREAM_TO_LARGE_BRIEF entry, hence "Large", and
    // not from a short form of "No video".
    EXPECT_EQ(tile.GetConnectFailedBriefMsg(), QStringLiteral("Large"));
    CVideoWidget prototype;
    EXPECT_TRUE(prototype.ConnectingMsg().isEmpty());
    EXPECT_TRUE(prototype.GetConnectFailedMsg().isEmpty());
  }
  // Reached even when a check above fails, because those are EXPECTs. An ASSERT there would leave
  // the translator on a directory that is removed with the test.
  trans->SetDirectory(QStringLiteral("./Translations"));
  trans->Flush();
}

TEST_F(VideoTileLifetimeTest, ReleaseStopsAtZeroAndDeletesOnlyATileWithoutAWidgetParent) {
  QFrame cell;
  GenericPluginParams withCell("VSrvVideoWidgetPlugin", &cell);
  GenericPluginParams alone("VSrvVideoWidgetPlugin", nullptr);
  std::unique_ptr<CVideoWidget> prototype(static_cast<CVideoWidget*>(CVideoWidget::NewEntryInstance()));

  auto* parented = static_cast<CVideoWidget*>(prototype->Clone(&withCell));
  // QPointer turns null when its object is destroyed, so the test can ask whether the tile lives
  // without touching freed memory.
  QPointer<QLabel> parentedAlive(parented);
  // A fresh clone already holds one reference: 1 + 2 gives 3, and the step of -3 then brings it to
  // exactly 0.
  EXPECT_EQ(parented->AddRef(2), 3);
  EXPECT_EQ(parented->Release(-3), 0);
  EXPECT_FALSE(parentedAlive.isNull()) << "a tile with a widget parent is left to it";
  EXPECT_EQ(parented->Release(-1), 0) << "a count at 0 stays there";
  EXPECT_FALSE(parentedAlive.isNull());

  auto* loose = static_cast<CVideoWidget*>(prototype->Clone(&alone));
  QPointer<QLabel> looseAlive(loose);
  // The clone's single reference is given back, 1 - 1 = 0. The loose pointer must not be used
  // after this call, so only looseAlive is looked at.
  EXPECT_EQ(loose->Release(-1), 0);
  EXPECT_TRUE(looseAlive.isNull()) << "the step to 0 deletes a tile without a widget parent";

  // Release left this tile alive, so the test ends it before the cell goes out of scope.
  delete parentedAlive.data();
}

TEST_F(VideoTileLifetimeTest, ClonesShareTheCountWhichEachTileGivesBack) {
  std::unique_ptr<CVideoWidget> prototype(static_cast<CVideoWidget*>(CVideoWidget::NewEntryInstance()));
  CRefCnt* shared = prototype->GetNonSingletonRefCntPtr();
  // Taken as a baseline, not assumed to be a fixed number, so the checks below measure only what
  // the two clones add and give back.
  const int before = shared->RefCnt();
  QFrame cell;
  GenericPluginParams params("VSrvVideoWidgetPlugin", &cell);
  std::unique_ptr<CVideoWidget> a(static_cast<CVideoWidget*>(prototype->Clone(&params)));
  std::unique_ptr<CVideoWidget> b(static_cast<CVideoWidget*>(prototype->Clone(&params)));
  EXPECT_EQ(shared->RefCnt(), before + 2);
  EXPECT_EQ(a->GetNonSingletonRefCntPtr(), shared);
  // Compares addresses, not text: both clones must point at the same key name.
  EXPECT_EQ(a->GetLibraryKeyNamePtr(), b->GetLibraryKeyNamePtr());
  a.reset();
  EXPECT_EQ(shared->RefCnt(), before + 1);
  b.reset();
  EXPECT_EQ(shared->RefCnt(), before);
}

TEST_F(VideoTileLifetimeTest, DestroyingTheCurrentTileClearsTheStoresCurrentMediaWidget) {
  QFrame cell;
  auto* current = new CVideoWidget(nullptr, &cell, "VideoWidget_Cell0", Qt::WindowFlags());
  auto* other = new CVideoWidget(nullptr, &cell, "VideoWidget_Cell1", Qt::WindowFlags());
  CDataStore* store = CDataStore::Instance();

  store->SetCurrentMediaWidget(current);
  // The tile that is not current goes first. A destructor that cleared the store without comparing
  // would be caught by the next check.
  delete other;
  EXPECT_EQ(store->GetCurrentMediaWidget(), current) << "another tile going leaves the current one";
  delete current;
  // Only the store's pointer is read here, since current itself now points at a destroyed tile.
  EXPECT_EQ(store->GetCurrentMediaWidget(), nullptr);
}

}  // namespace
