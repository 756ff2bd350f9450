// SystemLogAgTest.cpp: the system-log agent against the simulated installation's system log: a
// query's result reaches its receiver entry by entry in order and ends, a receiver that stops gets
// its cancellation, a second query is refused with the box, a failed query ends the receiver's
// progress, log writes arrive, and the five settings round-trip while the service's others stay.
#include "ControlPtPlugin.h"
#include "GuiAgentRoad.h"
#include "GuiAgentRoadTest.h"
#include "GuiSystemLogAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "SystemLogAgTest.h"
#include "SystemLogQuery.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/ISystemLogAgent.h"
#include "System/LogEntry.h"
#include "System/LogQuery.h"
#include "System/MediaEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkTextEvaluator.h"
#include "System/ServiceAgent.h"
#include "System/SystemLogConfig.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtTrans.h"
#include "ZtTesting/ExpandingText.h"
#include "ZtTesting/TempDir.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using guiagenttest::Road;

constexpr const char* kSystemLogType = "urn:schemas-varno-com:service:SystemLog:1";
constexpr const char* kQueryRefused = "A system-log query is running.";
constexpr int kEntries = 250;

ISystemLogAgent* LogPart(ServiceAgent* service) {
  INTERFACE_ZT part = nullptr;
  if (service == nullptr || service->QueryInterface(ISystemLogAgent::Guid(), &part) < 0) return nullptr;
  return static_cast<ISystemLogAgent*>(part);
}

class SystemLogAgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The logger's boxes (the system-logger error) close at once.
    s_dir = new zttest::TempDir("slroad");
    const std::string script = s_dir->Write("script", "answer MsgLoggerBox OK\n");
    ::setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
    std::string error;
    s_ready =
        Road::Start({guiagenttest::Planned(siminstall::PlannedDevice::Kind::AlarmArray, "Alarms")}, &error);
    s_error = error;
    if (!s_ready) return;
    // The installed catalogue with this road's message box beside it.
    std::string catalogue = ZT_GUI_AGENT_ROAD_CATALOGUE;
    catalogue.replace(catalogue.rfind("/Private/"), std::string::npos,
                      "/SystemLogRoadDevice/Private/GuiCatalogue.xml");
    if (!CFactory::Instance()->InitializeFrom(QString::fromStdString(catalogue))) {
      s_ready = false;
      s_error = "no catalogue with the message box";
      return;
    }
    s_dir->Write("Translations/Resources_en.xml",
                 std::string("<Resources><Labels><SYSTEM_LOG_QUERY text=\"") + kQueryRefused +
                     "\"/></Labels></Resources>");
    CZtTrans::Instance()->SetDirectory(QString::fromStdString(s_dir->Path("Translations")));
    CZtTrans::Instance()->Flush();
    IZtPlugin* dm = CFactory::Instance()->GetPlugin("DMAbstract");
    if (dm == nullptr ||
        !GuiTestHost::WaitFor([&] { return !static_cast<IDMAbstract*>(dm)->GetSysLogUDN().isEmpty(); }, 60)) {
      s_ready = false;
      s_error = "the system log was not found";
    } else {
      s_udn = static_cast<IDMAbstract*>(dm)->GetSysLogUDN();
      s_location = static_cast<IDMAbstract*>(dm)->GetSysLogLocation();
    }
    if (dm != nullptr) dm->Release(-1);
    if (!s_ready) return;
    IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
    try {
      DeviceAgent* device =
          AsControlPoint(cp)->GetDeviceAgent(s_udn.toLatin1().constData(), s_location.toLatin1().constData());
      if (device != nullptr) {
        s_witness = device->GetServiceAgent(kSystemLogType);
        device->Release(-1);
      }
    } catch (const CRkException&) {
      s_witness = nullptr;
    }
    cp->Release(-1);
    if (LogPart(s_witness) == nullptr) {
      s_ready = false;
      s_error = "no witness of the system log";
    }
  }
  static void TearDownTestSuite() {
    if (s_witness != nullptr) s_witness->Release(-1);
    s_witness = nullptr;
    Road::Stop();
    delete s_dir;
    s_dir = nullptr;
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_plugin = CFactory::Instance()->GetPlugin(STR_SYSTEMLOG_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    m_agent = dynamic_cast<CGuiSystemLogAg*>(m_plugin);
    ASSERT_NE(m_agent, nullptr);
    Road::TakeLogLines();
  }
  void TearDown() override {
    if (m_agent != nullptr) {
      // A case that failed midway leaves no query behind for the next.
      guiagenttest::WaitClosely([&] { return !m_agent->IsQueryInProgress(); }, 30);
      m_agent->PrepFinalRelease();
    }
    // The logger's boxes open and close while the plug-in is loaded.
    GuiTestHost::RunPostedEvents();
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }

  static ISystemLogAgent* Witness() {
    s_witness->SetUserID(CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1().constData());
    return LogPart(s_witness);
  }
  // `count` entries of the made-up device `udn`, with the indexes 0 to count - 1, written through
  // the witness.
  static void Seed(const std::string& udn, int count, std::size_t urnLength = 2000) {
    // By default large enough that the service answers in several pages.
    const std::string urn = "urn:schemas-varno-com:service:" + std::string(urnLength, 'x') + ":1";
    for (int i = 0; i < count; ++i) {
      LogEntry* entry = new LogEntry();
      entry->SetDeviceUDN(udn.c_str());
      entry->SetServiceURN(urn.c_str());
      entry->SetIndex(i);
      std::string logId;
      Witness()->LogSync(entry, &logId);
      entry->Release(-1);
    }
  }
  static LogQuery* QueryOf(const std::string& udn) {
    auto* query = new LogQuery();
    query->AddDevice(udn.c_str());
    return query;
  }
  // The service's order: newest first.
  static std::vector<int> Newest(int n, int count) {
    std::vector<int> v;
    for (int i = n - 1; i >= n - count; --i) v.push_back(i);
    return v;
  }
  std::unique_ptr<COnlineDeviceObj> SystemLogDevice() {
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("friendlyName"), QStringLiteral("System log"));
    auto device = std::make_unique<COnlineDeviceObj>(s_udn, QString(), attributes, ZtStringMap());
    device->SetURLBase(s_location);
    device->SetState(ONLINE);
    return device;
  }

  static bool s_ready;
  static std::string s_error;
  static zttest::TempDir* s_dir;
  static QString s_udn;
  static QString s_location;
  static ServiceAgent* s_witness;
  IZtPlugin* m_plugin = nullptr;
  CGuiSystemLogAg* m_agent = nullptr;
};

