// Framework.cpp: the framework object's creation, initialisation, reset and services, and the library's two
// C entries.
#include "Framework.h"

#include "FrameworkInternal.h"
#include "LogSrvSyslog.h"
#include "MPF/Framework/MediaFlow.h"
#include "MemoryManager.h"
#include "ObjectFactory.h"
#include "PluginManager.h"
#include "RkCore/RkUuid.h"
#include "TemplateFactory.h"

#include <ace/Guard_T.h>

#include <cerrno>
#include <new>

namespace MPF {

namespace {

// Keeps the process's one framework object and passes requests on to the plug-in manager, the two
// factories and the memory manager it owns. GetFramework makes the object through Instance;
// Initialize then builds and starts those core objects, and until it succeeds the services that
// need them raise through CheckInitialized. The instance lock guards making and deleting the
// object, while m_lock guards the core objects. Both are recursive, which lets Initialize call
// Reset, and Reset call ReleaseCoreObjects, with m_lock already held. Cleanup takes the instance
// lock first and m_lock second. FreeFramework only resets, so the object remains and can be
// initialised again.
typedef ACE_Guard<ACE_Recursive_Thread_Mutex> Guard;

const unsigned kSlabSize = 0x1000000;
// Ascending from 256 bytes to 16 MiB, the last being equal to kSlabSize. Buffer.cpp asserts that a
// Buffer object fits the 256-byte pool, so the smallest entry and that assertion must change
// together.
const unsigned kPoolBlockSizes[] = {0x100, 0x400, 0x4000, 0x10000, 0x40000, 0x100000, 0x400000, 0x1000000};

// A local static is built on the first call, in a thread-safe way, so EnsureDeinitializer can
// decide when it is made relative to the other statics.
ACE_Recursive_Thread_Mutex& InstanceLock() {
  static ACE_Recursive_Thread_Mutex lock;
  return lock;
}

// Deletes the framework when the library is unloaded or the process ends. Made after the
// instance lock and the log front end, so it is destroyed before them and both still
// exist while it runs.
struct FrameworkDeinitializer {
  ~FrameworkDeinitializer() {
    // Deleting the framework can still write log messages, so the logging services are removed
    // only afterwards.
    Framework::Cleanup();
    MPF_SDK::Log::RemoveAllServices();
  }
};

void EnsureDeinitializer() {
  // The results of these two calls are ignored; they are made only to get the statics behind them
  // built first. Statics are destroyed in reverse order, so with the deinitializer built first,
  // Cleanup would lock a mutex that no longer exists.
  InstanceLock();
  MPF_SDK::Log::GetLogState();
  static FrameworkDeinitializer deinitializer;
}

// Takes the pointer by reference so that the caller's member is null afterwards on both paths.
// Catching everything lets ReleaseCoreObjects go on to the next object when one fails.
template <class T>
void DeleteLogged(T*& object, const char* failure) {
  try {
    object->Reset();
    delete object;
  } catch (...) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "%s", failure);
  }
  object = nullptr;
}

// The returned collection carries a reference for the caller, which GetObjectInfo takes over.
ICollection<RK_BASE::IRkUnknown>* FactoryObjectInfo(RK_BASE::IRkUnknown* owner) {
  RkAutoRef<IFactory> factory;
  factory.Query(owner);
  return factory->GetObjectInfo();
}

}  // namespace

// Null until the first Instance call and again after Cleanup.
std::atomic<Framework*> Framework::s_instance{nullptr};

Framework* Framework::Instance() {
  if (Framework* framework = s_instance.load(std::memory_order_acquire)) return framework;
  EnsureDeinitializer();
  Guard guard(InstanceLock());
  // Looked at again under the lock, because another thread may have made the framework between the
  // first check and this point.
  Framework* framework = s_instance.load(std::memory_order_acquire);
  if (!framework) {
    framework = new Framework();
    // Stored only once the constructor has finished; the release order pairs with the acquire load
    // above, so a thread that sees the pointer also sees a complete object. If the constructor
    // throws, the pointer stays null and the next call tries again.
    s_instance.store(framework, std::memory_order_release);
  }
  return framework;
}

void Framework::Cleanup() {
  Guard guard(InstanceLock());
  // The pointer is cleared before the delete, so no new caller picks up an object that is being
  // destroyed. A second Cleanup gets null, and deleting null does nothing.
  Framework* framework = s_instance.exchange(nullptr, std::memory_order_acq_rel);
  delete framework;
}

