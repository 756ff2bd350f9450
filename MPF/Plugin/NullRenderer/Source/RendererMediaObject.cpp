// RendererMediaObject.cpp: a renderer that takes decoded video frames, counts them and shows nothing.
#include "RendererMediaObject.h"

#include "NullRendererIds.h"

#include "MPF/SDK/Collection.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/RkThrow.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

namespace VARNO_RENDERER_NULL_PLUGIN {

namespace {

// One count for the whole library, shared by all objects on their own workers: the
// increment and the test of the new value are one step, so each value is seen once.
std::atomic<uint32_t> ticker{0};
constexpr uint32_t kTickEvery = 30;

// Hosts and tests read standard output through pipes: every line goes out at once.
void PrintLine(const char* text) {
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

RendererMediaObject::RendererMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BaseRenderer("VARNO_RENDERER_NULL_PLUGIN::RendererMediaObject", kModuleId, factory,
                   std::move(allocator), 1) {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  if (!types) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  MPF::_MEDIA_TYPE yv12 = {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_YV12};
  types->Add(&yv12);
  AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
}

RendererMediaObject::~RendererMediaObject() { PrintLine("RendererMediaObject::~RendererMediaObject()"); }

int RendererMediaObject::AddRef() { return BaseRenderer::AddRef(); }

int RendererMediaObject::Release() { return BaseRenderer::Release(); }

int RendererMediaObject::QueryInterface(const _RK_UUID& iid, void** out) {
  if (out == nullptr) MPF_THROW_MSG(kModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  if (std::memcmp(&iid, &RK_BASE::IRkUnknown::Uuid(), sizeof(_RK_UUID)) == 0) {
    // The object base answers for the root interface, as for every SDK object.
    return MPF_SDK::BaseObject::QueryInterface(iid, out);  // NOLINT(bugprone-parent-virtual-call)
  }
  if (std::memcmp(&iid, &MPF_PLUGINS::IRenderer::Uuid(), sizeof(_RK_UUID)) == 0) {
    *out = static_cast<MPF_PLUGINS::IRenderer*>(this);
    AddRef();
    return 1;
  }
  return BaseMediaObject::QueryInterface(iid, out);  // NOLINT(bugprone-parent-virtual-call): see Run
}

_RK_UUID RendererMediaObject::GetClassId() { return kClsIdRendererObject; }

void RendererMediaObject::ParamsChanged(MPF::IObjectParams*, std::string, int) {}

void RendererMediaObject::Run(float rate) {
  PrintLine("Run");
  // The media object base's commands, not the renderer base's: this renderer keeps no
  // watchdog, whose set-up is all the renderer base adds.
  BaseMediaObject::Run(rate);  // NOLINT(bugprone-parent-virtual-call)
}

void RendererMediaObject::Pause() {
  PrintLine("Pause");
  BaseMediaObject::Pause();  // NOLINT(bugprone-parent-virtual-call): see Run
}

void RendererMediaObject::Stop() {
  PrintLine("Stop");
  BaseMediaObject::Stop();  // NOLINT(bugprone-parent-virtual-call): see Run
}

int RendererMediaObject::ProcessBuffer(MPF::IInputLink*, MPF::IBuffer*) {
  if (++ticker % kTickEvery == 0) PrintLine("Null TICK");
  return 1;
}

void RendererMediaObject::SetWindowHandle(void*) {}

void RendererMediaObject::SetDisplayRect(uint32_t top, uint32_t left, uint32_t width, uint32_t height) {
  BaseRenderer::SetDisplayRect(top, left, width, height);
}

int RendererMediaObject::IsFrameFormatSupported(MPF::_FRAME_FORMAT format) {
  return format == MPF::FRAME_YV12;
}

uint32_t RendererMediaObject::FramesCounted() { return ticker.load(); }

}  // namespace VARNO_RENDERER_NULL_PLUGIN
