// PeripheryViewsTest.cpp: the console style as the console installs it, and the monitor identify
// windows on the display's screens, both through the factory and their interfaces.
#include "SmallViewsHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/ConsoleServices.h"
#include "System/DUIMonitorIdentify.h"
#include "System/DataStore.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using smallviews::Got;

TEST(ConsoleStyleTest, InstalledStyleSetsPaletteFontAndLabelFrames) {
  ASSERT_TRUE(smallviews::Start("op")) << GuiTestHost::SkipReason().toStdString();
  QStyle* first = nullptr;
  QStyle* second = nullptr;
  {
    // The wrapper goes back at the end of this scope while both styles are used after it, so a
    // style must not depend on the wrapper that made it.
    Got<CDUI_StyleWrpr> wrapper("DUIStyle");
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->GetPluginType(), QStringLiteral("Style"));
    first = wrapper->CreateDUIStyle();
    second = wrapper->CreateDUIStyle();
  }
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // Each call makes a new style that belongs to the caller. This one is deleted by hand, while
  // setStyle takes ownership of the first.
  delete second;
  // Qt's own Windows style serves as the yardstick for the values the console style should pass
  // through unchanged.
  std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
  ASSERT_NE(windows, nullptr);
  QApplication::setStyle(first);

  const QPalette palette = QApplication::palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Light, QPalette::Dark}) {
      EXPECT_EQ(palette.color(group, role), QColor(255, 250, 250, 255)) << group << " " << role;
    }
  }
  // The family need not be installed: what was asked for is what counts.
  const QFont font = QApplication::font();
  EXPECT_EQ(font.family(), QStringLiteral("Univers Condensed"));
  EXPECT_EQ(font.pointSize(), 12);
  EXPECT_EQ(font.weight(), QFont::Bold);
  EXPECT_FALSE(font.italic());

  QLabel label(QStringLiteral("Camera 1"));
  // A style sets up a widget when it is polished, normally just before the first show.
  // ensurePolished brings that about without showing anything.
  label.ensurePolished();
  EXPECT_EQ(label.frameShape(), QFrame::Box);
  EXPECT_EQ(label.frameShadow(), QFrame::Raised);
  // A bare QFrame is the counter-check: the box frame is meant for labels, not for everything
  // derived from QFrame.
  QFrame frame;
  frame.ensurePolished();
  EXPECT_EQ(frame.frameShape(), QFrame::NoFrame);
  QPushButton button(QStringLiteral("OK"));
  button.ensurePolished();
  EXPECT_EQ(button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button),
            windows->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button));
  EXPECT_EQ(button.style()->styleHint(QStyle::SH_DialogButtonLayout, nullptr, &button),
            windows->styleHint(QStyle::SH_DialogButtonLayout, nullptr, &button));
}

// The windows are collected in screen order, so an index into m_windows is also the monitor number
// passed to the interface. The pointers are only borrowed from the screen windows, their parents.
class MonitorIdentifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(smallviews::Start("op")) << GuiTestHost::SkipReason().toStdString();
    // With a single screen the fixture fails rather than skips, since the tests address monitors 0
    // and 1.
    ASSERT_GE(QGuiApplication::screens().size(), 2) << "the display offers one screen";
    m_identify = std::make_unique<Got<CDUIMonitorIdentify>>("VSrvDUIMonitorIdentifyPlugin");
    ASSERT_TRUE(*m_identify);
    identify()->Initialize(nullptr, nullptr);
    for (int screen = 0; screen < 2; ++screen) {
      QWidget* main = CDataStore::Instance()->GetScreenWindow(screen);
      ASSERT_NE(main, nullptr);
      // Only direct children count, so a dialog of the same name deeper in the screen window is
      // not taken for the identify window.
      for (auto* window :
           main->findChildren<QDialog*>(QStringLiteral("DuiMonitorIdentify"), Qt::FindDirectChildrenOnly))
        m_windows.push_back(window);
    }
    ASSERT_EQ(m_windows.size(), 2U);
  }
  void TearDown() override { m_identify.reset(); }

  CDUIMonitorIdentify* identify() const { return m_identify->get(); }
  // The index is not checked: monitor must be 0 or 1, which the size assertion in SetUp
  // guarantees.
  QLabel* Label(int monitor) const {
    return m_windows[monitor]->findChild<QLabel*>(QStringLiteral("MonitorIDLabel"));
  }
  // Polls until the window is visible and returns false when the time runs out, so callers wrap it
  // in an ASSERT.
  static bool Shown(QWidget* window) {
    return smallviews::Wait([window] { return window->isVisible(); }, 5);
  }

  std::unique_ptr<Got<CDUIMonitorIdentify>> m_identify;
  std::vector<QDialog*> m_windows;
};

