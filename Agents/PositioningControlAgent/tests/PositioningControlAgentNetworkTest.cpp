// PositioningControlAgentNetworkTest.cpp: the positioning control agent against the bench's scripted device:
// every action both ways with its axis values, and the UDP velocity channel to a receiver on loopback.
#include "System/PositioningControlAgent.h"

#include "AgentBench/AgentBench.h"
#include "PositionSink.h"
#include "System/DeviceAgent.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrSecurity.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

/// The bench with its device agent and the positioning agent the device
/// agent loaded, configured and started.
class PositioningNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kPositioningType);
    ASSERT_NE(service.ptr, nullptr);
    agent = static_cast<PositioningControlAgent*>(service.ptr);
    agent->SetUserID("op-1");
    agent->SetControlAsync(sink.ptr);
  }

  template <class T>
  T* NewValue(int objectId) {
    Held<ZentorrFactory> factory(agent->GetFactory());
    Zentorr<DynamicRef<MultiLock>>* value = nullptr;
    factory->CreateObject(objectId, &value);
    return static_cast<T*>(value);
  }

  /// Scripts "velocityURL" and connects the channel synchronously.
  void Initialize(const std::string& url) {
    ScriptBoard::Instance().Script("GetVelocityURL", Row{{{"velocityURL", url}}, 0, 0, 0, false});
    std::string got = "old";
    agent->InitializeUDPSync(&got);
    EXPECT_EQ(got, url);
  }

  zttest::Fault SendFault(AxisParameters* velocity) {
    return zttest::FaultFrom([&] { agent->SetVelocityUDP(velocity); });
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  PositioningControlAgent* agent = nullptr;
  Held<PositionSink> sink{new PositionSink()};
};

struct Case {
  const char* action;
  std::function<std::string(PositioningControlAgent*)> sync;
  std::function<void(PositioningControlAgent*)> async;
  Arguments sent;
  Arguments reply;
  std::string out;
  const char* heard;
};

constexpr const char* kParameters = "<translation><x>7</x></translation><rotation><z>-2</z></rotation>";
constexpr const char* kLimits = "<translation><xMin>-4</xMin><xMax>4</xMax></translation>";

}  // namespace

