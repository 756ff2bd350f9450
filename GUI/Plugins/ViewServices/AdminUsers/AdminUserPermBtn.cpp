// AdminUserPermBtn.cpp: the users page opens the permissions view of the user it shows.
#include "AdminUserTab.h"

#include <QPushButton>

void CAdminUserTab::ViewPermissionBtn() {
  if (m_pCurUser == nullptr) return;
  m_PermissionDlg.Initialize(m_pViewPermButton, m_pCurUser->GetUserUID(), m_pCurUser->GetUserName());
}
