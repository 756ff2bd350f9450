// PTZCtrlDlgTest.cpp: the PTZ control dialog object's service timer, started from any thread, and
// its locked-camera notice.
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/PTZCtrlDlg.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(PTZCtrlDlgTest, TheStoresDialogLivesOnTheGuiThreadAndItsTimerStartsFromAnyThread) {
  GUI_APP_OR_SKIP();
  // Made first on another thread: its timer must still belong to the GUI thread.
  CPTZCtrlDlg* dialog = nullptr;
  std::thread maker([&dialog] { dialog = CDataStore::Instance()->GetPTZCtrlDlg(); });
  maker.join();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->thread(), QCoreApplication::instance()->thread());
  EXPECT_EQ(CDataStore::Instance()->GetPTZCtrlDlg(), dialog);

  CPTZCtrlDlg own;
  EXPECT_FALSE(own.IsPTZServiceTimerActive());
  std::thread starter([&own] { own.StartPTZServiceTimer(); });
  starter.join();
  GuiTestHost::RunPostedEvents();
  EXPECT_TRUE(own.IsPTZServiceTimerActive());
}

TEST(PTZCtrlDlgTest, TheLockedCameraNoticeGoesToTheHandler) {
  GUI_APP_OR_SKIP();
  QStringList seen;
  CPTZCtrlDlg* dialog = CDataStore::Instance()->GetPTZCtrlDlg();
  dialog->SetLockedNoticeHandler([&seen](const QString& text, QWidget* parent, const QString& uid) {
    seen << text + QLatin1Char('|') + (parent != nullptr ? QStringLiteral("parent") : QStringLiteral("-")) +
                QLatin1Char('|') + uid;
  });
  CDataStore::Instance()->LockedCameraNotice(QStringLiteral("CameraLockedFault by 7"), nullptr,
                                             QStringLiteral("uuid:cam"));
  dialog->SetLockedNoticeHandler(nullptr);
  // Without a handler the notice is only logged.
  CDataStore::Instance()->LockedCameraNotice(QStringLiteral("again"), nullptr, QStringLiteral("uuid:cam"));
  EXPECT_EQ(seen, QStringList(QStringLiteral("CameraLockedFault by 7|-|uuid:cam")));
}

}  // namespace
