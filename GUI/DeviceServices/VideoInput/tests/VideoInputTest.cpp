// VideoInputTest.cpp: the video input service against the console's real main window, which the
// engine's factory hands out by name, on the main view's recording neighbours (a workspace of 16
// tiles per board): actions come from a thread standing in for the UPnP SDK's.
#include "VideoInput.h"

#include "MainViewTestFiles.h"
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MainWindow.h"
#include "System/OnlineDeviceObj.h"
#include "System/ConsoleServiceFrame.h"
#include "System/RemoteUiMonitor.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/StringList.h"
#include "System/UpnpEventNotification.h"
#include "System/UpnpSubscriptionRequest.h"
#include "System/Utility.h"
#include "System/ZentorrDevice.h"
#include "System/ZtPlugin.h"
#include "ZtTesting/LibMap.h"
#include "UpnpSdk.h"
#include "ZtTesting/ServiceRequest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace mainviewtest;  // NOLINT(google-build-using-namespace)

QMutex g_answerMutex;
QMap<QString, int> g_answers;

void SetAnswer(const QString& question, int answer) {
  QMutexLocker lock(&g_answerMutex);
  g_answers[question] = answer;
}

const char* const kServiceType = "urn:schemas-varno-com:service:VideoInput:1";
const char* const kMonitor1 = "urn:varno-com:serviceId:VideoInput-1";
const char* const kConsoleUdn = "uuid:console-1";
// The user id the runtime leaves in a request once its signature was verified.
const char* const kRemoteUser = "remote-1";

/// What the main window was handed, as its event filter sees each remote-UI event arrive.
struct Seen {
  int action;
  int board;
  int channel;
  bool focus;
  QString uid;
  QString user;
  QString ucn;
};

class EventLog : public QObject {
 public:
  std::vector<Seen> seen;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == CRemoteUiMonitor::kType) {
      auto* e = static_cast<CRemoteUiMonitor*>(event);
      seen.push_back({e->GetAction(), e->GetBoard(), e->GetActiveChannel(), e->GetFocus(), e->GetDeviceUID(),
                      e->GetUserID(), e->GetUCN()});
    }
    return QObject::eventFilter(watched, event);
  }
};

/// The service's owner: records the subscriptions the service accepts.
class RecordingDevice : public ZentorrDevice {
 public:
  int AcceptSubscription(const char* serviceId, const char* sid,
                         UpnpEventNotification& /*initial*/) override {
    QMutexLocker lock(&m_mutex);
    accepted.push_back(std::string(serviceId != nullptr ? serviceId : "") + " " +
                       (sid != nullptr ? sid : ""));
    return 1;
  }
  std::vector<std::string> Accepted() {
    QMutexLocker lock(&m_mutex);
    return accepted;
  }

 private:
  QMutex m_mutex;
  std::vector<std::string> accepted;
};

/// Stream parameters whose session names `outputUdn` as its output and carries `sessionId`.
StreamParameters* NewParams(const char* outputUdn, const char* sessionId) {
  auto* params = new StreamParameters();
  auto* session = new StreamSession();
  session->SetOutputURI(outputUdn, "urn:varno-com:serviceId:VideoOutput-1");
  session->SetSessionId(sessionId);
  params->SetStreamSession(session);
  session->Release(-1);
  return params;
}

}  // namespace

// The fixture plug-ins' answers; the operator and every verified requester hold every right here,
// so that what a case sees is the service's doing.
extern "C" __attribute__((visibility("default"))) int MainViewAnswer(const char* question) {
  if (std::strncmp(question, "grant ", 6) == 0) return 1;
  QMutexLocker lock(&g_answerMutex);
  return g_answers.value(QString::fromUtf8(question), 0);
}

class VideoInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp() || s_view != nullptr) return;
    // The value objects the service makes come through the loader's library map.
    if (!zttest::EnsureLibMap()) return;
    s_dir = std::make_unique<QTemporaryDir>();
    const QString root = s_dir->path();
    WriteFile(root + QStringLiteral("/Packages/ViewServices/DUIMainWindow.xml"),
              "<MainWindow><ViewService/></MainWindow>\n");
    WriteFile(root + QStringLiteral("/Public/Decoder.xml"), TwoBoardDecoderXml());
    WriteFile(root + QStringLiteral("/Private/DeviceTypes.xml"), kCameraDeviceTypes);
    QDir::setCurrent(root);
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_MAINVIEW_DEVICE_DIR "/Private/GuiCatalogue.xml"));
    CDataStore::Instance()->LoadDeviceTypes(root + QStringLiteral("/Private/DeviceTypes.xml"));
    SetAnswer(QStringLiteral("logon operator"), 1);
    CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("secret"));
    // The services' own way to the main window: the factory, by name.
    GenericPluginParams params("MainWindow", nullptr);
    IZtPlugin* plugin = CFactory::Instance()->CreatePlugin(&params);
    auto* main = dynamic_cast<IZtMainView*>(plugin);
    s_view = AsMainWindow(plugin);
    if (main == nullptr || s_view == nullptr) return;
    s_window = main->LoadView();
    CUtility::SetRunningFlag();
    CUtility::SetDevicesLoadedFlag();
    s_log = new EventLog();
    main->installEventFilter(s_log);
    s_owner = new RecordingDevice();
    s_service = new VideoInput(s_owner);
    s_service->SetServiceID(kMonitor1);
  }

  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_NE(s_view, nullptr);
    ASSERT_NE(s_window, nullptr);
    SetLayoutChannels(4);
    ActivateChannel(0);
    s_log->seen.clear();
  }

  void TearDown() override {
    if (s_view == nullptr) return;
    for (int board = 0; board < 2; ++board) {
      for (int channel = 0; channel < 16; ++channel) {
        CVideoWidget* tile = static_cast<CVideoWidget*>(s_view->GetMediaWidget(board, channel));
        if (tile != nullptr) tile->SetNewDevice(nullptr, false);
      }
    }
    for (COnlineDeviceObj* device : m_online) CDataStore::Instance()->RemoveOnlineDevice(device);
    for (COnlineDeviceObj* device : m_shown) delete device;
    QCoreApplication::processEvents();
  }

  /// Makes board 0's tile `channel` the active one (true also when it is already).
  static void ActivateChannel(int channel) {
    s_view->SetActiveChannel(0, channel, false, false);
    int active = -1;
    ASSERT_TRUE(s_view->GetActiveChannel(0, active));
    ASSERT_EQ(active, channel);
  }

  /// Board 0 in the layout of `channels` tiles (1, 4 or 16).
  static void SetLayoutChannels(int channels) {
    const int layout = channels == 1 ? 0 : channels == 4 ? 1 : 3;
    ASSERT_TRUE(s_view->SetMonitorLayout(0, layout, false));
    ASSERT_EQ(s_view->GetChannelCount(0), channels);
  }

  /// Shows a device whose stream session is `sessionId` on board 0's tile `channel`; with a null
  /// id the device has no stream parameters, with `noSession` parameters without a session.
  void ShowSession(int channel, const char* sessionId, bool noSession = false) {
    auto* device = new COnlineCameraDeviceObj(QStringLiteral("uuid:shown-%1").arg(channel), QString(),
                                              ZtStringMap(), {});
    if (sessionId != nullptr) {
      StreamParameters* params =
          noSession ? new StreamParameters() : NewParams("uuid:console-out", sessionId);
      device->SetStreamParameters(params);
      params->Release(-1);
    }
    static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, channel))->SetNewDevice(device, false);
    m_shown.push_back(device);
  }

  /// A camera (or a recorder's stream) online in the store.
  COnlineDeviceObj* AddOnline(const char* udn, bool recorder) {
    COnlineDeviceObj* device = nullptr;
    if (recorder) {
      device = new COnlineNVRDeviceObj(QString::fromLatin1(udn), QString(), ZtStringMap(), {});
      device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:NVR:1"));
    } else {
      device = new COnlineCameraDeviceObj(QString::fromLatin1(udn), QString(), ZtStringMap(), {});
      device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera:1"));
    }
    CDataStore::Instance()->AddOnlineDevice(1, device);
    CDataStore::Instance()->SetDeviceState(device, ONLINE);
    m_online.push_back(device);
    return device;
  }

  /// Runs the action on a thread of its own while the GUI thread goes on.
  static std::unique_ptr<zttest::ServiceRequest> Run(const char* action,
                                                     const zttest::ServiceRequest::Arguments& args = {},
                                                     StreamParameters* params = nullptr,
                                                     const char* serviceId = kMonitor1,
                                                     const char* user = kRemoteUser,
                                                     const std::function<void()>& whileRunning = nullptr) {
    auto request =
        std::make_unique<zttest::ServiceRequest>(kConsoleUdn, kServiceType, serviceId, action, args, user);
    request->request.SetUCN("UCN-77");
    if (params != nullptr)
      request->request.AddRequestArgument(VIDEO_INPUT::PAR_NAME_STREAM_PARAMETERS, params);
    std::atomic<bool> done{false};
    std::thread upnp([&] {
      s_service->OnActionRequest(request->request);
      done = true;
    });
    EXPECT_TRUE(WaitFor(
        [&] {
          if (whileRunning) whileRunning();
          return done.load();
        },
        30000));
    upnp.join();
    return request;
  }

  static std::vector<std::string> SessionIds(zttest::ServiceRequest& reply) {
    std::vector<std::string> ids;
    StringList list("session");
    EXPECT_NE(reply.request.GetResponseArgument(VIDEO_INPUT::PAR_NAME_SESSION_IDS, &list), 0);
    for (int i = 0; i < list.GetLength(); ++i) ids.push_back(list.GetItem(static_cast<unsigned int>(i)));
    EXPECT_EQ(list.GetItemTag(), "session");
    return ids;
  }

  static std::string RepliedSessionId(zttest::ServiceRequest& reply) {
    StreamParameters params;
    EXPECT_NE(reply.request.GetResponseArgument(VIDEO_INPUT::PAR_NAME_STREAM_PARAMETERS, &params), 0);
    StreamSession* session = params.GetStreamSession();
    if (session == nullptr) return "<none>";
    std::string id = session->GetSessionId();
    session->Release(-1);
    return id;
  }

  static void ExpectRefused(zttest::ServiceRequest& reply) {
    EXPECT_EQ(reply.ErrorCode(), 401);
    EXPECT_EQ(reply.ErrorText(), "Invalid Action");
    EXPECT_FALSE(reply.HasResponse());
  }

  std::vector<COnlineDeviceObj*> m_online;
  std::vector<COnlineDeviceObj*> m_shown;

  // Removed when the process ends, after the view it held the files of.
  static inline std::unique_ptr<QTemporaryDir> s_dir;
  static inline IDUIMainWindow* s_view = nullptr;
  static inline QWidget* s_window = nullptr;
  static inline EventLog* s_log = nullptr;
  static inline RecordingDevice* s_owner = nullptr;
  static inline VideoInput* s_service = nullptr;
};

