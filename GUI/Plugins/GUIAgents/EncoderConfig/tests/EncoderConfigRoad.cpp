// EncoderConfigRoad.cpp: the device, the control point and the gateway server of the encoder
// configuration agent's road.
#include "EncoderConfigRoad.h"

#include "DeviceTestServer.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/Utility.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace encoderroad {

namespace {

constexpr const char* kUdn = "uuid:encoder-road";

std::mutex g_lock;
std::condition_variable g_kept;
std::string g_lastRequest;

// Serves one request as the device test server does, keeping its raw bytes for the header's check.
int ServeAndKeep(struct soap* context) {
  const int result = soaptest::ServeDevice(context);
  {
    std::lock_guard<std::mutex> held(g_lock);
    g_lastRequest = soaptest::SoapTestServer::RawRequest(context);
  }
  g_kept.notify_all();
  return result;
}

std::string ServicesOf() {
  return hosttest::Service("urn:schemas-varno-com:service:EncoderConfiguration:1",
                           "urn:varno-com:serviceId:EncoderConfiguration-1") +
         hosttest::Service("urn:schemas-varno-com:service:WirelessConfiguration:1",
                           "urn:varno-com:serviceId:WirelessConfiguration-1") +
         hosttest::Service("urn:schemas-varno-com:service:GatewayConfiguration:1",
                           "urn:varno-com:serviceId:GatewayConfiguration-1");
}

}  // namespace

void EncoderConfigRoad::SetUp() {
  GUI_APP_OR_SKIP();
  // The suite's own loopback where the machine gives one, the host's otherwise, and a configured
  // system manager nobody answers: no start waits for one, and no caller is checked.
  host.manager->Attach(encoder);
  host.manager->Attach(wireless);
  host.manager->Attach(gateway);
  ASSERT_TRUE(host.Start("urn:schemas-varno-com:device:EncoderRoad:1", kUdn, ServicesOf()))
      << "the device did not start";

  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE)));
  ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_GUI_DEVICE_TYPES)));
  // The console's own directories are the device's: one web root serves both.
  ASSERT_TRUE(host.StartConsole("uuid:encoder-road-console"))
      << "the control point did not start: " << host.consoleError;
  // No ping program is needed: every echo request is answered.
  ZtGuiAgentBase::SetPingProgramForTesting("true");
  CUtility::SetRunningFlag();
  CDataStore::Instance()->GetPreferences()->SetUserID(QLatin1String(kUserId));
  device = NewDevice(QLatin1String(kUdn), QString::fromStdString(guiagenttest::DeviceHost::DescriptionUrl()));
  soaptest::ResetDevice();
  gda = std::make_unique<soaptest::SoapTestServer>(&ServeAndKeep);
  ASSERT_TRUE(gda->Ok());
  m_plugin = CFactory::Instance()->GetPlugin(STR_ENCODERCFG_AGENT);
  ASSERT_NE(m_plugin, nullptr);
  m_agent = static_cast<CGuiEncoderCfgAg*>(m_plugin);
  ASSERT_NE(m_agent, nullptr);
  TakeMessages();
}

void EncoderConfigRoad::TearDown() {
  if (m_plugin != nullptr) m_plugin->Release(-1);
  m_plugin = nullptr;
  gda.reset();
  host.Stop();
  ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
  CUtility::SetLoadingFlag();
  TakeMessages();
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
}

std::unique_ptr<COnlineDeviceObj> EncoderConfigRoad::NewDevice(const QString& udn, const QString& location) {
  auto object = std::make_unique<COnlineDeviceObj>(udn, QString(), ZtStringMap(), ZtStringMap());
  object->SetURLBase(location);
  object->SetState(ONLINE);
  return object;
}

std::vector<std::string> EncoderConfigRoad::TakeGatewayCalls() {
  std::vector<std::string> calls = soaptest::DeviceCalls();
  soaptest::ResetDevice();
  return calls;
}

std::string EncoderConfigRoad::LastGatewayUser() {
  // The server keeps the request once its answer is sent, which the caller may already have read.
  std::unique_lock<std::mutex> held(g_lock);
  g_kept.wait_for(held, std::chrono::seconds(10), [] { return !g_lastRequest.empty(); });
  const std::string::size_type open = g_lastRequest.find("<userID");
  const std::string::size_type start = open == std::string::npos ? open : g_lastRequest.find('>', open);
  const std::string::size_type end =
      start == std::string::npos ? start : g_lastRequest.find("</userID>", start);
  if (end == std::string::npos) return "<none>";
  return g_lastRequest.substr(start + 1, end - start - 1);
}

}  // namespace encoderroad
