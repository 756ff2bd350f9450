// GuiEncoderCfgAgTest.cpp: the encoder configuration agent reads, changes and writes back an encoder's
// configuration on the device runtime, makes it identify itself, reads a wireless device's settings
// page, and reads a gateway's pages through its configuration service only at the gateway's own web
// address, with the header's user id cut to 29 characters and no message on failure.
#include "EncoderConfigRoad.h"
#include "System/EncoderConfig.h"
#include "System/RkThrow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using encoderroad::EncoderConfigRoad;

// The simulated manager's configuration as a value.
EncoderConfig* Held(const devsim::EncoderConfigurationSimulation& simulation) {
  auto* config = new EncoderConfig();
  devsim::Simulation::ReadXml(simulation.Get().config, config);
  return config;
}

struct Values {
  RK_BOOL alarm1 = 7;
  RK_BOOL alarm2 = 7;
  RK_BOOL alarm3 = 7;
  RK_BOOL configurable = 7;
  int bps = 0;
  int dataBits = 0;
  int parity = -1;
  int stopBits = 0;
};

class EncoderCfgAgRoadTest : public EncoderConfigRoad {
 protected:
  bool Read(Values& v) {
    return m_agent->GetConfiguration(device.get(), v.alarm1, v.alarm2, v.alarm3, v.configurable, v.bps,
                                     v.dataBits, v.parity, v.stopBits);
  }
  // The device holds relay follow 1, 0, 1 (configurable) and 9600 8N1.
  void Seed() {
    auto* config = new EncoderConfig();
    config->SetRelayFollowConfigurable(1);
    config->SetRelayFollow(EncoderConfig::ALARM_1, 1);
    config->SetRelayFollow(EncoderConfig::ALARM_2, 0);
    config->SetRelayFollow(EncoderConfig::ALARM_3, 1);
    config->SetSerial(static_cast<SERIAL::BPS>(9600), static_cast<SERIAL::DATA_BITS>(8),
                      static_cast<SERIAL::PARITY>(0), static_cast<SERIAL::STOP_BITS>(1));
    devsim::WholeConfiguration::State state;
    state.config = devsim::Simulation::XmlOf(config);
    encoder->Set(state);
    config->Release(-1);
  }
  static void ExpectSerial(EncoderConfig* config, int bps, int dataBits, int parity, int stopBits) {
    SERIAL::BPS b{};
    SERIAL::DATA_BITS d{};
    SERIAL::PARITY p{};
    SERIAL::STOP_BITS s{};
    config->GetSerial(&b, &d, &p, &s);
    EXPECT_EQ(b, bps);
    EXPECT_EQ(d, dataBits);
    EXPECT_EQ(p, parity);
    EXPECT_EQ(s, stopBits);
  }
};