Framework::Framework() {
  RkAutoRef<LogSrvSyslog> service(new (std::nothrow) LogSrvSyslog(), 0);
  if (!service) MPF_FW_THROW_NOMEM("Failed to allocate the default logging service");
  // Added before the message below is written, so that the default service is there to receive it.
  MPF_SDK::Log::AddLoggingService("default", service.RawPtr());
  MPF_SDK::Log::SetLogFlags(0);
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO, "[INFO] Framework object created.\n");
}

Framework::~Framework() {
  try {
    Reset();
  } catch (...) {
    // Going away regardless.
  }
  // Normally empty by now; this covers a Reset that threw before it got that far.
  m_memoryManager.RawPtrRelease();
}

// Callers take m_lock first, since the flag is a plain int that Initialize and ReleaseCoreObjects
// change under that lock.
void Framework::CheckInitialized() {
  if (!m_initialized) MPF_FW_THROW(F_NOT_INITIALIZED, "The framework has not been initialized.");
}

// Fills in only the pointers that are null, and ends with all four objects or none.
void Framework::AllocateCoreObjects() {
  Guard guard(m_lock);
  if (!m_pluginManager) {
    m_pluginManager = new (std::nothrow) PluginManager();
    // The nothrow form of new reports failure only by returning null, so errno is set by hand.
    if (!m_pluginManager) errno = ENOMEM;
  }
  if (!m_objectFactory) {
    m_objectFactory = new (std::nothrow) ObjectFactory();
    if (!m_objectFactory) errno = ENOMEM;
  }
  if (!m_templateFactory) {
    m_templateFactory = new (std::nothrow) TemplateFactory();
    if (!m_templateFactory) errno = ENOMEM;
  }
  if (!m_memoryManager) {
    m_memoryManager.RawPtrAssign(new (std::nothrow) MemoryManager(kSlabSize), 0);
    if (!m_memoryManager) errno = ENOMEM;
  }
  if (!m_pluginManager || !m_objectFactory || !m_templateFactory || !m_memoryManager) {
    ReleaseCoreObjects();
    MPF_FW_THROW_NOMEM("Failed to allocate one of the core framework objects.");
  }
}

// Accepts any mix of present and missing objects, which lets it clean up after a partial
// allocation too. The plug-in manager goes first, while the factories and the memory manager still
// exist.
void Framework::ReleaseCoreObjects() {
  Guard guard(m_lock);
  if (m_pluginManager) {
    DeleteLogged(m_pluginManager,
                 "[ERROR] An exception occurred while attempting to delete the Plugin Manager object!\n");
  }
  if (m_templateFactory) {
    DeleteLogged(m_templateFactory,
                 "[ERROR] An exception occurred while attempting to delete the Template Factory object!\n");
  }
  if (m_objectFactory) {
    DeleteLogged(m_objectFactory,
                 "[ERROR] An exception occurred while attempting to delete the Object Factory object!\n");
  }
  // Drops only the framework's own reference. Each Buffer in use holds another, so the manager can
  // live on until the last of them is released.
  m_memoryManager.RawPtrRelease();
  m_initialized = 0;
}

void Framework::Reset() {
  Guard guard(m_lock);
  ReleaseCoreObjects();
}

RkAutoRef<MemoryManager> Framework::GetMemoryManager() { return m_memoryManager; }

void Framework::Initialize(const std::string& pluginsDir) {
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO, "[INFO] Initializing framework - PluginsDir: \"%s\"\n",
                      pluginsDir.c_str());
  Guard guard(m_lock);
  // Raised outside the try block, so a second Initialize leaves the running framework as it is and
  // does not log the critical message.
  if (m_initialized) {
    MPF_FW_THROW(F_ALREADY_INITIALIZED,
                 "Double initialization attempt. The framework is already initialized.");
  }
  try {
    // A failed earlier attempt leaves its objects in place, and AllocateCoreObjects would keep
    // them because their pointers are not null. Resetting first makes a retry start from new
    // objects.
    Reset();
    AllocateCoreObjects();
    for (unsigned blockSize : kPoolBlockSizes) m_memoryManager->CreateMemoryPool(blockSize);
    m_objectFactory->Initialize(this);
    m_templateFactory->Initialize(static_cast<IFramework*>(this), pluginsDir);
    m_pluginManager->Initialize(this, pluginsDir);
    // Plug-ins load last, when the pools and both factories are ready.
    m_pluginManager->LoadPlugins();
  } catch (...) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_CRITICAL, "[CRITICAL] The framework failed to initialize.\n");
    throw;
  }
  // Set only after everything has succeeded. While LoadPlugins runs the flag is still 0, so a
  // plug-in that calls CreateObject on the framework from there gets past the recursive lock but
  // raises F_NOT_INITIALIZED.
  m_initialized = 1;
}

