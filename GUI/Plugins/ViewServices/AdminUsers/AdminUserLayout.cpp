// AdminUserLayout.cpp: the users page's form, its widgets and their connections, and what the
// operator's rights hide.
#include "AdminUserNeighbours.h"
#include "AdminUserRights.h"
#include "AdminUserTab.h"
#include "UserAutoLogin.h"

#include "System/ConsoleServices.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Loads the users page from a form chosen by the video output format, finds and connects its
// widgets, and hides what the operator may not use. The InitUserTab that takes the tab widget has
// to succeed first, since the one without arguments returns at once when there is no page. The
// second may run again: null checks or unique connections keep a widget from being connected
// twice. Whether the device manager is available decides which role, permission and export widgets
// stay visible. Exceptions caught from the plug-ins are logged and the rest of the page is still
// set up.
QString FormFor(int displayFormat) {
  switch (displayFormat) {
    case 1:
    case 3:
      return QStringLiteral("fDUIAdminUserTabNTSC.ui");
    case 2:
    case 4:
      return QStringLiteral("fDUIAdminUserTabPAL.ui");
    default:
      return QStringLiteral("fDUIAdminUserTab.ui");
  }
}

// Font and geometry again after filling: the combo box sizes itself to its new entries.
void Refit(QComboBox* combo) {
  combo->setFont(combo->font());
  combo->updateGeometry();
}

}  // namespace

QWidget* CAdminUserTab::InitUserTab(QTabWidget* tabs, QPushButton* apply) {
  // A page that already exists is returned as it is, and the tab widget and Apply button of the
  // new call are ignored. After a failed load the pointer stays null, so the next call tries
  // again.
  if (!m_pUserDlg.isNull()) return m_pUserDlg;
  m_pUserDlg =
      SlotLoadDialog(FormFor(CDataStore::Instance()->GetVideoOutputFormat()), tabs,
                     QStringLiteral("AdminUserDlg"), QStringLiteral("adminUserTab"), QString(), QString());
  if (m_pUserDlg.isNull()) return nullptr;
  if (tabs != nullptr) tabs->addTab(m_pUserDlg, m_pUserDlg->windowIcon(), m_pUserDlg->windowTitle());
  FilterOn(m_pUserDlg);
  if (m_pAlarmSnoozeSpin == nullptr) {
    m_pAlarmSnoozeSpin = Child<QSpinBox>("userAlarmSnoozeSpin");
    FilterOn(m_pAlarmSnoozeSpin);
  }
  if (m_pDVRUserRoleCfgBox2 == nullptr) {
    m_pDVRUserRoleCfgBox2 = Child<QGroupBox>("dvrUserRoleCfgBox2");
    if (m_pDVRUserRoleCfgBox2 != nullptr) m_pDVRUserRoleCfgBox2->hide();
  }
  m_pApplyBtn = apply;
  return m_pUserDlg;
}

