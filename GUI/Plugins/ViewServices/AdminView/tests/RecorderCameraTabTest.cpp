// RecorderCameraTabTest.cpp: the recorder's camera page on the test device directory: the local
// recorder's cameras in the engine's store, the fake device manager keeping the registry's
// attributes and the host's rights, the fake message box answering as the case says, and a stub
// script standing in for the IP-camera configuration script.
#include "ConfigureIPCameraThread.h"
#include "DVRCameraAssocDlg.h"
#include "DUIAdminSysTab.h"
#include "DVRCameraTab.h"
#include "DVRIPAddressSelectionDlg.h"
#include "PageTextFit.h"
#include "RecorderTabCommon.h"

#include "GuiTesting/GuiTestHost.h"
#include "GuiTesting/QtPoolThreads.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include "System/DataStore.h"
#include "System/DataStoreRequests.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/MsgStack.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace ipcamera;

namespace {
// Numbered answers to the fakes' questions: rights ("grant <login> <token>"), box answers by the
// start of the text ("box <text>"), and the device manager's "userid", "admin <id>", "dm offline",
// "refuse <attribute>" and "throw <attribute>".
QSet<QString> g_grants;
// Keyed by the whole question text. A key that is absent falls through to g_grants and from there
// to 0, so a case sets only the answers that differ from "no", while an entry holding 0 is itself
// an answer.
QMap<QString, int> g_answers;
// Keyed by the start of the box's text and not the whole of it, so a case need not know the
// arguments filled into the message.
QMap<QString, int> g_boxAnswers;
}  // namespace

// Declared here because the motion cases report the data store's schedule requests through it too.
// They then land in the same event list as the fakes' calls, and their order among those calls can
// be compared.
extern "C" int GuiFixtureHook(const char* event);

// The one place where the fakes' questions are answered, from the three globals above. C linkage
// and default visibility keep the plain name findable from libraries loaded at run time. The order
// of the checks matters: logons first, then boxes, then the numbered answers, and the grants last,
// so a numbered answer overrides a grant of the same text.
extern "C" __attribute__((visibility("default"))) int AdminAnswer(const char* question) {
  const QString q = QString::fromUtf8(question);
  // Every user and password is accepted, so no case can test a refused logon through this
  // function.
  if (q.startsWith(QLatin1String("logon "))) return 1;
  if (q.startsWith(QLatin1String("box "))) {
    for (auto it = g_boxAnswers.cbegin(); it != g_boxAnswers.cend(); ++it) {
      // mid(4) drops "box ", so "box ADMIN_SAVE_DEVICE ..." matches the key "ADMIN_SAVE_DEVICE".
      // QMap walks its keys in ascending order, so of two keys that both begin the text the
      // shorter one wins.
      if (q.mid(4).startsWith(it.key())) return it.value();
    }
    // A box the case did not foresee gets 0, which is neither kYes nor kNo.
    return 0;
  }
  // contains() is asked before value() because value() gives 0 for a missing key as well; only
  // this way can a stored 0 be told from no entry.
  if (g_answers.contains(q)) return g_answers.value(q);
  return g_grants.contains(q) ? 1 : 0;
}

namespace {

// The values of Qt's Yes and No standard buttons, as a message box returns them.
constexpr int kYes = 0x4000;
constexpr int kNo = 0x10000;
const char* const kHost = "127.0.0.10";
// The owner Camera() gives a camera by default, and the device whose attribute DVR_AVAILABLE_IP
// holds the pool of free addresses.
const char* const kRecorder = "uuid:nvr";
const char* const kCameraType = "urn:schemas-varno-com:device:Camera";

// Runs the event loop, timers included, until `done` holds or `seconds` have passed; its last answer.
bool Spin(const std::function<bool()>& done, int seconds) {
  // The steady clock is used so that a change of the system time can neither cut the wait short
  // nor stretch it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    // Returns once nothing is pending, or after about 20 ms of work. It does not sleep until an
    // event comes, so the loop around it polls.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (done()) return true;
  }
  // One more look after the deadline, for a condition that came true in the last round. With 0
  // seconds the loop body may not run at all and this is the only check.
  return done();
}

// Keeps the order and the duplicates of the events, since the cases compare whole lists and
// counts. No match gives an empty list.
QStringList Matching(const QStringList& events, const QString& prefix) {
  QStringList out;
  for (const QString& e : events) {
    if (e.startsWith(prefix)) out.append(e);
  }
  return out;
}

// Receives the configuration run's state events as the panel does, through the message stack.
class StateEvents : public QObject {
 public:
  // The message stack is given a plain pointer to this object, so registering and unregistering
  // are tied to its lifetime. An instance has to exist before the run starts and until the posted
  // events are delivered, or `seen` misses some of them.
  StateEvents() { CMsgStack::Instance()->Register(this, ZtGuiEvent::kIpCameraConfigState); }
  ~StateEvents() override { CMsgStack::Instance()->Unregister(this); }
  StateEvents(const StateEvents&) = delete;
  StateEvents& operator=(const StateEvents&) = delete;
  // "old>new" and "+online" for the check-online event.
  QStringList seen;

 protected:
  void customEvent(QEvent* event) override {
    // The cast below holds only for this event type, so anything else has to leave first.
    if (static_cast<int>(event->type()) != ZtGuiEvent::kIpCameraConfigState) return;
    auto* change = static_cast<CIPCamerConfigStateChange*>(event);
    seen.append(change->m_strOldIpAddress + QLatin1Char('>') + change->m_strNewIpAddress +
                (change->m_bCheckOnline ? QStringLiteral("+online") : QString()));
  }
};

// Sets up a logged-on administrator console with one local recorder, and a camera tab that is made
// but not yet built. A case adds its cameras, calls Build() to make the page and fill its list,
// and Show() to put one camera in the panel; it then works the widgets and compares the events the
// fakes reported. Build() must come before Find(), List(), Row() and Show(), which all go through
// m_page. A camera added after Build() stays unlisted until the tab gets a notice about it.
class RecorderCameraTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a usable GUI application the case is skipped. The skip only returns from this
    // function, so the SetUp() of each derived fixture asks IsSkipped() before it goes on.
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(GuiTestHost::LeaveQtPoolThreadsUnchecked());
    // The three answer tables are globals that outlive a case; a refusal or a box answer left by
    // the one before would change this one.
    g_grants.clear();
    g_answers.clear();
    g_boxAnswers.clear();
    // Read again for each case, because one of the motion cases loads a catalogue with a row taken
    // out and the factory would otherwise keep it.
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
        QStringLiteral(ZT_ADMIN_DEVICE_DIR "/Private/GuiCatalogue.xml")));
    qputenv("VARNO_UPNP_NET_CONFIG", kHost);
    CUtility::SetRunningFlag();
    CDataStore* store = CDataStore::Instance();
    ASSERT_TRUE(store->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE)));
    Grant(QStringLiteral("urn:schemas-varno-com#action#Camera#CameraConfiguration#GetConfiguration"));
    Grant(QStringLiteral("urn:schemas-varno-com#action#Camera#CameraConfiguration#SetConfiguration"));
    LogOn();
    CUtility::SetDMIsAvailable();
    // The preferences belong to the data store, which outlives the case, and the last row of the
    // names and numbers case switches this warning off. It is put back here so that a duplicate
    // number asks again.
    store->GetPreferences()->SetWarningFlag(CPreferences::kWarnCameraNum, true);
    auto* recorder = COnlineNVRDeviceObj::CreateNVRDevice(QLatin1String(kRecorder), QString(), {}, {});
    // The URL base on kHost is what makes this the local recorder: recorders on other addresses
    // are passed over by the lookups that the case with several recorders compares.
    recorder->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:NetworkVideoRecorder"));
    recorder->SetURLBase(QStringLiteral("http://%1:8080/").arg(QLatin1String(kHost)));
    recorder->SetState(ONLINE);
    Add(recorder);
    m_tabs = std::make_unique<QTabWidget>();
    m_apply = std::make_unique<QPushButton>();
    m_tab = std::make_unique<CDVRCameraTab>();
    // Drops what the logon and the set-up reported, so that the first list a case takes holds its
    // own events only.
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    // The tab goes first: it was given m_tabs and m_apply by pointer, and its end still talks to
    // the motion plug-in, so the widgets and the devices must be there while it is destroyed.
    m_tab.reset();
    m_tabs.reset();
    m_apply.reset();
    CDataStore* store = CDataStore::Instance();
    // Walks from the end because each removal shortens the list: taking out index 2 leaves 0 and 1
    // where they were, while a forward walk would step over the device that moves up. Devices the
    // fixture did not add are left alone.
    for (int i = static_cast<int>(store->m_onlineDeviceList.count()) - 1; i >= 0; --i) {
      COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
      if (device != nullptr && m_devices.contains(device->GetUDN())) store->RemoveOnlineDevice(device);
    }
    // The logger's boxes are top-level windows and so do not go with the tab. deleteLater() only
    // posts the deletion; RunPostedEvents() below carries it out before the next case looks at the
    // windows.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String(CMsgLogger::kBoxName)) w->deleteLater();
    }
    GuiTestHost::RunPostedEvents();
    // The variable may name a script in a temporary directory of this case, which later cases must
    // not try to run.
    qunsetenv("IP_CAMERA_CONFIG_SCRIPT");
  }
  // Builds the question as it is asked for the login id "admin". The token has to match in full,
  // and another login gets nothing from it.
  static void Grant(const QString& token) { g_grants.insert(QStringLiteral("grant admin ") + token); }
  // Logs out first, since the data store can still hold the user of the case before. The ASSERT
  // returns from this helper only; a caller goes on after a failed logon.
  static void LogOn() {
    CDataStore::Instance()->Logout();
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("admin"), QStringLiteral("pw")));
  }
  // Puts the device straight into the store's list without any notice, so a built tab knows
  // nothing of it until DeviceOnline() is called. The UDN is kept for TearDown(), which removes
  // the device if the case has not done so.
  void Add(COnlineDeviceObj* device) {
    m_devices.insert(device->GetUDN());
    CDataStore::Instance()->m_onlineDeviceList.append(device);
  }
  // A camera of the local recorder (or of `recorder`) numbered `number` in the registry, as the
  // installation's cameras are, on `address`.
  COnlineCameraDeviceObj* Camera(const QString& udn, const QString& name, int number,
                                 const QString& address = QLatin1String(kHost),
                                 const QString& recorder = QLatin1String(kRecorder)) {
    // Only the registry's attributes are given at creation; type, address, state and configuration
    // follow through setters. The camera is added to the store last, so nothing can find it there
    // half set up.
    ZtStringMap attributes;
    attributes[QStringLiteral("SYS_UpnpFriendlyName")] = name;
    attributes[QStringLiteral("SYS_CameraNumber")] = QString::number(number);
    attributes[QStringLiteral("SYS_NvrAssoc")] = recorder;
    auto* camera = COnlineCameraDeviceObj::CreateCameraDevice(udn, QString(), attributes, {});
    camera->SetDeviceType(QLatin1String(kCameraType));
    // An empty address leaves the camera without a URL base, which is how the removal cases get an
    // IP camera that has lost its address.
    if (!address.isEmpty()) camera->SetURLBase(QStringLiteral("http://%1:8080/").arg(address));
    camera->SetState(ONLINE);
    // A known configuration, so that the panel has values to show without reaching a camera; the
    // brightness cases count on 50. A camera that never gets SetConfig() stands for one whose
    // configuration cannot be read. In `audio`, 0 keeps the audio box visible where -1 hides it.
    COnlineCameraDeviceObj::Config config;
    config.brightnessValue = 50;
    config.audio = 0;
    config.mce = 0;
    config.controlModeConfigurable = true;
    config.typeConfigurable = true;
    camera->SetConfig(config);
    Add(camera);
    return camera;
  }
  // Makes the page and shows it, then runs the event loop until the tab reports itself
  // initialised, because its first filling comes after the show and not inside InitDeviceTab().
  // Cameras that should be in the list from the start must be added before this call.
  void Build() {
    m_page = m_tab->InitDeviceTab(m_tabs.get(), m_apply.get());
    ASSERT_NE(m_page, nullptr);
    m_tabs->show();
    ASSERT_TRUE(GuiTestHost::WaitFor([this] { return m_tab->IsInitialised(); }, 10));
  }
  // Looks a widget up by its object name below the page. It gives null when the widget is not in
  // the page's tree at the moment, which the cases use: the IP-camera settings page is taken out
  // while an analog camera is shown, and its widgets cannot be found then.
  template <class T>
  T* Find(const char* name) {
    return m_page->findChild<T*>(QString::fromLatin1(name));
  }
  QTreeWidget* List() { return Find<QTreeWidget>("cameraListView"); }
  // The visible texts in list order, which is the sort order under test. Without a list the result
  // is empty.
  QStringList Rows() {
    QStringList rows;
    for (int i = 0; List() != nullptr && i < List()->topLevelItemCount(); ++i)
      rows.append(List()->topLevelItem(i)->text(0));
    return rows;
  }
  // Finds a row by the device's UDN, because its text changes with number, name and state. The
  // cast relies on the list holding CDVRDeviceViewItem rows only. The pointer is good until that
  // row is removed, so it is looked up afresh each time.
  CDVRDeviceViewItem* Row(const QString& udn) {
    for (int i = 0; i < List()->topLevelItemCount(); ++i) {
      auto* row = static_cast<CDVRDeviceViewItem*>(List()->topLevelItem(i));
      if (row->GetDeviceUID() == udn) return row;
    }
    return nullptr;
  }
  // Shows `camera` in the panel at once, as a save's reload does.
  void Show(COnlineDeviceObj* camera) {
    // Calls InitControls() directly and so goes round the selection timer. The second argument is
    // false here; the case about leaving a changed camera passes true to get the question whether
    // to save.
    CDVRDeviceViewItem* row = Row(camera->GetUDN());
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(m_tab->InitControls(row, false));
    ASSERT_EQ(m_tab->GetCurrentDevice(), camera);
  }
  // Takes the events out of the test host, so a second call sees only what was reported since the
  // first, and events of other kinds are dropped on the way. A case that needs several kinds has
  // to take the list once and filter it itself.
  static QStringList DmSets() { return Matching(GuiTestHost::TakeEvents(), QStringLiteral("dm:set ")); }

  std::unique_ptr<QTabWidget> m_tabs;
  std::unique_ptr<QPushButton> m_apply;
  std::unique_ptr<CDVRCameraTab> m_tab;
  // Handed out by InitDeviceTab() and not deleted by the fixture. Null until Build() has run.
  QWidget* m_page = nullptr;
  // UDNs and not pointers, because a case may remove a device from the store itself, after which a
  // kept pointer could no longer be used.
  QSet<QString> m_devices;
};

