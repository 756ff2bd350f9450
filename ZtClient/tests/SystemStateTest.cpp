// SystemStateTest.cpp: the log queue's bounds, event routing by status, system-device records and their
// time-outs, the system cache, the configured system manager's address, and the security start-up.
#include "System/ZentorrControlPoint.h"

#include "ClientTestSupport.h"
#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/ISystemStatus.h"
#include "System/LogEntry.h"
#include "System/SecurityConfig.h"
#include "System/ZtMsgDeprecated.h"
#include "System/ZtMutex.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include "UpnpSdk.h"
#include "ixml.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace cptest;

namespace {

/// Reaches what the control point keeps to itself.
class InsideControlPoint : public ZentorrControlPoint {
 public:
  using ZentorrControlPoint::ClearLogQ;
  using ZentorrControlPoint::SetSmConfiguration;
  static unsigned QueueSize() {
    CZtMutexAutoLock lock(logQ.GetLock());
    return logQ.Size();
  }
};

LogEntry* Message(const char* user) {
  LogEntry* entry = new LogEntry();
  CZtMsgDeprecated message;
  message.Set("System/MsgSystemGen", 0x030075BDu);
  entry->SetMessage(message);
  entry->SetUserName(user);
  return entry;
}

int CountLines(const zttest::LogCapture& log, int level, const std::string& part) {
  int n = 0;
  for (const auto& line : log.Lines())
    n += line.first == level && line.second.find(part) != std::string::npos;
  return n;
}

/// Keeps the property set of the last event it got, as text.
class EventText : public IEvent {
 public:
  void OnEventNotification(UpnpEventNotification& n) override {
    DOMString text = ixmlPrintNode(reinterpret_cast<IXML_Node*>(n.GetUpnpMessage()->ChangedVariables));
    last = text != nullptr ? text : "";
    ixmlFreeDOMString(text);
    ++events;
  }
  void OnRenewFailure(const char* sid) override { failures.push_back(sid); }
  std::string last;
  int events = 0;
  std::vector<std::string> failures;
};

void Deliver(ZentorrControlPoint& cp, const char* sid, const std::string& attributes) {
  IXML_Document* properties = nullptr;
  const std::string text = "<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\" " + attributes +
                           "><e:property><Value>v</Value></e:property></e:propertyset>";
  ASSERT_EQ(ixmlParseBufferEx(text.c_str(), &properties), IXML_SUCCESS);
  Upnp_Event event;
  std::memset(&event, 0, sizeof event);
  event.ChangedVariables = properties;
  std::strcpy(event.Sid, sid);
  UpnpEventNotification notification;
  notification.SetUpnpMessage(&event);
  cp.OnEventNotification(notification);
  ixmlDocument_free(properties);
}

/// A control point whose log timer runs, whose system log takes every record, and whose first
/// timer pass is held after its delivery until the test lets it end.
class HeldFirstPass : public InsideControlPoint {
 public:
  void StartLogTimer() {
    logQTimer.EtDefine(1, &ZentorrControlPoint::OnLogQEntry, 1, 1, this);
    ASSERT_TRUE(logQTimer.EtStart(0));
    logQTimer.EtSetFireTime(1, 0);
  }
  void OnLogQ() override {
    ZentorrControlPoint::OnLogQ();
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_passes++ != 0) return;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_released; });
  }
  int LogToSystemLog(LogEntry* entry, std::string& logId) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_delivered.push_back(entry->GetUserName());
    return 1;
  }
  bool AwaitFirstPassHeld() {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_passes != 0; });
  }
  void LetTheFirstPassEnd() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_released = true;
    m_changed.notify_all();
  }
  std::vector<std::string> Delivered() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_delivered;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  int m_passes = 0;
  bool m_released = false;
  std::vector<std::string> m_delivered;
};

