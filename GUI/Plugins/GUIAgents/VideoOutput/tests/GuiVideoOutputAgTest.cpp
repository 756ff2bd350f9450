// GuiVideoOutputAgTest.cpp: the video output agent queries the simulated camera's catalog with
// and without retries, posts asynchronous replies through the caller's sink, connects a stream
// (choosing a local RTP port only where the session names no transport), locks and unlocks its
// span and disconnects.
#include "GuiVideoOutputAg.h"
#include "GuiAgentRoad.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DMAbstractSlots.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/MediaAsync.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/VideoOutputAgent.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/ThreadSanitizer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#if ZT_TESTING_TSAN
#define ZT_TEST_HAND_OVER(release, event) release(event)
#else
#define ZT_TEST_HAND_OVER(release, event) (void)(event)
#endif

namespace {

using guiagenttest::Road;
using zttest::Held;

constexpr const char* kVideoOutputType = "urn:schemas-varno-com:service:VideoOutput:1";
constexpr QEvent::Type kCatalogEvent = static_cast<QEvent::Type>(1900);

// A catalog reply for the receiver, holding one reference to the catalog.
class CatalogEvent : public QEvent {
 public:
  CatalogEvent(RK_UINT32 transaction, StreamCatalog* catalog)
      : QEvent(kCatalogEvent), m_transaction(transaction), m_catalog(catalog) {}
  RK_UINT32 m_transaction;
  StreamCatalog* m_catalog;
};

// The GUI-thread owner of the sink: keeps the entry count of the replies of its current
// transaction and drops the others; both release the event's reference.
class Receiver : public QObject {
 public:
  void customEvent(QEvent* event) override {
    // Qt's event queue is not instrumented: the sink's hand-over is told to the checker.
    ZT_TEST_HAND_OVER(__tsan_acquire, event);
    if (event->type() != kCatalogEvent) return;
    auto* reply = static_cast<CatalogEvent*>(event);
    if (reply->m_transaction == transaction && reply->m_catalog != nullptr) {
      entries = static_cast<int>(reply->m_catalog->GetNumberOfEntries());
      ++received;
    } else {
      ++dropped;
    }
    if (reply->m_catalog != nullptr) reply->m_catalog->Release(-1);
  }
  RK_UINT32 transaction = 1;
  int received = 0;
  int dropped = 0;
  int entries = -1;
};

// Posts each catalog to its receiver with the transaction it was stamped with; touches no widget.
class Sink : public VideoOutputAsync {
 public:
  explicit Sink(QObject* owner) : m_owner(owner) {}
  void OnQueryAsync(StreamCatalog* catalog) override {
    if (catalog != nullptr) catalog->AddRef(1);
    auto* event = new CatalogEvent(stamp.load(), catalog);
    ZT_TEST_HAND_OVER(__tsan_release, event);
    QCoreApplication::postEvent(m_owner, event);
  }
  void OnConnectAsync(StreamParameters* parameters) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_session = parameters != nullptr ? parameters->GetSessionId() : std::string("null");
  }
  void OnActionError(UpnpActionResponse& /*response*/, CRkException& /*error*/) override { ++errors; }
  std::string Session() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_session;
  }
  std::atomic<RK_UINT32> stamp{1};
  std::atomic<int> errors{0};

 private:
  QObject* m_owner;
  std::mutex m_lock;
  std::string m_session;
};

// The camera's live stream as its catalog offers it: its session names the RTSP URL.
StreamParameters* LiveEntry(CGuiVideoOutputAg* agent) {
  Held<StreamCatalog> catalog(agent->Query(nullptr, 15, 0));
  if (catalog.ptr == nullptr || catalog->GetNumberOfEntries() == 0) return nullptr;
  StreamParameters* entry = nullptr;
  catalog->GetEntry(0, &entry);
  return entry;
}

std::string TransportOf(StreamParameters* params) {
  Held<StreamSession> session(params->GetStreamSession());
  return session.ptr != nullptr ? session->GetTransportURL() : std::string("no session");
}

class GuiVideoOutputAgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    siminstall::PlannedDevice camera =
        guiagenttest::Planned(siminstall::PlannedDevice::Kind::Camera, "Camera");
    camera.codec = "h264";
    s_ready = Road::Start({camera}, &error);
    s_error = error;
    // The camera takes actions once it holds the control point's key.
    if (s_ready) {
      s_ready = GuiTestHost::WaitFor(
          [] {
            Held<ServiceAgent> service(Road::Service(0, kVideoOutputType));
            INTERFACE_ZT part = nullptr;
            if (service.ptr == nullptr || service->QueryInterface(IMediaAgent::Guid(), &part) < 0)
              return false;
            try {
              Held<StreamQuery> query(new StreamQuery());
              Held<StreamCatalog> catalog(new StreamCatalog());
              static_cast<IMediaAgent*>(part)->QuerySync(query.ptr, catalog.ptr, 15);
              return true;
            } catch (const CRkException&) {
              return false;
            }
          },
          90);
      if (!s_ready) s_error = "the camera does not answer";
    }
  }
  static void TearDownTestSuite() { Road::Stop(); }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_plugin = CFactory::Instance()->GetPlugin(STR_VIDEOOUTPUT_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    // The agent's type information is linked in: the conversion is checked.
    m_agent = static_cast<CGuiVideoOutputAg*>(m_plugin);
    m_agent->SetRetryWait([this](unsigned seconds) { m_waits.push_back(seconds); });
    m_device = Road::Device(0);
    ASSERT_NE(m_device, nullptr);
    m_agent->SetDevice(m_device);
    Road::TakeLogLines();
  }
  void TearDown() override {
    if (m_plugin != nullptr) m_plugin->Release(-1);
    GuiTestHost::RunPostedEvents();
  }
  // The exception entries the logger got since the last call.
  static int LoggedFailures() { return static_cast<int>(Road::TakeLogLines().size()); }

  static bool s_ready;
  static std::string s_error;
  IZtPlugin* m_plugin = nullptr;
  CGuiVideoOutputAg* m_agent = nullptr;
  COnlineDeviceObj* m_device = nullptr;
  std::vector<unsigned> m_waits;
};

bool GuiVideoOutputAgTest::s_ready = false;
std::string GuiVideoOutputAgTest::s_error;

TEST_F(GuiVideoOutputAgTest, QueryReturnsTheCatalogWithoutWaiting) {
  Held<StreamCatalog> catalog(m_agent->Query(m_device, nullptr, 15, 2));
  ASSERT_NE(catalog.ptr, nullptr);
  ASSERT_EQ(catalog->GetNumberOfEntries(), 1u);
  Held<StreamParameters> entry(LiveEntry(m_agent));
  ASSERT_NE(entry.ptr, nullptr);
  EXPECT_EQ(TransportOf(entry.ptr), Road::Installation()->Devices()[0].rtspUrl);
  EXPECT_TRUE(m_waits.empty());
}

TEST_F(GuiVideoOutputAgTest, QueryAsyncPostsTheReplyWithTheCallersTransaction) {
  Receiver receiver;
  Sink sink(&receiver);
  receiver.transaction = 7;
  sink.stamp = 7;
  m_agent->QueryAsync(nullptr, &sink, 15);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return receiver.received == 1; }, 30));
  EXPECT_EQ(receiver.entries, 1);

  // A reply stamped before the caller moved on is dropped (and released).
  sink.stamp = 6;
  m_agent->QueryAsync(nullptr, &sink, 15);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return receiver.dropped == 1; }, 30));
  EXPECT_EQ(receiver.received, 1);
  sink.stamp = 7;

  // The same sink is not registered again with the same service agent: detached behind the
  // agent's back, it hears nothing more.
  Held<VideoOutputAgent> first(m_agent->GetAgent());
  ASSERT_NE(first.ptr, nullptr);
  first->ClearControlAsync();
  try {
    m_agent->QueryAsync(nullptr, &sink, 15);
  } catch (const CRkException&) {
    // The service agent may refuse a query without a sink: either way no reply comes.
  }
  EXPECT_FALSE(GuiTestHost::WaitFor([&] { return receiver.received == 2; }, 3));

  // A service agent bound since then is told of the sink, although the sink did not change.
  m_agent->ClearAgent();
  m_agent->QueryAsync(nullptr, &sink, 15);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return receiver.received == 2; }, 30));
  Held<VideoOutputAgent> second(m_agent->GetAgent());
  EXPECT_NE(second.ptr, first.ptr);
  EXPECT_EQ(sink.errors.load(), 0);
  m_agent->ClearControlAsync();
}

