// BaseMediaObject.h: the base of every media object: links, events, clock, the state machine, the command
// queues and the worker thread.
#ifndef MPF_SDK_BASEMEDIAOBJECT_H
#define MPF_SDK_BASEMEDIAOBJECT_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseObjectParams.h"
#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/IEventData.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IInputLink.h"
#include "MPF/SDK/IMediaEvent.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IMemoryAllocator.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IOutputLink.h"
#include "MPF/SDK/InputLinkOwner.h"
#include "MPF/SDK/RkAutoRef.h"
#include "RkFoundation/RkVariant.h"

#include <ace/Condition_Recursive_Thread_Mutex.h>
#include <ace/Condition_Thread_Mutex.h>
#include <ace/Recursive_Thread_Mutex.h>
#include <ace/Task.h>
#include <ace/Thread_Mutex.h>

#include <atomic>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace MPF_SDK {

inline constexpr _RK_UUID kClsIdBaseMediaObject = MakeUuid("3387C260-75BB-44B4-8C0E-E2275815FAE1");

class BaseMediaObject;

/// The built-in command codes; codes 0 and above are an object's own custom commands.
enum _MEDIA_COMMAND : int {
  CMD_RUN = -1,
  CMD_STOP = -2,
  CMD_PAUSE = -3,
  CMD_BEGIN_FLUSH = -4,
  CMD_END_FLUSH = -5,
  CMD_PROCESS_BUFFERS = -6,
  CMD_REPAINT = -7,
  CMD_EXIT_THREAD = -8
};

/// A queued command: its code and its argument, copied by value.
class MEDIAFLOWSDK_EXPORT Command {
 public:
  Command(int code, const RK_BASE::_RK_VARIANT& arg) : m_code(code), m_arg(arg) {}
  virtual ~Command() = default;
  Command(const Command&) = default;
  Command& operator=(const Command&) = default;

  int m_code;
  RK_BASE::_RK_VARIANT m_arg;
};

/// The value of one event registration: the event and the registrant's data.
class MEDIAFLOWSDK_EXPORT EventAppData {
 public:
  EventAppData(MPF::EVENT event, void* appData) : m_event(event), m_appData(appData) {}
  virtual ~EventAppData() = default;
  EventAppData(const EventAppData&) = default;
  EventAppData& operator=(const EventAppData&) = default;

  MPF::EVENT m_event;
  void* m_appData;
};

/// The worker thread of a threaded media object: repeats the parent's Process() until
/// the exit command has been served.
class MEDIAFLOWSDK_EXPORT MediaObjectThread : public ACE_Task_Base {
 public:
  void SetParent(BaseMediaObject* parent) { m_parent = parent; }
  void ExitThread() { m_exit = true; }
  bool IsExiting() const { return m_exit; }
  int svc() override;

 private:
  BaseMediaObject* m_parent = nullptr;
  std::atomic<bool> m_exit{false};
};

