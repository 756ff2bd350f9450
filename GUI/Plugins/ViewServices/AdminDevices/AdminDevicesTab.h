// AdminDevicesTab.h: the devices tab of the console's administration dialog, "AdminDevicePlugin":
// one process-wide instance that binds its page when the dialog hands in its tab widget and Apply
// button, and runs the rest of its set-up the first time the page is shown.
#ifndef ZT_ADMINDEVICES_ADMINDEVICESTAB_H
#define ZT_ADMINDEVICES_ADMINDEVICESTAB_H

#include "DeviceCameraCtrls.h"
#include "DevicePanelStubs.h"
#include "DeviceRelayCtrls.h"
#include "SetLocationDlg.h"
#include "System/AdminDevicesTab.h"
#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/ViewServiceHlpr.h"
#include "System/ZtPlugin.h"
#include "System/ZtUIBase.h"
#include "System/ZtPopupMenu.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class COnlineDeviceObj;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class CAdminDevicesTab;
class CDeviceListView;
using CAdminDevicesTabBase = ZtProcessWidePlugin<CAdminDevicesTab, IZtViewServiceHlpr, ZtTearDown::AtZero>;

/// GUI thread, except the device notifications, which any thread may call.
class CAdminDevicesTab : public CAdminDevicesTabBase, public IZtUIBase, public IAdminDevicesTab {
  Q_OBJECT

 public:
  /// The pages of the type stack, one per kind of device panel; NO_TYPE is the empty page.
  enum WIDGET_STACK_ORDER {
    CAMERA_TYPE = 0,
    ALARM_TYPE = 1,
    NO_TYPE = 2,
    NVR_TYPE = 3,
    DECODER_TYPE = 4,
    ENCODER_TYPE = 5,
    MONITOR_TYPE = 6,
    RELAY_TYPE = 7,
    ALARM_ARRAY_TYPE = 8,
    RELAY_ARRAY_TYPE = 9,
    SYSTEM_LOGGER_TYPE = 10,
    WIRELESS_TYPE = 11,
    UNIVERSAL_TYPE = 12,
  };

  CAdminDevicesTab();
  ~CAdminDevicesTab() override;
  CAdminDevicesTab(const CAdminDevicesTab&) = delete;
  CAdminDevicesTab& operator=(const CAdminDevicesTab&) = delete;

