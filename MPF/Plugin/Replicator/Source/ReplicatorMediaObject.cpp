// ReplicatorMediaObject.cpp: a pass-through that hands each buffer to every output link.
#include "ReplicatorMediaObject.h"

#include "ReplicatorIds.h"

#include "MPF/SDK/Collection.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/RkThrow.h"

#include <new>

namespace VARNO_REPLICATOR_PLUGIN {

// Sets up one input and one output link that offer the same media types, then forwards whatever
// arrives: PeekBuffer passes the buffer on to the inherited WriteBuffer and returns its result
// unchanged. The links made here are only the starting set, since further outputs can be added to
// a finished object.
ReplicatorMediaObject::ReplicatorMediaObject(MPF::IFactory* factory,
                                             RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BaseMediaObject("VARNO_REPLICATOR_PLUGIN::ReplicatorMediaObject", kModuleId, factory,
                      std::move(allocator), 0, 0) {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  if (!types) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  // Subclass 4 under the video class, as the pipelines that connect to it expect.
  const MPF::_MEDIA_SUBCLASS subclasses[] = {MPF::MEDIASUBCLS_VIDEO_MPEG4, MPF::MEDIASUBCLS_VIDEO_RGB24,
                                             MPF::MEDIASUBCLS_VIDEO_YV12, MPF::MEDIASUBCLS_AUDIO_PCM};
  for (MPF::_MEDIA_SUBCLASS subclass : subclasses) {
    MPF::_MEDIA_TYPE type = {MPF::MEDIACLS_VIDEO, subclass};
    types->Add(&type);
  }
  // The input is added first, so it is link 0 and the outputs follow from 1; callers that pick
  // links by index depend on this order.
  AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
  AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  AddSupportedEvent(MPF::MakeEvent(FRAME_LOST_EVENT));
}

ReplicatorMediaObject::~ReplicatorMediaObject() = default;

int ReplicatorMediaObject::PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) {
  return WriteBuffer(buffer, nullptr);
}

}  // namespace VARNO_REPLICATOR_PLUGIN
