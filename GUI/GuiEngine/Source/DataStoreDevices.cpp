// DataStoreDevices.cpp: the session store's device objects: the online list, its notices and the
// device-type table.
#include "System/DataStore.h"
#include "System/DataStoreRequests.h"

#include <utility>

#include "System/DeviceEvents.h"
#include "System/MsgLogger.h"
#include "System/MsgStack.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QMutexLocker>
#include <QPointer>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

const char* const CDataStore::kDeviceTypesFile = "Private/DeviceTypes.xml";

namespace {
struct DeviceType {
  QStringList classes;
  QString file, name, onlineBM, offlineBM, onlineTN, offlineTN;
};
struct TypeTable {
  bool loaded = false;
  std::map<QString, DeviceType> types;
  std::map<QString, QString> texts;
  std::map<QString, std::pair<QString, QString>> services;
};

// Table reads and loads share one lock, held alone.
std::mutex g_typesMutex;
TypeTable g_types;
// The service plug-ins of the catalogue last read, and the plug-in each service key of the table
// names from them; under the same lock, as either the catalogue or the table may be read again.
QStringList g_servicePlugins;
std::map<QString, QString> g_keyPlugins;

// Under g_typesMutex. A key names the plug-in that registers under its service type, as the
// service plug-ins register under the type they serve; a key without one names none.
void NameKeyPlugins() {
  g_keyPlugins.clear();
  for (const auto& [key, service] : g_types.services) {
    if (g_servicePlugins.contains(service.first)) g_keyPlugins[key] = service.first;
  }
}

// The store's notices, run in turn on the GUI thread by one queued drain. Work is queued under the
// list mutex, so that a removed object's deletion comes after every notice about it.
class DeviceNotifier;
// The notifier once made, published for the threads it reaches only through Qt's queue.
std::atomic<DeviceNotifier*> g_publishedNotifier{nullptr};

class DeviceNotifier : public QObject {
 public:
  // The notifier's own event: only it receives it.
  static constexpr QEvent::Type kDrain = static_cast<QEvent::Type>(QEvent::User + 1);

  void Queue(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
      work();  // no GUI thread to hand over to
      return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // One posted drain runs everything queued until it runs; posted under the lock, so that the
    // order of the queue is the order of the posts.
    if (m_pending.empty()) QCoreApplication::postEvent(this, new QEvent(kDrain));
    m_pending.push_back(std::move(work));
  }
  void AddView(IZtViewServiceBase* view) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_views.push_back(view);
  }
  void AddListedWatch(std::function<void(COnlineDeviceObj*)> watch) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listedWatches.push_back(std::move(watch));
  }
  // Called under the list mutex: the notice is queued before any deletion of `device` can be.
  void QueueListed(COnlineDeviceObj* device) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_listedWatches.empty()) return;
    }
    Queue([this, device] {
      std::vector<std::function<void(COnlineDeviceObj*)>> watches;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        watches = m_listedWatches;
      }
      CDataStore* store = CDataStore::Instance();
      {
        // Taken out of the list meanwhile: its deletion is queued behind this notice, and a
        // device that left the list is nobody's to follow.
        ZtOnlineListLocker lock(store->GetOnlineListMutex());
        if (!store->m_onlineDeviceList.containsRef(device)) return;
      }
      for (const auto& watch : watches) watch(device);
    });
  }
  void RemoveView(IZtViewServiceBase* view) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
  }
  void ForEachView(const std::function<void(IZtViewServiceBase*)>& call) {
    std::vector<IZtViewServiceBase*> views;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      views = m_views;
    }
    for (IZtViewServiceBase* view : views) call(view);
  }
  bool event(QEvent* e) override {
    // The notifier may have been made, and a drain made and posted under the lock, on another
    // thread; both crossed Qt's queue, which the race checker cannot see into. The published
    // pointer and the lock hand them over in its sight.
    (void)g_publishedNotifier.load(std::memory_order_acquire);
    { std::lock_guard<std::mutex> lock(m_mutex); }
    if (e->type() == kDrain) {
      Drain();
      return true;
    }
    if (e->type() != static_cast<QEvent::Type>(ZtGuiEvent::kDeviceListUpdated)) return QObject::event(e);
    const ZT_DEVICE_TYPES type = static_cast<CDeviceListUpdated*>(e)->m_type;
    // The stack's receivers first: the tiles take back the cameras they remember from the new list.
    QCoreApplication::sendEvent(CMsgStack::Instance(), e);
    ForEachView([type](IZtViewServiceBase* view) { view->DeviceListUpdated(type); });
    return true;
  }

 private:
  void Drain() {
    std::vector<std::function<void()>> pending;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      pending.swap(m_pending);
    }
    for (const auto& work : pending) work();
  }

  std::mutex m_mutex;
  std::vector<std::function<void()>> m_pending;
  std::vector<IZtViewServiceBase*> m_views;
  std::vector<std::function<void(COnlineDeviceObj*)>> m_listedWatches;
};

