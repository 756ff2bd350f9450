// ThreadsTest.cpp: the registry thread takes advertised devices online from their descriptions
// and offline on their bye-byes; the health thread takes lapsed devices offline.
#include "DMAbstract.h"
#include "DeviceExpiry.h"
#include "DeviceHealthThread.h"
#include "RegistryThread.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/Utility.h"
#include "ZtTesting/HttpResponder.h"
#include "ZtTesting/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Enc names no class and Relay names one, so the class name checked on the embedded device shows
// that its own table entry was used.
const char kTypes[] = R"(<DeviceTypes>
  <device type="urn:t:device:Enc" class="" file="Enc.xml" name="Enc"
          onlineBM="e_on" offlineBM="e_off" onlineTN="e_on_tn" offlineTN="e_off_tn"/>
  <device type="urn:t:device:Relay" class="COnlineRelayDeviceObj" file="Relay.xml" name="Relay"
          onlineBM="r_on" offlineBM="r_off" onlineTN="r_on_tn" offlineTN="r_off_tn"/>
</DeviceTypes>)";

// A root device with an embedded relay, as a device serves it.
QString Description(const char* extra = "") {
  // extra is inserted as it is between the serial number and the service list, so it has to
  // consist of complete elements. The relay carries nothing but a type and a UDN.
  return QStringLiteral(
             "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
             "<deviceType>urn:t:device:Enc:1</deviceType><UDN>uuid:enc</UDN><modelName>E1</modelName>"
             "<serialNumber>S-9</serialNumber>%1"
             "<serviceList><service><serviceType>urn:t:service:Video:1</serviceType>"
             "<serviceId>urn:t:serviceId:Video</serviceId></service></serviceList>"
             "<deviceList><device><deviceType>urn:t:device:Relay:1</deviceType><UDN>uuid:relay</UDN>"
             "</device></deviceList></device></root>\n")
      .arg(QLatin1String(extra));
}

// The registry thread with descriptions served from memory.
class ServedRegistryThread : public CRegistryThread {
 public:
  using CRegistryThread::CRegistryThread;
  // Descriptions by location. The map has no lock of its own, so it has to be filled before the
  // thread is started.
  QMap<QString, QString> served;
  // Atomic because the fetch may run on the registry thread while the test reads the count.
  std::atomic<int> fetched{0};

 protected:
  // Only the fetch is replaced; the rest of the work on a notice is that of the base class. The
  // count rises even for a location with no entry, where the null string returned stands for a
  // failed fetch.
  QString FetchDescription(const QString& location) override {
    ++fetched;
    return served.value(location);
  }
};

// Fixture in which Notice plays the part of discovery: it puts entries into the map that the
// registry thread works off. Both sides share m_map under m_mutex.
class DeviceThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_DM_CATALOGUE)));
    const QString path = QString::fromStdString(m_dir.Path()) + QStringLiteral("/DeviceTypes.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kTypes);
    file.close();
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(path));
    // Set again for each test because the last one switches to the loading state, in which a
    // started registry thread does no work.
    CUtility::SetRunningFlag();
  }
  void TearDown() override {
    CDataStore* store = CDataStore::Instance();
    // The store outlives the test, so devices left listed would be found by the next one, for
    // example an enc that is already online.
    for (const char* udn : {"uuid:enc", "uuid:relay", "uuid:null", "uuid:ahead", "uuid:root", "uuid:kid"})
      store->RemoveDeviceFromList(QLatin1String(udn));
    // The health test changes both the manager's UDN and the mode. Resetting them here also covers
    // a test that ends early on a failed ASSERT.
    CDMAbstract::Instance()->SetDmUDN(QString());
    store->m_nDMMode.store(DM_FLAG_DMLITE);
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  void Notice(const char* udn, const QString& location, const QTime& expiration, bool online) {
    DeviceProperties p;
    p.deviceType = QStringLiteral("Enc");
    p.deviceLocation = location;
    p.deviceExpiration = expiration;
    p.deviceOnline = online;
    // The properties are complete before the lock is taken, so a running thread never sees a
    // half-filled entry and the lock is held only for the insertion.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_map.insert(QLatin1String(udn), p);
  }
  static COnlineDeviceObj* Find(const char* udn) {
    return CDataStore::Instance()->FindOnlineDevice(QLatin1String(udn));
  }
  // A UDN without an object reads as DS_DELETED, so comparisons and polling loops need no null
  // check of their own.
  static DEVICE_STATES State(const char* udn) {
    COnlineDeviceObj* d = Find(udn);
    return d != nullptr ? d->GetState() : DS_DELETED;
  }
  // State and expiration are set before the object is handed to the store, so it is never listed
  // half set up. The returned pointer is for looking only; an empty parent makes a root device.
  static COnlineDeviceObj* List(const char* udn, const char* parent, const QTime& expiration) {
    auto* d = new COnlineDeviceObj(QLatin1String(udn), QLatin1String(parent), {}, {});
    d->SetState(ONLINE);
    d->SetExpiration(expiration);
    CDataStore::Instance()->AddOnlineDevice(1, d);
    return d;
  }

  zttest::TempDir m_dir{"dmthreads"};
  // The threads are locals of the test bodies and hold pointers to this map and the mutex, so they
  // are gone before these members are destroyed.
  mapDeviceMap m_map;
  std::mutex m_mutex;
};

