// MotionConfirmTest.cpp: the motion confirmation's dialog against a recording tile, through the
// factory and its interface, with the console keys it reads.
#include "SmallViewsHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DUIMotionConfirm.h"
#include "System/DataStore.h"
#include "System/Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using smallviews::Got;

// The event goes straight to the object through sendEvent, so the key needs neither an active
// window nor the window system. Only the press is sent, no release and no text. The tests that
// follow poll for its effect instead of expecting it at once.
void Press(QObject* to, int key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(to, &event);
}

class MotionConfirmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT here leaves SetUp and skips the test body, yet TearDown still runs, so it
    // has to cope with an m_confirm that was never set.
    ASSERT_TRUE(smallviews::Start("op")) << GuiTestHost::SkipReason().toStdString();
    m_main.setObjectName(QStringLiteral("MainWindow"));
    // QMainWindow takes no focus by default. The F3 test waits for focus to come back to this
    // window, which needs a focus policy.
    m_main.setFocusPolicy(Qt::StrongFocus);
    m_main.show();
    CUtility::SetMainWidget(&m_main);
    // Motion is on while analytics stays off, so a mix-up of the two boxes would show.
    m_tile.motion = true;
    CDataStore::Instance()->SetCurrentVideoWidget(&m_tile);
    m_confirm = std::make_unique<Got<CDUIMotionConfirm>>("DUIMotionConfirm");
    ASSERT_TRUE(*m_confirm);
    confirm()->Initialize(nullptr, nullptr);
    // The interface hands out no dialog, so it is looked up by object name among the application's
    // top-level widgets. A widget of that name that is no QDialog gives null and fails the
    // assertion below.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("DuiMotionConfirmation")) m_dialog = qobject_cast<QDialog*>(w);
    }
    ASSERT_NE(m_dialog, nullptr);
    m_motion = m_dialog->findChild<QCheckBox*>(QStringLiteral("showMotionCheckBx"));
    m_analytics = m_dialog->findChild<QCheckBox*>(QStringLiteral("showAnalyticsCheckBx"));
    ASSERT_NE(m_motion, nullptr);
    ASSERT_NE(m_analytics, nullptr);
  }
  void TearDown() override {
    // The data store is a singleton that outlives the fixture, so it must let go of m_tile before
    // the members are destroyed. The plug-in goes next, while the main widget is still registered.
    CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
    m_confirm.reset();
    CUtility::SetMainWidget(nullptr);
  }
  CDUIMotionConfirm* confirm() const { return m_confirm->get(); }

  QMainWindow m_main;
  smallviews::RecordingTile m_tile;
  std::unique_ptr<Got<CDUIMotionConfirm>> m_confirm;
  QDialog* m_dialog = nullptr;
  QCheckBox* m_motion = nullptr;
  QCheckBox* m_analytics = nullptr;
};

TEST_F(MotionConfirmTest, ShowsTheTilesSettingsAndF3WritesThemToTheTileActiveThen) {
  EXPECT_TRUE(m_dialog->isHidden());
  EXPECT_TRUE(m_dialog->isModal());
  confirm()->ShowDlg();
  EXPECT_FALSE(m_dialog->isHidden());
  EXPECT_TRUE(m_motion->isChecked());
  EXPECT_FALSE(m_analytics->isChecked());
  m_dialog->grab().save(QStringLiteral(ZT_SMALLVIEWS_PNG_DIR "/motion-dialog.png"));

  // The current tile changes while the dialog is open. The values were read from m_tile, but OK
  // has to write to the tile that is current when the key arrives.
  smallviews::RecordingTile other;
  CDataStore::Instance()->SetCurrentVideoWidget(&other);
  m_motion->setChecked(false);
  Press(m_motion, Qt::Key_F3);
  ASSERT_TRUE(smallviews::Wait([&] { return m_dialog->isHidden(); }, 10));
  // The order counts: analytics is written before motion, and both are written even though only
  // the motion box was changed.
  EXPECT_EQ(other.calls, (QStringList{QStringLiteral("analytics 0"), QStringLiteral("motion 0")}));
  EXPECT_TRUE(m_tile.calls.isEmpty());
  EXPECT_TRUE(smallviews::Wait([&] { return QApplication::focusWidget() == &m_main; }, 10));
}