// Covers who is listed, how the rows sort and what counts as an IP camera. The numbers 5, 7, 100
// and 11 are padded to two digits and sorted as text, giving "05", "07", "100", "11": the third
// character is not compared as part of a number, so 100 comes before 11.
TEST_F(RecorderCameraTabTest, TheListHoldsTheLocalRecordersCamerasSortedByTheirText) {
  Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  Camera(QStringLiteral("uuid:yard"), QStringLiteral("Yard"), 11)->SetDisabled(true);
  Camera(QStringLiteral("uuid:dock"), QStringLiteral("Dock"), 100);
  Camera(QStringLiteral("uuid:other"), QStringLiteral("Other"), 1, QStringLiteral("127.0.0.30"),
         QStringLiteral("uuid:nvr2"));
  COnlineCameraDeviceObj* ip =
      Camera(QStringLiteral("uuid:ip"), QStringLiteral("Lobby"), 7, QStringLiteral("127.0.0.20"));
  // A camera whose object does not carry its recorder is the registry's recorder's.
  COnlineCameraDeviceObj* hall =
      Camera(QStringLiteral("uuid:hall"), QStringLiteral("Hall"), 8, QStringLiteral("127.0.0.21"), QString());
  // The camera object was created with an empty association, so this attribute in the device
  // manager is the only link to the recorder. It has to be written before Build(), which fills the
  // list.
  recordertabs::DeviceManager()->SetDeviceAttributeValue(
      QStringLiteral("uuid:hall"), QStringLiteral("SYS_NvrAssoc"), QLatin1String(kRecorder));
  Build();
  ASSERT_NE(Row(QStringLiteral("uuid:hall")), nullptr);
  EXPECT_TRUE(hall->GetIPCamera());
  // Deleting a tree item also takes it out of its tree, so the expected list below need not
  // contain Hall.
  delete Row(QStringLiteral("uuid:hall"));
  // Each row leads with the camera's number; 100 sorts as text before 11; another recorder's camera
  // is not listed.
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("05 - Gate"), QStringLiteral("07 - Lobby"),
                                 QStringLiteral("100 - Dock"),
                                 QStringLiteral("11 - Yard") + CUtility::GetDisabledListViewItemText()}));
  EXPECT_TRUE(Row(QStringLiteral("uuid:yard"))->GetDisabled());
  EXPECT_FALSE(Row(QStringLiteral("uuid:gate"))->GetDisabled());
  EXPECT_EQ(Row(QStringLiteral("uuid:gate"))->GetIndex(), -1);
  EXPECT_TRUE(ip->GetIPCamera()) << "a camera on an address of its own is an IP camera";
  EXPECT_FALSE(recordertabs::AsCamera(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:gate")))
                   ->GetIPCamera());
  // The name edit takes letters, digits and blanks only.
  auto* name = Find<QLineEdit>("deviceNameEdit");
  ASSERT_NE(name, nullptr);
  int pos = 0;
  // validate() takes its text and position by reference to non-const, hence the two variables.
  // Invalid, unlike Intermediate, means that the edit does not accept the character at all.
  QString text = QStringLiteral("Gate 2");
  EXPECT_EQ(name->validator()->validate(text, pos), QValidator::Acceptable);
  text = QStringLiteral("Gate-2");
  EXPECT_EQ(name->validator()->validate(text, pos), QValidator::Invalid);
}

// Separates what DeviceOnline() does at once from what it posts. The notice carries the device's
// identity to a later turn of the event loop, where the device is looked up again, so the store
// may change in between.
TEST_F(RecorderCameraTabTest, NoticesArePostedAndFindTheirDeviceByItsUdn) {
  Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  // A notice before the page's first show changes nothing.
  m_tab->DeviceOnline(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:gate")));
  Build();
  EXPECT_EQ(Rows().size(), 1);
  COnlineCameraDeviceObj* late = Camera(QStringLiteral("uuid:late"), QStringLiteral("Late"), 2);
  // Gives the immediate part of DeviceOnline() something to change: the state is already
  // SUCCEEDED_INIT on return, while the row appears only after RunPostedEvents().
  late->SetIPCameraState(RETRIEVING_CONFIG);
  m_tab->DeviceOnline(late);
  EXPECT_EQ(late->GetIPCameraState(), SUCCEEDED_INIT);
  EXPECT_EQ(Rows().size(), 1) << "the notice is posted, not handled on the caller's turn";
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("02 - Late"), QStringLiteral("05 - Gate")}));
  // Offline keeps the row; deleted removes it and resets the panel when it was the current camera.
  Show(late);
  // The second argument tells a deletion from a mere loss of contact: with false the row stays,
  // with true it goes.
  m_tab->DeviceOffline(late, false);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Rows().size(), 2);
  m_tab->DeviceOffline(late, true);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("05 - Gate")});
  // A device gone from the store before its notice arrives is not looked at.
  COnlineCameraDeviceObj* gone = Camera(QStringLiteral("uuid:gone"), QStringLiteral("Gone"), 3);
  m_tab->DeviceOnline(gone);
  // Removed between the notice and its handling. A handler that used a kept pointer would touch an
  // object the store has let go; one that searches by UDN finds nothing and leaves the list as it
  // is.
  CDataStore::Instance()->RemoveOnlineDevice(gone);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("05 - Gate")});
  // Another kind's notice is not the camera tab's.
  auto* recorder = CDataStore::Instance()->FindOnlineDevice(QLatin1String(kRecorder));
  // The recorder is in the store and online, so only its device type can keep it out of the camera
  // list.
  m_tab->DeviceOnline(recorder);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Rows().size(), 1);
}

// Choosing a row starts a single-purpose timer instead of loading the camera at once, so running
// through the list does not load each camera passed on the way. Here two rows are chosen before
// the event loop runs, and only the second may reach the panel.
TEST_F(RecorderCameraTabTest, ChoosingWaitsAQuarterSecondAndTheLastChoiceIsShown) {
  Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  Camera(QStringLiteral("uuid:yard"), QStringLiteral("Yard"), 6);
  Build();
  auto* name = Find<QLineEdit>("deviceNameEdit");
  List()->setCurrentItem(Row(QStringLiteral("uuid:gate")));
  List()->setCurrentItem(Row(QStringLiteral("uuid:yard")));
  ASSERT_NE(m_tab->GetSelectionTimer(), nullptr);
  EXPECT_TRUE(m_tab->GetSelectionTimer()->isActive());
  EXPECT_EQ(m_tab->GetSelectionTimer()->interval(), CDVRCameraTab::kSelectionDelayMs);
  EXPECT_TRUE(name->text().isEmpty()) << "nothing is shown before the delay ends";
  // The timer has to fire by itself, so the loop is run until the name appears. The limit of 10
  // seconds is far above the delay and only matters on a failure.
  ASSERT_TRUE(Spin([name] { return !name->text().isEmpty(); }, 10));
  EXPECT_EQ(name->text(), QStringLiteral("Yard"));
  EXPECT_TRUE(name->isEnabled());
  // Filling the widgets sends the same change signals as a user's edit; Apply staying off shows
  // that the panel does not take them for one.
  EXPECT_FALSE(m_apply->isEnabled()) << "showing a camera changes nothing";
}

