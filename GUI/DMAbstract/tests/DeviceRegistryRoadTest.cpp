// DeviceRegistryRoadTest.cpp: the facade against the simulated installation's system manager on
// loopback: device lists into the online list, change events through the state-change thread, and
// attributes, system configuration, keys and time at the registry.
#include "ControlPtPlugin.h"
#include "DMAbstract.h"
#include "DMDeviceRegistry.h"
#include "DMLite.h"
#include "DeviceDiscovery.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/DmUserAndRoleServiceAgent.h"
#include "System/DmdPswd.h"
#include "System/DmdUser.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/Factory.h"
#include "System/RkTimeZone.h"
#include "System/UpnpDiscovery.h"
#include "System/Utility.h"
#include "ZtTesting/LibMap.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using GuiTestHost::WaitFor;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// One device of the description with its type: the root first, then its embedded devices.
using simtest::Described;
using simtest::DevicesOf;

// The kind the console makes for a device type (the shipped type table's classes).
QString KindOf(const std::string& type) {
  const struct {
    const char* prefix;
    const char* className;
  } kKinds[] = {{"urn:schemas-varno-com:device:Camera:", "COnlineCameraDeviceObj"},
                {"urn:schemas-varno-com:device:AlarmArray:", "COnlineAlarmArrayDeviceObj"},
                {"urn:schemas-varno-com:device:RelayArray:", "COnlineRelayArrayDeviceObj"},
                {"urn:schemas-varno-com:device:NetworkVideoRecorder:", "COnlineNVRDeviceObj"},
                {"urn:schemas-varno-com:device:Varno:", "COnlineDeviceObj"}};
  for (const auto& k : kKinds) {
    if (type.rfind(k.prefix, 0) == 0) return QLatin1String(k.className);
  }
  return QString();
}

// The administrator's login id at the system manager: the registry takes administrative actions
// only under a logged-in operator. Empty when the login failed.
std::string AdminLoginId(const simtest::SimInstallation& installation) {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
  if (plugin == nullptr) return std::string();
  std::string loginId;
  DeviceAgent* sm = nullptr;
  ServiceAgent* service = nullptr;
  CDmdUser* user = new CDmdUser();
  CDmdPswd* pswd = new CDmdPswd();
  try {
    sm = AsControlPoint(plugin)->GetDeviceAgent(installation.Sm().RootUdn().c_str(), 2U);
    service = sm != nullptr ? sm->GetServiceAgent("urn:schemas-varno-com:service:UserAndRole:1") : nullptr;
    void* view = nullptr;
    if (service != nullptr && service->QueryInterface(IDmUserAndRoleServiceAgent::Guid(), &view) >= 0 &&
        view != nullptr) {
      user->SetName(installation.AdminUser());
      const std::string password = installation.AdminPassword();
      pswd->SetType(1);
      pswd->SetData(password.data(), static_cast<unsigned int>(password.size()));
      int id = 0;
      static_cast<IDmUserAndRoleServiceAgent*>(view)->UserLoginSync(user, pswd, &id);
      if (id != 0) loginId = std::to_string(id);
    }
  } catch (const CRkException&) {
    loginId.clear();
  }
  user->Release(-1);
  pswd->Release(-1);
  if (service != nullptr) service->Release(-1);
  if (sm != nullptr) sm->Release(-1);
  plugin->Release(-1);
  return loginId;
}

COnlineDeviceObj* Find(const std::string& udn) { return CDataStore::Instance()->FindOnlineDevice(Q(udn)); }

// How many objects of the online list carry `udn`.
int Listed(const std::string& udn) {
  CDataStore* store = CDataStore::Instance();
  ZtOnlineListLocker lock(store->GetOnlineListMutex());
  int count = 0;
  CDataStore::OnlineIterator it(store->m_onlineDeviceList);
  for (COnlineDeviceObj* d = it.toFirst(); d != nullptr; d = ++it) count += d->GetUdn() == Q(udn) ? 1 : 0;
  return count;
}

