// GuiEncoderCfgAg.cpp: an encoder's configuration through its encoder configuration service, and
// the settings pages of wireless and gateway devices.
#include "GuiEncoderCfgAg.h"

#include "GDAConfigurationProxy.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/EncoderConfig.h"
#include "System/Factory.h"
#include "System/IEncoderConfigurationAgent.h"
#include "System/IWirelessConfigurationAgent.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"
#include "System/ZentorrFactory.h"
#include "System/ZtAutoRef.h"
#include "ZtFactory.h"

#include <QDebug>
#include <QUrl>

#include <string>

namespace {

constexpr int kEncoderConfigId = 490;

using Object = Zentorr<DynamicRef<MultiLock>>;

IEncoderConfigurationAgent* EncoderPart(ServiceAgent* agent) {
  INTERFACE_ZT part = nullptr;
  if (agent == nullptr || agent->QueryInterface(IEncoderConfigurationAgent::Guid(), &part) < 0)
    return nullptr;
  return static_cast<IEncoderConfigurationAgent*>(part);
}

IWirelessConfigurationAgent* WirelessPart(ServiceAgent* agent) {
  INTERFACE_ZT part = nullptr;
  if (agent == nullptr || agent->QueryInterface(IWirelessConfigurationAgent::Guid(), &part) < 0)
    return nullptr;
  return static_cast<IWirelessConfigurationAgent*>(part);
}

void Failed(const char* operation, const CRkException& e) {
  qDebug("CGuiEncoderCfgAg::%s Failed", operation);
  CMsgLogger::Instance()->LogException(e, 1);
}

bool IsWebLocationOf(const QString& text, const QString& address) {
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return false;
  if (!url.userInfo().isEmpty() || url.host().isEmpty()) return false;
  return url.host().compare(address, Qt::CaseInsensitive) == 0;
}

// The gateway's configuration endpoint: its description location cut after the last "/", then
// "control/GDAConfiguration-1". The service is called with the operator's id in the header, so
// only a web location on the gateway's own address qualifies: empty otherwise, and nothing is
// sent.
std::string GatewayEndpoint(COnlineDeviceObj* gateway) {
  const QString location = gateway->GetURLBase();
  QString endpoint = location;
  const qsizetype slash = location.lastIndexOf(QLatin1Char('/'));
  if (slash >= 0) endpoint = location.left(slash) + QStringLiteral("/control/GDAConfiguration-1");
  const QString address = gateway->GetIPAddress();
  if (address.isEmpty() || !IsWebLocationOf(location, address) || !IsWebLocationOf(endpoint, address))
    return {};
  return endpoint.toStdString();
}

// A proxy with the operator's header and its 10 s time-outs at `endpoint`; the header and every
// record made in its context go with it.
class GatewayProxy {
 public:
  explicit GatewayProxy(const std::string& endpoint) : m_endpoint(endpoint) {
    std::string user = CDataStore::Instance()->GetPreferences()->GetUserID().toStdString();
    CUtility::InitSoapHeader(&proxy, user);
    proxy.soap_endpoint = m_endpoint.c_str();
  }
  ~GatewayProxy() {
    CUtility::FreeSoapHeader(&proxy);
    proxy.soap_endpoint = nullptr;
  }
  GatewayProxy(const GatewayProxy&) = delete;
  GatewayProxy& operator=(const GatewayProxy&) = delete;

  GDAConfigurationProxy proxy;

 private:
  std::string m_endpoint;
};

}  // namespace

ServiceAgent* CGuiEncoderCfgAg::BoundAgent(COnlineDeviceObj* pDevice, const QString& type) {
  SetDevice(pDevice);
  SetAgent();
  if (m_pDeviceAgent == nullptr) return nullptr;
  return GetServiceAgent(type);
}

