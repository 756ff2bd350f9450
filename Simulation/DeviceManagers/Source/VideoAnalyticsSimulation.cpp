// VideoAnalyticsSimulation.cpp: the simulated analytics algorithms.
#include "System/VideoAnalyticsSimulation.h"

#include "System/AlgorithmConfig.h"
#include "System/AlgorithmModes.h"
#include "System/AlgorithmProfileList.h"
#include "System/RkThrow.h"
#include "System/StringList.h"

namespace devsim {

VideoAnalyticsSimulation::State VideoAnalyticsSimulation::Get() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_state;
}

void VideoAnalyticsSimulation::Set(const State& state) {
  std::lock_guard<std::mutex> held(m_lock);
  m_state = state;
}

void VideoAnalyticsSimulation::RaiseAlarm(const std::string& alarmXml) {
  {
    std::lock_guard<std::mutex> held(m_lock);
    m_state.alarm = alarmXml;
  }
  Changed();
}

std::map<std::string, std::string> VideoAnalyticsSimulation::EventedState() const {
  std::lock_guard<std::mutex> held(m_lock);
  if (m_state.alarm.empty()) return {};
  return {{kAlarmVariable, m_state.alarm}};
}

int VideoAnalyticsSimulation::GetSupportedModes(ZentorrService* /*service*/, AlgorithmModes* modes) {
  Enter(1, {});
  ReadXml(Get().supportedModes, modes);
  return 1;
}

int VideoAnalyticsSimulation::SetProfile(ZentorrService* /*service*/, RK_UINT32 id, AlgorithmConfig* config) {
  std::string xml = XmlOf(config);
  Enter(2, {std::to_string(id), xml});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.profiles[id] = std::move(xml);
  return 1;
}

int VideoAnalyticsSimulation::GetProfile(ZentorrService* /*service*/, RK_UINT32 id, AlgorithmConfig* config) {
  Enter(3, {std::to_string(id)});
  std::string xml;
  {
    std::lock_guard<std::mutex> held(m_lock);
    auto found = m_state.profiles.find(id);
    if (found != m_state.profiles.end()) xml = found->second;
  }
  ReadXml(xml, config);
  return 1;
}

int VideoAnalyticsSimulation::DeleteProfile(ZentorrService* /*service*/, RK_UINT32 id) {
  Enter(4, {std::to_string(id)});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.profiles.erase(id);
  return 1;
}

int VideoAnalyticsSimulation::ExecuteProfile(ZentorrService* /*service*/, RK_UINT32 id) {
  Enter(5, {std::to_string(id)});
  std::lock_guard<std::mutex> held(m_lock);
  if (m_state.profiles.count(id) == 0) {
    RkThrowInvalidArg("id", "VideoAnalyticsSimulation::ExecuteProfile", __LINE__,
                      "Source/VideoAnalyticsSimulation");
  }
  m_state.active = static_cast<int>(id);
  return 1;
}

int VideoAnalyticsSimulation::StopProfile(ZentorrService* /*service*/) {
  Enter(6, {});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.active = -1;
  return 1;
}

int VideoAnalyticsSimulation::GetProfileList(ZentorrService* /*service*/, AlgorithmProfileList* list) {
  Enter(7, {});
  ReadXml(Get().profileList, list);
  return 1;
}

int VideoAnalyticsSimulation::GetDefaultConfiguration(ZentorrService* /*service*/, const char* modeId,
                                                      AlgorithmConfig* config) {
  const std::string mode = modeId != nullptr ? modeId : "";
  Enter(8, {mode});
  std::string xml;
  {
    std::lock_guard<std::mutex> held(m_lock);
    auto found = m_state.defaults.find(mode);
    if (found != m_state.defaults.end()) xml = found->second;
  }
  ReadXml(xml, config);
  return 1;
}

int VideoAnalyticsSimulation::GetActiveProfile(ZentorrService* /*service*/, int& id) {
  Enter(9, {std::to_string(id)});
  std::lock_guard<std::mutex> held(m_lock);
  if (m_state.active >= 0) id = m_state.active;
  return 1;
}

int VideoAnalyticsSimulation::InstallAlgorithms(ZentorrService* /*service*/, StringList* urls) {
  std::vector<std::string> list;
  if (urls != nullptr) {
    for (int i = 0; i < urls->GetLength(); ++i) list.push_back(urls->GetItem(static_cast<unsigned>(i)));
  }
  Enter(10, list);
  std::lock_guard<std::mutex> held(m_lock);
  m_state.installed.insert(m_state.installed.end(), list.begin(), list.end());
  return 1;
}

int VideoAnalyticsSimulation::RemoveAlgorithms(ZentorrService* /*service*/, AlgorithmModes* modes) {
  Enter(11, {XmlOf(modes)});
  return 1;
}

int VideoAnalyticsSimulation::AlgorithmControl(ZentorrService* /*service*/, int command) {
  Enter(12, {std::to_string(command)});
  return 1;
}

}  // namespace devsim
