// AlgorithmProfileList.h: the video-analytics profiles of a device, by id and name, with the active one.
#ifndef ZT_AVTYPES_ALGORITHMPROFILELIST_H
#define ZT_AVTYPES_ALGORITHMPROFILELIST_H

#include "System/AlgorithmModes.h"

namespace VIDEO_ANALYTICS {
const char* const XML_TAG_PROFILE = "profile";
const char* const XML_ATTRIB_NAME_PROFILE_ID = "id";
const char* const XML_ATTRIB_NAME_PROFILE_ACTIVE = "active";
const char* const XML_ATTRIB_VALUE_TRUE = "true";
const char* const XML_ATTRIB_VALUE_FALSE = "false";
}  // namespace VIDEO_ANALYTICS

/// Profiles (id and name, ids not unique) in order, the active id (-1 for
/// none) and a walk over the profiles, which adding, removing and clearing
/// end. XML: one "profile" per profile with its name as text and the
/// attributes "id" (unsigned decimal of its 32 bits) and "active"; the
/// reader clears first and reads the id as strtoul does. `SetActiveProfile`
/// refuses an id that no profile has (-1 excepted). ToXML, FromXML and ToStr
/// answer 0 instead of throwing. Not locked.
class ZTAVTYPES_EXPORT AlgorithmProfileList : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  struct Profile {
    int id;
    std::string name;
  };

  AlgorithmProfileList();
  ~AlgorithmProfileList() override;

  /// AE19CE9A-9637-4e91-848B-7737174374A6
  static CRkGuid Guid() { return CRkGuid(0xAE19CE9Au, 0x9637, 0x4E91, 0x848B7737174374A6ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual int AddProfile(int id, const std::string& name);
  virtual int RemoveProfile(int id);
  virtual int SetActiveProfile(int id);
  virtual int GetFirstProfile(int& id, std::string& name);
  virtual int GetNextProfile(int& id, std::string& name);
  virtual int GetActiveProfile();
  virtual void Clear();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual int ToStr(const char* root, std::string& text);

  friend XMLElement& operator<<(XMLElement& element, const AlgorithmProfileList& list);
  friend const XMLElement& operator>>(const XMLElement& element, AlgorithmProfileList& list);

 private:
  static const std::size_t kNoWalk = static_cast<std::size_t>(-1);

  std::vector<Profile> m_profiles;
  std::size_t m_walk;
  int m_active;
};

ZTAVTYPES_EXPORT XMLElement& operator<<(XMLElement& element, const AlgorithmProfileList& list);
ZTAVTYPES_EXPORT const XMLElement& operator>>(const XMLElement& element, AlgorithmProfileList& list);

#endif
