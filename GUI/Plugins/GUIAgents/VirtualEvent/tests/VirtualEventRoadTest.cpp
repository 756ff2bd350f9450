// VirtualEventRoadTest.cpp: the virtual-event agent on the simulated installation's event arbiter:
// adding, reading, modifying and deleting virtual events, the choice of an alarm source's service,
// the arbiter's identity check, the display data of devices and the error reports.
#include "ControlPtPlugin.h"
#include "GuiAgentRoad.h"
#include "GuiTesting/GuiTestHost.h"
#include "GuiVirtualEvAg.h"
#include "SimInstallation.h"
#include "System/AlarmStates.h"
#include "System/CombinedEventCatalog.h"
#include "System/CombinedEventEntry.h"
#include "System/CombinedEventQuery.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/EventEntry.h"
#include "System/EventProperty.h"
#include "System/Factory.h"
#include "System/ICombinedEventConfigurationAgent.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtTrans.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kOk = 0x400;
constexpr const char* kAlarmType = "urn:schemas-varno-com:service:AlarmControl:1";
constexpr const char* kMotionType = "urn:schemas-varno-com:service:MotionDetection:1";
constexpr const char* kAlarmSource = "uuid:veroad-alarm";
constexpr const char* kAlarmServiceId = "urn:varno-com:serviceId:AlarmControl-1";
constexpr const char* kMotionSource = "uuid:veroad-motion";
constexpr const char* kMotionServiceId = "urn:varno-com:serviceId:MotionDetection-1";
constexpr const char* kNoServiceSource = "uuid:veroad-none";
constexpr const char* kAnalyticsType = "urn:schemas-varno-com:service:Quellmark:1";
constexpr const char* kAnalyticsSource = "uuid:veroad-analytics";
constexpr const char* kAnalyticsServiceId = "urn:varno-com:serviceId:Quellmark-1";
constexpr const char* kUnknownSource = "uuid:veroad-unknown";
constexpr const char* kMissingServiceText = "No service for this alarm source.";
constexpr int kMaxPages = 1000;

zttest::TempDir* g_dir = nullptr;
bool g_started = false;
bool g_ready = false;
std::string g_error;

template <class T>
CZtAutoRef<T> Made(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(objectId, &made, 1);
  return CZtAutoRef<T>(static_cast<T*>(made), 0);
}

void ListSource(const char* udn, const QString& name, const ZtStringMap& services) {
  ZtStringMap attributes;
  if (!name.isEmpty()) attributes.insert(QStringLiteral("friendlyName"), name);
  COnlineDeviceObj* device =
      COnlineDeviceObj::CreateBaseDevice(QLatin1String(udn), QString(), attributes, services);
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:AlarmArray:1"));
  device->SetOfflineBM(QStringLiteral("pixmap-%1").arg(QLatin1String(udn)));
  device->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, device);
}

// The device manager, borrowed for one call.
class Dm {
 public:
  Dm() : m_plugin(CFactory::Instance()->GetPlugin("DMAbstract")) {}
  ~Dm() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  Dm(const Dm&) = delete;
  Dm& operator=(const Dm&) = delete;
  IDMAbstract* operator->() const { return static_cast<IDMAbstract*>(m_plugin); }
  explicit operator bool() const { return m_plugin != nullptr; }

 private:
  IZtPlugin* m_plugin;
};

