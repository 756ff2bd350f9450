// RkDiagStateCom.h: the scoped holder of a state taken out of the diagnostic state store.
#ifndef DIAGSTORE_SYSTEM_RKDIAGSTATECOM_H
#define DIAGSTORE_SYSTEM_RKDIAGSTATECOM_H

#include "DiagStateStoreExport.h"
#include "System/RkDiagStateCore.h"

/// Puts back, when it goes, whatever its core still holds, so that a state
/// taken out is returned on every path. A failure of that put-back is
/// logged, never thrown: the node is unlocked and the core emptied anyway.
class DIAGSTATESTORE_EXPORT CRkDiagStateCom {
 public:
  CRkDiagStateCom();
  virtual ~CRkDiagStateCom();
  CRkDiagStateCom(const CRkDiagStateCom&) = delete;
  CRkDiagStateCom& operator=(const CRkDiagStateCom&) = delete;

  CRkDiagStateCore m_core;
};

#endif
