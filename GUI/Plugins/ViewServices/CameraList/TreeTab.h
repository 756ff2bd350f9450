// TreeTab.h: the camera tree tab, the working part of the camera list: its dialog with the camera
// tree, the Offline, Sort, OK and Cancel buttons, keypad and jog navigation and the key lights, and
// the events that bring device notices from any thread onto the GUI thread.
#ifndef ZT_CAMERALIST_TREETAB_H
#define ZT_CAMERALIST_TREETAB_H

#include "System/DeviceEvents.h"
#include "System/DialogAnimator.h"
#include "System/RkTypes.h"
#include "System/WidgetMap.h"
#include "System/ZtPtrList.h"
#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>

class CUIDevice;
class COnlineDeviceObj;
class IZtTreeViewWidget;
class QDialog;
class QDomDocument;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ZtCamListEvent {
constexpr int kDeviceOnline = 1890;
constexpr int kResetKeyBoard = 1898;
constexpr int kUpdateViewServices = 1916;
}  // namespace ZtCamListEvent

/// A device came online (1890), posted to the tab by its UDN; its going offline travels as the
/// store's own CDeviceOffline (1891).
class CDeviceStateEvent : public QEvent {
 public:
  CDeviceStateEvent(int type, const QString& udn) : QEvent(static_cast<QEvent::Type>(type)), m_strUdn(udn) {}
  QString GetUDN() const { return m_strUdn; }
  void SetUDN(const QString& udn) { m_strUdn = udn; }
  QString GetParentUDN() const { return m_strParentUdn; }
  void SetParentUDN(const QString& udn) { m_strParentUdn = udn; }
  QDomDocument* GetDeviceDescription() const { return m_doc; }
  void SetDeviceDescription(QDomDocument* doc) { m_doc = doc; }

 private:
  QString m_strUdn;
  QString m_strParentUdn;
  QDomDocument* m_doc = nullptr;
};

class CDeviceOnline : public CDeviceStateEvent {
 public:
  explicit CDeviceOnline(const QString& udn) : CDeviceStateEvent(ZtCamListEvent::kDeviceOnline, udn) {}
};

/// Posted to the application's main widget when a console-style dialog hides itself.
class CResetKeyBoardEvent : public QEvent {
 public:
  CResetKeyBoardEvent() : QEvent(static_cast<QEvent::Type>(ZtCamListEvent::kResetKeyBoard)) {}
};

/// A device to add to or remove from the tree. The pointer may be gone by the time the event is
/// handled (a removed device is deleted once its notices ran), so the UDN travels with it and the
/// handler touches the device only while the store still lists that very pointer.
class CUpdateViewServices : public QEvent {
 public:
  CUpdateViewServices(COnlineDeviceObj* device, const QString& udn, bool added)
      : QEvent(static_cast<QEvent::Type>(ZtCamListEvent::kUpdateViewServices)),
        m_pDevice(device),
        m_strUdn(udn),
        m_bAdded(added) {}
  COnlineDeviceObj* GetDevice() const { return m_pDevice; }
  QString GetUDN() const { return m_strUdn; }
  bool IsAdded() const { return m_bAdded; }

 private:
  COnlineDeviceObj* m_pDevice;
  QString m_strUdn;
  bool m_bAdded;
};

/// The dialog's and the tree's filter: focus, jog and shuttle, and the dialog's keys.
class CDUICamListEventFilter : public QObject {
 public:
  CDUICamListEventFilter(QObject* parent, QDialog* dialog);
  bool eventFilter(QObject* obj, QEvent* event) override;
  /// False for null; otherwise focuses the button and clicks it, animated.
  bool fireButtonClickEvent(QPushButton* button);

 private:
  bool ClickNamed(const char* name);
  QDialog* m_pDialog;
};

/// The buttons' filter: the arrow keys move along the dialog's grid.
class CCamListBtnEventFilter : public QObject {
 public:
  CCamListBtnEventFilter(QObject* parent, WidgetMap& map);
  bool eventFilter(QObject* obj, QEvent* event) override;

 private:
  WidgetMap& m_widgetMap;
};

class CTreeTab : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  static const char* const m_strTreeTabName;
  static const char* const m_strDUICamListUI;

  CTreeTab();
  ~CTreeTab() override;
  CTreeTab(const CTreeTab&) = delete;
  CTreeTab& operator=(const CTreeTab&) = delete;

  void CreateTreeTab(QWidget* mainWidget);
  void ShowDlg();
  void HideDlg();
  bool IsShown();
  void AddTreeItemsByLocation(bool bClear);
  void AddTreeItemsByCameraGroup(bool bClear);
  void AddTreeItemsByService(bool bClear);
  void AddTreeItemsByType(bool bClear);
  void ToggleSortMethod();
  void SetSortButtonLabel();
  void toggleShowOffline();
  void setOfflineButtonLabel();
  void DeviceOnline(COnlineDeviceObj* device);
  void DeviceOffline(COnlineDeviceObj* device, bool bDelete);
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state);
  void DeviceListUpdated(ZT_DEVICE_TYPES nType);
  void DeviceOnline_private(const QString& strUID);
  void DeviceOffline_private(const QString& strUID);
  bool SelectDevice(COnlineDeviceObj* pDevice);
  QTreeWidget* TreeTabSortedByCamGrp();
  void RecurseFolderInListView(QTreeWidgetItem* pTreeItem, QTreeWidgetItem* pItem,
                               ZtPtrList<CUIDevice>* deviceList);
  void RecurseDevicesInListView(QTreeWidgetItem* pTreeItem, QTreeWidgetItem* pItem,
                                ZtPtrList<CUIDevice>* deviceList);

  QDialog* Dialog() const { return m_pCamListDlg; }
  QTreeWidget* Tree() const { return m_pCameraList; }
  int TreeSorted() const { return m_nTreeSorted; }
  bool ShowsOffline() const { return m_bShowOfflineDevices != 0; }

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void triggerClicked(QTreeWidgetItem* pItem);
  void UpdateStatus(QObject* pObject);
  void handleButtonClick();

 protected:
  void customEvent(QEvent* e) override;

 private:
  enum class Fill { Location, CameraGroup, Service, Type };
  void FillTree(Fill how, bool bClear);
  void FillCurrentOrganisation();
  void SortTree();
  void SetLights(bool withPlusMinus);
  bool IsEnabledDevice(COnlineDeviceObj* device);
  bool RowInTree(QTreeWidgetItem* item) const;
  void RemoveRowsByUdn(const QString& udn);
  /// In a tree by location or by camera group: a device's rows updated while it is enabled, else
  /// removed. False when an enabled device has no rows to update.
  bool RefileSorted(IZtTreeViewWidget* widget, COnlineDeviceObj* device, bool enabled);

  RK_BOOL m_bShowOfflineDevices = 0;
  QRecursiveMutex m_ListViewMutex;
  QDialog* m_pCamListDlg = nullptr;
  DialogAnimator m_animator;
  QFrame* m_pListFrame = nullptr;
  QTreeWidget* m_pCameraList = nullptr;
  QLabel* m_pLocationLabel = nullptr;
  QString* m_strLocationString = nullptr;
  bool m_bSortByLocation = true;
  WidgetMap m_widgetMap;
  int m_nTreeSorted = 0;
  // The filters' code is this module's, the dialog is the engine's: they leave the dialog with the tab.
  QPointer<QObject> m_dialogFilter;
  QPointer<QObject> m_buttonFilter;
};

#endif
