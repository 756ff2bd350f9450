// AlarmSub.cpp: the process-wide alarm subscription.
#include "System/AlarmSub.h"

#include "System/AlarmDialog.h"
#include "System/AlarmStates.h"
#include "System/AlarmSubscriberAg.h"
#include "System/AlgorithmAlarm.h"
#include "System/DataStore.h"
#include "System/DiagnosticState.h"
#include "System/Factory.h"
#include "System/IEvent.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkDiagClass.h"
#include "System/RkDiagStateEntries.h"
#include "System/RkDiagnostic.h"
#include "System/RkException.h"
#include "System/RkObjFromXml.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/UpnpEventNotification.h"
#include "System/Utility.h"
#include "System/XMLElement.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtCheckedLocker.h"
#include "System/ZtViewService.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QHashFunctions>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// A number the device wrote, or `fallback` when the text is none.
int Number(const std::string& text, int fallback) {
  bool ok = false;
  const int value = QString::fromStdString(text).trimmed().toInt(&ok);
  return ok ? value : fallback;
}

// The words of `text`; empty for none.
QString Words(const CRkText* text) {
  if (text == nullptr) return QString();
  std::string words;
  CRkTextEvaluator evaluator;
  if (text->Eval(&evaluator, words, nullptr) == 0) return QString();
  return QString::fromUtf8(words.c_str());
}

// A value object of the event's variable `name`, made by the loader; empty when the event has
// none or it does not read.
template <class T, class Id>
CZtAutoRef<T> Value(UpnpEventNotification& notification, const char* name, Id id) {
  CZtAutoRef<T> value;
  if (notification.HasVariable(name) == 0) return value;
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(id, &made, 0);
  value = static_cast<T*>(made);
  if (value.IsEmpty() == 0 &&
      notification.GetVariable(name, static_cast<IXMLSerializable*>(value.Raw())) == 0)
    value.Clear();
  return value;
}

// The store's service type of `shortName`, else `fallback`.
QString ServiceType(const char* shortName, const char* fallback) {
  QString type;
  if (CDataStore::Instance()->GetServiceInfo(QLatin1String(shortName), &type, nullptr) && !type.isEmpty())
    return type;
  return QLatin1String(fallback);
}

bool IsKind(COnlineDeviceObj* device, const char* className) {
  return CDataStore::Instance()->IsDeviceOfClass(QLatin1String(className),
                                                 CUtility::TypeWithoutVersion(device->GetDeviceType()));
}

// The alarm services of `device`, each with the agent that subscribes to it.
QList<QPair<const char*, QString>> AlarmServices(COnlineDeviceObj* device) {
  QList<QPair<const char*, QString>> services;
  const auto isKind = [device](const char* className) { return IsKind(device, className); };
  if (isKind("COnlineAlarmDeviceObj") || isKind("COnlineAlarmArrayDeviceObj") ||
      dynamic_cast<COnlineVAADeviceObj*>(device) != nullptr) {
    services.append(
        {"GuiAlarmCtrlAg", ServiceType("AlarmControl", "urn:schemas-varno-com:service:AlarmControl:1")});
  } else if (isKind("COnlineCameraDeviceObj")) {
    services.append(
        {"GuiAlarmCtrlAg", ServiceType("Quellmark", "urn:schemas-varno-com:service:VideoAnalytics:1")});
  }
  const QString base = CDataStore::Instance()->GetDeviceTypeByKey(QStringLiteral("VARNO_BASE"));
  if (!base.isEmpty() && CUtility::TypeWithoutVersion(device->GetDeviceType()) == base) {
    services.append(
        {"GuiDiagnosticReportingAg",
         ServiceType("DiagnosticReporting", "urn:schemas-varno-com:service:DiagnosticReporting:1")});
  }
  return services;
}

// The plug-in `name` for one operation, released with the holder; none when the factory has none.
CZtAutoRef<IZtPlugin> Agent(const char* name) {
  try {
    return CZtAutoRef<IZtPlugin>(CFactory::Instance()->GetPlugin(name), 0);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return CZtAutoRef<IZtPlugin>();
  }
}

}  // namespace

