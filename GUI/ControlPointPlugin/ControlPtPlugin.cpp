// ControlPtPlugin.cpp: the control-point plug-in's one count and life cycle.
#include "ControlPtPlugin.h"

#include <QMutexLocker>

std::atomic<ControlPtPlugin*> ControlPtPlugin::s_instance{nullptr};
QMutex ControlPtPlugin::s_createMutex;
QMutex ControlPtPlugin::s_refCntMutex;
std::atomic<int> ControlPtPlugin::s_ecpRefCnt{0};

ControlPtPlugin* ControlPtPlugin::Instance() {
  ControlPtPlugin* p = s_instance.load(std::memory_order_acquire);
  if (p != nullptr) return p;
  QMutexLocker lock(&s_createMutex);
  p = s_instance.load(std::memory_order_acquire);
  if (p == nullptr) {
    p = new ControlPtPlugin();
    s_ecpRefCnt.store(1);
    s_instance.store(p, std::memory_order_release);
  }
  return p;
}

ControlPtPlugin::~ControlPtPlugin() {
  ControlPtPlugin* self = this;
  s_instance.compare_exchange_strong(self, nullptr);
}

RK_INT32 ControlPtPlugin::AddRef(RK_INT32 inc) {
  QMutexLocker lock(&s_refCntMutex);
  const RK_INT32 count = ZentorrControlPoint::AddRef(inc);
  s_ecpRefCnt.store(count);
  return count;
}

RK_INT32 ControlPtPlugin::Release(RK_INT32 dec) {
  CFactory* factory = CFactory::Instance();
  if (!factory->IsRunning()) return 1;
  // Taken first: after the count step the object may be gone.
  QLibrary* library = GetQLibrary();
  const QByteArray name = GetPluginName().toLatin1();
  {
    QMutexLocker lock(&s_refCntMutex);
    // The control point's own release marks the object freed and deletes it at 0.
    const RK_INT32 count = ZentorrControlPoint::Release(dec);
    s_ecpRefCnt.store(count > 0 ? count : 0);
  }
  if (s_ecpRefCnt.load() != 0) return s_ecpRefCnt.load();
  factory->ForgetPlugin(name.constData());
  CQtCleanup::QtCleanup();
  // Queued by the factory: this code belongs to the library.
  if (library != nullptr) factory->UnloadLibrary(library);
  return 0;
}

int ControlPtPlugin::RefCnt() { return s_ecpRefCnt.load(); }

IZtPlugin* ControlPtPlugin::Clone(IPluginParams* /*params*/) {
  ControlPtPlugin* p = Instance();
  if (p != nullptr) p->AddRef(1);
  return p;
}