bool CGuiEncoderCfgAg::GetConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, RK_BOOL& bAlarm1Mode,
                                 RK_BOOL& bAlarm2Mode, RK_BOOL& bAlarm3Mode, RK_BOOL& bAlarmModeConfigurable,
                                 int& nBps, int& nDataBits, int& nParity, int& nStopBits) {
  IEncoderConfigurationAgent* encoder = EncoderPart(pAgent);
  if (encoder == nullptr) return false;
  try {
    CZtAutoRef<EncoderConfig> config(NewFactoryValue<EncoderConfig>(kEncoderConfigId), 0);
    if (config.IsEmpty()) return false;
    encoder->GetConfigurationSync(config.Raw());
    bAlarm1Mode = config->GetRelayFollow(EncoderConfig::ALARM_1);
    bAlarm2Mode = config->GetRelayFollow(EncoderConfig::ALARM_2);
    bAlarm3Mode = config->GetRelayFollow(EncoderConfig::ALARM_3);
    bAlarmModeConfigurable = config->IsRelayFollowConfigurable();
    SERIAL::BPS bps{};
    SERIAL::DATA_BITS dataBits{};
    SERIAL::PARITY parity{};
    SERIAL::STOP_BITS stopBits{};
    config->GetSerial(&bps, &dataBits, &parity, &stopBits);
    nBps = bps;
    nDataBits = dataBits;
    nParity = parity;
    nStopBits = stopBits;
    return true;
  } catch (const CRkException& e) {
    Failed("GetConfiguration", e);
    DisplayCfgMessageLog(pDevice);
    return false;
  }
}