// Follows the store's devices on the GUI thread.
class CAlarmSub::Watcher final : public IZtViewServiceBase {
 public:
  explicit Watcher(CAlarmSub* owner) : m_owner(owner) {}
  void DeviceOnline(COnlineDeviceObj* device) override { m_owner->SubscribeDevice(device); }
  void DeviceOffline(COnlineDeviceObj* device, bool /*removed*/) override { m_owner->CancelDevice(device); }
  // Most devices enter the list online, or change their state, without a notice of their own.
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE /*state*/) override {
    if (device == nullptr) return;
    if (device->GetState() == ONLINE)
      m_owner->SubscribeDevice(device);
    else
      m_owner->CancelDevice(device);
  }
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override { m_owner->SubscribeListed(); }

 private:
  CAlarmSub* m_owner;
};

// Reads an alarm input's state and place, a camera's analytics alarm or a device's diagnostic report
// off the event, as their services send them.
class CAlarmSub::Receiver final : public IEvent {
 public:
  explicit Receiver(CAlarmSub* owner) : m_owner(owner) {}
  // Control point's thread: the notification lives only during the call, so the values are
  // copied out here.
  void OnEventNotification(UpnpEventNotification& notification) override {
    ++m_owner->m_events;
    try {
      // First: an analytics alarm's elements hold an "alarmState" of their own, its summary; an
      // array's inputs come with the "alarmState" of the one that changed, which they tell too.
      if (DeliverAnalytics(notification)) return;
      if (DeliverInputs(notification)) return;
      std::string state;
      if (notification.GetVariable("alarmState", state) != 0) {
        AlarmEvent event;
        event.sid = QString::fromStdString(notification.GetSID());
        event.state = Number(state, 0);
        // A subscription's first event tells the state it starts from: a quiet input is no alarm.
        if (IsQuietStart(notification, event.state)) return;
        std::string index;
        if (notification.GetVariable("alarmIndex", index) != 0) event.index = Number(index, 0);
        m_owner->Deliver(event);
        return;
      }
      DeliverDiagnostic(notification);
    } catch (...) {
      // The control point's thread gets nothing back.
    }
  }
  void OnRenewFailure(const char* /*sid*/) override {}

 private:
  static bool IsQuietStart(UpnpEventNotification& notification, int state) {
    return notification.GetEventKey() == 0 && state == 0;
  }

  // A camera's analytics alarm: one alarm event per region alarm, each with its profile, state,
  // severity and message.
  bool DeliverAnalytics(UpnpEventNotification& notification) {
    CZtAutoRef<AlgorithmAlarm> alarm =
        Value<AlgorithmAlarm>(notification, kAnalyticsVariable, AlgorithmAlarm::Guid());
    if (alarm.IsEmpty() != 0) return notification.HasVariable(kAnalyticsVariable) != 0;
    const QString sid = QString::fromStdString(notification.GetSID());
    const QString profile = QString::fromStdString(alarm->GetProfileName());
    const int size = alarm->GetSize();
    for (int i = 0; i < size; ++i) {
      const AlgorithmAlarm::RoiAlarm roi = alarm->GetAlarm(static_cast<unsigned int>(i));
      if (IsQuietStart(notification, roi.state)) continue;
      AlarmEvent event;
      event.sid = sid;
      event.profile = profile;
      event.state = roi.state;
      event.severity = static_cast<int>(roi.severity);
      event.message = Words(roi.message.Raw());
      m_owner->Deliver(event);
    }
    return true;
  }

  // An alarm array's inputs, each at its place in the array: a subscription's first event tells the
  // state every input starts from, and each one that is not quiet is an alarm; a later event is an
  // alarm for each input it marks changed. An input not enabled raises none. False when the event
  // has no inputs that read, which leaves the input it names alone to be heard.
  bool DeliverInputs(UpnpEventNotification& notification) {
    CZtAutoRef<AlarmStates> inputs = Value<AlarmStates>(notification, kInputsVariable, kAlarmStatesId);
    if (inputs.IsEmpty() != 0 || inputs->GetLength() < 1) return false;
    const QString sid = QString::fromStdString(notification.GetSID());
    const bool first = notification.GetEventKey() == 0;
    const int offset = inputs->GetOffset();
    const int end = offset + inputs->GetLength();
    for (int i = offset; i < end; ++i) {
      AlarmStates::ALARM_STATE state = AlarmStates::INACTIVE;
      int enabled = 0;
      int changed = 0;
      if (inputs->GetState(i, &state) == 0 || inputs->GetEnabled(i, &enabled) == 0 || enabled == 0) continue;
      const bool told =
          first ? state != AlarmStates::INACTIVE : inputs->GetChanged(i, &changed) != 0 && changed != 0;
      if (!told) continue;
      AlarmEvent event;
      event.sid = sid;
      event.state = state;
      event.index = i;
      event.input = true;
      m_owner->Deliver(event);
    }
    return true;
  }

