// MediaHost.cpp: loading the media framework on first use, after checking its plug-ins directory.
#include "MediaHost.h"

#include "System/GuiMessages.h"
#include "System/RkThrow.h"

#include "RkFoundation/RkException.h"

#include <QMutexLocker>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Loads the media framework once and hands the same one to every later caller. Framework checks
// the needed files on each call, under a mutex that also keeps two first callers from loading
// twice.
constexpr const char* kSource = "Source/MediaHost";
constexpr const char* kFrameworkLibrary = "libMediaFlow.so";

bool Readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

}  // namespace

CAVMediaHost::~CAVMediaHost() {
  // Released before the library, whose code the reference may still need.
  m_framework.RawPtrRelease();
  // The loader's clean-up frees the framework when it is the process's last user.
  m_library.reset();
}

std::string CAVMediaHost::PluginsDirectory() {
#ifdef ZT_AVPLAYER_TEST_PLUGIN_DIR
  if (const char* dir = std::getenv("ZT_AVPLAYER_PLUGIN_DIR"); dir != nullptr && *dir != '\0') return dir;
#endif
  Dl_info info{};
  // Without a path for its own binary, it falls back to a directory relative to the working
  // directory.
  if (dladdr(reinterpret_cast<void*>(&CAVMediaHost::PluginsDirectory), &info) == 0 ||
      info.dli_fname == nullptr)
    return "Plugins";
  const std::filesystem::path self = std::filesystem::absolute(info.dli_fname);
  // Two levels up, then Plugins: /opt/app/lib/libx.so gives /opt/app/Plugins.
  return (self.parent_path().parent_path() / "Plugins").lexically_normal().string();
}

bool CAVMediaHost::IsLoaded() {
  QMutexLocker lock(&m_mutex);
  return static_cast<bool>(m_framework);
}

RkAutoRef<MPF::IFramework> CAVMediaHost::Framework(const std::vector<std::string>& plugins) {
  QMutexLocker lock(&m_mutex);
  // Once loaded, the directory stays the one the framework came from.
  const std::string dir = m_library ? m_loadedDir : PluginsDirectory();
  const std::string templates = dir + "/" + kTemplateFile;
  if (!Readable(templates))
    RkThrow<MSG_ERROR_AVPLAYER_TEMPLATE_1>(-38, kMsgGUIGen, __LINE__, kSource, templates.c_str());
  for (const std::string& plugin : plugins) {
    if (!Readable(dir + "/" + plugin))
      RkThrow<MSG_ERROR_AVPLAYER_PLUGIN_MISSING_2>(-38, kMsgGUIGen, __LINE__, kSource, plugin.c_str(),
                                                   dir.c_str());
  }
  if (!m_framework) {
    std::string pluginsDir = dir;
    auto library = std::make_unique<MPF_SDK::MPFLibrary>(pluginsDir);
    RkAutoRef<MPF::IFramework> framework;
    try {
      framework.RawPtrAssign(library->GetFrameworkPtr(), 0);
    } catch (const RK_BASE::RkException&) {
      // An exception and a null result end in the same error below.
      framework.RawPtrRelease();
    }
    if (!framework) {
      // Nothing stays half-made: the loader's clean-up unloads what it opened.
      library.reset();
      RkThrow<MSG_ERROR_AVPLAYER_FRAMEWORK_1>(-38, kMsgGUIGen, __LINE__, kSource, kFrameworkLibrary);
    }
    // Members are set only after success, so a failed call leaves them empty and the next one
    // tries again.
    m_library = std::move(library);
    m_framework = framework;
    m_loadedDir = dir;
  }
  return m_framework;
}
