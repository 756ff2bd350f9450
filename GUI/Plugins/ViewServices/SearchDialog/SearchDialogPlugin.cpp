// SearchDialogPlugin.cpp: the search dialog view service.
#include "SearchDialogPlugin.h"

void CVSrvDUISearchDialogPlugin::Initialize(QWidget* mainWidget, QWidget* tabWidget) {
  if (mainWidget == nullptr) return;
  m_SearchTab.CreateSearchTab(tabWidget);
}
