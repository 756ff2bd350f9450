// OptionsMonitorFormatTest.cpp: the monitor resolution dialog on the offscreen platform's one
// screen, with screen modes of the case's own and short delays: no change, a change kept, a change
// whose confirmation runs out, a change rejected by F4 whose configured resolution is not offered,
// and a first OK on a "default" screen. The case runs in a directory of its own that links every
// entry of the fixture directory but "Configuration", so that its "Configuration/screen0" is its
// own also beside another run of it.
#include "MonitorFormatDialog.h"
#include "OptionsHost.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/MonitorDisplay.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QSize>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Stands in for the platform's mode switching: it offers fixed lists and records every switch
// instead of changing a screen. `Switch` reports success each time, so these cases do not cover a
// failed switch. The record grows until a case clears it, which the size checks below depend on.
class ScreenModes : public IMonitorModes {
 public:
  // The order matters, since the cases choose by index: on screen 0, index 0 is 1280x1024 and
  // index 1 is 1024x768. Both screens offer 1024x768, so a recorded switch is told apart by its
  // screen number, not by the resolution alone. A screen other than 0 and 1 gets an empty list.
  QStringList Offered(int screen) override {
    if (screen == 0) return {QStringLiteral("1280x1024"), QStringLiteral("1024x768")};
    if (screen == 1) return {QStringLiteral("1024x768"), QStringLiteral("800x600")};
    return {};
  }
  bool Switch(int screen, const QString& resolution) override {
    switches.emplace_back(screen, resolution);
    return true;
  }
  std::vector<std::pair<int, QString>> switches;
};

using Switches = std::vector<std::pair<int, QString>>;

// Relative to the working directory, so a case has to enter its own directory before it configures
// anything; otherwise it would remove and write the fixture's files.
QString ScreenFile(int screen = 0) { return QStringLiteral("Configuration/screen%1").arg(screen); }

// Puts a screen into a known configured state. The old file goes first, so a null `text` leaves
// the screen with no configured resolution at all. The ASSERT returns from this helper only; the
// calling case goes on after a failed open.
void Configure(const char* text, int screen = 0) {
  QFile::remove(ScreenFile(screen));
  if (text == nullptr) return;
  QDir().mkpath(QStringLiteral("Configuration"));
  QFile file(ScreenFile(screen));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

QString Configured() {
  QFile file(ScreenFile());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<none>");
}

// Once the confirmation shows, `act` runs on it, from the confirmation's own loop.
class WhenConfirming {
 public:
  WhenConfirming(LMXMonitorFormatConfigDlg& dialog, std::function<void(QDialog*)> act) {
    // The dialog is held by reference and must outlive this object. The timer is also the
    // connection's context, so destroying the object ends the polling, whether or not `act` has
    // run.
    QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this, &dialog, act] {
      QDialog* confirmation = dialog.ConfirmationDialog();
      if (confirmation == nullptr || !confirmation->isVisible()) return;
      // Stopped before `act`, so that `act` runs once at most, even if it runs events itself while
      // the confirmation is still visible.
      m_poll.stop();
      act(confirmation);
    });
    m_poll.start(2);
  }

 private:
  QTimer m_poll;
};

// Delivers the press synchronously and straight to `target`, so the widget does not need the
// keyboard focus. No release follows.
void PressOn(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
}

// The working directory of the case while it lives.
class OwnWorkingDirectory {
 public:
  OwnWorkingDirectory() : m_previous(QDir::currentPath()) {
    if (!m_dir.isValid()) return;
    const QDir fixture(m_previous);
    // Links to absolute paths, because relative ones would be resolved from the new directory.
    // "Configuration" is left out so that `Configure` creates a real directory there and does not
    // write through a link into the fixture.
    for (const QString& entry : fixture.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
      if (entry != QLatin1String("Configuration"))
        QFile::link(fixture.absoluteFilePath(entry), m_dir.filePath(entry));
    }
    m_entered = QDir::setCurrent(m_dir.path());
  }
  // The destructor's body runs before the members are destroyed, so the process has left the
  // temporary directory by the time `m_dir` removes it.
  ~OwnWorkingDirectory() { QDir::setCurrent(m_previous); }
  OwnWorkingDirectory(const OwnWorkingDirectory&) = delete;
  OwnWorkingDirectory& operator=(const OwnWorkingDirectory&) = delete;
  bool Entered() const { return m_entered; }