TEST_F(GuiVideoOutputAgTest, ConnectsTheLiveStreamLocksItsSpanAndDisconnects) {
  Held<StreamParameters> entry(LiveEntry(m_agent));
  ASSERT_NE(entry.ptr, nullptr);
  Held<StreamParameters> connected(m_agent->Connect(entry.ptr));
  ASSERT_NE(connected.ptr, nullptr);
  const std::string session = connected->GetSessionId();
  EXPECT_FALSE(session.empty());
  // The session named its transport: no local port was taken.
  EXPECT_EQ(m_agent->HeldPort(), 0);
  const std::string url = TransportOf(connected.ptr);
  EXPECT_EQ(url, Road::Installation()->Devices()[0].rtspUrl);
  Held<StreamParameters> current(m_device->GetStreamParameters());
  EXPECT_EQ(current.ptr, connected.ptr);

  bool probes = false;
  zttest::RunCommand("command -v ffprobe", &probes);
  if (probes) {
    bool ran = false;
    std::string probed = zttest::RunCommand(
        "timeout 40 ffprobe -v error -rtsp_transport tcp -select_streams v:0 -show_entries "
        "stream=width,height -of csv=p=0 '" +
            url + "' 2>/dev/null",
        &ran);
    while (!probed.empty() && (probed.back() == '\n' || probed.back() == '\r')) probed.pop_back();
    EXPECT_TRUE(ran);
    EXPECT_EQ(probed, "640,480");
  } else {
    std::printf("ffprobe missing: the connected URL is not played\n");
  }

  EXPECT_NO_THROW(m_agent->LockStream(connected.ptr));
  EXPECT_NO_THROW(m_agent->UnlockStream(connected.ptr));
  EXPECT_NO_THROW(m_agent->LockStream(QStringLiteral("Einbruch \u00fcberpr\u00fcft")));
  EXPECT_NO_THROW(m_agent->UnlockStream());
  EXPECT_NO_THROW(m_agent->SetStreamPriority(nullptr, 3));
  EXPECT_EQ(LoggedFailures(), 0);

  m_agent->Disconnect(session.c_str());
  EXPECT_EQ(LoggedFailures(), 0);
  // The session is gone: a second disconnect fails, is logged and not passed on.
  EXPECT_NO_THROW(m_agent->Disconnect(session.c_str()));
  EXPECT_GE(LoggedFailures(), 1);
}

TEST_F(GuiVideoOutputAgTest, ASessionWithoutTransportGetsALocalPortKeptUntilADisconnectSucceeds) {
  Held<StreamParameters> entry(LiveEntry(m_agent));
  ASSERT_NE(entry.ptr, nullptr);
  {
    Held<StreamSession> session(entry->GetStreamSession());
    ASSERT_NE(session.ptr, nullptr);
    session->SetTransportURL("");
    session->SetTransportUrlUseSourceAddress(0);
    entry->SetStreamSession(session.ptr);
  }
  // The camera only serves RTSP and refuses to push RTP: the failure reaches the caller.
  EXPECT_THROW(m_agent->Connect(entry.ptr), CRkException);
  const int port = m_agent->HeldPort();
  ASSERT_NE(port, 0);
  EXPECT_EQ(TransportOf(entry.ptr), "rtp://" + m_agent->GetHostIpAddress() + ":" + std::to_string(port));
  {
    Held<StreamSession> session(entry->GetStreamSession());
    EXPECT_EQ(session->GetTransportUrlUseSourceAddress(), 1);
  }

  m_agent->Disconnect("no-such-session");
  EXPECT_EQ(m_agent->HeldPort(), port) << "a failed disconnect keeps the port";
  Held<StreamParameters> live(LiveEntry(m_agent));
  ASSERT_NE(live.ptr, nullptr);
  // Asynchronous without a sink: connected synchronously, the device's stream replaced.
  m_agent->ConnectAsync(live.ptr, nullptr);
  Held<StreamParameters> current(m_device->GetStreamParameters());
  ASSERT_NE(current.ptr, nullptr);
  ASSERT_FALSE(current->GetSessionId().empty());
  current->Release(-1);  // the reference of its creation, which ConnectAsync hands to no one
  m_agent->Disconnect(current->GetSessionId().c_str());
  EXPECT_EQ(m_agent->HeldPort(), 0);

  // No port free: the session keeps naming no transport (never "rtp://host:0") and the device
  // chooses; this camera then serves its RTSP stream.
  CZtRtpPort only;
  const int taken = only.AllocatePort();
  ASSERT_NE(taken, 0);
  ASSERT_TRUE(CZtRtpPort::SetPortRange(taken, taken + 1));
  Held<StreamParameters> bare(LiveEntry(m_agent));
  ASSERT_NE(bare.ptr, nullptr);
  {
    Held<StreamSession> session(bare->GetStreamSession());
    session->SetTransportURL("");
    bare->SetStreamSession(session.ptr);
  }
  Held<StreamParameters> chosen;
  EXPECT_NO_THROW(chosen.ptr = m_agent->Connect(bare.ptr));
  CZtRtpPort::SetPortRange(CZtRtpPort::kDefaultFirstPort, CZtRtpPort::kDefaultLastPort);
  EXPECT_EQ(m_agent->HeldPort(), 0);
  EXPECT_EQ(TransportOf(bare.ptr), "");
  ASSERT_NE(chosen.ptr, nullptr);
  m_agent->Disconnect(chosen->GetSessionId().c_str());
}

