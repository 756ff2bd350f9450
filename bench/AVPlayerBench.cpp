// AVPlayerBench.cpp: the AV player on live RTSP cameras of SimRtspServer, on X display :0 (a namespace's
// own Xvfb; Mesa's software GL), from the installed catalogue. DISPLAY must name display :0: the
// renderer opens ":0.<screen>" by name, so a window of another display is no window of its.
//
// First picture: from the start of a stream to its first frame time at the tile (2050) through the
// player (stream parameters, stream, AddAsActive, Play), against a pipeline built by hand from the
// framework's own parts on the same mount: rtspReceiver, avDecoder and glRenderer in a template of this
// program's, built and run, timed to its decoder's first picture (the decoder's size event, raised as
// the picture goes to the renderer). The player's figure is the same moment seen by the tile: its
// frame tap beside the renderer and the post to the GUI thread on top. Both draw into one render
// surface (the renderer has one window per screen, as the console's board is); the framework stays
// loaded on both sides; the turns alternate (A B A B ...), and the ratios are summed up as minimum,
// median and maximum (target: player / by hand <= 1.5).
//
// Four streams: four 640x480 mounts at 25 frames/s through the player for 20 s, each in a quarter of
// the surface: the frames each stream handed to its renderer and the tile per second (its 2050
// events; target >= 0.95 x 25), and the process's CPU time per stream, beside the same four mounts
// through the hand-built pipelines.
//
// Live tiles: 1, 4 and 16 players on as many mounts, each sample a window of 10 s once every tile has its
// first picture, against as many gst-launch-1.0 processes decoding the same mounts on one thread each,
// scaling to the tile's size and drawing into an ximagesink window of the same X server; turns A B per
// count. Both sides draw through the X server, so its CPU in the window is added to each. Per count: the
// CPU of each side and their ratio (target <= 1.1), the pictures missing from the tiles' frame times
// (gaps in the stream's time stamps; target 0), and the intervals at which the frame times reached the
// tiles. "--tiles [count]" runs this part alone.
#include "System/AVPlayer.h"
#include "System/AVPlayerEvents.h"
#include "System/Factory.h"
#include "System/MediaQuality.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"

#include "RatioReporter.h"
#include "TileStandIn.h"

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IDevice.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/IMediaEvent.h"
#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/ITemplate.h"
#include "MPF/SDK/MPFLibrary.h"
#include "MPF/SDK/PluginKeys.h"
#include "RkCore/RkUuid.h"
#include "RkFoundation/RkException.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTurns = 7;
constexpr int kStreams = 4;
constexpr int kLoadSeconds = 20;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr const char* kByHandTemplate = "6A1F0C55-3B7E-4E2A-9D41-0C8B5E2F7A93";

// The hand-built side's template: the receiver and renderer brought, the decoder made by the framework.
constexpr char kByHandTemplateXml[] =
    "<?xml version=\"1.0\"?>\n<templates><template><name>ByHand</name>"
    "<uuid>6A1F0C55-3B7E-4E2A-9D41-0C8B5E2F7A93</uuid>"
    "<object object_id=\"1\"><auto_create>0</auto_create><name>RtspReceiver</name>"
    "<uuid>03F699A0-CBA8-11DD-AD8B-0800200C9A66</uuid><index>0</index></object>"
    "<object object_id=\"2\"><auto_create>1</auto_create><name>decoder</name>"
    "<uuid>709B4E03-6546-45E5-814D-217E183F85E0</uuid></object>"
    "<object object_id=\"3\"><auto_create>0</auto_create><name>Renderer</name>"
    "<uuid>e3d89277-0024-4fb9-b1d8-d5e451f57955</uuid><index>0</index></object>"
    "<connect><init_link><object_id>1</object_id><index>0</index></init_link>"
    "<recv_link><object_id>2</object_id><index>0</index></recv_link></connect>"
    "<connect><init_link><object_id>2</object_id><index>1</index></init_link>"
    "<recv_link><object_id>3</object_id><index>0</index></recv_link></connect>"
    "</template></templates>\n";

// Whether a DISPLAY value names display 0 of this host (":0" or ":0.<screen>").
bool OnDisplayZero(const std::string& display) { return display == ":0" || display.rfind(":0.", 0) == 0; }

