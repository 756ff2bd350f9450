// GuiVirtualEvArbiter.cpp: virtual events kept as combined events on the installation's event
// arbiter: reading them all, adding, deleting and modifying one, and the operand of one alarm source.
#include "ControlPtPlugin.h"
#include "GuiVirtualEvAg.h"
#include "GuiVirtualEvShared.h"
#include "System/AlarmStates.h"
#include "System/CombinedEventCatalog.h"
#include "System/CombinedEventEntry.h"
#include "System/CombinedEventQuery.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/EventEntry.h"
#include "System/EventProperty.h"
#include "System/ICombinedEventConfigurationAgent.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrUUID.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"
#include "System/ZtUIBase.h"

#include <QDebug>
#include <QGuiApplication>

#include <string>

using virtualev::NewValue;
using virtualev::ServiceType;

namespace {

constexpr int kEventEntryId = 100;
constexpr int kCombinedEventEntryId = 150;
constexpr int kCombinedEventQueryId = 160;
constexpr int kCombinedEventCatalogId = 170;
constexpr int kEventPropertyId = 420;
constexpr int kAlarmStatesId = 990;
constexpr int kOkButton = 0x400;
constexpr const char* kSource = "GuiVirtualEvArbiter.cpp";

std::string Ascii(const QString& text) { return text.toLatin1().toStdString(); }

QString FreshUuid() {
  std::string uuid;
  ZentorrUUID::CreateUUID(uuid);
  return QString::fromStdString(uuid);
}

}  // namespace

// ---- the arbiter's combined-event service ---------------------------------------------------

CGuiVirtualEvAg::CArbiterExchange::~CArbiterExchange() {
  if (m_pService != nullptr) m_pService->Release(-1);
  m_pService = nullptr;
  m_pConfig = nullptr;
  if (m_pControlPoint != nullptr) m_pControlPoint->Release(-1);
  m_pControlPoint = nullptr;
}

bool CGuiVirtualEvAg::CArbiterExchange::Bind() {
  GenericPluginParams params(STR_CTRLPOINT_PLUGIN, nullptr);
  if (CFactory::Instance()->CreatePlugin(&params, &m_pControlPoint) != 1) m_pControlPoint = nullptr;
  ZentorrControlPoint* point = AsControlPoint(m_pControlPoint);
  if (point == nullptr) return false;
  DeviceAgent* device = point->GetDeviceAgent(kEventArbiterType, kArbiterSearchTime);
  if (device == nullptr) return false;
  // Any device may answer the type search: only the arbiter of the installation's own system
  // manager, as the device manager recorded it, takes the operator's virtual events.
  const QString udn = QString::fromStdString(device->GetDeviceUDN());
  QString recorded;
  {
    virtualev::DeviceManager dm;
    if (dm.Get() != nullptr) recorded = dm.Get()->GetEventArbiterUDN();
  }
  if (recorded.isEmpty() || udn != recorded) {
    device->Release(-1);
    CMsgLogger::Instance()->LogText(
        QStringLiteral("CGuiVirtualEvAg: event arbiter %1 is not the installation's (%2); refused")
            .arg(udn, recorded.isEmpty() ? QStringLiteral("none recorded") : recorded),
        1);
    const std::string named = Ascii(udn);
    RkThrow<virtualev::MSG_ERR_UNABLE_TO_CONNECT_1>(-11, kMsgGUIGen, __LINE__, kSource, named.c_str());
  }
  m_agent.ClearAgent();
  m_agent.SetDeviceAgentPtr(device);
  device->Release(-1);
  const QByteArray type = m_agent.GetCombinedEventCfgService().toLatin1();
  DeviceAgent* held = m_agent.GetDeviceAgentPtr();
  if (held == nullptr) return false;
  m_pService = held->GetServiceAgent(type.constData());
  if (m_pService == nullptr) return false;
  INTERFACE_ZT part = nullptr;
  if (m_pService->QueryInterface(ICombinedEventConfigurationAgent::Guid(), &part) < 0 || part == nullptr)
    return false;
  const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
  m_pService->SetUserID(user.constData());
  m_pConfig = static_cast<ICombinedEventConfigurationAgent*>(part);
  return true;
}

