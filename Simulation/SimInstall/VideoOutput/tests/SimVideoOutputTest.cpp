// SimVideoOutputTest.cpp: the simulated camera's video output service through its device's dispatch, on a
// test clock.
#include "OutputSessions.h"
#include "SimInstall/VideoOutputScpd.h"
#include "SimVideoOutputSupport.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StringList.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/ServiceRequest.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace simvotest;

namespace {

/// A camera device of its own directory, its configuration file written
/// first (none when empty).
class SimVideoOutputTest : public ::testing::Test {
 protected:
  // Each test calls this before anything else, since the other helpers use device.ptr. An empty
  // `config` writes no file, which leaves the service on its default settings. With `loaded` the
  // device gets a null clock and takes the service from the loader, so advancing `clock` has no
  // effect on it. The ASSERT lines end only this helper, not the test that called it.
  void Make(const std::string& config = "", bool loaded = false) {
    ASSERT_TRUE(dir.Ok());
    if (!config.empty()) dir.Write("Private/Config.xml", config);
    const std::string path = dir.Write("Public/Device.xml", CameraDescription());
    // The lambda captures a copy of the shared pointer, so the flag lives as long as the device
    // does. A test can store a new value after Make, and the service sees it the next time it
    // asks.
    auto setting = multicast;
    device.ptr = new CameraDevice(loaded ? nullptr : clock.Get(), [setting] { return setting->load(); });
    device->Create(path.c_str(), nullptr);
    // Actions are only sent once the service has been started. The Release(-1) below pairs with
    // this GetService, as it does in Throw.
    ZentorrService* service = device->GetService(kId, 0, 0);
    ASSERT_NE(service, nullptr) << "the device has no video output";
    service->Start();
    service->Release(-1);
  }

  // Sends the action the whole way through the device's dispatch, so a fault comes back as the
  // request's ErrorCode and not as an exception. A Connect past the bound therefore reads 500
  // here, while Throw sees the service's own code -1 for it. The request is returned so that the
  // caller can still read its answer.
  std::unique_ptr<zttest::ServiceRequest> Call(const std::string& action,
                                               const zttest::ServiceRequest::Arguments& arguments = {}) {
    auto request = std::make_unique<zttest::ServiceRequest>(kUdn, kType, kId, action, arguments);
    request->Dispatch(*device.ptr);
    return request;
  }
  /// What the service throws, read where it is thrown, and its text.
  zttest::Fault Throw(const std::string& action, const zttest::ServiceRequest::Arguments& arguments,
                      std::string* text = nullptr) {
    zttest::ServiceRequest request(kUdn, kType, kId, action, arguments);
    // Going to the service directly skips the dispatch, which would replace the fault's own code
    // and parameters with a general error.
    ZentorrService* service = device->GetService(kId, 0, 1);
    zttest::Fault fault;
    // A value that no test expects: if the action throws nothing, 999 comes back and a check for a
    // code such as -7 fails, where a zero might look like a success.
    fault.code = 999;
    try {
      service->OnActionRequest(request.request);
    } catch (const CRkException& e) {
      fault = zttest::FaultOf(e);
      if (text != nullptr) *text = MessageOf(e);
    }
    // Placed after the try block so that the reference is given back whether or not the action was
    // refused.
    service->Release(-1);
    return fault;
  }