_RK_UUID Uuid(const char* text) {
  _RK_UUID id{};
  RkUuidFromString(text, &id);
  return id;
}

template <class T>
RkAutoRef<T> Face(RK_BASE::IRkUnknown* object) {
  RkAutoRef<T> face;
  if (object != nullptr) face.Query(object);
  return face;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// SimRtspServer with `mounts` H.264 camera mounts ("cam0" ...) on a free loopback port.
bool StartServer(int mounts, pid_t* pid, int* port) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  std::vector<std::string> args = {SIM_RTSP_SERVER, "--port", "0"};
  for (int i = 0; i < mounts; ++i) {
    args.emplace_back("--mount");
    args.push_back("cam" + std::to_string(i) + ":h264:Camera " + std::to_string(i));
  }
  *pid = fork();
  if (*pid == 0) {
    // The server goes with this program, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(out[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(SIM_RTSP_SERVER, argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string line;
  pollfd p{out[0], POLLIN, 0};
  while (line.find('\n') == std::string::npos && poll(&p, 1, 20000) == 1) {
    char chunk[64];
    const ssize_t n = read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    line.append(chunk, static_cast<size_t>(n));
  }
  close(out[0]);
  if (line.compare(0, 5, "PORT ") != 0) return false;
  *port = static_cast<int>(std::strtol(line.c_str() + 5, nullptr, 10));
  return *port > 0;
}

// The first size event of an object: its first picture.
class FirstPictureSink : public MPF_SDK::BaseObject, public MPF::IMediaEventSink {
 public:
  FirstPictureSink() : BaseObject("FirstPictureSink") {}
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (RK_CORE::RkUuid(iid) == MPF::IMediaEventSink::Uuid()) {
      AddRef();
      *out = static_cast<MPF::IMediaEventSink*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  void Notify(MPF::EVENT /*event*/, MPF::IEventData* /*data*/, void* /*appData*/) override {
    if (!seen.exchange(true)) at = Clock::now();
  }
  std::atomic<bool> seen{false};
  Clock::time_point at;
};

// Spins the GUI thread until `done` or 20 s; false on the time-out.
bool Spin(const std::function<bool()>& done) {
  const auto until = Clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (Clock::now() > until) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Serves the GUI thread until `until`.
void Idle(Clock::time_point until) {
  while (Clock::now() < until) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

CZtAutoRef<StreamParameters> Granted(const std::string& url) {
  CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);
  CZtAutoRef<StreamSession> session(new StreamSession(), 0);
  session->SetTransportURL(url.c_str());
  params->SetStreamSession(session.Raw());
  CZtAutoRef<VideoQuality> quality(new VideoQuality(), 0);
  quality->SetMediaFormat("H.264");
  params->SetMediaQuality(quality.Raw());
  return params;
}

// The tile's stand-in that also notes when each frame time reached it on the GUI thread.
class StampingTile : public TileStandIn {
 public:
  std::vector<Clock::time_point> arrivals;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == ZtGuiEvent::kMPFDateTime) arrivals.push_back(Clock::now());
    return TileStandIn::event(e);
  }
};

// One stream through the player.
struct PlayerStream {
  std::unique_ptr<StampingTile> tile = std::make_unique<StampingTile>();
  CZtAutoRef<IAVStream> stream;

  void Start(IAVPlayer* player, const std::string& url, QWidget* surface, int x, int y, int width = kWidth,
             int height = kHeight) {
    CZtAutoRef<StreamParameters> granted = Granted(url);
    CZtAutoRef<IAVStreamParams> params(
        player->CreateVideoStreamParams(nullptr, nullptr, granted.Raw(), nullptr, surface, tile.get(),
                                        AVPLAYER::kVideoPipelineId),
        0);
    stream = CZtAutoRef<IAVStream>(player->CreateAVStream(), 0);
    stream->AddAsActive(params.Raw());
    stream->Resize(x, y, width, height);
    stream->Play(1.0F);
  }
  void Stop() {
    if (stream.IsEmpty() == 0) stream->Stop();
    stream.Clear();
  }
};

// One hand-built pipeline: receiver, decoder and renderer from the framework, in this program's template.
struct ByHandStream {
  RkAutoRef<MPF::IPipeline> pipeline;
  RkAutoRef<FirstPictureSink> first{new FirstPictureSink(), 0};
  RkAutoRef<MPF::IMediaEvent> decoderEvents;

  void Start(MPF::IFramework* framework, const std::string& url, QWidget* surface, int x, int y) {
    RkAutoRef<MPF::IFactory> factory = Face<MPF::IFactory>(framework);
    RkAutoRef<RK_BASE::IRkUnknown> object(factory->CreateObject(Uuid(kByHandTemplate)), 0);
    RkAutoRef<MPF::ITemplate> made = Face<MPF::ITemplate>(object.RawPtr());

    RkAutoRef<RK_BASE::IRkUnknown> receiverObject(
        factory->CreateObject(Uuid("03F699A0-CBA8-11DD-AD8B-0800200C9A66")), 0);
    RkAutoRef<MPF::IObjectParams> receiverParams = Face<MPF::IObjectParams>(receiverObject.RawPtr());
    receiverParams->BeginParams();
    receiverParams->SetString(MPF_PLUGINS::kParamInputCodecId, "H.264", 0);
    receiverParams->SetString(MPF_PLUGINS::kRTSPUrl, url, 1);
    receiverParams->EndParams();
    RkAutoRef<MPF::IMediaObject> receiver = Face<MPF::IMediaObject>(receiverObject.RawPtr());
    const std::string receiverName = "RtspReceiver";
    made->AddObject(receiver.RawPtr(), &receiverName, 0);

    const MPF::_DEVICE_CLASS video = MPF::DEVCLS_VIDEO_RENDER;
    RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> devices(framework->GetDevices(&video, nullptr), 0);
    RkAutoRef<RK_BASE::IRkUnknown> device(devices->Item(0), 0);
    RkAutoRef<MPF::IFactory> deviceFactory = Face<MPF::IFactory>(device.RawPtr());
    RkAutoRef<RK_BASE::IRkUnknown> rendererObject(
        deviceFactory->CreateObject(Uuid("E3D89277-0024-4FB9-B1D8-D5E451F57955")), 0);
    RkAutoRef<MPF::IObjectParams> rendererParams = Face<MPF::IObjectParams>(rendererObject.RawPtr());
    rendererParams->BeginParams();
    rendererParams->SetInt("screen_number", 0);
    rendererParams->SetString("window_handle",
                              std::to_string(static_cast<unsigned long long>(surface->winId())), 1);
    rendererParams->SetInt("left", x);
    rendererParams->SetInt("top", y);
    rendererParams->SetInt("width", kWidth);
    rendererParams->SetInt("height", kHeight);
    rendererParams->EndParams();
    RkAutoRef<MPF::IMediaObject> renderer = Face<MPF::IMediaObject>(rendererObject.RawPtr());
    const std::string rendererName = "Renderer";
    made->AddObject(renderer.RawPtr(), &rendererName, 0);

    pipeline.RawPtrAssign(made->Build(), 0);
    RkAutoRef<MPF::IMediaObject> decoder(pipeline->FindObjectByName("decoder"), 0);
    decoderEvents = Face<MPF::IMediaEvent>(decoder.RawPtr());
    decoderEvents->RegisterForEvent(
        first.RawPtr(), MPF::MakeEvent(MPF::MakeEventCode(MPF::EVT_ID_FRAME_DIMENSIONS_CHANGED)), nullptr);
    Face<MPF::IMediaControl>(pipeline.RawPtr())->Run(1.0F);
  }
  void Stop() {
    if (pipeline) Face<MPF::IMediaControl>(pipeline.RawPtr())->Stop();
    if (decoderEvents) decoderEvents->UnregisterForAllEvents(first.RawPtr());
    decoderEvents.RawPtrRelease();
    pipeline.RawPtrRelease();
  }
};

struct FirstPicture {
  double player = -1;  // to the first frame time at the tile
  double byHand = -1;  // to the decoder's first picture
};

FirstPicture OneTurn(IAVPlayer* player, MPF::IFramework* framework, QWidget* surface,
                     const std::string& url) {
  FirstPicture turn;
  {
    PlayerStream ours;
    const auto start = Clock::now();
    ours.Start(player, url, surface, 0, 0);
    if (Spin([&] { return !ours.tile->times.empty(); })) turn.player = Seconds(Clock::now() - start);
    ours.Stop();
  }
  // The teardown of one session ends the camera's pipeline; the next starts it again.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  {
    ByHandStream byHand;
    const auto start = Clock::now();
    byHand.Start(framework, url, surface, 0, 0);
    if (Spin([&] { return byHand.first->seen.load(); })) turn.byHand = Seconds(byHand.first->at - start);
    byHand.Stop();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return turn;
}

// The four streams through the player for the load period: frames per second of each, and CPU seconds
// per stream per second.
void FourStreams(IAVPlayer* player, MPF::IFramework* framework, QWidget* surface, int port) {
  const auto url = [port](int i) {
    return "rtsp://127.0.0.1:" + std::to_string(port) + "/cam" + std::to_string(i);
  };
  const auto x = [](int i) { return (i % 2) * kWidth; };
  const auto y = [](int i) { return (i / 2) * kHeight; };
  const auto idle = [](Clock::time_point until) { Idle(until); };

  std::vector<PlayerStream> ours(kStreams);
  for (int i = 0; i < kStreams; ++i) ours[i].Start(player, url(i), surface, x(i), y(i));
  // Counted once every stream has its first frame.
  Spin([&] {
    return std::all_of(ours.begin(), ours.end(), [](PlayerStream& s) { return !s.tile->times.empty(); });
  });
  std::vector<size_t> before;
  for (PlayerStream& s : ours) before.push_back(s.tile->times.size());
  const double cpuBefore = CpuSeconds();
  const auto start = Clock::now();
  idle(start + std::chrono::seconds(kLoadSeconds));
  const double wall = Seconds(Clock::now() - start);
  const double ourCpu = (CpuSeconds() - cpuBefore) / wall / kStreams;
  std::vector<double> rates;
  for (int i = 0; i < kStreams; ++i)
    rates.push_back(static_cast<double>(ours[i].tile->times.size() - before[i]) / wall);
  for (PlayerStream& s : ours) s.Stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  std::vector<ByHandStream> byHand(kStreams);
  for (int i = 0; i < kStreams; ++i) byHand[i].Start(framework, url(i), surface, x(i), y(i));
  Spin([&] {
    return std::all_of(byHand.begin(), byHand.end(), [](ByHandStream& s) { return s.first->seen.load(); });
  });
  const double byHandCpuBefore = CpuSeconds();
  const auto byHandStart = Clock::now();
  idle(byHandStart + std::chrono::seconds(kLoadSeconds));
  const double byHandCpu = (CpuSeconds() - byHandCpuBefore) / Seconds(Clock::now() - byHandStart) / kStreams;
  for (ByHandStream& s : byHand) s.Stop();

  std::printf("Four streams (640x480, 25 frames/s, %d s) through the player:\n", kLoadSeconds);
  PrintRatioSpread("  frames per second per stream", rates, " (target >= 23.75)", 2);
  std::printf(
      "  (frame times: one per picture the decoder hands on; a camera sending several slices per picture\n"
      "   gives one per slice)\n");
  std::printf("  CPU per stream: player %.3f s/s (%.1f%% of a core), by hand %.3f s/s; player/by hand %.2f\n",
              ourCpu, ourCpu * 100, byHandCpu, byHandCpu > 0 ? ourCpu / byHandCpu : 0.0);
}

// ---- Live tiles: 1, 4 and 16 players against as many single-threaded GStreamer pipelines drawing ------

constexpr int kTileCounts[] = {1, 4, 16};
constexpr int kTileMounts = 16;
constexpr int kTileSamples = 3;
constexpr int kTileSeconds = 10;
constexpr double kFramePeriod = 1.0 / 25;

// The CPU seconds of another process so far (user and system), from /proc; -1 when it is gone.
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold spaces: the fields are counted after its end.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  size_t at = close + 2;
  while (at < text.size()) {
    const size_t next = text.find(' ', at);
    fields.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) break;
    at = next + 1;
  }
  // utime and stime are fields 14 and 15 of the line, the 12th and 13th after the state.
  if (fields.size() < 13) return -1;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  return (std::strtod(fields[11].c_str(), nullptr) + std::strtod(fields[12].c_str(), nullptr)) / tick;
}

