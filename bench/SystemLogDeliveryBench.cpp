// SystemLogDeliveryBench.cpp: the system-log GUI agent's delivery of a query's result to a receiver
// of the system-log tab's class, against the simulated installation's system log.
//
// 1. 10,000 entries in pages of 500 to a receiver that does nothing: the time from QuerySystemLog to
//    the receiver's EndResult, divided by 10,000 postEvent -> customEvent round trips of an event of
//    the same size on the same event loop (each posted by the handler of the one before), target
//    <= 3. The agent's own path is measured whole: "Query", the sink's worker, "GetPage" for every
//    further page, one posted event per entry and the flow control between worker and GUI thread.
//    Beside the ratio: the same pages read alone through the control point's own agent, and the
//    sleeps of the worker's flow control for that many entries, which show where the time goes.
// 2. 3,000 entries to a receiver that takes 1 ms per entry (busy, not asleep, so that it takes the
//    millisecond and no more): elapsed / (N x 1 ms), target <= 1.2; beside it the same 1 ms of work
//    done for each of N events posted on the same loop, the floor that the work itself sets.
// Turns alternate (agent, bare, agent, bare ...), five samples a side; each ratio is printed as its
// minimum, median and maximum. The service pages by bytes, so the entries are padded to lengths that
// give 500 a page; the page sizes found are checked and printed.
#include "GuiAgentRoad.h"
#include "GuiSystemLogAg.h"
#include "RatioReporter.h"
#include "SystemLogDeliveryBench.h"
#include "SystemLogQuery.h"

#include "ControlPtPlugin.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/ISystemLogAgent.h"
#include "System/LogEntry.h"
#include "System/LogQuery.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/SystemLogConfig.h"
#include "System/Utility.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtObjListPageResp.h"
#include "ZtTesting/TempDir.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using guiagenttest::Road;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSystemLogType = "urn:schemas-varno-com:service:SystemLog:1";
constexpr int kEntries = 10000;
constexpr int kPageSize = 500;
constexpr int kPacedEntries = 3000;
constexpr std::chrono::microseconds kEntryWork{1000};
// Indexes of one width, so that entries of one padding have one length.
constexpr int kFirstIndex = 10000;
// The service fills a page up to a byte budget, and what it counts beside the entries differs from
// page to page by more than an entry. So the entry that opens each page of the result is made far
// longer than the others: 499 short ones and a long one fit, the next long one does not, whatever
// the page's own overhead. The short ones are about 450 bytes, the long one about 20 kB.
constexpr int kShortPadding = 270;
constexpr int kLongPadding = 20000;
// A run that has not ended by then has failed.
constexpr int kRunTimeoutMs = 120000;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs `loop` until it is quit, or for kRunTimeoutMs.
void RunLoop(QEventLoop* loop) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, loop, &QEventLoop::quit);
  guard.start(kRunTimeoutMs);
  loop->exec();
}

/// The bare side's event: the agent's event's members, so that it is of the same size.
class BareEntryEvent : public QEvent {
 public:
  explicit BareEntryEvent(QPointer<QObject> callback)
      : QEvent(static_cast<QEvent::Type>(QEvent::User + 962)), m_pCallback(std::move(callback)) {}
  CSystemLogQuery::Kind m_kind = CSystemLogQuery::kEntry;
  QPointer<QObject> m_pCallback;
  LogEntry* m_pLogEntry = nullptr;
  int m_TotalEntries = 0;
  bool m_bQueryFinished = false;
  std::uint64_t m_generation = 0;
};
static_assert(sizeof(BareEntryEvent) == sizeof(CSystemLogQuery), "the two sides post events of one size");

/// Each event's handler posts the next until `count` have arrived, after `m_work` for each.
class BareChain : public QObject {
 public:
  void customEvent(QEvent* e) override {
    auto* event = static_cast<BareEntryEvent*>(e);
    Work(m_work);
    if (++m_arrived >= m_count) {
      m_end = Clock::now();
      if (m_loop != nullptr) m_loop->quit();
      return;
    }
    QCoreApplication::postEvent(this, new BareEntryEvent(event->m_pCallback));
  }
  // Milliseconds of `count` round trips.
  double Run(int count, QObject* callback) {
    QEventLoop loop;
    m_loop = &loop;
    m_count = count;
    m_arrived = 0;
    const Clock::time_point start = Clock::now();
    QCoreApplication::postEvent(this, new BareEntryEvent(callback));
    RunLoop(&loop);
    m_loop = nullptr;
    return m_arrived >= m_count ? Ms(m_end - start) : -1;
  }

  std::chrono::microseconds m_work{0};

 private:
  QEventLoop* m_loop = nullptr;
  int m_count = 0;
  int m_arrived = 0;
  Clock::time_point m_end;
};