  // A null `transport` leaves the address unset, the form of a requester with no wish of its own.
  // The result holds only the children of the value, as ArgumentXml cuts off the outer element.
  static std::string ParametersXml(const char* transport, unsigned refresh) {
    Held<StreamParameters> asked(new StreamParameters());
    if (transport != nullptr) asked->SetTransportURL(transport);
    asked->SetRefreshInterval(refresh);
    return ArgumentXml(asked.ptr);
  }
  /// A Connect as the output agents send it; the reply's parameters are
  /// read into `reply` when given.
  std::unique_ptr<zttest::ServiceRequest> Connect(unsigned refresh = 900, StreamParameters* reply = nullptr,
                                                  const char* transport = nullptr) {
    auto r = Call("Connect", {{"streamParameters", ParametersXml(transport, refresh)}});
    // A test that expects a refusal passes no `reply`, because the check below demands that the
    // answer carry the parameters.
    if (reply != nullptr) {
      EXPECT_EQ(r->request.GetResponseArgument("streamParameters", reply), 1);
    }
    return r;
  }
  // Opens a session and returns its id. A failed Connect is recorded but does not stop the test,
  // so the id returned is then just what `reply` holds.
  std::string ConnectedId(unsigned refresh = 900) {
    Held<StreamParameters> reply(new StreamParameters());
    auto r = Connect(refresh, reply.ptr);
    EXPECT_EQ(r->ErrorCode(), 0) << r->ErrorText();
    return reply->GetSessionId();
  }
  std::vector<std::string> Ids() {
    Held<StringList> ids(new StringList());
    // The tag has to be set before the answer is read into the list, since it names the elements
    // that count as items.
    ids->SetItemTag("session");
    EXPECT_EQ(Call("GetActiveSessionIds")->request.GetResponseArgument("sessionIds", ids.ptr), 1);
    std::vector<std::string> out(ids->begin(), ids->end());
    // Sorted so that a comparison does not depend on the order in which the service lists its
    // sessions.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Gives the count and the bound as one text, "3/16" for three sessions of sixteen, and checks on
  // the way that the answer has just these two arguments in this order.
  std::string Active() {
    auto r = Call("GetActiveSessions");
    EXPECT_EQ(r->ResponseArgumentNames(), (std::vector<std::string>{"activeSessions", "maxSessions"}));
    return r->Response("activeSessions") + "/" + r->Response("maxSessions");
  }
  // Returns 0 when the session was extended. The interval is passed as text so that a test
  // controls exactly what goes into the argument.
  int Refresh(const std::string& id, const std::string& interval = "900") {
    return Call("RefreshSession", {{"sessionId", id}, {"refreshInterval", interval}})->ErrorCode();
  }

  hosttest::HostDir dir{""};
  zttest::LogCapture log;
  TestClock clock;
  /// The camera's multicast setting as its registry entry gives it.
  std::shared_ptr<std::atomic<bool>> multicast = std::make_shared<std::atomic<bool>>(false);
  // Declared last, so it is destroyed first, while the directory, the log capture and the clock it
  // was built with still exist.
  Held<CameraDevice> device{nullptr};
};

/// The live stream as a camera of these settings describes it.
void ExpectLiveStream(StreamParameters& stream, const char* url, const char* format) {
  EXPECT_EQ(stream.GetTransportURL(), url);
  EXPECT_EQ(stream.GetFormat(), format);
  unsigned height = 0, width = 0;
  // GetResolution takes the height before the width; swapping the two would make the checks below
  // compare 480 with 640.
  stream.GetResolution(&height, &width);
  EXPECT_EQ(width, 640u);
  EXPECT_EQ(height, 480u);
  double rate = 0;
  // The rate is a double, so it is compared with a tolerance and not for equality.
  stream.GetFramerate(&rate);
  EXPECT_NEAR(rate, 25.0, 0.001);
  std::string udn, service;
  stream.GetSourceURI(udn, service);
  EXPECT_EQ(udn, kUdn);
  EXPECT_EQ(service, kId);
}

}  // namespace

// Runs the session table alone, without a device. For 599 asked, 600 is granted: after 599 seconds
// the session still answers, and one second later it is unknown. The last case starts at clock
// 102401 and ends at 4295069696, beyond 32 bits, so an expiry cut to `unsigned` would show up
// here.
TEST(OutputSessionsTest, IntervalsBelowTheFloorAreRaisedAndSessionsLapseAtTheirInterval) {
  TestClock clock;
  simvo::OutputSessions sessions(clock.Get(), 16);
  const struct {
    unsigned asked, granted;
  } kCases[] = {{0, 600}, {599, 600}, {600, 600}, {601, 601}, {4294967295u, 4294967295u}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.asked);
    std::string id;
    unsigned granted = 0;
    ASSERT_EQ(sessions.Open(c.asked, &id, &granted), simvo::OutputSessions::Result::kOk);
    EXPECT_EQ(granted, c.granted);
    // The granted interval is used and not the one asked: for 0 asked, subtracting 1 from the
    // unsigned value would wrap round to 4294967295.
    clock.Advance(c.granted - 1);
    unsigned interval = 0;
    EXPECT_EQ(sessions.Interval(id, &interval), simvo::OutputSessions::Result::kOk)
        << "lapsed a second early";
    clock.Advance(1);
    EXPECT_EQ(sessions.Interval(id, &interval), simvo::OutputSessions::Result::kUnknown)
        << "outlived its interval";
    // A refresh cannot bring a lapsed session back; the viewer has to open a new one.
    EXPECT_EQ(sessions.Refresh(id, 600, &granted), simvo::OutputSessions::Result::kUnknown);
  }
  // Each session lapsed inside its own round, so none may be left to take up a place.
  EXPECT_EQ(sessions.Active(), 0u);
}

TEST(OutputSessionsTest, IdsAreRandomHexAndNeverRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    std::string id;
    ASSERT_TRUE(simvo::NewSessionId(&id));
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    seen.insert(id);
  }
  // The set drops duplicates, so it reaches 1000 only if every id differed. With 32 hex digits a
  // chance repeat among 1000 random ids is out of the question in practice.
  EXPECT_EQ(seen.size(), 1000u);
}

