// ZentorrLoader.cpp: types factories, creation by class, and plug-ins by URN.
#include "System/ZentorrLoader.h"

#include "Source/LibMapIndex.h"
#include "Source/LoaderEntries.h"
#include "System/RkException.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/ZentorrURN.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"
#include "System/ZtResult.h"

#include <exception>

using LibMapIndex::FindByGuid;
using LibMapIndex::FindById;
using LibMapIndex::FindByName;
using LoaderEntries::EntryAs;
using LoaderEntries::kGen;
using LoaderEntries::kSrc;
using LoaderEntries::ThrowEntryFailed;

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;

// The factory of an entry is written once, under the factory lock, and read
// without it by the lookups by GUID and id.
ZentorrFactory* PeekFactory(CFactoryEntry& entry) {
  return __atomic_load_n(&entry.m_factory.Raw(), __ATOMIC_ACQUIRE);
}

// Names taken from a URN's type part, or a library name given with a
// service, arrive from peers' descriptions: only bare names may become part
// of a library file name, never a path or a name with an extension.
bool IsBareName(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

[[noreturn]] void ThrowBadUrn(const char* text, unsigned line) {
  RkThrow<0x1300791F>(ZT_RESULT::kBadUrn, "System/MsgSystemUpnp", line, kSrc, text);
}

// The type part of a plug-in's URN; refuses what the loaders can't use.
std::string PluginType(const char* urn, bool acceptAnyNonNegative, unsigned line) {
  std::string domain, kind, type, version;
  const E_RESULT parsed = ZentorrURN::ParseURN(urn, domain, kind, type, version);
  const bool refused = acceptAnyNonNegative ? parsed < 0 : parsed != 1;
  if (refused || !IsBareName(type)) ThrowBadUrn(urn, line);
  return type;
}

// Runs a creation and turns its failures into the loader's answer: the code
// without the throw flag; with it, a log line and a wrapping exception (-1
// around a framework exception, -6 for anything else) whose one parameter is
// `param`, the class as the caller named it.
template <RK_UINT32 Msg, class Body>
int RunCreation(int throwFlag, const std::string& param, const char* logWithText, const char* logAlone,
                unsigned line, Body body) {
  try {
    return body();
  } catch (const CRkException& e) {
    if (throwFlag == 0) return e.GetEResult();
    const std::string text = ZtOS::ZtGetMsg(e);
    ZtOS::ZtWriteLog(3, logWithText, param.c_str(), text.c_str());
    RkThrowWithCause<Msg>(e, ZT_RESULT::kWrapped, kGen, line, kSrc, param.c_str());
  } catch (...) {
    if (throwFlag == 0) return ZT_RESULT::kUnexpected;
    ZtOS::ZtWriteLog(3, logAlone, param.c_str());
    RkThrow<Msg>(ZT_RESULT::kUnexpected, kGen, line, kSrc, param.c_str());
  }
}

}  // namespace

// --- factories -----------------------------------------------------------------

ZentorrFactory* ZentorrLoader::LoadFactory(const char* path, int throwFlag) {
  typedef int (*NewFactoryEntry)(ZentorrFactory**);
  const void* proc = LoadEntryProc(path, "NewZentorrFactory", throwFlag);
  if (proc == nullptr) return nullptr;
  ZentorrFactory* factory = nullptr;
  const int answer = EntryAs<NewFactoryEntry>(proc)(&factory);
  if (answer >= 0 && factory != nullptr) return factory;
  // A success without a factory would reach callers as a null factory to
  // create with; it is a failure of the entry like a negative answer.
  if (factory != nullptr) factory->Release(-1);
  if (throwFlag == 0) return nullptr;
  ZtOS::ZtWriteLog(3, "ZentorrLoader: Unable to create a types factory object from the library \"%s\".",
                   path != nullptr ? path : "<NULL>");
  ThrowEntryFailed("NewZentorrFactory", path != nullptr ? path : "<NULL>", answer, __LINE__);
}

