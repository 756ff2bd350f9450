// DMLiteSubDevices.cpp: the local store keeps the embedded devices of a root device in step with it.
#include "DMAbstract.h"
#include "DMLite.h"

#include "DMCommon.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"

namespace {
using DMCommon::Log;

// The direct children of `parent` that have objects, in list order.
QList<COnlineDeviceObj*> Children(CDMLite* lite, COnlineDeviceObj* parent, CDataStore::OnlineIterator& it,
                                  QRecursiveMutex* pListMutex) {
  // UDNs are gathered first and objects looked up afterwards, so the list is complete before a
  // caller recurses. The recursion moves the same shared iterator, and a walk still in progress
  // here would lose its place.
  QStringList udns;
  lite->GetDeviceSubDeviceUdns(parent, &udns, it, pListMutex);
  QList<COnlineDeviceObj*> children;
  for (const QString& udn : udns) {
    COnlineDeviceObj* child = CDataStore::Instance()->FindOnlineDevice(udn, it, pListMutex);
    // A UDN that has no object in the online list is left out, so callers can use each entry
    // without a null check.
    if (child != nullptr) children.append(child);
  }
  return children;
}
}  // namespace

// Recursive: each call handles one level below `parentDeviceUdn`, then calls itself with the
// embedded device as the parent and that device's own element as the description to search. Known
// devices are refreshed, unknown ones are created if admitted.
void CDMLite::AddSubDevices(const QString& parentDeviceUdn, const QString& strParentVarnoDeviceUdn,
                            ZtStringMap& mapParentAttributes, QTime expirationTime, QDomElement elemDevice,
                            DEVICE_STATES nOnline, CDataStore::OnlineIterator& it,
                            QRecursiveMutex* pListMutex) {
  try {
    // These values come from the parent's map and overwrite the child's own further down. As the
    // child's map is then handed on as the next parent's, a grandchild ends up with the root's
    // model, manufacturer and serial number too. A key the parent lacks is passed on as an empty
    // text.
    const QString modelNo = mapParentAttributes.value(QStringLiteral("SYS_UpnpModelNumber"));
    const QString modelName = mapParentAttributes.value(QStringLiteral("SYS_UpnpModelName"));
    const QString modelDesc = mapParentAttributes.value(QStringLiteral("SYS_UpnpModelDesc"));
    const QString manufacturer = mapParentAttributes.value(QStringLiteral("SYS_UpnpManufacturer"));
    const QString serialNo = mapParentAttributes.value(QStringLiteral("SYS_UpnpSerialNumber"));
    const QString parentURLBase = mapParentAttributes.value(QStringLiteral("SYS_UpnpDevDescUrl"));

    QDomElement elemSubDevice;
    QString strParentDeviceUdn;
    GetDeviceElement(elemDevice, parentDeviceUdn, &elemSubDevice, &strParentDeviceUdn);
    QStringList deviceUdnList;
    GetDeviceSubDeviceUdns(elemSubDevice, &deviceUdnList);
    CDataStore* store = CDataStore::Instance();
    for (const QString& udn : deviceUdnList) {
      QDomElement elemSubDevice2;
      QString strParentDeviceUdn2 = parentDeviceUdn;
      GetSubDeviceElement(udn, elemSubDevice, &elemSubDevice2, &strParentDeviceUdn2);
      ZtStringMap mapServices;
      ZtStringMap mapAttributes;
      GetServicesFromDeviceDescription(elemSubDevice2, &mapServices);
      GetAttributesFromDeviceDescription(elemSubDevice2, &mapAttributes);
      // The lookup decides between the two branches below: an object already listed is updated in
      // place, and nothing is created twice for one UDN.
      COnlineDeviceObj* known = store->FindOnlineDevice(udn, it, pListMutex);
      if (mapAttributes.contains(QStringLiteral("deviceType"))) {
        // `take` removes the value under its description name while handing it over, so the map
        // holds the type under the SYS_ key only.
        mapAttributes.insert(QStringLiteral("SYS_UpnpDeviceType"),
                             mapAttributes.take(QStringLiteral("deviceType")));
      }
      mapAttributes.insert(QStringLiteral("SYS_UpnpDevDescUrl"), parentURLBase);
      mapAttributes.insert(QStringLiteral("SYS_UpnpModelNumber"), modelNo);
      mapAttributes.insert(QStringLiteral("SYS_UpnpModelName"), modelName);
      mapAttributes.insert(QStringLiteral("SYS_UpnpModelDesc"), modelDesc);
      mapAttributes.insert(QStringLiteral("SYS_UpnpManufacturer"), manufacturer);
      mapAttributes.insert(QStringLiteral("SYS_UpnpSerialNumber"), serialNo);
      // The device that is itself the Varno device gets no reference to itself; the others under
      // the root point to it.
      if (udn != strParentVarnoDeviceUdn)
        mapAttributes.insert(QStringLiteral("SYS_UpnpVarnoDeviceUdn"), strParentVarnoDeviceUdn);

      if (known != nullptr) {
        // Object, stored attribute and embedded devices are changed together, and only when the
        // base differs, which spares a save of the device list each time the root is heard again
        // with the same address.
        if (known->GetURLBase() != parentURLBase) {
          known->SetURLBase(parentURLBase);
          SetDeviceAttributeValue(udn, QStringLiteral("SYS_UpnpDevDescUrl"), parentURLBase);
          CDMAbstract::Instance()->UpdateDeviceSubDevicesURLBase(known, parentURLBase);
        }
        // The state must be read before it is set to ONLINE below, or this branch could not be
        // reached. Services are taken afresh only for a device coming back; one that stayed online
        // keeps the services it has.
        if (known->GetState() == OFFLINE) {
          known->ClearServices();
          known->SetServices(mapServices);
        }
        known->SetExpiration(expirationTime);
        // An embedded device heard again with its root is online, whatever the root's state.
        store->SetDeviceState(known, ONLINE);
      } else if (VideoDeviceCheck(mapAttributes)) {
        // Admission is asked for new devices only, because a camera or video device that passes is
        // counted against the limit. Asking again for a listed device would use up a second place.
        COnlineDeviceObj* made = CDMAbstract::Instance()->CreateOnlineDeviceObj(
            udn, parentDeviceUdn, strParentVarnoDeviceUdn, mapAttributes, mapServices, expirationTime,
            nOnline);
        if (made != nullptr) store->AddOnlineDevice(1, made);
      }
      // This runs for all three outcomes, whether the device was known, created or refused, so
      // devices embedded in a refused one are still considered on their own.
      AddSubDevices(udn, strParentVarnoDeviceUdn, mapAttributes, expirationTime, elemSubDevice2, nOnline, it,
                    pListMutex);
    }
  } catch (const CRkException& e) {
    // The exception ends the rest of this level only. A nested call catches its own, so a failure
    // deeper down does not stop the siblings handled here.
    Log(e);
  }
}

