// AdminVirtualZtTab.h: the virtual-event tab (page "AdminEventGrpDlg"). The administration dialog
// holds it and forwards device notices and the arbiter's events to it, but installs no page: a
// caller does, with InitVirtualZtTab(tabs, apply). It lists the virtual events of every online
// virtual alarm array, shows one with its member alarms by category and location, and adds,
// renames, copies, deletes and saves events through the virtual-event agent.
#ifndef ZT_ADMINVIEW_ADMINVIRTUALZTTAB_H
#define ZT_ADMINVIEW_ADMINVIRTUALZTTAB_H

#include "AddDlgBase.h"
#include "AdminTabs.h"
#include "SetAssocDlg.h"

#include "System/DeviceAssocReceiver.h"
#include "System/GuiEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTreeWidgetItem>

class COnlineDeviceObj;
class CVirtualEvItem;
using CVirtualZtItem = CVirtualEvItem;
class IZtPlugin;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTimeEdit;
class QTreeWidget;

/// A row of the event list; it owns the event it shows. Rows sort by their lower-cased texts.
class CVirtualZtTreeItem : public QTreeWidgetItem {
 public:
  CVirtualZtTreeItem(QTreeWidget* tree, CVirtualZtItem* item);
  ~CVirtualZtTreeItem() override;
  CVirtualZtTreeItem(const CVirtualZtTreeItem&) = delete;
  CVirtualZtTreeItem& operator=(const CVirtualZtTreeItem&) = delete;
  bool operator<(const QTreeWidgetItem& other) const override;
  CVirtualZtItem* m_pVirtualZtItem;
};

/// An array came online (added) or went offline.
class CUpdateViewServices : public QEvent {
 public:
  CUpdateViewServices(COnlineDeviceObj* device, bool added)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kAdminDeviceAddedRemoved)),
        m_pDevice(device),
        m_bAdded(added),
        m_strUdn(device != nullptr ? device->GetUdn() : QString()),
        m_strClassName(device != nullptr ? device->GetClassName() : QString()) {}
  COnlineDeviceObj* m_pDevice;
  bool m_bAdded;
  /// The device's UDN and kind when the event was made, for receivers that must not trust the
  /// pointer by the time the event arrives.
  QString m_strUdn;
  QString m_strClassName;
};

/// The end of a refresh of an array's events.
class CRefreshDialog : public QEvent {
 public:
  CRefreshDialog() : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kAdminDeviceRefreshDone)) {}
};