  // A diagnostic report: its id marks the alarm as a diagnostic, which acknowledging clears.
  void DeliverDiagnostic(UpnpEventNotification& notification) {
    CZtAutoRef<DiagnosticState> state =
        Value<DiagnosticState>(notification, "diagnosticState", kDiagnosticStateId);
    if (state.IsEmpty() == 0) {
      // A report that wraps another is about the innermost one.
      DiagnosticState* report = state.Raw();
      for (int depth = 0; depth < DiagnosticState::kMaxLinkedDepth && report->GetLinked() != nullptr; ++depth)
        report = report->GetLinked();
      DeliverState(notification, report);
      return;
    }
    // A device sends the diagnostic alone when it made no state of it there, as for one about its
    // root device: the state is made here by the device's own rule, so that what is an alarm there
    // is one here, and a kind or a value that gives no state stays no alarm.
    for (CZtAutoRef<DiagnosticState>& made : StatesOfDiagnostic(notification))
      DeliverState(notification, made.Raw());
  }

  void DeliverState(UpnpEventNotification& notification, DiagnosticState* report) {
    AlarmEvent event;
    event.sid = QString::fromStdString(notification.GetSID());
    event.state = 1;
    event.diagId = report->GetDiagnosticId();
    if (event.diagId == 0 || event.diagId == -1) return;
    try {
      CZtAutoRef<CRkText> message(report->GetMessage(), 0);
      event.message = Words(message.Raw());
    } catch (const CRkException&) {
      // Texts that do not fit the report's message leave the alarm without one.
    }
    m_owner->Deliver(event);
  }

  // The states of the event's diagnostic object; none when it has none, names a class outside the
  // diagnostic types or is of a kind that gives none.
  static std::vector<CZtAutoRef<DiagnosticState>> StatesOfDiagnostic(UpnpEventNotification& notification) {
    std::vector<CZtAutoRef<DiagnosticState>> states;
    XMLElement property;
    XMLElement variable;
    if (notification.FindVariable(kDiagnosticVariable, property) == 0 ||
        !property.GetElementByNameIdx(kDiagnosticVariable, 0, variable))
      return states;
    // The peer names the class: nothing is made of a class outside the diagnostic types.
    if (!rkdiag::NamesDiagnosticClass(variable)) return states;
    Object* object = nullptr;
    CRkObjFromXml reader;
    IXMLSerializable* read = reader.CfgFromXML(&object, 0);
    if (read != nullptr) read->FromXML(variable);
    CZtAutoRef<Object> held(object, 0);
    if (object == nullptr || !rkdiag::KindGivesStates(object->GetObjId()) ||
        !rkdiag::IsDiagnosticLibrary(ZentorrLoader::GetLibraryName(object->ObjGuid(), 0)))
      return states;
    // Only the type name counts: "urn:...:device:Camera:1" is a "Camera".
    const std::string deviceType =
        CUtility::RemoveTypeVersionNum(QString::fromStdString(notification.GetDeviceType()))
            .section(QLatin1Char(':'), -1)
            .toStdString();
    for (const rkdiag::StateEntry& entry :
         rkdiag::StateEntries(static_cast<CRkDiagnostic*>(object), deviceType)) {
      Object* made = nullptr;
      ZentorrLoader::LoadClass(kDiagnosticStateId, &made, 0);
      CZtAutoRef<DiagnosticState> one(static_cast<DiagnosticState*>(made), 0);
      if (one.IsEmpty() != 0) break;
      rkdiag::FillState(one.Raw(), entry);
      states.push_back(one);
    }
    return states;
  }

  using Object = Zentorr<DynamicRef<MultiLock>>;
  static constexpr const char* kDiagnosticVariable = "rkDiagnostic";
  static constexpr const char* kAnalyticsVariable = "analyticAlarm";
  static constexpr const char* kInputsVariable = "alarmStates";
  static constexpr int kAlarmStatesId = 990;
  static constexpr int kDiagnosticStateId = 410;
  CAlarmSub* m_owner;
};

