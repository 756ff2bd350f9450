// InformationSimulation.cpp: the simulated presentation-URL managers and storage node.
#include "System/InformationSimulation.h"

#include "System/QVRInfo.h"

namespace devsim {

std::string PresentationUrlSimulation::Url() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_url;
}

void PresentationUrlSimulation::SetUrl(const std::string& url) {
  std::lock_guard<std::mutex> held(m_lock);
  m_url = url;
}

int PresentationUrlSimulation::AnswerUrl(std::string& url) {
  Enter(1, {url});
  url = Url();
  return 1;
}

QVRInformationSimulation::State QVRInformationSimulation::Get() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_state;
}

void QVRInformationSimulation::Set(const State& state) {
  std::lock_guard<std::mutex> held(m_lock);
  m_state = state;
}

int QVRInformationSimulation::GetQVRInfo(ZentorrService* /*service*/, QVRInfo* info) {
  Enter(1, {});
  ReadXml(Get().info, info);
  return 1;
}

int QVRInformationSimulation::GetQVRStatus(ZentorrService* /*service*/, RK_UINT32& status) {
  Enter(2, {std::to_string(status)});
  status = Get().status;
  return 1;
}

}  // namespace devsim
