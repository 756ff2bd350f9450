// DVRDeviceBaseTab.h: the base of the recorder's device tabs (cameras, alarm inputs, relay outputs)
// and their list rows. The base builds the page, lists the local recorder's devices and keeps the
// list in step with device notices, holds the current device and the two change flags behind the
// dialog's Apply button, asks before the current device is left, checks names and camera numbers
// and writes a device's name into the device registry. GUI thread, except the three device
// notices, which only read the device and post to the tab.
#ifndef ZT_ADMINVIEW_DVRDEVICEBASETAB_H
#define ZT_ADMINVIEW_DVRDEVICEBASETAB_H

#include "AdminTabs.h"

#include "System/OnlineDeviceObj.h"
#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTreeWidgetItem>

class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QWidget;
class ZtPopupMenu;

/// One row of a device list: a device (index -1), or the input or output `index` of an array.
class CDVRDeviceViewItem : public QTreeWidgetItem {
 public:
  explicit CDVRDeviceViewItem(QTreeWidget* list) : QTreeWidgetItem(list) {}
  QString GetDeviceUID() const { return m_strUID; }
  void SetDeviceUID(const QString& udn) { m_strUID = udn; }
  int GetIndex() const { return m_nIndex; }
  void SetIndex(int index) { m_nIndex = index; }
  bool GetDisabled() const { return m_bDisabled; }
  void SetDisabled(bool disabled) { m_bDisabled = disabled; }
  /// By the lower-cased texts of the list's sort column, as plain strings: input 100 sorts before 11.
  bool operator<(const QTreeWidgetItem& other) const override;

 private:
  QString m_strUID;
  int m_nIndex = -1;
  bool m_bDisabled = false;
};

class CDVRDeviceBaseTab : public QObject, public IZtUIBase, protected admintabs::Recorder {
  Q_OBJECT

 public:
  static const char* const m_strSaveQues;
  static const char* const m_strEmptyName;
  static const char* const m_strDuplicateName;
  static const char* const m_strOfflineNoSave;
  static const char* const m_strResetCM;
  static const char* const m_strRestoreDevice;
  static const char* const m_strRestoreDevices;
  static const char* const m_strDevicePermWarning;
  /// The registry right the list's context menu asks before a device's defaults are restored.
  static const char* const kConfigureRight;
  /// The delay between choosing a row and showing its device, in milliseconds.
  static constexpr int kSelectionDelayMs = 250;

  CDVRDeviceBaseTab();
  ~CDVRDeviceBaseTab() override;
  CDVRDeviceBaseTab(const CDVRDeviceBaseTab&) = delete;
  CDVRDeviceBaseTab& operator=(const CDVRDeviceBaseTab&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;

  virtual bool InitControls(CDVRDeviceViewItem* item, bool bSave) = 0;
  virtual void InitDeviceTab() = 0;
  virtual void UpdateDeviceInTreeView(COnlineDeviceObj* device) = 0;
  virtual bool SaveDeviceProperties() = 0;
  virtual void UpdateAllDeviceStates() = 0;
  virtual void CancelSelections() {}
  virtual void CleanUpSelections(bool all);
  virtual void CfgChanged();
  virtual void AttrChanged();

  /// Builds the page once from `strUI` into `tabWidget` (the page named `strName`); the page.
  QWidget* InitDeviceBaseTab(QTabWidget* tabWidget, QPushButton* applyBtn, QString strUI, QString strName);
  /// The base part of the one-time set-up: texts, the selection timer, the rights label.
  void InitDeviceBaseTab();
  /// The name edit `name` of the page: disabled, letters, digits and blanks only, changes marked
  /// as attribute changes.
  QLineEdit* SetNameEdit(QString name);
  /// The rights on a panel's box: false (the box hidden) when the user may not see the device's
  /// settings; otherwise shown, enabled for an online device the user may change.
  bool SetPermGroupBox(QGroupBox* box, COnlineDeviceObj* device, QString strSetPerm, QString strViewPerm);
  void InitListView();
  void InsertDeviceTreeItem(COnlineDeviceObj* device);
  /// The name of the element at `index` of `array` (inputs first, then outputs): its own name,
  /// else the array's name (its UDN when it has none), "-" and the element's number: an input's
  /// counted from 1, as the installation counts them, an output's index in two digits.
  QString GetArrayItemName(COnlineDeviceObj* array, int index);
  void UpdateDeviceInTreeView(COnlineDeviceObj* device, QLineEdit* nameEdit, QTreeWidget* list);
  void UpdateAllDeviceStates(QTreeWidget* list);
  void FindSelectedDevices(QTreeWidgetItem* first, DEVICE_STATES state, bool recurse);
  bool CheckToDuplicateName(QString name, const QString& uid);
  bool CheckToDuplicateNumber(COnlineDeviceObj* device, int number);
  bool CheckBaseToSaveDeviceProperties(bool bReload, QString name, QTreeWidget* list, int index);
  bool SaveDeviceNameLocationToDM(QString name, COnlineDeviceObj* device, int index);
  void RestoreDefaults(COnlineDeviceObj* device);

  void DeviceOnline(COnlineDeviceObj* device);
  void DeviceOffline(COnlineDeviceObj* device, bool bDelete);
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state);
  void DeviceListUpdated(ZT_DEVICE_TYPES type);
  void ClearListViewSelections();

