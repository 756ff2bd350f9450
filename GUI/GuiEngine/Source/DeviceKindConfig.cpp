// DeviceKindConfig.cpp: the recorder's, the encoder's, the decoder's and the monitor's settings as their
// objects keep them, read through their configuration agents, which the factory hands out by name and
// which are reached through their engine parts.
#include "System/Factory.h"
#include "System/GuiDecoderCfgAg.h"
#include "System/GuiEncoderCfgAg.h"
#include "System/GuiMonitorCfgAg.h"
#include "System/GuiNVRCfgAg.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtAutoRef.h"

#include <mutex>

namespace {

IZtPlugin* Agent(const char* name) {
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePluginByName(name, &plugin) != 1) return nullptr;
  return plugin;
}

}  // namespace

COnlineNVRDeviceObj* COnlineNVRDeviceObj::CreateNVRDevice(const QString& udn, const QString& parentUdn,
                                                          const ZtStringMap& attributes,
                                                          const ZtStringMap& services) {
  return new COnlineNVRDeviceObj(udn, parentUdn, attributes, services);
}

COnlineNVRDeviceObj::COnlineNVRDeviceObj(const COnlineNVRDeviceObj& other)
    : COnlineDeviceObj(other), m_storage(other.GetStorageConfig()) {}

QString COnlineNVRDeviceObj::GetClassName() const { return QStringLiteral("COnlineNVRDeviceObj"); }
COnlineDeviceObj* COnlineNVRDeviceObj::Clone() const { return new COnlineNVRDeviceObj(*this); }

COnlineNVRDeviceObj::StorageConfig COnlineNVRDeviceObj::GetStorageConfig() const {
  std::lock_guard<std::mutex> lock(m_storageMutex);
  return m_storage;
}

void COnlineNVRDeviceObj::SetStorageConfig(const StorageConfig& config) {
  std::lock_guard<std::mutex> lock(m_storageMutex);
  m_storage = config;
}

void COnlineNVRDeviceObj::SetDeviceStorageTime(unsigned int hours) {
  std::lock_guard<std::mutex> lock(m_storageMutex);
  m_storage.storageTime = hours;
}

void COnlineNVRDeviceObj::SetDevicePruneEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(m_storageMutex);
  m_storage.pruneEnabled = enabled;
}

void COnlineNVRDeviceObj::SetDevicePruneDelay(unsigned int delay) {
  std::lock_guard<std::mutex> lock(m_storageMutex);
  m_storage.pruneDelay = delay;
}

void COnlineNVRDeviceObj::SetDeviceDelVideo(unsigned int days) {
  std::lock_guard<std::mutex> lock(m_storageMutex);
  m_storage.delVideo = days;
}

void COnlineNVRDeviceObj::SetDeviceDelLockedVideo(unsigned int days) {
  std::lock_guard<std::mutex> lock(m_storageMutex);
  m_storage.delLockedVideo = days;
}

bool COnlineNVRDeviceObj::LoadDeviceCfg() {
  CZtAutoRef<IZtPlugin> held(Agent(STR_NVRCFG_AGENT), 0);
  // A plug-in under the agent's name that is not the agent counts as no agent.
  IGuiNVRCfgAg* agent = AsNVRCfgAgent(held.Raw());
  if (agent == nullptr) return false;
  StorageConfig c;
  if (!agent->GetConfiguration(this, c.storageTime, c.pruneEnabled, c.pruneDelay, c.delVideo,
                               c.delLockedVideo))
    return false;
  SetStorageConfig(c);
  SetConfigRead(true);
  return true;
}

COnlineEncoderDeviceObj* COnlineEncoderDeviceObj::CreateEncoderDevice(const QString& udn,
                                                                      const QString& parentUdn,
                                                                      const ZtStringMap& attributes,
                                                                      const ZtStringMap& services) {
  return new COnlineEncoderDeviceObj(udn, parentUdn, attributes, services);
}

COnlineEncoderDeviceObj::COnlineEncoderDeviceObj(const COnlineEncoderDeviceObj& other)
    : COnlineDeviceObj(other), m_encoder(other.GetEncoderSettings()) {}

