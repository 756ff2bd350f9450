// VW_MenuZOI.cpp: the zone items of a tile's context menu: one per zone of the tile's camera, each
// opening that zone's torn-off window.
#include "VW_Menu.h"

#include "VideoWidget.h"

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZOIList.h"
#include "System/ZtPopupMenu.h"

#include <QLabel>

bool CVW_Menu::AddZOIContextMenu() {
  if (m_pVideoWidget == nullptr) return false;
  COnlineDeviceObj* device = m_pVideoWidget->GetDevice();
  if (device == nullptr) return false;
  if (!m_pVideoWidget->GetCameraViewerState() && !m_pVideoWidget->CanBeCurrentMediaWidget()) return false;
  if (m_pVWContextMenu == nullptr) return false;
  return CDataStore::Instance()->GetZOIList()->AddZOIContextMenu(
      static_cast<QLabel*>(m_pVideoWidget), CVW_ZOI::CameraUidOf(m_pVideoWidget), m_pVWContextMenu);
}
