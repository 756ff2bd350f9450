// AlarmSub.h: the console's alarm subscription.
#ifndef ZT_GUIENGINE_ALARMSUB_H
#define ZT_GUIENGINE_ALARMSUB_H

#include "GuiEngineExport.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>
#include <cstddef>
#include <memory>

class COnlineDeviceObj;
class IEvent;

/// The alarm subscription; idle until started. Once started it has the alarm agents subscribe each
/// alarm source as it comes online and cancel when it goes, and has a subscription that failed made
/// again within seconds; it receives the events of those subscriptions, records the subscriptions,
/// and hands each alarm event to the alarm dialog "AlarmPlugin" on the GUI thread, in the order the
/// events arrived. A state of an array's input that a later state of the same input overtakes before
/// the GUI thread takes it is not handed on: what waits for the GUI thread is at most one state per
/// input, however often an array tells them all, and at most kMaxWaitingInputs inputs of one array.
class GUIENGINE_EXPORT CAlarmSub {
 public:
  /// One alarm event as the alarm dialog takes it.
  struct AlarmEvent {
    QString sid;
    QString message;
    QString profile;
    int state = 0;
    int index = 0;
    int diagId = -1;
    int severity = -1;
    /// The state of input `index` of the subscription's array, as an event of the array told it:
    /// replaced by a later state of the same input while it waits for the GUI thread.
    bool input = false;
  };

  struct Registration {
    COnlineDeviceObj* device = nullptr;
    QString sid;
    QString serviceType;
    /// The device's UDN when it registered: the event's device is looked up by it, never
    /// through the borrowed pointer.
    QString udn;
  };

  /// Held by an agent while it subscribes: the device may send the subscription's first events
  /// before the agent has the id to register, and those are kept until it does, within
  /// kMaxKeptEvents and kMaxKeptBytes (past them an event is dropped, logged once while
  /// subscriptions are under way). Kept events of an id that is not registered once no
  /// subscription is under way are dropped and logged, once for each id.
  class Subscribing {
   public:
    Subscribing();
    ~Subscribing();
    Subscribing(const Subscribing&) = delete;
    Subscribing& operator=(const Subscribing&) = delete;
  };

  /// The seconds before the next try of a source whose subscription failed `failures` (from 1)
  /// times in a row: 1, doubled with each failure, at most 30.
  static int RetrySeconds(int failures);
  /// The most inputs of one array whose states wait for the GUI thread: as many as one event of an
  /// array tells. Past them the array's oldest waiting input gives way, logged once until the GUI
  /// thread takes what waits.
  static constexpr std::size_t kMaxWaitingInputs = 65536;
  /// Events of unknown subscriptions kept at most while subscriptions are under way.
  static constexpr int kMaxKeptEvents = 4096;
  /// And the most they may hold, counted by KeptSize. A subscription's first events are an
  /// array's inputs (about 200 bytes each, under 1 MiB at the count's bound) or a camera's
  /// analytics alarms, whose messages are region alarms' short texts: 4 MiB keeps the count's
  /// inputs, and even messages of the longest words an evaluation gives fit several times.
  static constexpr std::size_t kMaxKeptBytes = 4 * 1024 * 1024;
  /// What a kept event counts against kMaxKeptBytes: the event with its texts, each counted as a
  /// copy of its own.
  static std::size_t KeptSize(const AlarmEvent& event);

  static CAlarmSub* Instance();
  /// Subscribes the alarm sources online now, and from then on each as it comes online or is
  /// listed online; cancels a source's subscriptions when it goes. Once; GUI thread.
  void Start();
  bool IsStarted() const { return m_started.load(); }

  /// The receiver that subscriptions name; it lives as long as the process. Called on the
  /// control point's event threads.
  IEvent* EventSink();
  /// Records subscription `sid` of `serviceType` on `device` (borrowed).
  void Register(COnlineDeviceObj* device, const QString& sid, const QString& serviceType);
  /// Forgets subscription `sid` once its agent cancelled it: its later events are dropped.
  void Unregister(const QString& sid);
  QList<Registration> Registrations() const;
  /// The UDN of the device subscription `sid` belongs to; empty for an unknown one.
  QString DeviceUdnForSid(const QString& sid) const;
  /// Posts `event` to the GUI thread for "AlarmPlugin"'s UpdateAlarms; any thread. An event of an
  /// unknown subscription, or one that comes without an application, is dropped and logged.
  void Deliver(const AlarmEvent& event);
  /// How many events the receiver heard.
  int EventCount() const { return m_events.load(); }
  /// How many alarm events wait for the GUI thread; any thread.
  static std::size_t PendingCount();

  /// Has the agents subscribe the alarm services of `device` that it is not subscribed to yet:
  /// AlarmControl of alarm inputs, arrays and virtual arrays and VideoAnalytics of cameras through
  /// "GuiAlarmCtrlAg", DiagnosticReporting of base devices through "GuiDiagnosticReportingAg".
  /// An alarm array's inputs are loaded after its subscriptions are made. GUI thread; blocks until
  /// the device answers.
  void SubscribeDevice(COnlineDeviceObj* device);
  /// Cancels every subscription of `device` and forgets it. GUI thread.
  void CancelDevice(COnlineDeviceObj* device);
  /// SubscribeDevice for every device online now: every subscription first, then the arrays'
  /// inputs. GUI thread.
  void SubscribeListed();

 private:
  class Receiver;
  friend class Receiver;
  class Watcher;
  CAlarmSub();
  bool IsRegistered(const QString& udn, const QString& serviceType) const;
  /// SubscribeDevice's subscriptions; false, nothing asked, for a device not online or without a UDN.
  /// A service the device lists that is not subscribed afterwards is tried again later.
  bool SubscribeServices(COnlineDeviceObj* device);
  /// Has SubscribeDevice run again for the device `udn` after RetrySeconds, unless a try is due
  /// already. GUI thread.
  void RetryLater(const QString& udn);
  void EndSubscribing();
  /// An alarm array's inputs, unless loaded already.
  void LoadInputs(COnlineDeviceObj* device);

  std::atomic<bool> m_started{false};
  std::unique_ptr<Receiver> m_receiver;
  std::unique_ptr<Watcher> m_watcher;
  mutable QMutex m_lock;
  QList<Registration> m_registrations;
  std::atomic<int> m_events{0};
  /// Under m_lock: the subscriptions under way and the events of ids not registered meanwhile,
  /// with what they hold by KeptSize, and whether the bound's drops were told since the
  /// subscriptions began.
  int m_subscribing = 0;
  QList<AlarmEvent> m_kept;
  std::size_t m_keptBytes = 0;
  bool m_keptFullTold = false;
  /// GUI thread: the failures in a row of each source's subscriptions, and the sources whose
  /// retry is due.
  QMap<QString, int> m_failures;
  QSet<QString> m_retryDue;
};

#endif
