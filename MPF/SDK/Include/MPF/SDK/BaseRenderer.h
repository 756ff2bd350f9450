// BaseRenderer.h: the base of renderer plug-ins: display parameters, the last presented buffer and the
// watchdog that reports when buffers stop arriving.
#ifndef MPF_SDK_BASERENDERER_H
#define MPF_SDK_BASERENDERER_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/MediaEvents.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <stdint.h>

#include <atomic>
#include <string>

namespace MPF {

enum _FRAME_FORMAT : int32_t { FRAME_YV12 = 0, FRAME_RGBA = 1 };
typedef _FRAME_FORMAT FRAME_FORMAT;

}  // namespace MPF

namespace MPF_PLUGINS {

/// What an application asks of a renderer: where to draw, redrawing and grabbing the
/// last picture.
class MEDIAFLOWSDK_EXPORT IRenderer : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("F7416BC7-8384-4A0E-845B-0CE8E14F7E25");
    return kId;
  }

  virtual void SetWindowHandle(void* handle) = 0;
  virtual void SetDisplayRect(uint32_t top, uint32_t left, uint32_t width, uint32_t height) = 0;
  virtual void Repaint() = 0;
  virtual uint32_t GetFrameSize(MPF::_FRAME_FORMAT format) = 0;
  virtual int IsFrameFormatSupported(MPF::_FRAME_FORMAT format) = 0;
  virtual int GetFrame(void* dst, MPF::_FRAME_FORMAT format, uint32_t& size, uint32_t& width,
                       uint32_t& height) = 0;
};

}  // namespace MPF_PLUGINS

namespace MPF_SDK {

inline constexpr _RK_UUID kClsIdBaseRenderer = MakeUuid("FBBE3161-C76A-4A3A-AE78-D69007A7E898");
inline constexpr _RK_UUID _kClsIdRendererTimerSink = MakeUuid("7BFAB573-1990-42A5-B3FF-A8727458D3A1");

/// Raised once per silence of the watchdog.
constexpr uint32_t STOPPED_RECEIVING_BUFFERS_EVENT = 0x001F0000;

// Renderer parameter keys.
constexpr char ASPECT_RATIO[] = "aspect_ratio";
constexpr char MAINTAIN_ASPECT_RATIO[] = "maintain_aspect_ratio";
constexpr char LEFT[] = "left";
constexpr char TOP[] = "top";
constexpr char WIDTH[] = "width";
constexpr char HEIGHT[] = "height";
constexpr char BACKGROUND_COLOR[] = "background_color";
constexpr char kRendererNoBufferTimeout[] = "renderer_no_buffer_timeout";

// Bits of the parameter-change mask.
constexpr uint32_t kParamMaskAspect = 0x02;
constexpr uint32_t kParamMaskRect = 0x04;
constexpr uint32_t kParamMaskTextureCoordinates = 0x08;
constexpr uint32_t kParamMaskTextureFilters = 0x10;
constexpr uint32_t kParamMaskBackground = 0x20;

/// The media object of a renderer. It keeps the last buffer presented (for Repaint and
/// GetFrame) and, with a no-buffer timeout and a sync source, raises
/// STOPPED_RECEIVING_BUFFERS_EVENT once when no buffer was accepted for that many whole
/// seconds. The watchdog ticks on the clock's timer thread and takes only its sink's
/// lock; the last buffer time and the raised flag are atomics. A concrete renderer
/// implements ProcessBuffer (with a worker) or PeekBuffer (without one),
/// SetWindowHandle and IsFrameFormatSupported; it is called with the object lock held
/// from the pump and from Repaint, and must accept empty references from Repaint.
class MEDIAFLOWSDK_EXPORT BaseRenderer : public BaseMediaObject, public MPF_PLUGINS::IRenderer {
 public:
  /// Receives the watchdog's ticks; the renderer clears its back pointer under the
  /// sink's lock before it goes, so a late tick reaches nobody.
  class MEDIAFLOWSDK_EXPORT _RendererTimerSink : public BaseObject, public MPF::ITimerSink {
   public:
    explicit _RendererTimerSink(BaseRenderer* renderer);
    int AddRef() override;
    int Release() override;
    /// A null `out` raises -2 "Null pointer passed to QueryInterface" ("/MPF/SDK").
    int QueryInterface(const _RK_UUID& iid, void** out) override;
    _RK_UUID GetClassId() override;
    void Notify(void* context) override;