 private:
  QString m_previous;
  QTemporaryDir m_dir;
  bool m_entered = false;
};

// Replaces the link `dir`/`name` by a directory of links to the entries of the linked one but
// `skipped`; the path of the new directory.
QString Unlink(const QString& dir, const QString& name, const std::function<bool(const QString&)>& skipped) {
  QString link = dir + QLatin1Char('/') + name;
  // The target has to be read before the link is removed, as nothing else records it. `dir`/`name`
  // must therefore be a link, and `dir` a real directory; under a linked `dir` the removal would
  // reach into the fixture.
  const QDir target(QFileInfo(link).symLinkTarget());
  QFile::remove(link);
  QDir().mkpath(link);
  for (const QString& entry : target.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    if (!skipped(entry)) QFile::link(target.absoluteFilePath(entry), link + QLatin1Char('/') + entry);
  }
  return link;
}

// The blocks share one dialog, runner and mode record, and each starts from the state the one
// before it left. The runner only records the store script, so a kept change does not reach
// "Configuration/screen0": after it the file still says 1280x1024.
TEST(OptionsMonitorFormat, ChangesAreConfirmedKeptRevertedOrNoChangesAtAll) {
  GUI_APP_OR_SKIP();
  OptionsHost::LogOn();
  OwnWorkingDirectory own;
  ASSERT_TRUE(own.Entered());
  OptionsHost::RecordingRunner runner;
  OptionsSystem::SetRunner(&runner);
  ScreenModes modes;
  CMonitorDisplay::SetModesForTests(&modes);
  LMXMonitorFormatConfigDlg::Delays delays;
  delays.okMs = 1;
  delays.afterSwitchMs = 0;
  // Fifteen ticks outlast the 100 ms animated click of a function key.
  delays.countdownTickMs = 20;
  delays.reloadMs = 1;
  LMXMonitorFormatConfigDlg::SetDelays(delays);
  // Taken after the working directory has changed, since the dialog's script path is expected
  // inside the case's own directory.
  const QString script = QDir::current().absoluteFilePath(QStringLiteral("Scripts/dui_store_resolutions"));

  Configure("1280x1024\n");
  LMXMonitorFormatConfigDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Initialize());
  EXPECT_EQ(dialog.Show(), 0);
  QComboBox* list = dialog.List(0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentText(), QStringLiteral("1280x1024"));
  // The offscreen platform has one screen: the second list is there and disabled.
  ASSERT_NE(dialog.List(1), nullptr);
  EXPECT_FALSE(dialog.List(1)->isEnabled());
  auto* ok = dialog.dialogPtr()->findChild<QPushButton*>(QStringLiteral("okButton"));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(dialog.dialogPtr()->grab().save(QStringLiteral(ZT_GUI_PNG_DIR "/MonitorFormatDialog.png")));

  {
    SCOPED_TRACE("OK without a change: nothing switched, the dialog closes");
    // The second click comes before the event loop can run the delayed work of the first, so two
    // OKs in a row must still end in one plain close.
    ok->click();
    ok->click();
    EXPECT_TRUE(OptionsHost::WaitEvents([&] { return !dialog.dialogPtr()->isVisible(); }, 10));
    // The condition cannot become true, so this wait is there only to let work left over from the
    // second click show itself before the records are checked.
    OptionsHost::WaitEvents([] { return false; }, 0);
    EXPECT_TRUE(modes.switches.empty());
    EXPECT_TRUE(runner.runs.isEmpty());
    EXPECT_EQ(Configured(), QStringLiteral("1280x1024\n"));
    // F3 is the same OK.
    dialog.Show();
    ASSERT_TRUE(dialog.dialogPtr()->isVisible());
    PressOn(list, Qt::Key_F3);
    EXPECT_TRUE(OptionsHost::WaitEvents([&] { return !dialog.dialogPtr()->isVisible(); }, 10));
    EXPECT_TRUE(modes.switches.empty());
    // Left open for the next block, which chooses from the list without showing the dialog again.
    dialog.Show();
  }
  {
    SCOPED_TRACE("a change kept: the store script by its absolute path, no arguments");
    list->setCurrentIndex(1);
    // Set up before the click, so the poll is already running when the confirmation appears. If
    // the button were missing, nothing would be confirmed, and the wait for the runner below would
    // fail.
    WhenConfirming keep(dialog, [](QDialog* confirmation) {
      confirmation->grab().save(QStringLiteral(ZT_GUI_PNG_DIR "/MonitorResolutionConfirmation.png"));
      auto* button = confirmation->findChild<QPushButton*>(QStringLiteral("applyResButton"));
      if (button != nullptr) button->click();
    });
    ok->click();
    ASSERT_TRUE(OptionsHost::WaitEvents([&] { return !runner.runs.isEmpty(); }, 10));
    EXPECT_EQ(modes.switches, (Switches{{0, QStringLiteral("1024x768")}}));
    EXPECT_EQ(runner.runs, QStringList{script});
    EXPECT_EQ(dialog.Result(), 1);
    EXPECT_FALSE(dialog.dialogPtr()->isVisible());
  }
  {
    SCOPED_TRACE("the countdown runs out: 15 ticks to \"0\", then the configured resolution again");
    modes.switches.clear();
    runner.runs.clear();
    // `Reloads` counts over the dialog's whole life, so only the difference is compared.
    const int reloadsBefore = dialog.Reloads();
    dialog.Show();
    ASSERT_EQ(list->currentText(), QStringLiteral("1280x1024"));
    list->setCurrentIndex(1);
    ok->click();
    // Nobody answers the confirmation here. The first switch is the change, the second the way
    // back after 15 ticks of 20 ms, about 300 ms.
    ASSERT_TRUE(OptionsHost::WaitEvents([&] { return modes.switches.size() == 2; }, 20));
    EXPECT_EQ(modes.switches, (Switches{{0, QStringLiteral("1024x768")}, {0, QStringLiteral("1280x1024")}}));
    EXPECT_EQ(dialog.Counter(), 0);
    EXPECT_EQ(dialog.Result(), 0);
    auto* msg = dialog.ConfirmationDialog()->findChild<QLabel*>(QStringLiteral("msg"));
    ASSERT_NE(msg, nullptr);
    EXPECT_TRUE(msg->text().contains(QStringLiteral("\"0\""))) << msg->text().toStdString();
    EXPECT_TRUE(runner.runs.isEmpty());
    // Once while the confirmation asked, once after the revert.
    EXPECT_TRUE(OptionsHost::WaitEvents([&] { return dialog.Reloads() == reloadsBefore + 2; }, 10));
  }
  {
    SCOPED_TRACE("F4 on the confirmation rejects; a configured resolution not offered is not switched to");
    // Screen 0 does not offer 800x600. The list therefore falls back to index 0, and the rejection
    // has no resolution to return to: one switch is recorded instead of two.
    Configure("800x600\n");
    modes.switches.clear();
    dialog.Show();
    EXPECT_EQ(list->currentIndex(), 0);
    list->setCurrentIndex(1);
    WhenConfirming reject(dialog, [](QDialog* confirmation) {
      auto* button = confirmation->findChild<QPushButton*>(QStringLiteral("applyResButton"));
      if (button != nullptr) PressOn(button, Qt::Key_F4);
    });
    ok->click();
    ASSERT_TRUE(OptionsHost::WaitEvents(
        [&] {
          // The confirmation of the block before still exists and is hidden, so its visibility
          // alone would end the wait at once. The recorded switch shows that this round has begun.
          return !modes.switches.empty() && dialog.ConfirmationDialog() != nullptr &&
                 !dialog.ConfirmationDialog()->isVisible();
        },
        10));
    EXPECT_EQ(dialog.Result(), 0);
    // A count above 0 shows that the key ended the confirmation, not the countdown.
    EXPECT_GT(dialog.Counter(), 0);
    EXPECT_EQ(modes.switches, (Switches{{0, QStringLiteral("1024x768")}}));
    EXPECT_TRUE(runner.runs.isEmpty());
    // F4 on the dialog once the confirmation is gone is the dialog's own Cancel: it closes, and
    // nothing is switched.
    dialog.Show();
    PressOn(ok, Qt::Key_F4);
    EXPECT_TRUE(OptionsHost::WaitEvents([&] { return !dialog.dialogPtr()->isVisible(); }, 10));
    EXPECT_TRUE(dialog.Exited());
    EXPECT_EQ(modes.switches.size(), 1U);
  }
  {
    SCOPED_TRACE("a screen without a configured resolution: the first offered one is written, no change");
    Configure(nullptr);
    modes.switches.clear();
    dialog.Show();
    EXPECT_EQ(list->currentIndex(), 0);
    ok->click();
    ASSERT_TRUE(OptionsHost::WaitEvents([] { return Configured() == QStringLiteral("1280x1024\n"); }, 10));
    EXPECT_TRUE(OptionsHost::WaitEvents([&] { return !dialog.dialogPtr()->isVisible(); }, 10))
        << "stored, and done";
    EXPECT_TRUE(modes.switches.empty());
  }
  {
    SCOPED_TRACE("no confirmation form: nobody confirmed, the change is reverted, also after a kept one");
    Configure("1280x1024\n");
    runner.runs.clear();
    dialog.Show();
    list->setCurrentIndex(1);
    {
      WhenConfirming keep(dialog, [](QDialog* confirmation) {
        auto* button = confirmation->findChild<QPushButton*>(QStringLiteral("applyResButton"));
        if (button != nullptr) button->click();
      });
      ok->click();
      ASSERT_TRUE(OptionsHost::WaitEvents([&] { return !runner.runs.isEmpty(); }, 10));
      // The result stays at 1 from this kept change. The 0 expected at the end of the block then
      // proves that an old confirmation does not count for a new change.
      ASSERT_EQ(dialog.Result(), 1);
    }
    runner.runs.clear();
    const auto none = [](const QString&) { return false; };
    // From the outside in: "Packages", then "Views", then "LMX" become real directories, so each
    // removal touches only the case's own tree. The last step leaves out the entries starting with
    // "MonitorResChange", which takes the confirmation's form away.
    const QString packages = Unlink(QDir::currentPath(), QStringLiteral("Packages"), none);
    const QString views = Unlink(packages, QStringLiteral("Views"), none);
    Unlink(views, QStringLiteral("LMX"),
           [](const QString& entry) { return entry.startsWith(QLatin1String("MonitorResChange")); });
    Configure("1280x1024\n");
    modes.switches.clear();
    dialog.Show();
    list->setCurrentIndex(1);
    ok->click();
    ASSERT_TRUE(OptionsHost::WaitEvents([&] { return modes.switches.size() == 2; }, 10));
    EXPECT_EQ(modes.switches, (Switches{{0, QStringLiteral("1024x768")}, {0, QStringLiteral("1280x1024")}}));
    EXPECT_EQ(dialog.ConfirmationDialog(), nullptr);
    EXPECT_EQ(dialog.Result(), 0);
    EXPECT_TRUE(runner.runs.isEmpty());
  }
  CMonitorDisplay::SetModesForTests(nullptr);
  LMXMonitorFormatConfigDlg::SetDelays(LMXMonitorFormatConfigDlg::Delays());
  OptionsSystem::SetRunner(nullptr);
}