// A camera set to multicast as the devices page sets it: the attribute in the registry, which the
// camera reads, and the camera object's own setting, which the agent reads.
void SetMulticast(COnlineDeviceObj* device, bool on) {
  CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
  ASSERT_EQ(plugin.IsEmpty(), 0);
  ASSERT_TRUE(static_cast<IDMAbstract*>(plugin.Raw())
                  ->SetDeviceAttributeValue(device->GetDeviceUDN(), QStringLiteral("enable"),
                                            on ? QStringLiteral("1") : QStringLiteral("0")));
  auto* camera = dynamic_cast<COnlineCameraDeviceObj*>(device);
  ASSERT_NE(camera, nullptr) << "the camera's object is no camera object";
  camera->SetMulticastEnabled(on);
}

// The camera names its group itself: the session goes as the catalog gave it, no port is taken, and
// the grant names the group. Set back to unicast, a session without a transport gets a port again.
TEST_F(GuiVideoOutputAgTest, ACameraThatStreamsMulticastKeepsTheSessionsTransportAndIsGrantedItsGroup) {
  ASSERT_NO_FATAL_FAILURE(SetMulticast(m_device, true));
  Held<StreamParameters> entry(LiveEntry(m_agent));
  ASSERT_NE(entry.ptr, nullptr);
  {
    Held<StreamSession> session(entry->GetStreamSession());
    ASSERT_NE(session.ptr, nullptr);
    session->SetTransportURL("");
    entry->SetStreamSession(session.ptr);
  }
  Held<StreamParameters> granted;
  try {
    granted.ptr = m_agent->Connect(entry.ptr);
  } catch (const CRkException& e) {
    ADD_FAILURE() << "connect: " << e.ToStr("e");
  }
  EXPECT_EQ(m_agent->HeldPort(), 0) << "a port was taken for a camera that names its group";
  EXPECT_EQ(TransportOf(entry.ptr), "");
  ASSERT_NE(granted.ptr, nullptr);
  EXPECT_EQ(TransportOf(granted.ptr), Road::Installation()->Devices()[0].multicastUrl);
  m_agent->Disconnect(granted->GetSessionId().c_str());

  ASSERT_NO_FATAL_FAILURE(SetMulticast(m_device, false));
  Held<StreamParameters> bare(LiveEntry(m_agent));
  ASSERT_NE(bare.ptr, nullptr);
  {
    Held<StreamSession> session(bare->GetStreamSession());
    session->SetTransportURL("");
    bare->SetStreamSession(session.ptr);
  }
  // The unicast camera refuses to push RTP: the port was named all the same.
  EXPECT_THROW(m_agent->Connect(bare.ptr), CRkException);
  EXPECT_NE(m_agent->HeldPort(), 0);
  EXPECT_EQ(TransportOf(bare.ptr),
            "rtp://" + m_agent->GetHostIpAddress() + ":" + std::to_string(m_agent->HeldPort()));
}

