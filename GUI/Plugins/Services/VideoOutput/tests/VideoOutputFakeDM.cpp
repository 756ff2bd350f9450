// VideoOutputFakeDM.cpp: the device manager "DMAbstract" of the video output service's tests: a
// logon of any user and the rights the test program grants (its VideoOutputTestRights).
#include "System/DMAbstractSlots.h"
#include "System/DeviceManagerSeam.h"
#include "System/ZtPlugin.h"

#include <QSet>
#include <QString>

#include <dlfcn.h>

namespace {
QSet<QString>* Rights() {
  using RightsFn = QSet<QString>* (*)();
  auto fn = reinterpret_cast<RightsFn>(dlsym(RTLD_DEFAULT, "VideoOutputTestRights"));
  return fn != nullptr ? fn() : nullptr;
}
}  // namespace

class FakeDM : public ZtProcessWidePlugin<FakeDM, ZtDMFailClosed<IZtDeviceManagerSeam>> {
 public:
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return true; }
  QString SessionLogon(const QString& /*user*/, const QString& /*password*/) override {
    return QStringLiteral("7");
  }
  QString UserLanguage(const QString& /*user*/) override { return QStringLiteral("en"); }
  // "token" for a right without a device, "token udn" for one on a device.
  bool CheckAccess(const QString& /*loginId*/, const QString& token, const QString& name,
                   const QString& value) override {
    QSet<QString>* rights = Rights();
    if (rights == nullptr) return false;
    if (name.isEmpty()) return rights->contains(token);
    return name == QLatin1String("SYS_PERM_DeviceUdn") && rights->contains(token + QLatin1Char(' ') + value);
  }
  bool SessionLogout(const QString& /*loginId*/) override { return true; }
  QString SessionLoginByDbId(int /*userDbId*/) override { return QString(); }
};
ZT_GUI_PLUGIN_ENTRY(FakeDM)
