// FakeAVPlayer.cpp: a stand-in of the player "AVPlayer" for the tile's tests. It holds nothing of
// its own: every call goes to the player the test host hands out through its VideoTileHostPlayer,
// so that the host records what the tile asks for.
#include "System/AVPlayer.h"

#include <dlfcn.h>

namespace {

// Looks the host up again on each call and keeps no pointer, so a host that swaps its player
// between two calls is followed at once. The result is null both when the symbol is not found and
// when the host's function returns null, so each caller checks it.
IAVPlayer* Host() {
  using HostFn = IAVPlayer* (*)();
  // The name is searched as written, so the host has to export it unmangled (extern "C") and in
  // its dynamic symbol table. The cast checks nothing: the exported function must match HostFn
  // exactly.
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "VideoTileHostPlayer"));
  return fn != nullptr ? fn() : nullptr;
}

class FakeAVPlayer : public ZtProcessWidePlugin<FakeAVPlayer, IAVPlayer> {
 public:
  QString GetPluginName() override { return QStringLiteral("AVPlayer"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  void OnConsoleKeyboardChanged() override {
    if (IAVPlayer* h = Host()) h->OnConsoleKeyboardChanged();
  }
  void RefreshConsoleKeyboard() override {
    if (IAVPlayer* h = Host()) h->RefreshConsoleKeyboard();
  }
  // The arguments pass through untouched, and the object returned is the host's own. A null result
  // means either no host or a host that made none; the caller cannot tell which.
  IAVStreamParams* CreateVideoStreamParams(VideoOutputAgent* videoOutput, StreamControlAgent* streamControl,
                                           StreamParameters* params, COnlineDeviceObj* device,
                                           QWidget* renderSurface, QObject* tile,
                                           const char* pipelineId) override {
    IAVPlayer* h = Host();
    return h != nullptr ? h->CreateVideoStreamParams(videoOutput, streamControl, params, device,
                                                     renderSurface, tile, pipelineId)
                        : nullptr;
  }
  IAVStreamParams* CreateAudioStreamParams(AudioOutputAgent* audioOutput, StreamControlAgent* streamControl,
                                           StreamParameters* params, COnlineDeviceObj* device, QObject* tile,
                                           const char* pipelineId) override {
    IAVPlayer* h = Host();
    return h != nullptr
               ? h->CreateAudioStreamParams(audioOutput, streamControl, params, device, tile, pipelineId)
               : nullptr;
  }
  IAVStream* CreateAVStream() override {
    IAVPlayer* h = Host();
    return h != nullptr ? h->CreateAVStream() : nullptr;
  }
  IAVSyncGroup* GetSyncGroup(AVPLAYER::SYNC_GROUP_TYPE kind) override {
    IAVPlayer* h = Host();
    return h != nullptr ? h->GetSyncGroup(kind) : nullptr;
  }
  IAVSyncGroup* CreateSyncGroup() override {
    IAVPlayer* h = Host();
    return h != nullptr ? h->CreateSyncGroup() : nullptr;
  }
  // With no host this does nothing, like the two keyboard calls above.
  void StopAll() override {
    if (IAVPlayer* h = Host()) h->StopAll();
  }
};

}  // namespace

// Stands in this source file because the class is in an unnamed namespace and cannot be named from
// another one.
ZT_GUI_PLUGIN_ENTRY(FakeAVPlayer)
