// AdminDevicesFilters.cpp: the filter box above the devices tab's tree: the three lists, the
// stored choice they restore, the summary line, and the admission test of every placed device.
#include "AdminDevicesTab.h"
#include "OnlineListWalk.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/ListViewPairHndlr.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <optional>

namespace {

CListViewPairHndlr* AsPairHandler(IZtPlugin* plugin) { return static_cast<CListViewPairHndlr*>(plugin); }

// Each connection made once, however often the set-up runs.
constexpr auto kOnce = static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::UniqueConnection);

bool IsCamera(COnlineDeviceObj* device) {
  return device->GetClassName() == QLatin1String("COnlineCameraDeviceObj") ||
         CDataStore::Instance()->IsDeviceOfClass(QStringLiteral("COnlineCameraDeviceObj"),
                                                 device->GetDeviceType());
}

QStringList CameraGroups(COnlineDeviceObj* device) {
  if (device == nullptr) return {};
  if (auto* camera = dynamic_cast<COnlineCameraDeviceObj*>(device)) return camera->GetCameraGroups();
  QStringList groups;
  for (QString group :
       device->GetAttribute(QStringLiteral("SYS_PERM_Group")).split(QLatin1Char('/'), Qt::SkipEmptyParts))
    groups.append(group.replace(QLatin1String("&slash;"), QLatin1String("/")));
  return groups;
}

// The location path the filters compare: the levels joined with "/", the unknown text for none.
QString LocationPath(const COnlineDeviceObj* device) {
  const QStringList levels = CAdminDevicesTab::DeviceLocation(device);
  return levels.isEmpty() ? CUtility::GetUnknownText() : levels.join(QLatin1Char('/'));
}

// A value row's path: its text and its folders' texts, outermost first.
QString ItemPath(QTreeWidgetItem* item) {
  QStringList parts;
  for (QTreeWidgetItem* p = item; p != nullptr; p = p->parent()) parts.prepend(p->text(0));
  return parts.join(QLatin1Char('/'));
}

void SetHeader(QTreeWidget* list, const QString& text) {
  if (list != nullptr && list->headerItem() != nullptr) list->headerItem()->setText(0, text);
}

void Clear(QTreeWidget* list) {
  if (list != nullptr) list->clear();
}

void Pick(QTreeWidget* list, QTreeWidgetItem* item) {
  item->setSelected(true);
  list->setCurrentItem(item);
}

}  // namespace

bool CAdminDevicesTab::CheckFilters(COnlineDeviceObj* pDevice, bool bOffline) {
  if (pDevice == nullptr) return true;
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  if (bOffline && !prefs->GetShowOfflineDevices() && pDevice->GetDeviceState() != ONLINE) return false;
  if (!CUtility::IsDVR1Type(pDevice)) return false;
  const QString first = prefs->GetAdminFilter1();
  const QString second = prefs->GetAdminFilter2();
  switch (m_nFilterType) {
    case ZT_FILTER_TYPE:
      if (pDevice->GetTypeName() != first) return false;
      return second.isEmpty() || LocationPath(pDevice) == second;
    case ZT_FILTER_LOCATION:
      if (LocationPath(pDevice) != first) return false;
      return second.isEmpty() || pDevice->GetTypeName() == second;
    case ZT_FILTER_CAMERA_GROUP:
      return IsCamera(pDevice) && CameraGroups(pDevice).contains(first);
    case ZT_FILTER_PHY_CONN:
      return pDevice->GetDeviceType() != m_strVarnoBaseType || LocationPath(pDevice) == first;
    default:
      return true;
  }
}

