// AVSecurityToken.cpp: a security token as the payload of its user-data section.
#include "System/AVSecurityToken.h"

#include "AvItem.h"

AVSecurityToken::AVSecurityToken() {}
AVSecurityToken::~AVSecurityToken() {}

E_RESULT AVSecurityToken::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return AV_ITEM::QueryItem<SecurityToken>(*this, iid, out);
}

int AVSecurityToken::ToData(unsigned char** data, unsigned int* length) {
  try {
    // A throw has to end here as 0: AVUserData::ToData then leaves out this item alone, while an
    // exception would cost the whole block.
    return Serialize(data, length);
  } catch (...) {
    return 0;
  }
}

int AVSecurityToken::FromData(const unsigned char* data, unsigned int length) {
  try {
    // Likewise, 0 lets DecodeToObjects go on to the next section.
    return Deserialize(data, length);
  } catch (...) {
    return 0;
  }
}
