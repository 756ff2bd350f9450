// UserAddDialogRun.cpp: where the Add button meets the add-user dialog, which comes with the
// account dialogs; until then adding ends as a cancelled dialog does.
#include "AdminUserTab.h"

bool CAdminUserTab::RunAddUserDialog(QString& /*name*/, QString& /*password*/) { return false; }
