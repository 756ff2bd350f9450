// RendererDevice.cpp: the OpenGL renderer's device: parent windows, refresh pacing, frame queues and the
// render threads of up to two X screens.
#include "RendererDevice.h"

#include "OGLMetaDataRenderer.h"
#include "RendererMediaObject.h"

#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/FSXml.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/ObjectTypes.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"
#include "RkCore/RkVariant.h"
#include "System/RkException.h"

#include <NVCtrl/NVCtrlLib.h>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <set>
#include <vector>

namespace VARNO_RENDERER_OPENGL_DEVICE {

using VARNO_RENDERER_OPENGL_PLUGIN::kModuleId;
using VARNO_RENDERER_OPENGL_PLUGIN::OGLMetaDataRenderer;
using VARNO_RENDERER_OPENGL_PLUGIN::RendererMediaObject;

namespace {

constexpr float kFieldOfView = 80.0F;
constexpr int kDefaultRefreshHz = 60;
constexpr char kObjectDescription[] =
    "VarnoRendererOpenGL: RendererMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_OUTPUT_TARGET";

// Screen numbers come from parameter text and index the per-screen arrays, so they pass this test
// before use as an index.
bool ValidScreen(int screen) { return screen >= 0 && screen < RendererDevice::kScreens; }

bool SameUuid(const _RK_UUID& a, const _RK_UUID& b) { return std::memcmp(&a, &b, sizeof(_RK_UUID)) == 0; }

// ---- Core lock: blocking, or (lock-up detection mode) trying every millisecond ----

std::atomic<bool> _coreLockBlock{true};
// Held for a whole diagnostic run, so that the reports of two threads that give up together do not
// mix.
std::recursive_mutex _backtraceLock;
std::mutex settingsLock;
LockupSettings lockupSettings;

// Returns a copy, so that a waiting thread can sleep between tries without holding settingsLock.
LockupSettings CurrentLockupSettings() {
  std::lock_guard<std::mutex> guard(settingsLock);
  return lockupSettings;
}

// Both scripts are found relative to the working directory and run to their end before this
// returns. A result of -1 means the command could not be started or waited for; a script's own
// failure code is not reported. All streams are flushed at the end because the calling thread may
// never run again.
void RunDiagnostics() {
  std::lock_guard<std::recursive_mutex> guard(_backtraceLock);
  char command[256];
  std::snprintf(command, sizeof(command), "%s -c 1", "Scripts/Debug/do_backtrace");
  if (std::system(command) == -1) std::perror("do_backtrace");
  std::snprintf(command, sizeof(command), "%s -n render -f 2 full", "Scripts/Debug/do_gdb_backtrace");
  if (std::system(command) == -1) std::perror("do_gdb_backtrace");
  std::printf("DETECTED LOCKUP ==> Thread 0x%" PRIx64 " going to sleep...\n",
              static_cast<uint64_t>(syscall(SYS_gettid)));
  std::fflush(nullptr);
}

// ---- X errors of the device's own connections become exceptions ----

struct XErrorState {
  // Xlib has one error handler for the whole process, so this state is shared by all devices: the
  // connections they opened, the latest error code of each, and the handler that was in place
  // before. The lock guards all of it.
  std::mutex lock;
  std::set<Display*> own;
  std::map<Display*, int> last;
  XErrorHandler previous = nullptr;
  bool installed = false;
};

// Never destroyed: Xlib may call the handler, and a device still alive may close its displays,
// while the process exits, after this library's other statics are gone. Built in static storage,
// so that a library unloaded with its displays closed leaves nothing on the heap.
XErrorState& XErrors() {
  alignas(XErrorState) static unsigned char storage[sizeof(XErrorState)];
  static XErrorState* const state = new (storage) XErrorState();
  return *state;
}

// Xlib calls this on whichever thread happens to read the error. For a connection in the own set
// the code is only noted, for TakeXError to collect, and a later error overwrites an earlier one.
// Errors of other connections go on to the previous handler.
int OnXError(Display* display, XErrorEvent* event) {
  XErrorHandler previous = nullptr;
  {
    XErrorState& x = XErrors();
    std::lock_guard<std::mutex> guard(x.lock);
    if (x.own.count(display) != 0) {
      x.last[display] = event->error_code;
      return 0;
    }
    previous = x.previous;
  }
  // Called after the lock is released, so that foreign code never runs while x.lock is held.
  return previous != nullptr ? previous(display, event) : 0;
}

// Must run before the first request that can fail on the connection. Until then an error would
// reach the process's handler, and Xlib's default one ends the process. The handler is installed
// with the first connection only, so x.previous can never become OnXError itself through a second
// installation.
void AdoptDisplay(Display* display) {
  XErrorState& x = XErrors();
  std::lock_guard<std::mutex> guard(x.lock);
  x.own.insert(display);
  x.last[display] = 0;
  if (!x.installed) {
    x.previous = XSetErrorHandler(OnXError);
    x.installed = true;
  }
}

void CloseOwnDisplay(Display* display) {
  if (display == nullptr) return;
  // Closing comes before the connection leaves the own set, so errors delivered during the close
  // are still caught. It also happens outside the lock: OnXError takes that same non-recursive
  // mutex and would deadlock on it.
  XCloseDisplay(display);
  XErrorState& x = XErrors();
  std::lock_guard<std::mutex> guard(x.lock);
  x.own.erase(display);
  x.last.erase(display);
  if (x.own.empty() && x.installed) {
    // The library may be unloaded next: hand the process its handler back.
    XErrorHandler current = XSetErrorHandler(x.previous);
    // If someone else installed a handler in the meantime, the exchange above has just displaced
    // it, so it is put back.
    if (current != OnXError) XSetErrorHandler(current);
    x.installed = false;
  }
}

// The X error the server reported for this connection since the last call, after a round trip.
int TakeXError(Display* display) {
  // XSync returns only after the server has handled all earlier requests, so their errors have
  // reached OnXError by then. It must stay outside the lock that OnXError takes.
  XSync(display, False);
  XErrorState& x = XErrors();
  std::lock_guard<std::mutex> guard(x.lock);
  const int error = x.last[display];
  x.last[display] = 0;
  return error;
}

// Errors of earlier requests on the connection are dropped first: the render thread's requests are
// answered asynchronously, and one of theirs must not pass for this window's.
bool QueryAttributes(Display* display, Window window, XWindowAttributes* attributes) {
  TakeXError(display);
  const Status status = XGetWindowAttributes(display, window, attributes);
  // TakeXError stands on the left so that it runs, and clears the noted error, even when the
  // status alone already tells of a failure.
  return TakeXError(display) == 0 && status != 0;
}

// Gives the refresh rate in hundredths of a hertz. Without the extension the result and the mask
// are both 0, which makes the caller fall back to the default rate. The mask from the first query
// selects what the second one asks about.
int QueryNvControl(Display* display, int screen, int* displayMask) {
  int eventBase = 0;
  int errorBase = 0;
  int rate = 0;
  *displayMask = 0;
  if (!XNVCTRLQueryExtension(display, &eventBase, &errorBase)) return 0;
  XNVCTRLQueryAttribute(display, screen, 0, 20, displayMask);
  XNVCTRLQueryAttribute(display, screen, static_cast<unsigned int>(*displayMask), 235, &rate);
  return rate;
}

// Replaceable through SetRefreshRateQuery; atomic because that call does not take the core lock
// under which _SetWindowHandle reads it.
std::atomic<RendererDevice::RefreshRateQuery> refreshQuery{QueryNvControl};

// The class id row of the device, converted from its text when the library loads.
_RK_UUID MediaObjectIdFromText() {
  _RK_UUID id;
  // Cleared first, so the id has defined bytes whatever the conversion writes.
  std::memset(&id, 0, sizeof(id));
  RkUuidFromString(VARNO_RENDERER_OPENGL_PLUGIN::kClsIdRendererMediaObjectText, &id);
  return id;
}

const _RK_UUID kMediaObjectClassId = MediaObjectIdFromText();

// Holds the bytes of the whole frame: luma and both chroma planes of the size it claims.
bool FrameFits(unsigned dataLength, int width, int height, GLint maxSize) {
  // Sizes come from the frame's metadata. Rejecting zero and negative ones here keeps the unsigned
  // conversions below from turning them into huge values, and maxSize keeps out frames no texture
  // could hold.
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) return false;
  const uint64_t w = static_cast<uint64_t>(width);
  const uint64_t h = static_cast<uint64_t>(height);
  // Computed in 64 bits so that large sizes do not wrap. Chroma sizes round down, as they do in
  // _UploadFrame: a 5 by 3 frame needs 15 + 2 * 2 * 1 = 19 bytes.
  return static_cast<uint64_t>(dataLength) >= w * h + 2 * (w / 2) * (h / 2);
}

}  // namespace