TEST(DeviceExpiryTest, ExpirationsCompareAcrossMidnightWithinHalfADay) {
  const QTime noon(12, 0);
  // A QTime has no date, so the shorter way round the clock decides. 00:10 seen from 23:50 is 20
  // minutes ahead and not expired. 00:00:00.001 seen from 12:00 lies 43,199,999 ms back and is
  // expired; one millisecond later the distance is 43,200,000 ms, exactly half a day, and counts
  // as ahead.
  const struct {
    QTime expiration;
    QTime now;
    bool expired;
  } kExpired[] = {
      {QTime(), noon, false},                          // never set
      {ZtExpiry::Marker(), QTime(23, 0), true},        // taken offline already
      {QTime(11, 59, 59, 999), noon, true},            // just passed
      {noon, noon, true},                              // due now
      {QTime(12, 0, 0, 1), noon, false},               // still ahead
      {QTime(0, 10), QTime(23, 50), false},            // after the next midnight
      {QTime(23, 50), QTime(0, 10), true},             // before the last one
      {QTime(0, 0, 0, 1), QTime(12, 0, 0, 0), true},   // 12 h less 1 ms ago
      {QTime(0, 0, 0, 1), QTime(12, 0, 0, 1), false},  // 12 h ago: taken as ahead
  };
  for (const auto& c : kExpired) {
    SCOPED_TRACE(c.expiration.toString(QStringLiteral("hh:mm:ss.zzz")).toStdString() + " at " +
                 c.now.toString(QStringLiteral("hh:mm:ss.zzz")).toStdString());
    EXPECT_EQ(ZtExpiry::IsExpired(c.expiration, c.now), c.expired);
  }
  // A valid candidate beats both a null time and the marker, and a null candidate does not beat a
  // set time. 00:05 is 10 minutes after 23:55 and so later. Exactly 12 hours gives false here as
  // it does in IsExpired, so a tie changes nothing in either function.
  const struct {
    QTime candidate;
    QTime current;
    bool later;
  } kLater[] = {
      {QTime(10, 0), QTime(), true},
      {QTime(10, 0), ZtExpiry::Marker(), true},
      {QTime(), QTime(10, 0), false},
      {QTime(10, 0), QTime(10, 0), false},
      {QTime(10, 0, 0, 1), QTime(10, 0), true},
      {QTime(9, 59), QTime(10, 0), false},
      {QTime(0, 5), QTime(23, 55), true},            // over midnight
      {QTime(21, 59, 59, 999), QTime(10, 0), true},  // 12 h less 1 ms on
      {QTime(22, 0), QTime(10, 0), false},           // 12 h on: taken as earlier
  };
  for (const auto& c : kLater) {
    SCOPED_TRACE(c.candidate.toString(QStringLiteral("hh:mm:ss.zzz")).toStdString() + " over " +
                 c.current.toString(QStringLiteral("hh:mm:ss.zzz")).toStdString());
    EXPECT_EQ(ZtExpiry::IsLater(c.candidate, c.current), c.later);
  }
}

