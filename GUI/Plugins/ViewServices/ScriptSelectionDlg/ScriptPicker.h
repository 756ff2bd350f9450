// ScriptPicker.h: the script selection dialog "ScriptSelectionDlg": the scripts of the script
// manager that the user may run, in a list kept in step with the script manager while the operator
// works in it; in execute mode OK runs the checked script and halt stops its last instance.
#ifndef ZT_SCRIPTSELECTIONDLG_SCRIPTPICKER_H
#define ZT_SCRIPTSELECTIONDLG_SCRIPTPICKER_H

#include "ScriptPickerParts.h"
#include "System/LMXEventFilter.h"
#include "System/ScriptSelectionDlg.h"
#include "System/ZtPtrList.h"
#include "System/ZtUIBase.h"

#include <QList>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

/// One script of the list: its id and file name, and the process ids of its running instances.
class CCheckScriptTreeItem : public QTreeWidgetItem {
 public:
  CCheckScriptTreeItem(QTreeWidget* parent, QString strName, QString strFile, QString strUID,
                       QStringList pids, QString strPixmap);
  void SetScriptUID(const QString& uid) { m_strUID = uid; }
  QString GetScriptUID() const { return m_strUID; }
  void SetScriptFile(const QString& file) { m_strFile = file; }
  QString GetScriptFile() const { return m_strFile; }
  void SetPIDsList(const QStringList& pids) { m_strPIDList = pids; }
  int GetPIDsListCount() const { return static_cast<int>(m_strPIDList.size()); }
  QString GetPIDsListAt(int i) const { return m_strPIDList.value(i); }
  /// Case-insensitive by the text of the tree's sort column.
  bool operator<(const QTreeWidgetItem& other) const override;
  virtual void activate() {}

 private:
  QString m_strUID;
  QString m_strFile;
  QStringList m_strPIDList;
};

/// One per process. GUI thread.
class CScriptPicker : public ZtProcessWidePlugin<CScriptPicker, CScriptSelectionDlg, ZtTearDown::AtZero>,
                      public IZtUIBase,
                      public LMXEventFilter,
                      public IScriptPickerParts {
  Q_OBJECT

 public:
  CScriptPicker() = default;
  ~CScriptPicker() override;
  CScriptPicker(const CScriptPicker&) = delete;
  CScriptPicker& operator=(const CScriptPicker&) = delete;

  QString GetPluginName() override { return QStringLiteral("ScriptSelectionDlg"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  int Initialize(QWidget* pParent, QString* strScriptFile, QString* strScriptUID,
                 bool bExecuteScript) override;
  QString GetScriptFileName(QString strScriptID) override;
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;
  virtual bool handleNavFocusIn(QObject* pObject);
  virtual bool handleNavFocusOut(QObject* pObject);
  virtual bool handleNavLeft(QObject* pObject);
  virtual bool handleNavRight(QObject* pObject);
  virtual bool handleNavUp(QObject* pObject);
  virtual bool handleNavDown(QObject* pObject);

  /// 48 characters at most: a longer name becomes its first 45 and "...".
  static QString LimitSelectionNameDisplay(QString strName) {
    return strName.size() <= 48 ? strName : strName.left(45) + QStringLiteral("...");
  }

  // For the tests (IScriptPickerParts).
  QDialog* Dialog() const override { return m_pScriptDlg; }
  QTreeWidget* List() const override { return m_pScriptLV; }
  QTreeWidgetItem* CurrentRow() const override { return m_pCurItem; }
  QTimer* RefreshTimer() const override { return m_RefreshTimer; }

  static constexpr int kRefreshMs = 15000;

 public slots:
  void OKButtonSlot();
  void CancelButtonSlot();
  void HaltButtonSlot();
  void ScriptLVSelected(QTreeWidgetItem* pItem);
  void ItemChanged(QTreeWidgetItem* pItem);
  void TimeUpRefreshView();
  void ListViewHeaderDClicked(int section);
  void ClearButtonSlot();

 private:
  bool BuildDialog();
  void ShowDlg();
  void HideDlg();
  void DisplayTxtMessage(QString strText, QWidget* pWidget);
  void DisplayTxtMessage(QString strText) { DisplayTxtMessage(strText, nullptr); }
  void UpdateStatus();
  void SaveResults(QString* strScriptFile, QString* strScriptID);
  bool QueryScriptManager(QList<int>* pScriptIds, QList<QStringList>* pPids, QList<QString>* pScriptNames,
                          QList<QString>* pScriptDesc);
  bool InitContols(QString strScriptFile, QString strSelScriptID, bool bExecuteScript);
  void AddScriptItem(QString strSelScriptFile, QString strSelScriptID, int scriptId, QStringList pids,
                     QString scriptFiles, QString scriptDesc);
  void StartRefreshTimer();
  QString Pixmap(const QStringList& pids) const;
  bool Allowed(int scriptId);

  int m_nExit = 0;
  // Deleted with its parent when one took it (the console's main window, at its end).
  QPointer<QDialog> m_pScriptDlg;
  QPushButton* m_pOKButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  QTreeWidget* m_pScriptLV = nullptr;
  QLabel* m_pScriptSelTx = nullptr;
  QPushButton* m_pHaltBtn = nullptr;
  CCheckScriptTreeItem* m_pCurItem = nullptr;
  QTimer* m_RefreshTimer = nullptr;
  bool m_bExecuteScript = false;
  QString m_strNoScriptsTr;
  QString m_strNoSelectionTr;
  QString m_strExecuteTr;
  QString m_strOKTr;
  QFrame* m_pListFrame = nullptr;
  QLabel* m_pDescriptionLabel = nullptr;
  QPushButton* m_pClearButton = nullptr;
  ZtPtrList<QWidget> m_pChildControls;
  QString m_strScriptTitleTr;
  QLabel* m_pOKButtonLabel = nullptr;
  QLabel* m_pHaltBtnLabel = nullptr;
};

#endif
