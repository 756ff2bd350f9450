// AdminUserTab.h: the users tab "AdminUserPlugin" of the administration dialog as the dialog
// reaches it.
#ifndef ZT_GUIENGINE_ADMINUSERTAB_H
#define ZT_GUIENGINE_ADMINUSERTAB_H

#include <QString>

class QPushButton;
class QTabWidget;
class QWidget;

/// What the users tab offers the administration dialog; the plug-in's own class implements it, and
/// the dialog gets it from the plug-in by dynamic_cast. GUI thread.
class IAdminUserTab {
 public:
  IAdminUserTab() = default;
  virtual ~IAdminUserTab() = default;
  IAdminUserTab(const IAdminUserTab&) = delete;
  IAdminUserTab& operator=(const IAdminUserTab&) = delete;

  /// Adds the users page to `tabs` once, bound to `applyButton`, and returns it; later calls return
  /// the same page. Null when the page's form cannot be loaded.
  virtual QWidget* InitUserTab(QTabWidget* tabs, QPushButton* applyButton) = 0;
  /// The page's object name.
  virtual QString GetTabName() = 0;
  /// False keeps the shown user (its changes were not let go); with `reload` a change let go is
  /// undone on the page.
  virtual bool CheckToSaveUserProperties(bool reload) = 0;
  /// False when a change could not be written; the page keeps it.
  virtual bool SaveUserProperties() = 0;
  virtual void CleanUpSelections() = 0;
};

#endif
