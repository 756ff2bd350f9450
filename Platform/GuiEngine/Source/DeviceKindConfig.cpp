// DeviceKindConfig.cpp: the recorder's and the encoder's settings as their objects keep them, read
// through their configuration agents, which the factory hands out by name (reached through their
// tables only).
#include "GuiEncoderCfgAg.h"
#include "GuiNVRCfgAg.h"
#include "System/Factory.h"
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
  CZtAutoRef<IZtPlugin> agent(Agent(STR_NVRCFG_AGENT), 0);
  if (agent.IsEmpty() != 0) return false;
  StorageConfig c;
  if (!AsNVRCfgAg(&*agent)->GetConfiguration(this, c.storageTime, c.pruneEnabled, c.pruneDelay, c.delVideo,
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
  CZtAutoRef<IZtPlugin> agent(Agent(STR_ENCODERCFG_AGENT), 0);
  if (agent.IsEmpty() != 0) return false;
  RK_BOOL follow1 = 0, follow2 = 0, follow3 = 0, configurable = 0;
  EncoderSettings s;
  if (!AsEncoderCfgAg(&*agent)->GetConfiguration(this, follow1, follow2, follow3, configurable, s.bps,
                                                 s.dataBits, s.parity, s.stopBits))
    return false;
  s.relayFollow1 = follow1;
  s.relayFollow2 = follow2;
  s.relayFollow3 = follow3;
  s.relayFollowConfigurable = configurable != 0;
  SetEncoderSettings(s);
  SetConfigRead(true);
  return true;
}