TEST_F(VideoInputTest, ConnectHandsTheCameraToTheActiveChannelOfBoardZero) {
  ActivateChannel(2);
  AddOnline("uuid:cam-1", false);
  StreamParameters* sent = NewParams("uuid:cam-1", "");
  auto reply = Run("Connect", {}, sent);
  sent->Release(-1);

  EXPECT_EQ(reply->ErrorCode(), 0);
  ASSERT_EQ(s_log->seen.size(), 1U);
  const Seen& seen = s_log->seen.front();
  EXPECT_EQ(seen.action, CRemoteUiMonitor::ZT_REMOTEUI_CONNECT);
  EXPECT_EQ(seen.board, 0);
  EXPECT_EQ(seen.channel, 2);
  EXPECT_FALSE(seen.focus);
  EXPECT_EQ(seen.uid, QStringLiteral("uuid:cam-1"));
  EXPECT_EQ(seen.user, QStringLiteral("remote-1"));
  EXPECT_EQ(seen.ucn, QStringLiteral("UCN-77"));
  // The main window put the camera on that tile.
  COnlineDeviceObj* shown = static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 2))->GetDevice();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetUdn(), QStringLiteral("uuid:cam-1"));
  // A camera's session is not waited for: the parameters come back as sent.
  EXPECT_EQ(reply->ResponseName(), "ConnectResponse");
  EXPECT_EQ(RepliedSessionId(*reply), "");
}