ISystemLogAgent* LogPart(ServiceAgent* service) {
  INTERFACE_ZT part = nullptr;
  if (service == nullptr || service->QueryInterface(ISystemLogAgent::Guid(), &part) < 0) return nullptr;
  return static_cast<ISystemLogAgent*>(part);
}

LogQuery* QueryOf(const std::string& udn) {
  auto* query = new LogQuery();
  query->AddDevice(udn.c_str());
  return query;
}

/// The control point's own agent of the system log, beside the GUI agent.
class Witness {
 public:
  bool Bind() {
    IZtPlugin* dm = CFactory::Instance()->GetPlugin("DMAbstract");
    if (dm == nullptr) return false;
    const bool found =
        GuiTestHost::WaitFor([&] { return !static_cast<IDMAbstract*>(dm)->GetSysLogUDN().isEmpty(); }, 60);
    const QString udn = static_cast<IDMAbstract*>(dm)->GetSysLogUDN();
    const QString location = static_cast<IDMAbstract*>(dm)->GetSysLogLocation();
    dm->Release(-1);
    if (!found) return false;
    IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
    if (cp == nullptr) return false;
    try {
      DeviceAgent* device =
          AsControlPoint(cp)->GetDeviceAgent(udn.toLatin1().constData(), location.toLatin1().constData());
      if (device != nullptr) {
        m_service = device->GetServiceAgent(kSystemLogType);
        device->Release(-1);
      }
    } catch (const CRkException&) {
      m_service = nullptr;
    }
    cp->Release(-1);
    return Log() != nullptr;
  }
  ~Witness() {
    if (m_service != nullptr) m_service->Release(-1);
  }
  Witness() = default;
  Witness(const Witness&) = delete;
  Witness& operator=(const Witness&) = delete;

  ISystemLogAgent* Log() {
    ISystemLogAgent* log = LogPart(m_service);
    if (log != nullptr)
      m_service->SetUserID(CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1().constData());
    return log;
  }

  /// The service answers up to 20,000 entries a query and keeps them all.
  bool Widen() {
    auto* config = new SystemLogConfig();
    bool ok = true;
    try {
      Log()->GetConfigurationSync(config);
      config->SetMaxQuery(20);
      // The system log keeps its size limit on every write, and a 0 on the wire keeps the default
      // (10 MiB, fewer than the entries written here): a limit of 1 GiB keeps them all.
      config->SetMaxLog(1024);
      Log()->SetConfigurationSync(config);
    } catch (const CRkException&) {
      ok = false;
    }
    config->Release(-1);
    return ok;
  }

  /// `count` entries of the made-up device `udn`, the newest with the index kFirstIndex + count - 1;
  /// every kPageSize-th in the result's order (newest first), from the first on, is a long one.
  bool Seed(const std::string& udn, int count) {
    const std::string shortUrn = Urn(kShortPadding);
    const std::string longUrn = Urn(kLongPadding);
    try {
      for (int i = 0; i < count; ++i) {
        LogEntry* entry = new LogEntry();
        entry->SetDeviceUDN(udn.c_str());
        entry->SetServiceURN((count - 1 - i) % kPageSize == 0 ? longUrn.c_str() : shortUrn.c_str());
        entry->SetIndex(kFirstIndex + i);
        std::string logId;
        try {
          Log()->LogSync(entry, &logId);
        } catch (...) {
          entry->Release(-1);
          throw;
        }
        entry->Release(-1);
      }
    } catch (const CRkException&) {
      return false;
    }
    return true;
  }

  /// The number of entries in each page of the query of `udn`, as the agent asks for them (the
  /// page request's defaults); empty when a call failed.
  std::vector<int> PageSizes(const std::string& udn) {
    std::vector<int> sizes;
    LogQuery* query = QueryOf(udn);
    auto* pageReq = new CZtObjListPageReq();
    auto* page = new LogEntryPage();
    try {
      Log()->QuerySync(query, pageReq, page, 15);
      for (;;) {
        int n = 0;
        while ((*page)[static_cast<unsigned>(n)] != nullptr) ++n;
        sizes.push_back(n);
        CZtObjListPageResp* resp = page->GetPageResp();
        if (resp == nullptr) break;
        *pageReq = *resp;
        page->Release(-1);
        page = new LogEntryPage();
        Log()->GetPageSync(pageReq, page);
      }
    } catch (const CRkException&) {
      sizes.clear();
    }
    page->Release(-1);
    pageReq->Release(-1);
    query->Release(-1);
    return sizes;
  }

 private:
  static std::string Urn(int padding) {
    return "urn:schemas-varno-com:service:" + std::string(static_cast<std::size_t>(padding), 'x') + ":1";
  }

