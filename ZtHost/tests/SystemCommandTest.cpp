// SystemCommandTest.cpp: system commands by datagram, the system manager's presence and the device-alive
// reports.
#include "SystemCommandFixture.h"
#include "System/DmdRenewal.h"
#include "NullRegistryAgent.h"
#include "System/VarnoConfig.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrPermissions.h"
#include "System/ZtObjListPageReq.h"
#include "ZtTesting/Exception.h"

#include <ctime>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

/// Answers a report with `pages` (each the XML of one page), one per call.
class FakeRegistry : public NullRegistryAgent {
 public:
  void DeviceAlive2Sync(CDmdRenewal* renewal, CZtObjListPageReq*, CDmdAttrPage* page, int* eResult) override {
    flags = renewal->GetFlags();
    if (fail) RkThrow<0x03007532>(-1, "System/MsgSystemGen", __LINE__, "tests/FakeRegistry");
    Fill(page);
    *eResult = result;
  }
  void GetPageSync(CZtObjListPageReq* pageReq, IXMLSerializable* page) override {
    nexts.push_back(pageReq->GetNext());
    Fill(page);
  }
  void Fill(IXMLSerializable* page) {
    if (next >= pages.size()) return;
    XMLDocument doc;
    doc.CreateFromString(pages[next++].c_str());
    XMLElement element;
    doc.GetFirstElement(element);
    page->FromXML(element);
  }
  std::vector<std::string> pages;
  size_t next = 0;
  std::vector<unsigned int> nexts;
  unsigned int flags = 0;
  int result = 1;
  bool fail = false;
};

std::string Item(const std::string& name, const std::string& value) {
  return "<item><name>" + name + "</name><value>" + value + "</value></item>";
}

}  // namespace

TEST_F(SystemCommandTest, DispatchFollowsTheServiceTypeAndTheDeviceTypeFilter) {
  UpnpActionRequest request;
  request.CreateRequest(kEchoType, "Ping");
  request.SetServiceID(kEchoType);
  EXPECT_EQ(root->OnSystemActionRequest(request), 1);
  EXPECT_EQ(Ran("Ping"), 3) << "every echo service of the tree";

  UpnpActionRequest filtered;
  filtered.CreateRequest(kEchoType, "Only");
  filtered.AddRequestArgument("deviceType", kOtherType);
  filtered.SetServiceID(kEchoType);
  EXPECT_EQ(root->OnSystemActionRequest(filtered), 1);
  EXPECT_EQ(Ran("Only"), 1) << "the embedded device of that type only";

  UpnpActionRequest otherService;
  otherService.CreateRequest("urn:schemas-varno-com:service:HostEcho:2", "Ping");
  otherService.SetServiceID("urn:schemas-varno-com:service:HostEcho:2");
  EXPECT_EQ(root->OnSystemActionRequest(otherService), 1);
  EXPECT_EQ(Ran("Ping"), 3);

  UpnpActionRequest failing;
  failing.CreateRequest(kEchoType, "Fail");
  failing.SetServiceID(kEchoType);
  EXPECT_EQ(root->OnSystemActionRequest(failing), 0);
  EXPECT_EQ(Ran("Fail"), 1) << "the first failure stops the command";
}

TEST_F(SystemCommandTest, DatagramsAreCheckedParsedAndDispatched) {
  port = Listen();
  ASSERT_NE(port, 0);
  Deliver(Command("Ping", nullptr));
  EXPECT_EQ(Ran("Ping"), 3);
  EXPECT_TRUE(log.Has(6, "echo action Ping requester [127.0.0.1]")) << "the sender as the control point";
  EXPECT_TRUE(log.Has(6, "ZentorrDevice: system command from 127.0.0.1"));

  Deliver(Command("NoBody", nullptr).substr(0, Command("NoBody", nullptr).find("\r\n\r\n")));
  EXPECT_EQ(Ran("NoBody"), 0);
  Deliver("POST / HTTP/1.1\r\n\r\n<broken");
  EXPECT_EQ(Ran("Ping"), 3);
}

TEST_F(SystemCommandTest, DatagramsBeyond2048BytesAreCut) {
  port = Listen();
  ASSERT_NE(port, 0);
  // The length header grows with the text: pad until the size is exact.
  auto sized = [](const char* action, size_t size) {
    std::string text;
    for (size_t pad = 0; pad < size && text.size() < size; ++pad)
      text = Command(action, kOtherType, std::string(pad, 'a'));
    return text;
  };
  const std::string fits = sized("Fits", 2048);
  ASSERT_EQ(fits.size(), 2048u);
  Deliver(fits);
  EXPECT_EQ(Ran("Fits"), 1);
  const std::string over = sized("Over", 2049);
  ASSERT_EQ(over.size(), 2049u);
  Deliver(over);
  EXPECT_EQ(Ran("Over"), 0) << "the cut text no longer parses";
}