// Takes effect for guards that start waiting later; one already waiting keeps the copy it took.
void SetLockupSettings(const LockupSettings& settings) {
  std::lock_guard<std::mutex> guard(settingsLock);
  lockupSettings = settings;
}

bool LockupDetectionOn() { return !_coreLockBlock.load(); }

/// The core lock for one section: blocks, or in lock-up detection mode tries every millisecond and runs
/// the diagnostics once the retries are used up.
class RendererDevice::RtmGuard {
 public:
  // Each path that returns does so with the mutex held, which the unconditional release in the
  // destructor relies on.
  explicit RtmGuard(RendererDevice* device) : m_mutex(device->GetDeviceMutex()) {
    if (_coreLockBlock.load()) {
      m_mutex.acquire();
      return;
    }
    const LockupSettings settings = CurrentLockupSettings();
    unsigned long failures = 0;
    // Zero means the lock was obtained. The failure count is tested after the sleep, so with
    // retries at 3 it is the fourth failed try that starts the diagnostics.
    while (m_mutex.tryacquire() != 0) {
      usleep(settings.sleepMicroseconds);
      if (++failures > settings.retries) {
        RunDiagnostics();
        if (settings.park == nullptr) {
          // The lock-up is left in place for the diagnostics to look at.
          for (;;) sleep(1);  // NOLINT(concurrency-mt-unsafe): this thread only waits now
        }
        // With a park function the thread calls it once and then waits for the lock without a
        // limit, so the section still runs properly locked afterwards.
        settings.park();
        m_mutex.acquire();
        return;
      }
    }
  }
  ~RtmGuard() { m_mutex.release(); }
  // A copy would release the mutex a second time.
  RtmGuard(const RtmGuard&) = delete;
  RtmGuard& operator=(const RtmGuard&) = delete;

 private:
  ACE_Recursive_Thread_Mutex& m_mutex;
};