TEST_F(MonitorIdentifyTest, EachScreenGetsAHiddenFramelessWindowOnTop) {
  for (QDialog* window : m_windows) {
    EXPECT_TRUE(window->isHidden());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::X11BypassWindowManagerHint));
    // windowType compares the whole type field. Qt's window types share bits, so
    // testFlag(Qt::Tool) would also accept a splash screen.
    EXPECT_EQ(window->windowType(), Qt::Tool);
  }
}

// Shown before any text was given (the Monitor key on a console monitor without a name), each
// window says the number of its monitor, not the form's bare word.
TEST_F(MonitorIdentifyTest, AWindowShownWithoutATextSaysItsMonitorsNumber) {
  for (int monitor = 0; monitor < 2; ++monitor) {
    SCOPED_TRACE(monitor);
    identify()->ShowDlg(monitor, QString());
    ASSERT_TRUE(Shown(m_windows[monitor]));
    // Monitor numbers count from 0 in the interface and from 1 on the label: monitor 0 reads
    // "Monitor 1".
    EXPECT_EQ(Label(monitor)->text(), QStringLiteral("Monitor %1").arg(monitor + 1));
    identify()->HideDlg(monitor);
  }
}

TEST_F(MonitorIdentifyTest, ShowPutsTheTextInTheMiddleOfItsScreenAndHideTakesItAway) {
  identify()->ShowDlg(1, QStringLiteral("Monitor 2"));
  QDialog* window = m_windows[1];
  ASSERT_TRUE(Shown(window));
  EXPECT_TRUE(m_windows[0]->isHidden());
  EXPECT_EQ(Label(1)->text(), QStringLiteral("Monitor 2"));
  QScreen* screen = QGuiApplication::screens().at(1);
  EXPECT_EQ(window->screen(), screen);
  // Both points are taken relative to the screen's own top left, because the second screen need
  // not start at 0,0 of the desktop.
  const QPoint centre = window->frameGeometry().center() - screen->geometry().topLeft();
  const QPoint middle(screen->geometry().width() / 2, screen->geometry().height() / 2);
  // The slack covers integer rounding. On a screen 1280 wide the middle is 640, but a window 200
  // wide placed at 540 spans 540 to 739, and QRect::center gives 639. The limit of 4 is for both
  // axes added together.
  EXPECT_LE((centre - middle).manhattanLength(), 4) << centre.x() << "," << centre.y();

  // Shown already: only raised, not placed again.
  window->move(window->pos() + QPoint(40, 30));
  // The position is read back after the move, so the comparison rests on where the window really
  // is, not on where it was asked to go.
  const QPoint moved = window->pos();
  identify()->ShowDlg(1, QStringLiteral("Monitor B"));
  EXPECT_EQ(window->pos(), moved);
  EXPECT_EQ(Label(1)->text(), QStringLiteral("Monitor B"));

  identify()->HideDlg(1);
  EXPECT_TRUE(window->isHidden());
  // An empty text keeps what the label showed last.
  identify()->ShowDlg(1, QString());
  ASSERT_TRUE(Shown(window));
  EXPECT_EQ(Label(1)->text(), QStringLiteral("Monitor B"));
  identify()->HideDlg(1);
}

TEST_F(MonitorIdentifyTest, ToggleShowsAndHidesAndOtherNumbersDoNothing) {
  identify()->ToggleVisibility(0);
  ASSERT_TRUE(Shown(m_windows[0]));
  identify()->ToggleVisibility(0);
  EXPECT_TRUE(m_windows[0]->isHidden());
  // With two screens only 0 and 1 are valid. One number below the range and several above it go
  // through all three calls, and none may show a window, change a text or leave a cursor behind.
  for (int monitor : {-1, 2, 3, 4, 5}) {
    identify()->ShowDlg(monitor, QStringLiteral("x"));
    identify()->ToggleVisibility(monitor);
    identify()->HideDlg(monitor);
  }
  for (QDialog* window : m_windows) EXPECT_TRUE(window->isHidden());
  EXPECT_NE(Label(0)->text(), QStringLiteral("x"));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The blank cursor goes on the stack once per window shown and comes off when that window hides,
// however often it is shown meanwhile.
TEST_F(MonitorIdentifyTest, TheCursorStackIsLeftAsItWasFound) {
  // A cursor of the test's own lies at the bottom of the stack, so one pop too many would show.
  // The stack goes wait; wait, blank after the first show; unchanged by the repeated one; wait,
  // blank, blank with monitor 1; wait, blank once monitor 0 hides; and wait again at the end.
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  identify()->ShowDlg(0, QStringLiteral("Monitor 1"));
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  identify()->ShowDlg(0, QStringLiteral("Monitor 1"));
  identify()->ShowDlg(1, QStringLiteral("Monitor 2"));
  identify()->HideDlg(0);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  identify()->HideDlg(1);
  // Hiding a window that is already hidden must pop nothing, or the wait cursor would be lost
  // here.
  identify()->HideDlg(1);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Takes off the test's own cursor. A null result then proves that no blank cursor was left
  // beneath it.
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
