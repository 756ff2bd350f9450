// ZtTime.h: the system's time value as the GUI engine's callers name it; the class itself is the
// export file library's, so that the export code and the tiles share one.
#ifndef ZT_GUIENGINE_ZTTIME_H
#define ZT_GUIENGINE_ZTTIME_H

#include "KvfWriter/ZtTime.h"

#endif
