// GuiDecoderCfgAg.cpp: a video decoder's configuration, its identification and a network display
// decoder's configuration file.
#include "GuiDecoderCfgAg.h"

#include "System/DataStore.h"
#include "System/DecoderConfig.h"
#include "System/DeviceAgent.h"
#include "System/GuiAgentService.h"
#include "System/Factory.h"
#include "System/IDecoderConfigurationAgent.h"
#include "System/ITXRConfigurationAgent.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"
#include "System/ZentorrFactory.h"
#include "System/ZtAutoRef.h"
#include "ZtFactory.h"

#include <QDebug>
#include <QFile>

#include <string>

using ZtGuiAgentBase::BindServiceAgent;

namespace {

constexpr int kDecoderConfigId = 500;
// Where a display file waits for the decoder to fetch it, below the console's working directory.
constexpr const char* kTxrBase = "./public/WXR/";

template <class Interface>
Interface* PartOf(ServiceAgent* agent) {
  INTERFACE_ZT part = nullptr;
  if (agent == nullptr || agent->QueryInterface(Interface::Guid(), &part) < 0) return nullptr;
  return static_cast<Interface*>(part);
}

void Report(CGuiDecoderCfgAg* self, COnlineDeviceObj* device, const char* line, bool cfg) {
  qDebug("%s", line);
  if (cfg) {
    self->DisplayCfgMessageLog(device);
  } else {
    self->DisplayMessageLog(device);
  }
}

void Failed(CGuiDecoderCfgAg* self, COnlineDeviceObj* device, const CRkException& e, const char* line,
            bool cfg) {
  CMsgLogger::Instance()->LogException(e, 1);
  Report(self, device, line, cfg);
}

}  // namespace

bool CGuiDecoderCfgAg::SendConfiguration(COnlineDeviceObj* pDevice, QString strLanguage, RK_BOOL bAlarm1Mode,
                                         RK_BOOL bAlarm2Mode, RK_BOOL bAlarm3Mode, int nBps, int nDataBits,
                                         int nParity, int nStopBits, QString /*strNetwork*/) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetDecoderConfigurationService()), 0);
    IDecoderConfigurationAgent* decoder = PartOf<IDecoderConfigurationAgent>(agent.Raw());
    if (decoder == nullptr) return false;
    CZtAutoRef<DecoderConfig> config(NewFactoryValue<DecoderConfig>(kDecoderConfigId), 0);
    if (config.IsEmpty()) return false;
    const QByteArray language = strLanguage.toLatin1();
    config->SetLanguage(language.constData());
    config->SetRelayFollow(DecoderConfig::ALARM_1, bAlarm1Mode);
    config->SetRelayFollow(DecoderConfig::ALARM_2, bAlarm2Mode);
    config->SetRelayFollow(DecoderConfig::ALARM_3, bAlarm3Mode);
    // The numbers go through as given: the device judges them.
    config->SetSerial(static_cast<SERIAL::BPS>(nBps), static_cast<SERIAL::DATA_BITS>(nDataBits),
                      static_cast<SERIAL::PARITY>(nParity), static_cast<SERIAL::STOP_BITS>(nStopBits));
    decoder->SetConfigurationSync(config.Raw());
    return true;
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiDecoderCfgAg::SendConfiguration Failed", false);
    return false;
  }
}

bool CGuiDecoderCfgAg::GetConfiguration(COnlineDeviceObj* pDevice, QString& strLanguage, RK_BOOL& bAlarm1Mode,
                                        RK_BOOL& bAlarm2Mode, RK_BOOL& bAlarm3Mode, int& nBps, int& nDataBits,
                                        int& nParity, int& nStopBits) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetDecoderConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    return GetConfig(agent.Raw(), pDevice, strLanguage, bAlarm1Mode, bAlarm2Mode, bAlarm3Mode, nBps,
                     nDataBits, nParity, nStopBits);
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiDecoderCfgAg::GetConfiguration Failed", true);
    return false;
  }
}

