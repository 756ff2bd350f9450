// SimVideoOutputNetworkTest.cpp: the simulated camera's video output on a running device, driven by the
// control point's real video output agent.
#include "SimVideoOutputSupport.h"
#include "System/DeviceAgent.h"
#include "System/IMediaAgent.h"
#include "System/IMediaOutputAgent.h"
#include "System/ServiceAgent.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StringList.h"
#include "System/ZentorrControlPoint.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace simvotest;

namespace {

/// The camera running on loopback (in a network of the case's own where one
/// can be made) on a test clock, and the control point's agent of its video
/// output.
class SimVideoOutputNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    zttest::EnterPrivateNetwork();
    // A configured system manager nobody answers: no start waits for one.
    setenv("VARNO_SM_NET_CONFIG", "127.0.0.1:9", 1);  // NOLINT(concurrency-mt-unsafe): no thread yet
    dir.Write("Private/Config.xml", ConfigXml("<TransportURL>rtsp://127.0.0.1:8554/cam1</TransportURL>"));
    const std::string path = dir.Write("Public/Device.xml", CameraDescription());
    device = new CameraDevice(clock.Get());
    run = std::thread([this, path] { device->Run(path.c_str(), "127.0.0.1", 0, nullptr); });
    for (int i = 0; i < 1500 && device->IsActive() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(device->IsActive(), 0) << "the camera did not start";
    ZentorrControlPoint* cp = device->GetControlPoint();
    ASSERT_NE(cp, nullptr);
    camera.ptr = cp->GetDeviceAgent(kUdn, (ZentorrDevice::urlBase + "/Device.xml").c_str());
    cp->Release(-1);
    ASSERT_NE(camera.ptr, nullptr);
    output.ptr = camera->GetServiceAgent(kType);
    ASSERT_NE(output.ptr, nullptr);
    void* view = nullptr;
    ASSERT_EQ(output->QueryInterface(IMediaOutputAgent::kInterfaceId, &view), 1);
    agent = static_cast<IMediaOutputAgent*>(view);
    ASSERT_EQ(output->QueryInterface(IMediaAgent::kInterfaceId, &view), 1);
    media = static_cast<IMediaAgent*>(view);
  }
  void TearDown() override {
    if (output.ptr != nullptr) output->Release(-1);
    output.ptr = nullptr;
    if (camera.ptr != nullptr) camera->Release(-1);
    camera.ptr = nullptr;
    if (run.joinable()) {
      device->Shutdown(0);
      run.join();
    }
    device->Release(-1);
  }

  unsigned Active() {
    unsigned active = 99, max = 0;
    media->GetActiveSessionsSync(&active, &max);
    EXPECT_EQ(max, 16u);
    return active;
  }

  hosttest::HostDir dir{""};
  zttest::LogCapture log;
  TestClock clock;
  CameraDevice* device = nullptr;
  std::thread run;
  Held<DeviceAgent> camera{nullptr};
  Held<ServiceAgent> output{nullptr};
  IMediaOutputAgent* agent = nullptr;
  IMediaAgent* media = nullptr;
};

}  // namespace

TEST_F(SimVideoOutputNetworkTest, TheVideoOutputAgentQueriesConnectsRefreshesAndDisconnects) {
  Held<StreamQuery> query(new StreamQuery());
  Held<StreamCatalog> catalog(new StreamCatalog());
  media->QuerySync(query.ptr, catalog.ptr, 15);
  ASSERT_EQ(catalog->GetNumberOfEntries(), 1u);

  Held<StreamParameters> asked(new StreamParameters());
  Held<StreamParameters> reply(new StreamParameters());
  agent->ConnectSync(asked.ptr, reply.ptr);
  const std::string id = reply->GetSessionId();
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(reply->GetTransportURL(), "rtsp://127.0.0.1:8554/cam1");
  // The agent's own interval (900 unless changed) is the one granted.
  EXPECT_EQ(reply->GetRefreshInterval(), agent->GetRefreshInterval());
  EXPECT_EQ(Active(), 1u);
  Held<StringList> ids(new StringList());
  media->GetActiveSessionIdsSync(ids.ptr);
  ASSERT_EQ(ids->GetLength(), 1);
  EXPECT_EQ(ids->GetItem(0), id);

  // Refreshed just before it would lapse, the session lives its new interval.
  clock.Advance(899);
  agent->RefreshSessionSync(id.c_str(), 600);
  clock.Advance(599);
  Held<StreamParameters> now(new StreamParameters());
  media->GetSessionParametersSync(id.c_str(), now.ptr);
  EXPECT_EQ(now->GetSessionId(), id);
  EXPECT_EQ(now->GetRefreshInterval(), 600u);

  agent->DisconnectSync(id.c_str());
  EXPECT_EQ(Active(), 0u);
  // The agents drop a session whose refresh faults.
  EXPECT_THROW(agent->RefreshSessionSync(id.c_str(), 900), CRkException);
}

TEST_F(SimVideoOutputNetworkTest, ALapsedSessionFaultsItsRefreshAndAPushIsRefused) {
  Held<StreamParameters> asked(new StreamParameters());
  Held<StreamParameters> reply(new StreamParameters());
  agent->ConnectSync(asked.ptr, reply.ptr);
  const std::string id = reply->GetSessionId();
  clock.Advance(agent->GetRefreshInterval());
  EXPECT_EQ(Active(), 0u);
  EXPECT_THROW(agent->RefreshSessionSync(id.c_str(), 900), CRkException);
  // Its id names nothing any more, for a Disconnect too (the agent forgets it all the same).
  EXPECT_THROW(agent->DisconnectSync(id.c_str()), CRkException);

  // The exporter's form: delivery to its own address.
  asked->SetTransportURL("rtp://127.0.0.1:5004");
  Held<StreamParameters> none(new StreamParameters());
  EXPECT_THROW(agent->ConnectSync(asked.ptr, none.ptr), CRkException);
  EXPECT_EQ(Active(), 0u);
}

TEST_F(SimVideoOutputNetworkTest, ConnectsFromSeveralThreadsNeverPassTheBound) {
  std::atomic<int> refused{0};
  std::mutex lock;
  std::vector<std::string> ids;
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&] {
      for (int i = 0; i < 5; ++i) {
        Held<StreamParameters> asked(new StreamParameters());
        Held<StreamParameters> reply(new StreamParameters());
        try {
          agent->ConnectSync(asked.ptr, reply.ptr);
          std::lock_guard<std::mutex> hold(lock);
          ids.push_back(reply->GetSessionId());
        } catch (const CRkException&) {
          ++refused;
        }
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(ids.size(), 16u);
  EXPECT_EQ(refused.load(), 4);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
  EXPECT_EQ(Active(), 16u);
  for (const std::string& id : ids) agent->DisconnectSync(id.c_str());
  EXPECT_EQ(Active(), 0u);
}