void CAdminUserTab::InitUserTab() {
  if (m_pUserDlg.isNull()) return;
  if (m_model == nullptr)
    m_model = new CUserAutoLogin();  // NOLINT(cppcoreguidelines-owning-memory): the destructor deletes it
  // Fetched on every call, outside the null checks that guard the widgets, so a repeated call
  // takes over whatever Text returns by then.
  m_strSaveQuesTr = Text("ADMIN_SAVE_USER");
  m_strEmptyNameTr = Text("ADMIN_ER_USER_NAME");
  m_strDuplicateNameTr = Text("ADMIN_WR_USER_NAME");
  m_strEmptyRolesTr = Text("ADMIN_ER_USER_ROLE");
  m_strPasteSettingsNameTr = Text("ADMIN_PASTE_USER");
  m_strCopyOfTr = Text("COPY_OF");
  m_strReLoadUserTr = Text("ADMIN_RELOAD_USER_BUTTON");

  if (m_pUserListView == nullptr) {
    m_pUserListView = Child<QTreeWidget>("usersListView");
    if (m_pUserListView != nullptr) {
      if (QTreeWidgetItem* header = m_pUserListView->headerItem()) header->setText(0, Text("USER_HEADER"));
      FilterOn(m_pUserListView);
      m_pUserListView->setSortingEnabled(true);
      m_pUserListView->sortItems(0, Qt::AscendingOrder);
      connect(m_pUserListView, SIGNAL(currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)), this,
              SLOT(UserListViewCurrentChgd(QTreeWidgetItem*)));
      // Clicking the row that is already current emits no currentItemChanged, so the click is
      // connected as well. Clicking another row therefore reaches the slot twice, and the slot has
      // to bear that.
      connect(m_pUserListView, SIGNAL(itemClicked(QTreeWidgetItem*, int)), this,
              SLOT(UserListViewCurrentChgd(QTreeWidgetItem*)));
      // itemChanged is also emitted when code changes an item already in the list, not only when
      // the operator edits one.
      connect(m_pUserListView, SIGNAL(itemChanged(QTreeWidgetItem*, int)), this,
              SLOT(UserListViewRenamed(QTreeWidgetItem*, int)));
    }
  }
  // Read once and kept, so that all the branches below decide on the same answer.
  m_bDmOnline = CUtility::DMIsAvailable();

  // Held until the method ends, because the rights check at the bottom asks it again. If a call
  // throws, a member not yet assigned keeps its earlier value.
  CHeldPlugin<IDMAbstract> dm("DMAbstract");
  if (dm) {
    try {
      m_nCurUserID = dm->GetUserDbID();
      m_bAdminUser = dm->UserIsAdmin(m_nCurUserID);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }

  if (m_pUserAttrBox == nullptr) m_pUserAttrBox = Child<QGroupBox>("userAttributeBox");
  if (m_pUserNameEdit == nullptr) {
    m_pUserNameEdit = Child<QLineEdit>("userNameEdit");
    if (m_pUserNameEdit != nullptr)
      connect(m_pUserNameEdit, SIGNAL(textChanged(const QString&)), this, SLOT(UserChged()));
  }
  m_LangSelection.InitComboBox(m_pUserDlg, this, QStringLiteral("languageComboBox"));

  if (m_pAddUserButton == nullptr) {
    m_pAddUserButton = Child<QPushButton>("addUserButton");
    if (m_pAddUserButton != nullptr) {
      connect(m_pAddUserButton, SIGNAL(clicked()), this, SLOT(AddUserBtn()));
      // Both Add and Delete start disabled, and nothing in this method enables them.
      m_pAddUserButton->setEnabled(false);
    }
  }
  if (m_pDeleteUserButton == nullptr) {
    m_pDeleteUserButton = Child<QPushButton>("deleteUserButton");
    if (m_pDeleteUserButton != nullptr) {
      m_pDeleteUserButton->setEnabled(false);
      connect(m_pDeleteUserButton, SIGNAL(clicked()), this, SLOT(DeleteUserBtn()));
    }
  }
  if (m_pChgPasswordBtn == nullptr) {
    m_pChgPasswordBtn = Child<QPushButton>("changePasswordBtn");
    if (m_pChgPasswordBtn != nullptr)
      connect(m_pChgPasswordBtn, SIGNAL(clicked()), this, SLOT(ChangePasswordBtn()));
  }
  if (m_pViewPermButton == nullptr) {
    m_pViewPermButton = Child<QPushButton>("viewPermissionButton");
    if (m_pViewPermButton != nullptr)
      connect(m_pViewPermButton, SIGNAL(clicked()), this, SLOT(ViewPermissionBtn()));
  }
  if (!m_bDmOnline && m_pViewPermButton != nullptr) m_pViewPermButton->hide();

  if (m_pUserAlarmCfgBox == nullptr) m_pUserAlarmCfgBox = Child<QGroupBox>("userAlarmCfgBox");
  if (m_pAlarmSoundWarning == nullptr) m_pAlarmSoundWarning = Child<QCheckBox>("userSoundAlarmsWarning");
  if (m_pAlarmSnoozeSpin != nullptr) {
    // The other InitUserTab has already found the spin box, so a null check cannot mark the first
    // pass here. The unique connection does that instead; without it, a second pass would make
    // each change call UserChged twice.
    connect(m_pAlarmSnoozeSpin, SIGNAL(valueChanged(int)), this, SLOT(UserChged()), Qt::UniqueConnection);
    if (m_pAlarmSoundWarning != nullptr) QWidget::setTabOrder(m_pAlarmSoundWarning, m_pAlarmSnoozeSpin);
    FilterOn(m_pAlarmSnoozeSpin);
  }
  struct Box {
    QCheckBox** member;
    const char* name;
  };
  const Box boxes[] = {{&m_pAlarmSoundWarning, "userSoundAlarmsWarning"},
                       {&m_pAlarmMinorCB, "userAlarmMinorCB"},
                       {&m_pAlarmNormalCB, "userAlarmNormalCB"},
                       {&m_pAlarmMajorCB, "userAlarmMajorCB"},
                       {&m_pAlarmCritical, "userAlarmCriticalCB"}};
  // The sound warning box was already looked up above for the tab order, so for it the loop only
  // adds the filter and the connection. clicked, unlike toggled, is not emitted by setChecked, so
  // filling the boxes from code does not call UserChged.
  for (const Box& box : boxes) {
    if (*box.member == nullptr) *box.member = Child<QCheckBox>(box.name);
    if (*box.member == nullptr) continue;
    FilterOn(*box.member);
    connect(*box.member, SIGNAL(clicked()), this, SLOT(UserChged()), Qt::UniqueConnection);
  }
  if (m_pExportCfgBox == nullptr) m_pExportCfgBox = Child<QFrame>("exportCfgBox");

  // Without the device manager the rights are not asked and the export box stays. When the box is
  // hidden here, the two combo boxes are not looked up, so their members can stay null.
  if (m_bDmOnline && !UserRights::Granted(UserRights::kExport)) {
    if (m_pExportCfgBox != nullptr) m_pExportCfgBox->hide();
  } else {
    if (m_pExportFormatCB == nullptr) {
      m_pExportFormatCB = Child<QComboBox>("exportFormatCB");
      if (m_pExportFormatCB != nullptr) {
        connect(m_pExportFormatCB, SIGNAL(activated(int)), this, SLOT(UserChged()));
        // Each export service has its own try block: if the video one throws, its combo box is
        // still refitted and the image formats are still filled.
        try {
          CHeldPlugin<CSrvVideoExport> video("SrvVideoExport");
          if (video) video->InitComboBox(m_pExportFormatCB, false);
        } catch (const CRkException& e) {
          CMsgLogger::Instance()->LogException(e, 1);
        }
        Refit(m_pExportFormatCB);
      }
    }
    if (m_pImageFormatCB == nullptr) {
      m_pImageFormatCB = Child<QComboBox>("imageFormatCB");
      if (m_pImageFormatCB != nullptr) {
        connect(m_pImageFormatCB, SIGNAL(activated(int)), this, SLOT(UserChged()));
        try {
          CHeldPlugin<CVSrvExportImagePlugin> image("VSrvExportImagePlugin");
          if (image) image->InitComboBox(m_pImageFormatCB);
        } catch (const CRkException& e) {
          CMsgLogger::Instance()->LogException(e, 1);
        }
        Refit(m_pImageFormatCB);
      }
    }
  }

  if (m_pDVRUserRoleCfgBox == nullptr) m_pDVRUserRoleCfgBox = Child<QGroupBox>("dvrUserRoleCfgBox");
  // Looks again only if the first InitUserTab did not find the box.
  if (m_pDVRUserRoleCfgBox2 == nullptr) {
    m_pDVRUserRoleCfgBox2 = Child<QGroupBox>("dvrUserRoleCfgBox2");
    if (m_pDVRUserRoleCfgBox2 != nullptr) m_pDVRUserRoleCfgBox2->hide();
  }
  auto* roleLabel = Child<QWidget>("roleLabel");
  if (!m_bDmOnline) {
    if (m_pDVRUserRoleCfgBox != nullptr) m_pDVRUserRoleCfgBox->hide();
    if (roleLabel != nullptr) roleLabel->hide();
  } else {
    // Looked up on every online pass, hence the unique connection. The role widgets are set before
    // InitRoleComboBox runs.
    m_pRoleComboBox = Child<QComboBox>("roleComboBox");
    if (m_pRoleComboBox != nullptr)
      connect(m_pRoleComboBox, SIGNAL(activated(int)), this, SLOT(RoleComboBoxSlot()), Qt::UniqueConnection);
    m_pRoleTx = Child<QLabel>("roleTx");
    m_pRoleTx2 = Child<QLabel>("roleTx2");
    InitRoleComboBox();
  }

  // The id-1 user and administrators keep both buttons: the system manager gives them every right.
  if (m_bDmOnline && dm && m_nCurUserID != 1 && !m_bAdminUser) {
    try {
      // The token expression is asked for only when the create right is granted, and both must
      // hold to leave the buttons alone. With the right granted but an expression set, Add is
      // hidden, while Delete stays if the delete right is granted.
      const bool unrestricted = UserRights::Granted(UserRights::kCreate) &&
                                dm->IsTokenSetExpressionEmpty(QStringLiteral("SYS_USER_AddModifyUsers"));
      if (!unrestricted) {
        if (m_pAddUserButton != nullptr) m_pAddUserButton->hide();
        if (m_pDeleteUserButton != nullptr && !UserRights::Granted(UserRights::kDelete))
          m_pDeleteUserButton->hide();
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
}
