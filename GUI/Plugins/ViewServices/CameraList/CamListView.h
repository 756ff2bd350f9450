// CamListView.h: the camera list "VSrvDUICamListViewPlugin": a view service that hands every
// operation to its camera tree tab.
#ifndef ZT_CAMERALIST_CAMLISTVIEW_H
#define ZT_CAMERALIST_CAMLISTVIEW_H

#include "TreeTab.h"

#include "System/DUICamListViewPlugin.h"
#include "System/DataStore.h"

#include <QDebug>

class CCamListView;
using CCamListViewBase = ZtProcessWidePlugin<CCamListView, CVSrvDUICamListViewPlugin, ZtTearDown::AtZero>;

class CCamListView : public CCamListViewBase {
 public:
  // The store tells its device views of every change; the list is one of them for its lifetime.
  CCamListView() { CDataStore::Instance()->AddDeviceView(this); }
  ~CCamListView() override { CDataStore::Instance()->RemoveDeviceView(this); }
  CCamListView(const CCamListView&) = delete;
  CCamListView& operator=(const CCamListView&) = delete;

  QString GetPluginName() override { return QStringLiteral("VSrvDUICamListViewPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QStringLiteral("UpdateDevices"); }
  void InitPlugin() override {}

  /// Builds the dialog, filled and hidden, when there is a main widget.
  void Initialize(QWidget* pMainWidget, QWidget* /*pTabWidget*/) override {
    if (pMainWidget != nullptr) m_TreeTab.CreateTreeTab(pMainWidget);
  }
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}

  void DeviceOnline(COnlineDeviceObj* device) override { m_TreeTab.DeviceOnline(device); }
  void DeviceOffline(COnlineDeviceObj* device, bool bDelete) override {
    m_TreeTab.DeviceOffline(device, bDelete);
  }
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override {
    m_TreeTab.DeviceModified(device, state);
  }
  void DeviceListUpdated(ZT_DEVICE_TYPES nType) override { m_TreeTab.DeviceListUpdated(nType); }
  void ConnectActions(QAction* /*action*/) override {}
  void connectTreeView(QAction* /*action*/) override {}
  QTreeWidget* TreeTabSortedByCamGrp() override { return m_TreeTab.TreeTabSortedByCamGrp(); }
  void HideDlg() override { m_TreeTab.HideDlg(); }
  void ShowDlg() override { m_TreeTab.ShowDlg(); }
  bool IsShown() override {
    qDebug() << "IsShown";
    return m_TreeTab.IsShown();
  }
  void AddTreeItemsByType(bool bClear) override { m_TreeTab.AddTreeItemsByType(bClear); }
  void AddTreeItemsByLocation(bool bClear) override { m_TreeTab.AddTreeItemsByLocation(bClear); }
  void AddTreeItemsByService(bool bClear) override { m_TreeTab.AddTreeItemsByService(bClear); }
  void AddTreeItemsByCameraGroup(bool bClear) override { m_TreeTab.AddTreeItemsByCameraGroup(bClear); }
  bool SelectDevice(COnlineDeviceObj* pDevice) override { return m_TreeTab.SelectDevice(pDevice); }
  void UpdateStatus(QObject* pObject) override { m_TreeTab.UpdateStatus(pObject); }

  /// The tab, for the tests that drive its dialog.
  CTreeTab& Tab() { return m_TreeTab; }

 private:
  CTreeTab m_TreeTab;
};

#endif
