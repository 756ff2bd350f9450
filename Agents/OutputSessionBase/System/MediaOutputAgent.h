// MediaOutputAgent.h: the base of the media output agents, with the keep-alive of their sessions.
#ifndef ZT_AGENTS_MEDIAOUTPUTAGENT_H
#define ZT_AGENTS_MEDIAOUTPUTAGENT_H

#include "OutputSessionBaseExport.h"
#include "System/IMediaOutputAgent.h"
#include "System/IMediaOutputAsync.h"
#include "System/KeepAliveClock.h"
#include "System/MediaAgent.h"
#include "System/MediaOutputNames.h"
#include "System/MutexMap.h"
#include "System/ZtEventTimer.h"
#include "System/ZtMutex.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

/// The keep-alive timer of the process: one item (id 1) that runs the
/// refresh pass, on the clock of KeepAliveClock. Its destruction waits for
/// its thread's end also when the thread detached itself, so that no code
/// of the library runs after it is unloaded.
class OUTPUTSESSIONBASE_EXPORT CMediaOutputAgentEventTimer : public CZtEventTimer<long> {
 public:
  CMediaOutputAgentEventTimer();
  ~CMediaOutputAgentEventTimer() override;
  CMediaOutputAgentEventTimer(const CMediaOutputAgentEventTimer&) = delete;
  CMediaOutputAgentEventTimer& operator=(const CMediaOutputAgentEventTimer&) = delete;

  /// Stops the thread: joins it, or detaches it when called on it.
  virtual void EtTimerThreadSafeStop();

  long EtCurTime(int forFireTimes) const override;
  bool EtEventNextWait(long seconds) override;
  bool EtCreateThread(unsigned long& thread) override;

  /// For clocks: one wait for the timer's signal until the real `deadline`
  /// (null: no limit); true when it passed without one.
  bool WaitSignal(const timespec* deadline) { return EtCondWait(deadline); }

  /// Timer threads that have not ended yet.
  int RunningThreads();

 private:
  static void* ThreadEntry(void* timer);

  mutable std::atomic<long> m_lastScan{0};
  std::mutex m_endLock;
  std::condition_variable m_ended;
  int m_running = 0;
};

/// The base of the VideoOutput and AudioOutput agents: the actions of
/// MediaAgent, of which Connect and Disconnect keep the sessions alive,
/// plus the refresh interval, the stream priority and custom configuration
/// actions and RefreshSession. Callers reach it through this class's table:
/// the 49 operations of ServiceAgent, MediaAgent's twelve, then the twelve
/// below in their order (CleanUp last). Every time-out is 15 s.
///
/// Keep-alive: every session an output agent of the process connects is
/// entered in one registry (key: session id, control URL, agent address;
/// the registry holds a reference to the agent) and refreshed by one timer
/// thread with RefreshSession 300 s before the agent's interval runs out
/// (the agent's interval, never the reply's); a failed refresh is retried
/// 60 s later and the fourth failure in a row drops the session. The
/// registry's lock is held across each refresh, so every Connect and
/// Disconnect of the process waits behind a slow device (up to 15 s).
/// Lock order: agent, registry, count, timer.
class OUTPUTSESSIONBASE_EXPORT MediaOutputAgent : public MediaAgent, public IMediaOutputAgent {
 public:
  /// The registry's value.
  struct SessionTimeoutPair {
    std::string m_sessionId;
    MediaOutputAgent* m_agent = nullptr;
    /// Seconds of the keep-alive clock, held in 64 bits past 2038.
    std::int64_t m_nextRefresh = 0;
    std::int32_t m_registrations = 0;
    std::int32_t m_failures = 0;
  };

  MediaOutputAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  MediaOutputAgent(const char* domain, const char* type, const char* version);
  ~MediaOutputAgent() override;
  MediaOutputAgent(const MediaOutputAgent&) = delete;
  MediaOutputAgent& operator=(const MediaOutputAgent&) = delete;

  using MediaAgent::QueryInterface;
  /// IMediaOutputAgent, then IMediaAgent and IZentorr; -9, -7, -2 as
  /// MediaAgent. No reference is added.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -7 (0x23007530, "zentorrPtr", "MediaOutputAgent::SetControlAsync") for
  /// a null sink or one without IMediaOutputAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  /// Connect registers the session before IMediaOutputAsync::OnConnectAsync
  /// (a reply without "streamParameters" registers nothing); the other
  /// media replies go to IMediaAsync.
  void OnActionResponse(UpnpActionResponse& response) override;

  /// Both write the agent's refresh interval into `request` first (the
  /// caller's object changes); a null request is -7 ("value",
  /// "UpnpAction::AddArgObj") before anything is written or sent.
  /// ConnectSync registers the reply's session (nothing with a null
  /// `reply` or a failed Connect).
  void ConnectAsync(StreamParameters* request) override;
  void ConnectSync(StreamParameters* request, StreamParameters* reply) override;
  /// Both take the session out of the registry before sending, also when
  /// the send then fails.
  void DisconnectAsync(const char* sessionId) override;
  void DisconnectSync(const char* sessionId) override;

  /// 600 or more; less is -7 ("refreshInterval",
  /// "MediaOutputAgent::SetRefreshInterval") and the value stays. Takes
  /// effect at the next Connect and the next refresh of each session.
  void SetRefreshInterval(unsigned int seconds) override;
  unsigned int GetRefreshInterval() override;
  void SetCustomConfigurationAsync(StreamCatalog* catalog) override;
  void SetCustomConfigurationSync(StreamCatalog* catalog) override;
  void GetCustomConfigurationAsync() override;
  void GetCustomConfigurationSync(StreamCatalog* catalog) override;
  /// The texts go as given, unchecked.
  void SetStreamPriorityAsync(const char* sourceUDN, const char* startTime, const char* endTime,
                              unsigned int priority, const char* comment) override;
  void SetStreamPrioritySync(const char* sourceUDN, const char* startTime, const char* endTime,
                             unsigned int priority, const char* comment) override;
  void GetStreamPriorityAsync(const char* sourceUDN, const char* startTime, const char* endTime) override;
  void GetStreamPrioritySync(const char* sourceUDN, const char* startTime, const char* endTime,
                             StreamCatalog* catalog) override;
  void RefreshSessionSync(const char* sessionId, unsigned int refreshInterval) override;
  /// With living output agents: stops the timer thread and counts from 0;
  /// registered sessions stay and are no longer refreshed. Otherwise
  /// nothing.
  virtual void CleanUp();

  /// The registry: one more registration of the session by `agent`.
  static void RegisterSession(std::string sessionId, MediaOutputAgent* agent);
  /// One registration less; the entry goes at 0 and releases the agent
  /// (whose destructor may then run here). An unknown key changes nothing.
  static void UnregisterSession(std::string sessionId, MediaOutputAgent* agent);
  /// The refresh pass, timer item 1's callback.
  static void OnRefreshSessionsEntry(unsigned int id, void* context);

  static MutexMap<std::string, SessionTimeoutPair> activeSessions;
  static CMediaOutputAgentEventTimer eventTimer;
  static int instanceCount;
  static ZtMutex instanceCountMutex;

 protected:
  static void IncrementInstanceCount();
  static void DecrementInstanceCount();

 private:
  static std::string KeyOf(const std::string& sessionId, MediaOutputAgent* agent);

  std::atomic<std::uint32_t> m_refreshInterval{900};
};

#endif
