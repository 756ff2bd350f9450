// DiscoveryTest.cpp: advertisements into the discovery map, and the system services into the
// facade and onto the message stack.
#include "DMAbstract.h"
#include "DMDeviceRegistry.h"
#include "DeviceDiscovery.h"
#include "DeviceExpiry.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/MsgStack.h"
#include "System/UpnpDiscovery.h"
#include "System/Utility.h"

#include <gtest/gtest.h>

namespace {

// Notes the system-device events, as "type:online".
class Receiver : public QObject {
 public:
  QStringList got;
  bool event(QEvent* e) override {
    if (e->type() != static_cast<QEvent::Type>(ZtGuiEvent::kSystemDeviceChanged)) return QObject::event(e);
    auto* changed = static_cast<CSystemDeviceChanged*>(e);
    got << QStringLiteral("%1:%2").arg(changed->m_type).arg(changed->m_bOnline);
    return true;
  }
};

class DiscoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    m_discovery = new CDeviceDiscovery();
  }
  void TearDown() override {
    if (m_discovery != nullptr) m_discovery->Release(-1);
    CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
    CDMAbstract::Instance()->SetDmUDN(QString());
  }
  // An advertisement: kind, type, UDN, location and max-age.
  struct Notice {
    UPNP::_AD_TYPE kind;
    const char* type;
    const char* udn;
  };
  void Fill(UpnpDiscovery& d, const Notice& n) {
    d.Create();
    d.SetADType(n.kind);
    d.SetNamespace("urn:schemas-varno-com");
    if (n.kind == UPNP::AD_DEVICE || n.kind == UPNP::AD_SERVICE) d.SetType(n.type);
    d.SetVersion("1");
    d.SetDeviceUDN(n.udn);
    d.SetLocation("http://10.1.0.2:49152/description.xml");
    d.SetExpiration(1800);
  }
  void Alive(const Notice& n) {
    UpnpDiscovery d;
    Fill(d, n);
    m_discovery->OnAlive(d);
  }
  void ByeBye(const Notice& n) {
    UpnpDiscovery d;
    Fill(d, n);
    m_discovery->OnByeBye(d);
  }
  void Search(const Notice& n) {
    UpnpDiscovery d;
    Fill(d, n);
    m_discovery->OnSearchResponse(d);
  }
  CDeviceDiscovery* m_discovery = nullptr;
};

TEST_F(DiscoveryTest, WithoutTheSystemManagerDeviceNoticesAreRecordedAndTheLatestWins) {
  const QTime before = QTime::currentTime();
  Alive({UPNP::AD_DEVICE, "Camera", "uuid:cam"});
  Alive({UPNP::AD_DEVICE, "SystemManagerLocatorDevice", "uuid:loc"});
  Alive({UPNP::AD_DEVICE, "Camera", ""});
  Alive({UPNP::AD_SERVICE, "StreamControl", "uuid:svc"});
  Alive({UPNP::AD_NONE, "", "uuid:root"});
  mapDeviceMap map = m_discovery->DeviceMap();
  ASSERT_EQ(map.keys(), QStringList({QStringLiteral("uuid:cam")}));
  const DeviceProperties cam = map.value(QStringLiteral("uuid:cam"));
  EXPECT_EQ(cam.deviceType, QStringLiteral("Camera"));
  EXPECT_EQ(cam.deviceLocation, QStringLiteral("http://10.1.0.2:49152/description.xml"));
  EXPECT_TRUE(cam.deviceOnline);
  // On the clock face: half an hour before midnight the expiration lies after it.
  const int ahead = ZtExpiry::Distance(before, cam.deviceExpiration) / 1000;
  EXPECT_GE(ahead, 1800 - 1);
  EXPECT_LE(ahead, 1800 + 5);

  ByeBye({UPNP::AD_DEVICE, "Camera", "uuid:cam"});
  ByeBye({UPNP::AD_DEVICE, "Camera", ""});  // an empty UDN is recorded on a bye-bye
  map = m_discovery->DeviceMap();
  EXPECT_EQ(map.size(), 2);
  EXPECT_FALSE(map.value(QStringLiteral("uuid:cam")).deviceOnline);
  EXPECT_TRUE(map.contains(QString()));

  // While the console closes, alive notices are ignored.
  CUtility::SetClosingFlag();
  Alive({UPNP::AD_DEVICE, "Camera", "uuid:late"});
  EXPECT_FALSE(m_discovery->DeviceMap().contains(QStringLiteral("uuid:late")));
  m_discovery->Stop();
  EXPECT_TRUE(m_discovery->DeviceMap().isEmpty());
}