TEST_F(VideoInputTest, AConnectOfACallerTheRuntimeDidNotVerifyIsRefusedByTheMainWindow) {
  AddOnline("uuid:cam-1", false);
  StreamParameters* sent = NewParams("uuid:cam-1", "");
  // The runtime empties an unverified user id: the UCN that came with it is not passed on either.
  auto reply = Run("Connect", {}, sent, kMonitor1, "");
  sent->Release(-1);
  ExpectRefused(*reply);
  ASSERT_EQ(s_log->seen.size(), 1U);
  EXPECT_TRUE(s_log->seen.front().user.isEmpty());
  EXPECT_TRUE(s_log->seen.front().ucn.isEmpty());
}

TEST_F(VideoInputTest, ConnectToARecordersStreamWaitsForASessionAndAnswersTheTilesParameters) {
  // A recorder's stream of a camera that is online.
  AddOnline("uuid:nvr-1", true);
  AddOnline("uuid:cam-src", false);
  StreamParameters* sent = NewParams("uuid:nvr-1", "");
  sent->SetSourceURI("uuid:cam-src", "urn:varno-com:serviceId:VideoOutput-1");
  // The recording tile reports parameters of its own, without a session id.
  CVideoWidget* tile = static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 0));
  tile->setProperty("outputUri", QStringLiteral("uuid:tile-out urn:varno-com:serviceId:VideoOutput-1"));
  tile->setProperty("sourceUri", QStringLiteral("uuid:cam-src urn:varno-com:serviceId:VideoOutput-1"));
  QElapsedTimer clock;
  clock.start();
  auto reply = Run("Connect", {}, sent);
  sent->Release(-1);
  tile->setProperty("outputUri", QVariant());
  tile->setProperty("sourceUri", QVariant());
  ASSERT_EQ(s_log->seen.size(), 1U);
  EXPECT_EQ(s_log->seen.front().uid, QStringLiteral("uuid:nvr-1"));
  // All 50 looks of 100 ms, then the reply carries the tile's latest parameters.
  EXPECT_GE(clock.elapsed(), 5000);
  EXPECT_LT(clock.elapsed(), 15000);
  StreamParameters replied;
  ASSERT_NE(reply->request.GetResponseArgument("streamParameters", &replied), 0);
  std::string udn, service;
  replied.GetOutputURI(udn, service);
  EXPECT_EQ(udn, "uuid:tile-out");
}

TEST_F(VideoInputTest, ConnectToACameraDoesNotWaitForTheTile) {
  AddOnline("uuid:cam-1", false);
  CVideoWidget* tile = static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 0));
  tile->setProperty("outputUri", QStringLiteral("uuid:tile-out urn:varno-com:serviceId:VideoOutput-1"));
  tile->setProperty("sourceUri", QStringLiteral("uuid:cam-1 urn:varno-com:serviceId:VideoOutput-1"));
  StreamParameters* sent = NewParams("uuid:cam-1", "S-sent");
  auto reply = Run("Connect", {}, sent);
  sent->Release(-1);
  tile->setProperty("outputUri", QVariant());
  tile->setProperty("sourceUri", QVariant());
  EXPECT_EQ(s_log->seen.size(), 1U);
  StreamParameters replied;
  ASSERT_NE(reply->request.GetResponseArgument("streamParameters", &replied), 0);
  std::string udn, service;
  replied.GetOutputURI(udn, service);
  EXPECT_EQ(udn, "uuid:cam-1");
  EXPECT_EQ(RepliedSessionId(*reply), "S-sent");
}