// No reference is added on a hit, because the framework is not counted.
int Framework::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) return 0;
  const RK_CORE::RkUuid id(iid);
  // Answered without the initialisation check that a request for IFactory gets, although both
  // return the same pointer.
  if (id == RK_BASE::IRkUnknown::Uuid()) {
    *out = static_cast<IFactory*>(this);
  } else if (id == IFactory::Uuid()) {
    Guard guard(m_lock);
    CheckInitialized();
    *out = static_cast<IFactory*>(this);
  } else if (id == IFramework::Uuid()) {
    *out = static_cast<IFramework*>(this);
  } else if (id == ILogControl::Uuid()) {
    *out = static_cast<ILogControl*>(this);
  } else if (id == IMemoryManager::Uuid()) {
    *out = static_cast<IMemoryManager*>(this);
  } else {
    return 0;
  }
  return 1;
}

_RK_UUID Framework::GetClassId() { return kClsIdFramework; }

ICollection<RK_BASE::IRkUnknown>* Framework::GetObjectInfo() {
  Guard guard(m_lock);
  CheckInitialized();
  RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> infos(
      MPF_FW_NEW_COLLECTION("Failed to allocate a new collection object."), 0);
  RK_BASE::IRkUnknown* sources[] = {static_cast<IFactory*>(m_objectFactory),
                                    static_cast<IFactory*>(m_templateFactory),
                                    static_cast<IFactory*>(m_pluginManager)};
  for (RK_BASE::IRkUnknown* source : sources) {
    // The 0 takes over the reference that came with the collection, so each part is released once
    // it has been merged.
    RkAutoRef<ICollection<RK_BASE::IRkUnknown>> part(FactoryObjectInfo(source), 0);
    infos->Merge(part.RawPtr());
  }
  void* out = nullptr;
  // Adds the reference that goes to the caller; the one held by `infos` is dropped on return.
  infos->QueryInterface(ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
  return static_cast<ICollection<RK_BASE::IRkUnknown>*>(out);
}

// The first factory that knows the class wins, so a plug-in can take the place of a built-in class
// by offering the same id. m_lock is held throughout the creation; being recursive, it lets the
// new object's code call back into the framework on the same thread.
RK_BASE::IRkUnknown* Framework::CreateObject(const _RK_UUID& classId) {
  Guard guard(m_lock);
  CheckInitialized();
  IFactory* chosen = nullptr;
  if (m_pluginManager->CanCreateObject(classId) == 1) {
    chosen = m_pluginManager;
  } else if (m_objectFactory->CanCreateObject(classId) == 1) {
    chosen = m_objectFactory;
  } else if (m_templateFactory->CanCreateObject(classId) == 1) {
    chosen = m_templateFactory;
  } else {
    MPF_FW_THROW(F_UNKNOWN_CLASS_ID, "Could not find a factory to create object %s.",
                 RK_CORE::RkUuid(classId).ToString().c_str());
  }
  RkAutoRef<IFactory> factory;
  factory.Query(chosen);
  return factory->CreateObject(classId);
}

// Asks in the same order as CreateObject, but an unknown class gives 0 instead of an exception.
int Framework::CanCreateObject(const _RK_UUID& classId) {
  Guard guard(m_lock);
  CheckInitialized();
  if (m_pluginManager->CanCreateObject(classId) == 1) return 1;
  if (m_objectFactory->CanCreateObject(classId) == 1) return 1;
  return m_templateFactory->CanCreateObject(classId) == 1 ? 1 : 0;
}

ICollection<RK_BASE::IRkUnknown>* Framework::GetPlugins(const _RK_UUID* classId) {
  Guard guard(m_lock);
  CheckInitialized();
  return m_pluginManager->GetPlugins(classId);
}

ICollection<RK_BASE::IRkUnknown>* Framework::GetDevices(const _DEVICE_CLASS* deviceClass,
                                                        const _DEVICE_SUBCLASS* deviceSubclass) {
  Guard guard(m_lock);
  CheckInitialized();
  return m_pluginManager->GetDevices(deviceClass, deviceSubclass);
}

void Framework::LoadTemplateDefinition(std::string path) {
  Guard guard(m_lock);
  CheckInitialized();
  m_templateFactory->LoadTemplateDefinition(path);
}

// The logging methods from here on go straight to the process-wide Log, so they need neither
// m_lock nor Initialize, and Reset does not undo what they set.
int Framework::AddLoggingService(std::string name, MPF_SDK::ILoggingService* service) {
  return MPF_SDK::Log::AddLoggingService(std::move(name), service) ? 1 : 0;
}

int Framework::RemoveLoggingService(std::string name) {
  return MPF_SDK::Log::RemoveLoggingService(std::move(name)) ? 1 : 0;
}

// This removes the "default" service as well; only the constructor adds that one, so a later
// Initialize does not bring it back.
int Framework::RemoveAllServices() { return MPF_SDK::Log::RemoveAllServices() ? 1 : 0; }

void Framework::SetLogState(int state) { MPF_SDK::Log::SetLogState(state); }

int Framework::GetLogState() { return MPF_SDK::Log::GetLogState(); }

void Framework::SetLogLevel(MPF_SDK::_LOG_LEVEL level) { MPF_SDK::Log::SetLogLevel(level); }

MPF_SDK::_LOG_LEVEL Framework::GetLogLevel() { return MPF_SDK::Log::GetLogLevel(); }

void Framework::SetLogFlags(unsigned flags) { MPF_SDK::Log::SetLogFlags(flags); }

unsigned Framework::GetLogFlags() { return MPF_SDK::Log::GetLogFlags(); }

void Framework::SetMaxMemUsage(unsigned size) {
  Guard guard(m_lock);
  // Before Initialize m_memoryManager can be empty, so this check must come before the pointer is
  // used; the same holds for the three methods below.
  CheckInitialized();
  m_memoryManager->SetMaxMemUsage(size);
}

unsigned Framework::GetMaxMemUsage() {
  Guard guard(m_lock);
  CheckInitialized();
  return m_memoryManager->GetMaxMemUsage();
}

unsigned Framework::GetCurrentMemUsage() {
  Guard guard(m_lock);
  CheckInitialized();
  return m_memoryManager->GetCurrentMemUsage();
}

void Framework::FreeUnusedMemory() {
  Guard guard(m_lock);
  CheckInitialized();
  m_memoryManager->FreeUnusedMemory();
}

}  // namespace MPF

