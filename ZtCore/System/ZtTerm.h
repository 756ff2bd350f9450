// ZtTerm.h: two-way text command channel between two local processes over System V message queues.
#ifndef ZT_SYSTEM_ZTTERM_H
#define ZT_SYSTEM_ZTTERM_H

#include "ZtRuntimeExport.h"

#include <pthread.h>

#include <atomic>

/// Role of a CZtTerm side.
enum CS_TYPE { CS_SERVER = 0, CS_CLIENT = 1 };

/// A text command channel between two processes of one host over two
/// System V message queues (fixed keys 0x52926532 and 0x52926533). Each side
/// sends to one queue and receives from the other on a thread of its own,
/// handing every command to `OnCommandReceived`. Queues are created with
/// mode 0600; a queue owned by another user is refused. `Start` throws
/// CRkException (-6) when a thread can't be set up or the leftover queue
/// belongs to another user; `Stop` (also run by the destructor) wakes and
/// joins both threads. A subclass calls `Stop` in its own destructor, so that
/// no command reaches it while it is taken apart.
class ZTRUNTIME_EXPORT CZtTerm {
 public:
  static constexpr int FIRST_KEY = 1385325874;
  static constexpr int SECOND_KEY = 1385325875;
  static constexpr int MSG_TEXT_SIZE = 1024;
  static constexpr int MAX_WAITING = 1024;
  static constexpr int SECOND_QUEUE_BYTES = 1048576;

  CZtTerm();
  virtual ~CZtTerm();

  CZtTerm(const CZtTerm&) = delete;
  CZtTerm& operator=(const CZtTerm&) = delete;

  /// Called on the receiving thread, one command at a time, in arrival order.
  virtual void OnCommandReceived(const char* command) = 0;

  int Start(CS_TYPE role);
  int Stop();
  /// 0 sent, -1 the queue can't be reached or the send failed, -2 dropped
  /// because 1,024 commands already wait. Longer commands are cut to 1,023 characters.
  int SendCommand(const char* command) const;

  int ServerMsqThread(void* unused);
  int ClientMsqThread(void* unused);

 private:
  int ReceiveLoop(int key, std::atomic<int>& queueId);
  int CreateQueue(int key, std::atomic<int>& queueId, int setSize);
  int SleepOneSecond();

  CS_TYPE m_role;
  std::atomic<int> m_running;
  int m_clientThreadStarted;
  pthread_t m_clientThread;
  std::atomic<int> m_firstQueueId;
  int m_firstKey;
  int m_serverThreadStarted;
  pthread_t m_serverThread;
  std::atomic<int> m_secondQueueId;
  int m_secondKey;
};

extern "C" {
ZTRUNTIME_EXPORT void* StartServerMsqThread(void* term);
ZTRUNTIME_EXPORT void* StartClientMsqThread(void* term);
}

#endif
