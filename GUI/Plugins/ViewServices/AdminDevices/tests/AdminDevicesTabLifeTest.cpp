// AdminDevicesTabLifeTest.cpp: the devices tab's one instance and its last release, reached through
// the engine's interface alone, so that its library is not linked and can be seen to unload.
#include "PickerTestHost.h"
#include "System/AdminDevicesTab.h"
#include "System/Factory.h"
#include "System/ZtPlugin.h"

#include <QObject>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

TEST(AdminDevicesTabLifeTest, OneInstanceWhoseEntryAddsNoReferenceAndWhoseLastReleaseUnloadsIt) {
  ASSERT_TRUE(pickertest::Start({})) << GuiTestHost::SkipReason().toStdString();
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->GetPluginName(), QStringLiteral("AdminDevicePlugin"));
  EXPECT_EQ(plugin->GetPluginType(), QStringLiteral("ViewServiceHelper"));
  EXPECT_EQ(plugin->GetPluginSubType(), QString());
  auto* tab = dynamic_cast<IAdminDevicesTab*>(plugin);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->GetTabName(), QStringLiteral("AdminDevicesDlg"));
  auto* object = dynamic_cast<QObject*>(plugin);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->objectName(), QStringLiteral("CAdminDevicesTab"));

  void* library = dlopen("libAdminDevicesView.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  auto entry = reinterpret_cast<ZtGuiNewInstance>(dlsym(library, "NewInstance"));
  ASSERT_NE(entry, nullptr);
  const int count = plugin->RefCnt();
  for (int call = 0; call < 2; ++call) {
    IZtPlugin* instance = nullptr;
    QString name;
    QString type;
    EXPECT_EQ(entry(&instance, &name, &type), 1);
    EXPECT_EQ(instance, plugin);
    EXPECT_EQ(name, QStringLiteral("AdminDevicePlugin"));
    EXPECT_EQ(type, QStringLiteral("ViewServiceHelper"));
  }
  EXPECT_EQ(plugin->RefCnt(), count);
  dlclose(library);

  EXPECT_EQ(plugin->Clone(nullptr), plugin);
  EXPECT_EQ(plugin->RefCnt(), count + 1);
  // Below 0 is clamped; the instance goes and its library is unloaded after the call.
  EXPECT_EQ(plugin->Release(-(count + 5)), 0);
  EXPECT_TRUE(GuiTestHost::IsMapped("libAdminDevicesView.so"));
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(GuiTestHost::IsMapped("libAdminDevicesView.so"));
}

}  // namespace
