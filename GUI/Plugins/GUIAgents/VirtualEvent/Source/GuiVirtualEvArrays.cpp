// GuiVirtualEvArrays.cpp: virtual events kept on the alarm inputs of virtual alarm arrays: reading
// an array's settings into its cache, reading the virtual events of the arrays, finding a free
// index, saving and deleting one.
//
// The device list's mutex is never held across a remote call: what a call needs is copied under
// it (the array's object through the engine's copy), the call runs on the copy, and the results
// are applied under it again to the listed object of the same UDN.
#include "GuiVirtualEvAg.h"
#include "GuiVirtualEvShared.h"
#include "System/AlarmArrayConfigurationAgent.h"
#include "System/AlarmConfig.h"
#include "System/AlarmStates.h"
#include "System/CombinedEventEntry.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/EventEntry.h"
#include "System/EventProperty.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"
#include "System/ZtUIBase.h"

#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using virtualev::NewValue;
using virtualev::ServiceType;
using ZtGuiAgentBase::AlarmInputInfo;
using ZtGuiAgentBase::FirstServiceOf;
using ZtGuiAgentBase::ServiceTypeOf;

namespace {

constexpr int kCombinedEventEntryId = 150;
constexpr int kAlarmConfigId = 360;
constexpr int kOkButton = 1024;
constexpr RK_UINT32 kMsgUnableToRetrieveCfg = 0x13013884;
constexpr const char* kSource = "GuiVirtualEvArrays.cpp";
constexpr const char* kVAAClass = "COnlineVAADeviceObj";

// The six settings kept per array index, in the order they are written and emptied.
constexpr const char* kName = "friendlyName";
constexpr const char* kSeverity = "Alarm_Severity";
constexpr const char* kCameras = "cameraAssoc";
constexpr const char* kDescription = "Description";
constexpr const char* kPreAlarm = "PreAlarm";
constexpr const char* kPostAlarm = "PostAlarm";
// DeleteVirtualAAItem walks this table to empty an index, while SaveVirtualAA_Attrib writes the
// six by name. A setting added to the save has to be added here too, or its old value outlives the
// deleted event.
constexpr const char* const kSettings[] = {kName, kSeverity, kCameras, kDescription, kPreAlarm, kPostAlarm};

// The attribute name of one setting at one index: Key(kSeverity, 3) gives "Alarm_Severity_3".
// Reading, saving and deleting all build their names here, so a change of the pattern loses what
// is already stored under the old one.
QString Key(const char* name, int index) {
  return QLatin1String(name) + QLatin1Char('_') + QString::number(index);
}

// The mutex has to be recursive: AddVirtualAAItem and DeleteVirtualAAItem already hold it when
// they call CacheOf, which takes it again.
QRecursiveMutex* ListMutex() { return CDataStore::Instance()->GetDeviceListMutex(); }

bool IsArray(const COnlineDeviceObj* device) {
  return device != nullptr && device->GetState() == ONLINE &&
         CDataStore::Instance()->GetDeviceObjClassName(device) == QLatin1String(kVAAClass);
}

// Copies of the online arrays, in list order, made under the list mutex.
std::vector<std::unique_ptr<COnlineDeviceObj>> ArrayCopies() {
  // Each clone is owned by the returned vector, so a walk over it can make slow remote calls while
  // the list itself changes. The price is that a clone can be out of date, which is why results go
  // back through ApplyToCache and FindVAADevice looks the array up again by UDN.
  std::vector<std::unique_ptr<COnlineDeviceObj>> copies;
  CDataStore* store = CDataStore::Instance();
  ZtOnlineListLocker lock(ListMutex());
  for (CDataStore::OnlineIterator it(store->m_onlineDeviceList); it.current() != nullptr; ++it) {
    if (IsArray(it.current())) copies.emplace_back(it.current()->Clone());
  }
  return copies;
}

QString UdnOf(const COnlineDeviceObj* device) {
  ZtOnlineListLocker lock(ListMutex());
  return device->GetUdn();
}

// Runs `change` on the array's cache under the list mutex: on `device` itself and on the listed
// object of its UDN when that is another one.
template <class F>
void ApplyToCache(COnlineDeviceObj* device, const F& change) {
  // `change` can run twice, once on the caller's copy and once on the listed object, so it must
  // not move from its captures or count its calls. Given a clone from ArrayCopies, both are
  // updated; given the listed object itself, the pointer comparison keeps it to one run. A device
  // that is not a virtual alarm array is left alone.
  if (device == nullptr) return;
  ZtOnlineListLocker lock(ListMutex());
  auto* own = dynamic_cast<COnlineVAADeviceObj*>(device);
  if (own != nullptr) change(*own);
  auto* listed =
      dynamic_cast<COnlineVAADeviceObj*>(CDataStore::Instance()->FindOnlineDevice(device->GetUdn()));
  if (listed != nullptr && listed != own) change(*listed);
}

// Asks the bound array for its size and keeps it in the cache and in its "ArraySize" attribute.
unsigned int KeepArraySize(AlarmArrayConfigurationAgent* array, COnlineDeviceObj* device,
                           IDMAbstract* manager, const QString& udn) {
  unsigned int size = 0;
  // The remote call comes first and without the mutex; only its result is stored under it. It can
  // throw, so the callers run this inside their try blocks, and a failure leaves the cached size
  // as it was.
  array->GetArraySizeSync(&size);
  ApplyToCache(device, [size](COnlineVAADeviceObj& cached) { cached.SetArraySize(size); });
  if (manager != nullptr)
    manager->SetDeviceAttributeValue(udn, QStringLiteral("ArraySize"), QString::number(size));
  return size;
}

// The array's cache as one copy, read under the list mutex; empty for another kind.
struct Cache {
  // Stays false for an array whose settings were never read, which tells an unread cache from one
  // that was read and has no names.
  bool read = false;
  unsigned int size = 0;
  QStringList names;
  QStringList cameras;
};
Cache CacheOf(const COnlineDeviceObj* device) {
  Cache cache;
  ZtOnlineListLocker lock(ListMutex());
  const auto* array = dynamic_cast<const COnlineVAADeviceObj*>(device);
  if (array == nullptr) return cache;
  cache.read = array->GetConfigRead();
  cache.size = array->GetArraySize();
  cache.names = array->GetNameList();
  cache.cameras = array->GetCameraAssocList();
  return cache;
}

// `list` with `value` at `index`; a list shorter than that is padded with empty texts first.
bool Put(QStringList& list, int index, const QString& value) {
  // With two texts and index 4, two empty ones are added and the value becomes the fifth, at
  // position 4. With index 1 the second text is replaced and the length stays. The index must not
  // be negative, since it would pass as an existing position; AddVirtualAAItem turns such an index
  // away before it saves.
  const bool replaced = index < list.size();
  while (list.size() < index) list.append(QString());
  if (replaced)
    list[index] = value;
  else
    list.append(value);
  return replaced;
}

template <class T>
CZtAutoRef<T> MustMake(int objectId, const char* what) {
  CZtAutoRef<T> made(NewValue<T>(objectId), 0);
  // Throwing here spares the callers a null check and ends their whole walk through the catch
  // block. Code that wants to go on or return quietly uses NewValue and checks the result itself,
  // as AddVirtualAAItem does.
  if (made.Raw() == nullptr) RkThrow<kMsgUnableToRetrieveCfg>(-6, kMsgGUIGen, __LINE__, kSource, what);
  return made;
}

// The service that raises an alarm source's event: its motion detection for a motion source, an
// array's own service for one of its inputs, else its alarm control, then the others. A source that
// is not listed is looked up in the registry. `type` and `id` stay empty when it has none.
void AlarmSourceService(CAlarmEntry* entry, const QString& alarm, const QString& motion,
                        const QString& alarmArray, const QString& analytics, QString* type, QString* id) {
  QStringList candidates;
  if (entry->IsCameraMotionService())
    candidates = QStringList{motion};
  else if (entry->GetIndex() >= 0)
    candidates = QStringList{alarmArray, alarm, analytics};
  else
    candidates = QStringList{alarm, alarmArray, analytics};
  // The services are copied out under the mutex so that the registry lookup below can run without
  // it.
  ZtStringMap services;
  bool listed = false;
  {
    ZtOnlineListLocker lock(ListMutex());
    const COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(entry->GetUID());
    if (device != nullptr) {
      listed = true;
      services = device->GetServices();
    }
  }
  // Only an unlisted source goes to the registry. A listed one that offers none of the candidates
  // is not looked up again, and its type and id stay empty.
  if (!listed) {
    virtualev::DeviceManager dm;
    if (dm.Get() != nullptr) dm.Get()->GetDeviceServices(entry->GetUID(), &services);
  }
  FirstServiceOf(services, candidates, type, id);
}

// Text that is not a decimal number gives 0, the same as a stored "0", so callers test for empty
// text before they call this.
int ToInt(const QString& text) { return text.toInt(nullptr, 10); }

}  // namespace

