// RecorderSetupTest.cpp: the recorder client against a scripted registry on the system manager's fixed
// port and scripted recorders: the recorder list with its pages, the device key, names and camera type,
// clip starts recorded and live with the fall-back to other recorders, and the clip search over several
// recorders. The registry must own 127.0.0.1:60001, so these cases run again in a network namespace of
// their own.
#include "DeviceTestServer.h"
#include "OstrelExporterPrivate.h"
#include "RecorderServer.h"
#include "SoapTestServer.h"
#include "StreamControl.h"
#include "StreamParameters.h"
#include "SystemManager/SystemManagerWrapper.h"
#include "SystemTestServer.h"
#include "TraceCapture.h"
#include "VideoOutputTestServer.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TricklingPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using soaptest::CatalogEntryScript;
using VarnoAPI::ExportInfo;

// Plays a recorder installation on loopback and judges the recorder client by the exact requests
// it sends, the state it keeps and the lines it traces. A case scripts the registry and the
// recorders' catalogues, calls the client, then reads the servers' call logs back. Scripts and
// logs are shared by the whole process, so they are reset in SetUp() and again between the steps
// of a case; otherwise an earlier step's calls would be counted. RunsInAPrivateNetwork starts the
// fixture's cases, which skip themselves when run outside a private network.
const char kRecorderType[] = "urn:schemas-varno-com:device:NetworkVideoRecorder:1";
const char kCamera[] = "uuid:cam-1";
const char kMic[] = "uuid:mic-1";
// The ten-minute window that the clip cases ask for. At() builds its times on the same day, so
// catalogue entries can be placed before, inside and after it by their clock time alone.
const char kStart[] = "2026-12-28T10:00:00";
const char kEnd[] = "2026-12-28T10:10:00";

// Compares whole lines, with the newline that ends each of them. A part of a line does not match,
// so the expected texts must follow the client's wording to the letter.
bool Has(const TraceCapture& trace, const std::string& line) {
  const auto& lines = trace.Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string At(const char* clock) { return std::string("2026-12-28T") + clock; }

// One catalogue entry given by clock times. The defaults make it an ordinary "AllRecord" recording
// in "Mpeg-4"; the cases override them to try other spellings of a format and another record type.
CatalogEntryScript Recorded(const char* from, const char* to, const char* format = "Mpeg-4",
                            const char* type = "AllRecord") {
  return CatalogEntryScript{type, format, At(from), At(to)};
}

// Guards g_users, which the registry's handler fills while the test's own thread polls it.
std::mutex g_usersLock;
std::vector<std::string> g_users;

// The registry, noting the user id of each request's header from its raw bytes.
int ServeRegistry(struct soap* context) {
  // The request is served first and its bytes are searched afterwards. The client can therefore
  // have its answer before its id is in g_users, and a reader of that list has to wait for it.
  const int result = soaptest::ServeSystem(context);
  const std::string& raw = soaptest::SoapTestServer::RawRequest(context);
  // Cuts the text between the tag's end and the next tag. In "userID>op-9<" the '>' is at 6 and
  // the '<' at 11, so 11 - 6 - 1 = 4 characters remain, "op-9". Without a userID the position
  // stays npos and "none" is noted, so each request leaves one entry.
  const size_t open = raw.find("userID");
  const size_t start = open == std::string::npos ? open : raw.find('>', open);
  std::lock_guard<std::mutex> lock(g_usersLock);
  g_users.push_back(start == std::string::npos ? "none"
                                               : raw.substr(start + 1, raw.find('<', start) - start - 1));
  return result;
}

// Makes one registry page from literals. Taking a list of const char* turns each literal into an
// item of its own, where two literals in nested braces can be mistaken by the compiler for a pair
// of iterators.
std::vector<std::string> Paged(std::initializer_list<const char*> texts) {
  return {texts.begin(), texts.end()};
}

// Holds one scripted installation and a client already pointed at it. The cases reach into the
// client's members directly, both to prepare a state and to check what a call left behind.
class MediaExporterRecorders : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here keeps the case's body from running, but TearDown() still runs; it then finds
    // m_clips empty and has nothing to free.
    if (!zttest::InPrivateNetwork()) GTEST_SKIP() << "run by MediaExporterRecorderList.RunsInAPrivateNetwork";
    ASSERT_EQ(system("ip link set lo up"), 0);
    // The scripts are cleared before a server is started, so no request can meet what an earlier
    // case left.
    soaptest::ResetRegistry();
    soaptest::ResetVideoOutput();
    soaptest::ResetDevice();
    {
      // The inner block releases the lock before the registry starts, since the registry's handler
      // takes the same lock.
      std::lock_guard<std::mutex> lock(g_usersLock);
      g_users.clear();
    }
    // Only the registry needs a fixed port. The other two servers are found through the
    // description addresses that Installation() builds from their Url().
    m_registry = std::make_unique<soaptest::SoapTestServer>(ServeRegistry, 60001);
    m_video = std::make_unique<soaptest::SoapTestServer>(soaptest::ServeRecorder);
    m_device = std::make_unique<soaptest::SoapTestServer>(soaptest::ServeDevice);
    ASSERT_TRUE(m_registry->Ok());
    ASSERT_TRUE(m_video->Ok());
    ASSERT_TRUE(m_device->Ok());
    // The members that Setup() would fill are set by hand, because Setup() also asks for the
    // recorder list. That request would appear in the registry's call log, and it would replace
    // the m_nvrUuids a case chose.
    m_control.m_smAddress = "127.0.0.1";
    m_control.m_pSystemManager->SetSMAddress("127.0.0.1", -1);
    m_control.m_localIp = "127.0.0.1";
    // The first port for received streams: in the cases below the video is sent to 10000 and the
    // audio to 10080.
    m_control.m_nFirstPort = 10000;
  }

  void TearDown() override {
    // The clips that QueryVideo() adds belong to the caller. A case that frees them earlier must
    // also clear the vector, or they would be freed a second time here.
    for (ExportInfo* clip : m_clips) StreamControl::DeleteExportInfo(clip);
  }

  // Recorders "a", "b" and "c" on one recorder server (video output and stream control) and the audio
  // recorder "m" on the device server, each under a path of its own.
  soaptest::RegistryScript Installation() {
    soaptest::RegistryScript script;
    // The script's keys are a device id, a space and an attribute name, such as "uuid:nvr-a
    // SYS_UpnpDevDescUrl". All three recorders share one host and port, so the leading path, /a,
    // /b or /c, is what tells them apart in the call log.
    for (const char* nvr : {"a", "b", "c"})
      script.attributes[std::string("uuid:nvr-") + nvr + " SYS_UpnpDevDescUrl"] =
          m_video->Url(std::string("/") + nvr + "/description.xml");
    script.attributes["uuid:nvr-m SYS_UpnpDevDescUrl"] = m_device->Url("/m/description.xml");
    // Only the camera gets a service id, and it is not 1, so a source ending in VideoOutput-7
    // shows that the registry's answer was used. The microphone has none, which leaves the default
    // id for it.
    script.serviceIds[kCamera] = {"urn:varno-com:serviceId:VideoOutput-7"};
    return script;
  }

  // Writes each clip as its recorder and its clock times, in the order the search returned them.
  // Dropping 11 characters removes "2026-12-28T" and leaves "10:00:00"; a shorter time would make
  // substr throw.
  std::vector<std::string> Spans() const {
    std::vector<std::string> spans;
    for (const ExportInfo* clip : m_clips)
      spans.push_back(clip->sNvrID + " " + clip->sStartTime.substr(11) + "-" + clip->sEndTime.substr(11));
    return spans;
  }

  // The servers stay null until SetUp() makes them, so a skipped case opens no port. A case may
  // also reset one early to take over its port.
  std::unique_ptr<soaptest::SoapTestServer> m_registry;
  std::unique_ptr<soaptest::SoapTestServer> m_video;
  std::unique_ptr<soaptest::SoapTestServer> m_device;
  // Declared after the servers and so destroyed before them: the client goes away while its peers
  // are still there.
  StreamControl m_control{nullptr};
  std::vector<ExportInfo*> m_clips;
};