void CAdminDevicesTab::InitFilterCntrl() {
  if (m_pDevCfgDlg.isNull()) return;
  QWidget* page = m_pDevCfgDlg;
  auto child = [&](const char* name) { return SlotGetChildObject(page, QString::fromLatin1(name)); };
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  if (m_pMainFilterBox == nullptr) m_pMainFilterBox = qobject_cast<QGroupBox*>(child("mainFilterBox"));
  if (m_pFilterBox == nullptr) m_pFilterBox = qobject_cast<QGroupBox*>(child("filterBox"));
  if (m_pShowFilterBtn == nullptr) m_pShowFilterBtn = qobject_cast<QPushButton*>(child("showFiltersBtn"));
  if (m_pShowFilterBtn != nullptr)
    connect(m_pShowFilterBtn, SIGNAL(clicked()), this, SLOT(ShowFilterBox()), kOnce);
  const bool boxShown = prefs->GetAdminFilterBoxShown();
  if (m_pFilterBox != nullptr) m_pFilterBox->setVisible(boxShown);

  if (m_pFilterLV == nullptr) m_pFilterLV = qobject_cast<QTreeWidget*>(child("filterLV"));
  if (m_pFilterLV != nullptr) {
    SetHeader(m_pFilterLV, Text("FILTERS_FIRST"));
    m_pFilterLV->installEventFilter(this);
    m_pFilterLV->sortItems(0, Qt::AscendingOrder);
    connect(m_pFilterLV, SIGNAL(itemClicked(QTreeWidgetItem*, int)), this,
            SLOT(FilterChanged(QTreeWidgetItem*)), kOnce);
    connect(m_pFilterLV, SIGNAL(currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)), this,
            SLOT(FilterChanged(QTreeWidgetItem*)), kOnce);
  }
  if (m_pFilter2LV == nullptr) m_pFilter2LV = qobject_cast<QTreeWidget*>(child("filter2LV"));
  if (m_pFilter2List == nullptr) m_pFilter2List = qobject_cast<QTreeWidget*>(m_pFilter2LV);
  if (prefs->GetAdminFilter1().isEmpty()) prefs->SetAdminFilter1(Text("CAMERA_TYPE"));
  if (QTreeWidget* second = Filter2List()) {
    SetHeader(second, Text("FILTERS_SECOND"));
    second->installEventFilter(this);
    second->sortItems(0, Qt::AscendingOrder);
    connect(second, SIGNAL(itemClicked(QTreeWidgetItem*, int)), this, SLOT(Filter2Changed(QTreeWidgetItem*)),
            kOnce);
    connect(second, SIGNAL(currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)), this,
            SLOT(Filter2Changed(QTreeWidgetItem*)), kOnce);
  }

  if (m_pFilterTypeLV != nullptr) return;
  m_bFilterInit = true;
  m_nFilterType = prefs->GetAdminFilterType();
  m_pFilterTypeLV = qobject_cast<QTreeWidget*>(child("filtersTypesLV"));
  if (m_pFilterTypeLV != nullptr) {
    SetHeader(m_pFilterTypeLV, Text("FILTER_TYPES"));
    m_strFilterAllTr = Text("FILTER_ALL");
    m_strFilterTypeTr = Text("FILTER_TYPE");
    m_strFilterLocationTr = Text("FILTER_LOCATION");
    m_strFilterCGTr = Text("FILTER_CAMERAGROUP");
    m_strFilterNVRTr = Text("FILTER_NVR_ASSOC");
    m_strFilterPCTr = Text("FILTER_PHYSICAL");
    struct Row {
      const QString* text;
      int type;
    };
    QList<Row> rows{{&m_strFilterAllTr, ZT_FILTER_ALL},
                    {&m_strFilterTypeTr, ZT_FILTER_TYPE},
                    {&m_strFilterLocationTr, ZT_FILTER_LOCATION},
                    {&m_strFilterCGTr, ZT_FILTER_CAMERA_GROUP},
                    {&m_strFilterPCTr, ZT_FILTER_PHY_CONN}};
    if (CUtility::DMIsAvailable()) rows.append({&m_strFilterNVRTr, ZT_FILTER_NVR_ASSOC});
    QTreeWidgetItem* stored = nullptr;
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the list owns its rows
    for (const Row& row : rows) {
      // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the list owns its rows
      auto* item = new QTreeWidgetItem(m_pFilterTypeLV, QStringList{*row.text});
      if (row.type == m_nFilterType) stored = item;
    }
    if (stored != nullptr) {
      Pick(m_pFilterTypeLV, stored);
      MainFilterChanged(stored);
    }
  }
  if (m_pFilterLabel1 == nullptr) m_pFilterLabel1 = qobject_cast<QLabel*>(child("filterLabel1"));
  // The summary stands in for a hidden box from the start, not only after a toggle.
  if (m_pFilterBox != nullptr && !boxShown) {
    DisplaySelectedFilters();
  } else if (m_pFilterLabel1 != nullptr) {
    m_pFilterLabel1->hide();
  }
  m_bFilterInit = false;
  if (m_pFilterTypeLV == nullptr) return;
  if (m_pFilterTypeLV->currentItem() != nullptr)
    m_pFilterTypeLV->scrollToItem(m_pFilterTypeLV->currentItem());
  m_pFilterTypeLV->installEventFilter(this);
  m_pFilterTypeLV->sortItems(0, Qt::AscendingOrder);
  // The sort moved the rows: the stored choice is brought into view where it now is.
  if (m_pFilterTypeLV->currentItem() != nullptr)
    m_pFilterTypeLV->scrollToItem(m_pFilterTypeLV->currentItem());
  connect(m_pFilterTypeLV, SIGNAL(currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)), this,
          SLOT(MainFilterChanged(QTreeWidgetItem*)), kOnce);
}

