// DMLite.cpp: the local store's devices, description lookups and embedded devices.
#include "DMLite.h"

#include "DMAbstract.h"
#include "DMCommon.h"
#include "DeviceDiscovery.h"
#include "DeviceLoadThread.h"
#include "JoinedThread.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtAutoRef.h"

#include <QMutexLocker>
#include <QRegularExpression>

namespace {
const QString kDevDescUrl = QStringLiteral("SYS_UpnpDevDescUrl");
const QString kDeviceTypeAttr = QStringLiteral("SYS_UpnpDeviceType");

using DMCommon::Log;

// The XML parser plug-in for one lookup, released when the lookup ends.
class Parser {
 public:
  Parser() {
    GenericPluginParams params("XMLParser", nullptr);
    IZtPlugin* plugin = nullptr;
    if (CFactory::Instance()->CreatePlugin(&params, &plugin) == 1)
      m_parser = static_cast<IZtXmlParser*>(plugin);
  }
  ~Parser() {
    if (m_parser != nullptr) m_parser->Release(-1);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  bool Ok() const { return m_parser != nullptr; }
  // The element `tag` from `start`: `start` itself when it matches, else its first child (deep
  // false) or first descendant (deep true); a null element when none.
  QDomElement Find(const QString& tag, const QDomElement& start, bool deep) {
    QDomElement out;
    if (m_parser == nullptr || start.isNull()) return out;
    if (m_parser->FindElement(tag, start, out, 1, deep ? 1 : 0) == 0) return QDomElement();
    return out;
  }
  QString Text(const QString& tag, const QDomElement& start) { return Find(tag, start, false).text(); }

 private:
  IZtXmlParser* m_parser = nullptr;
};

QDomElement NextElement(const QDomElement& e) {
  const QDomNode next = e.nextSibling();
  return next.isElement() ? next.toElement() : QDomElement();
}

// Searches the devices embedded below `elemDevice`; `parentUdn` holds its UDN on entry.
bool FindSubDevice(Parser& parser, const QString& deviceUdn, const QDomElement& elemDevice,
                   QDomElement* found, QString* parentUdn) {
  const QDomElement list = parser.Find(QStringLiteral("deviceList"), elemDevice, false);
  if (list.isNull()) return false;
  const QString onEntry = *parentUdn;
  for (QDomElement e = parser.Find(QStringLiteral("device"), list, false); !e.isNull(); e = NextElement(e)) {
    if (parser.Find(QStringLiteral("device"), e, false).isNull()) return false;
    const QString udn = parser.Text(QStringLiteral("UDN"), e);
    if (udn == deviceUdn) {
      *found = e;
      return true;
    }
    *parentUdn = udn;
    if (FindSubDevice(parser, deviceUdn, e, found, parentUdn)) return true;
    *parentUdn = onEntry;
  }
  return false;
}
}  // namespace

bool IsXmlName(const QString& name) {
  static const QRegularExpression kName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
  return kName.match(name).hasMatch();
}

CDMLite::CDMLite() : pDeviceDiscovery(new CDeviceDiscovery()) { setObjectName(QStringLiteral("DMLite")); }

CDMLite::~CDMLite() {
  // A thread still loading calls into the store and the facade: it ends first.
  StopLoadThread();
  DMThreads::DeleteJoined(pDeviceLoad);
  UnLoadUsers();
  pDeviceDiscovery->Release(-1);
}

int CDMLite::GetNumberOfVideoDevices() {
  std::lock_guard<std::mutex> lock(m_videoMutex);
  return m_NumberOfVideoDevices;
}
void CDMLite::IncrementNumberOfVideoDevices() {
  std::lock_guard<std::mutex> lock(m_videoMutex);
  ++m_NumberOfVideoDevices;
}
void CDMLite::DecrementNumberOfVideoDevices() {
  std::lock_guard<std::mutex> lock(m_videoMutex);
  --m_NumberOfVideoDevices;
}
void CDMLite::SetDevicesLoadedFlag(bool bValue) { m_bDevicesLoaded.store(bValue); }
bool CDMLite::GetDevicesLoadedFlag() { return m_bDevicesLoaded.load(); }

void CDMLite::StartRegistration() { pDeviceDiscovery->Start(); }
void CDMLite::Stop() {
  pDeviceDiscovery->Stop();
  StopLoadThread();
}

void CDMLite::StopLoadThread() {
  if (pDeviceLoad == nullptr) return;
  // Joined rather than waited for on a condition, so that a run that ends before the wait never
  // leaves it blocked, and no condition of this frame is woken after it is gone. Taking the
  // thread's lock once more after the join shows its end to the race checker, which does not see
  // Qt's join.
  pDeviceLoad->Stop(nullptr);
  pDeviceLoad->wait();
  pDeviceLoad->Stop(nullptr);
}

void CDMLite::FindDevices() {}
void CDMLite::FindCameras() {}
void CDMLite::LoadDevicesOnline(bool fromRegistry) {
  // The console loads once; a second call while the first still runs would lose the running one.
  if (pDeviceLoad != nullptr && pDeviceLoad->isRunning()) return;
  StopLoadThread();
  DMThreads::DeleteJoined(pDeviceLoad);
  pDeviceLoad = new CDeviceLoadThread(fromRegistry);
  pDeviceLoad->start(QThread::InheritPriority);
}

bool CDMLite::DeviceExists(const QString& deviceUdn) {
  return CDataStore::Instance()->FindOnlineDevice(deviceUdn) != nullptr;
}

bool CDMLite::DeviceServiceExists(const QString& deviceUdn, const QString& serviceType) {
  COnlineDeviceObj* d = CDataStore::Instance()->FindOnlineDevice(deviceUdn);
  return d != nullptr && d->GetServices().contains(serviceType);
}

bool CDMLite::GetDeviceServices(const QString& deviceUdn, ZtStringMap* mapServices) {
  COnlineDeviceObj* d = CDataStore::Instance()->FindOnlineDevice(deviceUdn);
  if (d != nullptr && mapServices != nullptr) *mapServices = d->GetServices();
  return true;
}

bool CDMLite::GetDeviceAttributes(const QString& deviceUdn, ZtStringMap* mapAttributes) {
  COnlineDeviceObj* d = CDataStore::Instance()->FindOnlineDevice(deviceUdn);
  if (d != nullptr && mapAttributes != nullptr) *mapAttributes = d->GetAttributes();
  return true;
}

bool CDMLite::GetDeviceAttributeValue(const QString& deviceUdn, const QString& attributeName,
                                      QString* attributeValue) {
  COnlineDeviceObj* d = CDataStore::Instance()->FindOnlineDevice(deviceUdn);
  if (d == nullptr || attributeValue == nullptr) return false;
  const ZtStringMap attributes = d->GetAttributes();
  auto it = attributes.constFind(attributeName);
  if (it == attributes.constEnd()) return false;
  *attributeValue = it.value();
  return true;
}

bool CDMLite::SetDeviceAttribute(const QString& deviceUdn, const QString& attributeName) {
  if (!IsXmlName(attributeName)) return false;
  COnlineDeviceObj* d = CDataStore::Instance()->FindOnlineDevice(deviceUdn);
  if (d == nullptr) return false;
  d->AddAttribute(attributeName, QString());
  SaveDevicesOnlineToFile();
  return true;
}

bool CDMLite::SetDeviceAttributeValue(const QString& deviceUdn, const QString& attributeName,
                                      const QString& attributeValue) {
  if (!IsXmlName(attributeName)) return false;
  COnlineDeviceObj* d = CDataStore::Instance()->FindOnlineDevice(deviceUdn);
  if (d == nullptr) return false;
  ZtStringMap attributes = d->GetAttributes();
  attributes.insert(attributeName, attributeValue);
  d->SetAttributes(attributes);
  SaveDevicesOnlineToFile();
  return true;
}

void CDMLite::DeleteDeviceAttribute(const QString& deviceUdn, const QString& attributeName) {
  DeleteDeviceAttributes(deviceUdn, QStringList{attributeName});
}

void CDMLite::DeleteDeviceAttributes(const QString& deviceUdn, const QStringList& attributeNameList) {
  COnlineDeviceObj* d = CDataStore::Instance()->FindOnlineDevice(deviceUdn);
  if (d != nullptr) {
    ZtStringMap attributes = d->GetAttributes();
    for (const QString& name : attributeNameList) attributes.remove(name);
    d->SetAttributes(attributes);
  }
  SaveDevicesOnlineToFile();
}

void CDMLite::DeleteDeviceAttributeWithValue(const QString& deviceUdn, const QString& attributeName,
                                             const QString& attributeValue) {
  COnlineDeviceObj* d = CDataStore::Instance()->FindOnlineDevice(deviceUdn);
  if (d == nullptr) return;
  ZtStringMap attributes = d->GetAttributes();
  auto it = attributes.find(attributeName);
  if (it == attributes.end()) return;
  if (it.value() == attributeValue) {
    attributes.erase(it);
    d->SetAttributes(attributes);
  }
  SaveDevicesOnlineToFile();
}

bool CDMLite::AddDeviceService(const QString& deviceUdn, const QString& serviceType, const QString& serviceId,
                               const QString& /*unused*/) {
  COnlineDeviceObj* d = CDataStore::Instance()->FindOnlineDevice(deviceUdn);
  if (d == nullptr) return false;
  d->AddService(serviceType, serviceId);
  return true;
}

bool CDMLite::DeleteDeviceService(const QString& deviceUdn, const QString& serviceType) {
  COnlineDeviceObj* d = CDataStore::Instance()->FindOnlineDevice(deviceUdn);
  if (d == nullptr) return false;
  ZtStringMap services = d->GetServices();
  services.remove(serviceType);
  d->SetServices(services);
  return true;
}

bool CDMLite::DeleteDevice(const QString& deviceUdn) {
  COnlineDeviceObj* d = CDataStore::Instance()->FindOnlineDevice(deviceUdn);
  if (d != nullptr) CDataStore::Instance()->RemoveOnlineDevice(d);
  return false;
}

void CDMLite::DeviceOffline(COnlineDeviceObj* pDevice) {
  if (pDevice != nullptr) pDevice->SetState(OFFLINE);
}

bool CDMLite::GetParentDeviceUdn(const QString& udn, QString* parentUdn) {
  if (parentUdn == nullptr) return false;
  COnlineDeviceObj* d = CDataStore::Instance()->FindOnlineDevice(udn);
  if (d == nullptr) return false;
  *parentUdn = d->GetParentUdn();
  return true;
}

void CDMLite::WalkOnlineList(const std::function<void(COnlineDeviceObj*)>& visit) {
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* mutex = store->GetOnlineListMutex();
  ZtOnlineListLocker lock(mutex);
  CDataStore::OnlineIterator it(store->m_onlineDeviceList);
  try {
    for (COnlineDeviceObj* d = it.toFirst(); d != nullptr; d = ++it) {
      visit(d);
      // Other threads may change the list between two devices.
      lock.unlock();
      lock.relock();
    }
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMLite::GetDeviceUdnsWithAttribute(const QString& attributeName, QStringList* deviceUdnList) {
  if (deviceUdnList == nullptr) return;
  WalkOnlineList([&](COnlineDeviceObj* d) {
    if (d->GetAttributes().contains(attributeName)) deviceUdnList->append(d->GetUdn());
  });
}

void CDMLite::GetDeviceUdnsWithAttributeValue(const QString& attributeName, const QString& attributeValue,
                                              QStringList* deviceUdnList) {
  if (deviceUdnList == nullptr) return;
  WalkOnlineList([&](COnlineDeviceObj* d) {
    const QString udn = d->GetUdn();
    QString value;
    if (!udn.isEmpty() && GetDeviceAttributeValue(udn, attributeName, &value) && value == attributeValue)
      deviceUdnList->append(udn);
  });
}

void CDMLite::GetDevicesWithService(const QString& serviceId, QStringList* deviceUdnList) {
  if (deviceUdnList == nullptr) return;
  WalkOnlineList([&](COnlineDeviceObj* d) {
    const ZtStringMap services = d->GetServices();
    for (auto it = services.constBegin(); it != services.constEnd(); ++it) {
      if (it.value() == serviceId) {
        deviceUdnList->append(d->GetUdn());
        break;
      }
    }
  });
}

bool CDMLite::GetDeviceServiceAttributeValue(const QString&, const QString&, const QString&, QString*) {
  return false;
}
bool CDMLite::SetDeviceServiceAttribute(const QString&, const QString&, const QString&) { return false; }
bool CDMLite::SetDeviceServiceAttributeValue(const QString&, const QString&, const QString&, const QString&) {
  return false;
}

void CDMLite::GetDeviceLocation(const QString& rootDeviceUdn, const QString& deviceUdn,
                                QString* strLocation) {
  if (strLocation == nullptr) return;
  QString url;
  if (GetDeviceAttributeValue(rootDeviceUdn, kDevDescUrl, &url) && !url.isEmpty()) {
    *strLocation = url;
    return;
  }
  GetDeviceAttributeValue(deviceUdn, kDevDescUrl, strLocation);
}

void CDMLite::GetDeviceBaseURLValue(const QString& rootDeviceUdn, const QString& deviceUdn,
                                    QString* URLBase) {
  if (URLBase == nullptr) return;
  GetDeviceLocation(rootDeviceUdn, deviceUdn, URLBase);
  *URLBase = URLBase->left(URLBase->lastIndexOf(QLatin1Char('/')) + 1);
}

void CDMLite::GetDeviceIPValue(const QString& deviceUdn, QString* strIP) {
  if (strIP == nullptr) return;
  QString base;
  GetDeviceBaseURLValue(deviceUdn, deviceUdn, &base);
  *strIP = base.isEmpty() ? QString() : ZtUrlHost(base);
}

void CDMLite::GetDeviceServiceControlURLExtValue(const QString& rootDeviceUdn, const QString& deviceUdn,
                                                 const QString& serviceId, QString* controlURL) {
  if (controlURL == nullptr) return;
  QString base;
  GetDeviceBaseURLValue(rootDeviceUdn, deviceUdn, &base);
  if (base.isEmpty()) return;
  GetDeviceServiceAttributeValue(deviceUdn, serviceId, QStringLiteral("controlUrl"), controlURL);
  if (controlURL->isEmpty()) return;
  if (controlURL->startsWith(QLatin1Char('/'))) controlURL->remove(0, 1);
  if (!controlURL->contains(base)) *controlURL = base + *controlURL;
}

void CDMLite::GetDeviceServiceEventSubURLExtValue(const QString& deviceUdn, const QString& subDeviceUdn,
                                                  const QString& serviceId, QString* eventSubURL) {
  if (eventSubURL == nullptr) return;
  QString base;
  GetDeviceBaseURLValue(deviceUdn, subDeviceUdn, &base);
  if (base.isEmpty()) return;
  GetDeviceServiceAttributeValue(subDeviceUdn, serviceId, QStringLiteral("eventSubURL"), eventSubURL);
  if (eventSubURL->startsWith(QLatin1Char('/'))) eventSubURL->remove(0, 1);
  if (!eventSubURL->contains(base)) *eventSubURL = base + *eventSubURL;
}

bool CDMLite::GetDeviceElement(const QDomElement& rootElem, const QString& deviceUdn,
                               QDomElement* DeviceElement, QString* parentDeviceUdn) {
  if (DeviceElement == nullptr || parentDeviceUdn == nullptr) return false;
  try {
    Parser parser;
    *parentDeviceUdn = QString();
    QDomElement d = parser.Find(QStringLiteral("device"), rootElem, true);
    while (!d.isNull()) {
      const QString udn = parser.Find(QStringLiteral("UDN"), d, true).text();
      if (udn == deviceUdn) {
        *DeviceElement = d;
        return true;
      }
      *parentDeviceUdn = udn;
      QDomElement found;
      if (FindSubDevice(parser, deviceUdn, d, &found, parentDeviceUdn)) {
        *DeviceElement = found;
        return true;
      }
      *parentDeviceUdn = QString();
      const QDomElement next = NextElement(d);
      d = next.isNull() ? QDomElement() : parser.Find(QStringLiteral("device"), next, true);
    }
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

bool CDMLite::GetSubDeviceElement(const QString& deviceUdn, const QDomElement& elemDevice,
                                  QDomElement* elemSubDevice, QString* parentDeviceUdn) {
  if (elemSubDevice == nullptr || parentDeviceUdn == nullptr) return false;
  try {
    Parser parser;
    QDomElement found;
    if (!FindSubDevice(parser, deviceUdn, elemDevice, &found, parentDeviceUdn)) return false;
    *elemSubDevice = found;
    return true;
  } catch (const CRkException& e) {
    Log(e);
    return false;
  }
}

bool CDMLite::GetVarnoDeviceElement(const QDomElement& rootElem, QDomElement* elemVarnoDevice) {
  if (elemVarnoDevice == nullptr) return false;
  try {
    const QString wanted = CDataStore::Instance()->GetDeviceTypeByKey(QStringLiteral("VARNO_BASE"));
    Parser parser;
    const QDomElement list = parser.Find(QStringLiteral("deviceList"), rootElem, false);
    if (list.isNull()) return false;
    for (QDomElement e = parser.Find(QStringLiteral("device"), list, false); !e.isNull();
         e = NextElement(e)) {
      if (parser.Find(QStringLiteral("device"), e, false).isNull()) return false;
      if (CUtility::RemoveTypeVersionNum(parser.Text(QStringLiteral("deviceType"), e)) == wanted) {
        *elemVarnoDevice = e;
        return true;
      }
    }
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

bool CDMLite::GetDeviceServiceElement(const QDomElement& rootElem, const QString& deviceUdn,
                                      const QString& serviceId, QDomElement* DeviceServiceElement) {
  if (DeviceServiceElement == nullptr) return false;
  try {
    QDomElement device;
    QString parent;
    if (!GetDeviceElement(rootElem, deviceUdn, &device, &parent)) return false;
    Parser parser;
    const QDomElement list = parser.Find(QStringLiteral("serviceList"), device, false);
    for (QDomElement s = parser.Find(QStringLiteral("service"), list, false); !s.isNull();
         s = NextElement(s)) {
      if (parser.Find(QStringLiteral("service"), s, false).isNull()) return false;
      if (parser.Text(QStringLiteral("serviceId"), s) == serviceId) {
        *DeviceServiceElement = s;
        return true;
      }
    }
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

void CDMLite::GetDeviceSubDeviceUdns(const QDomElement& elemDevice, QStringList* deviceUdnList) {
  if (deviceUdnList == nullptr) return;
  try {
    Parser parser;
    const QDomElement list = parser.Find(QStringLiteral("deviceList"), elemDevice, false);
    for (QDomElement e = parser.Find(QStringLiteral("device"), list, false); !e.isNull();
         e = NextElement(e)) {
      if (parser.Find(QStringLiteral("device"), e, false).isNull()) return;
      deviceUdnList->append(parser.Text(QStringLiteral("UDN"), e));
    }
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMLite::GetServicesFromDeviceDescription(const QDomElement& elemDevice, ZtStringMap* mapServices) {
  if (mapServices == nullptr) return;
  try {
    Parser parser;
    const QDomElement list = parser.Find(QStringLiteral("serviceList"), elemDevice, false);
    for (QDomElement s = parser.Find(QStringLiteral("service"), list, false); !s.isNull();
         s = NextElement(s)) {
      if (parser.Find(QStringLiteral("service"), s, false).isNull()) return;
      mapServices->insert(parser.Text(QStringLiteral("serviceType"), s),
                          parser.Text(QStringLiteral("serviceId"), s));
    }
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMLite::GetAttributesFromDeviceDescription(const QDomElement& elemDevice, ZtStringMap* mapAttributes) {
  if (mapAttributes == nullptr) return;
  for (QDomNode n = elemDevice.firstChild(); !n.isNull(); n = n.nextSibling()) {
    const QDomElement e = n.toElement();
    if (e.isNull() || e.tagName() == QLatin1String("serviceList") ||
        e.tagName() == QLatin1String("deviceList"))
      continue;
    // The registry thread reads descriptions one byte per character; UTF-8 text comes out right
    // when those bytes are decoded again.
    mapAttributes->insert(e.tagName(), QString::fromUtf8(e.text().toLatin1()));
  }
}

void CDMLite::GetAttributeFromDeviceDescription(QDomDocument* doc, const QString& attributeName,
                                                QString* attributeValue) {
  if (doc == nullptr) return;
  try {
    Parser parser;
    const QDomElement device = parser.Find(QStringLiteral("device"), doc->firstChild().toElement(), false);
    GetAttributeFromDeviceDescription(device, attributeName, attributeValue);
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMLite::GetAttributeFromDeviceDescription(const QDomElement& elemDevice, const QString& attributeName,
                                                QString* attributeValue) {
  if (attributeValue == nullptr || elemDevice.tagName() != QLatin1String("device")) return;
  try {
    Parser parser;
    if (!parser.Ok()) return;
    *attributeValue = parser.Text(attributeName, elemDevice);
  } catch (const CRkException& e) {
    Log(e);
  }
}

bool CDMLite::VideoDeviceCheck(ZtStringMap mapAttributes) {
  const QString type = CUtility::RemoveTypeVersionNum(mapAttributes.value(kDeviceTypeAttr));
  CDataStore* store = CDataStore::Instance();
  const bool video = type == store->GetDeviceTypeByKey(QStringLiteral("CAMERA")) ||
                     type == store->GetDeviceTypeByKey(QStringLiteral("VIDEO_DEVICE"));
  if (!video) return true;
  // The registry, load and GUI threads all admit devices: no two may take the last place.
  std::lock_guard<std::mutex> lock(m_videoMutex);
  if (m_NumberOfVideoDevices >= kMaxVideoDevices) return false;
  ++m_NumberOfVideoDevices;
  return true;
}

void CDMLite::GetDeviceSubDeviceUdns(COnlineDeviceObj* pParentDevice, QStringList* deviceUdnList,
                                     CDataStore::OnlineIterator& it, QRecursiveMutex* pListMutex) {
  if (pParentDevice == nullptr || deviceUdnList == nullptr) return;
  const QString parentUdn = pParentDevice->GetUdn();
  bool first = true;
  try {
    for (;;) {
      // One step under the list mutex: the object read is still listed, and so alive.
      ZtOnlineListLocker lock(pListMutex);
      COnlineDeviceObj* d = first ? it.toFirst() : ++it;
      first = false;
      if (d == nullptr) break;
      const QString udn = d->GetUdn();
      if (d->GetParentUdn() == parentUdn && udn != parentUdn) deviceUdnList->append(udn);
    }
  } catch (const CRkException& e) {
    Log(e);
  }
}