TEST(MediaExporterRecorderList, RunsInAPrivateNetwork) {
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside";
  if (!zttest::PrivateNetworkAvailable()) GTEST_SKIP() << "no private network namespace here (needs root)";
  // The names come from the test framework's own registry, so a new case of the fixture is run
  // without a list to maintain. This test sits in a suite of another name and so does not start
  // itself.
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    if (std::string(suite.name()) != "MediaExporterRecorders") continue;
    // The total count also covers cases that the current filter leaves out, so selecting this test
    // alone still runs the whole fixture.
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
      std::string output;
      // Each case gets a namespace of its own, so port 60001 is free again for the next one.
      EXPECT_TRUE(zttest::RunInPrivateNetwork(name, &output)) << output;
    }
  }
}

TEST_F(MediaExporterRecorders, TheRecorderListWalksItsPagesAndGivesUpAPageAfterThreeRetries) {
  const std::string devices = std::string("GetDevices queryFlags=23 upnpState=2 stateDeltaSeqNum=0 type=") +
                              kRecorderType + " pageReq=''";
  // failingPages is how many GetPage requests fail before the registry answers again. With 3, the
  // first try and two retries fail and the third retry succeeds, four requests for next=1 in all,
  // and the walk goes on. With 4, that last retry fails too: page 2 is never asked for, and the
  // two recorders of the first answer are kept.
  struct Case {
    int failingPages;
    std::vector<std::string> udns;
    std::vector<std::string> calls;
  } cases[] = {
      {0,
       {"uuid:nvr-1", "uuid:nvr-2", "uuid:nvr-3", "uuid:nvr-4"},
       {devices, "GetPage queryId=q-7 next=1", "GetPage queryId=q-7 next=2"}},
      {3,
       {"uuid:nvr-1", "uuid:nvr-2", "uuid:nvr-3", "uuid:nvr-4"},
       {devices, "GetPage queryId=q-7 next=1", "GetPage queryId=q-7 next=1", "GetPage queryId=q-7 next=1",
        "GetPage queryId=q-7 next=1", "GetPage queryId=q-7 next=2"}},
      {4,
       {"uuid:nvr-1", "uuid:nvr-2"},
       {devices, "GetPage queryId=q-7 next=1", "GetPage queryId=q-7 next=1", "GetPage queryId=q-7 next=1",
        "GetPage queryId=q-7 next=1"}},
  };
  for (const Case& c : cases) {
    soaptest::RegistryScript script;
    // An item without a UDN is passed over.
    script.pages = {Paged({"uuid:nvr-1", "", "uuid:nvr-2"}), Paged({"uuid:nvr-3"}), Paged({"uuid:nvr-4"})};
    script.failingPages = c.failingPages;
    soaptest::ScriptRegistry(script);
    StreamControl control(nullptr);
    // An entry from before shows that Setup() replaces the list instead of adding to it.
    control.m_nvrUuids = {"uuid:stale"};
    control.Setup("127.0.0.1", "10.0.0.9", 10000, -1);
    EXPECT_EQ(control.m_nvrUuids, c.udns) << c.failingPages;
    EXPECT_EQ(soaptest::SystemCalls(), c.calls) << c.failingPages;
    EXPECT_EQ(control.m_localIp, "10.0.0.9");
    EXPECT_EQ(control.m_nFirstPort, 10000);
    EXPECT_EQ(control.m_nLastPort, -1);
  }

  // A registry that refuses the list leaves it empty, and says nothing.
  soaptest::ScriptRegistry(soaptest::RegistryScript());
  // The fixed answer stands in for whatever the registry would have said. It is taken back at the
  // end of the case, since it belongs to the server and not to this client.
  soaptest::ScriptSystem("<ns1:refused/>");
  StreamControl control(nullptr);
  control.m_nvrUuids = {"uuid:stale"};
  TraceCapture trace;
  // A real upper port this time, where the calls above passed -1; both values are kept as given.
  control.Setup("127.0.0.1", "10.0.0.9", 10000, 10040);
  EXPECT_TRUE(control.m_nvrUuids.empty());
  EXPECT_EQ(trace.Joined(), "StreamControl::Setup()\n");
  EXPECT_EQ(control.m_nLastPort, 10040);
  soaptest::ScriptSystem("");
}