/// Queues a record while the timer's first pass is held, stops the queue, lets the first pass end
/// `release` after the stop began, and answers how long the stop took.
std::chrono::milliseconds StopWhileTheFirstPassIsHeld(HeldFirstPass& cp, std::chrono::milliseconds release) {
  cp.StartLogTimer();
  EXPECT_TRUE(cp.AwaitFirstPassHeld());
  std::string none;
  Held<LogEntry> entry(Message("last words"));
  EXPECT_EQ(cp.InsertToLogQ(entry.ptr, none, 0), 1);
  const auto start = std::chrono::steady_clock::now();
  std::thread releaser([&] {
    std::this_thread::sleep_until(start + release);
    cp.LetTheFirstPassEnd();
  });
  cp.ClearLogQ();
  const auto took = std::chrono::steady_clock::now() - start;
  releaser.join();
  return std::chrono::duration_cast<std::chrono::milliseconds>(took);
}

}  // namespace

TEST(LogQueueTest, AStopDeliversWhatWaitsInALastTimerPassAndGoesOnOnceItEnded) {
  zttest::LogCapture log;
  Held<HeldFirstPass> cp(new HeldFirstPass());
  const std::chrono::milliseconds took = StopWhileTheFirstPassIsHeld(*cp.ptr, std::chrono::milliseconds(100));
  // The pass that began after the stop took the record to the system log, not to the local one.
  EXPECT_EQ(cp->Delivered(), std::vector<std::string>{"last words"});
  EXPECT_EQ(CountLines(log, 3, "last words"), 0);
  EXPECT_EQ(InsideControlPoint::QueueSize(), 0u);
  // Ended with that pass, not after a fixed second.
  EXPECT_GE(took.count(), 100);
  EXPECT_LT(took.count(), 800);
}

TEST(LogQueueTest, AStopWaitsASecondAtMostForItsLastPassThenTheLocalLogKeepsTheRecord) {
  zttest::LogCapture log;
  Held<HeldFirstPass> cp(new HeldFirstPass());
  // The pass under way ends only after the second: the stop joins it, and no later pass runs.
  const std::chrono::milliseconds took =
      StopWhileTheFirstPassIsHeld(*cp.ptr, std::chrono::milliseconds(1500));
  EXPECT_TRUE(cp->Delivered().empty());
  EXPECT_EQ(CountLines(log, 3, "last words"), 1);
  EXPECT_EQ(InsideControlPoint::QueueSize(), 0u);
  EXPECT_GE(took.count(), 1500);
}

TEST(LogQueueTest, SixtyThreeWaitAndOneOverflowNoticePerEpisode) {
  zttest::LogCapture log;
  Held<InsideControlPoint> cp(new InsideControlPoint());
  std::string none;
  for (int i = 0; i < 63; ++i) {
    Held<LogEntry> entry(Message("queued"));
    ASSERT_EQ(cp->InsertToLogQ(entry.ptr, none, 0), 1);
  }
  EXPECT_EQ(InsideControlPoint::QueueSize(), 63u);
  // The 64th ordinary record goes to the local log; the overflow notice is
  // the only 64th entry, once.
  for (const char* user : {"rejected-1", "rejected-2"}) {
    Held<LogEntry> entry(Message(user));
    EXPECT_EQ(cp->InsertToLogQ(entry.ptr, none, 0), 1);
    EXPECT_EQ(CountLines(log, 3, user), 1);
  }
  EXPECT_EQ(InsideControlPoint::QueueSize(), 64u);
  EXPECT_EQ(CountLines(log, 3, "Log Queue has overflowed"), 1);
  // A stop writes what was never delivered to the local log.
  cp->ClearLogQ();
  EXPECT_EQ(InsideControlPoint::QueueSize(), 0u);
  EXPECT_EQ(CountLines(log, 3, "queued"), 63);
  // The first ordinary record that fits ends the episode: the next
  // overflow is told again.
  for (int i = 0; i < 64; ++i) {
    Held<LogEntry> entry(Message("again"));
    cp->InsertToLogQ(entry.ptr, none, 0);
  }
  EXPECT_EQ(CountLines(log, 3, "Log Queue has overflowed"), 2);
  cp->ClearLogQ();
  // Neither message nor exception: refused.
  Held<LogEntry> empty(new LogEntry());
  EXPECT_EQ(cp->InsertToLogQ(empty.ptr, none, 0), 0);
  EXPECT_EQ(cp->InsertToLogQ(nullptr, none, 0), 0);
  // A record without a time gets the present one.
  Held<LogEntry> untimed(Message("untimed"));
  EXPECT_EQ(cp->InsertToLogQ(untimed.ptr, none, 0), 1);
  EXPECT_FALSE(untimed->GetTime().empty());
  cp->ClearLogQ();
}

