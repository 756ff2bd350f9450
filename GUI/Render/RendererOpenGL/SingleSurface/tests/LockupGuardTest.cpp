// LockupGuardTest.cpp: the core lock's lock-up detection, switched on by the "debug_render" marker in the
// working directory, with its limits shortened. A program of its own: the mode lasts for the process.
#include <gtest/gtest.h>

#include "RendererDevice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using VARNO_RENDERER_OPENGL_DEVICE::RendererDevice;

namespace {

// The device with its core lock within reach of the test.
class LockableDevice : public RendererDevice {
 public:
  LockableDevice() : RendererDevice(nullptr, 0, "test", RkAutoRef<MPF::IMemoryAllocator>()) {}
  ACE_Recursive_Thread_Mutex& CoreLock() { return GetDeviceMutex(); }
};

std::atomic<int> parked{0};
void Park() { ++parked; }

void WriteScript(const std::string& path) {
  std::ofstream(path) << "#!/bin/sh\necho \"$0 $*\" >> diagnostics.log\n";
  chmod(path.c_str(), 0755);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(LockupGuardTest, AStuckLockRunsTheDiagnosticsOnceItsRetriesAreUsedUp) {
  const std::string dir = std::string(ZT_GL_SCRATCH) + "/lockup";
  mkdir(dir.c_str(), 0755);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  mkdir("Scripts", 0755);
  mkdir("Scripts/Debug", 0755);
  WriteScript("Scripts/Debug/do_backtrace");
  WriteScript("Scripts/Debug/do_gdb_backtrace");
  unlink("diagnostics.log");
  std::ofstream("debug_render") << "";

  VARNO_RENDERER_OPENGL_DEVICE::LockupSettings settings;
  settings.retries = 20;
  settings.sleepMicroseconds = 1000;
  settings.park = Park;
  VARNO_RENDERER_OPENGL_DEVICE::SetLockupSettings(settings);
  RkAutoRef<LockableDevice> device(new LockableDevice, 0);
  EXPECT_TRUE(VARNO_RENDERER_OPENGL_DEVICE::LockupDetectionOn());

  // Free, the lock is had at the first try: no diagnostics.
  device->CreateRenderer(0);
  EXPECT_EQ(parked.load(), 0);

  // Held by another thread past the retries: both scripts run, then the thread parks; once the lock is
  // free again the waiting call goes through.
  device->CoreLock().acquire();
  const auto start = std::chrono::steady_clock::now();
  std::thread waiter([&device] { device->CreateRenderer(1); });
  for (int i = 0; i < 500 && parked.load() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(parked.load(), 1);
  // At least the 20 retries of 1 ms each went by first.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
  device->CoreLock().release();
  waiter.join();
  EXPECT_TRUE(device->HasDescriptor(1));
  EXPECT_EQ(ReadFile("diagnostics.log"),
            "Scripts/Debug/do_backtrace -c 1\nScripts/Debug/do_gdb_backtrace -n render -f 2 full\n");
}