void CAdminDevicesTab::ApplyFilter() {
  InitListView();
  OpenAreaListViewContextMenu(6);  // the open-area menu's expand-all
}

void CAdminDevicesTab::MainFilterChanged(QTreeWidgetItem* pItem) {
  if (pItem == nullptr) return;
  strSelection = pItem->text(0);
  QTreeWidget* second = Filter2List();
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  if (strSelection == m_strFilterAllTr || strSelection == m_strFilterNVRTr) {
    Clear(m_pFilterLV);
    Clear(second);
    SetHeader(m_pFilterLV, QString());
    SetHeader(second, QString());
    m_nTempFilterType = strSelection == m_strFilterAllTr ? ZT_FILTER_ALL : ZT_FILTER_NVR_ASSOC;
    if (m_bFilterInit) return;
    prefs->SetAdminFilterType(m_nTempFilterType);
    m_nFilterType = m_nTempFilterType;
    prefs->SetAdminFilter1(QString());
    prefs->SetAdminFilter2(QString());
    ApplyFilter();
  } else if (strSelection == m_strFilterTypeTr) {
    Clear(m_pFilterLV);
    Clear(second);
    SetHeader(m_pFilterLV, m_strFilterTypeTr);
    SetHeader(second, QString());
    m_nTempFilterType = ZT_FILTER_TYPE;
    AddDeviceTypeItem(m_pFilterLV);
  } else if (strSelection == m_strFilterLocationTr || strSelection == m_strFilterCGTr ||
             strSelection == m_strFilterPCTr) {
    Clear(m_pFilterLV);
    Clear(second);
    SetHeader(second, QString());
    const bool groups = strSelection == m_strFilterCGTr;
    SetHeader(m_pFilterLV, groups ? m_strFilterCGTr : m_strFilterLocationTr);
    m_nTempFilterType = groups                                  ? ZT_FILTER_CAMERA_GROUP
                        : strSelection == m_strFilterLocationTr ? ZT_FILTER_LOCATION
                                                                : ZT_FILTER_PHY_CONN;
    AddLocOrCamGrpItem(m_pFilterLV, static_cast<ZT_ADMIN_FILTER_TYPES>(m_nTempFilterType));
  }
}