// Follows both ways out of the question asked when a changed camera is left. No drops the edit and
// moves on; Yes saves, and a save that fails has to stop the move, since the entries would be lost
// with it.
TEST_F(RecorderCameraTabTest, LeavingAChangedCameraAsksAndNoShowsTheStoredValuesAgain) {
  Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  Camera(QStringLiteral("uuid:yard"), QStringLiteral("Yard"), 6);
  Build();
  Show(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:gate")));
  auto* number = Find<QSpinBox>("cameraNumber");
  number->setValue(42);
  ASSERT_TRUE(m_apply->isEnabled());
  g_boxAnswers[QStringLiteral("ADMIN_SAVE_DEVICE")] = kNo;
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(m_tab->InitControls(Row(QStringLiteral("uuid:yard")), true));
  EXPECT_EQ(Matching(GuiTestHost::TakeEvents(), QStringLiteral("lmxbox:")).size(), 1);
  // Gate's stored number is 5 and Yard's is 6, so a 5 here can only come from putting Gate's value
  // back over the edited 42.
  EXPECT_EQ(number->value(), 5) << "No shows the stored number again";
  EXPECT_EQ(m_tab->GetCurrentDevice()->GetUDN(), QStringLiteral("uuid:yard"));
  // A failing save keeps the old camera current while the list moved on.
  Show(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:gate")));
  // A name of blanks only is a change, so the question is asked, but it fails the name check, so
  // the save that Yes starts cannot succeed.
  Find<QLineEdit>("deviceNameEdit")->setText(QStringLiteral("   "));
  g_boxAnswers[QStringLiteral("ADMIN_SAVE_DEVICE")] = kYes;
  EXPECT_FALSE(m_tab->InitControls(Row(QStringLiteral("uuid:yard")), true));
  EXPECT_EQ(m_tab->GetCurrentDevice()->GetUDN(), QStringLiteral("uuid:gate"));
}

// One changed attribute makes the save write all four, the unchanged ones included, in a fixed
// order, with the name after them. The number goes from 5 to 6, Disabled from 0 to 1, and the
// blanks round "Front Gate" are cut before the name is stored, shown and logged.
TEST_F(RecorderCameraTabTest, AnAttributeChangeWritesAllFourAttributesAndTheName) {
  COnlineCameraDeviceObj* gate = Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  Build();
  Show(gate);
  Find<QCheckBox>("disableCameraCB")->click();
  Find<QLineEdit>("deviceNameEdit")->setText(QStringLiteral("  Front Gate "));
  ASSERT_TRUE(m_apply->isEnabled());
  // The two flags keep apart where a change has to go: attributes are written to the device
  // manager, the configuration is sent to the camera. This save can therefore succeed although no
  // camera answers.
  EXPECT_TRUE(m_tab->GetAttrFlag());
  EXPECT_FALSE(m_tab->GetConfigFlag());
  GuiTestHost::TakeEvents();
  // The number box shows the camera's number; a new one is written and its row follows it.
  auto* number = Find<QSpinBox>("cameraNumber");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->value(), 5);
  number->setValue(6);
  {
    // The capture lives in a block of its own, so it sees the messages of this one save and is
    // gone before later steps log anything.
    const zttest::LogCapture log;
    EXPECT_TRUE(m_tab->SaveDeviceProperties());
    EXPECT_EQ(log.LevelOf("to Front Gate"), ZtOS::LevelInfo) << "a rename is an ordinary act, not an error";
  }
  EXPECT_EQ(DmSets(), (QStringList{QStringLiteral("dm:set uuid:gate CameraNumber 6"),
                                   QStringLiteral("dm:set uuid:gate CovertCamera 0"),
                                   QStringLiteral("dm:set uuid:gate Disabled 1"),
                                   QStringLiteral("dm:set uuid:gate CameraType 0"),
                                   QStringLiteral("dm:set uuid:gate friendlyName Front Gate")}));
  EXPECT_TRUE(gate->GetDisabled());
  EXPECT_EQ(gate->GetDeviceName(), QStringLiteral("Front Gate"));
  EXPECT_EQ(Row(QStringLiteral("uuid:gate"))->text(0),
            QStringLiteral("06 - Front Gate") + CUtility::GetDisabledListViewItemText());
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_FALSE(m_tab->GetAttrFlag());
  const QString renamed = CMsgLogger::Instance()->Ring().join(QLatin1Char('\n'));
  EXPECT_TRUE(renamed.contains(QStringLiteral("admin")) && renamed.contains(QStringLiteral("Front Gate")));
  // The same name again writes no name; a refused attribute is reported and the rest still goes.
  Find<QCheckBox>("disableCameraCB")->click();
  // The click above asks for Disabled 0, and the device manager refuses just that. The object
  // still says disabled, as the earlier save left it, because it takes a value only after the
  // write has gone through.
  g_answers[QStringLiteral("refuse Disabled")] = 1;
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(m_tab->SaveDeviceProperties()) << "attribute failures do not fail the save";
  const QStringList events = GuiTestHost::TakeEvents();
  EXPECT_EQ(Matching(events, QStringLiteral("dm:set ")),
            (QStringList{QStringLiteral("dm:set uuid:gate CameraNumber 6"),
                         QStringLiteral("dm:set uuid:gate CovertCamera 0"),
                         QStringLiteral("dm:set uuid:gate CameraType 0")}));
  EXPECT_TRUE(gate->GetDisabled()) << "a refused write leaves the object's value";
}

// A write that fails with an exception instead of a refusal is reported like one, and the attributes
// after it are still written.
TEST_F(RecorderCameraTabTest, AThrowingAttributeWriteLeavesTheOthersWritten) {
  COnlineCameraDeviceObj* gate = Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  Build();
  Show(gate);
  // In the order the save writes them, since the lists are compared as lists. Each takes a turn at
  // being the one that throws, so the first and the last are covered as well as the middle ones.
  const QStringList all{QStringLiteral("CameraNumber"), QStringLiteral("CovertCamera"),
                        QStringLiteral("Disabled"), QStringLiteral("CameraType")};
  for (const QString& failing : all) {
    SCOPED_TRACE(failing.toStdString());
    g_answers.clear();
    g_answers[QStringLiteral("throw ") + failing] = 1;
    // Clicked anew in each round so that there is a change to save; the value of Disabled
    // therefore differs from round to round.
    Find<QCheckBox>("disableCameraCB")->click();
    GuiTestHost::TakeEvents();
    EXPECT_TRUE(m_tab->SaveDeviceProperties());
    QStringList expected;
    for (const QString& name : all) {
      if (name != failing) expected << QStringLiteral("dm:set uuid:gate %1 ").arg(name);
    }
    QStringList written;
    // Cuts the value off and keeps the blank before it: "dm:set uuid:gate Disabled 1" becomes
    // "dm:set uuid:gate Disabled ". The values vary by round, and the case is about which
    // attributes were written.
    for (const QString& line : DmSets()) written << line.left(line.lastIndexOf(QLatin1Char(' ')) + 1);
    EXPECT_EQ(written, expected);
  }
  g_answers.clear();
}

// Nothing listens on the test address, so sending the configuration fails. The new value is still
// kept in the object and the change still logged, while the save reports failure and leaves Apply
// on for another try.
TEST_F(RecorderCameraTabTest, ABrightnessChangeIsAuditedAndAnUnreachableCameraKeepsApplyOn) {
  COnlineCameraDeviceObj* gate = Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  Build();
  Show(gate);
  auto* brightness = Find<QSlider>("brightnessValue");
  ASSERT_EQ(brightness->value(), 50);
  brightness->setValue(60);
  ASSERT_TRUE(m_tab->GetConfigFlag());
  // Marks the end of the log so far; mid() from here leaves just the entries that this save adds.
  const qsizetype before = CMsgLogger::Instance()->Ring().size();
  EXPECT_FALSE(m_tab->SaveDeviceProperties()) << "the camera cannot be reached: the save failed";
  QStringList logged = CMsgLogger::Instance()->Ring().mid(before);
  // Built from the message catalogue with the user, the camera's name and UDN, and the old and new
  // values 50 and 60, so the case does not depend on the catalogue's wording.
  const QString expected =
      recordertabs::CatalogueText(MSG_INFO_CAMERA_BRIGHTNESS_5,
                                  {QStringLiteral("admin"), QStringLiteral("Gate"),
                                   QStringLiteral("uuid:gate"), QStringLiteral("50"), QStringLiteral("60")});
  EXPECT_EQ(logged.filter(expected).size(), 1) << logged.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(m_apply->isEnabled());
  EXPECT_EQ(gate->GetConfig().brightnessValue, 60U) << "the panel's values are kept in the object";
  // An unchanged value logs nothing; modes are not audited.
  Find<QComboBox>("hueMode")->setCurrentIndex(1);
  const qsizetype again = CMsgLogger::Instance()->Ring().size();
  // The object holds 60 since the failed save, so the slider's 60 is no longer a change and the
  // brightness entry must not come again, although the changed hue mode makes this a real save.
  m_tab->SaveDeviceTypeProperties(gate);
  logged = CMsgLogger::Instance()->Ring().mid(again);
  EXPECT_TRUE(logged.filter(expected).isEmpty());
}

// Runs the checks that come before the first write. A bad name is refused outright, a name or
// number already in use is a question that Yes may pass, and whenever the save is stopped not a
// single attribute may have been written.
TEST_F(RecorderCameraTabTest, NamesAndNumbersAreCheckedBeforeAnyWrite) {
  Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  COnlineCameraDeviceObj* yard = Camera(QStringLiteral("uuid:yard"), QStringLiteral("Yard"), 6);
  // Nine is the number that the last three rows collide with.
  yard->SetCameraNumber(9);
  Build();
  Show(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:gate")));
  auto* name = Find<QLineEdit>("deviceNameEdit");
  auto* number = Find<QSpinBox>("cameraNumber");
  struct Case {
    const char* name;
    int number;
    // The start of the one box the row expects, which is also the key its answer is stored under;
    // null means that no box may appear.
    const char* boxStart;
    int answer;
    // The user's preference for the duplicate number warning. The last row repeats the number 9
    // with the warning off, and it is saved without a question.
    bool warn;
    bool saved;
  } cases[] = {
      {"   ", 0, "ADMIN_ER_DEVICE_NAME", 0, true, false},
      {"Yard", 0, "ADMIN_WR_DEVICE_NAME", kNo, true, false},
      {"Yard", 0, "ADMIN_WR_DEVICE_NAME", kYes, true, true},
      {"Gate", 9, "WARN_DUPLICATE_CAMERA_NUMBER", kNo, true, false},
      {"Gate", 9, "WARN_DUPLICATE_CAMERA_NUMBER", kYes, true, true},
      {"Gate3", 9, nullptr, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.number));
    // Loads the stored values again, so that the entries of a refused row do not carry over into
    // the next.
    Show(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:gate")));
    g_boxAnswers.clear();
    if (c.boxStart != nullptr) g_boxAnswers[QLatin1String(c.boxStart)] = c.answer;
    CDataStore::Instance()->GetPreferences()->SetWarningFlag(CPreferences::kWarnCameraNum, c.warn);
    name->setText(QLatin1String(c.name));
    number->setValue(c.number);
    // A row may enter what the widgets show already, and then they signal no change. Apply is
    // switched on by hand so that the save starts from the same point in each row.
    m_apply->setEnabled(true);
    GuiTestHost::TakeEvents();
    EXPECT_EQ(m_tab->SaveDeviceProperties(), c.saved);
    const QStringList events = GuiTestHost::TakeEvents();
    EXPECT_EQ(Matching(events, QStringLiteral("lmxbox:")).size(), c.boxStart != nullptr ? 1 : 0);
    // Ties the result to the writes in both directions: a refused save writes nothing, an accepted
    // one writes something.
    EXPECT_EQ(Matching(events, QStringLiteral("dm:set ")).isEmpty(), !c.saved);
  }
}

// The camera goes offline after it was shown, so the panel still allows the edit and the save has
// to notice the state itself. It counts as handled: true is returned, one box is shown, nothing is
// written, and the selection timer is started to load the stored values over the edit.
TEST_F(RecorderCameraTabTest, AnOfflineAnalogCameraIsNotSavedAndSaysSoOnce) {
  COnlineCameraDeviceObj* gate = Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  Build();
  Show(gate);
  gate->SetState(OFFLINE);
  Find<QSpinBox>("cameraNumber")->setValue(3);
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  const QStringList events = GuiTestHost::TakeEvents();
  EXPECT_EQ(Matching(events, QStringLiteral("lmxbox:")).size(), 1);
  EXPECT_TRUE(Matching(events, QStringLiteral("dm:set ")).isEmpty());
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_TRUE(m_tab->GetSelectionTimer()->isActive()) << "the stored values come back after the delay";
}

// The view right decides whether the settings are shown or replaced by the warning label. The
// change right and the device's state decide only whether they can be edited, so an online camera
// with the change right but no view right still shows nothing.
TEST_F(RecorderCameraTabTest, RightsDecideWhatThePanelShowsAndWhoMayChangeIt) {
  COnlineCameraDeviceObj* gate = Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  Build();
  auto* box = Find<QGroupBox>("cameraCfgBox2");
  auto* settings = Find<QTabWidget>("cameraSettings");
  auto* warning = Find<QLabel>("devicePermWarning");
  const QString view =
      QStringLiteral("urn:schemas-varno-com#action#Camera#CameraConfiguration#GetConfiguration");
  const QString set =
      QStringLiteral("urn:schemas-varno-com#action#Camera#CameraConfiguration#SetConfiguration");
  struct Case {
    bool view;
    bool set;
    DEVICE_STATES state;
    bool shown;
    bool enabled;
  } cases[] = {{true, true, ONLINE, true, true},
               {true, false, ONLINE, true, false},
               {true, true, OFFLINE, true, false},
               {false, true, ONLINE, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.view) + std::to_string(c.set) + std::to_string(c.state));
    // The grants are changed without a new logon, and the next Show() has to follow them, so the
    // panel must ask for the rights each time a camera is shown.
    g_grants.clear();
    if (c.view) Grant(view);
    if (c.set) Grant(set);
    gate->SetState(c.state);
    Show(gate);
    // isHidden() reports only whether the widget itself was hidden. isVisible() would also be
    // false when a parent, such as a tab page not in front, is not on the screen.
    EXPECT_EQ(!box->isHidden(), c.shown);
    EXPECT_EQ(!settings->isHidden(), c.shown);
    EXPECT_EQ(!warning->isHidden(), !c.shown);
    // A hidden box cannot be used, so its enabled state is left open.
    if (c.shown) {
      EXPECT_EQ(box->isEnabled(), c.enabled);
    }
  }
}

// With the system manager away there is nobody to ask for rights, so the panel falls back on the
// local user and role. With neither known it is read-only; user 4, once known as an administrator,
// may edit.
TEST_F(RecorderCameraTabTest, WithoutTheSystemManagerOnlyTheLocalAdministratorChangesAnything) {
  COnlineCameraDeviceObj* gate = Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  g_answers[QStringLiteral("dm offline")] = 1;
  // Called after the answer is set, as the availability is taken over at this call; the end of the
  // case does the same in reverse, clearing the answers first.
  CUtility::SetDMIsAvailable();
  Build();
  Show(gate);
  auto* box = Find<QGroupBox>("cameraCfgBox2");
  EXPECT_FALSE(box->isHidden()) << "no rights are asked offline: everything is shown";
  EXPECT_FALSE(box->isEnabled()) << "but no user or role is known: read-only";
  g_answers[QStringLiteral("userid")] = 4;
  g_answers[QStringLiteral("admin 4")] = 1;
  Show(gate);
  EXPECT_TRUE(box->isEnabled());
  g_answers.clear();
  CUtility::SetDMIsAvailable();
}

// The first page is built for user 1 without the administrator role and hides the box, so a low
// user id alone gives nothing. A second tab is then built for the same user with the role, and
// only the role differs between them.
TEST_F(RecorderCameraTabTest, TheCovertBoxIsForAdministratorsByRoleAlone) {
  Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  // User id 1 has no pass of its own.
  g_answers[QStringLiteral("userid")] = 1;
  Build();
  EXPECT_TRUE(Find<QCheckBox>("checkCovertCamera")->isHidden());
  auto tab2 = std::make_unique<CDVRCameraTab>();
  QTabWidget tabs;
  g_answers[QStringLiteral("admin 1")] = 1;
  QWidget* page = tab2->InitDeviceTab(&tabs, m_apply.get());
  ASSERT_NE(page, nullptr);
  tabs.show();
  ASSERT_TRUE(GuiTestHost::WaitFor([&tab2] { return tab2->IsInitialised(); }, 10));
  EXPECT_FALSE(page->findChild<QCheckBox*>(QStringLiteral("checkCovertCamera"))->isHidden());
}

// The page in the console's style sheet and font, as wide as it asks to be, an IP camera shown with
// its covert box, as high as the page of the NTSC and PAL administration dialogs and as high as the
// recorder's dialog grows for its tallest page: on each of the camera's settings pages every text of
// the page's boxes shows whole, below its box's title and inside its frame, and the boxes and their
// tab widget are no taller than they ask to be, the room to spare left below them. A picture of each
// settings page at each height is left as CameraPage<height>-<n>.png.
TEST_F(RecorderCameraTabTest, EveryTextOfThePageShowsWholeInTheConsolesFont) {
  // An IP camera is used because it brings out the fourth settings page, and the administrator's
  // role because it brings out the covert box: the page is measured with its optional parts in
  // place.
  COnlineCameraDeviceObj* ip =
      Camera(QStringLiteral("uuid:ip"), QStringLiteral("Lobby"), 7, QStringLiteral("127.0.0.20"));
  g_answers[QStringLiteral("userid")] = 1;
  g_answers[QStringLiteral("admin 1")] = 1;
  // Made before Build(), so that the widgets take their size hints from the console's font and
  // style sheet from the start. It is a local object, so the plain look returns when the case
  // ends.
  const pagetextfit::ConsoleLook look;
  ASSERT_TRUE(look.Loaded());
  m_tabs->resize(680, 400);
  Build();
  Show(ip);
  GuiTestHost::RunPostedEvents();
  auto* settings = Find<QTabWidget>("cameraSettings");
  ASSERT_NE(settings, nullptr);
  ASSERT_EQ(settings->count(), 4) << "the IP camera's page is shown";
  EXPECT_FALSE(Find<QCheckBox>("checkCovertCamera")->isHidden());
  // What the tab widget needs beyond its page for the tab bar and frame. Added to the wished
  // height below, it gives the page itself exactly that height: were it 30, the tab widget would
  // be made 400 high for a page of 370.
  const int bar = m_tabs->height() - m_page->height();
  for (const int height : {370, 800}) {
    SCOPED_TRACE(height);
    // The console's style sheet lets a layout squeeze a button to its least width: the page is given
    // the width it asks for, not the least it takes.
    m_tabs->resize(m_tabs->sizeHint().width(), height + bar);
    GuiTestHost::RunPostedEvents();
    EXPECT_EQ(m_page->height(), height);
    for (int page = 0; page < settings->count(); ++page) {
      SCOPED_TRACE(settings->tabText(page).toStdString());
      // Only the settings page in front is visible, and the check passes over hidden boxes, so
      // each page has to be turned to and laid out before it is measured.
      settings->setCurrentIndex(page);
      GuiTestHost::RunPostedEvents();
      pagetextfit::ExpectBoxesClear(m_page);
      // A box taller than its hint would mean that the layout had spread the spare height into it
      // instead of leaving it below, which shows at 800 more than at 370.
      for (QGroupBox* box : m_page->findChildren<QGroupBox*>()) {
        if (box->isVisibleTo(m_page))
          EXPECT_LE(box->height(), box->sizeHint().height()) << box->objectName().toStdString();
      }
      EXPECT_TRUE(m_page->rect().contains(settings->geometry()));
      EXPECT_LE(settings->height(), settings->sizeHint().height());
      EXPECT_TRUE(
          m_page->grab().save(QStringLiteral(ZT_ADMIN_PNG_DIR "/CameraPage%1-%2.png").arg(height).arg(page)));
    }
  }
}

// The mode combos switch their sliders: entry 1 takes the slider away, entry 0 gives it back. The
// coax mode decides both whether an address can be entered and which range it has.
TEST_F(RecorderCameraTabTest, ModesEnableTheirSlidersAndCoaxModesSetTheAddressRange) {
  Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  Build();
  Show(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:gate")));
  CDVRCameraCtrls* panel = m_tab->GetCameraCtrls();
  for (const char* setting : {"brightness", "contrast", "hue", "saturation"}) {
    // The object names are put together from the setting, such as "brightnessMode" and
    // "brightnessValue", so the loop depends on that naming in the form.
    auto* mode = Find<QComboBox>((std::string(setting) + "Mode").c_str());
    auto* value = Find<QSlider>((std::string(setting) + "Value").c_str());
    mode->setCurrentIndex(1);
    // The slots are called by hand, so the result does not depend on which signal of the combo
    // they are connected to. All four are called in each round although one mode has changed; the
    // other three see their present state again.
    panel->BrightnessModeSlot();
    panel->ContrastModeSlot();
    panel->HueModeSlot();
    panel->SaturationModeSlot();
    EXPECT_FALSE(value->isEnabled()) << setting;
    mode->setCurrentIndex(0);
    panel->BrightnessModeSlot();
    panel->ContrastModeSlot();
    panel->HueModeSlot();
    panel->SaturationModeSlot();
    EXPECT_TRUE(value->isEnabled()) << setting;
  }
  auto* coax = Find<QComboBox>("radezirazCombo");
  auto* address = Find<QSpinBox>("protocolAddress");
  // Both ranges hold 256 addresses and differ only in whether they start at 0 or 1. The rows with
  // a disabled address come after mode 4, so their range of 1 to 256 may have been set or simply
  // kept.
  struct Case {
    int mode;
    bool enabled;
    int min;
    int max;
  } cases[] = {{3, true, 0, 255}, {4, true, 1, 256}, {1, false, 1, 256}, {0, false, 1, 256}};
  for (const Case& c : cases) {
    coax->setCurrentIndex(c.mode);
    panel->CoaxModeChangedSlot();
    EXPECT_EQ(address->isEnabled(), c.enabled) << c.mode;
    EXPECT_EQ(address->minimum(), c.min) << c.mode;
    EXPECT_EQ(address->maximum(), c.max) << c.mode;
  }
}

// Shows an IP camera and then an analog one in the same panel, since what the first adds has to be
// taken away again for the second: the settings page, the extra camera type and the hidden audio
// box.
TEST_F(RecorderCameraTabTest, AnIpCameraGetsItsPageItsDomeTypeAndItsAddressMarked) {
  COnlineCameraDeviceObj* gate = Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  COnlineCameraDeviceObj* ip =
      Camera(QStringLiteral("uuid:ip"), QStringLiteral("Lobby"), 7, QStringLiteral("127.0.0.20"));
  COnlineCameraDeviceObj::Config config = ip->GetConfig();
  // An audio value of -1 hides the audio box altogether, where 0 would only leave it unchecked;
  // mce 1 shows as a checked box.
  config.audio = -1;
  config.mce = 1;
  ip->SetConfig(config);
  Build();
  auto* settings = Find<QTabWidget>("cameraSettings");
  auto* type = Find<QComboBox>("cameraTypeCB");
  EXPECT_EQ(settings->count(), 3) << "the IP-camera page is out until an IP camera is shown";
  EXPECT_EQ(Find<QComboBox>("IPAddressComboBox"), nullptr);
  Show(ip);
  EXPECT_EQ(settings->count(), 4);
  EXPECT_EQ(settings->tabText(3), QStringLiteral("IP camera"));
  // The IP camera has one type more than the three an analog camera is offered.
  EXPECT_EQ(type->count(), 4);
  auto* addresses = Find<QComboBox>("IPAddressComboBox");
  auto* box = Find<QGroupBox>("IPCameraGB");
  ASSERT_NE(addresses, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isHidden());
  // Its address is not in the pool: appended, marked and chosen.
  EXPECT_EQ(addresses->currentText(), QStringLiteral("127.0.0.20"));
  EXPECT_TRUE(Find<QCheckBox>("audioServiceCB")->isHidden());
  EXPECT_TRUE(Find<QCheckBox>("mceServiceCB")->isChecked());
  EXPECT_EQ(Find<QPushButton>("InitializeButton")->text(), QStringLiteral("DVR_IP_CAMERA_INITIALIZE"));
  // Entry 0 for an addressed camera turns the button into the uninitialise button.
  addresses->setCurrentIndex(0);
  m_tab->GetCameraCtrls()->UpdateInitializeButtonSlot();
  EXPECT_EQ(Find<QPushButton>("InitializeButton")->text(), QStringLiteral("DVR_IP_CAMERA_UNINITIALIZE"));
  EXPECT_TRUE(Find<QPushButton>("InitializeButton")->isEnabled());
  Show(gate);
  EXPECT_EQ(settings->count(), 3);
  EXPECT_EQ(type->count(), 3);
  EXPECT_TRUE(box->isHidden());
  EXPECT_EQ(Find<QComboBox>("IPAddressComboBox"), nullptr);
  EXPECT_FALSE(Find<QCheckBox>("audioServiceCB")->isHidden());
}

// A finished result is shown once: choosing the camera afresh clears both success states to NONE,
// while FAILED stays. RETRIEVING_CONFIG is settled only if the camera is online by now, and it
// alone also writes Disabled 0, which puts the camera into use.
TEST_F(RecorderCameraTabTest, AFreshSelectionSettlesTheIpCameraState) {
  COnlineCameraDeviceObj* ip =
      Camera(QStringLiteral("uuid:ip"), QStringLiteral("Lobby"), 7, QStringLiteral("127.0.0.20"));
  Build();
  struct Case {
    CAMERA_STATES before;
    DEVICE_STATES device;
    CAMERA_STATES after;
    // Whether this selection has to write Disabled 0 for the camera.
    bool enables;
  } cases[] = {{SUCCEEDED_INIT, ONLINE, NONE, false},
               {SUCCEEDED_UNINIT, ONLINE, NONE, false},
               {RETRIEVING_CONFIG, ONLINE, SUCCEEDED_INIT, true},
               {RETRIEVING_CONFIG, OFFLINE, RETRIEVING_CONFIG, false},
               {FAILED, ONLINE, FAILED, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.before));
    ip->SetIPCameraState(c.before);
    ip->SetState(c.device);
    GuiTestHost::TakeEvents();
    Show(ip);
    EXPECT_EQ(ip->GetIPCameraState(), c.after);
    EXPECT_EQ(DmSets().contains(QStringLiteral("dm:set uuid:ip Disabled 0")), c.enables);
  }
}

// Steps the bar by hand while the panel's own timer is active. No event loop runs between the
// steps, so the timer adds no ticks of its own and the values are exact.
TEST_F(RecorderCameraTabTest, TheProgressBarSwingsByTenUntilAFinalState) {
  COnlineCameraDeviceObj* ip =
      Camera(QStringLiteral("uuid:ip"), QStringLiteral("Lobby"), 7, QStringLiteral("127.0.0.20"));
  Build();
  // Set before Show(), because showing a camera in a running state is what starts the timer and
  // locks the address.
  ip->SetIPCameraState(INITIALIZING);
  Show(ip);
  CDVRCameraCtrls* panel = m_tab->GetCameraCtrls();
  auto* bar = Find<QProgressBar>("progressInfo");
  ASSERT_TRUE(panel->ProgressTimer()->isActive());
  EXPECT_EQ(panel->ProgressTimer()->interval(), CDVRCameraCtrls::kProgressPeriodMs);
  EXPECT_FALSE(bar->isHidden());
  EXPECT_FALSE(Find<QComboBox>("IPAddressComboBox")->isEnabled()) << "the address is locked while it is set";
  QList<int> values;
  // 24 ticks are one full swing and two more: 11 up from 10 to 110, 11 down from 100 to 0, then 10
  // and 20. QProgressBar ignores a value outside its range, so a bar that shows 110 must have a
  // maximum of at least that.
  for (int i = 0; i < 24; ++i) {
    panel->ProgressBarTimer();
    values.append(bar->value());
  }
  // Up to 110 (still set), down to 0, up again.
  EXPECT_EQ(values.mid(0, 11), (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}));
  EXPECT_EQ(values.mid(11, 11), (QList<int>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0}));
  EXPECT_EQ(values.mid(22), (QList<int>{10, 20}));
  ip->SetIPCameraState(FAILED);
  panel->UpdateIPCameraStatus(ip);
  EXPECT_FALSE(panel->ProgressTimer()->isActive());
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(Find<QLabel>("IPCamStatelbl")->text(), QStringLiteral("DVR_IP_CAMERA_STATE_FAILED"));
}