bool Start(std::string* error) {
  if (g_started) {
    *error = g_error;
    return g_ready;
  }
  g_started = true;
  g_dir = new zttest::TempDir("veroad");
  const std::string script = g_dir->Path("script");
  std::ofstream(script) << "answer LMXMessageBox " << kOk << "\n";
  ::chmod(script.c_str(), 0600);
  ::setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
  std::string why;
  siminstall::PlannedDevice camera =
      guiagenttest::Planned(siminstall::PlannedDevice::Kind::Camera, "Camera 1");
  camera.codec = "h264";
  if (!guiagenttest::Road::Start({camera}, &why)) {
    g_error = why;
    *error = why;
    return false;
  }
  std::string catalogue = ZT_GUI_AGENT_ROAD_CATALOGUE;
  catalogue.replace(catalogue.rfind("/Private/"), std::string::npos,
                    "/VirtualEventRoadDevice/Private/GuiCatalogue.xml");
  if (!CFactory::Instance()->InitializeFrom(QString::fromStdString(catalogue))) {
    g_error = "no catalogue with the message box";
    *error = g_error;
    return false;
  }
  // No "EVENT_ARBITER" label: the connect error names the arbiter by its key.
  g_dir->Write("Translations/Resources_en.xml", std::string("<Resources><Labels><DM_DEVICE_INFO_ER text=\"") +
                                                    kMissingServiceText + "\"/></Labels></Resources>");
  CZtTrans::Instance()->SetDirectory(QString::fromStdString(g_dir->Path("Translations")));
  CZtTrans::Instance()->Flush();
  ZtStringMap alarm;
  alarm.insert(QLatin1String(kAlarmType), QLatin1String(kAlarmServiceId));
  ListSource(kAlarmSource, QStringLiteral("Door \u00fc"), alarm);
  ZtStringMap motion;
  motion.insert(QLatin1String(kMotionType), QLatin1String(kMotionServiceId));
  ListSource(kMotionSource, QString(), motion);
  ListSource(kNoServiceSource, QStringLiteral("Silent"), ZtStringMap());
  ZtStringMap analytics;
  analytics.insert(QLatin1String(kAnalyticsType), QLatin1String(kAnalyticsServiceId));
  ListSource(kAnalyticsSource, QStringLiteral("Analytics"), analytics);
  g_ready = true;
  return true;
}

class RoadEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    if (!g_started) return;
    for (const char* udn : {kAlarmSource, kMotionSource, kNoServiceSource, kAnalyticsSource})
      CDataStore::Instance()->RemoveDeviceFromList(QLatin1String(udn));
    guiagenttest::Road::Stop();
    delete g_dir;
    g_dir = nullptr;
  }
};
[[maybe_unused]] const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new RoadEnvironment());

// One operand as the arbiter stores it.
struct Operand {
  std::string uid;
  std::string device;
  std::string serviceId;
  std::string type;
  std::vector<std::string> properties;  // "name comparator value"
};
struct Stored {
  std::string uri;
  std::string uid;
  std::string name;
  std::deque<std::string> stack;
  std::vector<Operand> operands;
};

// The arbiter's catalog read through a service agent of the test's own, not through the GUI agent.
class Arbiter {
 public:
  Arbiter() {
    m_cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
    if (m_cp == nullptr) return;
    try {
      // A search may go unanswered on a loaded machine: a few bounded tries.
      for (int attempt = 0; attempt < 3 && m_device == nullptr; ++attempt) {
        try {
          m_device = AsControlPoint(m_cp)->GetDeviceAgent(CGuiVirtualEvAg::kEventArbiterType, 2);
        } catch (const CRkException&) {
          m_device = nullptr;
        }
      }
      if (m_device != nullptr)
        m_service = m_device->GetServiceAgent("urn:schemas-varno-com:service:CombinedEventConfiguration:1");
      INTERFACE_ZT part = nullptr;
      if (m_service != nullptr &&
          m_service->QueryInterface(ICombinedEventConfigurationAgent::Guid(), &part) >= 0) {
        m_config = static_cast<ICombinedEventConfigurationAgent*>(part);
        const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
        m_service->SetUserID(user.constData());
      }
    } catch (const CRkException&) {
      m_config = nullptr;
    }
  }
  ~Arbiter() {
    if (m_service != nullptr) m_service->Release(-1);
    if (m_device != nullptr) m_device->Release(-1);
    if (m_cp != nullptr) m_cp->Release(-1);
  }
  Arbiter(const Arbiter&) = delete;
  Arbiter& operator=(const Arbiter&) = delete;
  explicit operator bool() const { return m_config != nullptr; }