// The X server's process, from the credentials of a connection to it (display :0 is a local socket).
pid_t XServerPid() {
  Display* display = XOpenDisplay(":0");
  if (display == nullptr) return -1;
  ucred peer{};
  socklen_t length = sizeof peer;
  const bool known = getsockopt(ConnectionNumber(display), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
  XCloseDisplay(display);
  return known && peer.pid > 0 ? peer.pid : -1;
}

// One gst-launch-1.0 decoding one mount on one thread, scaling it to the tile's size and drawing it into
// an ximagesink window of display :0; its output goes nowhere.
pid_t StartGstDecoder(const std::string& url, int width, int height) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, 1);
    dup2(null, 2);
  }
  execlp("gst-launch-1.0", "gst-launch-1.0", "-q", "rtspsrc", ("location=" + url).c_str(), "!",
         "rtph264depay", "!", "h264parse", "!", "avdec_h264", "max-threads=1", "!", "videoscale", "!",
         ("video/x-raw,width=" + std::to_string(width) + ",height=" + std::to_string(height)).c_str(), "!",
         "videoconvert", "!", "ximagesink", "display=:0", "sync=false", nullptr);
  _exit(127);
}

struct TileSample {
  double cpu = -1;                // CPU seconds per second, the whole side
  long dropped = 0;               // pictures missing from the frame times at the tiles
  long frames = 0;                // frame times that reached the tiles
  std::vector<double> intervals;  // between frame times reaching one tile, s
};

