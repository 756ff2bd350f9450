// Register.cpp: the two entry points of the RTSP receiver plug-in.
#include "MPF/SDK/PluginEntry.h"
#include "Plugin.h"
#include "PluginInfo.h"

MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* host, RK_BASE::RkException** error) {
  // A failed allocation of the plug-in object carries no message here.
  return MPF_SDK::LoadPlugin(host, error, VARNO_RECEIVER_LIVE555_RTP_PLUGIN::kPluginName,
                             VARNO_RECEIVER_LIVE555_RTP_PLUGIN::kModuleId,
                             &MPF_SDK::NewPlugin<VARNO_RECEIVER_LIVE555_RTP_PLUGIN::Plugin>, "");
}

MPF_PLUGIN_ENTRY void MPFUnloadPlugin() {
  MPF_SDK::UnloadPlugin(VARNO_RECEIVER_LIVE555_RTP_PLUGIN::kPluginName);
}
