// RkDiagLinkSpeed.h: the speed of a device's network link, against a minimum.
#ifndef DIAGTYPES_SYSTEM_RKDIAGLINKSPEED_H
#define DIAGTYPES_SYSTEM_RKDIAGLINKSPEED_H

#include "DiagTypesExport.h"
#include "System/RkDiagMinThreshold.h"

/// The network link's speed, in alarm below its minimum.
class DIAGTYPES_EXPORT CRkDiagLinkSpeed : public CRkDiagMinThreshold<CRkDiagLinkSpeed> {
 public:
  using CRkDiagMinThreshold<CRkDiagLinkSpeed>::operator=;

  static constexpr OBJECT_ID kObjId = 20200;
  static constexpr RK_UINT32 kMsgBelow = 0x23007940;
  static constexpr RK_UINT32 kMsgReading = 0x11007941;

  CRkDiagLinkSpeed();
  /// `Clear`, then `SetMin(min)`.
  explicit CRkDiagLinkSpeed(unsigned int min);
  CRkDiagLinkSpeed(const CRkDiagLinkSpeed& other);
  ~CRkDiagLinkSpeed() override;

  /// B9359885-711A-4d71-B908-4BDF8753DBE8
  static CRkGuid Guid() { return CRkGuid(0xB9359885u, 0x711A, 0x4D71, 0xB9084BDF8753DBE8ull); }

  /// The class-typed assignment (declared here only so that the implicit
  /// one does not take its slot).
  CRkDiagLinkSpeed& operator=(const CRkDiagLinkSpeed& other) override;
};

#endif
