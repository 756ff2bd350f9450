// ZtTerm.cpp: text command channel over a pair of System V message queues.
#include "System/ZtTerm.h"

#include "Source/ThreadJoin.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZtOS.h"
#include "System/ZtResult.h"

#include <errno.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {
const char* const kSrc = "Source/ZtTerm";
const char* const kCatalogue = "System/MsgSystemGen";
const int kQueueMode = 0600;

struct Message {
  long type;
  char text[CZtTerm::MSG_TEXT_SIZE];
};

[[noreturn]] void ThrowCallFailed(const char* call, int error, unsigned line) {
  const std::string number = std::to_string(error);
  RkThrow<0x2300753C>(ZT_RESULT::kUnexpected, kCatalogue, line, kSrc, call, number.c_str());
}

// A queue of another user could feed or swallow our commands: only queues of
// the effective user are used.
bool OwnedByMe(int queueId) {
  struct msqid_ds status;
  if (msgctl(queueId, IPC_STAT, &status) != 0) return false;
  return status.msg_perm.uid == geteuid();
}

// The threads are cancelled by Stop; cancellation is allowed only inside the
// blocking calls, never inside a command handler.
class CancelWindow {
 public:
  CancelWindow() { pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &m_old); }
  ~CancelWindow() {
    int ignored;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &ignored);
  }

 private:
  int m_old;
};

void DisableCancel() {
  int old;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old);
  pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, &old);
}
}  // namespace

CZtTerm::CZtTerm()
    : m_role(CS_SERVER),
      m_running(0),
      m_clientThreadStarted(0),
      m_clientThread(),
      m_firstQueueId(-1),
      m_firstKey(FIRST_KEY),
      m_serverThreadStarted(0),
      m_serverThread(),
      m_secondQueueId(-1),
      m_secondKey(SECOND_KEY) {}

CZtTerm::~CZtTerm() {
  // Threads left running on a destroyed object would use freed memory.
  Stop();
}

int CZtTerm::Start(CS_TYPE role) {
  if (m_clientThreadStarted != 0 || m_serverThreadStarted != 0) Stop();
  m_role = role;
  m_running.store(1);

  // Commands of an earlier run still waiting in the queue this side sends
  // to are dropped with the queue.
  const int sendKey = role == CS_SERVER ? m_firstKey : m_secondKey;
  std::atomic<int>& sendId = role == CS_SERVER ? m_firstQueueId : m_secondQueueId;
  const int leftover = msgget(sendKey, kQueueMode);
  sendId.store(leftover);
  if (leftover < 0 && errno == EACCES) {
    m_running.store(0);
    ThrowCallFailed("msgget", EACCES, __LINE__);
  }
  if (leftover >= 0) {
    if (!OwnedByMe(leftover)) {
      m_running.store(0);
      ThrowCallFailed("msgctl", EPERM, __LINE__);
    }
    msgctl(leftover, IPC_RMID, nullptr);
  }

  // Joinable threads: Stop joins them, so none outlives the object.
  int error = pthread_create(&m_clientThread, nullptr, &StartClientMsqThread, this);
  if (error != 0) {
    m_running.store(0);
    ThrowCallFailed("pthread_create", error, __LINE__);
  }
  m_clientThreadStarted = 1;
  error = pthread_create(&m_serverThread, nullptr, &StartServerMsqThread, this);
  if (error != 0) {
    Stop();
    ThrowCallFailed("pthread_create", error, __LINE__);
  }
  m_serverThreadStarted = 1;
  return 0;
}

int CZtTerm::Stop() {
  m_running.store(0);
  if (m_serverThreadStarted != 0) {
    pthread_cancel(m_serverThread);
    ZtThread::JoinOrDetach(m_serverThread);
    m_serverThreadStarted = 0;
  }
  if (m_clientThreadStarted != 0) {
    const int result = pthread_cancel(m_clientThread);
    ZtThread::JoinOrDetach(m_clientThread);
    m_clientThreadStarted = 0;
    return result;
  }
  return 0;
}