// One installation, one control point and one facade for the whole suite: the facade and the
// online list are the process's own.
class DeviceRegistryRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    // A loopback of the suite's own where the machine gives one; the host's otherwise.
    zttest::EnterPrivateNetwork();
    // The loader reads its library map once, from the working directory it starts in.
    if (!zttest::EnsureLibMap()) {
      s_error = "no library map";
      return;
    }
    s_dir = new zttest::TempDir("dmregroad");
    char* was = ::getcwd(nullptr, 0);
    if (was != nullptr) s_cwd = was;
    std::free(was);  // NOLINT(cppcoreguidelines-no-malloc): getcwd's own allocation
    if (::chdir(s_dir->Path().c_str()) != 0) return;
    if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_DM_CATALOGUE))) return;
    if (!CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_DM_DEVICE_TYPES))) return;
    s_installation = new simtest::SimInstallation();
    simtest::SimInstallation::Options options;
    // The devices come up while the console finds the system manager and logs in.
    if (!s_installation->Launch(options)) {
      s_error = "installation: " + s_installation->Error();
      return;
    }
    // NOLINTBEGIN(concurrency-mt-unsafe): before the control point's threads
    ::setenv("VARNO_SM_NET_CONFIG", s_installation->NetConfig().c_str(), 1);
    ::setenv("VARNO_UPNP_NET_CONFIG", "127.0.0.1", 1);
    // NOLINTEND(concurrency-mt-unsafe)
    CUtility::SetRunningFlag();
    CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMONLY);
    s_discovery = new CDeviceDiscovery();
    s_discovery->Start();
    CDMAbstract* dm = CDMAbstract::Instance();
    if (!WaitFor([&] { return dm->GetDmUDN() == Q(s_installation->Sm().RootUdn()); }, 90)) {
      s_error = "discovery recorded no system manager";
      return;
    }
    // The client stamps the operator's login id on every call.
    const std::string loginId = AdminLoginId(*s_installation);
    if (loginId.empty()) {
      s_error = "the administrator could not log in";
      return;
    }
    CDataStore::Instance()->GetPreferences()->SetUserID(Q(loginId));
    if (!s_installation->AwaitDevices()) {
      s_error = "installation: " + s_installation->Error();
      return;
    }
    s_ready = true;
  }
  static void TearDownTestSuite() {
    CUtility::SetLoadingFlag();
    CDMAbstract* dm = CDMAbstract::Instance();
    if (dm != nullptr) dm->Stop();
    if (s_discovery != nullptr) {
      s_discovery->Stop();
      // The devices' end and the control point's are both mostly waiting for a last log delivery
      // to the system manager, which stays: they wait side by side, discovery no longer listening.
      if (s_installation != nullptr) s_installation->AskDevicesToEnd();
      IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
      if (cp != nullptr) {
        AsControlPoint(cp)->Stop();
        cp->Release(-1);
      }
      s_discovery->Release(-1);
      s_discovery = nullptr;
    }
    delete s_installation;
    s_installation = nullptr;
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
    if (!s_cwd.empty() && ::chdir(s_cwd.c_str()) != 0) s_cwd.clear();
    delete s_dir;
    s_dir = nullptr;
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_dm = CDMAbstract::Instance();
    ASSERT_TRUE(m_dm->DMIsAvailable());
  }
  std::vector<simtest::Device>& Devices() { return s_installation->Devices(); }
  // Every device of the installation and every embedded device.
  std::vector<Described> All() {
    std::vector<Described> all;
    for (const auto& d : Devices()) {
      for (const Described& e : DevicesOf(d)) all.push_back(e);
    }
    return all;
  }
  bool AllListed(DEVICE_STATES state) {
    for (const Described& d : All()) {
      COnlineDeviceObj* object = Find(d.udn);
      if (object == nullptr || object->GetState() != state) return false;
    }
    return true;
  }
  void EmptyTheOnlineList() {
    for (const Described& d : All()) CDataStore::Instance()->RemoveDeviceFromList(Q(d.udn));
    GuiTestHost::RunPostedEvents();
  }
  // The list as the registry has it once every device registered.
  void LoadTheList() {
    ASSERT_TRUE(WaitFor(
        [&] {
          m_dm->GetDevicesSync(nullptr, true, true, false, 0);
          return AllListed(ONLINE);
        },
        120));
  }

  static simtest::SimInstallation* s_installation;
  static CDeviceDiscovery* s_discovery;
  static zttest::TempDir* s_dir;
  static std::string s_cwd;
  static std::string s_error;
  static bool s_ready;
  CDMAbstract* m_dm = nullptr;
};