ZentorrFactory* ZentorrLoader::GetFactory(CFactoryEntry& entry, int throwFlag) {
  // One plain lock for every entry, held while a library's NewZentorrFactory
  // runs: factories are made one at a time in the process.
  static ZtMutex loadLibLock(0);
  CZtMutexAutoLock lock(&loadLibLock);
  ZentorrFactory* factory = entry.m_factory.Raw();
  if (factory == nullptr) {
    factory = LoadFactory(entry.m_library.c_str(), throwFlag);
    // The entry adopts the reference from creation.
    __atomic_store_n(&entry.m_factory.Raw(), factory, __ATOMIC_RELEASE);
  }
  return factory;
}

ZentorrFactory* ZentorrLoader::GetFactory(int id, int throwFlag) {
  LoadLibMap(1);
  CFactoryEntry* entry = FindById(id, nullptr);
  if (entry == nullptr) {
    ZtOS::ZtWriteLog(3,
                     "ZentorrLoader: Unable to find an object creation mapping indicating a library "
                     "to use when creating an object having an object ID value of %d",
                     id);
    const std::string text = ZENTORR::ToStdStr(id);
    RkThrow<0x130075DC>(ZT_RESULT::kMissing, kGen, __LINE__, kSrc, text.c_str());
  }
  ZentorrFactory* factory = PeekFactory(*entry);
  return factory != nullptr ? factory : GetFactory(*entry, throwFlag);
}

ZentorrFactory* ZentorrLoader::GetFactory(const CRkGuid& guid, int throwFlag) {
  LoadLibMap(1);
  CFactoryEntry* entry = FindByGuid(guid);
  if (entry == nullptr) {
    const std::string text = guid.ToStr();
    ZtOS::ZtWriteLog(3,
                     "ZentorrLoader: Unable to find an object creation mapping indicating a library "
                     "to use when creating an object having a UUID value of \"%s\".",
                     text.c_str());
    RkThrow<0x130075DC>(ZT_RESULT::kMissing, kGen, __LINE__, kSrc, text.c_str());
  }
  ZentorrFactory* factory = PeekFactory(*entry);
  return factory != nullptr ? factory : GetFactory(*entry, throwFlag);
}

// --- creation ------------------------------------------------------------------

int ZentorrLoader::LoadClass(const CRkGuid& rGuid, Object** ppObject, int throwFlag) {
  return RunCreation<0x130075DB>(
      throwFlag, rGuid.ToStr(), "ZentorrLoader: Unable to create an object using the UUID \"%s\". %s",
      "ZentorrLoader: Unable to create an object using the UUID \"%s\".", __LINE__, [&]() {
        if (rGuid.IsEmpty()) RkThrowInvalidArg("rGuid", "ZentorrLoader::LoadClass()", __LINE__, kSrc);
        if (ppObject == nullptr) RkThrowNullArg("ppObject", "ZentorrLoader::LoadClass()", __LINE__, kSrc);
        GetFactory(rGuid, 1)->CreateObject(rGuid, ppObject);
        return ZT_RESULT::kOk;
      });
}

int ZentorrLoader::LoadClass(int id, Object** ppObject, int throwFlag) {
  return RunCreation<0x130075DB>(throwFlag, ZENTORR::ToStdStr(id),
                                 "ZentorrLoader: Unable to create an object using the object ID %s. %s",
                                 "ZentorrLoader:Unable to create an object using the object ID %s.", __LINE__,
                                 [&]() {
                                   if (id == 0)
                                     RkThrowInvalidArg("id", "ZentorrLoader::LoadClass()", __LINE__, kSrc);
                                   if (ppObject == nullptr)
                                     RkThrowNullArg("ppObject", "ZentorrLoader::LoadClass()", __LINE__, kSrc);
                                   LoadLibMap(1);
                                   CRkGuid classGuid;
                                   if (FindById(id, &classGuid) != nullptr && !classGuid.IsEmpty()) {
                                     GetFactory(classGuid, 1)->CreateObject(classGuid, ppObject);
                                   } else {
                                     GetFactory(id, 1)->CreateObject(id, ppObject);
                                   }
                                   return ZT_RESULT::kOk;
                                 });
}

