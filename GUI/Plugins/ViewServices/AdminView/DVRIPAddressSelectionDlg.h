// DVRIPAddressSelectionDlg.h: the dialog of the recorder's IP-camera addresses: the addresses
// given to IP cameras and the pool of free ones (the local recorder's "DVR_AVAILABLE_IP"). Closing
// it stores the pool and gives every camera whose address was edited its new address, which
// starts the camera's configuration run. The panel gives addresses through it too. GUI thread.
#ifndef ZT_ADMINVIEW_DVRIPADDRESSSELECTIONDLG_H
#define ZT_ADMINVIEW_DVRIPADDRESSSELECTIONDLG_H

#include "System/ZtDlgBase.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class COnlineDeviceObj;

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QValidator;

class CDVRIPAddressSelectionDlg : public ZtDlgBase {
  Q_OBJECT

 public:
  static const char* const m_strSelectionUI;
  static const char* const m_strSelectionDlg;
  static const char* const m_strIPTextEdit;
  static const char* const m_strAddButton;
  static const char* const m_strDelButton;
  static const char* const m_strEditButton;
  static const char* const m_strCancelButton;
  static const char* const m_strIPLV;
  static const char* const m_strCurrentCameraPNG;
  /// Four decimal bytes 0 to 255, leading zeros allowed up to three digits.
  static const char* const kAddressPattern;

  CDVRIPAddressSelectionDlg();
  ~CDVRIPAddressSelectionDlg() override;
  CDVRIPAddressSelectionDlg(const CDVRIPAddressSelectionDlg&) = delete;
  CDVRIPAddressSelectionDlg& operator=(const CDVRIPAddressSelectionDlg&) = delete;

  using ZtDlgBase::Initialize;
  /// Runs the dialog for `camera` with `currentAddress` in the address field; always false.
  virtual bool Initialize(QWidget* parent, COnlineDeviceObj* camera, QString currentAddress);
  /// Gives `camera` the address (empty: takes it away) and starts its configuration run; true
  /// when the registry took the address.
  bool SaveIPAddress(COnlineDeviceObj* camera, QString address, QObject* receiver);
  void UpdateIPAddressList(QString newAddress, QString oldAddress);
  QStringList GetAssignedIPAddresses(bool addRows);
  QStringList GetAvailableIPAddresses();
  QString GetLocalNVR();
  bool IsDuplicateIP(QString address, QTreeWidgetItem* except);
  void InitContols(QString currentAddress);
  void SaveResults();
  void UpdateColumns();
  /// Whether `address` is a dotted IPv4 address as the dialog accepts it.
  static bool IsValidAddress(const QString& address);
  QDialog* Dialog() const { return m_pIPDialog; }
  QTreeWidget* List() const { return m_pIPLV; }

  /// The dialog has one form, whatever the console's video standard.
  void initializeLMXUIFileName(RK_BUFFER base) override;
  bool handleF1Key(QObject* object) override;
  bool handleF2Key(QObject* object) override;
  bool handleF4Key(QObject* object) override;
  RK_BOOL setKeyboardLightsOnEnter() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 public slots:
  void AddButtonSlot();
  void DelButtonSlot();
  void EditButtonSlot();
  void CancelButtonSlot();
  void IPRenamedSlot(QTreeWidgetItem* row, int column);
  void EnableButtons();
  void EnableAddButton();
  void timerDone();

 private:
  bool IsPlaceholder(QTreeWidgetItem* row) const;
  void AddPlaceholder();
  QTreeWidgetItem* AddRow(const QString& udn, const QString& loaded, const QString& shown,
                          const QString& name);

  bool m_bExit = false;
  QStringList m_strIPList;
  COnlineDeviceObj* m_pCurDevice = nullptr;
  QString m_strCurDeviceUdn;
  QValidator* m_pIPAddressValidator = nullptr;
  // Reparented to the camera page, which may go first.
  QPointer<QDialog> m_pIPDialog;
  QPushButton* m_pDelButton = nullptr;
  QPushButton* m_pEditButton = nullptr;
  QTreeWidget* m_pIPLV = nullptr;
  QLineEdit* m_pIPTextEdit = nullptr;
  QPushButton* m_pAddButton = nullptr;
  QString m_strEnterIPAddressTxTr;
  QString m_strNoIPAddressTxTr;
  QString m_strDupIPAddressTxTr;
  QString m_strHostIPAddressTxTr;
};

#endif