simtest::SimInstallation* DeviceRegistryRoadTest::s_installation = nullptr;
CDeviceDiscovery* DeviceRegistryRoadTest::s_discovery = nullptr;
zttest::TempDir* DeviceRegistryRoadTest::s_dir = nullptr;
std::string DeviceRegistryRoadTest::s_cwd;
std::string DeviceRegistryRoadTest::s_error;
bool DeviceRegistryRoadTest::s_ready = false;

TEST_F(DeviceRegistryRoadTest, TheAsyncAndSyncListsMakeAnObjectOfTheRightKindForEveryDeviceAndThenTheNumber) {
  const std::vector<Described> all = All();
  ASSERT_GT(all.size(), Devices().size()) << "the installation has embedded devices";
  // The registry knows every device once each has reported.
  LoadTheList();
  EmptyTheOnlineList();
  ASSERT_EQ(Find(all[0].udn), nullptr);

  m_dm->SetSMSeqNum(0);
  QMap<QString, int> types;
  ASSERT_TRUE(m_dm->GetDevicesAsync(&types, true, true, false, 0));
  EXPECT_TRUE(WaitFor([&] { return AllListed(ONLINE) && m_dm->GetSMSeqNum() != 0; }, 60));
  const RK_UINT32 number = m_dm->GetSMSeqNum();
  EXPECT_NE(number, 0U) << "the number is set once the list is complete";

  EmptyTheOnlineList();
  m_dm->SetSMSeqNum(0);
  ASSERT_TRUE(m_dm->GetDevicesSync(&types, true, true, false, 0));
  EXPECT_GE(m_dm->GetSMSeqNum(), number);
  for (const Described& d : all) {
    SCOPED_TRACE(d.udn + " " + d.type);
    COnlineDeviceObj* object = Find(d.udn);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetState(), ONLINE);
    EXPECT_EQ(object->GetClassName(), KindOf(d.type));
    EXPECT_EQ(object->GetExpiration(), QTime(0, 0, 0, 0));
  }
  // An embedded device names its root as parent.
  const simtest::Device& first = Devices()[0];
  const std::vector<Described> own = DevicesOf(first);
  ASSERT_GT(own.size(), 1U);
  EXPECT_EQ(Find(own[1].udn)->GetParentUdn(), Q(own[0].udn));

  // A type filter that matches nothing adds nothing and still completes.
  EmptyTheOnlineList();
  QMap<QString, int> none{{QStringLiteral("urn:nothing:device:None:1"), 0}};
  m_dm->SetSMSeqNum(0);
  ASSERT_TRUE(m_dm->GetDevicesSync(&none, true, true, false, 0));
  EXPECT_EQ(Find(all[0].udn), nullptr);
  EXPECT_NE(m_dm->GetSMSeqNum(), 0U);
  // The same pattern with "not match" asks for everything else.
  none[QStringLiteral("urn:nothing:device:None:1")] = 1;
  ASSERT_TRUE(m_dm->GetDevicesSync(&none, true, true, false, 0));
  EXPECT_TRUE(AllListed(ONLINE));
}

