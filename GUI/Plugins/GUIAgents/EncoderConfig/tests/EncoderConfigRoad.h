// EncoderConfigRoad.h: the encoder configuration agent's road: a device of the device runtime hosting the
// encoder, wireless and gateway configuration plug-ins over simulated managers, the real control-point
// plug-in started beside it, the agent from the engine's factory, and the SOAP proxies' device test server
// playing a gateway's configuration service.
#ifndef ZT_GUIAGENTS_ENCODERCONFIG_TESTS_ENCODERCONFIGROAD_H
#define ZT_GUIAGENTS_ENCODERCONFIG_TESTS_ENCODERCONFIGROAD_H

#include "GuiAgentDeviceHost.h"
#include "GuiAgentMessages.h"
#include "GuiEncoderCfgAg.h"
#include "SoapTestServer.h"
#include "System/ConfigurationSimulation.h"
#include "System/InformationSimulation.h"
#include "System/OnlineDeviceObj.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <string>

namespace encoderroad {

/// The operator's id: longer than the 29 characters a SOAP header holds.
constexpr const char* kUserId = "operator-0123456789-abcdefghij-KLMNOPQRST";

class EncoderConfigRoad : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// A device object of `udn` at `location`, online.
  static std::unique_ptr<COnlineDeviceObj> NewDevice(const QString& udn, const QString& location);
  static QStringList TakeMessages() { return guiagenttest::TakeMessages(); }
  /// The gateway server's calls since the last call, and the user id of the last request's header.
  static std::vector<std::string> TakeGatewayCalls();
  static std::string LastGatewayUser();

  guiagenttest::DeviceHost host;
  std::shared_ptr<devsim::EncoderConfigurationSimulation> encoder =
      std::make_shared<devsim::EncoderConfigurationSimulation>();
  std::shared_ptr<devsim::WirelessSimulation> wireless = std::make_shared<devsim::WirelessSimulation>();
  std::shared_ptr<devsim::GatewaySimulation> gateway = std::make_shared<devsim::GatewaySimulation>();
  /// The encoder: the device runtime's device.
  std::unique_ptr<COnlineDeviceObj> device;
  std::unique_ptr<soaptest::SoapTestServer> gda;
  CGuiEncoderCfgAg* m_agent = nullptr;

 private:
  IZtPlugin* m_plugin = nullptr;
};

}  // namespace encoderroad

#endif
