// FrameworkLoader.cpp: the exporter's framework loader and its dynamic-library wrapper.
#include "FrameworkLoader.h"

#include "MPF/SDK/MPFErrors.h"
#include "RkFoundation/RkException.h"

#include <dlfcn.h>

#include <memory>

namespace MPFSDK {

using RK_BASE::RkException;

MPFDynamicLibrary::~MPFDynamicLibrary() { Unload(); }

int MPFDynamicLibrary::Load() {
  if (m_path.empty()) return 0;
  void* handle = dlopen(m_path.c_str(), RTLD_LAZY);
  if (!handle) return -1;
  // The old handle is closed only after the new one is open: a failed load keeps the old library,
  // and reloading the same file never drops its reference count to zero.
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

int MPFDynamicLibrary::Unload() {
  if (!m_handle) return 0;
  const int result = dlclose(m_handle);
  // Cleared even when dlclose fails, so a second Unload does nothing and returns 0.
  m_handle = nullptr;
  return result;
}

namespace {

typedef MPF::IFramework* (*GetFrameworkEntry)(const void* reserved, RkException** error);

// The line is passed in because __LINE__ in here would name this function instead of the failing
// check.
[[noreturn]] void Fail(int errorId, int line) {
  RkException e(MPF_SDK::kFrameworkModuleId, errorId, "%s", "");
  e.SetThrowPoint(line, __FILE__);
  throw e;  // NOLINT(cert-err60-cpp): the media side's one exception type
}

}  // namespace

MPFLibrary::MPFLibrary() : m_library("libMediaFlow.so"), m_pluginsDir("Plugins") {}

MPFLibrary::MPFLibrary(std::string& pluginsDirectory)
    : m_library("libMediaFlow.so"), m_pluginsDir(pluginsDirectory) {}

MPFLibrary::MPFLibrary(const std::string& pluginsDirectory, const std::string& libraryPath)
    : m_library(libraryPath), m_pluginsDir(pluginsDirectory) {}

MPFLibrary::~MPFLibrary() {
  try {
    Cleanup();
  } catch (const RkException&) {
    // A failed unload leaves nothing for a destructor to do.
  }
  m_framework.RawPtrRelease();
}

void MPFLibrary::Initialize() {
  if (m_library.Load() != 0) Fail(MPF::F_DLL_LOAD_FAILURE, __LINE__);
  auto getFramework = reinterpret_cast<GetFrameworkEntry>(m_library.ResolveSymbol("GetFramework"));
  if (!getFramework) Fail(MPF::F_NULL_POINTER, __LINE__);
  RkException* rawError = nullptr;
  MPF::IFramework* framework = getFramework(nullptr, &rawError);
  // Takes ownership so that the error is freed on every path below. Its content is not read; a
  // null framework is what decides failure.
  std::unique_ptr<RkException> error(rawError);  // a clone handed over by the entry
  m_framework.RawPtrAssign(framework, 0);
  if (!framework) Fail(MPF::F_NULL_POINTER, __LINE__);
  // The framework is already stored at this point, so GetFrameworkPtr can still use it when this
  // call throws F_ALREADY_INITIALIZED.
  m_framework->Initialize(m_pluginsDir);
  m_initialized = 1;
}

MPF::IFramework* MPFLibrary::GetFrameworkPtr() {
  if (!m_initialized) {
    try {
      Initialize();
    } catch (const RkException& e) {
      if (e.GetErrorId() != MPF::F_ALREADY_INITIALIZED) throw;
      m_initialized = 1;
    }
  }
  if (!m_framework) return nullptr;
  void* out = nullptr;
  // The caller receives the pointer from this query, not the loader's own reference, and has to
  // release it.
  if (!m_framework->QueryInterface(MPF::IFramework::Uuid(), &out)) return nullptr;
  return static_cast<MPF::IFramework*>(out);
}

int MPFLibrary::Cleanup() {
  // The reference must go before the unload: the framework's code lives in the library, and
  // releasing it after dlclose could call into unmapped code.
  m_framework.RawPtrRelease();
  const int result = m_library.Unload();
  m_initialized = 0;
  return result;
}

}  // namespace MPFSDK