TEST_F(DeviceRegistryRoadTest, AStoppedDeviceGoesOfflineAndARestartedOneOnlineThroughTheStateChangeThread) {
  LoadTheList();
  CDMDeviceRegistry* client = m_dm->DeviceRegistryClient();
  // Events are taken once the saved list was loaded; discovery subscribed when it heard the system
  // manager, the complete list started the thread.
  m_dm->SetDevicesLoadedFlag(true);
  m_dm->SubscribeToDM();
  ASSERT_TRUE(WaitFor([&] { return !client->SubscriptionId().isEmpty(); }, 30));
  EXPECT_TRUE(client->HasStateChangeThread());

  const std::size_t index = Devices().size() - 1;
  const std::vector<Described> stopped = DevicesOf(Devices()[index]);
  s_installation->StopDevice(index);
  const auto all = [&](DEVICE_STATES state) {
    for (const Described& d : stopped) {
      COnlineDeviceObj* object = Find(d.udn);
      if (object == nullptr || object->GetState() != state) return false;
    }
    return true;
  };
  EXPECT_TRUE(WaitFor([&] { return all(OFFLINE); }, 120)) << "the stopped device and its embedded devices";
  EXPECT_EQ(Find(DevicesOf(Devices()[0])[0].udn)->GetState(), ONLINE) << "the others stay";

  ASSERT_TRUE(s_installation->RestartDevice(index)) << s_installation->Error();
  EXPECT_TRUE(WaitFor([&] { return all(ONLINE); }, 120));
  EXPECT_EQ(client->QueuedEventCount(), 0) << "each record is applied and released";
}

TEST_F(DeviceRegistryRoadTest,
       TheSystemManagersAliveWhileTheLoginHoldsResetsTheCountAndKeepsTheSubscription) {
  CDMDeviceRegistry* client = m_dm->DeviceRegistryClient();
  m_dm->SubscribeToDM();
  ASSERT_TRUE(WaitFor([&] { return !client->SubscriptionId().isEmpty(); }, 30));
  const QString sid = client->SubscriptionId();
  const QString loginId = CDataStore::Instance()->GetPreferences()->GetUserID();
  int userId = 0;
  ASSERT_TRUE(m_dm->GetUserIdFromLoginId(loginId, &userId)) << "the operator's login is known";
  client->SetSubscriptionRetryNum(2);

  UpnpDiscovery alive;
  alive.Create();
  alive.SetADType(UPNP::AD_DEVICE);
  alive.SetNamespace("urn:schemas-varno-com");
  alive.SetType("SystemManagerDevice");
  alive.SetVersion("1");
  alive.SetDeviceUDN(s_installation->Sm().RootUdn().c_str());
  alive.SetLocation(s_installation->SmDescriptionUrl().c_str());
  alive.SetExpiration(1800);
  s_discovery->OnAlive(alive);
  EXPECT_EQ(client->SubscriptionRetryNum(), 0);
  // The path of a login no longer known unsubscribes first and so gets a new subscription id.
  EXPECT_EQ(client->SubscriptionId(), sid);
  EXPECT_EQ(CDataStore::Instance()->GetPreferences()->GetUserID(), loginId);
  EXPECT_TRUE(s_discovery->DeviceMap().isEmpty());
}