RendererDevice::RendererDevice(MPF::IPlugin* plugin, unsigned int instanceId, std::string moduleId,
                               RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BaseDevice(MPF::DEVCLS_VIDEO_RENDER, MPF::DEVSUBCLS_NONE, ClassId(), "RendererOpenGLDevice", plugin,
                 instanceId, std::move(moduleId), std::move(allocator)) {
  // The zoom managers are allocated here for both screens and live as long as the device, so other
  // methods use them without a null test once the screen number is valid.
  for (int s = 0; s < kScreens; ++s) {
    _renderThreadRunning[s] = false;
    _zoomGroupManager[s] = new ZoomGroupManager(kFieldOfView);
  }
  RtmGuard guard(this);
  // A readable file of this name in the working directory turns lock-up detection on. The flag
  // belongs to the process, so devices created earlier change their way of locking too.
  if (FILE* marker = std::fopen("debug_render", "r")) {
    _coreLockBlock = false;
    std::fclose(marker);
  }
}

RendererDevice::~RendererDevice() {
  // The render threads must have ended before anything below is freed, since they use the queues,
  // descriptors and contexts.
  ShutDown();
  for (int s = 0; s < kScreens; ++s) {
    // Each queued frame still owns the reference that RenderBuffer took.
    for (auto& entry : _renderCommands[s])
      for (RenderCommand& command : entry.second) command.GetBuffer()->Release();
    _renderCommands[s].clear();
    _ReleaseRetired(s);
    _ReleaseScreen(s);
  }
  // Descriptors are copied freely and their destructor does not free the drawer, so the map's
  // entry counts as the owner. DestroyRenderer has already deleted the drawers of entries that
  // left the map.
  for (auto& entry : _rendererDescriptors) delete entry.second.GetMDRenderer();
  _rendererDescriptors.clear();
  for (ZoomGroupManager* manager : _zoomGroupManager) delete manager;
}

_RK_UUID RendererDevice::ClassId() { return MPF_SDK::MakeUuid("470BA00B-DEEA-48C4-B08C-F439BE69C4C1"); }

const _RK_UUID& RendererDevice::MediaObjectClassId() { return kMediaObjectClassId; }

int RendererDevice::AddRef() { return BaseDevice::AddRef(); }

int RendererDevice::Release() { return BaseDevice::Release(); }

// Each interface is a different base of the device, so the cast decides which address the caller
// gets; a plain this would be wrong for some of them. The AddRef at the end covers only the four
// ids matched here, as the base class call returns directly.
int RendererDevice::QueryInterface(const _RK_UUID& iid, void** out) {
  if (out == nullptr) MPF_THROW_MSG(kModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  if (SameUuid(iid, MPF_PLUGINS::ISingleSurfaceRendererDevice::Uuid())) {
    *out = static_cast<MPF_PLUGINS::ISingleSurfaceRendererDevice*>(this);
  } else if (SameUuid(iid, MPF::IFactory::Uuid())) {
    *out = static_cast<MPF::IFactory*>(this);
  } else if (SameUuid(iid, MPF::IDevice::Uuid())) {
    *out = static_cast<MPF::IDevice*>(this);
  } else if (SameUuid(iid, MPF::IObjectParams::Uuid())) {
    *out = static_cast<MPF::IObjectParams*>(this);
  } else {
    return BaseDevice::QueryInterface(iid, out);
  }
  AddRef();
  return 1;
}

_RK_UUID RendererDevice::GetClassId() { return MPF_SDK::MakeUuid("87FCC311-955D-4AE7-BA75-7B395A08EC75"); }

// Only raises the flag; the threads themselves are started by _SetWindowHandle when a screen gets
// its first window.
void RendererDevice::StartUp() { _isRunning = true; }

void RendererDevice::ShutDown() {
  // The exchange lets one caller through, so a repeated call, such as the destructor's after an
  // explicit shutdown, does nothing.
  if (!_isRunning.exchange(false)) return;
  for (int s = 0; s < kScreens; ++s) {
    // The core lock must not be held during the join: the render thread takes it several times in
    // each pass and could then never reach its loop test.
    if (_renderThreadRunning[s].exchange(false) && _threadId[s].joinable()) _threadId[s].join();
  }
}

unsigned RendererDevice::GetObjectCount() { return 1; }

// The index is ignored because there is only one kind of object to describe.
MPF::IObjectInfo* RendererDevice::GetObjectInfoByIndex(unsigned int) {
  MPF::_OBJECT_TYPE type = {MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_OUTPUT_TARGET, kMediaObjectClassId};
  return MPF_SDK::ObjectInfoUtils::New(type, kObjectDescription);
}

int RendererDevice::CanCreateObject(const _RK_UUID& classId) {
  RtmGuard guard(this);
  return SameUuid(classId, kMediaObjectClassId) ? 1 : 0;
}

// An unknown class id gives null, while a missing framework or a failed allocation throws.
RK_BASE::IRkUnknown* RendererDevice::CreateObject(const _RK_UUID& classId) {
  RtmGuard guard(this);
  if (!SameUuid(classId, kMediaObjectClassId)) return nullptr;
  RK_BASE::RkException* error = nullptr;
  RkAutoRef<MPF::IFramework> framework(GetFramework(nullptr, &error), 0);
  if (!framework) {
    // The error is copied into a local exception so that the original can be released before the
    // throw.
    RK_BASE::RkException failure(
        error != nullptr ? *error : RK_BASE::RkException(kModuleId, MPF::F_UNKNOWN_EXCEPTION, nullptr));
    if (error != nullptr) error->Release();
    throw failure;  // NOLINT(cert-err60-cpp): the media side's one exception type
  }
  RkAutoRef<MPF::IFactory> factory;
  factory.Query(framework.RawPtr());
  RkAutoRef<RendererMediaObject> object(
      new (std::nothrow) RendererMediaObject(factory.RawPtr(), GetMemoryAllocator()), 0);
  if (!object) {
    errno = ENOMEM;
    MPF_THROW_MSG(kModuleId, MPF::F_MEM_ALLOCATION, "Failed to allocate memory for media object.");
  }
  // The number is handed out and advanced under the core lock, so no two objects of this device
  // share it. The counter moves on before Initialize, so a number is not given out again if that
  // call throws.
  object->SetRendererInstance(this, _nextRendererInstance);
  ++_nextRendererInstance;
  RkAutoRef<MPF::IObjectInfo> info(GetObjectInfoByIndex(0), 0);
  object->Initialize(info.RawPtr());
  return object->GetIRkUnknown();
}

void RendererDevice::ZoomTo(int) {}

void RendererDevice::ZoomOut() {}

// A known id keeps its descriptor and settings. If the drawer cannot be allocated the renderer is
// still created with a null one, and the code that draws overlays tests for that.
void RendererDevice::CreateRenderer(int rendererId) {
  RtmGuard guard(this);
  if (_rendererDescriptors.count(rendererId) != 0) return;
  RendererDescriptor rd(rendererId);
  auto* drawer = new (std::nothrow) OGLMetaDataRenderer();
  if (drawer == nullptr) {
    errno = ENOMEM;
  } else {
    drawer->Initialize();
  }
  rd.SetMDRenderer(drawer);
  _rendererDescriptors.emplace(rendererId, rd);
}

// May run on any thread, but OpenGL objects can only be freed where the context is current. The
// frames and the drawer therefore go at once, while the descriptor is moved to _deadDescriptors
// for the render thread, which calls _ClearDeadDescriptors at the start of each pass.
void RendererDevice::DestroyRenderer(int rendererId) {
  RtmGuard guard(this);
  auto it = _rendererDescriptors.find(rendererId);
  if (it == _rendererDescriptors.end()) return;
  RendererDescriptor rd = it->second;
  const int screen = rd.GetScreenNumber();
  if (ValidScreen(screen)) {
    auto queue = _renderCommands[screen].find(rendererId);
    if (queue != _renderCommands[screen].end()) {
      for (RenderCommand& command : queue->second) command.GetBuffer()->Release();
      _renderCommands[screen].erase(queue);
    }
  }
  delete rd.GetMDRenderer();
  // The copy that goes on the dead list must not carry a pointer to the deleted drawer.
  rd.SetMDRenderer(nullptr);
  if (ValidScreen(screen)) {
    _zoomGroupManager[screen]->DestroyZoomGroup(rd.GetZoomGroupId());
    _deadDescriptors[screen].push_back(rd);
  }
  _rendererDescriptors.erase(it);
}

// Takes the frame for a later pass of the render loop and returns without drawing. A null buffer,
// an unknown renderer or one without a valid screen is ignored, and no reference is taken then.
void RendererDevice::RenderBuffer(int rendererId, MPF::IBuffer* buffer) {
  RtmGuard guard(this);
  if (buffer == nullptr) return;
  auto it = _rendererDescriptors.find(rendererId);
  if (it == _rendererDescriptors.end()) return;
  const int screen = it->second.GetScreenNumber();
  if (!ValidScreen(screen)) return;
  std::list<RenderCommand>& queue = _renderCommands[screen][rendererId];
  // The oldest frames go first, so a slow screen skips frames instead of falling behind. Trimming
  // happens before the new frame is added: with a bound of 2, a queue of 3 is cut to 2 and ends at
  // 3 again. The loop handles a bound that was lowered since the last call.
  while (!queue.empty() && queue.size() > static_cast<size_t>(_renderCommandMaxSize)) {
    queue.front().GetBuffer()->Release();
    queue.pop_front();
  }
  // This reference belongs to the queue entry. It is given back when the frame is dropped, taken
  // by the render loop, or cleared with its renderer or the device.
  buffer->AddRef();
  queue.emplace_back(buffer, rendererId);
}

void RendererDevice::CommitParams(int rendererId, std::map<std::string, std::string>& params) {
  RtmGuard guard(this);
  auto it = _rendererDescriptors.find(rendererId);
  if (it == _rendererDescriptors.end()) return;
  // Changes are made to a copy and stored at the end, so an exception from _SetWindowHandle leaves
  // the stored descriptor as it was.
  RendererDescriptor rd = it->second;
  auto asInt = [](const std::string& text) { return static_cast<int>(stl_str_to_int(text, 10)); };
  // The map is visited in key order, not in the order the caller set the values. A window handle
  // therefore goes to the screen the copy names at that moment, set by an earlier commit or by a
  // key that sorts before it.
  for (const auto& entry : params) {
    const std::string& name = entry.first;
    const std::string& value = entry.second;
    if (name == MPF_PLUGINS::kParamShowAnalytics) {
      rd.SetRenderAnalytics(asInt(value) != 0);
    } else if (name == MPF_PLUGINS::kParamShowMotionBlocks) {
      rd.SetRenderMotionBlocks(asInt(value) != 0);
    } else if (name == MPF_PLUGINS::kParamMotionBlockColor) {
      rd.SetMotionBlockColor(static_cast<uint32_t>(stl_str_to_uint(value, 10)));
    } else if (name == MPF_PLUGINS::WINDOW_HANDLE) {
      if (ValidScreen(rd.GetScreenNumber())) _SetWindowHandle(value, rd.GetScreenNumber());
    } else if (name == "screen_number") {
      const int screen = asInt(value);
      rd.SetScreenNumber(screen);
      // Zoom group ids below 1 mean none yet, so a group is created once, when the renderer first
      // names a valid screen.
      if (rd.GetZoomGroupId() < 1 && ValidScreen(screen))
        rd.SetZoomGroupId(_zoomGroupManager[screen]->CreateZoomGroup());
    } else if (name == "left" || name == "top" || name == "width" || name == "height") {
      const int v = asInt(value);
      if (name == "left") rd.SetX(v);
      if (name == "top") rd.SetY(v);
      if (name == "width") rd.SetW(v);
      if (name == "height") rd.SetH(v);
      // Position and size are compiled into the display list. Marking it invalid makes
      // _UploadFrame rebuild it with the next frame, on the thread that owns the context; until
      // then the old placement stays on screen.
      rd.InvalidateDisplayList();
    } else if (name == "tex_l" || name == "tex_t" || name == "tex_r" || name == "tex_b") {
      const double v = stl_str_to_double(value);
      if (name == "tex_l") rd.SetTL(v);
      if (name == "tex_t") rd.SetTT(v);
      if (name == "tex_r") rd.SetTR(v);
      if (name == "tex_b") rd.SetTB(v);
      rd.InvalidateDisplayList();
    } else if (name == "aspect_ratio") {
      rd.SetAspectRatio(stl_str_to_double(value));
      rd.InvalidateDisplayList();
    } else if (name == "maintain_aspect_ratio") {
      rd.SetMaintainAspectRatio(stl_str_to_double(value) != 0.0);
      rd.InvalidateDisplayList();
    } else if (name == "visible") {
      rd.SetVisible(asInt(value) != 0);
    } else if (name == "render_command_max_size") {
      const int bound = asInt(value);
      // The bound belongs to the device, so a value sent for one renderer applies to the queues of
      // all. Anything below 1 becomes 1.
      _renderCommandMaxSize = bound < 1 ? 1 : bound;
    }
  }
  // Done after the loop so that the group gets the final rectangle, whatever order the four values
  // came in.
  const int screen = rd.GetScreenNumber();
  if (ValidScreen(screen) && rd.GetZoomGroupId() > 0) {
    ZoomGroupManager* manager = _zoomGroupManager[screen];
    manager->SetZoomGroupLeft(rd.GetZoomGroupId(), rd.GetX());
    manager->SetZoomGroupTop(rd.GetZoomGroupId(), rd.GetY());
    manager->SetZoomGroupHeight(rd.GetZoomGroupId(), rd.GetH());
    manager->SetZoomGroupWidth(rd.GetZoomGroupId(), rd.GetW());
  }
  it->second = rd;
}

void RendererDevice::SetRefreshRateQuery(RefreshRateQuery query) {
  // Null restores the built-in query, so the stored pointer can always be called.
  refreshQuery = query != nullptr ? query : QueryNvControl;
}

// The update period is two refreshes long: 6000 gives 60 Hz and, at ten million ticks a second,
// 20000000 / 60 = 333333 ticks, about 33 ms. Values below 100, including the 0 of a failed query,
// become the default rate, which also rules out a division by zero.
void RendererDevice::RefreshFromHundredths(int hundredths, int& hz, MEDIA_TIME& updateRate) {
  hz = hundredths / 100;
  if (hz <= 0) hz = kDefaultRefreshHz;
  updateRate = 2ULL * TICKS_PER_SECOND / static_cast<MEDIA_TIME>(hz);
}

// Puts the wanted screen in place of any that the name carries: ":1.0" with screen 1 becomes
// ":1.1". The dot is looked for from the last colon onwards, so the dots of a host name stay.
std::string RendererDevice::ScreenDisplayName(const char* display, int screen) {
  std::string name = display != nullptr && *display != '\0' ? display : ":0";
  // A screen named after the display number is replaced by the one asked for.
  const std::size_t colon = name.rfind(':');
  const std::size_t dot = name.find('.', colon == std::string::npos ? 0 : colon);
  if (dot != std::string::npos) name.erase(dot);
  return name + "." + std::to_string(screen);
}

// Runs under the core lock taken by CommitParams. It checks the parent window, then builds a new
// connection, visual, colormap and child window, and only when all of them exist replaces those of
// the screen. The OpenGL context is left to the render thread, which is started here for the
// screen's first window.
void RendererDevice::_SetWindowHandle(const std::string& text, int screen) {
  const Window id = std::strtoul(text.c_str(), nullptr, 10);
  XInfo& x = _xInfo[screen];
  WindowInfo& wi = _windowInfo[screen];
  bool hadWindow = false;
  // A child window that went with its parent cannot be kept: any handle sets the screen up again.
  if (_knownHandles[screen] != 0 && x.display != nullptr && !_windowLost[screen]) {
    XWindowAttributes attributes;
    // Asked over the connection already open, so a bad handle throws before anything of the
    // working screen has changed.
    if (!QueryAttributes(x.display, id, &attributes))
      MPF_THROW_MSG(kModuleId, MPF::F_UNKNOWN_EXCEPTION,
                    "Failed to query window attributes of invalid window handle.");
    // With the size unchanged the child window still fits, so the connection, the window and the
    // context all stay in use.
    if (attributes.width == wi.windowWidth && attributes.height == wi.windowHeight) return;
    hadWindow = true;
  }
  _knownHandles[screen] = id;
  x.parentWindow = id;

  // The handle is a window of the display the process shows its windows on.
  const std::string name =
      ScreenDisplayName(std::getenv("DISPLAY"), screen);  // NOLINT(concurrency-mt-unsafe)
  Display* display = XOpenDisplay(name.c_str());
  if (display == nullptr)
    MPF_THROW_MSG(kModuleId, MPF::F_UNKNOWN_EXCEPTION, "Unable to open connection to X server.");
  AdoptDisplay(display);

  // These stay null or 0 until created, which tells the catch block what there is to undo. Nothing
  // reaches _xInfo before the try block is over.
  XVisualInfo* visual = nullptr;
  Colormap colormap = 0;
  Window child = 0;
  try {
    XWindowAttributes parent;
    if (!QueryAttributes(display, id, &parent))
      MPF_THROW_MSG(kModuleId, MPF::F_UNKNOWN_EXCEPTION,
                    "Failed to query window attributes of invalid window handle.");
    wi.windowWidth = parent.width;
    wi.windowHeight = parent.height;
    // The first two entries are flags without a value; the rest are pairs, with the sizes as
    // minimum bit counts, and None ends the list.
    int attributes[] = {GLX_RGBA,
                        GLX_DOUBLEBUFFER,
                        GLX_RED_SIZE,
                        8,
                        GLX_BLUE_SIZE,
                        8,
                        GLX_GREEN_SIZE,
                        8,
                        GLX_ALPHA_SIZE,
                        8,
                        GLX_DEPTH_SIZE,
                        8,
                        GLX_STENCIL_SIZE,
                        0,
                        None};
    visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (visual == nullptr)
      MPF_THROW_MSG(kModuleId, MPF::F_UNKNOWN_EXCEPTION, "Failed to find X visual appropriate for OpenGL.");
    // A window whose visual differs from its parent's cannot inherit the parent's colormap, so it
    // needs one made for the chosen visual.
    colormap = XCreateColormap(display, RootWindow(display, visual->screen), visual->visual, AllocNone);
    XSetWindowAttributes set;
    std::memset(&set, 0, sizeof(set));
    // Set explicitly for the same reason: the default border is copied from the parent and fails
    // with BadMatch when the depths differ.
    set.border_pixel = 0;
    set.bit_gravity = StaticGravity;
    // The child selects no events, so mouse and keyboard events pass on to the parent window.
    set.event_mask = 0;
    set.colormap = colormap;
    child = XCreateWindow(display, id, 0, 0, static_cast<unsigned>(parent.width),
                          static_cast<unsigned>(parent.height), 0, visual->depth, InputOutput, visual->visual,
                          CWBorderPixel | CWBitGravity | CWEventMask | CWColormap, &set);
    // XCreateWindow returns an id before the server has answered. Only the round trip in
    // TakeXError shows whether the window, and the colormap requested before it, were really
    // created.
    if (child == 0 || TakeXError(display) != 0)
      MPF_THROW_MSG(kModuleId, MPF::F_UNKNOWN_EXCEPTION, "Failed to create child window.");
    XMapWindow(display, child);
    // Keeps the video below other child windows of the same parent.
    XLowerWindow(display, child);
    XSync(display, False);
  } catch (...) {
    // The connection is closed last because the calls before it still use it.
    if (child != 0) XDestroyWindow(display, child);
    if (colormap != 0) XFreeColormap(display, colormap);
    if (visual != nullptr) XFree(visual);
    CloseOwnDisplay(display);
    throw;
  }

  // The old connection, child window and context go once the new context works (see _DelayedInit).
  if (x.display != nullptr && _retired[screen].display != nullptr) {
    // Still waiting for its context: the render thread never made anything of it current.
    _ReleaseScreen(screen);
  } else if (x.display != nullptr) {
    // The context moves to the retired record and is cleared here, so that only one of the two
    // release functions will destroy it.
    _retired[screen] = {x.display, x.window, x.colormap, x.visual, _glInfo[screen].glContext};
    _glInfo[screen].glContext = nullptr;
    // Nothing is drawn or swapped until the new context is current: the old context would draw for
    // the new window.
    _inited[screen] = false;
  }
  _windowLost[screen] = false;
  x.display = display;
  x.visual = visual;
  x.colormap = colormap;
  x.window = child;

  // The zoom code works with the parent's size as its wall, so both values must follow each change
  // of window.
  _zoomGroupManager[screen]->SetWallWidth(wi.windowWidth);
  _zoomGroupManager[screen]->SetWallHeight(wi.windowHeight);
  _cameraTranslator[screen].SetZoomGroupManager(_zoomGroupManager[screen]);
  // The render loop tests this under the core lock and calls _DelayedInit itself, so that the
  // context becomes current on the thread that draws.
  _needDelayedInit[screen] = true;

  int displayMask = 0;
  // The display name already carried the screen number, so the connection's default screen is the
  // one wanted.
  const int hundredths = refreshQuery.load()(display, DefaultScreen(display), &displayMask);
  RefreshFromHundredths(hundredths, x.refreshRateHz, x.updateRate);
  if (hundredths / 100 == 0) {
    std::printf(
        "[RendererOpenGLDevice:%p:sn:%d]: Not able to retrieve the refresh rate, defaulting to %dHz\n",
        static_cast<void*>(this), screen, kDefaultRefreshHz);
  }
  std::printf("[RendererOpenGLDevice:%p:sn:%d]: Refresh Rate: %d, UpdateRate: %llu, DisplayMask: 0x%x\n",
              static_cast<void*>(this), screen, x.refreshRateHz, x.updateRate,
              static_cast<unsigned>(displayMask));
  std::fflush(stdout);

  // A replaced window or a running loop needs no new thread; the present one finds
  // _needDelayedInit set in its next pass.
  if (hadWindow || _renderThreadRunning[screen]) return;
  _renderThreadRunning[screen] = true;
  // Assigning to a std::thread that is still joinable ends the process, so a finished thread is
  // joined first.
  if (_threadId[screen].joinable()) _threadId[screen].join();
  // The new thread begins by taking the core lock, which the caller still holds. StartUp therefore
  // sets _isRunning before the loop tests it for the first time.
  _threadId[screen] = std::thread(screen == 0 ? _StartRenderLoop0 : _StartRenderLoop1, this);
  StartUp();
}

// May only be called from inside a catch block, because it rethrows the exception in flight to
// find its type. The two chained types are followed through GetNext, so underlying causes are
// printed too.
void RendererDevice::_ReportThreadException(int screen) {
  try {
    throw;
  } catch (const CRkException& e) {
    std::printf("%s(%d): CZtException:\n", __FILE__, __LINE__);
    for (const CRkException* c = &e; c != nullptr; c = c->GetNext())
      std::printf("-----> %s(%d): %s", c->GetThrowSrcFile() ? c->GetThrowSrcFile() : "", c->GetThrowLine(),
                  c->what());
  } catch (const RK_BASE::RkException& e) {
    std::printf("%s(%d): RkException:\n", __FILE__, __LINE__);
    for (const RK_BASE::RkException* c = &e; c != nullptr; c = c->GetNext())
      std::printf("-----> %s(%d): %s", c->GetSrcFile() ? c->GetSrcFile() : "", c->GetLineNum(),
                  c->GetMsg() ? c->GetMsg() : "");
  } catch (const std::exception& e) {
    std::printf("%s(%d): std::exception: %s\n", __FILE__, __LINE__, e.what());
  } catch (...) {
    std::printf("%s(%d): Unknown Exception\n", __FILE__, __LINE__);
  }
  (void)screen;
  std::fflush(stdout);
}

// An exception that left a thread's function would end the whole process. Here it is reported and
// only this screen's drawing stops.
void RendererDevice::_StartRenderLoop0(RendererDevice* device) {
  try {
    device->_RenderLoop(0);
  } catch (...) {
    _ReportThreadException(0);
  }
}

// The same for the second screen; the thread function takes just the device, so the screen number
// is fixed by which of the two is started.
void RendererDevice::_StartRenderLoop1(RendererDevice* device) {
  try {
    device->_RenderLoop(1);
  } catch (...) {
    _ReportThreadException(1);
  }
}

// Both sources must count in the same ticks. Dividing nanoseconds by 100 gives 100 ns ticks, so
// half a second is 5000000. The monotonic clock does not jump when the system time is set, which
// would upset the pacing.
MEDIA_TIME RendererDevice::_Now(MPF::IReferenceClock* clock) {
  if (clock != nullptr) return clock->GetTime();
  timespec now = {0, 0};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<MEDIA_TIME>(now.tv_sec) * TICKS_PER_SECOND +
         static_cast<MEDIA_TIME>(now.tv_nsec) / 100ULL;
}

// One pass frees destroyed renderers, sets up a pending context, clears, uploads, draws, waits and
// swaps. Each step takes the core lock separately so that calls from other threads get in between.
// What one step found may have changed by the next, which is why _inited is tested again each
// time.
void RendererDevice::_RenderLoop(int screen) {
  {
    RtmGuard guard(this);
    _renderThreadRunning[screen] = true;
  }
  RkAutoRef<MPF::IReferenceClock> clock;
  // A clock that cannot be had does not stop rendering: _Now uses the system's monotonic clock
  // when it is given none.
  try {
    RK_BASE::RkException* error = nullptr;
    RkAutoRef<MPF::IFramework> framework(GetFramework(nullptr, &error), 0);
    if (error != nullptr) error->Release();
    if (framework) {
      RkAutoRef<MPF::IFactory> factory;
      factory.Query(framework.RawPtr());
      char text[40];
      RkUuidToString(&MPF::kClsIdDefaultSystemClock, text, sizeof(text));
      std::printf("Creating refClock %s...\n", text);
      std::fflush(stdout);
      RkAutoRef<RK_BASE::IRkUnknown> object(factory->CreateObject(MPF::kClsIdDefaultSystemClock), 0);
      if (object) clock.Query(object.RawPtr());
    }
  } catch (const RK_BASE::RkException& e) {
    std::printf("RendererDevice::_RenderLoop()\n\tFile: %s, Line# %d\n\tMessage: %s\n",
                e.GetSrcFile() ? e.GetSrcFile() : "", e.GetLineNum(), e.GetMsg() ? e.GetMsg() : "");
    std::fflush(stdout);
    clock.RawPtrRelease();
  }

  // Zero means that no pass has been timed yet.
  MEDIA_TIME next = 0;
  // Either flag ends the loop. ShutDown clears both, so even if this thread raised its own flag
  // just afterwards, _isRunning would still stop it.
  while (_renderThreadRunning[screen] && _isRunning) {
    {
      RtmGuard guard(this);
      _ClearDeadDescriptors(screen);
    }
    {
      RtmGuard guard(this);
      if (_needDelayedInit[screen]) _DelayedInit(screen);
    }
    {
      RtmGuard guard(this);
      // The frame's first drawing call is where Mesa's software driver asks the server for the
      // window's size, and it takes no failure for an answer: a window gone by then (its parent
      // destroyed by the GUI) gives it sizes it never set, and its buffers overrun the heap. The
      // check and that call run under a grab; what follows in the frame asks no more of the window,
      // and a swap to a window gone meanwhile is only an X error.
      if (_inited[screen]) {
        const ServerGrab grab(_xInfo[screen].display);
        if (_WindowExists(_xInfo[screen].display, _xInfo[screen].window)) {
          // Nothing is depth tested: clearing the depth buffer would only cost a pass over it.
          glClear(GL_COLOR_BUFFER_BIT);
        } else {
          _LoseWindow(screen);
        }
      }
    }
    {
      RtmGuard guard(this);
      _lastRenderTicks[screen] = _Now(clock.RawPtr());
      // Takes at most one frame per renderer in a pass, so a backlog is shown frame by frame and
      // no renderer holds up the others.
      for (auto& entry : _renderCommands[screen]) {
        if (entry.second.empty()) continue;
        // Once popped, the queue's reference belongs to this block, which releases it below
        // whether or not the frame was uploaded.
        RenderCommand command = entry.second.front();
        entry.second.pop_front();
        MPF::IBuffer* buffer = command.GetBuffer();
        auto it = _rendererDescriptors.find(entry.first);
        // A frame whose renderer is gone, has moved to another screen or has no working context is
        // dropped, not kept for later.
        if (it != _rendererDescriptors.end() && _inited[screen] && it->second.GetScreenNumber() == screen) {
          // Caught for each frame, so that one bad frame is logged and the thread goes on. The
          // changed descriptor is stored only after a complete upload.
          try {
            RendererDescriptor rd = it->second;
            _UploadFrame(rd, buffer, screen);
            it->second = rd;
          } catch (const RK_BASE::RkException& e) {
            MPF_SDK::LogException(e);
          } catch (const std::exception& e) {
            MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "[ERROR] Frame upload failed: %s\n", e.what());
          }
        }
        buffer->Release();
      }
    }
    {
      RtmGuard guard(this);
      if (_inited[screen]) {
        for (auto& entry : _rendererDescriptors) {
          RendererDescriptor& rd = entry.second;
          // List id 0 means that no frame has been uploaded yet. A renderer without a new frame in
          // this pass is still drawn, from the textures of its last one.
          if (rd.GetDisplayListId() == 0 || rd.GetScreenNumber() != screen || !rd.GetVisible()) continue;
          // Saved and restored around each renderer, so that the camera transforms do not add up
          // from one to the next.
          glPushMatrix();
          _cameraTranslator[screen].Apply();
          glCallList(static_cast<GLuint>(rd.GetDisplayListId()));
          rd.SetRenderTicks(_Now(clock.RawPtr()));
          if (OGLMetaDataRenderer* drawer = rd.GetMDRenderer()) {
            // The quad's program ignores the units' enables; the fixed-function overlays would be
            // tinted by whatever plane texture each enabled unit still holds.
            for (GLenum unit : {GL_TEXTURE2_ARB, GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) {
              // The units are visited from 2 down to 0, which leaves unit 0 active for the
              // overlays.
              _glInfo[screen].glActiveTextureARB(unit);
              glDisable(GL_TEXTURE_RECTANGLE_ARB);
            }
            if (rd.GetRenderAnalytics()) drawer->RenderDrawingData(rd.GetFrameWidth(), rd.GetFrameHeight());
            if (rd.GetRenderMotionBlocks()) drawer->RenderMotionData();
          }
          glPopMatrix();
        }
      }
    }
    // The wait happens without the core lock, so other threads can queue frames meanwhile. The
    // first pass swaps at once and sets next. If the following pass is done 200000 ticks into a
    // period of 333333, it sleeps for the other 133333, which is 13333 microseconds.
    const MEDIA_TIME now = _Now(clock.RawPtr());
    if (next == 0) {
      next = now;
    } else if (next > now) {
      usleep(static_cast<useconds_t>((next - now) * 1000000ULL / TICKS_PER_SECOND));
    }
    MEDIA_TIME updateRate = 0;
    {
      RtmGuard guard(this);
      // Tested again because the window may have been replaced or the device shut down during the
      // sleep.
      if (_inited[screen] && _renderThreadRunning[screen])
        glXSwapBuffers(_xInfo[screen].display, _xInfo[screen].window);
      updateRate = _xInfo[screen].updateRate;
    }
    // Counted from the planned time, not from now, so a late pass shortens the next waits and the
    // average rate holds. After a long stall several passes run without sleeping until the plan
    // has caught up.
    next += updateRate;
  }
  RtmGuard guard(this);
  // Lets go of the context on its own thread. A context still current in some thread is not really
  // destroyed until it is released there, and the destructor runs on another.
  if (_xInfo[screen].display != nullptr) glXMakeCurrent(_xInfo[screen].display, None, nullptr);
}

// Needs the core lock held and the screen's context current. Checks the claimed size, hands the
// overlay data to the drawer, renews textures and display list where needed, then copies the three
// planes. Frames without a size, or too short for it, are skipped and the previous picture stays.
void RendererDevice::_UploadFrame(RendererDescriptor& rd, MPF::IBuffer* buffer, int screen) {
  // Locals are destroyed in reverse order, so the buffer is unmapped by the guard declared further
  // down before this one unlocks it, on early returns and exceptions too.
  struct ReadLock {
    explicit ReadLock(MPF::IBuffer* b) : buffer(b) { buffer->LockForReading(); }
    ~ReadLock() { buffer->Unlock(); }
    MPF::IBuffer* buffer;
  } lock(buffer);
  RkAutoRef<MPF::IMetaData> metadata;
  void* out = nullptr;
  if (buffer->QueryInterface(MPF::IMetaData::Uuid(), &out) != 0 && out != nullptr)
    metadata.RawPtrAssign(static_cast<MPF::IMetaData*>(out), 0);
  if (!metadata || !metadata->HasValue(MPF_PLUGINS::kMetaDataFrameWidth) ||
      !metadata->HasValue(MPF_PLUGINS::kMetaDataFrameHeight))
    return;
  const int width = RK_CORE::RkVariant(metadata->GetVariant(MPF_PLUGINS::kMetaDataFrameWidth)).GetAsInt32();
  const int height = RK_CORE::RkVariant(metadata->GetVariant(MPF_PLUGINS::kMetaDataFrameHeight)).GetAsInt32();
  // The texture calls trust the sizes they are given, so a frame shorter than it claims would make
  // them read past the buffer's end.
  if (!FrameFits(buffer->GetDataLength(), width, height, _glInfo[screen].maxTextureSize)) return;

  // A frame shown at half its size is sent at that size: a software GL then samples each texel once
  // instead of filtering four, which is most of its work for a tile.
  const WindowInfo& wi = _windowInfo[screen];
  const bool half = ShownAtHalfSize(rd, width, height, wi.windowWidth, wi.windowHeight);
  // Texture storage depends on the frame's size and on whether luma is halved, so a change in
  // either asks for new textures before the upload below.
  if (width != rd.GetFrameWidth() || height != rd.GetFrameHeight() || half != rd.GetHalfTextures()) {
    rd.SetHalfTextures(half);
    rd.SetTextureState(true);
  }
  if (OGLMetaDataRenderer* drawer = rd.GetMDRenderer()) {
    // Called ahead of the metadata checks, so it also happens for a frame that brings no overlay
    // data.
    drawer->Reset();
    unsigned length = 0;
    if (metadata->HasValue(MPF_PLUGINS::kMetaDataDrawingData)) {
      const void* bytes = metadata->GetBuffer(MPF_PLUGINS::kMetaDataDrawingData, &length);
      // If the metadata gives no bytes, the length is taken as 0 and the copy is empty.
      std::vector<unsigned char> copy(static_cast<const unsigned char*>(bytes),
                                      static_cast<const unsigned char*>(bytes) + (bytes ? length : 0));
      drawer->SetDrawingData(copy.data(), static_cast<unsigned>(copy.size()));
    }
    if (metadata->HasValue(MPF_PLUGINS::kMetaDataMotionData)) {
      const void* bytes = metadata->GetBuffer(MPF_PLUGINS::kMetaDataMotionData, &length);
      std::vector<unsigned char> copy(static_cast<const unsigned char*>(bytes),
                                      static_cast<const unsigned char*>(bytes) + (bytes ? length : 0));
      // 0xRRGGBBAA as the drawer's colour word.
      const auto c = static_cast<uint32_t>(rd.GetMotionBlockColor());
      // The shifts peel off one byte each, and the casts drop the higher ones: 0xFF000080 gives
      // red 255, green 0, blue 0 and alpha 128.
      const VarnoAPI::_COLOR colour =
          VarnoAPI::_COLOR::FromRgba(static_cast<uint8_t>(c >> 24), static_cast<uint8_t>(c >> 16),
                                     static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
      drawer->SetMotionData(copy.data(), static_cast<unsigned>(copy.size()), colour);
    }
  }
  if (rd.TexturesNeedInit()) _InitTextures(rd, width, height);

  const unsigned char* p = buffer->Map();
  struct Unmapper {
    ~Unmapper() { buffer->Unmap(); }
    MPF::IBuffer* buffer;
  } unmap{buffer};
  // By now both guards exist, but textures and overlay data may already be renewed; only the
  // pixels are missing.
  if (p == nullptr) return;
  if (!rd.DisplayListValidity()) _CreateDisplayList(rd, width, height);
  const GLInfo& gl = _glInfo[screen];
  // The planes follow each other without padding. For 640 by 480, luma takes 307200 bytes and each
  // chroma plane 76800, so U starts at 307200 and V at 384000. FrameFits has checked the total
  // with the same rounding.
  const size_t cw = static_cast<size_t>(width / 2);
  const size_t ch = static_cast<size_t>(height / 2);
  const size_t luma = static_cast<size_t>(width) * static_cast<size_t>(height);
  const unsigned char* lumaPlane = p;
  GLsizei lumaWidth = width;
  GLsizei lumaHeight = height;
  if (rd.GetHalfTextures()) {
    // Kept per screen between frames to avoid an allocation each time. Only luma is halved: the
    // chroma planes already have half the size, so all three then match.
    std::vector<unsigned char>& halved = _halvedLuma[screen];
    halved.resize(cw * ch);
    HalvePlane(p, width, height, halved.data());
    lumaPlane = halved.data();
    lumaWidth = static_cast<GLsizei>(cw);
    lumaHeight = static_cast<GLsizei>(ch);
  }
  // Texel for texel at half size: the nearest texel is the one filtering would have returned.
  const GLint filter = rd.GetHalfTextures() ? GL_NEAREST : GL_LINEAR;
  const struct {
    GLenum unit;
    int texture;
    const unsigned char* data;
    GLsizei w;
    GLsizei h;
  } planes[3] = {
      {GL_TEXTURE0_ARB, rd.GetTextureIdY(), lumaPlane, lumaWidth, lumaHeight},
      {GL_TEXTURE1_ARB, rd.GetTextureIdU(), p + luma, static_cast<GLsizei>(cw), static_cast<GLsizei>(ch)},
      {GL_TEXTURE2_ARB, rd.GetTextureIdV(), p + luma + cw * ch, static_cast<GLsizei>(cw),
       static_cast<GLsizei>(ch)}};
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  // Rows of any width: the state list's alignment of 4 would mis-stride rows not a multiple of 4 long.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (const auto& plane : planes) {
    gl.glActiveTextureARB(plane.unit);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, static_cast<GLuint>(plane.texture));
    // Set with each upload because the filter is stored in the texture and the half-size state can
    // change between frames.
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, filter);
    // A frame one pixel wide or high has chroma planes of size 0, for which there is nothing to
    // send.
    if (plane.w > 0 && plane.h > 0)
      glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, plane.w, plane.h, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                      plane.data);
  }
  // Back to OpenGL's default, which other code using this context may expect.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// While the grab lasts the server handles no requests of other clients, so the block that holds it
