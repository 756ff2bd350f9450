// ZtDeviceBase.cpp: the bookkeeping of subscriptions and light templates, and the dispatch of
// device events.
#include "System/ZtDeviceBase.h"

#include "System/IZtDeviceWriter.h"
#include "System/RkException.h"
#include "System/ZtMutex.h"

namespace {

void DeleteTemplate(LIGHTTEMPLATE* lights) {
  if (lights == nullptr) return;
  {
    CZtMutexAutoLock lock(lights->GetLock());
    for (auto it = lights->First(); it != lights->Last(); ++it) delete *it;
    lights->Clear();
  }
  delete lights;
}

}  // namespace

ZtDeviceEvent::ZtDeviceEvent(Ostrel::EventType type, Ostrel::ButtonState state, int32_t deviceID,
                             ZtDeviceWriter* writer)
    : ZtCustomEvent(type), m_DeviceID(deviceID), m_ButtonState(state), m_DeviceWriter(writer) {}

ZtDeviceEvent::~ZtDeviceEvent() {
  if (m_DeviceWriter != nullptr) static_cast<Zentorr<DynamicRef<MultiLock>>*>(m_DeviceWriter)->Release(-1);
  m_DeviceWriter = nullptr;
}

ZtDeviceBase::ZtDeviceBase(const int16_t& vendorID, const int16_t& productID,
                           const ZTDEVICEHANDLE& deviceHandle)
    : m_vendorID(vendorID), m_productID(productID), m_deviceHandle(deviceHandle) {}

ZtDeviceBase::~ZtDeviceBase() {
  {
    CZtMutexAutoLock lock(m_DeviceClients.GetLock());
    for (auto it = m_DeviceClients.First(); it != m_DeviceClients.Last(); ++it) delete *it;
    m_DeviceClients.Clear();
  }
  CZtMutexAutoLock lock(m_lightTemplates.GetLock());
  for (auto it = m_lightTemplates.First(); it != m_lightTemplates.Last(); ++it) DeleteTemplate(it->second);
  m_lightTemplates.Clear();
}

E_RESULT ZtDeviceBase::Notify(const ZtRawHIDEvent* /*event*/) { return 1; }

void ZtDeviceBase::SetPause(const uint32_t& /*pause*/) {}

E_RESULT ZtDeviceBase::SetLightOn(Ostrel::KeyType /*button*/, const uint8_t& /*color*/, bool /*autoSync*/) {
  return 1;
}

E_RESULT ZtDeviceBase::SetFlashingLightOn(Ostrel::KeyType /*button*/, const uint8_t& /*color*/,
                                          bool /*autoSync*/) {
  return 1;
}

E_RESULT ZtDeviceBase::SetDeviceBrightness(const uint8_t& /*brightness*/, const int32_t& /*deviceID*/) {
  return 1;
}

E_RESULT ZtDeviceBase::AddClient(const int32_t& keyMask, const int32_t& eventMask, IZtDeviceClient* client) {
  if (client == nullptr) return -9;
  auto* subscription = new InternalDeviceClient(keyMask, eventMask, client);
  try {
    CZtMutexAutoLock lock(m_DeviceClients.GetLock());
    m_DeviceClients.Push(subscription);
  } catch (CRkException&) {
    delete subscription;
    return 0;
  }
  return 1;
}

E_RESULT ZtDeviceBase::RemoveClient(const int32_t& keyMask, const int32_t& eventMask,
                                    IZtDeviceClient* client) {
  try {
    CZtMutexAutoLock lock(m_DeviceClients.GetLock());
    for (auto it = m_DeviceClients.First(); it != m_DeviceClients.Last(); ++it) {
      if (*it == nullptr || !(*it)->Same(keyMask, eventMask, client)) continue;
      InternalDeviceClient* found = *it;
      // Only this one: an equal pointer cannot be listed twice.
      m_DeviceClients.Remove(found);
      delete found;
      return 1;
    }
  } catch (CRkException&) {
    return 0;
  }
  return -30;
}