// Adds a stub for the configuration script and the means to run the configuration thread to its
// end. Script() writes the stub and names it in the environment, Run() starts a thread and
// collects its state events, and Arguments() reads back what the stub was called with. Script()
// has to come before the run. The log is appended to, so a case that runs the stub twice finds the
// arguments of both runs.
class IpCameraRunTest : public RecorderCameraTabTest {
 protected:
  void SetUp() override {
    RecorderCameraTabTest::SetUp();
    // A failed ASSERT or a skip in the base SetUp() returns from that function only, so both have
    // to be asked for here.
    if (HasFatalFailure() || IsSkipped()) return;
    m_log = QString::fromStdString(m_dir.Path("args.log"));
  }
  // A stub script that logs its arguments, one a line, and exits with `status`.
  void Script(int status) {
    const std::string path = m_dir.Path("config.sh");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each argument is written in brackets on its own line. An empty argument thus shows as "[]";
    // without the brackets it would be a blank line, which Arguments() drops, and the count would
    // be wrong.
    file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\" >> '%1'; done\nexit %2\n")
                   .arg(m_log)
                   .arg(status)
                   .toUtf8());
    file.close();
    // A file that is merely written is not executable, and the run would then fail as if the
    // script could not be started.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("IP_CAMERA_CONFIG_SCRIPT", path.c_str());
  }
  // An empty list means that the log was never written, so the stub did not run; a case about
  // refused arguments relies on that.
  QStringList Arguments() {
    QFile file(m_log);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // Runs one configuration of `camera` from `old`, with short waits; the events it posted.
  QStringList Run(COnlineCameraDeviceObj* camera, const QString& old) {
    // Registered before the thread starts, so that the first event is not missed.
    StateEvents events;
    // The thread deletes itself at its end and the QPointer turns null then. That is the sign
    // waited for, and there is nothing to delete here.
    QPointer<CConfigureIPCameraThread> thread = new CConfigureIPCameraThread(nullptr);
    thread->SetDevice(camera);
    thread->SetOldIPAddress(old);
    thread->SetTimings(std::chrono::milliseconds(20), 2);
    thread->start();
    // The wait has to run the event loop, because the run needs the GUI thread to get on and its
    // deletion is delivered there too. Joining the thread here would block both.
    EXPECT_TRUE(GuiTestHost::WaitFor([&thread] { return thread.isNull(); }, 30))
        << "the thread ends and is deleted";
    // Delivers what was posted last while `events` is still registered.
    GuiTestHost::RunPostedEvents();
    return events.seen;
  }

  zttest::TempDir m_dir{"ipcam"};
  QString m_log;
};

