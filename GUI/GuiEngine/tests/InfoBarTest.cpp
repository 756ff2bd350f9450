// InfoBarTest.cpp: which entry shows, progress, closing and expiry.
#include "System/InfoBar.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/Utility.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QWidget>

namespace {

// Drives the info bar's entry list through its static functions, then the view that draws the
// entry in front in the main window. The entries belong to the process and not to a test, so a
// test starts with constructInfoBar() and closes what it made. Shown() reduces the entry in front
// to its id, which the tests compare with the ids createInfoBar() returned. The view test also
// needs a main widget registered and events processed before a change can be seen.
int Shown() {
  LMXInfoBar::Entry e{};
  return LMXInfoBar::current(&e) ? e.id : LMXInfoBar::INVALID_INFO_BAR_ID;
}

TEST(LMXInfoBarTest, TheHighestPriorityShows) {
  LMXInfoBar::constructInfoBar();
  EXPECT_EQ(Shown(), LMXInfoBar::INVALID_INFO_BAR_ID);
  const int low = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, QStringLiteral("low"), 1, 0);
  const int high = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_ERROR, QStringLiteral("high"), 5, 0);
  const int equal = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_WARNING, QStringLiteral("equal"), 5, 0);
  EXPECT_EQ(Shown(), equal);  // the newest among equals
  // The update carries a new priority as well as a text: 9 passes the two entries at 5, so the
  // oldest entry comes to the front.
  EXPECT_TRUE(LMXInfoBar::update(low, QStringLiteral("raised"), 9));
  EXPECT_EQ(Shown(), low);
  EXPECT_TRUE(LMXInfoBar::close(low));
  EXPECT_FALSE(LMXInfoBar::close(low));
  EXPECT_EQ(Shown(), equal);
  // The entry need not be in front to be changed; the result only tells whether the id is still
  // listed.
  EXPECT_TRUE(LMXInfoBar::setMessageText(high, QStringLiteral("changed")));
  EXPECT_EQ(LMXInfoBar::createInfoBar(7, QStringLiteral("unknown type"), 1, 0),
            LMXInfoBar::INVALID_INFO_BAR_ID);
  LMXInfoBar::closeAll();
  EXPECT_TRUE(LMXInfoBar::entries().isEmpty());
  EXPECT_FALSE(LMXInfoBar::setMessageText(high, QStringLiteral("gone")));
}

TEST(LMXInfoBarTest, ProgressIsHeldToItsRange) {
  LMXInfoBar::constructInfoBar();
  const int message = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, QStringLiteral("m"), 1, 0);
  const int progress = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_PROGRESS, QStringLiteral("p"), 1, 250);
  EXPECT_FALSE(LMXInfoBar::setProgressPercent(message, 10));
  const struct {
    int set;
    int held;
  } kCases[] = {{-1, 0}, {0, 0}, {55, 55}, {100, 100}, {101, 100}};
  for (const auto& c : kCases) {
    ASSERT_TRUE(LMXInfoBar::setProgressPercent(progress, c.set));
    // The progress entry was added second at the same priority, and last() finds it there.
    EXPECT_EQ(LMXInfoBar::entries().last().progressPercent, c.held) << c.set;
  }
  // For a progress the last argument of createInfoBar() is its maximum; for a message it is the
  // lifetime in seconds, where 0 means no expiry.
  EXPECT_EQ(LMXInfoBar::entries().last().progressMaximum, 250);
  LMXInfoBar::closeAll();
}

TEST(LMXInfoBarTest, MessagesExpireAfterTheirSeconds) {
  LMXInfoBar::constructInfoBar();
  const int lasting =
      LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, QStringLiteral("lasting"), 1, 0);
  const int brief = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, QStringLiteral("brief"), 5, 1);
  EXPECT_EQ(Shown(), brief);
  // This thread handles no events while it sleeps, so the one-second entry has to be found expired
  // by the next query itself.
  QThread::msleep(1100);
  EXPECT_EQ(Shown(), lasting);
  EXPECT_FALSE(LMXInfoBar::update(brief, QStringLiteral("late"), 1));
  LMXInfoBar::closeAll();
}

