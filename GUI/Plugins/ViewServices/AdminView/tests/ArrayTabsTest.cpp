// ArrayTabsTest.cpp: the recorder's alarm-input and relay-output pages on the test device directory:
// an alarm array and a relay array of this host in the engine's store, whose members the fake
// configuration agents report (three each), the fake device manager keeping the registry's
// attributes and the host's rights, the fake message box answering as the case says.
#include "DVRAlarmArrayTab.h"
#include "DVRRelayArrayTab.h"
#include "AdminCommon.h"
#include "PageTextFit.h"
#include "RecorderTabCommon.h"

#include "GuiTesting/GuiTestHost.h"
#include "ZtTesting/TempDir.h"

#include "System/DataStore.h"
#include "System/DataStoreRequests.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {
// Answers to the fakes' questions: rights ("grant admin <token>"), box answers by the start of the
// text ("box <text>"), and any other question by name ("refuse <attribute>", "alarm:fail").
QSet<QString> g_grants;
// Keyed by the whole question; the value is returned as it stands.
QMap<QString, int> g_answers;
// Keyed by the start of the box's text without the leading "box ".
QMap<QString, int> g_boxAnswers;
}  // namespace

// C linkage and default visibility keep the name plain and exported, because the fakes ask for
// this function by the string "AdminAnswer". The kinds of question are tried in a fixed order:
// logon, box, named answers, then grants. A question that nothing matches gets 0.
extern "C" __attribute__((visibility("default"))) int AdminAnswer(const char* question) {
  const QString q = QString::fromUtf8(question);
  if (q.startsWith(QLatin1String("logon "))) return 1;
  if (q.startsWith(QLatin1String("box "))) {
    for (auto it = g_boxAnswers.cbegin(); it != g_boxAnswers.cend(); ++it) {
      // mid(4) drops "box ". The map is walked in key order, so if two keys both start the text,
      // the shorter one sorts first and wins.
      if (q.mid(4).startsWith(it.key())) return it.value();
    }
    // A box without a prepared answer ends here and never reaches the named answers or the grants.
    return 0;
  }
  // Tested with contains(), so a stored 0 also counts as an answer and goes before a grant of the
  // same text.
  if (g_answers.contains(q)) return g_answers.value(q);
  return g_grants.contains(q) ? 1 : 0;
}

namespace {

constexpr int kNo = 0x10000;
// Used both for the network setting in SetUp and for the URL base that Array() gives by default;
// the two have to agree for an array to be one of this host.
const char* const kHost = "127.0.0.10";
const char* const kAlarms = "uuid:alarms";
const char* const kRelays = "uuid:relays";

// The order of the events is kept, so comparing the result with a list also checks the sequence of
// the writes.
QStringList Matching(const QStringList& events, const QString& prefix) {
  QStringList out;
  for (const QString& e : events) {
    if (e.startsWith(prefix)) out.append(e);
  }
  return out;
}

// Runs the event loop in slices of up to 20 ms until the condition holds or the time is up. A
// plain sleep would not do, since timers such as the selection delay fire only while events are
// processed. The last call gives a condition that came true right at the deadline its chance.
bool Spin(const std::function<bool()>& done, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (done()) return true;
  }
  return done();
}