// A registry that pages on past the bounds, or with a cursor the client must not follow: the
// listing is refused at the bound and none of it kept, with the reason in the trace.
TEST_F(MediaExporterRecorders, AHostileRecorderListIsRefusedAtItsBound) {
  const std::string devices = std::string("GetDevices queryFlags=23 upnpState=2 stateDeltaSeqNum=0 type=") +
                              kRecorderType + " pageReq=''";
  const std::string page1 = "GetPage queryId=q-7 next=1";
  const std::string page2 = "GetPage queryId=q-7 next=2";
  // A 0 for pages or items leaves the client's own bound in place, so each row tightens one limit
  // at most. The nexts are the cursors the registry hands out, one for each answer; an empty list
  // leaves it to its regular ones.
  const struct {
    const char* what;
    // The two bounds stop at different moments. With 2 pages allowed, the third is refused before
    // it is requested, so only next=1 is sent. With 2 items allowed, the third item must arrive to
    // be counted, so next=2 is sent as well.
    unsigned long pages, items, perPage;
    // The row with "1" twice follows the first cursor to page 1 and is given 1 again there;
    // following it would ask for the same page for ever. The twenty nines do not fit in 32 bits
    // and are refused before any page request.
    std::vector<std::string> nexts;
    std::vector<std::string> udns;
    std::vector<std::string> calls;
    const char* why;
  } cases[] = {
      {"three pages within three",
       3,
       0,
       0,
       {},
       {"uuid:nvr-1", "uuid:nvr-2", "uuid:nvr-3"},
       {devices, page1, page2},
       ""},
      {"three pages over two", 2, 0, 0, {}, {}, {devices, page1}, "more than 2 pages"},
      {"three items within three",
       0,
       3,
       0,
       {},
       {"uuid:nvr-1", "uuid:nvr-2", "uuid:nvr-3"},
       {devices, page1, page2},
       ""},
      {"three items over two", 0, 2, 0, {}, {}, {devices, page1, page2}, "more than 2 items"},
      {"a page over its size", 0, 0, 0, {}, {}, {devices}, "a page of 2 items, over 1"},
      {"a cursor past the range",
       0,
       0,
       0,
       {"99999999999999999999"},
       {},
       {devices},
       "a page cursor that is no number of 0 to 4294967295"},
      {"a cursor that does not advance",
       0,
       0,
       0,
       {"1", "1"},
       {},
       {devices, page1},
       "a page cursor that does not advance"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    soaptest::RegistryScript script;
    script.pages = {Paged({"uuid:nvr-1"}), Paged({"uuid:nvr-2"}), Paged({"uuid:nvr-3"})};
    // This row's first page gets two items against a bound of one, so the very first answer is
    // refused and no GetPage follows.
    if (std::string(c.what) == "a page over its size") script.pages[0] = Paged({"uuid:nvr-1", "uuid:nvr-0"});
    script.nexts = c.nexts;
    soaptest::ScriptRegistry(script);
    StreamControl control(nullptr);
    if (c.pages > 0) control.m_pageLimits.pages = c.pages;
    if (c.items > 0) control.m_pageLimits.items = c.items;
    // Set for every row: 10000 is far above what these pages hold, so the page size decides only
    // in the row that is about it.
    control.m_pageLimits.itemsPerPage = std::string(c.what) == "a page over its size" ? 1 : 10000;
    TraceCapture trace;
    control.Setup("127.0.0.1", "10.0.0.9", 10000, -1);
    EXPECT_EQ(control.m_nvrUuids, c.udns);
    EXPECT_EQ(soaptest::SystemCalls(), c.calls);
    const std::string refused =
        std::string("StreamControl::GetNvrUUids(): the recorder list was refused: ") + c.why + "\n";
    // One comparison serves both kinds of row: the line must be there exactly when the row gives a
    // reason.
    EXPECT_EQ(Has(trace, refused), *c.why != '\0') << trace.Joined();
  }
}

// A registry that trickles its answer: each receive comes in time, the call ends at its own limit and
// the list stays empty.
TEST_F(MediaExporterRecorders, ATrickledRecorderListEndsAtTheCallLimit) {
  // The scripted registry has to let go of port 60001 before the trickling peer can listen on it.
  m_registry.reset();
  zttest::TricklingPeer trickle(60001);
  ASSERT_EQ(trickle.Port(), 60001);
  StreamControl control(nullptr);
  // One second for the whole call keeps the case short.
  control.m_callSeconds = 1;
  control.m_nvrUuids = {"uuid:stale"};
  const auto start = std::chrono::steady_clock::now();
  control.Setup("127.0.0.1", "10.0.0.9", 10000, -1);
  // Well above the one-second limit, to allow for a slow machine, yet an end that has to come from
  // the client, as the peer keeps sending.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 8.0);
  EXPECT_TRUE(control.m_nvrUuids.empty());
}

// The exporter hands its set-up to the recorder client, and the operator's id set after it goes into
// every request from then on.
TEST_F(MediaExporterRecorders, TheExportersRequestsCarryTheOperatorsId) {
  soaptest::RegistryScript script;
  script.pages = {Paged({"uuid:nvr-1"})};
  // The accepted state is part of the record on purpose: without it the client would return an
  // empty token.
  script.key = "<publicKey>A</publicKey><acceptedState>1</acceptedState>";
  soaptest::ScriptRegistry(script);
  VarnoAPI::OstrelExporterPrivate exporter;
  exporter.Setup("/plugins", "127.0.0.1", "127.0.0.1", "operator", 10000, -1, false);
  StreamControl* control = exporter.GetStreamControl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->m_nvrUuids, (std::vector<std::string>{"uuid:nvr-1"}));
  // Set after Setup() has already asked for the recorder list, so the two requests of this case
  // must carry different ids.
  exporter.SetRequestUserId("op-9");
  EXPECT_EQ(control->GetSecurityToken(kCamera), "<publicKey>A</publicKey>");
  // The server notes a request after its answer: wait for both.
  for (int i = 0; i < 400; ++i) {
    {
      // The lock is held only for the look at the size and released before the sleep, so the
      // handler can add its entry. The loop gives up after 400 rounds of 5 ms, about 2 seconds,
      // and the comparison below then shows what is missing.
      std::lock_guard<std::mutex> lock(g_usersLock);
      if (g_users.size() >= 2) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::lock_guard<std::mutex> lock(g_usersLock);
  // The list request from Setup() went out with "0", not with the "operator" given to Setup(); the
  // key request carries the id set afterwards.
  EXPECT_EQ(g_users, (std::vector<std::string>{"0", "op-9"}));
}

TEST_F(MediaExporterRecorders, TheDeviceKeyIsTakenOnlyInItsFormAndOnlyWhenAccepted) {
  // Each way to fail has a line of its own, so a row proves not only that no key was returned but
  // also which check stopped it.
  const std::string failed = "StreamControl::GetSecurityToken(): Failed to get key for device : uuid:cam-1\n";
  const std::string missing = "StreamControl::GetSecurityToken(): Failed to find key for device uuid:cam-1\n";
  const std::string malformed = "StreamControl::GetSecurityToken(): Malformed key for device uuid:cam-1\n";
  const std::string refused =
      "StreamControl::GetSecurityToken(): The key of device uuid:cam-1 is not accepted\n";
  const std::string accepted = "<acceptedState>1</acceptedState>";
  // key is the registry's record, found its separate answer whether there is one, and token what
  // the client may return, tags included. A state counts on either side of the key but not within
  // it. The closing tag has to follow the opening one, so a record that starts with "</publicKey>"
  // and never closes the key is malformed.
  struct Case {
    std::string key;
    std::string found;
    std::string token;
    std::string line;  // empty: none
  } cases[] = {
      // The registry's own record: the device, its key, then the administrator's decision.
      {"<k><deviceUdn>uuid:cam-1</deviceUdn><publicKey>MIIBCgKCAQEA</publicKey>" + accepted + "</k>", "1",
       "<publicKey>MIIBCgKCAQEA</publicKey>", ""},
      {accepted + "<publicKey>MIIBCgKCAQEA</publicKey>", "1", "<publicKey>MIIBCgKCAQEA</publicKey>", ""},
      // A key registered by anybody and not accepted, one set aside as non-secure, one without a
      // state, and states that only look like acceptance.
      {"<publicKey>MIIBCgKCAQEA</publicKey><acceptedState>0</acceptedState>", "1", "", refused},
      {"<publicKey>MIIBCgKCAQEA</publicKey><acceptedState>2</acceptedState>", "1", "", refused},
      {"<publicKey>MIIBCgKCAQEA</publicKey><acceptedState>-1</acceptedState>", "1", "", refused},
      {"<publicKey>MIIBCgKCAQEA</publicKey>", "1", "", refused},
      {"<publicKey>MIIBCgKCAQEA</publicKey><acceptedState>11</acceptedState>", "1", "", refused},
      {"<publicKey>MIIBCgKCAQEA</publicKey><acceptedState>1", "1", "", refused},
      {"<publicKey>MIIBCgKCAQEA</publicKey><acceptedState></acceptedState>", "1", "", refused},
      // A state inside the key's markup is the key's text, not the record's.
      {"<publicKey><nbuff>" + accepted + "</nbuff></publicKey>", "1", "", refused},
      // The first state after the key is the record's.
      {"<publicKey>A</publicKey><acceptedState>0</acceptedState>" + accepted, "1", "", refused},
      {"<publicKey>A</publicKey>" + accepted, "0", "", missing},
      {"MIIBCgKCAQEA" + accepted, "1", "", malformed},
      {"<publicKey>MIIBCgKCAQEA" + accepted, "1", "", malformed},
      // The key's own markup stays inside; the first closing tag ends it.
      {"<publicKey><nbuff>#A</nbuff></publicKey>" + accepted + "</publicKey>", "1",
       "<publicKey><nbuff>#A</nbuff></publicKey>", ""},
      {"</publicKey><publicKey>A" + accepted, "1", "", malformed},
      // An answer past the bound is not read at all.
      {"<publicKey>" + std::string(70 * 1024, 'A') + "</publicKey>" + accepted, "1", "", failed},
  };
  for (const Case& c : cases) {
    soaptest::RegistryScript script;
    script.key = c.key;
    script.keyFound = c.found;
    soaptest::ScriptRegistry(script);
    // A capture for each row, so a line traced for the row before cannot satisfy this one.
    TraceCapture trace;
    EXPECT_EQ(m_control.GetSecurityToken(kCamera), c.token) << c.key.substr(0, 60);
    // The key is asked for with its accepted state, as the framework asks for it.
    EXPECT_EQ(soaptest::SystemCalls(),
              (std::vector<std::string>{"GetKey queryFlags=12 deviceUdn=uuid:cam-1"}));
    if (c.line.empty()) {
      // A key that is taken must leave no trace at all, which also rules out a refusal reported
      // beside a valid result.
      EXPECT_TRUE(trace.Lines().empty()) << trace.Joined();
    } else {
      EXPECT_TRUE(Has(trace, c.line)) << c.key.substr(0, 60) << "\n" << trace.Joined();
    }
  }
  // Within the bound a key of a few kilobytes still comes.
  soaptest::RegistryScript script;
  // 60 KiB of key text passes here, while the 70 KiB row above fails before its form is looked at;
  // the client's bound lies between the two.
  const std::string large = "<publicKey>" + std::string(60 * 1024, 'A') + "</publicKey>";
  script.key = large + accepted;
  soaptest::ScriptRegistry(script);
  EXPECT_EQ(m_control.GetSecurityToken(kCamera), large);

  // Only the system manager of the set-up is asked.
  soaptest::ScriptRegistry(script);
  // This client never had Setup() called, so it has no system manager address to ask.
  StreamControl unset(nullptr);
  TraceCapture trace;
  EXPECT_EQ(unset.GetSecurityToken(kCamera), "");
  EXPECT_TRUE(soaptest::SystemCalls().empty());
  EXPECT_TRUE(Has(trace, failed));
}

TEST_F(MediaExporterRecorders, NamesAndTheCameraTypeComeFromTheRegistry) {
  soaptest::RegistryScript script;
  script.attributes["uuid:cam-1 friendlyName"] = "Gate";
  script.attributes["uuid:cam-2 SYS_UpnpFriendlyName"] = "Yard";
  script.attributes["uuid:nvr-a SYS_UpnpFriendlyName"] = "Rack 1";
  // The model is found inside a longer model number. The second camera has only a model name, and
  // the third has both, with the model in the name alone.
  script.attributes["uuid:cam-1 SYS_UpnpModelNumber"] = "VX-GDA3100-H";
  script.attributes["uuid:cam-2 SYS_UpnpModelName"] = "GDA3100";
  script.attributes["uuid:cam-3 SYS_UpnpModelNumber"] = "VX-200";
  script.attributes["uuid:cam-3 SYS_UpnpModelName"] = "GDA3100";
  soaptest::ScriptRegistry(script);
  // Either name attribute will do: the first camera has only friendlyName, the second only
  // SYS_UpnpFriendlyName. A device with neither is shown by its id, so the caller gets a usable
  // name in each case.
  EXPECT_EQ(m_control.GetCameraName("uuid:cam-1"), "Gate");
  EXPECT_EQ(m_control.GetCameraName("uuid:cam-2"), "Yard");
  EXPECT_EQ(m_control.GetCameraName("uuid:cam-9"), "uuid:cam-9");
  // The last argument of GetNames() picks the recorder to name: true the video's, false the
  // audio's. The audio recorder is unknown to the registry, so its id comes back as its name.
  m_control.m_videoNvrUuid = "uuid:nvr-a";
  m_control.m_audioNvrUuid = "uuid:nvr-z";
  std::string name;
  std::string nvrName;
  m_control.GetNames("uuid:cam-2", name, nvrName, true);
  EXPECT_EQ(name, "Yard");
  EXPECT_EQ(nvrName, "Rack 1");
  m_control.GetNames("uuid:cam-1", name, nvrName, false);
  EXPECT_EQ(nvrName, "uuid:nvr-z");

  // The flag starts at the opposite of the expected value in each row, so a call that wrote
  // nothing would fail.
  struct Case {
    const char* camera;
    bool h264;
    bool was;
    bool is;
  } cases[] = {
      {"uuid:cam-1", true, false, true},   // the model number
      {"uuid:cam-2", true, false, true},   // the model name when the number is empty
      {"uuid:cam-3", true, true, false},   // a number without it, whatever the name
      {"uuid:cam-1", false, true, false},  // any other export clears it
  };
  StreamParameters params;
  // CheckCameraType() leaves its result in the stream parameters, so the client needs them before
  // the call.
  m_control.m_pStreamParams = &params;
  for (const Case& c : cases) {
    params.SetGDA3100Camera(c.was);
    m_control.CheckCameraType(c.camera, c.h264);
    EXPECT_EQ(params.IsGDA3100Camera(), c.is) << c.camera << " " << c.h264;
  }
}

TEST_F(MediaExporterRecorders, ARecordedClipFallsBackToAnotherRecorderAndTakesItsAudio) {
  soaptest::RegistryScript script = Installation();
  script.attributes["uuid:cam-1 SYS_UpnpModelNumber"] = "GDA3100";
  soaptest::ScriptRegistry(script);
  // The "refuse" entry makes recorder "a" turn the query down, which forces the fall-back; "b" and
  // "c" keep what the reset gave them.
  soaptest::ScriptVideoCatalog("/a/control/VideoOutput-1", {CatalogEntryScript{"refuse", "", "", ""}});
  m_control.m_nvrUuids = {"uuid:nvr-a", "uuid:nvr-b", "uuid:nvr-c"};
  m_control.m_videoNvrUuid = "uuid:nvr-a";
  m_control.m_audioNvrUuid = "uuid:nvr-m";
  m_control.m_userId = "op-7";
  StreamParameters params;
  params.SetVideoStartTime(kStart);
  params.SetVideoEndTime(kEnd);
  params.SetAudioStartTime(kStart);
  params.SetAudioEndTime(kEnd);
  TraceCapture trace;
  ASSERT_TRUE(m_control.StartExport(kCamera, kMic, &params, VarnoAPI::CODEC_ID_H264, false, "uuid:nvr-a",
                                    "uuid:nvr-m"));
  const std::string window = std::string(" startTime=") + kStart + " endTime=" + kEnd;
  // "a" is queried and refuses, "b" is queried and connected. "c" does not appear, as the search
  // ends with the first recorder that delivers.
  EXPECT_EQ(soaptest::VideoOutputPathCalls(),
            (std::vector<std::string>{"/a/control/VideoOutput-1 Query" + window,
                                      "/b/control/VideoOutput-1 Query" + window,
                                      "/b/control/VideoOutput-1 Connect"}));
  const std::string videoSource = "uuid:cam-1/urn:varno-com:serviceId:VideoOutput-7";
  // The same three calls by their other arguments. Both queries name the camera's source in the
  // same way, since the source does not depend on the recorder asked.
  EXPECT_EQ(soaptest::VideoOutputCalls(),
            (std::vector<std::string>{"Query asyncId=1 sourceURI=" + videoSource + " eventURN=AllRecord",
                                      "Query asyncId=1 sourceURI=" + videoSource + " eventURN=AllRecord",
                                      "Connect asyncId=1 transportURL=rtp://127.0.0.1:10000"}));
  // The microphone's service id is not known, so the default id makes its source.
  EXPECT_EQ(soaptest::DeviceCalls(),
            (std::vector<std::string>{
                std::string("Seek sessionId=session-1 startTime=") + kStart,
                std::string("Query asyncId=2 sourceURI=uuid:mic-1/urn:varno-com:serviceId:AudioOutput-1 "
                            "eventURN=AllRecord startTime=") +
                    kStart,
                "Connect asyncId=2 transportURL=rtp://127.0.0.1:10080",
                std::string("Seek sessionId=audio-1 startTime=") + kStart}));
  // The client now holds the recorder that delivered, not the one it was given; the endpoint and
  // the session id below belong to that one too.
  EXPECT_EQ(m_control.m_videoNvrUuid, "uuid:nvr-b");
  EXPECT_EQ(m_control.m_videoEndpoint, m_video->Url("/b/control/VideoOutput-1"));
  EXPECT_EQ(m_control.m_audioEndpoint, m_device->Url("/m/control/AudioOutput-1"));
  EXPECT_EQ(m_control.m_videoSessionId, "session-1");
  EXPECT_TRUE(m_control.m_bAudioConnected);
  // The size follows the codec: 1048576 bytes for this H264 clip, and half of that, 524288, for
  // the MPEG4 clip further down.
  EXPECT_EQ(m_control.m_nRequestSize, 1048576);
  EXPECT_FALSE(Has(trace, "StreamControl::QueryAndConnectToVideo(): Video seek failed on Search\n"));
  // The client set these parameters on its way: the camera flag from the model number, the
  // addresses from the endpoints and the ports from what it connected.
  EXPECT_TRUE(params.IsGDA3100Camera());
  EXPECT_EQ(params.GetLocalIp(), "127.0.0.1");
  EXPECT_EQ(params.GetVideoSourceIp(), "127.0.0.1");
  EXPECT_EQ(params.GetAudioSourceIp(), "127.0.0.1");
  EXPECT_EQ(params.GetVideoRtpPort(), "10000");
  EXPECT_EQ(params.GetAudioRtpPort(), "10080");
  EXPECT_TRUE(Has(trace, "StreamControl::StartExport(): Export started\n"));

  // Every recorder refusing ends the clip before any audio is asked for.
  soaptest::ResetVideoOutput();
  soaptest::ResetDevice();
  // An empty catalogue is an answer without recordings rather than a refusal, and it sends the
  // client on to the next recorder just the same.
  for (const char* nvr : {"/a", "/b", "/c"})
    soaptest::ScriptVideoCatalog(std::string(nvr) + "/control/VideoOutput-1", {});
  TraceCapture failed;
  EXPECT_FALSE(m_control.StartExport(kCamera, kMic, &params, VarnoAPI::CODEC_ID_MPEG4, false, "uuid:nvr-a",
                                     "uuid:nvr-m"));
  // One query for each recorder and no connect among them.
  EXPECT_EQ(soaptest::VideoOutputPathCalls().size(), 3u);
  EXPECT_TRUE(soaptest::DeviceCalls().empty());
  EXPECT_EQ(m_control.m_nRequestSize, 524288);
  EXPECT_TRUE(Has(failed, "StreamControl::StreamPlayback() Failed to Query and Connect Video\n"));
  EXPECT_TRUE(Has(failed, "StreamControl::StartExport(): Could not start export\n"));
}

TEST_F(MediaExporterRecorders, StartsWithoutTheirArgumentsOrAudioAndLiveStarts) {
  soaptest::ScriptRegistry(Installation());
  StreamParameters params;
  // Only the end is set at first, so the missing start is what the first step trips over.
  params.SetVideoEndTime(kEnd);
  {
    // No start time: nothing is sent.
    TraceCapture trace;
    EXPECT_FALSE(m_control.StartExport(kCamera, kMic, &params, VarnoAPI::CODEC_ID_MPEG4, false, "uuid:nvr-a",
                                       "uuid:nvr-m"));
    EXPECT_EQ(trace.Joined(),
              "StreamControl::StartExport()\nStreamControl::StartExport(): Invalid function arguments\n"
              "StreamControl::StartExport(): Error starting export\n");
    // The arguments are checked before the registry is asked for anything.
    EXPECT_TRUE(soaptest::SystemCalls().empty());
  }
  params.SetVideoStartTime(kStart);
  {
    TraceCapture trace;
    // Without recorder ids there is no address to stream from, so the start ends before a video
    // query.
    EXPECT_FALSE(m_control.StartExport(kCamera, kMic, &params, VarnoAPI::CODEC_ID_MPEG4, false, "", ""));
    EXPECT_TRUE(Has(trace, "StreamControl::SetIPs(): Invalid NVR Association\n"));
    EXPECT_TRUE(soaptest::VideoOutputCalls().empty());
  }
  // A video-only clip never asks for audio, even when the clip before had it.
  m_control.m_bAudioConnected = true;
  ASSERT_TRUE(m_control.StartExport(kCamera, kMic, &params, VarnoAPI::CODEC_ID_MPEG4, true, "uuid:nvr-a",
                                    "uuid:nvr-m"));
  EXPECT_FALSE(m_control.m_bAudioConnected);
  // The single call is the video's own seek, so the audio service was not spoken to.
  EXPECT_EQ(soaptest::DeviceCalls(),
            (std::vector<std::string>{std::string("Seek sessionId=session-1 startTime=") + kStart}));
  EXPECT_EQ(m_control.m_audioEndpoint, "");

  // Live: the query names only the source, the stream is sought to "NOW", and audio comes from the
  // given recorder.
  soaptest::ResetVideoOutput();
  soaptest::ResetDevice();
  // "NOW" in place of a time selects the live path.
  params.SetVideoStartTime("NOW");
  // Emptied so that the id checked after the start can only come from the argument.
  m_control.m_audioNvrUuid.clear();
  TraceCapture trace;
  ASSERT_TRUE(m_control.StartExport(kCamera, kMic, &params, VarnoAPI::CODEC_ID_MPEG4, false, "uuid:nvr-a",
                                    "uuid:nvr-m"));
  EXPECT_EQ(soaptest::VideoOutputPathCalls(),
            (std::vector<std::string>{"/a/control/VideoOutput-1 Query startTime=none endTime=none",
                                      "/a/control/VideoOutput-1 Connect"}));
  EXPECT_EQ(soaptest::VideoOutputCalls().front(),
            "Query asyncId=1 sourceURI=uuid:cam-1/urn:varno-com:serviceId:VideoOutput-7 eventURN=none");
  EXPECT_EQ(
      soaptest::DeviceCalls(),
      (std::vector<std::string>{
          "Seek sessionId=session-1 startTime=NOW",
          "Query asyncId=2 sourceURI=uuid:mic-1/urn:varno-com:serviceId:AudioOutput-1 eventURN=none "
          "startTime=none",
          "Connect asyncId=2 transportURL=rtp://127.0.0.1:10080", "Seek sessionId=audio-1 startTime=NOW"}));
  // Has to be true again here, after the video-only clip cleared it.
  EXPECT_TRUE(m_control.m_bAudioConnected);
  EXPECT_EQ(m_control.m_audioNvrUuid, "uuid:nvr-m");
  EXPECT_FALSE(Has(trace, "StreamControl::StreamLive(): Video Seek failed on Search\n"));

  // A live clip has no fall-back.
  soaptest::ResetVideoOutput();
  soaptest::ScriptVideoCatalog("/a/control/VideoOutput-1", {});
  // A second recorder is listed and could answer, so the single query shows that it was passed
  // over and not merely absent.
  m_control.m_nvrUuids = {"uuid:nvr-a", "uuid:nvr-b"};
  TraceCapture none;
  EXPECT_FALSE(m_control.StartExport(kCamera, kMic, &params, VarnoAPI::CODEC_ID_MPEG4, false, "uuid:nvr-a",
                                     "uuid:nvr-m"));
  EXPECT_EQ(soaptest::VideoOutputPathCalls().size(), 1u);
  EXPECT_TRUE(Has(none, "StreamControl::StreamLive(): Video query returned zero results\n"));

  // The last port goes to the live video: the audio is queried but never connected, and the clip
  // still starts.
  soaptest::ResetVideoOutput();
  soaptest::ResetDevice();
  // The video still fits at 10000, but the audio's port, 10080 in the steps before, lies beyond
  // 10002.
  m_control.m_nLastPort = 10002;
  TraceCapture lastPort;
  ASSERT_TRUE(m_control.StartExport(kCamera, kMic, &params, VarnoAPI::CODEC_ID_MPEG4, false, "uuid:nvr-a",
                                    "uuid:nvr-m"));
  EXPECT_EQ(soaptest::VideoOutputPathCalls().size(), 2u) << "query and connect";
  ASSERT_FALSE(soaptest::DeviceCalls().empty());
  EXPECT_EQ(soaptest::DeviceCalls().back(),
            "Query asyncId=2 sourceURI=uuid:mic-1/urn:varno-com:serviceId:AudioOutput-1 eventURN=none "
            "startTime=none");
  EXPECT_FALSE(m_control.m_bAudioConnected);
  EXPECT_TRUE(Has(lastPort, "StreamControl::QueryAndConnectToAudio() No more port available\n"));
  // The spelling is that of the client's own message; the match is letter for letter, so the two
  // can only change together.
  EXPECT_TRUE(Has(lastPort, "StreamControl::StreamLive() Failed to Query and Cnnnect Audio\n"));

  // No port at all: the live video is only queried.
  soaptest::ResetVideoOutput();
  soaptest::ResetDevice();
  // 65536 is one above the highest port number there is, so not even the video can be given one.
  // The last port goes back to -1, so that the limit of the step before plays no part.
  m_control.m_nFirstPort = 65536;
  m_control.m_nLastPort = -1;
  TraceCapture noPort;
  EXPECT_FALSE(m_control.StartExport(kCamera, kMic, &params, VarnoAPI::CODEC_ID_MPEG4, false, "uuid:nvr-a",
                                     "uuid:nvr-m"));
  EXPECT_EQ(soaptest::VideoOutputPathCalls(),
            (std::vector<std::string>{"/a/control/VideoOutput-1 Query startTime=none endTime=none"}));
  EXPECT_TRUE(Has(noPort, "StreamControl::StreamLive() No more port available\n"));
}

TEST_F(MediaExporterRecorders, TheClipSearchAsksOtherRecordersUntilTheWindowIsCovered) {
  soaptest::RegistryScript script = Installation();
  // The association decides who is asked first: "b" comes before "a", although the list names "a"
  // first.
  script.attributes["uuid:cam-1 SYS_NvrAssoc"] = "uuid:nvr-b";
  script.attributes["uuid:mic-1 SYS_NvrAssoc"] = "uuid:nvr-m";
  soaptest::ScriptRegistry(script);
  m_control.m_nvrUuids = {"uuid:nvr-a", "uuid:nvr-b", "uuid:nvr-c"};
  // The associated recorder holds the start, another one the rest: neither covers the window, so the
  // third is asked too (and answers a stream of no known format). The second's clip starts where the
  // first's ends.
  soaptest::ScriptVideoCatalog(
      "/b/control/VideoOutput-1",
      {Recorded("09:50:00", "10:04:00", "H264"), Recorded("10:04:00", "10:20:00", "H264", "MarkRecord")});
  // Starts a minute before the end of the clip from "b" and runs past the window. The overlap is
  // cut off in front and the rest behind, which leaves 10:04:00 to 10:10:00.
  soaptest::ScriptVideoCatalog("/a/control/VideoOutput-1", {Recorded("10:03:00", "10:20:00", "MPEG4")});
  m_control.QueryVideo(kCamera, kMic, kStart, kEnd, false, 0, nullptr, m_clips, false);
  // The clip from "b" began at 09:50:00 and is cut to the start of the window. Its "MarkRecord"
  // entry gives no clip, so the rest has to come from "a".
  EXPECT_EQ(Spans(),
            (std::vector<std::string>{"uuid:nvr-b 10:00:00-10:04:00", "uuid:nvr-a 10:04:00-10:10:00"}));
  const std::string window = std::string(" startTime=") + kStart + " endTime=" + kEnd;
  EXPECT_EQ(soaptest::VideoOutputPathCalls(),
            (std::vector<std::string>{"/b/control/VideoOutput-1 Query" + window,
                                      "/a/control/VideoOutput-1 Query" + window,
                                      "/c/control/VideoOutput-1 Query" + window}));
  // Left empty because no single recorder covers the window; in the second search "b" does, and
  // its id is kept.
  EXPECT_EQ(m_control.m_videoNvrUuid, "");
  // An assertion and not an expectation, as the lines below index both clips.
  ASSERT_EQ(m_clips.size(), 2u);
  EXPECT_EQ(m_clips[0]->codec, VarnoAPI::CODEC_ID_H264);
  EXPECT_EQ(m_clips[1]->codec, VarnoAPI::CODEC_ID_MPEG4);
  EXPECT_EQ(m_clips[0]->sAudioNvrID, "uuid:nvr-m");
  EXPECT_EQ(m_clips[0]->sAudioDeviceID, kMic);

  // An unknown format ends that recorder's answer; an unassociated camera asks the recorders in order,
  // until one covers the window.
  for (ExportInfo* clip : m_clips) StreamControl::DeleteExportInfo(clip);
  // The pointers were just freed; leaving them in the vector would free them again in TearDown().
  m_clips.clear();
  soaptest::ResetVideoOutput();
  script.attributes.erase("uuid:cam-1 SYS_NvrAssoc");
  soaptest::ScriptRegistry(script);
  // This recording spans the whole window, so only its format can make the client go on to the
  // next recorder.
  soaptest::ScriptVideoCatalog("/a/control/VideoOutput-1", {Recorded("09:00:00", "11:00:00", "MJPEG")});
  // "H.264" is understood as well as the "H264" above. The entry covers the window by itself, so
  // "c" is not asked and two queries remain.
  soaptest::ScriptVideoCatalog("/b/control/VideoOutput-1", {Recorded("09:00:00", "11:00:00", "H.264")});
  TraceCapture trace;
  m_control.QueryVideo(kCamera, "", kStart, kEnd, true, 0, nullptr, m_clips, false);
  EXPECT_EQ(Spans(), (std::vector<std::string>{"uuid:nvr-b 10:00:00-10:10:00"}));
  EXPECT_EQ(soaptest::VideoOutputPathCalls().size(), 2u);
  EXPECT_EQ(m_control.m_videoNvrUuid, "uuid:nvr-b");
  EXPECT_TRUE(Has(trace, "Invalid codec format\n"));
  EXPECT_EQ(m_clips[0]->sAudioNvrID, "") << "video-only without an audio recorder";
  // Without a microphone the camera's own id takes the place of the audio device.
  EXPECT_EQ(m_clips[0]->sAudioDeviceID, kCamera);
}

TEST_F(MediaExporterRecorders, TheArrayFormReportsARequestWithoutVideo) {
  soaptest::ScriptRegistry(Installation());
  m_control.m_nvrUuids = {"uuid:nvr-a"};
  soaptest::ScriptVideoCatalog("/a/control/VideoOutput-1", {Recorded("09:00:00", "10:05:00")});
  // The array form treats each element as a search of its own and adds the clips of all to one
  // vector.
  ExportInfo requests[3];
  for (ExportInfo& request : requests) {
    request.sDeviceID = kCamera;
    request.sEndTime = kEnd;
    request.bVideoOnly = true;
    request.overlayNum = 0;
    request.overlayInfo = nullptr;
  }
  requests[0].sStartTime = kStart;
  requests[1].sStartTime = "NOW";  // a live request asks nobody
  // Starts a minute after the recording ends at 10:05:00, so the recorder is asked but has nothing
  // for it.
  requests[2].sStartTime = At("10:06:00");
  TraceCapture trace;
  m_control.QueryVideo(requests, 3, m_clips);
  EXPECT_EQ(Spans(), (std::vector<std::string>{"uuid:nvr-a 10:00:00-10:05:00"}));
  // One query each for the first and the third request.
  EXPECT_EQ(soaptest::VideoOutputPathCalls().size(), 2u);
  // The trace counts requests from 1, so the live one at index 1 is number 2.
  EXPECT_TRUE(Has(trace, "No video found for export info 2\n"));
  EXPECT_TRUE(Has(trace, "No video found for export info 3\n"));
  EXPECT_FALSE(Has(trace, "No video found for export info 1\n"));

  // Without the wrapper nothing is asked.
  soaptest::ResetVideoOutput();
  delete m_control.m_pSystemManager;
  // Set to null after the delete, so the client sees that the wrapper is gone and the freed
  // pointer is not used again.
  m_control.m_pSystemManager = nullptr;
  TraceCapture without;
  m_control.QueryVideo(kCamera, "", kStart, kEnd, true, 0, nullptr, m_clips, false);
  EXPECT_TRUE(Has(without, "StreamControl::QueryVideo() Unable to load the system manager wrapper\n"));
  // The log was reset just before, so an empty one means that this search sent nothing.
  EXPECT_TRUE(soaptest::VideoOutputPathCalls().empty());
}

}  // namespace
