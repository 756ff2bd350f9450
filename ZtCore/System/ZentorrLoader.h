// ZentorrLoader.h: finds framework code at run time: types factories through the library map, plug-ins by
// URN.
#ifndef ZT_SYSTEM_ZENTORRLOADER_H
#define ZT_SYSTEM_ZENTORRLOADER_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/Zentorr.h"
#include "System/ZentorrFactory.h"
#include "System/ZtAutoRef.h"
#include "System/ZtResult.h"
#include "ZtRuntimeExport.h"

#include <list>
#include <string>

class DeviceAgent;
class ServiceAgent;
class ServiceManager;
class ZentorrDevice;
class ZentorrService;

namespace ZENTORR {
/// The library map, relative to the working directory (the device directory).
inline constexpr const char* LIBMAP_FILE = "Private/Libmap.xml";
/// File name of the value types library.
inline constexpr const char* TYPES_LIB = "libZtValueTypes.so";
inline constexpr const char* SHARED_LIB_PREFFIX = "lib";
inline constexpr const char* SHARED_LIB_SUFFIX = ".so";
}  // namespace ZENTORR

/// One class of the library map: its name, object id (0 when the map gives
/// none), class GUID (empty when the map gives none or an invalid one) and
/// the library its element names.
class ZTRUNTIME_EXPORT CClassEntry : public Zentorr<DynamicRef<MultiLock>> {
 public:
  CClassEntry();
  ~CClassEntry() override;

  std::string m_name;
  RK_INT32 m_id;
  CRkGuid m_guid;
  std::string m_library;
};

/// One library of the map and its types factory, loaded at the first
/// creation through it and kept (with one reference) until the process ends.
class ZTRUNTIME_EXPORT CFactoryEntry : public Zentorr<DynamicRef<MultiLock>> {
 public:
  CFactoryEntry();
  ~CFactoryEntry() override;

  std::string m_library;
  CZtAutoRef<ZentorrFactory> m_factory;
};

/// The framework's way of finding code at run time; static members only.
///
/// Types: the library map "Private/Libmap.xml" (relative to the working
/// directory) names for each class the library whose "NewZentorrFactory"
/// creates it, with its class GUID and object id. The map is read once per
/// process, at the first operation that needs it; a read that fails is tried
/// again by the next such operation. Each library is opened once through the
/// map and its factory kept for the life of the process; libraries are never
/// closed.
///
/// Failure modes: operations with a throw flag raise every failure as a
/// CRkException when it is non-zero, and answer a negative code (or an empty
/// or null result) when it is zero. Creation with the throw flag raises -1 (or
/// -6) wrapping the real failure; without it the real code is answered,
/// except that creation always reads the map with the throw flag set, so a
/// map that can't be read answers -1. A class listed without GUID and id is
/// -20 in both modes, never wrapped. The
/// plug-in loaders and module queries always raise, never wrap, and never
/// log, so -33 (no library) and -34 (no entry) reach the caller as such.
///
/// Threads: any thread may call. Factories are loaded under one plain,
/// non-recursive lock, held while the library is opened and its
/// "NewZentorrFactory" runs. Code running inside a "NewZentorrFactory" must
/// therefore never make the loader load another factory (a LoadClass,
/// LoadComparator or GetFactory whose library has no factory yet): the thread
/// would wait on itself for ever.
class ZTRUNTIME_EXPORT ZentorrLoader {
 public:
  static constexpr const char* XML_ATTR_LIB = "linlib";
  static constexpr const char* XML_ATTR_GUID = "guid";
  static constexpr const char* XML_ATTR_ID = "id";

  // --- library map and queries -------------------------------------------
  /// 1 once the map has been read; otherwise the read's failure.
  static int LoadLibMap(int throwFlag);
  static void LoadLibMapAux();
  static CClassEntry* LoadLibMapAllocClassObj();
  static CFactoryEntry* LoadLibMapAllocFactoryObj();
  /// The library that the map gives the class, or "".
  static std::string GetLibraryName(int id, int throwFlag);
  static std::string GetLibraryName(const CRkGuid& rGuid, int throwFlag);
  static std::string GetLibraryName(const char* pClassName, int throwFlag);
  /// Replaces the list with the class GUIDs of the map, ascending. Does not
  /// read the map: empty until another operation has read it.
  static void GetClassGuids(std::list<CRkGuid>& guids);
  /// 1 or 0, never raises. With `query` non-zero the class's factory is
  /// loaded and asked.
  static int HasClass(const CRkGuid& rGuid, int query);
  static int HasClass(const char* pClassName, int query);

