// FakeTile.cpp: the video tile "VSrvVideoWidgetPlugin" as the workspace's tests see it: the
// engine's tile base, which keeps the place, the qualities and the identity, with the device
// operations recorded in order in the tile's property "calls" and the device it is given kept as
// given.
#include "System/ZtMediaWidget.h"

#include <QStringList>
#include <QVariant>

namespace {

class FakeTile : public ZtPerRequestPlugin<FakeTile, IZtMediaWidget> {
 public:
  QString GetPluginName() override { return QStringLiteral("VSrvVideoWidgetPlugin"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  IZtPlugin* Clone(IPluginParams* params) override {
    IZtPlugin* p = ZtPerRequestPlugin<FakeTile, IZtMediaWidget>::Clone(params);
    QWidget* parent = params != nullptr ? params->GetParent() : nullptr;
    if (parent != nullptr) static_cast<FakeTile*>(p)->QLabel::setParent(parent);
    return p;
  }

  bool ReleaseDevice(bool /*bForce*/) override { return Call("ReleaseDevice"); }
  bool InitDevice(bool /*bForce*/) override { return Call("InitDevice"); }
  bool PauseDevice(bool /*bPause*/) override { return Call("PauseDevice"); }
  bool DisconnectDevice() override { return Call("DisconnectDevice"); }
  bool RestartDevice() override { return Call("RestartDevice"); }
  void SetNewDevice(COnlineDeviceObj* device, bool /*bSetOverlays*/) override {
    m_shown = device;
    Call("SetNewDevice");
  }
  COnlineDeviceObj* GetDevice() override { return m_shown; }
  bool hasDevice() override { return m_shown != nullptr; }

 private:
  bool Call(const char* what) {
    QStringList calls = property("calls").toStringList();
    calls << QLatin1String(what);
    setProperty("calls", calls);
    return true;
  }
  COnlineDeviceObj* m_shown = nullptr;
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(FakeTile)
