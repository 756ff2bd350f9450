// ConfigurationAgentsTest.cpp: the encoder, decoder and alarm relay configuration agents' entries, table
// orders, sink checks and reply dispatch.
#include "ConfigurationSink.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using agenttest::Held;

/// A new agent from the plug-in's entry.
template <class Agent>
Agent* NewAgent(const char* library, const char* entryName, const char* urn) {
  typedef int (*Entry)(DeviceAgent*, const char*, ServiceAgent**);
  const Entry entry =
      reinterpret_cast<Entry>(const_cast<void*>(ZentorrLoader::LoadEntryProc(library, entryName, 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, urn, &agentBase), 1);
  Agent* agent = static_cast<Agent*>(agentBase);
  return agent;
}

constexpr const char* kEncoderUrn = "urn:schemas-varno-com:service:EncoderConfiguration:1";
constexpr const char* kDecoderUrn = "urn:schemas-varno-com:service:DecoderConfiguration:1";
constexpr const char* kAlarmRelayUrn = "urn:schemas-varno-com:service:AlarmRelayConfiguration:1";

void ExpectFrom(const std::vector<long>& slots, long first) {
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i], first + static_cast<long>(i)) << i;
}

}  // namespace

TEST(ConfigurationAgentsTest, TheEntriesCheckTheUrnAndSpeakTheLowerVersion) {
  for (const char* type : {"EncoderConfiguration", "DecoderConfiguration", "AlarmRelayConfiguration"}) {
    SCOPED_TRACE(type);
    const std::string urn = std::string("urn:schemas-varno-com:service:") + type;
    const std::string other = std::string("urn:schemas-other-com:service:") + type + ":1";
    const std::string lower = std::string("urn:schemas-varno-com:service:") + type + "x:1";
    agenttest::CheckEntry((std::string(type) + "Agent.so").c_str(), (std::string("New") + type).c_str(), type,
                          {
                              {(urn + ":3").c_str(), 1, "1"},
                              {urn.c_str(), 1, "0"},
                              {other.c_str(), -13, nullptr},
                              {lower.c_str(), -14, nullptr},
                              {"urn:schemas-varno-com", -11, nullptr},
                          });
  }
}