// ---- reading ---------------------------------------------------------------------------------

void CGuiVirtualEvAg::QueryEventArbiter(CVirtualEvItemList& list) {
  CArbiterExchange exchange(*this);
  try {
    if (!exchange.Bind()) return;
    CZtAutoRef<CombinedEventQuery> query(NewValue<CombinedEventQuery>(kCombinedEventQueryId), 0);
    if (query.Raw() == nullptr) return;
    for (;;) {
      CZtAutoRef<CombinedEventCatalog> catalog(NewValue<CombinedEventCatalog>(kCombinedEventCatalogId), 0);
      if (catalog.Raw() == nullptr) return;
      exchange.Service()->QueryCatalogSync(query.Raw(), catalog.Raw());
      GetCombinedEventEntry(catalog.Raw(), &list);
      const unsigned next = catalog->GetNextEntry();
      std::string queryId;
      catalog->GetQueryId(queryId, nullptr);
      if (queryId.empty()) return;
      query->SetNextEntry(next);
      query->SetQueryId(queryId);
      if (next == 0) return;
    }
  } catch (const CRkException& e) {
    LogException(e);
  }
}

void CGuiVirtualEvAg::GetCombinedEventEntry(CombinedEventCatalog* catalog, CVirtualEvItemList* list) {
  if (catalog == nullptr || list == nullptr) return;
  for (int i = 0; i < catalog->GetNumberOfEntries(); ++i) {
    CZtAutoRef<CombinedEventEntry> entry(catalog->GetEntry(i), 0);
    if (entry.Raw() == nullptr) continue;
    auto* item = new CVirtualEvItem(QString::fromUtf8(entry->GetFriendlyName().c_str()),
                                    QString::fromLatin1(entry->GetEventURI().c_str()), QString(), -1);
    for (int j = 0; j < entry->GetNumberOfEventEntries(); ++j) {
      CZtAutoRef<EventEntry> operand(entry->GetEventEntry(j), 0);
      if (operand.Raw() == nullptr) continue;
      std::string deviceUid;
      std::string serviceId;
      operand->GetEventURI(deviceUid, serviceId);
      const QString uid = QString::fromLatin1(deviceUid.c_str());
      QString name, location, pixmap, type;
      if (!GetDeviceInfo(uid, name, location, pixmap, type)) continue;
      const bool motion = QString::fromLatin1(serviceId.c_str()).toLower().contains(QLatin1String("motion"));
      item->AddAlarmEntry(new CAlarmEntry(uid, name, location, pixmap, type, -1, motion));
    }
    if (item->NumAlarmEntry() > 0) {
      list->append(item);
    } else {
      delete item;
    }
  }
}

// ---- writing ---------------------------------------------------------------------------------

void CGuiVirtualEvAg::ChooseService(CAlarmEntry* pAlarmEntry, QString& strServiceUID,
                                    QString& strServiceType) {
  strServiceUID.clear();
  strServiceType.clear();
  const QString alarmType = ServiceType("AlarmControl");
  const QString motionType = ServiceType("MotionDetection");
  const QString analyticsType = ServiceType("Quellmark");
  const QString uid = pAlarmEntry->GetUID();
  bool listed = false;
  ZtStringMap services;
  {
    ZtOnlineListLocker lock(CDataStore::Instance()->GetDeviceListMutex());
    const COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(uid);
    if (device != nullptr) {
      listed = true;
      services = device->GetServices();
    }
  }
  if (listed) {
    strServiceUID = services.value(alarmType);
    strServiceType = alarmType;
    if (!strServiceUID.isEmpty()) return;
    if (pAlarmEntry->IsCameraMotionService()) {
      strServiceUID = services.value(motionType);
      strServiceType = motionType;
    } else if (services.contains(analyticsType)) {
      strServiceUID = services.value(analyticsType);
      strServiceType = analyticsType;
    }
    return;
  }
  // Not online: the registry's record of the device's services; analytics is not tried there.
  virtualev::DeviceManager dm;
  if (dm.Get() == nullptr) return;
  dm.Get()->GetDeviceServices(uid, &services);
  strServiceUID = services.value(alarmType);
  strServiceType = alarmType;
  if (strServiceUID.isEmpty()) {
    strServiceUID = services.value(motionType);
    strServiceType = motionType;
  }
}