// ---- binding ----------------------------------------------------------------------------------

COnlineDeviceObj* CGuiVirtualEvAg::BoundArrayCopy(COnlineDeviceObj* pDevice) {
  ZtOnlineListLocker lock(ListMutex());
  // The bound copy is kept as long as both UDN and base URL match. An array that came back under
  // another URL gets a fresh clone, because the old copy would still point to the former place.
  const bool same = m_pBoundArray != nullptr && m_pBoundArray->GetUdn() == pDevice->GetUdn() &&
                    m_pBoundArray->GetURLBase() == pDevice->GetURLBase();
  if (same) {
    // Only the state is refreshed on a kept copy; its other fields stay as they were when it was
    // cloned, so it serves for making the connection and not as a source of current settings.
    m_pBoundArray->SetState(pDevice->GetState());
  } else {
    // This destroys the previous clone. A pointer returned by an earlier call is valid only until
    // another array is bound, and the agent, not the caller, owns it.
    m_pBoundArray.reset(pDevice->Clone());
    // The base holds attempts back after a failed one; that is about the array that failed, not
    // about the next one of a walk over all arrays.
    m_deviceAgentRetryTimer = QDateTime::fromSecsSinceEpoch(0);
  }
  return m_pBoundArray.get();
}

CGuiVirtualEvAg::CArrayExchange::~CArrayExchange() {
  // Callers declare the exchange ahead of their try block, so the service is released on every
  // return and after an exception alike. m_pArray is the same object under another type and is
  // therefore only cleared, not released a second time.
  if (m_pService != nullptr) m_pService->Release(-1);
  m_pService = nullptr;
  m_pArray = nullptr;
}