void CAdminDevicesTab::FilterChanged(QTreeWidgetItem* pItem) {
  if (pItem == nullptr || pItem->treeWidget() == nullptr || !pItem->isSelected()) return;
  QTreeWidget* second = Filter2List();
  strFilter.clear();
  if (!m_bFilterInit && second != nullptr) second->clearSelection();
  if (m_nTempFilterType == ZT_FILTER_LOCATION || m_nTempFilterType == ZT_FILTER_NVR_ASSOC ||
      m_nTempFilterType == ZT_FILTER_PHY_CONN) {
    strFilter = ItemPath(pItem);
    if (m_nTempFilterType == ZT_FILTER_LOCATION && second != nullptr && second->topLevelItemCount() == 0) {
      SetHeader(second, m_strFilterTypeTr);
      AddDeviceTypeItem(second);
    }
  } else {
    strFilter = pItem->text(0);
    if (m_nTempFilterType == ZT_FILTER_TYPE && second != nullptr && second->topLevelItemCount() == 0) {
      SetHeader(second, m_strFilterLocationTr);
      AddLocOrCamGrpItem(second, ZT_FILTER_LOCATION);
    }
  }
  if (m_bFilterInit) return;
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  // The same value again changes nothing, unless it comes with another filter type: the default
  // first value would otherwise keep the type filter from ever being chosen for cameras.
  if (strFilter == prefs->GetAdminFilter1() && m_nTempFilterType == m_nFilterType) return;
  prefs->SetAdminFilterType(m_nTempFilterType);
  m_nFilterType = m_nTempFilterType;
  prefs->SetAdminFilter1(strFilter);
  prefs->SetAdminFilter2(QString());
  ApplyFilter();
}

void CAdminDevicesTab::Filter2Changed(QTreeWidgetItem* pItem) {
  if (pItem == nullptr || pItem->treeWidget() == nullptr || !pItem->isSelected()) return;
  strFilter2 = m_nTempFilterType == ZT_FILTER_LOCATION ? pItem->text(0) : ItemPath(pItem);
  if (m_bFilterInit) return;
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  if (strFilter2 == prefs->GetAdminFilter2()) return;
  prefs->SetAdminFilter2(strFilter2);
  ApplyFilter();
}

void CAdminDevicesTab::MainFilterMouseclick(int /*button*/, QTreeWidgetItem* pItem, const QPoint& /*pos*/,
                                            int /*column*/) {
  MainFilterChanged(pItem);
}

void CAdminDevicesTab::FilterMouseclick(int /*button*/, QTreeWidgetItem* pItem, const QPoint& /*pos*/,
                                        int /*column*/) {
  FilterChanged(pItem);
}

void CAdminDevicesTab::Filter2Mouseclick(int /*button*/, QTreeWidgetItem* pItem, const QPoint& /*pos*/,
                                         int /*column*/) {
  Filter2Changed(pItem);
}

void CAdminDevicesTab::AddDeviceTypeItem(QTreeWidget* pList) {
  if (pList == nullptr) return;
  CDataStore* store = CDataStore::Instance();
  CPreferences* prefs = store->GetPreferences();
  const QString first = prefs->GetAdminFilter1();
  const QString second = prefs->GetAdminFilter2();
  // The replay picks the stored first value in the first list and the second value in the second.
  const bool replayFirst = m_bFilterInit && pList == m_pFilterLV;
  QStringList names;
  for (int kind = ZT_CAMERA_TYPE; kind <= ZT_UNIVERSAL_DEVICE_TYPE; ++kind)
    for (const QString& name : store->GetTypeNamesOfKind(static_cast<ZT_DEVICE_TYPES>(kind)))
      if (!name.isEmpty() && !names.contains(name)) names.append(name);
  for (const QString& name : names) {
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the list owns its rows
    auto* item = new QTreeWidgetItem(pList, QStringList{name});
    if (replayFirst) {
      if (name == first) {
        Pick(pList, item);
        FilterChanged(item);
      }
    } else if (name == second) {
      Pick(pList, item);
    }
  }
  pList->sortItems(0, Qt::AscendingOrder);
  if (pList->currentItem() != nullptr) pList->scrollToItem(pList->currentItem());
}