TEST(LogQueueTest, ARecordTheSystemLogRefusesIsTriedThreeTimesTwoSecondsApartThenLoggedHere) {
  zttest::LogCapture log;
  Held<InsideControlPoint> cp(new InsideControlPoint());
  ZentorrControlPoint::SYSDEVICE_INFO& systemLog = ZentorrControlPoint::sysDeviceInfo[2];
  std::string none;
  Held<LogEntry> entry(Message("refused"));
  ASSERT_EQ(cp->InsertToLogQ(entry.ptr, none, 0), 1);
  // Each pass at the start of a whole second, `seconds` after the first.
  auto nextSecond = [] {
    const time_t now = std::time(nullptr);
    while (std::time(nullptr) == now) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  // The system log was just looked for: every attempt fails at once (-11)
  // without going to the network.
  const struct {
    int seconds;
    unsigned queued;
    int local;
  } kPasses[] = {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 0, 1}};
  int at = 0;
  nextSecond();
  for (const auto& pass : kPasses) {
    SCOPED_TRACE(pass.seconds);
    while (at < pass.seconds) {
      nextSecond();
      ++at;
    }
    {
      CZtMutexAutoLock lock(&systemLog.lock);
      systemLog.lastLookup = static_cast<RK_UINT32>(std::time(nullptr));
    }
    cp->OnLogQ();
    EXPECT_EQ(InsideControlPoint::QueueSize(), pass.queued);
    EXPECT_EQ(CountLines(log, 3, "refused"), pass.local);
  }
  CZtMutexAutoLock lock(&systemLog.lock);
  systemLog.lastLookup = 0;
}

TEST(LogQueueTest, LocalLinesCarryTheRecordAsDataAndInactivePointsLogLocally) {
  zttest::LogCapture log;
  Held<ZentorrControlPoint> cp(new ZentorrControlPoint());
  Held<LogEntry> entry(Message("100%s%n"));
  cp->LogToLocalLog(entry.ptr);
  EXPECT_EQ(CountLines(log, 3, "100%s%n"), 1);
  cp->LogToLocalLog(nullptr);
  EXPECT_TRUE(log.Has(3, "UNKNOWN ERROR"));
  // Not active: messages are refused, exceptions logged here at level 4.
  CZtMsgDeprecated message;
  message.Set("System/MsgSystemGen", 0x030075BDu);
  EXPECT_EQ(cp->LogMessage(message, nullptr, nullptr, nullptr, nullptr, 0), 0);
  CRkException e("System/MsgSystemGen", -7, 0x23007530u, "arg", "Op");
  EXPECT_EQ(cp->LogException(e), 0);
  ASSERT_NE(e.GetLogId(), nullptr);
  EXPECT_STREQ(e.GetLogId(), "LoggerError");
  EXPECT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().back().first, 4);
}

TEST(EventRoutingTest, StatusDecidesDeliveryAndCombinedEventsGetTheAlarmState) {
  Held<ZentorrControlPoint> cp(new ZentorrControlPoint());
  EventText receiver;
  cp->AddNotificationAgent("uuid:s", &receiver);
  Deliver(*cp.ptr, "uuid:s", "status=\"1\" isCombined=\"1\"");
  ASSERT_EQ(receiver.events, 1);
  EXPECT_NE(receiver.last.find("<alarmState>1</alarmState>"), std::string::npos) << receiver.last;
  // Not combined, or status absent (-3): delivered as they are.
  Deliver(*cp.ptr, "uuid:s", "status=\"0\"");
  EXPECT_EQ(receiver.last.find("alarmState"), std::string::npos);
  Deliver(*cp.ptr, "uuid:s", "");
  EXPECT_EQ(receiver.events, 3);
  // Other statuses, and other subscriptions, are dropped.
  Deliver(*cp.ptr, "uuid:s", "status=\"2\"");
  Deliver(*cp.ptr, "uuid:s", "status=\"-1\"");
  Deliver(*cp.ptr, "uuid:unknown", "status=\"1\"");
  EXPECT_EQ(receiver.events, 3);
  // -2: the subscription has ended; told once, then forgotten.
  Deliver(*cp.ptr, "uuid:s", "status=\"-2\"");
  Deliver(*cp.ptr, "uuid:s", "status=\"-2\"");
  EXPECT_EQ(receiver.failures, std::vector<std::string>{"uuid:s"});
  Deliver(*cp.ptr, "uuid:s", "status=\"1\"");
  EXPECT_EQ(receiver.events, 3);
}