bool SystemLogAgTest::s_ready = false;
std::string SystemLogAgTest::s_error;
zttest::TempDir* SystemLogAgTest::s_dir = nullptr;
QString SystemLogAgTest::s_udn;
QString SystemLogAgTest::s_location;
ServiceAgent* SystemLogAgTest::s_witness = nullptr;

TEST_F(SystemLogAgTest, AResultReachesTheReceiverInOrderAndEnds) {
  const std::string udn = "uuid:syslog-road-whole";
  ASSERT_NO_THROW(Seed(udn, kEntries));
  CDVRSysLogTab tab;
  LogQuery* query = QueryOf(udn);
  ASSERT_TRUE(m_agent->QuerySystemLog(query, &tab));
  query->Release(-1);
  ASSERT_TRUE(guiagenttest::WaitClosely([&] { return tab.Ended() && !m_agent->IsQueryInProgress(); }, 120));
  EXPECT_EQ(tab.calls, QStringList({QStringLiteral("total %1").arg(kEntries), QStringLiteral("end")}));
  EXPECT_EQ(tab.indexes, Newest(kEntries, kEntries));
}

TEST_F(SystemLogAgTest, AResultOfOnePageHasTheServicesDefaultTotal) {
  // The service sends no page response with a result that fits in its first page.
  const std::string udn = "uuid:syslog-road-one-page";
  ASSERT_NO_THROW(Seed(udn, 3, 1));
  CDVRSysLogTab tab;
  LogQuery* query = QueryOf(udn);
  ASSERT_TRUE(m_agent->QuerySystemLog(query, &tab));
  query->Release(-1);
  ASSERT_TRUE(guiagenttest::WaitClosely([&] { return tab.Ended() && !m_agent->IsQueryInProgress(); }, 60));
  EXPECT_EQ(tab.calls, QStringList({QStringLiteral("total 100"), QStringLiteral("end")}));
  EXPECT_EQ(tab.indexes, Newest(3, 3));
}

TEST_F(SystemLogAgTest, AtMostThreeEntriesWaitForTheGuiThread) {
  const std::string udn = "uuid:syslog-road-pace";
  ASSERT_NO_THROW(Seed(udn, 20));
  CDVRSysLogTab tab;
  int waiting = -1;
  tab.onEntry = [&] {
    if (tab.indexes.size() != 1) return;
    // The GUI thread busy with the first entry, for about half the time after which the worker posts
    // anyway: the worker fills the queue as far as it may, then the entries queued by then are
    // handed over here.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::size_t before = tab.indexes.size();
    QCoreApplication::sendPostedEvents(m_agent, kSystemLogQueryEvent);
    waiting = static_cast<int>(tab.indexes.size() - before);
  };
  LogQuery* query = QueryOf(udn);
  ASSERT_TRUE(m_agent->QuerySystemLog(query, &tab));
  query->Release(-1);
  ASSERT_TRUE(guiagenttest::WaitClosely([&] { return tab.Ended() && !m_agent->IsQueryInProgress(); }, 60));
  EXPECT_EQ(waiting, 3);
  EXPECT_EQ(tab.indexes, Newest(20, 20));
}