// The frame times of one tile in the window: the pictures that never came (gaps of the stream's own
// time stamps beyond one frame period), and the intervals between their arrivals on the GUI thread.
void CountTile(const StampingTile& tile, size_t from, TileSample* sample) {
  const size_t n = std::min(tile.times.size(), tile.arrivals.size());
  for (size_t i = from + 1; i < n; ++i) {
    const double gap = static_cast<double>(tile.times[i].time - tile.times[i - 1].time) +
                       (static_cast<double>(tile.times[i].microtm) - tile.times[i - 1].microtm) * 1e-6;
    const long missing = std::lround(gap / kFramePeriod) - 1;
    if (missing > 0) sample->dropped += missing;
    sample->intervals.push_back(Seconds(tile.arrivals[i] - tile.arrivals[i - 1]));
  }
  if (n > from) sample->frames += static_cast<long>(n - from);
}

// One tile fills the board's quarter, four fill the board in two rows, sixteen in four rows.
int TileWidth(int count) { return count == 16 ? kWidth / 2 : kWidth; }
int TileHeight(int count) { return count == 16 ? kHeight / 2 : kHeight; }

TileSample PlayerTiles(IAVPlayer* player, QWidget* surface, int port, int count, pid_t xserver) {
  const int across = count == 1 ? 1 : count == 4 ? 2 : 4;
  const int width = TileWidth(count);
  const int height = TileHeight(count);
  std::vector<PlayerStream> tiles(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    tiles[static_cast<size_t>(i)].Start(
        player, "rtsp://127.0.0.1:" + std::to_string(port) + "/cam" + std::to_string(i), surface,
        (i % across) * width, (i / across) * height, width, height);
  }
  TileSample sample;
  const bool started = Spin([&] {
    return std::all_of(tiles.begin(), tiles.end(), [](PlayerStream& s) { return !s.tile->times.empty(); });
  });
  if (started) {
    Idle(Clock::now() + std::chrono::seconds(2));  // past the first pictures' catching up
    std::vector<size_t> from;
    for (PlayerStream& t : tiles) from.push_back(t.tile->times.size());
    const double cpuBefore = CpuSeconds() + ProcessCpuSeconds(xserver);
    const auto start = Clock::now();
    Idle(start + std::chrono::seconds(kTileSeconds));
    sample.cpu = (CpuSeconds() + ProcessCpuSeconds(xserver) - cpuBefore) / Seconds(Clock::now() - start);
    for (size_t i = 0; i < tiles.size(); ++i) CountTile(*tiles[i].tile, from[i], &sample);
  }
  for (PlayerStream& t : tiles) t.Stop();
  Idle(Clock::now() + std::chrono::milliseconds(500));
  return sample;
}

