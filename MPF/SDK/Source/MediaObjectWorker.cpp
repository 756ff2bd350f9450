// MediaObjectWorker.cpp: the state machine, flushing, the command queues, the worker thread and the buffer
// pump of the media object base.
#include "MPF/SDK/BaseInputLink.h"
#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/RkThrow.h"
#include "RecursiveWait.h"

#include <ace/Guard_T.h>
#include <ace/OS_NS_sys_time.h>

#include <cstdio>
#include <ctime>

namespace MPF_SDK {

namespace {

using Guard = ACE_Guard<ACE_Recursive_Thread_Mutex>;
using PlainGuard = ACE_Guard<ACE_Thread_Mutex>;

constexpr size_t kWorkerStackSize = 256 * 1024;

const RK_BASE::_RK_VARIANT kEmptyArg{};

void LogDispatchException(const RK_BASE::RkException& e) {
  Log::Write(LOGLEVEL_DEBUG, "Exception @ %d in %s (%s).\n", e.GetLineNum(), e.GetSrcFile(), e.GetMsg());
}

void SleepOneMillisecond() {
  timespec pause{0, 1000000};
  nanosleep(&pause, nullptr);
}

}  // namespace

int MediaObjectThread::svc() {
  while (!m_exit) m_parent->Process();
  return 0;
}

void BaseMediaObject::StartWorker() {
  if (!m_threaded) return;
  Guard guard(m_commandQueueLock);
  if (m_workerStarted || m_cleanedUp) return;
  size_t stackSize[1] = {kWorkerStackSize};
  if (m_thread.activate(THR_NEW_LWP | THR_JOINABLE | THR_INHERIT_SCHED, 1, 0, ACE_DEFAULT_THREAD_PRIORITY, -1,
                        nullptr, nullptr, nullptr, stackSize) == -1) {
    MPF_THROW_MSG(ModuleId().c_str(), MPF::F_INITIALIZATION_FAILED,
                  "Failed to start the media object's thread.");
  }
  m_workerStarted = true;
}

MPF::_OBJECT_STATE BaseMediaObject::GetState() { return m_state.load(); }

int BaseMediaObject::IsFlushing() { return m_flushing.load(); }

void BaseMediaObject::WaitForStateHandler(unsigned long long before) {
  while (m_stateHandled == before) m_stateCondition.wait();
}

void BaseMediaObject::Run(float rate) {
  PlainGuard control(m_controlLock);
  if (m_threaded) {
    PlainGuard state(m_stateLock);
    m_playRate = rate;
    Log::Write(LOGLEVEL_INFO, "[INFO] MediaObject \"%s\" Run.\n", LogName().c_str());
    const unsigned long long before = m_stateHandled;
    SignalCommand(CMD_RUN, kEmptyArg);
    WaitForStateHandler(before);
  }
  m_state = MPF::OBJSTATE_RUNNING;
  if (!m_threaded) return;
  std::vector<RkAutoRef<MPF::IInputLink>> links = InputLinks();
  Guard guard(m_commandQueueLock);
  // A stop zeroed the count but left the buffers queued: armed for them again, or a full
  // queue would never be served, and its blocked writer never let go.
  int queued = 0;
  for (const auto& link : links) {
    void* out = nullptr;
    if (!link->QueryInterface(MPF::IQueueReader::Uuid(), &out)) continue;
    RkAutoRef<MPF::IQueueReader> reader(static_cast<MPF::IQueueReader*>(out), 0);
    queued += static_cast<int>(reader->Count());
  }
  if (m_pendingBuffers < queued) m_pendingBuffers = queued;
  // The worker may be waiting already: wake it for the hooks and queues of the running state.
  m_commandCondition.signal();
}

void BaseMediaObject::Pause() {
  PlainGuard control(m_controlLock);
  if (m_state.load() == MPF::OBJSTATE_STOPPED) MPF_THROW(ModuleId().c_str(), MPF::F_STOPPED);
  m_state = MPF::OBJSTATE_PAUSED;
  if (!m_threaded) return;
  PlainGuard state(m_stateLock);
  Log::Write(LOGLEVEL_INFO, "[INFO] MediaObject \"%s\" Pause.\n", LogName().c_str());
  const unsigned long long before = m_stateHandled;
  SignalCommand(CMD_PAUSE, kEmptyArg);
  WaitForStateHandler(before);
}

void BaseMediaObject::Stop() {
  PlainGuard control(m_controlLock);
  m_state = MPF::OBJSTATE_STOPPED;
  if (!m_threaded) return;
  PlainGuard state(m_stateLock);
  Log::Write(LOGLEVEL_INFO, "[INFO] MediaObject \"%s\" Stop.\n", LogName().c_str());
  const unsigned long long before = m_stateHandled;
  SignalCommand(CMD_STOP, kEmptyArg);
  WaitForStateHandler(before);
}

void BaseMediaObject::Flush() {}

void BaseMediaObject::ForwardFlush(bool begin) {
  for (std::size_t i = 0;; ++i) {
    RkAutoRef<MPF::IOutputLink> output = OutputLinkAt(i);
    if (!output) break;
    RkAutoRef<MPF::ILink> link;
    link.Query(output.RawPtr());
    RkAutoRef<MPF::ILink> peer(link->GetConnectedLink(), 0);
    void* out = nullptr;
    if (!peer->QueryInterface(MPF::IInputLink::Uuid(), &out)) continue;
    RkAutoRef<MPF::IInputLink> input(static_cast<MPF::IInputLink*>(out), 0);
    if (begin) {
      input->BeginFlush();
    } else {
      input->EndFlush();
    }
  }
}

void BaseMediaObject::BeginFlush() {
  m_flushing = 1;
  SignalCommand(CMD_BEGIN_FLUSH, kEmptyArg);
  ForwardFlush(true);
}

void BaseMediaObject::EndFlush() {
  m_flushing = 0;
  SignalCommand(CMD_END_FLUSH, kEmptyArg);
  ForwardFlush(false);
}

void BaseMediaObject::SignalProcessBuffer() {
  if (m_state.load() == MPF::OBJSTATE_STOPPED) MPF_THROW(ModuleId().c_str(), MPF::F_WRONG_STATE);
  SignalCommand(CMD_PROCESS_BUFFERS, kEmptyArg);
}

void BaseMediaObject::UnblockInputLinks(const std::vector<RkAutoRef<MPF::IInputLink>>& links) {
  for (const auto& link : links) {
    if (auto* input = dynamic_cast<BaseInputLink*>(link.RawPtr())) input->UnBlock();
  }
}

void BaseMediaObject::SignalCommand(int code, RK_BASE::_RK_VARIANT arg) {
  if (!m_threaded) return;
  std::vector<RkAutoRef<MPF::IInputLink>> links;
  if (code == CMD_PAUSE || code == CMD_STOP) links = InputLinks();
  Guard guard(m_commandQueueLock);
  if (!m_workerStarted) StartWorker();
  switch (code) {
    case CMD_EXIT_THREAD:
      m_controlQueue.emplace_front(code, arg);
      break;
    case CMD_PROCESS_BUFFERS:
      ++m_pendingBuffers;
      break;
    case CMD_PAUSE:
      UnblockInputLinks(links);
      m_controlQueue.emplace_back(code, arg);
      break;
    case CMD_STOP:
      UnblockInputLinks(links);
      m_pendingBuffers = 0;
      m_controlQueue.emplace_back(code, arg);
      break;
    default:
      m_controlQueue.emplace_back(code, arg);
      break;
  }
  m_commandCondition.signal();
}

void BaseMediaObject::SignalCustomCommand(int code, RK_BASE::_RK_VARIANT arg) {
  if (!m_threaded) return;
  StartWorker();
  Guard guard(m_commandQueueLock);
  m_customQueue.emplace_back(code, arg);
  m_commandCondition.signal();
}

namespace {

int RemoveMatching(std::list<Command>& queue, int code, bool all, const std::string& moduleId) {
  int removed = 0;
  try {
    for (auto it = queue.begin(); it != queue.end();) {
      if (it->m_code != code) {
        ++it;
        continue;
      }
      it = queue.erase(it);
      removed = 1;
      if (!all) break;
    }
  } catch (const std::exception& e) {
    MPF_THROW_MSG(moduleId.c_str(), MPF::F_STL_EXCEPTION, "%s", e.what());
  }
  return removed;
}

}  // namespace

int BaseMediaObject::RemoveCommand(int code) {
  Guard guard(m_commandQueueLock);
  return RemoveMatching(m_controlQueue, code, false, ModuleId());
}

int BaseMediaObject::RemoveCustomCommand(int code, int all) {
  Guard guard(m_commandQueueLock);
  return RemoveMatching(m_customQueue, code, all != 0, ModuleId());
}

bool BaseMediaObject::TakeCommand(bool mayWait, Command& command) {
  Guard guard(m_commandQueueLock);
  bool waited = false;
  for (;;) {
    if (!m_controlQueue.empty()) {
      command = m_controlQueue.front();
      m_controlQueue.pop_front();
      return true;
    }
    const bool running = m_state.load() == MPF::OBJSTATE_RUNNING;
    // Custom commands wait for the running state; until then the worker sleeps in the
    // timed wait below instead of coming straight back to them.
    if (!m_customQueue.empty() && running) {
      command = m_customQueue.front();
      m_customQueue.pop_front();
      return true;
    }
    if (m_pendingBuffers > 0 && running) {
      --m_pendingBuffers;
      command = Command(CMD_PROCESS_BUFFERS, kEmptyArg);
      return true;
    }
    // One wait per pass: after it the queues are looked at once more, then the pass ends
    // so that the quantum hooks run again (a run wakes the wait to start them at once).
    if (!mayWait || waited) return false;
    const ACE_Time_Value deadline = ACE_OS::gettimeofday() + ACE_Time_Value(0, 100000);
    Internal::WaitReleasingAllLevels(m_commandCondition, m_commandQueueLock, &deadline);
    if (m_thread.IsExiting()) return false;
    waited = true;
  }
}

void BaseMediaObject::RunStateHandler(int code) {
  PlainGuard state(m_stateLock);
  struct Signal {
    BaseMediaObject* self;
    ~Signal() {
      ++self->m_stateHandled;
      self->m_stateCondition.broadcast();
    }
  } signal{this};
  if (code == CMD_RUN) {
    ProcessRun();
  } else if (code == CMD_STOP) {
    ProcessStop();
  } else {
    ProcessPause();
  }
}

void BaseMediaObject::Dispatch(const Command& command) {
  try {
    if (command.m_code >= 0) {
      ProcessCommand(static_cast<unsigned>(command.m_code), command.m_arg);
      return;
    }
    switch (command.m_code) {
      case CMD_RUN:
      case CMD_STOP:
      case CMD_PAUSE:
        RunStateHandler(command.m_code);
        break;
      case CMD_BEGIN_FLUSH:
        ProcessBeginFlush();
        break;
      case CMD_END_FLUSH:
        ProcessEndFlush();
        break;
      case CMD_PROCESS_BUFFERS:
        PopBuffer();
        break;
      case CMD_REPAINT:
        ProcessRepaint();
        break;
      case CMD_EXIT_THREAD:
        ProcessThreadExit();
        m_thread.ExitThread();
        break;
      default:
        break;
    }
  } catch (const RK_BASE::RkException& e) {
    LogDispatchException(e);
  }
}

void BaseMediaObject::Process() {
  int quantum = 1;
  int stateful = 1;
  try {
    quantum = ProcessQuantum();
    if (m_state.load() == MPF::OBJSTATE_RUNNING) stateful = ProcessQuantumStateful();
  } catch (const RK_BASE::RkException& e) {
    LogDispatchException(e);
  }
  Command command(0, kEmptyArg);
  if (TakeCommand(quantum != 0 && stateful != 0, command)) Dispatch(command);
}

void BaseMediaObject::PopBuffer() {
  for (std::size_t i = 0;; ++i) {
    RkAutoRef<MPF::IInputLink> link = InputLinkAt(i);
    if (!link) break;
    RkAutoRef<MPF::IQueueReader> reader;
    try {
      reader.Query(link.RawPtr());
    } catch (const RK_BASE::RkException& e) {
      LogDispatchException(e);
      throw;
    }
    if (reader->IsEmpty()) continue;
    MPF::IBuffer* popped = nullptr;
    reader->Pop(&popped);
    if (!popped) continue;
    RkAutoRef<MPF::IBuffer> buffer(popped, 0);
    if (ProcessBuffer(link.RawPtr(), buffer.RawPtr())) continue;
    reader->Push(buffer.RawPtr());
    SignalCommand(CMD_PROCESS_BUFFERS, kEmptyArg);
    SleepOneMillisecond();
  }
}

void BaseMediaObject::CleanUp() {
  Log::Write(LOGLEVEL_INFO, "[INFO] MediaObject \"%s\" CleanUp.\n", LogName().c_str());
  std::fflush(stdout);
  if (!m_threaded) return;
  bool started = false;
  {
    Guard guard(m_commandQueueLock);
    started = m_workerStarted;
    m_cleanedUp = true;
    if (started) {
      m_controlQueue.emplace_front(CMD_EXIT_THREAD, kEmptyArg);
      m_commandCondition.signal();
    }
  }
  if (started) m_thread.wait();
}

int BaseMediaObject::PeekBuffer(MPF::IInputLink*, MPF::IBuffer*) { return 1; }
void BaseMediaObject::ProcessCommand(unsigned, RK_BASE::_RK_VARIANT) {}
int BaseMediaObject::ProcessQuantum() { return 1; }
int BaseMediaObject::ProcessQuantumStateful() { return 1; }
void BaseMediaObject::ProcessRun() {}
void BaseMediaObject::ProcessStop() {}
void BaseMediaObject::ProcessPause() {}
void BaseMediaObject::ProcessBeginFlush() {}
void BaseMediaObject::ProcessEndFlush() {}
void BaseMediaObject::ProcessRepaint() {}
void BaseMediaObject::ProcessThreadExit() {}
int BaseMediaObject::ProcessBuffer(MPF::IInputLink*, MPF::IBuffer*) { return 1; }

}  // namespace MPF_SDK