TEST_F(SystemLogAgTest, AReceiverThatStopsGetsItsCancellationAndTheNextQueryRuns) {
  const std::string udn = "uuid:syslog-road-stop";
  ASSERT_NO_THROW(Seed(udn, kEntries));
  CDVRSysLogTab tab;
  tab.onEntry = [&] {
    if (tab.indexes.size() == 40) m_agent->SetContinueFlag(false);
  };
  LogQuery* query = QueryOf(udn);
  ASSERT_TRUE(m_agent->QuerySystemLog(query, &tab));
  ASSERT_TRUE(guiagenttest::WaitClosely([&] { return tab.Ended() && !m_agent->IsQueryInProgress(); }, 120));
  EXPECT_EQ(tab.calls, QStringList({QStringLiteral("total %1").arg(kEntries), QStringLiteral("cancel")}));
  EXPECT_EQ(tab.indexes, Newest(kEntries, 40)) << "nothing after the stop";

  CDVRSysLogTab next;
  ASSERT_TRUE(m_agent->QuerySystemLog(query, &next));
  query->Release(-1);
  ASSERT_TRUE(guiagenttest::WaitClosely([&] { return next.Ended() && !m_agent->IsQueryInProgress(); }, 120));
  EXPECT_EQ(next.indexes.size(), static_cast<std::size_t>(kEntries));
  EXPECT_EQ(next.calls.last(), QStringLiteral("end"));
}

TEST_F(SystemLogAgTest, AReceiverDestroyedMidwayGetsNothingMoreAndTheQueryEnds) {
  const std::string udn = "uuid:syslog-road-gone";
  ASSERT_NO_THROW(Seed(udn, kEntries));
  auto* tab = new CDVRSysLogTab();
  QPointer<CDVRSysLogTab> watch(tab);
  tab->onEntry = [tab] {
    if (tab->indexes.size() == 10) tab->deleteLater();
  };
  LogQuery* query = QueryOf(udn);
  ASSERT_TRUE(m_agent->QuerySystemLog(query, tab));
  query->Release(-1);
  ASSERT_TRUE(
      guiagenttest::WaitClosely([&] { return watch.isNull() && !m_agent->IsQueryInProgress(); }, 120));
}

TEST_F(SystemLogAgTest, ASecondQueryWhileOneRunsIsRefusedWithTheBox) {
  const std::string udn = "uuid:syslog-road-second";
  ASSERT_NO_THROW(Seed(udn, 20));
  CDVRSysLogTab tab;
  CDVRSysLogTab other;
  LogQuery* query = QueryOf(udn);
  EXPECT_FALSE(m_agent->QuerySystemLog(query, nullptr)) << "no receiver";
  EXPECT_FALSE(m_agent->IsQueryInProgress());
  ASSERT_TRUE(m_agent->QuerySystemLog(query, &tab));
  Road::TakeLogLines();
  EXPECT_FALSE(m_agent->QuerySystemLog(query, &other));
  EXPECT_TRUE(guiagenttest::HasLine(Road::TakeLogLines(), "|Ostrel|A system-log query is running. -> 0"));
  EXPECT_TRUE(m_agent->IsQueryInProgress());
  ASSERT_TRUE(guiagenttest::WaitClosely([&] { return tab.Ended() && !m_agent->IsQueryInProgress(); }, 60));
  query->Release(-1);
  EXPECT_EQ(tab.indexes, Newest(20, 20)) << "the running query went on to its receiver";
  EXPECT_TRUE(other.calls.isEmpty());
  EXPECT_TRUE(other.indexes.empty());
}

TEST_F(SystemLogAgTest, AReceiverOfAnotherClassGetsNothingAndTheQueryEnds) {
  const std::string udn = "uuid:syslog-road-other";
  ASSERT_NO_THROW(Seed(udn, 5));
  CLogWindow window;
  LogQuery* query = QueryOf(udn);
  ASSERT_TRUE(m_agent->QuerySystemLog(query, &window));
  query->Release(-1);
  ASSERT_TRUE(guiagenttest::WaitClosely([&] { return !m_agent->IsQueryInProgress(); }, 60));
  EXPECT_EQ(window.calls, 0);
}

