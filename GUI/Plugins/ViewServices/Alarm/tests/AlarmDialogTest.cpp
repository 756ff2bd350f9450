// AlarmDialogTest.cpp: the alarm dialog through its interface, created by name: its life, the form
// of each look, how each kind of device's event becomes a row, the list's bound and order, the
// dialog held back while an administration dialog is open or the current tile is in PTZ mode, and
// the alarm cameras in the spot monitor's sequence.
#include "AlarmListItems.h"
#include "AlarmPlugin.h"
#include "GuiAlarmCfgAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/AlarmDialog.h"
#include "System/AlarmSub.h"
#include "System/AlarmSubscriberAg.h"
#include "System/AlarmTabService.h"
#include "System/GuiBaseAg.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/IEvent.h"
#include "System/UpnpEventNotification.h"
#include "System/ZtMediaWidget.h"
#include "System/VideoTile.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QFocusEvent>
#include <QFont>
#include <QHeaderView>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimeZone>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <limits>
#include <memory>
#include <thread>

namespace {

const char kCamera[] = "urn:schemas-varno-com:device:Camera";
const char kAlarm[] = "urn:schemas-varno-com:device:Alarm";
const char kAlarmArray[] = "urn:schemas-varno-com:device:AlarmArray";
const char kRelay[] = "urn:schemas-varno-com:device:Relay";
const char kVAA[] = "urn:schemas-varno-com:device:VirtualAlarmArray";

class AlarmDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_ALARM_TEST_DEVICE_TYPES)));
    for (const char* file : {"Packages/Views/LMX/falarmdlg.ui", "Packages/Views/LMX/fDUI_AlarmDlg.ui",
                             "Packages/Views/LMX/fDUI_AlarmDlgNTSC.ui", "Translations/Resources_en.xml"})
      CopySample(file);
    // The dialog and the tab that carries out its commands: the main window, asked for on the way,
    // is not there.
    WriteFile(QStringLiteral("Private/GuiCatalogue.xml"),
              "<?xml version=\"1.0\"?>\n<GuiCatalogue>\n  <Plugin name=\"AlarmPlugin\" type=\"ViewService\" "
              "library=\"libAlarmDialog.so\"/>\n  <Plugin name=\"VSrvAlarmViewPlugin\" type=\"ViewService\" "
              "library=\"libAlarmTab.so\"/>\n  <Plugin name=\"HIDManager\" type=\"Utility\" "
              "library=\"libGuiFakeHidManager.so\"/>\n</GuiCatalogue>\n");
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral("Private/GuiCatalogue.xml")));
    CDataStore::Instance()->GetPreferences()->SetStyleName(QStringLiteral("Classic"));
    for (int s = 0; s < 4; ++s) CDataStore::Instance()->SetSeverityAnnounced(s, true);
    CDataStore::Instance()->GetPreferences()->SetSnoozeMinutes(5);
  }
  void TearDown() override {
    if (m_alarms != nullptr) m_alarms->Release(-1);
    for (COnlineDeviceObj* device : m_devices) CDataStore::Instance()->RemoveOnlineDevice(device);
    CDataStore::Instance()->SetVideoOutputFormat(1);
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  static void CopySample(const char* relative) {
    const QString to = QString::fromLatin1(relative);
    QDir().mkpath(QFileInfo(to).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_SAMPLE_DEVICE_DIR "/") + to, to)) << relative;
  }
  static void WriteFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  void Open() {
    m_alarms = static_cast<CAlarmDialog*>(CFactory::Instance()->GetPlugin("AlarmPlugin"));
    ASSERT_NE(m_alarms, nullptr);
    m_alarms->Initialize(nullptr, nullptr);
    ASSERT_NE(m_alarms->GetDialogPtr(), nullptr);
    m_list = m_alarms->GetDialogPtr()->findChild<QTreeWidget*>(QStringLiteral("alarmList"));
    ASSERT_NE(m_list, nullptr);
  }
  // A listed device of `type` with a subscription `sid`.
  COnlineDeviceObj* Device(const char* type, const QString& sid, const ZtStringMap& attributes) {
    const QString udn = QStringLiteral("uuid:") + sid;
    COnlineDeviceObj* device = nullptr;
    const QString t = QString::fromLatin1(type);
    if (t == QLatin1String(kCamera))
      device = COnlineCameraDeviceObj::CreateCameraDevice(udn, QString(), attributes, {});
    else if (t == QLatin1String(kAlarm))
      device = COnlineAlarmDeviceObj::CreateAlarmDevice(udn, QString(), attributes, {});
    else if (t == QLatin1String(kAlarmArray))
      device = COnlineAlarmArrayDeviceObj::CreateAlarmArrayDevice(udn, QString(), attributes, {});
    else if (t == QLatin1String(kRelay))
      device = COnlineRelayDeviceObj::CreateRelayDevice(udn, QString(), attributes, {});
    else
      device = COnlineVAADeviceObj::CreateVAADevice(udn, QString(), attributes, {});
    device->SetDeviceType(t + QStringLiteral(":1"));
    CDataStore::Instance()->AddOnlineDevice(1, device);
    m_devices.append(device);
    CAlarmSub::Instance()->Register(device, sid, QStringLiteral("AlarmControl"));
    return device;
  }
  QString Cell(int row, int column) const { return m_list->topLevelItem(row)->text(column).trimmed(); }
  static bool Pump(const std::function<bool()>& done, int seconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (done()) return true;
    }
    return done();
  }

  zttest::TempDir m_dir;
  CAlarmDialog* m_alarms = nullptr;
  QTreeWidget* m_list = nullptr;
  QList<COnlineDeviceObj*> m_devices;
};

TEST_F(AlarmDialogTest, OneInstanceByNameThatUnloadsAtTheLastRelease) {
  auto* first = static_cast<CAlarmDialog*>(CFactory::Instance()->GetPlugin("AlarmPlugin"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetPluginName(), QStringLiteral("AlarmPlugin"));
  EXPECT_EQ(first->GetPluginType(), QStringLiteral("ViewService"));
  EXPECT_EQ(first->objectName(), QStringLiteral("AlarmPlugin"));
  auto* second = static_cast<CAlarmDialog*>(first->Clone(nullptr));
  EXPECT_EQ(second, first);
  const int count = first->RefCnt();
  // Application events are consumed, others pass to the object's handling.
  QEvent app(static_cast<QEvent::Type>(3500));
  EXPECT_TRUE(first->event(&app));
  QEvent other(QEvent::MouseButtonPress);
  EXPECT_FALSE(first->event(&other));
  for (int i = count; i > 1; --i) EXPECT_EQ(first->Release(-1), i - 1);
  EXPECT_EQ(first->Release(-1), 0);
  GuiTestHost::RunPostedEvents();
  auto* again = static_cast<CAlarmDialog*>(CFactory::Instance()->GetPlugin("AlarmPlugin"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetDialogPtr(), nullptr) << "a new instance has not loaded its dialog yet";
  again->Release(-1);
}

TEST_F(AlarmDialogTest, EachLookLoadsItsFormOnce) {
  struct Case {
    const char* style;
    int format;
    int width;
    int height;
  };
  for (const Case& c :
       {Case{"DUI Style", 1, 600, 400}, Case{"DUI Style", 2, 600, 400}, Case{"DUI Style", 4, 600, 400},
        Case{"DUI Style", 0, 700, 500}, Case{"DUI Style", 5, 700, 500}}) {
    SCOPED_TRACE(testing::Message() << c.style << " " << c.format);
    int w = 0;
    int h = 0;
    const QString form = CAlarmPlugin::DUIFormFor(c.format, &w, &h);
    EXPECT_EQ(form,
              c.width == 600 ? QStringLiteral("fDUI_AlarmDlgNTSC.ui") : QStringLiteral("fDUI_AlarmDlg.ui"));
    EXPECT_EQ(QSize(w, h), QSize(c.width, c.height));
  }
  CDataStore::Instance()->GetPreferences()->SetStyleName(QStringLiteral("DUI Style"));
  CDataStore::Instance()->SetVideoOutputFormat(2);
  Open();
  QWidget* dialog = m_alarms->GetDialogPtr();
  EXPECT_EQ(dialog->objectName(), QStringLiteral("DUI_AlarmDlg"));
  EXPECT_EQ(dialog->minimumSize(), QSize(600, 400));
  EXPECT_EQ(dialog->maximumSize(), QSize(600, 400));
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("ackButton"))->isEnabled());
  EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("snoozeBtn"))->isEnabled());
  EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("infoBtn"))->isEnabled());
  EXPECT_EQ(m_list->sortColumn(), 3);
  m_alarms->Initialize(nullptr, nullptr);
  EXPECT_EQ(m_alarms->GetDialogPtr(), dialog);
}

TEST_F(AlarmDialogTest, TheClassicDialogIsCentredOnTheScreen) {
  Open();
  QWidget* dialog = m_alarms->GetDialogPtr();
  const QRect screen = QApplication::primaryScreen()->geometry();
  EXPECT_EQ(dialog->x(), (screen.left() + screen.right()) / 2 - dialog->width() / 2);
  EXPECT_EQ(dialog->y(), (screen.top() + screen.bottom()) / 2 - dialog->height() / 2);
  EXPECT_TRUE(dialog->isWindow());
}