QString COnlineEncoderDeviceObj::GetClassName() const { return QStringLiteral("COnlineEncoderDeviceObj"); }
COnlineDeviceObj* COnlineEncoderDeviceObj::Clone() const { return new COnlineEncoderDeviceObj(*this); }

COnlineEncoderDeviceObj::EncoderSettings COnlineEncoderDeviceObj::GetEncoderSettings() const {
  std::lock_guard<std::mutex> lock(m_encoderMutex);
  return m_encoder;
}

void COnlineEncoderDeviceObj::SetEncoderSettings(const EncoderSettings& settings) {
  std::lock_guard<std::mutex> lock(m_encoderMutex);
  m_encoder = settings;
}

void COnlineEncoderDeviceObj::SetDeviceRelayFollow1(int follow) {
  std::lock_guard<std::mutex> lock(m_encoderMutex);
  m_encoder.relayFollow1 = follow;
}

void COnlineEncoderDeviceObj::SetDeviceRelayFollow2(int follow) {
  std::lock_guard<std::mutex> lock(m_encoderMutex);
  m_encoder.relayFollow2 = follow;
}

void COnlineEncoderDeviceObj::SetDeviceRelayFollow3(int follow) {
  std::lock_guard<std::mutex> lock(m_encoderMutex);
  m_encoder.relayFollow3 = follow;
}

void COnlineEncoderDeviceObj::SetDeviceSerialBps(int bps) {
  std::lock_guard<std::mutex> lock(m_encoderMutex);
  m_encoder.bps = bps;
}

void COnlineEncoderDeviceObj::SetDeviceSerialDataBits(int bits) {
  std::lock_guard<std::mutex> lock(m_encoderMutex);
  m_encoder.dataBits = bits;
}

void COnlineEncoderDeviceObj::SetDeviceSerialParity(int parity) {
  std::lock_guard<std::mutex> lock(m_encoderMutex);
  m_encoder.parity = parity;
}

void COnlineEncoderDeviceObj::SetDeviceSerialStopBits(int bits) {
  std::lock_guard<std::mutex> lock(m_encoderMutex);
  m_encoder.stopBits = bits;
}

QString COnlineEncoderDeviceObj::GetDeviceModel() const {
  return GetAttribute(QStringLiteral("SYS_UpnpModelName"));
}

bool COnlineEncoderDeviceObj::LoadDeviceCfg() {
  CZtAutoRef<IZtPlugin> held(Agent(STR_ENCODERCFG_AGENT), 0);
  IGuiEncoderCfgAg* agent = AsEncoderCfgAgent(held.Raw());
  if (agent == nullptr) return false;
  RK_BOOL follow1 = 0, follow2 = 0, follow3 = 0, configurable = 0;
  EncoderSettings s;
  if (!agent->GetConfiguration(this, follow1, follow2, follow3, configurable, s.bps, s.dataBits, s.parity,
                               s.stopBits))
    return false;
  s.relayFollow1 = follow1;
  s.relayFollow2 = follow2;
  s.relayFollow3 = follow3;
  s.relayFollowConfigurable = configurable != 0;
  SetEncoderSettings(s);
  SetConfigRead(true);
  return true;
}

COnlineMonitorDeviceObj* COnlineMonitorDeviceObj::CreateMonitorDevice(const QString& udn,
                                                                      const QString& parentUdn,
                                                                      const ZtStringMap& attributes,
                                                                      const ZtStringMap& services) {
  return new COnlineMonitorDeviceObj(udn, parentUdn, attributes, services);
}

COnlineMonitorDeviceObj::COnlineMonitorDeviceObj(const COnlineMonitorDeviceObj& other)
    : COnlineDeviceObj(other),
      m_monitor(other.m_monitor),
      m_monitorNumber(other.m_monitorNumber),
      m_monitorNumberSet(other.m_monitorNumberSet) {
  m_layoutList = other.m_layoutList;
}

QString COnlineMonitorDeviceObj::GetClassName() const { return QStringLiteral("COnlineMonitorDeviceObj"); }
COnlineDeviceObj* COnlineMonitorDeviceObj::Clone() const { return new COnlineMonitorDeviceObj(*this); }

int COnlineMonitorDeviceObj::GetDeviceMonitorNum() {
  {
    CZtMutexLfAutoLock<unsigned int> lock(GetLockFarm(), &m_nLockKey, 1);
    if (m_monitorNumberSet) return m_monitorNumber;
  }
  return GetAttribute(QStringLiteral("MonitorNumber")).toInt();
}