DeviceNotifier* Notifier() {
  static DeviceNotifier* notifier = [] {
    auto* made = new DeviceNotifier();  // NOLINT(cppcoreguidelines-owning-memory): lives with the process
    if (QCoreApplication::instance() != nullptr) made->moveToThread(QCoreApplication::instance()->thread());
    g_publishedNotifier.store(made, std::memory_order_release);
    return made;
  }();
  return notifier;
}

// Hands `e` to the message stack's receivers at once; runs on the GUI thread.
void SendToStack(QEvent& e) { QCoreApplication::sendEvent(CMsgStack::Instance(), &e); }

void NotifyModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE how) {
  CDeviceModified e(device, how);
  SendToStack(e);
  Notifier()->ForEachView([&](IZtViewServiceBase* view) { view->DeviceModified(device, how); });
}

void NotifyOffline(COnlineDeviceObj* device, const QString& udn, const QString& parentUdn, bool removed) {
  CDeviceOffline e(udn, parentUdn);
  SendToStack(e);
  Notifier()->ForEachView([&](IZtViewServiceBase* view) { view->DeviceOffline(device, removed); });
}

bool ReadTypeTable(const QString& path, TypeTable& out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QDomDocument doc;
  if (!doc.setContent(&file)) return false;
  const QDomElement root = doc.documentElement();
  for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
    if (e.tagName() == QLatin1String("device")) {
      DeviceType t;
      t.classes = e.attribute(QStringLiteral("class")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      t.file = e.attribute(QStringLiteral("file"));
      t.name = e.attribute(QStringLiteral("name"));
      t.onlineBM = e.attribute(QStringLiteral("onlineBM"));
      t.offlineBM = e.attribute(QStringLiteral("offlineBM"));
      t.onlineTN = e.attribute(QStringLiteral("onlineTN"));
      t.offlineTN = e.attribute(QStringLiteral("offlineTN"));
      out.types[e.attribute(QStringLiteral("type"))] = t;
    } else if (e.tagName() == QLatin1String("service")) {
      out.services[e.attribute(QStringLiteral("name"))] = {e.attribute(QStringLiteral("type")),
                                                           e.attribute(QStringLiteral("record"))};
    } else if (e.tagName() == QLatin1String("text")) {
      out.texts[e.attribute(QStringLiteral("key"))] = e.text();
    }
  }
  out.loaded = true;
  return true;
}
}  // namespace

bool CDataStore::IsListed(const COnlineDeviceObj* device) const {
  return device != nullptr && m_onlineDeviceList.containsRef(device);
}

COnlineDeviceObj* CDataStore::FindOnlineDevice(const QString& udn) {
  ZtOnlineListLocker lock(&m_onlineListMutex);
  for (int i = 0; i < m_onlineDeviceList.count(); ++i) {
    COnlineDeviceObj* device = m_onlineDeviceList.at(i);
    if (device->GetUdn() == udn) return device;
  }
  return nullptr;
}

COnlineDeviceObj* CDataStore::FindOnlineDevice(const QString& udn, OnlineIterator& it,
                                               QRecursiveMutex* listMutex) {
  // One hold for the whole search: stepped one device at a time, a device right after one that
  // another thread removes would be passed over (the iterator moves onto it, the step beyond it).
  ZtOnlineListLocker lock(listMutex != nullptr ? listMutex : &m_onlineListMutex);
  for (COnlineDeviceObj* device = it.toFirst(); device != nullptr; device = ++it) {
    if (device->GetUdn() == udn) return device;
  }
  return nullptr;
}

void CDataStore::AddOnlineDevice(int /*flag*/, COnlineDeviceObj* device) {
  if (device == nullptr) return;
  ZtOnlineListLocker lock(&m_onlineListMutex);
  if (IsListed(device)) return;
  m_onlineDeviceList.append(device);
  Notifier()->QueueListed(device);
}

bool CDataStore::RemoveOnlineDevice(COnlineDeviceObj* device) {
  ZtOnlineListLocker lock(&m_onlineListMutex);
  if (!m_onlineDeviceList.removeRef(device)) return false;
  Notifier()->Queue([device] { delete device; });
  return true;
}

