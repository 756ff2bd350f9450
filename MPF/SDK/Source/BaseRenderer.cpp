// BaseRenderer.cpp: the renderer base: parameters, the last presented buffer, frame grabs and the watchdog.
#include "MPF/SDK/BaseRenderer.h"

#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/IQueueReader.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

#include <ace/Guard_T.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>

namespace MPF_SDK {

namespace {

using Guard = ACE_Guard<ACE_Recursive_Thread_Mutex>;

// Supplies renderers with parameter handling, the last presented buffer and a watchdog for missing
// input. When threaded, state changes take effect in the Process methods; otherwise Run, Pause and
// Stop act directly. PopBuffer and PeekBuffer both lead to RecordPresented, which keeps the buffer
// and its link for repaints and frame grabs and restarts the watchdog's count. _Run arms a timer
// whose ticks go through _RendererTimerSink to _TimerNotify, which raises
// STOPPED_RECEIVING_BUFFERS_EVENT once per gap. Pausing drops the timer, and stopping drops the
// buffer and link as well.
constexpr uint64_t kTicksPerSecond = 10000000ULL;

uint32_t VariantToUInt(const RK_BASE::_RK_VARIANT& v) {
  using namespace RK_BASE;
  // Narrows to 32 bits: an INT8 of -1 becomes 4294967295, a 64-bit integer keeps its low half, and
  // a DOUBLE of 1279.9 becomes 1279. Types not listed give 0.
  switch (v.type) {
    case RKVARTYPE_INT8:
      return static_cast<uint32_t>(v.value.i8);
    case RKVARTYPE_UINT8:
      return v.value.u8;
    case RKVARTYPE_INT16:
      return static_cast<uint32_t>(v.value.i16);
    case RKVARTYPE_UINT16:
      return v.value.u16;
    case RKVARTYPE_INT32:
      return static_cast<uint32_t>(v.value.i32);
    case RKVARTYPE_UINT32:
      return v.value.u32;
    case RKVARTYPE_INT64:
      return static_cast<uint32_t>(v.value.i64);
    case RKVARTYPE_UINT64:
      return static_cast<uint32_t>(v.value.u64);
    case RKVARTYPE_INT:
      return static_cast<uint32_t>(v.value.i);
    case RKVARTYPE_UINT:
      return v.value.u;
    case RKVARTYPE_BOOL:
      return v.value.b ? 1 : 0;
    case RKVARTYPE_CHAR:
      return static_cast<uint32_t>(v.value.c);
    case RKVARTYPE_FLOAT:
      return static_cast<uint32_t>(v.value.f);
    case RKVARTYPE_DOUBLE:
      return static_cast<uint32_t>(v.value.d);
    default:
      return 0;
  }
}

}  // namespace

// The timer sink.

BaseRenderer::_RendererTimerSink::_RendererTimerSink(BaseRenderer* renderer)
    : BaseObject("MPF_SDK::BaseRenderer::_RendererTimerSink"), m_renderer(renderer) {}

int BaseRenderer::_RendererTimerSink::AddRef() { return BaseObject::AddRef(); }

int BaseRenderer::_RendererTimerSink::Release() { return BaseObject::Release(); }

int BaseRenderer::_RendererTimerSink::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kSdkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  if (RK_CORE::RkUuid(iid) == MPF::ITimerSink::Uuid()) {
    AddRef();
    *out = static_cast<MPF::ITimerSink*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID BaseRenderer::_RendererTimerSink::GetClassId() { return _kClsIdRendererTimerSink; }

// Takes the same lock as Notify, so a swap waits for a running tick and renderer and clock change
// together. The clock gets a reference added; the renderer pointer is just assigned.
void BaseRenderer::_RendererTimerSink::Attach(BaseRenderer* renderer, MPF::IReferenceClock* clock) {
  Guard guard(m_lock);
  m_renderer = renderer;
  m_clock.RawPtrAssign(clock, 1);
}

void BaseRenderer::_RendererTimerSink::Notify(void* context) {
  Guard guard(m_lock);
  if (m_renderer) m_renderer->_TimerNotify(context, m_clock.RawPtr());
}

// The renderer.

BaseRenderer::BaseRenderer(const std::string& name, std::string moduleId, MPF::IFactory* factory,
                           RkAutoRef<MPF::IMemoryAllocator> allocator, int threaded)
    : BaseMediaObject(name, std::move(moduleId), factory, std::move(allocator), threaded, 0) {
  AddSupportedEvent(MPF::MakeEvent(STOPPED_RECEIVING_BUFFERS_EVENT));
  auto* sink = new (std::nothrow) _RendererTimerSink(this);
  if (!sink) {
    errno = ENOMEM;
    MPF_THROW_MSG(ModuleId().c_str(), MPF::F_MEM_ALLOCATION,
                  "Failed to allocate the BaseRenderer's timer sink object.");
  }
  m_timerSink.RawPtrAssign(sink, 0);
}

BaseRenderer::~BaseRenderer() {
  // Under the sink's lock: a tick under way finishes first, a later one finds no renderer.
  m_timerSink->Attach(nullptr, nullptr);
  if (m_timer) {
    try {
      m_timer->CancelTimer();
    } catch (const RK_BASE::RkException&) {
      // The timer's own destruction cancels it again.
    }
  }
  m_timerSink.RawPtrRelease();
  m_timer.RawPtrRelease();
  m_lastLink.RawPtrRelease();
  m_lastBuffer.RawPtrRelease();
}

int BaseRenderer::AddRef() { return BaseMediaObject::AddRef(); }

int BaseRenderer::Release() { return BaseMediaObject::Release(); }

int BaseRenderer::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kSdkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the object base answers these ids, as for every SDK object
  if (id == RK_BASE::IRkUnknown::Uuid()) return BaseObject::QueryInterface(iid, out);
  if (id == MPF_PLUGINS::IRenderer::Uuid()) {
    AddRef();
    *out = static_cast<MPF_PLUGINS::IRenderer*>(this);
    return 1;
  }
  return BaseMediaObject::QueryInterface(iid, out);
}

_RK_UUID BaseRenderer::GetClassId() { return kClsIdBaseRenderer; }

void BaseRenderer::BeginParams() {
  // The mask collects the groups touched in one batch, so each batch starts from zero.
  m_paramMask = 0;
  BaseMediaObject::BeginParams();
}

void BaseRenderer::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  if (name == ASPECT_RATIO) {
    m_aspectRatio = params->GetDouble(name);
    m_paramMask |= kParamMaskAspect;
  } else if (name == MAINTAIN_ASPECT_RATIO) {
    m_maintainAspectRatio = params->GetUInt(name);
    m_paramMask |= kParamMaskAspect;
  } else if (name == LEFT) {
    // Read as signed and kept as unsigned: -5 is stored as 4294967291, which turns back into -5
    // when cast to a 32-bit int.
    m_left = static_cast<uint32_t>(params->GetInt(name));
    m_paramMask |= kParamMaskRect;
  } else if (name == TOP) {
    m_top = static_cast<uint32_t>(params->GetInt(name));
    m_paramMask |= kParamMaskRect;
  } else if (name == WIDTH) {
    m_width = static_cast<uint32_t>(params->GetInt(name));
    m_paramMask |= kParamMaskRect;
  } else if (name == HEIGHT) {
    m_height = static_cast<uint32_t>(params->GetInt(name));
    m_paramMask |= kParamMaskRect;
  } else if (name == BACKGROUND_COLOR) {
    m_backgroundColor = params->GetUInt(name);
    m_paramMask |= kParamMaskBackground;
  } else if (name == kRendererNoBufferTimeout) {
    // Sets no mask bit. _TimerNotify reads the new limit on its next tick, while a timer already
    // armed keeps the interval _Run gave it.
    m_noBufferTimeout = params->GetUInt(name);
  } else {
    BaseMediaObject::ParamsChanged(params, name, strict);
  }
}