// Many rows come in pairs around a limit. Height 4294967295 is the largest 32-bit value and is
// taken, while 4294967296 leaves 480. A frame rate of 30.5 is not cut to 30 but leaves 25. The
// group address with port 5000 is taken, the same form with the odd port 5001 is not.
TEST(StreamSettingsTest, EachKeyTakesOnlyItsFormAndKeepsItsDefaultOtherwise) {
  const struct {
    const char* key;
    const char* text;
    std::string taken;  // what the settings hold afterwards
  } kCases[] = {
      {"Width", "1", "1"},
      {"Width", "0", "640"},
      {"Height", "4294967295", "4294967295"},
      {"Height", "4294967296", "480"},
      {"Height", "-480", "480"},
      {"FrameRate", "30", "30"},
      {"FrameRate", "30.5", "25"},
      {"MaxSessions", "1", "1"},
      {"MaxSessions", "0", "16"},
      {"MaxSessions", "", "16"},
      {"Codec", "MPEG4", "MPEG4"},
      {"Codec", "JPEG", "JPEG"},
      {"Codec", "h264", "H264"},
      {"TransportURL", "rtsp://127.0.0.1:1/m", "rtsp://127.0.0.1:1/m"},
      {"TransportURL", "", "rtsp://127.0.0.1:8554/stream"},
      {"MulticastURL", "rtp://239.1.2.3:5000", "rtp://239.1.2.3:5000"},
      // A camera streams to a group of its own alone, never to a host.
      {"MulticastURL", "rtp://10.1.2.3:5000", "rtp://239.255.90.1:46000"},
      {"MulticastURL", "rtp://239.1.2.3:5001", "rtp://239.255.90.1:46000"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.text);
    // FromXML is handed the `configuration` element itself, so the XML has no outer
    // `configurations` element as ConfigXml would add.
    const std::string xml = std::string("<configuration section=\"SimVideoOutput\"><") + c.key + ">" +
                            c.text + "</" + c.key + "></configuration>";
    XMLDocument doc;
    doc.CreateFromString(xml.c_str());
    XMLElement root;
    ASSERT_NE(doc.GetFirstElement(root), 0);
    // New settings for each row, so a value left alone is the real default and not what an earlier
    // row stored.
    simvo::StreamSettings settings;
    // A value that is not taken is no error: FromXML returns 1 for those rows too, and only the
    // held value tells the difference.
    ASSERT_EQ(settings.FromXML(root), 1);
    const std::string key = c.key;
    // Everything is compared as text. A key without an arm of its own falls through to
    // `transportUrl`, so a new key in the table needs an arm here as well.
    const std::string held = key == "Width"          ? std::to_string(settings.width)
                             : key == "Height"       ? std::to_string(settings.height)
                             : key == "FrameRate"    ? std::to_string(settings.frameRate)
                             : key == "MaxSessions"  ? std::to_string(settings.maxSessions)
                             : key == "Codec"        ? settings.codec
                             : key == "MulticastURL" ? settings.multicastUrl
                                                     : settings.transportUrl;
    EXPECT_EQ(held, c.taken);
  }
}

// The one test that passes `loaded`, so it proves that the name "SimVideoOutput" leads the loader
// to a working service. It makes no use of the test clock, which that service does not have.
TEST_F(SimVideoOutputTest, TheLoaderFindsTheServiceByTheSimulatedDevicesName) {
  Make(ConfigXml("<TransportURL>rtsp://127.0.0.1:8554/cam1</TransportURL>"), true);
  Held<StreamParameters> reply(new StreamParameters());
  auto r = Connect(900, reply.ptr);
  EXPECT_EQ(r->ErrorCode(), 0) << r->ErrorText();
  EXPECT_EQ(reply->GetTransportURL(), "rtsp://127.0.0.1:8554/cam1");
}

TEST_F(SimVideoOutputTest, QueryAnswersTheOneLiveStreamOfTheConfiguration) {
  Make(ConfigXml(
      "<TransportURL>rtsp://127.0.0.1:8600/cam2</TransportURL><Codec>MPEG4</Codec><Width>640</Width>"
      "<Height>480</Height><FrameRate>25</FrameRate><MaxSessions>16</MaxSessions>"));
  Held<StreamQuery> query(new StreamQuery());
  auto r = Call("Query", {{"streamQuery", ArgumentXml(query.ptr)}, {"asyncId", "7"}});
  ASSERT_EQ(r->ErrorCode(), 0) << r->ErrorText();
  // The asyncId sent with the query comes back in the answer after the catalog, which lets a
  // requester match the two.
  EXPECT_EQ(r->ResponseArgumentNames(), (std::vector<std::string>{"streamCatalog", "asyncId"}));
  Held<StreamCatalog> catalog(new StreamCatalog());
  ASSERT_EQ(r->request.GetResponseArgument("streamCatalog", catalog.ptr), 1);
  ASSERT_EQ(catalog->GetNumberOfEntries(), 1u);
  StreamParameters* entry = nullptr;
  catalog->GetEntry(0, &entry);
  Held<StreamParameters> held(entry);
  // The codec key and the format in the answer are spelled differently: MPEG4 in the configuration
  // is reported as "Mpeg-4", and H264 as "H.264".
  ExpectLiveStream(*entry, "rtsp://127.0.0.1:8600/cam2", "Mpeg-4");
  // A query only describes the stream. It opens no session, so the entry has no id.
  EXPECT_EQ(entry->GetSessionId(), "");
  // A query without its argument is refused.
  EXPECT_EQ(Throw("Query", {}).params,
            (std::vector<std::string>{"streamQuery", "SimVideoOutput::OnActionRequest"}));
}

