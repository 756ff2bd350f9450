// SetCameraGroupDlg.h: the camera-group dialog, in which the groups of one camera are checked.
// Groups exist only because cameras name them: the list is built from the cameras' group lists,
// and a drag of a camera between groups writes its new list to the device manager at once.
#ifndef ZT_ADMINDEVICES_SETCAMERAGROUPDLG_H
#define ZT_ADMINDEVICES_SETCAMERAGROUPDLG_H

#include "SetLocationDlg.h"

#include "System/ZtPlugin.h"
#include "System/ZtUIBase.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

class QDialog;
class QDropEvent;
class QEvent;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ZtPopupMenu;

/// The camera-group editor "CreateCamGrpDlg", a plug-in outside the installation; the dialog
/// works without it.
class ICreateCamGrpDlg : public IZtPlugin {
 public:
  virtual void EditCameraGroup(QTreeWidget* pList) = 0;
  virtual void RenameCameraGroup(const QString& strOldName, const QString& strNewName, int nFlags) = 0;
  virtual void DeleteCameraGroup(const QString& strName) = 0;
};

class CSetCameraGroupDlg;

class CCameraGroupListView : public CDialogDragView {
  Q_OBJECT

 public:
  static constexpr const char* m_strDevAttrPerm = "ADMIN_NO_DEV_ATTR_PERM";

  CCameraGroupListView(QTreeWidget* pTree, CSetCameraGroupDlg* pOwner);
  void dropEvent(QDropEvent* pEvent) override;

 private:
  CSetCameraGroupDlg* m_pOwner;
  QString m_strMoveCameraGroupTr;
  QString m_strDevAttrPermTr;
};

/// GUI thread. The camera panel owns one instance; the dialog is built at the first opening and
/// kept, its list rebuilt only when the owner's flag asks.
class CSetCameraGroupDlg : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  static constexpr const char* m_strSetCameraGroupUI = "fsetcameragroupdlg.ui";
  static constexpr const char* m_strSetCameraGrpDlg = "setCameraGrpDlg";
  static constexpr const char* m_strCameraGrpListView = "cameraGrpListView";
  static constexpr const char* m_strOKButton = "okButton";
  static constexpr const char* m_strCancelButton = "cancelButton";
  static constexpr const char* m_strNewButton = "newButton";
  static constexpr const char* m_strDeleteButton = "deleteButton";
  static constexpr const char* m_strRenameButton = "renameButton";
  static constexpr const char* m_strModifyButton = "modifyButton";
  static constexpr const char* m_strListViewCM = "ListViewCM";
  static constexpr const char* m_strNewCameraGroupCM = "CM_NEW_CAMERAGROUP";
  static constexpr const char* m_strRenameCM = "CM_RENAME";
  static constexpr const char* m_strDeleteCM = "CM_DELETE";
  static constexpr const char* m_strModifyCM = "CM_ADD_CAMERAS";
  static constexpr const char* m_strAddCameraGroupCap = "ADMIN_ADD_CAMERAGROUP_CAP";
  static constexpr const char* m_strAddCameraGroup = "ADMIN_ADD_CAMERAGROUP";
  static constexpr const char* m_strRenameCameraGroup = "CAMERA_GROUP_RENAME";
  static constexpr const char* m_strDelCameraGroup = "CAMERA_GROUP_DELETE";
  static constexpr const char* m_strMoveCameraGroup = "CAMERA_GROUP_MOVE";
  static constexpr const char* m_strCameraGrpHeader = "CAMERA_GROUPS_HEADER";
  /// The longest group name a rename keeps.
  static constexpr int kMaxNameLength = 100;

  CSetCameraGroupDlg() = default;
  ~CSetCameraGroupDlg() override = default;
  CSetCameraGroupDlg(const CSetCameraGroupDlg&) = delete;
  CSetCameraGroupDlg& operator=(const CSetCameraGroupDlg&) = delete;

  /// Opens the dialog modally with the groups of strCameraGroup checked; OK hands the checked
  /// groups to pDeviceTab's SetNewCameraGroup(QStringList). With *bInitCG the list is rebuilt first.
  void Initialize(QObject* pDeviceTab, QWidget* pParent, const QStringList& strCameraGroup, bool* bInitCG);
  void InitListView();
  void SetCurrentItem(const QStringList& strCameraGroups);
  QString Tr(const char* key);
  /// Sets an item's text or flags without the change being taken for a rename.
  void SetQuietly(QTreeWidgetItem* pItem, const QString& text);
  void MakeEditable(QTreeWidgetItem* pItem);

  // What the tests look at.
  QDialog* Dialog() const { return m_pSetCameraGrpDlg; }
  QTreeWidget* Tree() const { return m_pCameraGrpListView; }
  CCameraGroupListView* View() const { return m_pView; }
  QPushButton* DeleteButton() const { return m_pDeleteButton; }
  QPushButton* RenameButton() const { return m_pRenameButton; }
  QPushButton* ModifyButton() const { return m_pModifyButton; }
  ZtPopupMenu* Popup() const { return m_pCameraGrpPopup; }
  bool WasCanceled() const { return m_bCanceled; }

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void CGListViewMouseClicked(int nButton, QTreeWidgetItem* pItem, const QPoint& pos, int c);
  void CGListViewCurChgd(QTreeWidgetItem* pItem);
  void CGListViewCurChgd();
  void CGListViewRenamed(QTreeWidgetItem* pItem, int nCol);
  void CGListViewDClickSlot(QTreeWidgetItem* pItem, int);
  void CGListViewRClicked(QTreeWidgetItem* pItem, const QPoint& pt, int);
  void CGListViewContextMenu(int nIndex);
  void NewButtonSlot();
  void RenameButtonSlot();
  void ModifyButtonSlot();
  void DeleteButtonSlot();
  void CancelButtonSlot();
  void OKButtonSlot();

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  bool BuildDialog(QWidget* pParent);

  bool m_bCanceled = false;
  QObject* m_pDeviceTab = nullptr;
  QString m_strAddCameraGroupTr;
  QString m_strAddCameraGroupCapTr;
  QString m_strRenameCameraGroupTr;
  QString m_strDelCameraGroupTr;
  QString m_strOrgCameraGroupName;
  QDialog* m_pSetCameraGrpDlg = nullptr;
  QTreeWidget* m_pCameraGrpListView = nullptr;
  CCameraGroupListView* m_pView = nullptr;
  QPushButton* m_pOKButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  QPushButton* m_pNewButton = nullptr;
  QPushButton* m_pDeleteButton = nullptr;
  QPushButton* m_pRenameButton = nullptr;
  QPushButton* m_pModifyButton = nullptr;
  ZtPopupMenu* m_pCameraGrpPopup = nullptr;
  bool m_bUserChanged = true;
};

#endif