namespace {

// Nothing may leave a C entry: a framework exception goes out as a clone, anything else
// as -43 logged here.
void HandOut(const RK_BASE::RkException& e, RK_BASE::RkException** error) {
  // The caught exception ends with its handler, so the caller gets a clone. *error is written only
  // on failure: a caller that tests it must set it to null beforehand.
  if (error) *error = e.Clone();
}

// `line` is passed in so that the throw point names the entry that caught the exception and not
// this helper.
void HandOutUnknown(const char* message, int line, RK_BASE::RkException** error) {
  RK_BASE::RkException e(MPF::Internal::kModuleId, MPF::F_UNKNOWN_EXCEPTION, "%s", message);
  e.SetThrowPoint(line, __FILE__);
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                      "[ERROR] Exception caught. Msg: \"%s\", File: %s, Line: %d, ModuleId: %s\n", e.GetMsg(),
                      e.GetSrcFile(), e.GetLineNum(), e.GetModuleId());
  HandOut(e, error);
}

}  // namespace

MPF::IFramework* GetFramework(const void* /*reserved*/, RK_BASE::RkException** error) {
  try {
    MPF::Framework* framework = MPF::Framework::Instance();
    void* out = nullptr;
    // IFramework is answered in any state, so a host can get the object here and then call
    // Initialize on it.
    framework->QueryInterface(MPF::IFramework::Uuid(), &out);
    return static_cast<MPF::IFramework*>(out);
  } catch (const RK_BASE::RkException& e) {
    HandOut(e, error);
  } catch (...) {
    HandOutUnknown("An unknown exception was caught in the MPF GetFramework method", __LINE__, error);
  }
  return nullptr;
}

void FreeFramework(RK_BASE::RkException** error) {
  try {
    // Instance makes the framework if there is none yet. Only the core objects are released, so
    // pointers obtained from GetFramework stay valid and Initialize can be called on them again.
    MPF::Framework::Instance()->Reset();
  } catch (const RK_BASE::RkException& e) {
    HandOut(e, error);
  } catch (...) {
    HandOutUnknown("An unknown exception was caught in the MPF FreeFramework method", __LINE__, error);
  }
}