TEST_F(DiscoveryTest, WithTheSystemManagerOnlySearchResponsesAreRecorded) {
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMIFAVAILABLE);
  CDMAbstract::Instance()->SetDmUDN(QStringLiteral("uuid:sm"));
  ASSERT_TRUE(CDMAbstract::Instance()->DMIsAvailable());
  Alive({UPNP::AD_DEVICE, "Camera", "uuid:cam"});
  // A system manager other than the one recorded is not acted on.
  Alive({UPNP::AD_DEVICE, "SystemManagerDevice", "uuid:other-sm"});
  ByeBye({UPNP::AD_DEVICE, "Camera", "uuid:cam"});
  EXPECT_TRUE(m_discovery->DeviceMap().isEmpty());
  EXPECT_EQ(CDMAbstract::Instance()->GetDmUDN(), QStringLiteral("uuid:sm"));
  Search({UPNP::AD_DEVICE, "Camera", "uuid:found"});
  EXPECT_EQ(m_discovery->DeviceMap().keys(), QStringList({QStringLiteral("uuid:found")}));
}

TEST_F(DiscoveryTest, TheRecordedSystemManagersAliveResetsTheResubscriptionCount) {
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMIFAVAILABLE);
  CDMAbstract* dm = CDMAbstract::Instance();
  dm->SetDmUDN(QStringLiteral("uuid:sm"));
  ASSERT_TRUE(dm->DMIsAvailable());
  CDMDeviceRegistry* registry = dm->DeviceRegistryClient();
  registry->SetSubscriptionRetryNum(2);
  Alive({UPNP::AD_DEVICE, "SystemManagerDevice", "uuid:other-sm"});
  EXPECT_EQ(registry->SubscriptionRetryNum(), 2) << "another system manager";
  // Nothing answers for it here: the login is not known, the path that logs in again runs.
  Alive({UPNP::AD_DEVICE, "SystemManagerDevice", "uuid:sm"});
  EXPECT_EQ(registry->SubscriptionRetryNum(), 0);
}

TEST_F(DiscoveryTest, SystemServicesReachTheFacadeAndTheMessageStack) {
  Receiver receiver;
  CMsgStack::Instance()->Register(&receiver, ZtGuiEvent::kSystemDeviceChanged);
  CDMAbstract* dm = CDMAbstract::Instance();
  m_discovery->OnDmAlive("uuid:sm", "http://sm/");
  EXPECT_EQ(dm->GetDmUDN(), QStringLiteral("uuid:sm"));
  EXPECT_FALSE(m_discovery->ReLoginFlag());
  m_discovery->OnDmByeBye();
  EXPECT_TRUE(dm->GetDmUDN().isEmpty());
  EXPECT_TRUE(m_discovery->ReLoginFlag()) << "a login again when it returns";
  m_discovery->OnDmAlive("uuid:sm", "http://sm/");
  EXPECT_FALSE(m_discovery->ReLoginFlag());
  m_discovery->OnArbiterAlive("uuid:ea", "http://ea/");
  m_discovery->OnSystemLogAlive("uuid:log", "http://log/");
  m_discovery->OnScriptManagerAlive("uuid:script", "http://script/");
  EXPECT_EQ(dm->GetEventArbiterUDN(), QStringLiteral("uuid:ea"));
  EXPECT_EQ(dm->GetSysLogLocation(), QStringLiteral("http://log/"));
  EXPECT_EQ(dm->GetScriptManagerLocation(), QStringLiteral("http://script/"));
  m_discovery->OnArbiterByeBye();
  m_discovery->OnSystemLogByeBye();
  m_discovery->OnScriptManagerByeBye();
  EXPECT_FALSE(dm->EventArbiterIsAvailable());
  EXPECT_FALSE(dm->SysLogIsAvailable());
  EXPECT_FALSE(dm->ScriptManagerIsAvailable());
  EXPECT_TRUE(receiver.got.isEmpty()) << "posted, never delivered on the caller's thread";
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(receiver.got, QStringList({QStringLiteral("0:1"), QStringLiteral("0:0"), QStringLiteral("0:1"),
                                       QStringLiteral("2:1"), QStringLiteral("3:1"), QStringLiteral("1:1"),
                                       QStringLiteral("2:0"), QStringLiteral("3:0"), QStringLiteral("1:0")}));
  m_discovery->OnTimeZoneUpdate(0x12345, 7);
  EXPECT_EQ(CDataStore::Instance()->m_nGmtOffset.load(), 0x2345);
  m_discovery->OnTimeZoneUpdate(-60, 0);
  EXPECT_EQ(CDataStore::Instance()->m_nGmtOffset.load(), -60);
  CMsgStack::Instance()->Unregister(&receiver);
  void* out = nullptr;
  EXPECT_EQ(m_discovery->QueryInterface(12345, &out), 1);
  EXPECT_EQ(out, static_cast<IDiscovery*>(m_discovery));
}

}  // namespace
