// RendererBench.cpp: the OpenGL renderer's pacing and frame queue under its own Xvfb with Mesa's software
// GL (display :0 must be free: the device's display name is fixed).
//
// Pacing: the mean period between two draws of an instance (read from its render ticks) over the
// configured period (two refresh periods at the 60 Hz fallback), with 1, 4 and 16 CIF instances on one
// screen; the target is 1.00 +/- 0.02 for 1 and 4, 16 is reported. Queue: a producer at twice the display
// rate into one instance with the default bound of 1; the device's reference on a frame dropped by the
// bound is given back on the producer's thread, on an uploaded one by the render thread, so the ratio
// dropped / produced is exact (about 0.5 expected), and no queue may hold more than bound + 1.
//
// Neither figure has an outside baseline: both are set against the renderer's own configured period and
// producer rate. Each is taken five times, one count of instances after the other in turns, and printed as
// minimum, median and maximum; the pacing target is judged on the median.
#include "RatioReporter.h"
#include "RendererDevice.h"

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/IMetaData.h"
#include "RkCore/RkUuid.h"
#include "RkCore/RkVariant.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using VARNO_RENDERER_OPENGL_DEVICE::MEDIA_TIME;
using VARNO_RENDERER_OPENGL_DEVICE::RendererDevice;

constexpr int kWidth = 352;
constexpr int kHeight = 288;

std::atomic<long> g_dropped{0};
std::atomic<long> g_uploaded{0};
std::thread::id g_producer;

// A CIF frame whose device reference, once given back, counts as dropped or uploaded by the thread that
// gave it back.
class BenchFrame : public MPF_SDK::BaseObject, public MPF::IBuffer, public MPF::IMetaData {
 public:
  explicit BenchFrame(const std::vector<unsigned char>& bytes) : BaseObject("BenchFrame"), m_data(bytes) {}
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override {
    const int left = BaseObject::Release();
    if (left == 1) (std::this_thread::get_id() == g_producer ? g_dropped : g_uploaded)++;
    return left;
  }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (RK_CORE::RkUuid(iid) == MPF::IMetaData::Uuid()) {
      AddRef();
      *out = static_cast<MPF::IMetaData*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  unsigned GetSize() override { return static_cast<unsigned>(m_data.size()); }
  void SetDataLength(unsigned) override {}
  unsigned GetDataLength() override { return static_cast<unsigned>(m_data.size()); }
  unsigned char* Map() override { return m_data.data(); }
  void Unmap() override {}
  void SetDiscontinuity(int) override {}
  int GetPaceable() override { return 1; }
  void SetPaceable(int) override {}
  unsigned GetOffset() override { return 0; }
  void SetOffset(unsigned) override {}
  int GetDiscontinuity() override { return 0; }
  void SetSampleTime(unsigned long long) override {}
  unsigned long long GetSampleTime() override { return 0; }
  void LockForReading() override {}
  void LockForWriting() override {}
  int TryLockForReading() override { return 1; }
  int TryLockForWriting() override { return 1; }
  void Unlock() override {}
  unsigned GetHashCode() override { return 0; }
  int HasValue(const std::string& key) override { return key == "frame_width" || key == "frame_height"; }
  std::string GetString(const std::string&) override { return std::string(); }
  RK_BASE::_RK_VARIANT GetVariant(const std::string& key) override {
    return RK_CORE::RkVariant(static_cast<unsigned int>(key == "frame_width" ? kWidth : kHeight));
  }
  _RK_UUID GetUuid(const std::string&) override { return _RK_UUID(); }
  RK_BASE::IRkUnknown* GetIRkUnknown(const std::string&) override { return nullptr; }
  const void* GetBuffer(const std::string&, unsigned* length) override {
    *length = 0;
    return nullptr;
  }
  void SetString(const std::string&, const std::string&) override {}
  void SetVariant(const std::string&, const RK_BASE::_RK_VARIANT&) override {}
  void SetUuid(const std::string&, const _RK_UUID&) override {}
  void SetIRkUnknown(const std::string&, RK_BASE::IRkUnknown*) override {}
  void SetBuffer(const std::string&, const void*, unsigned) override {}
  void MigrateData(MPF::IMetaData*) override {}
  void MigrateData(MPF::IBuffer*) override {}
  void CopyData(MPF::IMetaData*) override {}
  void CopyData(MPF::IBuffer*) override {}

 private:
  std::vector<unsigned char> m_data;
};

std::vector<unsigned char> CifFrame() {
  std::vector<unsigned char> frame(kWidth * kHeight * 3 / 2, 128);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) frame[y * kWidth + x] = static_cast<unsigned char>(16 + (x + y) % 220);
  return frame;
}