bool CGuiVirtualEvAg::CArrayExchange::Bind(COnlineDeviceObj* pDevice) {
  // Binding goes from the agent's own copy of the array to its device agent and from there to the
  // configuration service. Array() is usable only after this returned true; false means that the
  // device agent or the service was not to be had. The steps can also throw, so the callers bind
  // inside their try blocks.
  COnlineDeviceObj* copy = m_agent.BoundArrayCopy(pDevice);
  m_agent.SetDevice(copy);
  // The event arbiter's agent may still be held in the same place: it is not this array's.
  DeviceAgent* held = m_agent.GetDeviceAgentPtr();
  if (held != nullptr && QString::fromStdString(held->GetDeviceUDN()) != copy->GetUdn()) m_agent.ClearAgent();
  m_agent.SetAgent();
  held = m_agent.GetDeviceAgentPtr();
  if (held == nullptr) return false;
  // The bytes are held in a named variable because constData() points into them; a temporary would
  // be gone before the pointer is used in the next statement.
  const QByteArray type = m_agent.GetAlarmArrayConfigurationService().toLatin1();
  m_pService = held->GetServiceAgent(type.constData());
  if (m_pService == nullptr) return false;
  const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
  m_pService->SetUserID(user.constData());
  // The agent has no interface of its own: its class is reached through its table.
  m_pArray = static_cast<AlarmArrayConfigurationAgent*>(m_pService);
  return true;
}

// ---- reading ---------------------------------------------------------------------------------

