// TearOffTabParent.h: the window of a torn-off tab. A torn-off workspace keeps working in it with
// the workspace's layout buttons, its tiles fitted to the screen's aspect ratio; closing the window
// puts the page back into its tab widget at its place.
#ifndef ZT_TABS_TEAROFFTABPARENT_H
#define ZT_TABS_TEAROFFTABPARENT_H

#include "System/VideoLayout.h"
#include "System/ZtViewService.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class CMediaWorkspace;
class CWorkspaceData;
class CZtTabWidget;
class QAction;

/// Made by the tab widget's tear-off and shown at once; deletes itself once closed. Registered in
/// the session store's list of torn-off windows while it lives. GUI thread only.
class CZtTearOffTabParent : public QMainWindow, public IZtToolBar {
  Q_OBJECT

 public:
  /// `owner` is the tab widget the page came from: its media workspace is the one this window
  /// works with, and the page goes back into it.
  CZtTearOffTabParent(int workspaceIndex, QString title, QWidget* tornPage, CZtTabWidget* owner = nullptr);
  ~CZtTearOffTabParent() override;

  virtual void ShowScreen(QString layout);
  /// Also reached through the meta-object by the workspace, which does not link this library.
  Q_INVOKABLE virtual int GetTearOffIndex() { return m_nWorkspaceIndex; }
  Q_INVOKABLE virtual void SetTearOffIndex(int index) { m_nWorkspaceIndex = index; }
  /// For a page that is not a workspace: its tab position counted from the end of the workspace
  /// tabs.
  void SetTabIndex(int index) { m_nTabIndex = index; }
  int TabIndexFromEnd() const { return m_nTabIndex; }
  double RatioWidth() const { return m_dWidth; }
  double RatioHeight() const { return m_dHeight; }
  QAction* ExtendedViewAction() const { return m_pExtendedViewAction; }
  QWidget* TornPage() const { return m_pTornPage; }

  /// Whether the action of that object name gets a button on the window's toolbar.
  static bool OnToolBar(const QString& name);
  /// The ratio of the three (16:10, 16:9, 4:3) nearest `screenRatio`; 4:3 on every tie.
  static ZT_LAYOUT_OPTIONS NearestRatio(double screenRatio);
  /// The video's size in `content` at `ratioW` by `ratioH`, whole numbers truncated.
  static QSize FitVideo(QSize content, double ratioW, double ratioH);

 public slots:
  virtual void FullScreenSlot();
  void ShowScreen();
  void ExtendedViewSlot();
  void ReDocWorkspace();
  void ExitExtendedViewSlot();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void LoadToolbar();
  void LoadResources(const QString& file);
  void ConnectActions(QAction* action);
  void InitScreenSize();
  void determineAspectRatio();
  void EnableLayoutToolbarBtns(ZT_LAYOUT_OPTIONS ratio);
  int IsVideoFrameForcedAspectRatio();
  void ResizeVideo();
  void HandleMoveEvent();
  int GetWorkspaceIndex();
  int GetTabIndex();
  CMediaWorkspace* Workspace() const;
  CWorkspaceData* Record() const;
  int ToolBarHeight() const;

  QWidget* m_pTornPage = nullptr;
  int m_nWorkspaceIndex = -1;
  int m_nTabIndex = -1;
  double m_dWidth = 0;
  double m_dHeight = 0;
  QAction* m_pExtendedViewAction = nullptr;
  QPointer<CZtTabWidget> m_owner;
  QToolBar* m_pToolBar = nullptr;
  /// Where the window was before the extended view.
  QRect m_normalGeometry;
};

#endif
