// DeviceCameraAssoc.cpp: the camera panel's way to the administration shell's association dialog,
// through the shell's engine-level interface.
#include "System/Factory.h"
#include "System/ZtAdminPlugin.h"
#include "System/ZtAutoRef.h"

#include <QStringList>

// Throws the framework's exception as the factory and the shell do. A plug-in under the shell's
// name that is not the shell counts as no shell.
bool CameraAssocDialogShown() {
  CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("AdminPlugin"), 0);
  IZtAdminPlugin* admin = plugin.IsEmpty() == 0 ? AsAdminPlugin(&*plugin) : nullptr;
  return admin != nullptr && admin->IsSetAssocDlgShown();
}

void LaunchCameraAssocDialog(QObject* pPanel, QWidget* pListBox, const QStringList& assoc, bool* pInit) {
  CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("AdminPlugin"), 0);
  IZtAdminPlugin* admin = plugin.IsEmpty() == 0 ? AsAdminPlugin(&*plugin) : nullptr;
  if (admin != nullptr) admin->LaunchSetAssocDlg(pPanel, pListBox, assoc, true, pInit);
}
