// DeviceAlarmArrayCtrls.h: the devices tab's panel of an alarm array: one row per input with a
// physical input, each holding a working copy of its input that the controls edit, a row menu to
// copy, paste and reset an input, and the save of every row's values.
#ifndef ZT_ADMINDEVICES_DEVICEALARMARRAYCTRLS_H
#define ZT_ADMINDEVICES_DEVICEALARMARRAYCTRLS_H

#include "DevicePanel.h"
#include "System/DeviceAssocReceiver.h"

#include <QPointer>
#include <QStringList>
#include <QTreeWidgetItem>

#include <memory>

class COnlineAlarmArrayDeviceObj;
class COnlineAlarmDeviceObj;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTextEdit;
class QTreeWidget;
class ZtPopupMenu;

/// One input's row: its label and the working copy it owns. The engine's input objects all carry
/// the array's UDN, so a row knows its input by the input's position in the array's list.
class CAlarmArrayListViewItem : public QTreeWidgetItem {
 public:
  CAlarmArrayListViewItem(QTreeWidget* list, const QString& label, COnlineAlarmDeviceObj* copy, int position);
  ~CAlarmArrayListViewItem() override;
  CAlarmArrayListViewItem(const CAlarmArrayListViewItem&) = delete;
  CAlarmArrayListViewItem& operator=(const CAlarmArrayListViewItem&) = delete;
  COnlineAlarmDeviceObj* GetDevice() const { return m_pAlarm; }
  int Position() const { return m_position; }

 private:
  COnlineAlarmDeviceObj* m_pAlarm;
  int m_position;
};

/// Edits go into the current row's working copy; the save writes every row's copy, changed or not.
class CDeviceAlarmArrayCtrls : public CDevicePanel, public IDeviceAssocReceiver {
  Q_OBJECT

 public:
  CDeviceAlarmArrayCtrls();
  ~CDeviceAlarmArrayCtrls() override;

  void InitAlarmArrayPtrs();
  void InitAlarmArrayPage(QPushButton* pApplyBtn);
  bool InitAlarmArrayCtrls(COnlineDeviceObj* pDevice, bool bInitCfg);
  void InitAlarmArrayAttributes(bool bHidden, bool bEnabled);
  void InitAlarmArrayControls(QTreeWidgetItem* pItem);
  void UpdateAlarmArrayAttr(COnlineDeviceObj* pDevice);
  /// False when an attribute write failed, the send failed or threw; the inputs then keep the
  /// configuration they had.
  bool SaveAlarmArrayDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways);
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;
  virtual void SetNewCameraAssoc(QStringList list);
  /// The association dialog's cameras for the current input.
  void SetNewAssoc(QStringList udns) override { SetNewCameraAssoc(udns); }

  QStringList m_AlarmArrayLocationsList;

  static const QString m_strAlarmArrayCfgBox;
  static const QString m_strAlarmArrayAttrBox;
  static const QString m_strAlarmArrayGB;
  static const QString m_strAAlarmInputLabel;
  static const QString m_strAlarmArrayLV;
  static const QString m_strAADeviceNameEdit;
  static const QString m_strAAlarmEnabledCB;
  static const QString m_strAASeverityCombo;
  static const QString m_strAAPolarityCombo;
  static const QString m_strAADwellTimeText;
  static const QString m_strAAPolarityText;
  static const QString m_strAADwellTimeGB;
  static const QString m_strAAPolarityGB;
  static const QString m_strAADwellTimeSpin;
  static const QString m_strAAFollowCheck;
  static const QString m_strAASupervisedAlarmChkBox;
  static const QString m_strAAlarmInfoTextEdit;
  static const QString m_strCameraAssocTx;
  static const QString m_strCamerasAssocTx;
  static const QString m_strAAlarmNumber;
  static const QString m_strAlarmArrayListViewCM;

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void AlarmArrayListViewCurrentChgd(QTreeWidgetItem* pItem);
  void AlarmArrayListViewRClicked(QTreeWidgetItem* pItem, const QPoint& pt, int column);
  void AlarmArrayListViewContextMenu(int nId);
  void PasteAlarmArrayObjSettings(QTreeWidgetItem* pItem);
  void RestoreAlarmArrayObjSettings(QTreeWidgetItem* pItem);
  void AlarmArrayAttrChangedSlot();
  void AlarmArrayCfgChangedSlot();
  void AlarmArrayFollowSlot(bool checked);
  void AlarmArrayPolaritySlot(int index);
  void AlarmArraySeverityComboSlot(int index);
  void DeviceNameLostFocus();

 private:
  COnlineAlarmDeviceObj* CurrentCopy() const;
  CAlarmArrayListViewItem* RowOf(int position) const;
  void SetCameraLabels();
  static QString Label(const COnlineAlarmDeviceObj* copy, int position);

  QPointer<ZtPopupMenu> m_pAlarmArrayPopup;
  bool m_bInitAlarmArray = true;
  // A clone of the copied row's working copy, owned here so that rebuilding the rows keeps it.
  std::unique_ptr<COnlineAlarmDeviceObj> m_pCopiedAlarmArrayObj;
  QString m_strCopiedLabel;
  QGroupBox* m_pAlarmArrayGB = nullptr;
  QTreeWidget* m_pAlarmArrayLV = nullptr;
  QLineEdit* m_pAADeviceNameEdit = nullptr;
  QGroupBox* m_pAlarmArrayAttrBox = nullptr;
  QGroupBox* m_pAlarmArrayCfgBox = nullptr;
  QLabel* m_pAAlarmInputLabel = nullptr;
  QCheckBox* m_pAAlarmEnabledCB = nullptr;
  QComboBox* m_pAASeverityCombo = nullptr;
  QComboBox* m_pAAPolarityCombo = nullptr;
  QSpinBox* m_pAADwellTimeSpin = nullptr;
  QCheckBox* m_pAAFollowCheck = nullptr;
  QCheckBox* m_pAASupervisedAlarmChkBox = nullptr;
  QTextEdit* m_pAAlarmInfoTextEdit = nullptr;
  QSpinBox* m_pAAlarmNumber = nullptr;
  QLabel* m_pAADwellTimeText = nullptr;
  QLabel* m_pAAPolarityText = nullptr;
  QGroupBox* m_pAADwellTimeGB = nullptr;
  QGroupBox* m_pAAPolarityGB = nullptr;
  QLabel* m_pCameraAssocTx = nullptr;
  QLabel* m_pCamerasAssocTx = nullptr;
  QStringList m_CameraAssocList;
};

#endif
