// GuiAudioOutputAgTest.cpp: the audio output agent queries and connects on the bench's scripted
// AudioOutput service (a local RTP port where the session names no transport, given back on
// disconnect), retries a failing query as often as asked, throws without a service agent, and
// fills the administration's group box from its own sink's reply, dropping stale replies.
#include "GuiAgentBenchRoad.h"
#include "GuiAudioOutputAg.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/AudioOutputAgent.h"
#include "System/AudioQuality.h"
#include "System/GuiMessages.h"
#include "System/MediaEvents.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Held.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using agenttest::ChildrenXml;
using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;
using zttest::Held;

// The references `value` holds now.
template <class T>
long References(T* value) {
  // AddRef gives the count including the reference just taken, so that one is subtracted: with a
  // single holder it gives 2 and the result is 1.
  const long count = static_cast<long>(value->AddRef(1));
  value->Release(-1);
  return count - 1;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A catalog of one audio stream of `format` at `rate` samples a second.
StreamCatalog* AudioCatalog(const char* format, unsigned rate) {
  // Returned as a raw pointer; the tests put it in a Held, which gives the reference back.
  auto* catalog = new StreamCatalog();
  Held<StreamParameters> entry(new StreamParameters());
  Held<AudioQuality> quality(new AudioQuality());
  quality->SetMediaFormat(format);
  quality->SetSampleRate(rate);
  entry->SetAudioQuality(quality.ptr);
  catalog->AddEntry(entry.ptr);
  return catalog;
}

// Parameters whose session starts at `start` and ends at `end`, naming the transport `url`.
StreamParameters* Session(const char* start, const char* end, const char* url = "") {
  auto* params = new StreamParameters();
  Held<StreamSession> session(new StreamSession());
  session->SetStartTime(start);
  session->SetEndTime(end);
  // The source is deliberately a VideoOutput service: the built query test checks that the agent
  // asks the AudioOutput service of the same device instead.
  session->SetSourceURI("uuid:recorded-camera", "urn:varno-com:serviceId:VideoOutput-1");
  session->SetTransportURL(url);
  params->SetStreamSession(session.ptr);
  return params;
}

// The events a sink posts, as the GUI thread sees them.
class Receiver : public QObject {
 public:
  // Plain copies of what an event carried. Qt deletes a posted event once it is delivered, so
  // neither the event nor its catalog pointer may be kept here.
  struct Seen {
    int type;
    RK_UINT32 transaction;
    unsigned entries;
    std::string action;
  };
  void customEvent(QEvent* event) override {
    ZtMediaEvents::Arrived();
    // Fields that an event type does not carry stay 0 or empty; a type not handled below is still
    // recorded, with its number alone.
    Seen seen{static_cast<int>(event->type()), 0, 0, ""};
    if (seen.type == ZtGuiEvent::kAudioOutQuery) {
      auto* e = static_cast<CAudioOutQuery*>(event);
      seen.transaction = e->m_transactionId;
      seen.entries = e->m_pCatalog->GetNumberOfEntries();
    } else if (seen.type == ZtGuiEvent::kAudioOutConnect) {
      seen.transaction = static_cast<CAudioOutConnect*>(event)->m_transactionId;
    } else if (seen.type == ZtGuiEvent::kActionFailed) {
      auto* e = static_cast<CActionFailed*>(event);
      seen.transaction = e->m_transactionId;
      seen.action = e->m_strActionName.toStdString();
    }
    events.push_back(seen);
  }
  std::vector<Seen> events;
};

// Gives each test the loaded plugin as `agent`, bound to the bench's device, with an empty script
// board and a retry wait that records instead of sleeping.
class GuiAudioOutputAgTest : public guiagenttest::BenchRoad {
 protected:
  void SetUp() override {
    StartRoad(ZT_AUDIO_OUT_AGENT_CATALOGUE, STR_AUDIOOUTPUT_AGENT);
    // A skipped or failed start may leave no plugin to use, and a fatal failure inside StartRoad
    // does not end this function by itself.
    if (IsSkipped() || HasFatalFailure()) return;
    // The agent's type information is linked in: the conversion is checked.
    agent = static_cast<CGuiAudioOutputAg*>(plugin);
    ScriptBoard::Instance().Clear();
    // Records the seconds asked for instead of sleeping, so the retry test does not block for 20
    // seconds per wait.
    agent->SetRetryWait([this](unsigned seconds) { waits.push_back(seconds); });
    agent->SetDevice(device.get());
  }
  // The AudioOutput actions since the last call.
  std::vector<Recorded> Sent() {
    std::vector<Recorded> sent;
    // TakeRecords hands over the records of all services; those of other types are dropped here
    // and are not seen by a later call.
    for (Recorded& r : TakeRecords()) {
      if (r.type == "AudioOutput") sent.push_back(r);
    }
    return sent;
  }

  CGuiAudioOutputAg* agent = nullptr;
  std::vector<unsigned> waits;
  // Outlive the agent, which TearDown releases: it may still hold the sink then.
  Receiver receiver;
  // Declared after `receiver`, whose address it takes, and so destroyed before it.
  CGuiAudioOutputAsync sink{&receiver};
};

// Runs one session through its life on a single agent: query, connect on a chosen port, connect on
// a named transport, failed connect, disconnect. The steps build on each other, since the port
// taken by the first connect is the one checked up to the end.
TEST_F(GuiAudioOutputAgTest, QueriesAndConnectsOnALocalPortAndGivesItBack) {
  ScriptBoard& board = ScriptBoard::Instance();
  {
    Held<StreamCatalog> reply(AudioCatalog("G711", 8000));
    board.Script("Query", Row{{{"streamCatalog", ChildrenXml(*reply.ptr)}}});
  }
  // A null query makes the agent build its own, and a retry count of 0 still means one attempt.
  Held<StreamCatalog> catalog(agent->QuerySync(nullptr, 0));
  ASSERT_NE(catalog.ptr, nullptr);
  EXPECT_EQ(catalog->GetNumberOfEntries(), 1u);

  {
    Held<StreamParameters> reply(Session("NOW", ""));
    reply->SetSessionId("a1");
    board.Script("Connect", Row{{{"streamParameters", ChildrenXml(*reply.ptr)}}});
  }
  Held<StreamParameters> request(Session("NOW", ""));
  agent->ConnectSync(request.ptr);
  const int port = agent->HeldPort();
  ASSERT_NE(port, 0);
  // The expected address is put together from the agent's own host address and held port, because
  // the port number is chosen at run time.
  const std::string url = "rtp://" + agent->GetHostIpAddress() + ":" + std::to_string(port);
  {
    Held<StreamSession> session(request->GetStreamSession());
    // The agent wrote the transport into the request itself, so it is read back from the object
    // passed in and not from the reply.
    EXPECT_EQ(session->GetTransportURL(), url);
    EXPECT_EQ(session->GetTransportUrlUseSourceAddress(), 1);
  }
  Held<StreamParameters> stored(device->GetAudioStreamParameters());
  ASSERT_NE(stored.ptr, nullptr);
  // The request has no session id; "a1" was set on the scripted reply alone, so finding it proves
  // that the device object holds the result and not the request.
  EXPECT_EQ(stored->GetSessionId(), "a1");

  // A session that names its transport keeps it, and takes no second port.
  {
    Held<StreamParameters> reply(Session("NOW", ""));
    reply->SetSessionId("a2");
    board.Script("Connect", Row{{{"streamParameters", ChildrenXml(*reply.ptr)}}});
  }
  Held<StreamParameters> named(Session("NOW", "", "rtp://10.1.2.3:5000"));
  agent->ConnectSync(named.ptr);
  {
    Held<StreamSession> session(named->GetStreamSession());
    EXPECT_EQ(session->GetTransportURL(), "rtp://10.1.2.3:5000");
  }
  // The port of the first connect is still held, unchanged by a connect that did not need one.
  EXPECT_EQ(agent->HeldPort(), port);

  // A failed connect clears what the device object held; a failed disconnect keeps the port.
  board.Script("Connect", Row{{}, 501, 0, 0, false});
  EXPECT_THROW(agent->ConnectSync(named.ptr), CRkException);
  // The parameters of "a2" were stored by the connect before, so null here comes from the clearing
  // in the failure path.
  EXPECT_EQ(Held<StreamParameters>(device->GetAudioStreamParameters()).ptr, nullptr);
  Held<AudioOutputAgent> bound(agent->GetAgent());
  ASSERT_NE(bound.ptr, nullptr);
  // Disconnect uses the asynchronous action but sets no sink of its own, so the test attaches one
  // to the service agent directly.
  bound->SetControlAsync(&sink);
  agent->Disconnect("a2");
  agent->Disconnect("a1");
  EXPECT_EQ(agent->HeldPort(), 0);
  agent->ClearControlAsync();

  const std::vector<Recorded> sent = Sent();
  // One query and three connects, the failed one included, make four. Disconnects go out
  // asynchronously, so the total is given as a lower bound.
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(sent[0].action, "Query");
  EXPECT_EQ(sent[0].userID, "op-7");
  // The live query asks for no span.
  ASSERT_FALSE(sent[0].raw.empty());
  EXPECT_FALSE(Has(sent[0].raw[0], "NOW"));
  EXPECT_EQ(sent[1].action, "Connect");
  ASSERT_FALSE(sent[1].raw.empty());
  // The chosen port must also be in what was sent, not just in the request object: the transport
  // has to be set before the action is called.
  EXPECT_TRUE(Has(sent[1].raw[0], url)) << sent[1].raw[0];
}

// A camera that streams multicast names its group itself: both connects send the session as it is
// and take no port.
TEST_F(GuiAudioOutputAgTest, ACameraThatStreamsMulticastIsAskedWithTheSessionAsItIs) {
  // Owned by this test alone, so the agent has to be bound to the fixture's device again before
  // the camera is destroyed at the end of the test.
  std::unique_ptr<COnlineDeviceObj> camera = MulticastCamera();
  agent->SetDevice(camera.get());
  ScriptBoard& board = ScriptBoard::Instance();
  // WaitRecords is given the running total, 1 in the first round and 2 in the second, while Sent
  // returns just what is new since its last call.
  std::size_t connects = 0;
  for (const bool async : {false, true}) {
    SCOPED_TRACE(async ? "asynchronous" : "synchronous");
    {
      Held<StreamParameters> reply(Session("NOW", "", "rtp://239.255.90.1:46000"));
      reply->SetSessionId("m1");
      board.Script("Connect", Row{{{"streamParameters", ChildrenXml(*reply.ptr)}}});
    }
    Held<StreamParameters> request(Session("NOW", ""));
    if (async) {
      agent->ConnectAsync(request.ptr, &sink);
    } else {
      agent->ConnectSync(request.ptr);
    }
    EXPECT_EQ(agent->HeldPort(), 0) << "a port was taken for a camera that names its group";
    Held<StreamSession> session(request->GetStreamSession());
    EXPECT_EQ(session->GetTransportURL(), "");
    EXPECT_EQ(session->GetTransportUrlUseSourceAddress(), 0);
    // The asynchronous connect can return before its action reaches the board, so the record is
    // waited for before it is read.
    ASSERT_TRUE(board.WaitRecords(++connects, 10));
    const std::vector<Recorded> sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().action, "Connect");
    ASSERT_FALSE(sent.back().raw.empty());
    EXPECT_FALSE(Has(sent.back().raw[0], "rtp://")) << sent.back().raw[0];
  }
  agent->ClearControlAsync();
  // Must come before `camera` goes out of scope, or the agent would keep a pointer to a destroyed
  // device.
  agent->SetDevice(device.get());
}