void CGuiVirtualEvAg::ReportMissingService() {
  if (m_strDMDeviceErrTr.isEmpty()) {
    IZtUIBase ui;
    m_strDMDeviceErrTr =
        ui.SlotGetResource(QStringLiteral("Labels"), QLatin1String(m_strDMDeviceErr), QStringLiteral("text"));
  }
  QGuiApplication::restoreOverrideCursor();
  ZtMessageBox::critical(nullptr, QStringLiteral("Ostrel"), m_strDMDeviceErrTr, kOkButton, 0, 0);
}

CombinedEventEntry* CGuiVirtualEvAg::BuildEntry(CVirtualEvItem* pItem, const QString& strEvUID) {
  CZtAutoRef<CombinedEventEntry> entry(NewValue<CombinedEventEntry>(kCombinedEventEntryId), 0);
  if (entry.Raw() == nullptr) return nullptr;
  entry->SetFriendlyName(pItem->GetVirtualEvName().toUtf8().constData());
  const qsizetype hash = strEvUID.indexOf(QLatin1Char('#'));
  if (!strEvUID.isEmpty() && hash >= 0) {
    entry->SetEventURI(Ascii(strEvUID));
    entry->SetUID(Ascii(strEvUID.mid(hash + 1)).c_str());
  }
  const int count = pItem->NumAlarmEntry();
  for (int i = 0; i < count - 1; ++i) entry->PushOpStack("AND");
  for (int i = 0; i < count; ++i) {
    CAlarmEntry* source = pItem->GetAlarmEntry(i);
    QString serviceId;
    QString serviceType;
    if (source != nullptr) ChooseService(source, serviceId, serviceType);
    if (source == nullptr || serviceId.isEmpty()) {
      ReportMissingService();
      return nullptr;
    }
    CZtAutoRef<EventEntry> operand(NewValue<EventEntry>(kEventEntryId), 0);
    if (operand.Raw() == nullptr) return nullptr;
    const std::string uuid = Ascii(FreshUuid());
    operand->SetUID(uuid.c_str());
    operand->SetEventURI(Ascii(source->GetUID()).c_str(), Ascii(serviceId).c_str());
    operand->AddProperty("alarmState", "1", "=");
    operand->SetEventType(Ascii(serviceType).c_str());
    entry->AddEventEntry(operand.Raw());
    entry->PushOpStack(uuid);
  }
  CombinedEventEntry* made = entry.Raw();
  made->AddRef(1);
  return made;
}

QString CGuiVirtualEvAg::SendEntry(ICombinedEventConfigurationAgent* config, CombinedEventEntry* entry) {
  return QString::fromStdString(config->AddEventEntrySync(entry));
}

bool CGuiVirtualEvAg::AddVirtualEvItem(CVirtualEvItem* pItem, QString strEvUID) {
  if (pItem == nullptr) return false;
  CArbiterExchange exchange(*this);
  try {
    if (!exchange.Bind()) return false;
    CZtAutoRef<CombinedEventEntry> entry(BuildEntry(pItem, strEvUID), 0);
    if (entry.Raw() == nullptr) return false;
    pItem->SetVirtualEvUID(SendEntry(exchange.Service(), entry.Raw()));
    return true;
  } catch (const CRkException& e) {
    LogException(e);
    return false;
  }
}

