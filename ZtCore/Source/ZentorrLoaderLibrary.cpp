// ZentorrLoaderLibrary.cpp: opening libraries, looking up their entries, and the module queries.
#include "System/ZentorrLoader.h"

#include "Source/LoaderEntries.h"
#include "System/RkException.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/ZtResult.h"

#include <dlfcn.h>

#include <cstring>

using LoaderEntries::EntryAs;
using LoaderEntries::kGen;
using LoaderEntries::kSrc;
using LoaderEntries::ThrowEntryFailed;

namespace LoaderEntries {

[[noreturn]] void ThrowEntryFailed(const std::string& entry, const std::string& library, int answer,
                                   unsigned line) {
  const std::string text = ZENTORR::ToStdStr(answer);
  RkThrow<0x33007536>(ZT_RESULT::kEntryFailed, kGen, line, kSrc, entry.c_str(), library.c_str(),
                      text.c_str());
}

}  // namespace LoaderEntries

// --- libraries and entries -------------------------------------------------------

const void* ZentorrLoader::LoadEntryProc(const char* path, const char* name, int throwFlag) {
  if (path == nullptr || name == nullptr) {
    // dlopen of a null path would hand out the program itself.
    if (throwFlag == 0) return nullptr;
    RkThrowNullArg(path == nullptr ? "path" : "name", "ZentorrLoader::LoadEntryProc()", __LINE__, kSrc);
  }
  void* handle = dlopen(path, RTLD_LAZY);
  if (handle == nullptr && std::strstr(path, ZENTORR::SHARED_LIB_PREFFIX) == nullptr) {
    const std::string prefixed = std::string(ZENTORR::SHARED_LIB_PREFFIX) + path;
    handle = dlopen(prefixed.c_str(), RTLD_LAZY);
  }
  if (handle == nullptr) {
    const char* error = dlerror();
    if (throwFlag == 0) return nullptr;
    if (error == nullptr) RkThrow<0x13007534>(ZT_RESULT::kLibraryNotOpened, kGen, __LINE__, kSrc, path);
    const std::string text(error);
    RkThrow<0x230075BE>(ZT_RESULT::kLibraryNotOpened, kGen, __LINE__, kSrc, path, text.c_str());
  }
  // A failed first attempt leaves its error pending; only the lookup's own
  // error may decide.
  dlerror();
  void* proc = dlsym(handle, name);
  const char* error = dlerror();
  if (error == nullptr) return proc;
  if (throwFlag == 0) return nullptr;
  const std::string text(error);
  RkThrow<0x330075BF>(ZT_RESULT::kEntryMissing, kGen, __LINE__, kSrc, name, path, text.c_str());
}

// --- module queries ----------------------------------------------------------------

int ZentorrLoader::GetModuleVersionEx(const char* path, unsigned int* major, unsigned int* minor,
                                      unsigned int* patch, unsigned int* build) {
  typedef int (*VersionExEntry)(unsigned int*, unsigned int*, unsigned int*, unsigned int*);
  typedef int (*VersionEntry)(unsigned int*, unsigned int*, unsigned int*);
  const void* proc = LoadEntryProc(path, "GetModuleVersionEx", 0);
  if (proc != nullptr) {
    const int answer = EntryAs<VersionExEntry>(proc)(major, minor, patch, build);
    if (answer != 1) ThrowEntryFailed("GetModuleVersionEx", path, answer, __LINE__);
    return 0;
  }
  proc = LoadEntryProc(path, "GetModuleVersion", 1);
  const int answer = EntryAs<VersionEntry>(proc)(major, minor, build);
  if (answer != 1) ThrowEntryFailed("GetModuleVersion", path, answer, __LINE__);
  *patch = 0;
  return 0;
}

int ZentorrLoader::GetModuleVersion(const char* path, unsigned int* major, unsigned int* minor,
                                    unsigned int* build) {
  unsigned int patch = 0;
  return GetModuleVersionEx(path, major, minor, &patch, build);
}

int ZentorrLoader::GetModuleTag(const char* path, std::string& tag) {
  typedef int (*TextEntry)(std::string&);
  const void* proc = LoadEntryProc(path, "GetModuleTag", 1);
  const int answer = EntryAs<TextEntry>(proc)(tag);
  if (answer != 1) ThrowEntryFailed("GetModuleTag", path, answer, __LINE__);
  return 0;
}

int ZentorrLoader::GetModulePlatform(const char* path, std::string& platform) {
  typedef int (*TextEntry)(std::string&);
  const void* proc = LoadEntryProc(path, "GetModulePlatform", 1);
  const int answer = EntryAs<TextEntry>(proc)(platform);
  if (answer != 1) ThrowEntryFailed("GetModulePlatform", path, answer, __LINE__);
  return 0;
}
