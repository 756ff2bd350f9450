// RkDiagStateCore.h: the record of one state taken out of the diagnostic state store.
#ifndef DIAGSTORE_SYSTEM_RKDIAGSTATECORE_H
#define DIAGSTORE_SYSTEM_RKDIAGSTATECORE_H

#include "DiagStateStoreExport.h"

class CRkDiagnostic;
class CRkDiagStateNode;
class CRkDiagStates;

/// What a take-out hands over and `PutBack` takes back: the mode, the
/// store, the node and the object to work on. All zero when empty. Holds no
/// references; the node stays locked by the taking thread until put back.
struct DIAGSTATESTORE_EXPORT CRkDiagStateCore {
  enum Mode { EMPTY = 0, CONFIGURE = 1, UPDATE = 2, PEEK = 3 };

  int mode;
  CRkDiagStates* store;
  CRkDiagStateNode* node;
  /// The stored object itself (configure) or a copy of it (update, peek).
  CRkDiagnostic* diag;
};

#endif
