// GuiAudioInputAgTest.cpp: the audio input agent connects and disconnects on the bench's scripted
// AudioInput service (telling the session manager, keeping its local port), queries with the
// live or recorded span, swallows connect failures but not query ones, and fills the
// administration's group box with the stream's format and bit rate.
#include "GuiAgentBenchRoad.h"
#include "GuiAudioInputAg.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/AudioQuality.h"
#include "System/GuiMessages.h"
#include "System/MediaEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/SessionManager.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Held.h"

#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using agenttest::ChildrenXml;
using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;
using zttest::Held;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The references `value` holds now.
template <class T>
long References(T* value) {
  const long count = static_cast<long>(value->AddRef(1));
  value->Release(-1);
  return count - 1;
}

// Parameters whose session starts at `start` and ends at `end`, naming the transport `url`.
StreamParameters* Session(const char* start, const char* end, const char* url = "") {
  auto* params = new StreamParameters();
  Held<StreamSession> session(new StreamSession());
  session->SetStartTime(start);
  session->SetEndTime(end);
  session->SetSourceURI("uuid:recorded-camera", "urn:varno-com:serviceId:VideoOutput-1");
  session->SetTransportURL(url);
  params->SetStreamSession(session.ptr);
  return params;
}

// Counts the replies a sink posts.
class Receiver : public QObject {
 public:
  void customEvent(QEvent* event) override {
    ZtMediaEvents::Arrived();
    types.push_back(static_cast<int>(event->type()));
  }
  std::vector<int> types;
};

class GuiAudioInputAgTest : public guiagenttest::BenchRoad {
 protected:
  void SetUp() override {
    StartRoad(ZT_AUDIO_IN_AGENT_CATALOGUE, STR_AUDIOINPUT_AGENT);
    if (IsSkipped() || HasFatalFailure()) return;
    // The test links the agent's type information, so its own class is found as the loader made it.
    agent = static_cast<CGuiAudioInputAg*>(plugin);
    ASSERT_NE(agent, nullptr);
    ScriptBoard::Instance().Clear();
    agent->SetDevice(device.get());
  }
  // The last request the service had, after waiting for `count` in all.
  static Recorded Last(std::size_t count) {
    EXPECT_TRUE(ScriptBoard::Instance().WaitRecords(count, 10));
    const std::vector<Recorded> records = ScriptBoard::Instance().Records();
    return records.empty() ? Recorded() : records.back();
  }
  static void ScriptConnect(const char* sessionId) {
    Held<StreamParameters> reply(Session("NOW", ""));
    reply->SetSessionId(sessionId);
    ScriptBoard::Instance().Script("Connect", Row{{{"streamParameters", ChildrenXml(*reply.ptr)}}});
  }

  CGuiAudioInputAg* agent = nullptr;
  // Outlive the agent, which TearDown releases: it may still hold the sink then.
  Receiver receiver;
  CGuiAudioInputAsync sink{&receiver};
};

TEST_F(GuiAudioInputAgTest, ConnectsAndDisconnectsTellingTheSessionManagerAndKeepsThePort) {
  ScriptConnect("r1");
  Held<StreamParameters> request(Session("NOW", ""));
  Held<StreamParameters> connected(agent->ConnectSync(request.ptr));
  ASSERT_NE(connected.ptr, nullptr);
  EXPECT_EQ(connected->GetSessionId(), "r1");
  EXPECT_EQ(References(connected.ptr), 1);
  // The synchronous connect names no transport and stores nothing on the device object.
  {
    Held<StreamSession> session(request->GetStreamSession());
    EXPECT_EQ(session->GetTransportURL(), "");
  }
  EXPECT_EQ(Held<StreamParameters>(device->GetAudioStreamParameters()).ptr, nullptr);
  EXPECT_EQ(Last(1).action, "Connect");

  // The asynchronous one names a local port, without the use-source-address flag.
  ScriptConnect("r2");
  agent->ConnectAsync(request.ptr, &sink);
  const int port = agent->HeldPort();
  ASSERT_NE(port, 0);
  {
    Held<StreamSession> session(request->GetStreamSession());
    EXPECT_TRUE(Has(session->GetTransportURL(), ":" + std::to_string(port)));
    EXPECT_EQ(session->GetTransportUrlUseSourceAddress(), 0);
  }
  const Recorded async = Last(2);
  ASSERT_FALSE(async.raw.empty());
  EXPECT_TRUE(Has(async.raw[0], ":" + std::to_string(port))) << async.raw[0];
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return !receiver.types.empty(); }, 30));
  EXPECT_EQ(receiver.types[0], ZtGuiEvent::kAudioOutConnect);

  CSessionManager::Instance()->Add(QStringLiteral("uuid:cam"), QStringLiteral("uuid:rec"),
                                   QStringLiteral("r1"), nullptr);
  agent->DisconnectSync("r1");
  EXPECT_EQ(Last(3).action, "Disconnect");
  EXPECT_EQ(CSessionManager::Instance()->GetSessionId(QStringLiteral("uuid:cam"), QStringLiteral("uuid:rec")),
            QString());
  EXPECT_EQ(agent->HeldPort(), port);

  // A failed disconnect leaves the session where it is and is not passed on.
  CSessionManager::Instance()->Add(QStringLiteral("uuid:cam"), QStringLiteral("uuid:rec"),
                                   QStringLiteral("r2"), nullptr);
  ScriptBoard::Instance().Script("Disconnect", Row{{}, 501, 0, 0, false});
  EXPECT_NO_THROW(agent->DisconnectSync("r2"));
  EXPECT_EQ(CSessionManager::Instance()->GetSessionId(QStringLiteral("uuid:cam"), QStringLiteral("uuid:rec")),
            QStringLiteral("r2"));
  CSessionManager::Instance()->Remove(QStringLiteral("r2"));
  // A failed synchronous connect is passed on.
  ScriptBoard::Instance().Script("Connect", Row{{}, 501, 0, 0, false});
  EXPECT_THROW(agent->ConnectSync(request.ptr), CRkException);
  agent->ClearControlAsync();
}

