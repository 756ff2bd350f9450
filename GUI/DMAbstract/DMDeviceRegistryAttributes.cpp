// DMDeviceRegistryAttributes.cpp: the device-registry client's attributes, services, system
// configuration, keys, time zones and daylight-saving transitions.
#include "DMDeviceRegistry.h"
#include "DMDeviceRegistryDetail.h"
#include "System/DmdKey.h"
#include "System/DmdQueryStr.h"
#include "System/DmdTimeZoneId.h"
#include "System/ZtFormatDateTime.h"
#include "System/ZtCheckedLocker.h"

#include <QDebug>

using namespace DMDeviceRegistryDetail;

namespace {
constexpr int kObjectIdQueryStr = 910;
constexpr int kObjectIdTimeZoneId = 1330;
constexpr unsigned int kKeyDeviceUdn = 1;
constexpr unsigned int kKeyDeviceName = 2;
constexpr unsigned int kKeyAcceptedState = 8;
constexpr int kAcceptedNonSecure = 0;
constexpr int kAcceptedSecure = 1;
}  // namespace

bool CDMDeviceRegistry::SetDeviceAttribute(const QString& deviceUdn, const QString& attributeName) {
  Agent agent = Bind();
  if (!agent) return false;
  try {
    agent->SetDeviceAttributeAsync(deviceUdn.toStdString(), attributeName.toStdString(), 1);
    return true;
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

bool CDMDeviceRegistry::SetDeviceAttributeValue(const QString& deviceUdn, const QString& attributeName,
                                                const QString& attributeValue) {
  Agent agent = Bind();
  if (!agent) return false;
  try {
    int eResult = 0;
    agent->SetDeviceAttributeValueSync(deviceUdn.toStdString(), attributeName.toStdString(),
                                       attributeValue.toStdString(), 1, &eResult);
    return eResult != 0;
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

void CDMDeviceRegistry::DeleteDeviceAttribute(const QString& deviceUdn, const QString& attributeName) {
  Agent agent = Bind();
  if (!agent) return;
  try {
    agent->DeleteDeviceAttributeAsync(deviceUdn.toStdString(), attributeName.toStdString());
  } catch (const CRkException& e) {
    Log(e);
  }
}

bool CDMDeviceRegistry::GetDeviceAttributeValue(const QString& deviceUdn, const QString& attributeName,
                                                std::string* attributeValue) {
  if (attributeValue == nullptr) return false;
  Agent agent = Bind();
  if (!agent) return false;
  try {
    int found = 0;
    agent->GetDeviceAttributeValueSync(deviceUdn.toStdString(), attributeName.toStdString(), attributeValue,
                                       &found);
    return found != 0;
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

bool CDMDeviceRegistry::GetDeviceAttributes(const QString& deviceUdn, ZtStringMap* mapAttributes) {
  if (mapAttributes == nullptr) return false;
  Agent agent = Bind();
  // Unbound, the read failed: a caller must not take an untouched map for the device's.
  if (!agent) return false;
  try {
    Held<CDmdAttrPage> page(new CDmdAttrPage(), 0);
    const std::string udn = deviceUdn.toStdString();
    return ReadPages(
        agent, page.Raw(),
        [&](CZtObjListPageReq* pageReq, CDmdAttrPage* p) { agent->GetDeviceAttributesSync(udn, pageReq, p); },
        [&](CDmdAttr* attr) {
          mapAttributes->insert(QString::fromStdString(attr->GetName()),
                                QString::fromStdString(attr->GetValue()));
        });
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

bool CDMDeviceRegistry::SetDeviceServiceAttribute(const QString& deviceUdn, const QString& serviceId,
                                                  const QString& attributeName) {
  Agent agent = Bind();
  if (!agent) return false;
  try {
    agent->SetDeviceServiceAttributeAsync(deviceUdn.toStdString(), serviceId.toStdString(),
                                          attributeName.toStdString());
    return true;
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

bool CDMDeviceRegistry::SetDeviceServiceAttributeValue(const QString& deviceUdn, const QString& serviceId,
                                                       const QString& attributeName,
                                                       const QString& attributeValue) {
  Agent agent = Bind();
  if (!agent) return false;
  try {
    agent->SetDeviceServiceAttributeValueAsync(deviceUdn.toStdString(), serviceId.toStdString(),
                                               attributeName.toStdString(), attributeValue.toStdString());
    return true;
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

void CDMDeviceRegistry::DeleteDeviceServiceAttribute(const QString& deviceUdn, const QString& serviceId,
                                                     const QString& attributeName) {
  Agent agent = Bind();
  if (!agent) return;
  try {
    agent->DeleteDeviceServiceAttributeAsync(deviceUdn.toStdString(), serviceId.toStdString(),
                                             attributeName.toStdString());
  } catch (const CRkException& e) {
    Log(e);
  }
}

bool CDMDeviceRegistry::GetDeviceServiceAttributeValue(const QString& deviceUdn, const QString& serviceId,
                                                       const QString& attributeName,
                                                       std::string* attributeValue) {
  if (attributeValue == nullptr) return false;
  Agent agent = Bind();
  if (!agent) return false;
  try {
    agent->GetDeviceServiceAttributeValueSync(deviceUdn.toStdString(), serviceId.toStdString(),
                                              attributeName.toStdString(), attributeValue);
    return true;
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

bool CDMDeviceRegistry::GetDeviceServiceInfo(const QString& deviceUdn, ZtStringMap* mapServices) {
  if (mapServices == nullptr) return false;
  Agent agent = Bind();
  if (!agent) return false;
  try {
    Held<CDmdUpnpSvcInfoPage> page(new CDmdUpnpSvcInfoPage(), 0);
    const std::string udn = deviceUdn.toStdString();
    return ReadPages(
        agent, page.Raw(),
        [&](CZtObjListPageReq* pageReq, CDmdUpnpSvcInfoPage* p) {
          agent->GetDeviceServiceInfoSync(udn, 0, pageReq, p);
        },
        [&](CDmdUpnpSvcInfo* svc) {
          if (svc->GetState() == DM_DEVICE_REGISTRY_SERVICE::DM_US_ONLINE)
            mapServices->insert(QString::fromStdString(svc->GetType()), QString::fromStdString(svc->GetId()));
        });
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

bool CDMDeviceRegistry::SetSYSCfg(const QString& attributeName, const QString& attributeValue) {
  Agent agent = Bind();
  if (!agent) return false;
  try {
    agent->SysCfgSetSync(attributeName.toStdString(), attributeValue.toStdString());
    return true;
  } catch (const CRkException& e) {
    Log(e);
    return false;
  }
}

void CDMDeviceRegistry::GetSYSCfg(const QString& attributeName, std::string* attributeValue) {
  if (attributeValue == nullptr) return;
  Agent agent = Bind();
  if (!agent) return;
  try {
    int found = 0;
    agent->SysCfgGetSync(attributeName.toStdString(), attributeValue, &found);
  } catch (const CRkException& e) {
    Log(e);
  }
}

E_RESULT CDMDeviceRegistry::GetSysCfgAttrFilter(const QString& attribute, ZtStringMap* attributesMap) {
  if (attributesMap == nullptr) return -1;
  Agent agent = Bind();
  if (!agent) return -1;
  try {
    Held<CDmdQueryStr> name = Load<CDmdQueryStr>(kObjectIdQueryStr);
    name->SetValue(attribute.toStdString());
    name->SetIsRegExpr(1);
    // The filtered reply is a plain list of keys with a paging response, read as a page.
    Held<CDmdAttrPage> page(new CDmdAttrPage(), 0);
    const bool read = ReadPages(
        agent, page.Raw(),
        [&](CZtObjListPageReq* pageReq, CDmdAttrPage* p) {
          agent->SysCfgFilteredGetSync(name.Raw(), nullptr, pageReq, p);
        },
        [&](CDmdAttr* attr) {
          attributesMap->insert(QString::fromStdString(attr->GetName()),
                                QString::fromStdString(attr->GetValue()));
        });
    return read ? 1 : -1;
  } catch (const CRkException& e) {
    Log(e);
  }
  return -1;
}

void CDMDeviceRegistry::GetUnRegisteredDevices(ZtStringMap* mapDevices) {
  if (mapDevices == nullptr) return;
  Agent agent = Bind();
  if (!agent) return;
  try {
    Held<CDmdKeyPage> page(new CDmdKeyPage(), 0);
    const int accepted = kAcceptedNonSecure;
    ReadPages(
        agent, page.Raw(),
        [&](CZtObjListPageReq* pageReq, CDmdKeyPage* p) {
          agent->GetKeysSync(kKeyDeviceName, &accepted, pageReq, p);
        },
        [&](CDmdKey* key) {
          mapDevices->insert(QString::fromStdString(key->GetDeviceUdn()),
                             QString::fromStdString(key->GetDeviceName()));
        });
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMDeviceRegistry::SetKeyAcceptState(QMap<QString, bool>* mapDevices) {
  if (mapDevices == nullptr) return;
  try {
    Held<CDmdKeyList> keys(new CDmdKeyList(), 0);
    for (auto it = mapDevices->cbegin(); it != mapDevices->cend(); ++it) {
      CDmdKey* key = keys->Push(nullptr);
      key->SetAcceptedState(it.value() ? kAcceptedSecure : kAcceptedNonSecure);
      key->SetDeviceUdn(it.key().toStdString());
      key->SetFlags(kKeyDeviceUdn | kKeyAcceptedState, ~0U);
    }
    Agent agent = Bind();
    if (!agent) return;
    agent->SetKeysSync(*keys);
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMDeviceRegistry::GetKeyRegWinState(RK_UINT32* state) {
  if (state == nullptr) return;
  Agent agent = Bind();
  if (!agent) return;
  try {
    unsigned int read = *state;
    agent->GetKeyRegWinStateSync(&read);
    *state = read;
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMDeviceRegistry::SetKeyRegWinState(RK_UINT32 state) {
  Agent agent = Bind();
  if (!agent) return;
  try {
    agent->SetKeyRegWinStateSync(state);
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMDeviceRegistry::SetTimeSync(time_t gmtTimeSec, const std::string& rTzCoord) {
  Agent agent = Bind();
  if (!agent) return;
  try {
    agent->SetTimeSync(static_cast<long>(gmtTimeSec), rTzCoord);
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMDeviceRegistry::GetTimeZonesSync(ZtPtrList<CRkTimeZone>* ptrlistTimeZones) {
  if (ptrlistTimeZones == nullptr) return;
  Agent agent = Bind();
  if (!agent) return;
  try {
    Held<CRkTimeZonePage> page(new CRkTimeZonePage(), 0);
    const long now = static_cast<long>(time(nullptr));
    ReadPages(
        agent, page.Raw(),
        [&](CZtObjListPageReq* pageReq, CRkTimeZonePage* p) { agent->GetTimeZonesSync(now, pageReq, p); },
        [&](CRkTimeZone* zone) {
          zone->AddRef(1);
          ptrlistTimeZones->append(zone);
        });
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMDeviceRegistry::GetDstOffsetSync(std::string deviceUdn, RK_UINT32 queryTimeSec,
                                         RK_UINT32* pDstOffsetMin) {
  if (pDstOffsetMin == nullptr) return;
  Agent agent = Bind();
  if (!agent) return;
  try {
    unsigned int read = *pDstOffsetMin;
    agent->GetDstOffsetSync(deviceUdn, queryTimeSec, &read);
    *pDstOffsetMin = read;
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMDeviceRegistry::GetDstTransitionSync(std::string strStartTime, std::string strEndTime,
                                             QList<CRkDstTransition*>* pDSTList) {
  if (pDSTList == nullptr) return;
  {
    ZtRecursiveLocker lock(&m_drMutex);
    if (m_nDstTransitionSyncThrowCount > kDstThrowLimit) return;
  }
  // Only an agent an earlier operation bound: a transition query never binds.
  Agent agent = Bound();
  if (!agent) return;
  long startTime = 0;
  long endTime = 0;
  // A time that does not parse would ask for a range nobody meant: no query then.
  if (ZtFormatDateTime::UTCStringToTime(strStartTime, &startTime) == 0 ||
      ZtFormatDateTime::UTCStringToTime(strEndTime, &endTime) == 0)
    return;
  try {
    Held<CRkDstTransitionPage> page(new CRkDstTransitionPage(), 0);
    Held<CDmdTimeZoneId> zone = Load<CDmdTimeZoneId>(kObjectIdTimeZoneId);
    const auto duration = static_cast<unsigned int>(endTime - startTime);
    bool empty = false;
    ReadPages(
        agent, page.Raw(),
        [&](CZtObjListPageReq* pageReq, CRkDstTransitionPage* p) {
          agent->GetTimeZoneTransitionsSync(zone.Raw(), startTime, duration, pageReq, p);
          empty = p->Empty() != 0;
        },
        [&](CRkDstTransition* transition) {
          transition->AddRef(1);
          pDSTList->append(transition);
        });
    if (empty) {
      qDebug("Nothing found.");
      return;
    }
    ZtRecursiveLocker lock(&m_drMutex);
    m_nDstTransitionSyncThrowCount = 0;
  } catch (const CRkException& e) {
    Log(e);
    ZtRecursiveLocker lock(&m_drMutex);
    ++m_nDstTransitionSyncThrowCount;
  }
}

int CDMDeviceRegistry::DstTransitionSyncThrowCount() {
  ZtRecursiveLocker lock(&m_drMutex);
  return m_nDstTransitionSyncThrowCount;
}