  std::map<std::string, Stored> Catalog() {
    std::map<std::string, Stored> all;
    CZtAutoRef<CombinedEventQuery> query = Made<CombinedEventQuery>(160);
    for (int page = 0; page < kMaxPages; ++page) {
      CZtAutoRef<CombinedEventCatalog> catalog = Made<CombinedEventCatalog>(170);
      m_config->QueryCatalogSync(query.Raw(), catalog.Raw());
      for (int i = 0; i < catalog->GetNumberOfEntries(); ++i) {
        CZtAutoRef<CombinedEventEntry> entry(catalog->GetEntry(i), 0);
        Stored stored;
        stored.uri = entry->GetEventURI();
        stored.uid = entry->GetUID();
        stored.name = entry->GetFriendlyName();
        entry->CloneOpStack(stored.stack);
        for (int j = 0; j < entry->GetNumberOfEventEntries(); ++j) {
          CZtAutoRef<EventEntry> ev(entry->GetEventEntry(j), 0);
          Operand op;
          op.uid = ev->GetUID();
          ev->GetEventURI(op.device, op.serviceId);
          op.type = ev->GetEventType();
          for (int k = 0; k < ev->GetNumberOfProperties(); ++k) {
            CZtAutoRef<EventProperty> p(ev->GetProperty(k), 0);
            op.properties.push_back(p->GetName() + " " + p->GetComparator() + " " +
                                    (p->GetValueObjectId() == 990 ? std::string("<states>") : p->GetValue()));
          }
          stored.operands.push_back(op);
        }
        all[stored.uri] = stored;
      }
      std::string id;
      catalog->GetQueryId(id, nullptr);
      if (id.empty() || catalog->GetNextEntry() == 0) break;
      query->SetNextEntry(catalog->GetNextEntry());
      query->SetQueryId(id);
    }
    return all;
  }
  void Clear() { m_config->DeleteAllEntriesSync(); }
  std::string Add(CombinedEventEntry* entry) { return m_config->AddEventEntrySync(entry); }

 private:
  IZtPlugin* m_cp = nullptr;
  DeviceAgent* m_device = nullptr;
  ServiceAgent* m_service = nullptr;
  ICombinedEventConfigurationAgent* m_config = nullptr;
};

CAlarmEntry* Source(const char* uid, bool motion = false, int index = -1) {
  return new CAlarmEntry(QLatin1String(uid), QString(), QString(), QString(), QString(), index, motion);
}

QStringList Boxes(const QStringList& lines) {
  QStringList boxes;
  for (const QString& line : lines) {
    const qsizetype at = line.indexOf(QLatin1String("box "));
    if (at >= 0) boxes << line.mid(at + 4);
  }
  return boxes;
}

class VirtualEventRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_ready = Start(&s_error); }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_plugin = CFactory::Instance()->GetPlugin(STR_VIRTUALEVENT_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    m_agent = AsVirtualEvAg(m_plugin);
    ASSERT_TRUE(m_arbiter);
    m_arbiter.Clear();
    guiagenttest::Road::TakeLogLines();
  }
  void TearDown() override {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }

  static bool s_ready;
  static std::string s_error;
  IZtPlugin* m_plugin = nullptr;
  CGuiVirtualEvAg* m_agent = nullptr;
  Arbiter m_arbiter;
};
bool VirtualEventRoadTest::s_ready = false;
std::string VirtualEventRoadTest::s_error;

