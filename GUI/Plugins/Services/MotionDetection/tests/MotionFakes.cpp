// MotionFakes.cpp: the fixture plug-ins of the motion service's tests, by FAKE_KIND: 1 the device
// manager "DMAbstract" (a logon of any user, the rights the test program grants and the attribute
// writes it records, through its MotionTestHost), 2 the still-image source "DecoderMp4" (the
// picture the test program holds, or none), 3 the on-screen keypad "VirtualKeypadPlugin" (the calls
// it gets).
#include "MotionTestHost.h"

#include "DecoderMp4.h"
#include "System/DMAbstractSlots.h"
#include "System/DeviceManagerSeam.h"
#include "System/ZtPlugin.h"
#include "System/ZtVirtualKeypad.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <dlfcn.h>

namespace {

MotionTestHost* Host() {
  using HostFn = MotionTestHost* (*)();
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, kMotionTestHost));
  return fn != nullptr ? fn() : nullptr;
}

#if FAKE_KIND == 1
class FakeDM : public ZtProcessWidePlugin<FakeDM, ZtDMFailClosed<IZtDeviceManagerSeam>> {
 public:
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return true; }
  QString SessionLogon(const QString& user, const QString& /*password*/) override {
    return user == QLatin1String("limited") ? QStringLiteral("8") : QStringLiteral("7");
  }
  QString UserLanguage(const QString& /*user*/) override { return QStringLiteral("en"); }
  // "token" for a right without a device, "token udn" for one on a device, per login id.
  bool CheckAccess(const QString& loginId, const QString& token, const QString& name,
                   const QString& value) override {
    MotionTestHost* host = Host();
    if (host == nullptr) return false;
    const QString right = name.isEmpty() ? token : token + QLatin1Char(' ') + value;
    return host->rights.value(loginId).contains(right);
  }
  bool SessionLogout(const QString& /*loginId*/) override { return true; }
  QString SessionLoginByDbId(int /*userDbId*/) override { return QString(); }
  bool SetDeviceAttributeValue(const QString& udn, const QString& name, const QString& value) override {
    MotionTestHost* host = Host();
    if (host == nullptr || host->refusedWrites.contains(udn + QLatin1Char(' ') + name)) return false;
    host->writes.append(udn + QLatin1Char(' ') + name + QLatin1Char('=') + value);
    return true;
  }
};
#elif FAKE_KIND == 2
class FakeDecoder : public ZtProcessWidePlugin<FakeDecoder, CDecoderMp4> {
 public:
  QString GetPluginName() override { return QStringLiteral("DecoderMp4"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  QImage* GetLatestFrame() override {
    MotionTestHost* host = Host();
    if (host == nullptr) return nullptr;
    ++host->stillsTaken;
    return host->still.isNull() ? nullptr : new QImage(host->still);
  }
};
#elif FAKE_KIND == 3
class FakeKeypad : public ZtProcessWidePlugin<FakeKeypad, IZtVirtualKeypad> {
 public:
  QString GetPluginName() override { return QStringLiteral("VirtualKeypadPlugin"); }
  QString GetPluginType() override { return QStringLiteral("helper"); }
  QString GetPluginSubType() override { return QStringLiteral("VirtualKeypadPlugin"); }
  void InitPlugin() override {}
  RK_INT32 ShowKeypad(QWidget* /*parent*/, QLineEdit* /*receiver*/) override {
    if (MotionTestHost* host = Host()) host->keypadCalls << QStringLiteral("keypad");
    return 1;
  }
  RK_INT32 ShowKeyboard(QWidget* /*parent*/, QWidget* field) override {
    if (MotionTestHost* host = Host())
      host->keypadCalls << QStringLiteral("keyboard ") + (field != nullptr ? field->objectName() : QString());
    return 1;
  }
};
#endif

}  // namespace

#if FAKE_KIND == 1
ZT_GUI_PLUGIN_ENTRY(FakeDM)
#elif FAKE_KIND == 2
ZT_GUI_PLUGIN_ENTRY(FakeDecoder)
#elif FAKE_KIND == 3
ZT_GUI_PLUGIN_ENTRY(FakeKeypad)
#endif
