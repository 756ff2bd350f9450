// VideoWidgetZOI.cpp: the tile's side of its zones of interest when a stream starts.
#include "VideoWidget.h"

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZOIList.h"

void CVideoWidget::StartZones() {
  m_VWZOI.LoadZoneIndicators();
  COnlineDeviceObj* device = GetDevice();
  if (device != nullptr)
    (void)CDataStore::Instance()->GetZOIList()->GetZoiTearOffWindowVisibility(device->GetUdn(), this);
}