bool CGuiVirtualEvAg::GetVAAConfiguration(COnlineDeviceObj* pDevice) {
  // Only the size is asked of the array itself; the settings come from the attributes kept by the
  // device manager. This makes it the cheaper read, used by FindVAADevice, whereas QueryVAADevice
  // fetches every configuration. On false the six cached lists are unchanged, though the size may
  // already be the new one.
  if (pDevice == nullptr) return false;
  CArrayExchange exchange(*this);
  try {
    if (!exchange.Bind(pDevice)) return false;
    virtualev::DeviceManager dm;
    IDMAbstract* manager = dm.Get();
    const QString udn = UdnOf(pDevice);
    const unsigned int size = KeepArraySize(exchange.Array(), pDevice, manager, udn);
    QStringList names, severities, cameras, descriptions, preAlarms, postAlarms;
    for (unsigned int i = 0; i < size; ++i) {
      const int index = static_cast<int>(i);
      // A free index gives its empty name to every list, and no other attribute is read.
      QString value = virtualev::Attribute(manager, udn, Key(kName, index).toLatin1().constData());
      names.append(value);
      // Once the name is empty, `value` stays empty and is appended to the other five lists as
      // well. For a size of 3 with only index 1 free, each list still gets three entries with an
      // empty one in the middle, so one index means the same input in all of them.
      const bool found = !value.isEmpty();
      if (found) value = virtualev::Attribute(manager, udn, Key(kSeverity, index).toLatin1().constData());
      severities.append(value);
      if (found) value = virtualev::Attribute(manager, udn, Key(kDescription, index).toLatin1().constData());
      descriptions.append(value);
      if (found) value = virtualev::Attribute(manager, udn, Key(kCameras, index).toLatin1().constData());
      cameras.append(value);
      if (found) value = virtualev::Attribute(manager, udn, Key(kPreAlarm, index).toLatin1().constData());
      preAlarms.append(value);
      if (found) value = virtualev::Attribute(manager, udn, Key(kPostAlarm, index).toLatin1().constData());
      postAlarms.append(value);
    }
    // All six lists and the read flag are stored under one lock, so a reader never sees new names
    // beside old severities.
    ApplyToCache(pDevice, [&](COnlineVAADeviceObj& array) {
      array.SetNameList(names);
      array.SetSeverityList(severities);
      array.SetCameraAssocList(cameras);
      array.SetDescriptionList(descriptions);
      array.SetPreAlarmList(preAlarms);
      array.SetPostAlarmList(postAlarms);
      array.SetConfigRead(true);
    });
    return true;
  } catch (const CRkException& e) {
    LogConfigFailure(e, "CGuiVirtualEvAg::GetConfiguration Failed", pDevice);
    return false;
  }
}

bool CGuiVirtualEvAg::QueryVAADevice(COnlineDeviceObj* pDevice, CVirtualEvItemList* pVirtualEvList) {
  // The result tells whether at least one configuration was fetched, not whether the walk was
  // complete. If the call for index 2 of 4 throws, the items of 0 and 1 stay in the caller's list,
  // true is returned, and the cached names and read flag are not touched. An array of size 0 gives
  // false but is still marked as read.
  if (pDevice == nullptr || pVirtualEvList == nullptr) return false;
  bool result = false;
  CArrayExchange exchange(*this);
  try {
    if (!exchange.Bind(pDevice)) return false;
    virtualev::DeviceManager dm;
    IDMAbstract* manager = dm.Get();
    const QString udn = UdnOf(pDevice);
    const unsigned int size = KeepArraySize(exchange.Array(), pDevice, manager, udn);
    QStringList names;
    for (unsigned int i = 0; i < size; ++i) {
      const int index = static_cast<int>(i);
      QString name, severity, cameras, description, preAlarm, postAlarm;
      CZtAutoRef<AlarmConfig> config = MustMake<AlarmConfig>(kAlarmConfigId, "AlarmConfig");
      exchange.Array()->GetConfigurationSync(index, config.Raw());
      CZtAutoRef<CombinedEventEntry> combined(config->GetCombinedEventEntry(), 0);
      result = true;
      // An index without a combined entry holds no event: it yields no item, but its empty name is
      // still appended below. An entry whose name attribute is empty does yield an item, with an
      // empty name and the other settings unread.
      if (combined.Raw() != nullptr) {
        name = virtualev::Attribute(manager, udn, Key(kName, index).toLatin1().constData());
        if (!name.isEmpty()) {
          severity = virtualev::Attribute(manager, udn, Key(kSeverity, index).toLatin1().constData());
          cameras = virtualev::Attribute(manager, udn, Key(kCameras, index).toLatin1().constData());
          description = virtualev::Attribute(manager, udn, Key(kDescription, index).toLatin1().constData());
          preAlarm = virtualev::Attribute(manager, udn, Key(kPreAlarm, index).toLatin1().constData());
          postAlarm = virtualev::Attribute(manager, udn, Key(kPostAlarm, index).toLatin1().constData());
        }
        auto item = std::make_unique<CVirtualEvItem>(
            name, QString::fromLatin1(combined->GetEventURI().c_str()), udn, index);
        // Settings that are empty are skipped so that the item keeps the values it was constructed
        // with, instead of being set to 0 by ToInt.
        if (!severity.isEmpty()) item->SetVirtualEvSev(ToInt(severity));
        if (!preAlarm.isEmpty()) item->SetVirtualEvPreAlarm(ToInt(preAlarm));
        if (!postAlarm.isEmpty()) item->SetVirtualEvPostAlarm(ToInt(postAlarm));
        item->SetVirtualEvCamList(cameras);
        item->SetVirtualEvDesc(description);
        for (int j = 0; j < combined->GetNumberOfEventEntries(); ++j) {
          CZtAutoRef<EventEntry> operand(combined->GetEventEntry(j), 0);
          if (operand.Raw() == nullptr) continue;
          std::string sourceText;
          std::string serviceText;
          operand->GetEventURI(sourceText, serviceText);
          const QString source = QString::fromLatin1(sourceText.c_str());
          QString sourceName, location, pixmap, type;
          // An operand whose source cannot be resolved, or that is of another kind, is left out on
          // its own; the event is still listed with its remaining sources.
          if (!GetDeviceInfo(source, sourceName, location, pixmap, type)) continue;
          const ZtGuiAgentBase::NamedAlarmInput input = ZtGuiAgentBase::AlarmInputOf(operand.Raw());
          if (input.other) continue;
          const int alarmIndex = input.index;
          if (alarmIndex != -1) AlarmInputInfo(source, alarmIndex, sourceName, location);
          // The service text alone decides this, in any letter case: one containing
          // "MotionDetection" counts as motion.
          const bool motion =
              QString::fromLatin1(serviceText.c_str()).toLower().contains(QLatin1String("motion"));
          item->AddAlarmEntry(
              new CAlarmEntry(source, sourceName, location, pixmap, type, alarmIndex, motion));
        }
        // Until this point the unique_ptr owns the item, so an exception while its operands are
        // read frees it. From here on it belongs to the caller's list.
        pVirtualEvList->append(item.release());
      }
      // Appended for every index, used or not, because the position in this list is the input's
      // index.
      names.append(name);
    }
    // Only the names are replaced. The other five lists keep their former length, which may be
    // shorter, and SaveVirtualAA_Attrib therefore checks the length before it reads them and pads
    // through Put when it writes.
    ApplyToCache(pDevice, [&names](COnlineVAADeviceObj& array) {
      array.SetNameList(names);
      array.SetConfigRead(true);
    });
    return result;
  } catch (const CRkException& e) {
    LogConfigFailure(e, "CGuiVirtualEvAg::QueryVAADevice Failed", pDevice);
    return result;
  }
}

