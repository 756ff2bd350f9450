// WholeConfigurationTest.cpp: the encoder, camera, recorder and alarm-relay configuration services through
// the device's dispatch.
#include "MoreServicesSupport.h"
#include "ServicesTestSupport.h"
#include "System/AlarmRelayConfig.h"
#include "System/AlarmRelayConfigurationSimulation.h"
#include "System/CameraConfig.h"
#include "System/ConfigurationSimulation.h"
#include "System/EncoderConfig.h"
#include "System/NVRConfig.h"

#include <gtest/gtest.h>

#include <functional>

using namespace servicestest;
using devsim::Simulation;
using devsim::WholeConfiguration;

namespace {

/// One configuration service: its simulation, its object and further command.
struct Row {
  const char* name;
  ServiceOf service;
  const char* argument;
  const char* function;
  const char* further;
  unsigned lineConfig;
  std::function<std::shared_ptr<WholeConfiguration>()> simulation;
  /// A configuration away from its defaults (the object), and the XML
  /// form of the configuration a reply carries under `argument`.
  std::function<std::string()> marked;
  std::string (*readBack)(zttest::ServiceRequest& reply, const char* argument);
};

template <class T>
std::string ReadBack(zttest::ServiceRequest& reply, const char* argument) {
  Held<T> back(new T());
  return reply.request.GetResponseArgument(argument, back.ptr) == 1 ? Simulation::XmlOf(back.ptr) : "";
}

const Row kRows[] = {
    {"Encoder", kEncoder, "encoderConfig", "EncoderConfiguration::OnActionRequest", "Identify", 111,
     [] { return std::make_shared<devsim::EncoderConfigurationSimulation>(); },
     [] {
       Held<EncoderConfig> c(new EncoderConfig());
       c->SetRelayFollowConfigurable(0);
       return Simulation::XmlOf(c.ptr);
     },
     ReadBack<EncoderConfig>},
    {"Camera", kCamera, "cameraConfig", "CameraConfiguration::OnActionRequest", "ResetVideoQuality", 111,
     [] { return std::make_shared<devsim::CameraConfigurationSimulation>(); },
     [] {
       Held<CameraConfig> c(new CameraConfig());
       c->SetBrightness(1, 42);
       return Simulation::XmlOf(c.ptr);
     },
     ReadBack<CameraConfig>},
    {"NVR", kNvr, "nvrConfig", "NVRConfiguration::OnActionRequest", "Identify", 109,
     [] { return std::make_shared<devsim::NVRConfigurationSimulation>(); },
     [] {
       Held<NVRConfig> c(new NVRConfig());
       c->SetStorageDays(12);
       return Simulation::XmlOf(c.ptr);
     },
     ReadBack<NVRConfig>},
    // No further command; its "SetConfiguration" reply is the runtime's.
    {"AlarmRelay", kAlarmRelayConfig, "alarmRelayConfig", "AlarmRelayConfiguration::OnActionRequest", "", 120,
     [] { return std::make_shared<devsim::AlarmRelayConfigurationSimulation>(); },
     [] {
       Held<AlarmRelayConfig> c(new AlarmRelayConfig());
       c->SetAlarm(2, "door", 1);
       return Simulation::XmlOf(c.ptr);
     },
     ReadBack<AlarmRelayConfig>},
};

/// The further commands of all rows, each refused where its row does not name it.
const char* const kFurther[] = {"Identify", "ResetVideoQuality"};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

std::vector<ServiceOf> Carried() {
  std::vector<ServiceOf> services = StorageAndConfigurationServices();
  services.push_back(kAlarmRelayConfig);
  return services;
}

class WholeConfigurationTest : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.dir.Ok());
    bench.manager->Attach(simulation);
  }
  const Row& row = GetParam();
  ServiceDevice bench{true, Carried()};
  std::shared_ptr<WholeConfiguration> simulation = GetParam().simulation();
};

}  // namespace

TEST_P(WholeConfigurationTest, TheConfigurationGoesInAndComesBackWhole) {
  const std::string text = row.marked();
  auto set = bench.Call(row.service, "SetConfiguration", {{row.argument, ArgumentText(text)}});
  EXPECT_EQ(set->ErrorCode(), 0) << set->ErrorText();
  EXPECT_EQ(set->ResponseName(), "SetConfigurationResponse");
  EXPECT_TRUE(set->ResponseArgumentNames().empty());
  EXPECT_EQ(simulation->Get().config, text);

  auto got = bench.Call(row.service, "GetConfiguration");
  EXPECT_EQ(got->ResponseArgumentNames(), std::vector<std::string>{row.argument});
  EXPECT_EQ(row.readBack(*got, row.argument), text);

  // Extra arguments are ignored; the reset leaves a new object's form.
  EXPECT_EQ(bench.Call(row.service, "ResetConfiguration", {{"extra", "1"}})->ErrorCode(), 0);
  EXPECT_TRUE(simulation->Get().config.empty());
  EXPECT_NE(row.readBack(*bench.Call(row.service, "GetConfiguration"), row.argument), text);
}

TEST_P(WholeConfigurationTest, OnlyItsOwnFurtherCommandExists) {
  for (const char* further : kFurther) {
    SCOPED_TRACE(further);
    auto reply = bench.Call(row.service, further);
    if (std::string(further) == row.further) {
      EXPECT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
      EXPECT_EQ(reply->ResponseName(), std::string(further) + "Response");
    } else {
      EXPECT_EQ(reply->ErrorCode(), 401);
      EXPECT_EQ(reply->ErrorText(), "Invalid Action");
    }
  }
  EXPECT_EQ(simulation->Get().further, *row.further != '\0' ? 1u : 0u);
  EXPECT_EQ(bench.Call(row.service, "setConfiguration")->ErrorCode(), 401);
}

TEST_P(WholeConfigurationTest, AMissingConfigurationFailsBeforeTheManager) {
  const zttest::Fault fault = bench.Throw(row.service, "SetConfiguration");
  EXPECT_EQ(fault.code, -7);
  EXPECT_EQ(fault.msg, 0x23007530u);
  EXPECT_EQ(fault.params, (std::vector<std::string>{row.argument, row.function}));
  EXPECT_EQ(fault.throwLine, row.lineConfig);
  EXPECT_EQ(
      bench.Call(row.service, "SetConfiguration", {{"config", ArgumentText(row.marked())}})->ErrorCode(),
      500);
  EXPECT_TRUE(simulation->Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Services, WholeConfigurationTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });
