// OptionsDialogsTest.cpp: the status bar, the date and time dialog, the preferences dialog and its
// file, the help and information pages, and the plug-in through the factory; offscreen, against the
// fixture directory's stand-ins and a temporary system tree.
#include "DateTimeDialog.h"
#include "HelpPages.h"
#include "OptionsCommon.h"
#include "OptionsHost.h"
#include "PreferencesDialog.h"
#include "StatusBar.h"
#include "SystemInfo.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/ConsoleOptionsPlugin.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MonitorDisplay.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZentorrLoader.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

using OptionsHost::SystemTree;

namespace {

class OptionsDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    OptionsHost::LogOn();
    // Several tests set the right to 0 and leave it so. This line gives it back to the next test,
    // as the line below does for the box answer that the undo case sets to 0.
    OptionsHost::g_access = 1;
    OptionsHost::g_boxAnswer = 1024;
    CDataStore::Instance()->SetExitCode(0);
    // The runner is a member of the fixture, and gtest makes a new fixture object for each test,
    // so a test starts with no recorded runs and no forced statuses.
    OptionsSystem::SetRunner(&m_runner);
    GuiTestHost::TakeEvents();
  }
  // The system layer holds a plain pointer to m_runner, which dies with the fixture object, so it
  // has to be cleared before that happens.
  void TearDown() override { OptionsSystem::SetRunner(nullptr); }

  // Taking the events empties the host's list, and those without the prefix are dropped, not put
  // back. Call it once per action and keep the result: asking for "box:" and then for "disk:"
  // would find nothing the second time.
  static QStringList Events(const QString& prefix) {
    QStringList out;
    for (const QString& e : GuiTestHost::TakeEvents()) {
      if (e.startsWith(prefix)) out.append(e);
    }
    return out;
  }
  // A marker in the logger's ring (which keeps only its latest lines), and the lines after it.
  static QString MarkLog() {
    // The static counter runs on across the tests of the process, so a marker from an earlier test
    // that is still in the ring cannot be mistaken for the new one.
    static int count = 0;
    QString marker = QStringLiteral("options-test-mark-%1").arg(++count);
    CMsgLogger::Instance()->LogText(marker, 0);
    return marker;
  }
  // Searches backwards, so the newest line holding the marker counts. When the marker has already
  // been pushed out of the ring, what is left was logged after it, and the whole ring is the right
  // answer.
  static QStringList LoggedSince(const QString& marker) {
    QStringList ring = CMsgLogger::Instance()->Ring();
    for (qsizetype i = ring.size() - 1; i >= 0; --i) {
      if (ring[i].contains(marker)) return ring.mid(i + 1);
    }
    return ring;
  }
  // The directory is a string literal set by the build and joined to "/" at compile time. The
  // result of save is not looked at, so a picture that cannot be written fails no test.
  static void SavePng(QWidget* widget, const char* name) {
    widget->grab().save(QStringLiteral(ZT_GUI_PNG_DIR "/") + QLatin1String(name));
  }

  OptionsHost::RecordingRunner m_runner;
};

// Builds a device of the named class from a few attributes. A null name or number leaves that
// attribute out, which differs from setting it empty: the UDN case of the camera label depends on
// it. The caller owns the device and has to keep it alive while a status bar shows it.
std::unique_ptr<COnlineDeviceObj> Device(const char* className, const char* udn, const char* name,
                                         const char* number, const char* nameAttribute = "friendlyName") {
  ZtStringMap attributes;
  if (name != nullptr) attributes.insert(QString::fromLatin1(nameAttribute), QString::fromLatin1(name));
  if (number != nullptr) attributes.insert(QStringLiteral("SYS_CameraNumber"), QString::fromLatin1(number));
  std::unique_ptr<COnlineDeviceObj> device(CreateDeviceOfClass(
      QString::fromLatin1(className), QString::fromLatin1(udn), QString(), attributes, {}));
  return device;
}

TEST_F(OptionsDialogsTest, StatusBarShowsHidesAndPlacesItself) {
  LMXStatusBarDlg bar(nullptr);
  ASSERT_NE(bar.Initialize(), 0);
  QDialog* dialog = bar.dialogPtr();
  EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
  // The return value is the state after the toggle: 1 for shown here, 0 for hidden further down.
  EXPECT_EQ(bar.ToggleVisibility(), 1);
  EXPECT_TRUE(dialog->isVisible());
  const QSize screen = QGuiApplication::screens().value(0)->geometry().size();
  // Centred across the screen, with the top edge 100 pixels above the last pixel row. For a screen
  // of 800 by 600 and a bar 300 wide, x is 799 / 2 - 300 / 2 = 399 - 150 = 249 and y is 600 - 1 -
  // 100 = 499.
  EXPECT_EQ(dialog->pos(),
            QPoint((0 + screen.width() - 1) / 2 - dialog->width() / 2, screen.height() - 1 - 100));
  // This timer ticks once a second and runs while the bar is showing; after the hiding below the
  // same timer is still there but stopped.
  ASSERT_NE(bar.UpdateTimer(), nullptr);
  EXPECT_TRUE(bar.UpdateTimer()->isActive());
  EXPECT_EQ(bar.UpdateTimer()->interval(), 1000);
  EXPECT_TRUE(bar.dialogPtr()
                  ->findChild<QLabel*>(QStringLiteral("lblDateTime"))
                  ->text()
                  .endsWith(QStringLiteral("  Local")));
  // Moved away from the computed place while visible, so that a second Show that placed the bar
  // again would be noticed.
  dialog->move(5, 5);
  EXPECT_EQ(bar.Show(), 1);
  EXPECT_EQ(dialog->pos(), QPoint(5, 5)) << "showing again places nothing";
  EXPECT_EQ(bar.ToggleVisibility(), 0);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(bar.IsShowing(), 0);
  EXPECT_FALSE(bar.UpdateTimer()->isActive());

  // Texts: cleared on hiding only when asked.
  auto* status = dialog->findChild<QLabel*>(QStringLiteral("lblStatus"));
  QString text = QStringLiteral("Exporting");
  bar.SetStatusText(text, kDefaultText);
  bar.Show();
  bar.Hide();
  EXPECT_EQ(status->text(), text);
  // The text is set while the bar is already hidden and no Show follows, so the next Hide has to
  // clear it even though there is nothing left to hide.
  bar.SetStatusText(text, kClearOnHide);
  bar.Hide();
  EXPECT_TRUE(status->text().isEmpty());
  bar.HideControl(kStatusText);
  // The bar itself is hidden at this point, which makes isVisible false for any label in it.
  // isHidden tells whether the label was hidden explicitly, and that is what HideControl and
  // ShowControl change.
  EXPECT_TRUE(status->isHidden());
  bar.ShowControl(kStatusText);
  EXPECT_FALSE(status->isHidden());

  // The display timer: only a positive time makes or starts it, and a running one keeps its time.
  bar.SetLMXStatusBarDisplayTime(0);
  bar.SetLMXStatusBarDisplayTime(-5);
  EXPECT_EQ(bar.DisplayTimer(), nullptr);
  bar.Show();
  // The first call makes the timer and starts it with 60000 ms. The second finds it running and is
  // ignored, so the interval is still 60000 and not 50.
  bar.SetLMXStatusBarDisplayTime(60000);
  bar.SetLMXStatusBarDisplayTime(50);
  ASSERT_NE(bar.DisplayTimer(), nullptr);
  EXPECT_EQ(bar.DisplayTimer()->interval(), 60000);
  bar.Hide();
  // Hiding has to stop the long timer for this to work: were it still running, the 50 ms would be
  // ignored and the timer would stay active for the rest of its minute.
  bar.SetLMXStatusBarDisplayTime(50);
  EXPECT_TRUE(
      OptionsHost::WaitEvents([&] { return bar.IsShowing() == 0 && !bar.DisplayTimer()->isActive(); }, 10));
  bar.Show();
  EXPECT_FALSE(bar.DisplayTimer()->isActive()) << "showing starts no display timer";
  // The time has to be given again for this showing, because the earlier 50 ms ran out and Show
  // does not start the timer by itself.
  bar.SetLMXStatusBarDisplayTime(50);
  EXPECT_TRUE(OptionsHost::WaitEvents([&] { return bar.IsShowing() == 0; }, 10))
      << "the display time hides it";
}

