// TreeTab.cpp: the camera tree tab: building its dialog, filling and keeping its tree, choosing,
// showing and hiding, and its two filters.
#include "TreeTab.h"

#include "DeviceTreeView.h"
#include "TreeViewWidget.h"

#include "System/ConsolePlugins.h"
#include "System/DUICamListViewPlugin.h"
#include "System/DUIInformationBar.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/MainWindow.h"
#include "System/GuiInputEvents.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/OstrelDevice.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QTreeWidget>

// Loads the camera search dialog, puts a tree of devices in it and keeps that tree in step with
// the data store. Device notices do not touch rows directly: they are posted to the tab as events,
// and customEvent looks the device up again and updates, adds or removes its rows through the
// "TreeViewWidget" plug-in. m_nTreeSorted records how the tree was last filled and decides which
// plug-in calls keep it current. CreateTreeTab must come first; without its dialog or tree,
// filling, choosing and showing do nothing. The two event filters turn console keys, jog and
// shuttle into button clicks and focus moves.
const char* const CTreeTab::m_strTreeTabName = "treeTab";
const char* const CTreeTab::m_strDUICamListUI = "fDUI_CameraSearchDlg.ui";

namespace {

const char* const kAppIcon = "Packages/Resources/AppIcon.png";
const char* const kTranslations = "dui_camlist";
const char* const kCameraClass = "COnlineCameraDeviceObj";

QString Latin(const char* text) { return QString::fromLatin1(text); }

// A plug-in got by name for one step; empty when the factory has none or throws.
template <class T>
CZtAutoRef<T> ByName(const char* name) {
  // The reference stays empty on failure, so callers test IsEmpty() before use. The cast to T is
  // unchecked: the name and the type must be paired correctly at the call, because a wrong pair
  // compiles without complaint.
  CZtAutoRef<T> ref;
  try {
    IZtPlugin* p = nullptr;
    if (CFactory::Instance()->CreatePluginByName(name, &p) == 1 && p != nullptr) ref = static_cast<T*>(p);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return ref;
}

CZtAutoRef<IZtTreeViewWidget> TreeWidget() { return ByName<IZtTreeViewWidget>("TreeViewWidget"); }

// The class of the store's camera objects: by location and by type only devices of exactly that
// class are filed (a class derived from it passes the camera test, not this one).
QString CameraClassName() { return Latin(kCameraClass); }

// The event queue takes ownership of the new key event. Since it is posted and not sent, the key
// arrives after the current handler has returned, and passes through the event filters of `to`
// like a real key press.
void PostKey(QObject* to, int key) {
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1));
}

// Searches the whole subtree below the root, but not the root itself. A null root or an unknown
// name gives null, so callers can use it before the dialog is loaded.
QWidget* Descendant(QObject* root, const char* name) {
  return root != nullptr ? root->findChild<QWidget*>(Latin(name)) : nullptr;
}

// The device a row holds; null for a folder or a plain row.
COnlineDeviceObj* RowDevice(QTreeWidgetItem* item) {
  IZtTreeRow* row = AsTreeRow(item);
  return row != nullptr ? row->GetDevice() : nullptr;
}

}  // namespace

CTreeTab::CTreeTab() : m_animator(nullptr, nullptr) {}

CTreeTab::~CTreeTab() {
  // The button filter holds a reference to m_widgetMap, so it is deleted here, in the body, before
  // the members are destroyed. Deleting a filter also takes it off the objects it watches.
  delete m_dialogFilter.data();
  delete m_buttonFilter.data();
  delete m_pCameraList;
  m_pCameraList = nullptr;
  delete m_strLocationString;
}