TEST_F(DeviceRegistryRoadTest, ASavedListReadBeforeTheRegistrysListIsTakenOverByItOneObjectPerDevice) {
  LoadTheList();
  m_dm->SetSMSeqNum(0);
  ASSERT_TRUE(m_dm->GetDevicesSync(nullptr, true, true, false, 0));
  const RK_UINT32 registryNumber = m_dm->GetSMSeqNum();
  ASSERT_NE(registryNumber, 0U);
  // No change event may set the number meanwhile: the installation is still settling, and an event
  // arriving once the saved list counts as loaded takes the number it carries.
  m_dm->UnsubscribeToDM();
  // The saved list holds every device, one of them with a description URL the registry does not
  // have, under a sequence number the registry has not reached.
  const std::string udn = DevicesOf(Devices()[0])[0].udn;
  const QString url = Find(udn)->GetAttribute(QStringLiteral("SYS_UpnpDevDescUrl"));
  ASSERT_FALSE(url.isEmpty());
  Find(udn)->AddAttribute(QStringLiteral("SYS_UpnpDevDescUrl"),
                          QStringLiteral("http://stale.invalid/Device.xml"));
  CDataStore::Instance()->GetPreferences()->SetUserName(QStringLiteral("road"));
  ASSERT_TRUE(::mkdir("Packages", 0700) == 0 || errno == EEXIST);
  ASSERT_TRUE(::mkdir("Packages/UserConfigs", 0700) == 0 || errno == EEXIST);
  const RK_UINT32 savedNumber = registryNumber + 100000;
  m_dm->SetSMSeqNum(savedNumber);
  m_dm->SetSMPermSeqNum(m_dm->GetPermSeqNumberFromSM());
  CDMLite* lite = m_dm->GetDMLite();
  lite->SetDevicesLoadedFlag(true);
  lite->SaveDevicesOnlineToFile();
  lite->SetDevicesLoadedFlag(false);
  EmptyTheOnlineList();

  // The saved list first: with the system manager every record is added as it is.
  lite->LoadDevicesOnline();
  // The thread's events are delivered only after it has been joined: the race checker cannot see
  // Qt's hand-over of a posted event.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!lite->GetDevicesLoadedFlag() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(lite->GetDevicesLoadedFlag()) << "the load did not end";
  lite->Stop();
  GuiTestHost::RunPostedEvents();
  ASSERT_EQ(m_dm->GetSMSeqNum(), savedNumber) << "the saved list was loaded whole";
  for (const Described& d : All()) ASSERT_EQ(Listed(d.udn), 1) << d.udn;
  EXPECT_EQ(Find(udn)->GetAttribute(QStringLiteral("SYS_UpnpDevDescUrl")),
            QStringLiteral("http://stale.invalid/Device.xml"));

  // Then the registry's: it finds each loaded object and brings it up to date.
  m_dm->SetSMSeqNum(0);
  ASSERT_TRUE(m_dm->GetDevicesSync(nullptr, true, true, false, 0));
  for (const Described& d : All()) {
    SCOPED_TRACE(d.udn);
    EXPECT_EQ(Listed(d.udn), 1);
    ASSERT_NE(Find(d.udn), nullptr);
    EXPECT_EQ(Find(d.udn)->GetState(), ONLINE);
  }
  EXPECT_EQ(Find(udn)->GetAttribute(QStringLiteral("SYS_UpnpDevDescUrl")), url);
  EXPECT_GE(m_dm->GetSMSeqNum(), registryNumber);
  EXPECT_LT(m_dm->GetSMSeqNum(), savedNumber);
}

// The console's load at start, for a user without a saved list: the devices that came up before it
// subscribed send no change event, so they come from the registry's list, and the complete list
// starts the state-change thread from the registry's number.
TEST_F(DeviceRegistryRoadTest, TheConsolesLoadWithoutASavedListTakesInTheRegistrysDevices) {
  LoadTheList();
  // No change event brings a device back meanwhile: the installation is still settling.
  m_dm->UnsubscribeToDM();
  EmptyTheOnlineList();
  ASSERT_EQ(Find(All()[0].udn), nullptr);
  CDMDeviceRegistry* client = m_dm->DeviceRegistryClient();
  CDataStore::Instance()->GetPreferences()->SetUserName(QStringLiteral("first"));
  m_dm->SetSMSeqNum(0);
  CDMLite* lite = m_dm->GetDMLite();
  lite->SetDevicesLoadedFlag(false);

  m_dm->LoadDevices();
  // Polled without serving events until the thread has been joined: the race checker cannot see
  // Qt's hand-over of a posted event.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(AllListed(ONLINE) && m_dm->GetSMSeqNum() != 0) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(AllListed(ONLINE)) << "the registry's devices did not come";
  EXPECT_NE(m_dm->GetSMSeqNum(), 0U) << "the registry's number, for the change events to go on from";
  EXPECT_TRUE(client->HasStateChangeThread());
  EXPECT_TRUE(lite->GetDevicesLoadedFlag());
  lite->Stop();
  GuiTestHost::RunPostedEvents();
  for (const Described& d : All()) EXPECT_EQ(Listed(d.udn), 1) << d.udn;
}

