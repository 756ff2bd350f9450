// DUIQuickExportDlg.cpp: the quick export dialog.
#include "DUIQuickExportDlg.h"

void DUIQuickExportDlg::Show() {}
