// DVRArrayTabBase.h: what the recorder's alarm-input and relay-output pages share: the list of the
// local recorder's arrays with a row for each element (input or output), the element's panel
// filled once the selection has rested, and an element's save sequence (panel, then the name in the
// device registry). Each page adds its panel, its element list and its form's names. GUI thread,
// except the device notices.
#ifndef ZT_ADMINVIEW_DVRARRAYTABBASE_H
#define ZT_ADMINVIEW_DVRARRAYTABBASE_H

#include "DVRDeviceBaseTab.h"

#include <QList>
#include <QString>

#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;

class CDVRArrayTabBase : public CDVRDeviceBaseTab {
  Q_OBJECT

 public:
  ~CDVRArrayTabBase() override;
  CDVRArrayTabBase(const CDVRArrayTabBase&) = delete;
  CDVRArrayTabBase& operator=(const CDVRArrayTabBase&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool InitControls(CDVRDeviceViewItem* row, bool bSave) override;
  void InitDeviceTab() override;
  using CDVRDeviceBaseTab::UpdateDeviceInTreeView;
  void UpdateDeviceInTreeView(COnlineDeviceObj* device) override;
  bool SaveDeviceProperties() override;
  using CDVRDeviceBaseTab::UpdateAllDeviceStates;
  void UpdateAllDeviceStates() override;
  virtual QString GetTabName();

  /// Builds the page into `tabWidget`; the page, or null when its form does not load.
  QWidget* InitDeviceTab(QTabWidget* tabWidget, QPushButton* applyBtn);
  /// The element at the current index of the current array, or null.
  COnlineDeviceObj* GetCurrentArrayItem();
  QString ArrayItemName();
  int GetCurrentIndex() const { return m_nCurIndex; }
  void EnableControls(bool enable);
  /// Saves the panel's values of `element`, the element `index` of `array`; false when the save failed.
  virtual bool SaveDeviceTypeProperties(COnlineDeviceObj* array, COnlineDeviceObj* element, int index) = 0;
  bool CheckToSaveDeviceProperties(bool bReload);
  void DeviceOnline(COnlineDeviceObj* device);
  void DeviceOffline(COnlineDeviceObj* device, bool bDelete);
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state);

  QLineEdit* GetNameEdit() const { return m_pDeviceNameEdit; }
  QTimer* GetSelectionTimer() const { return m_AttrTimer; }

 public slots:
  void TimeUpInitControls();

 protected:
  /// A page's own names: its tab (also the name its reports and answers carry), its form, its
  /// device type's key, its form's list and name edit, and its arrays' class.
  struct PageNames {
    const char* tab;
    const char* form;
    const char* typeKey;
    const char* list;
    const char* nameEdit;
    const char* arrayKind;
    /// Whether the list sorts its rows; otherwise they stay in the order they were inserted.
    bool sorted;
  };

  explicit CDVRArrayTabBase(const PageNames& names);

  /// The elements of `array` (not null), in the array's order; the list shares the array's objects.
  virtual QList<std::shared_ptr<COnlineDeviceObj>> ArrayElements(COnlineDeviceObj* array) const = 0;
  /// The panel's box, or null before the page is built.
  virtual QGroupBox* PanelBox() const = 0;
  /// Finds the panel's widgets in the built page.
  virtual void InitPanelPage() = 0;
  /// Fills the panel for `element` of `array`; whether the user may see the array's settings.
  virtual bool InitPanel(COnlineDeviceObj* array, COnlineDeviceObj* element) = 0;

 private:
  void DisableApply();

  const PageNames m_names;
  int m_nCurIndex = 0;
  QLineEdit* m_pDeviceNameEdit = nullptr;
};

#endif