TEST_F(VideoInputTest, ConnectWithoutAnOnlineDeviceAnswersTheParametersAsSentAndPostsNothing) {
  for (const char* udn : {"uuid:nobody", ""}) {
    SCOPED_TRACE(udn);
    StreamParameters* sent = NewParams(udn, "S-as-sent");
    auto reply = Run("Connect", {}, sent);
    sent->Release(-1);
    EXPECT_EQ(reply->ErrorCode(), 0);
    EXPECT_EQ(RepliedSessionId(*reply), "S-as-sent");
  }
  // Nor without any parameters: that is no argument to read.
  auto missing = Run("Connect");
  ExpectRefused(*missing);
  EXPECT_TRUE(s_log->seen.empty());
}

TEST_F(VideoInputTest, DisconnectStopsTheActiveTileWhateverSessionIsNamed) {
  ActivateChannel(3);
  auto reply = Run("Disconnect", {{"sessionId", "S-nobody-has"}});
  EXPECT_EQ(reply->ErrorCode(), 0);
  ASSERT_EQ(s_log->seen.size(), 1U);
  EXPECT_EQ(s_log->seen.front().action, CRemoteUiMonitor::ZT_REMOTEUI_DISCONNECT);
  EXPECT_EQ(s_log->seen.front().board, 0);
  EXPECT_EQ(s_log->seen.front().channel, 3);
}

TEST_F(VideoInputTest, QueryAnswersAnEmptyCatalog) {
  auto reply = Run("Query", {{"streamQuery", ""}});
  EXPECT_EQ(reply->ErrorCode(), 0);
  EXPECT_EQ(reply->ResponseArgumentNames(), std::vector<std::string>{"streamCatalog"});
}

TEST_F(VideoInputTest, SessionIdsListOneEntryPerChannelOfTheLayoutNotPerTile) {
  // 16 tiles in the workspace, 4 channels in the layout.
  ShowSession(0, "S-0");
  ShowSession(2, "");
  ShowSession(3, nullptr);
  ShowSession(5, "S-5");
  EXPECT_EQ(SessionIds(*Run("GetSessionIds")), (std::vector<std::string>{"S-0", "", "", ""}));
  // Empty ids are active ids too; tiles without a device or parameters are not.
  EXPECT_EQ(SessionIds(*Run("GetActiveSessionIds")), (std::vector<std::string>{"S-0", ""}));
  auto counts = Run("GetActiveSessions");
  EXPECT_EQ(counts->ResponseArgumentNames(), (std::vector<std::string>{"activeSessions", "maxSessions"}));
  EXPECT_EQ(counts->Response("activeSessions"), "1");
  EXPECT_EQ(counts->Response("maxSessions"), "4");

  SetLayoutChannels(16);
  EXPECT_EQ(SessionIds(*Run("GetSessionIds")).size(), 16U);
  EXPECT_EQ(Run("GetActiveSessions")->Response("activeSessions"), "2");
}

TEST_F(VideoInputTest, WithOneSessionTheActiveChannelsTileIsTheOneLookedAt) {
  ShowSession(0, "S-first");
  ShowSession(1, "S-second");
  ActivateChannel(1);
  // The full-screen layout keeps the active channel, whose tile it shows.
  SetLayoutChannels(1);
  int active = -1;
  ASSERT_TRUE(s_view->GetActiveChannel(0, active));
  ASSERT_EQ(active, 1);
  EXPECT_EQ(SessionIds(*Run("GetSessionIds")), std::vector<std::string>{"S-second"});
  EXPECT_EQ(SessionIds(*Run("GetActiveSessionIds")), std::vector<std::string>{"S-second"});
  EXPECT_EQ(Run("GetActiveSessions")->Response("maxSessions"), "1");
}

