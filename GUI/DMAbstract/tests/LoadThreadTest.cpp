// LoadThreadTest.cpp: the load thread restores the saved device list into the online list, reports
// its progress to the main window and ends every run with the devices-loaded flag set.
#include "DMAbstract.h"
#include "DMLite.h"
#include "DeviceExpiry.h"
#include "DeviceLoadThread.h"
#include "Fixtures/StatusBarRecorder.h"
#include "Fixtures/WorkDir.h"
#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/Utility.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrConfig.h"
#include "System/ZtTrans.h"
#include "System/ZtViewService.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Gives the store one known type, whose class attribute names the relay class. The type here has
// no version, while kType below ends in ":1" as a device reports it.
const char kTypes[] = R"(<DeviceTypes>
  <device type="urn:t:device:Relay" class="COnlineRelayDeviceObj" file="Relay.xml" name="Relay"
          onlineBM="r_on" offlineBM="r_off" onlineTN="r_on_tn" offlineTN="r_off_tn"/>
</DeviceTypes>)";
// The texts that Progress() expects in the status bar come from here, so a change to either one
// must be made in both places.
const char kTranslations[] = R"(<Resources><Labels>
  <LOADING_DEVICES text="Loading devices"/><LOADING_DEVICES_ERROR text="Devices not loaded"/>
</Labels></Resources>)";
const QString kType = QStringLiteral("urn:t:device:Relay:1");
// Relative to the working directory, which the base fixture has moved into the temporary one. The
// "alice" part must match the user name given in SetUp(), or SaveList() reads back a file that was
// not written.
const QString kPath = QStringLiteral("Packages/UserConfigs/alice/DevicesOnline.dat");

// The session store's device-list notices.
class ListView : public IZtViewServiceBase {
 public:
  // Notices in order of arrival. Tests compare the whole list, so a notice too many fails them
  // just as a missing one does.
  QStringList seen;
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*removed*/) override {}
  void DeviceModified(COnlineDeviceObj* d, ZT_MODIFIED_STATE /*how*/) override {
    seen << QStringLiteral("modified ") + d->GetUdn();
  }
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override { seen << QStringLiteral("list %1").arg(type); }
};

