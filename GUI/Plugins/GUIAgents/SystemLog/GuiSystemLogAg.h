// GuiSystemLogAg.h: the system-log GUI agent "GuiSystemLogAg": asynchronous queries of the
// installation's system log delivered to a receiver object entry by entry, log writes, and the
// settings of a device's system-log service.
#ifndef ZT_GUIAGENTS_GUISYSTEMLOGAG_H
#define ZT_GUIAGENTS_GUISYSTEMLOGAG_H

#include "SystemLogAsync.h"
#include "System/GuiBaseAg.h"
#include "System/GuiSystemLogAg.h"
#include "System/GuiSystemLogAgAdmin.h"
#include "System/ZtCheckedLocker.h"
#include "System/ZtPlugin.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>
#include <cstdint>
#include <thread>

class COnlineDeviceObj;
class CRkException;
class CZtObjListPageReq;
class CGuiSystemLogAg;
class DeviceAgent;
class ISystemLogAgent;
class ISystemLogReceiver;
class LogEntry;
class LogQuery;
class QEvent;
class ServiceAgent;

/// The agent's reply sink. The first page of a query's result arrives on a thread of the UPnP
/// SDK; the sink takes its entries over and hands the delivery to a worker thread of its own,
/// which posts one event per entry to the agent's QObject (at most three waiting in the GUI
/// thread's queue) and fetches the further pages, so that no SDK thread is held for the length
/// of a long result. Not counted: the agent owns it.
class CGuiSystemLogAgAsync : public SystemLogAsync {
 public:
  /// Waits of 1 ms for the GUI thread before an entry is posted anyway.
  static constexpr int kMaxFlowWaits = 1001;

  explicit CGuiSystemLogAgAsync(QObject* parent);
  ~CGuiSystemLogAgAsync() override;
  CGuiSystemLogAgAsync(const CGuiSystemLogAgAsync&) = delete;
  CGuiSystemLogAgAsync& operator=(const CGuiSystemLogAgAsync&) = delete;

  void OnActionError(UpnpActionResponse& response, CRkException& error) override;
  void OnQueryAsync(LogEntryPage* page) override;
  void OnLogAsync(std::string* /*logId*/) override {}

  virtual void SetContinueFlag(bool bFlag) { m_bContinue.store(bFlag); }
  /// Posts the end-of-results event.
  virtual void QueryFinished();
  virtual std::uint32_t GetLogEntrySendCount();
  virtual void ResetLogEntrySendCount();

  bool GetContinueFlag() const { return m_bContinue.load(); }
  /// Waits for the delivery worker to end. Not from the worker itself.
  void JoinWorker();

 private:
  enum Kind { kTotal, kEntry, kEndOfResults, kFinished };
  void Post(Kind kind, LogEntry* entry, int total);
  // The worker: the first page's entries (one reference each), then the further pages while
  // `pageReq` (one reference, null when the first page was the last) asks for them.
  void Deliver(std::vector<LogEntry*> entries, CZtObjListPageReq* pageReq);
  // Posts each entry (its reference passes on) while delivery continues, releasing the rest.
  void PostEntries(std::vector<LogEntry*>& entries);
  CGuiSystemLogAg* Agent() const;

  QRecursiveMutex m_Mutex;
  QObject* m_pParent;
  std::atomic<bool> m_bContinue{true};
  std::atomic<std::uint32_t> m_nLogEntrySendCount{0};
  std::atomic<std::uint64_t> m_generation{0};
  std::mutex m_workerMutex;
  std::thread m_worker;
};

