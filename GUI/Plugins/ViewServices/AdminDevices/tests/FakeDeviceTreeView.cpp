// FakeDeviceTreeView.cpp: the device tree dialog "DeviceTreeView" of the devices tab's tests. The
// device it is shown for says what it answers ("TEST_TreeAnswer": another device's UDN, "throw",
// or nothing for the device itself) and keeps what it was asked ("TEST_TreeAsked").
#include "DeviceTreeViewPlugin.h"

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"

#include <QString>
#include <QWidget>

namespace {

class FakeDeviceTreeView : public ZtPerRequestPlugin<FakeDeviceTreeView, IZtDeviceTreeView> {
 public:
  QString GetPluginName() override { return QStringLiteral("DeviceTreeView"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  COnlineDeviceObj* ShowDeviceTree(QWidget* parent, COnlineDeviceObj* device, int flags) override {
    if (device == nullptr) return nullptr;
    device->AddAttribute(QStringLiteral("TEST_TreeAsked"),
                         (parent != nullptr ? parent->objectName() : QStringLiteral("-")) + QLatin1Char(' ') +
                             QString::number(flags));
    const QString answer = device->GetAttribute(QStringLiteral("TEST_TreeAnswer"));
    if (answer == QLatin1String("throw")) throw CRkException();
    return answer.isEmpty() ? device : CDataStore::Instance()->FindOnlineDevice(answer);
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(FakeDeviceTreeView)
