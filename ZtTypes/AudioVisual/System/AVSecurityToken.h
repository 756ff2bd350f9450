// AVSecurityToken.h: a security token as an item of the stream user-data block.
#ifndef ZT_AVTYPES_AVSECURITYTOKEN_H
#define ZT_AVTYPES_AVSECURITYTOKEN_H

#include "System/AVUserData.h"
#include "System/SecurityToken.h"

/// The token of the core type, carried under data id 650 in its serialised
/// text form (the core type's strict reader takes it back).
class ZTAVTYPES_EXPORT AVSecurityToken : public SecurityToken, public IAVUserData {
 public:
  using SecurityToken::QueryInterface;

  AVSecurityToken();
  ~AVSecurityToken() override;

  /// 49A549FE-4695-4bf6-A651-025E83B8DE10
  static CRkGuid Guid() { return CRkGuid(0x49A549FEu, 0x4695, 0x4BF6, 0xA651025E83B8DE10ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  int ToData(unsigned char** data, unsigned int* length) override;
  int FromData(const unsigned char* data, unsigned int length) override;

 private:
  AVSecurityToken(const AVSecurityToken&) = delete;
  AVSecurityToken& operator=(const AVSecurityToken&) = delete;
};

#endif