TEST_F(VirtualEventRoadTest, OneInstanceWhoseCountStopsAtZero) {
  EXPECT_EQ(m_agent->GetPluginName(), QStringLiteral("GuiVirtualEvAg"));
  EXPECT_EQ(m_agent->GetPluginType(), QStringLiteral("Agent"));
  EXPECT_TRUE(m_agent->GetPluginSubType().isEmpty());
  const int count = m_plugin->RefCnt();
  IZtPlugin* again = CFactory::Instance()->GetPlugin(STR_VIRTUALEVENT_AGENT);
  EXPECT_EQ(again, m_plugin);
  IZtPlugin* clone = m_plugin->Clone(nullptr);
  EXPECT_EQ(clone, m_plugin);
  EXPECT_EQ(m_plugin->RefCnt(), count + 2);
  clone->Release(-1);
  again->Release(-1);
  EXPECT_EQ(m_plugin->RefCnt(), count);
  m_agent->DisplayError();
  EXPECT_FALSE(m_agent->EventArbiterText().isEmpty());
  // A release past zero stops there and ends the instance; the next one starts without cached texts.
  EXPECT_EQ(m_plugin->Release(-(count + 5)), 0);
  m_plugin = CFactory::Instance()->GetPlugin(STR_VIRTUALEVENT_AGENT);
  ASSERT_NE(m_plugin, nullptr);
  m_agent = AsVirtualEvAg(m_plugin);
  EXPECT_TRUE(m_agent->EventArbiterText().isEmpty());
  // The new instance reaches the arbiter as the first did.
  CVirtualEvItem item(QStringLiteral("Again"), QString(), QString(), -1);
  item.AddAlarmEntry(Source(kAlarmSource));
  EXPECT_TRUE(m_agent->AddVirtualEvItem(&item, QString()));
}

TEST_F(VirtualEventRoadTest, AddSendsTheAndStackAndKeepsTheReturnedUri) {
  struct Case {
    std::vector<const char*> sources;
  };
  const std::vector<Case> cases = {{{}}, {{kAlarmSource}}, {{kAlarmSource, kMotionSource, kAlarmSource}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sources.size());
    CVirtualEvItem item(QStringLiteral("Event \u00e9 %1").arg(c.sources.size()), QString(), QString(), -1);
    for (const char* uid : c.sources) item.AddAlarmEntry(Source(uid, uid == std::string(kMotionSource)));
    ASSERT_TRUE(m_agent->AddVirtualEvItem(&item, QString()));
    const std::string uri = item.GetVirtualEvUID().toStdString();
    ASSERT_NE(uri.find('#'), std::string::npos) << uri;
    const auto catalog = m_arbiter.Catalog();
    ASSERT_EQ(catalog.count(uri), 1U);
    const Stored& stored = catalog.at(uri);
    EXPECT_EQ(QString::fromUtf8(stored.name.c_str()), item.GetVirtualEvName());
    ASSERT_EQ(stored.operands.size(), c.sources.size());
    // Pushed "AND" n-1 times, then each operand's UID: the stack's front is the last pushed.
    std::deque<std::string> expected;
    for (std::size_t i = 1; i < c.sources.size(); ++i) expected.push_front("AND");
    for (const Operand& op : stored.operands) expected.push_front(op.uid);
    EXPECT_EQ(stored.stack, expected);
    for (std::size_t i = 0; i < c.sources.size(); ++i) {
      const Operand& op = stored.operands[i];
      const bool motion = c.sources[i] == std::string(kMotionSource);
      EXPECT_EQ(op.device, c.sources[i]);
      EXPECT_EQ(op.serviceId, motion ? kMotionServiceId : kAlarmServiceId);
      EXPECT_EQ(op.type, motion ? kMotionType : kAlarmType);
      EXPECT_EQ(op.properties, std::vector<std::string>{"alarmState = 1"});
      EXPECT_EQ(op.uid.rfind("uuid:", 0), 0U);
    }
  }
  EXPECT_TRUE(Boxes(guiagenttest::Road::TakeLogLines()).isEmpty());
}

