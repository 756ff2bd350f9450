// VideoTileConnectBench.cpp: a video tile's connection to one camera of the simulated installation,
// from InitNetVideo to its handled connect reply (1901), against the bare "Query" and "Connect"
// round trips of the control point's own video output agent to the same camera.
//
// The tile is the console's: its GUI agents come from the engine's factory, the query and connect
// go out asynchronously and come back to the GUI thread as the posted replies 1900 and 1901, which
// the tile's own handlers take (the stream chosen by the tile's preferences, the grant adopted).
// Its StartStreaming, where the AV player's work begins, is where the clock stops: the player's
// own start is AVPlayerBench's. The bare side calls QuerySync and ConnectSync of the same camera's
// video output service agent on the GUI thread. Every connected session is disconnected outside
// the clock. The turns alternate (A B A B ...), each of kConnects connections, and the ratio of
// their means is summed up as minimum, median and maximum (target: tile / bare <= 1.2).
//
// The tile's road holds two steps the bare round trips leave out, both the GUI agent base's
// binding of a new agent: the reachability check, which runs the system's ping program, and the
// control point's new device agent, which fetches the camera's description. A third side, timed
// in the same turns, makes that binding for a fresh GUI agent from the factory and then the same
// synchronous round trips on its service agent, so that the second ratio (tile / bound bare)
// shows what the tile's own asynchronous road costs beyond the work both do.
#include "GuiAgentRoad.h"
#include "GuiStreamControlAg.h"
#include "GuiVideoOutputAg.h"
#include "RatioReporter.h"
#include "SimInstallation.h"
#include "VideoWidget.h"

#include "System/Factory.h"
#include "System/GuiAgentService.h"
#include "System/IMediaAgent.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtVideoQuality.h"
#include "ZtTesting/Held.h"

#include "GuiTesting/GuiTestHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using guiagenttest::Road;
using zttest::Held;