// Texts wider than the form, as the console fills them: the bar grows to hold them, its rounded
// outline follows, and it is centred by the width it has once they are in.
TEST_F(OptionsDialogsTest, StatusBarHoldsItsWholeTextCentred) {
  QWidget main;
  LMXStatusBarDlg bar(&main);
  ASSERT_NE(bar.Initialize(), 0);
  QDialog* dialog = bar.dialogPtr();
  const int formWidth = dialog->width();
  QString text = QStringLiteral("Exporting the recordings of the entrance cameras");
  bar.SetStatusText(text, kDefaultText);
  auto device = Device("COnlineCameraDeviceObj", "uuid:cam", "Entrance gate, north side", "12");
  bar.SetDevice(device.get());
  const QString format = CDataStore::Instance()->GetDateTimeFormat();
  // A long format makes the clock text wide too. The data store is shared by the whole process, so
  // the old format goes back straight after Show, before an assertion below can end the test
  // early.
  CDataStore::Instance()->SetDateTimeFormat(QStringLiteral("dddd d MMMM yyyy hh:mm:ss"));
  bar.Show();
  CDataStore::Instance()->SetDateTimeFormat(format);
  // Layout changes reach a widget as posted events. Without delivering them first, the sizes and
  // the mask read below could still be those from before the texts went in.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();

  const QString where = QStringLiteral("%1x%2+%3+%4 mask %5x%6")
                            .arg(dialog->width())
                            .arg(dialog->height())
                            .arg(dialog->x())
                            .arg(dialog->y())
                            .arg(dialog->mask().boundingRect().width())
                            .arg(dialog->mask().boundingRect().height());
  // Adds the measured geometry to the message of any check that fails from here on, since font and
  // screen sizes differ between machines.
  SCOPED_TRACE(where.toStdString());
  // Guards the test itself: if the texts fitted the original form, the bar would not have to grow
  // and the checks below would pass without proving anything.
  ASSERT_GT(dialog->width(), formWidth) << "the texts fit the form: the case shows nothing";
  const int screen = CMonitorDisplay::GetScreenSize(0).width();
  // Compares the middle of the bar with the middle of the screen. Both halves come from integer
  // division, so a difference of one pixel is accepted.
  EXPECT_LE(std::abs(dialog->x() + dialog->width() / 2 - (screen - 1) / 2), 1);
  // The mask cuts off whatever lies outside it. A mask still made for the narrower form would hide
  // the right end of the bar, although the widget itself had grown.
  EXPECT_EQ(dialog->mask().boundingRect(), dialog->rect());
  for (const char* name : {"lblStatus", "lblDateTime", "lblCameraName"}) {
    SCOPED_TRACE(name);
    const auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(label, nullptr);
    // A label narrower than its size hint would cut its text, so this check stands for the text
    // being shown whole. The next two make sure that the label also lies inside the outline and
    // the form.
    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_TRUE(dialog->mask().contains(label->geometry().center()));
    EXPECT_TRUE(dialog->rect().contains(label->geometry()));
  }

  // A longer status text while it shows: the outline grows with the panel.
  const int shownWidth = dialog->width();
  text += QStringLiteral(" and of the car park, to the drive in the front panel");
  bar.SetStatusText(text, kDefaultText);
  // With the bar on screen the new text widens it through the event loop, not within
  // SetStatusText, hence the wait before the mask is compared.
  EXPECT_TRUE(OptionsHost::WaitEvents([&] { return dialog->width() > shownWidth; }, 10));
  EXPECT_EQ(dialog->mask().boundingRect(), dialog->rect());
  bar.Hide();
}

TEST_F(OptionsDialogsTest, StatusBarCameraLabel) {
  LMXStatusBarDlg bar(nullptr);
  ASSERT_NE(bar.Initialize(), 0);
  auto* label = bar.dialogPtr()->findChild<QLabel*>(QStringLiteral("lblCameraName"));
  // The label is the device's name, then two spaces and the number in brackets. The number appears
  // for cameras and not for 0: "Gate" with 7 gives "Gate  [7]", "Gate" with 0 gives "Gate", and a
  // monitor with 7 gives its bare name. Without a name the UDN takes its place.
  const struct {
    const char* name;
    const char* className;
    const char* deviceName;
    const char* number;
    const char* text;
    const char* nameAttribute;
  } cases[] = {
      {"camera with a number", "COnlineCameraDeviceObj", "Gate", "7", "Gate  [7]", "friendlyName"},
      {"no name: the UDN", "COnlineCameraDeviceObj", nullptr, "7", "uuid:cam  [7]", "friendlyName"},
      {"number 0", "COnlineCameraDeviceObj", "Gate", "0", "Gate", "friendlyName"},
      {"not a camera", "COnlineMonitorDeviceObj", "Wall", "7", "Wall", "friendlyName"},
      // As the installation's cameras come: their name in the registry's attribute only.
      {"the registry's name", "COnlineCameraDeviceObj", "Camera 1", "1", "Camera 1  [1]",
       "SYS_UpnpFriendlyName"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto device = Device(c.className, "uuid:cam", c.deviceName, c.number, c.nameAttribute);
    ASSERT_NE(device, nullptr);
    bar.SetDevice(device.get());
    EXPECT_EQ(label->text(), QString::fromLatin1(c.text));
    // Taking the device away has to empty the label. It also makes the bar let go of the device
    // before the unique_ptr deletes it at the end of this pass.
    bar.SetDevice(nullptr);
    EXPECT_TRUE(label->text().isEmpty());
  }
}

TEST_F(OptionsDialogsTest, MessageFormHasOnlyItsText) {
  LMXStatusBarDlg bar(nullptr);
  // The type selects the form, so it is set before Initialize builds the dialog. This form has no
  // clock label, and therefore no update timer either.
  bar.SetLMXStatusBarType(MSGSTATUSBAR);
  ASSERT_NE(bar.Initialize(), 0);
  EXPECT_EQ(bar.dialogPtr()->findChild<QLabel*>(QStringLiteral("lblDateTime")), nullptr);
  EXPECT_EQ(bar.UpdateTimer(), nullptr);
  auto* status = bar.dialogPtr()->findChild<QLabel*>(QStringLiteral("lblStatus"));
  EXPECT_EQ(status->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
  auto device = Device("COnlineCameraDeviceObj", "uuid:cam", "Gate", "7");
  // There is no camera label to fill on this form, yet giving it a device is accepted and still
  // answers 1.
  EXPECT_EQ(bar.SetDevice(device.get()), 1);
  EXPECT_EQ(bar.Show(), 1);
  bar.Hide();
}

// The date and time dialog on the temporary tree, shown as the plug-in shows it.
class OptionsDateTimeDialogTest : public OptionsDialogsTest {
 protected:
  // Stands for one showing by the plug-in, and is called twice on the same dialog by the test that
  // reads the clock again. A failed ASSERT returns from this helper but not from the test that
  // called it.
  void Open(LMXDateTimeConfigDlg& dialog) {
    ASSERT_NE(dialog.Initialize(), 0);
    dialog.dialogPtr()->show();
  }
  template <class T>
  static T* Find(LMXDateTimeConfigDlg& dialog, const char* name) {
    return dialog.dialogPtr()->findChild<T*>(QString::fromLatin1(name));
  }
  // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user,
  // so the signal is sent by hand to reach the dialog's handlers. A text that is not in the list
  // gives index -1, clears the selection and still emits.
  static void Choose(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text));
    emit box->activated(box->currentIndex());
  }
  // click() runs the connected handlers before it returns, so boxes, commands and files can be
  // checked on the next line without waiting.
  static void Ok(LMXDateTimeConfigDlg& dialog) { Find<QPushButton>(dialog, "okButton")->click(); }
};

