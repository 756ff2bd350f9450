// DevicePicker.h: the device selection dialog "DeviceSelectionDlg": every device of the
// installation (optionally of one type) in a tree of its locations; it hands back the checked
// device's id and displayed name.
#ifndef ZT_DEVICESELECTIONDLG_DEVICEPICKER_H
#define ZT_DEVICESELECTIONDLG_DEVICEPICKER_H

#include "System/DeviceSelectionDlg.h"
#include "System/ZtUIBase.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTreeWidgetItem>

class QDialog;
class QLabel;
class QPushButton;
class QTreeWidget;

class CDeviceTreeItem : public QTreeWidgetItem {
 public:
  CDeviceTreeItem(QTreeWidgetItem* parent, QString strName, QString strUID);
  void SetDeviceUID(const QString& uid) { m_strUID = uid; }
  QString GetDeviceUID() const { return m_strUID; }
  bool operator<(const QTreeWidgetItem& other) const override;

 private:
  QString m_strUID;
};

/// One per process. GUI thread.
class CDevicePicker : public ZtProcessWidePlugin<CDevicePicker, CDeviceSelectionDlg, ZtTearDown::AtZero>,
                      public IZtUIBase {
  Q_OBJECT

 public:
  CDevicePicker() = default;
  ~CDevicePicker() override;
  CDevicePicker(const CDevicePicker&) = delete;
  CDevicePicker& operator=(const CDevicePicker&) = delete;

  QString GetPluginName() override { return QStringLiteral("DeviceSelectionDlg"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  bool Initialize(QWidget* pParent, QString strArgName, QString strDeviceType, QString* strDeviceUID,
                  QString* strDeviceName) override;
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

  QDialog* Dialog() const { return m_pDeviceDlg; }
  QTreeWidget* Tree() const { return m_pDeviceLV; }
  CDeviceTreeItem* CurrentRow() const { return m_pCurItem; }

 private slots:
  void DeviceLVSelected(QTreeWidgetItem* pItem);
  void ClearButtonSlot();
  void CancelButtonSlot();
  void OKButtonSlot();

 private:
  bool BuildDialog(QWidget* pParent);
  void InitContols(QString strDeviceUID, QString strDeviceType);

  bool m_bExit = false;
  // Deleted with its parent when one took it (the console's main window, at its end).
  QPointer<QDialog> m_pDeviceDlg;
  QPushButton* m_pOKButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  QTreeWidget* m_pDeviceLV = nullptr;
  QLabel* m_pArgName = nullptr;
  CDeviceTreeItem* m_pCurItem = nullptr;
};

#endif