// A typical case runs SaveList() to get a file and an empty online list, puts in what the load
// should meet, calls LoadAndWait() and then compares the list, the status bar, the view's notices
// and the sequence number. The facade, the store and the factory are shared singletons, so the
// fixture undoes its registrations itself.
class LoadThreadTest : public WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    // A skip in the base SetUp() returns from that function alone, so it has to be asked for here.
    // The pointers below then stay null, which TearDown() allows for.
    if (IsSkipped()) return;
    Write("DeviceTypes.xml", kTypes);
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral("DeviceTypes.xml")));
    Write("Translations/Resources_en.xml", kTranslations);
    CZtTrans::Instance()->Flush();
    // Writing this placeholder creates Packages/UserConfigs. A save makes just the last directory
    // level, here "alice", and writes nothing if the level above is missing.
    Write("Packages/UserConfigs/.keep", "");
    CDataStore::Instance()->GetPreferences()->SetUserName(QStringLiteral("alice"));
    CUtility::SetRunningFlag();
    m_dm = CDMAbstract::Instance();
    m_lite = m_dm->GetDMLite();
    m_bar = static_cast<IStatusBarRecorder*>(CFactory::Instance()->GetPlugin("MainWindow"));
    ASSERT_NE(m_bar, nullptr);
    // The store is given the address of a member, so TearDown() has to take it out again before
    // the fixture is destroyed.
    CDataStore::Instance()->AddDeviceView(&m_view);
  }
  void TearDown() override {
    // The load is stopped first, so that no thread still adds devices while the list is emptied.
    // The status bar is given back before the base class unloads the plug-ins.
    if (m_lite != nullptr) m_lite->Stop();
    CDataStore::Instance()->RemoveDeviceView(&m_view);
    ClearList();
    if (m_bar != nullptr) m_bar->Release(-1);
    WorkDirTest::TearDown();
  }
  static void ClearList() {
    // Takes the first device until none is left, so no iterator has to survive a removal. The
    // posted events are run afterwards so that none of them reaches the next step of a case.
    CDataStore* store = CDataStore::Instance();
    while (!store->m_onlineDeviceList.isEmpty()) store->RemoveOnlineDevice(store->m_onlineDeviceList.first());
    GuiTestHost::RunPostedEvents();
  }
  static COnlineDeviceObj* List(COnlineDeviceObj* d, const char* name) {
    // Gives the device what the cases look for later, its type, name and online state, then puts
    // it at the end of the list. The pointer is returned so that a caller can set more on it.
    d->AddAttribute(QStringLiteral("SYS_UpnpDeviceType"), kType);
    d->AddAttribute(QStringLiteral("Name"), QLatin1String(name));
    d->SetState(ONLINE);
    CDataStore::Instance()->AddOnlineDevice(1, d);
    return d;
  }
  // Saves a root relay with an embedded device and a third device through the store's writer,
  // then empties the online list; `extra` more devices follow them.
  QByteArray SaveList(quint32 seqNum, quint32 permSeqNum, int extra = 0) {
    List(new COnlineRelayDeviceObj(QStringLiteral("uuid:root"), QString(), {},
                                   {{QStringLiteral("urn:svc:Relay:1"), QStringLiteral("relay")}}),
         "root")
        ->SetURLBase(QStringLiteral("http://10.0.0.2/"));
    List(new COnlineDeviceObj(QStringLiteral("uuid:kid"), QStringLiteral("uuid:root"), {},
                              {{QStringLiteral("urn:svc:Io:1"), QStringLiteral("io")}}),
         "kid");
    List(new COnlineDeviceObj(QStringLiteral("uuid:third"), QString(), {}, {}), "third");
    // The total is 3 + extra: the default gives three records, and 3000 extra ones give the 3003
    // that the stop case counts on.
    for (int i = 0; i < extra; ++i)
      List(new COnlineDeviceObj(QStringLiteral("uuid:x%1").arg(i), QString(), {}, {}), "extra");
    // Both numbers go into the file's header, so they are set before the save.
    m_dm->SetSMSeqNum(seqNum);
    m_dm->SetSMPermSeqNum(permSeqNum);
    // A save does nothing until the devices count as loaded, so the flag is raised for this one
    // call. It must be down again afterwards, because LoadAndWait() takes a raised flag for the
    // end of the load.
    m_lite->SetDevicesLoadedFlag(true);
    m_lite->SaveDevicesOnlineToFile();
    m_lite->SetDevicesLoadedFlag(false);
    ClearList();
    return Read(kPath);
  }
  // Starts the load and waits, bounded, for its end.
  void LoadAndWait() {
    m_lite->LoadDevicesOnline();
    QElapsedTimer timer;
    timer.start();
    // Polls every 5 ms for at most 60 s, so a load that hangs fails the case instead of blocking
    // the run.
    while (!m_lite->GetDevicesLoadedFlag() && timer.elapsed() < 60000)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(m_lite->GetDevicesLoadedFlag()) << "the load did not end";
    // Stopping comes after the flag was seen and so does not cut the load short. The events are
    // then run so that notices posted to this thread are recorded before the caller compares them.
    m_lite->Stop();
    GuiTestHost::RunPostedEvents();
  }
  static int Count() {
    // The stop case counts while the load thread is still adding devices, hence the lock.
    ZtOnlineListLocker lock(CDataStore::Instance()->GetOnlineListMutex());
    return CDataStore::Instance()->m_onlineDeviceList.count();
  }
  static QStringList Udns() {
    QStringList out;
    // Walks the list without its lock, so it is meant for times when no load is running. The
    // callers here use it before a load or after LoadAndWait().
    CDataStore::OnlineIterator it(CDataStore::Instance()->m_onlineDeviceList);
    for (COnlineDeviceObj* d = it.toFirst(); d != nullptr; d = ++it) out << d->GetUdn();
    return out;
  }
  // Builds the expected recording: an opening entry with the total, one entry per restored record,
  // the failure text if the load failed, and the closing entry. Progress(3, 2, true) gives five
  // entries: "Loading devices|3|1|0", twice "Loading devices|0|1|0", "Devices not loaded|0|1|0"
  // and "|0|0|1".
  static QStringList Progress(int total, int steps, bool failed) {
    QStringList out{QStringLiteral("Loading devices|%1|1|0").arg(total)};
    for (int i = 0; i < steps; ++i) out << QStringLiteral("Loading devices|0|1|0");
    if (failed) out << QStringLiteral("Devices not loaded|0|1|0");
    out << QStringLiteral("|0|0|1");
    return out;
  }

  CDMAbstract* m_dm = nullptr;
  CDMLite* m_lite = nullptr;
  IStatusBarRecorder* m_bar = nullptr;
  ListView m_view;
};

