// VWCompanions.h: the helpers a tile holds by value: digital zoom, PTZ mouse modes and input,
// workspace stream counts, context menu, recording and export, zones of interest. Each reaches its
// tile through m_pVideoWidget, which the tile sets when it is built. GUI thread.
#ifndef ZT_VIDEOTILE_VWCOMPANIONS_H
#define ZT_VIDEOTILE_VWCOMPANIONS_H

#include "VW_DigitalZoom.h"
#include "VW_Export.h"
#include "VW_Menu.h"
#include "VW_PTZHandler.h"
#include "VW_PTZMode.h"
#include "VW_WorkspaceHandler.h"
#include "VW_ZOI.h"
#include "VideoWidgetTypes.h"

#endif
