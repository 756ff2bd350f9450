// VW_MenuZOI.cpp: the zone items of a tile's context menu: one per zone of the tile's camera, each
// opening that zone's torn-off window.
#include "VW_Menu.h"

#include "VideoWidget.h"

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZOIList.h"
#include "System/ZtPopupMenu.h"

#include <QLabel>

namespace {

// The tile's right-click menu: its own popup child, which is neither the PTZ mode menu nor the
// zone configuration menu.
QMenu* TileContextMenu(CVideoWidget* tile) {
  auto* widget = static_cast<QLabel*>(tile);
  const QList<ZtPopupMenu*> menus = widget->findChildren<ZtPopupMenu*>(QString(), Qt::FindDirectChildrenOnly);
  for (int i = static_cast<int>(menus.count()) - 1; i >= 0; --i) {
    ZtPopupMenu* menu = menus.at(i);
    if (menu != tile->GetPTZMenu() && static_cast<QMenu*>(menu) != tile->ZOI().m_pContextMenu) return menu;
  }
  return nullptr;
}

}  // namespace

bool CVW_Menu::AddZOIContextMenu() {
  if (m_pVideoWidget == nullptr) return false;
  COnlineDeviceObj* device = m_pVideoWidget->GetDevice();
  if (device == nullptr) return false;
  if (!m_pVideoWidget->GetCameraViewerState() && !m_pVideoWidget->CanBeCurrentMediaWidget()) return false;
  QMenu* menu = TileContextMenu(m_pVideoWidget);
  if (menu == nullptr) return false;
  return CDataStore::Instance()->GetZOIList()->AddZOIContextMenu(static_cast<QLabel*>(m_pVideoWidget),
                                                                 CVW_ZOI::CameraUidOf(m_pVideoWidget), menu);
}
