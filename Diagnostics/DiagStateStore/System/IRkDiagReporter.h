// IRkDiagReporter.h: the callback through which the diagnostic state store reports changed states.
#ifndef DIAGSTORE_SYSTEM_IRKDIAGREPORTER_H
#define DIAGSTORE_SYSTEM_IRKDIAGREPORTER_H

#include "DiagStateStoreExport.h"

class CRkDiagnostic;

/// Receives every state change that the store decides to report. Called on
/// the thread that puts the update back, with that state's lock and the
/// reporter lock held, so reports never overlap: it must be short and must
/// not call the store. The store ignores the result and holds no reference:
/// unregister before the reporter goes.
class DIAGSTATESTORE_EXPORT IRkDiagReporter {
 public:
  virtual ~IRkDiagReporter() {}
  /// `state` holds the new state; it is the store's, valid for the call.
  virtual int DrSendReport(CRkDiagnostic* state) = 0;
};

#endif