// Which events become rows, with which texts, per kind of device.
TEST_F(AlarmDialogTest, EachKindOfDeviceGivesItsRowOrNone) {
  Open();
  const ZtStringMap named{{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Gate <b>4</b>")},
                          {QStringLiteral("Alarm_Severity"), QStringLiteral("1")},
                          {QStringLiteral("Alarm_Comment"), QStringLiteral("Door forced")}};
  Device(kCamera, QStringLiteral("cam"), named);
  Device(kAlarm, QStringLiteral("alarm"), named);
  // The registry lists most devices by a type without its version.
  Device(kAlarm, QStringLiteral("bare"), named)->SetDeviceType(QString::fromLatin1(kAlarm));
  Device(kRelay, QStringLiteral("relay"), named);
  COnlineDeviceObj* array = Device(kAlarmArray, QStringLiteral("array"), named);
  auto input = std::make_shared<COnlineAlarmDeviceObj>(QStringLiteral("uuid:in"), QString(), ZtStringMap{},
                                                       ZtStringMap{});
  input->SetAlarmSeverity(2);
  array->SetAlarmObjects({nullptr, nullptr, nullptr, input});
  auto* vaa = static_cast<COnlineVAADeviceObj*>(Device(kVAA, QStringLiteral("vaa"), named));
  vaa->SetNameList({QStringLiteral("Lobby event")});
  vaa->SetSeverityList({QStringLiteral("03")});

  struct Case {
    const char* sid;
    const char* message;
    const char* profile;
    int index;
    int diag;
    int severity;
    bool listed;
    const char* severityText;
    const char* source;
  };
  const Case cases[] = {
      {"cam", "", "", 0, -1, -1, true, "Normal", "Gate <b>4</b>"},
      {"cam", "", "", 0, -1, 2, true, "Major", "Gate <b>4</b>"},
      {"cam", "motion", "Zone A", 0, -1, 0, true, "Minor", "Gate <b>4</b> : Zone A"},
      // Its own severity and message and no profile: announced as its severity is.
      {"cam", "motion", "", 0, -1, 2, true, "Major", "Gate <b>4</b>"},
      {"cam", "", "", 0, 7, 0, true, "Critical", "Gate <b>4</b>"},
      {"alarm", "", "", 0, -1, 3, true, "Normal", "Gate <b>4</b>"},
      {"bare", "", "", 0, -1, 3, true, "Normal", "Gate <b>4</b>"},
      {"relay", "", "", 0, -1, 3, false, "", ""},
      {"relay", "", "", 0, 7, 3, true, "Critical", "Gate <b>4</b>"},
      // The fourth input (index 3) is named as the installation counts it, from 1.
      {"array", "", "", 3, -1, 0, true, "Major", "Gate <b>4</b>-4"},
      {"array", "", "", 2, -1, 0, false, "", ""},
      {"array", "", "", 4, -1, 0, false, "", ""},
      {"vaa", "", "", 0, -1, 0, true, "Critical", "Lobby event"},
      {"vaa", "", "", 1, -1, 0, false, "", ""},
      {"unknown", "", "", 0, -1, 3, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sid << " index " << c.index << " severity " << c.severity);
    m_list->clear();
    m_alarms->UpdateAlarms(QString::fromLatin1(c.sid), QString::fromLatin1(c.message),
                           QString::fromLatin1(c.profile), 1, c.index, c.diag, c.severity);
    ASSERT_EQ(m_list->topLevelItemCount(), c.listed ? 1 : 0);
    if (!c.listed) continue;
    EXPECT_EQ(Cell(0, 1), QString::fromLatin1(c.severityText));
    EXPECT_EQ(Cell(0, 2), QString::fromLatin1(c.source));
    EXPECT_EQ(Cell(0, 4), QStringLiteral("On"));
  }
  // The message each kind carries with its row.
  m_list->clear();
  m_alarms->UpdateAlarms(QStringLiteral("cam"), QString(), QString(), 1, 0, -1, 2);
  m_alarms->UpdateAlarms(QStringLiteral("cam"), QString(), QString(), 1, 0, -1, -1);
  ASSERT_EQ(m_list->topLevelItemCount(), 2);
  QStringList messages;
  for (int i = 0; i < 2; ++i)
    messages << static_cast<CSimpleListViewItem*>(m_list->topLevelItem(i))->GetMessage();
  messages.sort();
  EXPECT_EQ(messages, QStringList({QStringLiteral("Door forced"), QStringLiteral("Video analytics alarm")}));
  // A camera's own message stays with its row; a severity the operator did not choose keeps it out.
  m_list->clear();
  m_alarms->UpdateAlarms(QStringLiteral("cam"), QStringLiteral("motion"), QString(), 1, 0, -1, 2);
  ASSERT_EQ(m_list->topLevelItemCount(), 1);
  EXPECT_EQ(static_cast<CSimpleListViewItem*>(m_list->topLevelItem(0))->GetMessage(),
            QStringLiteral("motion"));
  CDataStore::Instance()->SetSeverityAnnounced(2, false);
  m_alarms->UpdateAlarms(QStringLiteral("cam"), QStringLiteral("motion"), QString(), 1, 0, -1, 2);
  m_alarms->UpdateAlarms(QStringLiteral("cam"), QStringLiteral("motion"), QStringLiteral("Zone A"), 1, 0, -1,
                         2);
  EXPECT_EQ(m_list->topLevelItemCount(), 1);
}

TEST_F(AlarmDialogTest, OnlyTheChosenSeveritiesAreAnnounced) {
  Open();
  Device(kAlarm, QStringLiteral("alarm"), {{QStringLiteral("Alarm_Severity"), QStringLiteral("2")}});
  CDataStore::Instance()->SetSeverityAnnounced(2, false);
  m_alarms->UpdateAlarms(QStringLiteral("alarm"), QString(), QString(), 1, 0, -1, 0);
  EXPECT_EQ(m_list->topLevelItemCount(), 0);
  EXPECT_FALSE(CDataStore::Instance()->IsSeverityAnnounced(4));
  EXPECT_FALSE(CDataStore::Instance()->IsSeverityAnnounced(-1));
  CDataStore::Instance()->SetSeverityAnnounced(2, true);
  // On, off, on again: three rows of their own, the newest on top.
  for (int state : {1, 0, 1})
    m_alarms->UpdateAlarms(QStringLiteral("alarm"), QString(), QString(), state, 0, -1, 0);
  ASSERT_EQ(m_list->topLevelItemCount(), 3);
  EXPECT_TRUE(m_alarms->GetDialogPtr()->isVisible());
}

// The alarm tab's view service from the factory, set up in `main` and given back when the case ends;
// `list` is the tab's list of alarms (null without the service).
struct AlarmTab {
  explicit AlarmTab(QMainWindow* main)
      : service(static_cast<CAlarmTabService*>(CFactory::Instance()->GetPlugin("VSrvAlarmViewPlugin"))) {
    if (service == nullptr) return;
    service->Initialize(main, nullptr);
    list = qobject_cast<QTreeWidget*>(service->GetListViewPtr());
  }
  ~AlarmTab() {
    if (service != nullptr) service->Release(-1);
  }
  AlarmTab(const AlarmTab&) = delete;
  AlarmTab& operator=(const AlarmTab&) = delete;

  CAlarmTabService* service;
  QTreeWidget* list = nullptr;
};

// Every announced alarm is a row of the alarm tab's list as well (the tab makes none itself), newest
// on top, reading as the dialog's row does, and that list too keeps the newest thousand; an alarm
// not announced enters neither list.
TEST_F(AlarmDialogTest, AnAnnouncedAlarmIsARowOfTheAlarmTabsListToo) {
  CopySample("Packages/Views/LMX/fDUI_AlarmView.ui");
  CopySample("Packages/Resources/Alarms/alarm_16x16.png");
  // The look whose tab is a window of its own: no tab stack or tree-view plug-in is needed.
  CDataStore::Instance()->GetPreferences()->SetStyleName(QStringLiteral("DUI Style"));
  QMainWindow main;
  AlarmTab tab(&main);
  ASSERT_NE(tab.service, nullptr);
  QTreeWidget* tabList = tab.list;
  ASSERT_NE(tabList, nullptr);
  Open();
  COnlineDeviceObj* gate = Device(kAlarm, QStringLiteral("gate"),
                                  {{QStringLiteral("Alarm_Severity"), QStringLiteral("2")},
                                   {QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Gate")}});
  CDataStore::Instance()->SetSeverityAnnounced(2, false);
  m_alarms->UpdateAlarms(QStringLiteral("gate"), QString(), QString(), 1, 0, -1, 0);
  EXPECT_EQ(tabList->topLevelItemCount(), 0);
  CDataStore::Instance()->SetSeverityAnnounced(2, true);
  m_alarms->UpdateAlarms(QStringLiteral("gate"), QString(), QString(), 1, 0, -1, 0);
  m_alarms->UpdateAlarms(QStringLiteral("gate"), QString(), QString(), 0, 0, -1, 0);
  ASSERT_EQ(tabList->topLevelItemCount(), 2);
  ASSERT_EQ(m_list->topLevelItemCount(), 2);
  // The dialog's newest row is its first.
  for (int column : {1, 2, 3})
    EXPECT_EQ(tabList->topLevelItem(0)->text(column), m_list->topLevelItem(0)->text(column)) << column;
  auto* newest = dynamic_cast<CSimpleListViewItem*>(tabList->topLevelItem(0));
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->GetDevice(), gate);
  EXPECT_EQ(newest->GetPixmap(), QStringLiteral("Packages/Resources/Alarms/alarm_16x16.png"));
  EXPECT_FALSE(newest->icon(0).isNull());
  EXPECT_TRUE(newest->text(0).isEmpty()) << "column 0 holds the icon alone";

  // Filled to one short of the bound: the next alarm fills it, the one after pushes the oldest out.
  tabList->clear();
  for (int i = 0; i < CAlarmPlugin::kMaxRows - 1; ++i) {
    auto* item = new CSimpleTimedListViewItem(tabList);
    item->setText(2, QString::number(i));
  }
  m_alarms->UpdateAlarms(QStringLiteral("gate"), QString(), QString(), 1, 0, -1, 0);
  ASSERT_EQ(tabList->topLevelItemCount(), CAlarmPlugin::kMaxRows);
  EXPECT_EQ(tabList->topLevelItem(CAlarmPlugin::kMaxRows - 1)->text(2),
            QString::number(CAlarmPlugin::kMaxRows - 2));
  m_alarms->UpdateAlarms(QStringLiteral("gate"), QString(), QString(), 1, 0, -1, 0);
  ASSERT_EQ(tabList->topLevelItemCount(), CAlarmPlugin::kMaxRows);
  EXPECT_EQ(tabList->topLevelItem(CAlarmPlugin::kMaxRows - 1)->text(2),
            QString::number(CAlarmPlugin::kMaxRows - 3));
  EXPECT_EQ(tabList->topLevelItem(0)->text(2), m_list->topLevelItem(0)->text(2));
}

// The operator chooses day first and 24 hours with alarms listed in the dialog and in the tab: the
// rows listed before read as those listed after, in both lists; a row whose time was handed over as a
// text keeps it.
TEST_F(AlarmDialogTest, AChangeOfTheFormatsRewritesTheListedAlarmsInBothLists) {
  CopySample("Packages/Views/LMX/fDUI_AlarmView.ui");
  CDataStore* store = CDataStore::Instance();
  store->GetPreferences()->SetStyleName(QStringLiteral("DUI Style"));
  store->SetDateFormat(0);
  store->SetTimeFormat(0);
  struct Formats {
    ~Formats() {
      CDataStore::Instance()->SetDateFormat(-1);
      CDataStore::Instance()->SetTimeFormat(-1);
      GuiTestHost::RunPostedEvents();
    }
  } restore;
  QMainWindow main;
  AlarmTab tab(&main);
  ASSERT_NE(tab.service, nullptr);
  QTreeWidget* tabList = tab.list;
  ASSERT_NE(tabList, nullptr);
  Open();
  Device(kAlarm, QStringLiteral("gate"), {{QStringLiteral("Alarm_Severity"), QStringLiteral("2")}});
  m_alarms->UpdateAlarms(QStringLiteral("gate"), QString(), QString(), 1, 0, -1, 0);
  m_alarms->UpdateAlarms(QStringLiteral("gate"), QString(), QString(), 0, 0, -1, 0);
  m_alarms->AddListViewItem(m_list, nullptr, QStringLiteral("handed"), QString(), QStringLiteral("at noon"),
                            1, 1, QString(), QString(), -1, true);
  ASSERT_EQ(tabList->topLevelItemCount(), 2);
  ASSERT_EQ(m_list->topLevelItemCount(), 3);
  const QRegularExpression monthFirst(
      QStringLiteral("^(0[1-9]|1[0-2])/(0[1-9]|[12][0-9]|3[01])/20[0-9][0-9] "
                     "(0[1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9] (AM|PM)$"));
  const QRegularExpression dayFirst(QStringLiteral(
      "^(0[1-9]|[12][0-9]|3[01])/(0[1-9]|1[0-2])/20[0-9][0-9] ([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"));
  const auto times = [](QTreeWidget* list) {
    QStringList all;
    for (int i = 0; i < list->topLevelItemCount(); ++i) all << list->topLevelItem(i)->text(3).trimmed();
    return all;
  };
  const auto check = [&](const QRegularExpression& pattern) {
    for (QTreeWidget* list : {tabList, m_list}) {
      for (const QString& when : times(list)) {
        if (when == QLatin1String("at noon")) continue;
        EXPECT_TRUE(pattern.match(when).hasMatch()) << when.toStdString();
      }
    }
  };
  check(monthFirst);
  store->SetDateFormat(1);
  store->SetTimeFormat(1);
  GuiTestHost::RunPostedEvents();
  check(dayFirst);
  QStringList shown = times(m_list);
  EXPECT_EQ(shown.removeAll(QStringLiteral("at noon")), 1);
  // The two lists still show each alarm alike.
  QStringList inTab = times(tabList);
  inTab.sort();
  shown.sort();
  EXPECT_EQ(inTab, shown);
}

TEST_F(AlarmDialogTest, TheListKeepsTheNewestThousandRows) {
  Open();
  const QDateTime start = QDateTime::currentDateTimeUtc();
  // Rows made by hand, each a second older than the last, fill the list to one short of its bound.
  m_list->setSortingEnabled(false);
  for (int i = 0; i < CAlarmPlugin::kMaxRows - 1; ++i) {
    auto* item = new CSimpleTimedListViewItem(m_list, start.addSecs(-1 - i));
    item->setText(2, QString::number(i));
  }
  m_list->setSortingEnabled(true);
  m_list->sortByColumn(3, Qt::DescendingOrder);
  const QString oldest = Cell(CAlarmPlugin::kMaxRows - 2, 2);
  EXPECT_EQ(oldest, QString::number(CAlarmPlugin::kMaxRows - 2));
  m_alarms->AddListViewItem(m_list, nullptr, QStringLiteral("fills"), QString(), QStringLiteral("now"), 1, 1,
                            QString(), QString(), -1, true);
  ASSERT_EQ(m_list->topLevelItemCount(), CAlarmPlugin::kMaxRows);
  EXPECT_EQ(Cell(CAlarmPlugin::kMaxRows - 1, 2), oldest) << "a full list only now";
  m_alarms->AddListViewItem(m_list, nullptr, QStringLiteral("newest"), QString(), QStringLiteral("now"), 1, 1,
                            QString(), QString(), -1, true);
  ASSERT_EQ(m_list->topLevelItemCount(), CAlarmPlugin::kMaxRows);
  EXPECT_EQ(Cell(0, 2), QStringLiteral("newest"));
  EXPECT_EQ(Cell(CAlarmPlugin::kMaxRows - 1, 2), QString::number(CAlarmPlugin::kMaxRows - 3));
  // The oldest row pushed out while it is current leaves the list without a current row rather
  // than making the next oldest current; the chosen rows stay chosen.
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->topLevelItem(0)->setSelected(true);
  m_list->setCurrentItem(m_list->topLevelItem(CAlarmPlugin::kMaxRows - 1), 0, QItemSelectionModel::NoUpdate);
  const QString nextOldest = Cell(CAlarmPlugin::kMaxRows - 2, 2);
  m_alarms->AddListViewItem(m_list, nullptr, QStringLiteral("pushes"), QString(), QStringLiteral("now"), 1, 1,
                            QString(), QString(), -1, true);
  ASSERT_EQ(m_list->topLevelItemCount(), CAlarmPlugin::kMaxRows);
  EXPECT_EQ(Cell(CAlarmPlugin::kMaxRows - 1, 2), nextOldest);
  EXPECT_EQ(m_list->currentItem(), nullptr);
  EXPECT_EQ(m_list->selectedItems().size(), 1);
  // Without the bound the list grows.
  m_alarms->AddListViewItem(m_list, nullptr, QStringLiteral("extra"), QString(), QString(), 1, 1, QString(),
                            QString(), -1, false);
  EXPECT_EQ(m_list->topLevelItemCount(), CAlarmPlugin::kMaxRows + 1);
}

TEST_F(AlarmDialogTest, TheTimeColumnFitsItsRowsOnceAStormIsHandled) {
  Open();
  const QString wide = QString(60, QLatin1Char('W'));
  const int wideWidth = m_list->fontMetrics().horizontalAdvance(wide);
  const auto add = [this](const QString& when) {
    m_alarms->AddListViewItem(m_list, nullptr, QStringLiteral("door"), QString(), when, 1, 1, QString(),
                              QString(), -1, true);
  };
  // The widest row comes in the middle of the storm, after the first and before the last alarm.
  for (int i = 0; i < 200; ++i) add(i == 100 ? wide : QStringLiteral("now"));
  EXPECT_TRUE(Pump([&] { return m_list->columnWidth(3) >= wideWidth; }, 30))
      << "width " << m_list->columnWidth(3) << ", widest row " << wideWidth;
  // A second storm pushes the widest row out past the bound: the column narrows to the rows left.
  for (int i = 0; i < CAlarmPlugin::kMaxRows; ++i) add(QStringLiteral("now"));
  ASSERT_EQ(m_list->topLevelItemCount(), CAlarmPlugin::kMaxRows);
  EXPECT_TRUE(m_list->findItems(wide, Qt::MatchStartsWith, 3).isEmpty());
  EXPECT_TRUE(Pump([&] { return m_list->columnWidth(3) < wideWidth; }, 30))
      << "width " << m_list->columnWidth(3) << ", widest row gone " << wideWidth;
}

TEST_F(AlarmDialogTest, TheTimeColumnIsFittedAsTheTreeItselfFitsIt) {
  Open();
  const auto add = [this](const QString& when) {
    m_alarms->AddListViewItem(m_list, nullptr, QStringLiteral("door"), QString(), when, 1, 1, QString(),
                              QString(), -1, true);
  };
  const auto fitted = [this] {
    const auto* fit = m_list->findChild<QTimer*>(QStringLiteral("timeColumnFit"));
    EXPECT_TRUE(fit != nullptr && Pump([fit] { return !fit->isActive(); }, 10));
    return m_list->columnWidth(3);
  };
  QPixmap icon(48, 16);
  icon.fill(Qt::red);
  QFont bold = m_list->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() * 2);
  // Rows of one text that measure differently, and rows the tree leaves out of its measure; each
  // case is the oldest row, below plain rows of the same text.
  const struct {
    const char* name;
    std::function<void(QTreeWidgetItem*)> make;
  } kCases[] = {
      {"plain", [](QTreeWidgetItem*) {}},
      {"a larger font", [&](QTreeWidgetItem* row) { row->setFont(3, bold); }},
      {"an icon", [&](QTreeWidgetItem* row) { row->setIcon(3, icon); }},
      {"a size of its own", [](QTreeWidgetItem* row) { row->setSizeHint(3, QSize(400, 16)); }},
      {"a check box", [](QTreeWidgetItem* row) { row->setCheckState(3, Qt::Checked); }},
      {"hidden and wide",
       [](QTreeWidgetItem* row) {
         row->setText(3, QString(60, QLatin1Char('W')));
         row->setHidden(true);
       }},
      {"disabled", [](QTreeWidgetItem* row) { row->setDisabled(true); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    m_list->clear();
    for (int i = 0; i < 20; ++i) add(QStringLiteral("12/31/2026 11:59:59 PM"));
    c.make(m_list->topLevelItem(m_list->topLevelItemCount() - 1));
    // The fit runs when the storm is handled, after the row changed.
    add(QStringLiteral("12/31/2026 11:59:59 PM"));
    const int width = fitted();
    m_list->setColumnWidth(3, 1);
    m_list->resizeColumnToContents(3);
    EXPECT_EQ(width, m_list->columnWidth(3));
  }
  // The fit that the last alarm asked for against the tree's own.
  const auto same = [&](const char* what) {
    SCOPED_TRACE(what);
    const int width = fitted();
    m_list->setColumnWidth(3, 1);
    m_list->resizeColumnToContents(3);
    EXPECT_EQ(width, m_list->columnWidth(3));
  };
  // As the tree's column it carries the tree's indentation.
  m_list->setTreePosition(3);
  m_list->setRootIsDecorated(true);
  add(QStringLiteral("12/31/2026 11:59:59 PM"));
  same("the tree's column");
  m_list->setRootIsDecorated(false);
  m_list->setTreePosition(0);
  // One row past its precision the tree leaves a row out: the widest row in each place in turn.
  m_list->header()->setResizeContentsPrecision(5);
  for (int wide = 0; wide < 6; ++wide) {
    m_list->clear();
    for (int i = 0; i < 6; ++i) add(QStringLiteral("12/31/2026 11:59:59 PM"));
    m_list->topLevelItem(wide)->setText(3, QString(60, QLatin1Char('W')));
    same("one row past the precision");
  }
  m_list->header()->setResizeContentsPrecision(1000);
  // Every row hidden: the header alone.
  add(QStringLiteral("12/31/2026 11:59:59 PM"));
  for (int i = 0; i < m_list->topLevelItemCount(); ++i) m_list->topLevelItem(i)->setHidden(true);
  const int width = fitted();
  m_list->setColumnWidth(3, 1);
  m_list->resizeColumnToContents(3);
  EXPECT_EQ(width, m_list->columnWidth(3));
}

TEST_F(AlarmDialogTest, RowsOfOneSecondAreOrderedByTheirMilliseconds) {
  Open();
  const QDateTime second = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
  m_list->setSortingEnabled(false);
  struct Row {
    const char* name;
    int ms;
    const char* text;
  };
  // The texts of the time column would order them the other way round.
  for (const Row& r : {Row{"early", 120, "b"}, Row{"late", 980, "a"}, Row{"older", 999, "c"}}) {
    const QDateTime when = QLatin1String(r.name) == QLatin1String("older") ? second.addSecs(-1).addMSecs(r.ms)
                                                                           : second.addMSecs(r.ms);
    auto* item = new CSimpleTimedListViewItem(m_list, when);
    item->setText(2, QString::fromLatin1(r.name));
    item->setText(3, QString::fromLatin1(r.text));
  }
  m_list->setSortingEnabled(true);
  m_list->sortByColumn(3, Qt::DescendingOrder);
  EXPECT_EQ(Cell(0, 2), QStringLiteral("late"));
  EXPECT_EQ(Cell(1, 2), QStringLiteral("early"));
  EXPECT_EQ(Cell(2, 2), QStringLiteral("older"));
  // Elsewhere the texts decide.
  m_list->sortByColumn(3 - 1, Qt::AscendingOrder);
  EXPECT_EQ(Cell(0, 2), QStringLiteral("early"));
}

// A burst of alarms, many of one millisecond, and of one severity: by the time and by the severity
// the newest stands at the list's newest end of the rows level with it, on top when the list falls.
TEST_F(AlarmDialogTest, TheNewestAlarmStandsAtTheNewestEndOfTheRowsLevelWithIt) {
  Open();
  Device(kCamera, QStringLiteral("cam"), {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Gate")}});
  const struct {
    int column;
    Qt::SortOrder order;
  } cases[] = {{3, Qt::DescendingOrder}, {1, Qt::DescendingOrder}, {1, Qt::AscendingOrder}};
  constexpr int kBurst = 12;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column
                                    << (c.order == Qt::DescendingOrder ? " falling" : " rising"));
    m_list->clear();
    m_list->sortByColumn(c.column, c.order);
    for (int i = 0; i < kBurst; ++i)
      m_alarms->UpdateAlarms(QStringLiteral("cam"), QStringLiteral("motion"), QStringLiteral("P%1").arg(i), 1,
                             0, -1, 1);
    ASSERT_EQ(m_list->topLevelItemCount(), kBurst);
    for (int row = 0; row < kBurst; ++row) {
      const int alarm = c.order == Qt::DescendingOrder ? kBurst - 1 - row : row;
      EXPECT_EQ(Cell(row, 2).toStdString(), "Gate : P" + std::to_string(alarm)) << "row " << row;
    }
  }
}

TEST_F(AlarmDialogTest, AnOpenAdministrationDialogHoldsTheDialogBack) {
  Open();
  auto* dialog = static_cast<CAlarmPlugin*>(m_alarms);
  dialog->SetWaitIntervalForTest(20);
  Device(kAlarm, QStringLiteral("alarm"), {{QStringLiteral("Alarm_Severity"), QStringLiteral("1")}});
  QWidget admin;
  admin.setObjectName(QStringLiteral("AdminDlg"));
  // Hidden it holds nothing back.
  m_alarms->UpdateAlarms(QStringLiteral("alarm"), QString(), QString(), 1, 0, -1, 0);
  EXPECT_TRUE(m_alarms->GetDialogPtr()->isVisible());
  EXPECT_FALSE(dialog->IsWaitingForAdminDlg());
  m_alarms->GetDialogPtr()->hide();
  admin.show();
  m_alarms->UpdateAlarms(QStringLiteral("alarm"), QString(), QString(), 1, 0, -1, 0);
  EXPECT_EQ(m_list->topLevelItemCount(), 2);
  EXPECT_EQ(m_list->selectedItems().size(), 2);
  EXPECT_TRUE(dialog->IsWaitingForAdminDlg());
  EXPECT_FALSE(Pump([&] { return m_alarms->GetDialogPtr()->isVisible(); }, 1));
  admin.hide();
  EXPECT_TRUE(Pump([&] { return m_alarms->GetDialogPtr()->isVisible(); }, 10));
  EXPECT_FALSE(dialog->IsWaitingForAdminDlg());
}

// The motion preview window holds the dialog back as the administration does; only those two
// names, and only while shown and enabled.
TEST_F(AlarmDialogTest, OnlyAShownEnabledAdministrationOrMotionPreviewCounts) {
  struct Case {
    const char* name;
    bool shown;
    bool enabled;
    bool counts;
  } cases[] = {
      {"AdminDlg", true, true, true},        {"MotionPreview", true, true, true},
      {"MotionPreview", false, true, false}, {"MotionPreview", true, false, false},
      {"MotionPreview2", true, true, false}, {"motionpreview", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.setObjectName(QLatin1String(c.name));
    window.setEnabled(c.enabled);
    if (c.shown) window.show();
    EXPECT_EQ(CAlarmPlugin::isAdminDlgOpen(), c.counts);
  }
}

// A media widget that is not a video tile, as the search display is.
class PlainMediaWidget : public IZtMediaWidget {
 public:
  QString GetPluginName() override { return QStringLiteral("PlainMediaWidget"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  RK_INT32 Release(RK_INT32 /*n*/) override { return 1; }
};

// The console's tile module, loaded by name: while the current tile is in PTZ mode the dialog is held
// back, the highest severity held is kept for the status bar, and the dialog comes within one poll of
// the tile leaving PTZ mode. Only a tile holds it back.
TEST_F(AlarmDialogTest, TheCurrentTileInPTZModeHoldsTheDialogBack) {
  WriteFile(QStringLiteral("Private/GuiCatalogue.xml"),
            "<?xml version=\"1.0\"?>\n<GuiCatalogue>\n  <Plugin name=\"AlarmPlugin\" type=\"ViewService\" "
            "library=\"libAlarmDialog.so\"/>\n  <Plugin name=\"VSrvVideoWidgetPlugin\" type=\"\" "
            "library=\"libVideoTile.so\"/>\n</GuiCatalogue>\n");
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral("Private/GuiCatalogue.xml")));
  Open();
  auto* dialog = static_cast<CAlarmPlugin*>(m_alarms);
  QWidget* window = m_alarms->GetDialogPtr();
  dialog->SetWaitIntervalForTest(20);
  Device(kCamera, QStringLiteral("cam"), {});
  const auto alarm = [this](int severity) {
    m_alarms->UpdateAlarms(QStringLiteral("cam"), QString(), QString(), 1, 0, -1, severity);
  };
  CDataStore* store = CDataStore::Instance();
  GenericPluginParams params("VSrvVideoWidgetPlugin", nullptr);
  IZtPlugin* made = CFactory::Instance()->CreatePlugin(&params);
  std::unique_ptr<IZtMediaWidget> widget(dynamic_cast<IZtMediaWidget*>(made));
  IVideoTile* tile = AsVideoTile(made);
  ASSERT_NE(widget, nullptr);
  ASSERT_NE(tile, nullptr);
  PlainMediaWidget other;
  struct Restore {
    ~Restore() { CDataStore::Instance()->SetCurrentMediaWidget(nullptr); }
  } restore;

  const struct {
    const char* what;
    IZtMediaWidget* current;
    FRAME_COLOR_MODE mode;
  } kShown[] = {{"no current widget", nullptr, FRAME_COLOR_MODE_PTZ},
                {"a media widget that is no tile", &other, FRAME_COLOR_MODE_PTZ},
                {"a tile out of PTZ mode", widget.get(), FRAME_COLOR_MODE_SELECTED}};
  for (const auto& c : kShown) {
    SCOPED_TRACE(c.what);
    tile->SetFrameColorMode(c.mode, true);
    store->SetCurrentMediaWidget(c.current);
    window->hide();
    alarm(NORMAL);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(dialog->IsWaitingForPTZExit());
  }

  window->hide();
  tile->SetFrameColorMode(FRAME_COLOR_MODE_PTZ, true);
  store->SetCurrentMediaWidget(widget.get());
  alarm(MAJOR);
  EXPECT_TRUE(dialog->IsWaitingForPTZExit());
  EXPECT_EQ(dialog->HighestSeverityInPTZMode(), MAJOR);
  // A lower one leaves the note as it is; an equal or higher one writes it again.
  alarm(NORMAL);
  EXPECT_EQ(dialog->HighestSeverityInPTZMode(), MAJOR);
  alarm(CRITICAL);
  EXPECT_EQ(dialog->HighestSeverityInPTZMode(), CRITICAL);
  EXPECT_EQ(m_list->topLevelItemCount(), 6) << "held back, but listed";
  EXPECT_FALSE(Pump([&] { return window->isVisible(); }, 1));
  tile->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, true);
  EXPECT_TRUE(Pump([&] { return window->isVisible(); }, 10));
  EXPECT_FALSE(dialog->IsWaitingForPTZExit());
  EXPECT_EQ(dialog->HighestSeverityInPTZMode(), -1);
}

// The cameras of an alarm in and out of the spot monitor's sequence, through a spot client that
// appends its one argument to a file, with the settings of the device manager's system configuration.
TEST_F(AlarmDialogTest, AlarmCamerasGoInAndOutOfTheSpotMonitorsSequence) {
  WriteFile(QStringLiteral("Private/GuiCatalogue.xml"),
            "<?xml version=\"1.0\"?>\n<GuiCatalogue>\n  <Plugin name=\"AlarmPlugin\" type=\"ViewService\" "
            "library=\"libAlarmDialog.so\"/>\n  <Plugin name=\"DMAbstract\" type=\"DeviceManager\" "
            "library=\"libAdminModelFakeDM.so\"/>\n</GuiCatalogue>\n");
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral("Private/GuiCatalogue.xml")));
  Open();
  auto* dialog = static_cast<CAlarmPlugin*>(m_alarms);
  const QString runs = QDir::current().absoluteFilePath(QStringLiteral("runs"));
  const QString client = QDir::current().absoluteFilePath(QStringLiteral("spot_client"));
  WriteFile(client, "#!/bin/sh\necho \"$1\" >> '" + runs.toUtf8() + "'\n");
  ASSERT_TRUE(QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  qputenv("SEQUENCE_CLIENT", client.toLocal8Bit());
  struct Restore {
    ~Restore() { qunsetenv("SEQUENCE_CLIENT"); }
  } restore;
  auto* manager = static_cast<IDMAbstract*>(CFactory::Instance()->GetPlugin("DMAbstract"));
  ASSERT_NE(manager, nullptr);
  struct Release {
    IDMAbstract* manager;
    ~Release() { manager->Release(-1); }
  } release{manager};

  const auto camera = [this](const char* sid, int number, bool ip) {
    auto* cam = static_cast<COnlineCameraDeviceObj*>(Device(kCamera, QString::fromLatin1(sid), {}));
    cam->SetCameraNumber(number);
    cam->SetIPCamera(ip);
  };
  camera("cam", 5, false);
  camera("ipcam", 7, true);
  camera("c2", 2, false);
  camera("c3", 3, false);
  Device(kAlarm, QStringLiteral("alarm"), {});
  Device(kVAA, QStringLiteral("vaa"), {});
  COnlineDeviceObj* array = Device(kAlarmArray, QStringLiteral("array"), {});
  auto input = std::make_shared<COnlineAlarmDeviceObj>(QStringLiteral("uuid:in"), QString(), ZtStringMap{},
                                                       ZtStringMap{});
  // In list order: a camera, an IP camera, a camera nobody lists, a device that is no camera, a camera.
  input->SetCameraList({QStringLiteral("uuid:c2"), QStringLiteral("uuid:ipcam"), QStringLiteral("uuid:gone"),
                        QStringLiteral("uuid:alarm"), QStringLiteral("uuid:c3")});
  array->SetAlarmObjects({input});

  struct Case {
    const char* interleave;
    const char* dwell;
    const char* sid;
    int state;
    int index;
    int diag;
    QStringList runs;
  };
  const Case cases[] = {
      {"", "", "cam", 1, 0, -1, {}},
      {"0", "", "cam", 1, 0, -1, {}},
      {"on", "", "cam", 1, 0, -1, {}},
      {"1", "", "cam", 1, 0, -1, {QStringLiteral("insert,4,10")}},
      {"1", "30", "cam", 2, 0, -1, {QStringLiteral("insert,4,30")}},
      {"1", "x", "cam", 3, 0, -1, {QStringLiteral("insert,4,0")}},
      {"1", "20", "cam", 0, 0, -1, {QStringLiteral("remove,4")}},
      {"1", "20", "cam", 4, 0, -1, {}},
      {"1", "20", "cam", -1, 0, -1, {}},
      {"1", "20", "cam", 1, 0, 7, {}},
      {"1", "20", "ipcam", 1, 0, -1, {}},
      {"1", "20", "alarm", 1, 0, -1, {}},
      {"1", "20", "vaa", 1, 0, -1, {}},
      {"1", "20", "unknown", 1, 0, -1, {}},
      {"1", "20", "array", 1, 0, -1, {QStringLiteral("insert,1,20"), QStringLiteral("insert,2,20")}},
      {"1", "20", "array", 0, 0, -1, {QStringLiteral("remove,1"), QStringLiteral("remove,2")}},
      {"1", "20", "array", 1, 1, -1, {}},
      {"1", "20", "array", 1, -1, -1, {}},
  };
  const QString marker = QStringLiteral("remove,999");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sid << " interleave '" << c.interleave << "' dwell '" << c.dwell
                                    << "' state " << c.state << " index " << c.index << " diag " << c.diag);
    QFile::remove(runs);
    manager->SetSYSCfg(QStringLiteral("SYS_CFG_InterleaveAlarm"), QString::fromLatin1(c.interleave));
    manager->SetSYSCfg(QStringLiteral("SYS_CFG_DwellTime"), QString::fromLatin1(c.dwell));
    dialog->updateSequenceMonitor(QString::fromLatin1(c.sid), c.state, c.index, c.diag);
    // The runs are not waited for and end in any order: a marker run after them counts them in.
    dialog->removeCameraFromSequence(1000);
    QStringList lines;
    const bool all = Pump(
        [&] {
          QFile file(runs);
          lines = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))
                                                 : QStringList();
          lines.removeAll(QString());
          return lines.size() == c.runs.size() + 1 && lines.contains(marker);
        },
        10);
    EXPECT_TRUE(all) << lines.join(QLatin1Char(' ')).toStdString();
    lines.removeAll(marker);
    lines.sort();
    EXPECT_EQ(lines, c.runs);
  }
}