bool CGuiVirtualEvAg::DeleteVirtualEvItem(CVirtualEvItem* pItem) {
  if (pItem == nullptr) return false;
  CArbiterExchange exchange(*this);
  try {
    if (!exchange.Bind()) return false;
    exchange.Service()->DeleteEventEntrySync(Ascii(pItem->GetVirtualEvUID()));
    return true;
  } catch (const CRkException& e) {
    LogException(e);
    return false;
  }
}

bool CGuiVirtualEvAg::ModifyVirtualEvItem(CVirtualEvItem* pItem) {
  if (pItem == nullptr) return false;
  const QString remembered = pItem->GetVirtualEvUID();
  // The arbiter's present entry is kept, so that a failed re-add can put it back.
  CZtAutoRef<CombinedEventEntry> previous;
  {
    CArbiterExchange exchange(*this);
    try {
      if (!exchange.Bind()) return false;
      CZtAutoRef<CombinedEventQuery> query(NewValue<CombinedEventQuery>(kCombinedEventQueryId), 0);
      while (previous.Raw() == nullptr) {
        CZtAutoRef<CombinedEventCatalog> catalog(NewValue<CombinedEventCatalog>(kCombinedEventCatalogId), 0);
        exchange.Service()->QueryCatalogSync(query.Raw(), catalog.Raw());
        previous = catalog->GetEntry(Ascii(remembered));
        const unsigned next = catalog->GetNextEntry();
        std::string queryId;
        catalog->GetQueryId(queryId, nullptr);
        if (queryId.empty() || next == 0) break;
        query->SetNextEntry(next);
        query->SetQueryId(queryId);
      }
    } catch (const CRkException& e) {
      LogException(e);
      return false;
    }
  }
  if (!DeleteVirtualEvItem(pItem)) return false;
  if (AddVirtualEvItem(pItem, remembered)) return true;
  if (previous.Raw() == nullptr) return false;
  CArbiterExchange exchange(*this);
  try {
    if (exchange.Bind()) pItem->SetVirtualEvUID(SendEntry(exchange.Service(), previous.Raw()));
  } catch (const CRkException& e) {
    LogException(e);
  }
  return false;
}

// ---- one operand -------------------------------------------------------------------------------

bool CGuiVirtualEvAg::AddAlarmToOpStack(COnlineDeviceObj* pVAADevice, CAlarmEntry* pAlarmEntry,
                                        QString strServiceUID, QString strServiceType,
                                        CombinedEventEntry* pCombinedEventEntry) {
  if (strServiceUID.isEmpty() || pAlarmEntry == nullptr || pCombinedEventEntry == nullptr) return false;
  try {
    CZtAutoRef<EventEntry> operand(NewValue<EventEntry>(kEventEntryId), 0);
    const std::string uuid = Ascii(FreshUuid());
    operand->SetUID(uuid.c_str());
    operand->SetEventURI(Ascii(pAlarmEntry->GetUID()).c_str(), Ascii(strServiceUID).c_str());
    const int index = pAlarmEntry->GetIndex();
    if (index < 0) {
      operand->AddProperty("alarmState", "1", "=");
    } else {
      CZtAutoRef<AlarmStates> states(NewValue<AlarmStates>(kAlarmStatesId), 0);
      states->SetOffset(index);
      states->SetLength(1);
      states->SetState(index, AlarmStates::ACTIVE);
      states->SetChanged(index, 1);
      CZtAutoRef<EventProperty> property(NewValue<EventProperty>(kEventPropertyId), 0);
      property->SetName("alarmStates");
      property->SetComparator("0");
      property->SetValue(states.Raw());
      operand->AddProperty(property.Raw());
    }
    operand->SetEventType(Ascii(strServiceType).c_str());
    pCombinedEventEntry->AddEventEntry(operand.Raw());
    pCombinedEventEntry->PushOpStack(uuid);
    return true;
  } catch (const CRkException& e) {
    LogConfigFailure(e, "CGuiVirtualEvAg::AddAlarmToOpStack Failed", pVAADevice);
    return false;
  }
}
