// ExportServiceStub.h: the export view service as a fake that exports nothing, shared by the fakes
// that stand in for it under its name.
#ifndef ZT_GUIENGINE_TESTS_EXPORTSERVICESTUB_H
#define ZT_GUIENGINE_TESTS_EXPORTSERVICESTUB_H

#include "System/DUIExportPlugin.h"
#include "ViewServiceStubs.h"

#include <QDateTime>
#include <QString>

class QEvent;

/// Named as the export plug-in, with no export or burn running, a new one always allowed and every
/// dialog and export left undone; a fake overrides what its test looks at (with a using declaration
/// for the ShowExportDialog overloads it leaves alone).
class ExportServiceStub : public ViewServiceStubs<CVSrvDUIExportPlugin> {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("VSrvDUIExportPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void ShowQuickExportDialog() override {}
  bool IsBurning() override { return false; }
  bool IsExporting() override { return false; }
  bool CanBeginNewExport() override { return true; }
  void ShowExportDialog() override {}
  bool ShowExportDialog(CZtSearchDisplay* /*display*/) override { return false; }
  void ShowExportDialog(COnlineDeviceObj* /*device*/) override {}
  void ShowExportDialog(COnlineDeviceObj* /*device*/, QDateTime /*startUTC*/, QDateTime /*endUTC*/,
                        QString /*eventUrn*/) override {}
  void CancelExporting() override {}
  void BeginExport() override {}
  void customEvent(QEvent* /*event*/) override {}
};

#endif
