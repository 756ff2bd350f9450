// ObjectTypes.h: the records that describe what plug-ins and devices create, and the media object states.
#ifndef MPF_SDK_OBJECTTYPES_H
#define MPF_SDK_OBJECTTYPES_H

#include "RkFoundation/RkUuid.h"

#include <stdint.h>

namespace MPF {

enum _OBJECT_CLASS : int32_t { OBJCLS_MEDIA = 0, OBJCLS_SERVICE = 1, OBJCLS_TEMPLATE = 2, OBJCLS_MAX = 3 };

enum _OBJECT_SUBCLASS : int32_t {
  OBJSUBCLS_INPUT_SOURCE = 0,
  OBJSUBCLS_TRANSFORM = 1,
  OBJSUBCLS_OUTPUT_TARGET = 2,
  OBJSUBCLS_REFERENCE_CLOCK = 3,
  OBJSUBCLS_TIMER = 4,
  OBJSUBCLS_MEMORY_BUFFER = 5,
  OBJSUBCLS_PIPELINE = 6,
  OBJSUBCLS_TEMPLATE = 7,
  OBJSUBCLS_SYNC_GROUP = 8,
  OBJSUBCLS_MEMORY_MGR = 9,
  OBJSUBCLS_MAX = 10
};

/// What a factory creates for this type; compared byte for byte over the whole record.
typedef struct _OBJECT_TYPE {
  _OBJECT_CLASS Class;
  _OBJECT_SUBCLASS Subclass;
  _RK_UUID ClassId;
} OBJECT_TYPE;

enum _DEVICE_CLASS : int32_t {
  DEVCLS_NETWORK = 0,
  DEVCLS_DECODER = 1,
  DEVCLS_ENCODER = 2,
  DEVCLS_INTERNAL_DRIVE = 3,
  DEVCLS_REMOVABLE_DRIVE = 4,
  DEVCLS_OPTICAL_DRIVE = 5,
  DEVCLS_VIDEO_RENDER = 6,
  DEVCLS_AUDIO_RENDER = 7,
  DEVCLS_VIDEO_CAPTURE = 8,
  DEVCLS_AUDIO_CAPTURE = 9,
  DEVCLS_MAX = 10
};

enum _DEVICE_SUBCLASS : int32_t {
  DEVSUBCLS_NONE = 0,
  DEVSUBCLS_CD_R = 1,
  DEVSUBCLS_CD_RW = 2,
  DEVSUBCLS_DVD_R = 3,
  DEVSUBCLS_DVD_RW = 4,
  DEVSUBCLS_BSP15 = 5,
  DEVSUBCLS_MAX = 6
};

/// Compared byte for byte over the whole record.
typedef struct _DEVICE_TYPE {
  _DEVICE_CLASS Class;
  _DEVICE_SUBCLASS Subclass;
  _RK_UUID ClassId;
} DEVICE_TYPE;

enum _OBJECT_STATE : int32_t {
  OBJSTATE_STOPPED = 0,
  OBJSTATE_PAUSED = 1,
  OBJSTATE_RUNNING = 2,
  OBJSTATE_MAX = 3
};

}  // namespace MPF

/// An entry of the static table in which a plug-in or device lists the objects it can
/// create; its index is the index of the factory's GetObjectInfoByIndex.
struct OBJECT_INFORMATION {
  MPF::_OBJECT_TYPE type;
  const char* name;
};

#endif
