// Simulation.cpp: call log and injected failures of the simulated device managers.
#include "System/Simulation.h"

#include "System/XML.h"
#include "System/XMLSerializable.h"

#include <algorithm>

namespace devsim {

Simulation::~Simulation() = default;

std::vector<Call> Simulation::Calls() const {
  std::lock_guard<std::mutex> held(m_logLock);
  return m_calls;
}

void Simulation::ClearCalls() {
  std::lock_guard<std::mutex> held(m_logLock);
  m_calls.clear();
}

bool Simulation::CalledWith(int operation, const std::vector<std::string>& arguments) const {
  std::lock_guard<std::mutex> held(m_logLock);
  return std::any_of(m_calls.begin(), m_calls.end(),
                     [&](const Call& c) { return c.operation == operation && c.arguments == arguments; });
}

bool Simulation::Called(int operation) const {
  std::lock_guard<std::mutex> held(m_logLock);
  return std::any_of(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.operation == operation; });
}

void Simulation::FailNext(int operation, const CRkException& failure) {
  std::lock_guard<std::mutex> held(m_logLock);
  m_failures[operation] = Failure{std::make_unique<CRkException>(failure), false};
}

void Simulation::FailAlways(int operation, const CRkException& failure) {
  std::lock_guard<std::mutex> held(m_logLock);
  m_failures[operation] = Failure{std::make_unique<CRkException>(failure), true};
}

void Simulation::StopFailing() {
  std::lock_guard<std::mutex> held(m_logLock);
  m_failures.clear();
}

void Simulation::Enter(int operation, std::vector<std::string> arguments) {
  std::unique_ptr<CRkException> failure;
  {
    std::lock_guard<std::mutex> held(m_logLock);
    m_calls.push_back(Call{operation, std::move(arguments)});
    auto found = m_failures.find(operation);
    if (found != m_failures.end()) {
      failure = std::make_unique<CRkException>(*found->second.exception);
      if (!found->second.always) m_failures.erase(found);
    }
  }
  if (failure) throw CRkException(*failure);
}

int Simulation::AddChangeListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> held(m_listenerLock);
  m_listeners[++m_nextListener] = std::move(listener);
  return m_nextListener;
}

void Simulation::RemoveChangeListener(int token) {
  std::lock_guard<std::mutex> held(m_listenerLock);
  m_listeners.erase(token);
}

void Simulation::Changed() {
  // Held while they run, so that a listener taken off is not running.
  std::lock_guard<std::mutex> held(m_listenerLock);
  for (auto& entry : m_listeners) {
    if (entry.second) entry.second();
  }
}

std::string Simulation::XmlOf(IXMLSerializable* value) {
  if (value == nullptr) return "";
  XMLDocument doc;
  doc.Create();
  XMLElement element;
  element.Create(doc, "value", nullptr);
  doc.AppendElement(element);
  value->ToXML(element);
  std::string text;
  text << element;
  return text;
}

void Simulation::ReadXml(const std::string& xml, IXMLSerializable* value) {
  if (xml.empty() || value == nullptr) return;
  XMLDocument doc;
  doc.CreateFromString(xml.c_str());
  XMLElement root;
  if (doc.GetFirstElement(root) != 0) value->FromXML(root);
}

}  // namespace devsim