// The dialog's own keys and lights: every focus-in of a watched control lights F3 and F4 with the
// pads dark; the window's activation (which the base routing answers with its OK/Cancel lights) sets
// none.
TEST(OptionsMonitorFormat, EveryFocusInSetsTheDialogsLightsAndActivationNone) {
  GUI_APP_OR_SKIP();
  OptionsHost::LogOn();
  OwnWorkingDirectory own;
  ASSERT_TRUE(own.Entered());
  ScreenModes modes;
  CMonitorDisplay::SetModesForTests(&modes);
  Configure("1280x1024\n");
  LMXMonitorFormatConfigDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Initialize());
  dialog.Show();
  auto* ok = dialog.dialogPtr()->findChild<QPushButton*>(QStringLiteral("okButton"));
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(dialog.List(0), nullptr);
  const QStringList lights = {QStringLiteral("hid:ApplyLightTemplate 9"),
                              QStringLiteral("hid:ApplyLightTemplate 5"),
                              QStringLiteral("hid:ApplyLightTemplate 7"),
                              QStringLiteral("hid:SetLightOn 1000032 2"),
                              QStringLiteral("hid:SetLightOn 1000033 1"),
                              QStringLiteral("hid:SetDeviceBrightness 175 529"),
                              QStringLiteral("hid:Apply")};
  // Taking the events also empties the log. The bare call in the loop discards earlier entries,
  // and the last check sees only what the activation added.
  const auto hid = [] {
    QStringList out;
    for (const QString& e : GuiTestHost::TakeEvents()) {
      if (e.startsWith(QLatin1String("hid:"))) out << e;
    }
    return out;
  };
  for (QObject* watched : {static_cast<QObject*>(dialog.List(0)), static_cast<QObject*>(ok)}) {
    hid();
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    // Calls the filter directly, without moving the real focus, so the log holds only the dialog's
    // own answer. The list comparison checks the order of the light commands too.
    dialog.eventFilter(watched, &in);
    EXPECT_EQ(hid(), lights) << watched->objectName().toStdString();
  }
  QEvent activate(QEvent::WindowActivate);
  EXPECT_FALSE(dialog.eventFilter(dialog.dialogPtr(), &activate));
  EXPECT_EQ(hid(), QStringList());
  dialog.dialogPtr()->hide();
  CMonitorDisplay::SetModesForTests(nullptr);
}

