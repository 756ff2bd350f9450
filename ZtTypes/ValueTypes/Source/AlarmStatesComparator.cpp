// AlarmStatesComparator.cpp: the comparison of alarm states against a pattern.
#include "System/AlarmStatesComparator.h"

#include "System/ZtResult.h"

#include <cstdint>

namespace {

// Only alarm states answer their object id; others are never compared.
AlarmStates* AsAlarmStates(Zentorr<DynamicRef<MultiLock>>* object) {
  if (object == nullptr || object->GetObjId() != 990) return nullptr;
  // The cast may still give null, which Compare treats as no match.
  return dynamic_cast<AlarmStates*>(object);
}

}  // namespace

AlarmStatesComparator::AlarmStatesComparator() {}

AlarmStatesComparator::~AlarmStatesComparator() {}

E_RESULT AlarmStatesComparator::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IComparator::Guid())) {
    *out = static_cast<IComparator*>(this);
    return ZT_RESULT::kOk;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

// Tells whether b's run lies wholly inside a's; an empty run on either side gives 0. With a at
// offset 0 and length 16, b at offset 8 fits with length 8 (16 <= 16) but not with length 9 (17 >
// 16).
int AlarmStatesComparator::IsSubset(AlarmStates* a, AlarmStates* b) {
  const int aLength = a->GetLength();
  const int bLength = b->GetLength();
  if (aLength == 0 || bLength == 0) return 0;
  const int aOffset = a->GetOffset();
  const int bOffset = b->GetOffset();
  if (bOffset < aOffset) return 0;
  // The ends are summed in 64 bits: offset + length may pass INT_MAX.
  return static_cast<std::int64_t>(bOffset) + bLength <= static_cast<std::int64_t>(aOffset) + aLength ? 1 : 0;
}

// Compares the states at the same absolute indexes, over b's run only, and stops at the first
// index that differs or can't be read. Changed and enabled flags play no part.
AlarmStatesComparator::Scan AlarmStatesComparator::ScanStates(AlarmStates& a, AlarmStates& b) {
  const std::int64_t offset = b.GetOffset();
  // b's length is read again at every step.
  for (std::int64_t i = 0; i < b.GetLength(); ++i) {
    const std::int64_t index = offset + i;
    if (index > INT32_MAX) return kUnreadable;
    AlarmStates::ALARM_STATE sa = 0, sb = 0;
    if (a.GetState(static_cast<int>(index), &sa) == 0 || b.GetState(static_cast<int>(index), &sb) == 0)
      return kUnreadable;
    if (sa != sb) return kDiffers;
  }
  return kSame;
}

// Gives the answer of Compare in mode 1 without its null and type checks, so both pointers must be
// valid.
int AlarmStatesComparator::SubsetChanged(AlarmStates* a, AlarmStates* b) {
  if (IsSubset(a, b) == 0) return 0;
  return ScanStates(*a, *b) == kDiffers ? 1 : 0;
}

int AlarmStatesComparator::Compare(int mode, Zentorr<DynamicRef<MultiLock>>* a,
                                   Zentorr<DynamicRef<MultiLock>>* b) {
  AlarmStates* full = AsAlarmStates(a);
  AlarmStates* pattern = AsAlarmStates(b);
  if (full == nullptr || pattern == nullptr) return 0;
  if (mode != 0 && mode != 1) return 0;
  if (IsSubset(full, pattern) == 0) return 0;
  const Scan scan = ScanStates(*full, *pattern);
  // Mode 0 asks for equal states and mode 1 for a difference. An unreadable index gives 0 in both,
  // so 0 in one mode doesn't imply 1 in the other.
  if (mode == 0) return scan == kSame ? 1 : 0;
  return scan == kDiffers ? 1 : 0;
}
