// RkConfigManager.h: configuration objects of the process, kept by file and section, shared, saved and
// watched.
#ifndef ZT_ZTHOST_RKCONFIGMANAGER_H
#define ZT_ZTHOST_RKCONFIGMANAGER_H

#include "System/MrSwLock.h"
#include "System/MutexMap.h"
#include "System/MutexVector.h"
#include "System/RkGuid.h"
#include "System/RkSingletonBase.h"
#include "System/ZtAutoRef.h"
#include "System/Zentorr.h"
#include "ZtHostExport.h"

#include <string>

class IXMLSerializable;
class ZentorrConfig;

/// One section's object, its names, the lock its users take and its listeners.
class ZTHOST_EXPORT CRkConfigContainer : public Zentorr<DynamicRef<MultiLock>> {
 public:
  CRkConfigContainer();
  ~CRkConfigContainer() override;
  CRkConfigContainer(const CRkConfigContainer&) = delete;
  CRkConfigContainer& operator=(const CRkConfigContainer&) = delete;

  /// An object and both names.
  bool IsComplete() const { return m_configObject != nullptr && !m_section.empty() && !m_file.empty(); }

  std::string m_section;
  std::string m_file;
  IZentorr* m_configObject;
  CMrSwLock m_sectionLock;
  MutexVector<IZentorr*> m_listeners;
};

/// The process's configuration sections by key (file + "/" + section). A
/// key, once there, stays; `Add` replaces its object, `Load` never does.
/// File names must be relative and resolve inside the working directory
/// (the device directory); any other name is refused with -7.
///
/// Lock order: the map's mutex, then a container's write lock or its
/// listener list's mutex. `Add` and `Save` tell the listeners with the
/// map's mutex held: a listener may call the manager on its own thread but
/// must not wait for another thread that uses it.
class ZTHOST_EXPORT CRkConfigManager : public virtual CRkSingletonBase<CRkConfigManager> {
 public:
  CRkConfigManager();
  ~CRkConfigManager() override;
  CRkConfigManager(const CRkConfigManager&) = delete;
  CRkConfigManager& operator=(const CRkConfigManager&) = delete;

  /// file + "/" + section; "" when either is null or empty.
  std::string GetKey(const char* section, const char* file);
  /// Reads the section into `object`, storing nothing: 1, -1 not read, -7.
  int LoadXML(IXMLSerializable* object, const char* section, const char* file);
  /// Makes an object of the class, reads it and stores it, unless the key
  /// is there already (1, nothing read). 1, -1 not read, -7, -6, or the
  /// object's negative answer to the serialisation interface.
  int Load(const CRkGuid& classGuid, const char* section, const char* file, std::string& key);
  int Load(int objectId, const char* section, const char* file, std::string& key);
  /// Stores `object` (one reference) or replaces the object of the key and
  /// tells its listeners. 1, -7, -6.
  int Add(IZentorr* object, const char* section, const char* file, std::string& key);
  /// The object of the key with one reference for the caller; throws.
  IZentorr* GetAux(const char* p_key);
  /// The section's lock; throws -1 (0x130075CE) naming the key.
  CMrSwLock* GetLock(const char* p_key);
  /// Writes the object to its section, making the file when missing, and
  /// tells the listeners. 1, -1, -7, -6.
  int Save(const char* p_key);
  void RegisterForUpdate(IZentorr* listener, const char* p_key);
  /// From the one key, or from every key when `p_key` is null or empty.
  void UnregisterForUpdate(IZentorr* listener, const char* p_key);
  /// Tells the key's listeners in order; stops at one that no longer
  /// answers the update interface.
  void SignalUpdate(const char* p_key);
  CZtAutoRef<CRkConfigContainer>& GetRkConfigContainerAux(const char* p_key);
  void UnregisterAux(IZentorr* listener, const char* p_key);

 private:
  int LoadObject(Zentorr<DynamicRef<MultiLock>>* object, IXMLSerializable* xml, const char* section,
                 const char* file, std::string& key);

  MutexMap<std::string, CZtAutoRef<CRkConfigContainer>> m_containers;
  CZtAutoRef<ZentorrConfig> m_config;
};

#endif
