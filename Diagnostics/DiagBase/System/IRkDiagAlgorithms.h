// IRkDiagAlgorithms.h: the per-algorithm states of an analytics diagnostic, read-only.
#ifndef DIAG_SYSTEM_IRKDIAGALGORITHMS_H
#define DIAG_SYSTEM_IRKDIAGALGORITHMS_H

#include "DiagBaseExport.h"
#include "System/RkGuid.h"

namespace RK_DIAG {
/// State of one analytics algorithm; the values travel as numbers in XML.
/// What 0 to 5 stand for is the producer's; 6 is the state of an algorithm
/// that was never given one. Every 32-bit value can be stored; those
/// outside 0 to 6 are no state of the table.
enum ALGORITHM_STATE : int {
  ALGORITHM_STATE_0 = 0,
  ALGORITHM_STATE_1,
  ALGORITHM_STATE_2,
  ALGORITHM_STATE_3,
  ALGORITHM_STATE_4,
  ALGORITHM_STATE_5,
  ALGORITHM_STATE_UNSET
};
}  // namespace RK_DIAG

/// The algorithms of an analytics diagnostic, by index from 0. It has no
/// integer interface id: it is asked for by GUID only.
class DIAGBASE_EXPORT IRkDiagAlgorithms {
 public:
  virtual ~IRkDiagAlgorithms() {}
  /// Current state of algorithm `index`; 6 past the end.
  virtual RK_DIAG::ALGORITHM_STATE DAlgorithmGetState(unsigned int index) const = 0;
  /// State before the last change of algorithm `index`; 6 past the end.
  virtual RK_DIAG::ALGORITHM_STATE DAlgorithmGetPrevState(unsigned int index) const = 0;
  virtual unsigned int DAlgorithmGetCount() const = 0;

  /// 2CFB1B06-D728-4b25-B524-0DB03F294177
  static CRkGuid Guid() { return CRkGuid(0x2CFB1B06u, 0xD728, 0x4B25, 0xB5240DB03F294177ull); }
};

#endif
