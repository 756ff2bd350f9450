// SetLocationDlg.h: the location dialog, in which the administrator picks a device's location
// from a tree of folders and creates, renames, moves and deletes folders. A location exists only
// because devices hold it: the tree is built from the online devices, and renaming or moving a
// folder re-paths the devices in it and below it at once.
#ifndef ZT_ADMINDEVICES_SETLOCATIONDLG_H
#define ZT_ADMINDEVICES_SETLOCATIONDLG_H

#include "System/ZtUIBase.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

#include <functional>

class COnlineDeviceObj;
class CListViewPairHndlr;
class QDialog;
class QDropEvent;
class QEvent;
class QLabel;
class QMimeData;
class QPushButton;
class QTreeWidget;
class ZtPopupMenu;

/// Drags and drops of a dialog's tree over a form's tree widget: a drag carries "x-devView/x-drag"
/// and the view's own type, and remembers the row it started from, so that a drop acts only on a
/// row of this tree. GUI thread.
class CDialogDragView : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kDevViewDrag = "x-devView/x-drag";

  CDialogDragView(QTreeWidget* pTree, const QString& strDragType);
  QTreeWidget* Tree() const { return m_pTree; }
  QString DragType() const { return m_strDragType; }
  /// The row being dragged while it is still a row of this tree; none otherwise.
  QTreeWidgetItem* DragSource() const;
  void SetDragSource(QTreeWidgetItem* pItem) { m_pDragSource = pItem; }
  void ForgetDrag() { m_pDragSource = nullptr; }
  bool Contains(const QTreeWidgetItem* pItem) const;
  /// What a drag of this view carries.
  QMimeData* MakeMimeData() const;
  virtual void dropEvent(QDropEvent* pEvent) = 0;

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  QTreeWidget* m_pTree;
  // Compared by address only: the viewport still sends events while the tree around it is being
  // destroyed, when no member of the tree may be called any more.
  QObject* m_pViewport;
  QString m_strDragType;
  QTreeWidgetItem* m_pDragSource = nullptr;
  QTreeWidgetItem* m_pPressed = nullptr;
  QPoint m_pressPos;
};

class CSetLocationDlg;

class CLocationListView : public CDialogDragView {
  Q_OBJECT

 public:
  CLocationListView(QTreeWidget* pTree, CSetLocationDlg* pOwner);
  void dropEvent(QDropEvent* pEvent) override;
  /// Copies pChild and its following siblings, with their sub-folders, below pParent.
  void AddChildItems(QTreeWidgetItem* pParent, QTreeWidgetItem* pChild);

 private:
  CSetLocationDlg* m_pOwner;
  QString m_strMoveLocationTr;
  QString m_strLocationMoveErTr;
  QString m_strLocationMoveEr2Tr;
};

class CLocationListViewItem : public QTreeWidgetItem {
 public:
  CLocationListViewItem(QTreeWidget* pParent, const QString& strName, bool bCanBeDeleted);
  CLocationListViewItem(QTreeWidgetItem* pParent, const QString& strName, bool bCanBeDeleted);
  bool IsDeleteAble() const { return m_bCanBeDeleted; }
  bool operator<(const QTreeWidgetItem& other) const override;

 private:
  bool m_bCanBeDeleted;
};

