// DiagnosticReportingTest.cpp: the diagnostic reporting service with the simulated hardware manager on
// loopback.
#include "ChildProcess.h"
#include "DeviceServiceSupport.h"
#include "HostTestSupport.h"
#include "ServicesTestSupport.h"
#include "SdkTestUtil.h"
#include "SimLayouts.h"
#include "System/DeviceAgent.h"
#include "System/IDiagnostic.h"
#include "System/IDiagnosticReportingAgent.h"
#include "System/RkDiagShutdown.h"
#include "System/RkDiagStates.h"
#include "System/RkDiagStatesIter.h"
#include "System/RkDiagStatesQuery.h"
#include "System/RkDiagTemperature.h"
#include "System/SimHost.h"
#include "System/SimServiceManager.h"
#include "System/ServiceAgent.h"
#include "System/StringList.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/ServiceRequest.h"
#include "ZtTesting/Xml.h"
#include "UpnpSdk.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using servicestest::Held;

namespace {

constexpr const char* kType = "urn:schemas-varno-com:service:DiagnosticReporting:1";
constexpr const char* kId = "urn:varno-com:serviceId:DiagnosticReporting-1";
constexpr const char* kUdn = "uuid:diag-host";
// The row every simulated device directory carries.
constexpr const char* kHalRow = siminstall::kSimHalRow;

/// A new object of a diagnostic type through the loader, as the manager makes them.
template <class T>
T* Make() {
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(T::Guid(), &made, 1);
  return static_cast<T*>(made);
}

/// Has the simulated manager report `state` from a thread of its own; how
/// many managers reported.
int HalReport(CRkDiagnostic* state, const char* context) {
  return hosttest::Entry<int (*)(CRkDiagnostic*, const char*)>("SimHal.so", "SimHalReport")(state, context);
}

class DiagnosticReportingTest : public servicestest::DeviceServiceTest {
 protected:
  DiagnosticReportingTest() : DeviceServiceTest(kUdn, kType, kId, kHalRow) {}
  void SetUp() override {
    DeviceServiceTest::SetUp();
    dir.Write("Public/Device.xml",
              hosttest::Description(hosttest::Device("urn:schemas-varno-com:device:DiagHost:1", kUdn,
                                                     hosttest::Service(kType, kId))));
    // What a peer reads of the service before it shows its events.
    dir.Write(
        "Public/scpd.xml",
        "<?xml version=\"1.0\"?>\n<scpd xmlns=\"urn:schemas-upnp-org:service-1-0\"><specVersion><major>1"
        "</major><minor>0</minor></specVersion><actionList/><serviceStateTable>"
        "<stateVariable sendEvents=\"yes\"><name>rkDiagnostic</name><dataType>string</dataType>"
        "</stateVariable><stateVariable sendEvents=\"yes\"><name>diagnosticState</name>"
        "<dataType>string</dataType></stateVariable></serviceStateTable></scpd>\n");
    ASSERT_TRUE(Launch());
  }
  /// The texts "GetRkDiagnostics" answers for a query of `contexts` (none:
  /// every state).
  std::vector<std::string> Listed(const std::vector<std::string>& contexts) {
    Held<CRkDiagStatesQuery> query(Make<CRkDiagStatesQuery>());
    for (const std::string& context : contexts) query->Add(CRkGuid(), context.c_str());
    zttest::Tree tree("<rkDiagQuery/>");
    EXPECT_EQ(query->ToXML(tree.root), 1);
    // The argument's element is the query's own: its content goes in.
    const std::string printed = zttest::Print(tree.root);
    const std::string::size_type open = printed.find('>');
    const std::string::size_type close = printed.rfind("</");
    const std::string text = open != std::string::npos && close != std::string::npos && close > open
                                 ? printed.substr(open + 1, close - open - 1)
                                 : "";
    auto reply = Call("GetRkDiagnostics", {{"rkDiagQuery", text}});
    EXPECT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
    Held<StringList> list(Make<StringList>());
    list->SetItemTag("rkDiag");
    reply->request.GetResponseArgument("rkDiagnostics", list.ptr);
    std::vector<std::string> items;
    for (int i = 0; i < list->GetLength(); ++i) items.push_back(list->GetItem(static_cast<unsigned>(i)));
    return items;
  }
  /// The device's store, without a reference of the test.
  CRkDiagStates* Store() {
    CRkDiagStates* store = host.Device()->GetDiagStates();
    store->Release(-1);
    return store;
  }
};

TEST_F(DiagnosticReportingTest, ActionsAndTheirRefusals) {
  for (const char* action : {"getRkDiagnostics", "Reboot"}) {
    auto reply = Call(action);
    EXPECT_EQ(reply->ErrorCode(), 500) << action;
    EXPECT_EQ(reply->ErrorText(), "Invalid Action") << action;
  }
  const struct {
    const char* action;
    zttest::ServiceRequest::Arguments arguments;
    int code;
    unsigned msg;
    std::vector<std::string> params;
    unsigned line;
  } kCases[] = {
      {"GetDiagnosticState", {{"diagnosticId", "5"}}, -2, 0x23007933, {"GetDiagnosticState", kId}, 239},
      {"ClearDiagnosticState",
       {{"diagnosticId", "0"}},
       -7,
       0x23007530,
       {"diagnosticId", "DiagnosticReporting::OnActionRequest"},
       249},
      // The reader's own refusals.
      {"ClearDiagnosticState", {}, -30, 0, {}, 0},
      {"ClearDiagnosticState", {{"diagnosticId", "x"}}, -7, 0, {}, 0},
      {"GetRkDiagnostics", {}, -7, 0x23007530, {"rkDiagQuery", "DiagnosticReporting::OnActionRequest"}, 262},
      {"GetRkDiagnostics",
       {{"rkDiagQuery", "<unclosed"}},
       -7,
       0x23007530,
       {"rkDiagQuery", "DiagnosticReporting::OnActionRequest"},
       262},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.arguments.size()));
    EXPECT_EQ(Call(c.action, c.arguments)->FaultOfReply().code, c.code);
    const zttest::Fault fault = Throw(c.action, c.arguments);
    EXPECT_EQ(fault.code, c.code);
    if (c.msg != 0) {
      EXPECT_EQ(fault.msg, c.msg);
      EXPECT_EQ(fault.params, c.params);
      EXPECT_EQ(fault.throwFile, "DiagnosticReporting");
      EXPECT_EQ(fault.throwLine, c.line);
    }
  }
  auto cleared = Call("ClearDiagnosticState", {{"diagnosticId", "-4"}});
  EXPECT_EQ(cleared->ErrorCode(), 0) << cleared->ErrorText();
  EXPECT_EQ(cleared->ResponseName(), "ClearDiagnosticStateResponse");
  EXPECT_TRUE(Listed({}).empty()) << "nothing reported yet";
}