TEST_F(VideoInputTest, SessionParametersOfTheActiveTileOrOfTheLastTileWithTheId) {
  ShowSession(0, "S-dup");
  ShowSession(1, "S-one");
  ShowSession(3, "S-dup");
  ActivateChannel(1);
  auto active = Run("GetSessionParameters", {{"sessionId", ""}});
  EXPECT_EQ(RepliedSessionId(*active), "S-one");
  // Two tiles match: one response, the later tile's, not two.
  auto dup = Run("GetSessionParameters", {{"sessionId", "S-dup"}});
  EXPECT_EQ(dup->ErrorCode(), 0);
  EXPECT_EQ(dup->ResponseArgumentNames(), std::vector<std::string>{"streamParameters"});
  StreamParameters params;
  ASSERT_NE(dup->request.GetResponseArgument("streamParameters", &params), 0);
  std::string udn, service;
  params.GetOutputURI(udn, service);
  EXPECT_EQ(udn, "uuid:console-out");

  ExpectRefused(*Run("GetSessionParameters", {{"sessionId", "S-nobody"}}));
  // The active tile without a device: no answer either.
  ActivateChannel(2);
  ExpectRefused(*Run("GetSessionParameters", {{"sessionId", ""}}));
}

TEST_F(VideoInputTest, RefusalsOfTheTargetAndOfUnknownActions) {
  // A third monitor does not exist: no active channel.
  ExpectRefused(*Run("GetSessionIds", {}, nullptr, "urn:varno-com:serviceId:VideoInput-3"));
  ExpectRefused(*Run("GetSessionIds", {}, nullptr, "urn:varno-com:serviceId:AudioInput-1"));
  ExpectRefused(*Run("getsessionids"));
  ExpectRefused(*Run("Connected"));
  EXPECT_TRUE(s_log->seen.empty());
}

TEST_F(VideoInputTest, SubscriptionsAreAcceptedWithAnEmptyFirstEvent) {
  char serviceId[64];
  snprintf(serviceId, sizeof serviceId, "%s", kMonitor1);
  Upnp_Subscription_Request record = {};
  record.ServiceId = serviceId;
  snprintf(record.Sid, sizeof record.Sid, "uuid:sub-1");
  UpnpSubscriptionRequest request;
  request.SetUpnpMessage(&record);
  s_service->OnSubscriptionRequest(request);
  ASSERT_TRUE(WaitFor([] { return !s_owner->Accepted().empty(); }, 10000));
  EXPECT_EQ(s_owner->Accepted().back(), std::string(kMonitor1) + " uuid:sub-1");
}