namespace {

QEvent::Type AlarmWakeType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// The alarm events on their way to the GUI thread, in the order they came, except that a state of
// an array's input takes the place of an older state of the same input still waiting: it goes
// behind the others, as if the older one had never come. An array that tells the state of every
// input with each event, however often, so leaves at most one entry per input waiting. An array
// that names other inputs with each event (moving its offset) would still add new ones each time:
// no array tells more inputs than one event carries, so past that many waiting for one array its
// oldest waiting input gives way. What the GUI thread takes goes with all the storage that held it.
class PendingAlarms {
 public:
  struct Added {
    bool wake = false;   // nothing waited before: the GUI thread is to be woken for it
    bool first = false;  // the first input given way since the GUI thread last took the alarms
  };
  static PendingAlarms& Instance() {
    static PendingAlarms* pending =
        new PendingAlarms();  // NOLINT(cppcoreguidelines-owning-memory): process-wide
    return *pending;
  }
  Added Add(const CAlarmSub::AlarmEvent& event) {
    const std::lock_guard<std::mutex> held(m_lock);
    Added added;
    added.wake = m_order.empty();
    if (!event.input) {
      m_order.push_back(event);
      return added;
    }
    const Key key{event.sid, event.index};
    std::list<Key>& ofArray = m_arrays[event.sid];
    const auto older = m_inputs.find(key);
    if (older != m_inputs.end()) {
      m_order.erase(older->second.entry);
      ofArray.erase(older->second.inArray);
    } else if (ofArray.size() >= CAlarmSub::kMaxWaitingInputs) {
      const auto oldest = m_inputs.find(ofArray.front());
      m_order.erase(oldest->second.entry);
      m_inputs.erase(oldest);
      ofArray.pop_front();
      added.first = !m_gaveWay;
      m_gaveWay = true;
    }
    m_order.push_back(event);
    ofArray.push_back(key);
    m_inputs[key] = Waiting{std::prev(m_order.end()), std::prev(ofArray.end())};
    return added;
  }
  std::list<CAlarmSub::AlarmEvent> Take() {
    std::list<CAlarmSub::AlarmEvent> taken;
    Inputs emptied;
    QHash<QString, std::list<Key>> arrays;
    const std::lock_guard<std::mutex> held(m_lock);
    taken.swap(m_order);
    emptied.swap(m_inputs);
    arrays.swap(m_arrays);
    m_gaveWay = false;
    return taken;
  }
  std::size_t Count() {
    const std::lock_guard<std::mutex> held(m_lock);
    return m_order.size();
  }

 private:
  using Key = std::pair<QString, int>;
  struct KeyHash {
    std::size_t operator()(const Key& key) const { return qHash(key.first, static_cast<size_t>(key.second)); }
  };
  struct Waiting {
    std::list<CAlarmSub::AlarmEvent>::iterator entry;
    std::list<Key>::iterator inArray;
  };
  using Inputs = std::unordered_map<Key, Waiting, KeyHash>;