TEST_F(LoadThreadTest, LoadedDevicesExpireAfterTheRenewalIntervalOfTheConsolesSettings) {
  // The console's own framework settings, as the UPnP configuration agent reads them.
  ASSERT_EQ(::mkdir("Private", 0700), 0);
  auto* record = new VarnoConfig();
  record->SetRenewInterval(900);
  // Read back from the record instead of repeating 900, so the expectation follows whatever value
  // the setter really kept.
  const unsigned renewal = record->GetRenewInterval();
  auto* file = new ZentorrConfig();
  ASSERT_EQ(file->SetConfiguration("Varno", record, "Private/Config.xml"), 1);
  file->Release(-1);
  record->Release(-1);
  // Were the two intervals equal, the cases below could not tell the configured value from the
  // default.
  ASSERT_NE(renewal, static_cast<unsigned>(CDeviceLoadThread::kDefaultRenewalInterval));
  // The real agent reads the settings; a plug-in of its name that is not the agent is taken as
  // missing, and the default holds.
  QString catalogue = QString::fromUtf8(Read(QStringLiteral(ZT_DM_CATALOGUE)));
  // A replacement that matches nothing would leave the catalogue as it was, and the second case
  // would then quietly run with the real agent.
  ASSERT_TRUE(catalogue.contains(QStringLiteral("library=\"libUpnpConfigGuiAgent.so\"")));
  catalogue.replace(QStringLiteral("library=\"libUpnpConfigGuiAgent.so\""),
                    QStringLiteral("library=\"libDMNotUpnpCfgAg.so\""));
  Write("Private/NotTheAgent.xml", catalogue.toUtf8());
  const struct {
    const char* catalogue;
    int expected;
  } kCases[] = {{ZT_DM_CATALOGUE, static_cast<int>(renewal)},
                {"Private/NotTheAgent.xml", CDeviceLoadThread::kDefaultRenewalInterval}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.catalogue);
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QString::fromUtf8(c.catalogue)));
    SaveList(77, 0);
    // Taken before the load, so the measured distance includes the time the load itself took and
    // can only come out longer than the interval, apart from rounding.
    const QTime before = QTime::currentTime();
    LoadAndWait();
    COnlineDeviceObj* root = CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:root"));
    ASSERT_NE(root, nullptr);
    // The division turns milliseconds into whole seconds and drops the fraction, so 899.9 s reads
    // as 899. With an interval of 900 the accepted range is 895 to 960; the upper margin equals
    // the longest wait in LoadAndWait().
    const int ahead = ZtExpiry::Distance(before, root->GetExpiration()) / 1000;
    EXPECT_GE(ahead, c.expected - 5);
    EXPECT_LE(ahead, c.expected + 60);
    ClearList();
    // The agent lives on in the factory: the next catalogue's is met only once it is given back,
    // with the status bar, which is taken again.
    m_bar->Release(-1);
    m_bar = nullptr;
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    m_bar = static_cast<IStatusBarRecorder*>(CFactory::Instance()->GetPlugin("MainWindow"));
    ASSERT_NE(m_bar, nullptr);
  }
}