// Acknowledge through the tab, snooze and the return of snoozed rows, on three rows of one input.
TEST_F(AlarmDialogTest, AcknowledgeAndSnoozeActOnTheChosenActiveRows) {
  Open();
  auto* dialog = static_cast<CAlarmPlugin*>(m_alarms);
  QWidget* window = m_alarms->GetDialogPtr();
  Device(kAlarm, QStringLiteral("alarm"), {{QStringLiteral("Alarm_Severity"), QStringLiteral("1")}});
  for (int i = 0; i < 3; ++i)
    m_alarms->UpdateAlarms(QStringLiteral("alarm"), QString(), QString(), 1, 0, -1, 0);
  ASSERT_EQ(m_list->topLevelItemCount(), 3);
  ASSERT_TRUE(window->isVisible());
  auto row = [this](int i) { return static_cast<CSimpleListViewItem*>(m_list->topLevelItem(i)); };
  CSimpleListViewItem* kept = row(1);
  CSimpleListViewItem* snoozed = row(2);

  CDataStore::Instance()->GetPreferences()->SetUserName(QStringLiteral("op1"));
  snoozed->setSelected(true);
  const auto logged = CMsgLogger::Instance()->Ring().size();
  {
    const zttest::LogCapture log;
    dialog->AlarmDlgSnoozeSlot();
    EXPECT_EQ(log.LevelOf("uuid:alarm"), ZtOS::LevelInfo) << "an ordinary act, not an error";
  }
  const QStringList ring = CMsgLogger::Instance()->Ring();
  ASSERT_EQ(ring.size(), logged + 1) << "one entry per snoozed row";
  EXPECT_TRUE(ring.back().contains(QStringLiteral("op1"))) << ring.back().toStdString();
  EXPECT_TRUE(ring.back().contains(QStringLiteral("uuid:alarm"))) << ring.back().toStdString();
  EXPECT_FALSE(snoozed->flags() & Qt::ItemIsEnabled);
  EXPECT_TRUE(snoozed->isHidden());
  EXPECT_FALSE(snoozed->isSelected());
  EXPECT_EQ(snoozed->GetOrgPixmap(), QString::fromLatin1(CAlarmPlugin::m_strDefaultPixmap));
  EXPECT_TRUE(dialog->IsSnoozeRunning());
  EXPECT_TRUE(window->isVisible()) << "active rows are left";
  // A later snooze does not restart the timer, nor take a changed snooze time.
  CDataStore::Instance()->GetPreferences()->SetSnoozeMinutes(1);
  dialog->AlarmDlgSnoozeSlot();
  const QList<QTimer*> timers = dialog->findChildren<QTimer*>();
  ASSERT_EQ(timers.size(), 1);
  EXPECT_EQ(timers.front()->interval(), 5 * 60000);

  // Two chosen, the snoozed one among them: only the active one goes; the first row left is selected.
  m_list->selectAll();
  kept->setSelected(false);
  dialog->AlarmDlgAcknowlegeSlot();
  ASSERT_EQ(m_list->topLevelItemCount(), 2);
  EXPECT_EQ(m_list->topLevelItem(0), kept);
  EXPECT_EQ(m_list->selectedItems(), QList<QTreeWidgetItem*>({kept}));
  EXPECT_TRUE(window->isVisible());
  // The last active row cleared leaves only the snoozed one: the dialog closes.
  dialog->AlarmDlgClearSlot();
  ASSERT_EQ(m_list->topLevelItemCount(), 1);
  EXPECT_EQ(m_list->topLevelItem(0), snoozed);
  EXPECT_FALSE(window->isVisible());

  // The snooze ends: the row comes back, active, with its own icon, and the dialog with it.
  timers.front()->setInterval(0);
  EXPECT_TRUE(Pump([&] { return window->isVisible(); }, 10));
  EXPECT_FALSE(dialog->IsSnoozeRunning());
  EXPECT_TRUE(snoozed->flags() & Qt::ItemIsEnabled);
  EXPECT_FALSE(snoozed->isHidden());

  // A snooze of 0 minutes with nothing chosen still runs, and ends at the next pass of the loop.
  CDataStore::Instance()->GetPreferences()->SetSnoozeMinutes(0);
  m_list->clearSelection();
  dialog->AlarmDlgSnoozeSlot();
  EXPECT_TRUE(dialog->IsSnoozeRunning());
  EXPECT_TRUE(Pump([&] { return !dialog->IsSnoozeRunning(); }, 10));
}