TEST_F(OptionsDateTimeDialogTest, RegionsZonesAndTheSystemZone) {
  // The tree has to exist before the dialog is opened, because the clock file and the zone table
  // are read from it at that point.
  SystemTree tree("ZONE=America/Port_of_Spain\n");
  LMXDateTimeConfigDlg dialog(nullptr);
  Open(dialog);
  auto* regions = Find<QComboBox>(dialog, "comboTimeZoneRegion");
  auto* zones = Find<QComboBox>(dialog, "comboTimeZone");
  ASSERT_EQ(regions->count(), 2);
  EXPECT_EQ(regions->itemText(0), QStringLiteral("America"));
  EXPECT_EQ(regions->currentText(), QStringLiteral("America"));
  QStringList shown;
  for (int i = 0; i < zones->count(); ++i) shown.append(zones->itemText(i));
  // A zone is split at its first slash only: America/Argentina/Buenos_Aires belongs to the region
  // "America" and is listed as "Argentina/Buenos Aires". Its own slash stays and the underscore
  // becomes a space.
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Argentina/Buenos Aires"), QStringLiteral("New York"),
                                QStringLiteral("Port of Spain")}))
      << "sorted by byte, '_' shown as a space";
  EXPECT_EQ(zones->currentText(), QStringLiteral("Port of Spain"));
  // Longer zone names widen the lists on the console's screen: the outline grows with the dialog.
  QDialog* form = dialog.dialogPtr();
  // The mask is fixed in size once it is set, so it has to be made again on a resize. Otherwise
  // the 40 added pixels would lie outside the outline.
  form->resize(form->width() + 40, form->height());
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(form->mask().boundingRect(), form->rect());
  Choose(regions, QStringLiteral("Europe"));
  EXPECT_EQ(zones->currentText(), QStringLiteral("Berlin")) << "another region starts on its first zone";
  // Cancel puts the system's zone back.
  Find<QPushButton>(dialog, "cancelButton")->click();
  EXPECT_EQ(regions->currentText(), QStringLiteral("America"));
  EXPECT_EQ(zones->currentText(), QStringLiteral("Port of Spain"));
  EXPECT_TRUE(m_runner.runs.isEmpty());
  SavePng(dialog.dialogPtr(), "DateTimeDialog.png");
}

// A system zone that the zone table leaves out is shown as it is, and an OK that changed nothing
// asks nothing and leaves the zone alone.
TEST_F(OptionsDateTimeDialogTest, AZoneOutsideTheTableIsKept) {
  // A name without a slash, such as UTC, serves as both region and zone, while Europe/Lisbon is
  // split as usual. In the last row the clock file is missing, so the name has to come from the
  // link's target below the zone directory.
  const struct {
    const char* clock;
    const char* region;
    const char* zone;
    const char* file;
  } cases[] = {
      {"ZONE=UTC\n", "UTC", "UTC", "UTC"},
      {"ZONE=Europe/Lisbon\n", "Europe", "Lisbon", "Europe/Lisbon"},
      {nullptr, "Etc", "UTC", "Etc/UTC"},  // no clock file: the zone of the localtime link
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SystemTree tree(c.clock);
    tree.WriteFile(QStringLiteral("zoneinfo/Europe/Lisbon"), "TZif2");
    tree.WriteFile(QStringLiteral("zoneinfo/Etc/UTC"), "TZif2");
    // QFile::link does not replace an existing file, so the tree's own link is removed first.
    QFile::remove(tree.Link());
    QFile::link(tree.ZoneDir() + QLatin1Char('/') + QLatin1String(c.file), tree.Link());
    // The cases share one process-wide exit code. It is cleared for each, so that the check below
    // speaks of this pass alone.
    CDataStore::Instance()->SetExitCode(0);
    LMXDateTimeConfigDlg dialog(nullptr);
    Open(dialog);
    auto* regions = Find<QComboBox>(dialog, "comboTimeZoneRegion");
    auto* zones = Find<QComboBox>(dialog, "comboTimeZone");
    EXPECT_EQ(regions->currentText(), QLatin1String(c.region));
    EXPECT_EQ(zones->currentText(), QLatin1String(c.zone));
    // Drops what opening the dialog may have recorded, so that the boxes counted below come from
    // the click on OK.
    GuiTestHost::TakeEvents();
    Ok(dialog);
    EXPECT_TRUE(Events(QStringLiteral("box:")).isEmpty()) << "an untouched zone asks for a reboot";
    EXPECT_NE(CDataStore::Instance()->GetExitCode(), 40);
    EXPECT_EQ(tree.LinkTarget(), tree.ZoneDir() + QLatin1Char('/') + QLatin1String(c.file));
    EXPECT_EQ(tree.ClockText(), QLatin1String(c.clock != nullptr ? c.clock : "<none>"));
  }
}