  std::mutex m_lock;
  std::list<CAlarmSub::AlarmEvent> m_order;
  Inputs m_inputs;
  // Each array's waiting inputs, the oldest first.
  QHash<QString, std::list<Key>> m_arrays;
  bool m_gaveWay = false;
};

// Wakes the GUI thread for the alarms waiting. Qt's event queue is locked inside Qt, where
// ThreadSanitizer does not see it: the hand-over of the event object is told to the checker, at
// the first read and at the destruction, which also comes for an event never handled.
class AlarmWake : public QEvent {
 public:
  AlarmWake() : QEvent(AlarmWakeType()) {}
  AlarmWake(const AlarmWake&) = delete;
  AlarmWake& operator=(const AlarmWake&) = delete;
  ~AlarmWake() override {
#ifdef ZT_CHECKED_LOCKER_TSAN
    __tsan_acquire(this);
#endif
  }
};

// Hands the alarms waiting to "AlarmPlugin" on the thread of the application they were made for.
class AlarmRelay : public QObject {
 public:
  static AlarmRelay* For(QCoreApplication* app) {
    static std::mutex lock;
    static QPointer<AlarmRelay> relay;
    const std::lock_guard<std::mutex> held(lock);
    if (relay.isNull() || relay->thread() != app->thread()) {
      relay = new AlarmRelay();
      relay->moveToThread(app->thread());
    }
    return relay.data();
  }
  bool event(QEvent* e) override {
    // Before the first read of the event, its type included.
#ifdef ZT_CHECKED_LOCKER_TSAN
    __tsan_acquire(e);
#endif
    if (e->type() != AlarmWakeType()) return QObject::event(e);
    const std::list<CAlarmSub::AlarmEvent> alarms = PendingAlarms::Instance().Take();
    if (alarms.empty()) return true;
    auto* dialog = static_cast<CAlarmDialog*>(CFactory::Instance()->GetPlugin("AlarmPlugin"));
    if (dialog == nullptr) return true;
    for (const CAlarmSub::AlarmEvent& event : alarms)
      dialog->UpdateAlarms(event.sid, event.message, event.profile, event.state, event.index, event.diagId,
                           event.severity);
    dialog->Release(-1);
    return true;
  }
};

// Queues `event` for the dialog, waking the GUI thread when nothing waited; false without an
// application.
bool PostToDialog(const CAlarmSub::AlarmEvent& event) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  // One receiver for every wake: the alarms reach the dialog in the order they wait in.
  const PendingAlarms::Added added = PendingAlarms::Instance().Add(event);
  if (added.first)
    CMsgLogger::Instance()->LogText(
        QStringLiteral("CAlarmSub: array %1 names more inputs than %2 waiting for the alarm dialog; "
                       "the oldest give way")
            .arg(event.sid)
            .arg(CAlarmSub::kMaxWaitingInputs),
        1);
  if (!added.wake) return true;
  auto* wake = new AlarmWake();
#ifdef ZT_CHECKED_LOCKER_TSAN
  __tsan_release(wake);
#endif
  QCoreApplication::postEvent(AlarmRelay::For(app), wake);
  return true;
}

void LogDropped(const QString& sid, int count = 1) {
  CMsgLogger::Instance()->LogText(
      count == 1
          ? QStringLiteral("CAlarmSub: event of unknown subscription %1 dropped").arg(sid)
          : QStringLiteral("CAlarmSub: %1 events of unknown subscription %2 dropped").arg(count).arg(sid),
      1);
}

// Whether `device` lists the service of `type`, with or without its version.
bool Lists(COnlineDeviceObj* device, const QString& type) {
  const ZtStringMap services = device->GetServices();
  if (services.contains(type)) return true;
  const QString bare = CUtility::TypeWithoutVersion(type);
  for (auto it = services.constBegin(); it != services.constEnd(); ++it)
    if (CUtility::TypeWithoutVersion(it.key()) == bare) return true;
  return false;
}

}  // namespace

CAlarmSub::Subscribing::Subscribing() {
  CAlarmSub* sub = CAlarmSub::Instance();
  QMutexLocker held(&sub->m_lock);
  ++sub->m_subscribing;
}

CAlarmSub::Subscribing::~Subscribing() { CAlarmSub::Instance()->EndSubscribing(); }

void CAlarmSub::EndSubscribing() {
  QList<AlarmEvent> dropped;
  {
    QMutexLocker held(&m_lock);
    if (--m_subscribing > 0) return;
    m_subscribing = 0;
    dropped.swap(m_kept);
    m_keptBytes = 0;
    m_keptFullTold = false;
  }
  // One line for each id, in the order of their first events.
  QList<QPair<QString, int>> ids;
  QHash<QString, int> place;
  for (const AlarmEvent& event : dropped) {
    const auto it = place.constFind(event.sid);
    if (it == place.constEnd()) {
      place.insert(event.sid, static_cast<int>(ids.size()));
      ids.append({event.sid, 1});
    } else {
      ++ids[*it].second;
    }
  }
  for (const QPair<QString, int>& id : ids) LogDropped(id.first, id.second);
}

std::size_t CAlarmSub::KeptSize(const AlarmEvent& event) {
  return sizeof(AlarmEvent) +
         static_cast<std::size_t>(event.sid.size() + event.message.size() + event.profile.size()) *
             sizeof(QChar);
}

std::size_t CAlarmSub::PendingCount() { return PendingAlarms::Instance().Count(); }