// The stored snooze time is bound to what the users page offers; beyond it the period would no
// longer fit the timer's milliseconds.
TEST_F(AlarmDialogTest, TheSnoozeIsBoundToTheLongestAnOperatorCanChoose) {
  Open();
  auto* dialog = static_cast<CAlarmPlugin*>(m_alarms);
  const QList<QTimer*> timers = dialog->findChildren<QTimer*>();
  ASSERT_EQ(timers.size(), 1);
  constexpr int kMax = CAlarmPlugin::kMaxSnoozeMinutes;
  const struct {
    int minutes;
    int ms;
  } kCases[] = {{kMax, kMax * 60000},
                {kMax + 1, kMax * 60000},
                {std::numeric_limits<int>::max() / 60000 + 1, kMax * 60000},
                {std::numeric_limits<int>::max(), kMax * 60000},
                {1, 60000},
                {0, 0},
                {-1, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.minutes);
    timers.front()->stop();
    CDataStore::Instance()->GetPreferences()->SetSnoozeMinutes(c.minutes);
    dialog->AlarmDlgSnoozeSlot();
    EXPECT_TRUE(dialog->IsSnoozeRunning());
    EXPECT_EQ(timers.front()->interval(), c.ms);
  }
  timers.front()->stop();
}

TEST_F(AlarmDialogTest, ClosingShowsAgainOnlyAHiddenTopLevelDialog) {
  Open();
  auto* dialog = static_cast<CAlarmPlugin*>(m_alarms);
  QWidget top;
  QWidget parent;
  auto* inner = new QWidget(&parent);
  for (QWidget* w : {&top, inner}) {
    SCOPED_TRACE(w == &top ? "top level" : "inner");
    w->hide();
    dialog->SetHiddenDlg(w);
    m_alarms->GetDialogPtr()->show();
    dialog->CloseAlarmDlgSlot();
    EXPECT_FALSE(m_alarms->GetDialogPtr()->isVisible());
    EXPECT_EQ(!w->isHidden(), w == &top);
    // Recorded once: a second close shows nothing.
    w->hide();
    dialog->CloseAlarmDlgSlot();
    EXPECT_TRUE(w->isHidden());
  }
}