bool CDataStore::RemoveDeviceFromList(const QString& udn) {
  ZtOnlineListLocker lock(&m_onlineListMutex);
  COnlineDeviceObj* device = FindOnlineDevice(udn);
  return device != nullptr && RemoveOnlineDevice(device);
}

void CDataStore::SetDeviceState(COnlineDeviceObj* device, DEVICE_STATES state) {
  ZtOnlineListLocker lock(&m_onlineListMutex);
  if (!IsListed(device)) return;
  device->SetState(state);
  const QString udn = device->GetUdn();
  const QString parentUdn = device->GetParentUdn();
  Notifier()->Queue([device, state, udn, parentUdn] {
    if (state == ONLINE) {
      Notifier()->ForEachView([&](IZtViewServiceBase* view) { view->DeviceOnline(device); });
    } else if (state == OFFLINE) {
      NotifyOffline(device, udn, parentUdn, false);
    }
    NotifyModified(device, MODIFIED_STATE_DM);
  });
}

void CDataStore::SetDeviceModified(COnlineDeviceObj* device, DEVICE_STATES state) {
  ZtOnlineListLocker lock(&m_onlineListMutex);
  if (!IsListed(device)) return;
  device->SetState(state);
  Notifier()->Queue([device] { NotifyModified(device, MODIFIED_STATE_DM); });
}

void CDataStore::NotifyDeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE how) {
  ZtOnlineListLocker lock(&m_onlineListMutex);
  if (!IsListed(device)) return;
  Notifier()->Queue([device, how] { NotifyModified(device, how); });
}

void CDataStore::RemoveDeletedDevice(COnlineDeviceObj* device) {
  ZtOnlineListLocker lock(&m_onlineListMutex);
  if (!IsListed(device)) return;
  device->SetState(DS_DELETED);
  const QString udn = device->GetUdn();
  const QString parentUdn = device->GetParentUdn();
  Notifier()->Queue([device, udn, parentUdn] { NotifyOffline(device, udn, parentUdn, true); });
  RemoveOnlineDevice(device);
}

void CDataStore::NotifyDmRebound() {
  Notifier()->Queue([] {
    Notifier()->ForEachView([](IZtViewServiceBase* view) { view->DeviceListUpdated(ZT_ALL_TYPES); });
  });
}

void CDataStore::AddDeviceView(IZtViewServiceBase* view) { Notifier()->AddView(view); }
void CDataStore::RemoveDeviceView(IZtViewServiceBase* view) { Notifier()->RemoveView(view); }
QObject* CDataStore::DeviceEventReceiver() { return Notifier(); }
void CDataStore::WatchListedDevices(std::function<void(COnlineDeviceObj*)> watch) {
  Notifier()->AddListedWatch(std::move(watch));
}

COnlineDeviceObj* CDataStore::CreateDeviceObj(const QString& className) {
  return CreateDeviceObjOfClass(className);
}

QString CDataStore::GetDeviceObjClassName(const COnlineDeviceObj* device) const {
  return device != nullptr ? device->GetClassName() : QString();
}

bool CDataStore::LoadDeviceTypes(const QString& path) {
  TypeTable table;
  if (!ReadTypeTable(path, table)) {
    CMsgLogger::Instance()->LogText(QStringLiteral("CDataStore: device types not read from ") + path, 1);
    return false;
  }
  std::lock_guard<std::mutex> lock(g_typesMutex);
  g_types = std::move(table);
  NameKeyPlugins();
  return true;
}

void CDataStore::EnsureDeviceTypes() {
  {
    std::lock_guard<std::mutex> lock(g_typesMutex);
    if (g_types.loaded) return;
  }
  LoadDeviceTypes(QLatin1String(kDeviceTypesFile));
}

bool CDataStore::GetDeviceTypeInfo(const QString& type, QString& typeFile, QString& typeName,
                                   QString& onlineBM, QString& offlineBM, QString& onlineTN,
                                   QString& offlineTN) {
  EnsureDeviceTypes();
  std::lock_guard<std::mutex> lock(g_typesMutex);
  auto it = g_types.types.find(type);
  if (it == g_types.types.end()) return false;
  typeFile = it->second.file;
  typeName = it->second.name;
  onlineBM = it->second.onlineBM;
  offlineBM = it->second.offlineBM;
  onlineTN = it->second.onlineTN;
  offlineTN = it->second.offlineTN;
  return true;
}