TileSample GstDecoders(int port, int count, pid_t xserver) {
  std::vector<pid_t> decoders;
  for (int i = 0; i < count; ++i)
    decoders.push_back(
        StartGstDecoder("rtsp://127.0.0.1:" + std::to_string(port) + "/cam" + std::to_string(i),
                        TileWidth(count), TileHeight(count)));
  decoders.push_back(xserver);
  // The same settling time as the players get, from their start.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  TileSample sample;
  double before = 0;
  bool alive = true;
  for (pid_t pid : decoders) {
    const double cpu = ProcessCpuSeconds(pid);
    alive = alive && cpu >= 0;
    before += cpu;
  }
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(kTileSeconds));
  double after = 0;
  for (pid_t pid : decoders) {
    const double cpu = ProcessCpuSeconds(pid);
    alive = alive && cpu >= 0;
    after += cpu;
  }
  if (alive) sample.cpu = (after - before) / Seconds(Clock::now() - start);
  decoders.pop_back();
  for (pid_t pid : decoders) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return sample;
}

double Percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())))];
}

// `only`: one of the counts alone, or 0 for all.
void LiveTiles(IAVPlayer* player, QWidget* surface, int port, int only = 0) {
  std::printf(
      "Live tiles: SimRtspServer's H.264 mounts (640x480, 25 frames/s), %d s windows, %d turns A B per "
      "count;\n"
      "  A: players in tiles (the GL renderer's work, Mesa's software GL, in this process's CPU),\n"
      "  B: as many gst-launch-1.0 rtspsrc ! rtph264depay ! h264parse ! avdec_h264 max-threads=1 ! "
      "videoscale ! (tile size) ! videoconvert ! ximagesink;\n"
      "  the X server's CPU added to both\n",
      kTileSeconds, kTileSamples);
  const pid_t xserver = XServerPid();
  if (xserver <= 0) {
    std::printf("  the X server's process is not known; nothing measured\n");
    return;
  }
  for (int count : kTileCounts) {
    if (only != 0 && count != only) continue;
    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<double> ratios;
    std::vector<double> dropped;
    std::vector<double> intervals;
    long frames = 0;
    for (int turn = 0; turn < kTileSamples; ++turn) {
      const TileSample a = PlayerTiles(player, surface, port, count, xserver);
      const TileSample b = GstDecoders(port, count, xserver);
      if (a.cpu >= 0) {
        ours.push_back(a.cpu);
        dropped.push_back(static_cast<double>(a.dropped));
        frames += a.frames;
        intervals.insert(intervals.end(), a.intervals.begin(), a.intervals.end());
      }
      if (b.cpu >= 0) theirs.push_back(b.cpu);
      if (a.cpu >= 0 && b.cpu > 0) ratios.push_back(a.cpu / b.cpu);
    }
    std::printf("%2d tiles:\n", count);
    PrintRatioSpread("  CPU, players, cores", ours, "", 3);
    PrintRatioSpread("  CPU, GStreamer decoders, cores", theirs, "", 3);
    PrintRatioSpread("  CPU players / decoders", ratios, " (target <= 1.10)");
    PrintRatioSpread("  dropped pictures per window, all tiles", dropped, " (target 0)", 0);
    std::printf(
        "  render pacing at the tiles: %ld frame times, interval median %.1f ms, p99 %.1f ms, max %.1f ms\n",
        frames, Percentile(intervals, 0.5) * 1000, Percentile(intervals, 0.99) * 1000,
        Percentile(intervals, 1.0) * 1000);
  }
}
}  // namespace