void CTreeTab::CreateTreeTab(QWidget* /*mainWidget*/) {
  // This lock is still held when FillTree takes the same mutex further down the call chain, so the
  // mutex has to be recursive. A plain one would deadlock on the first fill.
  QMutexLocker lock(&m_ListViewMutex);
  try {
    auto* dialog =
        qobject_cast<QDialog*>(SlotLoadDialog(Latin(m_strDUICamListUI), nullptr, Latin(m_strTreeTabName),
                                              Latin(kTranslations), QString(), QString()));
    // If the form does not load, m_pCamListDlg and the tree stay unset, and the other methods test
    // for that.
    if (dialog == nullptr) return;
    m_pCamListDlg = dialog;
    m_animator.Dialog(dialog);
    CUtility::ReparentDlg(nullptr, dialog, Latin(kAppIcon), true);
    dialog->setModal(true);
    // This filter's parent is the dialog, so it can find the buttons by name. The null second
    // argument means it never moves focus from the last row to the OK button; that is left to the
    // tree's own filter.
    auto* dialogFilter = new CDUICamListEventFilter(dialog, nullptr);
    dialog->installEventFilter(dialogFilter);
    m_dialogFilter = dialogFilter;
    m_pListFrame = qobject_cast<QFrame*>(SlotGetChildObject(dialog, QStringLiteral("listViewFrame")));
    delete m_strLocationString;
    m_strLocationString = new QString();
    m_pLocationLabel = qobject_cast<QLabel*>(SlotGetChildObject(dialog, QStringLiteral("locationLabel")));
    if (m_pLocationLabel != nullptr) m_pLocationLabel->clear();
    if (m_pListFrame != nullptr) {
      auto* layout = new QHBoxLayout(m_pListFrame);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
      m_pCameraList = new QTreeWidget(m_pListFrame);
      m_pCameraList->setObjectName(QStringLiteral("camListTree"));
      // Qt 6 box layouts do not take their children by themselves.
      layout->addWidget(m_pCameraList);
      // The widget map gives the arrow keys their neighbours. The tree is entered at 1, 1 and the
      // buttons below it under 2, each with its own column.
      m_widgetMap.add(m_pCameraList, 1, 1, 1, 1);
      // The tree has its own filter, with the tree as parent and the dialog as second argument. It
      // needs the dialog to reach the OK button when Down is pressed on the last row.
      auto* treeFilter = new CDUICamListEventFilter(m_pCameraList, dialog);
      m_pCameraList->installEventFilter(treeFilter);
      m_pCameraList->header()->hide();
      m_pCameraList->setColumnWidth(0, 480);
    }
    setOfflineButtonLabel();
    if (m_pCameraList != nullptr) {
      // Painting is off during the fill, so the tree is drawn once and not for each added row.
      m_pCameraList->setUpdatesEnabled(false);
      FillCurrentOrganisation();
      SetSortButtonLabel();
      m_pCameraList->setUpdatesEnabled(true);
    }
    auto* buttonFilter = new CCamListBtnEventFilter(dialog, m_widgetMap);
    m_buttonFilter = buttonFilter;
    const struct {
      const char* name;
      int column;
    } buttons[] = {{"buttonSort", 1}, {"buttonOffline", 0}, {"buttonOK", 2}, {"buttonCancel", 3}};
    // The column, not the table order, sets a button's place: offline 0, sort 1, OK 2, cancel 3. A
    // button missing from the form is skipped. The four share one slot, which tells them apart by
    // object name, so a name changed here must also change in handleButtonClick and in the key
    // filter.
    for (const auto& b : buttons) {
      auto* button = qobject_cast<QPushButton*>(Descendant(dialog, b.name));
      if (button == nullptr) continue;
      m_widgetMap.add(button, 2, b.column, 1, 1);
      button->installEventFilter(buttonFilter);
      connect(button, SIGNAL(clicked()), this, SLOT(handleButtonClick()));
    }
    LMXStyle::roundCorners(dialog);
    // The dialog starts at opacity 0 and is brought in later by m_animator in ShowDlg.
    LMXStyle::setWidgetOpacity(dialog, 0);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// m_bSortByLocation, not m_nTreeSorted, chooses the refill. A tree filled by service or by type
// through the public calls therefore goes back to location or camera group when this runs.
void CTreeTab::FillCurrentOrganisation() {
  if (m_bSortByLocation) {
    AddTreeItemsByLocation(true);
  } else {
    AddTreeItemsByCameraGroup(true);
  }
}

void CTreeTab::AddTreeItemsByLocation(bool bClear) { FillTree(Fill::Location, bClear); }
void CTreeTab::AddTreeItemsByCameraGroup(bool bClear) { FillTree(Fill::CameraGroup, bClear); }
void CTreeTab::AddTreeItemsByService(bool bClear) { FillTree(Fill::Service, bClear); }
void CTreeTab::AddTreeItemsByType(bool bClear) { FillTree(Fill::Type, bClear); }

// Common body of the four public fills. With bClear false, the rows already present stay and the
// devices are added to them. The location text is emptied along with the rows because it belongs
// to the old contents.
void CTreeTab::FillTree(Fill how, bool bClear) {
  if (m_pCameraList == nullptr) return;
  QMutexLocker lock(&m_ListViewMutex);
  try {
    if (bClear) {
      if (m_strLocationString != nullptr && m_pLocationLabel != nullptr) {
        m_strLocationString->clear();
        m_pLocationLabel->clear();
      }
      m_pCameraList->clear();
      // The row updates still queued name rows that are gone; a new row may take such a row's
      // address, and the update would land on it.
      QCoreApplication::removePostedEvents(this, ZtGuiEvent::kUpdateListViewPixmap);
    }
    const bool camerasOnly = how == Fill::Location || how == Fill::Type;
    const QString cameraClass = camerasOnly ? CameraClassName() : QString();
    CZtAutoRef<IZtTreeViewWidget> widget = TreeWidget();
    if (widget.IsEmpty() != 0) return;
    // For the service order the plug-in is called once for the tree before the walk, and the
    // devices are then inserted one by one. customEvent keeps the same order when it adds a single
    // device.
    if (how == Fill::Service) widget->AddDeviceByService(m_pCameraList, false);
    CDataStore* store = CDataStore::Instance();
    // The list mutex is held for the whole walk, because the loop works with bare device pointers
    // from the store. It is taken after m_ListViewMutex; taking the two in the opposite order
    // elsewhere could deadlock.
    ZtOnlineListLocker listLock(store->GetDeviceListMutex());
    for (int i = 0; i < store->m_onlineDeviceList.count(); ++i) {
      COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
      if (device == nullptr) continue;
      // A disabled camera is left out whatever the offline setting. A camera that is enabled but
      // not ONLINE is left out while m_bShowOfflineDevices is 0 and filed when it is 1. Devices
      // that fail the camera test are not filtered here.
      if (devicetree::IsCamera(device) &&
          (devicetree::IsDisabled(device) || (device->GetState() != ONLINE && m_bShowOfflineDevices == 0)))
        continue;
      switch (how) {
        case Fill::Location:
          if (device->GetClassName() == cameraClass)
            widget->AddDeviceByLocation(m_pCameraList, device, false);
          break;
        case Fill::CameraGroup:
          widget->AddDeviceByCameraGroup(m_pCameraList, device, false, false);
          break;
        case Fill::Service:
          widget->InsertListViewItemsByService(m_pCameraList, device);
          break;
        case Fill::Type:
          if (device->GetClassName() == cameraClass) widget->AddDeviceByType(m_pCameraList, device, false);
          break;
      }
    }
    // Stored as a number from 1 to 4, which the update code reads as location, camera group,
    // service and type. The order of the Fill values must match those switches.
    m_nTreeSorted = static_cast<int>(how) + 1;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Posts only the UDN, so no device pointer waits in the queue. The tree is changed later, when the
// tab's own thread handles the event, which also lets a caller hold the device list mutex.
void CTreeTab::DeviceOnline(COnlineDeviceObj* device) {
  if (device == nullptr) return;
  QCoreApplication::postEvent(this, new CDeviceOnline(device->GetUdn()));
}

void CTreeTab::DeviceOffline(COnlineDeviceObj* device, bool bDelete) {
  if (device == nullptr) return;
  // A deletion needs an event that carries the UDN and the "not added" flag, since the device may
  // have left the store by the time it is handled; its rows can then still be found by UDN. A
  // device that merely went offline stays in the store, and its rows are updated.
  if (bDelete) {
    QCoreApplication::postEvent(this, new CUpdateViewServices(device, device->GetUdn(), false));
  } else {
    QCoreApplication::postEvent(this, new CDeviceOffline(device->GetUdn(), QString()));
  }
}

void CTreeTab::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE /*state*/) {
  if (device == nullptr) return;
  if (device->GetState() == DS_DELETED) {
    DeviceOffline(device, true);
  } else {
    // An offline device takes this way too: the handler refreshes or refiles the row from the
    // device's present state, so the notice need not say what changed.
    DeviceOnline(device);
  }
}

void CTreeTab::DeviceListUpdated(ZT_DEVICE_TYPES nType) {
  if (nType != ZT_ALL_TYPES && nType != ZT_CAMERA_TYPE) return;
  try {
    CDataStore* store = CDataStore::Instance();
    QRecursiveMutex* mutex = store->GetDeviceListMutex();
    // The iterator runs over the live list, so it is created, read, advanced and reset with the
    // list mutex held. The mutex is released between steps, so that other threads can use the list
    // during a long walk.
    std::unique_ptr<CDataStore::OnlineIterator> it;
    {
      ZtOnlineListLocker lock(mutex);
      it = std::make_unique<CDataStore::OnlineIterator>(store->m_onlineDeviceList);
    }
    for (;;) {
      COnlineDeviceObj* device = nullptr;
      DEVICE_STATES state = OFFLINE;
      {
        ZtOnlineListLocker lock(mutex);
        device = it->current();
        if (device == nullptr) break;
        state = device->GetState();
        if (state == DS_DELETED) {
          // Deleted devices are posted for removal even when offline devices are hidden. With
          // m_bShowOfflineDevices at 0, a device that is neither deleted nor ONLINE gets no event
          // from this walk.
          DeviceOffline(device, true);
        } else if (state == ONLINE || m_bShowOfflineDevices != 0) {
          DeviceOnline(device);
        }
        ++(*it);
      }
    }
    ZtOnlineListLocker lock(mutex);
    it.reset();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

bool CTreeTab::IsEnabledDevice(COnlineDeviceObj* device) { return !devicetree::IsDisabledCamera(device); }

void CTreeTab::DeviceOnline_private(const QString& strUID) {
  COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(strUID);
  if (device == nullptr || m_pCameraList == nullptr) return;
  const bool enabled = IsEnabledDevice(device);
  try {
    CZtAutoRef<IZtTreeViewWidget> widget = TreeWidget();
    if (widget.IsEmpty() != 0) return;
    QMutexLocker lock(&m_ListViewMutex);
    // Starts as true so that a tree not yet filled, with m_nTreeSorted outside 1 to 4, does not
    // cause an add.
    bool found = true;
    switch (m_nTreeSorted) {
      case 1:
      case 2:
        found = RefileSorted(widget.Raw(), device, enabled);
        break;
      case 3:
      case 4:
        found = widget->UpdateListViewItems(this, m_pCameraList, device);
        break;
      default:
        break;
    }
    // No row was found where the device belongs, so an add is queued for customEvent. For example,
    // a camera new to the store in a tree sorted by location (1) gets false from RefileSorted, and
    // the queued event then files it.
    if (!found) QCoreApplication::postEvent(this, new CUpdateViewServices(device, strUID, true));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CTreeTab::DeviceOffline_private(const QString& strUID) {
  COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(strUID);
  if (device == nullptr || m_pCameraList == nullptr) return;
  const bool enabled = IsEnabledDevice(device);
  try {
    CZtAutoRef<IZtTreeViewWidget> widget = TreeWidget();
    if (widget.IsEmpty() != 0) return;
    QMutexLocker lock(&m_ListViewMutex);
    // Unlike the online case, the results are ignored: a device that went offline without having a
    // row does not get one.
    switch (m_nTreeSorted) {
      case 1:
      case 2:
        RefileSorted(widget.Raw(), device, enabled);
        break;
      default:
        widget->UpdateListViewItems(this, m_pCameraList, device);
        break;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Serves orders 1 and 2 only; any other order would be treated as camera group. True means there
// is nothing left to do. A disabled camera has its rows removed and returns true as well, which
// keeps DeviceOnline_private from queueing an add that would bring it back.
bool CTreeTab::RefileSorted(IZtTreeViewWidget* widget, COnlineDeviceObj* device, bool enabled) {
  const bool byLocation = m_nTreeSorted == 1;
  if (enabled) {
    return byLocation ? widget->UpdateListViewItemsByLocation(this, m_pCameraList, device)
                      : widget->UpdateListViewItemsByCameraGroup(this, m_pCameraList, device);
  }
  if (byLocation) {
    widget->RemoveListViewItemsByLocation(m_pCameraList, device);
  } else {
    widget->RemoveListViewItemsByCameraGroup(m_pCameraList, device);
  }
  return true;
}

// Compares addresses and does not read through `item`, so it may be called with a pointer to a row
// that has already been deleted.
bool CTreeTab::RowInTree(QTreeWidgetItem* item) const {
  if (item == nullptr || m_pCameraList == nullptr) return false;
  for (QTreeWidgetItemIterator it(m_pCameraList); *it != nullptr; ++it) {
    if (*it == item) return true;
  }
  return false;
}

// The caller must have checked m_pCameraList. Rows are matched by UDN, so this also works when the
// device is no longer in the store.
void CTreeTab::RemoveRowsByUdn(const QString& udn) {
  CZtAutoRef<IZtTreeViewWidget> widget = TreeWidget();
  if (widget.IsEmpty() != 0) return;
  // Runs from the end because deleting a top-level row moves the later ones down. If row 2 of 0 to
  // 4 goes, old row 3 becomes row 2, which has already been visited; counting upwards would skip
  // it.
  for (int i = m_pCameraList->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* top = m_pCameraList->topLevelItem(i);
    IZtTreeRow* row = AsTreeRow(top);
    if (row != nullptr && row->GetDevice() != nullptr && row->GetDevice()->GetUdn() == udn) {
      // Deleting the item takes it out of the tree. `top` is gone after this, so the loop must go
      // straight on and not pass it to the plug-in.
      delete top;
      continue;
    }
    bool selected = false;
    widget->RemoveListViewItemsByUID(top, udn, selected, true);
  }
}

// Receives the events that the notice methods post and changes the tree under m_ListViewMutex. The
// types are compared as integers because these are application event numbers, not QEvent
// constants.
void CTreeTab::customEvent(QEvent* e) {
  const int type = static_cast<int>(e->type());
  QMutexLocker lock(&m_ListViewMutex);
  try {
    const QString cameraClass = CameraClassName();
    if (type == ZtCamListEvent::kDeviceOnline) {
      DeviceOnline_private(static_cast<CDeviceStateEvent*>(e)->GetUDN());
    } else if (type == ZtDeviceEvent::kDeviceOffline) {
      DeviceOffline_private(static_cast<CDeviceOffline*>(e)->m_strUdn);
    } else if (type == ZtCamListEvent::kUpdateViewServices) {
      auto* update = static_cast<CUpdateViewServices*>(e);
      if (update->GetDevice() == nullptr || m_pCameraList == nullptr) return;
      // The pointer is used only while the store still lists it under its UDN; a device already
      // gone leaves its rows by UDN.
      COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(update->GetUDN());
      if (device != update->GetDevice()) {
        if (!update->IsAdded()) RemoveRowsByUdn(update->GetUDN());
        return;
      }
      CZtAutoRef<IZtTreeViewWidget> widget = TreeWidget();
      if (widget.IsEmpty() != 0) return;
      const bool isCameraClass = device->GetClassName() == cameraClass;
      const bool added = update->IsAdded();
      // An add follows an update that found no row where the device now belongs: its rows
      // elsewhere (a location or group it left) go first, and so does the row of an add queued
      // behind another notice of the same device.
      switch (m_nTreeSorted) {
        case 1:
          // By location and by type only devices of exactly the camera class have rows, as in
          // FillTree; others are dropped here so that updates and a full refill give the same
          // tree.
          if (!isCameraClass) break;
          if (added) {
            RemoveRowsByUdn(update->GetUDN());
            widget->AddDeviceByLocation(m_pCameraList, device, false);
          } else {
            widget->RemoveListViewItemsByLocation(m_pCameraList, device);
          }
          break;
        case 2:
          if (added) {
            RemoveRowsByUdn(update->GetUDN());
            widget->AddDeviceByCameraGroup(m_pCameraList, device, false, false);
          } else {
            widget->RemoveListViewItemsByCameraGroup(m_pCameraList, device);
          }
          break;
        case 3:
          if (added) {
            widget->AddDeviceByService(m_pCameraList, false);
            widget->InsertListViewItemsByService(m_pCameraList, device);
          } else {
            widget->RemoveListViewItems(m_pCameraList, device->GetUdn());
          }
          break;
        case 4:
          if (!isCameraClass) break;
          if (added) {
            widget->AddDeviceByType(m_pCameraList, device, false);
          } else {
            widget->RemoveListViewItems(m_pCameraList, device->GetUdn());
          }
          break;
        default:
          break;
      }
    } else if (type == ZtGuiEvent::kUpdateListViewPixmap) {
      auto* update = static_cast<CUpdateListViewPixmap*>(e);
      QTreeWidgetItem* row = update->GetListViewItem();
      // The row may have been removed since the event was posted, and a new row made at its
      // address (a folder, or another device's row). The store's device of the UDN is compared by
      // pointer: the row's own device may be gone from the store and must not be read.
      if (!RowInTree(row)) return;
      COnlineDeviceObj* device = RowDevice(row);
      if (device == nullptr || CDataStore::Instance()->FindOnlineDevice(update->GetUdn()) != device) return;
      row->setIcon(0, QIcon(update->GetPixmap()));
      row->setText(0, update->GetText());
    }
  } catch (const CRkException& ex) {
    CMsgLogger::Instance()->LogException(ex, 1);
  }
}

// Returns whether the plug-in finds a row for the device. A missing tree, device or plug-in and an
// exception all give false.
bool CTreeTab::SelectDevice(COnlineDeviceObj* pDevice) {
  if (m_pCameraList == nullptr || pDevice == nullptr) return false;
  try {
    CZtAutoRef<IZtTreeViewWidget> widget = TreeWidget();
    if (widget.IsEmpty() != 0) return false;
    QMutexLocker lock(&m_ListViewMutex);
    return widget->FindTreeItem(m_pCameraList, pDevice) != nullptr;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// Gives out the tree only while it holds the camera group order; in the other orders the caller
// gets null and must test for it.
QTreeWidget* CTreeTab::TreeTabSortedByCamGrp() { return m_nTreeSorted == 2 ? m_pCameraList : nullptr; }

namespace {
void AddIfOnline(COnlineDeviceObj* device, ZtPtrList<CUIDevice>* deviceList) {
  // The wrapper is allocated here and handed to the list, and the code that owns the list deletes
  // it, as triggerClicked does.
  if (device != nullptr && device->GetState() == ONLINE) deviceList->append(new CUIDevice(device));
}
}  // namespace

// Collects the online devices from pItem and the items that follow it. A row with children is
// entered and not added itself. pTreeItem is a leaf to leave out; null leaves out none.
void CTreeTab::RecurseFolderInListView(QTreeWidgetItem* pTreeItem, QTreeWidgetItem* pItem,
                                       ZtPtrList<CUIDevice>* deviceList) {
  for (QTreeWidgetItem* item = pItem; item != nullptr; item = CUtility::GetNextItem(item)) {
    if (item->childCount() > 0) {
      RecurseFolderInListView(pTreeItem, item->child(0), deviceList);
    } else if (item != pTreeItem) {
      AddIfOnline(RowDevice(item), deviceList);
    }
  }
}

void CTreeTab::RecurseDevicesInListView(QTreeWidgetItem* pTreeItem, QTreeWidgetItem* pItem,
                                        ZtPtrList<CUIDevice>* deviceList) {
  for (QTreeWidgetItem* item = pItem; item != nullptr; item = CUtility::GetNextItem(item)) {
    // An unselected row with children is entered by this same method. A selected one falls
    // through: if it holds a device, that device is added, otherwise its contents are collected as
    // a folder.
    if (item->childCount() > 0 && item->treeWidget() != nullptr && !item->isSelected()) {
      RecurseDevicesInListView(pTreeItem, item->child(0), deviceList);
      continue;
    }
    if (item == pTreeItem) continue;
    COnlineDeviceObj* device = RowDevice(item);
    if (device != nullptr) {
      AddIfOnline(device, deviceList);
    } else {
      // An empty folder is harmless here: child(0) gives null and the called loop ends at once.
      RecurseFolderInListView(pTreeItem, item->child(0), deviceList);
    }
  }
}

// A row without children starts its device if that is ONLINE, and the dialog closes either way. A
// folder starts its online devices together; if it has none, the method returns early and the
// dialog stays open for another choice.
void CTreeTab::triggerClicked(QTreeWidgetItem* pItem) {
  if (pItem == nullptr) return;
  if (pItem->childCount() == 0) {
    COnlineDeviceObj* device = RowDevice(pItem);
    if (device != nullptr && device->GetState() == ONLINE) {
      try {
        CZtAutoRef<IZtPlugin> plugin = ByName<IZtPlugin>("MainWindow");
        if (IDUIMainWindow* main = AsMainWindow(plugin.Raw()))
          main->StartStreaming(device, false, false, nullptr);
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    }
    HideDlg();
    return;
  }
  ZtPtrList<CUIDevice> list;
  RecurseDevicesInListView(nullptr, pItem->child(0), &list);
  if (list.isEmpty()) return;
  try {
    CZtAutoRef<IZtPlugin> plugin = ByName<IZtPlugin>("MainWindow");
    if (IDUIMainWindow* main = AsMainWindow(plugin.Raw()))
      main->StartStreaming(CDataStore::Instance()->GetCurrentMediaWidget(), &list);
  } catch (const CRkException&) {  // NOLINT(bugprone-empty-catch): a folder's hand-over drops it
  }
  // Reached after an exception too, so the wrappers are freed in both cases. They live only until
  // here, so StartStreaming must not keep pointers to the list or its entries.
  for (int i = 0; i < list.count(); ++i) delete list.at(i);
  list.clear();
  HideDlg();
}

// The caller must have checked m_pCameraList. It ends by switching painting back on, and the
// button handler relies on this after switching it off before a refill.
void CTreeTab::SortTree() {
  m_pCameraList->setUpdatesEnabled(false);
  m_pCameraList->sortItems(0, Qt::AscendingOrder);
  m_pCameraList->setUpdatesEnabled(true);
}

void CTreeTab::handleButtonClick() {
  QMutexLocker lock(&m_ListViewMutex);
  // The clicked button is known only through sender(), so a direct call of this slot finds no name
  // and does nothing.
  const QString name = sender() != nullptr ? sender()->objectName() : QString();
  if (name == QLatin1String("buttonOK")) {
    if (m_pCameraList != nullptr && m_pCameraList->currentItem() != nullptr)
      triggerClicked(m_pCameraList->currentItem());
  } else if (name == QLatin1String("buttonCancel")) {
    HideDlg();
  } else if (name == QLatin1String("buttonSort")) {
    if (m_pCameraList != nullptr) m_pCameraList->setUpdatesEnabled(false);
    ToggleSortMethod();
    if (m_pCameraList != nullptr) SortTree();
  } else if (name == QLatin1String("buttonOffline")) {
    toggleShowOffline();
    if (m_pCameraList != nullptr) {
      m_pCameraList->setUpdatesEnabled(false);
      FillCurrentOrganisation();
      SortTree();
    }
  }
}

// The flag changes after the fill and the label is set last, because the label is worked out from
// the new flag.
void CTreeTab::ToggleSortMethod() {
  if (m_bSortByLocation) {
    AddTreeItemsByCameraGroup(true);
    m_bSortByLocation = false;
  } else {
    AddTreeItemsByLocation(true);
    m_bSortByLocation = true;
  }
  SetSortButtonLabel();
}

void CTreeTab::SetSortButtonLabel() {
  auto* label = qobject_cast<QLabel*>(Descendant(m_pCamListDlg, "sortLabel"));
  if (label == nullptr) return;
  // The label names the order that a press would give, not the present one: sorted by location it
  // shows GROUP_TEXT, sorted by group LOCATION_TEXT.
  label->setText(
      SlotGetResource(QStringLiteral("Labels"),
                      m_bSortByLocation ? QStringLiteral("GROUP_TEXT") : QStringLiteral("LOCATION_TEXT"),
                      QStringLiteral("text")));
}

// Changes the setting and the label, not the rows. The caller must refill the tree afterwards, as
// the "buttonOffline" branch does.
void CTreeTab::toggleShowOffline() {
  m_bShowOfflineDevices = m_bShowOfflineDevices != 0 ? 0 : 1;
  setOfflineButtonLabel();
}

void CTreeTab::setOfflineButtonLabel() {
  auto* label = qobject_cast<QLabel*>(Descendant(m_pCamListDlg, "offlineLabel"));
  if (label == nullptr) return;
  // Like the sort label, this names what the next press does: HIDE_TEXT while offline devices are
  // shown, SHOW_TEXT while they are not.
  label->setText(
      SlotGetResource(QStringLiteral("Labels"),
                      m_bShowOfflineDevices != 0 ? QStringLiteral("HIDE_TEXT") : QStringLiteral("SHOW_TEXT"),
                      QStringLiteral("text")));
}

void CTreeTab::SetLights(bool withPlusMinus) {
  try {
    CZtAutoRef<HIDManager> hid = ByName<HIDManager>("HIDManager");
    if (hid.IsEmpty() != 0) return;
    hid->SetDeviceBrightness(175, -1);
    // The three pads are switched off by template before the single keys are lit, and Apply()
    // closes the sequence. F1 to F4, Help and Camera are keys that the dialog's filter answers.
    hid->ApplyLightTemplate(Ostrel::NumPadOff);
    hid->ApplyLightTemplate(Ostrel::JogPadOff);
    hid->ApplyLightTemplate(Ostrel::JoyPadOff);
    const struct {
      int key;
      unsigned char colour;
    } lights[] = {{Ostrel::Key_Camera, 6}, {Ostrel::Key_Aux, 7}, {Ostrel::Key_Help, 4}, {Qt::Key_F1, 6},
                  {Qt::Key_F2, 3},         {Qt::Key_F3, 2},      {Qt::Key_F4, 1}};
    for (const auto& l : lights) hid->SetLightOn(static_cast<Ostrel::KeyType>(l.key), l.colour, false);
    if (withPlusMinus) {
      hid->SetLightOn(Ostrel::Key_Plus, 7, false);
      hid->SetLightOn(Ostrel::Key_Minus, 7, false);
    }
    hid->Apply();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CTreeTab::ShowDlg() {
  if (m_pCamListDlg == nullptr || m_pCameraList == nullptr) return;
  QMutexLocker lock(&m_ListViewMutex);
  // The lights are set only when the dialog is about to appear; a call while it is open just sorts
  // it and brings it to the front.
  if (m_pCamListDlg->isHidden()) SetLights(false);
  SortTree();
  m_pCamListDlg->raise();
  m_animator.Show();
  CUtility::ResizeDlg(m_pCamListDlg);
  m_pCamListDlg->activateWindow();
  m_pCamListDlg->setFocus(Qt::OtherFocusReason);
  // The tree gets focus last so that the keys go to it. Its filter sees the focus arrive and calls
  // UpdateStatus, which sets the lights again, this time with plus and minus.
  m_pCameraList->setFocus(Qt::OtherFocusReason);
}

// Without a main widget only the hiding is done. In the DUI style a keyboard reset is posted to
// the main window, since this dialog changed the key lights; activation and focus then go back to
// that window.
void CTreeTab::HideDlg() {
  m_animator.Hide();
  QWidget* main = CUtility::MainWidget();
  if (main == nullptr) return;
  if (CDataStore::Instance()->GetPreferences()->IsDUIStyle())
    QCoreApplication::postEvent(main, new CResetKeyBoardEvent());
  main->activateWindow();
  main->setFocus(Qt::OtherFocusReason);
}

bool CTreeTab::IsShown() { return m_pCamListDlg != nullptr && !m_pCamListDlg->isHidden(); }

void CTreeTab::UpdateStatus(QObject* /*pObject*/) {
  if (m_pCamListDlg == nullptr) return;
  try {
    const auto raise = [this] {
      m_pCamListDlg->raise();
      m_pCamListDlg->activateWindow();
      // The focus test ends a loop: focus arriving at the dialog is passed on to the tree, whose
      // own focus event calls this method again and now finds the tree focused.
      if (m_pCameraList != nullptr && !m_pCameraList->hasFocus())
        m_pCameraList->setFocus(Qt::OtherFocusReason);
    };
    raise();
    SetLights(true);
    CZtAutoRef<CDUIInformationBar> bar = ByName<CDUIInformationBar>("VSrvDUIInformationBarPlugin");
    if (bar.IsEmpty() == 0) bar->ApplyInfoTemplate(QStringLiteral("CameraListScreen"));
    // Raised a second time so that the dialog is in front and active after the information bar has
    // applied its template.
    raise();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

CDUICamListEventFilter::CDUICamListEventFilter(QObject* parent, QDialog* dialog)
    : QObject(parent), m_pDialog(dialog) {
  setObjectName(QStringLiteral("CDUICamListEventFilter"));
}

// animateClick() releases the button a moment later, so handleButtonClick runs after the key event
// has been dealt with. True tells the filter to consume the key; a missing button gives false and
// lets it pass.
bool CDUICamListEventFilter::fireButtonClickEvent(QPushButton* button) {
  if (button == nullptr) return false;
  button->setFocus(Qt::OtherFocusReason);
  button->animateClick();
  return true;
}

bool CDUICamListEventFilter::ClickNamed(const char* name) {
  // The tree's filter has the tree as its parent and finds no buttons: the key goes on to the
  // dialog, whose filter finds them.
  return fireButtonClickEvent(qobject_cast<QPushButton*>(Descendant(parent(), name)));
}

bool CDUICamListEventFilter::eventFilter(QObject* obj, QEvent* event) {
  const int type = static_cast<int>(event->type());
  if (event->type() == QEvent::FocusIn) {
    CZtAutoRef<CVSrvDUICamListViewPlugin> list =
        ByName<CVSrvDUICamListViewPlugin>("VSrvDUICamListViewPlugin");
    if (list.IsEmpty() == 0) list->UpdateStatus(obj);
    // False lets the widget still handle its own focus event.
    return false;
  }
  if (type == ZtGuiEvent::kJogShuttle) {
    auto* axis = static_cast<CKBOneAxisEvent*>(event);
    // A zero value is swallowed without a key. Otherwise only the sign counts: a jog value of -3
    // posts one Up key, +3 one Down key. Shuttle and twist give Left and Right in the same way.
    if (axis->value == 0) return true;
    if (axis->axis == CKBOneAxisEvent::Jog) {
      PostKey(obj, axis->value < 0 ? Qt::Key_Up : Qt::Key_Down);
    } else if (axis->axis == CKBOneAxisEvent::Shuttle || axis->axis == CKBOneAxisEvent::Twist) {
      PostKey(obj, axis->value < 0 ? Qt::Key_Left : Qt::Key_Right);
    }
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  switch (key) {
    case Qt::Key_F1:
      return ClickNamed("buttonOffline");
    case Qt::Key_F2:
      return ClickNamed("buttonSort");
    case Qt::Key_F3:
    case Qt::Key_Enter:
      return ClickNamed("buttonOK");
    case Qt::Key_F4:
      return ClickNamed("buttonCancel");
    // Moves from the list to the buttons. While there is a visible row below the current one, the
    // tree handles the key itself. On the last row, or with no current row, OK gets the focus and
    // the key is consumed.
    case Qt::Key_Down: {
      auto* tree = qobject_cast<QTreeWidget*>(obj);
      if (tree == nullptr || m_pDialog == nullptr) return false;
      QTreeWidgetItem* current = tree->currentItem();
      if (current != nullptr && tree->itemBelow(current) != nullptr) return false;
      QWidget* ok = Descendant(m_pDialog, "buttonOK");
      if (ok == nullptr) return false;
      ok->setFocus(Qt::OtherFocusReason);
      return true;
    }
    // The Camera key works as a toggle. The list is reached through its plug-in name because the
    // filter holds no pointer to the tab.
    case Ostrel::Key_Camera: {
      CZtAutoRef<CVSrvDUICamListViewPlugin> list =
          ByName<CVSrvDUICamListViewPlugin>("VSrvDUICamListViewPlugin");
      if (list.IsEmpty() == 0) {
        if (list->IsShown()) {
          list->HideDlg();
        } else {
          list->ShowDlg();
        }
      }
      return true;
    }
    case Ostrel::Key_Help: {
      CZtAutoRef<CDUIInformationBar> bar = ByName<CDUIInformationBar>("VSrvDUIInformationBarPlugin");
      if (bar.IsEmpty() == 0) bar->ToggleVisibility();
      return true;
    }
    default:
      return false;
  }
}

CCamListBtnEventFilter::CCamListBtnEventFilter(QObject* parent, WidgetMap& map)
    : QObject(parent), m_widgetMap(map) {
  setObjectName(QStringLiteral("CCamListBtnEventFilter"));
}

bool CCamListBtnEventFilter::eventFilter(QObject* obj, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down) return false;
  QWidget* next = m_widgetMap.find(qobject_cast<QWidget*>(obj), key);
  // An arrow key is consumed even when the map has no neighbour in that direction. Otherwise the
  // button would handle it and Qt would move the focus by its own rules.
  if (next != nullptr) next->setFocus(Qt::OtherFocusReason);
  return true;
}
