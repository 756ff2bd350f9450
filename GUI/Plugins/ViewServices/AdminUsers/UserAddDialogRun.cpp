// UserAddDialogRun.cpp: where the Add button meets the add-user dialog.
#include "AdminUserTab.h"

bool CAdminUserTab::RunAddUserDialog(QString& name, QString& password) {
  return m_AddUserDlg.Initialize(m_pAddUserButton, name, password);
}