// The store and the fakes of both pages.
class ArrayTabFixture : public ::testing::Test {
 protected:
  // The answers are globals and outlive a case, so they are emptied before anything asks a
  // question. The device types are loaded before a case adds devices, and the grants are in place
  // before the logon.
  void SetUp() override {
    GUI_APP_OR_SKIP();
    g_grants.clear();
    g_answers.clear();
    g_boxAnswers.clear();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
        QStringLiteral(ZT_ADMIN_DEVICE_DIR "/Private/GuiCatalogue.xml")));
    qputenv("VARNO_UPNP_NET_CONFIG", kHost);
    CUtility::SetRunningFlag();
    CDataStore* store = CDataStore::Instance();
    ASSERT_TRUE(store->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE)));
    // Both rights, reading and setting, for both kinds of array. The texts begin with "grant admin
    // " to match the user logged on below; a case takes a right away by removing its exact text
    // from g_grants.
    for (const char* token :
         {"urn:schemas-varno-com#action#AlarmArray#AlarmArrayConfiguration#GetConfiguration",
          "urn:schemas-varno-com#action#AlarmArray#AlarmArrayConfiguration#SetConfiguration",
          "urn:schemas-varno-com#action#RelayArray#RelayArrayConfiguration#GetConfiguration",
          "urn:schemas-varno-com#action#RelayArray#RelayArrayConfiguration#SetConfiguration"})
      g_grants.insert(QStringLiteral("grant admin ") + QLatin1String(token));
    // The store is a singleton and may still have a user from an earlier case in this process.
    store->Logout();
    ASSERT_TRUE(store->LogonUser(QStringLiteral("admin"), QStringLiteral("pw")));
    CUtility::SetDMIsAvailable();
    m_tabs = std::make_unique<QTabWidget>();
    m_apply = std::make_unique<QPushButton>();
    // This handler and the next one capture the fixture and write to m_requests, so TearDown must
    // take both out before the fixture is gone.
    ZtDataStoreRequests::SetAlarmScheduleHandler([this](const QString& udn, int index) {
      m_requests.append(QStringLiteral("schedules %1 %2").arg(udn).arg(index));
    });
    ZtDataStoreRequests::SetAlarmCamerasHandler(
        [this](const QString& udn, int index, const QStringList& before, const QStringList& now) {
          // Both lists go into one arg() call, which replaces them in a single pass: a percent
          // sign in the first list cannot be taken for the second's placeholder.
          m_requests.append(QStringLiteral("cameras %1 %2 [%3] [%4]")
                                .arg(udn)
                                .arg(index)
                                .arg(before.join(QLatin1Char(',')), now.join(QLatin1Char(','))));
        });
    // Drops what the logon and the setup recorded, so a case starts with an empty event list.
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    ZtDataStoreRequests::SetAlarmScheduleHandler({});
    ZtDataStoreRequests::SetAlarmCamerasHandler({});
    // The page's object was given plain pointers to the tab widget and the Apply button, so it
    // goes first, while both still exist.
    DestroyTab();
    m_tabs.reset();
    m_apply.reset();
    CDataStore* store = CDataStore::Instance();
    // Walked from the end, because removing an entry moves the later ones down. Only devices whose
    // UDN this case noted in m_devices are removed; other entries, null ones included, stay.
    for (int i = static_cast<int>(store->m_onlineDeviceList.count()) - 1; i >= 0; --i) {
      COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
      if (device != nullptr && m_devices.contains(device->GetUDN())) store->RemoveOnlineDevice(device);
    }
    // Message boxes are top-level windows that do not go with the tab widget. deleteLater() only
    // posts the deletion, which is why posted events are run afterwards.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String(CMsgLogger::kBoxName)) w->deleteLater();
    }
    GuiTestHost::RunPostedEvents();
  }
  // Each derived fixture releases its own page object here. TearDown calls it while the derived
  // object is still whole, which a base destructor could not do.
  virtual void DestroyTab() {}
  // The derived case's page, made in the tab widget and shown.
  virtual void Build() = 0;
  // The page built in the console's style sheet and font, in a tab widget as wide as it asks for
  // and as high as the console's: every text of its boxes, nested ones among them, shows whole,
  // below its box's title and inside its frame, once `fill` has shown an element, and the page's
  // boxes no taller than they ask to be, the room to spare left below them. A picture of the page is
  // left as `png`.
  void ExpectTextsFitInTheConsolesLook(const std::function<void()>& fill, const char* png) {
    const pagetextfit::ConsoleLook look;
    ASSERT_TRUE(look.Loaded());
    m_tabs->resize(640, 400);
    // A fatal assertion only returns from the function it stands in. The wrapper ends this
    // function as well, so that a page that was not made is not used below; the same holds for
    // `fill`.
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_NO_FATAL_FAILURE(fill());
    GuiTestHost::RunPostedEvents();
    // Asked for only after `fill`, because the shown element can change what the page needs.
    // expandedTo() takes the larger value of each side: a minimum of 700 x 500 becomes 700 x 800.
    m_tabs->resize(m_tabs->minimumSizeHint().expandedTo(QSize(640, 800)));
    GuiTestHost::RunPostedEvents();
    pagetextfit::ExpectBoxesClear(m_page);
    // The height rule is for the page's own boxes; nested ones are left out by the direct-children
    // option. isVisibleTo() passes over boxes that the page itself hides.
    for (QGroupBox* box : m_page->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
      if (box->isVisibleTo(m_page))
        EXPECT_LE(box->height(), box->sizeHint().height()) << box->objectName().toStdString();
    }
    // save() returns false when the picture cannot be written, so a missing folder fails the case.
    EXPECT_TRUE(m_page->grab().save(QStringLiteral(ZT_ADMIN_PNG_DIR "/") + QLatin1String(png)));
  }
  // An array of this host; its members' registry values go on it as "<name>_<index>".
  COnlineDeviceObj* Array(bool alarms, const QString& udn, const ZtStringMap& extra = {},
                          const QString& address = QLatin1String(kHost)) {
    // The friendly name is set after the copy and replaces one given in `extra`. Unnamed members
    // build their shown names on it, such as "Doors-2".
    ZtStringMap attributes = extra;
    attributes[QStringLiteral("SYS_UpnpFriendlyName")] =
        alarms ? QStringLiteral("Doors") : QStringLiteral("Sirens");
    COnlineDeviceObj* array =
        alarms ? static_cast<COnlineDeviceObj*>(
                     COnlineAlarmArrayDeviceObj::CreateAlarmArrayDevice(udn, {}, attributes, {}))
               : COnlineRelayArrayDeviceObj::CreateRelayArrayDevice(udn, {}, attributes, {});
    array->SetDeviceType(alarms ? QStringLiteral("urn:schemas-varno-com:device:AlarmArray")
                                : QStringLiteral("urn:schemas-varno-com:device:RelayArray"));
    array->SetURLBase(QStringLiteral("http://%1:8080/").arg(address));
    array->SetState(ONLINE);
    // Noted so that TearDown finds the array again by its UDN and takes it out of the store.
    m_devices.insert(udn);
    CDataStore::Instance()->m_onlineDeviceList.append(array);
    return array;
  }
  // Puts an online camera in the store, so that a page can show its name in place of the UDN. It
  // is removed in TearDown like an array.
  COnlineCameraDeviceObj* Camera(const QString& udn, const QString& name) {
    ZtStringMap attributes;
    attributes[QStringLiteral("SYS_UpnpFriendlyName")] = name;
    auto* camera = COnlineCameraDeviceObj::CreateCameraDevice(udn, QString(), attributes, {});
    camera->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera"));
    camera->SetState(ONLINE);
    m_devices.insert(udn);
    CDataStore::Instance()->m_onlineDeviceList.append(camera);
    return camera;
  }
  template <class T>
  T* Find(const char* name) {
    // Gives null for a name the page does not have, and most cases use the result directly. It
    // works only after Build(), which sets m_page.
    return m_page->findChild<T*>(QString::fromLatin1(name));
  }
  QTreeWidget* List(const char* name) { return Find<QTreeWidget>(name); }
  // A missing list gives no rows, so the comparison fails instead of the process.
  static QStringList Rows(QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; list != nullptr && i < list->topLevelItemCount(); ++i)
      rows.append(list->topLevelItem(i)->text(0));
    return rows;
  }
  // Finds a row by array and index, not by position, because the alarm list is sorted: with the
  // names of ThirdInputValues, input 0 stands second, after "Doors-2". The cast relies on the
  // top-level rows all being device view items.
  static CDVRDeviceViewItem* Row(QTreeWidget* list, const QString& udn, int index) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      auto* row = static_cast<CDVRDeviceViewItem*>(list->topLevelItem(i));
      if (row->GetDeviceUID() == udn && row->GetIndex() == index) return row;
    }
    return nullptr;
  }
  // Takes all recorded events, not just the matching ones, so a second call with another prefix
  // finds nothing of the same save. A case that needs two kinds keeps the list from TakeEvents()
  // and calls Matching() on it.
  static QStringList Sent(const char* prefix) {
    return Matching(GuiTestHost::TakeEvents(), QLatin1String(prefix));
  }
  // From here on the factory knows no array configuration agent. False when it still holds one
  // made by an earlier case of this process: ctest runs each case alone.
  bool DropArrayAgents() {
    QFile in(QStringLiteral(ZT_ADMIN_DEVICE_DIR "/Private/GuiCatalogue.xml"));
    if (!in.open(QIODevice::ReadOnly)) return false;
    QString text;
    // The catalogue is filtered line by line: a line with a quoted name ending in CfgAg is left
    // out, whichever agent it names. The result goes to the case's own folder, so the real
    // catalogue stays as it is, and the next SetUp loads that one again.
    for (const QString& line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'))) {
      if (!line.contains(QLatin1String("CfgAg\""))) text += line + QLatin1Char('\n');
    }
    const std::string path = m_dir.Write("GuiCatalogue.xml", text.toStdString());
    if (!CFactory::Instance()->InitializeFrom(QString::fromStdString(path))) return false;
    // Asks for each agent to see whether the factory still hands one out. A reference that is not
    // empty means that an agent outlived the change of catalogue, and the calling case then skips
    // itself.
    for (const char* agent : {"GuiAlarmCfgAg", "GuiRelayCfgAg"}) {
      CZtAutoRef<IZtPlugin> held(AdminGetPlugin(agent), 0);
      if (held.IsEmpty() == 0) return false;
    }
    return true;
  }
  std::unique_ptr<QTabWidget> m_tabs;
  std::unique_ptr<QPushButton> m_apply;
  // Set by Build() and null until then; the fixture does not delete it.
  QWidget* m_page = nullptr;
  QSet<QString> m_devices;
  // Lines from the two handlers in the order they came. The list is not emptied between two saves
  // of one case, so a check covers all the saves up to it.
  QStringList m_requests;
  zttest::TempDir m_dir{"arraytabs"};
};