TEST_F(DiagnosticReportingTest, HardwareReportsGoIntoTheStoreUnderTheirContext) {
  Held<CRkDiagTemperature> warm(Make<CRkDiagTemperature>());
  warm->SetRange(0, 70);
  warm->SetCur(40);
  Held<CRkDiagTemperature> disk(Make<CRkDiagTemperature>());
  disk->SetRange(0, 50);
  disk->SetCur(60);
  Held<CRkDiagShutdown> shutdown(Make<CRkDiagShutdown>());
  ASSERT_EQ(HalReport(warm.ptr, nullptr), 1) << "the service is the manager's reporter";
  ASSERT_EQ(HalReport(disk.ptr, "hdd1"), 1);
  ASSERT_EQ(HalReport(shutdown.ptr, nullptr), 1);
  // A null context is the device's own; an instantaneous state is never kept.
  EXPECT_EQ(Store()->Exists(CRkDiagTemperature::Guid(), kUdn), 1);
  EXPECT_EQ(Store()->Exists(CRkDiagTemperature::Guid(), "hdd1"), 1);
  EXPECT_EQ(Store()->Exists(CRkDiagShutdown::Guid(), kUdn), 0);

  const std::vector<std::string> all = Listed({});
  ASSERT_EQ(all.size(), 2u);
  const std::vector<std::string> one = Listed({"hdd1"});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], disk->ToStr(nullptr));
  EXPECT_TRUE(Listed({"uuid:nobody"}).empty());

  // The same through the diagnostic reporting agent of a control point.
  ZentorrControlPoint* cp = host.Device()->GetControlPoint();
  Held<DeviceAgent> device(cp->GetDeviceAgent(kUdn, (ZentorrDevice::urlBase + "/Device.xml").c_str()));
  cp->Release(-1);
  ASSERT_NE(device.ptr, nullptr);
  Held<ServiceAgent> agent(device->GetServiceAgent(kType));
  ASSERT_NE(agent.ptr, nullptr);
  INTERFACE_ZT part = nullptr;
  ASSERT_GE(agent->QueryInterface(IDiagnosticReportingAgent::Guid(), &part), 0);
  Held<CRkDiagStatesQuery> query(Make<CRkDiagStatesQuery>());
  query->Add(CRkGuid(), "hdd1");
  Held<StringList> list(Make<StringList>());
  list->SetItemTag("rkDiag");
  static_cast<IDiagnosticReportingAgent*>(part)->GetRkDiagnosticsSync(query.ptr, list.ptr);
  ASSERT_EQ(list->GetLength(), 1);
  EXPECT_EQ(list->GetItem(0), disk->ToStr(nullptr));

  // Withdrawn at the stop: the manager has no one to report to.
  ZentorrService* service = host.Device()->GetService(kId, 0, 1);
  service->Stop();
  EXPECT_EQ(HalReport(warm.ptr, nullptr), 0);
  service->Release(-1);
}