namespace {

/// Brings the class-wide records back offline after a test.
struct RecordsReset {
  ~RecordsReset() {
    for (int i = 0; i < ZentorrControlPoint::MAX_SYSTEM_DEVICES; ++i) {
      ZentorrControlPoint::SYSDEVICE_INFO& r = ZentorrControlPoint::sysDeviceInfo[i];
      CZtMutexAutoLock lock(&r.lock);
      r.alive = 0;
      r.udn.clear();
      r.location.clear();
      r.expiry = 0;
    }
  }
};

void SetOnline(int kind, const char* udn, RK_INT32 expiry) {
  ZentorrControlPoint::SYSDEVICE_INFO& r = ZentorrControlPoint::sysDeviceInfo[kind];
  CZtMutexAutoLock lock(&r.lock);
  r.alive = 1;
  r.udn = udn;
  r.location = "http://127.0.0.1:1/d.xml";
  r.expiry = expiry;
}

bool Online(int kind) {
  ZentorrControlPoint::SYSDEVICE_INFO& r = ZentorrControlPoint::sysDeviceInfo[kind];
  CZtMutexAutoLock lock(&r.lock);
  return r.alive != 0;
}

class StatusLines : public ISystemStatus {
 public:
  void OnDmAlive(const char* u, const char*) override { lines.push_back(std::string("dm ") + u); }
  void OnDmByeBye() override { lines.push_back("dm gone"); }
  void OnArbiterAlive(const char* u, const char*) override { lines.push_back(std::string("arbiter ") + u); }
  void OnArbiterByeBye() override { lines.push_back("arbiter gone"); }
  void OnSystemLogAlive(const char* u, const char*) override { lines.push_back(std::string("log ") + u); }
  void OnSystemLogByeBye() override { lines.push_back("log gone"); }
  void OnScriptManagerAlive(const char*, const char*) override {}
  void OnScriptManagerByeBye() override {}
  void OnNtpServerUpdate(const char*) override {}
  void OnSystemVariableUpdate(const char*, const char*) override {}
  void OnSystemShutdown() override {}
  void OnUserShutdown() override {}
  void OnReloadConfiguration(int*) override {}
  void OnSoftwareUpdate(int*) override {}
  void OnDiagnosticQuery(int, DiagnosticState*) override {}
  void OnDiagnosticSubscription(UpnpEventNotification*) override {}
  void OnClearDiagnostic(int) override {}
  void OnTimeZoneUpdate(int, int) override {}
  std::vector<std::string> lines;
};

}  // namespace

TEST(SystemDeviceRecordsTest, TheTimeOutCheckTakesExpiredRecordsOffline) {
  RecordsReset reset;
  zttest::LogCapture log;
  Held<ZentorrControlPoint> cp(new ZentorrControlPoint());
  StatusLines status;
  cp->AddStatusAgent(&status);
  const RK_INT32 now = static_cast<RK_INT32>(std::time(nullptr));
  SetOnline(0, "uuid:configured", -1);
  SetOnline(1, "uuid:arbiter", now + 100);
  // An expiry equal to now counts as expired.
  SetOnline(2, "uuid:log", now);
  cp->OnSysDeviceTimeout();
  EXPECT_TRUE(Online(0));
  EXPECT_TRUE(Online(1));
  EXPECT_FALSE(Online(2));
  EXPECT_EQ(status.lines, std::vector<std::string>{"log gone"});
  EXPECT_TRUE(log.HasPrefix(6, "urn:schemas-varno-com:device:SystemLogDevice:1 Offline(uuid:log, "));
  EXPECT_TRUE(ZentorrControlPoint::sysDeviceInfo[2].udn.empty());
  cp->RemoveStatusAgent(&status);
}

