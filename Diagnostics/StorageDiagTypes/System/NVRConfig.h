// NVRConfig.h: the storage configuration of a network video recorder.
#ifndef STORAGEDIAGTYPES_SYSTEM_NVRCONFIG_H
#define STORAGEDIAGTYPES_SYSTEM_NVRCONFIG_H

#include "StorageDiagTypesExport.h"
#include "System/MediaEnums.h"
#include "System/NvrCommon.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "System/ZtAutoRef.h"

#include <map>
#include <string>

class StringList;
class XMLElement;

namespace NVR_CONFIGURATION {

constexpr const char* XML_ELEM_ITEM_TAG = "limit";

/// Days to keep recordings of each deletion priority, by ascending
/// priority. XML: one item element per priority, its text the days and its
/// attribute "priority" the priority; reading empties the map first, takes
/// numbers as strtol does and skips an item without a priority.
class STORAGEDIAGTYPES_EXPORT PriorityStorageMap : public IXMLSerializable {
 public:
  PriorityStorageMap();
  ~PriorityStorageMap() override;

  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Adds the priority when absent; a failure throws -6 (0x03007532 of
  /// "System/MsgSystemGen").
  virtual void SetValue(MEDIA::DELETION_PRIORITY priority, unsigned int days);
  /// Adds the priority with 0 days when absent.
  virtual unsigned int GetValue(MEDIA::DELETION_PRIORITY priority);
  /// Empties the map; the item tag stays.
  virtual void Clear();

  /// ToXML and FromXML letting every failure through.
  void Write(XMLElement& element) const;
  void Read(XMLElement& element);

 private:
  void ReadBelow(XMLElement& element);

  std::string m_itemTag;
  std::map<MEDIA::DELETION_PRIORITY, unsigned int> m_days;
};

}  // namespace NVR_CONFIGURATION

/// A recorder's storage configuration. Made by the loader from object id
/// 370. The association list is a string list of the value types library,
/// made by the loader when first needed; the object holds one reference.
///
/// `FromXML` starts from the defaults; `FromStr` merges into the current
/// values. Each field is the first element of its name anywhere below the
/// given element. Failures of the association operations: CRkException
/// passes, a standard exception becomes -21, any other -6 (0x03007532 of
/// "System/MsgSystemGen").
class STORAGEDIAGTYPES_EXPORT NVRConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  NVRConfig();
  NVRConfig(const NVRConfig&) = delete;
  ~NVRConfig() override;

  /// 8A9DD2A3-C116-43c2-A0FA-4D5719F42F78
  static CRkGuid Guid() { return CRkGuid(0x8A9DD2A3u, 0xC116, 0x43C2, 0xA0FA4D5719F42F78ull); }
  /// -9 for a null `out`, which keeps its value for the empty GUID (-7).
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  CRkGuid ObjGuid() const override { return Guid(); }

  virtual void SetStorageDays(unsigned int days);
  virtual unsigned int GetStorageDays() const;
  virtual void SetStorageDaysForPriority(MEDIA::DELETION_PRIORITY priority, unsigned int days);
  /// Adds the priority with 0 days when absent.
  virtual unsigned int GetStorageDaysForPriority(MEDIA::DELETION_PRIORITY priority);
  virtual void SetLockedStorageDays(unsigned int days);
  virtual unsigned int GetLockedStorageDays() const;
  virtual void SetEstimatedStorageTime(unsigned int time);
  virtual unsigned int GetEstimatedStorageTime() const;
  virtual void SetPruningDelay(unsigned int delay);
  virtual unsigned int GetPruningDelay() const;
  virtual void SetPruningEnabled(int enabled);
  virtual int GetPruningEnabled() const;
  /// Values above 3 are stored as 3.
  virtual void SetPruningThreshold(unsigned int threshold);
  virtual unsigned int GetPruningThreshold() const;
  virtual void SetUseMulticast(int use);
  virtual int GetUseMulticast() const;
  virtual void SetAssociationsEnabled(int enabled);
  virtual int GetAssociationsEnabled() const;
  /// Appends the name unless present; the name's index plus one.
  virtual int AddAssociation(const std::string& name);
  /// Removes every entry equal to the one at `index`; nothing out of range.
  virtual void RemoveAssociation(int index);
  /// Without a list -9 (0x23007531), out of range -7 (0x23007530).
  virtual std::string GetAssociation(int index) const;
  /// -1 without a list or such a name.
  virtual int GetAssociationIndex(const std::string& name) const;
  virtual int GetAssociationCount() const;
  /// Empties the list and keeps it.
  virtual void ClearAssociationList();
  /// Every default back, no list, an empty map.
  virtual void Clear();
  /// `target = *this`.
  virtual void Clone(NVRConfig& target);
  virtual int ToStr(const char* rootName, std::string& out);
  /// Reads the first element `rootName` of the text into the current
  /// values; 0, nothing changed, when the text does not parse or holds no
  /// such element.
  virtual int FromStr(const char* rootName, const char* text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Copies every value and a list of its own; nothing on itself.
  virtual NVRConfig& operator=(const NVRConfig& other);

 private:
  /// Reads the fields found below `element`; throws at a malformed one.
  void ReadFields(XMLElement& element);

  unsigned int m_storageDays;
  unsigned int m_estimatedStorageTime;
  unsigned int m_pruningDelay;
  int m_pruningEnabled;
  unsigned int m_pruningThreshold;
  int m_useMulticast;
  unsigned int m_lockedStorageDays;
  int m_associationsEnabled;
  CZtAutoRef<StringList> m_associations;
  NVR_CONFIGURATION::PriorityStorageMap m_priorityDays;
};

#endif