TEST_F(DiagnosticReportingTest, ASubscribedPeerGetsExactlyTheEventsTheStoreDecidesOn) {
  // The peer searches every interface it sees: only in a network of the
  // case's own.
  if (!privateNetwork) GTEST_SKIP() << "no network namespace of the case's own (needs root)";
  if (access("/usr/bin/gupnp-event-dumper", X_OK) != 0) GTEST_SKIP() << "gupnp-tools not installed";
  Held<CRkDiagTemperature> normal(Make<CRkDiagTemperature>());
  normal->SetRange(0, 70);
  normal->SetCur(40);
  Held<CRkDiagTemperature> hot(Make<CRkDiagTemperature>());
  hot->SetRange(0, 70);
  hot->SetCur(90);
  Held<CRkDiagShutdown> shutdown(Make<CRkDiagShutdown>());

  servicestest::ChildProcess dumper({"gupnp-event-dumper"}, {"G_MESSAGES_DEBUG=all"});
  ASSERT_TRUE(dumper.Started());
  const std::string introspected = std::string("Got introspection for ") + kId;
  ASSERT_TRUE(dumper.ReadUntil(
      [&](const std::string& out) { return out.find(introspected) != std::string::npos; }, 20000))
      << dumper.Output();
  const std::string event = std::string(kUdn) + "|" + kId + "|rkDiagnostic|";
  auto events = [&](const std::string& out) {
    size_t count = 0;
    for (size_t at = out.find(event); at != std::string::npos; at = out.find(event, at + 1)) ++count;
    return count;
  };
  // gupnp drops an event that reaches it before it has read the answer to
  // its SUBSCRIBE (a loaded machine lets the initial event overtake it), and
  // resubscribes at the next one, losing it: a shutdown, which is always
  // sent, shows when the peer's subscription is in step.
  bool inStep = false;
  for (int probe = 0; probe < 5 && !inStep; ++probe) {
    const size_t seen = events(dumper.Output());
    ASSERT_EQ(HalReport(shutdown.ptr, nullptr), 1);
    inStep = dumper.ReadUntil([&](const std::string& out) { return events(out) > seen; }, 4000);
  }
  ASSERT_TRUE(inStep) << dumper.Output();
  const size_t before = events(dumper.Output());
  // Seeded without an event; out of range: one; unchanged: none; each
  // shutdown: one.
  for (CRkDiagnostic* state :
       {static_cast<CRkDiagnostic*>(normal.ptr), static_cast<CRkDiagnostic*>(hot.ptr),
        static_cast<CRkDiagnostic*>(hot.ptr), static_cast<CRkDiagnostic*>(shutdown.ptr),
        static_cast<CRkDiagnostic*>(shutdown.ptr)}) {
    ASSERT_EQ(HalReport(state, nullptr), 1);
  }
  EXPECT_TRUE(dumper.ReadUntil([&](const std::string& out) { return events(out) >= before + 3; }, 15000))
      << dumper.Output();
  dumper.ReadUntil([](const std::string&) { return false; }, 2000);
  EXPECT_EQ(events(dumper.Output()), before + 3) << dumper.Output();
}

// ---- subscriptions to the three services that act on the device

constexpr const char* kVarnoType = "urn:schemas-varno-com:service:VarnoConfiguration:1";
constexpr const char* kVarnoId = "urn:varno-com:serviceId:VarnoConfiguration-1";
constexpr const char* kUpdateType = "urn:schemas-varno-com:service:SoftwareUpdate:1";
constexpr const char* kUpdateId = "urn:varno-com:serviceId:SoftwareUpdate-1";

/// A diagnostic agent of the device that fills a new subscriber's first
/// event with the store's current states, as a host's status agents do.
class CurrentStates : public Zentorr<DynamicRef<MultiLock>>, public IDiagnostic {
 public:
  explicit CurrentStates(CRkDiagStates* store) : m_store(store) {}
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(IDiagnostic::Guid()) != 0) {
      *out = static_cast<IDiagnostic*>(this);
      return ZT_RESULT::kOk;
    }
    return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  }
  void OnDiagnosticQuery(int, DiagnosticState*) override {}
  void OnDiagnosticSubscription(UpnpEventNotification* notification) override {
    CZtAutoRef<CRkDiagStatesIter> iter;
    iter = m_store->GetIter();
    if (iter.IsEmpty() != 0) return;
    do {
      notification->AddVariable("rkDiagnostic", iter->GetDiag()->ToStr(nullptr).c_str());
    } while (iter->Next() != 0);
    iter->Clear();
  }
  void OnClearDiagnostic(int) override {}

 private:
  CRkDiagStates* m_store;
};

