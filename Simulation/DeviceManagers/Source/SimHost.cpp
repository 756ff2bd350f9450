// SimHost.cpp: a device of simulations on a thread of its own.
#include "System/SimHost.h"

#include "System/SimServiceManager.h"
#include "System/UpnpDeviceDescription.h"
#include "System/XMLElement.h"
#include "System/ZentorrDevice.h"

#include <chrono>

namespace devsim {

SimHost::SimHost(SimServiceManager* manager) : m_manager(manager) {
  if (m_manager != nullptr) m_manager->AddRef(1);
}

SimHost::~SimHost() {
  Stop();
  if (m_device != nullptr) m_device->Release(-1);
  if (m_manager != nullptr) m_manager->Release(-1);
}

bool SimHost::Start(const std::string& descriptionFile, const std::string& address, int timeoutMs) {
  if (m_device != nullptr || m_manager == nullptr) return false;
  m_device = new ZentorrDevice();
  // Before the tree is built: the embedded devices' managers share its
  // simulations.
  m_device->SetServiceManager(m_manager);
  SimServiceManager::ShareWithEmbedded(m_manager);
  ZentorrDevice* device = m_device;
  m_run = std::thread([this, device, descriptionFile, address] {
    m_exit = device->Run(descriptionFile.c_str(), address.c_str(), 0, nullptr);
    m_done = true;
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < until) {
    if (m_done) return false;
    if (m_device->IsActive() != 0) return Bind();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool SimHost::Bind() {
  // The runtime binds only the managers of embedded devices; the root's is
  // bound here, so that it can send events through its device.
  UpnpDeviceDescription description;
  description.CreateFromFile(m_device->GetDescription().c_str());
  XMLElement root;
  if (description.GetDeviceByUDN(m_device->GetDeviceUDN().c_str(), root) != 1) return false;
  m_manager->Create(m_device, root);
  return true;
}

int SimHost::Stop() {
  if (m_run.joinable()) {
    m_device->Shutdown(0);
    m_run.join();
    // No event may go out through a device that has stopped.
    m_manager->Free();
  }
  return m_exit;
}

}  // namespace devsim
