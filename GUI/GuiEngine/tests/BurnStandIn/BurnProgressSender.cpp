// BurnProgressSender.cpp: the progress report of the stand-in burn script: one message of type 1 on
// the console's existing progress queue, the fraction as a native float at body bytes 8 to 11.
// Usage: BurnProgressSender <fraction> [body size, 16 unless given]. Exit 1 when there is no queue.
#include <sys/ipc.h>
#include <sys/msg.h>

#include <cstdlib>
#include <cstring>

namespace {

struct Message {
  long mtype;
  unsigned char body[256];
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // The queue is the console's: the sender never makes one.
  const int queue = msgget(51005100, 0);
  if (queue < 0) return 1;
  const float fraction = std::strtof(argv[1], nullptr);
  const long size = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 16;
  if (size < 12 || size > static_cast<long>(sizeof(Message::body))) return 2;
  Message message{};
  message.mtype = 1;
  std::memcpy(message.body + 8, &fraction, sizeof(fraction));
  return msgsnd(queue, &message, static_cast<size_t>(size), 0) == 0 ? 0 : 1;
}
