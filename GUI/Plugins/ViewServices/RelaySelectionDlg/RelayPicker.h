// RelayPicker.h: the relay selection dialog "RelaySelectionDlg": the relays the user may trigger,
// single relay devices and the relays of relay arrays, under their location folders. Modeless: the
// pick leaves only through the signal RelaySelected, in execute mode.
#ifndef ZT_RELAYSELECTIONDLG_RELAYPICKER_H
#define ZT_RELAYSELECTIONDLG_RELAYPICKER_H

#include "System/LMXEventFilter.h"
#include "System/RelaySelectionDlg.h"
#include "System/WidgetMap.h"
#include "System/ZtUIBase.h"
#include "System/ThreadCleanup.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTreeWidgetItem>

class COnlineDeviceObj;
class IZtPlugin;
class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;

/// One relay: the UDN of its relay device or relay array and its index in the array (-1 for a
/// relay device). The device object is looked up again when the pick goes out: the dialog stays
/// open while the device list changes.
class CCheckRelayTreeItem : public QTreeWidgetItem {
 public:
  CCheckRelayTreeItem(QTreeWidgetItem* parent, QString strName, COnlineDeviceObj* pDevice, int nIndex);
  void SetRelayDevice(const QString& udn) { m_strUdn = udn; }
  QString GetRelayDevice() const { return m_strUdn; }
  void SetIndex(int index) { m_nIndex = index; }
  int GetIndex() const { return m_nIndex; }
  bool operator<(const QTreeWidgetItem& other) const override;
  virtual void activate() {}

 private:
  QString m_strUdn;
  int m_nIndex;
};

class CRelayPicker;

/// Lists the relays of one array into the dialog's list; shaped as a thread, run on the caller's.
class RelaySearchThread : public CZtThread {
 public:
  RelaySearchThread(CRelayPicker* dialog, COnlineDeviceObj* pRelayDevice, int nIndex,
                    COnlineDeviceObj* pDevice, IZtPlugin* pListViewPairHndlr, QTreeWidget* pRelayLV);
  void run() override;

 private:
  CRelayPicker* _pDialog;
  IZtPlugin* _pListViewPairHndlr;
  COnlineDeviceObj* _pDevice;
  COnlineDeviceObj* _pRelayDevice;
  COnlineDeviceObj* _pRelayObj = nullptr;
  QTreeWidget* _pRelayLV;
  int _nIndex;
};

/// One per process. GUI thread.
class CRelayPicker : public ZtProcessWidePlugin<CRelayPicker, CRelaySelectionDlg, ZtTearDown::AtZero>,
                     public IZtUIBase,
                     public LMXEventFilter {
  Q_OBJECT

 public:
  CRelayPicker() = default;
  ~CRelayPicker() override;
  CRelayPicker(const CRelayPicker&) = delete;
  CRelayPicker& operator=(const CRelayPicker&) = delete;

  QString GetPluginName() override { return QStringLiteral("RelaySelectionDlg"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  bool Initialize(QWidget* pParent, COnlineDeviceObj** pRelayDevice, const int& nIndex,
                  bool bExecuteRelay) override;
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

  QDialog* Dialog() const { return m_pRelayDlg; }
  QTreeWidget* List() const { return m_pRelayLV; }
  CCheckRelayTreeItem* CurrentRow() const { return m_pCurItem; }
  /// The row the preselection names becomes the checked, current one.
  void Preselect(CCheckRelayTreeItem* row);
  /// The folder a relay row goes into gets the folder icon.
  static void MarkFolder(QTreeWidgetItem* folder);

 signals:
  void RelaySelected(COnlineDeviceObj* pDevice, int nArrayIndex);

 public slots:
  void RelayLVSelected(QTreeWidgetItem* pItem);
  void ClearButtonSlot();
  void OKButtonSlot();
  void CancelButtonSlot();
  void ListViewHeaderDClicked(int section);

 private:
  bool LoadRelayDlg();
  void SetRelayListView();
  void UpdateStatus();
  void DisplayTxtMessage(QString strText, QWidget* pWidget);
  void DisplayTxtMessage(QString strText) { DisplayTxtMessage(strText, nullptr); }
  void SaveResults(COnlineDeviceObj** pRelayDevice, int& nIndex);
  void InitContols(COnlineDeviceObj* pRelayDevice, int nIndex, bool bExecuteRelay);
  void AddRelayToListView(COnlineDeviceObj* pRelayDevice, COnlineDeviceObj* pDevice,
                          IZtPlugin* pListViewPairHndlr);
  void AddRelayArrayToListView(COnlineDeviceObj* pRelayDevice, int nIndex, COnlineDeviceObj* pDevice,
                               IZtPlugin* pListViewPairHndlr);
  void HideDlg();

  WidgetMap m_widgetMap;
  bool m_bExit = false;
  bool m_bExecuteRelayFlag = false;
  // Deleted with its parent when one took it (the console's main window, at its end).
  QPointer<QDialog> m_pRelayDlg;
  QPushButton* m_pOKButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  QTreeWidget* m_pRelayLV = nullptr;
  QLabel* m_pRelaySelTx = nullptr;
  CCheckRelayTreeItem* m_pCurItem = nullptr;
  QString m_strNoRelaysTr;
  QString m_strNoSelectionTr;
  QString m_strExecuteTr;
  QString m_strOKTr;
  QString m_strNoRelaysTitleTr;
  QPushButton* m_pClearButton = nullptr;
  QFrame* m_pListFrame = nullptr;
  QLabel* m_pOKButtonLabel = nullptr;
};

#endif
