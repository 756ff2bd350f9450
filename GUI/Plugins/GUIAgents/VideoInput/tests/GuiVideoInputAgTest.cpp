// GuiVideoInputAgTest.cpp: the video input agent makes the bench's scripted VideoInput service
// connect and disconnect a recorder's session, reads a session's parameters, tells the session
// manager of ended sessions, and reports failures each in its own way.
#include "GuiAgentBenchRoad.h"
#include "GuiVideoInputAg.h"

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/SessionManager.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;
using zttest::Held;

constexpr const char* kCamera = "uuid:vin-camera";
constexpr const char* kRecorder = "uuid:vin-recorder";

// A stream whose session is `sessionId`, from `source`.
StreamParameters* NewStream(const char* sessionId, const char* source) {
  auto* stream = new StreamParameters();
  Held<StreamSession> session(new StreamSession());
  session->SetSessionId(sessionId);
  session->SetSourceURI(source, "urn:varno-com:serviceId:VideoOutput-1");
  stream->SetStreamSession(session.ptr);
  return stream;
}

std::string SessionOf(StreamParameters* stream) {
  Held<StreamSession> session(stream->GetStreamSession());
  return session.ptr != nullptr ? session->GetSessionId() : "<none>";
}

class GuiVideoInputAgTest : public guiagenttest::BenchRoad {
 protected:
  void SetUp() override {
    StartRoad(ZT_VIDEOINPUT_AGENT_CATALOGUE, STR_VIDEOINPUT_AGENT);
    if (IsSkipped() || HasFatalFailure()) return;
    // The test links the agent's type information, so its own class is found as the loader made it.
    agent = static_cast<CGuiVideoInputAg*>(plugin);
    ASSERT_NE(agent, nullptr);
    ScriptBoard::Instance().Clear();
    agent->SetDevice(device.get());
  }
  void TearDown() override {
    for (const char* id : {"rec-1", "rec-2", ""}) CSessionManager::Instance()->Remove(QLatin1String(id));
    BenchRoad::TearDown();
  }
  // The actions the VideoInput service got since the last call.
  std::vector<Recorded> Sent() {
    std::vector<Recorded> sent;
    for (Recorded& r : TakeRecords()) {
      if (r.type == "VideoInput") sent.push_back(r);
    }
    return sent;
  }
  static QString SessionFor(const char* recorder) {
    return CSessionManager::Instance()->GetSessionId(QLatin1String(kCamera), QLatin1String(recorder));
  }
  static void Remember(const char* recorder, const char* sessionId) {
    CSessionManager::Instance()->Add(QLatin1String(kCamera), QLatin1String(recorder),
                                     QLatin1String(sessionId), nullptr);
  }

  CGuiVideoInputAg* agent = nullptr;
};

TEST_F(GuiVideoInputAgTest, ConnectsReadsAndDisconnectsARecordersSession) {
  // Rebinding alone sends nothing.
  agent->GetZentorrFactory();
  EXPECT_TRUE(Sent().empty());

  Held<StreamParameters> wanted(NewStream("", kCamera));
  Held<StreamParameters> answer(NewStream("rec-1", kCamera));
  ScriptBoard::Instance().Script("Connect", Row{{{"streamParameters", agenttest::ChildrenXml(*answer.ptr)}}});
  ScriptBoard::Instance().Script("GetSessionParameters",
                                 Row{{{"streamParameters", agenttest::ChildrenXml(*answer.ptr)}}});
  Held<StreamParameters> connected(agent->Connect(wanted.ptr));
  ASSERT_NE(connected.ptr, nullptr);
  EXPECT_NE(connected.ptr, wanted.ptr);
  EXPECT_EQ(SessionOf(connected.ptr), "rec-1");
  EXPECT_EQ(connected->AddRef(1), 2) << "the caller's reference only";
  connected->Release(-1);
  Held<StreamParameters> read(agent->GetSessionParameters("rec-1"));
  ASSERT_NE(read.ptr, nullptr);
  EXPECT_EQ(SessionOf(read.ptr), "rec-1");

  Remember(kRecorder, "rec-1");
  Remember("uuid:vin-other", "rec-2");
  agent->Disconnect("rec-1");
  EXPECT_EQ(SessionFor(kRecorder), QString()) << "the ended session is forgotten";
  EXPECT_EQ(SessionFor("uuid:vin-other"), QStringLiteral("rec-2"));

  const std::vector<Recorded> sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].action, "Connect");
  EXPECT_EQ(agenttest::NamesOf(sent[0]), std::vector<std::string>{"streamParameters"});
  EXPECT_NE(sent[0].raw[0].find(kCamera), std::string::npos) << sent[0].raw[0];
  EXPECT_EQ(sent[1].action, "GetSessionParameters");
  EXPECT_EQ(agenttest::ArgOf(sent[1], "sessionId"), "rec-1");
  EXPECT_EQ(sent[2].action, "Disconnect");
  EXPECT_EQ(agenttest::ArgOf(sent[2], "sessionId"), "rec-1");
  for (const Recorded& r : sent) {
    EXPECT_EQ(r.userID, "op-7") << r.action;
    EXPECT_FALSE(r.hasAsyncId) << r.action;
  }
}