void COnlineMonitorDeviceObj::SetDeviceMonitorNum(int number) {
  CZtMutexLfAutoLock<unsigned int> lock(GetLockFarm(), &m_nLockKey, 1);
  m_monitorNumber = number;
  m_monitorNumberSet = true;
}

int COnlineMonitorDeviceObj::GetDeviceMonLayoutListCount() {
  CZtMutexLfAutoLock<unsigned int> lock(GetLockFarm(), &m_nLockKey, 1);
  return static_cast<int>(m_layoutList.size());
}

int COnlineMonitorDeviceObj::GetDeviceMonitorLayoutList(int index) {
  CZtMutexLfAutoLock<unsigned int> lock(GetLockFarm(), &m_nLockKey, 1);
  return m_layoutList.value(index, -1);
}

void COnlineMonitorDeviceObj::SetDeviceMonitorLayoutList(const QList<int>& layouts) {
  CZtMutexLfAutoLock<unsigned int> lock(GetLockFarm(), &m_nLockKey, 1);
  m_layoutList = layouts;
}

COnlineMonitorDeviceObj::MonitorSettings COnlineMonitorDeviceObj::GetMonitorSettings() {
  MonitorSettings s;
  s.audioEnabled = GetDeviceAudioEnabled();
  s.monitorType = GetDeviceMonitorType();
  s.layout = GetDeviceMonitorLayout();
  s.timeFormat = GetDeviceTimeFormat();
  s.borderColor = GetDeviceBorderColor();
  s.activeBorderColor = GetDeviceActiveBorderColor();
  s.textColor = GetDeviceTextColor();
  s.textBkgrdColor = GetDeviceTextBkgrdColor();
  s.alertTextColor = GetDeviceAlertTextColor();
  s.alertTextBkgrdColor = GetDeviceAlertTextBkgrdColor();
  s.alertBlinkRate = GetDeviceAlertBlinkRate();
  s.alertStampLoc = GetDeviceAlertStampLoc();
  s.timeStampLoc = GetDeviceTimeStampLoc();
  s.nameStampLoc = GetDeviceNameStampLoc();
  s.displayMotion = GetDeviceDisplayMotion();
  s.displayAnalytics = GetDeviceDisplayAnalytics();
  s.nameFontSize = GetDeviceNameFontSize();
  s.dateTimeFontSize = GetDeviceDateTimeFontSize();
  s.alertFontSize = GetDeviceAlertFontSize();
  return s;
}

void COnlineMonitorDeviceObj::SetMonitorSettings(const MonitorSettings& s) {
  SetDeviceMonitorLayout(s.layout);
  SetDeviceMonitorType(s.monitorType);
  SetDeviceTimeFormat(s.timeFormat);
  SetDeviceBorderColor(s.borderColor);
  SetDeviceActiveBorderColor(s.activeBorderColor);
  SetDeviceTextColor(s.textColor);
  SetDeviceTextBkgrdColor(s.textBkgrdColor);
  SetDeviceAlertTextColor(s.alertTextColor);
  SetDeviceAlertTextBkgrdColor(s.alertTextBkgrdColor);
  SetDeviceAlertBlinkRate(s.alertBlinkRate);
  SetDeviceAlertStampLoc(s.alertStampLoc);
  SetDeviceTimeStampLoc(s.timeStampLoc);
  SetDeviceNameStampLoc(s.nameStampLoc);
  SetDeviceDisplayMotion(s.displayMotion);
  SetDeviceDisplayAnalytics(s.displayAnalytics);
  SetDeviceAudioEnabled(s.audioEnabled);
  SetDeviceNameFontSize(s.nameFontSize);
  SetDeviceDateTimeFontSize(s.dateTimeFontSize);
  SetDeviceAlertFontSize(s.alertFontSize);
}

QString COnlineMonitorDeviceObj::GetDeviceModel() const {
  return GetAttribute(QStringLiteral("SYS_UpnpModelName"));
}

