// MediaTypes.h: the media-type record that links negotiate, and the link and flow-model enumerations.
#ifndef MPF_SDK_MEDIATYPES_H
#define MPF_SDK_MEDIATYPES_H

#include <stdint.h>

namespace MPF {

// The values are fixed: records and enumerators cross between the framework and
// plug-ins built apart.
enum _MEDIA_CLASS : int32_t {
  MEDIACLS_UNDEFINED = 0,
  MEDIACLS_VIDEO = 1,
  MEDIACLS_AUDIO = 2,
  MEDIACLS_MAX = 3
};

/// One numbering shared by both media classes.
enum _MEDIA_SUBCLASS : int32_t {
  MEDIASUBCLS_UNDEFINED = 0,
  MEDIASUBCLS_VIDEO_MPEG4 = 1,
  MEDIASUBCLS_VIDEO_RGB24 = 2,
  MEDIASUBCLS_VIDEO_YV12 = 3,
  MEDIASUBCLS_AUDIO_PCM = 4,
  MEDIASUBCLS_AUDIO_AAC = 5,
  MEDIASUBCLS_MAX = 6
};

enum _LINK_TYPE : int32_t { LINKTYPE_INPUT = 0, LINKTYPE_OUTPUT = 1, LINKTYPE_MAX = 2 };

/// Only FLOWMODEL_PUSH is supported: the upstream object writes into the downstream input link.
enum _FLOW_MODEL : int32_t { FLOWMODEL_PUSH = 0, FLOWMODEL_PULL = 1, FLOWMODEL_MAX = 2 };

/// A kind of media and its encoding or picture format. Two records are equal when both
/// fields are; there are no wildcards.
typedef struct _MEDIA_TYPE {
  _MEDIA_CLASS mediaClass;
  _MEDIA_SUBCLASS mediaSubclass;
} MEDIA_TYPE;

}  // namespace MPF

#endif
