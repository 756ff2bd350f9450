// DVRCameraAssocDlg.h: the dialog in which the administrator picks the cameras of one alarm input:
// the installation's online cameras that are not switched off, each with a check box, and a box
// that checks or clears them all. The caller's list changes only when the dialog ends with OK.
// GUI thread.
#ifndef ZT_ADMINVIEW_DVRCAMERAASSOCDLG_H
#define ZT_ADMINVIEW_DVRCAMERAASSOCDLG_H

#include "System/ZtCheckListItem.h"
#include "System/ZtDlgBase.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QCheckBox;
class QTreeWidget;

/// One camera of the list: its name in column 0, its UDN kept with the row.
class CDVRCameraAssocTreeItem : public CZtCheckListItem {
 public:
  CDVRCameraAssocTreeItem(QTreeWidget* list, const QString& name, const QString& udn)
      : CZtCheckListItem(list, name, QString()), m_strUID(udn) {
    setCheckState(0, Qt::Unchecked);
    activate();
  }
  QString GetDeviceUID() const { return m_strUID; }

 private:
  QString m_strUID;
};

class CDVRCameraAssocDlg : public ZtDlgBase {
  Q_OBJECT

 public:
  static const char* const m_strCameraAssocUI;
  static const char* const m_strCameraAssocDlg;
  static const char* const m_strOKButton;
  static const char* const m_strCancelButton;
  static const char* const m_strDeviceLV;
  static const char* const m_strSelectAllCB;
  static const char* const m_strClearBtn;

  CDVRCameraAssocDlg();
  ~CDVRCameraAssocDlg() override;
  CDVRCameraAssocDlg(const CDVRCameraAssocDlg&) = delete;
  CDVRCameraAssocDlg& operator=(const CDVRCameraAssocDlg&) = delete;

  using ZtDlgBase::Initialize;
  /// Runs the dialog on `cameras` (camera UDNs); true when it ended with OK, `cameras` then holding
  /// the checked cameras in the list's order. Otherwise `cameras` is as it was.
  virtual bool Initialize(QWidget* parent, QStringList& cameras);
  void InitControls(QStringList& cameras);
  void SaveResults(QStringList& cameras);

  /// The dialog has one form, whatever the console's video standard.
  void initializeLMXUIFileName(RK_BUFFER base) override;
  bool handleF3Key(QObject* object) override;
  bool handleF4Key(QObject* object) override;
  RK_BOOL setKeyboardLightsOnEnter() override;

  QDialog* Dialog() const { return m_pDeviceDlg; }
  QTreeWidget* List() const { return m_pDeviceLV; }

 public slots:
  void OKButtonSlot();
  void CancelButtonSlot();
  void SelectAllSlot();
  void ClearButtonSlot();

 private:
  bool m_bExit = false;
  // Reparented to the alarm page, which may go first.
  QPointer<QDialog> m_pDeviceDlg;
  QTreeWidget* m_pDeviceLV = nullptr;
  QCheckBox* m_pSelectAllCB = nullptr;
};

#endif
