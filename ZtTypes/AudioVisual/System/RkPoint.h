// RkPoint.h: a point of two unsigned 16-bit coordinates, as drawings and analytics regions carry them.
#ifndef ZT_AVTYPES_RKPOINT_H
#define ZT_AVTYPES_RKPOINT_H

struct RkPoint {
  unsigned short x;
  unsigned short y;
};

#endif
