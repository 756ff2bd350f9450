// RendererDevice.h: the OpenGL renderer's one device: the child windows, GL contexts and render threads of
// up to two X screens, and the frame queues and descriptors of every renderer instance of the process.
#ifndef GLRENDERER_RENDERERDEVICE_H
#define GLRENDERER_RENDERERDEVICE_H

#include "GlRendererIds.h"
#include "RendererDescriptor.h"
#include "ZoomGroup.h"

#include "MPF/SDK/BaseDevice.h"
#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/RkAutoRef.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <list>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace VARNO_RENDERER_OPENGL_DEVICE {

struct XInfo {
  Window parentWindow = 0;
  Window window = 0;
  Display* display = nullptr;
  XVisualInfo* visual = nullptr;
  Colormap colormap = 0;
  int refreshRateHz = 0;
  MEDIA_TIME updateRate = 0;
};

struct GLInfo {
  GLXContext glContext = nullptr;
  int shaderId = 0;
  GLint maxTextureSize = 0;
  PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
  PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
  PFNGLBINDPROGRAMARBPROC glBindProgramARB = nullptr;
  PFNGLGENPROGRAMSARBPROC glGenProgramsARB = nullptr;
  PFNGLPROGRAMSTRINGARBPROC glProgramStringARB = nullptr;
  PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
  PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
  PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
  PFNGLMAPBUFFERARBPROC glMapBufferARB = nullptr;
  PFNGLUNMAPBUFFERARBPROC glUnmapBufferARB = nullptr;
};

struct WindowInfo {
  int windowWidth = 0;
  int windowHeight = 0;
  float aspectRatio = 0.0F;
};

/// What a screen used before it took a parent window of another size: destroyed by its render thread
/// once the new context is current, or at shut-down.
struct RetiredScreen {
  Display* display = nullptr;
  Window window = 0;
  Colormap colormap = 0;
  XVisualInfo* visual = nullptr;
  GLXContext glContext = nullptr;
};

class RendererDevice : public MPF_SDK::BaseDevice, public MPF_PLUGINS::ISingleSurfaceRendererDevice {
 public:
  static constexpr int kScreens = 2;
  static constexpr MEDIA_TIME TICKS_PER_SECOND = 10000000ULL;
  /// Hundredths of a hertz of a screen's display, 0 when unknown; the default asks NV-CONTROL.
  using RefreshRateQuery = int (*)(Display* display, int screen, int* displayMask);