TEST_F(VirtualEventRoadTest, QueryPagesAndRebuildsTheItems) {
  // 12 events: two pages of the query's 10.
  for (int i = 0; i < 12; ++i) {
    CVirtualEvItem item(QStringLiteral("E%1").arg(i), QString(), QString(), -1);
    item.AddAlarmEntry(Source(kAlarmSource));
    if (i % 2 == 0) item.AddAlarmEntry(Source(kMotionSource, true));
    ASSERT_TRUE(m_agent->AddVirtualEvItem(&item, QString()));
  }
  // An event none of whose sources is known gives no item.
  {
    CZtAutoRef<CombinedEventEntry> entry = Made<CombinedEventEntry>(150);
    entry->SetFriendlyName("Unknown");
    CZtAutoRef<EventEntry> op = Made<EventEntry>(100);
    op->SetUID("uuid:veroad-op");
    op->SetEventURI(kUnknownSource, kAlarmServiceId);
    op->AddProperty("alarmState", "1", "=");
    entry->AddEventEntry(op.Raw());
    entry->PushOpStack("uuid:veroad-op");
    m_arbiter.Add(entry.Raw());
  }
  ASSERT_EQ(m_arbiter.Catalog().size(), 13U);
  CVirtualEvItemList list;
  list.append(new CVirtualEvItem(QStringLiteral("kept"), QString(), QString(), -1));
  m_agent->QueryEventArbiter(list);
  ASSERT_EQ(list.count(), 13);  // the list is not emptied first
  EXPECT_EQ(list.at(0)->GetVirtualEvName(), QStringLiteral("kept"));
  QStringList names;
  for (int i = 1; i < list.count(); ++i) {
    CVirtualEvItem* item = list.at(i);
    names << item->GetVirtualEvName();
    EXPECT_TRUE(item->GetParentUID().isEmpty());
    EXPECT_EQ(item->GetAlarmArrayIndex(), -1);
    EXPECT_NE(item->GetVirtualEvUID().indexOf(QLatin1Char('#')), -1);
    const int n = item->GetVirtualEvName().mid(1).toInt();
    ASSERT_EQ(item->NumAlarmEntry(), n % 2 == 0 ? 2 : 1);
    CAlarmEntry* alarm = item->GetAlarmEntry(0);
    EXPECT_EQ(alarm->GetUID(), QLatin1String(kAlarmSource));
    EXPECT_EQ(alarm->GetName(), QStringLiteral("Door \u00fc"));
    EXPECT_EQ(alarm->GetPixmap(), QStringLiteral("pixmap-%1").arg(QLatin1String(kAlarmSource)));
    EXPECT_FALSE(alarm->IsCameraMotionService());
    EXPECT_EQ(alarm->GetIndex(), -1);
    if (n % 2 == 0) {
      EXPECT_TRUE(item->GetAlarmEntry(1)->IsCameraMotionService());
      EXPECT_EQ(item->GetAlarmEntry(1)->GetName(), QLatin1String(kMotionSource));  // no friendly name
    }
  }
  names.sort();
  QStringList expected;
  for (int i = 0; i < 12; ++i) expected << QStringLiteral("E%1").arg(i);
  expected.sort();
  EXPECT_EQ(names, expected);
}

TEST_F(VirtualEventRoadTest, ModifyKeepsTheIdentityAndRestoresWhenTheReAddFails) {
  CVirtualEvItem item(QStringLiteral("Before"), QString(), QString(), -1);
  item.AddAlarmEntry(Source(kAlarmSource));
  ASSERT_TRUE(m_agent->AddVirtualEvItem(&item, QString()));
  const std::string uri = item.GetVirtualEvUID().toStdString();

  item.SetVirtualEvName(QStringLiteral("After"));
  item.AddAlarmEntry(Source(kMotionSource, true));
  ASSERT_TRUE(m_agent->ModifyVirtualEvItem(&item));
  EXPECT_EQ(item.GetVirtualEvUID().toStdString(), uri);
  auto catalog = m_arbiter.Catalog();
  ASSERT_EQ(catalog.size(), 1U);
  ASSERT_EQ(catalog.count(uri), 1U);
  EXPECT_EQ(catalog.at(uri).name, "After");
  EXPECT_EQ(catalog.at(uri).operands.size(), 2U);

  // A source without a service: the re-add sends nothing; the previous event comes back.
  item.SetVirtualEvName(QStringLiteral("Broken"));
  item.AddAlarmEntry(Source(kNoServiceSource));
  guiagenttest::Road::TakeLogLines();
  EXPECT_FALSE(m_agent->ModifyVirtualEvItem(&item));
  catalog = m_arbiter.Catalog();
  ASSERT_EQ(catalog.size(), 1U);
  ASSERT_EQ(catalog.count(uri), 1U);
  EXPECT_EQ(catalog.at(uri).name, "After");
  EXPECT_EQ(catalog.at(uri).operands.size(), 2U);
  EXPECT_EQ(item.GetVirtualEvUID().toStdString(), uri);
  const QStringList boxes = Boxes(guiagenttest::Road::TakeLogLines());
  ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(boxes.at(0).contains(QLatin1String(kMissingServiceText))) << boxes.at(0).toStdString();
  EXPECT_TRUE(boxes.at(0).contains(QLatin1String("Ostrel")));
}