// Records the keys posted to it.
class KeyTarget : public QWidget {
 public:
  QList<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* e) override { keys.append(e->key()); }
};

// Which keys the dialog's filter consumes, and the jog and shuttle steps it turns into arrows.
TEST_F(AlarmDialogTest, TheKeypadFilterMovesAndPresses) {
  Open();
  auto* dialog = static_cast<CAlarmPlugin*>(m_alarms);
  Device(kAlarm, QStringLiteral("alarm"), {{QStringLiteral("Alarm_Severity"), QStringLiteral("1")}});
  for (int i = 0; i < 2; ++i)
    m_alarms->UpdateAlarms(QStringLiteral("alarm"), QString(), QString(), 1, 0, -1, 0);
  auto* ack = m_alarms->GetDialogPtr()->findChild<QPushButton*>(QStringLiteral("ackButton"));
  ASSERT_NE(ack, nullptr);
  struct Case {
    const char* name;
    QObject* object;
    int key;
    int currentRow;
    bool consumed;
  };
  const Case cases[] = {
      {"left on the list", m_list, Qt::Key_Left, 0, false},
      {"up on the list", m_list, Qt::Key_Up, 0, false},
      {"right on the list", m_list, Qt::Key_Right, 0, false},
      {"down within the list", m_list, Qt::Key_Down, 0, false},
      {"down off the last row", m_list, Qt::Key_Down, 1, true},
      {"down on a button", ack, Qt::Key_Down, 0, true},
      {"up on a button", ack, Qt::Key_Up, 0, true},
      {"left without an object", nullptr, Qt::Key_Left, 0, true},
      {"F1, its button disabled", m_list, Qt::Key_F1, 0, false},
      {"another key", m_list, Qt::Key_A, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_list->setCurrentItem(m_list->topLevelItem(c.currentRow));
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
    EXPECT_EQ(dialog->eventFilter(c.object, &press), c.consumed);
  }
  // F3 presses the acknowledge button, which acknowledges the chosen row through the tab.
  m_list->clearSelection();
  m_list->topLevelItem(0)->setSelected(true);
  ASSERT_TRUE(ack->isEnabled());
  QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
  EXPECT_FALSE(dialog->eventFilter(m_list, &f3));
  EXPECT_TRUE(Pump([&] { return m_list->topLevelItemCount() == 1; }, 10));

  struct Step {
    int axis;
    int value;
    int key;
  };
  for (const Step& st : {Step{0, -1, Qt::Key_Up}, Step{0, 1, Qt::Key_Down}, Step{1, 3, Qt::Key_Right},
                         Step{2, -2, Qt::Key_Left}, Step{1, 0, 0}, Step{0, 0, 0}, Step{5, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << "axis " << st.axis << " value " << st.value);
    KeyTarget target;
    CKBOneAxisEvent step(static_cast<std::int16_t>(st.value), st.axis, 0);
    EXPECT_FALSE(dialog->eventFilter(&target, &step));
    GuiTestHost::RunPostedEvents();
    EXPECT_EQ(target.keys, st.key != 0 ? QList<int>({st.key}) : QList<int>());
  }
}

// A key finds what the key before it did, however soon it comes: F2's choice of every row is made
// before F1 or F3 is looked at, which takes the buttons it enabled.
TEST_F(AlarmDialogTest, EachKeyFindsWhatTheKeyBeforeItDid) {
  Open();
  auto* dialog = static_cast<CAlarmPlugin*>(m_alarms);
  Device(kAlarm, QStringLiteral("alarm"), {{QStringLiteral("Alarm_Severity"), QStringLiteral("1")}});
  for (int i = 0; i < 2; ++i)
    m_alarms->UpdateAlarms(QStringLiteral("alarm"), QString(), QString(), 1, 0, -1, 0);
  ASSERT_EQ(m_list->topLevelItemCount(), 2);
  m_list->clearSelection();
  auto* info = m_alarms->GetDialogPtr()->findChild<QPushButton*>(QStringLiteral("infoBtn"));
  auto* ack = m_alarms->GetDialogPtr()->findChild<QPushButton*>(QStringLiteral("ackButton"));
  ASSERT_NE(info, nullptr);
  ASSERT_NE(ack, nullptr);
  ASSERT_FALSE(info->isEnabled());
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  EXPECT_FALSE(dialog->eventFilter(m_list, &f2));
  // No turn of the event loop between the keys.
  EXPECT_EQ(m_list->selectedItems().size(), 2);
  EXPECT_TRUE(info->isEnabled()) << "F1 would find its button off";
  QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
  EXPECT_FALSE(dialog->eventFilter(m_list, &f3));
  EXPECT_EQ(m_list->topLevelItemCount(), 0) << "F3 acknowledged what F2 chose";
  // The press is still shown, and ends.
  EXPECT_TRUE(Pump([&] { return !ack->isDown(); }, 10));
}

}  // namespace

TEST_F(AlarmDialogTest, EventsOfKnownSubscriptionsReachTheDialogFromAnyThread) {
  Open();
  Device(kAlarm, QStringLiteral("door"), {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Door")}});
  Device(kAlarm, QStringLiteral("gone"), {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Gone")}});
  CAlarmSub::Instance()->Unregister(QStringLiteral("gone"));
  EXPECT_TRUE(CAlarmSub::Instance()->DeviceUdnForSid(QStringLiteral("gone")).isEmpty());
  std::thread worker([] {
    for (const char* sid : {"door", "nobody", "gone", "door", "door"}) {
      CAlarmSub::AlarmEvent event;
      event.sid = QString::fromLatin1(sid);
      event.state = 1;
      CAlarmSub::Instance()->Deliver(event);
    }
  });
  worker.join();
  EXPECT_EQ(m_list->topLevelItemCount(), 0) << "delivered on the GUI thread, not in the caller";
  ASSERT_TRUE(Pump([&] { return m_list->topLevelItemCount() >= 3; }, 5));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(m_list->topLevelItemCount(), 3) << "unknown and cancelled subscriptions are dropped";
  const QStringList ring = CMsgLogger::Instance()->Ring();
  for (const char* sid : {"nobody", "gone"})
    EXPECT_EQ(ring.filter(QStringLiteral("unknown subscription %1 dropped").arg(QLatin1String(sid))).size(),
              1)
        << sid;
  for (int row = 0; row < m_list->topLevelItemCount(); ++row) EXPECT_EQ(Cell(row, 2), QStringLiteral("Door"));

  // The receiver the subscriptions name reads the state off the device's event; an event without
  // one is no alarm, and neither is a subscription's first event of a quiet input.
  m_list->clear();
  std::thread device([] {
    struct Sent {
      const char* state;
      int key;
    };
    for (const Sent& sent : {Sent{"2", 0}, Sent{nullptr, 1}, Sent{"0", 0}, Sent{"0", 1}}) {
      UpnpEventNotification notification;
      notification.Create();
      notification.SetSID("door");
      notification.SetEventKey(sent.key);
      if (sent.state != nullptr) notification.AddVariable("alarmState", sent.state);
      CAlarmSub::Instance()->EventSink()->OnEventNotification(notification);
    }
  });
  device.join();
  ASSERT_TRUE(Pump([&] { return m_list->topLevelItemCount() >= 2; }, 5));
  GuiTestHost::RunPostedEvents();
  ASSERT_EQ(m_list->topLevelItemCount(), 2);
  QStringList states{Cell(0, 4), Cell(1, 4)};
  states.sort();
  EXPECT_EQ(states, QStringList({QStringLiteral("Fault"), QStringLiteral("Off")}));
}

namespace {

// One call an agent heard: "+" subscribe or "-" cancel, the device's UDN, the service type and, for
// a cancellation, the subscription.
struct AgentCall {
  QString agent;
  char what;
  QString udn;
  QString type;
  QString sid;
};

// An alarm agent of the factory by name, kept by the case: it records each call, and a subscription
// it grants registers as the real agents' do.
class RecordingSubscriber : public CGuiBaseAg, public IAlarmSubscriberAg {
 public:
  RecordingSubscriber(const char* name, QList<AgentCall>* calls)
      : m_name(QLatin1String(name)), m_calls(calls) {}
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    AddRef(1);
    return this;
  }
  QString GetPluginName() override { return m_name; }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Subscribe(COnlineDeviceObj* pDevice, QString strServiceType) override {
    m_calls->append({m_name, '+', pDevice->GetUdn(), strServiceType, QString()});
    CAlarmSub::Instance()->Register(pDevice, pDevice->GetUdn() + QLatin1Char('#') + strServiceType,
                                    strServiceType);
  }
  void Unsubscribe(COnlineDeviceObj* pDevice, QString strSID, QString strServiceType) override {
    m_calls->append({m_name, '-', pDevice->GetUdn(), strServiceType, strSID});
  }

 private:
  QString m_name;
  QList<AgentCall>* m_calls;
};

std::string Calls(const QList<AgentCall>& calls) {
  QStringList lines;
  for (const AgentCall& c : calls)
    lines
        << QStringLiteral("%1 %2 %3 %4 %5").arg(c.agent, QString(QLatin1Char(c.what)), c.udn, c.type, c.sid);
  return lines.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// Once started, the alarm subscription has the agents subscribe each alarm source online (those
// online already first, each service once, however often it is told) and cancel when it goes.
TEST_F(AlarmDialogTest, TheSubscriptionFollowsTheAlarmSourcesAsTheyComeAndGo) {
  for (const CAlarmSub::Registration& r : CAlarmSub::Instance()->Registrations())
    CAlarmSub::Instance()->Unregister(r.sid);
  QList<AgentCall> calls;
  RecordingSubscriber control("GuiAlarmCtrlAg", &calls);
  RecordingSubscriber diagnostics("GuiDiagnosticReportingAg", &calls);
  CFactory::Instance()->ShareInstance("GuiAlarmCtrlAg", &control);
  CFactory::Instance()->ShareInstance("GuiDiagnosticReportingAg", &diagnostics);
  CDataStore* store = CDataStore::Instance();
  const auto listed = [&](COnlineDeviceObj* device, const char* type, DEVICE_STATES state) {
    device->SetDeviceType(QString::fromLatin1(type) + QStringLiteral(":1"));
    store->AddOnlineDevice(1, device);
    m_devices.append(device);
    store->SetDeviceState(device, state);
    return device;
  };
  const QString control1 = QStringLiteral("urn:schemas-varno-com:service:AlarmControl:1");
  const QString analytics = QStringLiteral("urn:schemas-varno-com:service:VideoAnalytics:1");
  const QString diagnostic = QStringLiteral("urn:schemas-varno-com:service:DiagnosticReporting:1");
  COnlineDeviceObj* door =
      listed(COnlineAlarmDeviceObj::CreateAlarmDevice(QStringLiteral("uuid:door"), QString(), {}, {}), kAlarm,
             ONLINE);
  listed(COnlineAlarmDeviceObj::CreateAlarmDevice(QStringLiteral("uuid:asleep"), QString(), {}, {}), kAlarm,
         OFFLINE);
  // Online before the start, its notice still on its way: subscribed once all the same.
  CAlarmSub::Instance()->Start();
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Calls(calls), QStringLiteral("GuiAlarmCtrlAg + uuid:door %1 ").arg(control1).toStdString());
  calls.clear();

  listed(COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:cam"), QString(), {}, {}), kCamera,
         ONLINE)
      ->SetDeviceType(QString::fromLatin1(kCamera));
  listed(COnlineAlarmArrayDeviceObj::CreateAlarmArrayDevice(QStringLiteral("uuid:bank"), QString(), {}, {}),
         kAlarmArray, ONLINE);
  listed(COnlineDeviceObj::CreateBaseDevice(QStringLiteral("uuid:base"), QString(), {}, {}),
         "urn:schemas-varno-com:device:Varno", ONLINE);
  listed(COnlineRelayDeviceObj::CreateRelayDevice(QStringLiteral("uuid:relay"), QString(), {}, {}), kRelay,
         ONLINE);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Calls(calls),
            QStringList({QStringLiteral("GuiAlarmCtrlAg + uuid:cam %1 ").arg(analytics),
                         QStringLiteral("GuiAlarmCtrlAg + uuid:bank %1 ").arg(control1),
                         QStringLiteral("GuiDiagnosticReportingAg + uuid:base %1 ").arg(diagnostic)})
                .join(QLatin1Char('\n'))
                .toStdString());
  calls.clear();

  // Going: the device's subscriptions are cancelled and forgotten, the others kept.
  const QString doorSid = QStringLiteral("uuid:door#") + control1;
  ASSERT_EQ(CAlarmSub::Instance()->DeviceUdnForSid(doorSid), QStringLiteral("uuid:door"));
  store->SetDeviceState(door, OFFLINE);
  const QString baseSid = QStringLiteral("uuid:base#") + diagnostic;
  store->SetDeviceState(m_devices.at(4), OFFLINE);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(
      Calls(calls),
      QStringList({QStringLiteral("GuiAlarmCtrlAg - uuid:door %1 %2").arg(control1, doorSid),
                   QStringLiteral("GuiDiagnosticReportingAg - uuid:base %1 %2").arg(diagnostic, baseSid)})
          .join(QLatin1Char('\n'))
          .toStdString());
  EXPECT_TRUE(CAlarmSub::Instance()->DeviceUdnForSid(doorSid).isEmpty());
  EXPECT_EQ(CAlarmSub::Instance()->DeviceUdnForSid(QStringLiteral("uuid:cam#") + analytics),
            QStringLiteral("uuid:cam"));
  // Back online: subscribed afresh.
  calls.clear();
  store->SetDeviceState(door, ONLINE);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Calls(calls), QStringLiteral("GuiAlarmCtrlAg + uuid:door %1 ").arg(control1).toStdString());
  // Listed online without a notice of its own, as the device manager lists a device that joins
  // the registry after the list came in: subscribed all the same, and once only when the list is
  // said to be updated afterwards.
  calls.clear();
  COnlineDeviceObj* gate =
      COnlineAlarmDeviceObj::CreateAlarmDevice(QStringLiteral("uuid:gate"), QString(), {}, {});
  gate->SetDeviceType(QString::fromLatin1(kAlarm) + QStringLiteral(":1"));
  gate->SetState(ONLINE);
  store->AddOnlineDevice(1, gate);
  m_devices.append(gate);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Calls(calls), QStringLiteral("GuiAlarmCtrlAg + uuid:gate %1 ").arg(control1).toStdString());
  store->NotifyDmRebound();
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Calls(calls), QStringLiteral("GuiAlarmCtrlAg + uuid:gate %1 ").arg(control1).toStdString());
  // Listed, and taken out again before the notice ran: nothing is asked of a device that left.
  calls.clear();
  COnlineDeviceObj* gone =
      COnlineAlarmDeviceObj::CreateAlarmDevice(QStringLiteral("uuid:gone"), QString(), {}, {});
  gone->SetDeviceType(QString::fromLatin1(kAlarm) + QStringLiteral(":1"));
  gone->SetState(ONLINE);
  store->AddOnlineDevice(1, gone);
  ASSERT_TRUE(store->RemoveOnlineDevice(gone));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Calls(calls), "");

  for (const CAlarmSub::Registration& r : CAlarmSub::Instance()->Registrations())
    CAlarmSub::Instance()->Unregister(r.sid);
  CFactory::Instance()->WithdrawInstance(&control);
  CFactory::Instance()->WithdrawInstance(&diagnostics);
}

