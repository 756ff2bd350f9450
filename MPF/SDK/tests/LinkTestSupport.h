// LinkTestSupport.h: an owner double for input links and helpers that build connected link pairs.
#ifndef MPF_SDK_TESTS_LINKTESTSUPPORT_H
#define MPF_SDK_TESTS_LINKTESTSUPPORT_H

#include "MPF/SDK/BaseInputLink.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/BaseOutputLink.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/InputLinkOwner.h"

#include "SdkTestSupport.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <atomic>
#include <initializer_list>
#include <vector>

namespace SdkTest {

/// Stands in for the media object that owns the links: a counted object with the
/// command-queue lock that its links share, answering the link's calls as told.
class TestOwner : public MPF_SDK::BaseObject, public MPF_SDK::InputLinkOwner {
 public:
  MPF::_OBJECT_STATE GetState() override { return m_state.load(); }
  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override {
    m_peeked.push_back(buffer);
    return m_peekResult;
  }
  void SignalProcessBuffer() override { ++m_signals; }
  void BeginFlush() override {
    ++m_beginFlushes;
    if (m_reader) m_queuedAtBeginFlush = m_reader->Count();
  }
  void EndFlush() override { ++m_endFlushes; }

  ACE_Recursive_Thread_Mutex m_commandQueueLock;
  std::atomic<MPF::_OBJECT_STATE> m_state{MPF::OBJSTATE_RUNNING};
  int m_peekResult = 1;
  std::vector<MPF::IBuffer*> m_peeked;
  int m_signals = 0;
  int m_beginFlushes = 0;
  int m_endFlushes = 0;
  MPF::IQueueReader* m_reader = nullptr;
  unsigned m_queuedAtBeginFlush = 0;
};

inline RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> MediaTypes(
    std::initializer_list<MPF::_MEDIA_TYPE> types) {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> collection(new MPF_SDK::Collection<MPF::_MEDIA_TYPE>, 0);
  for (MPF::_MEDIA_TYPE type : types) collection->Add(&type);
  return collection;
}

constexpr MPF::_MEDIA_TYPE kVideo{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
constexpr MPF::_MEDIA_TYPE kAudio{MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM};

inline RkAutoRef<MPF_SDK::BaseOutputLink> NewOutput(TestOwner& owner,
                                                    std::initializer_list<MPF::_MEDIA_TYPE> types) {
  auto collection = MediaTypes(types);
  return RkAutoRef<MPF_SDK::BaseOutputLink>(
      new MPF_SDK::BaseOutputLink("MPF_SDK::BaseOutputLink", collection.RawPtr(), MPF_SDK::kSdkModuleId,
                                  owner.m_commandQueueLock, MPF::FLOWMODEL_PUSH),
      0);
}

inline RkAutoRef<MPF_SDK::BaseInputLink> NewInput(TestOwner& owner,
                                                  std::initializer_list<MPF::_MEDIA_TYPE> types,
                                                  int threaded) {
  auto collection = MediaTypes(types);
  return RkAutoRef<MPF_SDK::BaseInputLink>(
      new MPF_SDK::BaseInputLink("MPF_SDK::BaseInputLink", &owner, nullptr, collection.RawPtr(),
                                 MPF_SDK::kSdkModuleId, owner.m_commandQueueLock, threaded,
                                 MPF::FLOWMODEL_PUSH),
      0);
}

/// Buffers that the test keeps one reference on.
inline std::vector<RkAutoRef<TestBuffer>> Buffers(int count) {
  std::vector<RkAutoRef<TestBuffer>> buffers;
  for (int i = 0; i < count; ++i) buffers.emplace_back(new TestBuffer, 0);
  return buffers;
}

}  // namespace SdkTest

#endif
