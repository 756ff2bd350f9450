// ConfigurationAgentsNetworkTest.cpp: the encoder, decoder and alarm relay configuration agents against the
// bench's scripted device: every call of each, the configuration in both forms, the callbacks.
#include "AgentBench/ValueText.h"
#include "ConfigurationSink.h"
#include "EncoderValue.h"
#include "System/AlarmRelayConfig.h"
#include "System/DecoderConfig.h"
#include "System/DeviceAgent.h"
#include "System/ZentorrFactory.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

template <class Value>
Value* ValueAs(Zentorr<DynamicRef<MultiLock>>* value) {
  return static_cast<Value*>(value);
}

}  // namespace

namespace {

/// The bench and its device agent; each test loads the agent it drives.
class ConfigurationNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
  }
  /// The agent of `type`, loaded and started by the device agent, with the
  /// user id set, as the interface `Face` that QueryInterface hands out.
  template <class Face>
  Face* Load(const char* type, Held<ServiceAgent>& service) {
    service.ptr = device->GetServiceAgent(type);
    EXPECT_NE(service.ptr, nullptr);
    if (service.ptr == nullptr) return nullptr;
    service->SetUserID("op-2");
    void* view = nullptr;
    EXPECT_EQ(service->QueryInterface(Face::kInterfaceId, &view), 1);
    return static_cast<Face*>(view);
  }
  Zentorr<DynamicRef<MultiLock>>* NewObject(int objectId) {
    ZentorrFactory* factory = bench.ControlPoint()->GetFactory();
    Zentorr<DynamicRef<MultiLock>>* value = nullptr;
    factory->CreateObject(objectId, &value);
    factory->Release(-1);
    return value;
  }

  /// Drives one agent: every call with its arguments and the user id; the
  /// configuration sent by SetConfigurationSync comes back whole through
  /// GetConfigurationSync; the asynchronous replies reach `sink` as `heard`
  /// (sorted).
  /// How a test makes, marks and prints the agent's value.
  template <class Value>
  struct ValueKind {
    const char* arg;
    int objectId;
    std::function<Value*(Zentorr<DynamicRef<MultiLock>>*)> as;
    std::function<void(Value*)> mark;
    std::function<std::string(Value*)> text;
  };

  template <class Face, class Value>
  void Drive(Face* agent, RecordingSink* sink, const ValueKind<Value>& kind,
             const std::vector<std::pair<const char*, bool>>& identify,
             const std::function<void()>& identifyCalls, const std::vector<std::string>& heard) {
    ScriptBoard& board = ScriptBoard::Instance();
    const char* valueArg = kind.arg;
    Held<Zentorr<DynamicRef<MultiLock>>> sentObject(NewObject(kind.objectId));
    Held<Zentorr<DynamicRef<MultiLock>>> gotObject(NewObject(kind.objectId));
    Value* sent = kind.as(sentObject.ptr);
    Value* got = kind.as(gotObject.ptr);
    kind.mark(sent);
    agent->SetConfigurationSync(sent);
    ASSERT_TRUE(board.WaitRecords(1, 10));
    const Recorded set = board.Records().back();
    ASSERT_EQ(NamesOf(set), std::vector<std::string>{valueArg});
    const std::string::size_type open = set.raw[0].find('>');
    const std::string::size_type close = set.raw[0].rfind("</");
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos);
    board.Script("GetConfiguration", Row{{{valueArg, set.raw[0].substr(open + 1, close - open - 1)}}});
    EXPECT_NE(kind.text(got), kind.text(sent));
    agent->GetConfigurationSync(got);
    EXPECT_EQ(kind.text(got), kind.text(sent));

    agent->SetControlAsync(sink);
    agent->GetConfigurationAsync();
    agent->SetConfigurationAsync(sent);
    agent->ResetConfigurationSync();
    agent->ResetConfigurationAsync();
    identifyCalls();
    const size_t calls = 6 + identify.size();
    ASSERT_TRUE(board.WaitRecords(calls, 10));
    std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"SetConfiguration", {valueArg}},  {"GetConfiguration", {}},
        {"GetConfiguration", {"asyncId"}}, {"SetConfiguration", {valueArg, "asyncId"}},
        {"ResetConfiguration", {}},        {"ResetConfiguration", {"asyncId"}},
    };
    for (const auto& i : identify)
      expected.emplace_back("Identify",
                            i.second ? std::vector<std::string>{"asyncId"} : std::vector<std::string>{});
    // The asynchronous requests may arrive in another order than sent.
    std::vector<std::pair<std::string, std::vector<std::string>>> seen;
    for (const Recorded& r : board.Records()) {
      seen.emplace_back(r.action, NamesOf(r));
      EXPECT_EQ(r.userID, "op-2") << r.action;
    }
    std::sort(expected.begin(), expected.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected);
    ASSERT_TRUE(sink->WaitLines(heard.size(), 10));
    std::vector<std::string> lines = sink->Lines();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, heard);

    // A null configuration to send is the adder's fault; nothing goes out.
    EXPECT_EQ(zttest::FaultFrom([&] { agent->SetConfigurationSync(nullptr); }).code, -7);
    EXPECT_EQ(board.Records().size(), calls);
    // A device fault passes unchanged.
    board.Script("ResetConfiguration", Row{{}, 501, -33});
    EXPECT_EQ(zttest::FaultFrom([&] { agent->ResetConfigurationSync(); }).code, -33);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
};

}  // namespace

