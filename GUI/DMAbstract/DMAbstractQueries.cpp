// DMAbstractQueries.cpp: the facade's device, service and system-configuration queries, the
// device lists and the forwards for keys and time, from the system manager or the local store.
#include "DMAbstract.h"
#include "DMDeviceRegistry.h"
#include "DMLite.h"

#include <QMap>

namespace {
// Separates the items in the one-string form of a list.
const QString kSlash = QStringLiteral("/");
// Stands for a slash inside an item, so that a slash left in the joined text is always a
// separator.
const QString kSlashEscape = QStringLiteral("&slash;");
}  // namespace

// The items "a/b" and "c" become "a&slash;b/c". The loop variable is a copy, so replacing in it
// leaves `list` as it was.
QString CDMAbstract::ConvertStringListToString(const QStringList& list) {
  QStringList escaped;
  for (QString item : list) escaped.append(item.replace(kSlash, kSlashEscape, Qt::CaseSensitive));
  return escaped.join(kSlash);
}

// Turns "a&slash;b/c" back into "a/b" and "c". Empty pieces are dropped: "a//b" gives two items,
// so positions can shift on a round trip.
QStringList CDMAbstract::ConvertStringToStringList(const QString& text) {
  QStringList parts;
  if (text.isEmpty()) return parts;
  // Splits before it unescapes; the other way round, the slashes inside items would split them
  // too.
  for (QString part : text.split(kSlash, Qt::SkipEmptyParts, Qt::CaseSensitive))
    parts.append(part.replace(kSlashEscape, kSlash, Qt::CaseSensitive));
  return parts;
}

// In "h/a/d.xml" the last slash is at index 3, so the first 4 characters, "h/a/", are kept.
// Without a slash lastIndexOf gives -1, and left(0) is empty.
QString CDMAbstract::DescriptionUrlBase(const QString& url) {
  return url.left(url.lastIndexOf(QLatin1Char('/'), -1, Qt::CaseSensitive) + 1);
}

// ZtUrlHost is asked only about a URL that isn't empty.
QString CDMAbstract::DescriptionUrlHost(const QString& url) {
  return url.isEmpty() ? QString() : ZtUrlHost(url);
}

// ---- device attributes ------------------------------------------------------------------------

bool CDMAbstract::GetDeviceAttributeValue(const QString& udn, const QString& name, QString* value) {
  if (value == nullptr) return false;
  if (DMIsAvailable()) {
    CDMDeviceRegistry* client = DeviceRegistry();
    std::string text;
    client->GetDeviceAttributeValue(udn, name, &text);
    // A device with no text under friendlyName gets a second try under SYS_UpnpFriendlyName; for
    // other names an empty answer stays.
    if (text.empty() && name == QLatin1String("friendlyName"))
      client->GetDeviceAttributeValue(udn, QStringLiteral("SYS_UpnpFriendlyName"), &text);
    *value = QString::fromStdString(text);
    return true;
  }
  // The local store answers this query only after a logon through it; until then `value` stays
  // untouched.
  if (!m_Logged_Into_DMLite.load()) return false;
  return m_pDMLite->GetDeviceAttributeValue(udn, name, value);
}

// Writes to the system manager first. If that fails, the local store is left alone, so it doesn't
// show a value the system manager didn't take; without a system manager only the local store is
// written.
bool CDMAbstract::SetDeviceAttributeValue(const QString& udn, const QString& name, const QString& value) {
  if (DMIsAvailable() && !DeviceRegistry()->SetDeviceAttributeValue(udn, name, value)) return false;
  return m_pDMLite->SetDeviceAttributeValue(udn, name, value);
}

// Same order as SetDeviceAttributeValue, for an attribute given without a value.
bool CDMAbstract::SetDeviceAttribute(const QString& udn, const QString& name) {
  if (DMIsAvailable() && !DeviceRegistry()->SetDeviceAttribute(udn, name)) return false;
  return m_pDMLite->SetDeviceAttribute(udn, name);
}

bool CDMAbstract::DeleteDeviceAttribute(const QString& udn, const QString& name) {
  // Sent whenever a system manager can be bound, whatever the mode says.
  DeviceRegistry()->DeleteDeviceAttribute(udn, name);
  // Removed locally too, whatever came of the request to the system manager.
  m_pDMLite->DeleteDeviceAttribute(udn, name);
  return true;
}

