// MPFLibrary.h: loading the media framework library at run time and reaching its framework object.
#ifndef MPF_SDK_MPFLIBRARY_H
#define MPF_SDK_MPFLIBRARY_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/RkAutoRef.h"

#include <string>

namespace MPF_SDK {

/// A thin wrapper over dlopen (lazy binding), dlsym and dlclose. An empty path loads
/// nothing and counts as success.
class MEDIAFLOWSDK_EXPORT MPFDynamicLibrary {
 public:
  MPFDynamicLibrary();
  explicit MPFDynamicLibrary(const std::string& path);
  explicit MPFDynamicLibrary(const char* path);
  /// Unloads.
  virtual ~MPFDynamicLibrary();
  MPFDynamicLibrary(const MPFDynamicLibrary&) = delete;
  MPFDynamicLibrary& operator=(const MPFDynamicLibrary&) = delete;

  /// 0 on success, -1 when dlopen fails (the loader's text is kept for LastError). A
  /// library already held is closed once the new one is open.
  int Load();
  int Load(std::string& path);
  /// Null for an empty or null name, or when nothing is loaded.
  void* ResolveSymbol(std::string& name);
  void* ResolveSymbol(const char* name);
  void Unload();
  bool IsLoaded() const { return m_handle != nullptr; }
  const std::string& GetPath() const { return m_path; }
  const std::string& LastError() const { return m_lastError; }

 private:
  void* m_handle = nullptr;
  std::string m_path;
  std::string m_lastError;
};

/// Opens the framework library (libMediaFlow.so through the loader's search path),
/// initialises the framework with a plug-ins directory and hands out its IFramework.
/// Loaders count their users process-wide per library: only the last one to clean up
/// calls FreeFramework, so one loader going does not reset the framework under another.
/// No lock of its own: a host uses one loader from one thread, or guards it.
class MEDIAFLOWSDK_EXPORT MPFLibrary {
 public:
  /// Plug-ins directory "Plugins".
  MPFLibrary();
  explicit MPFLibrary(std::string& pluginsDir);
  /// Another framework library (tests).
  MPFLibrary(const std::string& pluginsDir, const std::string& libraryPath);
  /// _Cleanup (an RkException is logged and swallowed), then unloads.
  virtual ~MPFLibrary();
  MPFLibrary(const MPFLibrary&) = delete;
  MPFLibrary& operator=(const MPFLibrary&) = delete;

  /// Initialises on first use and returns the framework with a reference for the
  /// caller, or null when it does not answer IFramework. -32 from the framework (already
  /// initialised by someone else) counts as success; other failures pass.
  MPF::IFramework* GetFrameworkPtr();
  /// -38 when the library cannot be opened, -2 when GetFramework is missing or returns
  /// null (chained with the library's exception); the framework's Initialize errors pass.
  /// A failure leaves the loader uninitialised, so the next call tries again.
  void _Initialize();
  /// Releases the framework; the last user calls FreeFramework (-2 when missing; an
  /// exception it returns is logged). Then unloads the library.
  void _Cleanup();
  int IsInitialized() const { return m_initialized; }

 private:
  void MarkInitialized();

  MPFDynamicLibrary m_library;
  RkAutoRef<MPF::IFramework> m_framework;
  std::string m_pluginsDir;
  int m_initialized = 0;
};

}  // namespace MPF_SDK

#endif