// should stay short.
RendererDevice::ServerGrab::ServerGrab(Display* display) : m_display(display) { XGrabServer(m_display); }

RendererDevice::ServerGrab::~ServerGrab() {
  XUngrabServer(m_display);
  // The release would otherwise wait in Xlib's output buffer, with the whole display frozen until
  // something else sent it.
  XFlush(m_display);
}

bool RendererDevice::_WindowExists(Display* display, Window window) {
  // One round trip a frame: the call fails for a window that is gone, and under the caller's grab
  // nothing can take it away before the reply. Its error stays on the connection; whoever reads
  // the connection's errors next drops earlier ones first (QueryAttributes).
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0;
}

// Must run on the render thread, since glXMakeCurrent only affects the calling one. The lost mark
// makes _SetWindowHandle set the screen up again for the next handle, even if the size is the
// same.
void RendererDevice::_LoseWindow(int screen) {
  _inited[screen] = false;
  _windowLost[screen] = true;
  // Releasing the context asks nothing of its window; its resources go with the screen's.
  glXMakeCurrent(_xInfo[screen].display, None, nullptr);
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "[ERROR] Screen %d: the child window is gone, drawing stops\n",
                      screen);
}

// Resources go before the connection they belong to. The record is emptied at the end, so a second
// call finds no display and returns.
void RendererDevice::_ReleaseRetired(int screen) {
  RetiredScreen& r = _retired[screen];
  if (r.display == nullptr) return;
  if (r.glContext != nullptr) glXDestroyContext(r.display, r.glContext);
  if (r.window != 0) XDestroyWindow(r.display, r.window);
  if (r.colormap != 0) XFreeColormap(r.display, r.colormap);
  if (r.visual != nullptr) XFree(r.visual);
  CloseOwnDisplay(r.display);
  r = RetiredScreen();
}