namespace {

// A plug-in under the alarm agent's name that does not subscribe. Its own two calls stand where a
// subscriber's would in its table, so a blind cast to the subscriber would reach them.
class ForeignAgent : public CGuiBaseAg {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    AddRef(1);
    return this;
  }
  QString GetPluginName() override { return QStringLiteral("GuiAlarmCtrlAg"); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  virtual void Open(COnlineDeviceObj* /*device*/, QString /*what*/) { ++calls; }
  virtual void Close(COnlineDeviceObj* /*device*/, QString /*what*/, QString /*how*/) { ++calls; }
  int calls = 0;
};

}  // namespace

// A plug-in under the agent's name that is not one is given back and taken as missing, for a
// subscription and a cancellation alike: nothing of it is called and the registrations are kept
// as the subscription's own rule has them.
TEST_F(AlarmDialogTest, APlugInUnderTheAgentsNameThatDoesNotSubscribeIsGivenBackUnused) {
  for (const CAlarmSub::Registration& r : CAlarmSub::Instance()->Registrations())
    CAlarmSub::Instance()->Unregister(r.sid);
  ForeignAgent foreign;
  CFactory::Instance()->ShareInstance("GuiAlarmCtrlAg", &foreign);
  const int held = foreign.RefCnt();
  COnlineDeviceObj* door = Device(kAlarm, QStringLiteral("door"), {});
  CDataStore::Instance()->SetDeviceState(door, ONLINE);
  CAlarmSub::Instance()->SubscribeDevice(door);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(foreign.calls, 0);
  EXPECT_EQ(foreign.RefCnt(), held);
  ASSERT_EQ(CAlarmSub::Instance()->Registrations().size(), 1);
  CAlarmSub::Instance()->CancelDevice(door);
  EXPECT_EQ(foreign.calls, 0);
  EXPECT_EQ(foreign.RefCnt(), held);
  EXPECT_TRUE(CAlarmSub::Instance()->Registrations().isEmpty());
  CFactory::Instance()->WithdrawInstance(&foreign);
}

