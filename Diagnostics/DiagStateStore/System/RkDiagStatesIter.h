// RkDiagStatesIter.h: a listing of the current states of a diagnostic state store.
#ifndef DIAGSTORE_SYSTEM_RKDIAGSTATESITER_H
#define DIAGSTORE_SYSTEM_RKDIAGSTATESITER_H

#include "DiagStateStoreExport.h"
#include "System/RkDiagStates.h"
#include "System/Zentorr.h"

#include <string>

class CRkDiagnostic;

/// Walks the store's states that are not instantaneous, in key order, each
/// as a copy. Holds the store's map lock from its creation until `Clear` or
/// its release, even after `Next` answered 0: other threads cannot take out,
/// create or delete states meanwhile. Cleared and released by the thread
/// that got it, before the store goes.
class DIAGSTATESTORE_EXPORT CRkDiagStatesIter : public Zentorr<DynamicRef<MultiLock>> {
 public:
  CRkDiagStatesIter(CRkDiagStates* store, CRkDiagStates::position at, CRkDiagnostic* current);
  ~CRkDiagStatesIter() override;
  CRkDiagStatesIter(const CRkDiagStatesIter&) = delete;
  CRkDiagStatesIter& operator=(const CRkDiagStatesIter&) = delete;

  /// Back to the first state; 1 when there is one.
  virtual int First();
  /// On to the next state; 1 when there is one.
  virtual int Next();
  /// The context of the current node (its key). Without a current state
  /// throws CRkException -20 (0x0300753C of "System/MsgRkDiagnostics").
  virtual const std::string& GetContext() const;
  /// A copy of the current state (no reference added); throws as GetContext.
  virtual CRkDiagnostic* GetDiag();
  /// Ends the iteration and gives the map lock back.
  virtual void Clear();

 private:
  CRkDiagStates* m_pStore;
  CRkDiagStates::position m_at;
  CRkDiagnostic* m_pCurrent;
};

#endif
