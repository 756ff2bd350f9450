// ServicePluginFrameTest.cpp: one table over the service plug-ins: created by name, handed out
// again by Clone with one more reference, and unloaded when the last reference goes (a release that
// would go below 0 stops at 0 and unloads too); a later request makes a new instance.
#include "GuiTesting/GuiTestHost.h"

#include "System/Factory.h"
#include "System/ZtPlugin.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

const char* const kServices[] = {
    "urn:schemas-varno-com:service:VideoOutput:1",
    "SrvProperties",
    "SrvCameraSettings",
    "urn:schemas-varno-com:service:ScriptControl:1",
};

bool Registered(const char* name) {
  for (const QString& line : CFactory::Instance()->Registry()) {
    if (line.section(QLatin1Char(' '), 0, 0) == QLatin1String(name)) return true;
  }
  return false;
}

class ServicePluginFrameTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
  }
  void SetUp() override { GUI_APP_OR_SKIP(); }
  void TearDown() override { CFactory::Instance()->UnloadAll(); }
};

TEST_P(ServicePluginFrameTest, LifeCycle) {
  const char* name = GetParam();
  IZtPlugin* service = CFactory::Instance()->GetPlugin(name);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->GetPluginName(), QLatin1String(name));
  EXPECT_EQ(service->GetPluginType(), QStringLiteral("Service"));
  EXPECT_TRUE(service->GetPluginSubType().isEmpty());
  const int held = service->RefCnt();
  EXPECT_EQ(held, 2) << "the factory's reference and the caller's";

  GenericPluginParams params("ignored", nullptr);
  IZtPlugin* clone = service->Clone(&params);
  EXPECT_EQ(clone, service);
  EXPECT_EQ(service->RefCnt(), held + 1);
  EXPECT_EQ(clone->Release(-1), held);
  EXPECT_EQ(service->Release(-1), held - 1) << "one reference left: nothing unloads";
  EXPECT_TRUE(Registered(name));

  service->AddRef(1);
  EXPECT_EQ(service->Release(-100), 0) << "clamped at 0";
  EXPECT_FALSE(Registered(name)) << "the last release has the factory forget it";

  IZtPlugin* again = CFactory::Instance()->GetPlugin(name);
  ASSERT_NE(again, nullptr) << "a later request makes a new instance";
  EXPECT_EQ(again->RefCnt(), 2);
  again->Release(-1);
}

INSTANTIATE_TEST_SUITE_P(Services, ServicePluginFrameTest, ::testing::ValuesIn(kServices));

}  // namespace