// Also used for a screen whose window is already gone. Destroying it again only causes an X error,
// which OnXError absorbs because the connection stays in the own set until it is closed.
void RendererDevice::_ReleaseScreen(int screen) {
  XInfo& x = _xInfo[screen];
  if (x.display == nullptr) return;
  if (_glInfo[screen].glContext != nullptr) glXDestroyContext(x.display, _glInfo[screen].glContext);
  _glInfo[screen].glContext = nullptr;
  if (x.window != 0) XDestroyWindow(x.display, x.window);
  if (x.colormap != 0) XFreeColormap(x.display, x.colormap);
  if (x.visual != nullptr) XFree(x.visual);
  CloseOwnDisplay(x.display);
  x = XInfo();
  _inited[screen] = false;
  _windowLost[screen] = false;
}

// Looks through the screens in order and reports the first queue found for the renderer, even an
// empty one. An unknown id gives 0 as well.
size_t RendererDevice::QueuedFrames(int rendererId) {
  RtmGuard guard(this);
  for (auto& screen : _renderCommands) {
    auto it = screen.find(rendererId);
    if (it != screen.end()) return it->second.size();
  }
  return 0;
}

bool RendererDevice::HasDescriptor(int rendererId) {
  RtmGuard guard(this);
  return _rendererDescriptors.count(rendererId) != 0;
}

