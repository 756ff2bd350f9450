// GuiSystemLogAgAsync.cpp: the system-log agent's reply sink: the result of a query delivered entry
// by entry from a worker thread, page after page, with the GUI thread's pace as the limit.
#include "GuiSystemLogAg.h"

#include "SystemLogQuery.h"
#include "System/ISystemLogAgent.h"
#include "System/MediaEvents.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtObjListPageResp.h"

#include <QCoreApplication>

#include <chrono>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// The page size is the service's; the first page says the rest when it has no response.
constexpr int kTotalWithoutResponse = 100;

// The page's entries, one reference each, in page order.
std::vector<LogEntry*> TakeEntries(LogEntryPage* page) {
  std::vector<LogEntry*> entries;
  for (unsigned i = 0; page != nullptr && (*page)[i] != nullptr; ++i) {
    LogEntry* entry = (*page)[i];
    entry->AddRef(1);
    entries.push_back(entry);
  }
  return entries;
}

void ReleaseAll(std::vector<LogEntry*>& entries, std::size_t from) {
  for (std::size_t i = from; i < entries.size(); ++i) {
    if (entries[i] != nullptr) entries[i]->Release(-1);
  }
  entries.clear();
}

}  // namespace

CGuiSystemLogAgAsync::CGuiSystemLogAgAsync(QObject* parent) : m_pParent(parent) {}

CGuiSystemLogAgAsync::~CGuiSystemLogAgAsync() {
  m_bContinue.store(false);
  JoinWorker();
}

CGuiSystemLogAg* CGuiSystemLogAgAsync::Agent() const { return static_cast<CGuiSystemLogAg*>(m_pParent); }

void CGuiSystemLogAgAsync::JoinWorker() {
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(m_workerMutex);
    worker.swap(m_worker);
  }
  if (worker.joinable()) worker.join();
}

std::uint32_t CGuiSystemLogAgAsync::GetLogEntrySendCount() {
  ZtRecursiveLocker lock(&m_Mutex);
  return m_nLogEntrySendCount.load();
}

void CGuiSystemLogAgAsync::ResetLogEntrySendCount() {
  ZtRecursiveLocker lock(&m_Mutex);
  m_nLogEntrySendCount.store(0);
}

void CGuiSystemLogAgAsync::Post(Kind kind, LogEntry* entry, int total) {
  static_assert(static_cast<int>(kFinished) == static_cast<int>(CSystemLogQuery::kFinished), "kinds match");
  auto* event = new (std::nothrow) CSystemLogQuery(static_cast<CSystemLogQuery::Kind>(kind),
                                                   Agent()->GetCallback(), entry, total, m_generation.load());
  if (event == nullptr) {
    if (entry != nullptr) entry->Release(-1);
    return;
  }
  ZtMediaEvents::Post(m_pParent, event);
}

void CGuiSystemLogAgAsync::QueryFinished() { Post(kEndOfResults, nullptr, 0); }

void CGuiSystemLogAgAsync::OnActionError(UpnpActionResponse& response, CRkException& /*error*/) {
  if (m_pParent == nullptr) return;
  try {
    const QString action = QString::fromStdString(response.GetActionName());
    auto* event = new (std::nothrow) CActionFailed(0, action);
    if (event != nullptr) ZtMediaEvents::Post(m_pParent, event);
  } catch (const CRkException&) {    // NOLINT(bugprone-empty-catch): a failure that cannot be told is dropped
  } catch (const std::bad_alloc&) {  // NOLINT(bugprone-empty-catch): as above
  }
}

