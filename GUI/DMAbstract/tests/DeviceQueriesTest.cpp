// DeviceQueriesTest.cpp: the facade's list texts and description-URL derivations, its answers
// without a system manager, and the device-registry client while no system manager is bound.
#include "DMAbstract.h"
#include "DMDeviceRegistry.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceQueriesTest, ListTextsEscapeTheSeparatorAndDropEmptyParts) {
  CDMAbstract* dm = CDMAbstract::Instance();
  ASSERT_NE(dm, nullptr);
  const struct {
    QStringList list;
    QString text;
  } kJoins[] = {{{QStringLiteral("a/b"), QStringLiteral("c")}, QStringLiteral("a&slash;b/c")},
                {{}, QString()},
                {{QStringLiteral("x")}, QStringLiteral("x")},
                {{QStringLiteral("//")}, QStringLiteral("&slash;&slash;")}};
  for (const auto& c : kJoins) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(dm->ConvertStringListToString(c.list), c.text);
    EXPECT_EQ(dm->ConvertStringToStringList(c.text), c.list);
  }
  const struct {
    QString text;
    QStringList list;
  } kSplits[] = {{QStringLiteral("/x//y/"), {QStringLiteral("x"), QStringLiteral("y")}},
                 {QString(), {}},
                 {QStringLiteral("/"), {}},
                 {QStringLiteral("A&SLASH;b"), {QStringLiteral("A&SLASH;b")}}};
  for (const auto& c : kSplits) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(dm->ConvertStringToStringList(c.text), c.list);
  }
}

TEST(DeviceQueriesTest, TheBaseIsTheUrlUpToItsLastSlashAndTheAddressItsHostAlone) {
  const struct {
    const char* url;
    const char* base;
    const char* host;
  } kCases[] = {
      {"http://10.1.2.3:49152/desc/root.xml", "http://10.1.2.3:49152/desc/", "10.1.2.3"},
      {"http://10.1.2.3/desc/root.xml", "http://10.1.2.3/desc/", "10.1.2.3"},  // no port
      {"http://10.1.2.3:49152", "http://", "10.1.2.3"},                        // no path
      {"http://10.1.2.3", "http://", "10.1.2.3"},
      {"10.1.2.3:80/d.xml", "10.1.2.3:80/", "10.1.2.3"},  // no "//"
      {"host", "", "host"},
      {"", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(CDMAbstract::DescriptionUrlBase(QLatin1String(c.url)), QLatin1String(c.base));
    EXPECT_EQ(CDMAbstract::DescriptionUrlHost(QLatin1String(c.url)), QLatin1String(c.host));
  }
}

class DeviceQueriesLocalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
    m_dm = CDMAbstract::Instance();
    ASSERT_NE(m_dm, nullptr);
    ASSERT_FALSE(m_dm->DMIsAvailable());
  }
  CDMAbstract* m_dm = nullptr;
};

TEST_F(DeviceQueriesLocalTest, WithoutTheSystemManagerTheRegistryOperationsGiveTheirFixedAnswers) {
  EXPECT_TRUE(m_dm->DeleteDevice(QStringLiteral("uuid:any")));
  ZtStringMap map{{QStringLiteral("k"), QStringLiteral("v")}};
  EXPECT_EQ(m_dm->GetSysCfgAttrFilter(QStringLiteral(".*"), &map), -1);
  EXPECT_EQ(map.size(), 1);
  EXPECT_FALSE(m_dm->GetDeviceServices(QString(), &map));
  // Without a local logon the list stays as the caller gave it.
  QStringList ids{QStringLiteral("kept")};
  EXPECT_FALSE(m_dm->GetDeviceServiceIds(QStringLiteral("uuid:any"), &ids));
  EXPECT_EQ(ids, QStringList{QStringLiteral("kept")});
  QString value = QStringLiteral("untouched");
  EXPECT_FALSE(m_dm->GetSYSCfg(QStringLiteral("SYS_CFG_PermSeq"), &value));
  EXPECT_EQ(value, QStringLiteral("untouched"));
  EXPECT_FALSE(m_dm->GetDevicesSync(QStringList{QStringLiteral("uuid:any")}));
  EXPECT_FALSE(m_dm->GetDevicesAsync(nullptr, true, true, false, 0));
  EXPECT_EQ(m_dm->GetPermSeqNumberFromSM(), 0U);
  RK_UINT32 state = 7;
  EXPECT_FALSE(m_dm->GetKeyRegWinState(&state));
  EXPECT_EQ(state, 7U);
}

TEST_F(DeviceQueriesLocalTest, AnUnboundClientSendsNothingAndItsReadsFail) {
  // No system manager was recorded: the client does not bind.
  m_dm->SetDmUDN(QString());
  CDMDeviceRegistry client;
  ZtStringMap map{{QStringLiteral("k"), QStringLiteral("v")}};
  EXPECT_FALSE(client.GetDeviceAttributes(QStringLiteral("uuid:any"), &map));
  EXPECT_FALSE(client.GetDeviceServiceInfo(QStringLiteral("uuid:any"), &map));
  EXPECT_EQ(client.GetSysCfgAttrFilter(QStringLiteral(".*"), &map), -1);
  EXPECT_EQ(map.size(), 1);
  EXPECT_FALSE(client.DeleteDevice(QStringLiteral("uuid:any")));
  EXPECT_FALSE(client.GetDevicesSync(0, QStringList{QStringLiteral("uuid:any")}));
  DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE state = DM_DEVICE_REGISTRY_SERVICE::DM_US_INVALID;
  client.GetDeviceState(QStringLiteral("uuid:any"), &state);
  EXPECT_EQ(state, DM_DEVICE_REGISTRY_SERVICE::DM_US_INVALID);
  QList<CRkDstTransition*> transitions;
  client.GetDstTransitionSync("2026-01-01T00:00:00", "2026-12-31T00:00:00", &transitions);
  EXPECT_TRUE(transitions.isEmpty());
  EXPECT_EQ(client.DstTransitionSyncThrowCount(), 0);
  client.Unsubscribe();
  EXPECT_TRUE(client.SubscriptionId().isEmpty());
  EXPECT_FALSE(client.IsBound());
}

TEST_F(DeviceQueriesLocalTest, TheSinkAnswersItsInterfacesWithoutCounting) {
  CDMDeviceRegistry client;
  void* out = nullptr;
  EXPECT_EQ(client.QueryInterface(IDmDeviceRegistryServiceAsync::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IDmDeviceRegistryServiceAsync*>(&client));
  EXPECT_EQ(client.QueryInterface(IControlAsync::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IControlAsync*>(&client));
  EXPECT_EQ(client.QueryInterface(IEvent::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IEvent*>(&client));
  EXPECT_EQ(client.QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(client.QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(client.QueryInterface(IControlAsync::Guid(), nullptr), -9);
  out = &client;
  EXPECT_EQ(client.QueryInterface(CRkGuid("01234567-89AB-CDEF-0123-456789ABCDEF"), &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(client.AddRef(1), 0);
  EXPECT_EQ(client.Release(-1), 0);
}

}  // namespace
