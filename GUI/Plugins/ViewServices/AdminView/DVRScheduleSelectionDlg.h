// DVRScheduleSelectionDlg.h: the dialog in which the operator picks the cameras of one recorder that
// receive a copy of the current camera's week: the recorder's other cameras that are online and not
// switched off, each with a check box, and a box that checks or clears them all. GUI thread.
#ifndef ZT_ADMINVIEW_DVRSCHEDULESELECTIONDLG_H
#define ZT_ADMINVIEW_DVRSCHEDULESELECTIONDLG_H

#include "System/ZtCheckListItem.h"
#include "System/ZtDlgBase.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QCheckBox;
class QTreeWidget;

/// One camera of the list: its name in column 0, its UID kept with the row.
class CDVRScheduleTreeItem : public CZtCheckListItem {
 public:
  CDVRScheduleTreeItem(QTreeWidget* list, const QString& name, const QString& uid)
      : CZtCheckListItem(list, name, QString()), m_strUID(uid) {
    setCheckState(0, Qt::Unchecked);
    activate();
  }

  QString m_strUID;
};

class CDVRScheduleSelectionDlg : public ZtDlgBase {
  Q_OBJECT

 public:
  static const char* const m_strSelectionUI;
  static const char* const m_strSelectionDlg;
  static const char* const m_strOKButton;
  static const char* const m_strCancelButton;
  static const char* const m_strSelectAllCB;
  static const char* const m_strDeviceLV;
  static const char* const m_strClearBtn;

  CDVRScheduleSelectionDlg();
  ~CDVRScheduleSelectionDlg() override;
  CDVRScheduleSelectionDlg(const CDVRScheduleSelectionDlg&) = delete;
  CDVRScheduleSelectionDlg& operator=(const CDVRScheduleSelectionDlg&) = delete;

  using ZtDlgBase::Initialize;
  /// Runs the dialog modally on recorder `strDVRudn`'s cameras but `strCurDeviceUID`; true when it
  /// ended with OK, `strDeviceUIDList` then holding the checked cameras. The list is emptied first
  /// in every case. False, with nothing shown, when the form cannot be loaded.
  virtual bool Initialize(QWidget* pParent, const QString& strDVRudn, const QString& strCurDeviceUID,
                          QStringList& strDeviceUIDList);
  void InitControls(const QString& strDVRudn, const QString& strDeviceUID);
  void SaveResults(QStringList& strDeviceUID);

  /// The dialog has one form, whatever the console's video standard.
  void initializeLMXUIFileName(RK_BUFFER base) override;
  bool handleF3Key(QObject* pObject) override;
  bool handleF4Key(QObject* pObject) override;
  RK_BOOL setKeyboardLightsOnEnter() override;

  QDialog* Dialog() const { return m_pDeviceDlg; }
  QTreeWidget* List() const { return m_pDeviceLV; }
  QCheckBox* SelectAll() const { return m_pSelectAllCB; }

 public slots:
  void ClearButtonSlot();
  void CancelButtonSlot();
  void OKButtonSlot();
  void SelectAllSlot();

 private:
  bool m_bExit = false;
  // Reparented to the schedule page, which may go first.
  QPointer<QDialog> m_pDeviceDlg;
  QTreeWidget* m_pDeviceLV = nullptr;
  QCheckBox* m_pSelectAllCB = nullptr;
};

#endif