TEST_F(DeviceRegistryRoadTest, AttributesAndServicesAreReadAndSetAtTheRegistry) {
  LoadTheList();
  const std::string udn = DevicesOf(Devices()[0])[0].udn;
  const QString device = Q(udn);

  ZtStringMap attributes{{QStringLiteral("kept"), QStringLiteral("by the caller")}};
  ASSERT_TRUE(m_dm->GetDeviceAttributes(device, &attributes));
  EXPECT_EQ(attributes.value(QStringLiteral("kept")), QStringLiteral("by the caller"));
  EXPECT_EQ(attributes.value(QStringLiteral("SYS_UpnpDevDescUrl")), Q(Devices()[0].descriptionUrl));

  // Values travel as UTF-8 both ways; the local object follows the registry.
  const QString value = QStringLiteral("Halle S\u00fcd \u2013 3");
  ASSERT_TRUE(m_dm->SetDeviceAttributeValue(device, QStringLiteral("TestNote"), value));
  QString read;
  EXPECT_TRUE(m_dm->GetDeviceAttributeValue(device, QStringLiteral("TestNote"), &read));
  EXPECT_EQ(read, value);
  EXPECT_EQ(Find(udn)->GetAttributes().value(QStringLiteral("TestNote")), value);
  // A missing attribute reads as found and empty; "friendlyName" falls back to the registry's own.
  read = QStringLiteral("x");
  EXPECT_TRUE(m_dm->GetDeviceAttributeValue(device, QStringLiteral("NoSuchAttribute"), &read));
  EXPECT_TRUE(read.isEmpty());
  const QString friendly = attributes.value(QStringLiteral("SYS_UpnpFriendlyName"));
  if (!attributes.contains(QStringLiteral("friendlyName")) && !friendly.isEmpty()) {
    EXPECT_TRUE(m_dm->GetDeviceAttributeValue(device, QStringLiteral("friendlyName"), &read));
    EXPECT_EQ(read, friendly);
  }
  m_dm->DeleteDeviceAttribute(device, QStringLiteral("TestNote"));
  EXPECT_TRUE(WaitFor(
      [&] {
        ZtStringMap now;
        return m_dm->GetDeviceAttributes(device, &now) && !now.contains(QStringLiteral("TestNote"));
      },
      30));

  // Online services only, type to id; the id list is replaced.
  ZtStringMap services;
  ASSERT_TRUE(m_dm->GetDeviceServices(device, &services));
  EXPECT_FALSE(services.isEmpty());
  QStringList ids{QStringLiteral("replaced")};
  EXPECT_TRUE(m_dm->GetDeviceServiceIds(device, &ids));
  EXPECT_EQ(ids, services.values());

  // Addresses come from the description URL.
  QString base;
  QString ip;
  m_dm->GetDeviceBaseURLValue(device, device, &base);
  m_dm->GetDeviceIPValue(device, &ip);
  const std::string url = Devices()[0].descriptionUrl;
  EXPECT_EQ(base, Q(url.substr(0, url.rfind('/') + 1)));
  EXPECT_EQ(ip, QStringLiteral("127.0.0.1"));
  EXPECT_TRUE(m_dm->IsDeviceOnline(device));
}