bool CDMAbstract::DeleteDeviceAttributes(const QString& udn, const QStringList& names) {
  // The local store's answer is dropped, so callers can't tell from the result whether the names
  // were there.
  m_pDMLite->DeleteDeviceAttributes(udn, names);
  return true;
}

bool CDMAbstract::DeleteDeviceAttributeWithValue(const QString& udn, const QString& name,
                                                 const QString& value) {
  m_pDMLite->DeleteDeviceAttributeWithValue(udn, name, value);
  return true;
}

// ---- services and service attributes ----------------------------------------------------------

bool CDMAbstract::GetDeviceServices(const QString& udn, ZtStringMap* services) {
  if (udn.isEmpty() || services == nullptr) return false;
  if (DMIsAvailable()) return DeviceRegistry()->GetDeviceServiceInfo(udn, services);
  // Needs no local logon, unlike GetDeviceServiceIds.
  return m_pDMLite->GetDeviceServices(udn, services);
}

bool CDMAbstract::GetDeviceServiceIds(const QString& udn, QStringList* serviceIds) {
  if (serviceIds == nullptr) return false;
  ZtStringMap services;
  if (DMIsAvailable()) {
    // The result isn't looked at: when nothing was filled in, the caller gets true and an empty
    // list.
    DeviceRegistry()->GetDeviceServiceInfo(udn, &services);
  } else if (m_Logged_Into_DMLite.load()) {
    m_pDMLite->GetDeviceServices(udn, &services);
  } else {
    // Neither side may be asked, so the caller's list isn't even cleared.
    return false;
  }
  *serviceIds = services.values();
  return true;
}

// GetDeviceServiceControlURLValue goes through here and uses what is left in `value`, not the
// result.
bool CDMAbstract::GetDeviceServiceAttributeValue(const QString& udn, const QString& serviceId,
                                                 const QString& name, QString* value) {
  if (value == nullptr) return false;
  if (DMIsAvailable()) {
    std::string text;
    DeviceRegistry()->GetDeviceServiceAttributeValue(udn, serviceId, name, &text);
    // Service attribute values travel as 8-bit text.
    *value = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return false;
  }
  // Locally, service attributes too are given out only after a local logon.
  if (!m_Logged_Into_DMLite.load()) return false;
  return m_pDMLite->GetDeviceServiceAttributeValue(udn, serviceId, name, value);
}

bool CDMAbstract::SetDeviceServiceAttribute(const QString& udn, const QString& serviceId,
                                            const QString& name) {
  // Only one side is written: with a system manager the local store is left alone, unlike in
  // SetDeviceAttribute.
  if (DMIsAvailable()) {
    DeviceRegistry()->SetDeviceServiceAttribute(udn, serviceId, name);
    return false;
  }
  return m_pDMLite->SetDeviceServiceAttribute(udn, serviceId, name);
}

bool CDMAbstract::SetDeviceServiceAttributeValue(const QString& udn, const QString& serviceId,
                                                 const QString& name, const QString& value) {
  if (DMIsAvailable()) {
    DeviceRegistry()->SetDeviceServiceAttributeValue(udn, serviceId, name, value);
    return false;
  }
  return m_pDMLite->SetDeviceServiceAttributeValue(udn, serviceId, name, value);
}

bool CDMAbstract::DeleteDeviceServiceAttribute(const QString& udn, const QString& serviceId,
                                               const QString& name) {
  // There is no local removal: without a system manager nothing is done and the answer is false.
  if (!DMIsAvailable()) return false;
  DeviceRegistry()->DeleteDeviceServiceAttribute(udn, serviceId, name);
  return true;
}

bool CDMAbstract::GetDeviceServiceControlURLValue(const QString& udn, const QString& serviceId,
                                                  QString* url) {
  if (url == nullptr) return false;
  // The control URL is read as an ordinary service attribute. When neither side can be asked,
  // `url` keeps what the caller put in, so start with an empty string.
  GetDeviceServiceAttributeValue(udn, serviceId, QStringLiteral("controlUrl"), url);
  return true;
}

bool CDMAbstract::GetDeviceServiceControlURLExtValue(const QString& rootUdn, const QString& udn,
                                                     const QString& serviceId, QString* url) {
  if (url == nullptr) return false;
  // Takes the local store's answer in both modes, without asking for a local logon.
  m_pDMLite->GetDeviceServiceControlURLExtValue(rootUdn, udn, serviceId, url);
  return true;
}

bool CDMAbstract::GetDeviceServiceEventSubURLExtValue(const QString& udn, const QString& subDeviceUdn,
                                                      const QString& serviceId, QString* url) {
  if (url == nullptr) return false;
  m_pDMLite->GetDeviceServiceEventSubURLExtValue(udn, subDeviceUdn, serviceId, url);
  return true;
}

