// MainViewTickThreadTest.cpp: the view's 500 ms tick while another thread holds the main window's
// lock: the tick is skipped whole and its counters do not move, so the navigation mode still ends
// on its third counted tick.
#include "DUIMainWindowPlugin.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"

#include <QSemaphore>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <thread>

namespace {

/// The status bar's reports among the events: every tick that runs refreshes the bar.
int BarReports() {
  int n = 0;
  for (const QString& e : GuiTestHost::TakeEvents()) {
    if (e.startsWith(QLatin1String("bar:"))) ++n;
  }
  return n;
}

}  // namespace

TEST(MainViewTickThreadTest, ATickWhileAnotherThreadHoldsTheMainWindowLockIsSkippedAndNotCounted) {
  GUI_APP_OR_SKIP();
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
      QStringLiteral(ZT_MAINVIEW_DEVICE_DIR "/Private/GuiCatalogue.xml")));
  CDUIMainWindowPlugin* view = CDUIMainWindowPlugin::Instance();
  // The focus repair stays out: it follows a display's focus, which this process has none of.
  qputenv("DUI_DEVEL", "1");
  auto tick = [view] {
    QTimerEvent e(view->m_nLightTimer);
    view->timerEvent(&e);
  };
  view->m_nVideoMode = CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE;
  GuiTestHost::TakeEvents();
  tick();
  EXPECT_GT(BarReports(), 0);

  QSemaphore held;
  QSemaphore release;
  std::thread holder([&] {
    view->m_mainWindowMutex.lock();
    held.release();
    release.acquire();
    view->m_mainWindowMutex.unlock();
  });
  held.acquire();
  // Counted, the third of these would end the navigation.
  for (int i = 0; i < 5; ++i) tick();
  EXPECT_EQ(view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE);
  EXPECT_EQ(BarReports(), 0);
  release.release();
  holder.join();

  tick();
  EXPECT_EQ(view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_RAW_NAVIGATE);
  EXPECT_GT(BarReports(), 0);
  tick();
  EXPECT_EQ(view->m_nVideoMode, CDUIMainWindowPlugin::VIDEO_MODE_UI);
  qunsetenv("DUI_DEVEL");
}