// All keys are bad at once, and each falls back by itself: width 0 becomes 640, the unknown codec
// H.264 and the empty address the default one. The service still starts and answers.
TEST_F(SimVideoOutputTest, SettingsOutOfTheirRangeKeepTheDefaults) {
  Make(
      ConfigXml("<TransportURL></TransportURL><Codec>VP8</Codec><Width>0</Width><Height>480x</Height>"
                "<FrameRate>0</FrameRate><MaxSessions>0</MaxSessions>"));
  Held<StreamParameters> reply(new StreamParameters());
  Connect(900, reply.ptr);
  ExpectLiveStream(*reply.ptr, "rtsp://127.0.0.1:8554/stream", "H.264");
  // The 1 is the session opened just above; the 16 shows that a bound of 0 was not taken, which
  // would have refused that Connect.
  EXPECT_EQ(Active(), "1/16");
}

TEST_F(SimVideoOutputTest, ConnectOpensASessionOfItsOwnThatTheOtherActionsSee) {
  Make(ConfigXml("<TransportURL>rtsp://127.0.0.1:8554/cam3</TransportURL><Codec>JPEG</Codec>"));
  EXPECT_EQ(Active(), "0/16");
  Held<StreamParameters> reply(new StreamParameters());
  auto r = Connect(900, reply.ptr);
  ASSERT_EQ(r->ErrorCode(), 0) << r->ErrorText();
  EXPECT_EQ(r->ResponseArgumentNames(), std::vector<std::string>{"streamParameters"});
  ExpectLiveStream(*reply.ptr, "rtsp://127.0.0.1:8554/cam3", "JPEG");
  EXPECT_EQ(reply->GetRefreshInterval(), 900u);
  const std::string first = reply->GetSessionId();
  EXPECT_EQ(first.size(), 32u);
  // The requester's own RTSP address is no push: it is answered like any other.
  const std::string second = ConnectedId();
  EXPECT_NE(second, first);
  EXPECT_EQ(Connect(900, nullptr, "rtsp://127.0.0.1:9/x")->ErrorCode(), 0);
  // Three sessions: `first`, `second` and the one that asked with an RTSP address, whose id is not
  // kept.
  EXPECT_EQ(Active(), "3/16");
  std::vector<std::string> ids = Ids();
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_NE(std::find(ids.begin(), ids.end(), first), ids.end());

  auto parameters = Call("GetSessionParameters", {{"sessionId", first}});
  Held<StreamParameters> back(new StreamParameters());
  ASSERT_EQ(parameters->request.GetResponseArgument("streamParameters", back.ptr), 1);
  EXPECT_EQ(back->GetSessionId(), first);
  // Reading a session's parameters gives the interval it was granted, together with the same
  // stream that Connect described.
  EXPECT_EQ(back->GetRefreshInterval(), 900u);
  ExpectLiveStream(*back.ptr, "rtsp://127.0.0.1:8554/cam3", "JPEG");

  auto gone = Call("Disconnect", {{"sessionId", first}, {"asyncId", "3"}});
  EXPECT_EQ(gone->ErrorCode(), 0);
  EXPECT_EQ(gone->ResponseArgumentNames(), std::vector<std::string>{"asyncId"});
  EXPECT_EQ(Active(), "2/16");
  ids = Ids();
  EXPECT_EQ(std::find(ids.begin(), ids.end(), first), ids.end());
  // The id is dead for every action that names one.
  const std::vector<std::string> kDead = {"sessionId", "SimVideoOutput::"};
  for (const char* action : {"Disconnect", "RefreshSession", "GetSessionParameters"}) {
    SCOPED_TRACE(action);
    // The same arguments serve all three actions. The interval is a valid one, so RefreshSession
    // can only be objecting to the id. The second fault parameter names the action, for instance
    // "SimVideoOutput::Disconnect".
    const zttest::Fault f = Throw(action, {{"sessionId", first}, {"refreshInterval", "900"}});
    EXPECT_EQ(f.code, -7);
    ASSERT_EQ(f.params.size(), 2u);
    EXPECT_EQ(f.params[0], "sessionId");
    EXPECT_EQ(f.params[1], std::string("SimVideoOutput::") + action);
  }
  EXPECT_NE(Refresh("not-a-session"), 0);
}