TEST_F(LoadThreadTest, RestoresEveryRecordWithItsMapsAndHandsTheSequenceNumberToTheFacade) {
  SaveList(77, 0);
  // The list has to be empty here, or the devices found after the load would not prove that they
  // came from the file.
  ASSERT_TRUE(Udns().isEmpty());
  const QTime before = QTime::currentTime();
  LoadAndWait();
  // Records come back in the order in which they were saved, so the embedded device follows its
  // parent.
  EXPECT_EQ(Udns(), QStringList({QStringLiteral("uuid:root"), QStringLiteral("uuid:kid"),
                                 QStringLiteral("uuid:third")}));
  CDataStore* store = CDataStore::Instance();
  COnlineDeviceObj* root = store->FindOnlineDevice(QStringLiteral("uuid:root"));
  ASSERT_NE(root, nullptr);
  // The saved class name decides which object is created, so the relay comes back as a relay and
  // not as the base class.
  EXPECT_EQ(root->GetClassName(), QStringLiteral("COnlineRelayDeviceObj"));
  EXPECT_EQ(root->GetAttribute(QStringLiteral("Name")), QStringLiteral("root"));
  EXPECT_EQ(root->GetServices(), ZtStringMap({{QStringLiteral("urn:svc:Relay:1"), QStringLiteral("relay")}}));
  EXPECT_EQ(root->GetURLBase(), QStringLiteral("http://10.0.0.2/"));
  EXPECT_FALSE(root->GetConfigRead());
  // Loaded devices expire the renewal interval after they were read, across midnight too.
  const int ahead = ZtExpiry::Distance(before, root->GetExpiration()) / 1000;
  EXPECT_GE(ahead, CDeviceLoadThread::kDefaultRenewalInterval - 5);
  EXPECT_LE(ahead, CDeviceLoadThread::kDefaultRenewalInterval + 60);
  COnlineDeviceObj* kid = store->FindOnlineDevice(QStringLiteral("uuid:kid"));
  ASSERT_NE(kid, nullptr);
  EXPECT_EQ(kid->GetParentUdn(), QStringLiteral("uuid:root"));
  EXPECT_EQ(kid->GetServices(), ZtStringMap({{QStringLiteral("urn:svc:Io:1"), QStringLiteral("io")}}));

  // Three records counted in the header and three restored: one opening entry, three steps and the
  // closing one, without a failure text.
  EXPECT_EQ(m_bar->Seen(), Progress(3, 3, false));
  // Newly added devices cause no "modified" notice. The view hears of the load once, at its end.
  EXPECT_EQ(m_view.seen, QStringList{QStringLiteral("list 0")});
  EXPECT_EQ(m_dm->GetSMSeqNum(), 77U);
  EXPECT_EQ(m_dm->GetSMPermSeqNum(), 0U);
  EXPECT_EQ(store->GetStreamVersion(), COnlineDeviceObj::kStreamVersion);
}

