// RkDiagStates.h: the store of the current diagnostic states of one device.
#ifndef DIAGSTORE_SYSTEM_RKDIAGSTATES_H
#define DIAGSTORE_SYSTEM_RKDIAGSTATES_H

#include "DiagStateStoreExport.h"
#include "System/IRkDiagReporter.h"
#include "System/RkDiagStateCore.h"
#include "System/RkDiagStateNode.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMutexLockFarm.h"

#include <map>
#include <memory>
#include <string>

class CRkDiagStatesIter;
class DiagMapLock;

/// The current state of every diagnostic of one device: one node per class
/// GUID and context, each owning the stored state. Services take a state out
/// into a core and put it back. A configure take-out hands out the stored
/// state itself; an update or peek take-out hands out a copy. Putting an
/// update back is where a report is decided: the stored state judges the new
/// one (`ReportNeeded`), takes it over, and when a report is needed the
/// registered reporter gets the new state and the stored one `OnReported`.
/// Absent hardware is simply never checked in: a state the store was not
/// given does not exist, peeks and listings do not show it.
///
/// Threads: any number. The node and reporter locks are lent by the store's
/// lock farm; the map lock is the store's own, shared by look-ups of nodes
/// that exist (take-outs and `Exists`) and exclusive for creating, deleting
/// and listing. Every lock is owner-recursive; the order is the map lock,
/// then a node's lock, then the reporter lock. A thread puts a state back
/// before it calls any operation that takes the map lock, and puts back what
/// it took itself; an iterator holds the map lock exclusive for its whole
/// life.
///
/// Failures are CRkException of "System/MsgRkDiagnostics": a state that
/// cannot be created -1 (0x03007535, caused by 0x23007533 and the loader's
/// failure); a failed put-back -1 (0x23007536) after the node was unlocked
/// and the core emptied. A failure after a take-out filled the core leaves
/// the state taken: the holder puts it back.
class DIAGSTATESTORE_EXPORT CRkDiagStates : public Zentorr<DynamicRef<MultiLock>> {
 public:
  struct NodeLess {
    typedef void is_transparent;
    struct Key {
      const CRkGuid& guid;
      const char* context;
      std::size_t length;
    };
    bool operator()(const CRkDiagStateNode* a, const CRkDiagStateNode* b) const { return *a < *b; }
    bool operator()(const CRkDiagStateNode* a, const Key& b) const;
    bool operator()(const Key& a, const CRkDiagStateNode* b) const;
  };
  typedef std::map<CRkDiagStateNode*, CZtAutoRef<CRkDiagStateNode>, NodeLess> NodeMap;
  typedef NodeMap::iterator position;

  using Zentorr<DynamicRef<MultiLock>>::Delete;

  CRkDiagStates();
  ~CRkDiagStates() override;
  CRkDiagStates(const CRkDiagStates&) = delete;
  CRkDiagStates& operator=(const CRkDiagStates&) = delete;

  /// Sets the reporter, replacing any earlier one; holds no reference.
  virtual void RegCallback(IRkDiagReporter* reporter);
  /// Clears the reporter once a report in progress has ended.
  virtual void UnregCallback();
  /// 1 when a state of that class and context is stored and is not
  /// instantaneous. Does not wait for a taker of the state.
  virtual int Exists(const CRkGuid& guid, const char* context) const;
  /// By diagnostic object id; 0 for an id outside the id table.
  virtual int Exists(int id, const char* context) const;
  /// Removes the state once a taker on another thread has put it back;
  /// nothing when the calling thread holds it, or it does not exist.
  virtual void Delete(const CRkGuid& guid, const char* context);
  virtual void Delete(int id, const char* context);
  /// An iterator on the first listed state, with one reference for the
  /// caller, holding the map lock until it is cleared or released; null
  /// (map unlocked) when no state can be listed.
  virtual CRkDiagStatesIter* GetIter();
  /// Hands out the stored state, creating it when missing: changes act at
  /// once and are never reported.
  virtual void GetForCfg(const CRkGuid& guid, const char* context, CRkDiagStateCore& core);
  /// Hands out a copy of the stored state, creating it when missing; its
  /// put-back decides the report.
  virtual void GetForUpdate(const CRkGuid& guid, const char* context, CRkDiagStateCore& core);
  /// Hands out a copy to read; never creates. 0 (nothing taken) for a
  /// missing or instantaneous state.
  virtual int GetForPeek(const CRkGuid& guid, const char* context, CRkDiagStateCore& core);
  /// Puts back what the core holds and empties it; nothing for an empty
  /// core.
  virtual void PutBack(CRkDiagStateCore& core);
  /// The iteration steps of CRkDiagStatesIter, under the map lock.
  virtual CRkDiagnostic* IterFirst(position& at);
  virtual CRkDiagnostic* IterNext(position& at);
  virtual void IterUnlock(position& at);

 private:
  CRkDiagStateNode* Lookup(const CRkGuid& guid, const char* context, int create);
  CRkDiagStateNode* Find(const CRkGuid& guid, const char* context) const;
  CRkDiagStateNode* Create(const CRkGuid& guid, const char* context);
  int TakeOut(int mode, const CRkGuid& guid, const char* context, CRkDiagStateCore& core);
  void PutBackAux(CRkDiagStateCore& core);
  void PutBackCfg(CRkDiagStateCore& core);
  void PutBackUpdate(CRkDiagStateCore& core);
  void PutBackPeek(CRkDiagStateCore& core);
  void PutBackCleanup(CRkDiagStateCore& core);
  CRkDiagnostic* IterFindNext(position& at);
  void Validate(CRkDiagStateNode& node) const;
  void LockOrThrow(unsigned int& handle, unsigned line) const;

  mutable CZtMutexLockFarm<unsigned int> m_farm;
  NodeMap m_nodes;
  std::unique_ptr<DiagMapLock> m_pMapLock;
  unsigned int m_reporterLock;
  IRkDiagReporter* m_pReporter;
};

#endif