TEST_F(SystemCommandTest, ListenerThatCannotOpenIsLoggedAndLeftClosed) {
  // Take the group's port with a socket that does not share it.
  const int holder = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(2900);
  if (holder < 0 || bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (holder >= 0) close(holder);
    GTEST_SKIP() << "port 2900 is in use here";
  }
  root->InitMulticastSysCmdListenerSocket();
  close(holder);
  EXPECT_EQ(ZentorrDevice::sock, -1);
  EXPECT_TRUE(log.Has(4, "Unable to initialize the multicast system command listener socket."));
  root->OnSystemAction();  // nothing to poll
}

TEST_F(SystemCommandTest, SystemManagerPresenceSchedulesAndStopsTheReport) {
  ZentorrDevice::startTime = time(nullptr) - 30;
  root->OnSystemDeviceAlive("urn:schemas-varno-com:device:EventArbiterDevice:1", "uuid:x", "http://x");
  EXPECT_EQ(ZentorrDevice::eventTimer.EtGetFireTime(1), 0);
  ZentorrDevice* embedded = root->GetSubDevice("uuid:cmd-a", 0);
  ASSERT_NE(embedded, nullptr);
  embedded->OnSystemDeviceAlive(kSmType, "uuid:sm", "http://sm");
  embedded->Release(-1);
  EXPECT_EQ(ZentorrDevice::eventTimer.EtGetFireTime(1), 0) << "embedded devices do not report";

  const long before = static_cast<long>(time(nullptr));
  root->OnSystemDeviceAlive(kSmType, "uuid:sm", "http://sm");
  const long at = ZentorrDevice::eventTimer.EtGetFireTime(1);
  EXPECT_GE(at, before);
  EXPECT_LE(at, static_cast<long>(time(nullptr)));

  ZentorrDevice::startTime = time(nullptr) - 600;
  root->OnSystemDeviceAlive(kSmType, "uuid:sm", "http://sm");
  EXPECT_EQ(ZentorrDevice::eventTimer.EtGetFireTime(1), at) << "a pending report keeps its time";
  ZentorrPermissions* permissions = root->GetPermissions();
  permissions->Enable();
  ASSERT_EQ(permissions->IsEnabled(), 1);
  root->OnSystemDeviceByeBye(kSmType, "uuid:sm", "http://sm");
  EXPECT_EQ(ZentorrDevice::eventTimer.EtGetFireTime(1), 0);
  EXPECT_EQ(permissions->IsEnabled(), 0) << "the system manager's leaving stops the permission checks";

  for (int i = 0; i < 20; ++i) {
    root->OnSystemDeviceAlive(kSmType, "uuid:sm", "http://sm");
    const long delay = ZentorrDevice::eventTimer.EtGetFireTime(1) - static_cast<long>(time(nullptr));
    EXPECT_GE(delay, -1);
    EXPECT_LE(delay, 59);
    ZentorrDevice::eventTimer.EtDisable(1);
  }
}

TEST_F(SystemCommandTest, ReportAppliesEveryPageFromTheLastItemToTheFirst) {
  root->InitializeVarnoConfig();
  for (const char* name : {"Site", "Zone", "Area"}) root->RegisterSystemVariable(name);
  FakeRegistry registry;
  registry.pages = {
      "<page>" + Item("Site", "first") + Item("Site", "second") +
          "<pageResp><next>2</next><queryId>q</queryId></pageResp></page>",
      "<page>" + Item("Zone", "z") + "<pageResp><next>3</next><queryId>q</queryId></pageResp></page>",
      "<page>" + Item("Area", "a") + "</page>"};
  CDmdRenewal* renewal = new CDmdRenewal();
  CZtObjListPageReq* pageReq = new CZtObjListPageReq();
  int eResult = -1;
  ZentorrDevice::bFirstAd = 1;
  root->SendDeviceAlive(&registry, renewal, pageReq, &eResult);
  EXPECT_EQ(eResult, 1);
  EXPECT_EQ(ZentorrDevice::bFirstAd, 0);
  EXPECT_EQ(registry.nexts, (std::vector<unsigned int>{2, 3})) << "each page asked with the last response";
  EXPECT_EQ(ZentorrDevice::systemVariables.GetKeyValue("Site"), "first");
  EXPECT_EQ(ZentorrDevice::systemVariables.GetKeyValue("Zone"), "z");
  EXPECT_EQ(ZentorrDevice::systemVariables.GetKeyValue("Area"), "a");

  // An answer with a response and then no page ends the paging.
  FakeRegistry endless;
  endless.pages = {"<page><pageResp><next>9</next><queryId>q</queryId></pageResp></page>"};
  root->SendDeviceAlive(&endless, renewal, pageReq, &eResult);
  EXPECT_EQ(endless.nexts, (std::vector<unsigned int>{9}));

  FakeRegistry failing;
  failing.fail = true;
  ZentorrDevice::bFirstAd = 1;
  EXPECT_EQ(zttest::FaultFrom([&] { root->SendDeviceAlive(&failing, renewal, pageReq, &eResult); }).code, -1);
  EXPECT_EQ(ZentorrDevice::bFirstAd, 1) << "a report that raised is still the first";
  renewal->Release(-1);
  pageReq->Release(-1);
}