  ServiceAgent* m_service = nullptr;
};

bool AllFull(const std::vector<int>& sizes, int entries) {
  int sum = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    sum += sizes[i];
    if (i + 1 < sizes.size() && sizes[i] != kPageSize) return false;
  }
  return sum == entries && !sizes.empty() && sizes.back() <= kPageSize;
}

void PrintSizes(const char* what, const std::vector<int>& sizes) {
  std::printf("%s: %zu pages:", what, sizes.size());
  for (int n : sizes) std::printf(" %d", n);
  std::printf("\n");
}

/// One query of `udn` through the agent: milliseconds from QuerySystemLog to the receiver's
/// EndResult, or a negative value when it failed or delivered something else than `entries` in
/// order. Waits for the query's end before it returns.
double AgentRun(CGuiSystemLogAg* agent, CDVRSysLogTab* tab, const std::string& udn, int entries) {
  QEventLoop loop;
  tab->Reset(&loop, kFirstIndex + entries - 1);
  LogQuery* query = QueryOf(udn);
  const Clock::time_point start = Clock::now();
  const bool sent = agent->QuerySystemLog(query, tab);
  query->Release(-1);
  if (sent) RunLoop(&loop);
  tab->m_loop = nullptr;
  // The query's own end follows the receiver's; the next query would be refused before it.
  for (int i = 0; i < 10000 && agent->IsQueryInProgress(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  if (!sent || !tab->m_ended || tab->m_count != entries || !tab->m_inOrder || tab->m_total != entries)
    return -1;
  return Ms(tab->m_end - start);
}

/// Microseconds of one std::this_thread::sleep_for(1 ms), the worker's wait, as a median.
double SleepUs() {
  std::vector<double> us;
  for (int i = 0; i < 200; ++i) {
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    us.push_back(1000 * Ms(Clock::now() - start));
  }
  return MedianOf(us);
}

struct Pair {
  std::vector<double> agentMs;
  std::vector<double> bareMs;
};

Pair Interleaved(CGuiSystemLogAg* agent, CDVRSysLogTab* tab, BareChain* chain, const std::string& udn,
                 int entries) {
  Pair pair;
  for (int s = 0; s < kRatioSamples; ++s) {
    const double a = AgentRun(agent, tab, udn, entries);
    const double b = chain->Run(entries, tab);
    std::printf("sample %d: agent %.1f ms, bare %.1f ms\n", s, a, b);
    if (a < 0 || b <= 0) continue;
    pair.agentMs.push_back(a);
    pair.bareMs.push_back(b);
  }
  return pair;
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (chdir(ZT_TESTING_DEVICE_DIR) != 0) {
    std::printf("SystemLogDeliveryBench: no device directory %s\n", ZT_TESTING_DEVICE_DIR);
    return 1;
  }
  if (!GuiTestHost::EnsureApp()) {
    std::printf("SystemLogDeliveryBench: %s\n", GuiTestHost::SkipReason().toStdString().c_str());
    return 1;
  }
  // The logger's boxes close at once, written to the logger by the road's box.
  zttest::TempDir dir("slbench");
  const std::string script = dir.Write("script", "answer MsgLoggerBox OK\n");
  ::setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
  std::string error;
  if (!Road::Start({guiagenttest::Planned(siminstall::PlannedDevice::Kind::AlarmArray, "Alarms")}, &error)) {
    std::printf("SystemLogDeliveryBench: the installation did not start: %s\n", error.c_str());
    return 1;
  }
  CUtility::SetRunningFlag();
  int rc = 0;
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_SL_BENCH_CATALOGUE))) {
    std::printf("SystemLogDeliveryBench: no catalogue with the message box\n");
    rc = 1;
  }
  if (rc == 0) {
    Witness witness;
    IZtPlugin* plugin = nullptr;
    CGuiSystemLogAg* agent = nullptr;
    if (!witness.Bind() || !witness.Widen()) {
      std::printf("SystemLogDeliveryBench: no system log to write to\n");
      rc = 1;
    }
    const std::string bulk = "uuid:syslog-bench-bulk";
    const std::string paced = "uuid:syslog-bench-paced";
    if (rc == 0) {
      const Clock::time_point start = Clock::now();
      if (!witness.Seed(bulk, kEntries) || !witness.Seed(paced, kPacedEntries)) {
        std::printf("SystemLogDeliveryBench: the entries were not written\n");
        rc = 1;
      } else {
        std::printf("%d + %d entries written in %.1f s\n", kEntries, kPacedEntries,
                    Ms(Clock::now() - start) / 1000);
      }
    }
    if (rc == 0) {
      const std::vector<int> bulkSizes = witness.PageSizes(bulk);
      const std::vector<int> pacedSizes = witness.PageSizes(paced);
      PrintSizes("bulk query", bulkSizes);
      PrintSizes("paced query", pacedSizes);
      if (!AllFull(bulkSizes, kEntries) || !AllFull(pacedSizes, kPacedEntries)) {
        std::printf("SystemLogDeliveryBench: the pages are not of %d entries\n", kPageSize);
        rc = 1;
      }
    }
    if (rc == 0) {
      plugin = CFactory::Instance()->GetPlugin(STR_SYSTEMLOG_AGENT);
      agent = dynamic_cast<CGuiSystemLogAg*>(plugin);
      if (agent == nullptr) {
        std::printf("SystemLogDeliveryBench: no agent %s\n", STR_SYSTEMLOG_AGENT);
        rc = 1;
      }
    }
    if (rc == 0) {
      CDVRSysLogTab tab;
      BareChain chain;
      // One unmeasured run of each: the service's first read of the set, the worker's first start.
      if (AgentRun(agent, &tab, bulk, kEntries) < 0) {
        std::printf("SystemLogDeliveryBench: the first query did not deliver %d entries in order\n",
                    kEntries);
        rc = 1;
      }
      chain.Run(kEntries, &tab);
      if (rc == 0) {
        std::printf("-- %d entries in pages of %d, a receiver that does nothing\n", kEntries, kPageSize);
        const Pair pair = Interleaved(agent, &tab, &chain, bulk, kEntries);
        std::vector<double> ratios;
        for (std::size_t i = 0; i < pair.agentMs.size(); ++i)
          ratios.push_back(pair.agentMs[i] / pair.bareMs[i]);
        PrintRatioSpread("delivery / bare postEvent round trips", ratios, " (target <= 3)");
        std::printf("agent median %.1f ms (%.1f us an entry), bare median %.2f ms (%.3f us a round trip)\n",
                    MedianOf(pair.agentMs), 1000 * MedianOf(pair.agentMs) / kEntries, MedianOf(pair.bareMs),
                    1000 * MedianOf(pair.bareMs) / kEntries);
        if (ratios.empty()) rc = 1;
        // Where the time goes: the service's pages read alone, and the wait of the worker's flow
        // control, which posts three entries ahead of the GUI thread and then sleeps 1 ms.
        // The reads alone are taken in turns with bare runs too: the delivery fetches each page
        // after the one before is handed over, so these reads are its floor.
        std::vector<double> walks;
        std::vector<double> walkRatios;
        for (int i = 0; i < kRatioSamples; ++i) {
          const Clock::time_point start = Clock::now();
          const bool whole = witness.PageSizes(bulk).size() == kEntries / kPageSize;
          const double walk = Ms(Clock::now() - start);
          const double bare = chain.Run(kEntries, &tab);
          if (!whole || bare <= 0) continue;
          walks.push_back(walk);
          walkRatios.push_back(walk / bare);
        }
        const double sleepUs = SleepUs();
        std::printf("the same pages read alone (Query and GetPage, synchronous): median %.1f ms over %zu\n",
                    MedianOf(walks), walks.size());
        PrintRatioSpread("the same pages read alone / bare postEvent round trips (the service's floor)",
                         walkRatios);
        std::printf("one sleep of 1 ms takes %.0f us; %d entries three at a time: %.0f ms of sleeps\n",
                    sleepUs, kEntries, kEntries / 3.0 * sleepUs / 1000);

        std::printf("-- %d entries, a receiver taking 1 ms an entry\n", kPacedEntries);
        tab.m_work = kEntryWork;
        chain.m_work = kEntryWork;
        const Pair paced1 = Interleaved(agent, &tab, &chain, paced, kPacedEntries);
        const double ideal = kPacedEntries * std::chrono::duration<double, std::milli>(kEntryWork).count();
        std::vector<double> overIdeal;
        std::vector<double> bareOverIdeal;
        std::vector<double> overBare;
        for (std::size_t i = 0; i < paced1.agentMs.size(); ++i) {
          overIdeal.push_back(paced1.agentMs[i] / ideal);
          bareOverIdeal.push_back(paced1.bareMs[i] / ideal);
          overBare.push_back(paced1.agentMs[i] / paced1.bareMs[i]);
        }
        PrintRatioSpread("paced delivery / (N x 1 ms)", overIdeal, " (target <= 1.2)");
        PrintRatioSpread("bare paced round trips / (N x 1 ms)", bareOverIdeal);
        PrintRatioSpread("paced delivery / bare paced round trips", overBare);
        if (overIdeal.empty()) rc = 1;
      }
    }
    if (agent != nullptr) agent->PrepFinalRelease();
    GuiTestHost::RunPostedEvents();
    if (plugin != nullptr) plugin->Release(-1);
  }
  Road::Stop();
  return rc;
}
