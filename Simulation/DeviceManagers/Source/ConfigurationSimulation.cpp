// ConfigurationSimulation.cpp: the simulated encoder, camera and recorder configurations.
#include "System/ConfigurationSimulation.h"

#include "System/CameraConfig.h"
#include "System/EncoderConfig.h"
#include "System/NVRConfig.h"

namespace devsim {

WholeConfiguration::State WholeConfiguration::Get() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_state;
}

void WholeConfiguration::Set(const State& state) {
  std::lock_guard<std::mutex> held(m_lock);
  m_state = state;
}

int WholeConfiguration::Write(IXMLSerializable* config) {
  std::string xml = XmlOf(config);
  Enter(1, {xml});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.config = std::move(xml);
  return 1;
}

int WholeConfiguration::Read(IXMLSerializable* config) {
  Enter(2, {});
  std::string xml;
  {
    std::lock_guard<std::mutex> held(m_lock);
    xml = m_state.config;
  }
  ReadXml(xml, config);
  return 1;
}

int WholeConfiguration::Reset() {
  Enter(3, {});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.config.clear();
  return 1;
}

int WholeConfiguration::Further() {
  Enter(4, {});
  std::lock_guard<std::mutex> held(m_lock);
  ++m_state.further;
  return 1;
}

int EncoderConfigurationSimulation::SetConfiguration(ZentorrService* /*service*/, EncoderConfig* config) {
  return Write(config);
}
int EncoderConfigurationSimulation::GetConfiguration(ZentorrService* /*service*/, EncoderConfig* config) {
  return Read(config);
}
int EncoderConfigurationSimulation::ResetConfiguration(ZentorrService* /*service*/) { return Reset(); }
int EncoderConfigurationSimulation::Identify(ZentorrService* /*service*/) { return Further(); }

int CameraConfigurationSimulation::SetConfiguration(ZentorrService* /*service*/, CameraConfig* config) {
  return Write(config);
}
int CameraConfigurationSimulation::GetConfiguration(ZentorrService* /*service*/, CameraConfig* config) {
  return Read(config);
}
int CameraConfigurationSimulation::ResetConfiguration(ZentorrService* /*service*/) { return Reset(); }
int CameraConfigurationSimulation::ResetVideoQuality(ZentorrService* /*service*/) { return Further(); }

int NVRConfigurationSimulation::SetConfiguration(ZentorrService* /*service*/, NVRConfig* config) {
  return Write(config);
}
int NVRConfigurationSimulation::GetConfiguration(ZentorrService* /*service*/, NVRConfig* config) {
  return Read(config);
}
int NVRConfigurationSimulation::ResetConfiguration(ZentorrService* /*service*/) { return Reset(); }
int NVRConfigurationSimulation::Identify(ZentorrService* /*service*/) { return Further(); }

}  // namespace devsim