TEST_F(DeviceThreadsTest, AnAdvertisedDeviceIsMadeFromItsDescriptionWithItsEmbeddedDevices) {
  // The thread is not started: WorkOffEntry runs on the test's own thread, so its results can be
  // checked directly after each call.
  ServedRegistryThread thread(&m_map, &m_mutex);
  const QString location = QStringLiteral("http://10.1.0.7:49152/desc.xml?a=1&b=<2>");
  thread.served.insert(location, Description());
  Notice("uuid:enc", location, QTime(10, 0), true);
  thread.WorkOffEntry();
  // The notice is taken out of the map once it is handled.
  EXPECT_TRUE(m_map.isEmpty());
  COnlineDeviceObj* enc = Find("uuid:enc");
  ASSERT_NE(enc, nullptr);
  EXPECT_EQ(enc->GetState(), ONLINE);
  EXPECT_EQ(enc->GetExpiration(), QTime(10, 0));
  const ZtStringMap a = enc->GetAttributes();
  // The location reaches the document escaped and comes back as it was.
  EXPECT_EQ(a.value(QStringLiteral("SYS_UpnpDevDescUrl")), location);
  EXPECT_EQ(a.value(QStringLiteral("SYS_UpnpDeviceType")), QStringLiteral("urn:t:device:Enc:1"));
  EXPECT_FALSE(a.contains(QStringLiteral("deviceType")));
  EXPECT_EQ(a.value(QStringLiteral("SYS_UpnpModelName")), QStringLiteral("E1"));
  EXPECT_EQ(a.value(QStringLiteral("SYS_UpnpSerialNumber")), QStringLiteral("S-9"));
  // A root device carries the parent attribute with an empty value, so presence and emptiness are
  // checked separately.
  EXPECT_TRUE(a.contains(QStringLiteral("SYS_UpnpParentDeviceUdn")));
  EXPECT_TRUE(a.value(QStringLiteral("SYS_UpnpParentDeviceUdn")).isEmpty());
  EXPECT_FALSE(enc->GetServices().isEmpty());
  COnlineDeviceObj* relay = Find("uuid:relay");
  ASSERT_NE(relay, nullptr);
  EXPECT_EQ(relay->GetClassName(), QStringLiteral("COnlineRelayDeviceObj"));
  EXPECT_EQ(relay->GetParentUdn(), QStringLiteral("uuid:enc"));
  EXPECT_EQ(relay->GetState(), ONLINE);
  EXPECT_EQ(thread.RecordedLocation(QStringLiteral("uuid:enc")), location);

  // A second alive at the same location fetches nothing and only moves the expiration forward.
  Notice("uuid:enc", location, QTime(10, 30), true);
  thread.WorkOffEntry();
  Notice("uuid:enc", location, QTime(10, 15), true);
  thread.WorkOffEntry();
  EXPECT_EQ(thread.fetched.load(), 1);
  EXPECT_EQ(enc->GetExpiration(), QTime(10, 30));

  // A bye-bye: offline at once with the embedded device, and forgotten.
  Notice("uuid:enc", location, QTime(10, 31), false);
  thread.WorkOffEntry();
  EXPECT_EQ(State("uuid:enc"), OFFLINE);
  EXPECT_EQ(State("uuid:relay"), OFFLINE);
  // With the location forgotten, the next alive counts as new and leads to a second fetch, as the
  // count below shows.
  EXPECT_TRUE(thread.RecordedLocation(QStringLiteral("uuid:enc")).isNull());
  // Back again: fetched anew, the same object announced online.
  Notice("uuid:enc", location, QTime(11, 0), true);
  thread.WorkOffEntry();
  EXPECT_EQ(thread.fetched.load(), 2);
  // The object stays listed while offline and is used again, so pointers to it such as enc remain
  // usable across a bye-bye.
  EXPECT_EQ(Find("uuid:enc"), enc);
  EXPECT_EQ(State("uuid:enc"), ONLINE);
  EXPECT_EQ(enc->GetExpiration(), QTime(11, 0));
}