TEST(SystemDeviceRecordsTest, DisablingACachedKindTellsThisPointOnlyAndKeepsTheSharedRecord) {
  RecordsReset reset;
  Held<ZentorrControlPoint> cp(new ZentorrControlPoint());
  StatusLines status;
  Held<Probe> listener(new Probe({ISystemDeviceStatus::kInterfaceId}));
  SetOnline(2, "uuid:log", -1);
  // Told of what is online when it comes.
  cp->AddStatusAgent(&status);
  EXPECT_EQ(status.lines, std::vector<std::string>{"log uuid:log"});
  ASSERT_EQ(cp->RegisterInterface(ISystemDeviceStatus::kInterfaceId, listener.ptr), 1);
  EXPECT_EQ(listener->heard.Count("sysalive urn:schemas-varno-com:device:SystemLogDevice:1 uuid:log"), 1);
  cp->DisableSystemCache("urn:schemas-varno-com:device:SystemLogDevice:1");
  // This point's status agents hear the kind is gone; the process-wide
  // listeners hear the record as it stands, still online.
  EXPECT_EQ(status.lines.back(), "log gone");
  EXPECT_EQ(listener->heard.Count("sysalive urn:schemas-varno-com:device:SystemLogDevice:1 uuid:log"), 2);
  EXPECT_TRUE(Online(2));
  ZentorrControlPoint::SYSDEVICE_INFO* record = nullptr;
  EXPECT_EQ(cp->IsSysDeviceAlive("urn:schemas-varno-com:device:SystemLogDevice:1", &record), 0);
  EXPECT_EQ(record, nullptr);
  // Types of no kind, or not cached, change nothing.
  cp->DisableSystemCache("urn:schemas-varno-com:device:SystemLogDevice:1");
  cp->EnableSystemCache("urn:x:device:Nothing:1");
  EXPECT_EQ(cp->IsSysDeviceAlive("urn:x:device:Nothing:1", &record), 0);
  // Back in the cache (not active: no search), online as before.
  cp->EnableSystemCache("urn:schemas-varno-com:device:SystemLogDevice:1");
  EXPECT_EQ(cp->IsSysDeviceAlive("urn:schemas-varno-com:device:SystemLogDevice:1", &record), 1);
  EXPECT_EQ(status.lines.size(), 2u);
  cp->RemoveStatusAgent(&status);
  cp->UnregisterInterface(ISystemDeviceStatus::kInterfaceId, listener.ptr);
}

TEST(SystemManagerAddressTest, TheLocationIsBuiltFromTheKeyServerPortPlusOne) {
  RecordsReset reset;
  zttest::LogCapture log;
  zttest::TempDir tmp("ztsmaddr");
  Held<InsideControlPoint> cp(new InsideControlPoint());
  cp->Create(nullptr, tmp.Path("Public").c_str(), tmp.Path("Private").c_str());
  cp->InitializeSecurity();
  // Registered already: no key registration, the key server's UDN is known.
  ZentorrControlPoint::security.SetKeyServerUdn("uuid:key-server");
  ZentorrControlPoint::security.SetRegistered(1);
  // A host name configures nothing.
  cp->SetPreassignedSmIpAddr("smhost:60000");
  EXPECT_EQ(cp->SetSmConfiguration(), 0);
  EXPECT_FALSE(log.Has(3, "Unable to complete configuration of SM based on environment variable"));
  // The highest port: the location's port is 65536, never 0. Nothing
  // answers there, so the alive step fails and a retry is set.
  cp->SetPreassignedSmIpAddr("127.0.0.1:65535");
  EXPECT_EQ(cp->SetSmConfiguration(), 0);
  EXPECT_TRUE(log.Has(3, "Unable to complete configuration of SM based on environment variable"));
  ZentorrControlPoint::SYSDEVICE_INFO& r = ZentorrControlPoint::sysDeviceInfo[0];
  CZtMutexAutoLock lock(&r.lock);
  EXPECT_EQ(r.expiry, -1);
  EXPECT_EQ(r.alive, 0);
  EXPECT_EQ(r.location, "http://127.0.0.1:65536/SystemManagerDevice.xml");
  EXPECT_EQ(r.udn, "uuid:key-server");
  lock.Unlock();
  ZentorrControlPoint::security.SetRegistered(0);
}