TEST_F(IpCameraRunTest, ANewAddressRunsTheScriptWithItsFourArgumentsAndWaitsForTheCamera) {
  COnlineCameraDeviceObj* ip =
      Camera(QStringLiteral("uuid:ip"), QStringLiteral("Front Lobby"), 7, QStringLiteral("127.0.0.20"));
  Script(0);
  // The three events of a good run: the start without addresses, the script's success with the new
  // address, and the end of the wait for the camera. There is no old address, so the part before
  // ">" stays empty and the script gets "[]" as its fourth argument. The blank in "Front Lobby"
  // shows that the name reaches it as one argument.
  EXPECT_EQ(Run(ip, QString()),
            (QStringList{QStringLiteral(">"), QStringLiteral(">127.0.0.20"), QStringLiteral(">+online")}));
  EXPECT_EQ(Arguments(), (QStringList{QStringLiteral("[127.0.0.20]"), QStringLiteral("[uuid:ip]"),
                                      QStringLiteral("[Front Lobby]"), QStringLiteral("[]")}));
  // The camera never answered; the panel still takes the check-online event as the end of the run.
  EXPECT_EQ(ip->GetIPCameraState(), SUCCEEDED_INIT);
  EXPECT_TRUE(DmSets().contains(QStringLiteral("dm:set uuid:ip Disabled 0")));
}

// The configuration agent the run asks for the camera is the panel's, on the GUI thread: while that
// thread runs nothing the run waits, however many of its attempts would have passed, and goes on
// once it runs.
// A device-list refresh can put the camera object's address back to the old one before the run
// reads it; the script still gets the address the save chose.
TEST_F(IpCameraRunTest, TheScriptGetsTheAddressTheSaveChoseNotTheObjectsPresentOne) {
  COnlineCameraDeviceObj* ip =
      Camera(QStringLiteral("uuid:ip"), QStringLiteral("Lobby"), 7, QStringLiteral("127.0.0.20"));
  Script(0);
  GuiTestHost::TakeEvents();
  QPointer<CConfigureIPCameraThread> thread = new CConfigureIPCameraThread(nullptr);
  thread->SetDevice(ip);
  thread->SetOldIPAddress(QStringLiteral("127.0.0.20"));
  thread->SetNewIPAddress(QStringLiteral("127.0.0.30"));
  thread->SetTimings(std::chrono::milliseconds(20), 2);
  thread->start();
  ASSERT_TRUE(GuiTestHost::WaitFor([&thread] { return thread.isNull(); }, 30));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Arguments(), (QStringList{QStringLiteral("[127.0.0.30]"), QStringLiteral("[uuid:ip]"),
                                      QStringLiteral("[Lobby]"), QStringLiteral("[127.0.0.20]")}));
}

TEST_F(IpCameraRunTest, TheCameraIsLookedForOnTheGuiThreadAlone) {
  COnlineCameraDeviceObj* ip =
      Camera(QStringLiteral("uuid:ip"), QStringLiteral("Lobby"), 7, QStringLiteral("127.0.0.20"));
  Script(0);
  GuiTestHost::TakeEvents();
  QPointer<CConfigureIPCameraThread> thread = new CConfigureIPCameraThread(nullptr);
  thread->SetDevice(ip);
  thread->SetTimings(std::chrono::milliseconds(10), 2);
  thread->start();
  // Sleeps instead of running events, on purpose: the GUI thread has to stand still, so the
  // progress of the run is read from the thread object and not from its events.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (thread->EndEventPostedAt() == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_NE(thread->EndEventPostedAt(), 0) << "the script's run did not end";
  // The run was given 2 attempts of 10 ms, so 300 ms would be more than enough for it to finish,
  // if it did not have to wait for the GUI thread.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(thread->isRunning()) << "the run went on without the GUI thread";
  EXPECT_FALSE(DmSets().contains(QStringLiteral("dm:set uuid:ip Disabled 0")));
  // WaitFor() runs the event loop again, which is what the run was waiting for; only now may the
  // camera be enabled.
  ASSERT_TRUE(GuiTestHost::WaitFor([&thread] { return thread.isNull(); }, 30));
  EXPECT_TRUE(DmSets().contains(QStringLiteral("dm:set uuid:ip Disabled 0")));
}

// A script that exits with 1 and one that cannot be started at all have to end alike: the state is
// FAILED, and the address before the change is back both in the object and in the device manager.
TEST_F(IpCameraRunTest, AFailingOrUnstartableScriptRestoresTheOldAddress) {
  COnlineCameraDeviceObj* ip =
      Camera(QStringLiteral("uuid:ip"), QStringLiteral("Lobby"), 7, QStringLiteral("127.0.0.21"));
  for (bool startable : {true, false}) {
    SCOPED_TRACE(startable);
    ip->SetIPAddress(QStringLiteral("127.0.0.21"));
    if (startable) {
      Script(1);
    } else {
      qputenv("IP_CAMERA_CONFIG_SCRIPT", m_dir.Path("missing.sh").c_str());
    }
    GuiTestHost::TakeEvents();
    const QStringList events = Run(ip, QStringLiteral("127.0.0.20"));
    // value() gives an empty string for an index outside the list, so a run without events fails
    // this comparison instead of stopping the program.
    EXPECT_EQ(events.value(events.size() - 1), QStringLiteral("127.0.0.20>127.0.0.21"));
    EXPECT_EQ(ip->GetIPCameraState(), FAILED);
    EXPECT_EQ(ip->GetIPAddress(), QStringLiteral("127.0.0.20"));
    EXPECT_TRUE(DmSets().contains(QStringLiteral("dm:set uuid:ip SYS_UpnpDevDescUrl 127.0.0.20")));
  }
}

TEST_F(IpCameraRunTest, ARemovalRunsWithTheZeroAddressAndDisablesTheCamera) {
  COnlineCameraDeviceObj* ip = Camera(QStringLiteral("uuid:ip"), QStringLiteral("Lobby"), 7, QString());
  // Without an address the camera cannot be recognised as an IP camera by it, so it is marked as
  // one here.
  ip->SetIPCamera(true);
  Script(0);
  GuiTestHost::TakeEvents();
  EXPECT_EQ(Run(ip, QStringLiteral("127.0.0.20")),
            (QStringList{QStringLiteral(">"), QStringLiteral("127.0.0.20>0.0.0.0")}));
  EXPECT_EQ(Arguments(), (QStringList{QStringLiteral("[0.0.0.0]"), QStringLiteral("[uuid:ip]"),
                                      QStringLiteral("[Lobby]"), QStringLiteral("[127.0.0.20]")}));
  EXPECT_EQ(ip->GetIPCameraState(), SUCCEEDED_UNINIT);
  EXPECT_EQ(ip->GetState(), OFFLINE);
  EXPECT_TRUE(ip->GetDisabled());
  EXPECT_TRUE(DmSets().contains(QStringLiteral("dm:set uuid:ip Disabled 1")));
}

TEST_F(IpCameraRunTest, AnArgumentThatReadsAsAnOptionIsRefused) {
  // An empty argument list stands for a refusal. A leading hyphen in either the address or the
  // name is enough for it, as the script could read such an argument as an option.
  EXPECT_TRUE(CConfigureIPCameraThread::ScriptArguments(QStringLiteral("-x"), QStringLiteral("u"),
                                                        QStringLiteral("n"), QString())
                  .isEmpty());
  EXPECT_TRUE(CConfigureIPCameraThread::ScriptArguments(QStringLiteral("1.2.3.4"), QStringLiteral("u"),
                                                        QStringLiteral("-rf"), QString())
                  .isEmpty());
  // A hyphen inside the name is fine, and so is an empty new address, which is passed on as
  // 0.0.0.0.
  EXPECT_EQ(CConfigureIPCameraThread::ScriptArguments(QString(), QStringLiteral("u"), QStringLiteral("a-b"),
                                                      QStringLiteral("1.2.3.4")),
            (QStringList{QStringLiteral("0.0.0.0"), QStringLiteral("u"), QStringLiteral("a-b"),
                         QStringLiteral("1.2.3.4")}));
  // The same rule seen from a whole run: the camera's name begins with a hyphen, so the thread
  // ends in FAILED without calling the script.
  COnlineCameraDeviceObj* ip =
      Camera(QStringLiteral("uuid:ip"), QStringLiteral("-Lobby"), 7, QStringLiteral("127.0.0.20"));
  Script(0);
  Run(ip, QString());
  EXPECT_TRUE(Arguments().isEmpty()) << "the script never ran";
  EXPECT_EQ(ip->GetIPCameraState(), FAILED);
}

// Goes the whole way from the panel's button to the stored pool: the address is written first, the
// script runs, and on its success the pool gives up the new address and takes in the old one.
TEST_F(IpCameraRunTest, ThePanelFollowsTheRunAndMovesTheAddressOutOfThePool) {
  COnlineCameraDeviceObj* ip =
      Camera(QStringLiteral("uuid:ip"), QStringLiteral("Lobby"), 7, QStringLiteral("127.0.0.20"));
  auto dm = recordertabs::DeviceManager();
  ASSERT_EQ(dm.IsEmpty(), 0);
  dm->SetDeviceAttributeValue(QLatin1String(kRecorder), QStringLiteral("DVR_AVAILABLE_IP"),
                              QStringLiteral("127.0.0.30/127.0.0.31/bad/127.0.0.30"));
  Build();
  Show(ip);
  auto* addresses = Find<QComboBox>("IPAddressComboBox");
  // The pool as loaded: addresses only, each once.
  ASSERT_EQ(addresses->count(), 4);
  EXPECT_EQ(addresses->itemText(1), QStringLiteral("127.0.0.30"));
  EXPECT_EQ(addresses->itemText(2), QStringLiteral("127.0.0.31"));
  Script(0);
  addresses->setCurrentIndex(1);
  GuiTestHost::TakeEvents();
  Find<QPushButton>("InitializeButton")->click();
  EXPECT_TRUE(DmSets().contains(QStringLiteral("dm:set uuid:ip SYS_UpnpDevDescUrl 127.0.0.30")));
  EXPECT_EQ(ip->GetIPAddress(), QStringLiteral("127.0.0.30"));
  // The pool is written while the run's events are handled, so it is read again and again while
  // the loop runs. Loaded as .30 and .31, it ends as .31 and .20: the chosen .30 is out, the freed
  // .20 is added at the end.
  ASSERT_TRUE(GuiTestHost::WaitFor(
      [] {
        QString pool;
        recordertabs::DeviceManager()->GetDeviceAttributeValue(QLatin1String(kRecorder),
                                                               QStringLiteral("DVR_AVAILABLE_IP"), &pool);
        return pool == QStringLiteral("127.0.0.31/127.0.0.20");
      },
      30))
      << "the new address leaves the pool, the old one joins it";
  // Whether or not the camera answers in time, the last event ends the run: the panel settles it.
  CConfigureIPCameraThread::StopAll();
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(ip->GetIPCameraState(), SUCCEEDED_INIT);
  EXPECT_EQ(Find<QLabel>("IPCamStatelbl")->text(), QStringLiteral("DVR_IP_CAMERA_STATE_SUCCEEDED_INIT"));
  EXPECT_TRUE(DmSets().contains(QStringLiteral("dm:set uuid:ip Disabled 0")));
}

