// BurnProgressSender.cpp: the progress report of the stand-in burn script: one message of type 1 on
// the console's progress queue, the fraction as a native float at body bytes 8 to 11.
// Usage: BurnProgressSender <fraction> [body size, 16 unless given]. The queue is the one named by
// LMX_BURN_QUEUE_ID, else the one under the console's key. Exit 1 when there is no such queue, when
// it is not this user's alone, or when it stays full for two seconds; 2 on a wrong command line.
#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

struct Message {
  long mtype;
  unsigned char body[256];
};

// A full queue is tried again this often, this many times: the console takes a full queue in one
// tick of half a second.
constexpr long kRetryNs = 50L * 1000 * 1000;
constexpr int kAttempts = 40;

/// The queue the console handed over, or -1; a value that is not a queue identifier counts as none.
int HandedQueue() {
  const char* text = std::getenv("LMX_BURN_QUEUE_ID");
  if (text == nullptr || *text == '\0') return -1;
  char* end = nullptr;
  errno = 0;
  const long id = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || id < 0 || id > 0x7fffffffL) return -2;
  return static_cast<int>(id);
}

/// Whether only this user can read the queue and send to it: made and owned by it, no right for
/// anyone else. A report sent elsewhere could be read or forged by somebody else.
bool OwnQueue(int queue) {
  msqid_ds ds{};
  if (msgctl(queue, IPC_STAT, &ds) != 0) return false;
  const uid_t me = geteuid();
  return ds.msg_perm.cuid == me && ds.msg_perm.uid == me && (ds.msg_perm.mode & 077) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const float fraction = std::strtof(argv[1], nullptr);
  const long size = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 16;
  if (size < 12 || size > static_cast<long>(sizeof(Message::body))) return 2;
  int queue = HandedQueue();
  if (queue == -2) return 1;
  // The queue is the console's: the sender never makes one.
  if (queue < 0) queue = msgget(51005100, 0);
  if (queue < 0 || !OwnQueue(queue)) return 1;
  Message message{};
  message.mtype = 1;
  std::memcpy(message.body + 8, &fraction, sizeof(fraction));
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (msgsnd(queue, &message, static_cast<size_t>(size), IPC_NOWAIT) == 0) return 0;
    if (errno != EAGAIN && errno != EINTR) return 1;
    const timespec pause{0, kRetryNs};
    nanosleep(&pause, nullptr);
  }
  return 1;
}