bool CGuiDecoderCfgAg::RestoreDefaults(COnlineDeviceObj* pDevice, QString& strLanguage, RK_BOOL& bAlarm1Mode,
                                       RK_BOOL& bAlarm2Mode, RK_BOOL& bAlarm3Mode, int& nBps, int& nDataBits,
                                       int& nParity, int& nStopBits) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetDecoderConfigurationService()), 0);
    IDecoderConfigurationAgent* decoder = PartOf<IDecoderConfigurationAgent>(agent.Raw());
    if (decoder == nullptr) return false;
    decoder->ResetConfigurationSync();
    return GetConfig(agent.Raw(), pDevice, strLanguage, bAlarm1Mode, bAlarm2Mode, bAlarm3Mode, nBps,
                     nDataBits, nParity, nStopBits);
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiDecoderCfgAg::RestoreDefaults Failed", true);
    return false;
  }
}

bool CGuiDecoderCfgAg::GetConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, QString& strLanguage,
                                 RK_BOOL& bAlarm1Mode, RK_BOOL& bAlarm2Mode, RK_BOOL& bAlarm3Mode, int& nBps,
                                 int& nDataBits, int& nParity, int& nStopBits) {
  if (pAgent == nullptr) return false;
  try {
    IDecoderConfigurationAgent* decoder = PartOf<IDecoderConfigurationAgent>(pAgent);
    if (decoder == nullptr) return false;
    CZtAutoRef<DecoderConfig> config(NewFactoryValue<DecoderConfig>(kDecoderConfigId), 0);
    if (config.IsEmpty()) return false;
    decoder->GetConfigurationSync(config.Raw());
    strLanguage = QString::fromLatin1(config->GetLanguage().c_str());
    bAlarm1Mode = config->GetRelayFollow(DecoderConfig::ALARM_1);
    bAlarm2Mode = config->GetRelayFollow(DecoderConfig::ALARM_2);
    bAlarm3Mode = config->GetRelayFollow(DecoderConfig::ALARM_3);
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
    Failed(this, pDevice, e, "CGuiDecoderCfgAg::GetConfiguration Failed", true);
    return false;
  }
}

bool CGuiDecoderCfgAg::Identify(COnlineDeviceObj* pDevice) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetDecoderConfigurationService()), 0);
    IDecoderConfigurationAgent* decoder = PartOf<IDecoderConfigurationAgent>(agent.Raw());
    if (decoder == nullptr) return false;
    decoder->IdentifySync();
    return true;
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiDecoderCfgAg::Identify Failed", false);
    return false;
  }
}

bool CGuiDecoderCfgAg::SendTXRConfiguration(COnlineDeviceObj* pDevice, QString strFile) {
  QString published;
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetTXRDecoderConfigurationService()), 0);
    ITXRConfigurationAgent* txr = PartOf<ITXRConfigurationAgent>(agent.Raw());
    if (txr == nullptr) return false;
    published = CUtility::CopyFileToBase(QLatin1String(kTxrBase), strFile);
    if (published.isEmpty()) {
      Report(this, pDevice, "CGuiDecoderCfgAg::SendTXRConfiguration Failed", false);
      return false;
    }
    const QByteArray path = published.toLatin1();
    txr->SetConfigurationSync(path.constData());
    CUtility::DeleteAllFilesInDir(QLatin1String(kTxrBase));
    return true;
  } catch (const CRkException& e) {
    // The copy is served to whoever asks while it lies there: it goes on a failure too.
    if (!published.isEmpty()) QFile::remove(published);
    Failed(this, pDevice, e, "CGuiDecoderCfgAg::SendTXRConfiguration Failed", false);
    return false;
  }
}

bool CGuiDecoderCfgAg::RestoreTXRDefaults(COnlineDeviceObj* pDevice) {
  try {
    // A display decoder keeps its settings in the decoder configuration service, not in the
    // display service.
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetDecoderConfigurationService()), 0);
    IDecoderConfigurationAgent* decoder = PartOf<IDecoderConfigurationAgent>(agent.Raw());
    if (decoder == nullptr) return false;
    decoder->ResetConfigurationSync();
    return true;
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiDecoderCfgAg::RestoreTXRDefaults Failed", true);
    return false;
  }
}
