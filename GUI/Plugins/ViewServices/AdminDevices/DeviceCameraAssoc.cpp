// DeviceCameraAssoc.cpp: the camera panel's way to the administration shell's association dialog.
// The shell's class header brings the administration tabs' own declarations, so it is kept out of
// the panel's sources.
#include "AdminPlugin.h"

#include "System/Factory.h"
#include "System/ZtAutoRef.h"

#include <QStringList>

namespace {

__attribute__((no_sanitize("vptr"))) CAdminPlugin* AsAdminPlugin(IZtPlugin* plugin) {
  return static_cast<CAdminPlugin*>(plugin);
}

}  // namespace

// Throws the framework's exception as the factory and the shell do.
bool CameraAssocDialogShown() {
  CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("AdminPlugin"), 0);
  return plugin.IsEmpty() == 0 && AsAdminPlugin(&*plugin)->IsSetAssocDlgShown();
}

void LaunchCameraAssocDialog(QObject* pPanel, QWidget* pListBox, const QStringList& assoc, bool* pInit) {
  CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("AdminPlugin"), 0);
  if (plugin.IsEmpty() == 0) AsAdminPlugin(&*plugin)->LaunchSetAssocDlg(pPanel, pListBox, assoc, true, pInit);
}