TEST_F(ConfigurationNetworkTest, TheEncoderAgentReportsItsIdentifyAsAReset) {
  Held<ServiceAgent> service(nullptr);
  IEncoderConfigurationAgent* encoder = Load<IEncoderConfigurationAgent>(kEncoderType, service);
  ASSERT_NE(encoder, nullptr);
  Held<EncoderSink> sink(new EncoderSink());
  Drive<IEncoderConfigurationAgent, EncoderConfig>(
      encoder, sink.ptr, {"encoderConfig", 490, EncoderOf, MarkEncoder, EncoderText},
      {{"IdentifySync", false}, {"IdentifyAsync", true}},
      [&] {
        encoder->IdentifySync();
        encoder->IdentifyAsync();
      },
      {"OnGetConfigurationAsync value", "OnResetConfigurationAsync", "OnResetConfigurationAsync",
       "OnSetConfigurationAsync"});
}

TEST_F(ConfigurationNetworkTest, TheDecoderAgentIdentifiesSynchronouslyOnly) {
  Held<ServiceAgent> service(nullptr);
  IDecoderConfigurationAgent* decoder = Load<IDecoderConfigurationAgent>(kDecoderType, service);
  ASSERT_NE(decoder, nullptr);
  Held<DecoderSink> sink(new DecoderSink());
  Drive<IDecoderConfigurationAgent, DecoderConfig>(
      decoder, sink.ptr,
      {"decoderConfig", 500, ValueAs<DecoderConfig>, [](DecoderConfig* c) { c->SetLanguage("fr-CA"); },
       XmlText<DecoderConfig>},
      {{"IdentifySync", false}}, [&] { decoder->IdentifySync(); },
      {"OnGetConfigurationAsync value", "OnResetConfigurationAsync", "OnSetConfigurationAsync"});
}

TEST_F(ConfigurationNetworkTest, TheAlarmRelayAgentCarriesItsUserIdOnEveryRequest) {
  Held<ServiceAgent> service(nullptr);
  IAlarmRelayConfigurationAgent* relay = Load<IAlarmRelayConfigurationAgent>(kAlarmRelayType, service);
  ASSERT_NE(relay, nullptr);
  Held<AlarmRelaySink> sink(new AlarmRelaySink());
  Drive<IAlarmRelayConfigurationAgent, AlarmRelayConfig>(
      relay, sink.ptr,
      {"alarmRelayConfig", 940, ValueAs<AlarmRelayConfig>,
       [](AlarmRelayConfig* c) { c->SetAlarm(3, "Door 3", 1); }, XmlText<AlarmRelayConfig>},
      {}, [] {}, {"OnGetConfigurationAsync value", "OnResetConfigurationAsync", "OnSetConfigurationAsync"});
}