TEST_F(DeviceRegistryRoadTest, SystemConfigurationKeysTheKeyWindowAndTimeAreReadAndSet) {
  // An empty value is sent as empty text; values are UTF-8.
  ASSERT_TRUE(m_dm->SetSYSCfg(QStringLiteral("SYS_CFG_RoadA"), QStringLiteral("\u00e4rger")));
  ASSERT_TRUE(m_dm->SetSYSCfg(QStringLiteral("SYS_CFG_RoadB"), QString()));
  ASSERT_TRUE(m_dm->SetSYSCfg(QStringLiteral("SYS_CFG_PermSeq"), QStringLiteral("17")));
  {
    // A writer the system manager does not know is refused, and the caller hears of it.
    CPreferences* prefs = CDataStore::Instance()->GetPreferences();
    const QString login = prefs->GetUserID();
    prefs->SetUserID(QStringLiteral("no-such-login"));
    EXPECT_FALSE(m_dm->SetSYSCfg(QStringLiteral("SYS_CFG_RoadA"), QStringLiteral("refused")));
    prefs->SetUserID(login);
  }
  QString value;
  EXPECT_TRUE(m_dm->GetSYSCfg(QStringLiteral("SYS_CFG_RoadA"), &value));
  EXPECT_EQ(value, QStringLiteral("\u00e4rger"));
  EXPECT_EQ(m_dm->GetPermSeqNumberFromSM(), 17U);
  ZtStringMap keys{{QStringLiteral("kept"), QStringLiteral("1")}};
  EXPECT_EQ(m_dm->GetSysCfgAttrFilter(QStringLiteral("^SYS_CFG_Road"), &keys), 1);
  EXPECT_EQ(keys.value(QStringLiteral("SYS_CFG_RoadA")), QStringLiteral("\u00e4rger"));
  EXPECT_TRUE(keys.contains(QStringLiteral("SYS_CFG_RoadB")));
  EXPECT_FALSE(keys.contains(QStringLiteral("SYS_CFG_PermSeq")));
  EXPECT_TRUE(keys.contains(QStringLiteral("kept")));

  // The key-registration window, closed and opened again.
  RK_UINT32 state = 7;
  ASSERT_TRUE(m_dm->SetKeyRegWinState(0));
  ASSERT_TRUE(m_dm->GetKeyRegWinState(&state));
  EXPECT_EQ(state, 0U);
  ASSERT_TRUE(m_dm->SetKeyRegWinState(1));
  ASSERT_TRUE(m_dm->GetKeyRegWinState(&state));
  EXPECT_EQ(state, 1U);

  // Devices registered with the window open are accepted; accepting one again keeps it so.
  const QString device = Q(Devices()[0].udn);
  QMap<QString, bool> accept{{device, true}};
  EXPECT_TRUE(m_dm->SetKeyAcceptState(&accept));
  ZtStringMap unregistered;
  EXPECT_TRUE(m_dm->GetUnRegisteredDevices(&unregistered));
  EXPECT_FALSE(unregistered.contains(device));

  // Time zones and transitions carry one reference each for the caller.
  ZtPtrList<CRkTimeZone> zones;
  EXPECT_TRUE(m_dm->GetTimeZonesSync(&zones));
  EXPECT_FALSE(zones.isEmpty());
  for (int i = 0; i < zones.count(); ++i) zones.at(i)->Release(-1);
  RK_UINT32 offset = 12345;
  EXPECT_TRUE(m_dm->GetDstOffsetSync(Devices()[0].udn, static_cast<RK_UINT32>(std::time(nullptr)), &offset));
  EXPECT_NE(offset, 12345U);
  QList<CRkDstTransition*> transitions;
  EXPECT_TRUE(m_dm->GetDstTransitionSync("2026-01-01T00:00:00", "2028-01-01T00:00:00", &transitions));
  CDMDeviceRegistry* client = m_dm->DeviceRegistryClient();
  EXPECT_EQ(client->DstTransitionSyncThrowCount(), 0);
  const int count = static_cast<int>(transitions.size());
  // A time that does not parse sends nothing: the list stays as it was.
  EXPECT_TRUE(m_dm->GetDstTransitionSync("not a time", "2028-01-01T00:00:00", &transitions));
  EXPECT_EQ(transitions.size(), count);
  for (CRkDstTransition* t : transitions) t->Release(-1);
}

}  // namespace
