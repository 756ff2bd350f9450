// EventTree.cpp: the event tree: category folders, the device events in them by location, and the
// preselected event made current.
#include "ScriptEventPicker.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/ListViewPairHndlr.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>

#include <memory>

namespace {

// Fills the event tree with the events a script can be tied to. InitListView() adds two fixed
// diagnostic rows, then walks the store's online devices and sorts them into alarm, motion,
// analytics and virtual event folders, which are made when first needed. A row carries a UDN, an
// index and a motion flag; the row that matches the preselection goes to SelectCurAlarmItem(). The
// walk takes the online list's lock anew for each device.
constexpr const char* kAlarmIcon = "Packages/Resources/Alarms/alarm_16x16.png";

// Goes by the device type as the store classifies it, not by the C++ class of the object.
bool OfClass(const char* className, const COnlineDeviceObj* device) {
  return CDataStore::Instance()->IsDeviceObjClass(QString::fromLatin1(className), device->GetDeviceType());
}

// Whether the device offers the service the store names for `shortName`, with or without version.
bool Offers(const COnlineDeviceObj* device, const char* shortName) {
  QString type;
  // A service the store does not know counts as not offered.
  if (!CDataStore::Instance()->GetServiceInfo(QString::fromLatin1(shortName), &type, nullptr) ||
      type.isEmpty())
    return false;
  const QString bare = CUtility::RemoveTypeVersionNum(type);
  const ZtStringMap services = device->GetServices();
  for (auto it = services.cbegin(); it != services.cend(); ++it) {
    // Both sides lose their version for the second comparison, so a device with another version of
    // the same service passes too.
    if (it.key() == type || CUtility::RemoveTypeVersionNum(it.key()) == bare) return true;
  }
  return false;
}

// Every device passes: no kind of device is held back from the events a script may be tied to.
bool EventCheck(const COnlineDeviceObj* /*device*/) { return true; }

// The parent item owns the new row, so callers keep no ownership of the pointer they get.
CAlarmTreeItem* Row(QTreeWidgetItem* parent, const QString& name, const QString& uid, int index,
                    bool motion) {
  auto* row = new CAlarmTreeItem(parent, name, uid, index, motion);
  QPixmap pixmap;
  CUtility::GetCachedPixmapFullPath(QString::fromLatin1(kAlarmIcon), pixmap);
  row->setIcon(0, QIcon(pixmap));
  return row;
}

// The paired-list helper with one reference, or null; a plug-in of its name that is not the helper
// is given back.
IZtPlugin* Pairs() {
  // A caller that gets a non-null result owes it one Release(-1).
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePluginByName("ListViewPairHndlr", &plugin) != 1) return nullptr;
  if (plugin != nullptr && AsListViewPairHndlr(plugin) == nullptr) {
    plugin->Release(-1);
    return nullptr;
  }
  return plugin;
}

}  // namespace

CAlarmTreeItem::CAlarmTreeItem(QTreeWidgetItem* parent, QString strName, QString strUID, int nIndex,
                               bool bMotionFlag)
    : QTreeWidgetItem(parent, QStringList{strName}),
      m_strUID(strUID),
      m_nIndex(nIndex),
      m_bMotionFlag(bMotionFlag) {
  setData(0, Qt::DisplayRole, strName);
}

// Used by the tree when it sorts. Case is ignored, so "door" and "Door" rank as equal; an item
// outside a tree compares by column 0.
bool CAlarmTreeItem::operator<(const QTreeWidgetItem& other) const {
  const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
  return text(column).toLower() < other.text(column).toLower();
}