// Two screens (the offscreen platform as a configuration file describes them; the case makes the
// process's application): both lists compared and switched, then both reverted when the countdown
// runs out; the confirmation centred on the first screen's new size.
TEST(OptionsMonitorFormat, TwoScreensChangeAndGoBackTogether) {
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  const QString screens = config.filePath(QStringLiteral("screens.json"));
  {
    // The block closes the file, so its contents are written out before the platform plug-in reads
    // it.
    QFile file(screens);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [{"name": "s0", "x": 0, "y": 0, "width": 1280, "height": 1024},
                              {"name": "s1", "x": 1280, "y": 0, "width": 1024, "height": 768}]})");
  }
  // Qt reads the platform setting when the application is created. If an earlier case in this
  // process has already made one, the setting would come too late, and the screen count below
  // skips the case.
  if (QCoreApplication::instance() == nullptr)
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(screens));
  GUI_APP_OR_SKIP();
  if (CMonitorDisplay::GetScreenCount() != 2) GTEST_SKIP() << "the application was made with one screen";
  OptionsHost::LogOn();
  OwnWorkingDirectory own;
  ASSERT_TRUE(own.Entered());
  OptionsHost::RecordingRunner runner;
  OptionsSystem::SetRunner(&runner);
  ScreenModes modes;
  CMonitorDisplay::SetModesForTests(&modes);
  LMXMonitorFormatConfigDlg::Delays delays;
  delays.okMs = 1;
  delays.afterSwitchMs = 0;
  // Nothing is clicked here, so the ticks need not outlast a button's animation: 15 of 2 ms take
  // about 30 ms.
  delays.countdownTickMs = 2;
  delays.reloadMs = 1;
  LMXMonitorFormatConfigDlg::SetDelays(delays);
  Configure("1280x1024\n", 0);
  Configure("1024x768\n", 1);

  LMXMonitorFormatConfigDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Initialize());
  dialog.Show();
  ASSERT_NE(dialog.List(1), nullptr);
  EXPECT_TRUE(dialog.List(1)->isEnabled());
  EXPECT_EQ(dialog.List(1)->currentText(), QStringLiteral("1024x768"));
  dialog.List(0)->setCurrentIndex(1);
  dialog.List(1)->setCurrentIndex(1);
  QPoint shownAt;
  QSize shownSize;
  // Only looks and does not answer, so the countdown still runs out. Position and size are taken
  // while the confirmation is visible.
  WhenConfirming look(dialog, [&](QDialog* confirmation) {
    shownAt = confirmation->pos();
    shownSize = confirmation->size();
  });
  dialog.dialogPtr()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  // Two screens switched and two switched back make four entries, screen 0 before screen 1 each
  // way.
  ASSERT_TRUE(OptionsHost::WaitEvents([&] { return modes.switches.size() == 4; }, 10));
  EXPECT_EQ(modes.switches, (Switches{{0, QStringLiteral("1024x768")},
                                      {1, QStringLiteral("800x600")},
                                      {0, QStringLiteral("1280x1024")},
                                      {1, QStringLiteral("1024x768")}}));
  // The centre comes from the chosen 1024x768, not from the offscreen screen, which stays at
  // 1280x1024. Each half is an integer division: a confirmation 400 wide and 200 high would stand
  // at 511 - 200 = 311 and 383 - 100 = 283.
  EXPECT_EQ(shownAt, QPoint(1023 / 2 - shownSize.width() / 2, 767 / 2 - shownSize.height() / 2));
  EXPECT_TRUE(runner.runs.isEmpty());
  CMonitorDisplay::SetModesForTests(nullptr);
  LMXMonitorFormatConfigDlg::SetDelays(LMXMonitorFormatConfigDlg::Delays());
  OptionsSystem::SetRunner(nullptr);
}

}  // namespace