bool CGuiEncoderCfgAg::GetConfiguration(COnlineDeviceObj* pDevice, RK_BOOL& bAlarm1Mode, RK_BOOL& bAlarm2Mode,
                                        RK_BOOL& bAlarm3Mode, RK_BOOL& bAlarmModeConfigurable, int& nBps,
                                        int& nDataBits, int& nParity, int& nStopBits) {
  try {
    CZtAutoRef<ServiceAgent> agent(BoundAgent(pDevice, GetEncoderConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    return GetConfig(agent.Raw(), pDevice, bAlarm1Mode, bAlarm2Mode, bAlarm3Mode, bAlarmModeConfigurable,
                     nBps, nDataBits, nParity, nStopBits);
  } catch (const CRkException& e) {
    Failed("GetConfiguration", e);
    DisplayCfgMessageLog(pDevice);
    return false;
  }
}

bool CGuiEncoderCfgAg::RestoreDefaults(COnlineDeviceObj* pDevice, RK_BOOL& bAlarm1Mode, RK_BOOL& bAlarm2Mode,
                                       RK_BOOL& bAlarm3Mode, RK_BOOL& bAlarmModeConfigurable, int& nBps,
                                       int& nDataBits, int& nParity, int& nStopBits) {
  try {
    CZtAutoRef<ServiceAgent> agent(BoundAgent(pDevice, GetEncoderConfigurationService()), 0);
    IEncoderConfigurationAgent* encoder = EncoderPart(agent.Raw());
    if (encoder == nullptr) return false;
    encoder->ResetConfigurationSync();
    return GetConfig(agent.Raw(), pDevice, bAlarm1Mode, bAlarm2Mode, bAlarm3Mode, bAlarmModeConfigurable,
                     nBps, nDataBits, nParity, nStopBits);
  } catch (const CRkException& e) {
    Failed("RestoreDefaults", e);
    DisplayCfgMessageLog(pDevice);
    return false;
  }
}

bool CGuiEncoderCfgAg::WriteConfiguration(COnlineDeviceObj* pDevice, const RK_BOOL* alarms, int nBps,
                                          int nDataBits, int nParity, int nStopBits) {
  try {
    CZtAutoRef<ServiceAgent> agent(BoundAgent(pDevice, GetEncoderConfigurationService()), 0);
    IEncoderConfigurationAgent* encoder = EncoderPart(agent.Raw());
    if (encoder == nullptr) return false;
    CZtAutoRef<EncoderConfig> config(NewFactoryValue<EncoderConfig>(kEncoderConfigId), 0);
    if (config.IsEmpty()) return false;
    // Read first: whatever this operation does not set keeps the device's value.
    encoder->GetConfigurationSync(config.Raw());
    if (alarms != nullptr) {
      config->SetRelayFollow(EncoderConfig::ALARM_1, alarms[0]);
      config->SetRelayFollow(EncoderConfig::ALARM_2, alarms[1]);
      config->SetRelayFollow(EncoderConfig::ALARM_3, alarms[2]);
    }
    config->SetSerial(static_cast<SERIAL::BPS>(nBps), static_cast<SERIAL::DATA_BITS>(nDataBits),
                      static_cast<SERIAL::PARITY>(nParity), static_cast<SERIAL::STOP_BITS>(nStopBits));
    encoder->SetConfigurationSync(config.Raw());
    return true;
  } catch (const CRkException& e) {
    Failed("SendConfiguration", e);
    DisplayMessageLog(pDevice);
    return false;
  }
}

bool CGuiEncoderCfgAg::SendConfiguration(COnlineDeviceObj* pDevice, RK_BOOL bAlarm1Mode, RK_BOOL bAlarm2Mode,
                                         RK_BOOL bAlarm3Mode, int nBps, int nDataBits, int nParity,
                                         int nStopBits) {
  const RK_BOOL alarms[] = {bAlarm1Mode, bAlarm2Mode, bAlarm3Mode};
  return WriteConfiguration(pDevice, alarms, nBps, nDataBits, nParity, nStopBits);
}

bool CGuiEncoderCfgAg::SendConfiguration(COnlineDeviceObj* pDevice, int nBps, int nDataBits, int nParity,
                                         int nStopBits) {
  return WriteConfiguration(pDevice, nullptr, nBps, nDataBits, nParity, nStopBits);
}

bool CGuiEncoderCfgAg::Identify(COnlineDeviceObj* pDevice) {
  try {
    CZtAutoRef<ServiceAgent> agent(BoundAgent(pDevice, GetEncoderConfigurationService()), 0);
    IEncoderConfigurationAgent* encoder = EncoderPart(agent.Raw());
    if (encoder == nullptr) return false;
    encoder->IdentifySync();
    return true;
  } catch (const CRkException& e) {
    Failed("Identify", e);
    DisplayMessageLog(GetDevice());
    return false;
  }
}

bool CGuiEncoderCfgAg::GetWirelessPresentationURL(COnlineDeviceObj* pDevice, QString& strURL) {
  strURL = QString();
  try {
    CZtAutoRef<ServiceAgent> agent(BoundAgent(pDevice, GetWirelessConfigurationService()), 0);
    IWirelessConfigurationAgent* wireless = WirelessPart(agent.Raw());
    if (wireless == nullptr) return false;
    std::string url;
    wireless->GetPresentationUrlSync(url);
    if (!url.empty()) strURL = QString::fromStdString(url);
    return true;
  } catch (const CRkException& e) {
    Failed("GetWirelessPresentationURL", e);
    DisplayMessageLog(GetDevice());
    return false;
  }
}

bool CGuiEncoderCfgAg::GetUniversalPresentationURL(COnlineDeviceObj* pDevice, QString& strPresentationURL) {
  if (pDevice == nullptr) return false;
  const std::string endpoint = GatewayEndpoint(pDevice);
  if (endpoint.empty()) return false;
  GatewayProxy gateway(endpoint);
  auto* request = soap_new__GDAConfiguration__GetURL(&gateway.proxy);
  auto* response = soap_new__GDAConfiguration__GetURLResponse(&gateway.proxy);
  if (request == nullptr || response == nullptr) return false;
  if (gateway.proxy.GetURL(request, response) != SOAP_OK) return false;
  strPresentationURL = QString::fromStdString(response->url);
  return true;
}

bool CGuiEncoderCfgAg::GetUniversalPresentationURLForCamera(COnlineDeviceObj* pGDADevice,
                                                            COnlineDeviceObj* pCamDevice,
                                                            QString& strPresentationURL) {
  if (pGDADevice == nullptr || pCamDevice == nullptr) return false;
  const std::string endpoint = GatewayEndpoint(pGDADevice);
  if (endpoint.empty()) return false;
  GatewayProxy gateway(endpoint);
  auto* request = soap_new__GDAConfiguration__GetDeviceInfo(&gateway.proxy);
  auto* response = soap_new__GDAConfiguration__GetDeviceInfoResponse(&gateway.proxy);
  if (request == nullptr || response == nullptr) return false;
  request->channelId = pCamDevice->GetUdn().toStdString();
  if (gateway.proxy.GetDeviceInfo(request, response) != SOAP_OK) return false;
  strPresentationURL = QString::fromStdString(response->urlToSettings);
  return true;
}
