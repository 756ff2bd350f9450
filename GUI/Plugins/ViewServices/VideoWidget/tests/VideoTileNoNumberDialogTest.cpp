// VideoTileNoNumberDialogTest.cpp: without the dialog plug-in "DisplayCameraNumDlg" in the factory's
// catalogue, the tile's camera-number and jump actions do nothing.
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"

#include <QFrame>

#include <gtest/gtest.h>

namespace {

TEST(VideoTileNoNumberDialogTest, WithoutTheDialogBothActionsDoNothing) {
  GUI_APP_OR_SKIP();
  ASSERT_EQ(CFactory::Instance()->GetPlugin("DisplayCameraNumDlg"), nullptr) << "no catalogue here";
  // A numbered camera the dialog could have named.
  COnlineDeviceObj* listed =
      COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:numbered-7"), QString(), {}, {});
  listed->AddAttribute(QStringLiteral("SYS_CameraNumber"), QStringLiteral("7"));
  listed->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, listed);
  QFrame cell;
  CVideoWidget tile(nullptr, &cell, "VideoWidget_Cell0", Qt::WindowFlags());
  tile.DisplayCameraNumberDlg();
  tile.DisplayJumpToRecordedDlg();
  EXPECT_EQ(tile.GetDevice(), nullptr);
  CDataStore::Instance()->RemoveOnlineDevice(listed);
  GuiTestHost::RunPostedEvents();
}

}  // namespace
