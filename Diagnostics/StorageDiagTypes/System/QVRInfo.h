// QVRInfo.h: the information of one storage node.
#ifndef STORAGEDIAGTYPES_SYSTEM_QVRINFO_H
#define STORAGEDIAGTYPES_SYSTEM_QVRINFO_H

#include "StorageDiagTypesExport.h"
#include "System/NvrCommon.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "System/ZtAutoRef.h"

#include <cstdint>
#include <string>

class StringList;
class XMLElement;

/// The identity and capacity accessors of a storage node's information.
class IQVRInfo {
 public:
  virtual ~IQVRInfo() {}
  virtual unsigned long long GetId() const = 0;
  virtual void SetId(unsigned long long id) = 0;
  virtual std::string GetUDN() const = 0;
  virtual void SetUDN(const std::string& udn) = 0;
  virtual unsigned int GetLoadCapacity() const = 0;
  virtual void SetLoadCapacity(unsigned int capacity) = 0;
  virtual unsigned int GetStorageAvailable() const = 0;
  virtual void SetStorageAvailable(unsigned int available) = 0;
  virtual unsigned int GetStorageCapacity() const = 0;
  virtual void SetStorageCapacity(unsigned int capacity) = 0;
  virtual std::string GetQvrVersion() const = 0;
  virtual void SetQvrVersion(const std::string& version) = 0;
  virtual std::string GetConfigId() const = 0;
  virtual void SetConfigId(const std::string& id) = 0;
  virtual std::string GetScheduleId() const = 0;
  virtual void SetScheduleId(const std::string& id) = 0;

  /// B2B68F2E-B010-497a-866A-25FEDF5A5283
  static CRkGuid Guid() { return CRkGuid(0xB2B68F2Eu, 0xB010, 0x497A, 0x866A25FEDF5A5283ull); }
};

/// A storage node's information. Its services list is a string list of the
/// value types library, made by the loader at construction (which throws
/// the loader's failure) and shared, never copied, with the holders that
/// `GetAssignedServices` and `SetAssignedServices` exchange; `Reset` keeps
/// it and reading appends to it. `FromXML` answers 1 only when all eleven
/// elements were found.
class STORAGEDIAGTYPES_EXPORT QVRInfo : public Zentorr<DynamicRef<MultiLock>>,
                                        public IXMLSerializable,
                                        public IQVRInfo {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  QVRInfo();
  QVRInfo(const QVRInfo&) = delete;
  QVRInfo& operator=(const QVRInfo&) = delete;
  ~QVRInfo() override;

  /// FDB35BC9-0CA8-46f1-B2A0-95F20E74309E
  static CRkGuid Guid() { return CRkGuid(0xFDB35BC9u, 0x0CA8, 0x46F1, 0xB2A095F20E74309Eull); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  CRkGuid ObjGuid() const override { return Guid(); }

  virtual void Reset();
  unsigned long long GetId() const override;
  void SetId(unsigned long long id) override;
  std::string GetUDN() const override;
  void SetUDN(const std::string& udn) override;
  unsigned int GetLoadCapacity() const override;
  void SetLoadCapacity(unsigned int capacity) override;
  unsigned int GetStorageAvailable() const override;
  void SetStorageAvailable(unsigned int available) override;
  unsigned int GetStorageCapacity() const override;
  void SetStorageCapacity(unsigned int capacity) override;
  std::string GetQvrVersion() const override;
  void SetQvrVersion(const std::string& version) override;
  std::string GetConfigId() const override;
  void SetConfigId(const std::string& id) override;
  std::string GetScheduleId() const override;
  void SetScheduleId(const std::string& id) override;
  /// A new reference to the object's own list (empty when it holds none).
  virtual CZtAutoRef<StringList> GetAssignedServices() const;
  /// Shares the given list (or none).
  virtual void SetAssignedServices(const CZtAutoRef<StringList>& services);
  virtual NVR_COMMON::QVR_STORAGE_STATUS GetStorageStatus() const;
  virtual int32_t GetRetention() const;
  virtual void SetRetention(int32_t retention);
  virtual void SetStorageStatus(NVR_COMMON::QVR_STORAGE_STATUS status);
  virtual int ToStr(const char* rootName, std::string& out);
  virtual int FromStr(const std::string& text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  unsigned long long m_id;
  std::string m_udn;
  unsigned int m_loadCapacity;
  unsigned int m_storageAvailable;
  unsigned int m_storageCapacity;
  std::string m_version;
  std::string m_configId;
  std::string m_scheduleId;
  CZtAutoRef<StringList> m_services;
  int32_t m_retention;
  NVR_COMMON::QVR_STORAGE_STATUS m_status;
};

#endif