TEST(ConfigurationAgentsTest, TheClassesAndInterfacesKeepTheirOrders) {
  // After ServiceAgent's 49 operations, the common six, then Identify where there is one.
  ExpectFrom({zttest::SlotOf(&EncoderConfigurationAgent::GetConfigurationSync),
              zttest::SlotOf(&EncoderConfigurationAgent::GetConfigurationAsync),
              zttest::SlotOf(&EncoderConfigurationAgent::SetConfigurationSync),
              zttest::SlotOf(&EncoderConfigurationAgent::SetConfigurationAsync),
              zttest::SlotOf(&EncoderConfigurationAgent::ResetConfigurationSync),
              zttest::SlotOf(&EncoderConfigurationAgent::ResetConfigurationAsync),
              zttest::SlotOf(&EncoderConfigurationAgent::IdentifySync),
              zttest::SlotOf(&EncoderConfigurationAgent::IdentifyAsync)},
             49);
  ExpectFrom({zttest::SlotOf(&DecoderConfigurationAgent::GetConfigurationSync),
              zttest::SlotOf(&DecoderConfigurationAgent::GetConfigurationAsync),
              zttest::SlotOf(&DecoderConfigurationAgent::SetConfigurationSync),
              zttest::SlotOf(&DecoderConfigurationAgent::SetConfigurationAsync),
              zttest::SlotOf(&DecoderConfigurationAgent::ResetConfigurationSync),
              zttest::SlotOf(&DecoderConfigurationAgent::ResetConfigurationAsync),
              zttest::SlotOf(&DecoderConfigurationAgent::IdentifySync)},
             49);
  ExpectFrom({zttest::SlotOf(&AlarmRelayConfigurationAgent::GetConfigurationSync),
              zttest::SlotOf(&AlarmRelayConfigurationAgent::GetConfigurationAsync),
              zttest::SlotOf(&AlarmRelayConfigurationAgent::SetConfigurationSync),
              zttest::SlotOf(&AlarmRelayConfigurationAgent::SetConfigurationAsync),
              zttest::SlotOf(&AlarmRelayConfigurationAgent::ResetConfigurationSync),
              zttest::SlotOf(&AlarmRelayConfigurationAgent::ResetConfigurationAsync)},
             49);
  EXPECT_EQ(zttest::SlotOf(&EncoderConfigurationAgent::SetControlAsync), 32);
  EXPECT_EQ(zttest::SlotOf(&DecoderConfigurationAgent::OnActionResponse), 46);

  // SetControlAsync last in the encoder's and decoder's interfaces, first in the alarm relay's.
  ExpectFrom({zttest::SlotOf(&IEncoderConfigurationAgent::GetConfigurationSync),
              zttest::SlotOf(&IEncoderConfigurationAgent::GetConfigurationAsync),
              zttest::SlotOf(&IEncoderConfigurationAgent::SetConfigurationSync),
              zttest::SlotOf(&IEncoderConfigurationAgent::SetConfigurationAsync),
              zttest::SlotOf(&IEncoderConfigurationAgent::ResetConfigurationSync),
              zttest::SlotOf(&IEncoderConfigurationAgent::ResetConfigurationAsync),
              zttest::SlotOf(&IEncoderConfigurationAgent::IdentifySync),
              zttest::SlotOf(&IEncoderConfigurationAgent::IdentifyAsync),
              zttest::SlotOf(&IEncoderConfigurationAgent::SetControlAsync)},
             2);
  ExpectFrom({zttest::SlotOf(&IDecoderConfigurationAgent::GetConfigurationSync),
              zttest::SlotOf(&IDecoderConfigurationAgent::GetConfigurationAsync),
              zttest::SlotOf(&IDecoderConfigurationAgent::SetConfigurationSync),
              zttest::SlotOf(&IDecoderConfigurationAgent::SetConfigurationAsync),
              zttest::SlotOf(&IDecoderConfigurationAgent::ResetConfigurationSync),
              zttest::SlotOf(&IDecoderConfigurationAgent::ResetConfigurationAsync),
              zttest::SlotOf(&IDecoderConfigurationAgent::IdentifySync),
              zttest::SlotOf(&IDecoderConfigurationAgent::SetControlAsync)},
             2);
  ExpectFrom({zttest::SlotOf(&IAlarmRelayConfigurationAgent::SetControlAsync),
              zttest::SlotOf(&IAlarmRelayConfigurationAgent::GetConfigurationSync),
              zttest::SlotOf(&IAlarmRelayConfigurationAgent::GetConfigurationAsync),
              zttest::SlotOf(&IAlarmRelayConfigurationAgent::SetConfigurationSync),
              zttest::SlotOf(&IAlarmRelayConfigurationAgent::SetConfigurationAsync),
              zttest::SlotOf(&IAlarmRelayConfigurationAgent::ResetConfigurationSync),
              zttest::SlotOf(&IAlarmRelayConfigurationAgent::ResetConfigurationAsync)},
             2);
  ExpectFrom({zttest::SlotOf(&IDecoderConfigurationAsync::OnGetConfigurationAsync),
              zttest::SlotOf(&IDecoderConfigurationAsync::OnSetConfigurationAsync),
              zttest::SlotOf(&IDecoderConfigurationAsync::OnResetConfigurationAsync)},
             2);
}