  RendererDevice(MPF::IPlugin* plugin, unsigned int instanceId, std::string moduleId,
                 RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~RendererDevice() override;

  static _RK_UUID ClassId();
  /// The creatable class id of the renderer media object.
  static const _RK_UUID& MediaObjectClassId();

  int AddRef() override;
  int Release() override;
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;
  void StartUp() override;
  void ShutDown() override;
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override;
  unsigned GetObjectCount() override;
  MPF::IObjectInfo* GetObjectInfoByIndex(unsigned int index) override;
  int CanCreateObject(const _RK_UUID& classId) override;
  void ZoomTo(int rendererId) override;
  void ZoomOut() override;

  // Called by the renderer media objects; each runs under the core lock.
  void CreateRenderer(int rendererId);
  void CommitParams(int rendererId, std::map<std::string, std::string>& params);
  void RenderBuffer(int rendererId, MPF::IBuffer* buffer);
  void DestroyRenderer(int rendererId);

  /// Process-wide: which hundredths of a hertz a screen reports (tests answer for NV-CONTROL).
  static void SetRefreshRateQuery(RefreshRateQuery query);
  /// Whole hertz and the media time between two frames (two refresh periods) for a reported rate; a
  /// rate of 0 gives the 60 Hz fallback.
  static void RefreshFromHundredths(int hundredths, int& hz, MEDIA_TIME& updateRate);
  /// The X display name of `screen` on the display `display` names (the DISPLAY form, with or
  /// without a screen of its own): the windows drawn into are that display's. ":0" when `display`
  /// is null or empty.
  static std::string ScreenDisplayName(const char* display, int screen);

  // Views for tests.
  size_t QueuedFrames(int rendererId);
  bool HasDescriptor(int rendererId);
  RendererDescriptor GetDescriptor(int rendererId);
  int GetRenderCommandMaxSize();
  bool IsScreenInited(int screen);
  XInfo GetXInfo(int screen);
  int GetNextRendererInstance();

 private:
  class RtmGuard;
  friend class RtmGuard;

  /// The server serves the connection alone while the object lives: no other client (the owner of the
  /// parent window) can destroy a child window between a check that it exists and the GL calls that
  /// use it.
  class ServerGrab {
   public:
    explicit ServerGrab(Display* display);
    ~ServerGrab();
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

   private:
    Display* m_display;
  };
  /// Whether the window exists, after one round trip.
  static bool _WindowExists(Display* display, Window window);

  void _SetWindowHandle(const std::string& text, int screen);
  void _RenderLoop(int screen);
  static void _StartRenderLoop0(RendererDevice* device);
  static void _StartRenderLoop1(RendererDevice* device);
  static void _ReportThreadException(int screen);
  void _DelayedInit(int screen);
  int _LoadShader(GLuint type, const char* fileName, int screen);
  void _InitTextures(RendererDescriptor& rd, int frameWidth, int frameHeight);
  void _CreateDisplayList(RendererDescriptor& rd, int frameWidth, int frameHeight);
  void _GetTranslatedAspectCorrectedXYWH(RendererDescriptor& rd, int frameWidth, int frameHeight,
                                         int& translatedX, int& translatedY, int& quadWidth, int& quadHeight);
  void _ClearDeadDescriptors(int screen);
  void _UploadFrame(RendererDescriptor& rd, MPF::IBuffer* buffer, int screen);
  /// The screen's child window was destroyed under it: drawing stops until a window handle comes.
  void _LoseWindow(int screen);
  void _ReleaseRetired(int screen);
  void _ReleaseScreen(int screen);
  MEDIA_TIME _Now(MPF::IReferenceClock* clock);

  XInfo _xInfo[kScreens];
  GLInfo _glInfo[kScreens];
  WindowInfo _windowInfo[kScreens];
  std::map<int, std::list<RenderCommand>> _renderCommands[kScreens];
  std::map<int, RendererDescriptor> _rendererDescriptors;
  std::list<RendererDescriptor> _deadDescriptors[kScreens];
  int _nextRendererInstance = 0;
  bool _needDelayedInit[kScreens] = {false, false};
  bool _inited[kScreens] = {false, false};
  bool _windowLost[kScreens] = {false, false};
  unsigned long _knownHandles[kScreens] = {0, 0};
  std::atomic<bool> _renderThreadRunning[kScreens];
  std::thread _threadId[kScreens];
  int _renderCommandMaxSize = 1;
  ZoomGroupManager* _zoomGroupManager[kScreens];
  CameraTranslator _cameraTranslator[kScreens];
  std::atomic<bool> _isRunning{false};
  MEDIA_TIME _lastRenderTicks[kScreens] = {0, 0};
  RetiredScreen _retired[kScreens];
  std::vector<unsigned char> _halvedLuma[kScreens];  // the render thread's scratch for a halved plane
};

/// The lock-up detection of the core lock, for its own tests: retries of 1 ms before the diagnostics run,
/// and what the thread does after them (sleeps for ever unless replaced).
struct LockupSettings {
  unsigned long retries = 180000;
  unsigned int sleepMicroseconds = 1000;
  void (*park)() = nullptr;
};
void SetLockupSettings(const LockupSettings& settings);
/// Whether the core lock tries instead of blocking (the "debug_render" marker was found).
bool LockupDetectionOn();

}  // namespace VARNO_RENDERER_OPENGL_DEVICE

#endif