TEST_F(RecorderCameraTabTest, TheAddressPoolKeepsValidAddressesAndMovesThemOnce) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{"10.001.002.003", true}, {"255.255.255.255", true}, {"0.0.0.0", true},
               {"256.1.1.1", false},     {"1.2.3", false},          {"1.2.3.4.5", false},
               {"1.2.3.4 ", false},      {"a.b.c.d", false},        {"1.2.3.0255", false}};
  for (const Case& c : cases)
    EXPECT_EQ(CDVRIPAddressSelectionDlg::IsValidAddress(QLatin1String(c.text)), c.valid) << c.text;
  auto dm = recordertabs::DeviceManager();
  dm->SetDeviceAttributeValue(QLatin1String(kRecorder), QStringLiteral("DVR_AVAILABLE_IP"),
                              QStringLiteral("127.0.0.30/127.0.0.31"));
  CDVRIPAddressSelectionDlg dialog;
  EXPECT_EQ(dialog.GetLocalNVR(), QLatin1String(kRecorder));
  dialog.UpdateIPAddressList(QStringLiteral("127.0.0.30"), QStringLiteral("127.0.0.31"));
  EXPECT_EQ(dialog.GetAvailableIPAddresses(), QStringList{QStringLiteral("127.0.0.31")})
      << "the old one is there once";
  // An empty first argument takes nothing out, as when a camera only gives its address back.
  dialog.UpdateIPAddressList(QString(), QStringLiteral("127.0.0.40"));
  EXPECT_EQ(dialog.GetAvailableIPAddresses(),
            (QStringList{QStringLiteral("127.0.0.31"), QStringLiteral("127.0.0.40")}));
  QString pool;
  // Read back from the device manager, to show that the changes were stored and not only kept in
  // the dialog.
  dm->GetDeviceAttributeValue(QLatin1String(kRecorder), QStringLiteral("DVR_AVAILABLE_IP"), &pool);
  EXPECT_EQ(pool, QStringLiteral("127.0.0.31/127.0.0.40"));
}

// The address dialog takes the last local recorder of the list, the system page the first: with one
// recorder here they name the same, whatever other recorders elsewhere and devices here surround it.
TEST_F(RecorderCameraTabTest, TheAddressDialogAndTheSystemPageFindTheSameLocalRecorder) {
  // Places a further recorder at the front or the back of the store's list, which Add() cannot do
  // as it only appends. The UDN is therefore noted by hand for TearDown().
  const auto recorderAt = [this](const char* udn, const char* address, bool first) {
    auto* other = COnlineNVRDeviceObj::CreateNVRDevice(QLatin1String(udn), QString(), {}, {});
    other->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:NetworkVideoRecorder"));
    other->SetURLBase(QStringLiteral("http://%1:8080/").arg(QLatin1String(address)));
    other->SetState(ONLINE);
    m_devices.insert(other->GetUDN());
    CDataStore::Instance()->m_onlineDeviceList.insert(
        first ? 0 : CDataStore::Instance()->m_onlineDeviceList.count(), other);
  };
  // The list ends up as a distant recorder, the local one, a camera and another distant recorder.
  // A search that took simply the first or the last recorder would go wrong on one side or the
  // other.
  recorderAt("uuid:nvr-elsewhere-1", "127.0.0.11", true);
  Camera(QStringLiteral("uuid:c1"), QStringLiteral("Gate"), 5);
  recorderAt("uuid:nvr-elsewhere-2", "127.0.0.12", false);
  CDVRIPAddressSelectionDlg dialog;
  CDUIAdminSysTab system;
  EXPECT_EQ(dialog.GetLocalNVR(), QLatin1String(kRecorder));
  EXPECT_EQ(system.GetLocalNVR(), dialog.GetLocalNVR());
}

TEST_F(RecorderCameraTabTest, ARemovalClearsTheParentsAddressesAndAParentLoopEndsTheWalk) {
  ZtStringMap none;
  // The encoder names the camera as its parent and the camera names the encoder, so a walk up the
  // parents would go round for ever unless it stops at a device it has seen.
  auto* encoder = COnlineEncoderDeviceObj::CreateEncoderDevice(QStringLiteral("uuid:enc"),
                                                               QStringLiteral("uuid:ip"), none, none);
  encoder->SetURLBase(QStringLiteral("http://127.0.0.20:80/"));
  Add(encoder);
  ZtStringMap attributes;
  attributes[QStringLiteral("SYS_UpnpFriendlyName")] = QStringLiteral("Lobby");
  auto* ip = COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:ip"), QStringLiteral("uuid:enc"),
                                                        attributes, none);
  ip->SetURLBase(QStringLiteral("http://127.0.0.20:80/"));
  Add(ip);
  // No such script exists, so the run after the save must fail. This lets the case see both the
  // cleared addresses and their return.
  qputenv("IP_CAMERA_CONFIG_SCRIPT", "/nonexistent/config");
  CDVRIPAddressSelectionDlg dialog;
  GuiTestHost::TakeEvents();
  // True means that the new address was stored and the run started; whether the script works is
  // known only later, through the camera's state.
  EXPECT_TRUE(dialog.SaveIPAddress(ip, QString(), nullptr));
  CConfigureIPCameraThread::StopAll();
  GuiTestHost::RunPostedEvents();
  const QStringList sets = DmSets();
  ASSERT_GE(sets.size(), 2);
  // Only the first two writes are compared, the parent before the camera, both with an empty
  // address; the failed run then adds writes of its own to put the old one back.
  EXPECT_EQ(sets.mid(0, 2), (QStringList{QStringLiteral("dm:set uuid:enc SYS_UpnpDevDescUrl "),
                                         QStringLiteral("dm:set uuid:ip SYS_UpnpDevDescUrl ")}));
  EXPECT_TRUE(encoder->GetIPAddress().isEmpty());
  // The script could not start: the run failed and the old address came back.
  EXPECT_EQ(ip->GetIPCameraState(), FAILED);
  EXPECT_EQ(ip->GetIPAddress(), QStringLiteral("127.0.0.20"));
  EXPECT_FALSE(dialog.SaveIPAddress(ip, QStringLiteral("300.1.1.1"), nullptr))
      << "no invalid address is stored";
  g_answers[QStringLiteral("refuse SYS_UpnpDevDescUrl")] = 1;
  EXPECT_FALSE(dialog.SaveIPAddress(ip, QStringLiteral("127.0.0.50"), nullptr));
  EXPECT_EQ(ip->GetIPAddress(), QStringLiteral("127.0.0.20")) << "a refused address is not taken";
  CConfigureIPCameraThread::StopAll();
  GuiTestHost::RunPostedEvents();
}

TEST_F(IpCameraRunTest, TheAddressDialogEditsThePoolAndADeletedOwnRowRemovesTheAddress) {
  COnlineCameraDeviceObj* ip =
      Camera(QStringLiteral("uuid:ip"), QStringLiteral("Lobby"), 7, QStringLiteral("127.0.0.20"));
  COnlineCameraDeviceObj* other =
      Camera(QStringLiteral("uuid:ip2"), QStringLiteral("Dock"), 8, QStringLiteral("127.0.0.21"));
  ip->SetIPCamera(true);
  other->SetIPCamera(true);
  auto dm = recordertabs::DeviceManager();
  dm->SetDeviceAttributeValue(QLatin1String(kRecorder), QStringLiteral("DVR_AVAILABLE_IP"),
                              QStringLiteral("127.0.0.30/127.0.0.31"));
  Script(0);
  CDVRIPAddressSelectionDlg dialog;
  QWidget parent;
  QStringList seen;
  // Initialize() does not return until the dialog is closed, so the steps are queued beforehand
  // and run inside the dialog's own event loop. They have to close the dialog at their end.
  GuiTestHost::Soon([&] {
    QDialog* d = dialog.Dialog();
    ASSERT_NE(d, nullptr);
    auto* field = d->findChild<QLineEdit*>(QStringLiteral("IPAddressLineEdit"));
    auto* add = d->findChild<QPushButton*>(QStringLiteral("IPAddressAddBtn"));
    auto* del = d->findChild<QPushButton*>(QStringLiteral("IPAddressDelBtn"));
    QTreeWidget* list = dialog.List();
    // Column 2 holds the address and column 3 the name of the camera using it, which is empty for
    // a free address. The rows are only collected here and compared after the dialog has closed.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      seen.append(list->topLevelItem(i)->text(2) + QLatin1Char('|') + list->topLevelItem(i)->text(3));
    EXPECT_EQ(field->text(), QStringLiteral("DVR_ENTER_IP_ADDRESS"));
    EXPECT_FALSE(add->isEnabled()) << "the prompt is no address";
    // This host's address and one already listed are refused with a box each.
    for (const char* refused : {kHost, "127.0.0.31"}) {
      field->setText(QLatin1String(refused));
      EXPECT_TRUE(add->isEnabled());
      GuiTestHost::TakeEvents();
      add->click();
      EXPECT_EQ(Matching(GuiTestHost::TakeEvents(), QStringLiteral("lmxbox:")).size(), 1) << refused;
    }
    EXPECT_EQ(list->topLevelItemCount(), 4);
    // The last part is over 255, so the Add button goes off while the text is still being entered,
    // and no box is needed.
    field->setText(QStringLiteral("127.0.0.256"));
    EXPECT_FALSE(add->isEnabled());
    field->setText(QStringLiteral("127.0.0.40"));
    add->click();
    EXPECT_EQ(list->topLevelItemCount(), 5);
    EXPECT_TRUE(field->text().isEmpty());
    // Another camera's address is not taken away here; the dialog's own and free ones are.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_FALSE(del->isEnabled());
    list->setCurrentItem(list->topLevelItem(2));
    EXPECT_TRUE(del->isEnabled());
    list->setCurrentItem(list->topLevelItem(0));
    ASSERT_TRUE(del->isEnabled());
    // Row 0 is the address of the camera the dialog was opened for. Deleting it is the wish to
    // take the address off the camera, and it is carried out after the dialog closes.
    del->click();
    EXPECT_EQ(list->topLevelItemCount(), 4);
    d->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
  });
  GuiTestHost::TakeEvents();
  // Closed with Cancel, so the result is false, yet the edits made by Add and Delete stand, as the
  // writes below show: Cancel only means that no address was chosen.
  EXPECT_FALSE(dialog.Initialize(&parent, ip, QString()));
  EXPECT_EQ(seen, (QStringList{QStringLiteral("127.0.0.20|Lobby"), QStringLiteral("127.0.0.21|Dock"),
                               QStringLiteral("127.0.0.30|"), QStringLiteral("127.0.0.31|")}));
  const QStringList sets = DmSets();
  EXPECT_TRUE(
      sets.contains(QStringLiteral("dm:set uuid:nvr DVR_AVAILABLE_IP 127.0.0.30/127.0.0.31/127.0.0.40")))
      << sets.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(sets.contains(QStringLiteral("dm:set uuid:ip SYS_UpnpDevDescUrl ")));
  EXPECT_FALSE(sets.contains(QStringLiteral("dm:set uuid:ip2 SYS_UpnpDevDescUrl ")));
  // The deletion started a removal run, which goes on after the dialog is gone; the loop has to
  // run for it to finish.
  ASSERT_TRUE(GuiTestHost::WaitFor([ip] { return ip->GetIPCameraState() == SUCCEEDED_UNINIT; }, 30));
  EXPECT_EQ(Arguments().value(0), QStringLiteral("[0.0.0.0]"));
  CConfigureIPCameraThread::StopAll();
  GuiTestHost::RunPostedEvents();
}