TEST_F(DeviceThreadsTest, TheDescriptionIsFetchedThroughTheControlPointAtTheAdvertisedLocation) {
  zttest::HttpResponder peer;
  ASSERT_TRUE(peer.Ok());
  peer.SetReply(200, Description().toStdString());
  // The plain class is used here, so the request really goes over HTTP to the local responder.
  CRegistryThread thread(&m_map, &m_mutex);
  const QString location = QString::fromStdString(peer.Url("/desc.xml?unit=1&lang=en"));
  Notice("uuid:enc", location, QTime(10, 0), true);
  thread.WorkOffEntry();
  const auto requests = peer.WaitForRequests(1);
  // Must be an ASSERT: the next line reads the first element, which does not exist if no request
  // came.
  ASSERT_EQ(requests.size(), 1U);
  // The whole query has to arrive, with its ampersand neither escaped nor cut off.
  EXPECT_EQ(requests[0].requestLine, "GET /desc.xml?unit=1&lang=en HTTP/1.1");
  ASSERT_NE(Find("uuid:enc"), nullptr);
  EXPECT_EQ(Find("uuid:enc")->GetAttribute(QStringLiteral("SYS_UpnpDevDescUrl")), location);
  ASSERT_NE(Find("uuid:relay"), nullptr);
  // A peer that refuses: no object, nothing recorded.
  peer.SetReply(403, "");
  // A new UDN is needed, since a second alive for uuid:enc at its recorded location would not be
  // fetched at all.
  Notice("uuid:other", QString::fromStdString(peer.Url("/other.xml")), QTime(10, 0), true);
  thread.WorkOffEntry();
  EXPECT_EQ(Find("uuid:other"), nullptr);
  EXPECT_TRUE(thread.RecordedLocation(QStringLiteral("uuid:other")).isNull());
}

TEST_F(DeviceThreadsTest, NoticesWithoutADescriptionMakeNothing) {
  ServedRegistryThread thread(&m_map, &m_mutex);
  // The served text describes uuid:else, so a notice for uuid:enc finds no device of its own in
  // it.
  thread.served.insert(QStringLiteral("http://h/other.xml"),
                       Description().replace(QStringLiteral("uuid:enc"), QStringLiteral("uuid:else")));
  Notice("uuid:enc", QString(), QTime(10, 0), true);  // no location
  thread.WorkOffEntry();
  Notice("uuid:enc", QStringLiteral("http://h/none.xml"), QTime(10, 0), true);  // nothing served
  thread.WorkOffEntry();
  // The one fetch is that of none.xml; the notice without a location never got that far.
  EXPECT_EQ(thread.fetched.load(), 1);
  EXPECT_TRUE(thread.RecordedLocation(QStringLiteral("uuid:enc")).isNull());
  // A description without the UDN: no object, the location still recorded.
  Notice("uuid:enc", QStringLiteral("http://h/other.xml"), QTime(10, 0), true);
  thread.WorkOffEntry();
  EXPECT_EQ(Find("uuid:enc"), nullptr);
  EXPECT_EQ(thread.RecordedLocation(QStringLiteral("uuid:enc")), QStringLiteral("http://h/other.xml"));
  // A bye-bye of a UDN never taken online changes nothing.
  Notice("uuid:nobody", QString(), QTime(10, 0), false);
  thread.WorkOffEntry();
  EXPECT_TRUE(m_map.isEmpty());
  // A stopped thread fetches nothing more.
  thread.Stop(nullptr);
  Notice("uuid:new", QStringLiteral("http://h/other.xml"), QTime(10, 0), true);
  thread.WorkOffEntry();
  // Two fetches in all, none.xml and other.xml; the notice after Stop adds none.
  EXPECT_EQ(thread.fetched.load(), 2);
}