TEST_F(GuiVideoInputAgTest, TheDisconnectFormsSendTheirOwnSessionIds) {
  // The text form disconnects the agent's own, empty, session id whatever it is given, and the
  // session manager forgets the empty id; the bare form tells the session manager nothing.
  Remember(kRecorder, "");
  Remember("uuid:vin-other", "rec-2");
  agent->Disconnect(QStringLiteral("rec-2"));
  std::vector<Recorded> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].action, "Disconnect");
  EXPECT_EQ(agenttest::ArgOf(sent[0], "sessionId"), "");
  EXPECT_EQ(CSessionManager::Instance()->Find(QLatin1String(kCamera)), 1) << "only the empty id went";
  EXPECT_EQ(SessionFor("uuid:vin-other"), QStringLiteral("rec-2"));

  Remember(kRecorder, "");
  agent->Disconnect();
  sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(agenttest::ArgOf(sent[0], "sessionId"), "");
  EXPECT_EQ(CSessionManager::Instance()->Find(QLatin1String(kCamera)), 2) << "the bare form tells nobody";
}

TEST_F(GuiVideoInputAgTest, TheServiceAgentIsKeptUntilTheDeviceAgentIsReplaced) {
  // The session's user id goes onto a service agent when it is fetched: which one an action
  // went through shows whether it was fetched again.
  agent->Disconnect();
  CDataStore::Instance()->GetPreferences()->SetUserID(QStringLiteral("op-9"));
  agent->Disconnect();
  Held<DeviceAgent> replacement(bench.NewDeviceAgent());
  ASSERT_NE(replacement.ptr, nullptr);
  agent->ClearAgent();
  agent->SetDeviceAgentPtr(replacement.ptr);
  agent->Disconnect();
  agent->Disconnect();
  std::vector<std::string> users;
  for (const Recorded& r : Sent()) users.push_back(r.userID);
  EXPECT_EQ(users, (std::vector<std::string>{"op-7", "op-7", "op-9", "op-9"}));
}

TEST_F(GuiVideoInputAgTest, OnlyAFailedConnectIsPassedOn) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("Connect", Row{{}, 501, 0, 0, false});
  board.Script("Disconnect", Row{{}, 501, 0, 0, false});
  board.Script("GetSessionParameters", Row{{}, 501, 0, 0, false});
  Held<StreamParameters> wanted(NewStream("", kCamera));
  EXPECT_THROW(agent->Connect(wanted.ptr), CRkException);
  EXPECT_EQ(agent->GetSessionParameters("rec-1"), nullptr);
  Remember(kRecorder, "rec-1");
  EXPECT_NO_THROW(agent->Disconnect("rec-1"));
  EXPECT_EQ(SessionFor(kRecorder), QStringLiteral("rec-1")) << "a session that did not end stays";
  EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(GuiVideoInputAgTest, WithoutAServiceAgentNothingIsSent) {
  device->SetState(OFFLINE);
  agent->ClearAgent();
  Held<StreamParameters> wanted(NewStream("", kCamera));
  EXPECT_EQ(agent->Connect(wanted.ptr), nullptr);
  EXPECT_EQ(agent->GetSessionParameters("rec-1"), nullptr);
  Remember(kRecorder, "rec-1");
  agent->Disconnect("rec-1");
  agent->Disconnect(QStringLiteral("rec-1"));
  agent->Disconnect();
  agent->GetZentorrFactory();
  EXPECT_EQ(SessionFor(kRecorder), QStringLiteral("rec-1"));
  EXPECT_TRUE(Sent().empty());

  // What the recorder never needs: no local address, no session counts.
  EXPECT_EQ(agent->getHostIpAddress(), "");
  RK_UINT32 active = 7;
  RK_UINT32 maximum = 9;
  agent->GetActiveSessions(&active, &maximum);
  EXPECT_EQ(active, 7u);
  EXPECT_EQ(maximum, 9u);
}

}  // namespace