E_RESULT ZtDeviceBase::CreateLightTemplate(const uint16_t& id, LIGHTTEMPLATE* lightTemplate) {
  if (lightTemplate == nullptr) return -7;
  {
    CZtMutexAutoLock lock(lightTemplate->GetLock());
    if (lightTemplate->Size() == 0) return -7;
  }
  try {
    CZtMutexAutoLock lock(m_lightTemplates.GetLock());
    LIGHTTEMPLATE* old = nullptr;
    const bool replaced = m_lightTemplates.HasKey(id, old) != 0 && old != lightTemplate;
    m_lightTemplates.SetKeyValue(id, lightTemplate);
    if (replaced) DeleteTemplate(old);
  } catch (CRkException&) {
    return 0;
  }
  return 1;
}

E_RESULT ZtDeviceBase::ApplyLightTemplate(const uint16_t& id) {
  try {
    CZtMutexAutoLock lock(m_lightTemplates.GetLock());
    LIGHTTEMPLATE* lights = nullptr;
    if (m_lightTemplates.HasKey(id, lights) == 0 || lights == nullptr) return -7;
    CZtMutexAutoLock entries(lights->GetLock());
    if (lights->Size() == 0) return -7;
    for (auto it = lights->First(); it != lights->Last(); ++it)
      if (*it != nullptr) SetLightOn((*it)->GetKey(), (*it)->GetColor(), false);
  } catch (CRkException&) {
    return 0;
  }
  return 1;
}

uint32_t ZtDeviceBase::getIndexFromOstrelKey(const Ostrel::KeyType& keyboardKey,
                                             const OstrelCtrlMapping* keyMapping,
                                             const uint32_t& cbKeyMapping) {
  if (keyMapping == nullptr) return cbKeyMapping;
  for (uint32_t i = 0; i < cbKeyMapping; ++i)
    if (keyMapping[i].keyboardKey == keyboardKey) return i;
  return cbKeyMapping;
}

void ZtDeviceBase::DispatchKey(KeyCall call, ZtKeyEvent* event) {
  if (event == nullptr) return;
  const int32_t eventMask = call == KeyCall::kUp ? (kZtKeyReleaseMask | kZtKeyReleaseMask2) : kZtKeyPressMask;
  CZtMutexAutoLock lock(m_DeviceClients.GetLock());
  for (auto it = m_DeviceClients.First(); it != m_DeviceClients.Last(); ++it) {
    if (*it == nullptr || !(*it)->SupportsEvent(event->DeviceKeyID(), eventMask)) continue;
    IZtDeviceClient* client = (*it)->GetDeviceIF();
    if (call == KeyCall::kDown)
      client->OnKeyDown(event);
    else if (call == KeyCall::kPress)
      client->OnKeyPress(event);
    else
      client->OnKeyUp(event);
  }
}

void ZtDeviceBase::DispatchJoystick(ZtJoystickEvent* event) {
  if (event == nullptr) return;
  CZtMutexAutoLock lock(m_DeviceClients.GetLock());
  for (auto it = m_DeviceClients.First(); it != m_DeviceClients.Last(); ++it)
    if (*it != nullptr && (*it)->SupportsEvent(kZtJoystickMask)) (*it)->GetDeviceIF()->OnJoystick(event);
}

void ZtDeviceBase::DispatchJog(ZtJogShuttleEvent* event) {
  if (event == nullptr) return;
  CZtMutexAutoLock lock(m_DeviceClients.GetLock());
  for (auto it = m_DeviceClients.First(); it != m_DeviceClients.Last(); ++it)
    if (*it != nullptr && (*it)->SupportsEvent(kZtJogMask)) (*it)->GetDeviceIF()->OnJog(event);
}

void ZtDeviceBase::DispatchShuttle(ZtJogShuttleEvent* event) {
  if (event == nullptr) return;
  CZtMutexAutoLock lock(m_DeviceClients.GetLock());
  for (auto it = m_DeviceClients.First(); it != m_DeviceClients.Last(); ++it)
    if (*it != nullptr && (*it)->SupportsEvent(kZtShuttleMask)) (*it)->GetDeviceIF()->OnShuttle(event);
}