TEST_F(IpCameraRunTest, DeletingTheLastAddressShowsThePlaceholderAndStoresAnEmptyPool) {
  // The camera has no address of its own, so the single address of the pool is the only row of the
  // list.
  COnlineCameraDeviceObj* ip = Camera(QStringLiteral("uuid:ip"), QStringLiteral("Lobby"), 7, QString());
  ip->SetIPCamera(true);
  auto dm = recordertabs::DeviceManager();
  dm->SetDeviceAttributeValue(QLatin1String(kRecorder), QStringLiteral("DVR_AVAILABLE_IP"),
                              QStringLiteral("127.0.0.30"));
  CDVRIPAddressSelectionDlg dialog;
  QWidget parent;
  GuiTestHost::Soon([&] {
    QDialog* d = dialog.Dialog();
    ASSERT_NE(d, nullptr);
    auto* field = d->findChild<QLineEdit*>(QStringLiteral("IPAddressLineEdit"));
    auto* del = d->findChild<QPushButton*>(QStringLiteral("IPAddressDelBtn"));
    auto* edit = d->findChild<QPushButton*>(QStringLiteral("IPAddressEditBtn"));
    QTreeWidget* list = dialog.List();
    // Enter with an invalid text adds nothing; the prompt goes when the field gets the focus.
    field->setText(QStringLiteral("1.2.3"));
    // Sent straight to the field, so the key is handled before the next line and no window needs
    // the keyboard focus.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::sendEvent(field, &enter);
    EXPECT_EQ(list->topLevelItemCount(), 1);
    field->setText(QStringLiteral("DVR_ENTER_IP_ADDRESS"));
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(field, &focus);
    EXPECT_TRUE(field->text().isEmpty());
    list->setCurrentItem(list->topLevelItem(0));
    del->click();
    // The count stays at 1 because the deleted row is replaced by a placeholder text. It is a row
    // like the others to the tree, so both buttons must go off when it is chosen.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("DVR_NO_IP_ADDRESS"));
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    d->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
  });
  GuiTestHost::TakeEvents();
  dialog.Initialize(&parent, ip, QString());
  // The entry ends with a blank and no value, which is the empty pool. contains() compares whole
  // entries, so a write with addresses in it would not match.
  EXPECT_TRUE(DmSets().contains(QStringLiteral("dm:set uuid:nvr DVR_AVAILABLE_IP ")));
  EXPECT_TRUE(dialog.GetAvailableIPAddresses().isEmpty());
}

// The motion-detection plug-in's part of the panel, against its recording fake, which the device
// directory's catalogue lists as the service plug-in of the motion detection service type: the data
// store names it for the key "MotionDetection" from that catalogue and its type table. The data
// store's motion-schedule requests are reported as "schedules <udn> <reload>" among the fakes' events.
class MotionPanelTest : public RecorderCameraTabTest {
 protected:
  void SetUp() override {
    RecorderCameraTabTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The handler is global to the data store's requests and has to be taken off again in
    // TearDown(), or later cases would report schedules too.
    ZtDataStoreRequests::SetMotionScheduleHandler([](const QString& udn, bool reload) {
      GuiFixtureHook(QStringLiteral("schedules %1 %2").arg(udn).arg(reload ? 1 : 0).toUtf8().constData());
    });
    // Set after the base SetUp(), which clears the answers. It is the plug-in's answer to being
    // asked for its page.
    g_answers[QStringLiteral("motion add")] = 1;
  }
  void TearDown() override {
    // The base goes first, as it destroys the tab, which may still ask for something; the handler
    // is removed once nobody is left to use it.
    RecorderCameraTabTest::TearDown();
    ZtDataStoreRequests::SetMotionScheduleHandler({});
  }
  static QStringList MotionCalls() { return Matching(GuiTestHost::TakeEvents(), QStringLiteral("motion:")); }
  // The service type by which the plug-in's row is found in the catalogue.
  static constexpr const char* kMotion = "urn:schemas-varno-com:service:MotionDetection:1";
};

// Follows the calls to the plug-in as cameras change. The page is asked for with each camera
// shown; the switch gets 1 or 0 by whether the camera's configuration is known, and is left out
// without the view right. The calls at cancelling, cleaning up and destruction come at the end.
TEST_F(MotionPanelTest, ThePageIsPlacedForEveryCameraShownAndItsSwitchFollowsTheConfiguration) {
  COnlineCameraDeviceObj* gate = Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  Build();
  GuiTestHost::TakeEvents();
  Show(gate);
  EXPECT_EQ(MotionCalls(), (QStringList{QStringLiteral("motion:add uuid:gate cameraSettings CDVRCameraTab"),
                                        QStringLiteral("motion:cb 1 uuid:gate")}));
  // A camera whose configuration cannot be read: the switch applies to none.
  ZtStringMap attributes;
  attributes[QStringLiteral("SYS_VideoInput")] = QStringLiteral("6");
  attributes[QStringLiteral("SYS_NvrAssoc")] = QLatin1String(kRecorder);
  auto* dark =
      COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:dark"), QString(), attributes, {});
  // SetConfig() is left out on purpose, so this camera has no configuration to show. It comes
  // after Build(), so the tab needs a notice before there is a row to show.
  dark->SetDeviceType(QLatin1String(kCameraType));
  dark->SetState(ONLINE);
  Add(dark);
  m_tab->DeviceOnline(dark);
  GuiTestHost::RunPostedEvents();
  GuiTestHost::TakeEvents();
  Show(dark);
  EXPECT_EQ(MotionCalls(), (QStringList{QStringLiteral("motion:add uuid:dark cameraSettings CDVRCameraTab"),
                                        QStringLiteral("motion:cb 0 uuid:dark")}));
  // Without the view right the page is still asked for, the switch is not.
  g_grants.clear();
  Show(gate);
  EXPECT_EQ(MotionCalls(), QStringList{QStringLiteral("motion:add uuid:gate cameraSettings CDVRCameraTab")});
  // A failing plug-in is logged and the panel goes on.
  Grant(QStringLiteral("urn:schemas-varno-com#action#Camera#CameraConfiguration#GetConfiguration"));
  // The call that adds the page now throws. Two calls are still seen, so the failure does not keep
  // the panel from going on to the switch.
  g_answers[QStringLiteral("motion throw add")] = 1;
  Show(gate);
  EXPECT_EQ(MotionCalls().size(), 2);
  g_answers.remove(QStringLiteral("motion throw add"));
  // Cancel sends the page's kept state back, cleaning up and the end apply its changes.
  m_tab->GetCameraCtrls()->CancelSelections();
  m_tab->GetCameraCtrls()->CleanUpSelections();
  EXPECT_EQ(MotionCalls(), (QStringList{QStringLiteral("motion:cancel"), QStringLiteral("motion:apply")}));
  // Destroying the tab applies the page's changes before the page is removed; the other way round
  // there would be nothing left to apply.
  m_tab.reset();
  EXPECT_EQ(MotionCalls(), (QStringList{QStringLiteral("motion:apply"), QStringLiteral("motion:remove")}));
}

TEST_F(MotionPanelTest, WithoutThePlugInThePanelWorksAndAsksNothingOfIt) {
  // An installation without the motion plug-in: the directory's catalogue without its row.
  QFile installed(QStringLiteral(ZT_ADMIN_DEVICE_DIR "/Private/GuiCatalogue.xml"));
  ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
  // Works by whole lines, so it depends on the catalogue having each plug-in on a line of its own;
  // the size check below makes sure that exactly one went.
  QStringList rows = QString::fromUtf8(installed.readAll()).split(QLatin1Char('\n'));
  const auto before = rows.size();
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [](const QString& row) { return row.contains(QLatin1String(kMotion)); }),
             rows.end());
  ASSERT_EQ(rows.size(), before - 1);
  zttest::TempDir dir("nomotion");
  QFile catalogue(QString::fromStdString(dir.Path("GuiCatalogue.xml")));
  ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly));
  catalogue.write(rows.join(QLatin1Char('\n')).toUtf8());
  catalogue.close();
  // Loads the factory a second time, over the catalogue of the base SetUp(). The next case's
  // SetUp() brings the full one back.
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(catalogue.fileName()));
  EXPECT_TRUE(CDataStore::Instance()->GetPluginNameForKey(QStringLiteral("MotionDetection")).isEmpty());
  COnlineCameraDeviceObj* gate = Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  Build();
  GuiTestHost::TakeEvents();
  Show(gate);
  Find<QSpinBox>("cameraNumber")->setValue(4);
  EXPECT_TRUE(m_tab->SaveDeviceProperties());
  const QStringList events = GuiTestHost::TakeEvents();
  EXPECT_TRUE(Matching(events, QStringLiteral("motion:")).isEmpty());
  // The panel's own attributes do not depend on the plug-in and have to be written without it as
  // well.
  EXPECT_EQ(Matching(events, QStringLiteral("dm:set uuid:gate ")).size(), 4) << "the four attributes";
  m_tab->GetCameraCtrls()->CancelSelections();
}

// Checks the order of the writes and the rule for the schedules: they are updated once, after both
// alarm times, and only if at least one time was stored with a new value. A refused pre-alarm
// alone brings no update, but together with a changed post-alarm it does.
TEST_F(MotionPanelTest, MotionAttributesFollowInTheirOrderAndChangedTimesUpdateTheSchedulesOnce) {
  COnlineCameraDeviceObj* gate = Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  Build();
  struct Case {
    const char* name;
    bool changed;
    int pre;
    int post;
    bool refusePre;
    bool schedules;
  } cases[] = {
      {"times unchanged", true, 10, 20, false, false},
      {"pre changed", true, 3725, 20, false, true},
      {"post changed", true, 10, 25, false, true},
      {"both changed", true, 3725, 25, false, true},
      {"pre refused", true, 3725, 20, true, false},
      {"pre refused, post changed", true, 3725, 25, true, true},
      {"nothing changed on the page", false, 3725, 25, false, false},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from 10 and 20 seconds again, since the row before may have stored other
    // times in the object.
    COnlineCameraDeviceObj::MotionAttributes stored;
    stored.preAlarmSeconds = 10;
    stored.postAlarmSeconds = 20;
    stored.showMotion = true;
    gate->SetMotionAttributes(stored);
    // Clearing also takes away the answer to "motion add" set in SetUp(), so it is given again.
    g_answers.clear();
    g_answers[QStringLiteral("motion add")] = 1;
    g_answers[QStringLiteral("motion changed")] = c.changed ? 1 : 0;
    g_answers[QStringLiteral("motion pre")] = c.pre;
    g_answers[QStringLiteral("motion post")] = c.post;
    g_answers[QStringLiteral("motion show")] = 1;
    g_answers[QStringLiteral("motion number")] = 7;
    g_answers[QStringLiteral("motion severity")] = 2;
    g_answers[QStringLiteral("motion comment")] = 3;
    g_answers[QStringLiteral("refuse PreAlarm")] = c.refusePre ? 1 : 0;
    Show(gate);
    // A new number in each row is the change that makes the panel save; the motion page's own
    // change is an answer of the fake and touches no widget.
    Find<QSpinBox>("cameraNumber")->setValue(++number);
    GuiTestHost::TakeEvents();
    EXPECT_TRUE(m_tab->SaveDeviceProperties());
    QStringList seen;
    // Leaves out the four attributes that are written at each save. Their names are matched with a
    // blank on both sides, so " Disabled " cannot match a part of a longer name.
    for (const QString& e : GuiTestHost::TakeEvents()) {
      if (e.startsWith(QLatin1String("schedules ")) ||
          (e.startsWith(QLatin1String("dm:set uuid:gate ")) && !e.contains(QLatin1String(" CameraNumber ")) &&
           !e.contains(QLatin1String(" CovertCamera ")) && !e.contains(QLatin1String(" Disabled ")) &&
           !e.contains(QLatin1String(" CameraType "))))
        seen.append(e);
    }
    QStringList expected;
    if (c.changed) {
      expected << QStringLiteral("dm:set uuid:gate Alarm_Comment comment 3")
               << QStringLiteral("dm:set uuid:gate DVR_ShowMotion 1");
      if (!c.refusePre) expected << QStringLiteral("dm:set uuid:gate PreAlarm %1").arg(c.pre);
      expected << QStringLiteral("dm:set uuid:gate PostAlarm %1").arg(c.post);
      // One request even when both times have changed, placed after PostAlarm so that both are
      // stored by then.
      if (c.schedules) expected << QStringLiteral("schedules uuid:gate 1");
      expected << QStringLiteral("dm:set uuid:gate AlarmNumber 7")
               << QStringLiteral("dm:set uuid:gate Alarm_Severity 2");
    }
    EXPECT_EQ(seen, expected);
    const COnlineCameraDeviceObj::MotionAttributes now = gate->GetMotionAttributes();
    // A write that is refused or not made leaves the 10 seconds in the object, so the object
    // agrees with what is stored.
    EXPECT_EQ(now.preAlarmSeconds, c.changed && !c.refusePre ? c.pre : 10)
        << "a refused write keeps the old value";
    EXPECT_EQ(now.alarmNumber, c.changed ? 7 : 0);
  }
}