void BaseRenderer::Run(float rate) {
  BaseMediaObject::Run(rate);
  // A threaded object leaves this to ProcessRun; doing it here too would arm the watchdog twice.
  if (!IsThreaded()) _Run();
}

void BaseRenderer::Pause() {
  BaseMediaObject::Pause();
  if (!IsThreaded()) _Pause();
}

void BaseRenderer::Stop() {
  BaseMediaObject::Stop();
  if (!IsThreaded()) _Stop();
}

void BaseRenderer::ProcessRun() {
  BaseMediaObject::ProcessRun();
  _Run();
}

void BaseRenderer::ProcessPause() {
  BaseMediaObject::ProcessPause();
  _Pause();
}

void BaseRenderer::ProcessStop() {
  BaseMediaObject::ProcessStop();
  _Stop();
}

void BaseRenderer::ProcessRepaint() {
  BaseMediaObject::ProcessRepaint();
  _Repaint();
}

void BaseRenderer::_Run() {
  Guard guard(GetObjectLock());
  const uint64_t timeout = m_noBufferTimeout;
  RkAutoRef<MPF::IReferenceClock> clock(GetSyncSource(), 0);
  // A timeout of 0 or a missing clock arms nothing.
  if (timeout && clock) {
    if (m_timer) {
      m_timer->CancelTimer();
    } else {
      m_timer.RawPtrAssign(clock->CreateTimer(), 0);
    }
    if (m_timer) {
      // Attached before the timer is set: a tick that found no clock would be ignored by
      // _TimerNotify.
      m_timerSink->Attach(this, clock.RawPtr());
      // Seconds become ticks: a timeout of 5 gives 50,000,000.
      m_timer->SetTimer(timeout * kTicksPerSecond, 0, static_cast<MPF::ITimerSink*>(m_timerSink.RawPtr()),
                        nullptr);
    }
    // Counts the start as an arrival, so the first gap is measured from here and not from 0.
    m_lastBufferTime = clock->GetTime();
  }
  m_eventRaised = 0;
}