int CGuiVirtualEvAg::QueryVAADevices(CVirtualEvItemList* pVirtualEvList) {
  int count = 0;
  try {
    for (const std::unique_ptr<COnlineDeviceObj>& array : ArrayCopies()) {
      // QueryVAADevice handles its own remote failures, so one array that does not answer is
      // simply not counted and the walk goes on to the next.
      if (QueryVAADevice(array.get(), pVirtualEvList)) ++count;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return count;
}

// ---- allocating and saving -------------------------------------------------------------------

COnlineDeviceObj* CGuiVirtualEvAg::FindVAADevice(int& nIndex) {
  // There are three outcomes. A free place gives the listed array and its index; no free place
  // gives null and -1; an exception gives the array being examined, if still listed, together with
  // -1. AddVirtualAAItem relies on this to choose between its two error messages.
  nIndex = -1;
  QString examined;
  try {
    for (const std::unique_ptr<COnlineDeviceObj>& array : ArrayCopies()) {
      examined = array->GetUdn();
      // An array already read is judged by its cache without any remote call. GetVAAConfiguration
      // fills the clone as well as the listed object, so reading the clone's cache again just
      // below sees the new values.
      if (!CacheOf(array.get()).read) GetVAAConfiguration(array.get());
      const Cache cache = CacheOf(array.get());
      if (!cache.read) continue;
      const qint64 size = cache.size;
      const qint64 count = cache.names.size();
      int free = -1;
      // Places beyond the known names are used first: size 8 with 5 names gives index 5, even if
      // an earlier name is empty. Only when the names fill the array is an emptied one reused:
      // size 4 with names A, empty, C, D gives 1. With no empty name indexOf gives -1 and the next
      // array is tried. Nothing is reserved here; the index counts as taken once its name is
      // saved.
      if (size > count) {
        free = static_cast<int>(count);
      } else {
        free = static_cast<int>(cache.names.indexOf(QString()));
      }
      if (free < 0) continue;
      ZtOnlineListLocker lock(ListMutex());
      COnlineDeviceObj* listed = CDataStore::Instance()->FindOnlineDevice(examined);
      // Gone from the list while it was read: the next array is tried.
      if (listed == nullptr) continue;
      nIndex = free;
      return listed;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    nIndex = -1;
    if (examined.isEmpty()) return nullptr;
    ZtOnlineListLocker lock(ListMutex());
    return CDataStore::Instance()->FindOnlineDevice(examined);
  }
  return nullptr;
}

void CGuiVirtualEvAg::SaveVirtualAA_Attrib(CVirtualEvItem* pVirtualEvItem, COnlineDeviceObj* pVAADevice,
                                           int nIndex) {
  virtualev::DeviceManager dm;
  IDMAbstract* manager = dm.Get();
  const QString udn = UdnOf(pVAADevice);
  // The item is told its place, so that a later save goes to the same index and
  // DeleteVirtualAAItem can find it.
  pVirtualEvItem->SetParentUID(udn);
  pVirtualEvItem->SetAlarmArrayIndex(nIndex);
  const QString name = pVirtualEvItem->GetVirtualEvName();
  const QString severity = QString::number(pVirtualEvItem->GetVirtualEvSev());
  const QString cameraText = pVirtualEvItem->GetVirtualEvCamList();
  const QString description = pVirtualEvItem->GetVirtualEvDesc();
  const QString preAlarm = QString::number(pVirtualEvItem->GetVirtualEvPreAlarm());
  const QString postAlarm = QString::number(pVirtualEvItem->GetVirtualEvPostAlarm());
  if (manager != nullptr) {
    manager->SetDeviceAttributeValue(udn, Key(kName, nIndex), name);
    manager->SetDeviceAttributeValue(udn, Key(kSeverity, nIndex), severity);
    manager->SetDeviceAttributeValue(udn, Key(kCameras, nIndex), cameraText);
    manager->SetDeviceAttributeValue(udn, Key(kDescription, nIndex), description);
    manager->SetDeviceAttributeValue(udn, Key(kPreAlarm, nIndex), preAlarm);
    manager->SetDeviceAttributeValue(udn, Key(kPostAlarm, nIndex), postAlarm);
  }
  const QStringList newCameras =
      manager != nullptr ? manager->ConvertStringToStringList(cameraText) : QStringList();
  QStringList oldCameras;
  bool prePostChanged = false;
  {
    // This has to come before the ApplyToCache calls below, which overwrite the very values
    // compared here.
    ZtOnlineListLocker lock(ListMutex());
    // The old cameras and times are those of the listed object, which the GUI shows.
    auto* listed = dynamic_cast<COnlineVAADeviceObj*>(CDataStore::Instance()->FindOnlineDevice(udn));
    auto* own = dynamic_cast<COnlineVAADeviceObj*>(pVAADevice);
    const COnlineVAADeviceObj* before = listed != nullptr ? listed : own;
    if (before != nullptr) {
      const QStringList pre = before->GetPreAlarmList();
      const QStringList post = before->GetPostAlarmList();
      const QStringList cameras = before->GetCameraAssocList();
      // An index the cached list does not reach counts as changed: with three cached times, saving
      // index 3 sets the flag without comparing anything.
      prePostChanged = nIndex >= pre.size() || pre.at(nIndex) != preAlarm;
      if (nIndex >= post.size() || post.at(nIndex) != postAlarm) prePostChanged = true;
      if (nIndex < cameras.size() && manager != nullptr)
        oldCameras = manager->ConvertStringToStringList(cameras.at(nIndex));
    }
  }
  ApplyToCache(pVAADevice, [&](COnlineVAADeviceObj& array) {
    QStringList list = array.GetSeverityList();
    Put(list, nIndex, severity);
    array.SetSeverityList(list);
    list = array.GetDescriptionList();
    Put(list, nIndex, description);
    array.SetDescriptionList(list);
    list = array.GetPreAlarmList();
    Put(list, nIndex, preAlarm);
    array.SetPreAlarmList(list);
    list = array.GetPostAlarmList();
    Put(list, nIndex, postAlarm);
    array.SetPostAlarmList(list);
    list = array.GetCameraAssocList();
    Put(list, nIndex, cameraText);
    array.SetCameraAssocList(list);
  });
  // The views learn of the change from the listed object; the log keeps which change it was. A
  // camera change covers the alarm times too.
  CMsgLogger::Instance()->LogText(
      QStringLiteral("CGuiVirtualEvAg: cameras of %1 input %2 saved").arg(udn).arg(nIndex), 0);
  // The second line is written only if the cameras stayed the same: a pre-alarm going from 5 to 10
  // with equal cameras logs both lines, while with other cameras only the first one appears.
  if (prePostChanged && oldCameras == newCameras)
    CMsgLogger::Instance()->LogText(
        QStringLiteral("CGuiVirtualEvAg: alarm times of %1 input %2 saved").arg(udn).arg(nIndex), 0);
  ApplyToCache(pVAADevice, [&](COnlineVAADeviceObj& array) {
    QStringList list = array.GetNameList();
    Put(list, nIndex, name);
    array.SetNameList(list);
  });
  // Notification comes last so that whoever reacts to it reads the new cache. The array is looked
  // up again because it may have left the list in the meantime, and then there is nobody to tell.
  ZtOnlineListLocker lock(ListMutex());
  COnlineDeviceObj* listed = CDataStore::Instance()->FindOnlineDevice(udn);
  if (listed != nullptr) CDataStore::Instance()->NotifyDeviceModified(listed);
}

void CGuiVirtualEvAg::ShowAddError(const QString& text) {
  ZtMessageBox::critical(nullptr, QStringLiteral("Ostrel"), text, kOkButton, 0, 0);
}

bool CGuiVirtualEvAg::AddVirtualAAItem(CVirtualEvItem* pVirtualEvItem, bool bConfigChanged) {
  // With bConfigChanged false, only the attributes and the cache are written and the array is not
  // contacted. Otherwise the expression of alarm sources is built and sent afterwards; a false
  // from that later part does not take back the settings already stored.
  if (pVirtualEvItem == nullptr) return false;
  const QString alarmType = ServiceType("AlarmControl");
  const QString motionType = ServiceType("MotionDetection");
  const QString alarmArrayType = ServiceType("AlarmArrayConfiguration");
  const QString analyticsType = ServiceType("Quellmark");
  const QString parent = pVirtualEvItem->GetParentUID();
  int nIndex = pVirtualEvItem->GetAlarmArrayIndex();
  COnlineDeviceObj* array = nullptr;
  // An item that names its parent keeps its array and index; one without a parent is new and is
  // given a free place.
  if (!parent.isEmpty()) {
    ZtOnlineListLocker lock(ListMutex());
    array = CDataStore::Instance()->FindOnlineDevice(parent);
    // An index past the array's cached names would write the cache out of range.
    if (array != nullptr && nIndex >= 0) {
      const Cache cache = CacheOf(array);
      // With size 8 and 5 cached names, indices 0 to 7 pass and 8 becomes -1, which ends in the
      // error message below. A cache that was never read cannot judge the index, so the check is
      // then skipped.
      const qint64 limit = std::max<qint64>(cache.size, cache.names.size());
      if (cache.read && nIndex >= limit) nIndex = -1;
    }
  } else {
    array = FindVAADevice(nIndex);
    if (array == nullptr && nIndex == -1) {
      // An override cursor, such as a busy one, would otherwise stay on screen over the modal
      // message box.
      QGuiApplication::restoreOverrideCursor();
      ShowAddError(
          CUtility::GetVAANotSavedErText().arg(pVirtualEvItem->GetVirtualEvName(), 0, QLatin1Char(' ')) +
          QLatin1Char('\n') + CUtility::GetNoVAAErText());
      return false;
    }
  }
  // Reached when the named parent is not listed, when the index is negative or was turned away
  // above, and when FindVAADevice was stopped by an exception.
  if (array == nullptr || nIndex < 0) {
    QGuiApplication::restoreOverrideCursor();
    ShowAddError(CUtility::GetAddVAAErText());
    return false;
  }
  CArrayExchange exchange(*this);
  try {
    SaveVirtualAA_Attrib(pVirtualEvItem, array, nIndex);
    if (!bConfigChanged) return true;
    if (!exchange.Bind(array)) return false;
    CZtAutoRef<AlarmConfig> config(NewValue<AlarmConfig>(kAlarmConfigId), 0);
    CZtAutoRef<CombinedEventEntry> combined(NewValue<CombinedEventEntry>(kCombinedEventEntryId), 0);
    if (config.Raw() == nullptr || combined.Raw() == nullptr) return false;
    const int n = pVirtualEvItem->NumAlarmEntry();
    // The operators are pushed ahead of all operands, one fewer than there are entries: three
    // sources give AND, AND and then the three operands. A single source needs none.
    for (int i = 1; i < n; ++i) combined->PushOpStack("AND");
    for (int j = 0; j < pVirtualEvItem->NumAlarmEntry(); ++j) {
      CAlarmEntry* entry = pVirtualEvItem->GetAlarmEntry(j);
      // Found afresh for every entry: a source without a service never takes the previous one's.
      QString serviceType;
      QString serviceId;
      if (entry != nullptr)
        AlarmSourceService(entry, alarmType, motionType, alarmArrayType, analyticsType, &serviceType,
                           &serviceId);
      // A single source that cannot be added gives up the whole configuration. Nothing has been
      // sent at this point, so the array never receives an expression with more operators than its
      // operands call for.
      if (entry == nullptr || !AddAlarmToOpStack(array, entry, serviceId, serviceType, combined.Raw())) {
        // The translated text is fetched at the first failure and kept in the member for later
        // ones.
        if (m_strDMDeviceErrTr.isEmpty()) {
          IZtUIBase ui;
          m_strDMDeviceErrTr = ui.SlotGetResource(QStringLiteral("Labels"), QLatin1String(m_strDMDeviceErr),
                                                  QStringLiteral("text"));
        }
        QGuiApplication::restoreOverrideCursor();
        QString named;
        if (entry != nullptr) named = entry->GetName().isEmpty() ? entry->GetUID() : entry->GetName();
        ShowAddError(m_strDMDeviceErrTr.arg(named, 0, QLatin1Char(' ')));
        return false;
      }
    }
    config->SetEnabled(1);
    config->SetCombinedEventEntry(combined.Raw());
    // The index has to be the one the attributes were saved under, since QueryVAADevice joins the
    // configuration and the settings by index alone.
    exchange.Array()->SetConfigurationSync(nIndex, config.Raw());
    return true;
  } catch (const CRkException& e) {
    LogConfigFailure(e, "CGuiVirtualEvAg::AddVirtualEvItem Failed", array);
    return false;
  }
}

// ---- deleting --------------------------------------------------------------------------------

bool CGuiVirtualEvAg::DeleteVirtualAAItem(CVirtualEvItem* pVirtualEvItem) {
  if (pVirtualEvItem == nullptr) return false;
  const QString parent = pVirtualEvItem->GetParentUID();
  const int nIndex = pVirtualEvItem->GetAlarmArrayIndex();
  COnlineDeviceObj* array = nullptr;
  {
    ZtOnlineListLocker lock(ListMutex());
    array = CDataStore::Instance()->FindOnlineDevice(parent);
    if (array == nullptr) return false;
    // A reset of -1 would reset every input; only a saved index within the cache is reset.
    const Cache cache = CacheOf(array);
    // With five cached names only 0 to 4 are accepted. An array whose names were never cached
    // therefore refuses every delete.
    if (nIndex < 0 || nIndex >= cache.names.size()) return false;
  }
  CArrayExchange exchange(*this);
  try {
    if (!exchange.Bind(array)) return false;
    CZtAutoRef<AlarmConfig> guard(NewValue<AlarmConfig>(kAlarmConfigId), 0);
    if (guard.Raw() == nullptr) return false;
    // The array is reset before anything stored is emptied. If this call throws, the attributes
    // and the cached name still describe the event that the array may still hold.
    exchange.Array()->ResetConfigurationSync(nIndex);
    virtualev::DeviceManager dm;
    IDMAbstract* manager = dm.Get();
    const QString udn = UdnOf(array);
    if (manager != nullptr) {
      // An empty name attribute is what GetVAAConfiguration takes as a free index, so emptying it
      // keeps the index free when the settings are read anew.
      for (const char* setting : kSettings)
        manager->SetDeviceAttributeValue(udn, Key(setting, nIndex), QString());
    }
    CMsgLogger::Instance()->LogText(
        QStringLiteral("CGuiVirtualEvAg: cameras of %1 input %2 removed").arg(udn).arg(nIndex), 0);
    ApplyToCache(array, [nIndex](COnlineVAADeviceObj& vaa) {
      QStringList names = vaa.GetNameList();
      // The name is emptied in place and not removed, as removal would shift every later input to
      // a wrong index. The other cached lists keep their old texts at this index until the next
      // save replaces them; FindVAADevice goes by the name only.
      if (nIndex < names.size()) names[nIndex] = QString();
      vaa.SetNameList(names);
    });
    return true;
  } catch (const CRkException& e) {
    LogConfigFailure(e, "CGuiVirtualEvAg::DeleteVirtualAAItem Failed", array);
    return false;
  }
}