int CAlarmSub::RetrySeconds(int failures) {
  constexpr int kFirst = 1;
  constexpr int kLongest = 30;
  int seconds = kFirst;
  for (int i = 1; i < failures && seconds < kLongest; ++i) seconds *= 2;
  return seconds < kLongest ? seconds : kLongest;
}

CAlarmSub::CAlarmSub() : m_receiver(std::make_unique<Receiver>(this)) {}

CAlarmSub* CAlarmSub::Instance() {
  static CAlarmSub* sub = new CAlarmSub();  // NOLINT(cppcoreguidelines-owning-memory): process-wide
  return sub;
}

IEvent* CAlarmSub::EventSink() { return m_receiver.get(); }

void CAlarmSub::Start() {
  if (m_started.exchange(true)) return;
  m_watcher = std::make_unique<Watcher>(this);
  CDataStore::Instance()->AddDeviceView(m_watcher.get());
  // A device that joins the registry once the list is in is listed online with no notice to the
  // views: on a fresh installation that is every device not yet registered when the operator
  // logged in, and its alarms would never be heard.
  CDataStore::Instance()->WatchListedDevices([this](COnlineDeviceObj* device) { SubscribeDevice(device); });
  SubscribeListed();
}

void CAlarmSub::SubscribeListed() {
  CDataStore* store = CDataStore::Instance();
  // Copied out, as a subscription waits for its device and the list must not be held meanwhile. A
  // removed object is deleted by a later pass of this thread's event loop, so the copies stay
  // valid until the loop below ends.
  QList<COnlineDeviceObj*> online;
  {
    ZtOnlineListLocker lock(store->GetOnlineListMutex());
    CDataStore::OnlineIterator it(store->m_onlineDeviceList);
    for (COnlineDeviceObj* device = it.toFirst(); device != nullptr; device = ++it)
      if (device->GetState() == ONLINE) online.append(device);
  }
  // Every subscription before any array's inputs: they take a request each, and a site's arrays
  // would otherwise stay deaf one behind the other while the ones before them load.
  for (COnlineDeviceObj* device : online) SubscribeServices(device);
  for (COnlineDeviceObj* device : online) LoadInputs(device);
}

void CAlarmSub::SubscribeDevice(COnlineDeviceObj* device) {
  if (SubscribeServices(device)) LoadInputs(device);
}

bool CAlarmSub::SubscribeServices(COnlineDeviceObj* device) {
  if (device == nullptr || device->GetState() != ONLINE) return false;
  const QString udn = device->GetUdn();
  if (udn.isEmpty()) return false;
  bool missing = false;
  for (const auto& service : AlarmServices(device)) {
    if (IsRegistered(udn, service.second)) continue;
    // A plug-in under the agent's name that does not subscribe is given back and taken as missing.
    CZtAutoRef<IZtPlugin> plugin = Agent(service.first);
    IAlarmSubscriberAg* agent = AsAlarmSubscriber(plugin.Raw());
    if (agent != nullptr) agent->Subscribe(device, service.second);
    // The agents tell nothing of a failure, which they log. A service the device does not list
    // is no failure: nothing would ever come of asking it again.
    if (agent != nullptr && !IsRegistered(udn, service.second) && Lists(device, service.second))
      missing = true;
  }
  if (missing) {
    RetryLater(udn);
  } else {
    m_failures.remove(udn);
  }
  return true;
}

void CAlarmSub::RetryLater(const QString& udn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || m_retryDue.contains(udn)) return;
  const int failures = ++m_failures[udn];
  m_retryDue.insert(udn);
  // On the GUI thread, owned by the application until it has fired.
  auto* timer = new QTimer(app);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, timer, [this, udn, timer] {
    timer->deleteLater();
    m_retryDue.remove(udn);
    // Looked up again: the object may have left the list meanwhile.
    COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(udn);
    if (device != nullptr && device->GetState() == ONLINE) {
      SubscribeDevice(device);
    } else {
      m_failures.remove(udn);
    }
  });
  timer->start(RetrySeconds(failures) * 1000);
}

void CAlarmSub::LoadInputs(COnlineDeviceObj* device) {
  // An array's events name one of its inputs: the dialog drops those of an array without them.
  // Nothing is lost by subscribing first: the events reach the dialog through this thread's queue,
  // so those that come during the load are read once it is done.
  if (device == nullptr || device->GetState() != ONLINE || device->GetUdn().isEmpty()) return;
  if (IsKind(device, "COnlineAlarmArrayDeviceObj")) device->LoadAlarms(false);
}

