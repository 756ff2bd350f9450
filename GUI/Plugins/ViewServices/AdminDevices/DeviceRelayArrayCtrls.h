// DeviceRelayArrayCtrls.h: the devices tab's panel of a relay array: one row per output, each
// holding a working copy of its output that the operator edits, copy, paste and reset from the
// row menu, and the save of every output's name, location and relay settings.
#ifndef ZT_ADMINDEVICES_DEVICERELAYARRAYCTRLS_H
#define ZT_ADMINDEVICES_DEVICERELAYARRAYCTRLS_H

#include "DevicePanel.h"

#include <QStringList>
#include <QTreeWidgetItem>

#include <memory>

class COnlineRelayDeviceObj;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPoint;
class QSpinBox;
class QTreeWidget;
class ZtPopupMenu;

/// One output's row: its label and the working copy the row owns. `Position` is the output's
/// place in the array's list, from 0; the registry keeps the output's values under it.
class CRelayArrayListViewItem : public QTreeWidgetItem {
 public:
  CRelayArrayListViewItem(QTreeWidget* list, const QString& label, COnlineRelayDeviceObj* relay,
                          int position);
  ~CRelayArrayListViewItem() override;
  CRelayArrayListViewItem(const CRelayArrayListViewItem&) = delete;
  CRelayArrayListViewItem& operator=(const CRelayArrayListViewItem&) = delete;
  COnlineRelayDeviceObj* GetDevice() const { return m_pRelay.get(); }
  int Position() const { return m_position; }

 private:
  std::unique_ptr<COnlineRelayDeviceObj> m_pRelay;
  int m_position;
};

/// GUI thread. The outputs are the array's relay objects, shared with the array: the save puts
/// the values it wrote into them, and puts the old ones back when the array did not take them.
class CDeviceRelayArrayCtrls : public CDevicePanel {
  Q_OBJECT

 public:
  CDeviceRelayArrayCtrls();
  ~CDeviceRelayArrayCtrls() override;

  void InitRelayArrayPtrs();
  void InitRelayArrayPage(QPushButton* pApplyBtn);
  /// True when the page is shown (rights granted); false for an attribute refresh.
  bool InitRelayArrayCtrls(COnlineDeviceObj* pCurDevice, bool bInitCfg);
  void InitRelayArrayAttributes(bool bHidden, bool bAttrEnabled);
  void InitRelayArrayControls(QTreeWidgetItem* pItem);
  /// Puts the array's values back into the rows, pending edits included.
  void UpdateRelayArrayAttr(COnlineDeviceObj* pRelayArrayObj);
  /// False when a name or location write was refused, the configuration was not sent, or the
  /// relay agent could not be had; the values are then those the registry and the array hold.
  bool SaveRelayArrayDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways);

  bool eventFilter(QObject* watched, QEvent* event) override;

  /// The row label rule: the name, else the zero-padded output number (position + 1).
  static QString RowLabel(const QString& name, int position);

  ZtPopupMenu* Popup() const { return m_pRelayArrayPopup; }
  /// The output Paste would copy from; owned by the panel, so that rebuilding the rows keeps it.
  COnlineRelayDeviceObj* CopiedRelay() const { return m_pCopiedRelayArrayObj.get(); }

  QStringList m_RelayArrayLocationsList;

  static const QString m_strRelayArrayGB;
  static const QString m_strRelayArrayAttrBox;
  static const QString m_strRelayArrayCfgBox;
  static const QString m_strRelayArrayLV;
  static const QString m_strRADeviceNameEdit;
  static const QString m_strRARelayOutputLabel;
  static const QString m_strRARelayMode;
  static const QString m_strRARelayPeriod;
  static const QString m_strRARelayCycles;
  static const QString m_strRARelayPulses;
  static const QString m_strRelayArrayListViewCM;

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void RelayArrayListViewCurrentChgd(QTreeWidgetItem* pItem);
  void RelayArrayListViewRClicked(QTreeWidgetItem* pItem, const QPoint& pos, int column);
  void RelayArrayListViewContextMenu(int id);
  void PasteRelayArrayObjSettings(QTreeWidgetItem* pItem);
  void RestoreRelayArrayObjSettings(QTreeWidgetItem* pItem);
  void RelayArrayAttrChangedSlot();
  void RelayArrayCfgChangedSlot();

 private:
  CRelayArrayListViewItem* CurrentRow() const;
  /// The current row while the tab shows a relay array and the row holds a working copy.
  CRelayArrayListViewItem* EditedRow() const;
  /// Whether `row` is still one of the list's rows (a question box runs events).
  bool IsRow(const CRelayArrayListViewItem* row) const;
  void SetLocationText(const QStringList& location);

  ZtPopupMenu* m_pRelayArrayPopup = nullptr;
  bool m_bInitRelayArray = true;
  std::unique_ptr<COnlineRelayDeviceObj> m_pCopiedRelayArrayObj;
  // The array the list's rows were made for.
  QString m_strRowsUdn;
  QString m_strCopiedLabel;

  QGroupBox* m_pRelayArrayGB = nullptr;
  QGroupBox* m_pRelayArrayAttrBox = nullptr;
  QGroupBox* m_pRelayArrayCfgBox = nullptr;
  QTreeWidget* m_pRelayArrayLV = nullptr;
  QLineEdit* m_pRADeviceNameEdit = nullptr;
  QLabel* m_pRARelayOutputLabel = nullptr;
  QSpinBox* m_pRARelayCycles = nullptr;
  QSpinBox* m_pRARelayPeriod = nullptr;
  QSpinBox* m_pRARelayPulses = nullptr;
  QComboBox* m_pRARelayMode = nullptr;
};

#endif