class AlarmArrayTabTest : public ArrayTabFixture {
 protected:
  // A skip in the base SetUp returns only from that function, so it is asked for here before the
  // page's object is made.
  void SetUp() override {
    ArrayTabFixture::SetUp();
    if (IsSkipped()) return;
    m_tab = std::make_unique<CDVRAlarmArrayTab>();
  }
  // Also runs after a skipped SetUp; m_tab is then null and the reset does nothing.
  void DestroyTab() override { m_tab.reset(); }
  // The arrays must be in the store before this is called, since the list is filled from it. The
  // filling needs the event loop, hence the wait of up to 10 seconds before a case looks for rows.
  void Build() override {
    m_page = m_tab->InitDeviceTab(m_tabs.get(), m_apply.get());
    ASSERT_NE(m_page, nullptr);
    m_tabs->show();
    ASSERT_TRUE(GuiTestHost::WaitFor([this] { return m_tab->IsInitialised(); }, 10));
  }
  // Shows input `index` of the array at once, as a save's reload does.
  void Show(int index) {
    CDVRDeviceViewItem* row = Row(List("alarmArrayLV"), QLatin1String(kAlarms), index);
    ASSERT_NE(row, nullptr);
    // false means that no question about unsaved changes is asked. The direct call also goes round
    // the selection timer, so the panel can be checked on the next line.
    ASSERT_TRUE(m_tab->InitControls(row, false));
    ASSERT_EQ(m_tab->GetCurrentIndex(), index);
  }
  // Reads the store's object and not the widgets, so it tells what a save really left behind. The
  // index must be within the loaded inputs, as at() does not accept others.
  COnlineDeviceObj::AlarmInputConfig Stored(int index) {
    return CDataStore::Instance()
        ->FindOnlineDevice(QLatin1String(kAlarms))
        ->GetAlarmObjects()
        .at(index)
        ->GetAlarmInputConfig();
  }
  std::unique_ptr<CDVRAlarmArrayTab> m_tab;
};

// Input 1 is left without a name, so that the made-up one is seen. The times are seconds: 65 is
// 0:01:05 and 3600 is 1:00:00. A slash parts the cameras and "&slash;" stands for one inside a
// UDN, so the last value holds two cameras, uuid:gate and uuid:a/b.
ZtStringMap ThirdInputValues() {
  return {{QStringLiteral("friendlyName_0"), QStringLiteral("Front door")},
          {QStringLiteral("friendlyName_2"), QStringLiteral("Panic button")},
          {QStringLiteral("Alarm_Severity_2"), QStringLiteral("2")},
          {QStringLiteral("Alarm_Comment_2"), QStringLiteral("Call the guard")},
          {QStringLiteral("AlarmNumber_2"), QStringLiteral("17")},
          {QStringLiteral("PreAlarm_2"), QStringLiteral("65")},
          {QStringLiteral("PostAlarm_2"), QStringLiteral("3600")},
          {QStringLiteral("cameraAssoc_2"), QStringLiteral("uuid:gate/uuid:a&slash;b")}};
}

