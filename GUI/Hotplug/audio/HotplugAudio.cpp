// HotplugAudio.cpp: the audio hotplug device.
#include "audio/HotplugAudio.h"

#include "HotplugManager.h"

ZT_GUI_PLUGIN_ENTRY(ZtHotplugAudio)

void ZtHotplugAudio::InitPlugin() {
  auto* manager = static_cast<HotplugManager*>(CFactory::Instance()->GetPlugin("HotplugManager"));
  if (manager == nullptr) return;
  SetDeviceName(std::string(manager->GetDeviceRoot()) + "/audio");
  manager->RegisterDevice(this);
  manager->Release(-1);
}

void ZtHotplugAudio::unregister() {
  auto* manager = static_cast<HotplugManager*>(CFactory::Instance()->GetPlugin("HotplugManager"));
  if (manager == nullptr) return;
  manager->UnregisterDevice(this);
  manager->Release(-1);
}