// _Pause and _Stop call this with the object lock held. Releasing the timer makes the next _Run
// create a fresh one from the clock of that moment.
void BaseRenderer::DropTimer() {
  if (!m_timer) return;
  m_timer->CancelTimer();
  m_timer.RawPtrRelease();
}

void BaseRenderer::_Pause() {
  Guard guard(GetObjectLock());
  DropTimer();
}

void BaseRenderer::_Stop() {
  Guard guard(GetObjectLock());
  DropTimer();
  m_lastBufferTime = 0;
  // Unlike a pause, which keeps the frame for _Repaint, a stop forgets it; GetFrameSize then
  // returns 0 until a new buffer is presented.
  m_lastBuffer.RawPtrRelease();
  m_lastLink.RawPtrRelease();
}

void BaseRenderer::_TimerNotify(void*, MPF::IReferenceClock* clock) {
  // Silent once the event is out, until RecordPresented or _Run clears the flag.
  if (m_eventRaised.load() || !clock) return;
  // Whole seconds, rounded down: with a limit of 5, 49,999,999 ticks give 4 and raise nothing,
  // 50,000,000 give 5 and raise the event.
  const uint64_t elapsed = (clock->GetTime() - m_lastBufferTime.load()) / kTicksPerSecond;
  if (elapsed >= m_noBufferTimeout.load()) {
    Notify(MPF::MakeEvent(STOPPED_RECEIVING_BUFFERS_EVENT), nullptr);
    m_eventRaised = 1;
  }
}

// Callers hold the object lock. The added references keep buffer and link alive after the caller
// lets go. With no clock the arrival time stays as it was.
void BaseRenderer::RecordPresented(MPF::IInputLink* link, MPF::IBuffer* buffer) {
  m_lastBuffer.RawPtrAssign(buffer, 1);
  m_lastLink.RawPtrAssign(link, 1);
  RkAutoRef<MPF::IReferenceClock> clock(GetSyncSource(), 0);
  if (clock) m_lastBufferTime = clock->GetTime();
  m_eventRaised = 0;
}

