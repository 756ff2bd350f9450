// CollectRequest.h: a request to collect recorded storage, and the collection windows.
#ifndef STORAGEDIAGTYPES_SYSTEM_COLLECTREQUEST_H
#define STORAGEDIAGTYPES_SYSTEM_COLLECTREQUEST_H

#include "StorageDiagTypesExport.h"
#include "System/MediaEnums.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"

#include <cstdint>
#include <string>
#include <vector>

class XMLElement;

/// Asks a storage node to collect recorded storage of one device (by UDN)
/// at a time and deletion priority. XML: "udn", "time" (the 32-bit pattern
/// of the time, unsigned), "priority". `FromXML` answers 1 only when all
/// three were found; `FromStr` answers 1 unless the text does not parse.
class STORAGEDIAGTYPES_EXPORT CCollectRequest : public Zentorr<DynamicRef<MultiLock>>,
                                                public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CCollectRequest();
  ~CCollectRequest() override;

  /// D2EAF305-613B-49A1-ACD8-5AE28D721452
  static CRkGuid Guid() { return CRkGuid(0xD2EAF305u, 0x613B, 0x49A1, 0xACD85AE28D721452ull); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  CRkGuid ObjGuid() const override { return Guid(); }

  virtual void Reset();
  virtual std::string GetUdn() const;
  virtual void SetUdn(const std::string& udn);
  virtual int32_t GetTime() const;
  virtual void SetTime(int32_t time);
  virtual MEDIA::DELETION_PRIORITY GetPriority() const;
  virtual void SetPriority(MEDIA::DELETION_PRIORITY priority);
  virtual int ToStr(const char* rootName, std::string& out);
  virtual int FromStr(const std::string& text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  std::string m_udn;
  int32_t m_time = 0;
  MEDIA::DELETION_PRIORITY m_priority = MEDIA::UNDEFINED;
};

/// One collection window: a start and an end time.
struct PriorityWindow {
  uint32_t startTime = 0;
  uint32_t endTime = 0;
};

/// Four collection windows, read and written through the vector itself.
/// XML: "startTime" and "endTime" of each window in turn, all directly under
/// the element. Reading pairs the children by position (every child
/// counted, whatever its name); children past the eighth are ignored.
class STORAGEDIAGTYPES_EXPORT CCollectWindow : public Zentorr<DynamicRef<MultiLock>>,
                                               public std::vector<PriorityWindow>,
                                               public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CCollectWindow();
  ~CCollectWindow() override;

  /// B5E50149-AEA1-4303-AA67-25DE14B445C0
  static CRkGuid Guid() { return CRkGuid(0xB5E50149u, 0xAEA1, 0x4303, 0xAA6725DE14B445C0ull); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  CRkGuid ObjGuid() const override { return Guid(); }

  /// Every window back to 0 and 0; the number of windows stays.
  virtual void Reset();
  virtual int ToStr(const char* rootName, std::string& out);
  virtual int FromStr(const std::string& text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
};

#endif
