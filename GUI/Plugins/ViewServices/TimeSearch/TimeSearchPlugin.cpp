// TimeSearchPlugin.cpp: the time-search plug-in.
#include "TimeSearchPlugin.h"

#include "DateTimeRangeDlg.h"

CTimeSearchView::~CTimeSearchView() {
  // Made dialogs would run this library's code: none may be made once it is handed back.
  LMXDateTimeRangeDialog::SetMaker({});
}

void CTimeSearchView::InitPlugin() {
  LMXDateTimeRangeDialog::SetMaker(
      []() -> LMXDateTimeRangeDialog* { return new CDateTimeRangeDlg(nullptr); });
}