/// A control point of the case's own that keeps the "rkDiagnostic" text of
/// every event it is sent, by subscription.
class Subscriber {
 public:
  Subscriber() { m_ok = UpnpRegisterClient(&Subscriber::Hear, this, &m_client) == UPNP_E_SUCCESS; }
  ~Subscriber() {
    for (const std::string& sid : m_sids) UpnpUnSubscribe(m_client, sid.c_str());
    if (m_ok) UpnpUnRegisterClient(m_client);
  }
  Subscriber(const Subscriber&) = delete;
  Subscriber& operator=(const Subscriber&) = delete;

  bool Ok() const { return m_ok; }
  /// The SID of a new subscription to the service `id` of the device; ""
  /// when it was refused.
  std::string Subscribe(const std::string& id) {
    Upnp_SID sid;
    int timeout = 60;
    const std::string url = ZentorrDevice::urlBase + "/event/" + id;
    if (UpnpSubscribe(m_client, url.c_str(), &timeout, sid) != UPNP_E_SUCCESS) return "";
    m_sids.emplace_back(sid);
    return m_sids.back();
  }
  std::vector<std::string> Heard(const std::string& sid) {
    std::lock_guard<std::mutex> held(m_lock);
    return m_heard[sid];
  }

 private:
  static int Hear(Upnp_EventType type, void* event, void* cookie) {
    if (type != UPNP_EVENT_RECEIVED) return 0;
    const auto* e = static_cast<const Upnp_Event*>(event);
    auto* self = static_cast<Subscriber*>(cookie);
    std::lock_guard<std::mutex> held(self->m_lock);
    self->m_heard[e->Sid].push_back(sdktest::FirstText(e->ChangedVariables, "rkDiagnostic"));
    return 0;
  }

  bool m_ok = false;
  UpnpClient_Handle m_client = -1;
  std::vector<std::string> m_sids;
  std::mutex m_lock;
  std::map<std::string, std::vector<std::string>> m_heard;
};

class ServiceSubscriptionTest : public servicestest::DeviceServiceTest {
 protected:
  ServiceSubscriptionTest() : DeviceServiceTest(kUdn, kType, kId, kHalRow) {}
  void SetUp() override {
    DeviceServiceTest::SetUp();
    dir.Write("Public/Device.xml",
              hosttest::Description(hosttest::Device("urn:schemas-varno-com:device:DiagHost:1", kUdn,
                                                     hosttest::Service(kType, kId) +
                                                         hosttest::Service(kVarnoType, kVarnoId) +
                                                         hosttest::Service(kUpdateType, kUpdateId))));
    ASSERT_TRUE(Launch());
  }
};

TEST_F(ServiceSubscriptionTest, OnlyTheDiagnosticSubscriptionBringsAnEventHoldingTheCurrentStates) {
  Held<CRkDiagTemperature> warm(Make<CRkDiagTemperature>());
  warm->SetRange(0, 70);
  warm->SetCur(40);
  ASSERT_EQ(HalReport(warm.ptr, nullptr), 1);
  Subscriber subscriber;
  ASSERT_TRUE(subscriber.Ok());
  CRkDiagStates* store = host.Device()->GetDiagStates();
  Held<CurrentStates> agent(new CurrentStates(store));
  EXPECT_EQ(host.Device()->RegisterInterface(IDiagnostic::kInterfaceId, agent.ptr), 1);

  const std::string diagnostics = subscriber.Subscribe(kId);
  const std::string varno = subscriber.Subscribe(kVarnoId);
  const std::string update = subscriber.Subscribe(kUpdateId);
  EXPECT_FALSE(diagnostics.empty());
  EXPECT_FALSE(varno.empty()) << "taken, not refused";
  EXPECT_FALSE(update.empty()) << "taken, not refused";
  // Seeded without an event: the first one heard is the initial event.
  EXPECT_TRUE(servicestest::WaitUntil([&] { return !subscriber.Heard(diagnostics).empty(); }, 10));
  EXPECT_EQ(subscriber.Heard(diagnostics), std::vector<std::string>{warm->ToStr(nullptr)});
  // An initial event of theirs would have come beside the diagnostic one.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(subscriber.Heard(varno).empty());
  EXPECT_TRUE(subscriber.Heard(update).empty());

  host.Device()->UnregisterInterface(IDiagnostic::kInterfaceId, agent.ptr);
  store->Release(-1);
}

}  // namespace
