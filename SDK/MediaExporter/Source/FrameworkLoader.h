// FrameworkLoader.h: the exporter's own loader of the media framework library. Unlike the media
// SDK's loader it logs nothing, never calls FreeFramework, and keeps no count of its users.
#ifndef MEDIAEXPORTER_SOURCE_FRAMEWORKLOADER_H
#define MEDIAEXPORTER_SOURCE_FRAMEWORKLOADER_H

#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/RkAutoRef.h"

#include <string>

namespace MPFSDK {

/// dlopen (lazy binding), dlsym and dlclose over one file name. An empty name loads nothing and counts
/// as success.
class MPFDynamicLibrary {
 public:
  MPFDynamicLibrary() = default;
  explicit MPFDynamicLibrary(const std::string& path) : m_path(path) {}
  virtual ~MPFDynamicLibrary();
  MPFDynamicLibrary(const MPFDynamicLibrary&) = delete;
  MPFDynamicLibrary& operator=(const MPFDynamicLibrary&) = delete;

  /// 0 on success, -1 when dlopen fails.
  int Load();
  int Load(std::string& path);
  /// Null for an empty name or when nothing is loaded.
  void* ResolveSymbol(std::string& name);
  void* ResolveSymbol(const char* name);
  /// 0, or dlclose's failure.
  int Unload();
  bool IsLoaded() const { return m_handle != nullptr; }

 private:
  void* m_handle = nullptr;
  std::string m_path;
};

/// Opens "libMediaFlow.so", initialises the framework with the plug-ins directory and hands out its
/// IFramework. Failures are RK_BASE::RkException with the framework's module id and no log line.
class MPFLibrary {
 public:
  /// Plug-ins directory "Plugins".
  MPFLibrary();
  explicit MPFLibrary(std::string& pluginsDirectory);
  /// Another framework library file (tests).
  MPFLibrary(const std::string& pluginsDirectory, const std::string& libraryPath);
  /// Cleanup (an RkException is swallowed), then the framework reference goes.
  virtual ~MPFLibrary();
  MPFLibrary(const MPFLibrary&) = delete;
  MPFLibrary& operator=(const MPFLibrary&) = delete;

  /// Initialises on first use (a framework already initialised, -32, counts as initialised; other
  /// failures pass on) and returns the framework with a reference for the caller, or null when it does
  /// not answer IFramework.
  MPF::IFramework* GetFrameworkPtr();
  /// -38 when the library cannot be opened, -2 when GetFramework is missing or returns null.
  void Initialize();
  /// Releases the framework and unloads the library; the unload's result.
  int Cleanup();
  int IsInitialized() const { return m_initialized; }

 private:
  MPFDynamicLibrary m_library;
  RkAutoRef<MPF::IFramework> m_framework;
  std::string m_pluginsDir;
  int m_initialized = 0;
};

}  // namespace MPFSDK

#endif
