// RkVariant.cpp: typed construction and reading of the variant record.
#include "RkCore/RkVariant.h"

#include <cmath>
#include <cstring>
#include <limits>

using RK_BASE::_RK_VARIANT;

namespace RK_CORE {

namespace {

// Stores one number in a tagged record and converts it when read. Each typed constructor starts
// from the zeroed record made here, then sets the type tag and the matching value member. The
// getters hand the record to Read, which picks the member by that tag and converts it, floating
// values through FromFloating. Tag and member must therefore agree.
_RK_VARIANT Empty() {
  _RK_VARIANT v;
  std::memset(&v, 0, sizeof v);
  return v;
}

// The stored number as the type asked for. Integers convert as C++ converts
// them; floating values are clamped into the integer range first, since an
// out-of-range conversion has no defined result.
template <typename T>
T FromFloating(double value) {
  // NaN fails both range comparisons below and would reach the cast, so it is turned into 0 first.
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  // For int32_t, 1e30 gives 2147483647, while 29.97 passes both tests and is truncated to 29.
  if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

// The general form does not work for double: its numeric_limits min() is the smallest positive
// normal value, so 0 or -7.0 would come back as that tiny number.
template <>
double FromFloating<double>(double value) {
  return value;
}

// Integers wrap rather than saturate: an unsigned 70000 read as int16_t gives 4464, and -7 read as
// uint32_t gives 4294967289.
template <typename T>
T Read(const _RK_VARIANT& v) {
  const auto& x = v.value;
  switch (v.type) {
    case RK_BASE::RKVARTYPE_INT8:
      return static_cast<T>(x.i8);
    case RK_BASE::RKVARTYPE_UINT8:
      return static_cast<T>(x.u8);
    case RK_BASE::RKVARTYPE_INT16:
      return static_cast<T>(x.i16);
    case RK_BASE::RKVARTYPE_UINT16:
      return static_cast<T>(x.u16);
    case RK_BASE::RKVARTYPE_INT32:
      return static_cast<T>(x.i32);
    case RK_BASE::RKVARTYPE_UINT32:
      return static_cast<T>(x.u32);
    case RK_BASE::RKVARTYPE_INT64:
      return static_cast<T>(x.i64);
    case RK_BASE::RKVARTYPE_UINT64:
      return static_cast<T>(x.u64);
    case RK_BASE::RKVARTYPE_INT:
      return static_cast<T>(x.i);
    case RK_BASE::RKVARTYPE_UINT:
      return static_cast<T>(x.u);
    case RK_BASE::RKVARTYPE_BOOL:
      return static_cast<T>(x.b);
    case RK_BASE::RKVARTYPE_CHAR:
      return static_cast<T>(x.c);
    case RK_BASE::RKVARTYPE_FLOAT:
      return FromFloating<T>(x.f);
    case RK_BASE::RKVARTYPE_DOUBLE:
      return FromFloating<T>(x.d);
    default:
      return 0;
  }
}

}  // namespace

RkVariant::RkVariant() : m_value(Empty()) {}

RkVariant::RkVariant(const _RK_VARIANT& value) : m_value(value) {}

RkVariant::RkVariant(int value) : m_value(Empty()) {
  m_value.type = RK_BASE::RKVARTYPE_INT;
  m_value.value.i = value;
}

RkVariant::RkVariant(unsigned int value) : m_value(Empty()) {
  m_value.type = RK_BASE::RKVARTYPE_UINT;
  m_value.value.u = value;
}

RkVariant::RkVariant(unsigned short value) : m_value(Empty()) {
  m_value.type = RK_BASE::RKVARTYPE_UINT16;
  m_value.value.u16 = value;
}

RkVariant::RkVariant(float value) : m_value(Empty()) {
  m_value.type = RK_BASE::RKVARTYPE_FLOAT;
  m_value.value.f = value;
}

RkVariant::RkVariant(double value) : m_value(Empty()) {
  m_value.type = RK_BASE::RKVARTYPE_DOUBLE;
  m_value.value.d = value;
}

RkVariant& RkVariant::operator=(const _RK_VARIANT& value) {
  m_value = value;
  return *this;
}

RkVariant::~RkVariant() = default;

int16_t RkVariant::GetAsInt16() const { return Read<int16_t>(m_value); }
int32_t RkVariant::GetAsInt32() const { return Read<int32_t>(m_value); }
uint32_t RkVariant::GetAsUint32() const { return Read<uint32_t>(m_value); }
bool RkVariant::GetAsBool() const {
  // Floating values are compared with 0 before any conversion, since Read would truncate 0.5 to 0
  // and yield false. NaN differs from 0 and so counts as true.
  if (m_value.type == RK_BASE::RKVARTYPE_FLOAT) return m_value.value.f != 0;
  if (m_value.type == RK_BASE::RKVARTYPE_DOUBLE) return m_value.value.d != 0;
  return Read<uint64_t>(m_value) != 0;
}
double RkVariant::GetAsDouble() const { return Read<double>(m_value); }

}  // namespace RK_CORE
