// VideoWidgetTypes.h: the values the video tile and its companions store and pass, kept apart from
// the classes so that each companion header can name them without the tile's header.
#ifndef ZT_VIDEOTILE_VIDEOWIDGETTYPES_H
#define ZT_VIDEOTILE_VIDEOWIDGETTYPES_H

#include "System/MotionGrid.h"

#include <QRect>
#include <QVector>

/// The frame colour of a tile, by what it shows.
enum FRAME_COLOR_MODE {
  FRAME_COLOR_MODE_NOT_SELECTED = 0,
  FRAME_COLOR_MODE_SELECTED = 1,
  FRAME_COLOR_MODE_RECORDING = 2,
  FRAME_COLOR_MODE_PLAYBACK = 3,
  FRAME_COLOR_MODE_PTZ = 4,
  FRAME_COLOR_MODE_DIGITAL_ZOOM = 5,
  FRAME_COLOR_MODE_ZOI = 6
};

/// The play state of a tile's video. Both spellings of "unknown" are stored values: 0 is the state
/// of a new record, 9 the "no next state" mark.
enum VIDEO_STATE {
  VIDEO_STATE_UNKNOWN = 0,
  VIDEO_STATE_PAUSED = 1,
  VIDEO_STATE_EXP_PAUSED = 2,  ///< paused by the operator
  VIDEO_STATE_PLAYING = 3,
  VIDEO_STATE_STOPPED = 4,
  VIDEO_STATE_REVERSE = 5,
  VIDEO_STATE_FASTFWD = 6,
  VIDEO_STATE_FRAMEREV = 7,
  VIDEO_STATE_FRAMEFWD = 8,
  VIDEO_STATE_UNKOWN = 9
};

/// What saving a snapshot or still came to.
enum SNAPSHOT_STATUS {
  SNAPSHOT_SAVED = 1,
  SNAPSHOT_UNKNOWN_ERROR = 0,
  SNAPSHOT_ERROR_WRITING_TO_DEVICE = -1,
  SNAPSHOT_NO_OUTPUT_DEVICE = -2,
  SNAPSHOT_NO_SOURCE_DEVICE = -3,
  SNAPSHOT_IMAGE_NOT_ACCESSIBLE = -4,
  SNAPSHOT_OUTPUT_DEVICE_FULL = -5
};

/// The workspace's stream counts.
enum STREAM_TYPE { kStreamLive = 1, kStreamRecorded = 2 };

/// How the mouse steers a PTZ camera: dragging drives the velocity, a click centres the camera on
/// the point, a drawn box is centred and zoomed to fill the tile.
enum PTZ_MODE { PTZ_CLICK_AND_DRAG = 0, PTZ_CENTER_TO_MOUSE = 1, PTZ_RESIZE_TO_BOX = 2 };

/// The button of the playback control bar an operation names; the bar itself belongs to the GUI
/// engine, the values to it.
enum VCR_BUTTON_TYPE : int;

/// The shape the motion overlay draws its regions with.
enum OVERLAY_SHAPES { OVERLAY_SHAPE_BOX = 0, OVERLAY_SHAPE_ELLIPSE = 1 };

/// The motion grid drawn over the video while motion regions are configured (the motion editor's
/// working grid).
struct CMotionDeviceOverlay {
  int m_bDoOverlay = 0;
  CMotionGrid m_motionGrid;
  int m_bDrawRect = 0;
  QRect m_rubberBandRect;
  OVERLAY_SHAPES m_nOverlayShape = OVERLAY_SHAPE_BOX;
};

#endif
