// FakeWorkspace.cpp: a stand-in of the workspace plug-in "MediaWorkspace" for the tile's tests. It
// holds nothing of its own: the operations a tile calls go to the workspace the test host hands out
// through its VideoTileHostWorkspace, and so does every reference taken and given back, so that
// the host can tell whether each call released the plug-in. Without a host it has no workspaces.
#include "TileWorkspaceStub.h"

#include <dlfcn.h>

namespace {

CMediaWorkspace* Host() {
  using HostFn = CMediaWorkspace* (*)();
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "VideoTileHostWorkspace"));
  return fn != nullptr ? fn() : nullptr;
}

class FakeWorkspace : public ZtProcessWidePlugin<FakeWorkspace, TileWorkspaceDefaults> {
 public:
  using Base = ZtProcessWidePlugin<FakeWorkspace, TileWorkspaceDefaults>;

  IZtPlugin* Clone(IPluginParams* params) override {
    if (CMediaWorkspace* h = Host()) h->AddRef(1);
    ShowHostList();
    return Base::Clone(params);
  }
  RK_INT32 Release(RK_INT32 n) override {
    if (CMediaWorkspace* h = Host()) h->Release(n);
    return Base::Release(n);
  }

  // The tile's operations, answered by the host.
  CWorkspaceData* GetWorkspaceDataForVW(QWidget* tile) override {
    CMediaWorkspace* h = Host();
    return h != nullptr ? h->GetWorkspaceDataForVW(tile) : nullptr;
  }
  bool ShowScreen(QString layout) override {
    CMediaWorkspace* h = Host();
    return h != nullptr && h->ShowScreen(layout);
  }
  bool ShowFullScreen(const QString& deviceName, IZtMediaWidget* tile) override {
    CMediaWorkspace* h = Host();
    return h != nullptr && h->ShowFullScreen(deviceName, tile);
  }
  bool ShowStandardScreenMode() override {
    CMediaWorkspace* h = Host();
    return h != nullptr && h->ShowStandardScreenMode();
  }
  void MoveToNextWorkspace() override {
    if (CMediaWorkspace* h = Host()) h->MoveToNextWorkspace();
  }
  void MoveToPreviousWorkspace() override {
    if (CMediaWorkspace* h = Host()) h->MoveToPreviousWorkspace();
  }
  unsigned int GetWorkspaceCount() override {
    CMediaWorkspace* h = Host();
    ShowHostList();
    return h != nullptr ? h->GetWorkspaceCount() : 0;
  }
  unsigned int GetRecordedStreamsCount() override {
    CMediaWorkspace* h = Host();
    return h != nullptr ? h->GetRecordedStreamsCount() : 0;
  }
  unsigned int GetLiveStreamsCount() override {
    CMediaWorkspace* h = Host();
    return h != nullptr ? h->GetLiveStreamsCount() : 0;
  }
  bool GetHitMaxRecordedStreams() override {
    CMediaWorkspace* h = Host();
    return h != nullptr && h->GetHitMaxRecordedStreams();
  }
  bool GetHitMaxLiveStreams() override {
    CMediaWorkspace* h = Host();
    return h != nullptr && h->GetHitMaxLiveStreams();
  }
  void Exporting(bool starting) override {
    if (CMediaWorkspace* h = Host()) h->Exporting(starting);
  }

 private:
  // The tile reads the list itself: it sees the host's records through this plug-in's.
  void ShowHostList() {
    CMediaWorkspace* h = Host();
    if (h != nullptr)
      Show(static_cast<TileWorkspaceDefaults*>(h)->list);
    else
      Unlist();
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(FakeWorkspace)
