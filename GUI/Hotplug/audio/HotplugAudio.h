// HotplugAudio.h: the hotplug device "HotplugAudio": the console's pluggable audio device, whose
// node lies directly in the hotplug manager's directory.
#ifndef ZT_HOTPLUG_HOTPLUGAUDIO_H
#define ZT_HOTPLUG_HOTPLUGAUDIO_H

#include "HotplugDevice.h"

class ZtHotplugAudio : public ZtHotplugDeviceBase<ZtHotplugAudio, ZtHotplugDevice> {
 public:
  QString GetPluginName() override { return QStringLiteral("HotplugAudio"); }
  QString GetPluginType() override { return QStringLiteral("hotplug_interface"); }
  QString GetPluginSubType() override { return QStringLiteral("hotplug_interface"); }
  /// Registers with "HotplugManager" when the factory delivers it; otherwise the node stays unnamed.
  void InitPlugin() override;
  void unregister();
};

#endif
