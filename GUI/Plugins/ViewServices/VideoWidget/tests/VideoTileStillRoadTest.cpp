// VideoTileStillRoadTest.cpp: a still of a recording played through the real player on the test
// recorder, written under a temporary export root with the drive mounted through the engine's
// scripted options plug-in.
#include "TileRecorderFixture.h"

#include "VideoWidget.h"
#include "VideoWidgetStill.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

// The scripted options plug-in's drive: a listener that always mounts.
extern "C" __attribute__((visibility("default"))) int GuiFixtureDrive(const char* what) {
  return std::strcmp(what, "mount") == 0 || std::strcmp(what, "listener") == 0 ? 1 : 0;
}

namespace {

class VideoTileStillRoadTest : public tile_recorder_test::TileRecorderRoad {
 protected:
  void SetUp() override {
    StartRecorder(ZT_TILE_RECORDER_CATALOGUE);
    // The tile's dispatch, which takes the player's frame times, runs only in a running console.
    CUtility::SetRunningFlag();
    tile_still::SetExportRootForTests(QString::fromStdString(m_drive.Path()));
  }
  void TearDown() override {
    CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
    tile_still::SetExportRootForTests(QString());
    TileRecorderRoad::TearDown();
  }
  zttest::TempDir m_drive{"zt-still-road"};
};

TEST_F(VideoTileStillRoadTest, TheRecordingsFrameIsSavedUnderTheRecordersName) {
  // The test recorder's grant names no source camera: the recorder's own name stands.
  ZtStringMap attributes = recorder->GetAttributes();
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Recorder 1"));
  recorder->SetAttributes(attributes);
  CVideoWidget* tile = NewTile(0);
  ASSERT_TRUE(tile->PreparePlayback());
  ASSERT_TRUE(tile->SwitchToPlayback(false));
  tile->Play(1.0F);
  CDataStore::Instance()->SetCurrentMediaWidget(tile);
  GuiTestHost::TakeEvents();
  // Until the player has shown a frame, there is no name or no frame to save.
  SNAPSHOT_STATUS status = SNAPSHOT_IMAGE_NOT_ACCESSIBLE;
  GuiTestHost::WaitFor(
      [&] {
        status = tile->CaptureStill();
        return status != SNAPSHOT_IMAGE_NOT_ACCESSIBLE;
      },
      20);
  ASSERT_EQ(status, SNAPSHOT_SAVED);
  QStringList drive;
  for (const QString& e : GuiTestHost::TakeEvents()) {
    if (e.startsWith(QLatin1String("drive:"))) drive << e;
  }
  EXPECT_EQ(drive, QStringList({QStringLiteral("drive:mount"), QStringLiteral("drive:unmount")}));
  const QDir images(QString::fromStdString(m_drive.Path()) + QStringLiteral("/Images"));
  const QStringList files = images.entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files.at(0).startsWith(QLatin1String("Recorder_1__UTC_")) &&
              files.at(0).endsWith(QLatin1String(".PNG")))
      << files.at(0).toStdString();
  // The player's frame of the recording, at the stream's size.
  CZtAutoRef<IAVVideoMediaController> controller(tile->GetAVVideoMediaController(), 0);
  ASSERT_FALSE(controller.IsEmpty());
  QImage shown;
  controller->Snapshot(shown);
  const QImage saved(images.filePath(files.at(0)), "PNG");
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), shown.size());
}

}  // namespace
