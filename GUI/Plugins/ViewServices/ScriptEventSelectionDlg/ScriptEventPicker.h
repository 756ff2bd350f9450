// ScriptEventPicker.h: the script event selection dialog "ScriptSelectEventDlg": the events a script
// can be tied to (a device going offline or online, alarm devices, cameras' motion and analytics,
// the alarms of alarm arrays, virtual events) in category folders, each grouped by location.
#ifndef ZT_SCRIPTEVENTSELECTIONDLG_SCRIPTEVENTPICKER_H
#define ZT_SCRIPTEVENTSELECTIONDLG_SCRIPTEVENTPICKER_H

#include "System/ScriptSelectEventDlg.h"
#include "System/ZtUIBase.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTreeWidgetItem>

class COnlineDeviceObj;
class IZtPlugin;
class QDialog;
class QLabel;
class QTreeWidget;

/// One event: its source's UID (or a pseudo UID), the index within its source (-1 for a whole
/// device) and whether it is a camera's motion event.
class CAlarmTreeItem : public QTreeWidgetItem {
 public:
  CAlarmTreeItem(QTreeWidgetItem* parent, QString strName, QString strUID, int nIndex, bool bMotionFlag);
  void SetAlarmUID(const QString& uid) { m_strUID = uid; }
  QString GetAlarmUID() const { return m_strUID; }
  void SetAlarmIndex(int index) { m_nIndex = index; }
  int GetAlarmIndex() const { return m_nIndex; }
  void SetMotionFlag(bool motion) { m_bMotionFlag = motion; }
  bool GetMotionFlag() const { return m_bMotionFlag; }
  bool operator<(const QTreeWidgetItem& other) const override;
  virtual void activate() {}

 private:
  QString m_strUID;
  int m_nIndex;
  bool m_bMotionFlag;
};

/// One per process. GUI thread.
class CScriptEventPicker
    : public ZtProcessWidePlugin<CScriptEventPicker, CScriptSelectEventDlg, ZtTearDown::AtZero>,
      public IZtUIBase {
  Q_OBJECT

 public:
  CScriptEventPicker() = default;
  ~CScriptEventPicker() override;
  CScriptEventPicker(const CScriptEventPicker&) = delete;
  CScriptEventPicker& operator=(const CScriptEventPicker&) = delete;

  QString GetPluginName() override { return QStringLiteral("ScriptSelectEventDlg"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  bool Initialize(QWidget* pParent, QString strScriptName, QString* strAlarmName, QString* strAlarmUID,
                  int* nAlarmIndex, bool* bMotionFlag) override;
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

  QDialog* Dialog() const { return m_pSelEventDlg; }
  QTreeWidget* Tree() const { return m_pEventLV; }
  CAlarmTreeItem* CurrentRow() const { return m_pCurAlarmItem; }

 public slots:
  void EventLVSelected(QTreeWidgetItem* pItem);
  void ClearSelectionSlot();
  void OKButtonSlot();
  void CancelButtonSlot();

 private:
  bool BuildDialog(QWidget* pParent);
  void SelectCurAlarmItem(QTreeWidgetItem* pItem);
  void SaveResults(QString* strAlarmName, QString* strAlarmUID, int* nAlarmIndex, bool* bMotionFlag);
  void CleanUp();
  void InitListView(QString strAlarmUID, int nAlarmIndex, bool bMotionFlag);
  void AddEventToListView(IZtPlugin* pListViewPairHndlr, QTreeWidget* pListView, QTreeWidgetItem* pParent,
                          COnlineDeviceObj* pDevice, QString strAlarmUID, bool bCheckMotion,
                          bool bSelectedMotionFlag, bool bMotionFlag);
  void AddAlarmArraysByLocation(COnlineDeviceObj* pDevice, QTreeWidgetItem* pParent, QString strAlarmUID,
                                int nAlarmIndex);
  void AddVAAByLocation(COnlineDeviceObj* pDevice, QTreeWidgetItem* pParent, QString strAlarmUID,
                        int nAlarmIndex);

  CAlarmTreeItem* m_pCurAlarmItem = nullptr;
  // Deleted with its parent when one took it (the console's main window, at its end).
  QPointer<QDialog> m_pSelEventDlg;
  QTreeWidget* m_pEventLV = nullptr;
  QLabel* m_pScriptName = nullptr;
  bool m_bExit = false;
};

#endif