TEST_F(GuiAudioOutputAgTest, TheBuiltQueryAsksForTheRecordingTheDeviceShows) {
  // A number of the test's own choosing; finding 7 in the events shows that replies and failures
  // are stamped by this sink.
  sink.SetAsyncId(7);
  {
    Held<StreamCatalog> reply(AudioCatalog("PCM", 16000));
    ScriptBoard::Instance().Script("Query", Row{{{"streamCatalog", ChildrenXml(*reply.ptr)}}});
  }
  const struct {
    const char* start;
    const char* end;
    // Whether the built query should carry the span and its source. A session at "NOW" and one
    // without a start are both live, so neither start, end nor source may appear; the third is a
    // recording and needs all of them.
    bool span;
  } kCases[] = {{"NOW", "", false}, {"", "", false}, {"2026-03-04T05:06:07Z", "2026-03-04T06:00:00Z", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.start);
    Held<StreamParameters> shown(Session(c.start, c.end));
    // The query is built from what the device object shows at the time of the call, so each case
    // sets this before querying.
    device->SetStreamParameters(shown.ptr);
    agent->QueryAsync(nullptr, &sink);
    ASSERT_TRUE(ScriptBoard::Instance().WaitRecords(1, 10));
    const Recorded sent = ScriptBoard::Instance().Records().back();
    EXPECT_EQ(sent.action, "Query");
    ASSERT_FALSE(sent.raw.empty());
    const std::string query = sent.raw[0];
    EXPECT_TRUE(sent.hasAsyncId);
    EXPECT_EQ(Has(query, "2026-03-04T05:06:07Z"), c.span) << query;
    EXPECT_EQ(Has(query, "2026-03-04T06:00:00Z"), c.span) << query;
    EXPECT_EQ(Has(query, "uuid:recorded-camera"), c.span) << query;
    // The shown session names VideoOutput-1 as its source, yet the query has to name
    // AudioOutput-1: the device is kept and the service is replaced.
    EXPECT_EQ(Has(query, "urn:varno-com:serviceId:AudioOutput-1"), c.span) << query;
    // The reply reaches the receiver on the GUI thread, stamped with the sink's number.
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return !receiver.events.empty(); }, 30));
    EXPECT_EQ(receiver.events[0].type, ZtGuiEvent::kAudioOutQuery);
    EXPECT_EQ(receiver.events[0].transaction, 7u);
    EXPECT_EQ(receiver.events[0].entries, 1u);
    receiver.events.clear();
    // Clearing drops the records, so that waiting for one record works in the next round too, and
    // also the script, which is why the reply is set up again below.
    ScriptBoard::Instance().Clear();
    Held<StreamCatalog> again(AudioCatalog("PCM", 16000));
    ScriptBoard::Instance().Script("Query", Row{{{"streamCatalog", ChildrenXml(*again.ptr)}}});
  }

  // A span of no length goes without an end; the caller's failing query reaches its sink.
  Held<StreamQuery> moment(new StreamQuery());
  moment->SetStartTime("2026-03-04T05:06:07Z");
  moment->SetEndTime("2026-03-04T05:06:07Z");
  ScriptBoard::Instance().Script("Query", Row{{}, 501, 0, 0, false});
  agent->QueryAsync(moment.ptr, &sink);
  // The end is emptied on the caller's own query object, not on a copy, and already when
  // QueryAsync returns.
  EXPECT_EQ(moment->GetEndTime(), "");
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return !receiver.events.empty(); }, 30));
  // The device's refusal does not come as an exception from QueryAsync, which has returned by
  // then, but as an event naming the action and carrying the sink's number.
  EXPECT_EQ(receiver.events.back().type, ZtGuiEvent::kActionFailed);
  EXPECT_EQ(receiver.events.back().action, "Query");
  EXPECT_EQ(receiver.events.back().transaction, 7u);
  agent->ClearControlAsync();
}