void CAdminDevicesTab::AddLocOrCamGrpItem(QTreeWidget* pList, ZT_ADMIN_FILTER_TYPES type) {
  if (pList == nullptr) return;
  try {
    CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("ListViewPairHndlr"), 0);
    if (plugin.IsEmpty() != 0) {
      LogMissingPlugin("ListViewPairHndlr");
      return;
    }
    CListViewPairHndlr* pairs = AsPairHandler(&*plugin);
    CDataStore* store = CDataStore::Instance();
    CPreferences* prefs = store->GetPreferences();
    const QString first = prefs->GetAdminFilter1();
    const QString second = prefs->GetAdminFilter2();
    const bool replayFirst = m_bFilterInit && pList == m_pFilterLV;
    // The devices are taken under the list mutex, one step at a time; the folders are made after
    // the walk, as a replayed choice fills the other list and walks the list again.
    QList<COnlineDeviceObj*> devices;
    WalkOnlineDevices([&](COnlineDeviceObj* device) {
      if (device->GetDeviceState() != DS_DELETED) devices.append(device);
      return true;
    });
    for (COnlineDeviceObj* device : devices) {
      if (type == ZT_FILTER_LOCATION || type == ZT_FILTER_NVR_ASSOC || type == ZT_FILTER_PHY_CONN) {
        QTreeWidgetItem* folder = pairs->CreateJustLocationFolders(device, pList, nullptr);
        if (folder == nullptr || !m_bFilterInit) continue;
        const QString path = LocationPath(device);
        if (replayFirst && path == first) {
          Pick(pList, folder);
          FilterChanged(folder);
        } else if (!replayFirst && path == second) {
          Pick(pList, folder);
        }
      } else if (type == ZT_FILTER_CAMERA_GROUP && IsCamera(device)) {
        for (const QString& group : CameraGroups(device)) {
          QTreeWidgetItem* folder = pairs->InsertListViewFolder(pList, group);
          if (folder != nullptr && replayFirst && group == first && pList->currentItem() != folder) {
            Pick(pList, folder);
            FilterChanged(folder);
          }
        }
      }
    }
    if (pList->currentItem() != nullptr) pList->scrollToItem(pList->currentItem());
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CAdminDevicesTab::DisplaySelectedFilters() {
  if (m_pFilterLabel1 == nullptr) return;
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  QString first = prefs->GetAdminFilter1();
  QString second = prefs->GetAdminFilter2();
  const bool valued = m_nFilterType == ZT_FILTER_TYPE || m_nFilterType == ZT_FILTER_LOCATION ||
                      m_nFilterType == ZT_FILTER_CAMERA_GROUP || m_nFilterType == ZT_FILTER_PHY_CONN;
  if (!valued) {
    // A filter that admits every device lists every kind: the stored values (the camera kind the
    // set-up puts there) are not what the tree shows, the filter's own name is.
    first = m_nFilterType == ZT_FILTER_NVR_ASSOC ? m_strFilterNVRTr : m_strFilterAllTr;
    second.clear();
  }
  QString text = valued ? QStringLiteral("DeviceType: ") + first : first;
  if (first.isEmpty()) {
    m_pFilterLabel1->hide();
  } else {
    m_pFilterLabel1->setText(text);
    m_pFilterLabel1->show();
  }
  if (!second.isEmpty()) text += QStringLiteral("  !  ") + second;
  m_pFilterLabel1->setText(text);
}

void CAdminDevicesTab::ShowFilterBox() {
  if (m_pFilterBox == nullptr) return;
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  if (m_pFilterBox->isHidden()) {
    prefs->SetAdminFilterBoxShown(true);
    m_pFilterBox->show();
    if (m_pFilterLabel1 != nullptr) m_pFilterLabel1->hide();
  } else {
    prefs->SetAdminFilterBoxShown(false);
    m_pFilterBox->hide();
    DisplaySelectedFilters();
  }
}
