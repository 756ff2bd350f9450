// MkGmTime.h: UTC broken-down time to time_t.
#ifndef APICOMMON_MKGMTIME_H
#define APICOMMON_MKGMTIME_H

#include "ApiCommonExport.h"

#include <ctime>

extern "C" {

/// The time_t of a UTC date and time, over the whole 64-bit range. Year,
/// month, day, hour and minute must lie in their normal ranges (a day 31 of
/// a 30-day month, month 12 or hour 24 give -1, where timegm would normalise
/// them); the seconds are added as they are. Weekday, day of year and the
/// DST flag are ignored. A null argument gives -1.
APICOMMON_EXPORT time_t mkgmtime(struct tm* time);
}

#endif