TEST_F(AlarmArrayTabTest, EachInputShowsItsStoredValuesWithoutMarkingAChange) {
  Array(true, QLatin1String(kAlarms), ThirdInputValues());
  Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"));
  Build();
  EXPECT_EQ(Matching(GuiTestHost::TakeEvents(), QStringLiteral("alarm:read ")).size(), 1)
      << "the array's inputs are read once, when it is first listed";
  EXPECT_TRUE(List("alarmArrayLV")->header()->isHidden());
  EXPECT_EQ(Rows(List("alarmArrayLV")), (QStringList{QStringLiteral("Doors-2"), QStringLiteral("Front door"),
                                                     QStringLiteral("Panic button")}))
      << "sorted by their names; an unnamed input is shown by the array's name and its number from 1";
  // The rows follow from the fake agent's lists. The dwell times 0, 5 and 10 make only input 0
  // follow, and the spin box is enabled just where follow is off. The supervised values 0, -1 and
  // 1 hide the group for input 1 alone. The numbers 1, 2 and -1 give the labels.
  struct Case {
    int index;
    const char* label;
    bool enableChecked;
    bool follow;
    bool spinEnabled;
    bool supervisedShown;
  } cases[] = {
      // The box reads "disable": checked for an input whose enabled flag is 0.
      {0, "1", false, true, false, true},
      {1, "2", true, false, true, false},
      {2, "ADMIN_SOFTWARE_ALARM", true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Show(c.index);
    EXPECT_EQ(Find<QLabel>("aaInputLabel")->text(), QLatin1String(c.label));
    EXPECT_EQ(Find<QCheckBox>("aaEnableAlarmChkBox")->isChecked(), c.enableChecked);
    EXPECT_EQ(Find<QCheckBox>("aaFollowCheck")->isChecked(), c.follow);
    EXPECT_EQ(Find<QSpinBox>("aaDwellTimeSpin")->isEnabled(), c.spinEnabled);
    // The polarity and dwell widgets are shown and hidden together with the supervision box, so
    // one expected value serves all five.
    for (const char* name :
         {"aaSupervisedAlarmChkBox", "aaPolarityText", "aaPolarityGB", "aaDwellTimeText", "aaDwellTimeGB"})
      EXPECT_EQ(!Find<QWidget>(name)->isHidden(), c.supervisedShown) << name;
    EXPECT_TRUE(Find<QGroupBox>("alarmArrayCfgBox")->isEnabled());
    // Filling the widgets changes their values just as a user would. None of that may count as an
    // edit, or each choice of a row would lead to a question about saving.
    EXPECT_FALSE(m_apply->isEnabled());
    EXPECT_FALSE(m_tab->GetAttrFlag());
    EXPECT_FALSE(m_tab->GetConfigFlag());
  }
  EXPECT_EQ(Find<QComboBox>("aaSeverityCombo")->currentIndex(), 2);
  EXPECT_EQ(Find<QTextEdit>("aaInfoTextEdit")->toPlainText(), QStringLiteral("Call the guard"));
  EXPECT_EQ(Find<QSpinBox>("aaAlarmNumber")->value(), 17);
  EXPECT_EQ(Find<QTimeEdit>("preAlarmEdit")->time(), QTime(0, 1, 5));
  EXPECT_EQ(Find<QTimeEdit>("postAlarmEdit")->time(), QTime(1, 0, 0));
  EXPECT_EQ(Find<QLineEdit>("deviceNameEdit")->text(), QStringLiteral("Panic button"));
  EXPECT_EQ(Find<QLabel>("aaCameraAssocLabel")->textFormat(), Qt::PlainText) << "a camera's name, as it is";
  Show(1);
  EXPECT_EQ(Find<QLineEdit>("deviceNameEdit")->text(), QStringLiteral("Doors-2"));
  Show(2);
  // Sequencing reads the input's camera list: it holds what was stored, unescaped.
  EXPECT_EQ(CDataStore::Instance()
                ->FindOnlineDevice(QLatin1String(kAlarms))
                ->GetAlarmObjects()
                .at(2)
                ->GetCameraList(),
            (QStringList{QStringLiteral("uuid:gate"), QStringLiteral("uuid:a/b")}));
  // Two cameras: the first by name, the mark of more shown; a camera the store does not know shows
  // its UDN; one camera hides the mark.
  EXPECT_EQ(Find<QLabel>("aaCameraAssocLabel")->text(), QStringLiteral("Gate"));
  EXPECT_FALSE(Find<QWidget>("aaCamerasAssocLabel")->isHidden());
  CDVRAlarmArrayCtrls* panel = m_tab->GetAlarmArrayCtrls();
  // Set on the panel directly, without the tab or a save, to try list lengths that the stored
  // input does not have.
  panel->SetCameraListBox(QStringList{QStringLiteral("uuid:gone")});
  EXPECT_EQ(Find<QLabel>("aaCameraAssocLabel")->text(), QStringLiteral("uuid:gone"));
  EXPECT_TRUE(Find<QWidget>("aaCamerasAssocLabel")->isHidden());
  panel->SetCameraListBox(QStringList());
  EXPECT_TRUE(Find<QLabel>("aaCameraAssocLabel")->text().isEmpty());
  // Input 0 is one of the array's own: only a negative number is the software alarm.
  Show(0);
  COnlineDeviceObj* first = m_tab->GetCurrentArrayItem();
  ASSERT_NE(first, nullptr);
  COnlineDeviceObj::AlarmInputConfig zero = first->GetAlarmInputConfig();
  // The configuration is a local copy; the input sees the change only through the set call, and
  // the panel only once it is filled again.
  zero.input = 0;
  first->SetAlarmInputConfig(zero);
  panel->InitAlarmArrayControls(first);
  EXPECT_EQ(Find<QLabel>("aaInputLabel")->text(), QStringLiteral("0"));
}

TEST_F(AlarmArrayTabTest, SavingTheThirdInputWritesItsSixAttributesAndSendsItsConfiguration) {
  // No camera is put in the store here, yet the save below has to write both UDNs back.
  Array(true, QLatin1String(kAlarms), ThirdInputValues());
  Build();
  Show(2);
  Find<QCheckBox>("aaEnableAlarmChkBox")->click();  // clear: enabled 1
  Find<QComboBox>("aaPolarityCombo")->setCurrentIndex(1);
  Find<QSpinBox>("aaDwellTimeSpin")->setValue(30);
  Find<QCheckBox>("aaFollowCheck")->setChecked(true);  // follow: dwell 0 whatever the spin box shows
  Find<QTextEdit>("aaInfoTextEdit")->setPlainText(QStringLiteral("Call 112"));
  Find<QSpinBox>("aaAlarmNumber")->setValue(18);
  Find<QComboBox>("aaSeverityCombo")->setCurrentIndex(3);
  Find<QTimeEdit>("preAlarmEdit")->setTime(QTime(0, 0, 10));
  ASSERT_TRUE(m_apply->isEnabled());
  ASSERT_TRUE(m_tab->GetAttrFlag() && m_tab->GetConfigFlag());
  // Empties the record, so that the lists below hold the events of the save alone.
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  const QStringList events = GuiTestHost::TakeEvents();
  // All six are written once one has changed: PostAlarm and the camera list were not edited and go
  // out with their stored values. The slash inside uuid:a/b is escaped again on the way.
  EXPECT_EQ(Matching(events, QStringLiteral("dm:set ")),
            (QStringList{QStringLiteral("dm:set uuid:alarms Alarm_Comment_2 Call 112"),
                         QStringLiteral("dm:set uuid:alarms PreAlarm_2 10"),
                         QStringLiteral("dm:set uuid:alarms PostAlarm_2 3600"),
                         QStringLiteral("dm:set uuid:alarms AlarmNumber_2 18"),
                         QStringLiteral("dm:set uuid:alarms Alarm_Severity_2 3"),
                         QStringLiteral("dm:set uuid:alarms cameraAssoc_2 uuid:gate/uuid:a&slash;b")}))
      << "the name is unchanged: no friendlyName write";
  // Index 2, polarity 1, enabled 1, supervised 1 as stored, dwell 0 because of follow, although
  // the spin box was set to 30.
  EXPECT_EQ(Matching(events, QStringLiteral("alarm:send ")),
            QStringList{QStringLiteral("alarm:send uuid:alarms 2 1 1 1 0")});
  // The list was written unchanged: reported all the same; the times changed: schedules asked.
  EXPECT_EQ(m_requests,
            (QStringList{QStringLiteral("cameras uuid:alarms 2 [uuid:gate,uuid:a/b] [uuid:gate,uuid:a/b]"),
                         QStringLiteral("schedules uuid:alarms 2")}));
  // The store's object must carry the new values after the save, without the array being read
  // again by the case.
  const COnlineDeviceObj::AlarmInputConfig stored = Stored(2);
  EXPECT_EQ(stored.infoText, QStringLiteral("Call 112"));
  EXPECT_EQ(stored.preAlarmSeconds, 10);
  EXPECT_EQ(stored.severity, 3);
  EXPECT_EQ(stored.enabled, 1);
  EXPECT_EQ(stored.dwellTime, 0);
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_FALSE(m_tab->GetAttrFlag() || m_tab->GetConfigFlag());
}

TEST_F(AlarmArrayTabTest, AnUnsupervisableInputKeepsItsValueAndANameOnlyChangeWritesTheAttributes) {
  Array(true, QLatin1String(kAlarms));
  Build();
  Show(1);
  // Hidden widgets still send the stored values; -1 stays -1.
  Find<QComboBox>("aaPolarityCombo")->activated(0);
  // The signal sent by hand marks the configuration as changed but does not move the combo box, so
  // the send below still has the stored polarity 1.
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  // Index 1, polarity 1, enabled 0, supervised -1, dwell 5: apart from the index, exactly what the
  // fake agent reported.
  EXPECT_EQ(Sent("alarm:send "), QStringList{QStringLiteral("alarm:send uuid:alarms 1 1 0 -1 5")});
  EXPECT_EQ(Stored(1).supervised, -1);
  // Only the name: all six attributes with the panel's values and the name, no configuration.
  Find<QLineEdit>("deviceNameEdit")->setText(QStringLiteral("Back door"));
  ASSERT_TRUE(m_tab->GetAttrFlag());
  ASSERT_FALSE(m_tab->GetConfigFlag());
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  const QStringList events = GuiTestHost::TakeEvents();
  const QStringList sets = Matching(events, QStringLiteral("dm:set "));
  // The six attributes and the name, which comes last.
  ASSERT_EQ(sets.size(), 7);
  EXPECT_EQ(sets.last(), QStringLiteral("dm:set uuid:alarms friendlyName_1 Back door"));
  EXPECT_TRUE(Matching(events, QStringLiteral("alarm:send ")).isEmpty());
  // The list holds the requests of both saves in this case, so neither of them asked for
  // schedules.
  EXPECT_TRUE(m_requests.filter(QStringLiteral("schedules")).isEmpty()) << "no time changed";
  EXPECT_EQ(Row(List("alarmArrayLV"), QLatin1String(kAlarms), 1)->text(0), QStringLiteral("Back door"));
}

TEST_F(AlarmArrayTabTest, TimesMarkAChangeAgainstTheStoredValuesOnly) {
  Array(true, QLatin1String(kAlarms), ThirdInputValues());
  Build();
  Show(2);
  auto* pre = Find<QTimeEdit>("preAlarmEdit");
  // 65 stored seconds are 0:01:05, so this sets what is already shown.
  pre->setTime(QTime(0, 1, 5));  // the stored value
  EXPECT_FALSE(m_tab->GetAttrFlag());
  pre->setTime(QTime(0, 1, 6));
  EXPECT_TRUE(m_tab->GetAttrFlag());
  EXPECT_TRUE(m_apply->isEnabled());
  pre->setTime(QTime(0, 1, 5));
  EXPECT_TRUE(m_tab->GetAttrFlag()) << "editing back does not clear the mark";
}

TEST_F(AlarmArrayTabTest, FailuresAreReportedAndKeepApplyOn) {
  Array(true, QLatin1String(kAlarms), ThirdInputValues());
  Build();
  Show(2);
  // A refused attribute is reported once; the others are still written and the save goes on.
  g_answers[QStringLiteral("refuse AlarmNumber_2")] = 1;
  Find<QSpinBox>("aaAlarmNumber")->setValue(99);
  // The ring may hold messages from before; mid(before) looks only at those added by the save.
  const qsizetype before = CMsgLogger::Instance()->Ring().size();
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  // One less than six: a refused write leaves no "dm:set" event.
  EXPECT_EQ(Sent("dm:set ").size(), 5);
  // The message names the array, "Doors", and not the input. The text is taken from the catalogue,
  // so the case does not depend on its wording.
  const QString refused =
      recordertabs::CatalogueText(MSG_ERROR_DEVICE_ATTRIBUTE_1, {QStringLiteral("Doors")});
  EXPECT_EQ(CMsgLogger::Instance()->Ring().mid(before).filter(refused).size(), 1);
  EXPECT_EQ(Stored(2).alarmNumber, 17) << "a refused write keeps the old value";
  // The array refuses the configuration: the save failed, the name is written all the same.
  g_answers[QStringLiteral("alarm:fail")] = 1;
  // A click on a configuration box is needed here: changing only the alarm number or the name
  // would send nothing for the array to refuse.
  Find<QCheckBox>("aaSupervisedAlarmChkBox")->click();
  Find<QLineEdit>("deviceNameEdit")->setText(QStringLiteral("Panic"));
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  const QStringList events = GuiTestHost::TakeEvents();
  // The fake reports the send before it fails, so one event is expected even though the save
  // returns false.
  EXPECT_EQ(Matching(events, QStringLiteral("alarm:send ")).size(), 1);
  EXPECT_EQ(Matching(events, QStringLiteral("dm:set uuid:alarms friendlyName_2 ")).size(), 1);
  EXPECT_TRUE(m_apply->isEnabled());
  // Offline: nothing saved, told once, Apply off, the dialog goes on.
  CDataStore::Instance()->FindOnlineDevice(QLatin1String(kAlarms))->SetState(OFFLINE);
  // Unlike the refused configuration above, an offline array makes the save return true.
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  const QStringList offline = GuiTestHost::TakeEvents();
  EXPECT_EQ(Matching(offline, QStringLiteral("lmxbox:")).size(), 1);
  EXPECT_TRUE(Matching(offline, QStringLiteral("dm:set ")).isEmpty());
  EXPECT_FALSE(m_apply->isEnabled());
}

TEST_F(AlarmArrayTabTest, ChoosingWaitsAQuarterSecondAndNoShowsTheStoredValuesAgain) {
  Array(true, QLatin1String(kAlarms), ThirdInputValues());
  Build();
  QTreeWidget* list = List("alarmArrayLV");
  auto* name = Find<QLineEdit>("deviceNameEdit");
  // Two choices right after each other, both within the delay: only the last one, input 2, may
  // reach the panel.
  list->setCurrentItem(Row(list, QLatin1String(kAlarms), 0));
  list->setCurrentItem(Row(list, QLatin1String(kAlarms), 2));
  EXPECT_TRUE(m_tab->GetSelectionTimer()->isActive());
  EXPECT_TRUE(name->text().isEmpty()) << "nothing is shown before the delay ends";
  // The timer can fire only while Spin() runs the event loop. The 10 seconds are a limit and not a
  // wait, as it returns once the name appears.
  ASSERT_TRUE(Spin([name] { return !name->text().isEmpty(); }, 10));
  EXPECT_EQ(name->text(), QStringLiteral("Panic button"));
  // A changed input asks before another is chosen; No shows the new one with nothing written.
  Find<QSpinBox>("aaAlarmNumber")->setValue(5);
  g_boxAnswers[QStringLiteral("ADMIN_SAVE_DEVICE")] = kNo;
  GuiTestHost::TakeEvents();
  // true lets the page ask about the unsaved number, unlike Show(). The prepared answer stays in
  // g_boxAnswers and also serves the question on leaving the page further down.
  EXPECT_TRUE(m_tab->InitControls(Row(list, QLatin1String(kAlarms), 0), true));
  EXPECT_EQ(Sent("lmxbox:").size(), 1);
  EXPECT_EQ(m_tab->GetCurrentIndex(), 0);
  // No when leaving the page shows the current input's stored values again.
  ASSERT_TRUE(Spin([name] { return name->text() == QLatin1String("Front door"); }, 10));
  Show(2);
  Find<QSpinBox>("aaAlarmNumber")->setValue(5);
  EXPECT_TRUE(m_tab->CheckToSaveDeviceProperties(true));
  // The stored 17 replaces the 5 typed in, and the next line shows that nothing was written in the
  // whole second half.
  EXPECT_EQ(Find<QSpinBox>("aaAlarmNumber")->value(), 17);
  EXPECT_TRUE(Sent("dm:set ").isEmpty());
}

TEST_F(AlarmArrayTabTest, WithoutTheViewRightThePanelIsHiddenAndWithoutTheSetRightDisabled) {
  Array(true, QLatin1String(kAlarms), ThirdInputValues());
  Build();
  // Taken away after the page was built: the rights have to be asked again when an input is shown.
  g_grants.remove(QStringLiteral(
      "grant admin urn:schemas-varno-com#action#AlarmArray#AlarmArrayConfiguration#SetConfiguration"));
  Show(2);
  EXPECT_FALSE(Find<QGroupBox>("alarmArrayCfgBox")->isHidden());
  // Without the right to set, the box is still shown but cannot be used; without the right to
  // view, below, it is hidden.
  EXPECT_FALSE(Find<QGroupBox>("alarmArrayCfgBox")->isEnabled());
  g_grants.remove(QStringLiteral(
      "grant admin urn:schemas-varno-com#action#AlarmArray#AlarmArrayConfiguration#GetConfiguration"));
  Show(0);
  EXPECT_TRUE(Find<QGroupBox>("alarmArrayCfgBox")->isHidden());
  EXPECT_FALSE(Find<QLabel>("devicePermWarning")->isHidden());
  // 17 belongs to input 2, shown before. Input 0 has no stored number, so the 17 still standing
  // there proves that the panel was left alone.
  EXPECT_EQ(Find<QSpinBox>("aaAlarmNumber")->value(), 17) << "the hidden panel is not filled";
  // A name change saves the name alone.
  Find<QLineEdit>("deviceNameEdit")->setText(QStringLiteral("Entrance"));
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  // One write, where a change of name with the panel shown writes seven: the values of a hidden
  // panel belong to another input and must not be saved.
  EXPECT_EQ(Sent("dm:set "), QStringList{QStringLiteral("dm:set uuid:alarms friendlyName_0 Entrance")});
}

TEST_F(AlarmArrayTabTest, WithoutTheConfigurationAgentTheSaveFailsAndApplyStaysOn) {
  // The agent is never made in this process: the input is the array's own, loaded before.
  if (!DropArrayAgents()) GTEST_SKIP() << "this process holds an array agent already";
  COnlineDeviceObj* array = Array(true, QLatin1String(kAlarms));
  auto input =
      std::make_shared<COnlineAlarmDeviceObj>(array->GetUDN(), array->GetUDN(), ZtStringMap(), ZtStringMap());
  COnlineDeviceObj::AlarmInputConfig config;
  config.input = 1;
  config.supervised = 0;
  input->SetAlarmInputConfig(config);
  array->SetAlarmObjects({input});
  // Marks the inputs as read, so the page uses the one made here and does not need the agent,
  // which cannot be had, to list it.
  array->SetMembersLoaded(true);
  Build();
  Show(0);
  // Changes the enabled flag, which is part of the configuration, so the save has to look for the
  // agent.
  Find<QCheckBox>("aaEnableAlarmChkBox")->click();
  const qsizetype before = CMsgLogger::Instance()->Ring().size();
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  const QString unreachable =
      recordertabs::CatalogueText(MSG_ERROR_DEVICE_CONFIGURATION_1, {QStringLiteral("Doors")});
  EXPECT_EQ(CMsgLogger::Instance()->Ring().mid(before).filter(unreachable).size(), 1);
  EXPECT_TRUE(m_apply->isEnabled());
  // The save stopped before any send; the failure is the missing agent and not a refusal.
  EXPECT_TRUE(Sent("alarm:send ").isEmpty());
}

// The page's boxes, nested ones among them, in the console's style sheet and font, an input of two
// cameras shown.
TEST_F(AlarmArrayTabTest, EveryTextOfThePageShowsWholeInTheConsolesFont) {
  Array(true, QLatin1String(kAlarms), ThirdInputValues());
  Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"));
  ExpectTextsFitInTheConsolesLook([this] { Show(2); }, "AlarmInputPage.png");
  // Makes sure that the mark for more cameras was on the page when its texts were measured; input
  // 2 was chosen for its two cameras.
  EXPECT_TRUE(Find<QLabel>("aaCamerasAssocLabel")->isVisibleTo(m_page));
}

TEST_F(AlarmArrayTabTest, AnInputBeyondTheArraysListIsNone) {
  COnlineDeviceObj* array = Array(true, QLatin1String(kAlarms), ThirdInputValues());
  Build();
  Show(2);
  ASSERT_NE(m_tab->GetCurrentArrayItem(), nullptr);
  // The array read again with one input less: the row's index is past its list.
  QList<std::shared_ptr<COnlineDeviceObj>> inputs = array->GetAlarmObjects();
  // The list is a local copy, and the array changes only when it is set again. With inputs 0 and 1
  // left, the current index 2 is past the end, and the page must answer null and not read beyond
  // the list.
  inputs.removeLast();
  array->SetAlarmObjects(inputs);
  EXPECT_EQ(m_tab->GetCurrentArrayItem(), nullptr);
  inputs.removeLast();
  array->SetAlarmObjects(inputs);
  // Only input 0 is left by now, and its index is valid, so the page recovers once a row that
  // still exists is shown.
  Show(0);
  EXPECT_NE(m_tab->GetCurrentArrayItem(), nullptr);
}

// The relay page on the same store and fakes. The order of calls is as for the alarm page:
// Array(), then Build(), then Show().
class RelayArrayTabTest : public ArrayTabFixture {
 protected:
  void SetUp() override {
    ArrayTabFixture::SetUp();
    if (IsSkipped()) return;
    m_tab = std::make_unique<CDVRRelayArrayTab>();
  }
  void DestroyTab() override { m_tab.reset(); }
  void Build() override {
    m_page = m_tab->InitDeviceTab(m_tabs.get(), m_apply.get());
    ASSERT_NE(m_page, nullptr);
    m_tabs->show();
    ASSERT_TRUE(GuiTestHost::WaitFor([this] { return m_tab->IsInitialised(); }, 10));
  }
  void Show(int index) {
    CDVRDeviceViewItem* row = Row(List("relayArrayLV"), QLatin1String(kRelays), index);
    ASSERT_NE(row, nullptr);
    // As on the alarm page, false leaves out the question about unsaved changes and the row is
    // shown without delay.
    ASSERT_TRUE(m_tab->InitControls(row, false));
  }
  std::unique_ptr<CDVRRelayArrayTab> m_tab;
};

TEST_F(RelayArrayTabTest, OutputsKeepTheirOrderAndShowTheirPulses) {
  Array(false, QLatin1String(kRelays),
        {{QStringLiteral("friendlyName_0"), QStringLiteral("Siren")},
         {QStringLiteral("friendlyName_1"), QStringLiteral("Gate")}});
  Build();
  // Output 2 has no name and shows as "Sirens-02", its index from 0. An unnamed alarm input counts
  // from 1 instead, so the two pages' names must not be built alike.
  EXPECT_EQ(Rows(List("relayArrayLV")),
            (QStringList{QStringLiteral("Siren"), QStringLiteral("Gate"), QStringLiteral("Sirens-02")}))
      << "not sorted; an unnamed output is shown by the array's name and its index in two digits";
  Show(1);
  EXPECT_EQ(Find<QLabel>("raOutputLabel")->text(), QStringLiteral("2"));
  // The values at position 1 of the fake agent's lists: period 20, cycles 60, pulses 2, mode 1.
  EXPECT_EQ(Find<QSpinBox>("raRelayPeriod")->value(), 20);
  EXPECT_EQ(Find<QSpinBox>("raRelayCycle")->value(), 60);
  EXPECT_EQ(Find<QSpinBox>("raRelayPulse")->value(), 2);
  EXPECT_EQ(Find<QComboBox>("raRelayMode")->currentIndex(), 1);
  EXPECT_FALSE(m_tab->GetConfigFlag()) << "filling is not editing";
  Show(2);
  EXPECT_EQ(Find<QLabel>("raOutputLabel")->text(), QStringLiteral("ADMIN_SOFTWARE_RELAY"));
  // Output 0 is one of the bank's own: only a negative number is the software relay.
  COnlineDeviceObj* third = m_tab->GetCurrentArrayItem();
  ASSERT_NE(third, nullptr);
  COnlineDeviceObj::RelayOutputConfig zero = third->GetRelayOutputConfig();
  zero.output = 0;
  // Sets the changed copy back on the output; the panel is then filled by hand, since nothing else
  // tells it of the change.
  third->SetRelayOutputConfig(zero);
  m_tab->GetRelayArrayCtrls()->InitRelayArrayControls(third);
  EXPECT_EQ(Find<QLabel>("raOutputLabel")->text(), QStringLiteral("0"));
  // Read again with one output less, the row's index is past the list.
  COnlineDeviceObj* array = CDataStore::Instance()->FindOnlineDevice(QLatin1String(kRelays));
  QList<std::shared_ptr<COnlineDeviceObj>> outputs = array->GetRelayObjects();
  outputs.removeLast();
  array->SetRelayObjects(outputs);
  // Two outputs are left and the row's index is 2, so there is no current output.
  EXPECT_EQ(m_tab->GetCurrentArrayItem(), nullptr);
}

TEST_F(RelayArrayTabTest, EveryTextOfThePageShowsWholeInTheConsolesFont) {
  Array(false, QLatin1String(kRelays), {{QStringLiteral("friendlyName_0"), QStringLiteral("Siren")}});
  ExpectTextsFitInTheConsolesLook([this] { Show(0); }, "RelayOutputPage.png");
}

TEST_F(RelayArrayTabTest, TheSecondOutputIsSentAsIndexOneAndANameAloneSendsNothing) {
  COnlineDeviceObj* array = Array(false, QLatin1String(kRelays));
  Build();
  Show(1);
  Find<QSpinBox>("raRelayPeriod")->setValue(25);
  // setCurrentIndex() does not send activated(), which a user's choice would, so the signal is
  // sent by hand. The index is set as well, because the save reads the mode from the combo box.
  Find<QComboBox>("raRelayMode")->activated(2);
  Find<QComboBox>("raRelayMode")->setCurrentIndex(2);
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  // Index 1 with the edited period 25 and mode 2; cycles 60 and pulses 2 go along as they were
  // stored.
  EXPECT_EQ(Sent("relay:send "), QStringList{QStringLiteral("relay:send uuid:relays 1 25 60 2 2")});
  EXPECT_EQ(array->GetRelayObjects().at(1)->GetRelayOutputConfig().period, 25U);
  EXPECT_FALSE(m_apply->isEnabled());
  // On this page a name is saved with a single write. The alarm page writes its six attributes
  // along with it, which outputs do not have.
  Find<QLineEdit>("deviceNameEdit")->setText(QStringLiteral("Barrier"));
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  const QStringList events = GuiTestHost::TakeEvents();
  EXPECT_TRUE(Matching(events, QStringLiteral("relay:send ")).isEmpty());
  EXPECT_EQ(Matching(events, QStringLiteral("dm:set ")),
            QStringList{QStringLiteral("dm:set uuid:relays friendlyName_1 Barrier")});
  // The array refuses: the save failed, Apply stays on, the name is written all the same.
  g_answers[QStringLiteral("relay:fail")] = 1;
  // Marks the configuration as changed, so that there is a send for the array to refuse.
  Find<QSpinBox>("raRelayPulse")->setValue(9);
  Find<QLineEdit>("deviceNameEdit")->setText(QStringLiteral("Barrier 2"));
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(Sent("dm:set "), QStringList{QStringLiteral("dm:set uuid:relays friendlyName_1 Barrier 2")});
  EXPECT_TRUE(m_apply->isEnabled());
}

TEST_F(RelayArrayTabTest, WithoutTheConfigurationAgentTheOutputKeepsItsValuesAndApplyStaysOn) {
  if (!DropArrayAgents()) GTEST_SKIP() << "this process holds an array agent already";
  COnlineDeviceObj* array = Array(false, QLatin1String(kRelays));
  auto output =
      std::make_shared<COnlineRelayDeviceObj>(array->GetUDN(), array->GetUDN(), ZtStringMap(), ZtStringMap());
  // The 10 is the period, which is compared at the end. The output is made by hand because no
  // agent can report one here.
  output->SetRelayOutputConfig({1, 0, 10, 50, 1});
  array->SetRelayObjects({output});
  // Keeps the output made above: the page takes the members as read and lists them without the
  // agent.
  array->SetMembersLoaded(true);
  Build();
  Show(0);
  Find<QSpinBox>("raRelayPeriod")->setValue(99);
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  // The 99 stays in the widget only. The stored period may change just when a send was accepted,
  // and Apply stays on for another try.
  EXPECT_EQ(array->GetRelayObjects().at(0)->GetRelayOutputConfig().period, 10U);
  EXPECT_TRUE(m_apply->isEnabled());
  EXPECT_TRUE(Sent("relay:send ").isEmpty());
}

}  // namespace
