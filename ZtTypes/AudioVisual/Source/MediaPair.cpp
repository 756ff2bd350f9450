// MediaPair.cpp: the two pairs of media qualities and the loader-made qualities their readers fill.
#include "System/AudioPair.h"
#include "System/VideoPair.h"

#include "System/ZentorrLoader.h"

template class TMediaPair<VideoQuality>;
template class TMediaPair<AudioQuality>;

namespace {

// Asks the loader without letting it throw; the caller checks the class.
template <class Q>
int LoadQuality(MediaQuality** quality) {
  if (quality == nullptr) return 0;
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  const int result = ZentorrLoader::LoadClass(Q::Guid(), &object, 0);
  if (object == nullptr) return 0;
  // The library map decides which class the loader makes.
  if (!object->ObjGuid().IsEqual(Q::Guid())) {
    object->Release(-1);
    return 0;
  }
  *quality = static_cast<Q*>(object);
  return result >= 0 ? 1 : 0;
}

}  // namespace

VideoPair::VideoPair() {}
VideoPair::~VideoPair() {}
int VideoPair::AllocMediaQuality(MediaQuality** quality) { return LoadQuality<VideoQuality>(quality); }

AudioPair::AudioPair() {}
AudioPair::~AudioPair() {}
int AudioPair::AllocMediaQuality(MediaQuality** quality) { return LoadQuality<AudioQuality>(quality); }