TEST_F(SimVideoOutputTest, TheRefreshIntervalIsTheOneAskedButNeverBelow600) {
  Make();
  const struct { unsigned asked, granted; } kCases[] = {{599, 600}, {600, 600}, {601, 601}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.asked);
    Held<StreamParameters> reply(new StreamParameters());
    Connect(c.asked, reply.ptr);
    EXPECT_EQ(reply->GetRefreshInterval(), c.granted);
    // A refresh takes the same floor: 599 keeps the session for 600 s.
    const std::string id = reply->GetSessionId();
    // The refresh asks for the same value as the Connect did, and the interval is read back
    // afterwards, so the check below sees what the refresh granted.
    EXPECT_EQ(Refresh(id, std::to_string(c.asked)), 0);
    Held<StreamParameters> back(new StreamParameters());
    Call("GetSessionParameters", {{"sessionId", id}})
        ->request.GetResponseArgument("streamParameters", back.ptr);
    EXPECT_EQ(back->GetRefreshInterval(), c.granted);
  }
  // The agents' form of the number, and nothing else.
  const std::string id = ConnectedId();
  EXPECT_EQ(Refresh(id, "4294967295"), 0);
  // The number has to be plain digits within 32 bits. The minus sign, the leading space and the
  // trailing letter are forms that a lenient C conversion such as strtoul would let through.
  for (const char* bad : {"", "-1", "4294967296", "9x", " 900"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Throw("RefreshSession", {{"sessionId", id}, {"refreshInterval", bad}}).params,
              (std::vector<std::string>{"refreshInterval", "SimVideoOutput::RefreshSession"}));
  }
  // A missing argument is reported from OnActionRequest, a malformed one from RefreshSession, so
  // the second parameter tells the two cases apart.
  EXPECT_EQ(Throw("RefreshSession", {{"sessionId", id}}).params,
            (std::vector<std::string>{"refreshInterval", "SimVideoOutput::OnActionRequest"}));
}

// In seconds from the start: both sessions open at 0 for 600. `kept` is refreshed at 599 and now
// ends at 1199, while `idle` ends at 600. At 1198, one second before its end, `kept` is refreshed
// for 900 and so ends at 2098: it is active at 2097 and gone at 2098.
TEST_F(SimVideoOutputTest, ASessionLapsesAtItsIntervalUnlessRefreshed) {
  Make();
  const std::string idle = ConnectedId(600);
  const std::string kept = ConnectedId(600);
  clock.Advance(599);
  EXPECT_EQ(Refresh(kept, "600"), 0);
  EXPECT_EQ(Active(), "2/16");
  clock.Advance(1);
  // At its interval the idle one is gone; the refreshed one runs from its refresh.
  EXPECT_EQ(Active(), "1/16");
  EXPECT_EQ(Ids(), std::vector<std::string>{kept});
  // A lapsed session gives the same code, -7, as one that was disconnected.
  EXPECT_EQ(Throw("RefreshSession", {{"sessionId", idle}, {"refreshInterval", "600"}}).code, -7);
  EXPECT_EQ(Throw("GetSessionParameters", {{"sessionId", idle}}).code, -7);
  clock.Advance(598);
  EXPECT_EQ(Refresh(kept, "900"), 0);
  clock.Advance(899);
  EXPECT_EQ(Active(), "1/16");
  clock.Advance(1);
  EXPECT_EQ(Active(), "0/16");
  EXPECT_NE(Refresh(kept), 0);
}

/// Connects up to the bound, and one past it.
class SimVideoOutputBoundTest : public SimVideoOutputTest {
 protected:
  // Expects a device just made with no session open, as the full count is compared with `max`
  // exactly. The clock stands still while the places fill, so all the sessions end at the same
  // moment.
  void ExpectBound(unsigned max) {
    std::string last;
    for (unsigned i = 0; i < max; ++i) last = ConnectedId();
    const std::string full = std::to_string(max) + "/" + std::to_string(max);
    EXPECT_EQ(Active(), full);
    std::string text;
    const zttest::Fault refused =
        Throw("Connect", {{"streamParameters", ParametersXml(nullptr, 900)}}, &text);
    EXPECT_EQ(refused.code, -1);
    EXPECT_NE(text.find("all " + std::to_string(max) + " sessions are in use"), std::string::npos) << text;
    // The same refusal through the dispatch, where the service's -1 arrives as 500.
    EXPECT_EQ(Connect()->ErrorCode(), 500);
    EXPECT_EQ(Active(), full);
    // A disconnect, or a lapse, frees a place.
    EXPECT_EQ(Call("Disconnect", {{"sessionId", last}})->ErrorCode(), 0);
    EXPECT_EQ(Connect()->ErrorCode(), 0);
    // The disconnect freed exactly one place, which the Connect before this one took.
    EXPECT_EQ(Connect()->ErrorCode(), 500);
    // Every session was opened for 900 seconds at the same clock time, so this step ends them all
    // and the next Connect finds room.
    clock.Advance(900);
    EXPECT_EQ(Connect()->ErrorCode(), 0);
  }
};

