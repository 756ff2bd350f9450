// Register.cpp: the RTSP receiver plug-in: its identity, its one object row and the two entry points.
#include "PluginInfo.h"
#include "ReceiverLive555MediaObject.h"

#include "MediaPlugin/PluginPackage.h"

namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN {

namespace {

const MEDIA_PLUGIN::PluginIdentity& Identity() {
  static const MEDIA_PLUGIN::PluginIdentity identity = {kPluginName, kModuleId, kClsIdReceiverLive555, true,
                                                        true};
  return identity;
}

}  // namespace

/// Creates ReceiverLive555MediaObject; it has no devices (GetDeviceByIndex raises -1).
class Plugin : public MEDIA_PLUGIN::SimplePlugin<Plugin> {
 public:
  using SimplePlugin::SimplePlugin;

  static const MEDIA_PLUGIN::PluginIdentity& Identity() {
    return VARNO_RECEIVER_LIVE555_RTP_PLUGIN::Identity();
  }
  // A function-local table: filled on first use, whatever the order in which the
  // library's files are initialised.
  static const OBJECT_INFORMATION& Row() {
    static const OBJECT_INFORMATION objectInformationTable[] = {
        {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_INPUT_SOURCE, kClsIdReceiverLive555Object}, kObjectDescription}};
    return objectInformationTable[0];
  }
  static MPF_SDK::BaseMediaObject* NewObject(MPF::IFactory* factory,
                                             RkAutoRef<MPF::IMemoryAllocator> allocator) {
    return new (std::nothrow) ReceiverLive555MediaObject(factory, std::move(allocator));
  }
};

}  // namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN

MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* manager, RK_BASE::RkException** error) {
  return MEDIA_PLUGIN::LoadPlugin<VARNO_RECEIVER_LIVE555_RTP_PLUGIN::Plugin>(
      VARNO_RECEIVER_LIVE555_RTP_PLUGIN::Identity(), manager, error);
}

MPF_PLUGIN_ENTRY void MPFUnloadPlugin() {
  MEDIA_PLUGIN::UnloadPlugin(VARNO_RECEIVER_LIVE555_RTP_PLUGIN::Identity());
}