namespace {

// The alarm configuration agent of the factory by name: each array it loads is recorded among the
// subscriptions' calls as "L" and reads one input; `during` runs in the middle of the load, as what
// the array sends meanwhile does.
class RecordingAlarmConfig : public CGuiAlarmCfgAg {
 public:
  explicit RecordingAlarmConfig(QList<AgentCall>* calls) : m_calls(calls) {}
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    AddRef(1);
    return this;
  }
  bool GetArrayConfiguration(COnlineDeviceObj* pDevice, QList<int>& bPolarity, QList<int>& bEnabled,
                             QList<int>& bSupervised, QList<unsigned int>& nDwellTime, QList<int>& nInput,
                             bool /*bWarnUser*/) override {
    m_calls->append({QLatin1String(STR_ALARMCFG_AGENT), 'L', pDevice->GetUdn(), QString(), QString()});
    if (during) during(pDevice);
    bPolarity.append(0);
    bEnabled.append(1);
    bSupervised.append(0);
    nDwellTime.append(0);
    nInput.append(1);
    return true;
  }
  std::function<void(COnlineDeviceObj*)> during;

 private:
  QList<AgentCall>* m_calls;
};

}  // namespace

// The listed sources are all subscribed before any array's inputs load (a request each input), so
// that none of a large site's arrays waits for the loads of the arrays before it. An alarm an array
// sends while its inputs load still comes up, named and ranked by its input.
TEST_F(AlarmDialogTest, EveryListedArrayIsSubscribedBeforeAnyLoadsAndAnAlarmDuringItsLoadIsShown) {
  Open();
  for (const CAlarmSub::Registration& r : CAlarmSub::Instance()->Registrations())
    CAlarmSub::Instance()->Unregister(r.sid);
  QList<AgentCall> calls;
  RecordingSubscriber control("GuiAlarmCtrlAg", &calls);
  RecordingAlarmConfig config(&calls);
  CFactory::Instance()->ShareInstance("GuiAlarmCtrlAg", &control);
  CFactory::Instance()->ShareInstance(STR_ALARMCFG_AGENT, &config);
  const QString control1 = QStringLiteral("urn:schemas-varno-com:service:AlarmControl:1");
  config.during = [&](COnlineDeviceObj* array) {
    CAlarmSub::AlarmEvent event;
    event.sid = array->GetUdn() + QLatin1Char('#') + control1;
    event.state = 1;
    CAlarmSub::Instance()->Deliver(event);
  };
  // The registry keeps each input's name, severity and comment on its array.
  for (const auto& [name, severity] : {std::pair{"north", "2"}, std::pair{"south", "3"}}) {
    COnlineDeviceObj* array = COnlineAlarmArrayDeviceObj::CreateAlarmArrayDevice(
        QStringLiteral("uuid:") + QLatin1String(name), QString(),
        {{QStringLiteral("friendlyName_0"), QLatin1String(name) + QStringLiteral(" door")},
         {QStringLiteral("Alarm_Severity_0"), QLatin1String(severity)},
         {QStringLiteral("Alarm_Comment_0"), QStringLiteral("call ") + QLatin1String(name)}},
        {});
    array->SetDeviceType(QString::fromLatin1(kAlarmArray) + QStringLiteral(":1"));
    array->SetState(ONLINE);
    CDataStore::Instance()->AddOnlineDevice(1, array);
    m_devices.append(array);
  }
  CAlarmSub::Instance()->SubscribeListed();
  EXPECT_EQ(Calls(calls), QStringList({QStringLiteral("GuiAlarmCtrlAg + uuid:north %1 ").arg(control1),
                                       QStringLiteral("GuiAlarmCtrlAg + uuid:south %1 ").arg(control1),
                                       QStringLiteral("GuiAlarmCfgAg L uuid:north  "),
                                       QStringLiteral("GuiAlarmCfgAg L uuid:south  ")})
                              .join(QLatin1Char('\n'))
                              .toStdString());
  GuiTestHost::RunPostedEvents();
  ASSERT_EQ(m_list->topLevelItemCount(), 2);
  QStringList rows;
  for (int i = 0; i < 2; ++i)
    rows << QStringList({Cell(i, 2), Cell(i, 1), Cell(i, 4),
                         static_cast<CSimpleListViewItem*>(m_list->topLevelItem(i))->GetMessage()})
                .join(QLatin1Char(','));
  rows.sort();
  EXPECT_EQ(rows, QStringList({QStringLiteral("north door,Major,On,call north"),
                               QStringLiteral("south door,Critical,On,call south")}));

  for (const CAlarmSub::Registration& r : CAlarmSub::Instance()->Registrations())
    CAlarmSub::Instance()->Unregister(r.sid);
  CFactory::Instance()->WithdrawInstance(&control);
  CFactory::Instance()->WithdrawInstance(&config);
}

