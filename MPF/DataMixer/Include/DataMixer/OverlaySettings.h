// OverlaySettings.h: the values of the overlay mixer's location, date-format and time-format parameters.
#ifndef DATAMIXER_OVERLAYSETTINGS_H
#define DATAMIXER_OVERLAYSETTINGS_H

namespace VarnoAPI {

/// Where an overlay goes in the picture; COORDINATE (and any value not listed) keeps the
/// item's explicit coordinates. The underlying type is fixed (to int, which its values promote to), so that
/// such a value is still one of the type's.
enum OverlayLocation : int {
  OVERLAY_LOCATION_UNKNOWN = 0,
  OVERLAY_LOCATION_TOP_LEFT = 1,
  OVERLAY_LOCATION_TOP_MIDDLE = 2,
  OVERLAY_LOCATION_TOP_RIGHT = 3,
  OVERLAY_LOCATION_CENTER = 4,
  OVERLAY_LOCATION_BOTTOM_LEFT = 5,
  OVERLAY_LOCATION_BOTTOM_MIDDLE = 6,
  OVERLAY_LOCATION_BOTTOM_RIGHT = 7,
  OVERLAY_LOCATION_COORDINATE = 8
};

/// The date part of a time stamp (M, D: no leading zero; MM, DD, YY: two digits).
enum DateFormat {
  DATE_FORMAT_MDYYYY = 0,
  DATE_FORMAT_MDYY = 1,
  DATE_FORMAT_MMDDYY = 2,
  DATE_FORMAT_MMDDYYYY = 3,
  DATE_FORMAT_YYMMDD = 4,
  DATE_FORMAT_YYYY_MM_DD = 5,
  DATE_FORMAT_DD_MM_YY = 6,
  DATE_FORMAT_DMYY = 7,
  DATE_FORMAT_DDMMYY = 8,
  DATE_FORMAT_DMYYYY = 9,
  DATE_FORMAT_DDMMYYYY = 10,
  DATE_FORMAT_YYMD = 11,
  DATE_FORMAT_YYYYMD = 12,
  DATE_FORMAT_YYYYMMDD = 13,
  DATE_FORMAT_YYYY_M_D = 14
};

/// The time part of a time stamp (h: 12-hour hour; H: 24-hour hour; two letters: two digits).
enum TimeFormat {
  TIME_FORMAT_HHMMSSTT = 10,
  TIME_FORMAT_HMMSSTT = 11,
  TIME_FORMAT_HMMSS = 12,
  TIME_FORMAT_HHMMSS = 13,
  TIME_FORMAT_HMSTT = 14,
  TIME_FORMAT_TTHMS = 15,
  TIME_FORMAT_TTHHMMSS = 16,
  TIME_FORMAT_HMS = 17
};

}  // namespace VarnoAPI

#endif