// ---- addresses --------------------------------------------------------------------------------

bool CDMAbstract::GetDeviceLocation(const QString& rootUdn, const QString& udn, QString* location) {
  if (location == nullptr) return false;
  // Here the description URL itself is the location; GetDeviceBaseURLValue and GetDeviceIPValue
  // cut their results out of the same attribute.
  if (DMIsAvailable()) return GetDeviceAttributeValue(udn, QStringLiteral("SYS_UpnpDevDescUrl"), location);
  if (!m_Logged_Into_DMLite.load()) return false;
  m_pDMLite->GetDeviceLocation(rootUdn, udn, location);
  return true;
}

bool CDMAbstract::GetDeviceBaseURLValue(const QString& rootUdn, const QString& udn, QString* urlBase) {
  if (urlBase == nullptr) return false;
  if (DMIsAvailable()) {
    // Uses the caller's string as working space: first the whole URL, then the part up to its last
    // slash. A device without a description URL ends with an empty base and true.
    GetDeviceAttributeValue(udn, QStringLiteral("SYS_UpnpDevDescUrl"), urlBase);
    *urlBase = DescriptionUrlBase(*urlBase);
    return true;
  }
  if (!m_Logged_Into_DMLite.load()) return false;
  m_pDMLite->GetDeviceBaseURLValue(rootUdn, udn, urlBase);
  return true;
}

bool CDMAbstract::GetDeviceIPValue(const QString& udn, QString* address) {
  if (address == nullptr) return false;
  if (DMIsAvailable()) {
    // Same attribute and the same two steps, but only the host is kept; an empty URL gives an
    // empty address.
    GetDeviceAttributeValue(udn, QStringLiteral("SYS_UpnpDevDescUrl"), address);
    *address = DescriptionUrlHost(*address);
    return true;
  }
  // The local path needs a logon, as in the two address queries above.
  if (!m_Logged_Into_DMLite.load()) return false;
  m_pDMLite->GetDeviceIPValue(udn, address);
  return true;
}

// ---- lookups in the online list ---------------------------------------------------------------

bool CDMAbstract::DeviceExists(const QString& udn) { return m_pDMLite->DeviceExists(udn); }

// Asks the local store in either mode, so the answer can differ from what the system manager
// knows.
bool CDMAbstract::DeviceServiceExists(const QString& udn, const QString& serviceId) {
  return m_pDMLite->DeviceServiceExists(udn, serviceId);
}

// A null output is the only cause for false; a search without a hit is still true.
bool CDMAbstract::GetDevicesWithService(const QString& serviceId, QStringList* udns) {
  if (udns == nullptr) return false;
  m_pDMLite->GetDevicesWithService(serviceId, udns);
  return true;
}

bool CDMAbstract::GetDeviceUdnsWithAttribute(const QString& name, QStringList* udns) {
  if (udns == nullptr) return false;
  m_pDMLite->GetDeviceUdnsWithAttribute(name, udns);
  return true;
}

bool CDMAbstract::GetDeviceUdnsWithAttributeValue(const QString& name, const QString& value,
                                                  QStringList* udns) {
  if (udns == nullptr) return false;
  m_pDMLite->GetDeviceUdnsWithAttributeValue(name, value, udns);
  return true;
}

// ---- device lists at the system manager -------------------------------------------------------

bool CDMAbstract::GetDevicesSync(QMap<QString, int>* deviceTypes, bool bOnline, bool bOffline,
                                 bool bUseRegExp, RK_UINT32 seqNum) {
  if (!DMIsAvailable()) return false;
  // Null becomes an empty map, so the client needs no null case. The types are copied, so the
  // request can't change the caller's map.
  const QMap<QString, int> types = deviceTypes != nullptr ? *deviceTypes : QMap<QString, int>();
  return DeviceRegistry()->GetDevicesSync(GetUserDbID(), types, bOnline, bOffline, bUseRegExp, seqNum);
}

bool CDMAbstract::GetDevicesAsync(QMap<QString, int>* deviceTypes, bool bOnline, bool bOffline,
                                  bool bUseRegExp, RK_UINT32 seqNum) {
  // False without a system manager means that no request went out. The arguments are treated as in
  // the synchronous call.
  if (!DMIsAvailable()) return false;
  const QMap<QString, int> types = deviceTypes != nullptr ? *deviceTypes : QMap<QString, int>();
  return DeviceRegistry()->GetDevicesAsync(GetUserDbID(), types, bOnline, bOffline, bUseRegExp, seqNum);
}