void CGuiSystemLogAgAsync::OnQueryAsync(LogEntryPage* page) {
  ResetLogEntrySendCount();
  if (m_pParent == nullptr) return;
  CGuiSystemLogAg* agent = Agent();
  agent->ResetLogEntryReceiveCount();
  m_generation.store(agent->QueryGeneration());
  if (!m_bContinue.load()) {
    Post(kFinished, nullptr, 0);
    return;
  }
  // The page is the service agent's for this call only: what the worker needs is copied now.
  std::vector<LogEntry*> entries;
  CZtObjListPageReq* pageReq = nullptr;
  int total = kTotalWithoutResponse;
  try {
    entries = TakeEntries(page);
    CZtObjListPageResp* resp = page != nullptr ? page->GetPageResp() : nullptr;
    if (resp != nullptr) {
      total = static_cast<int>(resp->GetTotal());
      Zentorr<DynamicRef<MultiLock>>* object = nullptr;
      ZentorrLoader::LoadClass(CGuiSystemLogAg::kPageRequestId, &object, 1);
      pageReq = static_cast<CZtObjListPageReq*>(object);
      if (pageReq != nullptr) *pageReq = *resp;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    ReleaseAll(entries, 0);
    if (pageReq != nullptr) pageReq->Release(-1);
    Post(kFinished, nullptr, 0);
    return;
  }
  Post(kTotal, nullptr, total);
  JoinWorker();
  std::lock_guard<std::mutex> lock(m_workerMutex);
  try {
    m_worker = std::thread([this, entries, pageReq]() mutable { Deliver(std::move(entries), pageReq); });
  } catch (const std::system_error&) {
    // No thread to spare: the delivery runs here.
    Deliver(std::move(entries), pageReq);
  }
}

void CGuiSystemLogAgAsync::PostEntries(std::vector<LogEntry*>& entries) {
  CGuiSystemLogAg* agent = Agent();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!m_bContinue.load()) {
      ReleaseAll(entries, i);
      return;
    }
    // At most three entries wait in the GUI thread's queue; one it does not take is posted after
    // about a second anyway. Each wait lasts 1 ms at most and ends as the GUI thread takes one.
    for (int waits = 0; waits < kMaxFlowWaits && m_bContinue.load(); ++waits) {
      const std::uint32_t sent = GetLogEntrySendCount();
      if (sent <= agent->GetLogEntryReceiveCount() + 2) break;
      agent->WaitForRoom(sent, std::chrono::milliseconds(1));
    }
    Post(kEntry, entries[i], 0);
    entries[i] = nullptr;
    ZtRecursiveLocker lock(&m_Mutex);
    m_nLogEntrySendCount.fetch_add(1);
  }
  entries.clear();
}

namespace {

// One further page asked for on a thread of its own, so that the service builds it and the reply
// is read while the page before goes to the GUI thread. Joined before its page is looked at, and
// by its destructor on every way out, so that no call outlives the delivery.
class PageFetch {
 public:
  PageFetch() = default;
  ~PageFetch() {
    Join();
    if (m_page != nullptr) m_page->Release(-1);
  }
  PageFetch(const PageFetch&) = delete;
  PageFetch& operator=(const PageFetch&) = delete;

  // Asks for the page `pageReq` names into a new page; `pageReq` is not touched until Take.
  void Start(ISystemLogAgent* log, CZtObjListPageReq* pageReq) {
    m_page = new LogEntryPage();
    m_error = nullptr;
    auto fetch = [this, log, pageReq] {
      try {
        log->GetPageSync(pageReq, m_page);
      } catch (...) {
        m_error = std::current_exception();
      }
    };
    try {
      m_thread = std::thread(fetch);
    } catch (const std::system_error&) {
      // No thread to spare: the page is asked for here.
      fetch();
    }
  }
  bool Started() const { return m_page != nullptr; }
  // The page asked for (one reference), once its call has returned; its failure is thrown here.
  LogEntryPage* Take() {
    Join();
    LogEntryPage* page = m_page;
    m_page = nullptr;
    if (m_error) {
      page->Release(-1);
      std::rethrow_exception(std::exchange(m_error, nullptr));
    }
    return page;
  }

 private:
  void Join() {
    if (m_thread.joinable()) m_thread.join();
  }

  std::thread m_thread;
  LogEntryPage* m_page = nullptr;
  std::exception_ptr m_error;
};

}  // namespace

void CGuiSystemLogAgAsync::Deliver(std::vector<LogEntry*> entries, CZtObjListPageReq* pageReq) {
  ServiceAgent* service = nullptr;
  try {
    ISystemLogAgent* log = nullptr;
    if (pageReq != nullptr && m_bContinue.load()) {
      service = Agent()->GetServiceAgent();
      log = CGuiSystemLogAg::SystemLogPart(service);
    }
    PageFetch fetch;
    if (log != nullptr) fetch.Start(log, pageReq);
    PostEntries(entries);
    if (pageReq == nullptr || (log == nullptr && m_bContinue.load())) {
      QueryFinished();
    } else {
      while (fetch.Started() && m_bContinue.load()) {
        LogEntryPage* page = fetch.Take();
        if (!m_bContinue.load()) {
          page->Release(-1);
          break;
        }
        CZtObjListPageResp* resp = nullptr;
        try {
          entries = TakeEntries(page);
          resp = page->GetPageResp();
          if (resp != nullptr) *pageReq = *resp;
        } catch (...) {
          page->Release(-1);
          throw;
        }
        page->Release(-1);
        if (resp != nullptr) fetch.Start(log, pageReq);
        PostEntries(entries);
        if (resp == nullptr) {
          if (m_bContinue.load()) QueryFinished();
          break;
        }
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  ReleaseAll(entries, 0);
  if (service != nullptr) service->Release(-1);
  if (pageReq != nullptr) pageReq->Release(-1);
  Post(kFinished, nullptr, 0);
}
