// EngineHelpersTest.cpp: screens, the crash handler, the event filter and the alarm subscription.
#include "GuiTesting/GuiTestHost.h"
#include "System/AlarmSub.h"
#include "System/AppEventFilter.h"
#include "System/DataStore.h"
#include "System/DebugUtility.h"
#include "System/MonitorDisplay.h"

#include <gtest/gtest.h>

#include <QEvent>

#include <csignal>

namespace {

TEST(CMonitorDisplayTest, OneWindowPerScreen) {
  GUI_APP_OR_SKIP();
  const int n = CMonitorDisplay::GetScreenCount();
  ASSERT_GE(n, 1);
  if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
    // The shared display's two X screens are two screens of the application.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(CMonitorDisplay::GetScreenSize(0), QSize(1280, 1024));
    EXPECT_EQ(CMonitorDisplay::GetScreenSize(1), QSize(1024, 768));
  }
  EXPECT_FALSE(CMonitorDisplay::GetScreenSize(n).isValid());
  EXPECT_FALSE(CMonitorDisplay::GetScreenSize(-1).isValid());
  QWidget* first = CDataStore::Instance()->GetScreenWindow(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CDataStore::Instance()->GetScreenWindow(0), first);
  EXPECT_EQ(first->size(), CMonitorDisplay::GetScreenSize(0));
  EXPECT_EQ(CDataStore::Instance()->GetScreenWindow(n), nullptr);
}

TEST(CDebugUtilityTest, HandlesCrashSignalsOnly) {
  CDebugUtility::Instance()->SetExitValue(10);
  EXPECT_EQ(CDebugUtility::Instance()->GetExitValue(), 10);
  EXPECT_DEATH(
      {
        CDebugUtility::Instance()->installSignalHandler(1);
        raise(SIGFPE);
      },
      "crash signal, backtrace");
  // In this process: handlers for the crash signals, none for the others.
  CDebugUtility::Instance()->installSignalHandler(1);
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL) << sig;
  }
  struct sigaction term {};
  sigaction(SIGTERM, nullptr, &term);
  EXPECT_EQ(term.sa_handler, SIG_DFL);
}

TEST(AppEventFilterTest, PassesEverything) {
  AppEventFilter filter;
  QObject target;
  QEvent e(QEvent::KeyPress);
  EXPECT_FALSE(filter.eventFilter(&target, &e));
  EXPECT_FALSE(CAlarmSub::Instance()->IsStarted());
  CAlarmSub::Instance()->Start();
  EXPECT_TRUE(CAlarmSub::Instance()->IsStarted());
}

}  // namespace
