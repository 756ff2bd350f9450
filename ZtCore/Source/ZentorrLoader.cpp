// ZentorrLoader.cpp: the library map, types factories, creation by class, and plug-ins by URN.
#include "System/ZentorrLoader.h"

#include "System/RkException.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZentorrURN.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <exception>
#include <map>
#include <set>

namespace {

const char* const kSrc = "Source/ZentorrLoader";
const char* const kGen = "System/MsgSystemGen";

typedef Zentorr<DynamicRef<MultiLock>> Object;
// Search keys live on the stack; counting them would be wrong.
typedef RefMethod<CClassEntry, StaticRef<MultiLock>> CClassKey;

struct CClassEntryGuidKeyLessThan {
  bool operator()(const CClassEntry* a, const CClassEntry* b) const { return a->m_guid < b->m_guid; }
};

struct CClassEntryIdKeyLessThan {
  bool operator()(const CClassEntry* a, const CClassEntry* b) const { return a->m_id < b->m_id; }
};

// std::string compares through char_traits<char>, which orders bytes as
// unsigned characters; a prefix sorts first.
struct CClassEntryNameKeyLessThan {
  bool operator()(const CZtAutoRef<CClassEntry>& a, const CZtAutoRef<CClassEntry>& b) const {
    return a.Raw()->m_name < b.Raw()->m_name;
  }
};

// The indexes change only under the map lock while the map is not loaded;
// once g_bLoaded is 1 they are read without a lock. Declared in creation
// order, so that they are destroyed name, id, GUID, library: the class
// entries go before the factory entries they point to.
std::map<std::string, CZtAutoRef<CFactoryEntry>> g_factoryCache;
std::map<CClassEntry*, CFactoryEntry*, CClassEntryGuidKeyLessThan> g_guidCache;
std::map<CClassEntry*, CFactoryEntry*, CClassEntryIdKeyLessThan> g_idCache;
std::set<CZtAutoRef<CClassEntry>, CClassEntryNameKeyLessThan> g_nameCache;

// Set once the map has been read completely, and never reset. Tested without
// a lock, so the indexes built before it was set must be visible to every
// thread that sees it set.
std::atomic<int> g_bLoaded(0);

ZtMutex& LibMapLoadLock() {
  static ZtMutex libMapLoadLock(0);
  return libMapLoadLock;
}

bool MapLoaded() { return g_bLoaded.load(std::memory_order_acquire) == 1; }

void ClearIndexes() {
  g_guidCache.clear();
  g_idCache.clear();
  g_nameCache.clear();
  g_factoryCache.clear();
}

// The factory of an entry is written once, under the factory lock, and read
// without it by the lookups by GUID and id.
ZentorrFactory* PeekFactory(CFactoryEntry& entry) {
  return __atomic_load_n(&entry.m_factory.Raw(), __ATOMIC_ACQUIRE);
}

CFactoryEntry* FindByGuid(const CRkGuid& guid) {
  CClassKey key;
  key.m_guid = guid;
  const auto it = g_guidCache.find(&key);
  return it == g_guidCache.end() ? nullptr : it->second;
}

CFactoryEntry* FindById(int id, CRkGuid* classGuid) {
  CClassKey key;
  key.m_id = id;
  const auto it = g_idCache.find(&key);
  if (it == g_idCache.end()) return nullptr;
  if (classGuid != nullptr) *classGuid = it->first->m_guid;
  return it->second;
}

const CClassEntry* FindByName(const std::string& name) {
  CClassKey key;
  key.m_name = name;
  const auto it = g_nameCache.find(CZtAutoRef<CClassEntry>(&key, 0));
  return it == g_nameCache.end() ? nullptr : it->Raw();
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
  RkThrow<0x1300791F>(-11, "System/MsgSystemUpnp", line, kSrc, text);
}

// The type part of a plug-in's URN; refuses what the loaders can't use.
std::string PluginType(const char* urn, bool acceptAnyNonNegative, unsigned line) {
  std::string domain, kind, type, version;
  const E_RESULT parsed = ZentorrURN::ParseURN(urn, domain, kind, type, version);
  const bool refused = acceptAnyNonNegative ? parsed < 0 : parsed != 1;
  if (refused || !IsBareName(type)) ThrowBadUrn(urn, line);
  return type;
}

[[noreturn]] void ThrowEntryFailed(const std::string& entry, const std::string& library, int answer,
                                   unsigned line) {
  const std::string text = ZENTORR::ToStdStr(answer);
  RkThrow<0x33007536>(-16, kGen, line, kSrc, entry.c_str(), library.c_str(), text.c_str());
}

template <class Fn>
Fn EntryAs(const void* proc) {
  return reinterpret_cast<Fn>(const_cast<void*>(proc));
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
    RkThrowWithCause<Msg>(e, -1, kGen, line, kSrc, param.c_str());
  } catch (...) {
    if (throwFlag == 0) return -6;
    ZtOS::ZtWriteLog(3, logAlone, param.c_str());
    RkThrow<Msg>(-6, kGen, line, kSrc, param.c_str());
  }
}

}  // namespace