TEST(ConfigurationAgentsTest, EachAgentAnswersItsInterfaceAndChecksItsSinkInItsStyle) {
  Held<EncoderConfigurationAgent> encoder(NewAgent<EncoderConfigurationAgent>(
      "EncoderConfigurationAgent.so", "NewEncoderConfiguration", kEncoderUrn));
  Held<DecoderConfigurationAgent> decoder(NewAgent<DecoderConfigurationAgent>(
      "DecoderConfigurationAgent.so", "NewDecoderConfiguration", kDecoderUrn));
  Held<AlarmRelayConfigurationAgent> relay(NewAgent<AlarmRelayConfigurationAgent>(
      "AlarmRelayConfigurationAgent.so", "NewAlarmRelayConfiguration", kAlarmRelayUrn));
  void* view = nullptr;
  EXPECT_EQ(encoder->QueryInterface(CRkGuid("719500C8-6A59-4f1e-B952-3EDB2CDF1489"), &view), 1);
  EXPECT_EQ(view, static_cast<IEncoderConfigurationAgent*>(encoder.ptr));
  EXPECT_EQ(relay->QueryInterface(CRkGuid("4925BCC5-3139-4b2f-B009-7920637F31F5"), &view), 1);
  EXPECT_EQ(view, static_cast<IAlarmRelayConfigurationAgent*>(relay.ptr));
  // The decoder's agent interface and sink share one GUID, with integer ids 3060 and 600.
  const CRkGuid decoderGuid("639E5F96-C83B-4a22-AEE4-F096CFEFE514");
  EXPECT_EQ(decoder->QueryInterface(decoderGuid, &view), 1);
  EXPECT_EQ(view, static_cast<IDecoderConfigurationAgent*>(decoder.ptr));
  EXPECT_EQ(decoder->QueryInterface(600, &view), 1);
  EXPECT_EQ(view, static_cast<IDecoderConfigurationAgent*>(decoder.ptr));
  EXPECT_TRUE(IDecoderConfigurationAsync::Guid().IsEqual(decoderGuid));

  Held<EncoderSink> encoderSink(new EncoderSink()), encoderRefused(new EncoderSink());
  Held<DecoderSink> decoderSink(new DecoderSink()), decoderRefused(new DecoderSink());
  Held<AlarmRelaySink> relaySink(new AlarmRelaySink()), relayRefused(new AlarmRelaySink());
  encoderRefused->answersSink = decoderRefused->answersSink = relayRefused->answersSink = false;
  const struct {
    ServiceAgent* agent;
    IZentorr* first;
    IZentorr* refused;
    unsigned msg;
    std::vector<std::string> params;
    const char* file;
    unsigned line;
  } cases[] = {
      {encoder.ptr,
       encoderSink.ptr,
       encoderRefused.ptr,
       0x23007530u,
       {"zentorrPtr", "EncoderConfigurationAgent::SetControlAsync"},
       "EncoderConfigurationAgent",
       269},
      {decoder.ptr,
       decoderSink.ptr,
       decoderRefused.ptr,
       0x23007537u,
       {"IDecoderConfigurationAsync", "agentPtr"},
       "DecoderConfigurationAgent",
       248},
      {relay.ptr,
       relaySink.ptr,
       relayRefused.ptr,
       0x23007537u,
       {"IAlarmRelayConfigurationAsync", "alarmPtr"},
       "AlarmRelayConfigurationAgent",
       110},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    zttest::Fault expected;
    expected.code = -7;
    expected.catalogue = "System/MsgSystemGen";
    expected.msg = c.msg;
    expected.params = c.params;
    expected.throwFile = c.file;
    agenttest::ExpectSinkRefused(*c.agent, c.first, c.refused, expected);
    EXPECT_EQ(zttest::FaultFrom([&] { c.agent->SetControlAsync(nullptr); }).throwLine, c.line);
  }
}

// One SetControlAsync since construction: generation 1.
TEST(ConfigurationAgentsTest, TheDispatchCallsByActionNameAndOnlyTheEncoderReportsIdentifyAsAReset) {
  Held<EncoderConfigurationAgent> encoder(NewAgent<EncoderConfigurationAgent>(
      "EncoderConfigurationAgent.so", "NewEncoderConfiguration", kEncoderUrn));
  Held<DecoderConfigurationAgent> decoder(NewAgent<DecoderConfigurationAgent>(
      "DecoderConfigurationAgent.so", "NewDecoderConfiguration", kDecoderUrn));
  Held<AlarmRelayConfigurationAgent> relay(NewAgent<AlarmRelayConfigurationAgent>(
      "AlarmRelayConfigurationAgent.so", "NewAlarmRelayConfiguration", kAlarmRelayUrn));
  Held<EncoderSink> encoderSink(new EncoderSink());
  Held<DecoderSink> decoderSink(new DecoderSink());
  Held<AlarmRelaySink> relaySink(new AlarmRelaySink());
  encoder->SetControlAsync(encoderSink.ptr);
  decoder->SetControlAsync(decoderSink.ptr);
  relay->SetControlAsync(relaySink.ptr);
  const struct {
    ServiceAgent* agent;
    const char* urn;
    agenttest::RecordingSink* sink;
    std::vector<std::string> heard;
  } cases[] = {
      {encoder.ptr,
       kEncoderUrn,
       encoderSink.ptr,
       {"OnSetConfigurationAsync", "OnResetConfigurationAsync", "OnResetConfigurationAsync"}},
      {decoder.ptr, kDecoderUrn, decoderSink.ptr, {"OnSetConfigurationAsync", "OnResetConfigurationAsync"}},
      {relay.ptr, kAlarmRelayUrn, relaySink.ptr, {"OnSetConfigurationAsync", "OnResetConfigurationAsync"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.urn);
    for (const char* action : {"SetConfiguration", "ResetConfiguration", "Identify", "Unknown"}) {
      UpnpActionResponse response;
      agenttest::BuildReply(response, c.urn, action, "1");
      c.agent->OnActionResponse(response);
    }
    // A stale reply reaches nobody.
    UpnpActionResponse stale;
    agenttest::BuildReply(stale, c.urn, "SetConfiguration", "0");
    c.agent->OnActionResponse(stale);
    EXPECT_EQ(c.sink->Lines(), c.heard);
  }
}