void CScriptEventPicker::InitListView(QString strAlarmUID, int nAlarmIndex, bool bMotionFlag) {
  if (m_pEventLV == nullptr) return;
  IZtPlugin* handler = Pairs();
  if (handler == nullptr) return;
  CListViewPairHndlr* pairs = AsListViewPairHndlr(handler);
  QTreeWidgetItem* diagnostic = pairs->InsertListViewFolder(m_pEventLV, CUtility::GetDiagnosticAlarmText());
  if (diagnostic != nullptr) {
    // The diagnostic rows belong to no device, so a fixed word stands in for the UDN. The index
    // and motion flag of the preselection play no part in their match.
    auto* offline = new CAlarmTreeItem(diagnostic, CUtility::GetDeviceOfflineText(),
                                       QStringLiteral("scriptDeviceOffline"), -1, false);
    if (strAlarmUID == offline->GetAlarmUID()) SelectCurAlarmItem(offline);
    auto* online = new CAlarmTreeItem(diagnostic, CUtility::GetDeviceOnlineText(),
                                      QStringLiteral("scriptDeviceOnline"), -1, false);
    if (strAlarmUID == online->GetAlarmUID()) SelectCurAlarmItem(online);
  }
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* mutex = store->GetOnlineListMutex();
  // Kept behind a pointer so that both its creation and its end can happen under the list's lock.
  std::unique_ptr<CDataStore::OnlineIterator> it;
  {
    ZtOnlineListLocker lock(mutex);
    it = std::make_unique<CDataStore::OnlineIterator>(store->m_onlineDeviceList);
  }
  QTreeWidgetItem* alarms = nullptr;
  QTreeWidgetItem* motion = nullptr;
  QTreeWidgetItem* analytics = nullptr;
  try {
    for (;;) {
      // Taken afresh on each turn, so other threads can reach the list between two devices. The
      // mutex is recursive, so a call made during the turn may lock it again on this thread.
      ZtOnlineListLocker lock(mutex);
      COnlineDeviceObj* device = it->current();
      if (device == nullptr) break;
      // Steps on before the device is handled, so that each `continue` below still moves forward.
      ++*it;
      if (device->GetState() == DS_DELETED) continue;
      if (CUtility::IsDeviceEventType(device)) {
        if (OfClass("COnlineAlarmDeviceObj", device)) {
          if (alarms == nullptr)
            alarms = pairs->InsertListViewFolder(m_pEventLV, CUtility::GetAlarmDeviceText());
          AddEventToListView(handler, m_pEventLV, alarms, device, strAlarmUID, false, bMotionFlag, false);
          // An alarm device gets this one row and is not tested for motion or analytics.
          continue;
        }
        // Motion and analytics are tested independently. A device that offers both gets two rows
        // with the same UDN, told apart only by the motion flag.
        if (Offers(device, "MotionDetection") && EventCheck(device)) {
          if (motion == nullptr)
            motion = pairs->InsertListViewFolder(m_pEventLV, CUtility::GetMotionAlarmsText());
          AddEventToListView(handler, m_pEventLV, motion, device, strAlarmUID, true, bMotionFlag, true);
        }
        if (Offers(device, "Quellmark") && EventCheck(device)) {
          if (analytics == nullptr)
            analytics = pairs->InsertListViewFolder(m_pEventLV, CUtility::GetAnalyticAlarmsText());
          AddEventToListView(handler, m_pEventLV, analytics, device, strAlarmUID, true, bMotionFlag, false);
        }
      } else if (OfClass("COnlineAlarmArrayDeviceObj", device)) {
        AddAlarmArraysByLocation(device, alarms, strAlarmUID, nAlarmIndex);
        // The array made the alarm-device folder when there was none.
        if (alarms == nullptr)
          alarms = pairs->InsertListViewFolder(m_pEventLV, CUtility::GetAlarmDeviceText());
      } else if (OfClass("COnlineVAADeviceObj", device)) {
        // No parent is passed, so the folder is made only once a name is there to put in it.
        AddVAAByLocation(device, nullptr, strAlarmUID, nAlarmIndex);
      }
    }
  } catch (const CRkException& e) {
    // An exception ends the walk, but the rows added so far stay and the clean-up below still
    // runs.
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // The iterator must end under the same lock it was made under.
  ZtOnlineListLocker lock(mutex);
  it.reset();
  handler->Release(-1);
}

void CScriptEventPicker::AddEventToListView(IZtPlugin* pListViewPairHndlr, QTreeWidget* pListView,
                                            QTreeWidgetItem* pParent, COnlineDeviceObj* pDevice,
                                            QString strAlarmUID, bool bCheckMotion, bool bSelectedMotionFlag,
                                            bool bMotionFlag) {
  CListViewPairHndlr* pairs = AsListViewPairHndlr(pListViewPairHndlr);
  QTreeWidgetItem* folder = pairs->CreateJustLocationFolders(pDevice, pListView, pParent);
  // A device for which no location folder results goes under the "unknown" folder of its category.
  if (folder == nullptr) folder = pairs->InsertListViewFolder(pParent, CUtility::GetUnknownText());
  if (folder == nullptr) return;
  CAlarmTreeItem* row = Row(folder, pDevice->GetName(), pDevice->GetUdn(), -1, bMotionFlag);
  // With the motion flag preselected, a device with both services matches in its motion row (true
  // equals true) but not in its analytics row. Plain alarm devices pass bCheckMotion as false and
  // match by UDN alone.
  if (pDevice->GetUdn() == strAlarmUID && (!bCheckMotion || bSelectedMotionFlag == bMotionFlag))
    SelectCurAlarmItem(row);
}

void CScriptEventPicker::AddAlarmArraysByLocation(COnlineDeviceObj* pDevice, QTreeWidgetItem* pParent,
                                                  QString strAlarmUID, int nAlarmIndex) {
  // Declared outside the try, so the release at the end also runs after an exception; null means
  // there is nothing to release.
  IZtPlugin* handler = nullptr;
  try {
    if (!pDevice->GetMembersLoaded()) pDevice->LoadAlarms(true);
    // The copied list shares ownership of the inputs, so they stay alive during the loop.
    const QList<std::shared_ptr<COnlineDeviceObj>> inputs = pDevice->GetAlarmObjects();
    handler = Pairs();
    if (handler == nullptr) return;
    CListViewPairHndlr* pairs = AsListViewPairHndlr(handler);
    // pParent is a copy, so the caller does not learn of a folder made here; InitListView()
    // therefore asks for it itself afterwards.
    if (pParent == nullptr) pParent = pairs->InsertListViewFolder(m_pEventLV, CUtility::GetAlarmDeviceText());
    for (int i = 0; i < inputs.size(); ++i) {
      const COnlineDeviceObj* alarm = inputs.at(i).get();
      QString name = alarm != nullptr ? alarm->GetName() : QString();
      if (name.isEmpty()) {
        const QString array = pDevice->GetName().isEmpty() ? pDevice->GetUdn() : pDevice->GetName();
        // The shown number starts at 1 while the index starts at 0: the unnamed input at index 0
        // is labelled with 1. The array's UDN stands in when the array has no name.
        name = CUtility::AddArrayNumberToStr(array, QString::number(i + 1));
      }
      // The input's own location comes first, then the array's, then the "unknown" text, so the
      // list is never empty when the folders are made.
      QStringList location = alarm != nullptr ? alarm->GetLocationList() : QStringList();
      if (location.isEmpty()) location = pDevice->GetLocationList();
      if (location.isEmpty()) location = QStringList{CUtility::GetUnknownText()};
      QTreeWidgetItem* folder = pairs->InitLocationFolders(m_pEventLV, location, pParent);
      if (folder == nullptr) continue;
      // The row carries the array's UDN, not the input's, so only the index tells the inputs of
      // one array apart.
      CAlarmTreeItem* row = Row(folder, name, pDevice->GetUdn(), i, false);
      if (pDevice->GetUdn() == strAlarmUID && nAlarmIndex == i) SelectCurAlarmItem(row);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (handler != nullptr) handler->Release(-1);
}

void CScriptEventPicker::AddVAAByLocation(COnlineDeviceObj* pDevice, QTreeWidgetItem* pParent,
                                          QString strAlarmUID, int nAlarmIndex) {
  if (pDevice == nullptr) return;
  IZtPlugin* handler = nullptr;
  try {
    // The names live on the virtual alarm array's own kind of object.
    const auto* vaa = dynamic_cast<const COnlineVAADeviceObj*>(pDevice);
    // An object of another kind gives an empty list, so it adds neither rows nor a folder.
    const QStringList names = vaa != nullptr ? vaa->GetNameList() : QStringList();
    handler = Pairs();
    if (handler == nullptr) return;
    CListViewPairHndlr* pairs = AsListViewPairHndlr(handler);
    for (int i = 0; i < names.size(); ++i) {
      // Empty names are skipped but keep their place: "A", "", "C" gives rows with indexes 0 and
      // 2, so a stored index still finds its entry.
      if (names.at(i).isEmpty()) continue;
      if (pParent == nullptr)
        pParent = pairs->InsertListViewFolder(m_pEventLV, CUtility::GetVirtualEventText());
      // Leaves the loop rather than the method, so that the helper is still released below.
      if (pParent == nullptr) break;
      CAlarmTreeItem* row = Row(pParent, names.at(i), pDevice->GetUdn(), i, false);
      if (pDevice->GetUdn() == strAlarmUID && nAlarmIndex == i) SelectCurAlarmItem(row);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (handler != nullptr) handler->Release(-1);
}