bool CDMAbstract::GetDevicesSync(const QStringList& udns) {
  if (!DMIsAvailable()) return false;
  // GetUserDbID() is passed along, as in the calls by type.
  return DeviceRegistry()->GetDevicesSync(GetUserDbID(), udns);
}

bool CDMAbstract::DeleteDevice(const QString& udn) {
  // With no system manager to ask, the deletion counts as done.
  if (!DMIsAvailable()) return true;
  return DeviceRegistry()->DeleteDevice(udn);
}

// ---- system configuration ---------------------------------------------------------------------

bool CDMAbstract::GetSYSCfg(const QString& key, QString* value) {
  if (value == nullptr || !DMIsAvailable()) return false;
  std::string text;
  // An answer that fills nothing leaves `text` empty, and GetPermSeqNumberFromSM turns the
  // resulting empty value into 0.
  DeviceRegistry()->GetSYSCfg(key, &text);
  *value = QString::fromStdString(text);
  return true;
}

bool CDMAbstract::SetSYSCfg(const QString& key, const QString& value) {
  // These settings have no local place, so nothing is stored on this path.
  if (!DMIsAvailable()) return false;
  // A refused or lost write must not look stored to the settings that were changed.
  return DeviceRegistry()->SetSYSCfg(key, value);
}

E_RESULT CDMAbstract::GetSysCfgAttrFilter(const QString& filter, ZtStringMap* attributes) {
  // This method's own answer when there is no system manager; `attributes` isn't touched.
  if (!DMIsAvailable()) return -1;
  return DeviceRegistry()->GetSysCfgAttrFilter(filter, attributes);
}

// ---- keys and time ----------------------------------------------------------------------------

bool CDMAbstract::GetUnRegisteredDevices(ZtStringMap* mapDevices) {
  // Keys and time have no local substitute: the calls from here on stop when no system manager
  // answers.
  if (!DMIsAvailable()) return false;
  DeviceRegistry()->GetUnRegisteredDevices(mapDevices);
  return true;
}

bool CDMAbstract::GetTimeZonesSync(ZtPtrList<CRkTimeZone>* timeZones) {
  if (!DMIsAvailable()) return false;
  // The caller's list goes straight to the client, without a null test here.
  DeviceRegistry()->GetTimeZonesSync(timeZones);
  return true;
}

bool CDMAbstract::GetDstOffsetSync(std::string deviceUdn, RK_UINT32 queryTimeSec, RK_UINT32* pDstOffsetMin) {
  if (!DMIsAvailable()) return false;
  // The string is this method's own copy and isn't needed after the call, so it can be moved on.
  DeviceRegistry()->GetDstOffsetSync(std::move(deviceUdn), queryTimeSec, pDstOffsetMin);
  return true;
}

bool CDMAbstract::GetDstTransitionSync(std::string strStartTime, std::string strEndTime,
                                       QList<CRkDstTransition*>* pDSTList) {
  if (!DMIsAvailable()) return false;
  // Moving from both copies leaves the caller's strings as they were.
  DeviceRegistry()->GetDstTransitionSync(std::move(strStartTime), std::move(strEndTime), pDSTList);
  return true;
}

bool CDMAbstract::SetTimeSync(time_t gmtTimeSec, const std::string& rTzCoord) {
  if (!DMIsAvailable()) return false;
  // Neither value is checked or changed here.
  DeviceRegistry()->SetTimeSync(gmtTimeSec, rTzCoord);
  return true;
}

bool CDMAbstract::GetKeyRegWinState(RK_UINT32* state) {
  if (!DMIsAvailable()) return false;
  // If the client fills nothing in, `state` keeps its old value, so set it before the call.
  DeviceRegistry()->GetKeyRegWinState(state);
  return true;
}

bool CDMAbstract::SetKeyRegWinState(RK_UINT32 state) {
  if (!DMIsAvailable()) return false;
  // True follows once the client has been called, whatever came of it.
  DeviceRegistry()->SetKeyRegWinState(state);
  return true;
}

bool CDMAbstract::SetKeyAcceptState(QMap<QString, bool>* mapDevices) {
  if (!DMIsAvailable()) return false;
  // The map is passed on as a pointer, so the client works on the caller's own map.
  DeviceRegistry()->SetKeyAcceptState(mapDevices);
  return true;
}
