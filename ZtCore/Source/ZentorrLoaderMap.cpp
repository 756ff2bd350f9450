// ZentorrLoaderMap.cpp: reading the library map into its indexes, and the queries answered from them.
#include "System/ZentorrLoader.h"

#include "Source/LibMapIndex.h"
#include "Source/LoaderEntries.h"
#include "System/RkException.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"
#include "System/ZtResult.h"

#include <atomic>
#include <map>
#include <set>

using LoaderEntries::kGen;
using LoaderEntries::kSrc;

namespace {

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

}  // namespace

namespace LibMapIndex {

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

}  // namespace LibMapIndex

using LibMapIndex::FindByGuid;
using LibMapIndex::FindById;
using LibMapIndex::FindByName;

CClassEntry::CClassEntry() : m_id(0) {}
CClassEntry::~CClassEntry() {}

CFactoryEntry::CFactoryEntry() {}
CFactoryEntry::~CFactoryEntry() {}

// --- library map -------------------------------------------------------------

int ZentorrLoader::LoadLibMap(int throwFlag) {
  if (MapLoaded()) return ZT_RESULT::kOk;
  // A lock that can't be taken must not stop the read.
  CZtMutexAutoLock lock(&LibMapLoadLock());
  if (MapLoaded()) return ZT_RESULT::kOk;
  try {
    LoadLibMapAux();
    g_bLoaded.store(1, std::memory_order_release);
  } catch (const CRkException& e) {
    ClearIndexes();
    if (throwFlag == 0) return e.GetEResult();
    const std::string text = ZtOS::ZtGetMsg(e);
    ZtOS::ZtWriteLog(3, "ZentorrLoader: Unable to load the file \"%s\" as expected. %s", ZENTORR::LIBMAP_FILE,
                     text.c_str());
    RkThrowWithCause<0x130075E1>(e, ZT_RESULT::kWrapped, kGen, __LINE__, kSrc, ZENTORR::LIBMAP_FILE);
  } catch (...) {
    ClearIndexes();
    if (throwFlag == 0) return ZT_RESULT::kUnexpected;
    ZtOS::ZtWriteLog(3, "ZentorrLoader: Unable to load the file \"%s\" as expected.", ZENTORR::LIBMAP_FILE);
    RkThrow<0x130075E1>(ZT_RESULT::kUnexpected, kGen, __LINE__, kSrc, ZENTORR::LIBMAP_FILE);
  }
  return ZT_RESULT::kOk;
}

void ZentorrLoader::LoadLibMapAux() {
  XMLDocument doc;
  doc.CreateFromFile(ZENTORR::LIBMAP_FILE);
  XMLElement root;
  if (doc.GetFirstElement(root) != 1) RkThrow<0x03007D32>(ZT_RESULT::kXmlFailure, kGen, __LINE__, kSrc);

  XMLElement entry;
  if (root.GetFirstElement(entry) != 1) return;  // an empty map is a valid map
  XMLElement previous;
  do {
    // Every child of the root is an entry: a parser that kept white space or
    // comments as nodes would fail here for want of a class name.
    const std::string name = entry.GetElementValue();
    if (name.empty()) RkThrow<0x130075DF>(ZT_RESULT::kMissing, kGen, __LINE__, kSrc, ZENTORR::LIBMAP_FILE);
    XMLAttribute attribute;
    if (entry.GetAttributeByName(XML_ATTR_LIB, attribute) != 1)
      RkThrow<0x130075E0>(ZT_RESULT::kMissing, kGen, __LINE__, kSrc, ZENTORR::LIBMAP_FILE);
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