TEST_F(VirtualEventRoadTest, ModifyWithoutHashGivesANewIdentity) {
  CVirtualEvItem item(QStringLiteral("Plain"), QString(), QString(), -1);
  item.AddAlarmEntry(Source(kAlarmSource));
  ASSERT_TRUE(m_agent->AddVirtualEvItem(&item, QString()));
  const std::string uri = item.GetVirtualEvUID().toStdString();
  // An identity without "#" is not passed on: the arbiter gives a new one.
  ASSERT_TRUE(m_agent->AddVirtualEvItem(&item, QStringLiteral("no-hash-here")));
  EXPECT_NE(item.GetVirtualEvUID().toStdString(), uri);
  EXPECT_EQ(m_arbiter.Catalog().size(), 2U);
}

TEST_F(VirtualEventRoadTest, DeleteRemovesTheEvent) {
  CVirtualEvItem first(QStringLiteral("One"), QString(), QString(), -1);
  first.AddAlarmEntry(Source(kAlarmSource));
  CVirtualEvItem second(QStringLiteral("Two"), QString(), QString(), -1);
  second.AddAlarmEntry(Source(kAlarmSource));
  ASSERT_TRUE(m_agent->AddVirtualEvItem(&first, QString()));
  ASSERT_TRUE(m_agent->AddVirtualEvItem(&second, QString()));
  ASSERT_TRUE(m_agent->DeleteVirtualEvItem(&first));
  const auto catalog = m_arbiter.Catalog();
  ASSERT_EQ(catalog.size(), 1U);
  EXPECT_EQ(catalog.count(second.GetVirtualEvUID().toStdString()), 1U);
}

TEST_F(VirtualEventRoadTest, SourceWithoutServiceSendsNothing) {
  // Listed without services, and not listed with no registered services.
  for (const char* uid : {kNoServiceSource, kUnknownSource}) {
    SCOPED_TRACE(uid);
    CVirtualEvItem item(QStringLiteral("X"), QString(), QString(), -1);
    item.AddAlarmEntry(Source(kAlarmSource));
    item.AddAlarmEntry(Source(uid));
    guiagenttest::Road::TakeLogLines();
    EXPECT_FALSE(m_agent->AddVirtualEvItem(&item, QString()));
    EXPECT_TRUE(item.GetVirtualEvUID().isEmpty());
    EXPECT_TRUE(m_arbiter.Catalog().empty());
    const QStringList boxes = Boxes(guiagenttest::Road::TakeLogLines());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.at(0).contains(QLatin1String(kMissingServiceText)));
  }
}

