// TestTile.h: a tile on the media-widget base with a stand-in device class, for the engine's tests.
#ifndef ZT_GUIENGINE_TESTS_TESTTILE_H
#define ZT_GUIENGINE_TESTS_TESTTILE_H

#include "System/ZtMediaWidget.h"

#include <QString>

// The device objects come with a later library; the engine only ever holds pointers to them, so
// the tests complete the class with what the base asks of it.
class COnlineDeviceObj {
 public:
  explicit COnlineDeviceObj(QString udn) : m_udn(std::move(udn)) { ++s_live; }
  COnlineDeviceObj(const COnlineDeviceObj& other) : m_udn(other.m_udn) { ++s_live; }
  COnlineDeviceObj& operator=(const COnlineDeviceObj&) = delete;
  ~COnlineDeviceObj() { --s_live; }
  QString m_udn;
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
    return DeviceCopy(new COnlineDeviceObj(*device), [](COnlineDeviceObj* d) { delete d; });
  }
  QString DeviceUdn(COnlineDeviceObj* device) override { return device->m_udn; }
};

#endif