/// A media object: named parameters, its description, pipeline membership, input and
/// output links, the run/pause/stop state machine, the reference clock and the event
/// sinks. A threaded object serves its state changes, commands and queued buffers on
/// its own worker thread (256 KiB stack); without a worker the state changes in the
/// caller's thread and buffers are handled in PeekBuffer on the writer's thread.
///
/// Locks, in the order they may be taken: control lock, state lock, command-queue lock
/// (shared with the object's links). The object lock guards the description, pipeline,
/// name, clock and link lists; the event lock the supported events and the sinks. The
/// state handlers (ProcessRun, ProcessPause, ProcessStop) run on the worker with the
/// state lock held and must not call Run, Pause or Stop of their own object; no hook
/// may let anything but an RkException escape. A sink must not register or unregister
/// with the object from inside its Notify. The owner calls CleanUp() before the last
/// Release(), which calls it again.
class MEDIAFLOWSDK_EXPORT BaseMediaObject : public BaseObjectParams,
                                            public MPF::IObjectInfo,
                                            public MPF::IMediaObject,
                                            public MPF::IMediaControl,
                                            public MPF::IMediaConfig,
                                            public MPF::IMediaEvent,
                                            public InputLinkOwner {
 public:
  BaseMediaObject(const std::string& name, std::string moduleId, MPF::IFactory* factory,
                  RkAutoRef<MPF::IMemoryAllocator> allocator, int threaded, int reserved);
  ~BaseMediaObject() override;

  // Group 1.
  int AddRef() override;
  int Release() override;
  /// A null `out` raises -2 "Null pointer passed to QueryInterface" ("/MPF/Framework").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;
  /// Logs, queues the exit command and waits for the worker to end. Idempotent.
  void CleanUp() override;

  // Group 2: the parameters of BaseObjectParams.
  /// The six common keys; any other raises -26 when `strict` is set.
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;

  // Group 3.
  /// -19 before Initialize.
  MPF::_OBJECT_TYPE GetType() override;
  std::string GetName() override;

  // Group 4.
  /// -21 while already in a pipeline; a null pipeline leaves it and empties the name.
  void JoinPipeline(MPF::IPipeline* pipeline, const std::string* name) override;
  MPF::ICollection<RK_BASE::IRkUnknown>* GetLinks() override;
  std::string GetAssignedName() override;
  /// Always -41: the base has no device.
  MPF::IDevice* GetDevice() override;
  /// -47 for a type other than input or output.
  RkAutoRef<MPF::ILink> AddLink(MPF::_LINK_TYPE type,
                                MPF::ICollection<MPF::_MEDIA_TYPE>* mediaTypes) override;
  /// Takes the link out of its list without disconnecting it; -2 for null.
  void RemoveLink(MPF::ILink* link) override;

  // Group 5.
  /// Returns once the object is running (threaded: after ProcessRun ran on the worker).
  void Run(float rate) override;
  /// -3 when stopped.
  void Pause() override;
  void Stop() override;
  /// Does nothing here.
  void Flush() override;
  MPF::_OBJECT_STATE GetState() override;

  // Group 6.
  /// A null clock keeps the one held.
  void SetSyncSource(MPF::IReferenceClock* clock) override;
  MPF::IReferenceClock* GetSyncSource() override;

  // Group 7.
  /// Ignored for an event never added with AddSupportedEvent; each call adds an entry.
  void RegisterForEvent(MPF::IMediaEventSink* sink, MPF::EVENT event, void* appData) override;
  void UnregisterForEvent(MPF::IMediaEventSink* sink, MPF::EVENT event) override;
  void UnregisterForAllEvents(MPF::IMediaEventSink* sink) override;

  // Group 8.
  /// -2 for null.
  virtual void Initialize(MPF::IObjectInfo* info);
  /// -10 when stopped.
  void SignalProcessBuffer() override;
  void BeginFlush() override;
  void EndFlush() override;
  /// Called by an input link as a buffer arrives; 1 here.
  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;
  virtual int IsFlushing();
  virtual void ProcessCommand(unsigned command, RK_BASE::_RK_VARIANT arg);
  /// One pass of the worker.
  virtual void Process();
  /// Calls every sink registered for `event`, under the event lock, on this thread.
  virtual void Notify(MPF::EVENT event, MPF::IEventData* data);
  /// The buffer pump: one buffer of each input link per call.
  virtual void PopBuffer();
  /// 0 while flushing; with `link` null the AND over every output (1 with none).
  virtual int WriteBuffer(MPF::IBuffer* buffer, MPF::IOutputLink* link);
  virtual void SetInputQueueSize(unsigned index, unsigned size);
  virtual RkAutoRef<MPF::IBuffer> GetBuffer(unsigned size, unsigned timeout);
  virtual void AddSupportedEvent(MPF::EVENT event);
  virtual int IsAllQueuesEmpty();
  virtual int ProcessQuantum();
  virtual int ProcessQuantumStateful();
  virtual void ProcessRun();
  virtual void ProcessStop();
  virtual void ProcessPause();
  virtual void ProcessBeginFlush();
  virtual void ProcessEndFlush();
  virtual void ProcessRepaint();
  virtual void ProcessThreadExit();
  virtual int ProcessBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer);

  /// Queues a command for the worker; nothing without one.
  void SignalCommand(int code, RK_BASE::_RK_VARIANT arg);
  /// Queues a custom command, served only while running; nothing without a worker.
  void SignalCustomCommand(int code, RK_BASE::_RK_VARIANT arg);
  int RemoveCommand(int code);
  int RemoveCustomCommand(int code, int all);
  ACE_Recursive_Thread_Mutex& GetCommandQueueLock() { return m_commandQueueLock; }
  /// The rate of the last threaded Run. Read without the state lock, so a state
  /// handler may ask for it.
  float GetPlayRate() const { return m_playRate.load(); }
  int IsThreaded() const { return m_threaded; }

 protected:
  ACE_Recursive_Thread_Mutex& GetObjectLock() { return m_objectLock; }
  const std::string& ModuleId() const { return GetModuleId(); }
  /// "name(0x<address>)" of the log lines.
  std::string LogName() const;
  /// The input links in creation order, each with a reference.
  std::vector<RkAutoRef<MPF::IInputLink>> InputLinks();
  /// The input link at `index`, or empty past the end; a walk by index stays safe against
  /// AddLink and RemoveLink.
  RkAutoRef<MPF::IInputLink> InputLinkAt(std::size_t index);
  RkAutoRef<MPF::IOutputLink> OutputLinkAt(std::size_t index);

 private:
  void StartWorker();
  bool TakeCommand(bool mayWait, Command& command);
  void Dispatch(const Command& command);
  void RunStateHandler(int code);
  void WaitForStateHandler(unsigned long long before);
  void UnblockInputLinks(const std::vector<RkAutoRef<MPF::IInputLink>>& links);
  int WriteToLink(MPF::IBuffer* buffer, MPF::IOutputLink* link);
  void ForwardFlush(bool begin);

  ACE_Recursive_Thread_Mutex m_objectLock;
  ACE_Recursive_Thread_Mutex m_eventLock;
  RkAutoRef<MPF::IObjectInfo> m_info;
  RkAutoRef<MPF::IPipeline> m_pipeline;
  std::string m_assignedName;
  RkAutoRef<MPF::IFactory> m_factory;
  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
  RkAutoRef<MPF::IReferenceClock> m_syncSource;
  // The link lists are changed under the object lock and this one, and walked under this
  // one alone, which is taken last and never held across a call into a link: input links
  // call into the object (a flush passed on) with the command-queue lock held.
  ACE_Thread_Mutex m_linkListLock;
  std::vector<RkAutoRef<MPF::IInputLink>> m_inputLinks;
  std::vector<RkAutoRef<MPF::IOutputLink>> m_outputLinks;
  // Set by the control thread, read by the writing thread.
  std::atomic<unsigned> m_outputWriteBlocking{1};
  unsigned m_getBufferBlocking = 1;
  ACE_Thread_Mutex m_controlLock;
  ACE_Thread_Mutex m_stateLock;
  ACE_Condition<ACE_Thread_Mutex> m_stateCondition;
  // Bumped by the worker after each state handler, under the state lock: the waiter's
  // condition, immune to spurious wake-ups.
  unsigned long long m_stateHandled = 0;
  int m_threaded;
  std::atomic<MPF::_OBJECT_STATE> m_state{MPF::OBJSTATE_STOPPED};
  std::list<MPF::EVENT> m_supportedEvents;
  std::multimap<MPF::IMediaEventSink*, EventAppData> m_sinks;
  std::atomic<int> m_flushing{0};
  std::atomic<float> m_playRate{1.0F};
  unsigned m_memoryPoolBufferSize = 0;
  unsigned m_memoryPoolMinSize = 0;
  unsigned m_memoryPoolMaxSize = 0;
  MediaObjectThread m_thread;
  std::list<Command> m_controlQueue;
  std::list<Command> m_customQueue;
  ACE_Recursive_Thread_Mutex m_commandQueueLock;
  ACE_Condition<ACE_Recursive_Thread_Mutex> m_commandCondition;
  int m_pendingBuffers = 0;
  // The worker starts with the first command or Initialize, once the derived object is
  // complete: a worker started in this constructor would call the hooks while the
  // derived constructors still run. Both flags are under the command-queue lock.
  bool m_workerStarted = false;
  bool m_cleanedUp = false;
  int m_reserved;
};

}  // namespace MPF_SDK

#endif