pid_t StartXvfb() {
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("Xvfb", "Xvfb", ":0", "-screen", "0", "1280x1024x24", "-screen", "1", "1024x768x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int i = 0; i < 100; ++i) {
    struct stat st;
    if (stat("/tmp/.X11-unix/X0", &st) == 0) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return pid;
}

void Commit(RendererDevice* device, int id, std::map<std::string, std::string> params) {
  device->CommitParams(id, params);
}

// Mean draw-to-draw period of instance 0 over the configured period, n instances fed at the display rate.
double Pacing(Display* display, int instances, const std::vector<unsigned char>& bytes) {
  const Window parent = XCreateSimpleWindow(display, RootWindow(display, 0), 0, 0, 1280, 1024, 0, 0, 0);
  XMapWindow(display, parent);
  XSync(display, False);
  RkAutoRef<RendererDevice> device(
      new RendererDevice(nullptr, 0, "bench", RkAutoRef<MPF::IMemoryAllocator>()), 0);
  device->StartUp();
  const int columns = instances == 1 ? 1 : instances == 4 ? 2 : 4;
  for (int i = 0; i < instances; ++i) {
    device->CreateRenderer(i);
    Commit(device.RawPtr(), i,
           {{"screen_number", "0"},
            {"window_handle", std::to_string(parent)},
            {"left", std::to_string((i % columns) * kWidth)},
            {"top", std::to_string((i / columns) * kHeight)},
            {"width", std::to_string(kWidth)},
            {"height", std::to_string(kHeight)}});
  }
  const MEDIA_TIME period = device->GetXInfo(0).updateRate;
  std::atomic<bool> run{true};
  std::thread producer([&] {
    while (run) {
      for (int i = 0; i < instances; ++i) {
        RkAutoRef<BenchFrame> frame(new BenchFrame(bytes), 0);
        device->RenderBuffer(i, frame.RawPtr());
      }
      std::this_thread::sleep_for(std::chrono::nanoseconds(period * 100));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // set-up and first frames
  std::vector<MEDIA_TIME> draws;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < end) {
    const MEDIA_TIME ticks = device->GetDescriptor(0).GetRenderTicks();
    if (ticks != 0 && (draws.empty() || ticks != draws.back())) draws.push_back(ticks);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  run = false;
  producer.join();
  device.RawPtrRelease();
  XDestroyWindow(display, parent);
  XSync(display, False);
  if (draws.size() < 2) return 0.0;
  const double mean =
      static_cast<double>(draws.back() - draws.front()) / static_cast<double>(draws.size() - 1);
  return mean / static_cast<double>(period);
}

struct QueueSample {
  long produced = 0;
  long dropped = 0;
  long uploaded = 0;
  size_t deepest = 0;
};

// The queue bound: a producer at twice the display rate into one instance.
QueueSample Queue(Display* display, const std::vector<unsigned char>& bytes) {
  const Window parent = XCreateSimpleWindow(display, RootWindow(display, 0), 0, 0, 640, 480, 0, 0, 0);
  XMapWindow(display, parent);
  XSync(display, False);
  QueueSample sample;
  {
    RkAutoRef<RendererDevice> device(
        new RendererDevice(nullptr, 0, "bench", RkAutoRef<MPF::IMemoryAllocator>()), 0);
    device->StartUp();
    device->CreateRenderer(0);
    Commit(device.RawPtr(), 0,
           {{"screen_number", "0"},
            {"window_handle", std::to_string(parent)},
            {"width", "352"},
            {"height", "288"}});
    const MEDIA_TIME period = device->GetXInfo(0).updateRate;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    g_producer = std::this_thread::get_id();
    g_dropped = 0;
    g_uploaded = 0;
    std::vector<RkAutoRef<BenchFrame>> kept;  // ours until the end: only the device's release counts
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    auto next = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
      kept.emplace_back(new BenchFrame(bytes), 0);
      device->RenderBuffer(0, kept.back().RawPtr());
      ++sample.produced;
      sample.deepest = std::max(sample.deepest, device->QueuedFrames(0));
      next += std::chrono::nanoseconds(period * 100 / 2);
      std::this_thread::sleep_until(next);
    }
    // Frames still queued at the end are neither dropped nor shown.
    g_producer = std::thread::id();
    sample.dropped = g_dropped.load();
    sample.uploaded = g_uploaded.load();
    device.RawPtrRelease();
  }
  XDestroyWindow(display, parent);
  XSync(display, False);
  return sample;
}

}  // namespace

int main() {
  if (XInitThreads() == 0) return 1;
  struct stat st;
  if (stat("/tmp/.X11-unix/X0", &st) == 0) {
    std::printf("RendererBench: display :0 is served already; it needs its own Xvfb there\n");
    return 0;
  }
  // The renderer reads its fragment program from the working directory.
  if (chdir(ZT_RENDERER_DATA_DIR) != 0) {
    std::printf("RendererBench: no directory %s\n", ZT_RENDERER_DATA_DIR);
    return 1;
  }
  const pid_t xvfb = StartXvfb();
  Display* display = XOpenDisplay(":0");
  if (display == nullptr) {
    std::printf("RendererBench: Xvfb did not come up\n");
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return 1;
  }
  const std::vector<unsigned char> bytes = CifFrame();
  int status = 0;
  const int counts[] = {1, 4, 16};
  std::vector<std::vector<double>> pacing(3);
  std::vector<double> dropped;
  size_t deepest = 0;
  for (int turn = 0; turn < kRatioSamples; ++turn) {
    for (size_t i = 0; i < 3; ++i) {
      const double ratio = Pacing(display, counts[i], bytes);
      if (ratio > 0) pacing[i].push_back(ratio);
    }
    const QueueSample queue = Queue(display, bytes);
    std::printf("queue, turn %d: dropped / produced = %ld / %ld, uploaded %ld, deepest queue %zu (bound 1)\n",
                turn + 1, queue.dropped, queue.produced, queue.uploaded, queue.deepest);
    if (queue.produced > 0)
      dropped.push_back(static_cast<double>(queue.dropped) / static_cast<double>(queue.produced));
    deepest = std::max(deepest, queue.deepest);
  }
  for (size_t i = 0; i < 3; ++i) {
    const bool checked = counts[i] != 16;
    const double median = MedianOf(pacing[i]);
    const bool ok = median > 0.98 && median < 1.02;
    char label[96];
    std::snprintf(label, sizeof label, "pacing, %2d CIF instances: mean swap period / configured period",
                  counts[i]);
    PrintRatioSpread(
        label, pacing[i],
        checked ? (ok ? " (target median 1.00 +/- 0.02: met)" : " (target median 1.00 +/- 0.02: MISSED)")
                : " (reported)",
        3);
    if (checked && !ok) status = 1;
  }
  PrintRatioSpread("queue, producer at twice the display rate: dropped / produced", dropped,
                   " (about 0.5 expected)", 3);
  std::printf("deepest queue over all turns: %zu (bound 1, at most 2 allowed)\n", deepest);
  if (deepest > 2) status = 1;
  XCloseDisplay(display);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  return status;
}