/// GUI thread. The owner keeps one instance; the dialog and its tree are built at the first
/// opening and kept.
class CSetLocationDlg : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  static constexpr const char* m_strSetLocationUI = "fsetlocationdlg.ui";
  static constexpr const char* m_strSetLocationDlg = "setLocationDlg";
  static constexpr const char* m_strLocationsListView = "locationsListViewew";
  static constexpr const char* m_strOKButton = "okButton";
  static constexpr const char* m_strCancelButton = "cancelButton";
  static constexpr const char* m_strNewButton = "newButton";
  static constexpr const char* m_strDeleteButton = "deleteButton";
  static constexpr const char* m_strRenameButton = "renameButton";
  static constexpr const char* m_strLocationLabel = "locationLabel";
  static constexpr const char* m_strListViewCM = "ListViewCM";
  static constexpr const char* m_strNewLocationCM = "CM_NEW_LOCATION";
  static constexpr const char* m_strRenameCM = "CM_RENAME";
  static constexpr const char* m_strDeleteCM = "CM_DELETE";
  static constexpr const char* m_strAddLocationCap = "ADMIN_ADD_LOCATION_CAP";
  static constexpr const char* m_strAddLocation = "ADMIN_ADD_LOCATION";
  static constexpr const char* m_strDelLocation = "LOCATION_DELETE";
  static constexpr const char* m_strRenameLocation = "LOCATION_RENAME";
  static constexpr const char* m_strMoveLocation = "LOCATION_MOVE";
  static constexpr const char* m_strLocationMoveEr = "LOCATION_MOVE_SUBFOLDER_ER";
  static constexpr const char* m_strLocationMoveEr2 = "LOCATION_MOVE_SUBFOLDER_ER2";
  static constexpr const char* m_strLocationCol = "LOCATIONS";
  /// The longest location path, its names joined with "/", that a rename may produce.
  static constexpr int kMaxPathLength = 100;

  CSetLocationDlg();
  ~CSetLocationDlg() override;
  CSetLocationDlg(const CSetLocationDlg&) = delete;
  CSetLocationDlg& operator=(const CSetLocationDlg&) = delete;

  /// Opens the dialog modally with the folder of *pStrLocations chosen; true when OK produced a
  /// result, which then replaces *pStrLocations. With *bInitLoc the tree is rebuilt first and the
  /// flag cleared.
  bool Initialize(QWidget* pParent, COnlineDeviceObj* pCurDevice, bool bAlwaysReturn,
                  QStringList* pStrLocations, bool* bInitLoc);
  /// The name prompt: the trimmed name, or empty.
  QString DisplayAddLocationDlg(QWidget* pParent);

  void InitListView(COnlineDeviceObj* pCurDevice);
  void SetCurrentItem(const QStringList& strLocations);
  void AddNewLocation(QTreeWidgetItem* pItem, const QStringList& strLocations, bool bSelected,
                      bool bDeleteAble);
  QTreeWidgetItem* InsertListViewFolder(QTreeWidget* pParent, const QString& strName, bool bDeleteAble);
  QTreeWidgetItem* InsertListViewFolder(QTreeWidgetItem* pParent, const QString& strName, bool bDeleteAble);
  void CreateListViewHndlr();
  /// The folder names from the top folder down to pSelItem; empty for none and for the unknown
  /// folder. A name holding "/" stays one name.
  QStringList GetNewLocation(QTreeWidgetItem* pSelItem) const;
  /// Re-paths every device at orgPath or in a sub-folder of pSelItem below it onto newPath.
  void MoveDevices(QTreeWidgetItem* pSelItem, const QStringList& orgPath, const QStringList& newPath);
  /// False when pDroppedItem lies inside pDraggedItem.
  static bool CheckSubFolder(QTreeWidgetItem* pDroppedItem, QTreeWidgetItem* pDraggedItem);
  QString Tr(const char* key);
  bool IsUnknownFolder(const QTreeWidgetItem* pItem) const;
  /// Makes an item editable without its flag change being taken for a rename.
  void MakeEditable(QTreeWidgetItem* pItem);

  // What the tests look at.
  QDialog* Dialog() const { return m_pSetLocationDlg; }
  QTreeWidget* Tree() const;
  CLocationListView* View() const { return m_pLocationsListView; }
  QLabel* Label() const { return m_pLocationLabel; }
  QPushButton* NewButton() const { return m_pNewButton; }
  QPushButton* DeleteButton() const { return m_pDeleteButton; }
  QPushButton* RenameButton() const { return m_pRenameButton; }
  QPushButton* OKButton() const { return m_pOKButton; }
  ZtPopupMenu* Popup() const { return m_pLocationPopup; }
  QStringList LabelPath() const { return m_labelPath; }

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void LocListViewCurChgd(QTreeWidgetItem* pSelItem);
  void LocListViewCurChgd();
  void LocListViewRenamed(QTreeWidgetItem* pSelItem, int nCol);
  void LocListViewMouseClicked(int nButton, QTreeWidgetItem* pItem, const QPoint& pos, int c);
  void LocListViewDClickSlot(QTreeWidgetItem* pItem, int);
  void LocListViewRClicked(QTreeWidgetItem* pItem, const QPoint& pt, int);
  void LocationListViewContextMenu(int nIndex);
  void NewButtonSlot();
  void DeleteButtonSlot();
  void RenameButtonSlot();
  void CancelButtonSlot();
  void OKButtonSlot();

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  bool BuildDialog(QWidget* pParent);
  void ShowPath(const QStringList& path);
  void RestoreName(QTreeWidgetItem* pItem, const QStringList& path);

  CListViewPairHndlr* m_pListViewPairHndlr = nullptr;
  bool m_bPairTried = false;
  bool m_bExit = false;
  bool m_bCanceled = false;
  bool m_bAlwaysReturn = false;
  QStringList m_strLocList;
  QString m_strAddLocationTr;
  QString m_strAddLocationCapTr;
  QString m_strDelLocationTr;
  QString m_strRenameLocationTr;
  QDialog* m_pSetLocationDlg = nullptr;
  CLocationListView* m_pLocationsListView = nullptr;
  QPushButton* m_pOKButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  QPushButton* m_pNewButton = nullptr;
  QPushButton* m_pDeleteButton = nullptr;
  QPushButton* m_pRenameButton = nullptr;
  QLabel* m_pLocationLabel = nullptr;
  ZtPopupMenu* m_pLocationPopup = nullptr;
  // The path shown at the opening and the path the label shows, as lists: a name may hold "/".
  QStringList m_strOrgLocation;
  QStringList m_labelPath;
  // Item changes the dialog makes itself (flags, new rows) are not renames.
  int m_nQuiet = 0;
};

#endif