  // --- factories -----------------------------------------------------------
  /// A new factory from the library's "NewZentorrFactory"; the caller owns
  /// its reference. Nothing is cached.
  static ZentorrFactory* LoadFactory(const char* path, int throwFlag);
  /// The entry's factory, loaded at the first call; borrowed.
  static ZentorrFactory* GetFactory(CFactoryEntry& entry, int throwFlag);
  /// The borrowed factory of the class's library. A class the map does not
  /// list raises -30 whatever the throw flag.
  static ZentorrFactory* GetFactory(int id, int throwFlag);
  static ZentorrFactory* GetFactory(const CRkGuid& guid, int throwFlag);

  // --- creation: 1, or a negative code without the throw flag --------------
  static int LoadClass(const CRkGuid& rGuid, Zentorr<DynamicRef<MultiLock>>** ppObject, int throwFlag);
  static int LoadClass(int id, Zentorr<DynamicRef<MultiLock>>** ppObject, int throwFlag);
  static int LoadClass(const char* pClassName, Zentorr<DynamicRef<MultiLock>>** ppObject, int throwFlag);
  static int LoadComparator(const CRkGuid& rGuid, Zentorr<DynamicRef<MultiLock>>** ppObject, int throwFlag);
  static int LoadComparator(const char* pClassName, Zentorr<DynamicRef<MultiLock>>** ppObject, int throwFlag);
  /// An object of class `T` (static `T::Guid()`), owned by the caller. With a
  /// null `result` every failure raises; otherwise it is stored there (1 on
  /// success) and the answer is null.
  template <class T>
  static T* LoadClass(int* result);

  // --- libraries and entries -------------------------------------------------
  /// The address of `name` in the library `path` (opened lazily; a bare name
  /// without "lib" anywhere in it is tried again with "lib" in front); null
  /// without the throw flag when it can't be had, else -33 or -34.
  static const void* LoadEntryProc(const char* path, const char* name, int throwFlag);

  // --- plug-ins by URN: raise every failure, never wrap ----------------------
  /// The implementation of a device type from `library`.so, else <type>.so;
  /// entry "New<type>" must answer 1.
  static ZentorrDevice* LoadDevice(ZentorrDevice* device, const char* urn, const char* library);
  /// The agent of a service type from <type>Agent.so; entry "New<type>" must
  /// answer 1.
  static ServiceAgent* LoadServiceAgent(DeviceAgent* agent, const char* urn);
  /// A device-side service from Upnp<B>.so, else <B>.so, where B is `library`
  /// or the type; entry "New<type>" succeeds with any answer of 0 or more,
  /// and then hands out what it left in its out pointer, which may be null:
  /// callers must test for null.
  static ZentorrService* LoadService(ZentorrDevice* device, const char* urn, const char* library);
  /// The service manager of a device type from `library`.so, else <type>.so;
  /// entry "New<type>Manager" must answer 1.
  static ServiceManager* LoadServiceManager(const char* urn, const char* library);

  // --- module queries: 0 on success, every failure raised --------------------
  static int GetModuleVersionEx(const char* path, unsigned int* major, unsigned int* minor,
                                unsigned int* patch, unsigned int* build);
  static int GetModuleVersion(const char* path, unsigned int* major, unsigned int* minor,
                              unsigned int* build);
  static int GetModuleTag(const char* path, std::string& tag);
  static int GetModulePlatform(const char* path, std::string& platform);
  /// Fills the major, minor and build numbers and the tag of a module
  /// description (`ModuleInfo` or any class with its setters). The platform
  /// is read but not stored; on a failure `info` is left unchanged. Built
  /// where it is used, since the module description lives in a types library.
  template <class TInfo>
  static void GetModuleInfo(const char* path, TInfo* info);
};

template <class T>
T* ZentorrLoader::LoadClass(int* result) {
  if (result != nullptr) *result = ZT_RESULT::kFailed;
  CZtAutoRef<Zentorr<DynamicRef<MultiLock>>> holder;
  const int answer = LoadClass(T::Guid(), &holder.Raw(), result == nullptr ? 1 : 0);
  if (result != nullptr) *result = answer;
  if (holder.IsEmpty()) return nullptr;
  T* object = static_cast<T*>(holder.Raw());
  object->AddRef(1);
  return object;
}

template <class TInfo>
void ZentorrLoader::GetModuleInfo(const char* path, TInfo* info) {
  unsigned int major = 0;
  unsigned int minor = 0;
  unsigned int build = 0;
  std::string tag;
  std::string platform;
  GetModuleVersion(path, &major, &minor, &build);
  GetModuleTag(path, tag);
  GetModulePlatform(path, platform);
  info->SetMajorVersion(major);
  info->SetMinorVersion(minor);
  info->SetBuildNumber(build);
  info->SetTag(tag.c_str());
}

#endif