TEST_F(VideoInputTest, ThroughTheRuntimeAnUnverifiedUserIdAndItsUcnNeverReachTheMainWindow) {
  // The console's device with this service: the runtime loads the service's library by its type.
  const QByteArray service = QByteArray("<service><serviceType>") + kServiceType +
                             "</serviceType><serviceId>" + kMonitor1 +
                             "</serviceId><SCPDURL>/vi.xml</SCPDURL><controlURL>/vi</controlURL>"
                             "<eventSubURL>/vi-events</eventSubURL></service>";
  WriteFile(
      QDir::currentPath() + QStringLiteral("/Public/Console.xml"),
      QByteArray("<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion>"
                 "<major>1</major><minor>0</minor></specVersion><device><deviceType>"
                 "urn:schemas-varno-com:device:Console:1</deviceType><friendlyName>Console</friendlyName>"
                 "<manufacturer>Varno</manufacturer><modelName>LMX2600</modelName><modelNumber>1</"
                 "modelNumber><UDN>") +
          kConsoleUdn + "</UDN><serviceList>" + service + "</serviceList></device></root>\n");
  auto* device = new ZentorrDevice();
  device->Create("Public/Console.xml", nullptr);
  ZentorrService* loaded = device->GetService(kMonitor1, 0, 1);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetURN(), kServiceType);
  loaded->Start();

  AddOnline("uuid:cam-1", false);
  StreamParameters* sent = NewParams("uuid:cam-1", "");
  zttest::ServiceRequest forged(kConsoleUdn, kServiceType, kMonitor1, "Connect", {}, "admin");
  forged.request.SetUCN("UCN-forged");
  forged.request.AddRequestArgument(VIDEO_INPUT::PAR_NAME_STREAM_PARAMETERS, sent);
  sent->Release(-1);
  std::atomic<bool> done{false};
  std::thread upnp([&] {
    forged.Dispatch(*device);
    done = true;
  });
  EXPECT_TRUE(WaitFor([&] { return done.load(); }, 30000));
  upnp.join();

  // The main window saw no requester, so it refused; the caller is told so.
  ASSERT_EQ(s_log->seen.size(), 1U);
  EXPECT_TRUE(s_log->seen.front().user.isEmpty());
  EXPECT_TRUE(s_log->seen.front().ucn.isEmpty());
  EXPECT_EQ(forged.ErrorCode(), 401);
  loaded->Stop();
  loaded->Release(-1);
  device->Release(-1);
}

namespace {

/// A console service whose action body does what the case asks, in the frame the services share.
class FrameProbe : public ZentorrService {
 public:
  FrameProbe() : ZentorrService(nullptr, "schemas-varno-com", "VideoInput", "1") {}
  int OnActionRequest(UpnpActionRequest& request) override {
    remoteui::RunAction(*this, request, "VideoInput", [this](remoteui::Action& action) {
      monitor = action.monitor;
      action.DebugLine("VideoInput", 0);
      body(action);
    });
    return 1;
  }
  int OnSubscriptionRequest(UpnpSubscriptionRequest& /*request*/) override { return 1; }
  std::function<void(remoteui::Action&)> body;
  int monitor = -99;
};

QStringList g_debugLines;
void CollectDebug(QtMsgType /*type*/, const QMessageLogContext& /*context*/, const QString& text) {
  g_debugLines.append(text);
}

}  // namespace

TEST_F(VideoInputTest, TheFrameAnswersFrameworkFaults401AndPassesOtherExceptions) {
  auto* probe = new FrameProbe();
  auto run = [&](const char* serviceId) {
    auto r = std::make_unique<zttest::ServiceRequest>(kConsoleUdn, kServiceType, serviceId, "Any");
    probe->OnActionRequest(r->request);
    return r;
  };
  g_debugLines.clear();
  QtMessageHandler previous = qInstallMessageHandler(&CollectDebug);
  probe->body = [](remoteui::Action& action) {
    action.Respond();
    throw CRkException();
  };
  ExpectRefused(*run("urn:varno-com:serviceId:VideoInput-2"));
  EXPECT_EQ(probe->monitor, 1);
  probe->body = [](remoteui::Action& /*action*/) { throw std::runtime_error("not the framework's"); };
  EXPECT_THROW(run(kMonitor1), std::runtime_error);
  probe->body = [](remoteui::Action& action) { action.Respond(); };
  auto answered = run("urn:varno-com:serviceId:VideoInput-0");
  EXPECT_EQ(answered->ErrorCode(), 0);
  EXPECT_EQ(answered->ResponseName(), "AnyResponse");
  EXPECT_EQ(probe->monitor, -1);
  qInstallMessageHandler(previous);
  // The main window's remote-UI debugging is off: no line.
  EXPECT_FALSE(g_debugLines.join(QLatin1Char('\n')).contains(QLatin1String("REMOTE_UI")));
  probe->Release(-1);
}