TEST_F(PositioningNetworkTest, EveryActionRoundTripsItsAxisValues) {
  Held<AxisParameters> p(NewValue<AxisParameters>(130));
  p->SetXTranslation(5);
  Held<AxisLimits> l(NewValue<AxisLimits>(140));
  l->SetXTranslationMin(-10);
  Held<AxisParameters> out(NewValue<AxisParameters>(130));
  Held<AxisLimits> outLimits(NewValue<AxisLimits>(140));
  typedef PositioningControlAgent A;
  const auto set = [&](const char* action, void (A::*s)(AxisParameters*), void (A::*a)(AxisParameters*),
                       const char* argument, const char* heard) {
    return Case{action,
                [&, s](A* x) {
                  (x->*s)(p.ptr);
                  return std::string();
                },
                [&, a](A* x) { (x->*a)(p.ptr); },
                {{argument, "<x>5</x>"}},
                {},
                "",
                heard};
  };
  const auto setLimits = [&](const char* action, void (A::*s)(AxisLimits*), void (A::*a)(AxisLimits*),
                             const char* argument, const char* heard) {
    return Case{action,
                [&, s](A* x) {
                  (x->*s)(l.ptr);
                  return std::string();
                },
                [&, a](A* x) { (x->*a)(l.ptr); },
                {{argument, "<xMin>-10</xMin>"}},
                {},
                "",
                heard};
  };
  const auto get = [&](const char* action, void (A::*s)(AxisParameters*), void (A::*a)(),
                       const char* argument, const char* heard) {
    return Case{action,
                [&, s](A* x) {
                  (x->*s)(out.ptr);
                  return TextOf(out.ptr);
                },
                [a](A* x) { (x->*a)(); },
                {},
                {{argument, kParameters}},
                "7 -2",
                heard};
  };
  const auto getLimits = [&](const char* action, void (A::*s)(AxisLimits*), void (A::*a)(),
                             const char* argument, const char* heard) {
    return Case{action,
                [&, s](A* x) {
                  (x->*s)(outLimits.ptr);
                  return TextOf(outLimits.ptr);
                },
                [a](A* x) { (x->*a)(); },
                {},
                {{argument, kLimits}},
                "-4 4",
                heard};
  };
  const std::vector<Case> rows = {
      set("SetPosition", &A::SetPositionSync, &A::SetPositionAsync, "position", "OnSetPositionAsync"),
      get("GetPosition", &A::GetPositionSync, &A::GetPositionAsync, "position", "OnGetPositionAsync 7 -2"),
      set("SetPositionEventInterval", &A::SetPositionEventIntervalSync, &A::SetPositionEventIntervalAsync,
          "positionEventInterval", "OnSetPositionEventIntervalAsync"),
      get("GetPositionEventInterval", &A::GetPositionEventIntervalSync, &A::GetPositionEventIntervalAsync,
          "positionEventInterval", "OnGetPositionEventIntervalAsync 7 -2"),
      setLimits("SetPositionLimits", &A::SetPositionLimitsSync, &A::SetPositionLimitsAsync, "positionLimits",
                "OnSetPositionLimitsAsync"),
      getLimits("GetPositionLimits", &A::GetPositionLimitsSync, &A::GetPositionLimitsAsync, "positionLimits",
                "OnGetPositionLimitsAsync -4 4"),
      set("SetVelocity", &A::SetVelocitySync, &A::SetVelocityAsync, "velocity", "OnSetVelocityAsync"),
      get("GetVelocity", &A::GetVelocitySync, &A::GetVelocityAsync, "velocity", "OnGetVelocityAsync 7 -2"),
      setLimits("SetVelocityLimits", &A::SetVelocityLimitsSync, &A::SetVelocityLimitsAsync, "velocityLimits",
                "OnSetVelocityLimitsAsync"),
      getLimits("GetVelocityLimits", &A::GetVelocityLimitsSync, &A::GetVelocityLimitsAsync, "velocityLimits",
                "OnGetVelocityLimitsAsync -4 4"),
      set("InitializePosition", &A::InitializePositionSync, &A::InitializePositionAsync, "position",
          "OnInitializePositionAsync"),
      {"ViewObject",
       [&](A* x) {
         x->ViewObjectSync(p.ptr, 4294967295u);
         return std::string();
       },
       [&](A* x) { x->ViewObjectAsync(p.ptr, 4294967295u); },
       {{"position", "<x>5</x>"}, {"radius", "4294967295"}},
       {},
       "",
       "OnViewObjectAsync"},
  };
  ScriptBoard& board = ScriptBoard::Instance();
  for (const Case& row : rows) {
    SCOPED_TRACE(row.action);
    board.Clear();
    board.Script(row.action, Row{row.reply, 0, 0, 0, false});
    EXPECT_EQ(row.sync(agent), row.out);
    const size_t before = sink->Lines().size();
    row.async(agent);
    ASSERT_TRUE(board.WaitRecords(2, 10));
    const std::vector<Recorded> seen = board.Records();
    EXPECT_EQ(seen[0].action, row.action);
    EXPECT_EQ(seen[0].userID, "op-1");
    ExpectArguments(seen[0], row.sent, false);
    ExpectArguments(seen[1], row.sent, true);
    ASSERT_TRUE(sink->WaitLines(before + 1, 10));
    EXPECT_EQ(sink->Lines()[before], row.heard);
  }

  // A reply without its value: a callback with nothing set; a synchronous
  // Get into null sends and drops the value.
  board.Clear();
  const size_t before = sink->Lines().size();
  agent->GetPositionAsync();
  ASSERT_TRUE(sink->WaitLines(before + 1, 10));
  EXPECT_EQ(sink->Lines().back(), "OnGetPositionAsync 2147483647 2147483647");
  board.Script("GetVelocity", Row{{{"velocity", kParameters}}, 0, 0, 0, false});
  agent->GetVelocitySync(nullptr);
  EXPECT_TRUE(board.WaitRecords(2, 10));
}

