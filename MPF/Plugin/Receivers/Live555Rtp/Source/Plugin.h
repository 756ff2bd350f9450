// Plugin.h: the plug-in object of the RTSP receiver: its one object description and the object factory.
#ifndef VARNO_RECEIVER_LIVE555_RTP_PLUGIN_PLUGIN_H
#define VARNO_RECEIVER_LIVE555_RTP_PLUGIN_PLUGIN_H

#include "MPF/SDK/BasePlugin.h"
#include "MPF/SDK/ObjectTypes.h"

namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN {

/// Creates ReceiverLive555MediaObject through the framework's factory and the host's
/// allocator; any other class id gives null. It has no devices: GetDeviceByIndex raises -1.
class Plugin : public MPF_SDK::BasePlugin {
 public:
  explicit Plugin(RkAutoRef<MPF::IMemoryAllocator> allocator);

  int GetObjectInfoCount() override;
  MPF::IObjectInfo* GetObjectInfoByIndex(int index) override;
  int GetDeviceCount() override;
  RK_BASE::IRkUnknown* GetDeviceByIndex(int index) override;
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override;

  static const OBJECT_INFORMATION objectInformationTable[1];
};

}  // namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN

#endif