// With the default answer standing for Reboot, one OK takes both paths: the zone is asked about
// first and the date second. The answer to the first question must not keep the second change from
// being carried out.
TEST_F(OptionsDateTimeDialogTest, ZoneAndDateChangeAskInOrderAndReboot) {
  SystemTree tree;
  LMXDateTimeConfigDlg dialog(nullptr);
  Open(dialog);
  Choose(Find<QComboBox>(dialog, "comboTimeZoneRegion"), QStringLiteral("America"));
  Choose(Find<QComboBox>(dialog, "comboTimeZone"), QStringLiteral("Argentina/Buenos Aires"));
  auto* date = Find<QDateEdit>(dialog, "dateEditSystemDate");
  auto* time = Find<QTimeEdit>(dialog, "dateEditSystemTime");
  date->setDate(QDate(2027, 3, 4));
  time->setTime(QTime(5, 6, 7));
  GuiTestHost::TakeEvents();
  const QString mark = MarkLog();
  Ok(dialog);
  // Each Reboot answer logs the operator's log-off before the console ends for it.
  EXPECT_EQ(LoggedSince(mark),
            QStringList(2, QStringLiteral("FileId(GUI/MsgGUIGen) msgId(285292747) P1(\"%1\") ")
                               .arg(CDataStore::Instance()->GetPreferences()->GetUserName())));
  QStringList boxes = Events(QStringLiteral("box:"));
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("TIMEZONE_CHANGED"))) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[1].contains(QStringLiteral("DATETIME_CHANGED"))) << boxes[1].toStdString();
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("[DLG_REBOOT][DLG_UNDO][] 0 -1"))) << boxes[0].toStdString();
  // The argument of date is month, day, hour, minute, year, a dot and the seconds. 4 March 2027 at
  // 05:06:07 becomes 03 04 05 06 2027 .07, written without gaps. hwclock comes second because it
  // copies the system time to the hardware clock, which needs the new time to be set already.
  EXPECT_EQ(m_runner.runs, (QStringList{QStringLiteral("/bin/date 030405062027.07"),
                                        QStringLiteral("/sbin/hwclock --systohc")}));
  // The name is turned back into its file form: the space shown in "Buenos Aires" is an underscore
  // again in both the link and the clock file.
  EXPECT_EQ(tree.LinkTarget(), tree.ZoneDir() + QStringLiteral("/America/Argentina/Buenos_Aires"));
  EXPECT_EQ(tree.ClockText(), QStringLiteral("ZONE=America/Argentina/Buenos_Aires\nUTC=true\n"));
  EXPECT_EQ(CDataStore::Instance()->GetExitCode(), 40);
  EXPECT_FALSE(dialog.dialogPtr()->isVisible());
}

