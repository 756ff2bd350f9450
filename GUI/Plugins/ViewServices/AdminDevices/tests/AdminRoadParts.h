// AdminRoadParts.h: what the devices tab's road cases over the simulated installation share: the
// tab from the factory, a camera of the engine's online list by its name, a device's row in the
// tree, the wait for a page, the page's widgets by name and the tab shown for a whole suite, as the
// shell keeps its page for the process.
#ifndef ZT_ADMINDEVICES_TESTS_ADMINROADPARTS_H
#define ZT_ADMINDEVICES_TESTS_ADMINROADPARTS_H

#include "AdminDevicesTab.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"

#include <QCoreApplication>
#include <QLatin1String>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace adminroad {

inline CAdminDevicesTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminDevicesTab*>(plugin); }

/// The camera of the engine's online list named `name` (the last of them), or null.
inline COnlineCameraDeviceObj* OnlineCamera(const char* name) {
  COnlineCameraDeviceObj* camera = nullptr;
  CDataStore* store = CDataStore::Instance();
  ZtOnlineListLocker lock(store->GetDeviceListMutex());
  for (int i = 0; i < store->m_onlineDeviceList.count(); ++i) {
    COnlineDeviceObj* d = store->m_onlineDeviceList.at(i);
    if (d->GetClassName() == QLatin1String("COnlineCameraDeviceObj") &&
        d->GetDeviceName() == QLatin1String(name))
      camera = static_cast<COnlineCameraDeviceObj*>(d);
  }
  return camera;
}

/// The tree's row of `device`, or null.
inline QTreeWidgetItem* RowOf(QTreeWidget* tree, const COnlineDeviceObj* device) {
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
    if (CDataStore::GetItemDevice(*it) == device) return *it;
  return nullptr;
}

/// Runs the GUI thread's events and timers until the type stack shows `page`, at most 6 s.
inline bool Shows(CAdminDevicesTab* tab, int page) {
  for (int i = 0; i < 600 && tab->TypeStack()->currentIndex() != page; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  return tab->TypeStack()->currentIndex() == page;
}

/// The page's widget `name`, or null.
template <typename W>
W* Child(CAdminDevicesTab* tab, const char* name) {
  return tab->Page()->findChild<W*>(QLatin1String(name));
}

/// The tab over the installation, shown: one for a suite, as the plug-in keeps its widgets across
/// references.
class Shown {
 public:
  Shown() {
    m_plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
    if (m_plugin == nullptr) return;
    tab = AsTab(m_plugin);
    if (tab->InitDeviceTab(&m_tabs, &apply) == nullptr) return;
    m_tabs.resize(1000, 680);
    m_tabs.show();
    ok = GuiTestHost::WaitFor([&] { return tab->IsInitialised(); }, 10);
  }
  ~Shown() {
    GuiTestHost::RunPostedEvents();
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;

  /// Chooses `device`'s row and waits for its page.
  bool Choose(COnlineDeviceObj* device, int page) {
    QTreeWidgetItem* row = ok ? RowOf(tab->Tree(), device) : nullptr;
    if (row == nullptr) return false;
    tab->Tree()->setCurrentItem(row);
    return Shows(tab, page);
  }
  /// Each simulated device shares its name with the device embedded in it, which the save would
  /// question as a duplicate: the device gets a name of its own.
  void Rename(COnlineDeviceObj* device, const char* suffix = " (panel)") {
    tab->NameEdit()->setText(device->GetDeviceName() + QLatin1String(suffix));
  }

  CAdminDevicesTab* tab = nullptr;
  QPushButton apply;
  bool ok = false;

 private:
  IZtPlugin* m_plugin = nullptr;
  QTabWidget m_tabs;
};

}  // namespace adminroad

#endif  // ZT_ADMINDEVICES_TESTS_ADMINROADPARTS_H