TEST_F(SimVideoOutputBoundTest, ConnectBeyondSixteenSessionsFaultsUntilAPlaceIsFree) {
  Make();
  ExpectBound(16);
}

TEST_F(SimVideoOutputBoundTest, TheBoundIsASetting) {
  Make(ConfigXml("<MaxSessions>3</MaxSessions>"));
  ExpectBound(3);
}

TEST_F(SimVideoOutputTest, PushingRtpToTheRequesterIsRefused) {
  Make();
  // The scheme alone decides: it is matched in capitals too, and with no host after it.
  for (const char* push : {"rtp://127.0.0.1:5004", "RTP://10.0.0.1:5004", "rtp://"}) {
    SCOPED_TRACE(push);
    std::string text;
    const zttest::Fault f = Throw("Connect", {{"streamParameters", ParametersXml(push, 900)}}, &text);
    EXPECT_EQ(f.code, -20);
    EXPECT_NE(text.find("Pushing RTP is not offered"), std::string::npos) << text;
    EXPECT_EQ(Connect(900, nullptr, push)->ErrorCode(), 500);
  }
  // No place was taken by a refused Connect.
  EXPECT_EQ(Active(), "0/16");
  EXPECT_EQ(Connect(900, nullptr, "rtsp://127.0.0.1:554/x")->ErrorCode(), 0);
}

TEST_F(SimVideoOutputTest, PrioritiesAreEmptyAndTheCustomConfigurationIsKept) {
  Make();
  auto get = Call("GetStreamPriority", {{"sourceUDN", kUdn}, {"startTime", "a"}, {"endTime", "b"}});
  // `none` starts out as an empty catalog, so the argument has to be found in the answer for the
  // zero count to mean anything.
  Held<StreamCatalog> none(new StreamCatalog());
  ASSERT_EQ(get->request.GetResponseArgument("streamCatalog", none.ptr), 1);
  EXPECT_EQ(none->GetNumberOfEntries(), 0u);
  auto set = Call("SetStreamPriority",
                  {{"sourceUDN", kUdn}, {"startTime", "a"}, {"endTime", "b"}, {"priority", "3"}});
  EXPECT_EQ(set->ErrorCode(), 0);
  EXPECT_EQ(set->ResponseName(), "SetStreamPriorityResponse");
  // The answer is an empty response element: it has its name but no arguments. The priority is
  // accepted without being shown by any later call here.
  EXPECT_TRUE(set->ResponseArgumentNames().empty());

  Held<StreamCatalog> empty(new StreamCatalog());
  ASSERT_EQ(Call("GetCustomConfiguration")->request.GetResponseArgument("streamCatalog", empty.ptr), 1);
  EXPECT_EQ(empty->GetNumberOfEntries(), 0u);
  Held<StreamCatalog> custom(new StreamCatalog());
  for (const char* url : {"rtsp://a/1", "rtsp://a/2"}) {
    Held<StreamParameters> entry(new StreamParameters());
    entry->SetTransportURL(url);
    custom->AddEntry(entry.ptr);
  }
  EXPECT_EQ(Call("SetCustomConfiguration", {{"streamCatalog", ArgumentXml(custom.ptr)}})->ErrorCode(), 0);
  Held<StreamCatalog> kept(new StreamCatalog());
  ASSERT_EQ(Call("GetCustomConfiguration")->request.GetResponseArgument("streamCatalog", kept.ptr), 1);
  // Comparing the XML covers the order of the entries and every field they write, not just their
  // number.
  EXPECT_EQ(ArgumentXml(kept.ptr), ArgumentXml(custom.ptr));
  // A set without its catalog keeps the one there.
  EXPECT_EQ(Throw("SetCustomConfiguration", {}).params,
            (std::vector<std::string>{"streamCatalog", "SimVideoOutput::OnActionRequest"}));
  Held<StreamCatalog> still(new StreamCatalog());
  Call("GetCustomConfiguration")->request.GetResponseArgument("streamCatalog", still.ptr);
  EXPECT_EQ(still->GetNumberOfEntries(), 2u);
}

