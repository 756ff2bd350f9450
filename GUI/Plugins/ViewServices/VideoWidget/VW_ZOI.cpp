// VW_ZOI.cpp: a tile's zones of interest. Not built yet: each operation does nothing and answers its failure
// value (false: the event is not consumed).
#include "VW_ZOI.h"

bool CVW_ZOI::mouseReleaseEventHandler(QMouseEvent* /*e*/) { return false; }
void CVW_ZOI::resizeEventHandler() {}
void CVW_ZOI::StopStreaming() {}
void CVW_ZOI::SetZOIZoom(CVW_Zone* /*zone*/) {}
void CVW_ZOI::ExitZOIMode() {}
void CVW_ZOI::SetZoiIndicatorsVisibilty(bool /*visible*/) {}
void CVW_ZOI::SetZOIIndicatorVisibility(bool /*visible*/) {}
void CVW_ZOI::SetZOIVisibility(bool /*visible*/, CVideoPlaybackControl* /*control*/) {}
