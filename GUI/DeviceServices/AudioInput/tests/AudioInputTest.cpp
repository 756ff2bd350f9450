// AudioInputTest.cpp: the audio input service on the real main window: the connect with its
// session wait and standard-output line, the connects that post nothing or are refused, the board
// check, disconnect, the current tile's parameters, the session count over its workspace and
// the query.
#include "ConsoleServiceBench.h"

#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace consoletest;  // NOLINT(google-build-using-namespace)
using Event = CRemoteUiMonitor;

constexpr const char* kUrn = "urn:schemas-varno-com:service:AudioInput:1";
const std::string kIdPrefix = "urn:varno-com:serviceId:AudioInput-";
constexpr const char* kCamera = "uuid:cam-1";
constexpr const char* kOutput = "urn:varno-com:serviceId:AudioOutput-1";
const QString kLive = QStringLiteral("urn:schemas-varno-com#action#Camera#VideoOutput#Connect");

/// Stream parameters whose session comes from `udn`'s output and, when given, has `sessionId`.
StreamParameters* NewParams(const char* udn, const char* sessionId = nullptr) {
  auto* session = new StreamSession();
  if (udn != nullptr) session->SetOutputURI(udn, kOutput);
  if (sessionId != nullptr) session->SetSessionId(sessionId);
  auto* params = new StreamParameters();
  params->SetStreamSession(session);
  session->Release(-1);
  return params;
}

/// The current tile of a console whose stream shows its session from the `sessionAt`-th read of
/// its parameters on (0: never), as a tile's session appears once its stream is set up.
class SessionTile : public CVideoWidget {
 public:
  COnlineDeviceObj* GetDevice() override { return device; }
  StreamParameters* GetStreamParams() override {
    const int n = ++reads;
    return NewParams(kCamera, sessionAt > 0 && n >= sessionAt ? "sess-9" : nullptr);
  }

  COnlineDeviceObj* device = nullptr;
  int sessionAt = 0;
  std::atomic<int> reads{0};
};

class AudioInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(ConsoleBench::Load());
    CUtility::SetDevicesLoadedFlag();
    CDataStore::Instance()->SetCurrentBoard(0);
    service = ConsoleBench::LoadService(kUrn, kIdPrefix + "1");
    ASSERT_NE(service, nullptr);
    camera = new COnlineCameraDeviceObj(QString::fromLatin1(kCamera), QString(), ZtStringMap(), {});
    camera->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera:1"));
    CDataStore::Instance()->AddOnlineDevice(1, camera);
    CDataStore::Instance()->SetDeviceState(camera, ONLINE);
    // The operator's right, and the remote caller's.
    TheAnswers().Set(QStringLiteral("grant ") + kLive + QStringLiteral(" uuid:cam-1"), 1);
    TheAnswers().Set(QStringLiteral("grant remote-1 ") + kLive + QStringLiteral(" uuid:cam-1"), 1);
    tile = new SessionTile();
    CDataStore::Instance()->SetCurrentVideoWidget(tile);
    ConsoleBench::Recorder().Take();
  }
  void TearDown() override {
    CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
    delete tile;
    if (service != nullptr) service->Release(-1);
  }
  /// A connect naming `udn`'s output, sent as the parameters' child elements.
  std::unique_ptr<zttest::ServiceRequest> Connect(const char* udn, const std::string& user = "remote-1") {
    auto request = Request(service, "Connect", {}, user);
    StreamParameters* sent = NewParams(udn, "asked");
    request->request.AddRequestArgument("streamParameters", sent);
    sent->Release(-1);
    RunOn(service, *request);
    return request;
  }
  /// The session id of the parameters the reply carries.
  static std::string AnsweredSession(zttest::ServiceRequest& reply) {
    StreamParameters* got = NewParams(nullptr);
    std::string id = "<no parameters>";
    if (reply.request.GetResponseArgument("streamParameters", got) != 0) id = SessionIdOf(got);
    got->Release(-1);
    return id;
  }

  ZentorrService* service = nullptr;
  COnlineCameraDeviceObj* camera = nullptr;
  SessionTile* tile = nullptr;
};