TEST_F(GuiVideoOutputAgTest, ConnectAsyncReachesTheSink) {
  Receiver receiver;
  Sink sink(&receiver);
  Held<StreamParameters> entry(LiveEntry(m_agent));
  ASSERT_NE(entry.ptr, nullptr);
  m_agent->ConnectAsync(entry.ptr, &sink);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return !sink.Session().empty(); }, 30));
  const std::string session = sink.Session();
  EXPECT_NE(session, "null");
  m_agent->ClearControlAsync();
  m_agent->Disconnect(session.c_str());
  EXPECT_EQ(LoggedFailures(), 0);
}

TEST_F(GuiVideoOutputAgTest, WithoutAServiceAgentNothingIsSent) {
  Held<StreamParameters> entry(LiveEntry(m_agent));
  ASSERT_NE(entry.ptr, nullptr);
  Held<StreamParameters> connected(m_agent->Connect(entry.ptr));
  ASSERT_NE(connected.ptr, nullptr);
  m_agent->Disconnect(connected->GetSessionId().c_str());

  // The device goes offline and its agent is dropped: the agent loses its service agent, and the
  // result handed out before is not handed out again.
  m_agent->ClearAgent();
  m_device->SetState(OFFLINE);
  EXPECT_EQ(m_agent->Connect(entry.ptr), nullptr);
  EXPECT_EQ(m_agent->Query(nullptr, 15, 0), nullptr);
  Receiver receiver;
  Sink sink(&receiver);
  try {
    m_agent->QueryAsync(nullptr, &sink, 15);
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    const zttest::Fault f = zttest::FaultOf(e);
    EXPECT_EQ(f.code, -1);
    EXPECT_EQ(f.catalogue, kMsgGUIGen);
    EXPECT_EQ(f.msg, MSG_ERROR_DEVICE_COMMAND_1);
    EXPECT_EQ(f.params, std::vector<std::string>{"Device"});
    EXPECT_EQ(f.throwLine, 239u);
    EXPECT_EQ(f.throwFile, "GuiVideoOutputAg");
  }
  EXPECT_EQ(m_agent->GetAgent(), nullptr);
  m_device->SetState(ONLINE);
  m_agent->SetDevice(nullptr);
  EXPECT_NO_THROW(m_agent->LockStream(QStringLiteral("no device")));
}

TEST_F(GuiVideoOutputAgTest, GetAgentBindsNothingWhileTheConsoleCloses) {
  const APP_STATES before = CUtility::GetAppState();
  CUtility::SetClosingFlag();
  EXPECT_EQ(m_agent->GetAgent(), nullptr);
  CUtility::SetRunningFlag();
  Held<VideoOutputAgent> bound(m_agent->GetAgent());
  EXPECT_NE(bound.ptr, nullptr);
  if (before != APP_STATES_RUNNING) CUtility::SetLoadingFlag();
}

// Last: the camera is stopped and brought back.
TEST_F(GuiVideoOutputAgTest, QueryOfAFailingDeviceRetriesAsOftenAsAskedAndReturnsAnEmptyCatalog) {
  Held<VideoOutputAgent> bound(m_agent->GetAgent());
  ASSERT_NE(bound.ptr, nullptr);
  Road::Installation()->StopDevice(0);
  const struct {
    RK_UINT32 retries;
    std::size_t attempts;
  } kCases[] = {{0, 1}, {1, 1}, {2, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.retries);
    m_waits.clear();
    Road::TakeLogLines();
    Held<StreamCatalog> catalog(m_agent->Query(nullptr, 5, c.retries));
    ASSERT_NE(catalog.ptr, nullptr);
    EXPECT_EQ(catalog->GetNumberOfEntries(), 0u);
    EXPECT_EQ(m_waits, std::vector<unsigned>(c.retries, CGuiVideoOutputAg::kQueryRetryWaitSeconds));
    EXPECT_EQ(static_cast<std::size_t>(LoggedFailures()), c.attempts);
  }
  EXPECT_TRUE(Road::Installation()->RestartDevice(0));
}

}  // namespace