int ZentorrLoader::LoadClass(const char* pClassName, Object** ppObject, int throwFlag) {
  const std::string name = pClassName != nullptr ? pClassName : "";
  bool unusable = false;
  const int answer = RunCreation<0x130075DB>(
      throwFlag, name, "ZentorrLoader: Unable to create an object using the class name \"%s\". %s",
      "ZentorrLoader: Unable to create an object using the class name \"%s\".", __LINE__, [&]() {
        if (pClassName == nullptr) RkThrowNullArg("pClassName", "ZentorrLoader::LoadClass()", __LINE__, kSrc);
        LoadLibMap(1);
        const CClassEntry* entry = FindByName(name);
        if (entry == nullptr) {
          ZtOS::ZtWriteLog(3,
                           "ZentorrLoader: Unable to find an object creation mapping indicating a "
                           "library to use when creating an object having the class name of \"%s\".",
                           name.c_str());
          RkThrow<0x130075DC>(ZT_RESULT::kMissing, kGen, __LINE__, kSrc, name.c_str());
        }
        if (!entry->m_guid.IsEmpty()) {
          GetFactory(entry->m_guid, 1)->CreateObject(entry->m_guid, ppObject);
        } else if (entry->m_id != 0) {
          GetFactory(entry->m_id, 1)->CreateObject(entry->m_id, ppObject);
        } else {
          unusable = true;
          return ZT_RESULT::kUnavailable;
        }
        return ZT_RESULT::kOk;
      });
  // A class listed without GUID and id is the map's fault, not a failure
  // below: it is reported as -20 itself, without a wrapping exception.
  if (unusable && throwFlag != 0) {
    ZtOS::ZtWriteLog(3, "ZentorrLoader: Unable to create an object using the class name \"%s\".",
                     name.c_str());
    RkThrow<0x130075DB>(ZT_RESULT::kUnavailable, kGen, __LINE__, kSrc, name.c_str());
  }
  return answer;
}

int ZentorrLoader::LoadComparator(const CRkGuid& rGuid, Object** ppObject, int throwFlag) {
  return RunCreation<0x130075DD>(
      throwFlag, rGuid.ToStr(), "ZentorrLoader: Unableto create a comparator using the UUID \"%s\". %s",
      "ZentorrLoader:Unable to create a comparator using the UUID \"%s\".", __LINE__, [&]() {
        if (rGuid.IsEmpty()) RkThrowInvalidArg("rGuid", "ZentorrLoader::LoadComparator()", __LINE__, kSrc);
        if (ppObject == nullptr)
          RkThrowNullArg("ppObject", "ZentorrLoader::LoadComparator()", __LINE__, kSrc);
        GetFactory(rGuid, 1)->CreateComparator(rGuid, ppObject);
        return ZT_RESULT::kOk;
      });
}

int ZentorrLoader::LoadComparator(const char* pClassName, Object** ppObject, int throwFlag) {
  const std::string name = pClassName != nullptr ? pClassName : "";
  return RunCreation<0x130075DD>(
      throwFlag, name, "ZentorrLoader: Unable to create a comparator using the class name \"%s\". %s",
      "ZentorrLoader:Unable to create a comparator using the class name \"%s\".", __LINE__, [&]() {
        if (pClassName == nullptr)
          RkThrowNullArg("pClassName", "ZentorrLoader::LoadComparator()", __LINE__, kSrc);
        LoadLibMap(1);
        const CClassEntry* entry = FindByName(name);
        if (entry == nullptr || entry->m_guid.IsEmpty())
          RkThrow<0x130075DE>(ZT_RESULT::kMissing, kGen, __LINE__, kSrc, name.c_str());
        GetFactory(entry->m_guid, 1)->CreateComparator(entry->m_guid, ppObject);
        return ZT_RESULT::kOk;
      });
}

// --- plug-ins by URN ---------------------------------------------------------------

