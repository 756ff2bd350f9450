// BaseInputLink.h: the input link of a media object: direct delivery or a bounded buffer queue, and flushing.
#ifndef MPF_SDK_BASEINPUTLINK_H
#define MPF_SDK_BASEINPUTLINK_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseLink.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IInputLink.h"
#include "MPF/SDK/IQueueReader.h"
#include "MPF/SDK/InputLinkOwner.h"
#include "MPF/SDK/RkAutoRef.h"

#include <ace/Condition_Recursive_Thread_Mutex.h>
#include <ace/Recursive_Thread_Mutex.h>

#include <list>
#include <string>

namespace MPF_SDK {

inline constexpr _RK_UUID kClsIdBaseInputLink = MakeUuid("F42E9332-FF69-4572-9456-B8C05A938B9C");

/// Receives what the connected upstream object writes. For an owner without a worker
/// thread each buffer goes straight to the owner's PeekBuffer on the writer's thread; for
/// a threaded owner it is queued (first in, first out, one reference per buffer) for the
/// worker, which reads the queue through MPF::IQueueReader. While the link is connected
/// the queue holds at most the maximum item count (5 at first, 0 for no bound): a writer
/// then waits, or with `wait` 0 gets -28. Every operation runs under the owner's
/// command-queue lock; a waiting writer gives up every nesting level of it. Every Pop,
/// Push, discarded buffer and UnBlock wakes one waiting writer, which checks again.
class MEDIAFLOWSDK_EXPORT BaseInputLink : public BaseLink, public MPF::IInputLink, public MPF::IQueueReader {
 public:
  BaseInputLink(const std::string& className, InputLinkOwner* owner, MPF::IFactory* factory,
                MPF::ICollection<MPF::_MEDIA_TYPE>* mediaTypes, std::string moduleId,
                ACE_Recursive_Thread_Mutex& lock, int threaded, MPF::_FLOW_MODEL model);
  /// Releases the queued buffers; does not disconnect.
  ~BaseInputLink() override;

  int AddRef() override;
  int Release() override;
  /// Answers MPF::IInputLink, MPF::IQueueReader and MPF::ILink; a null `out` raises -2
  /// (module id "/MPF/Framework").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  /// 0 when the owner is not running (also once a waiting writer wakes to a stopped or
  /// paused owner) or its PeekBuffer refuses the buffer. A null buffer raises -2, a full
  /// queue with `wait` 0 raises -28 "Unable to add buffer to the input link's queue.".
  /// A flushing link still takes the buffer.
  int WriteData(MPF::IBuffer* buffer, int wait) override;
  /// Raises -1 "EndOfStream not implemented." on every call.
  void EndOfStream() override;
  /// Tells the owner, then releases every queued buffer.
  void BeginFlush() override;
  void EndFlush() override;

  int IsEmpty() override;
  /// A null `out` raises -2.
  void Pop(MPF::IBuffer** out) override;
  /// A null buffer raises -2.
  void Push(MPF::IBuffer* buffer) override;
  unsigned Count() override;
  /// Wakes no one: a writer already waiting sees the new bound at its next wake-up.
  void SetMaxItems(unsigned count) override;
  /// Wakes one waiting writer, so that it checks the owner's state again.
  virtual void UnBlock();

 private:
  int m_flushing = 0;
  int m_threaded;
  RkAutoRef<MPF::IFactory> m_factory;
  std::list<MPF::IBuffer*> m_queue;
  unsigned m_maxItems = 5;
  ACE_Condition<ACE_Recursive_Thread_Mutex> m_condition;
  InputLinkOwner* m_owner;
};

}  // namespace MPF_SDK

#endif