// The console keyboard's lights for the dialog: the pads go off on every change; F1 to F4 are lit
// only when asked and the list has rows, F1 and F4 as their buttons stand.
TEST_F(AlarmDialogTest, TheKeyLightsFollowTheButtonsWhileTheListHasRows) {
  Open();
  auto* dialog = static_cast<CAlarmPlugin*>(m_alarms);
  auto* info = m_alarms->GetDialogPtr()->findChild<QPushButton*>(QStringLiteral("infoBtn"));
  auto* snooze = m_alarms->GetDialogPtr()->findChild<QPushButton*>(QStringLiteral("snoozeBtn"));
  ASSERT_NE(info, nullptr);
  ASSERT_NE(snooze, nullptr);
  const QString pads =
      QStringLiteral("hid:ApplyLightTemplate 7,hid:ApplyLightTemplate 5,hid:ApplyLightTemplate 9");
  const auto lit = [](int f1, int f4) {
    return QStringLiteral(
               ",hid:SetLightOn %1 %2,hid:SetLightOn %3 3,hid:SetLightOn %4 2,hid:SetLightOn %5 %6,"
               "hid:SetDeviceBrightness 175 -1")
        .arg(Qt::Key_F1, 0, 16)
        .arg(f1)
        .arg(Qt::Key_F2, 0, 16)
        .arg(Qt::Key_F3, 0, 16)
        .arg(Qt::Key_F4, 0, 16)
        .arg(f4);
  };
  const auto lights = [&](bool enabled) {
    GuiTestHost::TakeEvents();
    dialog->setKeyboardButtons(enabled);
    return GuiTestHost::TakeEvents().filter(QStringLiteral("hid:")).join(QLatin1Char(','));
  };
  EXPECT_EQ(lights(true), pads + QStringLiteral(",hid:Apply")) << "an empty list lights nothing";
  Device(kAlarm, QStringLiteral("alarm"), {{QStringLiteral("Alarm_Severity"), QStringLiteral("1")}});
  for (int i = 0; i < 2; ++i)
    m_alarms->UpdateAlarms(QStringLiteral("alarm"), QString(), QString(), 1, 0, -1, 0);
  struct Case {
    bool info;
    bool snooze;
    bool enabled;
    QString expected;
  };
  for (const Case& c : {Case{false, true, true, pads + lit(0, 1) + QStringLiteral(",hid:Apply")},
                        Case{true, false, true, pads + lit(6, 0) + QStringLiteral(",hid:Apply")},
                        Case{true, true, false, pads + QStringLiteral(",hid:Apply")}}) {
    SCOPED_TRACE(testing::Message() << "info " << c.info << " snooze " << c.snooze << " enabled "
                                    << c.enabled);
    info->setEnabled(c.info);
    snooze->setEnabled(c.snooze);
    EXPECT_EQ(lights(c.enabled).toStdString(), c.expected.toStdString());
  }
  // Focus entering a filtered widget lights the keys and passes on.
  info->setEnabled(false);
  snooze->setEnabled(true);
  GuiTestHost::TakeEvents();
  QFocusEvent focus(QEvent::FocusIn);
  EXPECT_FALSE(dialog->eventFilter(m_list, &focus));
  EXPECT_EQ(GuiTestHost::TakeEvents().filter(QStringLiteral("hid:")).join(QLatin1Char(',')).toStdString(),
            (pads + lit(0, 1) + QStringLiteral(",hid:Apply")).toStdString());
}

// In the DUI look the current row carries the marker: the icon when there is one, and the text
// "*" in any case; exactly one row shows it as the current row moves.
TEST_F(AlarmDialogTest, TheCurrentRowAloneCarriesTheMarker) {
  CDataStore::Instance()->GetPreferences()->SetStyleName(QStringLiteral("DUI Style"));
  Open();
  Device(kAlarm, QStringLiteral("alarm"), {{QStringLiteral("Alarm_Severity"), QStringLiteral("1")}});
  for (int i = 0; i < 3; ++i)
    m_alarms->UpdateAlarms(QStringLiteral("alarm"), QString(), QString(), 1, 0, -1, 0);
  ASSERT_EQ(m_list->topLevelItemCount(), 3);
  const auto marked = [&] {
    QList<int> rows;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
      if (m_list->topLevelItem(row)->text(0) == QLatin1String("*")) rows.append(row);
    return rows;
  };
  // Without the icon the newest row took the text when it was added.
  EXPECT_EQ(marked().size(), 1);
  for (int row : {2, 0, 1}) {
    SCOPED_TRACE(row);
    m_list->setCurrentItem(m_list->topLevelItem(row));
    EXPECT_EQ(marked(), QList<int>({row}));
  }
  CopySample("Packages/Resources/FwdEnabled.png");
  QPixmapCache::clear();
  m_list->setCurrentItem(m_list->topLevelItem(2));
  EXPECT_EQ(marked(), QList<int>({2}));
  EXPECT_FALSE(m_list->topLevelItem(2)->icon(0).isNull());
  // The marked row gone, as an acknowledge from the tab takes it: the next alarm's row alone shows
  // the marker.
  QPixmap marker;
  ASSERT_TRUE(CAlarmPlugin::getPixmap("FwdEnabled.png", marker));
  const auto withIcon = [&] {
    QList<QTreeWidgetItem*> rows;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
      if (m_list->topLevelItem(row)->icon(0).pixmap(16).toImage() == marker.toImage())
        rows.append(m_list->topLevelItem(row));
    return rows;
  };
  m_list->setCurrentItem(nullptr);
  m_alarms->UpdateAlarms(QStringLiteral("alarm"), QString(), QString(), 1, 0, -1, 0);
  ASSERT_EQ(withIcon().size(), 1);
  delete withIcon().front();
  m_alarms->UpdateAlarms(QStringLiteral("alarm"), QString(), QString(), 1, 0, -1, 0);
  EXPECT_EQ(m_list->topLevelItemCount(), 4);
  EXPECT_EQ(withIcon().size(), 1);
}