int CZtTerm::SendCommand(const char* command) const {
  if (command == nullptr) return -1;
  const int queueId = (m_role == CS_CLIENT ? m_secondQueueId : m_firstQueueId).load();
  struct msqid_ds status;
  if (queueId < 0 || msgctl(queueId, IPC_STAT, &status) != 0 || status.msg_perm.uid != geteuid()) return -1;
  if (status.msg_qnum >= static_cast<msgqnum_t>(MAX_WAITING)) return -2;
  Message message;
  std::memset(&message, 0, sizeof(message));
  message.type = 1;
  std::strncpy(message.text, command, MSG_TEXT_SIZE - 1);
  return msgsnd(queueId, &message, MSG_TEXT_SIZE, IPC_NOWAIT) == 0 ? 0 : -1;
}

int CZtTerm::SleepOneSecond() {
  CancelWindow window;
  timespec second = {1, 0};
  return nanosleep(&second, nullptr);
}

int CZtTerm::CreateQueue(int key, std::atomic<int>& queueId, int setSize) {
  bool warned = false;
  while (m_running.load() != 0) {
    const int id = msgget(key, IPC_CREAT | kQueueMode);
    if (id >= 0 && OwnedByMe(id)) {
      queueId.store(id);
      if (setSize != 0) {
        // Beyond the system's default size this needs privilege; the
        // queue then keeps its default size.
        struct msqid_ds status;
        if (msgctl(id, IPC_STAT, &status) == 0) {
          status.msg_qbytes = SECOND_QUEUE_BYTES;
          msgctl(id, IPC_SET, &status);
        }
      }
      return 0;
    }
    if (id >= 0 && !warned) {
      ZtOS::ZtWriteLog(ZtOS::LevelWarning, "CZtTerm: message queue 0x%x belongs to another user", key);
      warned = true;
    }
    SleepOneSecond();
  }
  return 0;
}

int CZtTerm::ReceiveLoop(int key, std::atomic<int>& queueId) {
  bool warned = false;
  while (m_running.load() != 0) {
    const int id = msgget(key, kQueueMode);
    if (id < 0 || !OwnedByMe(id)) {
      if (id >= 0 && !warned) {
        ZtOS::ZtWriteLog(ZtOS::LevelWarning, "CZtTerm: message queue 0x%x belongs to another user", key);
        warned = true;
      }
      SleepOneSecond();
      continue;
    }
    queueId.store(id);
    while (m_running.load() != 0) {
      Message message;
      ssize_t length;
      {
        CancelWindow window;
        // An oversized message from a peer is cut instead of jamming
        // the queue for good.
        length = msgrcv(id, &message, MSG_TEXT_SIZE, 0, MSG_NOERROR);
      }
      if (length < 0) {
        if (errno == EINTR) continue;
        if (errno != EIDRM && errno != EINVAL) SleepOneSecond();
        break;
      }
      const std::string command(message.text, strnlen(message.text, static_cast<size_t>(length)));
      try {
        OnCommandReceived(command.c_str());
      } catch (...) {
        ZtOS::ZtWriteLog(ZtOS::LevelError, "CZtTerm: a command handler failed");
      }
    }
  }
  return 0;
}

int CZtTerm::ServerMsqThread(void* unused) {
  DisableCancel();
  if (m_role == CS_SERVER) return ReceiveLoop(m_secondKey, m_secondQueueId);
  return CreateQueue(m_secondKey, m_secondQueueId, 1);
}

int CZtTerm::ClientMsqThread(void* unused) {
  DisableCancel();
  if (m_role == CS_SERVER) return CreateQueue(m_firstKey, m_firstQueueId, 0);
  return ReceiveLoop(m_firstKey, m_firstQueueId);
}

void CZtTerm::OnCommandReceived(const char* command) {}

extern "C" void* StartServerMsqThread(void* term) {
  static_cast<CZtTerm*>(term)->ServerMsqThread(nullptr);
  return nullptr;
}

extern "C" void* StartClientMsqThread(void* term) {
  static_cast<CZtTerm*>(term)->ClientMsqThread(nullptr);
  return nullptr;
}
