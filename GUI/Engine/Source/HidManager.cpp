// HidManager.cpp: the HID manager's device list and the forwarding of its calls.
#include "HidManager.h"

#include "System/IZtDevice.h"
#include "System/RkException.h"
#include "System/ZtDeviceEvents.h"
#include "System/ZtMutex.h"
#include "ZtHIDClient.h"

#include <cstdio>

namespace {
// The bridge's subscription: every key, every event kind.
constexpr int32_t kAllKeys = -1;
constexpr int32_t kAllEvents = 63;
}  // namespace

ZtHidManager::ZtHidManager() : m_pHIDClient(new ZtHIDClient()) {}

ZtHidManager::~ZtHidManager() {
  std::printf("HIDManager::~HIDManager\n");
  std::fflush(stdout);
  {
    CZtMutexAutoLock lock(m_Clients.GetLock());
    for (auto it = m_Clients.First(); it != m_Clients.Last(); ++it) {
      if (*it == nullptr) continue;
      if ((*it)->GetDevice() != nullptr) (*it)->GetDevice()->RemoveClient(kAllKeys, kAllEvents, m_pHIDClient);
      (*it)->Release(-1);
    }
    m_Clients.Clear();
    delete m_pHIDClient;
    m_pHIDClient = nullptr;
  }
}

template <class F>
void ZtHidManager::ForEach(F call) {
  CZtMutexAutoLock lock(m_Clients.GetLock());
  for (auto it = m_Clients.First(); it != m_Clients.Last(); ++it)
    if (*it != nullptr && (*it)->GetDevice() != nullptr) call((*it)->GetDevice());
}

int ZtHidManager::SetLightOn(Ostrel::KeyType button, unsigned char color, bool autoSync) {
  ForEach([&](IZtDevice* device) { device->SetLightOn(button, color, autoSync); });
  return 0;
}

int ZtHidManager::SetFlashingLightOn(Ostrel::KeyType button, unsigned char color, bool autoSync) {
  ForEach([&](IZtDevice* device) { device->SetFlashingLightOn(button, color, autoSync); });
  return 0;
}

int ZtHidManager::SetDeviceBrightness(unsigned char brightness, const int& deviceID) {
  ForEach([&](IZtDevice* device) { device->SetDeviceBrightness(brightness, deviceID); });
  return 0;
}

void ZtHidManager::Apply() {
  ForEach([](IZtDevice* device) { device->Apply(); });
}

// A device owns the templates it takes: each gets a copy of its own, and the caller keeps its own.
int ZtHidManager::CreateLightTemplate(const RK_UINT16& templateID, LIGHTTEMPLATE* lightTemplate) {
  ForEach([&](IZtDevice* device) {
    LIGHTTEMPLATE* copy = nullptr;
    if (lightTemplate != nullptr) {
      copy = new LIGHTTEMPLATE();
      CZtMutexAutoLock lock(lightTemplate->GetLock());
      for (auto it = lightTemplate->First(); it != lightTemplate->Last(); ++it)
        if (*it != nullptr) copy->Push(new ZtKeyColor((*it)->GetKey(), (*it)->GetColor()));
    }
    const uint16_t id = templateID;
    if (device->CreateLightTemplate(id, copy) != 1 && copy != nullptr) {
      for (auto it = copy->First(); it != copy->Last(); ++it) delete *it;
      delete copy;
    }
  });
  return 0;
}

int ZtHidManager::ApplyLightTemplate(const RK_UINT16& templateID) {
  const uint16_t id = templateID;
  ForEach([&](IZtDevice* device) { device->ApplyLightTemplate(id); });
  return 0;
}

void ZtHidManager::SetPause(unsigned long pauseLength) {
  const auto pause = static_cast<uint32_t>(pauseLength);
  ForEach([&](IZtDevice* device) { device->SetPause(pause); });
}

void ZtHidManager::LoadDefaultTemplates() {
  ForEach([](IZtDevice* device) { device->LoadDefaultTemplates(); });
}

void ZtHidManager::SetMode(Ostrel::OstrelDeviceMode mode) {
  CZtMutexAutoLock lock(m_Clients.GetLock());
  ForEach([&](IZtDevice* device) { device->SetMode(mode); });
  m_Mode = mode;
}

Ostrel::OstrelDeviceMode ZtHidManager::GetMode() { return m_Mode.load(); }

int ZtHidManager::AddClient(IZtDevice* client) {
  if (client == nullptr) return -1;
  {
    CZtMutexAutoLock lock(m_Clients.GetLock());
    for (auto it = m_Clients.First(); it != m_Clients.Last(); ++it)
      if (*it != nullptr && (*it)->GetDevice() == client) return 0;
    auto* wrap = new ZtDeviceWrap(client);
    try {
      m_Clients.Push(wrap);
    } catch (CRkException&) {
      wrap->Release(-1);
      throw;
    }
  }
  client->AddClient(kAllKeys, kAllEvents, m_pHIDClient);
  return 0;
}

int ZtHidManager::RemoveClient(IZtDevice* client) {
  if (client == nullptr) return -1;
  CZtMutexAutoLock lock(m_Clients.GetLock());
  for (auto it = m_Clients.First(); it != m_Clients.Last(); ++it) {
    if (*it == nullptr || (*it)->GetDevice() != client) continue;
    ZtDeviceWrap* wrap = *it;
    client->RemoveClient(kAllKeys, kAllEvents, m_pHIDClient);
    m_Clients.Remove(wrap);
    wrap->Release(-1);
    break;
  }
  return 0;
}

ZT_GUI_PLUGIN_ENTRY(ZtHidManager)
