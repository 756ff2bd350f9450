// DVRCameraTab.h: the recorder's camera page: the local recorder's cameras beside the camera
// panel, the switch between cameras with its 250 ms delay, and a camera's save sequence (address,
// name, number, registry attributes, configuration). GUI thread, except the device notices.
#ifndef ZT_ADMINVIEW_DVRCAMERATAB_H
#define ZT_ADMINVIEW_DVRCAMERATAB_H

#include "DVRCameraCtrls.h"
#include "DVRDeviceBaseTab.h"

class QLineEdit;

class CDVRCameraTab : public CDVRDeviceBaseTab {
  Q_OBJECT

 public:
  static const char* const m_strCameraTabUI;
  static const char* const m_strCameraTab;
  static const char* const m_strCameraDlg;
  static const char* const m_strDeviceListView;
  static const char* const m_strDeviceNameEdit;

  CDVRCameraTab();
  ~CDVRCameraTab() override;
  CDVRCameraTab(const CDVRCameraTab&) = delete;
  CDVRCameraTab& operator=(const CDVRCameraTab&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool InitControls(CDVRDeviceViewItem* row, bool bSave) override;
  void InitDeviceTab() override;
  using CDVRDeviceBaseTab::UpdateDeviceInTreeView;
  void UpdateDeviceInTreeView(COnlineDeviceObj* device) override;
  bool SaveDeviceProperties() override;
  using CDVRDeviceBaseTab::UpdateAllDeviceStates;
  void UpdateAllDeviceStates() override;
  void CancelSelections() override;
  virtual QString GetTabName();

  /// Builds the page into `tabWidget`; the page, or null when its form does not load.
  QWidget* InitDeviceTab(QTabWidget* tabWidget, QPushButton* applyBtn);
  void IPCameraInitialized(COnlineDeviceObj* device);
  void EnableControls(bool enabled);
  bool SaveDeviceTypeProperties(COnlineDeviceObj* camera);
  bool CheckToSaveDeviceProperties(bool bReload);
  void DeviceOnline(COnlineDeviceObj* device);
  void DeviceOffline(COnlineDeviceObj* device, bool bDelete);
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state);

  CDVRCameraCtrls* GetCameraCtrls() { return &m_CameraCtrls; }
  QLineEdit* GetNameEdit() const { return m_pDeviceNameEdit; }
  QTimer* GetSelectionTimer() const { return m_AttrTimer; }

 public slots:
  void TimeUpInitControls();

 private:
  void DisableApply();

  CDVRCameraCtrls m_CameraCtrls;
  QLineEdit* m_pDeviceNameEdit = nullptr;
};

#endif