  QString GetPluginName() override { return QStringLiteral("AdminDevicePlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // The administration dialog and the pages the tab hosts reach it through IAdminDevicesTab.
  void CleanUpSelections(bool bFlag) override;
  virtual void ShowDeviceSettings(COnlineDeviceObj* pDevice, bool bShowAnalytics);
  /// Binds the page into the dialog's tab widget once; later calls return the page unchanged.
  QWidget* InitDeviceTab(QTabWidget* pTabWidget, QPushButton* pApplyBtn) override;
  virtual void UpdateLocationCount(QTreeWidgetItem* pItem, bool bAdd);
  virtual void AddDeviceNumberToListView(QTreeWidgetItem* pItem, COnlineDeviceObj* pDevice);
  void DeviceOnline(COnlineDeviceObj* pDevice) override;
  void DeviceOffline(COnlineDeviceObj* pDevice, bool bRemoved) override;
  void DeviceModified(COnlineDeviceObj* pDevice, ZT_MODIFIED_STATE state) override;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override;
  void customEvent(QEvent* pEvent) override;
  bool CheckToSaveDeviceProperties(bool bReload) override;
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;
  QString GetTabName() override;
  void CfgChanged() override;
  virtual void AttrChanged();
  bool SaveDeviceProperties() override;
  void CancelSelections() override;
  virtual void UpdateCameraGroups();
  // Placed after the operations other plug-ins call, so that their places stay as they are.
  /// The progress dialog of a long tree fill: shown above 500 devices only, stepped by the number
  /// added so far, pending events run at every hundredth.
  virtual void InitProgressBar(int nTotalCount);
  virtual void UpdateProgressBar(int nCount);
  virtual void HideProgressBar();

  /// The second stage of the set-up: the page's remaining widgets, the texts, the tree's signals.
  void InitDeviceTab();
  /// Forgets the device shown and, with bFlag, the copied device too.
  void InitTempVariables(bool bFlag);
  /// Shows a device's page, or none; false when the page keeps the device it had. With bSave
  /// the chosen page is filled 250 ms later (a new choice restarts the wait), else at once.
  bool InitControls(COnlineDeviceObj* pDevice, bool bSave);
  /// Attaches every panel to the type stack and sets up its page; once, at the second stage.
  void InitDeviceWidgetStack(QWidget* pLastWidget);
  /// Enables or disables the page's attribute widgets and panels; Apply is disabled and the
  /// change flags are cleared whatever bEnabled is.
  void EnableControls(bool bEnabled);

  // The panels' side of the page: rights, attribute areas and change flags.
  /// Shows and enables a panel's configuration box by the user's rights on the device; false when
  /// the box is hidden. A null box is only asked about.
  bool SetPermGroupBox(QGroupBox* pGroupBox, COnlineDeviceObj* pDevice, const QString& strSetPerm,
                       const QString& strViewPerm);
  /// SetPermGroupBox's rule without a box: whether it would be shown, and in `enabled` whether it
  /// would be enabled.
  bool PermissionState(COnlineDeviceObj* pDevice, const QString& strSetPerm, const QString& strViewPerm,
                       bool* enabled);
  /// Hides, or shows and enables, the attribute areas of the tab and the panels.
  void InitAttributes(bool bHidden, bool bAttrEnabled);
  /// Fills the attribute area (the name field, the location being edited) from the device shown.
  void InitAttributesCtrls();
  /// The base page of a device kind without a panel; true when the type stack is to be shown.
  bool InitBaseCtrls();
  /// The base page's rights by the device's type; unchanged for a type of no row.
  void GetBaseCtrlVisibility(COnlineDeviceObj* pDevice, RK_BOOL& bEnable, RK_BOOL& bHidden);
  /// The rule for one pair of tokens: set right: enabled when online; view right only: shown
  /// disabled; neither: hidden.
  void GetBaseCtrlVisibility(COnlineDeviceObj* pDevice, const QString& strTokenSet,
                             const QString& strTokenView, RK_BOOL& bEnable, RK_BOOL& bHidden);
  /// Writes a changed name and location to the device manager and repairs the device's row.
  bool SaveDeviceNameLocation(QString strName, COnlineDeviceObj* pDevice, QStringList locationList);
  /// The device-manager writes alone: the name first; a refused name leaves the location unwritten.
  bool SaveDeviceNameLocationToDM(QString strName, COnlineDeviceObj* pDevice, QStringList locationList);
  /// Fills the two association lists of the device shown through the relay agent; false when
  /// the box or a list is hidden or missing, or the agent fails or cannot be had.
  Q_INVOKABLE bool InitAlarmRelayListViews(QGroupBox* pBox, bool bSelectable, QTreeWidget* pAlarmLV,
                                           QTreeWidget* pRelayLV);
  /// Sends the lists' check states as the device's associations when they were changed and may
  /// be: true without a write when the box is hidden, a list is disabled or nothing changed.
  Q_INVOKABLE bool SaveAlarmRelayListViews(COnlineDeviceObj* pDevice, QGroupBox* pBox, QTreeWidget* pAlarmLV,
                                           QTreeWidget* pRelayLV);
  bool AlarmRelayChanged() const { return m_bAlarmRelayModified; }
  void ShowPermissionNotice(bool bShow);
  /// The catalogue's message that a camera refused its stream preset, shown to the operator.
  void ReportPresetRefused();
  QString GetSoftwareAlarmTxt();
  QString GetSoftwareRelayTxt();
  bool ConfigurationChanged() const { return m_bConfigurationChgd; }
  bool AttributesChanged() const { return m_bAttributesChgd; }
  /// Logs once per plug-in name that a plug-in the page needs cannot be had.
  void LogMissingPlugin(const char* name);
  /// The location path of a device as the tab edits it, outermost first.
  static QStringList DeviceLocation(const COnlineDeviceObj* pDevice);
  /// Fills the tree from the session store's device list, in the shape of the applied filter.
  void InitListView();
  /// Switches the filled tree's sorting on, by its first column ascending, sorting it once.
  void SortOnce();
  /// Places each device of the list, stepping the progress dialog.
  void AddItemsToTree(QList<COnlineDeviceObj*>* pList);
  /// Places one device by the applied filter type; its row, or none.
  Q_INVOKABLE QTreeWidgetItem* InsertDeviceTreeItem(COnlineDeviceObj* pDevice, bool bCheckFilters);
  /// The physical-connection shape: one device under the device it is connected to; its row or none.
  QTreeWidgetItem* AddDeviceByPhyConn(QTreeWidget* pTree, COnlineDeviceObj* pDevice);
  /// The chain of devices that hangs off one base device.
  void AddAllDevicesByPhyConn(QTreeWidget* pTree, COnlineDeviceObj* pDevice, bool bCheckFilters);
  /// Places the devices connected to parentUdn (under pParent, or by location without one) and,
  /// recursively, theirs; a device already on the path (the UDNs in path) is skipped, so that a
  /// loop in the connections ends. it is the caller's, made and dropped under pMutex. The last
  /// row made at this level, or none.
  QTreeWidgetItem* AddChildDeviceByPhyConn(QTreeWidget* pTree, QTreeWidgetItem* pParent,
                                           const QString& parentUdn, CDataStore::OnlineIterator& it,
                                           QRecursiveMutex* pMutex, const QStringList& path = QStringList());
  /// The recorder-association shape: recorders under location folders, each with its cameras.
  void AddAllDeviceByNVRAssoc();
  /// One camera (under pNVRItem, or its recorder's row) or one recorder with its cameras.
  QTreeWidgetItem* AddDeviceByNVRAssoc(QTreeWidget* pTree, COnlineDeviceObj* pDevice,
                                       QTreeWidgetItem* pNVRItem);
  void AddCamerasToNVR(COnlineDeviceObj* pNVR, QTreeWidgetItem* pNVRItem);
  /// Writes a folder's plain name and device count into its text.
  void SetLocationCount(QTreeWidgetItem* pItem);
  /// Writes the count texts of pItem and the folders below it that count a device.
  void SetLocationCountsBelow(QTreeWidgetItem* pItem);
  /// Whether the tree lists the device; with bOffline, a device that is not online only while the
  /// user lists offline devices.
  Q_INVOKABLE bool CheckFilters(COnlineDeviceObj* pDevice, bool bOffline);
  /// Applies the item form to the folder that holds the device in the applied shape; nothing when
  /// the tree has no such folder.
  void UpdateLocationCount(COnlineDeviceObj* pDevice, bool bAdd);
  /// Appends to the selected-devices list each selected row's device in `state` from pItem on;
  /// below a collected device only with bRecurse. The list is not cleared here.
  Q_INVOKABLE void FindSelectedDevices(QTreeWidgetItem* pItem, DEVICE_STATES state, bool bRecurse);
  void ClearListViewSelections();
  int FilterType() const { return m_nFilterType; }
  void SetFilterType(int type) { m_nFilterType = type; }
  int TreeItemCount() const { return m_nTreeItemCount; }

  // What the tests look at.
  QWidget* Page() const { return m_pDevCfgDlg; }
  QTreeWidget* Tree() const { return m_pDeviceListView; }
  QStackedWidget* TypeStack() const { return m_pTypeStack; }
  QPushButton* ApplyButton() const { return m_pApplyBtn; }
  QLineEdit* NameEdit() const { return m_pDeviceNameEdit; }
  QLabel* PermissionNotice() const { return m_pDevicePermWarning; }
  bool IsInitialised() const { return m_bInit; }
  bool DmOnlineAtBind() const { return m_bDmOnline; }
  bool ShowsAnalyticsNext() const { return m_bShowAnalyticsFlag; }
  QString SaveQuestionText() const { return m_strSaveQuesTr; }
  QString BaseTypeText() const { return m_strVarnoBaseType; }
  QDialog* ProgressDialog() const { return m_pProgressDlg; }
  QProgressBar* ProgressBar() const { return m_pProgressBar; }
  const QList<COnlineDeviceObj*>& SelectedDevices() const { return m_SelectedDevicesList; }
  void ClearSelectedDevices() { m_SelectedDevicesList.clear(); }
  COnlineDeviceObj* CurrentDevice() const { return m_pCurDevice; }
  QTreeWidgetItem* CurrentTreeItem() const { return m_pCurTreeItem; }
  bool InitsWholePage() const { return m_bInitCfg; }
  QGroupBox* AttributeBox() const { return m_pDeviceAttrBox; }
  QTimer* AttrTimer() const { return m_AttrTimer; }
  const QStringList& EditedLocation() const { return m_LocationsList; }
  void SetEditedLocation(const QStringList& location) { m_LocationsList = location; }
  /// Answers InitControls in place of the panels, for the tree's cases: true shows the device (it
  /// becomes the current one), false keeps the page's device.
  using InitControlsScript = std::function<bool(COnlineDeviceObj* pDevice, bool bSave)>;
  void SetInitControlsScript(InitControlsScript script) { m_initControlsScript = std::move(script); }

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void TimeUpInitControls();
  void DeviceListViewCurrentChgd(QTreeWidgetItem* pItem);
  void DeviceNameTextChged(const QString& text);
  void CfgChangedSlot();
  void AttrChangedSlot();
  void AlarmRelayChangedSlot();
  void SetApplyButton();
  /// The location dialog for the selected devices, or for the device shown; the page binds no
  /// set-location button to open it from, so both return at once.
  void SetLocationCM();
  void SetLocationBtn();
  /// Every panel's save in a fixed order; the first false stops the chain.
  bool SaveDeviceTypeProperties(COnlineDeviceObj* pDevice);
  void DeviceListViewMouseClicked(int button, QTreeWidgetItem* pItem, const QPoint& pos, int column);
  /// Shows the device the operator picks in the device tree dialog of the device shown.
  void ParentTreeBtn();
  /// A click on an association row: Apply on and the associations marked changed when the click
  /// toggled the row's check box.
  void AlarmRelayListViewSlot(QTreeWidgetItem* pItem);

 private:
  // Runs the set-up that the page's first showing asks for, once.
  void RunInitAdminTab();
  void LogFailedEvent();
  QString Text(const char* key);
  // The tree's events, one handler each; the device pointers in them are checked against the store.
  void HandleDeviceAddedRemoved(COnlineDeviceObj* pDevice, const QString& udn, bool bAdded);
  void HandleListViewPixmap(QTreeWidgetItem* pItem, const QString& udn, const QString& pixmap,
                            const QString& text);
  void HandleListViewItem(QTreeWidgetItem* pItem);
  void HandleDeviceModified(COnlineDeviceObj* pDevice, ZT_MODIFIED_STATE state);
  /// Runs `call` on the GUI thread with the device while the store still lists it, else `gone`
  /// with the pointer's value and the UDN; from the GUI thread at once.
  bool OnGuiThread(COnlineDeviceObj* pDevice, const std::function<void(COnlineDeviceObj*)>& call,
                   const std::function<void(COnlineDeviceObj*, const QString&)>& gone = {});
  /// The refresh of one device's row; posts its placing when it has none.
  void RefreshDevice(COnlineDeviceObj* pDevice);
  void PostRemoval(COnlineDeviceObj* pDevice);
  /// Whether the shape finds the device's rows by its location path (else by UDN).
  bool FoundByLocation(COnlineDeviceObj* pDevice);
  /// Takes out every row that carries the object, compared by pointer only: the object is gone.
  bool RemoveRowsOfGoneDevice(COnlineDeviceObj* pDevice, bool bDeleteParent);
  bool InTree(const QTreeWidgetItem* pItem) const;
  /// Handles the posted events that name rows before rows go: a row's memory may serve a new row
  /// of another device by the time such an event would come.
  void FlushRowEvents();
  /// How many devices the folders above a device's row count for it and the rows below it, as a
  /// rebuild counts them; 0 for a folder or no row.
  int CountedDevices(QTreeWidgetItem* pRow);
  /// The folders whose counts include a row, nearest first, and what they count for it.
  struct CountedRow {
    QList<QTreeWidgetItem*> folders;
    int devices = 0;
  };
  CountedRow CountingFolders(QTreeWidgetItem* pRow);
  /// Counts a row out of the folders that counted it, after the row went.
  void CountDown(const CountedRow& counted);
  // A rebuild runs pending events; tree events that come meanwhile wait until it ends.
  void BeginRebuild();
  void EndRebuild();

  QList<COnlineDeviceObj*> m_SelectedDevicesList;
  int m_nTreeItemCount = 0;
  int m_nFilterType = 0;
  bool m_bInit = false;
  QString m_strVarnoBaseType;
  bool m_bShowAnalyticsFlag = false;
  IZtPlugin* m_pTreeViewWidget = nullptr;
  bool m_bDmOnline = true;
  bool m_bRenameFlag = false;
  bool m_bInitCfg = true;
  bool m_bInitLocation = true;
  bool m_bAlarmRelayModified = false;
  bool m_bAudioEnabledModified = false;
  bool m_bConfigurationChgd = false;
  bool m_bAttributesChgd = false;
  QTimer* m_AttrTimer = nullptr;
  // The dialog's widgets: the tab deletes none of them.
  QPointer<QWidget> m_pDevCfgDlg;
  QGroupBox* m_pDeviceAttrBox = nullptr;
  QGroupBox* m_pDeviceAttrBox2 = nullptr;
  QTreeWidget* m_pDeviceListView = nullptr;
  QLineEdit* m_pDeviceNameEdit = nullptr;
  QStackedWidget* m_pTypeStack = nullptr;
  QPushButton* m_pApplyBtn = nullptr;
  QLabel* m_pDevicePermWarning = nullptr;
  QWidget* m_pFilter2LV = nullptr;
  COnlineDeviceObj* m_pCurDevice = nullptr;
  QTreeWidgetItem* m_pCurTreeItem = nullptr;
  QStringList m_LocationsList;
  QString m_strSaveQuesTr;
  QString m_strDeleteQuesTr;
  QString m_strEmptyNameTr;
  QString m_strDuplicateNameTr;
  // Made once, a child of the page.
  QPointer<QDialog> m_pProgressDlg;
  QProgressBar* m_pProgressBar = nullptr;
  // Guards the tree against the notifiers' searches.
  QRecursiveMutex m_listViewMutex;
  int m_nRebuilds = 0;
  /// While a fill places its devices, the folders count them and take their texts at its end.
  bool m_bCountTextsAfterFill = false;
  bool m_bRenameBeforeRebuild = false;
  std::vector<std::function<void()>> m_deferredEvents;
  InitControlsScript m_initControlsScript;
  QString m_strOfflineNoSaveTr;
  QString m_strSoftwareAlarmTr;
  QString m_strSoftwareRelayTr;
  QStringList m_missingPlugins;
  // The panels, in this order; each lives as long as the tab.
  CDeviceCameraCtrls m_CameraCtrls;
  CDeviceMonitorCtrls m_MonitorCtrls;
  CDeviceNVRCtrls m_NVRCtrls;
  CDeviceDecoderCtrls m_DecoderCtrls;
  CDeviceEncoderCtrls m_EncoderCtrls;
  CDeviceWirelessCtrls m_WirelessCtrls;
  CDeviceAlarmCtrls m_AlarmCtrls;
  CDeviceRelayCtrls m_RelayCtrls;
  CDeviceAlarmArrayCtrls m_AlarmArrayCtrls;
  CDeviceRelayArrayCtrls m_RelayArrayCtrls;
  CDeviceSystemLoggerCtrls m_SystemLoggerCtrls;
  CDeviceUniversalCtrls m_UniversalCtrls;

  // The tree's context menus, deletion, the duplicate checks, and copy, paste and restore.
 public:
  QString GetCopyTxt();
  QString GetPasteTxt();
  QString GetResetTxt();
  QString GetPasteSettingNameTxt();
  QString GetRestoreDeviceTxt();
  /// True when the name must not be used: another listed device has it exactly and the operator
  /// chose not to go on.
  Q_INVOKABLE bool CheckToDuplicateName(QString strName, const QString& strUID);
  /// True when the number being edited for the device's class must not be used.
  Q_INVOKABLE bool CheckToDuplicateNumber(COnlineDeviceObj* pCamDevice, const QString& strUID);
  /// Deletes the selected offline devices from the registry, after the operator's yes.
  Q_INVOKABLE void DeleteDevice(QTreeWidgetItem* pItem);
  Q_INVOKABLE void PasteDeviceSettings(QTreeWidgetItem* pItem);
  Q_INVOKABLE void RestoreDefaults(COnlineDeviceObj* pDevice);
  /// The copied device while the store still lists it, else none.
  Q_INVOKABLE COnlineDeviceObj* CopiedDevice();
  ZtPopupMenu* DevicePopup() const { return m_pDevicePopup; }
  ZtPopupMenu* OpenAreaPopup() const { return m_pOpenAreaPopup; }

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void DeviceListViewRClicked(QTreeWidgetItem* pItem, const QPoint& pt, int column);
  void CreateOpenAreaPopupMenu();
  void DeviceListViewContextMenu(int nIndex);
  void OpenAreaListViewContextMenu(int nIndex);
  void PropertiesBtn();
  void DeviceListViewRenamed(QTreeWidgetItem* pItem, int nCol);

 private:
  void CreateDevicePopupMenu();
  bool MenuText(QString& member, const char* key);
  // Held by UDN: the object may leave the store while it is copied.
  QString m_strCopiedDeviceUdn;
  QPointer<ZtPopupMenu> m_pDevicePopup;
  QPointer<ZtPopupMenu> m_pOpenAreaPopup;
  QString m_strCopyCMTr;
  QString m_strPasteCMTr;
  QString m_strResetCMTr;
  QString m_strPasteSettingsNameTr;
  QString m_strRestoreDeviceTr;
  QString m_strDeleteCMTr;
  QString m_strCMShowOfflineTr;
  QString m_strCMHideOfflineTr;
  QString m_strExpandAllCMTr;
  QString m_strCollapseAllCMTr;
  QString m_strSetLocationCMTr;
  QString m_strCMPropertiesTr;
  QString m_strAddLocationCMTr;
  QString m_strRefreshCMTr;
  QString m_strDeleteDevicesTr;
  QString m_strNoRenamePermTr;
  QString m_strCopyOfTr;
  QString m_strRestoreDevicesTr;
  // The location dialog, one for the tab's lifetime: its tree survives between openings.
 public:
  CSetLocationDlg& LocationDialog() { return m_SetLocationDlg; }

 private:
  CSetLocationDlg m_SetLocationDlg;

  // The filter box above the tree, and drops of devices onto its folders.
 public:
  /// Binds the filter widgets, fills the main list once and replays the stored choice into them
  /// without applying it.
  void InitFilterCntrl();
  /// Fills a list with the type names of the device-type table.
  void AddDeviceTypeItem(QTreeWidget* pList);
  /// Fills a list with the location folders of the listed devices, or with their camera groups.
  void AddLocOrCamGrpItem(QTreeWidget* pList, ZT_ADMIN_FILTER_TYPES type);
  /// The one-line summary shown while the filter box is hidden.
  Q_INVOKABLE void DisplaySelectedFilters();
  /// Makes the drop handler over the tree once; the tree owns it.
  void InitDeviceListDrops();
  QTreeWidget* FilterTypeList() const { return m_pFilterTypeLV; }
  QTreeWidget* FilterList() const { return m_pFilterLV; }
  QTreeWidget* Filter2List() const { return m_pFilter2List; }
  QLabel* FilterSummary() const { return m_pFilterLabel1; }
  QGroupBox* FilterBox() const { return m_pFilterBox; }
  QPushButton* ShowFilterButton() const { return m_pShowFilterBtn; }
  QRecursiveMutex* ListViewMutex() { return &m_listViewMutex; }

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void MainFilterChanged(QTreeWidgetItem* pItem);
  void FilterChanged(QTreeWidgetItem* pItem);
  void Filter2Changed(QTreeWidgetItem* pItem);
  void MainFilterMouseclick(int button, QTreeWidgetItem* pItem, const QPoint& pos, int column);
  void FilterMouseclick(int button, QTreeWidgetItem* pItem, const QPoint& pos, int column);
  void Filter2Mouseclick(int button, QTreeWidgetItem* pItem, const QPoint& pos, int column);
  void ShowFilterBox();

 private:
  friend class CDeviceListView;
  // Stores an applied choice and shows the tree in its shape, expanded.
  void ApplyFilter();
  QGroupBox* m_pMainFilterBox = nullptr;
  QGroupBox* m_pFilterBox = nullptr;
  QPushButton* m_pShowFilterBtn = nullptr;
  QTreeWidget* m_pFilterTypeLV = nullptr;
  QTreeWidget* m_pFilterLV = nullptr;
  QTreeWidget* m_pFilter2List = nullptr;  // m_pFilter2LV as the list it is
  QLabel* m_pFilterLabel1 = nullptr;
  QString strSelection;
  QString strFilter;
  QString strFilter2;
  bool m_bFilterInit = false;
  int m_nTempFilterType = 0;
  QString m_strFilterAllTr;
  QString m_strFilterTypeTr;
  QString m_strFilterLocationTr;
  QString m_strFilterCGTr;
  QString m_strFilterNVRTr;
  QString m_strFilterPCTr;
  // The drop handler's code is this library's, while the tree it sits on may outlive the tab.
  struct DropsHolder {
    DropsHolder() = default;
    DropsHolder(const DropsHolder&) = delete;
    DropsHolder& operator=(const DropsHolder&) = delete;
    ~DropsHolder();
    QPointer<CDeviceListView> view;
  };
  DropsHolder m_pDeviceListDrops;
  // The camera panel's own tests reach it here.
 public:
  CDeviceCameraCtrls& CameraPanel() { return m_CameraCtrls; }
  CDeviceDecoderCtrls& DecoderPanel() { return m_DecoderCtrls; }
  // The alarm array panel's own tests reach its slots here.
  QObject* AlarmArrayPanelObject() { return &m_AlarmArrayCtrls; }
};

#endif