class CAdminVirtualZtTab : public QObject,
                           public IZtUIBase,
                           public IDeviceAssocReceiver,
                           protected admintabs::Recorder {
  Q_OBJECT

 public:
  static const char* const kAddEventRight;
  static const char* const kDeleteEventRight;
  /// Fewest and most member alarms of one event; most events in the list for Add.
  static constexpr int kMinMembers = 2;
  static constexpr int kMaxMembers = 50;
  static constexpr int kMaxEvents = 100;
  static constexpr int kMaxDescription = 256;

  CAdminVirtualZtTab();
  ~CAdminVirtualZtTab() override;
  CAdminVirtualZtTab(const CAdminVirtualZtTab&) = delete;
  CAdminVirtualZtTab& operator=(const CAdminVirtualZtTab&) = delete;

  /// Installs the page into `tabs` once and returns it; later calls return the same page.
  QWidget* InitVirtualZtTab(QTabWidget* tabs, QPushButton* applyButton);
  /// The lazy set-up of the page's widgets, run on its first showing.
  void InitVirtualZtTab();

  // The tab's own operations, in their slot order.
  virtual void InitVirtualZtListView();
  /// A row for `item`, which the row takes over; null, `item` left to the caller, without a page.
  virtual CVirtualZtTreeItem* AddVirtualZtFromArbiter(CVirtualZtItem* item);
  virtual bool InitControls(CVirtualZtItem* item, bool save);
  virtual void InitAlarmListViews();
  virtual void AddAlarmsByLocation();
  virtual bool CheckForMultipleEvents();
  virtual void GetNumEvents(QTreeWidgetItem* first, bool all, int& count);
  /// True, after the message, when an event other than `except` has `name` in any letter case.
  virtual bool CheckForDuplicateName(QString name, CVirtualZtItem* except);
  /// True when the shown event may be left.
  virtual bool CheckToSaveVirualZtProperties(bool reload);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;

  void DeviceOnline(COnlineDeviceObj* device);
  void DeviceOffline(COnlineDeviceObj* device, bool deleted);
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state);
  void DeviceListUpdated(ZT_DEVICE_TYPES type);
  void AddDeviceToListView(COnlineDeviceObj* device);
  void RemoveDeviceFromListView(COnlineDeviceObj* device);
  void ModifyDeviceInListView(COnlineDeviceObj* device);

  void CleanUpSelections();
  void RenameVirtualZtInListView(QString oldName, QString newName);
  bool SaveVirtualZtProperties();
  bool SaveVirtualZtToArbiter();
  void PasteVirtualZtItemSettings(CVirtualZtItem* target);
  void AddAlarmArraysByLocation(COnlineDeviceObj* array, QTreeWidgetItem* folder);
  void AddAlarmsToListView(IZtPlugin* pairs, QTreeWidget* tree, QString location, QTreeWidgetItem* folder,
                           COnlineDeviceObj* device, bool motion);
  void SetAlarmPixmap(QTreeWidgetItem* row);
  void AddVirtualZtEntry(CVirtualZtItem* item);
  void RecurseAlarmListItems(CVirtualZtItem* item, QTreeWidgetItem* first);
  int SetTotalAssignedEvents();
  CVirtualZtItem* GetSelectedVirtualZtItem(QTreeWidgetItem* row);
  void EnableDeleteButton(QTreeWidgetItem* row);
  void EnableAddButton();
  void SetCameraListBox();

  // Slots.
  void VirtualZtListViewCurrentChgd(QTreeWidgetItem* row);
  void VirtualZtListViewRenamed(QTreeWidgetItem* row, int column);
  void VirtualZtNameTextChged(const QString& text);
  void VirtualZtAttrChged();
  void AddEventButtonSlot();
  void RemoveEventButtonSlot();
  void DeleteVirtualZtButtonSlot();
  void AddVirtualZtButtonSlot();
  void LoadVirtualZtButtonSlot();
  void CameraSelectionChgd();
  void AddCameraBtn();
  void DeleteCameraBtn();
  void MoveCameraUpBtn();
  void MoveCameraDownBtn();
  void VirtualZtListViewRClicked(QTreeWidgetItem* row, const QPoint& global, int column);
  void VirtualZtListViewContextMenu(int id);
  void VirtualZtListViewMouseClicked(int button, QTreeWidgetItem* row, const QPoint& point, int column);
  /// The cameras ticked in the association dialog for the event being edited.
  void SetNewCameraAssoc(QStringList cameras);
  void SetNewAssoc(QStringList udns) override { SetNewCameraAssoc(udns); }

  // For tests and the road.
  bool IsInitialised() const { return m_bInit; }
  int NumVAAFound() const { return m_nNumVAAFound; }
  CVirtualZtItem* CurrentItem() const { return m_pCurVirtualZtItem; }
  CVirtualZtItem* CopiedItem() const { return m_pCopiedVirtualZt; }
  bool ConfigChanged() const { return m_bConfigChanged; }
  QStringList CameraAssocList() const { return m_CameraAssocList; }
  ZtPopupMenu* ContextMenu() const { return m_pVirtualZtContextMenu; }
  QWidget* Page() const { return m_pPage; }

 private:
  QString Tr(const char* key);
  QString TrOnce(QString& cache, const char* key);
  void SetEditorsEnabled(bool enabled);
  void EnableApply(bool enabled);
  bool ApplyEnabled() const;
  void RestoreNameEdit();
  void ForgetEvent(CVirtualZtItem* item);
  /// Forgets the widgets of a page that went with its dialog and everything loaded into it.
  void CheckPage();
  /// Deletes the rows of `udn`'s events; the list lock is the caller's.
  void RemoveRowsOf(const QString& udn);
  /// The UDN of the selected camera row; empty without one.
  QString SelectedCamera() const;
  /// Selects the first camera row of `udn`.
  void SelectCamera(const QString& udn);
  void CameraListChanged();
  bool ListHasRow(const QString& name);
  void ShowLimitWarning(bool critical);

  QStringList m_strLocations;
  int m_nNumVAAFound = 0;
  bool m_bInitializing = false;
  CVirtualZtItem* m_pCurVirtualZtItem = nullptr;
  CVirtualZtItem* m_pCopiedVirtualZt = nullptr;
  CAddDlgBase m_AddVirtualZtDlg;
  QTreeWidgetItem* m_pCurTreeItem = nullptr;
  bool m_bInit = false;
  QMutex m_ListViewMutex;
  QPointer<ZtPopupMenu> m_pVirtualZtContextMenu;
  bool m_bDisplayCM = false;
  bool m_bConfigChanged = false;
  QStringList m_CameraAssocList;
  CSetAssocDlg m_SetCameraAssocDlg;
  bool m_bInitCameraAssoc = true;
  /// The virtual alarm arrays known, by UDN: a repeated online notice counts one array once.
  QSet<QString> m_arrayUdns;
  /// Whether Apply was on when a refresh began and whether it replaced the shown event's fields:
  /// the refresh's end keeps unsaved edits of an event it did not touch applicable.
  bool m_bApplyBeforeRefresh = false;
  bool m_bShownRefreshed = false;

  QPointer<QWidget> m_pPage;
  QPushButton* m_pApplyBtn = nullptr;
  QTreeWidget* m_pVirtualZtListView = nullptr;
  QLineEdit* m_pNameEdit = nullptr;
  QComboBox* m_pSeverityCombo = nullptr;
  QTreeWidget* m_pAlarmListView = nullptr;
  QTreeWidget* m_pNewAlarmListView = nullptr;
  QPushButton* m_pAddAlarmBtn = nullptr;
  QPushButton* m_pRemoveAlarmBtn = nullptr;
  QLabel* m_pTotalEvents = nullptr;
  QPushButton* m_pDeleteBtn = nullptr;
  QPushButton* m_pAddBtn = nullptr;
  QPushButton* m_pLoadBtn = nullptr;
  QPointer<QTextEdit> m_pDescEdit;
  QListWidget* m_pCameraListBox = nullptr;
  QPushButton* m_pAddCameraBtn = nullptr;
  QPushButton* m_pDeleteCameraBtn = nullptr;
  QPushButton* m_pMoveCameraUpBtn = nullptr;
  QPushButton* m_pMoveCameraDownBtn = nullptr;
  QTimeEdit* m_pPreAlarmEdit = nullptr;
  QTimeEdit* m_pPostAlarmEdit = nullptr;
  QGroupBox* m_pAttrBox = nullptr;
  QGroupBox* m_pAttrBox2 = nullptr;
  QGroupBox* m_pCfgBox = nullptr;

  QString m_strReloadTr;
  QString m_strSaveQuesTr;
  QString m_strEmptyNameTr;
  QString m_strDuplicateNameTr;
  QString m_strAddTr;
  QString m_strAddCapTr;
  QString m_strDeleteTr;
  QString m_strDelete2Tr;
  QString m_strDelete3Tr;
  QString m_strCopyOfTr;
  QString m_strPasteTr;
  QString m_strMultiEventTr;
  QString m_strNoRenamePermTr;
  QString m_strLimitTr;
  QString m_strLimit2Tr;
};

#endif