void CAlarmSub::CancelDevice(COnlineDeviceObj* device) {
  if (device == nullptr) return;
  const QString udn = device->GetUdn();
  m_failures.remove(udn);
  for (const Registration& r : Registrations()) {
    if (r.udn != udn) continue;
    // Forgotten first: the device is going, so what it still sends is dropped either way.
    Unregister(r.sid);
    const bool diagnostic = r.serviceType.contains(QLatin1String(":DiagnosticReporting:"));
    CZtAutoRef<IZtPlugin> plugin = Agent(diagnostic ? "GuiDiagnosticReportingAg" : "GuiAlarmCtrlAg");
    IAlarmSubscriberAg* agent = AsAlarmSubscriber(plugin.Raw());
    if (agent != nullptr) agent->Unsubscribe(device, r.sid, r.serviceType);
  }
}

bool CAlarmSub::IsRegistered(const QString& udn, const QString& serviceType) const {
  QMutexLocker held(&m_lock);
  for (const Registration& r : m_registrations)
    if (r.udn == udn && r.serviceType == serviceType) return true;
  return false;
}

void CAlarmSub::Register(COnlineDeviceObj* device, const QString& sid, const QString& serviceType) {
  const QString udn = device != nullptr ? device->GetUdn() : QString();
  {
    QMutexLocker held(&m_lock);
    m_registrations.append(Registration{device, sid, serviceType, udn});
    // What came before the id was known goes first, in its order; posted under the lock, so that
    // no event delivered now overtakes them.
    for (int i = 0; i < m_kept.count();) {
      if (m_kept.at(i).sid == sid) {
        m_keptBytes -= KeptSize(m_kept.at(i));
        PostToDialog(m_kept.takeAt(i));
      } else {
        ++i;
      }
    }
  }
  CMsgLogger::Instance()->LogText(
      QStringLiteral("CAlarmSub: subscription %1 to %2 of %3").arg(sid, serviceType, udn), 0);
}

void CAlarmSub::Unregister(const QString& sid) {
  QMutexLocker held(&m_lock);
  for (int i = 0; i < m_registrations.count(); ++i) {
    if (m_registrations.at(i).sid == sid) {
      m_registrations.removeAt(i);
      return;
    }
  }
}

void CAlarmSub::Deliver(const AlarmEvent& event) {
  if (!event.sid.isEmpty()) {
    QMutexLocker held(&m_lock);
    const bool known = std::any_of(m_registrations.cbegin(), m_registrations.cend(),
                                   [&event](const Registration& r) { return r.sid == event.sid; });
    if (known) {
      if (PostToDialog(event)) return;
      held.unlock();
      CMsgLogger::Instance()->LogText(QStringLiteral("CAlarmSub: event without an application dropped"), 1);
      return;
    }
    if (m_subscribing > 0) {
      const std::size_t size = KeptSize(event);
      if (m_kept.count() < kMaxKeptEvents && m_keptBytes + size <= kMaxKeptBytes) {
        m_kept.append(event);
        m_keptBytes += size;
        return;
      }
      // Past the bound a device may send any number: told once while subscriptions are under way.
      const bool tell = !m_keptFullTold;
      m_keptFullTold = true;
      const auto count = m_kept.count();
      const std::size_t bytes = m_keptBytes;
      held.unlock();
      if (tell)
        CMsgLogger::Instance()->LogText(
            QStringLiteral(
                "CAlarmSub: %1 events of unknown subscriptions kept (%2 bytes), the most there is room "
                "for; events past them dropped while subscriptions are under way, from one of %3 on")
                .arg(count)
                .arg(static_cast<qulonglong>(bytes))
                .arg(event.sid),
            1);
      return;
    }
  }
  LogDropped(event.sid);
}

QList<CAlarmSub::Registration> CAlarmSub::Registrations() const {
  QMutexLocker held(&m_lock);
  return m_registrations;
}

QString CAlarmSub::DeviceUdnForSid(const QString& sid) const {
  if (sid.isEmpty()) return QString();
  QMutexLocker held(&m_lock);
  for (const Registration& r : m_registrations)
    if (r.sid == sid) return r.udn;
  return QString();
}
