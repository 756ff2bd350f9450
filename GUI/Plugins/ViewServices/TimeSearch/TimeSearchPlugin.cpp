// TimeSearchPlugin.cpp: the time-search plug-in's range dialog maker.
#include "TimeSearchPlugin.h"

#include "DateTimeRangeDlg.h"

void CTimeSearchView::InitPlugin() {
  LMXDateTimeRangeDialog::SetMaker(
      []() -> LMXDateTimeRangeDialog* { return new CDateTimeRangeDlg(nullptr); });
}