TEST_F(VirtualEventRoadTest, ServiceOfAListedSource) {
  // A listed device: the alarm service, else motion for a motion source only, else analytics.
  struct Case {
    const char* uid;
    bool motion;
    const char* serviceId;  // null: none
    const char* type;
  };
  const Case cases[] = {{kAlarmSource, true, kAlarmServiceId, kAlarmType},
                        {kMotionSource, true, kMotionServiceId, kMotionType},
                        {kMotionSource, false, nullptr, nullptr},
                        {kAnalyticsSource, false, kAnalyticsServiceId, kAnalyticsType},
                        {kAnalyticsSource, true, nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uid) + (c.motion ? " motion" : ""));
    m_arbiter.Clear();
    CVirtualEvItem item(QStringLiteral("S"), QString(), QString(), -1);
    item.AddAlarmEntry(Source(c.uid, c.motion));
    const bool added = m_agent->AddVirtualEvItem(&item, QString());
    const auto catalog = m_arbiter.Catalog();
    if (c.serviceId == nullptr) {
      EXPECT_FALSE(added);
      EXPECT_TRUE(catalog.empty());
      continue;
    }
    ASSERT_TRUE(added);
    ASSERT_EQ(catalog.size(), 1U);
    const Stored& stored = catalog.begin()->second;
    ASSERT_EQ(stored.operands.size(), 1U);
    EXPECT_EQ(stored.operands[0].serviceId, c.serviceId);
    EXPECT_EQ(stored.operands[0].type, c.type);
  }
}

TEST_F(VirtualEventRoadTest, OnlyTheInstallationsArbiterIsUsed) {
  Dm dm;
  ASSERT_TRUE(dm);
  const QString recorded = dm->GetEventArbiterUDN();
  ASSERT_FALSE(recorded.isEmpty());
  dm->SetEventArbiterUDN(QStringLiteral("uuid:veroad-another-arbiter"));
  CVirtualEvItem item(QStringLiteral("Elsewhere"), QString(), QString(), -1);
  item.AddAlarmEntry(Source(kAlarmSource));
  const bool added = m_agent->AddVirtualEvItem(&item, QString());
  const bool deleted = m_agent->DeleteVirtualEvItem(&item);
  CVirtualEvItemList list;
  m_agent->QueryEventArbiter(list);
  dm->SetEventArbiterUDN(recorded);
  EXPECT_FALSE(added);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(list.count(), 0);
  EXPECT_TRUE(m_arbiter.Catalog().empty());
  const QStringList lines = guiagenttest::Road::TakeLogLines();
  EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QLatin1String("not the installation's")));
  // With the recorded arbiter back, the same add goes through.
  EXPECT_TRUE(m_agent->AddVirtualEvItem(&item, QString()));
}

TEST_F(VirtualEventRoadTest, ConnectErrorNamesTheArbiterByItsKeyWithoutALabel) {
  m_agent->DisplayError();
  EXPECT_EQ(m_agent->EventArbiterText(), QStringLiteral("EVENT_ARBITER"));
  m_agent->DisplayError();
  EXPECT_EQ(m_agent->EventArbiterText(), QStringLiteral("EVENT_ARBITER"));
}