TEST_F(AudioInputTest, ConnectPostsWaitsForTheCurrentTilesSessionAndPrintsIt) {
  const struct {
    int sessionAt;
    const char* line;
    const char* answered;
  } kCases[] = {
      {4, "AudioInput::Connect::sessionId = sess-9 (0.40 seconds)\n", "sess-9"},
      {1, "AudioInput::Connect::sessionId = sess-9 (0.10 seconds)\n", "sess-9"},
      // The last poll still counts; the one after it is never made.
      {20, "AudioInput::Connect::sessionId = sess-9 (2.00 seconds)\n", "sess-9"},
      {21, "AudioInput::Connect::sessionId =  (2.00 seconds)\n", ""},
      // None within 20 polls: the latest parameters the tile showed, without a session id.
      {0, "AudioInput::Connect::sessionId =  (2.00 seconds)\n", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sessionAt);
    tile->sessionAt = c.sessionAt;
    tile->reads = 0;
    camera->SetStreamParameters(nullptr);
    const int firstTriggers = CDataStore::Instance()->FirstTriggerCount();
    const int secondTriggers = CDataStore::Instance()->SecondTriggerCount();
    QElapsedTimer clock;
    clock.start();
    testing::internal::CaptureStdout();
    auto reply = Connect(kCamera);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reply->ErrorCode(), 0);
    EXPECT_EQ(out, c.line);
    EXPECT_EQ(AnsweredSession(*reply), c.answered);
    const int polls = c.sessionAt > 0 && c.sessionAt <= 20 ? c.sessionAt : 20;
    EXPECT_EQ(tile->reads.load(), polls);
    EXPECT_GE(clock.elapsed(), polls * 100 - 20);
    // One connect for the camera, with the event's default tile and the caller.
    const std::vector<Seen> seen = ConsoleBench::Recorder().Take();
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].action, Event::ZT_REMOTEUI_CONNECT);
    EXPECT_EQ(seen[0].uid, QString::fromLatin1(kCamera));
    EXPECT_EQ(seen[0].board, 0);
    EXPECT_EQ(seen[0].channel, 0);
    EXPECT_FALSE(seen[0].focus);
    EXPECT_EQ(seen[0].userId, QStringLiteral("remote-1"));
    EXPECT_EQ(CDataStore::Instance()->FirstTriggerCount(), firstTriggers + 1);
    EXPECT_EQ(CDataStore::Instance()->SecondTriggerCount(), secondTriggers + 1);
    // The device holds the parameters as the caller sent them.
    StreamParameters* held = camera->GetStreamParameters();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(SessionIdOf(held), "asked");
    held->Release(-1);
  }
}

TEST_F(AudioInputTest, AConnectThatNamesNoOnlineDeviceIsAnsweredAsSentAndOthersAreRefused) {
  const struct {
    const char* name;
    std::function<std::unique_ptr<zttest::ServiceRequest>()> call;
    bool refused;
    size_t posted;
  } kCases[] = {
      {"device not online", [&] { return Connect("uuid:elsewhere"); }, false, 0},
      {"no output named", [&] { return Connect(nullptr); }, false, 0},
      // The main window refuses a caller without the right to the camera's video.
      {"caller without right", [&] { return Connect(kCamera, "visitor"); }, true, 1},
      {"no verified caller", [&] { return Connect(kCamera, ""); }, true, 1},
      {"parameters unreadable",
       [&] {
         return Call(service, "Connect", {{"streamParameters", "<streamSession>"}}, "remote-1");
       },
       true, 0},
      {"no current tile",
       [&] {
         CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
         auto reply = Connect(kCamera);
         CDataStore::Instance()->SetCurrentVideoWidget(tile);
         return reply;
       },
       true, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    auto reply = c.call();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ConsoleBench::Recorder().Take().size(), c.posted);
    EXPECT_EQ(tile->reads.load(), 0);
    if (c.refused) {
      EXPECT_TRUE(Refused(*reply));
    } else {
      EXPECT_EQ(reply->ErrorCode(), 0);
      EXPECT_EQ(AnsweredSession(*reply), "asked");
    }
  }
}

TEST_F(AudioInputTest, OnlyTheServiceOfTheCurrentBoardActsUnlessThereIsNone) {
  const struct {
    int currentBoard;
    int serviceNumber;
    bool acts;
  } kCases[] = {
      {0, 1, true}, {0, 2, false}, {1, 2, true}, {1, 1, false}, {-1, 2, true}, {5, 9, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.currentBoard) + " " + std::to_string(c.serviceNumber));
    CDataStore::Instance()->SetCurrentBoard(c.currentBoard);
    service->SetServiceID((kIdPrefix + std::to_string(c.serviceNumber)).c_str());
    auto reply = Call(service, "Disconnect", {{"sessionId", "s-1"}}, "remote-1", "ucn-7");
    const std::vector<Seen> seen = ConsoleBench::Recorder().Take();
    if (!c.acts) {
      EXPECT_TRUE(Refused(*reply));
      EXPECT_TRUE(seen.empty());
      EXPECT_TRUE(Refused(*Call(service, "GetActiveSessions")));
      continue;
    }
    EXPECT_EQ(reply->ErrorCode(), 0);
    EXPECT_EQ(reply->ResponseName(), "DisconnectResponse");
    // The disconnect carries nothing: the event's default tile, no caller.
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].action, Event::ZT_REMOTEUI_DISCONNECT);
    EXPECT_EQ(seen[0].board, 0);
    EXPECT_EQ(seen[0].channel, 0);
    EXPECT_FALSE(seen[0].focus);
    EXPECT_EQ(seen[0].userId, QString());
    EXPECT_EQ(seen[0].ucn, QString());
  }
}