bool COnlineMonitorDeviceObj::LoadDeviceCfg() {
  CZtAutoRef<IZtPlugin> held(Agent(STR_MONITORCFG_AGENT), 0);
  IGuiMonitorKindCfgAg* monitor = AsMonitorKindCfgAgent(held.Raw());
  if (monitor == nullptr) return false;
  MonitorSettings s;
  QList<int> layouts;
  if (!monitor->GetConfiguration(this, s.audioEnabled, s.monitorType, s.layout, s.timeFormat, s.borderColor,
                                 s.activeBorderColor, s.textColor, s.textBkgrdColor, &layouts,
                                 s.alertTextColor, s.alertTextBkgrdColor, s.alertBlinkRate))
    return false;
  if (!monitor->GetChannelConfiguration(this, 0, s.timeStampLoc, s.nameStampLoc, s.displayMotion,
                                        s.displayAnalytics, s.alertStampLoc, s.nameFontSize,
                                        s.dateTimeFontSize, s.alertFontSize))
    return false;
  SetMonitorSettings(s);
  SetDeviceMonitorLayoutList(layouts);
  SetConfigRead(true);
  return true;
}

COnlineTXRMonitorDeviceObj* COnlineTXRMonitorDeviceObj::CreateTXRMonitorDevice(const QString& udn,
                                                                               const QString& parentUdn,
                                                                               const ZtStringMap& attributes,
                                                                               const ZtStringMap& services) {
  return new COnlineTXRMonitorDeviceObj(udn, parentUdn, attributes, services);
}

QString COnlineTXRMonitorDeviceObj::GetClassName() const {
  return QStringLiteral("COnlineTXRMonitorDeviceObj");
}
COnlineDeviceObj* COnlineTXRMonitorDeviceObj::Clone() const { return new COnlineTXRMonitorDeviceObj(*this); }

COnlineDecoderDeviceObj* COnlineDecoderDeviceObj::CreateDecoderDevice(const QString& udn,
                                                                      const QString& parentUdn,
                                                                      const ZtStringMap& attributes,
                                                                      const ZtStringMap& services) {
  return new COnlineDecoderDeviceObj(udn, parentUdn, attributes, services);
}

COnlineDecoderDeviceObj::COnlineDecoderDeviceObj(const COnlineDecoderDeviceObj& other)
    : COnlineDeviceObj(other), m_decoder(other.GetDecoderSettings()) {}

QString COnlineDecoderDeviceObj::GetClassName() const { return QStringLiteral("COnlineDecoderDeviceObj"); }
COnlineDeviceObj* COnlineDecoderDeviceObj::Clone() const { return new COnlineDecoderDeviceObj(*this); }

COnlineDecoderDeviceObj::DecoderSettings COnlineDecoderDeviceObj::GetDecoderSettings() const {
  std::lock_guard<std::mutex> lock(m_decoderMutex);
  return m_decoder;
}

void COnlineDecoderDeviceObj::SetDecoderSettings(const DecoderSettings& settings) {
  std::lock_guard<std::mutex> lock(m_decoderMutex);
  m_decoder = settings;
}

void COnlineDecoderDeviceObj::SetLanguage(const QString& language) {
  std::lock_guard<std::mutex> lock(m_decoderMutex);
  m_decoder.language = language;
}

void COnlineDecoderDeviceObj::SetField(int DecoderSettings::*field, int value) {
  std::lock_guard<std::mutex> lock(m_decoderMutex);
  m_decoder.*field = value;
}

QString COnlineDecoderDeviceObj::GetDeviceModel() const {
  return GetAttribute(QStringLiteral("SYS_UpnpModelName"));
}

bool COnlineDecoderDeviceObj::LoadDeviceCfg() {
  CZtAutoRef<IZtPlugin> held(Agent(STR_DECODERCFG_AGENT), 0);
  IGuiDecoderCfgAg* agent = AsDecoderCfgAgent(held.Raw());
  if (agent == nullptr) return false;
  RK_BOOL follow1 = 0, follow2 = 0, follow3 = 0;
  DecoderSettings s;
  if (!agent->GetConfiguration(this, s.language, follow1, follow2, follow3, s.bps, s.dataBits, s.parity,
                               s.stopBits))
    return false;
  s.relayFollow1 = follow1;
  s.relayFollow2 = follow2;
  s.relayFollow3 = follow3;
  SetDecoderSettings(s);
  SetConfigRead(true);
  return true;
}
