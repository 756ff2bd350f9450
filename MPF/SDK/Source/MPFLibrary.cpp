// MPFLibrary.cpp: the dynamic loader wrapper and the framework library loader.
#include "MPF/SDK/MPFLibrary.h"

#include "MPF/SDK/Log.h"
#include "MPF/SDK/RkThrow.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace MPF_SDK {

using RK_BASE::RkException;

MPFDynamicLibrary::MPFDynamicLibrary() = default;

MPFDynamicLibrary::MPFDynamicLibrary(const std::string& path) : m_path(path) {}

MPFDynamicLibrary::MPFDynamicLibrary(const char* path) : m_path(path ? path : "") {}

MPFDynamicLibrary::~MPFDynamicLibrary() { Unload(); }

int MPFDynamicLibrary::Load() {
  if (m_path.empty()) return 0;
  void* handle = dlopen(m_path.c_str(), RTLD_LAZY);
  if (!handle) {
    const char* error = dlerror();
    m_lastError = error ? error : "";
    return -1;
  }
  if (m_handle) dlclose(m_handle);
  m_handle = handle;
  return 0;
}

int MPFDynamicLibrary::Load(std::string& path) {
  m_path = path;
  return Load();
}

void* MPFDynamicLibrary::ResolveSymbol(const char* name) {
  if (!name || !*name || !m_handle) return nullptr;
  return dlsym(m_handle, name);
}

void* MPFDynamicLibrary::ResolveSymbol(std::string& name) { return ResolveSymbol(name.c_str()); }

void MPFDynamicLibrary::Unload() {
  if (!m_handle) return;
  dlclose(m_handle);
  m_handle = nullptr;
}

namespace {

typedef MPF::IFramework* (*GetFrameworkEntry)(const void* reserved, RkException** error);
typedef void (*FreeFrameworkEntry)(RkException** error);

// Users of each framework library in the process. Never destroyed: loaders may be
// destroyed by static destructors in any order.
struct UserCounts {
  std::mutex mutex;
  std::map<std::string, int> counts;
};

UserCounts& Users() {
  static auto* users = new UserCounts;  // NOLINT(cppcoreguidelines-owning-memory): lives for the process
  return *users;
}

// Takes over a clone returned by an entry point.
std::unique_ptr<RkException> Adopt(RkException* error) { return std::unique_ptr<RkException>(error); }

}  // namespace

MPFLibrary::MPFLibrary() : m_library("libMediaFlow.so"), m_pluginsDir("Plugins") {}

MPFLibrary::MPFLibrary(std::string& pluginsDir) : m_library("libMediaFlow.so"), m_pluginsDir(pluginsDir) {}

MPFLibrary::MPFLibrary(const std::string& pluginsDir, const std::string& libraryPath)
    : m_library(libraryPath), m_pluginsDir(pluginsDir) {}

MPFLibrary::~MPFLibrary() {
  try {
    _Cleanup();
  } catch (const RkException&) {
    // Logged where it was raised.
  }
  m_framework.RawPtrRelease();
  m_library.Unload();
}

void MPFLibrary::MarkInitialized() {
  if (m_initialized) return;
  std::lock_guard<std::mutex> lock(Users().mutex);
  ++Users().counts[m_library.GetPath()];
  m_initialized = 1;
}

void MPFLibrary::_Initialize() {
  if (m_library.Load() != 0) {
    MPF_THROW_MSG(kFrameworkModuleId, MPF::F_DLL_LOAD_FAILURE, "%s", m_library.LastError().c_str());
  }
  auto getFramework = reinterpret_cast<GetFrameworkEntry>(m_library.ResolveSymbol("GetFramework"));
  if (!getFramework) MPF_THROW(kFrameworkModuleId, MPF::F_NULL_POINTER);
  RkException* rawError = nullptr;
  MPF::IFramework* framework = getFramework(nullptr, &rawError);
  auto error = Adopt(rawError);
  m_framework.RawPtrAssign(framework, 0);
  if (!framework) {
    RkException e(kFrameworkModuleId, MPF::F_NULL_POINTER, "%s", "");
    if (error) e.Chain(*error);
    e.SetThrowPoint(__LINE__, __FILE__);
    LogException(e);
    throw e;  // NOLINT(cert-err60-cpp): the media side's one exception type
  }
  m_framework->Initialize(m_pluginsDir);
  MarkInitialized();
}

MPF::IFramework* MPFLibrary::GetFrameworkPtr() {
  if (!m_initialized) {
    try {
      _Initialize();
    } catch (const RkException& e) {
      if (e.GetErrorId() != MPF::F_ALREADY_INITIALIZED) throw;
      MarkInitialized();
    }
  }
  if (!m_framework) return nullptr;
  void* out = nullptr;
  if (!m_framework->QueryInterface(MPF::IFramework::Uuid(), &out)) return nullptr;
  return static_cast<MPF::IFramework*>(out);
}

void MPFLibrary::_Cleanup() {
  m_framework.RawPtrRelease();
  bool last = false;
  if (m_initialized) {
    std::lock_guard<std::mutex> lock(Users().mutex);
    int& count = Users().counts[m_library.GetPath()];
    last = --count <= 0;
    if (last) Users().counts.erase(m_library.GetPath());
  }
  m_initialized = 0;
  if (!last) {
    m_library.Unload();
    return;
  }
  auto freeFramework = reinterpret_cast<FreeFrameworkEntry>(m_library.ResolveSymbol("FreeFramework"));
  if (!freeFramework) {
    m_library.Unload();
    MPF_THROW(kFrameworkModuleId, MPF::F_NULL_POINTER);
  }
  RkException* rawError = nullptr;
  freeFramework(&rawError);
  auto error = Adopt(rawError);
  if (error) LogException(*error);
  m_library.Unload();
}

}  // namespace MPF_SDK
