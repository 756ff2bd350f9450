// ZtTabWidget.h: the tab widget plug-in "ZtTabWidget" of the shared widget libraries, on which the
// console shows its workspaces: a tab bar that reports right and double clicks and switches tabs
// under a passing drag, a popup menu the owner fills, and tearing a tab off into a window of its
// own. Other modules call the operations by their place in the table, so their order is the
// interface.
#ifndef ZT_GUIENGINE_ZTTABWIDGET_H
#define ZT_GUIENGINE_ZTTABWIDGET_H

#include "GuiEngineExport.h"
#include "System/ZtPlugin.h"

#include <QIcon>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTabBar>
#include <QTabWidget>

class CMediaWorkspace;
class CZtTearOffTabParent;
class ZtPopupMenu;

/// The workspace tab bar: hovering changes nothing, mouse moves are swallowed, and a drag passing
/// over an enabled tab makes it current unless its position was disabled for drags.
class GUIENGINE_EXPORT CZtTabBar : public QTabBar {
  Q_OBJECT

 public:
  explicit CZtTabBar(QWidget* parent);

  /// Positions, not pages: a position may be listed more than once, and after tabs move it names
  /// whatever tab is there.
  virtual void DisableDrag(int index) { m_disabledTabs.append(index); }
  virtual void EnableDrag(int index) { m_disabledTabs.removeAll(index); }
  const QList<int>& DisabledTabs() const { return m_disabledTabs; }

 signals:
  /// A right click on an enabled tab, which is current from then on (global position).
  void rightClick(QPoint globalPos);
  /// A left double click on the tab at `index`.
  void tearOff(int index);

 protected:
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;

 private:
  bool TabEnabledInParent(int index) const;

  QList<int> m_disabledTabs;
};

/// Created per request with generic widget parameters (only the parent is taken from them); the
/// requester converts the IZtPlugin part back with static_cast and names the widget. The widget
/// comes first among the bases, as the meta-object needs it. The plug-in library carries out the
/// tear-off; this class gives everything else. GUI thread only.
class GUIENGINE_EXPORT CZtTabWidget : public QTabWidget, public IZtPlugin {
  Q_OBJECT

 public:
  explicit CZtTabWidget(QWidget* parent = nullptr);
  ~CZtTabWidget() override;

  void InitPlugin() override {}
  /// Disables drags over the tab of `page` when that tab is enabled; nothing for a foreign page.
  virtual void DisableDrag(QWidget* page);
  /// The tabs' popup menu, empty until the owner adds entries; the tear-off entry is appended.
  virtual ZtPopupMenu* GetPopupMenu() { return m_pContextMenu; }
  virtual void SetPopupEnabled(RK_BOOL enabled) { m_bPopupEnabled = enabled; }
  /// Sets the icon of the tab at `index`; nothing outside the tabs.
  virtual void ZtSetTabIcon(int index, const QIcon& icon) {
    if (index >= 0 && index < count()) tabBar()->setTabIcon(index, icon);
  }

  /// The media workspace that shows its workspaces on this widget (set by its Initialize); the
  /// workspace operations here use it, and do nothing while there is none.
  void SetMediaWorkspace(CMediaWorkspace* workspace);
  CMediaWorkspace* MediaWorkspace() const;

  /// True unless the current page is a workspace in synchronised playback, or is a workspace while
  /// another is torn off. Pages that are no workspace may always be torn off.
  bool IsTearOffPermitted();
  /// Marks the workspace at tab position `tabNum` torn off; its place in the workspace list, or -1.
  int SetTornOffFlag(int tabNum);
  /// `tabNum` counted from the end of the docked workspace tabs; -1 without a media workspace.
  int GetTabIndex(int tabNum);
  void SetMediaWorkspaceTearOffFlag(bool on);
  /// The tear-off entry's menu id; -1 until it was first added.
  int FloatTabMenuId() const { return m_nFloatTabMenuId; }
  RK_BOOL PopupEnabled() const { return m_bPopupEnabled; }
  CZtTabBar* ZtTabBar() const { return m_pTabBar; }

 public slots:
  virtual void tearOffTabCM();
  /// Tears the tab at `index` off into its own window; null when refused (the engine's own body
  /// refuses always: the plug-in gives the window).
  virtual CZtTearOffTabParent* tearOffTab(int index);
  virtual void showContextMenu(QPoint globalPos);
  virtual void toggleTabBar();

 signals:
  /// Another page is shown (null when no page is left).
  void currentChanged(QWidget* page);

 protected:
  /// Whether tearing the tab at `index` off may start: the checks the plug-in's tear-off begins
  /// with.
  bool MayTearOff(int index);
  /// Puts the tear-off entry last in the popup menu, with `text` (looked up once when empty).
  void PlaceTearOffEntry();

 private:
  CZtTabBar* m_pTabBar = nullptr;
  ZtPopupMenu* m_pContextMenu = nullptr;
  RK_BOOL m_bPopupEnabled = 0;
  int m_nFloatTabMenuId = -1;
  QString m_strFloatingCMTr;
  QPointer<QObject> m_mediaWorkspace;
  CMediaWorkspace* m_pMediaWorkspace = nullptr;
};

#endif
