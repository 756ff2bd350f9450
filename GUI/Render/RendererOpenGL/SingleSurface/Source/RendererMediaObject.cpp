// RendererMediaObject.cpp: the OpenGL renderer's media object.
#include "RendererMediaObject.h"

#include "RendererDevice.h"

#include "MPF/SDK/Collection.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/RkThrow.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace VARNO_RENDERER_OPENGL_PLUGIN {

namespace {

// Compares the two ids as raw bytes over their whole size.
bool Same(const _RK_UUID& a, const _RK_UUID& b) { return std::memcmp(&a, &b, sizeof(_RK_UUID)) == 0; }

// Tells which parameters ParamsChanged keeps in _params for the device. A name outside this list
// goes to BaseRenderer, apart from kDBGCreateParent, so a new device parameter must be added here
// to reach CommitParams. The match is exact and case-sensitive.
bool Collected(const std::string& name) {
  static const char* const kNames[] = {MPF_PLUGINS::kParamShowAnalytics,
                                       MPF_PLUGINS::kParamShowMotionBlocks,
                                       MPF_PLUGINS::kParamMotionBlockColor,
                                       MPF_PLUGINS::WINDOW_HANDLE,
                                       "screen_number",
                                       "left",
                                       "top",
                                       "width",
                                       "height",
                                       "tex_l",
                                       "tex_t",
                                       "tex_r",
                                       "tex_b",
                                       "aspect_ratio",
                                       "maintain_aspect_ratio",
                                       "visible",
                                       "disconnect",
                                       "render_command_max_size"};
  for (const char* known : kNames) {
    if (name == known) return true;
  }
  return false;
}

}  // namespace

RendererMediaObject::RendererMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BaseRenderer(kPluginName, kModuleId, factory, std::move(allocator), 0) {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  // The nothrow new gives null when memory runs out, which is turned into the SDK's own error here
  // instead of std::bad_alloc.
  if (!types) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  MPF::_MEDIA_TYPE yv12 = {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_YV12};
  types->Add(&yv12);
  AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
}

// The device pointer is null until SetRendererInstance has run, so an object that was never bound
// has no renderer to destroy.
RendererMediaObject::~RendererMediaObject() {
  if (_device != nullptr) _device->DestroyRenderer(_rendererInstance);
  _params.clear();
}

int RendererMediaObject::AddRef() { return BaseRenderer::AddRef(); }

int RendererMediaObject::Release() { return BaseRenderer::Release(); }

// Returns 1 for the interfaces matched here and adds one reference for each pointer handed out,
// which the caller must release. The casts matter: each interface may sit at a different address
// within the object, so a plain this would not do.
int RendererMediaObject::QueryInterface(const _RK_UUID& iid, void** out) {
  if (out == nullptr) MPF_THROW_MSG(kModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  if (Same(iid, RK_BASE::IRkUnknown::Uuid())) {
    return MPF_SDK::BaseObject::QueryInterface(iid, out);  // NOLINT(bugprone-parent-virtual-call)
  }
  if (Same(iid, MPF_PLUGINS::ISingleSurfaceRenderer::Uuid())) {
    *out = static_cast<MPF_PLUGINS::ISingleSurfaceRenderer*>(this);
    AddRef();
    return 1;
  }
  if (Same(iid, MPF_PLUGINS::IRenderer::Uuid())) {
    *out = static_cast<MPF_PLUGINS::IRenderer*>(this);
    AddRef();
    return 1;
  }
  return BaseMediaObject::QueryInterface(iid, out);  // NOLINT(bugprone-parent-virtual-call)
}

_RK_UUID RendererMediaObject::GetClassId() { return kClsIdRendererObject; }

// Binds the object to its device and creates the renderer there under the same id that the
// destructor, CommitParams and RenderBuffer use later. The device must not be null, as it is
// called at once.
void RendererMediaObject::SetRendererInstance(VARNO_RENDERER_OPENGL_DEVICE::RendererDevice* device,
                                              int rendererInstance) {
  _device = device;
  _rendererInstance = rendererInstance;
  _device->CreateRenderer(rendererInstance);
}

int RendererMediaObject::GetRendererId() { return _rendererInstance; }

MPF::IDevice* RendererMediaObject::GetDevice() {
  if (_device == nullptr) return nullptr;
  void* out = nullptr;
  // A result of 0 means that the interface was not obtained.
  if (_device->QueryInterface(MPF::IDevice::Uuid(), &out) == 0 || out == nullptr) return nullptr;
  auto* device = static_cast<MPF::IDevice*>(out);
  // The caller gets no reference of its own: the device outlives its objects.
  device->Release();
  return device;
}

// Opens a parameter batch and returns with the mutex still held, so that no other thread can start
// a batch before EndParams. If the base class throws, the lock is given back here, since the batch
// never began.
void RendererMediaObject::BeginParams() {
  _paramsMutex.lock();
  try {
    BaseRenderer::BeginParams();
  } catch (...) {
    _paramsMutex.unlock();
    throw;
  }
  // Each batch starts empty, so CommitParams receives just the names reported since this call.
  _params.clear();
}

void RendererMediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  if (Collected(name)) {
    _params[name] = params->GetString(name);
  } else if (name == kDBGCreateParent) {
    // The display is opened only to learn the root window's id, which is stored as decimal text
    // under WINDOW_HANDLE like a handle set by the caller. If no display can be opened, the
    // collected parameters stay as they were.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    char text[64];
    std::snprintf(text, sizeof(text), "%lu",
                  static_cast<unsigned long>(RootWindow(display, DefaultScreen(display))));
    XCloseDisplay(display);
    _params[MPF_PLUGINS::WINDOW_HANDLE] = text;
  } else {
    BaseRenderer::ParamsChanged(params, std::move(name), strict);
  }
}

void RendererMediaObject::EndParams() {
  {
    // The batch's lock goes on every path; it was taken by BeginParams of this thread.
    struct Unlock {
      ~Unlock() { mutex.unlock(); }
      std::recursive_mutex& mutex;
    } unlock{_paramsMutex};
    // The base class finishes its part first, then the device gets the collected values while the
    // lock still protects them.
    BaseRenderer::EndParams();
    if (_device != nullptr) _device->CommitParams(_rendererInstance, _params);
  }
  // Runs after the inner scope has ended, so the batch's lock is already released while
  // repainting.
  Repaint();
}

// The device is offered the buffer before the base class handles it, and the base class alone
// decides the return value. A null buffer or an unbound object skips the drawing but still reaches
// the base class.
int RendererMediaObject::PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) {
  if (buffer != nullptr && _device != nullptr) _device->RenderBuffer(_rendererInstance, buffer);
  return BaseRenderer::PeekBuffer(link, buffer);
}

// Does nothing: the window arrives as the WINDOW_HANDLE parameter instead.
void RendererMediaObject::SetWindowHandle(void*) {}

// Does nothing: the position and size arrive as the left, top, width and height parameters.
void RendererMediaObject::SetDisplayRect(uint32_t, uint32_t, uint32_t, uint32_t) {}

int RendererMediaObject::IsFrameFormatSupported(MPF::_FRAME_FORMAT) { return 1; }

}  // namespace VARNO_RENDERER_OPENGL_PLUGIN