TEST_F(AudioInputTest, AnEventTheGuiThreadDoesNotHandleInTimeIsStillAnsweredAsSuccess) {
  auto request = Request(service, "Disconnect", {{"sessionId", "s-1"}});
  std::atomic<bool> done{false};
  std::thread sdk([&] {
    service->OnActionRequest(request->request);
    done.store(true);
  });
  // The GUI thread is busy meanwhile: the main window's two bounded waits run out.
  QElapsedTimer clock;
  clock.start();
  while (!done.load() && clock.elapsed() < 15000) QThread::msleep(10);
  sdk.join();
  EXPECT_TRUE(done.load());
  EXPECT_GE(clock.elapsed(), 1900);
  EXPECT_EQ(request->ErrorCode(), 0);
  EXPECT_EQ(request->ResponseName(), "DisconnectResponse");
  // The event is handled late, when the GUI thread comes back.
  EXPECT_TRUE(ConsoleBench::Recorder().Take().empty());
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(ConsoleBench::Recorder().Take().size(), 1U);
}

TEST_F(AudioInputTest, SessionParametersAreTheCurrentTilesWhateverSessionIsNamed) {
  tile->sessionAt = 1;
  tile->device = camera;
  for (const char* id : {"", "sess-9", "another"}) {
    SCOPED_TRACE(id);
    auto reply = Call(service, "GetSessionParameters", {{"sessionId", id}});
    EXPECT_EQ(reply->ErrorCode(), 0);
    EXPECT_EQ(reply->ResponseArgumentNames(), std::vector<std::string>{"streamParameters"});
    EXPECT_EQ(AnsweredSession(*reply), "sess-9");
  }
  // A tile without a device, or no current tile: refused.
  tile->device = nullptr;
  EXPECT_TRUE(Refused(*Call(service, "GetSessionParameters", {{"sessionId", "sess-9"}})));
  CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
  EXPECT_TRUE(Refused(*Call(service, "GetSessionParameters")));
}

TEST_F(AudioInputTest, ActiveSessionsCountTheWorkspaceTilesWhoseDeviceHasParameters) {
  // The current tile is the first of monitor 1's workspace, whose list holds 16 tiles.
  CVideoWidget* first = ConsoleBench::Tile(0, 0);
  ASSERT_NE(first, nullptr);
  CDataStore::Instance()->SetCurrentVideoWidget(first);
  auto count = [&] {
    auto reply = Call(service, "GetActiveSessions");
    EXPECT_EQ(reply->ErrorCode(), 0);
    EXPECT_EQ(reply->ResponseArgumentNames(), (std::vector<std::string>{"activeSessions", "maxSessions"}));
    return reply->Response("activeSessions") + "/" + reply->Response("maxSessions");
  };
  EXPECT_EQ(count(), "0/16");
  // Three tiles show devices with parameters (one of them without a session), one a device without.
  const struct {
    int channel;
    const char* udn;
    bool params;
  } kTiles[] = {{0, "uuid:a", true}, {5, "uuid:b", true}, {15, "uuid:c", true}, {7, "uuid:d", false}};
  for (const auto& t : kTiles) {
    COnlineCameraDeviceObj device(QString::fromLatin1(t.udn), QString(), ZtStringMap(), {});
    CVideoWidget* shown = ConsoleBench::Tile(0, t.channel);
    ASSERT_NE(shown, nullptr);
    shown->SetNewDevice(&device, false);
    ASSERT_NE(shown->GetDevice(), nullptr);
    if (t.params) {
      StreamParameters* params = NewParams(t.udn, t.channel == 5 ? nullptr : "live");
      shown->GetDevice()->SetStreamParameters(params);
      params->Release(-1);
    }
  }
  EXPECT_EQ(count(), "3/16");
  // Without a current tile there is no workspace to count: the runtime's empty reply.
  CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
  EXPECT_TRUE(LeftToRuntime(*Call(service, "GetActiveSessions")));
  // A tile that is in no workspace likewise.
  CDataStore::Instance()->SetCurrentVideoWidget(tile);
  EXPECT_TRUE(LeftToRuntime(*Call(service, "GetActiveSessions")));
}

TEST_F(AudioInputTest, QueryAnswersAnEmptyCatalogAndUnknownActionsAreRefused) {
  auto* query = new StreamQuery();
  auto request = Request(service, "Query");
  request->request.AddRequestArgument("streamQuery", query);
  query->Release(-1);
  RunOn(service, *request);
  EXPECT_EQ(request->ErrorCode(), 0);
  EXPECT_EQ(request->ResponseArgumentNames(), std::vector<std::string>{"streamCatalog"});
  EXPECT_TRUE(Refused(*Call(service, "Query")));
  for (const char* action : {"query", "Connects", "GetSessionIds", "SetVolume"}) {
    SCOPED_TRACE(action);
    EXPECT_TRUE(Refused(*Call(service, action)));
  }
  EXPECT_TRUE(ConsoleBench::Recorder().Take().empty());
}

}  // namespace
