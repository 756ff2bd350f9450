// RegistryThread.cpp: the discovery map's entries into the online device list.
#include "RegistryThread.h"

#include "ControlPtPlugin.h"
#include "DMAbstract.h"
#include "DMCommon.h"
#include "DMLite.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/MsgStack.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/XmlParserPlugin.h"

#include <QDomDocument>

#include <cstdio>

namespace {
using DMCommon::Log;

const QString kDescUrl = QStringLiteral("SYS_UpnpDevDescUrl");

// The description URL as element text: a location holding "&" or "<" still parses.
QString Escaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == QLatin1Char('&')) {
      out += QStringLiteral("&amp;");
    } else if (c == QLatin1Char('<')) {
      out += QStringLiteral("&lt;");
    } else if (c == QLatin1Char('>')) {
      out += QStringLiteral("&gt;");
    } else {
      out += c;
    }
  }
  return out;
}

IZtXmlParser* TakeParser() {
  GenericPluginParams params("XMLParser", nullptr);
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1 || plugin == nullptr) return nullptr;
  return static_cast<IZtXmlParser*>(plugin);
}
}  // namespace

CRegistryThread::CRegistryThread(mapDeviceMap* mapDeviceOnline, std::mutex* DeviceOnlineMutex)
    : CZtThread(nullptr),
      m_mapDeviceOnlineDD(mapDeviceOnline),
      m_OnlineMutexDD(DeviceOnlineMutex),
      MsgStack(CMsgStack::Instance()) {}

CRegistryThread::~CRegistryThread() {
  // The thread's last step is under this lock: taking it orders the thread's end before the
  // release here, where the race checker can see it (it does not see Qt's join).
  std::lock_guard<std::mutex> lock(m_ContinueMutex);
  if (m_pCtrlPt != nullptr) m_pCtrlPt->Release(-1);
}

void CRegistryThread::Stop(QWaitCondition* pWait) {
  std::lock_guard<std::mutex> lock(m_ContinueMutex);
  m_bContinue = false;
  m_pWait = pWait;
}

bool CRegistryThread::Continue() {
  std::lock_guard<std::mutex> lock(m_ContinueMutex);
  return m_bContinue;
}

void CRegistryThread::RemoveDevice(const QString& strUDN) { m_mapDeviceOnlineRT.remove(strUDN); }