// The single scripted failure answers every attempt of all three cases, four in total.
TEST_F(GuiAudioOutputAgTest, AFailingQueryIsRetriedAsOftenAsAskedThenGivesNull) {
  ScriptBoard::Instance().Script("Query", Row{{}, 501, 0, 0, false});
  const struct {
    RK_UINT32 retries;
    // Zero and one both give a single attempt, since the count is lowered after a failure and
    // checked before the next try; two gives a second one.
    std::size_t attempts;
  } kCases[] = {{0, 1}, {1, 1}, {2, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.retries);
    waits.clear();
    EXPECT_EQ(agent->QuerySync(nullptr, c.retries), nullptr);
    // There are as many waits as `retries`, not as there are gaps between attempts: none for 0,
    // one for 1 and two for 2. The last failed attempt is therefore followed by a wait as well,
    // unless the count was 0.
    EXPECT_EQ(waits, std::vector<unsigned>(c.retries, CGuiAudioOutputAg::kQueryRetryWaitSeconds));
    EXPECT_EQ(Sent().size(), c.attempts);
  }
}

TEST_F(GuiAudioOutputAgTest, WithoutAServiceAgentQueriesAndConnectsThrowAndNothingIsSent) {
  // The agent may already be bound from the set-up, so it is dropped as well; with the device
  // offline the next LoadAgent finds none to bind.
  device->SetState(OFFLINE);
  agent->ClearAgent();
  Held<StreamParameters> request(Session("NOW", ""));
  const struct {
    const char* what;
    // These repeat the agent's throw-site constants, 382 for both queries and 581 for both
    // connects, and are compared with the line that the exception carries.
    unsigned line;
    std::function<void()> call;
  } kCases[] = {{"QuerySync", 382, [&] { agent->QuerySync(nullptr, 0); }},
                {"QueryAsync", 382, [&] { agent->QueryAsync(nullptr, &sink); }},
                {"ConnectSync", 581, [&] { agent->ConnectSync(request.ptr); }},
                {"ConnectAsync", 581, [&] { agent->ConnectAsync(request.ptr, &sink); }}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      // Reached when the call returns normally; without it a missing throw would pass unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const CRkException& e) {
      const zttest::Fault f = zttest::FaultOf(e);
      EXPECT_EQ(f.code, -1);
      EXPECT_EQ(f.catalogue, kMsgGUIGen);
      EXPECT_EQ(f.msg, MSG_ERROR_DEVICE_COMMAND_1);
      EXPECT_EQ(f.params, std::vector<std::string>{"Audio Output Service"});
      EXPECT_EQ(f.throwLine, c.line);
      EXPECT_EQ(f.throwFile, "GuiAudioOutputAg");
    }
  }
  // The connects check for the service agent before they choose a transport, so a throw at that
  // point has taken no port.
  EXPECT_EQ(agent->HeldPort(), 0);
  EXPECT_EQ(agent->GetAgent(), nullptr);
  // Unlike the four calls above, Disconnect returns quietly when there is no service agent.
  EXPECT_NO_THROW(agent->Disconnect("a1"));
  // Without a device bound nothing is asked at all.
  agent->SetDevice(nullptr);
  // The device is checked before the service agent, so the same call that threw above now gives
  // null.
  EXPECT_EQ(agent->QuerySync(nullptr, 0), nullptr);
  EXPECT_NO_THROW(agent->ConnectSync(request.ptr));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(GuiAudioOutputAgTest, FillsTheGroupBoxFromItsOwnLatestQueryOnly) {
  {
    Held<StreamCatalog> reply(AudioCatalog("G711", 8000));
    ScriptBoard::Instance().Script("Query", Row{{{"streamCatalog", ChildrenXml(*reply.ptr)}}});
  }
  QWidget panel;
  auto* box = new QGroupBox(&panel);
  // The agent looks up its widgets by object name, so these three names have to match the ones in
  // AudioOutputAgTraits exactly.
  box->setObjectName(QStringLiteral("audioOutputGroupBox"));
  auto* format = new QLabel(box);
  format->setObjectName(QStringLiteral("outputFormatLabel"));
  auto* rate = new QLabel(box);
  rate->setObjectName(QStringLiteral("outputSampleRateLabel"));
  panel.show();

  // A device without the service: the box is hidden and nothing is asked.
  agent->AddWidget(device.get(), &panel);
  EXPECT_FALSE(agent->WidgetActive());
  EXPECT_TRUE(box->isHidden());
  EXPECT_TRUE(Sent().empty());

  // From here on the device offers the service, so the same call on the same panel now activates
  // the box and sends the query.
  device->AddService(QLatin1String(agenttest::kAudioOutputType), QLatin1String(agenttest::kAudioOutputId));
  agent->AddWidget(device.get(), &panel);
  EXPECT_TRUE(agent->WidgetActive());
  EXPECT_FALSE(box->isHidden());
  // Plain text matters because the strings come from the device: a label left to detect rich text
  // would render the markup used further down.
  EXPECT_EQ(format->textFormat(), Qt::PlainText);
  EXPECT_EQ(rate->textFormat(), Qt::PlainText);
  // The scripted format is "G711" and the label shows "G.711", so a known format is turned into
  // its display name; the wait is for the reply to the query sent by AddWidget.
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return format->text() == QLatin1String("G.711"); }, 30));
  EXPECT_EQ(rate->text(), QStringLiteral("8000"));

  // A reply of another transaction is dropped, and its catalog given back all the same.
  Held<StreamCatalog> stale(AudioCatalog("<b>PCM</b>", 44100));
  // Posted straight to the agent, past its sink, to choose the transaction id freely: first one
  // above the current number, then 0, which the numbering does not give out.
  QCoreApplication::postEvent(static_cast<QObject*>(agent),
                              new CAudioOutQuery(stale.ptr, agent->TransactionId() + 1));
  QCoreApplication::postEvent(static_cast<QObject*>(agent), new CAudioOutQuery(stale.ptr, 0));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(format->text(), QStringLiteral("G.711"));
  // Both events have been delivered and deleted, so the test's own reference must be the one left;
  // a higher count would mean that a dropped reply leaked its catalog.
  EXPECT_EQ(References(stale.ptr), 1);
  // The current one is shown as the device wrote it: other formats as received, as plain text.
  QCoreApplication::postEvent(static_cast<QObject*>(agent),
                              new CAudioOutQuery(stale.ptr, agent->TransactionId()));
  GuiTestHost::RunPostedEvents();
  // The tags are still in the label's text, and with the plain text format checked above they show
  // as characters.
  EXPECT_EQ(format->text(), QStringLiteral("<b>PCM</b>"));
  EXPECT_EQ(rate->text(), QStringLiteral("44100"));
  EXPECT_EQ(References(stale.ptr), 1);
  agent->ClearControlAsync();
}