CClassEntry::CClassEntry() : m_id(0) {}
CClassEntry::~CClassEntry() {}

CFactoryEntry::CFactoryEntry() {}
CFactoryEntry::~CFactoryEntry() {}

// --- library map -------------------------------------------------------------

int ZentorrLoader::LoadLibMap(int throwFlag) {
  if (MapLoaded()) return 1;
  // A lock that can't be taken must not stop the read.
  CZtMutexAutoLock lock(&LibMapLoadLock());
  if (MapLoaded()) return 1;
  try {
    LoadLibMapAux();
    g_bLoaded.store(1, std::memory_order_release);
  } catch (const CRkException& e) {
    ClearIndexes();
    if (throwFlag == 0) return e.GetEResult();
    const std::string text = ZtOS::ZtGetMsg(e);
    ZtOS::ZtWriteLog(3, "ZentorrLoader: Unable to load the file \"%s\" as expected. %s", ZENTORR::LIBMAP_FILE,
                     text.c_str());
    RkThrowWithCause<0x130075E1>(e, -1, kGen, __LINE__, kSrc, ZENTORR::LIBMAP_FILE);
  } catch (...) {
    ClearIndexes();
    if (throwFlag == 0) return -6;
    ZtOS::ZtWriteLog(3, "ZentorrLoader: Unable to load the file \"%s\" as expected.", ZENTORR::LIBMAP_FILE);
    RkThrow<0x130075E1>(-6, kGen, __LINE__, kSrc, ZENTORR::LIBMAP_FILE);
  }
  return 1;
}