// A configured system manager that failed is tried again after 2 s, then twice as long each time, up
// to the minute a retry once always waited.
TEST(SystemManagerAddressTest, AFailedConfigurationIsTriedAgainSoonerAtFirst) {
  const struct {
    int failures;
    long seconds;
  } kCases[] = {{1, 2}, {2, 4}, {3, 8}, {5, 32}, {6, 60}, {7, 60}, {1000, 60}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.failures);
    EXPECT_EQ(ZentorrControlPoint::ConfiguredRetrySpan(c.failures), c.seconds);
  }
}

TEST(SecurityStartupTest, AFreshStartMakesOwnerOnlyKeysAndALaterStartReadsThem) {
  zttest::TempDir tmp("ztsecstart");
  Held<ZentorrControlPoint> cp(new ZentorrControlPoint());
  cp->Create("uuid:startup", tmp.Path("Public").c_str(), tmp.Path("Private").c_str());
  struct stat st = {};
  ASSERT_EQ(stat(tmp.Path("Private").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  cp->InitializeSecurity();
  ASSERT_EQ(stat(tmp.Path("Private/Config.xml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ZentorrControlPoint::security.GetMode(), 2u);
  EXPECT_EQ(ZentorrControlPoint::security.GetUUID(), "uuid:startup");
  Held<ExportedPublicKey> first(new ExportedPublicKey());
  Held<ExportedPublicKey> second(new ExportedPublicKey());
  ASSERT_EQ(ZentorrControlPoint::security.GetLocalKeyPair(nullptr, first.ptr), 1);
  cp->InitializeSecurity();
  ASSERT_EQ(ZentorrControlPoint::security.GetLocalKeyPair(nullptr, second.ptr), 1);
  EXPECT_EQ(*first.ptr == *second.ptr, 1);
}

TEST(SecurityStartupTest, TheOlderFileIsMigratedWithTheControlPointsIdentityAndAlwaysErased) {
  zttest::TempDir tmp("ztsecmig");
  Held<ZentorrControlPoint> cp(new ZentorrControlPoint());
  cp->Create("uuid:migrated", tmp.Path("Public").c_str(), tmp.Path("Private").c_str());
  // An older file: a security element without "uuid".
  gcry_sexp_t priv = nullptr;
  gcry_sexp_t pub = nullptr;
  ZentorrControlPoint::security.GenerateKeyPair(priv, pub);
  Held<SecurityConfig> legacy(new SecurityConfig());
  Held<ExportedPrivateKey> privKey(new ExportedPrivateKey());
  Held<ExportedPublicKey> pubKey(new ExportedPublicKey());
  privKey->FromSExp(priv);
  pubKey->FromSExp(pub);
  legacy->SetPrivateKey(privKey.ptr);
  legacy->SetPublicKey(pubKey.ptr);
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "security", nullptr);
  ASSERT_EQ(legacy->ToXML(root), 1);
  std::string text;
  text << root;
  doc.Free();
  const std::string legacyPath = tmp.Write("Private/Security.xml", text);
  cp->InitializeSecurity();
  EXPECT_EQ(ZtOS::ZtFileExists(legacyPath.c_str()), 0);
  EXPECT_EQ(ZentorrControlPoint::security.GetUUID(), "uuid:migrated");
  Held<ExportedPublicKey> now(new ExportedPublicKey());
  ASSERT_EQ(ZentorrControlPoint::security.GetLocalKeyPair(nullptr, now.ptr), 1);
  EXPECT_EQ(*now.ptr == *pubKey.ptr, 1);
  // One without a private key is not migrated: new keys, erased all the same.
  zttest::TempDir other("ztsecmig2");
  Held<ZentorrControlPoint> cp2(new ZentorrControlPoint());
  cp2->Create("uuid:fresh", other.Path("Public").c_str(), other.Path("Private").c_str());
  const std::string broken = other.Write("Private/Security.xml", "<security><mode>2</mode></security>");
  cp2->InitializeSecurity();
  EXPECT_EQ(ZtOS::ZtFileExists(broken.c_str()), 0);
  ASSERT_EQ(ZentorrControlPoint::security.GetLocalKeyPair(nullptr, now.ptr), 1);
  EXPECT_EQ(*now.ptr == *pubKey.ptr, 0);
  gcry_sexp_release(priv);
  gcry_sexp_release(pub);
}