ZentorrDevice* ZentorrLoader::LoadDevice(ZentorrDevice* device, const char* urn, const char* library) {
  typedef int (*NewDeviceEntry)(ZentorrDevice*, const char*, ZentorrDevice**);
  if (urn == nullptr) RkThrowNullArg("pUrn", "ZentorrLoader::LoadDevice()", __LINE__, kSrc);
  const std::string type = PluginType(urn, false, __LINE__);
  const std::string file = (library != nullptr ? std::string(library) : type) + ZENTORR::SHARED_LIB_SUFFIX;
  const std::string entryName = "New" + type;
  const void* proc = LoadEntryProc(file.c_str(), entryName.c_str(), 1);
  ZentorrDevice* out = nullptr;
  const int answer = EntryAs<NewDeviceEntry>(proc)(device, urn, &out);
  if (answer != 1) ThrowEntryFailed(entryName, file, answer, __LINE__);
  return out;
}

ServiceAgent* ZentorrLoader::LoadServiceAgent(DeviceAgent* agent, const char* urn) {
  typedef int (*NewAgentEntry)(DeviceAgent*, const char*, ServiceAgent**);
  if (urn == nullptr) RkThrowNullArg("pUrn", "ZentorrLoader::LoadServiceAgent()", __LINE__, kSrc);
  const std::string type = PluginType(urn, false, __LINE__);
  const std::string file = type + "Agent" + ZENTORR::SHARED_LIB_SUFFIX;
  const std::string entryName = "New" + type;
  const void* proc = LoadEntryProc(file.c_str(), entryName.c_str(), 1);
  ServiceAgent* out = nullptr;
  const int answer = EntryAs<NewAgentEntry>(proc)(agent, urn, &out);
  if (answer != 1) ThrowEntryFailed(entryName, file, answer, __LINE__);
  return out;
}

ZentorrService* ZentorrLoader::LoadService(ZentorrDevice* device, const char* urn, const char* library) {
  typedef int (*NewServiceEntry)(ZentorrDevice*, const char*, ZentorrService**);
  if (device == nullptr) RkThrowNullArg("pOwner", "ZentorrLoader::LoadService()", __LINE__, kSrc);
  if (urn == nullptr) RkThrowNullArg("pUrn", "ZentorrLoader::LoadService()", __LINE__, kSrc);
  const std::string type = PluginType(urn, true, __LINE__);
  if (library != nullptr && !IsBareName(library)) ThrowBadUrn(library, __LINE__);
  const std::string base = (library != nullptr ? std::string(library) : type) + ZENTORR::SHARED_LIB_SUFFIX;
  const std::string entryName = "New" + type;
  const std::string upnpFile = "Upnp" + base;
  const void* proc = LoadEntryProc(upnpFile.c_str(), entryName.c_str(), 0);
  if (proc == nullptr) proc = LoadEntryProc(base.c_str(), entryName.c_str(), 1);
  ZentorrService* out = nullptr;
  const int answer = EntryAs<NewServiceEntry>(proc)(device, urn, &out);
  if (answer < 0) ThrowEntryFailed(entryName, base, answer, __LINE__);
  return out;
}

ServiceManager* ZentorrLoader::LoadServiceManager(const char* urn, const char* library) {
  typedef int (*NewManagerEntry)(ServiceManager**);
  if (urn == nullptr) RkThrowNullArg("pUrn", "ZentorrLoader::LoadServiceManager()", __LINE__, kSrc);
  const std::string type = PluginType(urn, false, __LINE__);
  const std::string file = (library != nullptr ? std::string(library) : type) + ZENTORR::SHARED_LIB_SUFFIX;
  const std::string entryName = "New" + type + "Manager";
  const void* proc = LoadEntryProc(file.c_str(), entryName.c_str(), 1);
  ServiceManager* out = nullptr;
  const int answer = EntryAs<NewManagerEntry>(proc)(&out);
  if (answer != 1) ThrowEntryFailed(entryName, file, answer, __LINE__);
  return out;
}