TEST_F(VirtualEventRoadTest, OperandOfAnAlarmInput) {
  CZtAutoRef<CombinedEventEntry> entry = Made<CombinedEventEntry>(150);
  std::unique_ptr<CAlarmEntry> input(Source(kAlarmSource, false, 0));
  std::unique_ptr<CAlarmEntry> whole(Source(kAlarmSource, false, -1));
  EXPECT_FALSE(
      m_agent->AddAlarmToOpStack(nullptr, input.get(), QString(), QLatin1String(kAlarmType), entry.Raw()));
  EXPECT_EQ(entry->GetNumberOfEventEntries(), 0);
  ASSERT_TRUE(m_agent->AddAlarmToOpStack(nullptr, input.get(), QLatin1String(kAlarmServiceId),
                                         QLatin1String(kAlarmType), entry.Raw()));
  ASSERT_TRUE(m_agent->AddAlarmToOpStack(nullptr, whole.get(), QLatin1String(kAlarmServiceId),
                                         QLatin1String(kAlarmType), entry.Raw()));
  ASSERT_EQ(entry->GetNumberOfEventEntries(), 2);
  CZtAutoRef<EventEntry> first(entry->GetEventEntry(0), 0);
  ASSERT_EQ(first->GetNumberOfProperties(), 1);
  CZtAutoRef<EventProperty> states(first->GetProperty(0), 0);
  EXPECT_EQ(states->GetName(), "alarmStates");
  EXPECT_EQ(states->GetComparator(), "0");
  EXPECT_EQ(states->GetValueObjectId(), 990);
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  states->GetValue(&value);
  ASSERT_NE(value, nullptr);
  CZtAutoRef<AlarmStates> read(static_cast<AlarmStates*>(value), 0);
  EXPECT_EQ(read->GetOffset(), 0);
  EXPECT_EQ(read->GetLength(), 1);
  AlarmStates::ALARM_STATE state = 0;
  int changed = 0;
  read->GetState(0, &state);
  read->GetChanged(0, &changed);
  EXPECT_EQ(state, AlarmStates::ACTIVE);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(first->GetEventType(), kAlarmType);
  CZtAutoRef<EventEntry> second(entry->GetEventEntry(1), 0);
  ASSERT_EQ(second->GetNumberOfProperties(), 1);
  CZtAutoRef<EventProperty> plain(second->GetProperty(0), 0);
  EXPECT_EQ(plain->GetName(), "alarmState");
  EXPECT_EQ(plain->GetComparator(), "=");
  EXPECT_EQ(plain->GetValue(), "1");
  std::deque<std::string> stack;
  entry->CloneOpStack(stack);
  EXPECT_EQ(stack, (std::deque<std::string>{second->GetUID(), first->GetUID()}));
}

TEST_F(VirtualEventRoadTest, DeviceInfoFromTheListOrTheRegistry) {
  QString name, location, pixmap, type;
  // Listed, with an empty friendly name: the UID.
  ASSERT_TRUE(m_agent->GetDeviceInfo(QLatin1String(kMotionSource), name, location, pixmap, type));
  EXPECT_EQ(name, QLatin1String(kMotionSource));
  EXPECT_EQ(pixmap, QStringLiteral("pixmap-%1").arg(QLatin1String(kMotionSource)));
  EXPECT_EQ(type, QStringLiteral("urn:schemas-varno-com:device:AlarmArray:1"));

  // Known to nobody: false and empty texts.
  name = location = pixmap = type = QStringLiteral("stale");
  EXPECT_FALSE(m_agent->GetDeviceInfo(QLatin1String(kUnknownSource), name, location, pixmap, type));
  EXPECT_TRUE(name.isEmpty());
  EXPECT_TRUE(location.isEmpty());
  EXPECT_TRUE(pixmap.isEmpty());
  EXPECT_TRUE(type.isEmpty());

  // Listed only as deleted: the registry's name, and its type's offline bitmap.
  COnlineDeviceObj* camera = guiagenttest::Road::Device(0);
  ASSERT_NE(camera, nullptr);
  const QString udn = camera->GetUdn();
  const DEVICE_STATES was = camera->GetState();
  camera->SetState(DS_DELETED);
  const bool found = m_agent->GetDeviceInfo(udn, name, location, pixmap, type);
  camera->SetState(was);
  ASSERT_TRUE(found);
  Dm dm;
  QString registered;
  dm->GetDeviceAttributeValue(udn, QStringLiteral("friendlyName"), &registered);
  EXPECT_EQ(name, registered.isEmpty() ? udn : registered);
  EXPECT_FALSE(type.isEmpty());
  EXPECT_FALSE(type.endsWith(QLatin1String(":1")));
  QString file, typeName, onlineBM, offlineBM, onlineTN, offlineTN;
  ASSERT_TRUE(CDataStore::Instance()->GetDeviceTypeInfo(type, file, typeName, onlineBM, offlineBM, onlineTN,
                                                        offlineTN));
  EXPECT_EQ(pixmap, offlineBM);
}

}  // namespace
