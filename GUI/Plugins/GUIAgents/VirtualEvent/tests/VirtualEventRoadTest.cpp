// VirtualEventRoadTest.cpp: the virtual-event agent on the simulated installation's event arbiter:
// adding, reading, modifying and deleting virtual events, the choice of an alarm source's service,
// the arbiter's identity check, the display data of devices and the error reports; and virtual
// alarms on two virtual alarm arrays: reading, allocating, saving and deleting them.
#include "ControlPtPlugin.h"
#include "GuiAgentRoad.h"
#include "GuiTesting/GuiTestHost.h"
#include "GuiVirtualEvAg.h"
#include "SimInstallation.h"
#include "System/AlarmArrayConfigurationAgent.h"
#include "System/AlarmConfig.h"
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

#include <chrono>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the GUI agent against a simulated installation and judges it from two sides: by what it
// returns, and by what the arbiter or an array device holds when read over separate service
// agents. Start builds the installation once per process, and the fixtures bring the shared
// devices back to an empty state before each test. Message boxes are answered by a script and
// checked through the engine's log, so tests drain the log before the step whose boxes they count.
// The array tests build on the arbiter fixture and add two virtual alarm arrays.
constexpr int kOk = 0x400;
constexpr const char* kAlarmType = "urn:schemas-varno-com:service:AlarmControl:1";
constexpr const char* kMotionType = "urn:schemas-varno-com:service:MotionDetection:1";
constexpr const char* kAlarmSource = "uuid:veroad-alarm";
constexpr const char* kAlarmServiceId = "urn:varno-com:serviceId:AlarmControl-1";
constexpr const char* kMotionSource = "uuid:veroad-motion";
constexpr const char* kMotionServiceId = "urn:varno-com:serviceId:MotionDetection-1";
constexpr const char* kNoServiceSource = "uuid:veroad-none";
constexpr const char* kAnalyticsType = "urn:schemas-varno-com:service:VideoAnalytics:1";
constexpr const char* kAnalyticsSource = "uuid:veroad-analytics";
constexpr const char* kAnalyticsServiceId = "urn:varno-com:serviceId:VideoAnalytics-1";
// Left out of the device list on purpose, so lookups of it exercise the path for a device that
// nobody knows.
constexpr const char* kUnknownSource = "uuid:veroad-unknown";
// Start writes this text into the test's translation file, and the tests then look for it in the
// logged boxes; both sides must use the same constant.
constexpr const char* kMissingServiceText = "No service for this alarm source.";
// A bound on paging: a catalogue that kept announcing a next entry would otherwise hold the test
// in an endless loop.
constexpr int kMaxPages = 1000;
constexpr const char* kArrayService = "urn:schemas-varno-com:service:AlarmArrayConfiguration:1";
constexpr const char* kVirtualArrayType = "urn:schemas-varno-com:device:VirtualAlarmArray:1";
// Used both for planning the simulated arrays and in the expectations, so valid input indexes run
// from 0 to 3 and 4 is the first one outside.
constexpr int kArraySize = 4;
// The road's devices: the camera, then the two virtual alarm arrays.
constexpr std::size_t kArrays[] = {1, 2};

// Made by Start and deleted when the test environment is torn down, after the road has stopped,
// because the script and the translations live in it.
zttest::TempDir* g_dir = nullptr;
// These three remember the one start of the process. A failed start is not tried again: later
// suites get the same false and the same error text.
bool g_started = false;
bool g_ready = false;
std::string g_error;

// Creates an engine object by its class number and casts it without a check, so the number has to
// belong to T, as 150 does to CombinedEventEntry and 360 to AlarmConfig in these tests.
template <class T>
CZtAutoRef<T> Made(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(objectId, &made, 1);
  return CZtAutoRef<T>(static_cast<T*>(made), 0);
}

// Puts a device into the data store's list without simulating it. An empty name leaves the
// friendlyName attribute out, which forces the fallback to the UID. The bitmap text is built from
// the UDN, for example "pixmap-uuid:veroad-alarm", so a test can tell whose bitmap it was given.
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
  // GetPlugin takes a reference that the destructor gives back, so the wrapper cannot be copied:
  // two copies would release the same reference twice. Test the object with its bool operator
  // before using the arrow, as a missing plug-in leaves the pointer null.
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

// Builds the shared installation in an order that matters: the message-box script, the simulated
// devices, the catalogue, the translations, then the listed alarm sources and arrays. It may be
// called again for each suite; later calls only repeat the first result.
bool Start(std::string* error) {
  if (g_started) {
    *error = g_error;
    return g_ready;
  }
  // Set before the work begins, so that a start which fails halfway still counts as done and is
  // cleaned up at the end.
  g_started = true;
  g_dir = new zttest::TempDir("veroad");
  const std::string script = g_dir->Path("script");
  // The stream writes the number in decimal, so the line reads "answer LMXMessageBox 1024". With
  // this answer prepared, a box raised by the agent does not leave the test waiting for a person.
  std::ofstream(script) << "answer LMXMessageBox " << kOk << "\n";
  ::chmod(script.c_str(), 0600);
  ::setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
  std::string why;
  siminstall::PlannedDevice camera =
      guiagenttest::Planned(siminstall::PlannedDevice::Kind::Camera, "Camera 1");
  camera.codec = "h264";
  std::vector<siminstall::PlannedDevice> planned = {camera};
  // The arrays follow the camera in the plan, which gives them the positions 1 and 2 that kArrays
  // names; a device planned before them would shift both.
  for (const char* name : {"Virtual array 1", "Virtual array 2"}) {
    siminstall::PlannedDevice array =
        guiagenttest::Planned(siminstall::PlannedDevice::Kind::AlarmArray, name);
    array.alarmInputs = kArraySize;
    planned.push_back(array);
  }
  if (!guiagenttest::Road::Start(planned, &why)) {
    g_error = why;
    *error = why;
    return false;
  }
  // Keeps the directory in front of the last "/Private/" and replaces the rest, so
  // "x/Private/a.xml" turns into "x/VirtualEventRoadDevice/Private/GuiCatalogue.xml". The
  // configured path has to contain "/Private/": with no match the position is npos, and replace
  // throws std::out_of_range.
  std::string catalogue = ZT_GUI_AGENT_ROAD_CATALOGUE;
  catalogue.replace(catalogue.rfind("/Private/"), std::string::npos,
                    "/VirtualEventRoadDevice/Private/GuiCatalogue.xml");
  if (!CFactory::Instance()->InitializeFrom(QString::fromStdString(catalogue))) {
    g_error = "no catalogue with the message box";
    *error = g_error;
    return false;
  }
  // No "EVENT_ARBITER" label: the connect error names the arbiter by its key.
  g_dir->Write("Translations/Resources_en.xml",
               std::string("<Resources><Labels><DM_DEVICE_INFO_ER text=\"") + kMissingServiceText +
                   " %1\"/><ADMIN_ADD_VAA_ER text=\"Not added.\"/><ADMIN_VE_SAVE_ER text=\"%1 not saved.\"/>"
                   "<ADMIN_VE_NO_VAA_FOUND text=\"No array.\"/></Labels></Resources>");
  CZtTrans::Instance()->SetDirectory(QString::fromStdString(g_dir->Path("Translations")));
  CZtTrans::Instance()->Flush();
  ZtStringMap alarm;
  alarm.insert(QLatin1String(kAlarmType), QLatin1String(kAlarmServiceId));
  ListSource(kAlarmSource, QStringLiteral("Door \u00fc"), alarm);
  ZtStringMap motion;
  motion.insert(QLatin1String(kMotionType), QLatin1String(kMotionServiceId));
  ListSource(kMotionSource, QString(), motion);
  // Listed but with an empty service map: this source is known by name, yet no event can be built
  // on it.
  ListSource(kNoServiceSource, QStringLiteral("Silent"), ZtStringMap());
  ZtStringMap analytics;
  analytics.insert(QLatin1String(kAnalyticsType), QLatin1String(kAnalyticsServiceId));
  ListSource(kAnalyticsSource, QStringLiteral("Analytics"), analytics);
  // The simulated arrays are listed as the virtual alarm arrays of the engine's kind.
  for (std::size_t index : kArrays) {
    CDataStore* store = CDataStore::Instance();
    // The lock spans the lookup, the copying and the exchange, since the listed pointer is used
    // throughout and the array is missing from the list for a moment in between.
    ZtOnlineListLocker lock(store->GetDeviceListMutex());
    COnlineDeviceObj* listed = guiagenttest::Road::Device(index);
    if (listed == nullptr) {
      g_error = "an array is not listed";
      *error = g_error;
      return false;
    }
    COnlineVAADeviceObj* array = COnlineVAADeviceObj::CreateVAADevice(
        listed->GetUdn(), listed->GetParentUdn(), listed->GetAttributes(), listed->GetServices());
    array->SetURLBase(listed->GetURLBase());
    array->SetVarnoDeviceUdn(listed->GetVarnoDeviceUdn());
    array->SetDeviceType(QLatin1String(kVirtualArrayType));
    array->SetOfflineBM(listed->GetOfflineBM());
    array->SetState(ONLINE);
    // All values have been read from the old object by this point. It leaves the list before its
    // replacement enters, so the same UDN is not listed twice.
    store->RemoveOnlineDevice(listed);
    store->AddOnlineDevice(1, array);
  }
  g_ready = true;
  return true;
}

class RoadEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    // When no test got as far as Start, as in a run filtered to other tests, there is nothing to
    // undo.
    if (!g_started) return;
    for (const char* udn : {kAlarmSource, kMotionSource, kNoServiceSource, kAnalyticsSource})
      CDataStore::Instance()->RemoveDeviceFromList(QLatin1String(udn));
    // The road stops before the directory is deleted, because the running installation may still
    // use the files in it.
    guiagenttest::Road::Stop();
    delete g_dir;
    g_dir = nullptr;
  }
};
// Registered during static initialization, hence before the tests run. GoogleTest owns the
// environment from here on and deletes it itself.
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
  // Kept in the order CloneOpStack delivers, with the latest push at the front.
  std::deque<std::string> stack;
  std::vector<Operand> operands;
};

// The arbiter's catalog read through a service agent of the test's own, not through the GUI agent.
class Arbiter {
 public:
  Arbiter() {
    // Each step needs the one before it: control point, device agent, service agent, configuration
    // interface. When one is missing, m_config stays null and the bool operator reports the object
    // as unusable.
    m_cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
    if (m_cp == nullptr) return;
    try {
      // A search may go unanswered on a loaded machine, and the first case may start before the
      // arbiter has announced itself (a refusal then comes at once): bounded tries, apart.
      for (int attempt = 0; attempt < 20 && m_device == nullptr; ++attempt) {
        // The first try goes out at once. Twenty tries therefore have at most 19 pauses, or 9.5
        // seconds of waiting, on top of the time the searches themselves take.
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
        try {
          m_device = AsControlPoint(m_cp)->GetDeviceAgent(CGuiVirtualEvAg::kEventArbiterType, 2);
        } catch (const CRkException&) {
          // A refused or unanswered search is an ordinary outcome here; the null keeps the loop
          // going to its next try.
          m_device = nullptr;
        }
      }
      if (m_device != nullptr)
        m_service = m_device->GetServiceAgent("urn:schemas-varno-com:service:CombinedEventConfiguration:1");
      INTERFACE_ZT part = nullptr;
      // The service agent is asked for its configuration interface at run time, and a negative
      // result leaves m_config null.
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
    // Released in the reverse order of acquisition, as the service agent came from the device
    // agent and that one from the control point.
    if (m_service != nullptr) m_service->Release(-1);
    if (m_device != nullptr) m_device->Release(-1);
    if (m_cp != nullptr) m_cp->Release(-1);
  }
  Arbiter(const Arbiter&) = delete;
  Arbiter& operator=(const Arbiter&) = delete;
  explicit operator bool() const { return m_config != nullptr; }

  // Reads the whole catalogue page by page into a map. One query object serves all pages: after
  // each page it receives the next entry and the query's id, so the arbiter continues the same
  // query instead of starting over.
  std::map<std::string, Stored> Catalog() {
    std::map<std::string, Stored> all;
    CZtAutoRef<CombinedEventQuery> query = Made<CombinedEventQuery>(160);
    for (int page = 0; page < kMaxPages; ++page) {
      // A fresh catalogue object for every page, so entries of the previous page cannot be counted
      // again.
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
          // Splits the event's URI into its two parts, the device's UDN and the service id, both
          // filled by reference.
          ev->GetEventURI(op.device, op.serviceId);
          op.type = ev->GetEventType();
          for (int k = 0; k < ev->GetNumberOfProperties(); ++k) {
            CZtAutoRef<EventProperty> p(ev->GetProperty(k), 0);
            // A value of class 990 is an AlarmStates object rather than text, so a fixed marker
            // stands in its place. A plain property becomes, for example, "alarmState = 1".
            op.properties.push_back(p->GetName() + " " + p->GetComparator() + " " +
                                    (p->GetValueObjectId() == 990 ? std::string("<states>") : p->GetValue()));
          }
          stored.operands.push_back(op);
        }
        // Keyed by URI, so the size of the map counts distinct events; an event delivered on two
        // pages would appear once.
        all[stored.uri] = stored;
      }
      std::string id;
      catalog->GetQueryId(id, nullptr);
      // Either sign ends the paging: no query id to continue with, or a next entry of 0.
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

// The default index of -1 stands for the device as a whole, while 0 and up name one input of an
// alarm array. The difference decides which property the agent subscribes to.
CAlarmEntry* Source(const char* uid, bool motion = false, int index = -1) {
  return new CAlarmEntry(QLatin1String(uid), QString(), QString(), QString(), QString(), index, motion);
}

// Picks the message boxes out of the log and drops everything up to and including "box ". In "ui
// box Not added." the match is at 3, so the text from position 7 is kept: "Not added.".
QStringList Boxes(const QStringList& lines) {
  QStringList boxes;
  for (const QString& line : lines) {
    const qsizetype at = line.indexOf(QLatin1String("box "));
    if (at >= 0) boxes << line.mid(at + 4);
  }
  return boxes;
}

// Gives each test its own reference to the agent and an empty arbiter, while the installation
// behind them is shared by the whole process.
class VirtualEventRoadTest : public ::testing::Test {
 protected:
  // The derived array suite inherits this function and so calls it again; Start then hands back
  // its stored result.
  static void SetUpTestSuite() { s_ready = Start(&s_error); }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_plugin = CFactory::Instance()->GetPlugin(STR_VIRTUALEVENT_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    m_agent = dynamic_cast<CGuiVirtualEvAg*>(m_plugin);
    ASSERT_NE(m_agent, nullptr);
    ASSERT_TRUE(m_arbiter);
    // Events outlive a test in the shared arbiter, so the catalogue is emptied before each one.
    // The log is drained as well, or boxes of earlier tests would be counted in this one.
    m_arbiter.Clear();
    guiagenttest::Road::TakeLogLines();
  }
  void TearDown() override {
    // Still null when SetUp skipped or failed before it obtained the agent.
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }

  static bool s_ready;
  static std::string s_error;
  IZtPlugin* m_plugin = nullptr;
  CGuiVirtualEvAg* m_agent = nullptr;
  // Constructed with the fixture, which happens after SetUpTestSuite has started the installation
  // but before SetUp, so SetUp can already check it.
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
  // One reference for the second GetPlugin and one for Clone, which gives back the same
  // process-wide instance instead of making another.
  EXPECT_EQ(m_plugin->RefCnt(), count + 2);
  clone->Release(-1);
  again->Release(-1);
  EXPECT_EQ(m_plugin->RefCnt(), count);
  // Fills the agent's cached arbiter text, so that an empty text further down can only belong to a
  // new instance.
  m_agent->DisplayError();
  EXPECT_FALSE(m_agent->EventArbiterText().isEmpty());
  // A release past zero stops there and ends the instance; the next one starts without cached texts.
  EXPECT_EQ(m_plugin->Release(-(count + 5)), 0);
  // The old pointer must not be used after that release. Fetching into m_plugin also gives
  // TearDown a live reference to release.
  m_plugin = CFactory::Instance()->GetPlugin(STR_VIRTUALEVENT_AGENT);
  ASSERT_NE(m_plugin, nullptr);
  m_agent = dynamic_cast<CGuiVirtualEvAg*>(m_plugin);
  ASSERT_NE(m_agent, nullptr);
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
  // No source, one source and three sources, with the alarm source used twice: a repeated source
  // must still yield an operand of its own.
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
    // For three sources the expected deque ends as uid3, uid2, uid1, AND, AND. One source leaves a
    // single UID without an AND, and no source leaves it empty.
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
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test.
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
    // Even numbers get a second, motion source, so the number in the name later tells how many
    // sources an item must have.
    if (i % 2 == 0) item.AddAlarmEntry(Source(kMotionSource, true));
    ASSERT_TRUE(m_agent->AddVirtualEvItem(&item, QString()));
  }
  // An event none of whose sources is known gives no item.
  {
    // This event is built by hand and added past the agent, since the agent refuses a source for
    // which it finds no service.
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
  // Thirteen events are the twelve added by the agent plus the one with the unknown source.
  ASSERT_EQ(m_arbiter.Catalog().size(), 13U);
  CVirtualEvItemList list;
  list.append(new CVirtualEvItem(QStringLiteral("kept"), QString(), QString(), -1));
  m_agent->QueryEventArbiter(list);
  // Also thirteen, but made up differently: the entry that was there before plus the twelve known
  // events. The event with the unknown source is the one left out.
  ASSERT_EQ(list.count(), 13);  // the list is not emptied first
  EXPECT_EQ(list.at(0)->GetVirtualEvName(), QStringLiteral("kept"));
  QStringList names;
  for (int i = 1; i < list.count(); ++i) {
    CVirtualEvItem* item = list.at(i);
    names << item->GetVirtualEvName();
    EXPECT_TRUE(item->GetParentUID().isEmpty());
    EXPECT_EQ(item->GetAlarmArrayIndex(), -1);
    EXPECT_NE(item->GetVirtualEvUID().indexOf(QLatin1Char('#')), -1);
    // The number comes from the item's own name, "E10" giving 10, so the checks do not depend on
    // the order in which the arbiter lists the events.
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
  // Both lists are sorted as text, which puts E10 and E11 before E2; the comparison holds because
  // the same order applies to each.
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
  // The item already carries the URI from the add, and the agent uses that to replace the stored
  // event instead of creating a second one.
  ASSERT_TRUE(m_agent->ModifyVirtualEvItem(&item));
  EXPECT_EQ(item.GetVirtualEvUID().toStdString(), uri);
  auto catalog = m_arbiter.Catalog();
  ASSERT_EQ(catalog.size(), 1U);
  ASSERT_EQ(catalog.count(uri), 1U);
  EXPECT_EQ(catalog.at(uri).name, "After");
  EXPECT_EQ(catalog.at(uri).operands.size(), 2U);

  // A source without a service: the re-add sends nothing; the previous event comes back.
  item.SetVirtualEvName(QStringLiteral("Broken"));
  // The item now has three sources, the first two usable. Two operands found afterwards therefore
  // belong to the restored event and not to a partly sent new one.
  item.AddAlarmEntry(Source(kNoServiceSource));
  guiagenttest::Road::TakeLogLines();
  EXPECT_FALSE(m_agent->ModifyVirtualEvItem(&item));
  catalog = m_arbiter.Catalog();
  ASSERT_EQ(catalog.size(), 1U);
  ASSERT_EQ(catalog.count(uri), 1U);
  EXPECT_EQ(catalog.at(uri).name, "After");
  EXPECT_EQ(catalog.at(uri).operands.size(), 2U);
  // The item keeps its URI even after the failed change, so a later modify or delete still finds
  // the event.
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
  // An add does not remove the event the item stood for before. Both are stored now, and the item
  // holds the URI of the second.
  EXPECT_EQ(m_arbiter.Catalog().size(), 2U);
}

TEST_F(VirtualEventRoadTest, DeleteRemovesTheEvent) {
  CVirtualEvItem first(QStringLiteral("One"), QString(), QString(), -1);
  first.AddAlarmEntry(Source(kAlarmSource));
  CVirtualEvItem second(QStringLiteral("Two"), QString(), QString(), -1);
  second.AddAlarmEntry(Source(kAlarmSource));
  ASSERT_TRUE(m_agent->AddVirtualEvItem(&first, QString()));
  ASSERT_TRUE(m_agent->AddVirtualEvItem(&second, QString()));
  // The item is found by the URI that the add stored in it, so only that event goes and the other
  // stays.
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
    // A usable source comes first on purpose: the agent must send nothing at all rather than an
    // event reduced to the sources it could resolve.
    item.AddAlarmEntry(Source(kAlarmSource));
    item.AddAlarmEntry(Source(uid));
    guiagenttest::Road::TakeLogLines();
    EXPECT_FALSE(m_agent->AddVirtualEvItem(&item, QString()));
    // The UID stays empty, so the item does not look as if the arbiter held it.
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
  // The first row shows the alarm service winning even when the source is marked as motion. The
  // third and fifth show that the mark has to match: motion detection without it and analytics
  // with it both count as no service.
  const Case cases[] = {{kAlarmSource, true, kAlarmServiceId, kAlarmType},
                        {kMotionSource, true, kMotionServiceId, kMotionType},
                        {kMotionSource, false, nullptr, nullptr},
                        {kAnalyticsSource, false, kAnalyticsServiceId, kAnalyticsType},
                        {kAnalyticsSource, true, nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uid) + (c.motion ? " motion" : ""));
    // Emptied for each row, so a catalogue of size one can only hold this row's event.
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
  // The recorded arbiter is shared state of the whole process, so it is saved here and put back
  // below before any result is judged.
  const QString recorded = dm->GetEventArbiterUDN();
  ASSERT_FALSE(recorded.isEmpty());
  dm->SetEventArbiterUDN(QStringLiteral("uuid:veroad-another-arbiter"));
  CVirtualEvItem item(QStringLiteral("Elsewhere"), QString(), QString(), -1);
  item.AddAlarmEntry(Source(kAlarmSource));
  // The simulated arbiter still answers; what stops the three calls is that its identity differs
  // from the recorded one. An add, a delete and a query are all tried because each has to make
  // that check.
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
  // Called twice, since the second call finds the text already cached and must not alter it.
  m_agent->DisplayError();
  EXPECT_EQ(m_agent->EventArbiterText(), QStringLiteral("EVENT_ARBITER"));
  m_agent->DisplayError();
  EXPECT_EQ(m_agent->EventArbiterText(), QStringLiteral("EVENT_ARBITER"));
}

TEST_F(VirtualEventRoadTest, OperandOfAnAlarmInput) {
  CZtAutoRef<CombinedEventEntry> entry = Made<CombinedEventEntry>(150);
  // Two sources on the same device that differ only in their index: input 0 of the array against
  // the device as a whole.
  std::unique_ptr<CAlarmEntry> input(Source(kAlarmSource, false, 0));
  std::unique_ptr<CAlarmEntry> whole(Source(kAlarmSource, false, -1));
  // Without a service id no event URI can be formed, so the call must refuse and leave the entry
  // as it was, with no operand added.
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
  // An input is described by an AlarmStates object instead of text, which is why the value is
  // fetched as an object below.
  EXPECT_EQ(states->GetValueObjectId(), 990);
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  states->GetValue(&value);
  ASSERT_NE(value, nullptr);
  CZtAutoRef<AlarmStates> read(static_cast<AlarmStates*>(value), 0);
  // Offset 0 with length 1 covers exactly the input asked for. The active state together with the
  // changed flag makes the condition the moment that input becomes active.
  EXPECT_EQ(read->GetOffset(), 0);
  EXPECT_EQ(read->GetLength(), 1);
  AlarmStates::ALARM_STATE state = 0;
  int changed = 0;
  read->GetState(0, &state);
  read->GetChanged(0, &changed);
  EXPECT_EQ(state, AlarmStates::ACTIVE);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(first->GetEventType(), kAlarmType);
  // The source without an input index takes the plain form, a single alarmState compared with "1".
  CZtAutoRef<EventEntry> second(entry->GetEventEntry(1), 0);
  ASSERT_EQ(second->GetNumberOfProperties(), 1);
  CZtAutoRef<EventProperty> plain(second->GetProperty(0), 0);
  EXPECT_EQ(plain->GetName(), "alarmState");
  EXPECT_EQ(plain->GetComparator(), "=");
  EXPECT_EQ(plain->GetValue(), "1");
  std::deque<std::string> stack;
  entry->CloneOpStack(stack);
  // The second operand was pushed last and stands in front. No AND appears, because this function
  // pushes only the operand's UID and leaves the operators to its caller.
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
  // The variables were preset to "stale", so empty texts prove that the failing call cleared them
  // rather than leaving them untouched.
  EXPECT_TRUE(name.isEmpty());
  EXPECT_TRUE(location.isEmpty());
  EXPECT_TRUE(pixmap.isEmpty());
  EXPECT_TRUE(type.isEmpty());

  // Listed only as deleted: the registry's name, and its type's offline bitmap.
  COnlineDeviceObj* camera = guiagenttest::Road::Device(0);
  ASSERT_NE(camera, nullptr);
  const QString udn = camera->GetUdn();
  // The camera is shared with other tests, so its state is restored straight after the call, ahead
  // of the assertion that could leave the function early.
  const DEVICE_STATES was = camera->GetState();
  camera->SetState(DS_DELETED);
  const bool found = m_agent->GetDeviceInfo(udn, name, location, pixmap, type);
  camera->SetState(was);
  ASSERT_TRUE(found);
  Dm dm;
  QString registered;
  dm->GetDeviceAttributeValue(udn, QStringLiteral("friendlyName"), &registered);
  // The registry follows the same fallback as the list: a device without a friendly name is shown
  // by its UID.
  EXPECT_EQ(name, registered.isEmpty() ? udn : registered);
  EXPECT_FALSE(type.isEmpty());
  // Here the type is the registry's own type name and not a versioned URN ending in ":1"; it
  // serves as the key for the type lookup that follows.
  EXPECT_FALSE(type.endsWith(QLatin1String(":1")));
  QString file, typeName, onlineBM, offlineBM, onlineTN, offlineTN;
  ASSERT_TRUE(CDataStore::Instance()->GetDeviceTypeInfo(type, file, typeName, onlineBM, offlineBM, onlineTN,
                                                        offlineTN));
  EXPECT_EQ(pixmap, offlineBM);
}

// ---- virtual alarm arrays ------------------------------------------------------------------------

COnlineVAADeviceObj* ListedArray(std::size_t index) {
  // Gives null both when nothing is listed at that position and when the object there is of
  // another class, so one null check covers both cases.
  return dynamic_cast<COnlineVAADeviceObj*>(guiagenttest::Road::Device(index));
}

// The array device's own configuration service, apart from the GUI agent.
class ArrayDevice {
 public:
  // Owns one reference to the service agent for the life of the object. The arrow's cast to the
  // array agent relies on the service having been requested as kArrayService here.
  explicit ArrayDevice(std::size_t index) : m_service(guiagenttest::Road::Service(index, kArrayService)) {}
  ~ArrayDevice() {
    if (m_service != nullptr) m_service->Release(-1);
  }
  ArrayDevice(const ArrayDevice&) = delete;
  ArrayDevice& operator=(const ArrayDevice&) = delete;
  explicit operator bool() const { return m_service != nullptr; }
  AlarmArrayConfigurationAgent* operator->() const {
    return static_cast<AlarmArrayConfigurationAgent*>(m_service);
  }
  /// The input's configuration; null when it holds no combined event.
  CZtAutoRef<AlarmConfig> Config(int index) {
    CZtAutoRef<AlarmConfig> config = Made<AlarmConfig>(360);
    (*this)->GetConfigurationSync(index, config.Raw());
    return config;
  }
  bool HasEvent(int index) {
    // An input without an event still gives a configuration object; only the missing combined
    // event inside it marks the input as free.
    CZtAutoRef<CombinedEventEntry> combined(Config(index)->GetCombinedEventEntry(), 0);
    return combined.Raw() != nullptr;
  }

 private:
  ServiceAgent* m_service;
};

QString Attr(const QString& udn, const QString& key) {
  Dm dm;
  QString value;
  dm->GetDeviceAttributeValue(udn, key, &value);
  return value;
}

// Returns six values in a fixed order, the name first and the post-alarm time last, so callers
// read the name as value(0). The attribute names carry the input's index, as in "friendlyName_3".
// An input with nothing saved gives six empty strings.
QStringList Settings(const QString& udn, int index) {
  QStringList values;
  for (const char* name :
       {"friendlyName", "Alarm_Severity", "cameraAssoc", "Description", "PreAlarm", "PostAlarm"})
    values << Attr(udn, QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index));
  return values;
}

// Puts the cached configuration into a known state without touching the device or the registry.
// With read false the size becomes 0 too, which makes the agent read the array before relying on
// the cache.
void SetCache(COnlineVAADeviceObj* array, bool read, const QStringList& names) {
  array->SetConfigRead(read);
  array->SetArraySize(read ? kArraySize : 0);
  array->SetNameList(names);
  // Besides the names, the five other lists are emptied through a loop over their setters, so a
  // test later sees only what the agent put there.
  for (auto set : {&COnlineVAADeviceObj::SetSeverityList, &COnlineVAADeviceObj::SetDescriptionList,
                   &COnlineVAADeviceObj::SetCameraAssocList, &COnlineVAADeviceObj::SetPreAlarmList,
                   &COnlineVAADeviceObj::SetPostAlarmList})
    (array->*set)(QStringList());
}

class VirtualAlarmArrayRoadTest : public VirtualEventRoadTest {
 protected:
  void SetUp() override {
    VirtualEventRoadTest::SetUp();
    // A fatal failure or a skip in the base SetUp returns from that function only, so it has to be
    // checked here before the devices are touched.
    if (HasFatalFailure() || IsSkipped()) return;
    Dm dm;
    for (std::size_t index : kArrays) {
      COnlineVAADeviceObj* array = ListedArray(index);
      ASSERT_NE(array, nullptr) << "the array is no longer of the virtual kind";
      SetCache(array, false, {});
      ArrayDevice device(index);
      ASSERT_TRUE(device);
      for (int i = 0; i < kArraySize; ++i) {
        // An array has three places to clean, the object's cache, the device's inputs and the
        // saved attributes; anything left in one of them would show up in the next test.
        device->ResetConfigurationSync(i);
        for (const char* name :
             {"friendlyName", "Alarm_Severity", "cameraAssoc", "Description", "PreAlarm", "PostAlarm"})
          dm->SetDeviceAttributeValue(array->GetUdn(),
                                      QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i), QString());
      }
    }
    guiagenttest::Road::TakeLogLines();
  }
  static QString Udn(std::size_t index) { return ListedArray(index)->GetUdn(); }
  // The empty parent and the index of -1 leave it to the agent to choose an array and an input.
  // The camera list contains the literal text "&slash;", which the tests expect back unchanged.
  static std::unique_ptr<CVirtualEvItem> Item(const QString& name) {
    auto item = std::make_unique<CVirtualEvItem>(name, QString(), QString(), -1);
    item->SetVirtualEvSev(3);
    item->SetVirtualEvDesc(QStringLiteral("Both doors \u00e9"));
    item->SetVirtualEvCamList(QStringLiteral("uuid:cam-a/uuid:cam&slash;b"));
    item->SetVirtualEvPreAlarm(5);
    item->SetVirtualEvPostAlarm(9);
    return item;
  }
};

TEST_F(VirtualAlarmArrayRoadTest, FindPicksTheArrayAndTheFreeIndex) {
  const QStringList full = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                            QStringLiteral("d")};
  struct Case {
    const char* what;
    QStringList first;
    QStringList second;
    std::size_t array;  // 0: none
    int index;
  };
  // The list's length decides first: three names on an array of four inputs mean that input 3 has
  // never been filled, so it is taken although entry 1 is empty. Only a list of full length is
  // searched for gaps.
  const Case cases[] = {
      {"the end of a short list wins over an earlier empty entry",
       {QStringLiteral("a"), QString(), QStringLiteral("c")},
       full,
       1,
       3},
      {"a full-length list gives its first empty entry",
       {QStringLiteral("a"), QString(), QStringLiteral("c"), QStringLiteral("d")},
       full,
       1,
       1},
      {"a full array passes to the next", full, {QStringLiteral("x")}, 2, 1},
      {"all full", full, full, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCache(ListedArray(1), true, c.first);
    SetCache(ListedArray(2), true, c.second);
    // Preset to a value that no case expects, so the -1 of the last case must have been written by
    // the call.
    int index = 7;
    COnlineDeviceObj* found = m_agent->FindVAADevice(index);
    EXPECT_EQ(found, c.array == 0 ? nullptr : static_cast<COnlineDeviceObj*>(ListedArray(c.array)));
    EXPECT_EQ(index, c.index);
  }
  // An array whose configuration was never read is read first: its registry holds nothing yet.
  SetCache(ListedArray(1), false, {});
  int index = 7;
  EXPECT_EQ(m_agent->FindVAADevice(index), ListedArray(1));
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(ListedArray(1)->GetConfigRead());
  // After the read, the list has one empty name for each input, four in all, and the search
  // therefore finds index 0.
  EXPECT_EQ(ListedArray(1)->GetNameList(), QStringList(kArraySize, QString()));
}

TEST_F(VirtualAlarmArrayRoadTest, AddSavesTheSettingsAndTheCombinedEvent) {
  SetCache(ListedArray(1), true, {QStringLiteral("a"), QString(), QStringLiteral("c")});
  auto item = Item(QStringLiteral("Doors"));
  // Three kinds of source in one event: input 2 of an array, a motion source and a whole device.
  // The checks below tell them apart again.
  item->AddAlarmEntry(Source(kAlarmSource, false, 2));
  item->AddAlarmEntry(Source(kMotionSource, true));
  item->AddAlarmEntry(Source(kAlarmSource));
  ASSERT_TRUE(m_agent->AddVirtualAAItem(item.get(), true));
  const QString udn = Udn(1);
  EXPECT_EQ(item->GetParentUID(), udn);
  // Input 3 and not 1, because the cached name list has three entries for four inputs; its end is
  // used before its gap.
  EXPECT_EQ(item->GetAlarmArrayIndex(), 3);
  EXPECT_EQ(Settings(udn, 3),
            (QStringList{QStringLiteral("Doors"), QStringLiteral("3"),
                         QStringLiteral("uuid:cam-a/uuid:cam&slash;b"), QStringLiteral("Both doors \u00e9"),
                         QStringLiteral("5"), QStringLiteral("9")}));
  COnlineVAADeviceObj* array = ListedArray(1);
  EXPECT_EQ(array->GetNameList(),
            (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c"), QStringLiteral("Doors")}));
  // The other lists were empty: padded up to the index.
  EXPECT_EQ(array->GetSeverityList(), (QStringList{QString(), QString(), QString(), QStringLiteral("3")}));
  EXPECT_EQ(array->GetPostAlarmList(), (QStringList{QString(), QString(), QString(), QStringLiteral("9")}));
  EXPECT_EQ(array->GetCameraAssocList().value(3), QStringLiteral("uuid:cam-a/uuid:cam&slash;b"));

  ArrayDevice device(1);
  CZtAutoRef<AlarmConfig> config = device.Config(3);
  EXPECT_EQ(config->GetEnabled(), 1);
  CZtAutoRef<CombinedEventEntry> combined(config->GetCombinedEventEntry(), 0);
  ASSERT_NE(combined.Raw(), nullptr);
  ASSERT_EQ(combined->GetNumberOfEventEntries(), 3);
  std::deque<std::string> stack;
  combined->CloneOpStack(stack);
  // Starts with the two ANDs that join three operands, then puts each UID in front, which gives
  // uid3, uid2, uid1, AND, AND.
  std::deque<std::string> expected = {"AND", "AND"};
  for (int j = 0; j < 3; ++j) {
    CZtAutoRef<EventEntry> op(combined->GetEventEntry(j), 0);
    expected.push_front(op->GetUID());
  }
  EXPECT_EQ(stack, expected);
  CZtAutoRef<EventEntry> input(combined->GetEventEntry(0), 0);
  std::string device0, service0;
  input->GetEventURI(device0, service0);
  EXPECT_EQ(device0, kAlarmSource);
  EXPECT_EQ(service0, kAlarmServiceId);
  CZtAutoRef<EventProperty> states(input->GetProperty(0), 0);
  EXPECT_EQ(states->GetName(), "alarmStates");
  EXPECT_EQ(states->GetValueObjectId(), 990);
  CZtAutoRef<EventEntry> motion(combined->GetEventEntry(1), 0);
  EXPECT_EQ(motion->GetEventType(), kMotionType);
  EXPECT_FALSE(device.HasEvent(1));  // the earlier empty entry stays free

  // Read back: one item, with the settings, and the sources in order.
  CVirtualEvItemList list;
  // The result counts the arrays that were read and not the items found: two arrays, of which one
  // holds a single event.
  EXPECT_EQ(m_agent->QueryVAADevices(&list), 2);
  ASSERT_EQ(list.count(), 1);
  CVirtualEvItem* read = list.at(0);
  EXPECT_EQ(read->GetVirtualEvName(), QStringLiteral("Doors"));
  EXPECT_EQ(read->GetParentUID(), udn);
  EXPECT_EQ(read->GetAlarmArrayIndex(), 3);
  EXPECT_EQ(read->GetVirtualEvSev(), 3);
  EXPECT_EQ(read->GetVirtualEvPreAlarm(), 5);
  EXPECT_EQ(read->GetVirtualEvPostAlarm(), 9);
  EXPECT_EQ(read->GetVirtualEvDesc(), QStringLiteral("Both doors \u00e9"));
  EXPECT_EQ(read->GetVirtualEvCamList(), QStringLiteral("uuid:cam-a/uuid:cam&slash;b"));
  ASSERT_EQ(read->NumAlarmEntry(), 3);
  // The input number survives the round trip through the operand's alarm states, while the two
  // sources without an input come back with -1.
  EXPECT_EQ(read->GetAlarmEntry(0)->GetIndex(), 2);
  EXPECT_FALSE(read->GetAlarmEntry(0)->IsCameraMotionService());
  EXPECT_EQ(read->GetAlarmEntry(0)->GetName(), QStringLiteral("Door \u00fc"));
  EXPECT_TRUE(read->GetAlarmEntry(1)->IsCameraMotionService());
  EXPECT_EQ(read->GetAlarmEntry(1)->GetIndex(), -1);
  EXPECT_EQ(read->GetAlarmEntry(2)->GetIndex(), -1);
  // Only the name list is rebuilt (the indexes without an event give empty names).
  EXPECT_EQ(array->GetNameList(), (QStringList{QString(), QString(), QString(), QStringLiteral("Doors")}));
  EXPECT_EQ(array->GetSeverityList(), (QStringList{QString(), QString(), QString(), QStringLiteral("3")}));
  EXPECT_TRUE(Boxes(guiagenttest::Road::TakeLogLines()).isEmpty());
}

TEST_F(VirtualAlarmArrayRoadTest, QueryDropsOperandsItCannotShow) {
  // Index 1 holds an event with no name saved: a motion source, an input whose states are empty,
  // and a device nobody knows. Index 2 is configured without a combined event.
  CZtAutoRef<CombinedEventEntry> combined = Made<CombinedEventEntry>(150);
  // Builds an operand by hand. A negative length makes the plain alarmState form; any other makes
  // an alarmStates property from offset 1 with that many states, so 0 gives an object that covers
  // no input.
  const auto operand = [&](const char* uid, const char* service, int length) {
    CZtAutoRef<EventEntry> op = Made<EventEntry>(100);
    op->SetUID((std::string("uuid:op-") + uid).c_str());
    op->SetEventURI(uid, service);
    if (length < 0) {
      op->AddProperty("alarmState", "1", "=");
    } else {
      CZtAutoRef<AlarmStates> states = Made<AlarmStates>(990);
      states->SetOffset(1);
      states->SetLength(length);
      CZtAutoRef<EventProperty> property = Made<EventProperty>(420);
      property->SetName("alarmStates");
      property->SetComparator("0");
      property->SetValue(states.Raw());
      op->AddProperty(property.Raw());
    }
    combined->AddEventEntry(op.Raw());
    combined->PushOpStack(op->GetUID());
  };
  // Two ANDs for three operands, pushed ahead of the UIDs just as the agent does it, so the stored
  // stack is well formed and only the operands are odd.
  combined->PushOpStack("AND");
  combined->PushOpStack("AND");
  operand(kMotionSource, kMotionServiceId, -1);
  operand(kAlarmSource, kAlarmServiceId, 0);
  operand(kUnknownSource, kAlarmServiceId, -1);
  ArrayDevice device(2);
  CZtAutoRef<AlarmConfig> config = Made<AlarmConfig>(360);
  config->SetCombinedEventEntry(combined.Raw());
  device->SetConfigurationSync(1, config.Raw());
  CZtAutoRef<AlarmConfig> bare = Made<AlarmConfig>(360);
  device->SetConfigurationSync(2, bare.Raw());
  // A marker in a list that this query has no reason to change; finding it afterwards shows that
  // the name list alone was rebuilt.
  ListedArray(2)->SetSeverityList({QStringLiteral("kept")});

  CVirtualEvItemList list;
  ASSERT_TRUE(m_agent->QueryVAADevice(ListedArray(2), &list));
  ASSERT_EQ(list.count(), 1);
  CVirtualEvItem* item = list.at(0);
  EXPECT_TRUE(item->GetVirtualEvName().isEmpty());
  EXPECT_EQ(item->GetAlarmArrayIndex(), 1);
  EXPECT_EQ(item->GetVirtualEvSev(), 0);
  // One of three operands remains. The item is still made, because a single source that can be
  // shown is enough.
  ASSERT_EQ(item->NumAlarmEntry(), 1);
  EXPECT_EQ(item->GetAlarmEntry(0)->GetUID(), QLatin1String(kMotionSource));
  EXPECT_TRUE(item->GetAlarmEntry(0)->IsCameraMotionService());
  EXPECT_TRUE(ListedArray(2)->GetConfigRead());
  // Input 1 holds an event, but its saved name is empty, so the rebuilt list has four empty names.
  EXPECT_EQ(ListedArray(2)->GetNameList(), QStringList(kArraySize, QString()));
  EXPECT_EQ(ListedArray(2)->GetSeverityList(), QStringList{QStringLiteral("kept")});
}

TEST_F(VirtualAlarmArrayRoadTest, ConfigurationReadsOnlyNamedIndexes) {
  const QString udn = Udn(1);
  Dm dm;
  const auto set = [&](const char* key, const char* value) {
    dm->SetDeviceAttributeValue(udn, QLatin1String(key), QLatin1String(value));
  };
  set("friendlyName_0", "Zero");
  set("Alarm_Severity_0", "4");
  set("cameraAssoc_0", "uuid:cam-a");
  set("Description_0", "first");
  set("PreAlarm_0", "10");
  set("PostAlarm_0", "20");
  // A free index: its other attributes are not read.
  set("Alarm_Severity_2", "7");
  set("Description_2", "stale");
  // Reads the array's size and the saved attributes into the cache; no item is created on this
  // path.
  ASSERT_TRUE(m_agent->GetVAAConfiguration(ListedArray(1)));
  COnlineVAADeviceObj* array = ListedArray(1);
  EXPECT_TRUE(array->GetConfigRead());
  EXPECT_EQ(array->GetArraySize(), static_cast<unsigned>(kArraySize));
  // The size is also saved as text among the device's attributes.
  EXPECT_EQ(Attr(udn, QStringLiteral("ArraySize")), QStringLiteral("4"));
  const auto only = [](const char* first) {
    return QStringList{QLatin1String(first), QString(), QString(), QString()};
  };
  EXPECT_EQ(array->GetNameList(), only("Zero"));
  // The severity "7" saved for input 2 does not appear, because an input without a name counts as
  // free and old values there are ignored.
  EXPECT_EQ(array->GetSeverityList(), only("4"));
  EXPECT_EQ(array->GetCameraAssocList(), only("uuid:cam-a"));
  EXPECT_EQ(array->GetDescriptionList(), only("first"));
  EXPECT_EQ(array->GetPreAlarmList(), only("10"));
  EXPECT_EQ(array->GetPostAlarmList(), only("20"));
  EXPECT_FALSE(m_agent->GetVAAConfiguration(nullptr));
}

TEST_F(VirtualAlarmArrayRoadTest, DeleteResetsOnlyItsInputAndFreesTheIndex) {
  std::vector<std::unique_ptr<CVirtualEvItem>> items;
  for (const char* name : {"One", "Two", "Three", "Four"}) {
    items.push_back(Item(QLatin1String(name)));
    items.back()->AddAlarmEntry(Source(kAlarmSource));
    // Four adds without a parent fill the first array from index 0 to 3, as the two assertions
    // after the loop confirm.
    ASSERT_TRUE(m_agent->AddVirtualAAItem(items.back().get(), true));
  }
  const QString udn = Udn(1);
  ASSERT_EQ(items.back()->GetParentUID(), udn);
  ASSERT_EQ(items.back()->GetAlarmArrayIndex(), kArraySize - 1);
  ArrayDevice device(1);
  // Outside the array: refused, and nothing is reset (a reset of -1 would reset every input).
  for (int index : {-1, kArraySize}) {
    SCOPED_TRACE(index);
    // The indexes are the nearest ones outside the valid range on either side, -1 and 4.
    CVirtualEvItem outside(QStringLiteral("x"), QString(), udn, index);
    EXPECT_FALSE(m_agent->DeleteVirtualAAItem(&outside));
    for (int i = 0; i < kArraySize; ++i) EXPECT_TRUE(device.HasEvent(i)) << i;
  }
  CVirtualEvItem unknown(QStringLiteral("x"), QString(), QStringLiteral("uuid:veroad-no-array"), 0);
  EXPECT_FALSE(m_agent->DeleteVirtualAAItem(&unknown));

  ASSERT_TRUE(m_agent->DeleteVirtualAAItem(items[1].get()));
  EXPECT_FALSE(device.HasEvent(1));
  EXPECT_TRUE(device.HasEvent(0));
  EXPECT_TRUE(device.HasEvent(2));
  // The delete clears all six saved attributes of input 1, and the next check shows that its
  // neighbour keeps its own.
  EXPECT_EQ(Settings(udn, 1), QStringList(6, QString()));
  EXPECT_EQ(Settings(udn, 2).value(0), QStringLiteral("Three"));
  EXPECT_EQ(ListedArray(1)->GetNameList().value(1), QString());
  EXPECT_EQ(ListedArray(1)->GetSeverityList().value(1), QStringLiteral("3"));  // the others keep theirs
  int index = -1;
  // The cached name list still has its full length, so its first empty entry, the one just freed,
  // is offered next.
  EXPECT_EQ(m_agent->FindVAADevice(index), ListedArray(1));
  EXPECT_EQ(index, 1);
  // The last index of the array is within it, for a delete and for an add that names it.
  ASSERT_TRUE(m_agent->DeleteVirtualAAItem(items[3].get()));
  EXPECT_FALSE(device.HasEvent(kArraySize - 1));
  // Parent and index are both given, so the agent uses that input instead of searching for a free
  // one.
  CVirtualEvItem last(QStringLiteral("Last"), QString(), udn, kArraySize - 1);
  last.AddAlarmEntry(Source(kAlarmSource));
  EXPECT_TRUE(m_agent->AddVirtualAAItem(&last, true));
  EXPECT_TRUE(device.HasEvent(kArraySize - 1));
  EXPECT_EQ(Settings(udn, kArraySize - 1).value(0), QStringLiteral("Last"));
}

TEST_F(VirtualAlarmArrayRoadTest, RefusedAddsWriteNothing) {
  struct Case {
    const char* what;
    QString parent;
    int index;
    bool full;
    const char* box;
  };
  const QString udn = Udn(1);
  // The empty parent asks for a search, where -1 is just the unset index; with a parent given, the
  // same -1 is an error. The first box carries the item's name because its label is "%1 not
  // saved.".
  const Case cases[] = {
      {"no array has a free index", QString(), -1, true, "Full not saved."},
      {"the parent is not listed", QStringLiteral("uuid:veroad-no-array"), 0, false, "Not added."},
      {"a negative index", udn, -1, false, "Not added."},
      {"an index past the array", udn, kArraySize, false, "Not added."},
  };
  const QStringList full(kArraySize, QStringLiteral("n"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both arrays have to be full in the first case, or the search would move on to the second and
    // succeed.
    SetCache(ListedArray(1), true, c.full ? full : QStringList());
    SetCache(ListedArray(2), true, c.full ? full : QStringList());
    CVirtualEvItem item(QStringLiteral("Full"), QString(), c.parent, c.index);
    item.AddAlarmEntry(Source(kAlarmSource));
    guiagenttest::Road::TakeLogLines();
    EXPECT_FALSE(m_agent->AddVirtualAAItem(&item, true));
    const QStringList boxes = Boxes(guiagenttest::Road::TakeLogLines());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.at(0).contains(QLatin1String(c.box))) << boxes.at(0).toStdString();
    // A refusal must come before the first write: none of the inputs has a saved attribute, and
    // the cached severities stay empty.
    for (int i = 0; i < kArraySize; ++i) EXPECT_EQ(Settings(udn, i), QStringList(6, QString())) << i;
    EXPECT_EQ(ListedArray(1)->GetSeverityList(), QStringList());
  }
}

TEST_F(VirtualAlarmArrayRoadTest, EachSourceFindsItsOwnService) {
  // The second source has no service: it must not take the first one's.
  SetCache(ListedArray(1), true, {});
  auto item = Item(QStringLiteral("Half"));
  item->AddAlarmEntry(Source(kAlarmSource));
  // The usable source stands first, so a service id carried over from it to this one would let the
  // add succeed wrongly.
  item->AddAlarmEntry(new CAlarmEntry(QLatin1String(kNoServiceSource), QStringLiteral("Silent"), QString(),
                                      QString(), QString(), -1, false));
  EXPECT_FALSE(m_agent->AddVirtualAAItem(item.get(), true));
  const QStringList boxes = Boxes(guiagenttest::Road::TakeLogLines());
  ASSERT_EQ(boxes.size(), 1);
  // The box names the source by its display name, which fills the label's placeholder: the text
  // ends in "Silent" and not in the UID.
  EXPECT_TRUE(boxes.at(0).contains(QStringLiteral("%1 Silent").arg(QLatin1String(kMissingServiceText))))
      << boxes.at(0).toStdString();
  ArrayDevice device(1);
  EXPECT_FALSE(device.HasEvent(0));
  // The settings stay saved; the configuration is not written.
  EXPECT_EQ(Settings(Udn(1), 0).value(0), QStringLiteral("Half"));
}

TEST_F(VirtualAlarmArrayRoadTest, SettingsOnlySaveLeavesTheDeviceAndReportsTheRightUpdate) {
  const QString udn = Udn(1);
  auto item = Item(QStringLiteral("Kept"));
  // With false as its second argument the agent saves settings only, so the item has to name its
  // array and input itself.
  item->SetParentUID(udn);
  item->SetAlarmArrayIndex(2);
  SetCache(ListedArray(1), true, {});
  // The cache is shorter than the index: padded, not appended.
  ASSERT_TRUE(m_agent->AddVirtualAAItem(item.get(), false));
  EXPECT_EQ(ListedArray(1)->GetNameList(), (QStringList{QString(), QString(), QStringLiteral("Kept")}));
  EXPECT_EQ(Settings(udn, 2).value(0), QStringLiteral("Kept"));
  ArrayDevice device(1);
  EXPECT_FALSE(device.HasEvent(2));

  // Reduces the log to the kinds of update reported, in their order. Taking the lines also empties
  // the log, so each call covers only what happened since the one before.
  const auto reported = [&]() {
    QStringList what;
    for (const QString& line : guiagenttest::Road::TakeLogLines()) {
      if (line.contains(QLatin1String("cameras of"))) what << QStringLiteral("cameras");
      if (line.contains(QLatin1String("alarm times of"))) what << QStringLiteral("times");
    }
    return what;
  };
  struct Case {
    const char* what;
    int pre;
    int post;
    const char* cameras;
    QStringList expected;
  };
  // The order of the rows matters, since each save is compared with the one before it. The second
  // changes 9 to 11; the third then changes 5 to 6 and the cameras, and reports the cameras alone.
  const Case cases[] = {
      {"nothing changed", 5, 9, "uuid:cam-a/uuid:cam&slash;b", {QStringLiteral("cameras")}},
      {"only the post-alarm time",
       5,
       11,
       "uuid:cam-a/uuid:cam&slash;b",
       {QStringLiteral("cameras"), QStringLiteral("times")}},
      {"the cameras and the pre-alarm time", 6, 11, "uuid:cam-c", {QStringLiteral("cameras")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    guiagenttest::Road::TakeLogLines();
    item->SetVirtualEvPreAlarm(c.pre);
    item->SetVirtualEvPostAlarm(c.post);
    item->SetVirtualEvCamList(QLatin1String(c.cameras));
    ASSERT_TRUE(m_agent->AddVirtualAAItem(item.get(), false));
    EXPECT_EQ(reported(), c.expected);
  }
  // The new pre-alarm time reaches the cache even though the last save reported no change of the
  // alarm times.
  EXPECT_EQ(ListedArray(1)->GetPreAlarmList().value(2), QStringLiteral("6"));
  // Without sources, the input is configured enabled with an empty combined event.
  ASSERT_TRUE(m_agent->AddVirtualAAItem(item.get(), true));
  CZtAutoRef<AlarmConfig> config = device.Config(2);
  EXPECT_EQ(config->GetEnabled(), 1);
  CZtAutoRef<CombinedEventEntry> combined(config->GetCombinedEventEntry(), 0);
  ASSERT_NE(combined.Raw(), nullptr);
  EXPECT_EQ(combined->GetNumberOfEventEntries(), 0);
}

TEST_F(VirtualAlarmArrayRoadTest, AnUnreachableArrayLeavesTheOthers) {
  auto item = Item(QStringLiteral("Second"));
  item->SetParentUID(Udn(2));
  item->SetAlarmArrayIndex(0);
  item->AddAlarmEntry(Source(kAlarmSource));
  // Saved on the second array while both can still be reached, so there is something to find once
  // the first is cut off.
  ASSERT_TRUE(m_agent->AddVirtualAAItem(item.get(), true));
  // The first array's description cannot be fetched: the second is still read.
  COnlineVAADeviceObj* first = ListedArray(1);
  const QString location = first->GetURLBase();
  first->SetURLBase(QStringLiteral("http://127.0.0.1:9/Device.xml"));
  CVirtualEvItemList list;
  const int count = m_agent->QueryVAADevices(&list);
  // The address belongs to a shared device, so it is restored before the checks and later tests
  // can reach the array again.
  first->SetURLBase(location);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.at(0)->GetVirtualEvName(), QStringLiteral("Second"));
  // The failed array is not marked as read, so its empty cache is not taken for a real
  // configuration.
  EXPECT_FALSE(first->GetConfigRead());
}

}  // namespace
