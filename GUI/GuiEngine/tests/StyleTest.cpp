// StyleTest.cpp: the console look on a small dialog, with a picture of it, and the dialog animator
// with animations on and off.
#include "GuiTesting/GuiTestHost.h"
#include "System/DialogAnimator.h"
#include "System/LMXStyle.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs the GUI thread until `done` or two seconds passed.
bool WaitFor(const std::function<bool()>& done) {
  // Events are handled in slices of at most 10 ms, so `done` is asked again soon after whatever
  // the slice delivered.
  QDeadlineTimer deadline(2000);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Asked once more after the loop: a condition that came true in the last slice counts even if
  // the two seconds are over.
  return done();
}

// Builds a fresh dialog for each case, with a frame in it and a label in the frame, so that a call
// on the dialog has two levels of children to reach.
class StyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A widget cannot be made without an application object, so this stands before the first one.
    GUI_APP_OR_SKIP();
    m_dialog = std::make_unique<QDialog>();
    // The corner case counts on this size: (239, 119) is the last pixel and (120, 60) lies in the
    // middle.
    m_dialog->resize(240, 120);
    auto* layout = new QVBoxLayout(m_dialog.get());
    m_frame = new QFrame(m_dialog.get());
    auto* inner = new QVBoxLayout(m_frame);
    m_label = new QLabel(QStringLiteral("Camera 7 Lobby"), m_frame);  // two levels below the dialog
    inner->addWidget(m_label);
    layout->addWidget(m_frame);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), m_dialog.get()));
  }
  // The switch is static and outlasts the case that turns it off. It is turned on again here,
  // where a failed check cannot skip it.
  void TearDown() override { DialogAnimator::DoAnimations(true); }

  // Owns the whole tree through Qt's parent links. The two pointers below belong to it and dangle
  // once it is reset.
  std::unique_ptr<QDialog> m_dialog;
  QFrame* m_frame = nullptr;
  QLabel* m_label = nullptr;
};

TEST_F(StyleTest, ChildPalettesReachEveryLevelButTheParent) {
  // A copy taken before the call, since the dialog itself must come out unchanged while its
  // children take the new colours.
  const QPalette before = m_dialog->palette();
  LMXStyle::setChildColorPalettes(m_dialog.get(), LMXStyle::Translucent);
  EXPECT_EQ(m_dialog->palette(), before);
  for (QWidget* w : {static_cast<QWidget*>(m_frame), static_cast<QWidget*>(m_label)}) {
    SCOPED_TRACE(w->metaObject()->className());
    // rgb() leaves the alpha out, so the colour and its transparency are compared separately.
    EXPECT_EQ(w->palette().color(QPalette::Window).rgb(), LMXStyle::BackgroundColor.rgb());
    EXPECT_EQ(w->palette().color(QPalette::Window).alpha(), LMXStyle::kTranslucentAlpha);
    EXPECT_EQ(w->palette().color(QPalette::Disabled, QPalette::WindowText), LMXStyle::DisabledText);
    EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::Highlight), LMXStyle::Highlight);
  }
  // Set after the palettes, and for one role: the new Base colour must show in all three colour
  // groups, the disabled one too.
  LMXStyle::setChildColor(m_dialog.get(), QPalette::Base, LMXStyle::AlarmColor);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    EXPECT_EQ(m_label->palette().color(g, QPalette::Base), LMXStyle::AlarmColor) << g;
}

TEST_F(StyleTest, OpacityLevelsOutsideTheTwoAreIgnored) {
  const struct {
    int level;
    double opacity;
  } kCases[] = {
      {LMXStyle::Translucent, LMXStyle::kTranslucentOpacity}, {LMXStyle::Opaque, 1.0}, {2, 1.0}, {-1, 1.0}};
  // The order of the rows matters: the levels 2 and -1 follow Opaque, so 1.0 is what a call
  // without effect leaves behind.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    LMXStyle::setWidgetOpacity(m_dialog.get(), c.level);
    EXPECT_NEAR(m_dialog->windowOpacity(), c.opacity, 0.01);
  }
  // Starting from translucent tells an ignored level from one that falls back to opaque, which the
  // rows above cannot do.
  LMXStyle::setWidgetOpacity(m_dialog.get(), LMXStyle::Translucent);
  LMXStyle::setWidgetOpacity(m_dialog.get(), 2);
  EXPECT_NEAR(m_dialog->windowOpacity(), LMXStyle::kTranslucentOpacity, 0.01)
      << "an unknown level changes nothing";
  const QPalette before = m_label->palette();
  LMXStyle::setColorPalette(m_label, 2);
  // The label is a child of the frame, so this call would reach it as well if -1 were taken for a
  // level.
  LMXStyle::setChildColorPalettes(m_frame, -1);
  EXPECT_EQ(m_label->palette(), before);
}

