// AlarmStatesComparator.h: matches alarm states against a pattern and tells whether they changed.
#ifndef ZT_VALUETYPES_ALARMSTATESCOMPARATOR_H
#define ZT_VALUETYPES_ALARMSTATESCOMPARATOR_H

#include "System/AlarmStates.h"
#include "System/IComparator.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

/// Compares a complete value `a` of alarm states (as a device reports them)
/// with a pattern `b` over b's run, by the states alone (changed and enabled
/// flags take no part). Mode 0: 1 when b's run lies in a's and every state
/// agrees; mode 1: 1 when b's run lies in a's and some state differs; any
/// other mode, or an object that is not AlarmStates, 0. An index that can't
/// be read in either object (no planes, a missing state plane) fails the
/// comparison: both modes answer 0. The factory hands it out for the class
/// GUID of AlarmStates. Keeps nothing between calls and takes no lock.
class ZTVALUETYPES_EXPORT AlarmStatesComparator : public Zentorr<DynamicRef<MultiLock>>, public IComparator {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  AlarmStatesComparator();
  AlarmStatesComparator(const AlarmStatesComparator&) = delete;
  AlarmStatesComparator& operator=(const AlarmStatesComparator&) = delete;
  ~AlarmStatesComparator() override;

  /// 49CBCA05-262F-412a-9107-B020E73676C3
  static CRkGuid Guid() { return CRkGuid(0x49CBCA05u, 0x262F, 0x412A, 0x9107B020E73676C3ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  /// The IComparator face for its GUID; the serialisable one is not there.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  int Compare(int mode, Zentorr<DynamicRef<MultiLock>>* a, Zentorr<DynamicRef<MultiLock>>* b) override;
  /// 1 when b lies in a and the state of some index of b's run differs.
  virtual int SubsetChanged(AlarmStates* a, AlarmStates* b);
  /// 1 when both runs are not empty and b's lies inside a's.
  virtual int IsSubset(AlarmStates* a, AlarmStates* b);

 private:
  enum Scan { kSame, kDiffers, kUnreadable };
  Scan ScanStates(AlarmStates& a, AlarmStates& b);
};

#endif
