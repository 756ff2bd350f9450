// VideoWidgetTypes.h: the values the video tile and its companions store and pass, kept apart from
// the classes so that each companion header can name them without the tile's header. The values other
// modules pass a tile are in the tile's interface, which this header brings along.
#ifndef ZT_VIDEOTILE_VIDEOWIDGETTYPES_H
#define ZT_VIDEOTILE_VIDEOWIDGETTYPES_H

#include "System/VideoTile.h"

#include <QVector>

/// The workspace's stream counts.
enum STREAM_TYPE { kStreamLive = 1, kStreamRecorded = 2 };

/// How the mouse steers a PTZ camera: dragging drives the velocity, a click centres the camera on
/// the point, a drawn box is centred and zoomed to fill the tile.
enum PTZ_MODE { PTZ_CLICK_AND_DRAG = 0, PTZ_CENTER_TO_MOUSE = 1, PTZ_RESIZE_TO_BOX = 2 };

/// The button of the playback control bar an operation names; the bar itself belongs to the GUI
/// engine, the values to it.
enum VCR_BUTTON_TYPE : int;

#endif
