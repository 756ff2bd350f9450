// UtilityCleanup.cpp: the shut-down's emptying of the utility's process-wide texts and lists.
#include "System/Utility.h"

#include "Source/UtilityInternal.h"

void CUtility::CleanUpStrings() {
  UtilityInternal::ReleaseTimeData();
  UtilityInternal::ReleaseListData();
}
