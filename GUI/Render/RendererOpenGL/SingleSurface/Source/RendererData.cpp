// RendererData.cpp: the installation's root from the file that holds this code, as the dynamic linker
// loaded it.
#include "RendererData.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace VARNO_RENDERER_OPENGL_DEVICE {

namespace {

std::mutex g_mutex;
std::string g_dataDirectory;  // guarded by g_mutex; empty: the installation's root

std::string FindRoot() {
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&FindRoot), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) ==
      0)
    return "";
  // The program itself has no name in its link map (dladdr would give argv[0], which a relative start
  // leaves relative to a working directory that may have changed since).
  const std::string file =
      map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0' ? map->l_name : "/proc/self/exe";
  std::error_code error;
  const std::filesystem::path self = std::filesystem::canonical(file, error);
  if (error) return "";
  return self.parent_path().parent_path().string();
}

}  // namespace

std::string InstallationRoot() {
  static const std::string root = FindRoot();
  return root;
}

std::string DataPath(const char* name) {
  std::string dir;
  {
    const std::lock_guard<std::mutex> lock(g_mutex);
    dir = g_dataDirectory;
  }
  if (dir.empty()) dir = InstallationRoot();
  // Without a root no file is found, rather than one of the working directory.
  if (dir.empty()) return "";
  return dir + "/" + name;
}

void SetDataDirectory(const std::string& dir) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  g_dataDirectory = dir;
}

}  // namespace VARNO_RENDERER_OPENGL_DEVICE