TEST_F(MotionConfirmTest, F4LeavesTheTileAsItWas) {
  confirm()->ShowDlg();
  // With a box changed first, a cancel that still wrote would leave "motion 0" in the tile's
  // calls.
  m_motion->setChecked(false);
  Press(m_analytics, Qt::Key_F4);
  ASSERT_TRUE(smallviews::Wait([&] { return m_dialog->isHidden(); }, 10));
  EXPECT_TRUE(m_tile.calls.isEmpty());
  EXPECT_TRUE(m_tile.motion);
}

TEST_F(MotionConfirmTest, EnterTogglesTheFocusedCheckBoxAndKeepsTheDialog) {
  confirm()->ShowDlg();
  m_analytics->setFocus();
  ASSERT_TRUE(smallviews::Wait([&] { return m_dialog->focusWidget() == m_analytics; }, 10));
  // QDialog normally answers Enter by clicking its default button, which would close it. Here the
  // key has to toggle the focused box instead.
  Press(m_analytics, Qt::Key_Enter);
  EXPECT_TRUE(smallviews::Wait([&] { return m_analytics->isChecked(); }, 10));
  EXPECT_FALSE(m_dialog->isHidden());
  EXPECT_TRUE(m_tile.calls.isEmpty());
}

// No current widget, or a current media widget that is not a tile (the search display is one): the
// boxes keep what they showed and OK only hides the dialog.
TEST_F(MotionConfirmTest, WithoutATileTheBoxesStayAndOkOnlyHides) {
  smallviews::PlainMediaWidget notTile;
  const struct {
    const char* what;
    IZtMediaWidget* current;
  } kCases[] = {{"no current widget", nullptr}, {"a media widget that is not a tile", &notTile}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    CDataStore::Instance()->SetCurrentVideoWidget(&m_tile);
    m_tile.motion = true;
    m_analytics->setChecked(false);
    confirm()->ShowDlg();
    confirm()->HideDlg();
    CDataStore::Instance()->SetCurrentVideoWidget(c.current);
    // Tile and boxes now disagree on both values: the tile says 0 and 0, the boxes 1 and 1. If
    // ShowDlg still read m_tile, both boxes would come up cleared.
    m_tile.motion = false;
    m_analytics->setChecked(true);
    confirm()->ShowDlg();
    EXPECT_TRUE(m_motion->isChecked());
    EXPECT_TRUE(m_analytics->isChecked());
    m_dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    EXPECT_TRUE(m_dialog->isHidden());
    EXPECT_TRUE(m_tile.calls.isEmpty());
  }
  // notTile is a local, so the data store must drop its address before the test returns.
  CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
}

TEST_F(MotionConfirmTest, FocusInLightsOkAndCancel) {
  confirm()->ShowDlg();
  smallviews::Wait([&] { return m_dialog->isVisible(); }, 10);
  // Drops what opening the dialog recorded, so the list read later starts after this point.
  smallviews::Events(QString());
  QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(m_motion, &in);
  // The key codes are written in hexadecimal: Qt::Key_F3 is 0x01000032, which gives
  // "hid:SetLightOn 1000032 2", and F4 gives "hid:SetLightOn 1000033 1".
  const QStringList one = {QStringLiteral("hid:ApplyLightTemplate 7"),
                           QStringLiteral("hid:ApplyLightTemplate 5"),
                           QStringLiteral("hid:ApplyLightTemplate 9"),
                           QStringLiteral("hid:SetLightOn %1 2").arg(Qt::Key_F3, 0, 16),
                           QStringLiteral("hid:SetLightOn %1 1").arg(Qt::Key_F4, 0, 16),
                           QStringLiteral("hid:SetDeviceBrightness 175 -1"),
                           QStringLiteral("hid:Apply")};
  // The window system's own focus-in may have come in between: whole sequences only.
  const QStringList events = smallviews::Events(QStringLiteral("hid:"));
  ASSERT_FALSE(events.isEmpty());
  // Two focus-ins leave 14 events: 14 % 7 is 0, and mid(7) is the last full sequence. A sequence
  // cut short would leave a remainder.
  ASSERT_EQ(events.size() % one.size(), 0);
  EXPECT_EQ(events.mid(events.size() - one.size()), one);
}

}  // namespace
