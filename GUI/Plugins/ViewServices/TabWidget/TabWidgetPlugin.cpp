// TabWidgetPlugin.cpp: the tab widget's frame and its tear-off.
#include "TabWidgetPlugin.h"

#include "TearOffTabParent.h"

#include "System/DataStore.h"

IZtPlugin* CZtTabsPlugin::Clone(IPluginParams* params) {
  IZtPlugin* made = ZtPerRequestPlugin<CZtTabsPlugin, CZtTabWidget>::Clone(params);
  QWidget* parent = params != nullptr ? params->GetParent() : nullptr;
  if (made != nullptr && parent != nullptr) static_cast<CZtTabsPlugin*>(made)->setParent(parent);
  return made;
}

CZtTearOffTabParent* CZtTabsPlugin::tearOffTab(int index) {
  // Without a media workspace the window could not give the page back on closing, and the page
  // would die with it.
  if (MediaWorkspace() == nullptr || !MayTearOff(index)) return nullptr;
  SetMediaWorkspaceTearOffFlag(true);
  IZtMediaWidget* active = CDataStore::Instance()->GetCurrentVideoWidget();
  const int workspaceIndex = SetTornOffFlag(index);
  const QIcon icon = tabIcon(index);
  const QString text = tabText(index);
  QWidget* page = widget(index);
  // The tab goes first: the window takes a page that no longer belongs to the tab widget.
  removeTab(index);
  auto* window = new CZtTearOffTabParent(
      workspaceIndex, text, page, this);  // NOLINT(cppcoreguidelines-owning-memory): deletes itself on close
  if (workspaceIndex == -1) window->SetTabIndex(GetTabIndex(index));
  window->setWindowIcon(icon);
  CDataStore::Instance()->SetCurrentVideoWidget(active);
  CDataStore::Instance()->GetMRUList()->UpdateMRUList();
  SetMediaWorkspaceTearOffFlag(false);
  return window;
}