TEST_F(SystemLogAgTest, AFailedQueryEndsTheReceiversProgress) {
  // The service cannot read a query holding a character XML does not allow, and refuses it.
  CDVRSysLogTab tab;
  LogQuery* query = QueryOf("uuid:syslog-road-\x01");
  ASSERT_TRUE(m_agent->QuerySystemLog(query, &tab));
  query->Release(-1);
  ASSERT_TRUE(guiagenttest::WaitClosely([&] { return tab.Ended() && !m_agent->IsQueryInProgress(); }, 60));
  EXPECT_EQ(tab.calls, QStringList({QStringLiteral("end")}));
  EXPECT_TRUE(tab.indexes.empty());
}

// A failed write whose exception carries a 2 KB text that would expand to billions of characters:
// the agent logs it with its words within the bound.
TEST_F(SystemLogAgTest, AFailuresExpandingTextIsLoggedWithinTheBound) {
  auto* failed = new CActionFailed(0, QStringLiteral("Log"));
  ASSERT_EQ(zttest::ReadXml(zttest::ExpandingExceptionXml(7, 26, "0123456789"), failed->m_exception), 1);
  QCoreApplication::postEvent(m_agent, failed);
  GuiTestHost::RunPostedEvents();
  const QStringList logged = Road::TakeLogLines().filter(QStringLiteral("ER(-33) 0123456789"));
  ASSERT_EQ(logged.size(), 1);
  const std::string line = logged.at(0).toStdString();
  EXPECT_LE(line.size(), CRkTextEvaluator::kMaxLength + 3);
  EXPECT_NE(line.find(CRkTextEvaluator::kCutMark), std::string::npos);
}

TEST_F(SystemLogAgTest, ALogWriteIsReadBack) {
  const std::string udn = "uuid:syslog-road-log";
  LogEntry* entry = new LogEntry();
  entry->SetDeviceUDN(udn.c_str());
  entry->SetIndex(7);
  m_agent->Log(entry);
  entry->Release(-1);
  int found = -1;
  EXPECT_TRUE(GuiTestHost::WaitFor(
      [&] {
        LogQuery* query = QueryOf(udn);
        auto* page = new LogEntryPage();
        auto* pageReq = new CZtObjListPageReq();
        try {
          Witness()->QuerySync(query, pageReq, page, 15);
          if ((*page)[0] != nullptr) found = (*page)[0]->GetIndex();
        } catch (const CRkException&) {
          found = -1;
        }
        pageReq->Release(-1);
        page->Release(-1);
        query->Release(-1);
        return found >= 0;
      },
      30));
  EXPECT_EQ(found, 7);
}

TEST_F(SystemLogAgTest, TheFiveSettingsRoundTripAndTheServicesOthersSurvive) {
  // The service's own query limit, which the GUI does not own.
  auto* config = new SystemLogConfig();
  ASSERT_NO_THROW(Witness()->GetConfigurationSync(config));
  config->SetMaxQuery(7);
  ASSERT_NO_THROW(Witness()->SetConfigurationSync(config));
  config->Release(-1);

  std::unique_ptr<COnlineDeviceObj> device = SystemLogDevice();
  ASSERT_TRUE(m_agent->SendConfiguration(device.get(), 11, 12, 13, 14, 2));
  unsigned period = 0, record = 0, maxLog = 0, maxQuery = 0, level = 0;
  ASSERT_TRUE(m_agent->GetConfiguration(device.get(), period, record, maxLog, maxQuery, level));
  EXPECT_EQ(std::vector<unsigned>({period, record, maxLog, maxQuery, level}),
            std::vector<unsigned>({11, 12, 13, 14, 2}));
  config = new SystemLogConfig();
  ASSERT_NO_THROW(Witness()->GetConfigurationSync(config));
  EXPECT_EQ(config->GetMaxQue(), 14U) << "the GUI's query value is MaxQue";
  EXPECT_EQ(config->GetMaxQuery(), 7U) << "the service's own limit survived the save";
  config->Release(-1);

  ASSERT_TRUE(m_agent->RestoreDefaults(device.get(), period, record, maxLog, maxQuery, level));
  config = new SystemLogConfig();
  ASSERT_NO_THROW(Witness()->GetConfigurationSync(config));
  EXPECT_EQ(std::vector<unsigned>({period, record, maxLog, maxQuery, level}),
            std::vector<unsigned>({config->GetPrunePeriod(), config->GetPruneRecord(), config->GetMaxLog(),
                                   config->GetMaxQue(), config->GetLogLevel()}));
  EXPECT_NE(maxQuery, 14U) << "the reset reached the service";
  EXPECT_EQ(config->GetMaxQuery(), 7U) << "the service's own limit survived the reset";
  config->Release(-1);

  // Without a device nothing is asked and nothing written.
  unsigned untouched = 99;
  EXPECT_FALSE(m_agent->GetConfiguration(nullptr, untouched, untouched, untouched, untouched, untouched));
  EXPECT_EQ(untouched, 99U);
}

}  // namespace
