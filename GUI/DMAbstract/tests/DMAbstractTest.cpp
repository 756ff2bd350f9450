// DMAbstractTest.cpp: the device manager plug-in as the factory hands it out, and its facade's
// choice between system manager and local store.
#include "DMAbstract.h"
#include "DMLite.h"
#include "Fixtures/DMCaller.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

QStringList Texts(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* t : texts) list << QLatin1String(t);
  return list;
}

class DMAbstractPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_DM_CATALOGUE)));
  }
  void TearDown() override {
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
  }
};

TEST_F(DMAbstractPluginTest, EveryRequestGivesTheOneFacadeAndTheLastReleaseUnloadsAfterReturning) {
  CFactory* f = CFactory::Instance();
  IZtPlugin* a = f->GetPlugin("DMAbstract");
  ASSERT_NE(a, nullptr);
  IZtPlugin* b = nullptr;
  EXPECT_EQ(f->CreatePluginByName("DMAbstract", &b), 1);
  IZtPlugin* c = a->Clone(nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(a->GetPluginName(), QStringLiteral("DMAbstract"));
  EXPECT_TRUE(a->GetPluginType().isEmpty());
  EXPECT_TRUE(a->GetPluginSubType().isEmpty());
  EXPECT_EQ(a->RefCnt(), 4);  // the factory's, GetPlugin's, CreatePluginByName's and Clone's
  EXPECT_TRUE(GuiTestHost::IsMapped("libDeviceDirectory.so"));
  EXPECT_EQ(a->Release(-1), 3);
  EXPECT_EQ(a->Release(-1), 2);
  EXPECT_EQ(a->Release(-1), 1);
  EXPECT_EQ(a->Release(-5), 0) << "a negative sum is stored as 0";
  // The code of the last release ran in the library: it goes only after that call returned.
  EXPECT_TRUE(GuiTestHost::IsMapped("libDeviceDirectory.so"));
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(GuiTestHost::IsMapped("libDeviceDirectory.so"));
  // A later request makes a new facade.
  IZtPlugin* again = f->GetPlugin("DMAbstract");
  ASSERT_NE(again, nullptr);
  again->Release(-1);
}

TEST_F(DMAbstractPluginTest, ASecondPluginReachesTheFacadeThroughTheSlotHeader) {
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMIFAVAILABLE);
  auto* caller = static_cast<IDMCaller*>(CFactory::Instance()->GetPlugin("DMCaller"));
  ASSERT_NE(caller, nullptr);
  EXPECT_EQ(caller->Run(), Texts({"false", "true", "uuid:sm", "uuid:log", "http://log/", "true", "false",
                                  "true", "7", "9", "true", "false", "untouched", "false", "-1", "0"}));
  caller->Release(-1);
}

TEST(DMAbstractTest, TheSystemManagerIsUsedOnlyWhenAllowedAndHeard) {
  CDMAbstract* dm = CDMAbstract::Instance();
  CDataStore* store = CDataStore::Instance();
  const struct {
    int mode;
    const char* udn;
    bool available;
  } kCases[] = {
      {0, "uuid:sm", false}, {1, "", false}, {2, "", false}, {1, "uuid:sm", true}, {2, "uuid:sm", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mode);
    SCOPED_TRACE(c.udn);
    store->m_nDMMode.store(c.mode);
    dm->SetDmUDN(QLatin1String(c.udn));
    EXPECT_EQ(dm->DMIsAvailable(), c.available);
  }
  // Read again on every call: the mode going to 0 takes effect at once.
  store->m_nDMMode.store(0);
  EXPECT_FALSE(dm->DMIsAvailable());
  store->m_nDMMode.store(2);
  EXPECT_TRUE(dm->DMIsAvailable());
  EXPECT_FALSE(dm->HasDeviceRegistryClient());
  dm->SubscribeToDM();
  EXPECT_TRUE(dm->HasDeviceRegistryClient()) << "made on first use";
  dm->Stop();
  EXPECT_FALSE(dm->HasDeviceRegistryClient());
  dm->Stop();  // twice: nothing left to delete
  dm->SetSysLogUDN(QStringLiteral("uuid:log"));
  EXPECT_TRUE(dm->SysLogIsAvailable());
  dm->SetSysLogUDN(QString());
  EXPECT_FALSE(dm->SysLogIsAvailable());
  store->m_nDMMode.store(0);
}

}  // namespace