  bool GetConfigFlag() const { return m_bConfigurationChgd; }
  bool GetAttrFlag() const { return m_bAttributesChgd; }
  bool IsInitialised() const { return m_bInit; }
  COnlineDeviceObj* GetCurrentDevice() const { return m_pCurDevice; }
  QWidget* GetPage() const { return m_pDevCfgDlg; }
  QTreeWidget* GetDeviceList() const { return m_pDeviceListView; }
  QString GetDeviceType() const { return m_strDeviceType; }
  /// The devices of the tab's type as the data store lists them, in its order.
  QList<COnlineDeviceObj*> DevicesOfType(const QString& type) const;
  /// The icon a device's row shows (its online or offline image).
  static QIcon DeviceIcon(COnlineDeviceObj* device);
  /// The text of a camera's row: camera number, " - ", name, and the disabled mark.
  static QString CameraRowText(COnlineCameraDeviceObj* camera);
  /// Whether the user may change `device` (the registry right on its UDN).
  bool MayConfigure(COnlineDeviceObj* device) const;

 public slots:
  void DeviceListViewMouseClicked(int button, QTreeWidgetItem* item, const QPoint& pos, int column);
  void DeviceListViewCurrentChgd(QTreeWidgetItem* item);
  void AttrChangedSlot();
  void CfgChangedSlot();
  void SetApplyButton();
  void DeviceListViewRClicked(QTreeWidgetItem* item, const QPoint& globalPos, int column);
  void DeviceListViewContextMenu(int id);

 protected:
  void customEvent(QEvent* event) override;
  /// Restores the factory defaults of `device` (of its element `index` for an array row); false
  /// when nothing was restored. None here.
  virtual bool RestoreDeviceDefaults(COnlineDeviceObj* device, int index);
  /// Whether the tab leaves changes to the offline local user's role: without the system manager
  /// only an administrator role changes anything.
  bool OfflineMayChange() const;
  void ReportException(const char* where);
  /// Whether a device notice concerns the tab at all.
  bool NoticeWanted(COnlineDeviceObj* device) const;
  /// Makes `device` (or none) the current device.
  void SetCurrentDevice(COnlineDeviceObj* device);
  /// Shows the current device only once the selection has rested: a run of keys through the list
  /// fills the panel once.
  void RestartSelectionTimer();
  /// Ends the selection delay; whether there is a current device to show. One that went while the
  /// delay ran is let go.
  bool EndSelectionDelay();
  /// The list's own keys and menu: Space shows the current row again, the context menu acts on the
  /// row under the pointer. Whether `watched` is the list.
  bool ListViewEvent(QObject* watched, QEvent* event);

  bool m_bInit = false;
  QString m_strDeviceType;
  QTimer* m_AttrTimer = nullptr;
  COnlineDeviceObj* m_pCurDevice = nullptr;
  /// The current device's UDN: a notice about a device that is gone is matched by it.
  QString m_strCurDeviceUdn;
  bool m_bDmOnline = true;
  QPushButton* m_pApplyBtn = nullptr;
  bool m_bConfigurationChgd = false;
  bool m_bAttributesChgd = false;
  QPointer<QWidget> m_pDevCfgDlg;
  QTreeWidget* m_pDeviceListView = nullptr;
  QLabel* m_pDevicePermWarning = nullptr;
  ZtPopupMenu* m_pDevicePopup = nullptr;
  QList<CDVRDeviceViewItem*> m_SelectedDevicesList;
  QString m_strSaveQuesTr;
  QString m_strEmptyNameTr;
  QString m_strDuplicateNameTr;
  QString m_strOfflineNoSaveTr;
  QString m_strResetCMTr;
  QString m_strRestoreDeviceTr;
  QString m_strRestoreDevicesTr;
};

#endif