bool CDataStore::IsDeviceObjClass(const QString& className, const QString& type) {
  EnsureDeviceTypes();
  std::lock_guard<std::mutex> lock(g_typesMutex);
  auto it = g_types.types.find(type);
  return it != g_types.types.end() && it->second.classes.contains(className);
}

QString CDataStore::GetDeviceTypeByKey(const QString& key) {
  EnsureDeviceTypes();
  std::lock_guard<std::mutex> lock(g_typesMutex);
  auto it = g_types.texts.find(key);
  return it == g_types.texts.end() ? QString() : it->second;
}

QStringList CDataStore::GetDeviceUDNsOfType(const QString& type) {
  QStringList udns;
  ZtOnlineListLocker lock(&m_onlineListMutex);
  for (int i = 0; i < m_onlineDeviceList.count(); ++i) {
    COnlineDeviceObj* device = m_onlineDeviceList.at(i);
    if (device->GetDeviceType() == type) udns.append(device->GetUdn());
  }
  return udns;
}

namespace {
// The class of each device kind; a kind of no class of its own is known by its type's key or text.
struct KindRow {
  ZT_DEVICE_TYPES kind;
  const char* className;
  const char* typeKey;
  const char* typeText;
};
const KindRow kKindRows[] = {
    {ZT_CAMERA_TYPE, "COnlineCameraDeviceObj", nullptr, nullptr},
    {ZT_MONITOR_TYPE, "COnlineMonitorDeviceObj", nullptr, nullptr},
    {ZT_NVR_TYPE, "COnlineNVRDeviceObj", nullptr, nullptr},
    {ZT_DECODER_TYPE, "COnlineDecoderDeviceObj", nullptr, nullptr},
    {ZT_ENCODER_TYPE, "COnlineEncoderDeviceObj", nullptr, nullptr},
    {ZT_WIRELESS_TYPE, "COnlineWirelessDeviceObj", nullptr, nullptr},
    {ZT_VARNO_BASE_TYPE, nullptr, "VARNO_BASE", nullptr},
    {ZT_ALARM_TYPE, "COnlineAlarmDeviceObj", nullptr, nullptr},
    {ZT_RELAY_TYPE, "COnlineRelayDeviceObj", nullptr, nullptr},
    {ZT_ALARM_ARRAY_TYPE, "COnlineAlarmArrayDeviceObj", nullptr, nullptr},
    {ZT_RELAY_ARRAY_TYPE, "COnlineRelayArrayDeviceObj", nullptr, nullptr},
    {ZT_REMOTE_UI_TYPE, nullptr, "REMOTE_UI", nullptr},
    {ZT_SYSTEM_LOGGER_TYPE, "COnlineSystemLoggerDeviceObj", nullptr, nullptr},
    {ZT_VIRTUAL_ALARM_ARRAY_TYPE, "COnlineVAADeviceObj", nullptr, nullptr},
    {ZT_GATEWAY_TYPE, nullptr, nullptr, "urn:schemas-varno-com:device:Gateway"},
    {ZT_TRANSCODER_TYPE, nullptr, nullptr, "urn:schemas-varno-com:device:Transcoder"},
    {ZT_UNIVERSAL_DEVICE_TYPE, "COnlineUniversalDeviceObj", nullptr, nullptr},
};
}  // namespace

QStringList CDataStore::GetTypeNamesOfKind(ZT_DEVICE_TYPES kind) {
  const KindRow* row = nullptr;
  for (const KindRow& r : kKindRows) {
    if (r.kind == kind) row = &r;
  }
  if (row == nullptr) return {};
  EnsureDeviceTypes();
  std::lock_guard<std::mutex> lock(g_typesMutex);
  QString typeText = row->typeText != nullptr ? QString::fromLatin1(row->typeText) : QString();
  if (row->typeKey != nullptr) {
    auto t = g_types.texts.find(QString::fromLatin1(row->typeKey));
    if (t == g_types.texts.end()) return {};
    typeText = t->second;
  }
  QStringList names;
  for (const auto& [type, info] : g_types.types) {
    const bool ofKind =
        row->className != nullptr ? info.classes.contains(QLatin1String(row->className)) : type == typeText;
    if (ofKind && !info.name.isEmpty() && !names.contains(info.name)) names.append(info.name);
  }
  return names;
}