// A camera that streams multicast names its group itself: the asynchronous connect sends the
// session as it is and takes no port.
TEST_F(GuiAudioInputAgTest, ACameraThatStreamsMulticastIsAskedWithTheSessionAsItIs) {
  std::unique_ptr<COnlineDeviceObj> camera = MulticastCamera();
  agent->SetDevice(camera.get());
  ScriptConnect("m1");
  Held<StreamParameters> request(Session("NOW", ""));
  agent->ConnectAsync(request.ptr, &sink);
  EXPECT_EQ(agent->HeldPort(), 0) << "a port was taken for a camera that names its group";
  {
    Held<StreamSession> session(request->GetStreamSession());
    EXPECT_EQ(session->GetTransportURL(), "");
  }
  const Recorded sent = Last(1);
  EXPECT_EQ(sent.action, "Connect");
  ASSERT_FALSE(sent.raw.empty());
  EXPECT_FALSE(Has(sent.raw[0], "rtp://")) << sent.raw[0];
  agent->ClearControlAsync();
  agent->SetDevice(device.get());
}

TEST_F(GuiAudioInputAgTest, OnlyALiveSourceIsQueriedWithoutASpan) {
  const struct {
    const char* start;
    bool span;
  } kCases[] = {{"NOW", false}, {"", true}, {"2026-03-04T05:06:07Z", true}};
  std::size_t count = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.start);
    Held<StreamParameters> shown(Session(c.start, "2026-03-04T06:00:00Z"));
    device->SetStreamParameters(shown.ptr);
    agent->QueryAsync(nullptr, &sink);
    const Recorded sent = Last(++count);
    EXPECT_EQ(sent.action, "Query");
    ASSERT_FALSE(sent.raw.empty());
    EXPECT_EQ(Has(sent.raw[0], "2026-03-04T06:00:00Z"), c.span) << sent.raw[0];
    EXPECT_EQ(Has(sent.raw[0], "uuid:recorded-camera"), c.span) << sent.raw[0];
    EXPECT_EQ(Has(sent.raw[0], "urn:varno-com:serviceId:AudioInput-1"), c.span) << sent.raw[0];
  }
  // A query of the caller's goes as it is, its equal times included.
  Held<StreamQuery> moment(new StreamQuery());
  moment->SetStartTime("2026-03-04T05:06:07Z");
  moment->SetEndTime("2026-03-04T05:06:07Z");
  agent->QueryAsync(moment.ptr, &sink);
  EXPECT_EQ(moment->GetEndTime(), "2026-03-04T05:06:07Z");
  EXPECT_EQ(Last(++count).action, "Query");
  // A null sink is refused by the service agent, and that is passed on.
  try {
    agent->QueryAsync(moment.ptr, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(zttest::FaultOf(e).code, -7);
  }
  agent->ClearControlAsync();
}