// Gives a copy, or a descriptor with id -1 for an unknown renderer. The copy shares the drawer
// pointer, which is valid only until the renderer is destroyed and must not be deleted by the
// caller.
RendererDescriptor RendererDevice::GetDescriptor(int rendererId) {
  RtmGuard guard(this);
  auto it = _rendererDescriptors.find(rendererId);
  return it == _rendererDescriptors.end() ? RendererDescriptor(-1) : it->second;
}

int RendererDevice::GetRenderCommandMaxSize() {
  RtmGuard guard(this);
  return _renderCommandMaxSize;
}

bool RendererDevice::IsScreenInited(int screen) {
  RtmGuard guard(this);
  // The number is tested first, so an invalid one never reaches the array.
  return ValidScreen(screen) && _inited[screen];
}

// The copy's display, window and other handles still belong to the device, which closes them when
// the screen is replaced or the device ends.
XInfo RendererDevice::GetXInfo(int screen) {
  RtmGuard guard(this);
  return ValidScreen(screen) ? _xInfo[screen] : XInfo();
}

// This is the number the next created media object will get, not the last one given out.
int RendererDevice::GetNextRendererInstance() {
  RtmGuard guard(this);
  return _nextRendererInstance;
}

}  // namespace VARNO_RENDERER_OPENGL_DEVICE