/// What the bench takes back from a tile after its connection: the GUI agents it got from the
/// factory (this tile's release of them is not built yet).
class CVideoWidgetTestAccess {
 public:
  static void ReleaseAgents(CVideoWidget* tile) {
    if (tile->m_pVideoOutAg != nullptr) tile->m_pVideoOutAg->ClearControlAsync();
    CVideoWidget::ReleaseVideoOutput(tile->m_pVideoOutAg);
    CVideoWidget::ReleaseStreamControl(tile->m_pStreamAg);
  }
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kVideoOutputType = "urn:schemas-varno-com:service:VideoOutput:1";
constexpr int kConnects = 10;
constexpr int kReplyTimeoutMs = 20000;

// The tile with the clock's stop where its streaming would start.
class TimedTile : public CVideoWidget {
 public:
  TimedTile() : CVideoWidget(nullptr, nullptr, "VideoWidget_Bench", Qt::WindowFlags()) {}
  bool StartStreaming(bool /*bRestore*/) override {
    handled = Clock::now();
    done = true;
    return true;
  }
  Clock::time_point handled;
  bool done = false;
};

// The control point's video output agent of the camera, as the media interface.
IMediaAgent* Bare(ServiceAgent* service) {
  INTERFACE_ZT part = nullptr;
  if (service == nullptr || service->QueryInterface(IMediaAgent::Guid(), &part) < 0) return nullptr;
  return static_cast<IMediaAgent*>(part);
}

std::string SessionId(StreamParameters* params) {
  if (params == nullptr) return std::string();
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  return session.IsEmpty() ? std::string() : session->GetSessionId();
}

// One tile connection: microseconds from InitNetVideo to the handled reply, or a negative value.
double TileConnect(COnlineDeviceObj* camera, IMediaAgent* bare) {
  auto tile = std::make_unique<TimedTile>();
  tile->SetNewDevice(camera, false);
  // The camera's H.264 stream at any size the camera offers, every frame.
  auto* pref = new CZtVideoQuality();
  pref->SetFormat(QStringLiteral("H.264"));
  pref->SetValue1(30);
  pref->SetValue2(4096);
  pref->SetValue3(4096);
  pref->SetValue4(-1);
  pref->SetValue5(0);
  pref->SetValue6(0);
  tile->AddPrefVideoQuality(pref);

  const Clock::time_point start = Clock::now();
  tile->InitNetVideo(nullptr);
  QElapsedTimer waited;
  waited.start();
  while (!tile->done && waited.elapsed() < kReplyTimeoutMs)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const double us =
      tile->done ? std::chrono::duration<double, std::micro>(tile->handled - start).count() : -1;

  COnlineDeviceObj* device = tile->GetDevice();
  if (device != nullptr) {
    CZtAutoRef<StreamParameters> granted(device->GetStreamParameters(), 0);
    const std::string id = SessionId(granted.Raw());
    if (tile->done && !id.empty()) bare->DisconnectSync(id.c_str());
  }
  CVideoWidgetTestAccess::ReleaseAgents(tile.get());
  tile.reset();
  GuiTestHost::RunPostedEvents();
  return us;
}

// One bare round trip pair: microseconds of QuerySync and ConnectSync of the catalog's first entry,
// or a negative value.
double BareConnect(IMediaAgent* bare) {
  try {
    const Clock::time_point start = Clock::now();
    Held<StreamQuery> query(new StreamQuery());
    Held<StreamCatalog> catalog(new StreamCatalog());
    bare->QuerySync(query.ptr, catalog.ptr, 15);
    if (catalog->GetNumberOfEntries() == 0) return -1;
    StreamParameters* entry = nullptr;
    catalog->GetEntry(0, &entry);
    Held<StreamParameters> request(entry);
    Held<StreamParameters> reply(new StreamParameters());
    bare->ConnectSync(request.ptr, reply.ptr);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    const std::string id = SessionId(reply.ptr);
    if (!id.empty()) bare->DisconnectSync(id.c_str());
    return id.empty() ? -1 : us;
  } catch (const CRkException&) {
    return -1;
  }
}

// The bare round trips behind a fresh GUI agent's binding to `camera`: microseconds from the
// factory's agent to the connect's reply, or a negative value.
double BoundBareConnect(COnlineDeviceObj* camera) {
  const Clock::time_point start = Clock::now();
  CGuiVideoOutputAg* agent = nullptr;
  CFactory::Instance()->GetPlugin("GuiVideoOutputAg", &agent);
  if (agent == nullptr) return -1;
  double us = -1;
  try {
    Held<ServiceAgent> service(
        ZtGuiAgentBase::BindServiceAgent(agent, camera, QString::fromLatin1(kVideoOutputType)));
    const double binding = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    IMediaAgent* media = Bare(service.ptr);
    const double pair = media != nullptr ? BareConnect(media) : -1;
    if (pair >= 0) us = binding + pair;
  } catch (const CRkException&) {
    us = -1;
  }
  agent->Release(-1);
  return us;
}

// The mean of `count` runs of `once`, or a negative value when one failed.
template <class Once>
double Mean(int count, Once once) {
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    const double us = once();
    if (us < 0) return -1;
    sum += us;
  }
  return sum / count;
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  // The road's library map is read from the device directory the program starts in.
  if (chdir(ZT_TESTING_DEVICE_DIR) != 0) {
    std::printf("VideoTileConnectBench: no device directory %s\n", ZT_TESTING_DEVICE_DIR);
    return 1;
  }
  if (!GuiTestHost::EnsureApp()) {
    std::printf("VideoTileConnectBench: %s\n", GuiTestHost::SkipReason().toStdString().c_str());
    return 1;
  }
  siminstall::PlannedDevice camera = guiagenttest::Planned(siminstall::PlannedDevice::Kind::Camera, "Camera");
  camera.codec = "h264";
  std::string error;
  if (!Road::Start({camera}, &error)) {
    std::printf("VideoTileConnectBench: the installation did not start: %s\n", error.c_str());
    return 1;
  }
  CUtility::SetRunningFlag();
  int rc = 0;
  {
    Held<ServiceAgent> service(Road::Service(0, kVideoOutputType));
    IMediaAgent* bare = Bare(service.ptr);
    COnlineDeviceObj* device = Road::Device(0);
    // The camera takes actions once it holds the control point's key.
    const bool ready = bare != nullptr && device != nullptr &&
                       GuiTestHost::WaitFor([&] { return BareConnect(bare) >= 0; }, 90);
    if (!ready) {
      std::printf("VideoTileConnectBench: the camera does not answer\n");
      rc = 1;
    } else {
      // One of each before the clock: the agents' libraries loaded, the camera's catalog built.
      TileConnect(device, bare);
      BareConnect(bare);
      BoundBareConnect(device);
      std::vector<double> ratios;
      std::vector<double> boundRatios;
      std::vector<double> tileMeans;
      std::vector<double> bareMeans;
      std::vector<double> boundMeans;
      for (int s = 0; s < kRatioSamples; ++s) {
        const double t = Mean(kConnects, [&] { return TileConnect(device, bare); });
        const double b = Mean(kConnects, [&] { return BareConnect(bare); });
        const double g = Mean(kConnects, [&] { return BoundBareConnect(device); });
        if (t < 0 || b <= 0 || g <= 0) {
          std::printf("sample %d: a connection failed (tile %.0f us, bare %.0f us, bound bare %.0f us)\n", s,
                      t, b, g);
          continue;
        }
        std::printf("sample %d: tile %.0f us, bare %.0f us, bound bare %.0f us per connection (%d each)\n", s,
                    t, b, g, kConnects);
        tileMeans.push_back(t);
        bareMeans.push_back(b);
        boundMeans.push_back(g);
        ratios.push_back(t / b);
        boundRatios.push_back(t / g);
      }
      PrintRatioSpread("tile InitNetVideo to handled 1901 / bare Query + Connect", ratios,
                       " (target <= 1.2)");
      PrintRatioSpread("tile InitNetVideo to handled 1901 / binding + bare Query + Connect", boundRatios, "");
      std::printf("tile median %.0f us, bare median %.0f us, bound bare median %.0f us\n",
                  MedianOf(tileMeans), MedianOf(bareMeans), MedianOf(boundMeans));
      if (ratios.empty()) rc = 1;
    }
  }
  Road::Stop();
  return rc;
}
