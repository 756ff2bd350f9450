// RkThreadQueue.h: a bounded queue from any number of producer threads to one consumer that blocks
// while it is empty, double-buffered so that producers and the consumer contend only briefly.
#ifndef MEDIAEXPORTER_SOURCE_RKTHREADQUEUE_H
#define MEDIAEXPORTER_SOURCE_RKTHREADQUEUE_H

#include <ace/Condition_Recursive_Thread_Mutex.h>
#include <ace/Guard_T.h>
#include <ace/Recursive_Thread_Mutex.h>

#include <atomic>
#include <deque>

/// Producers append to the input store under the input lock; the consumer takes from the output store
/// under the output lock and swaps the stores wholesale when the output store runs dry, so the output
/// store always holds the older elements. Whenever both locks are held, the output lock was taken
/// first. The capacity bounds the input store only; a push beyond it drops the element.
template <typename T>
class CRkThreadQueue {
 public:
  CRkThreadQueue() : m_dataCondition(m_outputLock) {
    Resize(1000);
    Clear();
  }

  virtual ~CRkThreadQueue() {
    SetEnabled(0);
    Clear();
  }

  CRkThreadQueue(const CRkThreadQueue&) = delete;
  CRkThreadQueue& operator=(const CRkThreadQueue&) = delete;

  /// False when disabled or when the input store is full (the element is dropped); never blocks.
  bool Push(T& item) {
    if (!m_enabled) return false;
    {
      ACE_Guard<ACE_Recursive_Thread_Mutex> input(m_inputLock);
      if (m_input.size() >= m_capacity) {
        input.release();
        Signal();
        return false;
      }
      m_input.push_back(item);
    }
    Signal();
    return true;
  }

  /// Push, unless an equal element waits in either store.
  bool PushUnique(T& item) {
    {
      ACE_Guard<ACE_Recursive_Thread_Mutex> output(m_outputLock);
      ACE_Guard<ACE_Recursive_Thread_Mutex> input(m_inputLock);
      for (const T& waiting : m_output) {
        if (waiting == item) return false;
      }
      for (const T& waiting : m_input) {
        if (waiting == item) return false;
      }
    }
    return Push(item);
  }

  /// Blocks while the queue is empty and enabled; false once disabled, even with elements waiting.
  bool Pop(T& item) {
    {
      // Entered at nesting depth 1: ACE's wait on a recursive mutex gives up one level only.
      ACE_Guard<ACE_Recursive_Thread_Mutex> output(m_outputLock);
      while (m_output.empty()) {
        {
          ACE_Guard<ACE_Recursive_Thread_Mutex> input(m_inputLock);
          if (!m_input.empty()) m_output.swap(m_input);
        }
        if (!m_enabled) return false;
        if (m_output.empty()) m_dataCondition.wait();
      }
      if (!m_enabled) return false;
      item = m_output.front();
      m_output.pop_front();
    }
    Signal();
    return true;
  }

  /// Wakes one waiting consumer. Sent under the output lock, which the consumer holds from its
  /// emptiness test until it waits, so no wake-up is missed.
  int Signal() {
    ACE_Guard<ACE_Recursive_Thread_Mutex> output(m_outputLock);
    return m_dataCondition.signal();
  }

  void SetEnabled(int enabled) {
    ACE_Guard<ACE_Recursive_Thread_Mutex> output(m_outputLock);
    ACE_Guard<ACE_Recursive_Thread_Mutex> input(m_inputLock);
    m_enabled = enabled != 0;
    Signal();
  }

  /// Keeps the oldest n elements of each store.
  void Resize(unsigned n) {
    ACE_Guard<ACE_Recursive_Thread_Mutex> output(m_outputLock);
    ACE_Guard<ACE_Recursive_Thread_Mutex> input(m_inputLock);
    m_capacity = n;
    if (m_input.size() > n) m_input.erase(m_input.begin() + n, m_input.end());
    if (m_output.size() > n) m_output.erase(m_output.begin() + n, m_output.end());
  }

  void Clear() {
    ACE_Guard<ACE_Recursive_Thread_Mutex> output(m_outputLock);
    ACE_Guard<ACE_Recursive_Thread_Mutex> input(m_inputLock);
    m_input.clear();
    m_output.clear();
  }

 private:
  std::deque<T> m_input;
  std::deque<T> m_output;
  ACE_Recursive_Thread_Mutex m_inputLock;
  ACE_Recursive_Thread_Mutex m_outputLock;
  ACE_Condition<ACE_Recursive_Thread_Mutex> m_dataCondition;
  unsigned m_capacity = 1000;
  // Read by producers without a lock to refuse early, written under both locks.
  std::atomic<bool> m_enabled{true};
};

#endif
