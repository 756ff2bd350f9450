// UtilityCleanup.cpp: the shut-down's emptying of the utility's process-wide texts and lists.
#include "System/Utility.h"

#include "Source/UtilityInternal.h"

void CUtility::CleanUpStrings() {
  UtilityInternal::ReleaseTimeData();
  UtilityInternal::ReleaseListData();
  UtilityInternal::ReleaseLanguageData();
  UtilityInternal::ReleaseDisplayTexts();
  // The weekday and month name lists are the library's constant tables: they hold nothing to
  // release, and a process that goes on after the clean-up still finds its names.
}