int BaseRenderer::PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) {
  // When threaded, PopBuffer does the recording instead. The result is 1 on every normal return.
  if (IsThreaded() || !buffer) return 1;
  Guard guard(GetObjectLock());
  RecordPresented(link, buffer);
  return 1;
}

// Makes one pass over the input links, taking at most one buffer from each, and ends at the first
// index with no link.
void BaseRenderer::PopBuffer() {
  Guard guard(GetObjectLock());
  try {
    for (std::size_t i = 0;; ++i) {
      RkAutoRef<MPF::IInputLink> link = InputLinkAt(i);
      if (!link) break;
      void* out = nullptr;
      if (!link->QueryInterface(MPF::IQueueReader::Uuid(), &out)) {
        MPF_THROW_MSG(ModuleId().c_str(), MPF::F_MISSING_INTERFACE,
                      "Unable to query for IQueueReader interface in media object\"%s\".", LogName().c_str());
      }
      RkAutoRef<MPF::IQueueReader> reader(static_cast<MPF::IQueueReader*>(out), 0);
      if (reader->IsEmpty()) continue;
      MPF::IBuffer* popped = nullptr;
      reader->Pop(&popped);
      if (!popped) continue;
      RkAutoRef<MPF::IBuffer> buffer(popped, 0);
      if (ProcessBuffer(link.RawPtr(), buffer.RawPtr())) {
        RecordPresented(link.RawPtr(), buffer.RawPtr());
      } else {
        // A refused buffer goes back to the queue it came from, and the command asks for another
        // pass; without the signal it might wait until something else triggers one.
        reader->Push(buffer.RawPtr());
        SignalCommand(CMD_PROCESS_BUFFERS, RK_BASE::_RK_VARIANT{});
      }
    }
  } catch (const RK_BASE::RkException&) {
    throw;
  } catch (const std::exception&) {
    MPF_THROW_MSG(kSdkModuleId, MPF::F_STL_EXCEPTION, "Unable to access input links in media object\"%s\".",
                  LogName().c_str());
  }
}

void BaseRenderer::SetDisplayRect(uint32_t top, uint32_t left, uint32_t width, uint32_t height) {
  m_top = top;
  m_left = left;
  m_width = width;
  m_height = height;
}

void BaseRenderer::Repaint() {
  if (IsThreaded()) {
    SignalCommand(CMD_REPAINT, RK_BASE::_RK_VARIANT{});
  } else {
    _Repaint();
  }
}

void BaseRenderer::_Repaint() {
  Guard guard(GetObjectLock());
  if (GetState() != MPF::OBJSTATE_PAUSED) return;
  if (IsThreaded()) {
    ProcessBuffer(m_lastLink.RawPtr(), m_lastBuffer.RawPtr());
  } else {
    // Does nothing when no buffer has been presented, as PeekBuffer returns at once on null.
    PeekBuffer(m_lastLink.RawPtr(), m_lastBuffer.RawPtr());
  }
}

// The format plays no part: the answer is the byte length of the stored buffer, the room GetFrame
// needs in dst.
uint32_t BaseRenderer::GetFrameSize(MPF::_FRAME_FORMAT) {
  Guard guard(GetObjectLock());
  if (!m_lastBuffer) {
    Log::Write(LOGLEVEL_ERROR, "[ERROR] Media object\"%s\" doesn't have last rendered frame.\n",
               LogName().c_str());
    return 0;
  }
  return m_lastBuffer->GetDataLength();
}

