// RkUuid.cpp: the identifier value class, on the identifier functions of libRkFoundation.
#include "RkCore/RkUuid.h"

namespace RK_CORE {

RkUuid::RkUuid() { RkUuidClear(&m_id); }

RkUuid::RkUuid(const _RK_UUID& id) { RkUuidCopy(&id, &m_id); }

RkUuid& RkUuid::operator=(const _RK_UUID& id) {
  RkUuidCopy(&id, &m_id);
  return *this;
}

RkUuid::~RkUuid() = default;

bool RkUuid::operator==(const _RK_UUID& other) const { return RkUuidIsEqual(&m_id, &other) != 0; }

bool RkUuid::operator==(const RkUuid& other) const { return RkUuidIsEqual(&m_id, &other.m_id) != 0; }

std::string RkUuid::ToString() const {
  char text[RK_UUID_STRING_LENGTH + 1];
  RkUuidToString(&m_id, text, sizeof text);
  return text;
}

}  // namespace RK_CORE