TEST_F(OptionsDateTimeDialogTest, FailuresAndUndoNeverReboot) {
  // Each row must end with a single box, no reboot and the link on Europe/Berlin. For a failing
  // program that box is the error message, so the reboot question does not follow it; for the undo
  // row it is the question itself, answered with 0.
  const struct {
    const char* name;
    const char* failing;  // program that answers 1, or null
    int answer;
    bool changeZone;
    int boxes;
    const char* link;  // zone the link points at afterwards
  } cases[] = {
      {"date fails", "date", 1024, false, 1, "Europe/Berlin"},
      {"hwclock fails", "hwclock", 1024, false, 1, "Europe/Berlin"},
      {"undo the zone", nullptr, 0, true, 1, "Europe/Berlin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SystemTree tree;
    // The runner lives as long as the test, not the pass, so commands and forced statuses from the
    // row before are cleared here.
    m_runner.runs.clear();
    m_runner.status.clear();
    if (c.failing != nullptr) m_runner.status.insert(QString::fromLatin1(c.failing), 1);
    OptionsHost::g_boxAnswer = c.answer;
    CDataStore::Instance()->SetExitCode(0);
    LMXDateTimeConfigDlg dialog(nullptr);
    Open(dialog);
    if (c.changeZone) {
      Choose(Find<QComboBox>(dialog, "comboTimeZone"), QStringLiteral("Paris"));
    } else {
      Find<QDateEdit>(dialog, "dateEditSystemDate")->setDate(QDate(2027, 3, 4));
    }
    GuiTestHost::TakeEvents();
    const QString mark = MarkLog();
    Ok(dialog);
    const QStringList boxes = Events(QStringLiteral("box:"));
    EXPECT_EQ(boxes.size(), c.boxes) << boxes.join(QLatin1Char('\n')).toStdString();
    // The log-off line belongs to a reboot that was accepted, so it must be absent after a failure
    // and after an undo.
    for (const QString& line : LoggedSince(mark))
      EXPECT_FALSE(line.contains(QStringLiteral("msgId(285292747)")))
          << "a reboot logged: " << line.toStdString();
    if (c.failing != nullptr) {
      EXPECT_TRUE(boxes.value(0).startsWith(QStringLiteral("box:1|Ostrel|")));
    }
    EXPECT_NE(CDataStore::Instance()->GetExitCode(), 40);
    EXPECT_EQ(tree.LinkTarget(), tree.ZoneDir() + QLatin1Char('/') + QLatin1String(c.link));
  }
}

TEST_F(OptionsDateTimeDialogTest, WithoutTheRightOkOnlyCloses) {
  SystemTree tree;
  OptionsHost::g_access = 0;
  LMXDateTimeConfigDlg dialog(nullptr);
  Open(dialog);
  EXPECT_FALSE(Find<QComboBox>(dialog, "comboTimeZone")->isEnabled());
  EXPECT_FALSE(Find<QDateEdit>(dialog, "dateEditSystemDate")->isEnabled());
  // A disabled widget still accepts values set from code. That gives OK real differences to act
  // on, so the test proves that the OK path checks the right itself and does not merely rely on
  // the greyed-out fields.
  Choose(Find<QComboBox>(dialog, "comboTimeZone"), QStringLiteral("Paris"));
  Find<QDateEdit>(dialog, "dateEditSystemDate")->setDate(QDate(2027, 3, 4));
  Choose(Find<QComboBox>(dialog, "comboDateFormat"), QStringLiteral("DD/MM/YYYY"));
  Ok(dialog);
  EXPECT_TRUE(m_runner.runs.isEmpty());
  EXPECT_TRUE(Events(QStringLiteral("box:")).isEmpty());
  EXPECT_EQ(tree.LinkTarget(), tree.ZoneDir() + QStringLiteral("/Europe/Berlin"));
  EXPECT_FALSE(QFileInfo::exists(tree.DeviceDir() + QStringLiteral("/Packages/Global_Preferences.xml")));
  EXPECT_FALSE(dialog.dialogPtr()->isVisible());
}

TEST_F(OptionsDateTimeDialogTest, FormatsFromAndToTheFile) {
  SystemTree tree;
  // The date index 5 has no entry in the list, while the time index 0 is a valid one. The extra
  // element shows whether saving keeps content that the dialog does not know.
  tree.WriteFile(QStringLiteral("device/Packages/Global_Preferences.xml"),
                 "<Global_Preferences><Other>x</Other><DateFormat>5</DateFormat><TimeFormat>0</TimeFormat>"
                 "</Global_Preferences>");
  LMXDateTimeConfigDlg dialog(nullptr);
  Open(dialog);
  EXPECT_EQ(Find<QComboBox>(dialog, "comboDateFormat")->currentIndex(), -1)
      << "an unknown index selects nothing";
  // With nothing selected in the list the date field falls back to yyyy/MM/dd. OK then stores the
  // index of that format, so the 5 in the file becomes 2.
  EXPECT_EQ(Find<QDateEdit>(dialog, "dateEditSystemDate")->displayFormat(), QStringLiteral("yyyy/MM/dd"));
  EXPECT_EQ(Find<QTimeEdit>(dialog, "dateEditSystemTime")->displayFormat(), QStringLiteral("hh:mm:ss AP"));
  // Only the formats change: no question, no command.
  Ok(dialog);
  EXPECT_TRUE(m_runner.runs.isEmpty());
  EXPECT_TRUE(Events(QStringLiteral("box:")).isEmpty());
  QFile file(tree.DeviceDir() + QStringLiteral("/Packages/Global_Preferences.xml"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("<DateFormat>2</DateFormat>")) << text.constData();
  EXPECT_TRUE(text.contains("<TimeFormat>0</TimeFormat>"));
  EXPECT_TRUE(text.contains("<Other>x</Other>"));
  // The running console takes over the formats as well: the date and the time format joined by one
  // space.
  EXPECT_EQ(CDataStore::Instance()->GetDateTimeFormat(), QStringLiteral("yyyy/MM/dd hh:mm:ss AP"));
}

TEST_F(OptionsDateTimeDialogTest, EachShowingReadsTheClockAgain) {
  SystemTree tree;
  LMXDateTimeConfigDlg dialog(nullptr);
  Open(dialog);
  auto* date = Find<QDateEdit>(dialog, "dateEditSystemDate");
  date->setDate(QDate(2001, 1, 1));
  Find<QPushButton>(dialog, "cancelButton")->click();
  Open(dialog);
  EXPECT_EQ(date->date(), QDate::currentDate());
  // The date of 2001 was cancelled and the fields were read afresh, so OK finds no change. Had the
  // old edit survived, commands to set the clock would have been recorded.
  Ok(dialog);
  EXPECT_TRUE(m_runner.runs.isEmpty()) << "an untouched clock is not set";
}

// The preferences dialog and "autologin.xml" in the temporary device directory.
class OptionsPreferencesTest : public OptionsDialogsTest {
 protected:
  // The users are chosen for their edge cases: two with the same name, upper and lower case for
  // the sorting, a name with a letter outside ASCII, and one whose name is the word NULL.
  void SetUp() override {
    OptionsDialogsTest::SetUp();
    OptionsHost::SetUsers({{4, QStringLiteral("bob")},
                           {2, QStringLiteral("Zed")},
                           {7, QStringLiteral("alice")},
                           {3, QStringLiteral("bob")},
                           {9, QStringLiteral("NULL")},
                           {5, QStringLiteral("J\u00f6rg")}});
  }
  template <class T>
  static T* Find(LMXPreferencesDlg& dialog, const char* name) {
    return dialog.dialogPtr()->findChild<T*>(QString::fromLatin1(name));
  }
  // A file that cannot be opened gives an empty string, so a check for contained text then fails
  // with a readable message.
  static QString FileText(const SystemTree& tree) {
    QFile file(tree.DeviceDir() + QStringLiteral("/autologin.xml"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
};

TEST_F(OptionsPreferencesTest, ShowsTheFileAndWritesItBack) {
  SystemTree tree;
  // Two values do not come back as they were read: the flag 2 counts as switched on and is written
  // as 1, and the timeout of 5 is raised to the spin box's minimum and written as 10.
  tree.WriteFile(QStringLiteral("device/autologin.xml"),
                 "<autologin><enableFlag>2</enableFlag><userName>alice</userName><userId>7</userId>"
                 "<timeout>5</timeout></autologin>");
  LMXPreferencesDlg dialog;
  ASSERT_NE(dialog.Initialize(), 0);
  auto* users = Find<QComboBox>(dialog, "comboAutoLoginUser");
  QStringList shown;
  for (int i = 0; i < users->count(); ++i) shown.append(users->itemText(i));
  // Capitals come before small letters when compared by code, so the order is J, N, Z, a, b, and a
  // name that occurs twice keeps both rows.
  EXPECT_EQ(shown, (QStringList{QStringLiteral("J\u00f6rg"), QStringLiteral("NULL"), QStringLiteral("Zed"),
                                QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("bob")}))
      << "by character code";
  EXPECT_EQ(users->currentText(), QStringLiteral("alice"));
  EXPECT_TRUE(Find<QCheckBox>(dialog, "cbAutoLogin")->isChecked());
  EXPECT_EQ(Find<QSpinBox>(dialog, "spinboxTimeOut")->value(), 10) << "the minimum";
  SavePng(dialog.dialogPtr(), "PreferencesDialog.png");

  // The row found for "bob" stores id 3, although 4 was given first in SetUp. The user named NULL
  // is stored with the word NULL as the id and not with the 9 given for it.
  const struct {
    const char* user;
    const char* id;
  } cases[] = {{"bob", "3"}, {"NULL", "NULL"}, {"J\xc3\xb6rg", "5"}, {"alice", "7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    users->setCurrentIndex(users->findText(QString::fromUtf8(c.user)));
    Find<QPushButton>(dialog, "okButton")->click();
    const QString text = FileText(tree);
    EXPECT_TRUE(text.contains(QStringLiteral("<userName>%1</userName>").arg(QString::fromUtf8(c.user))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<userId>%1</userId>").arg(QLatin1String(c.id))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<timeout>10</timeout>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<enableFlag>1</enableFlag>")));
  }
  // The bytes: UTF-8 once, not twice.
  users->setCurrentIndex(users->findText(QStringLiteral("J\u00f6rg")));
  Find<QPushButton>(dialog, "okButton")->click();
  QFile file(tree.DeviceDir() + QStringLiteral("/autologin.xml"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("<userName>J\xc3\xb6rg</userName>"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(file.fileName()).constData(), &st), 0);
  // Masking with 0777 drops the file type bits and leaves the permissions. The file must be
  // readable and writable by its owner and closed to everyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600U);
}

TEST_F(OptionsPreferencesTest, MissingStoredUserStaysStoredAndCancelReReads) {
  SystemTree tree;
  tree.WriteFile(QStringLiteral("device/autologin.xml"),
                 "<autologin><enableFlag>0</enableFlag><userName>gone</userName><userId>11</userId>"
                 "<timeout>30</timeout></autologin>");
  LMXPreferencesDlg dialog;
  ASSERT_NE(dialog.Initialize(), 0);
  auto* users = Find<QComboBox>(dialog, "comboAutoLoginUser");
  EXPECT_EQ(users->currentIndex(), -1) << "no row stands in for a user who is gone";
  Find<QSpinBox>(dialog, "spinboxTimeOut")->setValue(60);
  // With no row selected, OK keeps the name and id that were read from the file and changes just
  // the timeout. Saving some listed user instead would silently change who is logged in.
  Find<QPushButton>(dialog, "okButton")->click();
  const QString text = FileText(tree);
  EXPECT_TRUE(text.contains(QStringLiteral("<userName>gone</userName>"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("<userId>11</userId>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<timeout>60</timeout>")));
  // Cancel shows the file again, not what was on screen.
  Find<QCheckBox>(dialog, "cbAutoLogin")->setChecked(true);
  Find<QSpinBox>(dialog, "spinboxTimeOut")->setValue(99);
  // The timeout returns to 60, the value saved above, and not to the 30 that the dialog first
  // read, which shows that the file is read again.
  Find<QPushButton>(dialog, "cancelButton")->click();
  EXPECT_FALSE(Find<QCheckBox>(dialog, "cbAutoLogin")->isChecked());
  EXPECT_EQ(Find<QSpinBox>(dialog, "spinboxTimeOut")->value(), 60);
}

TEST_F(OptionsPreferencesTest, WithoutTheRightNothingIsWritten) {
  SystemTree tree;
  OptionsHost::g_access = 0;
  LMXPreferencesDlg dialog;
  ASSERT_NE(dialog.Initialize(), 0);
  EXPECT_FALSE(Find<QComboBox>(dialog, "comboAutoLoginUser")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>(dialog, "cbAutoLogin")->isEnabled());
  EXPECT_FALSE(Find<QSpinBox>(dialog, "spinboxTimeOut")->isEnabled());
  Find<QPushButton>(dialog, "okButton")->click();
  EXPECT_FALSE(QFileInfo::exists(tree.DeviceDir() + QStringLiteral("/autologin.xml")));
  EXPECT_FALSE(dialog.dialogPtr()->isVisible());
}

TEST_F(OptionsPreferencesTest, ComboListSteppingAndFunctionKeys) {
  SystemTree tree;
  LMXPreferencesDlg dialog;
  ASSERT_NE(dialog.Initialize(), 0);
  dialog.dialogPtr()->show();
  auto* users = Find<QComboBox>(dialog, "comboAutoLoginUser");
  QAbstractItemView* list = users->view();
  // The event filter recognises the open list by the name of a class internal to Qt. If another Qt
  // release renamed it, the arrow keys would stop stepping, and this check says so first.
  ASSERT_STREQ(list->metaObject()->className(), "QComboBoxListView")
      << "the class name the stepping looks for";
  // Calls the filter directly, so that its return value can be seen: true means the key is
  // consumed and does not reach the list.
  auto step = [&](int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    return dialog.eventFilter(list, &press);
  };
  const int last = users->count() - 1;
  list->setCurrentIndex(list->model()->index(0, 0));
  // At either end the key is swallowed without moving, so the selection neither wraps around nor
  // reaches Qt's own handling of the arrow key.
  EXPECT_TRUE(step(Qt::Key_Up)) << "consumed at the first row";
  EXPECT_EQ(list->currentIndex().row(), 0);
  EXPECT_TRUE(step(Qt::Key_Down));
  EXPECT_EQ(list->currentIndex().row(), 1);
  list->setCurrentIndex(list->model()->index(last, 0));
  EXPECT_TRUE(step(Qt::Key_Down)) << "consumed at the last row";
  EXPECT_EQ(list->currentIndex().row(), last);
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  // The same key is given with the combo box in place of its list, and the helper must leave it
  // alone.
  EXPECT_FALSE(OptionsCommon::StepComboList(users, &up)) << "only an open list steps";

  // F3 clicks OK (animated, 100 ms): the file is written and the dialog closes.
  QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
  EXPECT_TRUE(dialog.eventFilter(users, &f3));
  EXPECT_TRUE(OptionsHost::WaitEvents([&] { return !dialog.dialogPtr()->isVisible(); }, 10));
  EXPECT_TRUE(QFileInfo::exists(tree.DeviceDir() + QStringLiteral("/autologin.xml")));
  // F4 clicks Cancel: nothing more is written.
  QFile::remove(tree.DeviceDir() + QStringLiteral("/autologin.xml"));
  dialog.dialogPtr()->show();
  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
  EXPECT_TRUE(dialog.eventFilter(users, &f4));
  EXPECT_TRUE(OptionsHost::WaitEvents([&] { return !dialog.dialogPtr()->isVisible(); }, 10));
  EXPECT_FALSE(QFileInfo::exists(tree.DeviceDir() + QStringLiteral("/autologin.xml")));
}

TEST_F(OptionsDialogsTest, FrontPanelHelpPagesInTheUsersLanguage) {
  SystemTree tree;
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  QImage blue = red;
  blue.fill(Qt::blue);
  // Saving an image does not create missing directories, so the path is made beforehand.
  QDir().mkpath(tree.DeviceDir() + QStringLiteral("/Packages/Resources/DUI/Help_Images"));
  red.save(tree.DeviceDir() + QLatin1Char('/') + DVRFpHelp::PicturePath(1, QStringLiteral("en")));
  blue.save(tree.DeviceDir() + QLatin1Char('/') + DVRFpHelp::PicturePath(2, QStringLiteral("en")));
  blue.save(tree.DeviceDir() + QLatin1Char('/') + DVRFpHelp::PicturePath(1, QStringLiteral("de_DE")));
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  // The preferences outlive the test, so the language is remembered here and put back at the end.
  const QString language = prefs->GetUserLanguage();
  // Page 1 is red in English and blue in German, so one pixel tells which file was loaded. No
  // language, and one that is really a path, both have to end on the English picture.
  const struct {
    const char* language;
    QRgb page1;
  } cases[] = {{"", qRgb(255, 0, 0)}, {"de_DE", qRgb(0, 0, 255)}, {"../../x", qRgb(255, 0, 0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    prefs->SetUserLanguage(QString::fromLatin1(c.language));
    DVRFpHelp help(nullptr);
    EXPECT_EQ(help.Show(), 0);
    EXPECT_EQ(help.CurrentPixmap().toImage().pixel(0, 0), c.page1);
  }
  prefs->SetUserLanguage(QString());
  DVRFpHelp help(nullptr);
  help.Show();
  QWidget* dialog = QApplication::topLevelWidgets().value(0);
  // The help window is found by its object name among the visible top-level widgets, because
  // windows from other tests or passes may still be in the list.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("HelpDlg") && w->isVisible()) dialog = w;
  }
  auto key = [&](int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(dialog, &press);
  };
  key(Qt::Key_F2);
  EXPECT_EQ(help.CurrentPage(), 2);
  EXPECT_EQ(help.CurrentPixmap().toImage().pixel(0, 0), qRgb(0, 0, 255));
  // The page number moves on to 3 although the picture does not, which is why the help opens on
  // page 3 again below.
  key(Qt::Key_F3);  // no picture for page 3: page 2's stays
  EXPECT_EQ(help.CurrentPixmap().toImage().pixel(0, 0), qRgb(0, 0, 255));
  key(Qt::Key_F4);
  EXPECT_FALSE(dialog->isVisible());
  help.Show();
  EXPECT_EQ(help.CurrentPage(), 3) << "it opens where it was left";
  prefs->SetUserLanguage(language);
}

// The pictures the build draws for the help, under the names the help reads: each at the help
// form's size, drawn (not one flat colour) and each page its own.
TEST_F(OptionsDialogsTest, FrontPanelHelpShowsTheBuiltPictures) {
  SystemTree tree;
  QDir().mkpath(tree.DeviceDir() + QStringLiteral("/Packages/Resources/DUI/Help_Images"));
  QImage pages[3];
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const QString path = DVRFpHelp::PicturePath(page, QStringLiteral("en"));
    const QString built = QStringLiteral(ZT_HELP_PICTURES_DIR "/") + QFileInfo(path).fileName();
    QImage& image = pages[page - 1];
    ASSERT_TRUE(image.load(built)) << built.toStdString();
    EXPECT_EQ(image.size(), QSize(640, 480));
    QSet<QRgb> colours;
    // Looks at every fourth pixel in both directions, which for 640 by 480 makes 160 * 120 = 19200
    // samples. That is enough to tell a drawing from a flat page without reading the whole image.
    for (int y = 0; y < image.height(); y += 4) {
      for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8) << "a flat page";
    ASSERT_TRUE(QFile::copy(built, tree.DeviceDir() + QLatin1Char('/') + path));
  }
  EXPECT_NE(pages[0], pages[1]);
  EXPECT_NE(pages[1], pages[2]);
  const QString language = CDataStore::Instance()->GetPreferences()->GetUserLanguage();
  CDataStore::Instance()->GetPreferences()->SetUserLanguage(QString());
  DVRFpHelp help(nullptr);
  help.Show();
  // Comparing two QImages also compares their formats, and the pixmap may hold its pixels in
  // another one, so the picture is converted before the comparison.
  EXPECT_EQ(help.CurrentPixmap().toImage().convertToFormat(pages[0].format()), pages[0]);
  CDataStore::Instance()->GetPreferences()->SetUserLanguage(language);
}

TEST_F(OptionsDialogsTest, HelpIndexCancelOnlyCloses) {
  DVRHelpHelp index(nullptr);
  EXPECT_EQ(index.Show(), 0);
  QDialog* dialog = index.dialogPtr();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  // The key goes to the button because that is where the focus would be. F4 starts an animated
  // click, so the dialog closes a little later and the test has to wait for it.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
  QApplication::sendEvent(dialog->findChild<QPushButton*>(QStringLiteral("BtnCancel")), &press);
  EXPECT_TRUE(OptionsHost::WaitEvents([&] { return !dialog->isVisible(); }, 10)) << "the animated click ends";
}

TEST_F(OptionsDialogsTest, SystemInformationPage) {
  SystemTree tree("ZONE=Europe/Paris\n");
  CDataStore::Instance()->GetPreferences()->SetUserName(QStringLiteral("operator"));
  LMXSystemInfo page(nullptr);
  QRect shown;
  QRect outline;
  // Modal: closed by Return once it runs.
  GuiTestHost::Soon([&] {
    QDialog* dialog = page.dialogPtr();
    SavePng(dialog, "SystemInfo.png");
    shown = dialog->rect();
    outline = dialog->mask().boundingRect();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog->findChild<QPushButton*>(QStringLiteral("btnOkay")), &press);
  });
  EXPECT_EQ(page.Show(), 0);
  QDialog* dialog = page.dialogPtr();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isVisible());
  auto text = [&](const char* name) { return dialog->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
  EXPECT_EQ(text("lblUserText"), QStringLiteral("operator"));
  EXPECT_EQ(text("lblTimeZoneText"), QStringLiteral("Europe/Paris"));
  EXPECT_EQ(text("lblDateText"), QDate::currentDate().toString(Qt::ISODate));
  // The time moves on while the test runs, so only its length is checked: eight characters, as in
  // 05:06:07.
  EXPECT_EQ(text("lblTimeText").size(), 8);
  EXPECT_EQ(text("lblTempText"), QStringLiteral("---"));
  EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("lblTemp"))->isHidden());
  // The rounded outline is the size the filled-in texts gave the page: none of them is cut off.
  EXPECT_EQ(outline, shown);
}

// Runs the page until Return closes it, its picture saved as `png` when given; its dialog.
QDialog* RunInfoPage(LMXSystemInfo& page, const char* png = nullptr) {
  GuiTestHost::Soon([&page, png] {
    if (png != nullptr)
      page.dialogPtr()->grab().save(QStringLiteral(ZT_GUI_PNG_DIR "/") + QLatin1String(png));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page.dialogPtr()->findChild<QPushButton*>(QStringLiteral("btnOkay")), &press);
  });
  EXPECT_EQ(page.Show(), 0);
  return page.dialogPtr();
}

// The data store keeps its devices from one test to the next, so each device is looked up first
// and added once. The root device carries the model name; the base device has no attributes and
// names the root's UDN.
void ListConsoleDevices() {
  CDataStore* store = CDataStore::Instance();
  if (store->FindOnlineDevice(QStringLiteral("uuid:console-root")) == nullptr) {
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("SYS_UpnpModelName"), QStringLiteral("Console Model 9"));
    store->AddOnlineDevice(1, COnlineDeviceObj::CreateBaseDevice(QStringLiteral("uuid:console-root"),
                                                                 QString(), attributes, {}));
  }
  if (store->FindOnlineDevice(QStringLiteral("uuid:console-base")) == nullptr) {
    store->AddOnlineDevice(1,
                           COnlineDeviceObj::CreateBaseDevice(QStringLiteral("uuid:console-base"),
                                                              QStringLiteral("uuid:console-root"), {}, {}));
  }
}

TEST_F(OptionsDialogsTest, SystemInformationModelAndTemperature) {
  // The tree value works as two bits: 1 for the base device and 2 for the remote-UI device, so 3
  // has both. The temperature labels need both devices and the right; when one is missing, the
  // agent is not even asked. The last member has a default, so most rows can leave it out.
  struct Case {
    const char* what;
    int tree;
    int access;
    std::vector<int> readings;
    bool shown;
    const char* value;
    QStringList asked;
    bool foreignAgent = false;
  };
  // One request is expected, made to the base device and naming both devices, not one request for
  // each of them.
  const QStringList both{
      QStringLiteral("diag:GetRkDiagnostics uuid:console-base [uuid:console-remote uuid:console-base]")};
  const Case cases[] = {
      {"the first reading of the list wins", 3, 1, {41, 57}, true, "41", both},
      {"no reading: caption and placeholder", 3, 1, {}, true, "---", both},
      {"without the right nothing shows and nothing is asked", 3, 0, {41}, false, "---", {}},
      {"without the remote-UI device", 1, 1, {41}, false, "---", {}},
      {"without the base device", 2, 1, {41}, false, "---", {}},
      {"a plug-in under the agent's name that is not the agent is given back: the placeholder",
       3,
       1,
       {41},
       true,
       "---",
       {QStringLiteral("diag:foreign given back")},
       true},
  };
  SystemTree tree;
  ListConsoleDevices();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OptionsHost::g_tree = c.tree;
    OptionsHost::g_access = c.access;
    OptionsHost::SetReadings(c.readings);
    OptionsHost::g_foreignDiagnostics = c.foreignAgent ? 1 : 0;
    LMXSystemInfo page(nullptr);
    GuiTestHost::TakeEvents();
    QDialog* dialog = RunInfoPage(page);
    ASSERT_NE(dialog, nullptr);
    auto label = [&](const char* name) { return dialog->findChild<QLabel*>(QString::fromLatin1(name)); };
    EXPECT_EQ(label("lblModelText")->text(), QStringLiteral("Console Model 9"));
    EXPECT_EQ(label("lblTempText")->text(), QLatin1String(c.value));
    // The caption, the value and the third label must appear and disappear together, so that no
    // part is left standing alone.
    for (const char* name : {"lblTemp", "lblTempText", "lblTempText_2"})
      EXPECT_EQ(!label(name)->isHidden(), c.shown) << name;
    EXPECT_EQ(Events(QStringLiteral("diag:")).join(QLatin1Char('|')).toStdString(),
              c.asked.join(QLatin1Char('|')).toStdString());
  }
  // SetUp does not reset these, and the plain information page test expects a console without a
  // temperature, so they go back to their empty values here.
  OptionsHost::g_tree = 0;
  OptionsHost::g_foreignDiagnostics = 0;
  OptionsHost::SetReadings({});
}

TEST_F(OptionsDialogsTest, TemperatureReadAfreshOnEveryShowing) {
  SystemTree tree;
  ListConsoleDevices();
  OptionsHost::g_tree = 3;
  OptionsHost::SetReadings({38});
  LMXSystemInfo page(nullptr);
  QDialog* dialog = RunInfoPage(page, "SystemInfoTemperature.png");
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("lblTempText"))->text(), QStringLiteral("38"));
  // The same page is run a second time without the right. The 38 of the first showing must give
  // way to the placeholder and not stay behind in the hidden label.
  OptionsHost::g_access = 0;
  RunInfoPage(page);
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("lblTempText"))->text(), QStringLiteral("---"));
  EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("lblTemp"))->isHidden());
  OptionsHost::g_tree = 0;
  OptionsHost::SetReadings({});
}