bool CDataStore::DeviceTypeMatchesFilter(ZT_DEVICE_TYPES kind, int filterType, const QString& filter1,
                                         const QString& filter2) {
  if (kind == ZT_ALL_TYPES) return true;
  switch (filterType) {
    case ZT_FILTER_TYPE:
      return filter1.isEmpty() || GetTypeNamesOfKind(kind).contains(filter1);
    case ZT_FILTER_LOCATION:
      return filter2.isEmpty() || GetTypeNamesOfKind(kind).contains(filter2);
    case ZT_FILTER_CAMERA_GROUP:
      return kind == ZT_CAMERA_TYPE;
    case ZT_FILTER_NVR_ASSOC:
      return kind == ZT_CAMERA_TYPE || kind == ZT_NVR_TYPE;
    default:
      return true;
  }
}

bool CDataStore::GetServiceInfo(const QString& shortName, QString* serviceType, QString* record) {
  EnsureDeviceTypes();
  std::lock_guard<std::mutex> lock(g_typesMutex);
  auto it = g_types.services.find(shortName);
  if (it == g_types.services.end()) return false;
  if (serviceType != nullptr) *serviceType = it->second.first;
  if (record != nullptr) *record = it->second.second;
  return true;
}

QStringList CDataStore::GetServicePluginNames(const QString& className) const {
  return m_servicePluginNames.value(className);
}

void CDataStore::SetServicePluginNames(const QString& className, const QStringList& names) {
  m_servicePluginNames.insert(className, names);
}

bool CDataStore::DeviceTakesPlugin(const COnlineDeviceObj* device, const QString& name) const {
  return device != nullptr && !m_refusedPlugins.value(device->GetUdn()).contains(name);
}

void CDataStore::RefusePlugin(const QString& udn, const QString& name) { m_refusedPlugins[udn].append(name); }

QString CDataStore::GetPluginNameForKey(const QString& key) {
  EnsureDeviceTypes();
  std::lock_guard<std::mutex> lock(g_typesMutex);
  auto it = g_keyPlugins.find(key);
  return it != g_keyPlugins.end() ? it->second : QString();
}

void CDataStore::NameServicePlugins(const QStringList& servicePlugins) {
  std::lock_guard<std::mutex> lock(g_typesMutex);
  g_servicePlugins = servicePlugins;
  NameKeyPlugins();
}

bool CDataStore::HasDeviceSettings(const COnlineDeviceObj* device) const {
  return device != nullptr && m_deviceSettingsClasses.contains(device->GetClassName());
}

void CDataStore::SetDeviceSettingsClasses(const QStringList& classNames) {
  m_deviceSettingsClasses = classNames;
}

void CDataStore::ShowDeviceSettings(COnlineDeviceObj* device, bool showAnalytics) {
  if (device == nullptr || !m_deviceSettingsHandler) return;
  m_deviceSettingsHandler(device, showAnalytics);
}

void CDataStore::SetDeviceSettingsHandler(std::function<void(COnlineDeviceObj*, bool)> handler) {
  m_deviceSettingsHandler = std::move(handler);
}

namespace {
std::function<void(const QString&, bool)>& MotionScheduleHandler() {
  static std::function<void(const QString&, bool)> handler;
  return handler;
}
}  // namespace

void ZtDataStoreRequests::UpdateMotionSchedules(const QString& udn, bool reload) {
  if (MotionScheduleHandler()) MotionScheduleHandler()(udn, reload);
}

void ZtDataStoreRequests::SetMotionScheduleHandler(std::function<void(const QString&, bool)> handler) {
  MotionScheduleHandler() = std::move(handler);
}

namespace {
std::function<void(const QString&, int)>& AlarmScheduleHandler() {
  static std::function<void(const QString&, int)> handler;
  return handler;
}
std::function<void(const QString&, int, const QStringList&, const QStringList&)>& AlarmCamerasHandler() {
  static std::function<void(const QString&, int, const QStringList&, const QStringList&)> handler;
  return handler;
}
}  // namespace

void ZtDataStoreRequests::UpdateAlarmSchedules(const QString& udn, int index) {
  if (AlarmScheduleHandler()) AlarmScheduleHandler()(udn, index);
}

void ZtDataStoreRequests::SetAlarmScheduleHandler(std::function<void(const QString&, int)> handler) {
  AlarmScheduleHandler() = std::move(handler);
}

void ZtDataStoreRequests::AlarmCamerasChanged(const QString& udn, int index, const QStringList& before,
                                              const QStringList& now) {
  if (AlarmCamerasHandler()) AlarmCamerasHandler()(udn, index, before, now);
}

void ZtDataStoreRequests::SetAlarmCamerasHandler(
    std::function<void(const QString&, int, const QStringList&, const QStringList&)> handler) {
  AlarmCamerasHandler() = std::move(handler);
}