/// One instance per process. A query is sent asynchronously and delivered to its receiver
/// (a QObject of a known receiver class implementing ISystemLogReceiver) by posted events on the
/// GUI thread; one query runs at a time. The receiver is held weakly: one destroyed meanwhile
/// gets nothing and its entries are released. The settings operations are synchronous and go to
/// the device the caller names.
class CGuiSystemLogAg : public ZtProcessWidePlugin<CGuiSystemLogAg, CGuiBaseAg>,
                        public QObject,
                        public IGuiSystemLogAg,
                        public IGuiSystemLogAgAdmin {
 public:
  /// The asynchronous time-out argument of "Query".
  static constexpr int kQueryTimeOut = 600;
  /// The translation key of the text that refuses a second query.
  static constexpr const char* m_strQueryMsg = "SYSTEM_LOG_QUERY";

  CGuiSystemLogAg();
  ~CGuiSystemLogAg() override;
  CGuiSystemLogAg(const CGuiSystemLogAg&) = delete;
  CGuiSystemLogAg& operator=(const CGuiSystemLogAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_SYSTEMLOG_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // The agent's own operations, in their slot order.
  virtual void ClearSystemLogAgent();
  /// Starts a query whose results go to `pEvPlugin`; the caller keeps `logQuery`. False when a
  /// query runs (the operator is told), without a receiver, or when it could not be sent.
  bool QuerySystemLog(LogQuery* logQuery, QObject* pEvPlugin) override;
  /// Writes the entry into the system log; the caller keeps it.
  virtual void Log(LogEntry* logEntry);
  /// False stops the running query's delivery.
  void SetContinueFlag(bool bFlag) override;
  void customEvent(QEvent* e) override;
  bool SendConfiguration(COnlineDeviceObj* pDevice, unsigned int nPrunePeriod, unsigned int nPruneRecord,
                         unsigned int nMaxLog, unsigned int nMaxQuery, unsigned int nLogLevel) override;
  /// The engine's part (IGuiSystemLogAg).
  bool GetConfiguration(COnlineDeviceObj* pDevice, unsigned int& nPrunePeriod, unsigned int& nPruneRecord,
                        unsigned int& nMaxLog, unsigned int& nMaxQuery, unsigned int& nLogLevel) override;
  virtual bool RestoreDefaults(COnlineDeviceObj* pDevice, unsigned int& nPrunePeriod,
                               unsigned int& nPruneRecord, unsigned int& nMaxLog, unsigned int& nMaxQuery,
                               unsigned int& nLogLevel);
  virtual bool GetConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, unsigned int& nPrunePeriod,
                         unsigned int& nPruneRecord, unsigned int& nMaxLog, unsigned int& nMaxQuery,
                         unsigned int& nLogLevel);
  /// Before the owner's last release: no reply reaches the sink any more, the delivery worker has
  /// ended, the receiver is forgotten and a query still running is abandoned.
  void PrepFinalRelease() override;

  static CGuiSystemLogAg* Instance() { return ZtProcessWidePlugin<CGuiSystemLogAg, CGuiBaseAg>::Instance(); }

  void GetSysLogAgent();
  void LogException(const CRkException& e, bool bFlag);
  void DisplayError();

  using CGuiBaseAg::GetServiceAgent;
  /// The system-log service agent with one reference for the caller, or null.
  ServiceAgent* GetServiceAgent();
  /// The current receiver.
  QPointer<QObject> GetCallback();
  std::uint32_t GetLogEntryReceiveCount();
  void ResetLogEntryReceiveCount();
  void IncrementLogEntryReceiveCount();
  /// Waits at most `most` for the GUI thread to take an entry, so that no more than three of the
  /// `sent` wait for it; woken as soon as it takes one.
  void WaitForRoom(std::uint32_t sent, std::chrono::milliseconds most);
  void QueryDone();
  /// The number of the current query; events of an earlier one are dropped.
  std::uint64_t QueryGeneration() const { return m_generation.load(); }

  bool IsQueryInProgress() const { return m_bQueryInProgress.load(); }
  bool GetContinueFlag() const { return m_bContinue.load(); }
  /// The receiver interface of `object`, null unless its class is a known receiver class.
  static ISystemLogReceiver* ReceiverOf(QObject* object);
  /// The system-log part of `service`; null without one.
  static ISystemLogAgent* SystemLogPart(ServiceAgent* service);
  /// The class id of the page request of a query and of its further pages.
  static constexpr int kPageRequestId = 660;

 private:
  bool Bind(COnlineDeviceObj* pDevice, ServiceAgent** service);
  void StampUser(ServiceAgent* service);

  ServiceAgent* m_pSysLogAgent = nullptr;
  DeviceAgent* m_pSysLogDeviceAgent = nullptr;
  CGuiSystemLogAgAsync* m_pAsyncHandler = nullptr;
  std::atomic<bool> m_bContinue{true};
  QPointer<QObject> m_pEvPlugin;
  std::atomic<bool> m_bQueryInProgress{false};
  QRecursiveMutex m_setMutex;
  std::uint32_t m_nLogEntryReceiveCount = 0;
  // Wakes the delivering worker when the GUI thread takes an entry.
  std::mutex m_roomMutex;
  std::condition_variable m_roomTaken;
  QString m_strQueryMsgTr;
  std::atomic<std::uint64_t> m_generation{0};
};

#endif