int main(int argc, char** argv) try {
  // Each figure is out before the next part starts.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // "--tiles [1|4|16]": the live tiles alone, all counts or one.
  const bool tilesOnly = argc > 1 && std::strcmp(argv[1], "--tiles") == 0;
  const int tileCount = tilesOnly && argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 0;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr) {
    std::printf("AVPlayerBench: no DISPLAY; nothing measured\n");
    return 0;
  }
  if (!OnDisplayZero(display)) {
    std::printf("AVPlayerBench: DISPLAY is %s, but the renderer opens display :0 by name; nothing measured\n",
                display);
    return 0;
  }
  // The renderer reads its shader from the working directory.
  char scratch[] = "/tmp/avplayer-benchXXXXXX";
  if (mkdtemp(scratch) == nullptr) return 1;
  std::filesystem::copy_file(std::string(ZT_RENDERER_DATA_DIR) + "/yuv.pso",
                             std::string(scratch) + "/yuv.pso");
  if (chdir(scratch) != 0) return 1;
  QApplication app(argc, argv);
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::printf("AVPlayerBench: not on an X display; nothing measured\n");
    return 0;
  }
  pid_t server = -1;
  int port = 0;
  if (!StartServer(kTileMounts, &server, &port)) {
    std::printf(
        "AVPlayerBench: SimRtspServer did not start (GStreamer's x264enc missing?); nothing measured\n");
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
    return 0;
  }
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE))) {
    std::printf("AVPlayerBench: no catalogue\n");
    return 1;
  }
  GenericPluginParams pluginParams("AVPlayer", nullptr);
  auto* player = static_cast<IAVPlayer*>(CFactory::Instance()->CreatePlugin(&pluginParams));
  if (player == nullptr) {
    std::printf("AVPlayerBench: no \"AVPlayer\"\n");
    return 1;
  }
  {
    // The same framework the player loads (one per library), with this program's template beside its own.
    std::string plugins = ZT_MEDIA_PLUGIN_DIR;
    MPF_SDK::MPFLibrary library(plugins);
    RkAutoRef<MPF::IFramework> framework;
    framework.RawPtrAssign(library.GetFrameworkPtr(), 0);
    const std::string templates = std::string(scratch) + "/by_hand.xml";
    std::ofstream(templates) << kByHandTemplateXml;
    framework->LoadTemplateDefinition(templates);

    QWidget board;
    board.setGeometry(0, 0, 2 * kWidth, 2 * kHeight);
    auto* surface = new QWidget(&board);
    surface->setAttribute(Qt::WA_NativeWindow);
    surface->setGeometry(0, 0, 2 * kWidth, 2 * kHeight);
    board.show();
    Spin([&] { return surface->isVisible(); });
    // The renderer looks the window up on a connection of its own: it must exist on the server first.
    QGuiApplication::sync();
    const std::string url = "rtsp://127.0.0.1:" + std::to_string(port) + "/cam0";
    if (tilesOnly) {
      LiveTiles(player, surface, port, tileCount);
      framework.RawPtrRelease();
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
      player->Release(-1);
      CFactory::Instance()->UnloadAll();
      std::filesystem::remove_all(scratch);
      return 0;
    }
    OneTurn(player, framework.RawPtr(), surface, url);  // warms both sides
    std::vector<double> players;
    std::vector<double> byHands;
    std::vector<double> ratios;
    for (int i = 0; i < kTurns; ++i) {
      const FirstPicture t = OneTurn(player, framework.RawPtr(), surface, url);
      if (t.player > 0) players.push_back(t.player);
      if (t.byHand > 0) byHands.push_back(t.byHand);
      if (t.player > 0 && t.byHand > 0) ratios.push_back(t.player / t.byHand);
    }
    std::printf(
        "AVPlayerBench: SimRtspServer's live H.264 mount (640x480, 25 frames/s, key frame every 25), %d "
        "turns\n",
        kTurns);
    PrintRatioSpread("player: start to the first 2050 at the tile, s", players, "", 3);
    PrintRatioSpread("by hand (rtspReceiver, avDecoder, glRenderer): start to the first picture, s", byHands,
                     "", 3);
    PrintRatioSpread("time player / by hand", ratios, " (target <= 1.5)");

    FourStreams(player, framework.RawPtr(), surface, port);
    LiveTiles(player, surface, port);
    framework.RawPtrRelease();
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  player->Release(-1);
  CFactory::Instance()->UnloadAll();
  std::filesystem::remove_all(scratch);
  return 0;
} catch (const CRkException& e) {
  std::printf("AVPlayerBench: %s\n", e.ToStr("e").c_str());
  return 1;
} catch (const RK_BASE::RkException& e) {
  std::printf("AVPlayerBench: media error %d of %s: %s (%s)\n", e.GetErrorId(), e.GetModuleId(), e.GetMsg(),
              e.GetSrcFile());
  return 1;
} catch (const std::exception& e) {
  std::printf("AVPlayerBench: %s\n", e.what());
  return 1;
}