void CRegistryThread::CreateCtrlPt() {
  if (m_pCtrlPt != nullptr) return;
  try {
    GenericPluginParams params(STR_CTRLPOINT_PLUGIN, nullptr);
    IZtPlugin* plugin = nullptr;
    if (CFactory::Instance()->CreatePlugin(&params, &plugin) == 1) m_pCtrlPt = plugin;
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CRegistryThread::run() {
  CreateCtrlPt();
  if (Continue()) {
    // Discovery starts while the console is still loading its plug-ins: the work waits until it
    // runs, and the loop ends when it closes.
    while (CUtility::GetAppState() != APP_STATES_CLOSING) {
      try {
        if (CUtility::IsRunning()) WorkOffEntry();
      } catch (const CRkException& e) {
        Log(e);
        if (!Continue()) break;
        continue;
      }
      QThread::msleep(10);
      if (!Continue()) break;
    }
  }
  std::lock_guard<std::mutex> lock(m_ContinueMutex);
  if (m_pWait != nullptr) m_pWait->wakeAll();
}

void CRegistryThread::WorkOffEntry() {
  QString udn;
  DeviceProperties entry;
  {
    std::lock_guard<std::mutex> lock(*m_OnlineMutexDD);
    if (m_mapDeviceOnlineDD->isEmpty()) return;
    // Taken out as it is read: a newer notice for the same UDN, stored while this one is worked
    // off, stays for a later pass. Deep copies, so that nothing is shared with the map.
    const auto first = m_mapDeviceOnlineDD->begin();
    udn = QString(first.key().constData(), first.key().size());
    entry = first.value();
    entry.deviceLocation = QString(entry.deviceLocation.constData(), entry.deviceLocation.size());
    entry.deviceType = QString(entry.deviceType.constData(), entry.deviceType.size());
    m_mapDeviceOnlineDD->erase(first);
  }
  const QString& location = entry.deviceLocation;
  const auto recorded = m_mapDeviceOnlineRT.constFind(udn);
  const auto takeOnline = [&] {
    QDomDocument* doc = GetDeviceDescription(location);
    if (doc == nullptr) return;
    if (!Continue()) {
      delete doc;
      return;
    }
    m_mapDeviceOnlineRT.insert(udn, location);
    AddDeviceToDevicesOnline(udn, location, entry.deviceExpiration, doc);
  };
  if (recorded != m_mapDeviceOnlineRT.constEnd() && entry.deviceOnline) {
    if (recorded.value() == location) {
      COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(udn);
      if (device == nullptr) return;
      if (device->GetState() == ONLINE) {
        UpdateDeviceExpiration(device, entry.deviceExpiration);
        CDataStore::Instance()->SetDeviceState(device, ONLINE);
        return;
      }
      takeOnline();
    } else if (!location.isEmpty()) {
      takeOnline();
    }
  } else if (recorded != m_mapDeviceOnlineRT.constEnd()) {
    m_mapDeviceOnlineRT.remove(udn);
    DeviceOffline(udn);
  } else if (entry.deviceOnline && Continue()) {
    if (!location.isEmpty()) takeOnline();
  } else {
    DeviceOffline(udn);
  }
}

QString CRegistryThread::FetchDescription(const QString& location) {
  CreateCtrlPt();
  ZentorrControlPoint* cp = AsControlPoint(m_pCtrlPt);
  if (cp == nullptr) return QString();
  const QByteArray url = location.toLatin1();
  const std::string text = cp->GetXMLDocument(url.constData());
  // Read a byte per character: the local store repairs the texts it takes from the document.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QDomDocument* CRegistryThread::GetDeviceDescription(const QString& location) {
  if (!Continue() || location.isEmpty()) return nullptr;
  QDomDocument* doc = nullptr;
  try {
    QString text = FetchDescription(location);
    if (text.isEmpty()) return nullptr;
    if (!text.contains(kDescUrl)) {
      // The root device carries its own description URL, which becomes its attribute.
      const QString open = QStringLiteral("<device>");
      const qsizetype at = text.indexOf(open);
      if (at >= 0) {
        text.insert(at + open.size(), QStringLiteral("<%1>%2</%1>").arg(kDescUrl, Escaped(location)));
      }
    }
    doc = new QDomDocument();
    doc->setContent(text);  // a document that does not parse stays empty
  } catch (const CRkException& e) {
    delete doc;
    Log(e);
    return nullptr;
  }
  return doc;
}

void CRegistryThread::UpdateDeviceExpiration(COnlineDeviceObj* pDevice, const QTime& expirationTime) {
  if (!m_bContinue || pDevice == nullptr) return;
  if (ZtExpiry::IsLater(expirationTime, pDevice->GetExpiration())) pDevice->SetExpiration(expirationTime);
}

bool CRegistryThread::AddDeviceToDevicesOnline(const QString& strUDN, const QString& strDeviceURLBase,
                                               const QTime& expirationTime, QDomDocument* domDevice) {
  bool result = false;
  IZtXmlParser* parser = nullptr;
  CDMAbstract* dm = CDMAbstract::Instance();
  try {
    [&] {
      if (!Continue()) return;
      parser = TakeParser();
      if (parser == nullptr || dm == nullptr || !m_bContinue) return;
      CDMLite* lite = dm->GetDMLite();
      CDataStore* store = CDataStore::Instance();
      COnlineDeviceObj* existing = store->FindOnlineDevice(strUDN);
      // The document element, not the first child: an XML declaration comes first in most descriptions.
      const QDomElement root = domDevice->documentElement();
      QDomElement found;
      QString rootUdn;
      QString varnoUdn;
      // The root device's UDN lies below the document element: searched in depth, the first one.
      if (parser->FindElement(QStringLiteral("UDN"), root, found, 1, 1) != 0) rootUdn = found.text();
      QDomElement varno;
      if (lite->GetVarnoDeviceElement(root, &varno) &&
          parser->FindElement(QStringLiteral("UDN"), varno, found, 1, 0) != 0) {
        varnoUdn = found.text();
      }
      if (!m_bContinue) return;
      QDomElement element;
      QString parent;
      QString model[5];
      static const char* const kModelTags[5] = {"modelNumber", "modelName", "modelDescription",
                                                "manufacturer", "serialNumber"};
      if (lite->GetDeviceElement(root, rootUdn, &element, &parent)) {
        for (int i = 0; i < 5; ++i) {
          QDomElement child;
          if (parser->FindChild(QLatin1String(kModelTags[i]), element, child, 0) != 0)
            model[i] = child.text();
        }
      }
      if (!m_bContinue) return;
      if (!lite->GetDeviceElement(root, strUDN, &element, &parent) &&
          !lite->GetSubDeviceElement(strUDN, root, &element, &parent)) {
        return;
      }
      if (parent == strUDN) parent.clear();
      ZtStringMap attributes;
      lite->GetAttributesFromDeviceDescription(element, &attributes);
      const QString typeKey = QStringLiteral("deviceType");
      if (attributes.contains(typeKey)) {
        attributes.insert(QStringLiteral("SYS_UpnpDeviceType"), attributes.value(typeKey));
        attributes.remove(typeKey);
      }
      attributes.insert(QStringLiteral("SYS_UpnpParentDeviceUdn"), parent);
      attributes.insert(QStringLiteral("SYS_UpnpVarnoDeviceUdn"), varnoUdn);
      if (!attributes.contains(kDescUrl)) attributes.insert(kDescUrl, strDeviceURLBase);
      static const char* const kModelAttributes[5] = {"SYS_UpnpModelNumber", "SYS_UpnpModelName",
                                                      "SYS_UpnpModelDesc", "SYS_UpnpManufacturer",
                                                      "SYS_UpnpSerialNumber"};
      for (int i = 0; i < 5; ++i) {
        const QString name = QLatin1String(kModelAttributes[i]);
        if (!attributes.contains(name)) attributes.insert(name, model[i]);
      }
      if (!m_bContinue) return;
      ZtStringMap services;
      lite->GetServicesFromDeviceDescription(element, &services);
      if (!m_bContinue) return;
      if (existing != nullptr) {
        if (existing->GetState() == OFFLINE) {
          existing->ClearServices();
          existing->SetServices(services);
        }
        UpdateDeviceExpiration(existing, expirationTime);
        // No system manager is used here: the local store holds the attribute.
        QString url;
        lite->GetDeviceAttributeValue(strUDN, kDescUrl, &url);
        if (url != strDeviceURLBase) {
          lite->SetDeviceAttributeValue(strUDN, kDescUrl, strDeviceURLBase);
          dm->UpdateDeviceSubDevicesURLBase(existing, strDeviceURLBase);
        }
        store->SetDeviceModified(existing, ONLINE);
        result = true;
        return;
      }
      if (!lite->VideoDeviceCheck(attributes)) return;
      COnlineDeviceObj* object =
          dm->CreateOnlineDeviceObj(strUDN, parent, varnoUdn, attributes, services, expirationTime, ONLINE);
      if (object != nullptr) store->AddOnlineDevice(1, object);
      dm->AddSubDevices(strUDN, varnoUdn, attributes, expirationTime, element, ONLINE);
      result = true;
    }();
  } catch (const CRkException& e) {
    std::string text;
    try {
      text = e.ToStr("Exception");
    } catch (const CRkException&) {
      text.clear();
    }
    std::printf("Registry thread uncaught CZtException:\n%s\n", text.c_str());
    Log(e);
  }
  delete domDevice;
  if (parser != nullptr) parser->Release(-1);
  return result;
}

void CRegistryThread::DeviceOffline(const QString& deviceUdn) {
  try {
    CDMAbstract* dm = CDMAbstract::Instance();
    COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(deviceUdn);
    if (device == nullptr) return;
    CDataStore::Instance()->SetDeviceState(device, OFFLINE);
    if (dm != nullptr) dm->SetDeviceSubDevicesState(device, OFFLINE);
  } catch (const CRkException& e) {
    Log(e);
  }
}