    /// Under the sink's lock: the renderer to call and the clock it reads.
    void Attach(BaseRenderer* renderer, MPF::IReferenceClock* clock);

   private:
    ACE_Recursive_Thread_Mutex m_lock;
    BaseRenderer* m_renderer;
    RkAutoRef<MPF::IReferenceClock> m_clock;
    friend class BaseRenderer;
  };

  /// -20 "Failed to allocate the BaseRenderer's timer sink object." when the sink cannot
  /// be allocated.
  BaseRenderer(const std::string& name, std::string moduleId, MPF::IFactory* factory,
               RkAutoRef<MPF::IMemoryAllocator> allocator, int threaded);
  ~BaseRenderer() override;

  int AddRef() override;
  int Release() override;
  /// Answers MPF_PLUGINS::IRenderer; a null `out` raises -2 ("/MPF/SDK").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;
  /// Clears the parameter-change mask, then opens the batch.
  void BeginParams() override;
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  void Run(float rate) override;
  void Pause() override;
  void Stop() override;
  /// Without a worker, records the buffer as the last one presented; returns 1.
  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;
  /// One buffer of each input link under the object lock; a refused buffer goes back at
  /// the head and the pump is signalled again at once.
  void PopBuffer() override;
  void ProcessRun() override;
  void ProcessStop() override;
  void ProcessPause() override;
  void ProcessRepaint() override;

  void SetDisplayRect(uint32_t top, uint32_t left, uint32_t width, uint32_t height) override;
  /// Presents the last buffer again, only while paused.
  void Repaint() override;
  /// The last buffer's data length, whatever the format; 0 and a log line without one.
  uint32_t GetFrameSize(MPF::_FRAME_FORMAT format) override;
  /// Copies the last buffer byte for byte. A null `dst` or a `size` below the frame's
  /// raises -47; without a frame or for an unsupported format it logs and returns 0.
  int GetFrame(void* dst, MPF::_FRAME_FORMAT format, uint32_t& size, uint32_t& width,
               uint32_t& height) override;
  /// 1 when the buffer's frame dimensions differ from the stored ones (then stored), 0
  /// when unchanged and both nonzero; unchanged with a zero raises -46.
  virtual int GetMetaData(MPF::IBuffer* buffer);
  /// "frame_width" and "frame_height" of the buffer's metadata, or 0 x 0; -33 for a
  /// buffer without metadata.
  virtual void GetFrameDimensions(MPF::IBuffer* buffer, uint32_t& width, uint32_t& height);

  uint32_t GetParamMask() const { return m_paramMask; }
  double GetAspectRatio() const { return m_aspectRatio; }
  uint32_t GetMaintainAspectRatio() const { return m_maintainAspectRatio; }
  uint32_t GetTop() const { return m_top; }
  uint32_t GetLeft() const { return m_left; }
  uint32_t GetWidth() const { return m_width; }
  uint32_t GetHeight() const { return m_height; }
  uint32_t GetBackgroundColor() const { return m_backgroundColor; }
  uint32_t GetStoredFrameWidth() const { return m_frameWidth; }
  uint32_t GetStoredFrameHeight() const { return m_frameHeight; }

 protected:
  void SetParamMaskBits(uint32_t bits) { m_paramMask |= bits; }

 private:
  void _Run();
  void _Pause();
  void _Stop();
  void _Repaint();
  void _TimerNotify(void* context, MPF::IReferenceClock* clock);
  void RecordPresented(MPF::IInputLink* link, MPF::IBuffer* buffer);
  void DropTimer();

  uint32_t m_paramMask = 0;
  double m_aspectRatio = 0.0;
  uint32_t m_maintainAspectRatio = 1;
  uint32_t m_top = 0;
  uint32_t m_left = 0;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_frameWidth = 0;
  uint32_t m_frameHeight = 0;
  RkAutoRef<MPF::IBuffer> m_lastBuffer;
  RkAutoRef<MPF::IInputLink> m_lastLink;
  uint32_t m_backgroundColor = 0;
  RkAutoRef<MPF::ITimer> m_timer;
  RkAutoRef<_RendererTimerSink> m_timerSink;
  std::atomic<uint64_t> m_noBufferTimeout{0};
  std::atomic<uint64_t> m_lastBufferTime{0};
  std::atomic<int> m_eventRaised{0};
};

}  // namespace MPF_SDK

#endif