// The simulated devices' hardware manager, from the fixture's library map: its network component
// only, which takes NTP servers and changes nothing.
TEST(SimulatedHardwareManager, HandsOutItsNetworkComponentOnly) {
  // A plain TEST without the fixture, since no window is involved. The class is asked for by its
  // id, and that is what allows the cast to the manager type below.
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ASSERT_EQ(ZentorrLoader::LoadClass(CRkHALManager::Guid(), &made, 0), 1);
  CZtAutoRef<CRkHALManager> hal(static_cast<CRkHALManager*>(made), 0);
  EXPECT_EQ(hal->IsComponentLoaded("HcNetwork", nullptr), 0);
  CZtAutoRef<IZentorr> keep;
  EXPECT_EQ(hal->Get<IHM_Network>(keep, "HcNetwork", nullptr, 0), nullptr) << "not before it is loaded";
  // The component can be had only after it has been loaded: the same Get call answers null before
  // this line and a usable interface after it.
  EXPECT_EQ(hal->LoadComponent("HcNetwork", nullptr, 1), 0);
  EXPECT_EQ(hal->IsComponentLoaded("HcNetwork", nullptr), 1);
  IHM_Network* network = hal->Get<IHM_Network>(keep, "HcNetwork", nullptr, 0);
  ASSERT_NE(network, nullptr);
  EXPECT_EQ(network->SetNTPaddresses("10.0.0.1", "", ""), 1);
  EXPECT_LT(hal->LoadComponent("HcWatchdog", nullptr, 0), 0);
  // One letter more than the known name must be refused, which shows that names are compared whole
  // and not by their beginning. Refusals are negative, whereas a successful load gives 0.
  EXPECT_LT(hal->LoadComponent("HcNetworkX", nullptr, 0), 0);
  EXPECT_EQ(hal->IsComponentLoaded("HcWatchdog", nullptr), 0);
  EXPECT_EQ(hal->GetComponent("HcWatchdog", nullptr, 0), nullptr);
}