// A tile that only counts what the panel switches.
class MotionTile : public IZtMediaWidget {
 public:
  // Does no counting and never deletes, since the case owns the tiles through unique_ptr; a
  // release that deleted would free them twice.
  RK_INT32 Release(RK_INT32 /*n*/) override { return 1; }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("MotionTile"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void SetShowMotion(bool show) override { switched.append(show); }
  QList<bool> switched;
};

// The panel has to go through all workspaces and not just the one in front, and switch the tiles
// that show this camera. It does so only when the stored flag changes, so the lists of calls show
// both missed tiles and needless calls.
TEST_F(MotionPanelTest, AChangedShowMotionFlagSwitchesEveryTileThatShowsTheCamera) {
  COnlineCameraDeviceObj* gate = Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  COnlineCameraDeviceObj* yard = Camera(QStringLiteral("uuid:yard"), QStringLiteral("Yard"), 6);
  CZtAutoRef<CMediaWorkspace> board(
      static_cast<CMediaWorkspace*>(CFactory::Instance()->GetPlugin("MediaWorkspace")), 0);
  ASSERT_EQ(board.IsEmpty(), 0);
  std::vector<std::unique_ptr<MotionTile>> tiles;
  // The tiles 0 to 3 show the gate, the yard, the gate and nothing.
  for (COnlineDeviceObj* shown :
       {static_cast<COnlineDeviceObj*>(gate), static_cast<COnlineDeviceObj*>(yard),
        static_cast<COnlineDeviceObj*>(gate), static_cast<COnlineDeviceObj*>(nullptr)}) {
    tiles.push_back(std::make_unique<MotionTile>());
    tiles.back()->SetDevice(shown);
  }
  // Two workspaces: the camera in each, another camera and an empty tile beside it.
  for (size_t w = 0; w < 2; ++w) {
    // Workspace 0 gets the tiles 0 and 1, workspace 1 the tiles 2 and 3, so the gate is once in
    // each. The null tile after them stands for an empty place that the walk has to pass over.
    auto* data = new CWorkspaceData;
    data->AppendTile(tiles[2 * w].get());
    data->AppendTile(tiles[2 * w + 1].get());
    data->AppendTile(nullptr);
    board->m_pWorkspaces.append(data);
  }
  Build();
  g_answers[QStringLiteral("motion changed")] = 1;
  // The flag starts as off, so the first save switches on, the second finds it on already and the
  // third switches off: two calls from three saves.
  for (bool show : {true, true, false}) {
    SCOPED_TRACE(show);
    g_answers[QStringLiteral("motion show")] = show ? 1 : 0;
    Show(gate);
    // Counts the number up so that there is a change to save in each round, also in the one where
    // the motion flag stays the same.
    Find<QSpinBox>("cameraNumber")->setValue(Find<QSpinBox>("cameraNumber")->value() + 1);
    EXPECT_TRUE(m_tab->SaveDeviceProperties());
    EXPECT_EQ(gate->GetMotionAttributes().showMotion, show);
  }
  // Switched when the flag changed only: on, (unchanged), off.
  EXPECT_EQ(tiles[0]->switched, (QList<bool>{true, false}));
  EXPECT_EQ(tiles[2]->switched, (QList<bool>{true, false}));
  EXPECT_TRUE(tiles[1]->switched.isEmpty()) << "another camera's tile";
  EXPECT_TRUE(tiles[3]->switched.isEmpty());
  m_tab.reset();
  // The workspaces hold plain pointers to tiles that end with this case, so they are taken off the
  // board before the tiles go; the tab, which walks them, has gone already.
  board->m_pWorkspaces.clear();
}

// The motion switch belongs to the configuration box, so its change is sent only when the user
// could have edited that box. The page's own changes are applied in any case, after the switch.
TEST_F(MotionPanelTest, ASwitchChangeAloneIsSentOnlyWithAnEditableConfigurationBox) {
  COnlineCameraDeviceObj* gate = Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), 5);
  Build();
  enum Box { kEditable, kDisabled, kHidden };
  struct Case {
    const char* name;
    bool modified;
    Box box;
    bool sent;
  } cases[] = {{"changed, editable", true, kEditable, true},
               {"changed, disabled", true, kDisabled, false},
               {"changed, hidden", true, kHidden, false},
               {"unchanged", false, kEditable, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(gate);
    auto* box = Find<QGroupBox>("cameraCfgBox2");
    if (c.box == kDisabled) box->setEnabled(false);
    if (c.box == kHidden) box->hide();
    g_answers[QStringLiteral("motion cb modified")] = c.modified ? 1 : 0;
    GuiTestHost::TakeEvents();
    // The camera cannot be reached: a send fails the save.
    EXPECT_EQ(m_tab->GetCameraCtrls()->SaveVideoDeviceProperties(gate), !c.sent);
    QStringList expected;
    if (c.sent) expected << QStringLiteral("motion:save cb uuid:gate");
    expected << QStringLiteral("motion:apply");
    EXPECT_EQ(MotionCalls(), expected);
    // The box is one widget for all rows, so what a row hid or disabled is undone before the next.
    box->show();
    box->setEnabled(true);
  }
}
}  // namespace

// The association dialog offers the online cameras that are not switched off, in the store's order.
class CameraAssocDlgTest : public RecorderCameraTabTest {
 protected:
  void SetUp() override {
    RecorderCameraTabTest::SetUp();
    if (IsSkipped()) return;
    m_parent = std::make_unique<QWidget>();
    // Of the four cameras the second is switched off and the third offline, so the dialog may
    // offer only Gate and Lobby, as rows 0 and 1.
    Camera(QStringLiteral("uuid:c1"), QStringLiteral("Gate"), 1);
    Camera(QStringLiteral("uuid:c2"), QStringLiteral("Dock"), 2)->SetDisabled(true);
    Camera(QStringLiteral("uuid:c3"), QStringLiteral("Yard"), 3)->SetState(OFFLINE);
    Camera(QStringLiteral("uuid:c4"), QStringLiteral("Lobby"), 4);
  }
  // Runs the dialog on `cameras`; `act` sees its list while it runs and ends it.
  bool Run(QStringList& cameras, const std::function<void(QDialog*, QTreeWidget*)>& act) {
    // Initialize() blocks until the dialog closes, so the steps are queued first and run inside
    // it. The references they capture stay good because this function does not return before then.
    GuiTestHost::Soon([&] {
      QDialog* d = m_dialog.Dialog();
      ASSERT_NE(d, nullptr);
      ASSERT_NE(m_dialog.List(), nullptr);
      m_rows.clear();
      for (int i = 0; i < m_dialog.List()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_dialog.List()->topLevelItem(i);
        // A checked row is noted with a "+", so one comparison covers which cameras are offered
        // and which are checked at the start.
        m_rows.append(row->text(0) + (row->checkState(0) == Qt::Checked ? QStringLiteral("+") : QString()));
      }
      act(d, m_dialog.List());
      // A step that neither accepts nor cancels would leave the dialog open and the case waiting;
      // it is cancelled here, which some cases use as their way of cancelling.
      if (d->isVisible()) d->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    return m_dialog.Initialize(m_parent.get(), cameras);
  }
  // Gives null when no device in the store has this UDN.
  static COnlineDeviceObj* FindCamera(const QString& udn) {
    CDataStore* store = CDataStore::Instance();
    for (int i = 0; i < static_cast<int>(store->m_onlineDeviceList.count()); ++i) {
      if (store->m_onlineDeviceList.at(i)->GetUDN() == udn) return store->m_onlineDeviceList.at(i);
    }
    return nullptr;
  }
  CDVRCameraAssocDlg m_dialog;
  std::unique_ptr<QWidget> m_parent;
  QStringList m_rows;
};

// The list passed in is both input and result. Of c3, c2 and c1 only c1 has a row and is checked;
// Lobby is checked by hand. OK rebuilds the list from the rows, so c2 and c3 drop out and the
// order becomes that of the store, c1 before c4.
TEST_F(CameraAssocDlgTest, OkKeepsTheCheckedOnlineEnabledCamerasInTheStoresOrder) {
  // Given back to front, with a switched-off and an offline camera among them.
  QStringList cameras{QStringLiteral("uuid:c3"), QStringLiteral("uuid:c2"), QStringLiteral("uuid:c1")};
  EXPECT_TRUE(Run(cameras, [](QDialog* d, QTreeWidget* list) {
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  }));
  EXPECT_EQ(m_rows, (QStringList{QStringLiteral("Gate+"), QStringLiteral("Lobby")}));
  EXPECT_EQ(cameras, (QStringList{QStringLiteral("uuid:c1"), QStringLiteral("uuid:c4")}));
  EXPECT_EQ(m_dialog.List()->topLevelItemCount(), 0) << "the rows are made again at each run";
}

TEST_F(CameraAssocDlgTest, CancelAndF4LeaveTheListAsItWasAndF3ActsAsOk) {
  const QStringList given{QStringLiteral("uuid:c3"), QStringLiteral("uuid:c1")};
  QStringList cameras = given;
  // Presses no button, so Run() cancels the dialog after the row was unchecked.
  EXPECT_FALSE(Run(
      cameras, [](QDialog*, QTreeWidget* list) { list->topLevelItem(0)->setCheckState(0, Qt::Unchecked); }));
  EXPECT_EQ(cameras, given);
  EXPECT_FALSE(Run(cameras, [this](QDialog*, QTreeWidget* list) {
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(m_dialog.handleF4Key(list));
  }));
  EXPECT_EQ(cameras, given);
  // Changes nothing and accepts by F3. The offline c3 has no row and so no check mark, which
  // leaves c1 alone; the cancelled runs before kept both.
  EXPECT_TRUE(Run(cameras, [this](QDialog*, QTreeWidget* list) { EXPECT_TRUE(m_dialog.handleF3Key(list)); }));
  EXPECT_EQ(cameras, QStringList{QStringLiteral("uuid:c1")}) << "the offline camera goes with OK";
}

TEST_F(CameraAssocDlgTest, SelectAllChecksAndClearsEveryRowAndNoCameraGivesAnEmptyList) {
  QStringList cameras;
  QStringList states;
  EXPECT_TRUE(Run(cameras, [&states](QDialog* d, QTreeWidget* list) {
    auto* all = d->findChild<QCheckBox*>(QStringLiteral("selectAllCheckBox"));
    // Counts the checked rows at the moment of the call, so the same helper serves after each
    // click.
    const auto checked = [list] {
      int n = 0;
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        n += list->topLevelItem(i)->checkState(0) == Qt::Checked;
      return QString::number(n);
    };
    // Three clicks check both rows, clear both and check both again. The states 2 and 0 are noted
    // in between, and OK then returns the two cameras.
    all->click();
    states.append(checked());
    all->click();
    states.append(checked());
    all->click();
    d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  }));
  EXPECT_EQ(states, (QStringList{QStringLiteral("2"), QStringLiteral("0")}));
  EXPECT_EQ(cameras, (QStringList{QStringLiteral("uuid:c1"), QStringLiteral("uuid:c4")}));
  for (const QString& udn : {QStringLiteral("uuid:c1"), QStringLiteral("uuid:c4")})
    FindCamera(udn)->SetState(OFFLINE);
  // With both cameras offline there is no row left. OK still counts as accepted and gives an empty
  // list, so a caller can tell it from a cancel by the result alone.
  EXPECT_TRUE(Run(cameras, [](QDialog* d, QTreeWidget*) {
    d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  }));
  EXPECT_TRUE(m_rows.isEmpty());
  EXPECT_TRUE(cameras.isEmpty());
}

TEST_F(CameraAssocDlgTest, TheKeyLightsAreOkCancelAndEnterOnceTheDialogHasItsKeyboard) {
  EXPECT_FALSE(m_dialog.setKeyboardLightsOnEnter()) << "no keyboard before the first run";
  QStringList cameras;
  // Run only for its side effect: the dialog gets hold of the keyboard during its first run and
  // keeps it afterwards, so the lights can be set with the dialog closed.
  Run(cameras, [](QDialog*, QTreeWidget*) {});
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(m_dialog.setKeyboardLightsOnEnter());
  // The template comes first, the single lights follow, and Apply ends the sequence; the list is
  // compared in full, so a further light or another order would fail.
  EXPECT_EQ(
      Matching(GuiTestHost::TakeEvents(), QStringLiteral("hid:")),
      (QStringList{QStringLiteral("hid:ApplyLightTemplate 14"), QStringLiteral("hid:SetLightOn 1000005 7"),
                   QStringLiteral("hid:SetLightOn 1000032 2"), QStringLiteral("hid:SetLightOn 1000033 1"),
                   QStringLiteral("hid:Apply")}));
}
