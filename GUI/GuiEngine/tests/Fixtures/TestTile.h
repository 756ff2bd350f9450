// TestTile.h: a tile on the media-widget base with a stand-in device class, for the engine's tests.
#ifndef ZT_GUIENGINE_TESTS_TESTTILE_H
#define ZT_GUIENGINE_TESTS_TESTTILE_H

#include "System/OnlineDeviceObj.h"
#include "System/ZtMediaWidget.h"

#include <QString>

// A device object that counts the live ones, so that tests see the tile's copies freed.
class TestDevice : public COnlineDeviceObj {
 public:
  explicit TestDevice(const QString& udn) : COnlineDeviceObj(udn, QString(), ZtStringMap(), ZtStringMap()) {
    ++s_live;
  }
  TestDevice(const TestDevice& other) : COnlineDeviceObj(other) { ++s_live; }
  TestDevice& operator=(const TestDevice&) = delete;
  ~TestDevice() override { --s_live; }
  static inline int s_live = 0;
};

/// A tile that copies the stand-in devices.
class TestTile : public ZtPerRequestPlugin<TestTile, IZtMediaWidget> {
 public:
  QString GetPluginName() override { return QStringLiteral("TestTile"); }
  QString GetPluginType() override { return QStringLiteral("MediaWidget"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

 protected:
  DeviceCopy CopyDevice(COnlineDeviceObj* device) override {
    return DeviceCopy(new TestDevice(*static_cast<TestDevice*>(device)),
                      [](COnlineDeviceObj* d) { delete d; });
  }
  QString DeviceUdn(COnlineDeviceObj* device) override { return device->GetUdn(); }
};

#endif
