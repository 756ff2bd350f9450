// ZtTabWidget.h: the tab widget plug-in "ZtTabWidget" of the shared widget libraries: a QTabWidget
// that is a plug-in. Its first page is a board's render surface.
#ifndef ZT_GUIENGINE_ZTTABWIDGET_H
#define ZT_GUIENGINE_ZTTABWIDGET_H

#include "GuiEngineExport.h"
#include "System/ZtPlugin.h"

#include <QIcon>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

/// Created per request with GenericWidgetPluginParams (parent, name, flags); whoever took it may
/// delete it as a widget. The widget comes first among the bases, as the meta-object needs it;
/// convert between it and IZtPlugin with static_cast only.
class GUIENGINE_EXPORT CZtTabWidget : public QTabWidget, public IZtPlugin {
  Q_OBJECT

 public:
  explicit CZtTabWidget(QWidget* parent = nullptr);
  ~CZtTabWidget() override;

  /// The tab bar's context menu; none until one is set.
  virtual QMenu* GetPopupMenu() { return m_pPopupMenu; }
  virtual void SetPopupMenu(QMenu* menu) { m_pPopupMenu = menu; }
  /// Sets the icon of the tab at `index` on the tab bar; nothing outside the tabs.
  virtual void ZtSetTabIcon(int index, const QIcon& icon) {
    if (index >= 0 && index < count()) tabBar()->setTabIcon(index, icon);
  }

 signals:
  /// Another page is shown (null when no page is left).
  void currentChanged(QWidget* page);

 private:
  QMenu* m_pPopupMenu = nullptr;
};

#endif