TEST_F(DeviceThreadsTest, TheHealthPassTakesLapsedDevicesOfflineWithTheirEmbeddedDevices) {
  QTime now(12, 0);
  CDeviceHealthThread health;
  // The clock reads now by reference, so assigning to now moves the time for the pass. now is
  // declared before health and therefore outlives it.
  health.SetClock([&now] { return now; });
  COnlineDeviceObj* root = List("uuid:root", "", QTime(12, 0, 5));
  // The kid's own time is 12:30, so when it goes offline at 12:00:05 this can only come from its
  // root.
  List("uuid:kid", "uuid:root", QTime(12, 30));
  List("uuid:null", "", QTime());
  CDMAbstract* dm = CDMAbstract::Instance();
  health.Pass(dm);
  EXPECT_EQ(State("uuid:root"), ONLINE) << "five seconds ahead";
  // Exactly the root's expiration: a time that is due now already counts as expired.
  now = QTime(12, 0, 5);
  health.Pass(dm);
  EXPECT_EQ(State("uuid:root"), OFFLINE);
  EXPECT_EQ(State("uuid:kid"), OFFLINE) << "embedded devices go with it";
  EXPECT_EQ(root->GetExpiration(), ZtExpiry::Marker());
  EXPECT_EQ(State("uuid:null"), ONLINE) << "never set: never expires";
  // An advertisement moves it forward again; it stays online until that time.
  root->SetState(ONLINE);
  root->SetExpiration(QTime(12, 1));
  health.Pass(dm);
  EXPECT_EQ(State("uuid:root"), ONLINE);
  // With the system manager in use its registry decides, not the clock.
  now = QTime(13, 0);
  CDataStore::Instance()->m_nDMMode.store(2);
  dm->SetDmUDN(QStringLiteral("uuid:sm"));
  // Without this the wait below would prove nothing about the manager, since its outcome depends
  // on the manager being available.
  ASSERT_TRUE(dm->DMIsAvailable());
  health.start();
  QThread::msleep(300);
  EXPECT_EQ(State("uuid:root"), ONLINE);
  // Without it, the running thread takes it offline within a pass.
  dm->SetDmUDN(QString());
  // The deadline turns a thread that never acts into a failed check instead of a test that hangs.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (State("uuid:root") != OFFLINE && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(State("uuid:root"), OFFLINE);
  QWaitCondition done;
  health.Stop(&done);
  // The thread must have ended before health goes out of scope, as Qt aborts when a running
  // QThread is destroyed.
  EXPECT_TRUE(health.wait(20000));
}

TEST_F(DeviceThreadsTest, TheRegistryThreadWaitsForTheConsoleToRunAndWorksOffTheMapUntilStopped) {
  ServedRegistryThread thread(&m_map, &m_mutex);
  const QString location = QStringLiteral("http://10.1.0.7:49152/desc.xml");
  thread.served.insert(location, Description());
  // Started while the console still loads its plug-ins, as discovery is.
  CUtility::SetLoadingFlag();
  thread.start();
  // Added while the thread is already running, which is why Notice takes the lock.
  Notice("uuid:enc", location, QTime(10, 0), true);
  QThread::msleep(200);
  EXPECT_EQ(Find("uuid:enc"), nullptr) << "no work before the console runs";
  // The thread must be waiting, not have given up: a finished one would never work off the entry.
  EXPECT_FALSE(thread.isFinished());
  CUtility::SetRunningFlag();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Waiting for the embedded relay covers the whole path from notice through description to
  // sub-device, not just the root object.
  while (State("uuid:relay") != ONLINE && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(State("uuid:relay"), ONLINE);
  QWaitCondition done;
  thread.Stop(&done);
  EXPECT_TRUE(thread.wait(20000));
}

}  // namespace