TEST_F(StyleTest, StyledDialogHasRoundCornersAndTheConsoleFont) {
  LMXStyle::setColorPalette(m_dialog.get(), LMXStyle::Opaque);
  LMXStyle::setChildColorPalettes(m_dialog.get(), LMXStyle::Opaque);
  LMXStyle::customFont(m_label);
  EXPECT_EQ(m_label->font().pointSize(), LMXStyle::kCustomFontPointSize);
  LMXStyle::roundCorners(m_dialog.get());
  // The mask is in the dialog's own coordinates, with (0, 0) at its top left.
  const QRegion mask = m_dialog->mask();
  EXPECT_FALSE(mask.contains(QPoint(0, 0))) << "the corner is cut";
  EXPECT_FALSE(mask.contains(QPoint(239, 119)));
  EXPECT_TRUE(mask.contains(QPoint(120, 60)));
  EXPECT_TRUE(mask.contains(QPoint(LMXStyle::kCornerRadius, 0))) << "the edge after the corner stays";
  m_dialog->show();
  const QString png = QStringLiteral(ZT_GUI_PNG_DIR "/lmx-style.png");
  // An older picture is removed first, so that a file found afterwards comes from this run.
  QFile::remove(png);
  EXPECT_TRUE(m_dialog->grab().save(png));
}

TEST_F(StyleTest, AnimatorPlacesAtOnceWhileAnimationsAreOff) {
  DialogAnimator::DoAnimations(false);
  DialogAnimator animator;
  // Must return without touching anything, as the animator has no dialog before the next line.
  animator.Show();  // no dialog yet: nothing
  animator.Dialog(m_dialog.get());
  const QRect area = m_dialog->screen()->availableGeometry();
  for (DialogAnimator::ScreenAlignment alignment :
       {DialogAnimator::Top, DialogAnimator::Bottom, DialogAnimator::Center}) {
    SCOPED_TRACE(alignment);
    animator.Alignment(alignment);
    animator.Show();
    // No event is run between Show and these checks, so the dialog has to be in place when Show
    // returns.
    EXPECT_FALSE(animator.IsAnimating());
    EXPECT_TRUE(m_dialog->isVisible());
    // Read after Show, because the size includes the window frame, which may not be known for a
    // window that was never shown.
    const QSize size = m_dialog->frameSize();
    // QRect::bottom() is the last row inside the area, hence the + 1. With an area of 600 rows
    // from 0 and a dialog 120 high, Bottom gives 599 + 1 - 120 = 480 and Center gives 240.
    const int y = alignment == DialogAnimator::Top      ? area.top()
                  : alignment == DialogAnimator::Bottom ? area.bottom() + 1 - size.height()
                                                        : area.top() + (area.height() - size.height()) / 2;
    EXPECT_EQ(m_dialog->pos().y(), y);
    EXPECT_EQ(m_dialog->pos().x(), area.left() + (area.width() - size.width()) / 2);
    // Hides at once too, so the next alignment starts from a hidden dialog.
    animator.Hide();
    EXPECT_TRUE(m_dialog->isHidden());
  }
}

TEST_F(StyleTest, AnimatorSlidesInFromItsEdgeAndOutAgain) {
  DialogAnimator animator;
  animator.Dialog(m_dialog.get());
  animator.Alignment(DialogAnimator::Top);
  animator.Show();
  EXPECT_TRUE(animator.IsAnimating());
  // Checked before any event runs, while the dialog still stands at the start of its way.
  EXPECT_LT(m_dialog->pos().y(), animator.TargetPosition().y()) << "starts above the screen's top";
  EXPECT_TRUE(WaitFor([&] { return !animator.IsAnimating(); }));
  EXPECT_EQ(m_dialog->pos(), animator.TargetPosition());
  animator.Hide();
  EXPECT_TRUE(m_dialog->isVisible()) << "visible while it slides out";
  EXPECT_TRUE(WaitFor([&] { return m_dialog->isHidden(); }));

  // A dialog that goes away while it slides ends the animation.
  animator.Show();
  // Deletes the dialog in mid-slide. The frame and label pointers are dead from here on, and
  // TearDown does not use them.
  m_dialog.reset();
  EXPECT_TRUE(WaitFor([&] { return !animator.IsAnimating(); }));
  // The animator has outlived its dialog, and Hide must cope with that.
  animator.Hide();
}

}  // namespace
