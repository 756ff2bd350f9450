// FakeExportManager.cpp: a stand-in of the export manager plug-in "ExportManager" for the tile's
// tests. It holds nothing of its own: each operation goes to the manager the test host hands out
// through its VideoTileHostExportManager, and so does every reference taken and given back, so that
// the host can tell whether each call released the plug-in. Without a host it refuses every export.
#include "ExportManagerStub.h"
#include "System/ZtPlugin.h"

#include <dlfcn.h>

namespace {

CExportManager* Host() {
  using HostFn = CExportManager* (*)();
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "VideoTileHostExportManager"));
  return fn != nullptr ? fn() : nullptr;
}

class FakeExportManager : public ZtProcessWidePlugin<FakeExportManager, ExportManagerStub> {
 public:
  using Base = ZtProcessWidePlugin<FakeExportManager, ExportManagerStub>;

  QString GetPluginName() override { return QStringLiteral("ExportManager"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  IZtPlugin* Clone(IPluginParams* params) override {
    if (CExportManager* h = Host()) h->AddRef(1);
    return Base::Clone(params);
  }
  RK_INT32 Release(RK_INT32 n) override {
    if (CExportManager* h = Host()) h->Release(n);
    return Base::Release(n);
  }

  EXPORT_STATUS StartLiveExport(COnlineDeviceObj* device, QObject* msgObject) override {
    CExportManager* h = Host();
    return h != nullptr ? h->StartLiveExport(device, msgObject) : EXPORT_STATUS_FAILED;
  }
  void StopLiveExport(QObject* msgObject) override {
    if (CExportManager* h = Host()) h->StopLiveExport(msgObject);
  }
  void StopLiveExport(CPlaylistItem* item) override {
    if (CExportManager* h = Host()) h->StopLiveExport(item);
  }
  void StartRecordedExport(COnlineDeviceObj* device, CZtTime& start, CZtTime& end) override {
    if (CExportManager* h = Host()) h->StartRecordedExport(device, start, end);
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(FakeExportManager)
