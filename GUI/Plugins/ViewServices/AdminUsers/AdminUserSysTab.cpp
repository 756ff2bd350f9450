// AdminUserSysTab.cpp: the administration plug-in reached through its engine-level interface (its
// module is not linked).
#include "AdminUserSysTab.h"

#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ZtAdminPlugin.h"

void NotifySysTabUserList() {
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("AdminPlugin");
    if (IZtAdminPlugin* admin = AsAdminPlugin(plugin)) admin->UpdateSysTabUserList();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (plugin != nullptr) plugin->Release(-1);
}
