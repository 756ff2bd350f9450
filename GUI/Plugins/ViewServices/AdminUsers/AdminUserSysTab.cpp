// AdminUserSysTab.cpp: the administration plug-in reached through its class header (its module is
// not linked). Kept apart from the users page's own header: the administration's header declares
// the page as it sees it.
#include "AdminUserSysTab.h"

#include "AdminPlugin.h"

#include "System/MsgLogger.h"
#include "System/RkException.h"

namespace {

__attribute__((no_sanitize("vptr"))) CAdminPlugin* AsAdmin(IZtPlugin* plugin) {
  return static_cast<CAdminPlugin*>(plugin);
}

}  // namespace

void NotifySysTabUserList() {
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("AdminPlugin");
    if (plugin != nullptr) AsAdmin(plugin)->UpdateSysTabUserList();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (plugin != nullptr) plugin->Release(-1);
}
