// LockManager.cpp: the process-wide recursive lock offered to libavcodec.
#include "AvDecode/LockManager.h"

#include <pthread.h>

namespace AV_DECODE {

namespace {

pthread_mutex_t codecLok;
pthread_mutexattr_t codecLokAttributes;

}  // namespace

Locky::Locky() {
  pthread_mutexattr_init(&codecLokAttributes);
  pthread_mutexattr_settype(&codecLokAttributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&codecLok, &codecLokAttributes);
}

Locky::~Locky() {
  pthread_mutex_destroy(&codecLok);
  pthread_mutexattr_destroy(&codecLokAttributes);
}

int Locky::Lock() { return pthread_mutex_lock(&codecLok); }

int Locky::Unlock() { return pthread_mutex_unlock(&codecLok); }

namespace {

// Made when the library is loaded, gone when it is unloaded.
Locky locky;

}  // namespace

}  // namespace AV_DECODE

extern "C" int RegisterFFMpegThreadSafety() { return 0; }

extern "C" int avlok_cb(void** /*mutex*/, int op) {
  if (op == AV_DECODE::kLockObtain) {
    AV_DECODE::locky.Lock();
  } else if (op == AV_DECODE::kLockRelease) {
    AV_DECODE::locky.Unlock();
  }
  return 0;
}
