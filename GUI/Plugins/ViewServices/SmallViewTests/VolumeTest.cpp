// VolumeTest.cpp: the volume control's command and dialog against a recording tile, through the
// factory and its interface, with the keys and the jog it reads.
#include "SmallViewsHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/GuiInputEvents.h"
#include "System/Utility.h"
#include "System/VolumeCtrl.h"
#include "ZtTesting/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// A window of the main window's class that is not the console's screen window.
class VolumeOwnMainWindow : public QMainWindow {
  Q_OBJECT
};

namespace {

using smallviews::Got;

// To the control that holds the focus, as the keyboard delivers it.
void Key(QDialog* dialog, QEvent::Type type, int key) {
  QWidget* to = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
  QKeyEvent event(type, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  QCoreApplication::sendEvent(to, &event);
}

// Posted, as the input-device manager posts it.
void Jog(QDialog* dialog, int value, int axis) {
  QCoreApplication::postEvent(dialog, new CKBOneAxisEvent(static_cast<std::int16_t>(value), axis, 0));
  QCoreApplication::sendPostedEvents(dialog);
}

QString Sent(int level) { return QStringLiteral("param 1 VarnoSinkDSP sound_volume %1 0").arg(level); }

class VolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(smallviews::Start("op")) << GuiTestHost::SkipReason().toStdString();
    m_main.setObjectName(QStringLiteral("MainWindow"));
    CUtility::SetMainWidget(&m_main);
    CDataStore::Instance()->SetCurrentVideoWidget(&m_tile);
    CDataStore::Instance()->SetVideoOutputFormat(0);
  }
  void TearDown() override {
    CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
    CUtility::SetMainWidget(nullptr);
  }

  static QDialog* OpenDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("VolumeCtrlDlg") && w->isVisible())
        return qobject_cast<QDialog*>(w);
    }
    return nullptr;
  }
  static QProgressBar* Bar(QDialog* dialog) {
    return dialog->findChild<QProgressBar*>(QStringLiteral("volumeSlider"));
  }

  /// Opens the dialog through the plug-in and runs `steps` on it while it runs modally; the level
  /// bar's values after each step go to `levels`. False when it never opened or did not close.
  bool Run(CVolumeCtrl* volume, const std::vector<std::function<void(QDialog*)>>& steps,
           std::vector<int>* levels, int* opened = nullptr) {
    bool ran = false;
    GuiTestHost::Soon([&] {
      QDialog* dialog = OpenDialog();
      if (dialog == nullptr) return;
      ran = true;
      if (opened != nullptr) *opened = Bar(dialog)->value();
      for (const auto& step : steps) {
        step(dialog);
        if (levels != nullptr) levels->push_back(Bar(dialog)->value());
      }
      // A step that did not close it: Escape ends the run like a cancel.
      if (dialog->isVisible()) dialog->reject();
    });
    volume->VolumeCtrlSlot();
    return ran && OpenDialog() == nullptr;
  }

  QMainWindow m_main;
  smallviews::RecordingTile m_tile;
};

const auto kRight = [](QDialog* d) { Key(d, QEvent::KeyPress, Qt::Key_Right); };
const auto kLeft = [](QDialog* d) { Key(d, QEvent::KeyPress, Qt::Key_Left); };
const auto kEnter = [](QDialog* d) { Key(d, QEvent::KeyPress, Qt::Key_Enter); };

TEST_F(VolumeTest, TheCommandGoesOnlyIntoAPlainMainWindowAndOnlyItsActionOpensTheDialog) {
  zttest::TempDir dir("volume");
  dir.Write("Packages/ViewServices/VolumeCtrl.xml",
            "<ViewServices><ViewService name=\"volumeCtrl\" text=\"Volume\"/>"
            "<ViewService name=\"volumeCtrls\"/><ViewService name=\"VolumeCtrl\"/></ViewServices>");
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.Path())));
  Got<CVolumeCtrl> volume("VolumeCtrl");
  ASSERT_TRUE(volume);
  VolumeOwnMainWindow own;
  volume->Initialize(&own, nullptr);
  volume->Initialize(nullptr, nullptr);
  EXPECT_TRUE(own.actions().isEmpty());
  volume->Initialize(&m_main, nullptr);
  ASSERT_TRUE(QDir::setCurrent(previous));
  ASSERT_EQ(m_main.actions().size(), 3);
  for (QAction* action : m_main.actions()) {
    bool opened = false;
    GuiTestHost::Soon([&] {
      if (QDialog* dialog = OpenDialog()) {
        opened = true;
        dialog->reject();
      }
    });
    // An unconnected action returns at once: the pending check then finds nothing open.
    action->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, action->objectName() == QLatin1String("volumeCtrl"))
        << action->objectName().toStdString();
  }
}

