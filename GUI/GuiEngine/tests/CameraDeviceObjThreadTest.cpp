// CameraDeviceObjThreadTest.cpp: a camera object's IP-camera fields set from a worker thread while
// the GUI thread reads them, as the configuration run does.
#include "System/OnlineDeviceObj.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace ipcamera;

namespace {

// Runs 2000 setter passes on a worker thread while the main thread polls the same camera. The
// reader must see one of the values that can be set or the initial one, such as an empty or
// complete address, not a mixture.
TEST(CameraDeviceObjThreadTest, AWorkerSetsTheStateAddressAndMarksWhileAnotherThreadReads) {
  std::unique_ptr<COnlineCameraDeviceObj> camera(
      COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:cam"), QString(), {}, {}));
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < 2000; ++i) {
      camera->SetIPCameraState(i % 2 == 0 ? INITIALIZING : RETRIEVING_CONFIG);
      camera->SetIPAddress(i % 2 == 0 ? QStringLiteral("127.0.0.20") : QString());
      camera->SetDisabled(i % 2 == 0);
    }
    done.store(true);
  });
  int reads = 0;
  // The body runs before the flag is tested, so at least one read happens even if the worker has
  // already finished.
  do {
    const CAMERA_STATES state = camera->GetIPCameraState();
    EXPECT_TRUE(state == NONE || state == INITIALIZING || state == RETRIEVING_CONFIG);
    const QString address = camera->GetIPAddress();
    EXPECT_TRUE(address.isEmpty() || address == QStringLiteral("127.0.0.20"));
    (void)camera->GetDisabled();
    (void)camera->GetConfig();
    ++reads;
  } while (!done.load());
  worker.join();
  // The last pass has i = 1999, which is odd, so RETRIEVING_CONFIG remains after the join.
  EXPECT_EQ(camera->GetIPCameraState(), RETRIEVING_CONFIG);
  EXPECT_GT(reads, 0);
}

}  // namespace