TEST_F(EncoderCfgAgRoadTest, AConfigurationIsReadChangedAndWrittenBackOverTheDevicesOwn) {
  Seed();
  Values v;
  ASSERT_TRUE(Read(v));
  EXPECT_EQ(v.alarm1, 1);
  EXPECT_EQ(v.alarm2, 0);
  EXPECT_EQ(v.alarm3, 1);
  EXPECT_EQ(v.configurable, 1);
  EXPECT_EQ(v.bps, 9600);
  EXPECT_EQ(v.dataBits, 8);
  EXPECT_EQ(v.parity, 0);
  EXPECT_EQ(v.stopBits, 1);

  ASSERT_TRUE(m_agent->SendConfiguration(device.get(), 0, 1, 0, 19200, 7, 2, 2));
  EncoderConfig* written = Held(*encoder);
  EXPECT_EQ(written->GetRelayFollow(EncoderConfig::ALARM_1), 0);
  EXPECT_EQ(written->GetRelayFollow(EncoderConfig::ALARM_2), 1);
  EXPECT_EQ(written->GetRelayFollow(EncoderConfig::ALARM_3), 0);
  EXPECT_EQ(written->IsRelayFollowConfigurable(), 1)
      << "what the write does not set keeps the device's value";
  ExpectSerial(written, 19200, 7, 2, 2);
  written->Release(-1);

  // The serial form leaves the relay follow as the device had it.
  ASSERT_TRUE(m_agent->SendConfiguration(device.get(), 38400, 8, 1, 1));
  written = Held(*encoder);
  EXPECT_EQ(written->GetRelayFollow(EncoderConfig::ALARM_1), 0);
  EXPECT_EQ(written->GetRelayFollow(EncoderConfig::ALARM_2), 1);
  EXPECT_EQ(written->GetRelayFollow(EncoderConfig::ALARM_3), 0);
  ExpectSerial(written, 38400, 8, 1, 1);
  written->Release(-1);

  ASSERT_TRUE(m_agent->Identify(device.get()));
  EXPECT_EQ(encoder->Get().further, 1U);

  // The reset empties the simulated configuration; the restored values come back.
  Values restored;
  ASSERT_TRUE(m_agent->RestoreDefaults(device.get(), restored.alarm1, restored.alarm2, restored.alarm3,
                                       restored.configurable, restored.bps, restored.dataBits,
                                       restored.parity, restored.stopBits));
  EXPECT_TRUE(encoder->Called(3));
  EXPECT_TRUE(encoder->Get().config.empty());
  Values fresh;
  ASSERT_TRUE(Read(fresh));
  EXPECT_EQ(restored.alarm1, fresh.alarm1);
  EXPECT_EQ(restored.bps, fresh.bps);
  EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_F(EncoderCfgAgRoadTest, FailuresOfTheEncoderShowTheDeviceMessage) {
  Seed();
  const CRkException failure =
      RkMakeException<0x03007532>(-42, "System/MsgSystemGen", 17, "Source/EncoderDriver");
  encoder->FailAlways(2, failure);  // GetConfiguration
  Values v;
  EXPECT_FALSE(Read(v));
  EXPECT_EQ(TakeMessages().size(), 1);
  EXPECT_FALSE(m_agent->SendConfiguration(device.get(), 19200, 7, 2, 2));
  EXPECT_EQ(TakeMessages().size(), 1);
  EXPECT_FALSE(encoder->Called(1)) << "nothing is written without the device's configuration";
  encoder->StopFailing();
  encoder->FailAlways(4, failure);  // Identify
  EXPECT_FALSE(m_agent->Identify(device.get()));
  EXPECT_EQ(TakeMessages().size(), 1);
  encoder->StopFailing();
}

TEST_F(EncoderCfgAgRoadTest, TheWirelessPageIsTheServicesTextEvenWhenEmpty) {
  wireless->SetUrl("http://127.0.0.1/wireless.html");
  QString url = QStringLiteral("old");
  ASSERT_TRUE(m_agent->GetWirelessPresentationURL(device.get(), url));
  EXPECT_EQ(url, QStringLiteral("http://127.0.0.1/wireless.html"));
  wireless->SetUrl("");
  url = QStringLiteral("old");
  ASSERT_TRUE(m_agent->GetWirelessPresentationURL(device.get(), url));
  EXPECT_TRUE(url.isEmpty());
}

TEST_F(EncoderCfgAgRoadTest, TheGatewaysPagesComeFromItsConfigurationServiceWithTheOperatorCut) {
  auto gatewayObject =
      NewDevice(QStringLiteral("uuid:gateway"), QString::fromStdString(gda->Url("/Gateway.xml")));
  QString url = QStringLiteral("untouched");
  ASSERT_TRUE(m_agent->GetUniversalPresentationURL(gatewayObject.get(), url));
  EXPECT_EQ(url, QStringLiteral("http://192.0.2.20/index.html"));
  EXPECT_EQ(TakeGatewayCalls(), std::vector<std::string>{"GetURL"});
  EXPECT_EQ(LastGatewayUser(), std::string(encoderroad::kUserId).substr(0, 29));

  auto camera = NewDevice(QStringLiteral("uuid:cam-7"), QStringLiteral("http://127.0.0.1:1/c.xml"));
  ASSERT_TRUE(m_agent->GetUniversalPresentationURLForCamera(gatewayObject.get(), camera.get(), url));
  EXPECT_EQ(url, QStringLiteral("http://192.0.2.20/uuid:cam-7/settings.html"));
  EXPECT_EQ(TakeGatewayCalls(), std::vector<std::string>{"GetDeviceInfo channelId=uuid:cam-7"});

  // Without a camera or a gateway nothing is asked.
  url = QStringLiteral("untouched");
  EXPECT_FALSE(m_agent->GetUniversalPresentationURLForCamera(gatewayObject.get(), nullptr, url));
  EXPECT_FALSE(m_agent->GetUniversalPresentationURLForCamera(nullptr, camera.get(), url));
  EXPECT_FALSE(m_agent->GetUniversalPresentationURL(nullptr, url));
  EXPECT_EQ(url, QStringLiteral("untouched"));
  EXPECT_TRUE(TakeGatewayCalls().empty());

  // A gateway that does not answer: false, the text as it was, no message.
  const std::string closed = gda->Url("/Gateway.xml");
  gda.reset();
  auto gone = NewDevice(QStringLiteral("uuid:gateway"), QString::fromStdString(closed));
  EXPECT_FALSE(m_agent->GetUniversalPresentationURL(gone.get(), url));
  EXPECT_FALSE(m_agent->GetUniversalPresentationURLForCamera(gone.get(), camera.get(), url));
  EXPECT_EQ(url, QStringLiteral("untouched"));
  EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_F(EncoderCfgAgRoadTest, AGatewayLocationOffItsOwnWebAddressIsNeverCalled) {
  // Each location leads to the test server once cut, and each is refused before any request.
  const std::string port = gda->Url("").substr(std::string("http://127.0.0.1:").size());
  const std::vector<std::string> kLocations = {
      "ftp://127.0.0.1:" + port + "/Gateway.xml",            // not a web location
      "http://operator@127.0.0.1:" + port + "/Gateway.xml",  // a user part: not the device's own host
      "127.0.0.1:" + port,                                   // no "/": used unchanged, not a web location
      "http://127.0.0.1",                                    // cut inside "//": another host
  };
  for (const std::string& location : kLocations) {
    SCOPED_TRACE(location);
    auto gatewayObject = NewDevice(QStringLiteral("uuid:gateway"), QString::fromStdString(location));
    auto camera = NewDevice(QStringLiteral("uuid:cam-7"), QStringLiteral("http://127.0.0.1:1/c.xml"));
    QString url = QStringLiteral("untouched");
    EXPECT_FALSE(m_agent->GetUniversalPresentationURL(gatewayObject.get(), url));
    EXPECT_FALSE(m_agent->GetUniversalPresentationURLForCamera(gatewayObject.get(), camera.get(), url));
    EXPECT_EQ(url, QStringLiteral("untouched"));
  }
  EXPECT_TRUE(TakeGatewayCalls().empty()) << "no request reached the server";
  // The same server at the gateway's own web address is called: the refusals above were the check's.
  auto own = NewDevice(QStringLiteral("uuid:gateway"), QString::fromStdString(gda->Url("/Gateway.xml")));
  QString url;
  EXPECT_TRUE(m_agent->GetUniversalPresentationURL(own.get(), url));
  EXPECT_EQ(TakeGatewayCalls().size(), 1U);
}

}  // namespace
