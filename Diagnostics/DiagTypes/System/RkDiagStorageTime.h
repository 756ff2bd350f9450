// RkDiagStorageTime.h: how long a device can keep what it stores, against a minimum.
#ifndef DIAGTYPES_SYSTEM_RKDIAGSTORAGETIME_H
#define DIAGTYPES_SYSTEM_RKDIAGSTORAGETIME_H

#include "DiagTypesExport.h"
#include "System/RkDiagMinThreshold.h"

/// The storage time a device can keep, in alarm below its minimum.
class DIAGTYPES_EXPORT CRkDiagStorageTime : public CRkDiagMinThreshold<CRkDiagStorageTime> {
 public:
  using CRkDiagMinThreshold<CRkDiagStorageTime>::operator=;

  static constexpr OBJECT_ID kObjId = 20130;
  static constexpr RK_UINT32 kMsgBelow = 0x2300793C;
  static constexpr RK_UINT32 kMsgReading = 0x1100793D;

  CRkDiagStorageTime();
  /// `Clear`, then `SetMin(min)`.
  explicit CRkDiagStorageTime(unsigned int min);
  CRkDiagStorageTime(const CRkDiagStorageTime& other);
  ~CRkDiagStorageTime() override;

  /// E08FA1D1-9B30-4e62-BC8B-16CCA0F57CB0
  static CRkGuid Guid() { return CRkGuid(0xE08FA1D1u, 0x9B30, 0x4E62, 0xBC8B16CCA0F57CB0ull); }

  /// The class-typed assignment (declared here only so that the implicit
  /// one does not take its slot).
  CRkDiagStorageTime& operator=(const CRkDiagStorageTime& other) override;
};

#endif