TEST_F(LoadThreadTest, AKnownDeviceTakesTheLoadedAttributesAndKeepsItsServicesAndLocation) {
  SaveList(5, 0);
  // Same UDN as the first saved record but another name, service and address, so each assertion
  // below shows which side won. The offline state lets the change to ONLINE be seen.
  auto* listed = new COnlineRelayDeviceObj(QStringLiteral("uuid:root"), QString(),
                                           {{QStringLiteral("Name"), QStringLiteral("heard")}},
                                           {{QStringLiteral("urn:svc:Own:1"), QStringLiteral("own")}});
  listed->SetURLBase(QStringLiteral("http://10.0.0.9/desc/"));
  listed->SetState(OFFLINE);
  CDataStore::Instance()->AddOnlineDevice(1, listed);
  LoadAndWait();
  EXPECT_EQ(Udns(), QStringList({QStringLiteral("uuid:root"), QStringLiteral("uuid:kid"),
                                 QStringLiteral("uuid:third")}))
      << "the loaded copy of a known device is discarded";
  // Comparing pointers shows that the object already in the list was updated in place. Whoever
  // holds a pointer to it keeps a valid one.
  EXPECT_EQ(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:root")), listed);
  EXPECT_EQ(listed->GetAttribute(QStringLiteral("Name")), QStringLiteral("root"));
  EXPECT_EQ(listed->GetAttribute(QStringLiteral("SYS_UpnpDevDescUrl")),
            QStringLiteral("http://10.0.0.9/desc/"));
  EXPECT_EQ(listed->GetServices(), ZtStringMap({{QStringLiteral("urn:svc:Own:1"), QStringLiteral("own")}}));
  EXPECT_EQ(listed->GetState(), ONLINE);
  // The known device is announced as modified, the two new ones are not, and the list notice comes
  // last.
  EXPECT_EQ(m_view.seen, QStringList({QStringLiteral("modified uuid:root"), QStringLiteral("list 0")}));
  EXPECT_EQ(m_dm->GetSMSeqNum(), 5U);
}

QByteArray Utf16(const char* text) {
  QByteArray out;
  // A QDataStream writes the characters of a QString as big-endian 16-bit units, so an ASCII
  // character becomes a zero byte and itself: "8" gives 00 38.
  for (const char* c = text; *c != '\0'; ++c) out.append('\0').append(*c);
  return out;
}

// Replaces the UTF-16 text `from` of the file by `to` (of the same length).
QByteArray Patched(QByteArray bytes, const char* from, const char* to) {
  const int at = static_cast<int>(bytes.indexOf(Utf16(from)));
  // Text of the same length keeps the string's length prefix and the offsets behind it right. If
  // the text is not found, the bytes are returned unchanged.
  if (at >= 0) bytes.replace(at, static_cast<int>(Utf16(to).size()), Utf16(to));
  return bytes;
}

// The first record's device block with a byte length beyond any block.
QByteArray OverlongBlock(QByteArray bytes) {
  const QByteArray name = Utf16("COnlineRelayDeviceObj");
  // The block begins right after the class name: four bytes of version, then four of length, which
  // become 0xFFFFFFFF. The name has to be in the bytes, since a failed search gives -1 and a wrong
  // position.
  const int block = static_cast<int>(bytes.indexOf(name) + name.size());
  bytes.replace(block + 4, 4, QByteArray(4, '\xff'));  // after the block's version
  return bytes;
}

// One row of the table below per case, so that each load runs in a process of its own.
class LoadThreadFileTest : public LoadThreadTest, public ::testing::WithParamInterface<int> {};
// Stands outside the test because the instantiation below needs the count as well. The
// static_assert in the test ties it to the table.
constexpr int kFileCases = 9;

TEST_P(LoadThreadFileTest, EveryFileThatCannotBeLoadedWholeStillEndsWithTheFlagSetAndNothingHalfAdded) {
  const QByteArray good = SaveList(9, 0);
  // Two 4-byte numbers fill bytes 0 to 7 and the version's length prefix 8 to 11, so its one
  // character is at 12 and 13. The count follows in the same form, with its prefix at 14 to 17 and
  // its digit at 19. The byte edits below rely on these offsets.
  ASSERT_EQ(good.mid(12, 2), QByteArray("\0"
                                        "8",
                                        2))
      << "version text where the header puts it";
  QByteArray wrongVersion = good;
  wrongVersion[13] = '7';
  QByteArray moreCounted = good;
  // The count is text, so the digit is changed from '3' to '4' while the file still holds three
  // records.
  moreCounted[19] = '4';
  QByteArray permission = good;
  // Byte 7 is the lowest byte of the big-endian permission number, which thus becomes 3 instead of
  // 0.
  permission[7] = '\3';
  // The last column tells how far a load got. It stays 41 where no list was opened (no file, or a
  // refused user name) and is 0 once a file was opened but not restored. A refused header leaves
  // the status bar untouched; a bad record leaves those before it in the list.
  const struct {
    const char* name;
    const char* user;
    QByteArray bytes;  // "<missing>": no file
    QStringList udns;
    QStringList bar;
    quint32 seqNum;
  } kCases[] = {
      {"no saved list", "alice", QByteArray("<missing>"), {}, {}, 41},
      {"empty", "alice", QByteArray(), {}, Progress(0, 0, false), 0},
      {"version 7", "alice", wrongVersion, {}, {}, 0},
      {"permission number without a system manager", "alice", permission, {}, {}, 0},
      {"truncated in its last record", "alice", good.left(good.size() - 3),
       QStringList({QStringLiteral("uuid:root"), QStringLiteral("uuid:kid")}), Progress(3, 2, true), 0},
      {"header counts one more", "alice", moreCounted,
       QStringList({QStringLiteral("uuid:root"), QStringLiteral("uuid:kid"), QStringLiteral("uuid:third")}),
       Progress(4, 3, true), 0},
      {"unknown class in the first record",
       "alice",
       Patched(good, "COnlineRelayDeviceObj", "COnlineXelayDeviceObj"),
       {},
       Progress(3, 0, true),
       0},
      {"damaged device block", "alice", OverlongBlock(good), {}, Progress(3, 0, true), 0},
      {"user name that is not bare", "../evil", good, {}, {}, 41},
  };
  static_assert(sizeof(kCases) / sizeof(kCases[0]) == kFileCases, "one case per row");
  const auto& c = kCases[GetParam()];
  SCOPED_TRACE(c.name);
  // SaveList() above has just written a good list for alice; left in place, it would be loaded in
  // the row that wants no file.
  QFile::remove(kPath);
  QDir(QStringLiteral("Packages/evil")).removeRecursively();
  if (c.bytes != "<missing>") {
    // For "../evil" this path resolves to Packages/evil/DevicesOnline.dat and holds a good list. A
    // load that followed the name would find three devices, so the empty result shows that it was
    // refused.
    Write(QStringLiteral("Packages/UserConfigs/%1/DevicesOnline.dat")
              .arg(QLatin1String(c.user))
              .toUtf8()
              .constData(),
          c.bytes);
  }
  CDataStore::Instance()->GetPreferences()->SetUserName(QLatin1String(c.user));
  // 41 differs both from the 9 in the saved header and from the 0 of a failed load, so the three
  // outcomes can be told apart.
  m_dm->SetSMSeqNum(41);
  m_bar->Clear();
  m_view.seen.clear();
  LoadAndWait();
  EXPECT_EQ(Udns(), c.udns);
  EXPECT_EQ(m_bar->Seen(), c.bar);
  EXPECT_EQ(m_view.seen, QStringList{QStringLiteral("list 0")});
  EXPECT_EQ(m_dm->GetSMSeqNum(), c.seqNum);
  EXPECT_EQ(CDataStore::Instance()->GetStreamVersion(), COnlineDeviceObj::kStreamVersion);
}
INSTANTIATE_TEST_SUITE_P(Files, LoadThreadFileTest, ::testing::Range(0, kFileCases));

TEST_F(LoadThreadTest, StopDuringTheLoadEndsItPromptlyAsAFailure) {
  SaveList(3, 0, 3000);
  m_lite->LoadDevicesOnline();
  QElapsedTimer timer;
  timer.start();
  while (Count() < 2 && timer.elapsed() < 60000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // With two records in, the load is known to be under way, so the stop below meets it in the
  // middle.
  ASSERT_GE(Count(), 2);
  timer.restart();
  m_lite->Stop();
  EXPECT_LT(timer.elapsed(), 20000) << "one record, not the whole list";
  // Checked without waiting: once Stop() returns, the run has already ended and set the flag.
  EXPECT_TRUE(m_lite->GetDevicesLoadedFlag());
  const int loaded = Count();
  EXPECT_LT(loaded, 3003);
  GuiTestHost::RunPostedEvents();
  // One step was reported for each device that reached the list, whatever number the stop happened
  // to allow.
  EXPECT_EQ(m_bar->Seen(), Progress(3003, loaded, true));
  // The header held 3, but the number is not taken over from a load that was cut short.
  EXPECT_EQ(m_dm->GetSMSeqNum(), 0U);
  EXPECT_EQ(m_view.seen, QStringList{QStringLiteral("list 0")});
}

// The engine's test script makes every translation throw. It is read once, at its first use: it
// is in place before anything starts; each case is a process of its own.
class LoadThreadThrowTest : public LoadThreadTest {
 protected:
  void SetUp() override {
    // The temporary directory is a member and exists before SetUp() runs, so the script can be
    // written ahead of the base fixture's start.
    Write("script", "throw-on-translate\n");
    const std::string script = m_dir.Path("script");
    ASSERT_EQ(chmod(script.c_str(), 0600), 0);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the case starts any thread
    setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
    LoadThreadTest::SetUp();
  }
};

TEST_F(LoadThreadThrowTest, AFrameworkExceptionDuringTheLoadIsLoggedAndFailsIt) {
  SaveList(8, 0);
  LoadAndWait();
  EXPECT_TRUE(Udns().isEmpty());
  // The opening entry is absent because translating its text threw. The failure's own text cannot
  // be translated either, so it is shown empty, and the closing entry still follows.
  EXPECT_EQ(m_bar->Seen(), QStringList({QStringLiteral("|0|1|0"), QStringLiteral("|0|0|1")}));
  EXPECT_EQ(m_view.seen, QStringList{QStringLiteral("list 0")});
  EXPECT_EQ(m_dm->GetSMSeqNum(), 0U);
  EXPECT_EQ(CDataStore::Instance()->GetStreamVersion(), COnlineDeviceObj::kStreamVersion);
  // Once for the load, once for the failure's own text.
  EXPECT_EQ(CMsgLogger::Instance()->Ring().join(QLatin1Char('\n')).count(QStringLiteral("ZtTrans")), 2)
      << CMsgLogger::Instance()->Ring().join(QLatin1Char('\n')).toStdString();
}

TEST_F(LoadThreadTest, WithTheSystemManagerEveryRecordIsAddedWithoutALookUp) {
  // No control point in this catalogue: the system manager is recorded but cannot be bound, so
  // its permission number reads 0.
  QString catalogue = QString::fromUtf8(Read(QStringLiteral(ZT_DM_CATALOGUE)));
  // Removes the one-line plug-in entries whose name is not MainWindow. The main window has to
  // stay, since the fixture's status bar comes from it.
  catalogue.remove(QRegularExpression(QStringLiteral("  <Plugin name=\"(?!MainWindow\")[^\n]*\n")));
  Write("Private/LoadCatalogue.xml", catalogue.toUtf8());
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral("Private/LoadCatalogue.xml")));
  SaveList(12, 0);
  // The mode and the UDN are both set before availability is checked, and after the save, so that
  // just the load runs with a system manager.
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMIFAVAILABLE);
  m_dm->SetDmUDN(QStringLiteral("uuid:sm"));
  ASSERT_TRUE(m_dm->DMIsAvailable());
  // The registry's list came first.
  auto* listed = new COnlineRelayDeviceObj(QStringLiteral("uuid:root"), QString(),
                                           {{QStringLiteral("Name"), QStringLiteral("registry")}}, {});
  CDataStore::Instance()->AddOnlineDevice(1, listed);
  LoadAndWait();
  // The same UDN appears twice, the registry's device first and the loaded one behind it. Without
  // a system manager the record would have been merged into the listed device.
  EXPECT_EQ(Udns(), QStringList({QStringLiteral("uuid:root"), QStringLiteral("uuid:root"),
                                 QStringLiteral("uuid:kid"), QStringLiteral("uuid:third")}));
  EXPECT_EQ(listed->GetAttribute(QStringLiteral("Name")), QStringLiteral("registry"));
  EXPECT_EQ(m_dm->GetSMSeqNum(), 12U);
  // The facade and the store outlive the fixture's own members, so the mode and the UDN are put
  // back before the common TearDown() runs.
  m_dm->Stop();
  m_dm->SetDmUDN(QString());
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
}

}  // namespace