TEST_F(GuiAudioInputAgTest, WithoutAServiceAgentOnlyTheQueryThrows) {
  device->SetState(OFFLINE);
  agent->ClearAgent();
  Held<StreamParameters> request(Session("NOW", ""));
  EXPECT_NO_THROW(agent->ConnectAsync(request.ptr, &sink));
  EXPECT_EQ(agent->ConnectSync(request.ptr), nullptr);
  EXPECT_NO_THROW(agent->DisconnectSync("r1"));
  EXPECT_EQ(agent->GetAgent(), nullptr);
  EXPECT_EQ(agent->HeldPort(), 0);
  try {
    agent->QueryAsync(nullptr, &sink);
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    const zttest::Fault f = zttest::FaultOf(e);
    EXPECT_EQ(f.code, -1);
    EXPECT_EQ(f.catalogue, kMsgGUIGen);
    EXPECT_EQ(f.msg, MSG_ERROR_DEVICE_COMMAND_1);
    EXPECT_EQ(f.params, std::vector<std::string>{"Audio Input Service"});
    EXPECT_EQ(f.throwLine, 313u);
    EXPECT_EQ(f.throwFile, "GuiAudioInputAg");
  }
  EXPECT_TRUE(ScriptBoard::Instance().Records().empty());
}

TEST_F(GuiAudioInputAgTest, AnAsynchronousConnectThatFailsIsSwallowed) {
  // The service agent refuses a sink without IMediaAsync before anything is sent.
  Held<StreamParameters> request(Session("NOW", "", "rtp://10.1.2.3:5000"));
  struct NotASink : Zentorr<StaticRef<MultiLock>> {
  } notASink;
  EXPECT_NO_THROW(agent->ConnectAsync(request.ptr, &notASink));
  EXPECT_TRUE(ScriptBoard::Instance().Records().empty());
}

TEST_F(GuiAudioInputAgTest, TheGroupBoxShowsTheFormatAndTheBitRate) {
  {
    Held<StreamCatalog> reply(new StreamCatalog());
    Held<StreamParameters> entry(new StreamParameters());
    Held<AudioQuality> quality(new AudioQuality());
    quality->SetMediaFormat("G711");
    quality->SetSampleRate(8000);
    quality->SetSampleSize(8);
    entry->SetAudioQuality(quality.ptr);
    reply->AddEntry(entry.ptr);
    ScriptBoard::Instance().Script("Query", Row{{{"streamCatalog", ChildrenXml(*reply.ptr)}}});
  }
  QWidget panel;
  auto* box = new QGroupBox(&panel);
  box->setObjectName(QStringLiteral("audioInputGroupBox"));
  auto* format = new QLabel(box);
  format->setObjectName(QStringLiteral("inputFormatLabel"));
  auto* second = new QLabel(box);
  second->setObjectName(QStringLiteral("inputSampleRateLabel"));
  panel.show();

  agent->AddWidget(device.get(), &panel);
  EXPECT_FALSE(agent->WidgetActive());
  EXPECT_TRUE(box->isHidden());
  device->AddService(QLatin1String(agenttest::kAudioInputType), QLatin1String(agenttest::kAudioInputId));
  agent->AddWidget(device.get(), &panel);
  EXPECT_TRUE(agent->WidgetActive());
  EXPECT_EQ(second->textFormat(), Qt::PlainText);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return format->text() == QLatin1String("G.711"); }, 30));
  // Sample size times sample rate over two: the bit rate, not the 8000 of the sample rate.
  EXPECT_EQ(second->text(), QStringLiteral("32000"));
  // A reply of an earlier query leaves the labels; the current one's is shown.
  Held<StreamCatalog> other(new StreamCatalog());
  {
    Held<StreamParameters> entry(new StreamParameters());
    Held<AudioQuality> quality(new AudioQuality());
    quality->SetMediaFormat("PCM");
    quality->SetSampleRate(16000);
    quality->SetSampleSize(16);
    entry->SetAudioQuality(quality.ptr);
    other->AddEntry(entry.ptr);
  }
  ZtMediaEvents::Post(agent, new CAudioOutQuery(other.ptr, agent->TransactionId() - 1));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(format->text(), QStringLiteral("G.711"));
  EXPECT_EQ(second->text(), QStringLiteral("32000"));
  ZtMediaEvents::Post(agent, new CAudioOutQuery(other.ptr, agent->TransactionId()));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(format->text(), QStringLiteral("PCM"));
  // Without a parent the box found before is left as it is, and nothing is asked.
  const RK_UINT32 shown = agent->TransactionId();
  agent->AddWidget(device.get(), nullptr);
  EXPECT_FALSE(agent->WidgetActive());
  EXPECT_EQ(agent->TransactionId(), shown);
  EXPECT_FALSE(box->isHidden());
  agent->ClearControlAsync();
}

}  // namespace