TEST_F(PositioningNetworkTest, TheVelocityChannelSendsOneSignedDatagramPerCommandToTheDeviceOnly) {
  UdpReceiver receiver;
  UdpReceiver other;
  ASSERT_NE(receiver.port, 0);
  ASSERT_NE(other.port, 0);
  const std::string port = std::to_string(receiver.port);
  Held<AxisParameters> velocity(NewValue<AxisParameters>(130));
  velocity->SetXTranslation(3);
  ZentorrSecurity& security = ZentorrControlPoint::security;

  // Nothing opened yet; other hosts, and URLs the channel cannot read, open nothing.
  EXPECT_EQ(SendFault(velocity.ptr).msg, 0x0300753Bu);
  for (const std::string& refused :
       {"udp://127.0.0.2:" + port + "/x", "udp://localhost:" + port + "/x", "udp://127.1:" + port,
        std::string("udp://127.0.0.1"), "127.0.0.1:" + port}) {
    SCOPED_TRACE(refused);
    Initialize(refused);
    const zttest::Fault f = SendFault(velocity.ptr);
    EXPECT_EQ(f.code, -1);
    EXPECT_EQ(f.msg, 0x0300753Bu);
  }
  EXPECT_TRUE(receiver.Take(200).empty());

  // Six digits at most ("0<port>" and not the "9" after it), kept to 16
  // bits. Each command is one datagram, signed with the control point's key.
  for (const std::string& url : {"udp://127.0.0.1:" + port + "/x", "udp://127.0.0.1:0" + port + "9/x",
                                 "udp://127.0.0.1:" + std::to_string(receiver.port + 65536)}) {
    SCOPED_TRACE(url);
    Initialize(url);
    agent->SetVelocityUDP(velocity.ptr);
    const std::vector<std::string> got = receiver.Take(300);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].rfind("POST /control/urn:varno-com:serviceId:PositioningControl-1 HTTP/1.1\r\n", 0), 0u)
        << got[0];
    EXPECT_NE(got[0].find("\r\nPRAGMA: {UUID="), std::string::npos);
    EXPECT_EQ(security.ValidateSecurityPragma(got[0].c_str()), 1);
    EXPECT_NE(got[0].find("<u:SetVelocity "), std::string::npos);
    EXPECT_NE(got[0].find("<velocity>\r\n<translation>\r\n<x>3</x>"), std::string::npos) << got[0];
    EXPECT_NE(got[0].find("<userID>op-1</userID>\r\n<UCN></UCN>"), std::string::npos) << got[0];
    EXPECT_EQ(got[0].back(), '>');
  }
  // No device request went out for the commands.
  for (const Recorded& r : ScriptBoard::Instance().Records()) EXPECT_EQ(r.action, "GetVelocityURL");

  // A refused URL leaves the open channel as it was: a host of 20
  // characters, no ":" after the host, another host.
  for (const std::string& refused :
       {"udp://127.000.000.0001:" + std::to_string(other.port), std::string("udp://127.0.0.1/x"),
        "udp://127.0.0.3:" + std::to_string(other.port)}) {
    Initialize(refused);
    agent->SetVelocityUDP(velocity.ptr);
    EXPECT_EQ(receiver.Take(300).size(), 1u) << refused;
  }

  // A changed datagram no longer verifies.
  agent->SetVelocityUDP(velocity.ptr);
  const std::vector<std::string> got = receiver.Take(300);
  ASSERT_EQ(got.size(), 1u);
  std::string forged = got[0];
  forged.replace(forged.find("<x>3</x>"), 8, "<x>9</x>");
  EXPECT_EQ(security.ValidateSecurityPragma(forged.c_str()), 0);

  // Connecting anew closes the old socket: only the new receiver hears.
  Initialize("udp://127.0.0.1:" + std::to_string(other.port));
  agent->SetVelocityUDP(velocity.ptr);
  EXPECT_EQ(other.Take(300).size(), 1u);
  EXPECT_TRUE(receiver.Take(100).empty());

  // Closed, twice; then nothing is sent.
  agent->CloseUDPConnection();
  agent->CloseUDPConnection();
  EXPECT_EQ(SendFault(velocity.ptr).msg, 0x0300753Bu);
  EXPECT_TRUE(other.Take(100).empty());

  // The asynchronous form connects before its callback; a refused URL still calls back.
  ScriptBoard::Instance().Script("GetVelocityURL",
                                 Row{{{"velocityURL", "udp://127.0.0.1:" + port}}, 0, 0, 0, false});
  size_t before = sink->Lines().size();
  agent->InitializeUDPAsync();
  ASSERT_TRUE(sink->WaitLines(before + 1, 10));
  EXPECT_EQ(sink->Lines().back(), "OnInitializeUDPAsync udp://127.0.0.1:" + port);
  agent->SetVelocityUDP(velocity.ptr);
  EXPECT_EQ(receiver.Take(300).size(), 1u);
  ScriptBoard::Instance().Script("GetVelocityURL",
                                 Row{{{"velocityURL", "udp://127.0.0.2:1"}}, 0, 0, 0, false});
  before = sink->Lines().size();
  agent->InitializeUDPAsync();
  ASSERT_TRUE(sink->WaitLines(before + 1, 10));
  EXPECT_EQ(sink->Lines().back(), "OnInitializeUDPAsync udp://127.0.0.2:1");
}

namespace {

/// A security object that signs nothing: with `result` 1 it leaves the text
/// as signing switched off does (this control point's own security always
/// signs), with 0 it fails as a broken signing does; and a control point
/// that hands it out.
class StandInSecurity : public ZentorrSecurity {
 public:
  // The SDK's messages stay with the control point's own security.
  StandInSecurity() : ZentorrSecurity(false) {}
  using ZentorrSecurity::InsertSecurityPragma;
  int InsertSecurityPragma(std::string& message) override { return result; }
  int result = 1;
};

class StandInControlPoint : public ZentorrControlPoint {
 public:
  ZentorrSecurity* GetSecurity() override { return &standIn; }
  StandInSecurity standIn;
};

}  // namespace

TEST_F(PositioningNetworkTest, UnsignedCommandsGoOnlyWhileSigningIsOffAndNeverWhenItFails) {
  UdpReceiver receiver;
  Initialize("udp://127.0.0.1:" + std::to_string(receiver.port));
  Held<AxisParameters> velocity(NewValue<AxisParameters>(130));
  // Made after every request of the real control point: a control point
  // made in the process becomes its current one.
  Held<StandInControlPoint> cp(new StandInControlPoint());
  agent->SetControlPoint(cp.ptr);

  agent->SetVelocityUDP(velocity.ptr);
  const std::vector<std::string> got = receiver.Take(300);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].find("PRAGMA"), std::string::npos);
  EXPECT_EQ(got[0].rfind("POST /control/", 0), 0u);

  cp->standIn.result = 0;
  const zttest::Fault f = SendFault(velocity.ptr);
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.catalogue, "System/MsgSystemGen");
  EXPECT_EQ(f.msg, 0x03007542u);
  EXPECT_TRUE(receiver.Take(300).empty());
  agent->SetControlPoint(bench.ControlPoint());
}