// Each change goes to the tile at once; the level stays within 1 to 100; OK keeps it as the
// preference, which the next opening shows.
TEST_F(VolumeTest, KeysAndJogMoveTheLevelWithinItsBoundsAndOkKeepsIt) {
  Got<CVolumeCtrl> volume("VolumeCtrl");
  ASSERT_TRUE(volume);
  struct Case {
    int start;
    std::vector<std::function<void(QDialog*)>> steps;
    std::vector<int> levels;
    bool sent;  // each level reaches the tile
  };
  const std::vector<Case> cases = {
      {50, {kRight, kRight, kLeft}, {52, 54, 52}, true},
      {99, {kRight, kRight}, {100, 100}, true},
      {2, {kLeft, kLeft}, {1, 1}, true},
      {3, {[](QDialog* d) { Jog(d, -5, CKBOneAxisEvent::Jog); }}, {1}, true},
      {40, {[](QDialog* d) { Jog(d, 7, CKBOneAxisEvent::Jog); }}, {47}, true},
      {40,
       {[](QDialog* d) { Jog(d, 5, CKBOneAxisEvent::Shuttle); },
        [](QDialog* d) { Jog(d, 5, CKBOneAxisEvent::Twist); }},
       {40, 40},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    CDataStore::Instance()->SetVolume(c.start);
    m_tile.calls.clear();
    std::vector<int> levels;
    int opened = -1;
    std::vector<std::function<void(QDialog*)>> steps = c.steps;
    steps.push_back(kEnter);
    ASSERT_TRUE(Run(volume.get(), steps, &levels, &opened));
    EXPECT_EQ(opened, c.start);
    levels.pop_back();
    EXPECT_EQ(levels, c.levels);
    QStringList sent;
    for (int level : c.levels) {
      if (c.sent) sent << Sent(level);
    }
    // Opening fills the bar without reaching the tile.
    EXPECT_EQ(m_tile.calls, sent);
    EXPECT_EQ(CDataStore::Instance()->GetVolume(), c.levels.back());
  }
}

// Cancel keeps the old preference while the tile keeps the last level applied; a release of
// Control confirms like OK, and the mouse's OK does too.
TEST_F(VolumeTest, CancelKeepsThePreferenceAndControlReleaseOrTheButtonConfirms) {
  Got<CVolumeCtrl> volume("VolumeCtrl");
  ASSERT_TRUE(volume);
  CDataStore::Instance()->SetVolume(30);
  const auto picture = [](QDialog* d) {
    d->grab().save(QStringLiteral(ZT_SMALLVIEWS_PNG_DIR "/volume-dialog.png"));
  };
  ASSERT_TRUE(Run(volume.get(),
                  {kRight, picture,
                   [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click(); }},
                  nullptr));
  EXPECT_EQ(CDataStore::Instance()->GetVolume(), 30);
  EXPECT_EQ(m_tile.calls, QStringList{Sent(32)});
  int opened = -1;
  ASSERT_TRUE(Run(volume.get(), {kLeft, [](QDialog* d) { Key(d, QEvent::KeyRelease, Qt::Key_Control); }},
                  nullptr, &opened));
  EXPECT_EQ(opened, 30);
  EXPECT_EQ(CDataStore::Instance()->GetVolume(), 28);
  ASSERT_TRUE(
      Run(volume.get(),
          {kRight, [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("okButton"))->click(); }},
          nullptr));
  EXPECT_EQ(CDataStore::Instance()->GetVolume(), 30);
  // Without a tile the level still moves and is kept.
  CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
  m_tile.calls.clear();
  ASSERT_TRUE(Run(volume.get(), {kRight, kEnter}, nullptr));
  EXPECT_EQ(CDataStore::Instance()->GetVolume(), 32);
  EXPECT_TRUE(m_tile.calls.isEmpty());
}

}  // namespace

// The form follows the display type; each is its own plug-in instance, as the dialog is loaded once.
class VolumeFormTest : public ::testing::TestWithParam<std::pair<int, const char*>> {};

TEST_P(VolumeFormTest, TheDisplayTypeChoosesTheForm) {
  ASSERT_TRUE(smallviews::Start("op")) << GuiTestHost::SkipReason().toStdString();
  CDataStore::Instance()->SetVideoOutputFormat(GetParam().first);
  Got<CVolumeCtrl> volume("VolumeCtrl");
  ASSERT_TRUE(volume);
  QString title;
  GuiTestHost::Soon([&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("VolumeCtrlDlg") && w->isVisible()) {
        title = w->windowTitle();
        static_cast<QDialog*>(w)->reject();
      }
    }
  });
  volume->VolumeCtrlSlot();
  EXPECT_EQ(title, QString::fromLatin1(GetParam().second));
}

INSTANTIATE_TEST_SUITE_P(DisplayTypes, VolumeFormTest,
                         ::testing::Values(std::make_pair(0, "Volume"), std::make_pair(1, "Volume (NTSC)"),
                                           std::make_pair(2, "Volume (PAL)"),
                                           std::make_pair(3, "Volume (NTSC)"),
                                           std::make_pair(4, "Volume (PAL)"), std::make_pair(5, "Volume")));

#include "VolumeTest.moc"
