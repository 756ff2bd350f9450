// AlarmViewPlugin.cpp: the alarm tab's view service.
#include "AlarmViewPlugin.h"

#include <QAction>
#include <QTreeWidget>

void CVSrvAlarmViewPlugin::Initialize(QWidget* pMainWidget, QWidget* /*unused*/) {
  // A subclass of the main window carries another class name and gets no tab.
  if (pMainWidget == nullptr || qstrcmp(pMainWidget->metaObject()->className(), "QMainWindow") != 0) return;
  m_AlarmTab.CreateAlarmTab(pMainWidget);
}

void CVSrvAlarmViewPlugin::ConnectActions(QAction* pAction) {
  if (pAction != nullptr && pAction->objectName() == QLatin1String("utilityview")) connectAlarmView(pAction);
}

void CVSrvAlarmViewPlugin::connectAlarmView(QAction* pAlarmView) {
  // The tab reports its visibility back to the action; the tab has no slot to make it visible.
  m_AlarmTab.SetUtilAction(pAlarmView);
}

QWidget* CVSrvAlarmViewPlugin::GetListViewPtr() { return m_AlarmTab.AlarmView(); }
