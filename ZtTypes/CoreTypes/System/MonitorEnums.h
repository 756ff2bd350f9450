// MonitorEnums.h: the monitor and channel enumerations that the value types and the GUI engine share.
#ifndef ZT_CORETYPES_MONITORENUMS_H
#define ZT_CORETYPES_MONITORENUMS_H

// Defined here, below the value types and the GUI engine, so that a file may include the headers
// of both.

/// The numbers that describe monitors and their channels, each held and
/// carried as its signed 32-bit value without a check; the types name only
/// what they set themselves.
namespace MONITOR_CONFIGURATION {
/// The kind of display; the console reports VGA for its own monitors.
enum DISPLAY_TYPE : int { DISPLAY_TYPE_DEFAULT = 0, NTSC = 0, PAL = 1, VGA = 2, CUSTOM = 3 };
enum TIME_DISPLAY_MODE : int { TIME_DISPLAY_MODE_DEFAULT = 1 };
/// The code of a tile layout; the console lists SINGLE to THREEBYTWO for its
/// own monitors.
enum LAYOUT : int {
  SINGLE = 0,
  QUAD = 1,
  NANO = 2,
  HEX = 3,
  ONEBYFIVE = 4,
  ONEBYTWELVE = 5,
  TWOBYEIGHT = 6,
  FOURBYTHREE = 7,
  THREEBYTWO = 8
};
/// Where an overlay item is drawn on a tile.
enum STAMP_LOCATION : int {
  STAMP_NONE = 0,
  STAMP_UPPER_LEFT = 1,
  STAMP_UPPER_RIGHT = 2,
  STAMP_LOWER_LEFT = 3,
  STAMP_LOWER_RIGHT = 4,
  NONE = STAMP_NONE,
  TOP_LEFT = STAMP_UPPER_LEFT,
  TOP_RIGHT = STAMP_UPPER_RIGHT,
  BOTTOM_LEFT = STAMP_LOWER_LEFT,
  BOTTOM_RIGHT = STAMP_LOWER_RIGHT
};
/// An overlay font size, from the smallest up.
enum FONT_SIZE : int { FONT_SIZE_DEFAULT = 1, SMALLEST = 1, SMALL = 2, MEDIUM = 3, LARGE = 4, XLARGE = 5 };
}  // namespace MONITOR_CONFIGURATION

#endif
