// PtzLockDefaults.cpp: the session's PTZ lock defaults.
#include "System/PtzLockDefaults.h"

#include <atomic>

namespace {
std::atomic<int> g_lockTime{0};
std::atomic<int> g_lockUnit{0};
}  // namespace

namespace ZtPtzLockDefaults {
int GetLockTime() { return g_lockTime.load(); }
void SetLockTime(int time) { g_lockTime.store(time); }
int GetLockUnit() { return g_lockUnit.load(); }
void SetLockUnit(int unit) { g_lockUnit.store(unit); }
}  // namespace ZtPtzLockDefaults