TEST_F(SystemCommandTest, ReportSpanFollowsTheShorterSettings) {
  struct Case {
    unsigned int i0, l0, i1, l1;
    long low, high;
  };
  const Case cases[] = {
      {1800, 60, 1800, 60, 1726, 1740},      // the default span
      {1800, 60, 600, 60, 526, 540},         // lowered by the answer: at once
      {1800, 60, 3600, 60, 1726, 1740},      // raised: the old span once more
      {300, 3, 300, 3, 296, 296},            // small latencies spread by 1
      {70000, 60, 70000, 60, 65461, 65475},  // reported and kept within 16 bits
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 30; ++i) {
      const long span = ZentorrDevice::DeviceAliveSpan(c.i0, c.l0, c.i1, c.l1);
      EXPECT_GE(span, c.low) << c.i0 << "/" << c.i1;
      EXPECT_LE(span, c.high) << c.i0 << "/" << c.i1;
    }
  }
}

TEST_F(SystemCommandTest, RegistrationRetriesDoubleFromTwoSecondsToAMinute) {
  const struct {
    int reports;
    long seconds;
  } kCases[] = {{1, 2}, {2, 4}, {3, 8}, {5, 32}, {6, 60}, {7, 60}, {1000, 60}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.reports);
    EXPECT_EQ(ZentorrDevice::RegistrationRetrySpan(c.reports), c.seconds);
  }
}

// Until the system manager has taken a report, a failed one comes again within seconds, each retry
// waiting about twice as long (between half the span and all of it); once one was taken, a failed report
// waits the renewal span, until the system manager leaves and the next one is to be registered with anew.
TEST_F(SystemCommandTest, FailedReportsComeAgainSoonUntilOneIsTakenAndThenWaitTheNormalSpan) {
  root->InitializeVarnoConfig();
  ZentorrControlPoint* cp = ZentorrDevice::controlPtr;
  ZentorrDevice::controlPtr = nullptr;
  ZentorrDevice::aliveTaken.store(false);
  ZentorrDevice::aliveUntaken.store(0);
  const auto delayOfReport = [&] {
    const long now = static_cast<long>(time(nullptr));
    root->OnDeviceAlive();
    return ZentorrDevice::eventTimer.EtGetFireTime(1) - now;
  };
  for (const long span : {2L, 4L, 8L}) {
    const long delay = delayOfReport();
    EXPECT_GE(delay, span / 2);
    EXPECT_LE(delay, span + 1);
  }

  ZentorrDevice::aliveTaken.store(true);
  long delay = delayOfReport();
  EXPECT_GE(delay, 1726 - 1);
  EXPECT_LE(delay, 1740);

  root->OnSystemDeviceByeBye(kSmType, "uuid:sm", "http://sm");
  EXPECT_FALSE(ZentorrDevice::aliveTaken.load());
  delay = delayOfReport();
  EXPECT_GE(delay, 1) << "the first failure since the system manager left";
  EXPECT_LE(delay, 3);
  ZentorrDevice::controlPtr = cp;
}

TEST_F(SystemCommandTest, FailedReportsWithoutAConfigurationWaitAboutFourMinutes) {
  root->InitializeVarnoConfig();
  ZentorrControlPoint* cp = ZentorrDevice::controlPtr;
  ZentorrDevice::controlPtr = nullptr;
  VarnoConfig* config = ZentorrDevice::configPtr;
  ZentorrDevice::configPtr = nullptr;
  const long now = static_cast<long>(time(nullptr));
  root->OnDeviceAlive();
  const long delay = ZentorrDevice::eventTimer.EtGetFireTime(1) - now;
  EXPECT_GE(delay, 226 - 1);
  EXPECT_LE(delay, 240);
  ZentorrDevice::configPtr = config;

  EXPECT_EQ(zttest::FaultFrom([&] { root->ForceFullSMSync(); }).code, -9);
  root->DeviceByeBye();  // logs, never throws
  ZentorrDevice::controlPtr = cp;
}
