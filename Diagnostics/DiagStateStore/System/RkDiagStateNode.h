// RkDiagStateNode.h: one (class, context) entry of the diagnostic state store.
#ifndef DIAGSTORE_SYSTEM_RKDIAGSTATENODE_H
#define DIAGSTORE_SYSTEM_RKDIAGSTATENODE_H

#include "DiagStateStoreExport.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

#include <string>

class CRkDiagnostic;

/// The stored state of one diagnostic class in one context, with a working
/// copy that takers and the iteration use, so that nothing is created once
/// the node exists. Owned by its store, which guards every field: the lock
/// handle through its lock farm, the rest under that lock.
class DIAGSTATESTORE_EXPORT CRkDiagStateNode : public Zentorr<DynamicRef<MultiLock>> {
 public:
  CRkDiagStateNode();
  ~CRkDiagStateNode() override;
  CRkDiagStateNode(const CRkDiagStateNode&) = delete;
  CRkDiagStateNode& operator=(const CRkDiagStateNode&) = delete;

  /// Fills the key and creates both objects of the class through the
  /// library map, each checked to be of the class; only the stored one gets
  /// the context. On failure the node is cleared again and the failure
  /// passes.
  void Init(const CRkGuid& guid, const char* context);
  /// Releases both objects and empties the key.
  void Clear();
  /// By class GUID, then by context as std::string orders.
  bool operator<(const CRkDiagStateNode& other) const;

  std::string m_context;
  CRkGuid m_guid;
  /// The stored state (one reference).
  CRkDiagnostic* m_pCurrent;
  /// The working copy (one reference), cleared between uses.
  CRkDiagnostic* m_pScratch;
  /// Lock-farm handle: 0 while nobody holds or waits for the node. Read and
  /// written only through the store's lock farm. On a cache line of its
  /// own: its taker writes it on every take-out and put-back, while other
  /// threads' look-ups read the key above.
  alignas(64) unsigned int m_lock;
};

#endif
