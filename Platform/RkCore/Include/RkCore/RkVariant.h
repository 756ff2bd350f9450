// RkVariant.h: value class over the 20-byte variant record of the media side.
#ifndef RKCORE_RKVARIANT_H
#define RKCORE_RKVARIANT_H

#include "RkCoreExport.h"
#include "RkFoundation/RkVariant.h"

#include <stdint.h>

namespace RK_CORE {

/// Builds and reads variant records. Every constructor zeroes the whole
/// record before it stores a value, so two variants of equal value are equal
/// in all 20 bytes. The getters convert the stored number to the asked type:
/// a number that fits comes back unchanged; floating values out of an integer
/// type's range saturate; an empty, uuid or pointer variant reads as 0.
class RKCORE_EXPORT RkVariant {
 public:
  RkVariant();
  RkVariant(const RK_BASE::_RK_VARIANT& value);  // NOLINT: converts implicitly, like the record
  RkVariant(int value);                          // NOLINT
  RkVariant(unsigned int value);                 // NOLINT
  RkVariant(unsigned short value);               // NOLINT
  RkVariant(float value);                        // NOLINT
  RkVariant(double value);                       // NOLINT
  RkVariant& operator=(const RK_BASE::_RK_VARIANT& value);
  ~RkVariant();  // NOLINT(performance-trivially-destructible): defined in the library, part of its exports

  operator const RK_BASE::_RK_VARIANT&() const { return m_value; }

  int16_t GetAsInt16() const;
  int32_t GetAsInt32() const;
  uint32_t GetAsUint32() const;
  bool GetAsBool() const;
  double GetAsDouble() const;

 private:
  RK_BASE::_RK_VARIANT m_value;
};

}  // namespace RK_CORE

#endif