void ZentorrLoader::LoadLibMapAux() {
  XMLDocument doc;
  doc.CreateFromFile(ZENTORR::LIBMAP_FILE);
  XMLElement root;
  if (doc.GetFirstElement(root) != 1) RkThrow<0x03007D32>(-22, kGen, __LINE__, kSrc);

  XMLElement entry;
  if (root.GetFirstElement(entry) != 1) return;  // an empty map is a valid map
  XMLElement previous;
  do {
    // Every child of the root is an entry: a parser that kept white space or
    // comments as nodes would fail here for want of a class name.
    const std::string name = entry.GetElementValue();
    if (name.empty()) RkThrow<0x130075DF>(-30, kGen, __LINE__, kSrc, ZENTORR::LIBMAP_FILE);
    XMLAttribute attribute;
    if (entry.GetAttributeByName(XML_ATTR_LIB, attribute) != 1)
      RkThrow<0x130075E0>(-30, kGen, __LINE__, kSrc, ZENTORR::LIBMAP_FILE);
    const std::string library = attribute.GetAttributeValue();
    if (!library.empty()) {
      auto lib = g_factoryCache.find(library);
      if (lib == g_factoryCache.end()) {
        CZtAutoRef<CFactoryEntry> created(LoadLibMapAllocFactoryObj(), 0);
        created->m_library = library;
        lib = g_factoryCache.emplace(library, created).first;
      }
      CFactoryEntry* factoryEntry = lib->second.Raw();

      if (FindByName(name) != nullptr) {
        // The first element of a class decides its keys: changing the GUID
        // or id of an entry that already sits in an index would break the
        // index's order.
        ZtOS::ZtWriteLog(4,
                         "ZentorrLoader: The class name \"%s\" appears more than once in the file "
                         "\"%s\"; the \"guid\" and \"id\" of its later elements are ignored.",
                         name.c_str(), ZENTORR::LIBMAP_FILE);
      } else {
        CZtAutoRef<CClassEntry> classEntry(LoadLibMapAllocClassObj(), 0);
        classEntry->m_name = name;
        classEntry->m_library = library;
        g_nameCache.insert(classEntry);
        if (entry.GetAttributeByName(XML_ATTR_GUID, attribute) == 1) {
          // Text that is no GUID leaves the class without one.
          classEntry->m_guid.FromStr(attribute.GetAttributeValue());
          if (!classEntry->m_guid.IsEmpty()) g_guidCache.emplace(classEntry.Raw(), factoryEntry);
        }
        if (entry.GetAttributeByName(XML_ATTR_ID, attribute) == 1) {
          classEntry->m_id = CRkStrToNum::Int32(attribute.GetAttributeValue());
          g_idCache.emplace(classEntry.Raw(), factoryEntry);
        }
      }
    }
    previous = entry;
  } while (root.GetNextElement(previous, entry) == 1);
}

CClassEntry* ZentorrLoader::LoadLibMapAllocClassObj() {
  try {
    return new CClassEntry();
  } catch (...) {
    RkThrowAllocFailed(sizeof(CClassEntry), "CClassEntry", __LINE__, kSrc);
  }
}

CFactoryEntry* ZentorrLoader::LoadLibMapAllocFactoryObj() {
  try {
    return new CFactoryEntry();
  } catch (...) {
    RkThrowAllocFailed(sizeof(CFactoryEntry), "CFactoryEntry", __LINE__, kSrc);
  }
}

std::string ZentorrLoader::GetLibraryName(int id, int throwFlag) {
  if (id == 0) {
    if (throwFlag != 0) RkThrowInvalidArg("id", "ZentorrLoader::GetLibraryName()", __LINE__, kSrc);
    return std::string();
  }
  LoadLibMap(throwFlag);
  // After a failed read another thread may be reading the map right now.
  CZtMutexAutoLock lock;
  if (!MapLoaded()) lock.Lock(&LibMapLoadLock());
  CFactoryEntry* entry = FindById(id, nullptr);
  return entry != nullptr ? entry->m_library : std::string();
}

std::string ZentorrLoader::GetLibraryName(const CRkGuid& rGuid, int throwFlag) {
  if (rGuid.IsEmpty()) {
    if (throwFlag != 0) RkThrowInvalidArg("rGuid", "ZentorrLoader::GetLibraryName()", __LINE__, kSrc);
    return std::string();
  }
  LoadLibMap(throwFlag);
  CZtMutexAutoLock lock;
  if (!MapLoaded()) lock.Lock(&LibMapLoadLock());
  CFactoryEntry* entry = FindByGuid(rGuid);
  return entry != nullptr ? entry->m_library : std::string();
}

