// SimHost.cpp: a device of simulations on a thread of its own.
#include "System/SimHost.h"

#include "System/SimServiceManager.h"
#include "System/ZentorrDevice.h"

#include <chrono>

namespace devsim {

// Holds a reference of its own, given back in the destructor. A null manager is accepted here and
// makes Start return false.
SimHost::SimHost(SimServiceManager* manager) : m_manager(manager) {
  if (m_manager != nullptr) m_manager->AddRef(1);
}

SimHost::~SimHost() {
  // Ends the thread first: it is still inside Run on the device released next.
  Stop();
  if (m_device != nullptr) m_device->Release(-1);
  if (m_manager != nullptr) m_manager->Release(-1);
}

bool SimHost::Start(const std::string& descriptionFile, const std::string& address, int timeoutMs) {
  // One start per object: m_device stays set even after a failed start, so a second call returns
  // false.
  if (m_device != nullptr || m_manager == nullptr) return false;
  m_device = new ZentorrDevice();
  // Before the tree is built: the embedded devices take it over then.
  m_device->SetServiceManager(m_manager);
  ZentorrDevice* device = m_device;
  // Captures the strings by value, because the thread goes on after Start has returned and its
  // arguments are gone.
  m_run = std::thread([this, device, descriptionFile, address] {
    m_exit = device->Run(descriptionFile.c_str(), address.c_str(), 0, nullptr);
    m_done = true;
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < until) {
    if (m_done) return false;
    if (m_device->IsActive() != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Timed out: the thread still runs and needs Stop() or the destructor to end it.
  return false;
}

int SimHost::Stop() {
  if (m_run.joinable()) {
    m_device->Shutdown(0);
    m_run.join();
  }
  return m_exit;
}

}  // namespace devsim
