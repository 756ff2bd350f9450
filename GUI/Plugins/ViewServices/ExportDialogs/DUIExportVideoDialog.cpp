// DUIExportVideoDialog.cpp: the export video dialog.
#include "DUIExportVideoDialog.h"

DUIExportVideoDialog::DUIExportVideoDialog(QWidget* parent) : QDialog(parent) {}

int DUIExportVideoDialog::Show(COnlineDeviceObj* /*device*/, QDateTime /*startUTC*/, QDateTime /*endUTC*/,
                               QString /*eventUrn*/) {
  return 0;
}

int DUIExportVideoDialog::Show() { return 0; }

int DUIExportVideoDialog::Show(COnlineDeviceObj* /*device*/) { return 0; }

int DUIExportVideoDialog::Show(CZtSearchDisplay* /*display*/) { return 0; }

void DUIExportVideoDialog::SetModel(ExportModel* /*model*/) {}

CZtSearchDisplay* DUIExportVideoDialog::SearchDisplay() { return nullptr; }

COnlineDeviceObj* DUIExportVideoDialog::getCurrentDevice() { return nullptr; }

CExportManager* DUIExportVideoDialog::GetExportManager() { return nullptr; }