// The console's main window shows the entry in front in its top right corner, a progress with its
// bar, from entries made on any thread; clicks there reach the window beneath.
TEST(LMXInfoBarTest, TheMainWindowShowsTheEntryInFront) {
  GUI_APP_OR_SKIP();
  QWidget main;
  main.resize(1280, 1024);
  CUtility::SetMainWidget(&main);
  main.show();
  LMXInfoBar::constructInfoBar();
  const auto strip = [&main] { return main.findChild<QWidget*>(QStringLiteral("InfoBarView")); };
  const auto shows = [&](const QString& text) {
    return GuiTestHost::Spin(
        [&] {
          auto* label = main.findChild<QLabel*>(QStringLiteral("InfoBarText"));
          return label != nullptr && label->isVisible() && label->text() == text;
        },
        10);
  };
  int progress = LMXInfoBar::INVALID_INFO_BAR_ID;
  QThread worker;
  // Connected without a receiver object, the lambda runs in the worker thread, which is what makes
  // these calls come from outside the GUI thread.
  QObject::connect(&worker, &QThread::started, [&progress] {
    progress = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_PROGRESS,
                                         QStringLiteral("Exporting file 1 of 1"), 80, 144000);
    LMXInfoBar::setProgressPercent(progress, 40);
  });
  worker.start();
  worker.quit();
  // The wait also orders the worker's write to `progress` before this thread reads it.
  ASSERT_TRUE(worker.wait(10000));
  ASSERT_TRUE(shows(QStringLiteral("Exporting file 1 of 1")));
  auto* bar = main.findChild<QProgressBar*>(QStringLiteral("InfoBarProgress"));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->value(), 40);
  const QRect at = strip()->geometry();
  EXPECT_LE(at.right(), main.width() - 1);
  EXPECT_LT(at.bottom(), 40) << "above the tiles";
  QPushButton beneath(&main);
  beneath.setGeometry(at);
  beneath.show();
  // The button was added last and would lie on top. With the strip raised above it, childAt()
  // finds the button only if the strip lets the mouse through.
  strip()->raise();
  EXPECT_EQ(main.childAt(at.center()), &beneath) << "clicks go past it";

  const int message = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE,
                                                QStringLiteral("The export is complete."), 90, 0);
  ASSERT_TRUE(shows(QStringLiteral("The export is complete.")));
  EXPECT_FALSE(bar->isVisible()) << "a message has no bar";
  LMXInfoBar::close(message);
  EXPECT_TRUE(shows(QStringLiteral("Exporting file 1 of 1")));
  // A device's name is shown as it is written, its angle brackets too.
  const QString named = QStringLiteral("<i>Gate</i> is recording");
  const int marked = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, named, 90, 0);
  ASSERT_TRUE(shows(named));
  auto* label = main.findChild<QLabel*>(QStringLiteral("InfoBarText"));
  // The text comparison would also pass for a label that renders the tags as markup. Only the
  // width tells: without the visible tags it would be narrower than the plain string.
  EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(named));
  // However long the text, the strip takes at most half the window's width.
  const QString longText(400, QLatin1Char('W'));
  // The marked message is still open at 90 too, so this one shows as the newest among equals.
  const int wide = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, longText, 90, 0);
  ASSERT_TRUE(shows(longText));
  // With the window 1280 wide the limit is 640 pixels.
  EXPECT_LE(strip()->width(), main.width() / 2);
  EXPECT_LE(strip()->geometry().right(), main.width() - 1);
  LMXInfoBar::close(wide);
  LMXInfoBar::close(marked);
  LMXInfoBar::close(progress);
  EXPECT_TRUE(GuiTestHost::Spin([&] { return !strip()->isVisible(); }, 10)) << "nothing left to show";
  // `main` lives on the stack, so its registration has to end before it does.
  CUtility::SetMainWidget(nullptr);
}

}  // namespace
