// FakeOverlayRenderer.cpp: a stand-in overlay renderer for the tile's tests. It draws nothing: every
// call is written as a line to the list the test host hands out through its VideoTileRendererLog,
// so that the host sees what the tile handed over, in order, and when the renderer went.
#include "ZtRender.h"

#include <QLabel>

#include <dlfcn.h>

#include <utility>

namespace {

void Log(const QString& line) {
  using HostFn = QStringList* (*)();
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "VideoTileRendererLog"));
  if (QStringList* log = fn != nullptr ? fn() : nullptr) *log << line;
}

// The size the test host has the renderer report (0 x 0 without a host).
std::pair<int, int> Size() {
  using HostFn = void (*)(int*, int*);
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "VideoTileRendererSize"));
  std::pair<int, int> size(0, 0);
  if (fn != nullptr) fn(&size.first, &size.second);
  return size;
}

class FakeOverlayRenderer : public ZtPerRequestPlugin<FakeOverlayRenderer, IZtRender> {
 public:
  FakeOverlayRenderer() = default;
  ~FakeOverlayRenderer() override { Log(QStringLiteral("gone")); }
  FakeOverlayRenderer(const FakeOverlayRenderer&) = delete;
  FakeOverlayRenderer& operator=(const FakeOverlayRenderer&) = delete;

  QString GetPluginName() override { return QStringLiteral("VideoTileTestOverlayRenderer"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  // Every renderer a caller gets is a clone of the factory's prototype.
  IZtPlugin* Clone(IPluginParams* params) override {
    Log(QStringLiteral("made"));
    return ZtPerRequestPlugin::Clone(params);
  }

  void SetBackgroundColor(const QColor& colour) override {
    Log(QStringLiteral("background ") + colour.name());
  }
  void Init(QWidget* target) override { Log(QStringLiteral("init ") + target->objectName()); }
  void SetRenderMode(int mode) override { Log(QStringLiteral("mode %1").arg(mode)); }
  void SetScaleImage(int scale) override { Log(QStringLiteral("scale %1").arg(scale)); }
  int GetRenderWidth() override { return Size().first; }
  int GetRenderHeight() override { return Size().second; }
  void SetMotionDeviceOverlay(CMotionDeviceOverlay& overlay) override {
    unsigned rows = 0;
    unsigned columns = 0;
    overlay.m_motionGrid.GetGridSize(rows, columns);
    Log(QStringLiteral("motion %1 %2x%3").arg(overlay.m_bDoOverlay).arg(rows).arg(columns));
  }
  void SetQuellmarkDeviceOverlay(ZtPtrList<CQuellmarkRegionInfo>* regions, int nCurRegion,
                                 bool bShowAllRegions) override {
    Log(QStringLiteral("regions %1 %2 %3")
            .arg(regions != nullptr ? QStringLiteral("list") : QStringLiteral("none"))
            .arg(nCurRegion)
            .arg(bShowAllRegions ? 1 : 0));
  }
  void SetQuellmarkDeviceObjectSizeOverlay(ZtPtrList<CQuellmarkObjectSize>* sizes) override {
    Log(QStringLiteral("sizes ") + (sizes != nullptr ? QStringLiteral("list") : QStringLiteral("none")));
  }
  void ShowOverlays(bool bShow, bool bUpdate) override {
    Log(QStringLiteral("show %1 %2").arg(bShow ? 1 : 0).arg(bUpdate ? 1 : 0));
  }
  void SetOverlayState(unsigned int state) override {
    m_state = state;
    Log(QStringLiteral("state %1").arg(state, 0, 16));
  }
  unsigned int GetOverlayState() override { return m_state; }
  void OverlayPassThroughOn() override { Log(QStringLiteral("passthrough on")); }
  void OverlayPassThroughOff() override { Log(QStringLiteral("passthrough off")); }
  void UpdateOverlays() override { Log(QStringLiteral("update")); }
  void Redraw() override { Log(QStringLiteral("redraw")); }
  void customEvent(QEvent* e) override { Log(QStringLiteral("event %1").arg(static_cast<int>(e->type()))); }

 private:
  unsigned int m_state = 0x0F;
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(FakeOverlayRenderer)
