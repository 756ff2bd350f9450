// MediaAsync.cpp: the interface lookups of the media reply sinks.
#include "System/MediaAsync.h"

MediaAsync::~MediaAsync() = default;

E_RESULT MediaAsync::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IMediaAsync::Guid())) {
    *out = static_cast<IMediaAsync*>(this);
    return ZT_RESULT::kOk;
  }
  return ControlAsync::QueryInterface(iid, out);
}

MediaOutputAsync::~MediaOutputAsync() = default;

E_RESULT MediaOutputAsync::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IMediaOutputAsync::Guid())) {
    *out = static_cast<IMediaOutputAsync*>(this);
    return ZT_RESULT::kOk;
  }
  return MediaAsync::QueryInterface(iid, out);
}

AudioOutputAsync::~AudioOutputAsync() = default;
VideoOutputAsync::~VideoOutputAsync() = default;
MediaInputAsync::~MediaInputAsync() = default;
AudioInputAsync::~AudioInputAsync() = default;