std::string ZentorrLoader::GetLibraryName(const char* pClassName, int throwFlag) {
  if (pClassName == nullptr) {
    if (throwFlag != 0) RkThrowNullArg("pClassName", "ZentorrLoader::GetLibraryName()", __LINE__, kSrc);
    return std::string();
  }
  LoadLibMap(throwFlag);
  CZtMutexAutoLock lock;
  if (!MapLoaded()) lock.Lock(&LibMapLoadLock());
  try {
    const CClassEntry* entry = FindByName(pClassName);
    return entry != nullptr ? entry->m_library : std::string();
  } catch (...) {
    if (throwFlag != 0) RkThrowStdException(__LINE__, kSrc);
    return std::string();
  }
}

void ZentorrLoader::GetClassGuids(std::list<CRkGuid>& guids) {
  guids.clear();
  CZtMutexAutoLock lock;
  if (!MapLoaded()) lock.Lock(&LibMapLoadLock());
  try {
    for (const auto& indexed : g_guidCache)
      if (!indexed.first->m_guid.IsEmpty()) guids.push_back(indexed.first->m_guid);
  } catch (...) {
    guids.clear();
    RkThrowStdException(__LINE__, kSrc);
  }
}

int ZentorrLoader::HasClass(const CRkGuid& rGuid, int query) {
  try {
    if (rGuid.IsEmpty()) return 0;
    if (query == 0) {
      if (LoadLibMap(0) < 0) return 0;
      return FindByGuid(rGuid) != nullptr ? 1 : 0;
    }
    ZentorrFactory* factory = GetFactory(rGuid, 0);
    if (factory == nullptr) return 0;
    return factory->HasType(rGuid) != 0 ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int ZentorrLoader::HasClass(const char* pClassName, int query) {
  try {
    if (pClassName == nullptr || *pClassName == '\0') return 0;
    if (LoadLibMap(0) < 0) return 0;
    const CClassEntry* entry = FindByName(pClassName);
    if (entry == nullptr) return 0;
    if (query == 0) return 1;
    if (entry->m_guid.IsEmpty()) return 0;
    return HasClass(entry->m_guid, 1);
  } catch (...) {
    return 0;
  }
}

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
    RkThrow<0x130075DC>(-30, kGen, __LINE__, kSrc, text.c_str());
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
    RkThrow<0x130075DC>(-30, kGen, __LINE__, kSrc, text.c_str());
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
        return 1;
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
                                   return 1;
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
          RkThrow<0x130075DC>(-30, kGen, __LINE__, kSrc, name.c_str());
        }
        if (!entry->m_guid.IsEmpty()) {
          GetFactory(entry->m_guid, 1)->CreateObject(entry->m_guid, ppObject);
        } else if (entry->m_id != 0) {
          GetFactory(entry->m_id, 1)->CreateObject(entry->m_id, ppObject);
        } else {
          unusable = true;
          return -20;
        }
        return 1;
      });
  // A class listed without GUID and id is the map's fault, not a failure
  // below: it is reported as -20 itself, without a wrapping exception.
  if (unusable && throwFlag != 0) {
    ZtOS::ZtWriteLog(3, "ZentorrLoader: Unable to create an object using the class name \"%s\".",
                     name.c_str());
    RkThrow<0x130075DB>(-20, kGen, __LINE__, kSrc, name.c_str());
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
        return 1;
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
          RkThrow<0x130075DE>(-30, kGen, __LINE__, kSrc, name.c_str());
        GetFactory(entry->m_guid, 1)->CreateComparator(entry->m_guid, ppObject);
        return 1;
      });
}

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
    if (error == nullptr) RkThrow<0x13007534>(-33, kGen, __LINE__, kSrc, path);
    const std::string text(error);
    RkThrow<0x230075BE>(-33, kGen, __LINE__, kSrc, path, text.c_str());
  }
  // A failed first attempt leaves its error pending; only the lookup's own
  // error may decide.
  dlerror();
  void* proc = dlsym(handle, name);
  const char* error = dlerror();
  if (error == nullptr) return proc;
  if (throwFlag == 0) return nullptr;
  const std::string text(error);
  RkThrow<0x330075BF>(-34, kGen, __LINE__, kSrc, name, path, text.c_str());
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