TEST_F(OptionsDialogsTest, PluginThroughTheFactory) {
  OptionsHost::g_diskPresent = 0;
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("LMXOptions");
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->GetPluginType(), QStringLiteral("ViewService"));
  auto* options = static_cast<LMXOptionsPI*>(plugin);
  EXPECT_EQ(options->GetHotplugDrivePtr(), nullptr) << "not before Initialize";
  // A request that comes before Initialize, with a number that opens nothing here. It only has to
  // return; whatever it records is dropped by the next line.
  options->ShowDVRHelpDlgs(99);
  GuiTestHost::TakeEvents();
  // Counts the number pads by object name. The test compares the count before and after, since
  // pads made elsewhere in the process may be among the top-level widgets.
  const auto pads = [] {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      count += w->objectName() == QLatin1String("lmxNumberEntryDlg") ? 1 : 0;
    return count;
  };
  const int padsBefore = pads();
  options->Initialize(nullptr, nullptr);
  EXPECT_EQ(pads(), padsBefore + 1) << "the number pad is made with the plug-in's initialisation";
  // The order matters as well as the content: the listener is added before the first check, so a
  // drive reported by that check has someone to receive it, and an old mount is released in
  // between.
  EXPECT_EQ(Events(QStringLiteral("disk:")),
            (QStringList{QStringLiteral("disk:AddListener"), QStringLiteral("disk:Unmount /mnt/Export"),
                         QStringLiteral("disk:Check")}));
  ASSERT_NE(options->GetHotplugDrivePtr(), nullptr);
  LMXStatusBar* bar = options->GetStatusBarPtr();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->IsShowing(), 0) << "made, not shown";
  // The request 11 works as a toggle on the status bar: the first one shows it and the second
  // hides it.
  options->ShowDVRHelpDlgs(11);
  EXPECT_EQ(bar->IsShowing(), 1);
  options->ShowDVRHelpDlgs(11);
  EXPECT_EQ(bar->IsShowing(), 0);
  // The exit takes the listener back and lets go of the windows. The pointer in bar must not be
  // used from here on, so the test asks for the status bar again.
  options->ExitMainWindow(nullptr);
  EXPECT_EQ(Events(QStringLiteral("disk:")), QStringList{QStringLiteral("disk:RemoveListener")});
  EXPECT_EQ(options->GetHotplugDrivePtr(), nullptr);
  // After the exit a request makes its window again.
  LMXStatusBar* again = options->GetStatusBarPtr();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->IsShowing(), 0);
  // The status bar was made anew after the first exit, so a second exit is needed to clear it away
  // before the plug-in is released.
  options->ExitMainWindow(nullptr);
  plugin->Release(-1);
}

}  // namespace