TEST_F(SimVideoOutputTest, TheServiceDescriptionListsWhatTheServiceAnswers) {
  Make();
  // If the file cannot be opened the text stays empty, and the comparison below fails.
  std::ifstream in(ZT_SIM_VIDEO_OUTPUT_SCPD);
  std::stringstream text;
  text << in.rdbuf();
  // The constant the device directories are written from is the file.
  EXPECT_EQ(text.str(), siminstall::kVideoOutputScpd);
  XMLDocument scpd;
  scpd.CreateFromString(siminstall::kVideoOutputScpd);
  XMLElement root;
  ASSERT_NE(scpd.GetFirstElement(root), 0);
  XMLObjectList names;
  ASSERT_NE(root.GetElementsByName("action", names), 0);
  std::vector<std::string> actions;
  for (unsigned i = 0; i < names.GetLength(); ++i) {
    XMLElement action, name;
    names.GetItem(i, action);
    // Index 0 takes the first `name`, the action's own; in a UPnP service description the action's
    // arguments have names as well.
    ASSERT_NE(action.GetElementByNameIdx("name", 0, name), 0);
    actions.push_back(name.GetElementValue());
    // Every action is one the service knows (an unknown one is 401).
    EXPECT_NE(Call(actions.back())->ErrorCode(), 401) << actions.back();
  }
  // Sorted, so the order of the actions in the description may change freely, but adding or
  // removing one means changing the list below.
  std::sort(actions.begin(), actions.end());
  EXPECT_EQ(actions, (std::vector<std::string>{
                         "Connect", "Disconnect", "GetActiveSessionIds", "GetActiveSessions",
                         "GetCustomConfiguration", "GetSessionParameters", "GetStreamPriority", "Query",
                         "RefreshSession", "SetCustomConfiguration", "SetStreamPriority"}));
  // The counter-check to the loop above: an action the service does not know really does give 401.
  EXPECT_EQ(Call("Record")->ErrorCode(), 401);
}

namespace {

/// A member of the group on the private loopback, counting the H.264 RTP packets (version 2,
/// payload type 96) that reach it.
class GroupListener {
 public:
  GroupListener(const char* group, uint16_t port) {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    // Lets the bind succeed when another socket that also set this option has the port.
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    // Binding to the group's address and not to any address means that, on Linux, only datagrams
    // sent to the group arrive here.
    inet_pton(AF_INET, group, &at.sin_addr);
    ip_mreq join{};
    join.imr_multiaddr = at.sin_addr;
    // The join is tried only after the bind worked. A failed socket call leaves -1, which makes
    // the bind fail as well, so Ok() covers all three steps.
    m_ok = bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
           setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join) == 0;
  }
  ~GroupListener() { close(m_fd); }
  // A copy would close the same descriptor a second time.
  GroupListener(const GroupListener&) = delete;
  GroupListener& operator=(const GroupListener&) = delete;
  bool Ok() const { return m_ok; }
  /// The packets of the next `ms`, or `enough` of them as soon as they came.
  int Packets(int ms, int enough = 1 << 30) {
    int count = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      // Checked before each wait, so the call returns as soon as the last wanted packet is
      // counted. Less than a whole millisecond left counts as time up.
      if (left.count() <= 0 || count >= enough) return count;
      pollfd in{m_fd, POLLIN, 0};
      // A timeout or an interrupted wait goes back to the top, where the clock decides whether to
      // go on.
      if (poll(&in, 1, static_cast<int>(left.count())) <= 0) continue;
      unsigned char packet[2048];
      const ssize_t got = recv(m_fd, packet, sizeof packet, 0);
      // An RTP header has at least 12 bytes, so a counted packet has something after it. The
      // version is the top two bits of the first byte. The mask drops the marker bit, so 0xE0 and
      // 0x60 both read as type 96.
      if (got > 12 && (packet[0] >> 6) == 2 && (packet[1] & 0x7F) == 96) ++count;
    }
  }
  /// True once a whole `quietMs` passed without a packet, within `ms`.
  bool FallsSilent(int quietMs, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      if (Packets(quietMs) == 0) return true;
    }
    return false;
  }

 private:
  int m_fd = -1;
  bool m_ok = false;
};

}  // namespace

