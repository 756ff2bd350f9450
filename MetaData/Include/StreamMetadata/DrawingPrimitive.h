// DrawingPrimitive.h: one decoded record of the drawing section, with its arrow geometry.
#ifndef STREAMMETADATA_DRAWINGPRIMITIVE_H
#define STREAMMETADATA_DRAWINGPRIMITIVE_H

#include "StreamMetadataExport.h"
#include "StreamMetadata/MetaDataCommon.h"

#include <list>
#include <string>

namespace VarnoAPI {

/// A drawing record: type, points in 1/10000 units of the frame's width and
/// height, colour codes, text, track id and state, arrow direction. Parse
/// gives a new primitive or null; free it with FreePrimitive.
class STREAMMETADATA_EXPORT DrawingPrimitive {
 public:
  enum PRIMITIVE_TYPE : unsigned char {
    PRIMITIVE_NONE = 0,
    PRIMITIVE_LINE = 1,
    PRIMITIVE_POLYLINE = 2,
    PRIMITIVE_POLYGON = 3,
    PRIMITIVE_RESERVED_4 = 4,
    PRIMITIVE_RESERVED_5 = 5,
    PRIMITIVE_TEXT = 6,
    PRIMITIVE_TRACK = 7,
    PRIMITIVE_ARROW = 8,
    PRIMITIVE_RESERVED_9 = 9
  };
  /// Colour codes; every code above 15 reads as red.
  enum PRIMITIVE_COLOR : unsigned char {
    COLOR_RED = 0,
    COLOR_BLUE = 1,
    COLOR_GREEN = 2,
    COLOR_MAGENTA = 3,
    COLOR_ORANGE = 4,
    COLOR_CYAN = 5,
    COLOR_DARK_GREEN = 6,
    COLOR_MAROON = 7,
    COLOR_NAVY = 8,
    COLOR_OLIVE = 9,
    COLOR_PURPLE = 10,
    COLOR_GREY = 11,
    COLOR_TEAL = 12,
    COLOR_BLACK = 13,
    COLOR_WHITE = 14,
    COLOR_SILVER = 15
  };
  /// Arrow turns in steps of 45 degrees, clockwise on a screen whose y grows
  /// downwards (0 up, 2 right, 4 down, 6 left); DIRECTION_NONE draws no arrow.
  enum DIRECTION : unsigned char {
    DIRECTION_0 = 0,
    DIRECTION_1 = 1,
    DIRECTION_2 = 2,
    DIRECTION_3 = 3,
    DIRECTION_4 = 4,
    DIRECTION_5 = 5,
    DIRECTION_6 = 6,
    DIRECTION_7 = 7,
    DIRECTION_NONE = 8
  };

  DrawingPrimitive();
  virtual ~DrawingPrimitive();

  /// Decodes the record at *position of data[0, length). Null for null
  /// arguments, a length of 3 or less, a negative position, fewer than 5
  /// bytes from the position, or an invalid record (a type of 10 or more, a
  /// track state above 3, a direction above 8, or a record running past the
  /// end); *position then stays. On success *position moves behind the record.
  static DrawingPrimitive* Parse(unsigned char* data, int* position, int length);
  /// Deletes; null is allowed.
  static void FreePrimitive(DrawingPrimitive* primitive);
  /// The colour of a code, fully opaque.
  static _COLOR ToColor(PRIMITIVE_COLOR code);
  /// Turns point by the direction (nothing for DIRECTION_NONE), truncating
  /// toward zero, then adds origin. Directions above 8 are ignored like 8.
  static void RotateAndTranslatePoint(const _POINT& origin, DIRECTION direction, _POINT& point);

  unsigned int GetNumberOfPoints() const;
  bool GetPoint(unsigned int index, _POINT& point) const;
  bool GetText(std::string& text) const;
  bool GetArrowHead(_POINT& tip, _POINT& left, _POINT& right) const;
  bool GetArrowTail(_POINT& from, _POINT& to) const;
  bool IsValidPrimitive() const;
  void Reset();
  /// Builds head and tail from point 0 and the direction.
  void BuildArrow();

  PRIMITIVE_TYPE type;
  std::list<_POINT> points;
  PRIMITIVE_COLOR colour;
  std::string text;
  PRIMITIVE_COLOR secondColour;
  unsigned char trackId;
  int trackState;
  DIRECTION direction;
  std::list<_POINT> arrowHead;
  std::list<_POINT> arrowTail;
};

}  // namespace VarnoAPI

#endif