// On entry size is the room in dst, on success the bytes written: with 4,000,000 and a frame of
// 3,686,400 it ends as 3,686,400, while 2,000,000 throws. A null dst throws too. Returning 0 means
// no frame or an unsupported format, with the outputs untouched.
int BaseRenderer::GetFrame(void* dst, MPF::_FRAME_FORMAT format, uint32_t& size, uint32_t& width,
                           uint32_t& height) {
  Guard guard(GetObjectLock());
  if (!dst) {
    Log::Write(LOGLEVEL_ERROR, "[ERROR] Invalid frame pointer passed to get frame in media object\"%s\".\n",
               LogName().c_str());
    MPF_THROW_MSG(ModuleId().c_str(), MPF::F_INVALID_ARGUMENT,
                  "Invalid frame pointer passed to get frame in media object\"%s\".", LogName().c_str());
  }
  if (!m_lastBuffer || !IsFrameFormatSupported(format)) {
    Log::Write(
        LOGLEVEL_ERROR,
        "[ERROR] Media object\"%s\" doesn't have last rendered frame or frame format is unsupported.\n",
        LogName().c_str());
    return 0;
  }
  MPF::IBuffer* buffer = m_lastBuffer.RawPtr();
  const uint32_t length = buffer->GetDataLength();
  if (size < length) {
    MPF_THROW_MSG(ModuleId().c_str(), MPF::F_INVALID_ARGUMENT,
                  "Passed in buffer size[%d] is smaller than the frame size[%d] in media object\"%s\".",
                  static_cast<int>(size), static_cast<int>(length), LogName().c_str());
  }
  try {
    // The guard ends the read lock and the mapping on every exit.
    BufferGuard bufferGuard(buffer);
    bufferGuard.LockForReading();
    const unsigned char* data = bufferGuard.Map();
    // memcpy needs valid pointers even for zero bytes, so an empty frame skips it.
    if (length) std::memcpy(dst, data, length);
    GetFrameDimensions(buffer, width, height);
    // Set after GetFrameDimensions, which can throw; size then still holds the caller's value.
    size = length;
    bufferGuard.Unmap();
    bufferGuard.Unlock();
  } catch (const RK_BASE::RkException&) {
    throw;
  } catch (...) {
    MPF_THROW_MSG(
        ModuleId().c_str(), MPF::F_UNKNOWN_EXCEPTION,
        "Unknown exception while copying last rendered frame into input frame in media object\"%s\".",
        LogName().c_str());
  }
  return 1;
}

// Both outputs are zeroed first and filled just when both values are present, so a lone width or
// height is ignored.
void BaseRenderer::GetFrameDimensions(MPF::IBuffer* buffer, uint32_t& width, uint32_t& height) {
  width = 0;
  height = 0;
  void* out = nullptr;
  if (!buffer || !buffer->QueryInterface(MPF::IMetaData::Uuid(), &out)) {
    MPF_THROW_MSG(
        ModuleId().c_str(), MPF::F_MISSING_INTERFACE,
        "Unable to query for IMetaData interface on the passed in buffer object in media object\"%s\".",
        LogName().c_str());
  }
  if (!out) return;
  RkAutoRef<MPF::IMetaData> metaData(static_cast<MPF::IMetaData*>(out), 0);
  if (metaData->HasValue(MPF_PLUGINS::kMetaDataFrameWidth) &&
      metaData->HasValue(MPF_PLUGINS::kMetaDataFrameHeight)) {
    width = VariantToUInt(metaData->GetVariant(MPF_PLUGINS::kMetaDataFrameWidth));
    height = VariantToUInt(metaData->GetVariant(MPF_PLUGINS::kMetaDataFrameHeight));
  }
}

int BaseRenderer::GetMetaData(MPF::IBuffer* buffer) {
  uint32_t width = 0;
  uint32_t height = 0;
  GetFrameDimensions(buffer, width, height);
  // The first buffer of a new size is stored and reported with 1: after 1920x1080, a 1280x720
  // buffer returns 1 and the next one 0.
  if (width != m_frameWidth || height != m_frameHeight) {
    m_frameWidth = width;
    m_frameHeight = height;
    return 1;
  }
  // An unchanged size is accepted only if neither side is 0; otherwise the call throws.
  if (width && height) return 0;
  MPF_THROW_MSG(ModuleId().c_str(), MPF::F_RENDERER_INIT_FAILURE,
                "BaseRenderer::GetMetaData: Framewidth and Frameheight is zero in n media object\"%s\".",
                LogName().c_str());
}

}  // namespace MPF_SDK