// Sets the state of everything below `pDevice`, parents before their children; the state of
// `pDevice` itself is left to the caller.
void CDMLite::SetDeviceSubDevicesState(COnlineDeviceObj* pDevice, CDataStore::OnlineIterator& it,
                                       QRecursiveMutex* pListMutex, DEVICE_STATES nState) {
  if (pDevice == nullptr) return;
  try {
    for (COnlineDeviceObj* child : Children(this, pDevice, it, pListMutex)) {
      CDataStore::Instance()->SetDeviceState(child, nState);
      SetDeviceSubDevicesState(child, it, pListMutex, nState);
    }
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMLite::UpdateDeviceSubDevicesURLBase(COnlineDeviceObj* pParentDevice, const QString& parentURLBase,
                                            CDataStore::OnlineIterator& it, QRecursiveMutex* pListMutex) {
  if (pParentDevice == nullptr) return;
  try {
    // The recursion sets each child's base a second time through this line, with the same value.
    // It matters for the device the first call was made with.
    pParentDevice->SetURLBase(parentURLBase);
    for (COnlineDeviceObj* child : Children(this, pParentDevice, it, pListMutex)) {
      child->SetURLBase(parentURLBase);
      // The attribute has to follow the object's base, as both hold the same address. It is
      // written for the descendants only; AddSubDevices writes it for the top device before it
      // starts this walk.
      SetDeviceAttributeValue(child->GetUdn(), QStringLiteral("SYS_UpnpDevDescUrl"), parentURLBase);
      UpdateDeviceSubDevicesURLBase(child, parentURLBase, it, pListMutex);
    }
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMLite::UpdateDeviceSubDevicesOnlineStatus(COnlineDeviceObj* pParentDevice,
                                                 CDataStore::OnlineIterator& it,
                                                 QRecursiveMutex* pListMutex) {
  if (pParentDevice == nullptr) return;
  try {
    for (COnlineDeviceObj* child : Children(this, pParentDevice, it, pListMutex)) {
      CDataStore::Instance()->SetDeviceState(child, ONLINE);
      UpdateDeviceSubDevicesOnlineStatus(child, it, pListMutex);
    }
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMLite::UpdateDeviceSubDevicesExpiration(COnlineDeviceObj* pParentDevice, const QTime& expirationTime,
                                               CDataStore::OnlineIterator& it, QRecursiveMutex* pListMutex) {
  if (pParentDevice == nullptr) return;
  try {
    for (COnlineDeviceObj* child : Children(this, pParentDevice, it, pListMutex)) {
      // Expirations only move forward; a child left as it was keeps its descendants as they were.
      if (expirationTime.msecsSinceStartOfDay() <= child->GetExpiration().msecsSinceStartOfDay()) continue;
      // With a new time of 10:05:00 (36300000 ms) a child at 10:00:00 (36000000 ms) is moved and
      // its children are visited; a child at 10:05:00 or later is passed over with its whole
      // branch.
      child->SetExpiration(expirationTime);
      UpdateDeviceSubDevicesExpiration(child, expirationTime, it, pListMutex);
    }
  } catch (const CRkException& e) {
    Log(e);
  }
}