// Run by the next test inside a network namespace of its own, where the group's packets stay.
TEST_F(SimVideoOutputTest, MulticastInsideNamespace) {
  if (!zttest::InPrivateNetwork())
    GTEST_SKIP() << "run by ACameraSetToMulticastSendsToItsGroupWhileASessionLives";
  // A new network namespace starts with its loopback down and no routes. This must come before the
  // listener joins and before anything is sent, as both follow the multicast route.
  ASSERT_EQ(system("ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo"), 0);
  Make(
      ConfigXml("<TransportURL>rtsp://127.0.0.1:8554/cam1</TransportURL><Codec>H264</Codec>"
                "<MulticastURL>rtp://239.255.99.7:46100</MulticastURL>"));
  // Joined before the first Connect, so the silence checked while the camera is unicast is not
  // just the lack of a listener.
  GroupListener listener("239.255.99.7", 46100);
  ASSERT_TRUE(listener.Ok());

  // Unicast until the registry says otherwise: the RTSP stream, and nothing on the group.
  Held<StreamParameters> unicast(new StreamParameters());
  // This session is never disconnected and, with 900 seconds against the 601 that pass, does not
  // lapse either. The sender still stops further down, so a session opened as unicast does not
  // keep it running.
  ASSERT_EQ(Connect(900, unicast.ptr)->ErrorCode(), 0);
  EXPECT_EQ(unicast->GetTransportURL(), "rtsp://127.0.0.1:8554/cam1");
  EXPECT_EQ(listener.Packets(1000), 0);

  // Set to multicast: every viewer gets the group, whatever it asked for, and the pictures go there.
  multicast->store(true);
  Held<StreamParameters> first(new StreamParameters());
  // An address to push to, the kind that is refused with -20 while the camera is unicast. Set to
  // multicast, the camera answers it with the group.
  auto r = Connect(900, first.ptr, "rtp://127.0.0.1:50000");
  ASSERT_EQ(r->ErrorCode(), 0) << r->ErrorText();
  EXPECT_EQ(first->GetTransportURL(), "rtp://239.255.99.7:46100");
  ASSERT_FALSE(first->GetSessionId().empty());
  // A second of pictures, each cut into packets; the encoder's start may take a while under load.
  EXPECT_EQ(listener.Packets(15000, 25), 25) << "no pictures on the group";
  Held<StreamParameters> second(new StreamParameters());
  ASSERT_EQ(Connect(900, second.ptr)->ErrorCode(), 0);
  EXPECT_EQ(second->GetTransportURL(), "rtp://239.255.99.7:46100");
  EXPECT_NE(second->GetSessionId(), first->GetSessionId());

  // The pictures go on while a viewer is left, and stop with the last.
  EXPECT_EQ(Call("Disconnect", {{"sessionId", first->GetSessionId()}})->ErrorCode(), 0);
  EXPECT_EQ(listener.Packets(2000, 10), 10) << "the sender ended with a viewer left";
  EXPECT_EQ(Call("Disconnect", {{"sessionId", second->GetSessionId()}})->ErrorCode(), 0);
  EXPECT_TRUE(listener.FallsSilent(1000, 10000)) << "the sender outlived its last viewer";

  // A viewer whose session lapsed is no viewer: the next disconnect ends the sender.
  Held<StreamParameters> lapsing(new StreamParameters());
  ASSERT_EQ(Connect(600, lapsing.ptr)->ErrorCode(), 0);
  EXPECT_EQ(listener.Packets(15000, 10), 10);
  clock.Advance(601);
  // The id is unknown and the call fails, yet it still makes the service notice that the lapsed
  // session is gone. Advancing the test clock only changes what the service reads when it next
  // looks.
  EXPECT_NE(Call("Disconnect", {{"sessionId", "no-such-session"}})->ErrorCode(), 0);
  EXPECT_TRUE(listener.FallsSilent(1000, 10000)) << "the sender outlived a lapsed session";
}

TEST_F(SimVideoOutputTest, ACameraSetToMulticastSendsToItsGroupWhileASessionLives) {
  // Keeps the test from starting a further namespace when it is itself run inside one.
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside the namespace";
  if (!zttest::PrivateNetworkAvailable()) GTEST_SKIP() << "no private network namespace (needs root)";
  std::string output;
  // The test is named by a string, so renaming MulticastInsideNamespace means changing it here
  // too. The output of that run is shown when it fails.
  EXPECT_TRUE(zttest::RunInPrivateNetwork("SimVideoOutputTest.MulticastInsideNamespace", &output)) << output;
}

// The console's plain RTP receiver rebuilds no JPEG picture: such a camera keeps its RTSP stream.
TEST_F(SimVideoOutputTest, OnlyAnH264CameraStreamsMulticast) {
  Make(
      ConfigXml("<TransportURL>rtsp://127.0.0.1:8554/cam3</TransportURL><Codec>JPEG</Codec>"
                "<MulticastURL>rtp://239.255.99.8:46100</MulticastURL>"));
  multicast->store(true);
  Held<StreamParameters> reply(new StreamParameters());
  ASSERT_EQ(Connect(900, reply.ptr)->ErrorCode(), 0);
  EXPECT_EQ(reply->GetTransportURL(), "rtsp://127.0.0.1:8554/cam3");
}
