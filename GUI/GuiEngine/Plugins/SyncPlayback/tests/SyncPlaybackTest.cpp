// SyncPlaybackTest.cpp: the sync-playback plug-in's answers and the commands it keeps.
#include "System/Factory.h"
#include "System/SyncPlaybackPlugin.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SyncPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "SyncPlaybackTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // lives for the process
    ASSERT_EQ(QCoreApplication::instance(), app);
    ASSERT_TRUE(
        CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml")));
    GenericPluginParams params("VSrvSyncPlaybackPlugin", nullptr);
    IZtPlugin* plugin = CFactory::Instance()->CreatePlugin(&params);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->GetPluginName(), QStringLiteral("VSrvSyncPlaybackPlugin"));
    m_sync = static_cast<CVSrvSyncPlaybackPlugin*>(plugin);
  }
  void TearDown() override {
    if (m_sync != nullptr) m_sync->Release(-1);
    CFactory::Instance()->UnloadAll();
  }
  CVSrvSyncPlaybackPlugin* m_sync = nullptr;
};

TEST_F(SyncPlaybackTest, NeverRunsAndLetsEveryTileConnectAndPlayAtNormalSpeed) {
  EXPECT_FALSE(m_sync->IsSyncPlaybackRunning());
  EXPECT_TRUE(m_sync->IsSyncPlaybackConnectAllowed());
  EXPECT_TRUE(m_sync->IsSyncPlaybackPlayAllowed());
  EXPECT_EQ(m_sync->GetSyncPlaybackSpeed(), 1.0F);
}

TEST_F(SyncPlaybackTest, KeepsTheCommandsItIsGivenAndChangesNoAnswer) {
  auto tile = std::make_unique<QWidget>();
  m_sync->StopSyncPlayback(true);
  m_sync->StopSyncPlayback(false);
  m_sync->StartSyncPlaybackStream(tile.get());
  m_sync->StartSyncPlaybackTimer(1000);
  SyncPlaybackRecord record = m_sync->GetRecord();
  EXPECT_EQ(record.stops, 2);
  EXPECT_FALSE(record.lastRestart);
  EXPECT_EQ(record.streamStarts, 1);
  EXPECT_EQ(record.lastStreamTile.data(), tile.get());
  EXPECT_EQ(record.timerStarts, 1);
  EXPECT_EQ(record.lastTimerMsec, 1000);
  EXPECT_FALSE(m_sync->IsSyncPlaybackRunning()) << "a start does not make it run";

  // The plug-in outlives tiles: the one it was given is not kept alive nor left dangling.
  tile.reset();
  EXPECT_EQ(m_sync->GetRecord().lastStreamTile.data(), nullptr);
}

}  // namespace