TEST_F(GuiAudioOutputAgTest, AFormWithoutTheGroupBoxIsLogged) {
  // With the service present, the missing group box is the one reason left for AddWidget to give
  // up.
  device->AddService(QLatin1String(agenttest::kAudioOutputType), QLatin1String(agenttest::kAudioOutputId));
  QWidget panel;
  agent->AddWidget(device.get(), &panel);
  EXPECT_FALSE(agent->WidgetActive());
  const QStringList ring = CMsgLogger::Instance()->Ring();
  // The log entry has to name the widget that was not found, so that a renamed box in a form can
  // be traced.
  EXPECT_FALSE(ring.filter(QStringLiteral("audioOutputGroupBox")).isEmpty())
      << ring.join(QLatin1Char('\n')).toStdString();
  // The form is checked before the device is asked, so no query goes out for a panel that could
  // not show the answer.
  EXPECT_TRUE(Sent().empty());
}

}  // namespace

// Zero is left out of the numbering so that it cannot match a real query: 0xFFFFFFFF plus one
// would wrap to 0 in 32 bits, and the function gives 1 instead. The two values just below the
// limit check that the restart does not come early.
TEST(MediaTransactionTest, NumbersRiseAndAfterTheLastStartAgainAtOneNeverAtZero) {
  const struct {
    RK_UINT32 from;
    RK_UINT32 next;
  } kCases[] = {
      {0U, 1U}, {1U, 2U}, {0xFFFFFFFDU, 0xFFFFFFFEU}, {0xFFFFFFFEU, 0xFFFFFFFFU}, {0xFFFFFFFFU, 1U}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(ZtMediaEvents::NextTransactionId(c.from), c.next);
  }
}
