// UserPermRows.cpp: one permission's attribute expression as rows of the permissions tree. Rows
// of one parent merge by identifier, so several permissions of one token set (through several
// roles) show as one token set with the union of their members.
#include "SimpleListViewItem.h"
#include "UserPermDlg.h"

#include "System/DmdAttr.h"
#include "System/Utility.h"

#include <QIcon>
#include <QPixmap>

#include <functional>
#include <string>

namespace {

constexpr const char* kTokenSetIcon = "Packages/Resources/16x16ListIcons/permissionsList16x16.png";
constexpr const char* kUserIcon = "Packages/Resources/16x16TabStatusIcons/user_16x16.png";
constexpr const char* kRoleIcon = "Packages/Resources/16x16TabStatusIcons/roles_16x16.png";
constexpr const char* kScriptIcon = "Packages/Resources/16x16TabStatusIcons/scripts_16x16.png";
constexpr const char* kExcludedIcon = "Packages/Resources/16x16ListIcons/permissionsDisabledList16x16.png";
constexpr const char* kAll = "ALL";

using Op = ZT_LOGIC_EXPR::CZtLogicExprOp;

QString Latin(const char* text) { return QString::fromLatin1(text); }

QString Ascii(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

// Every term an operator names directly, once per naming operator, with that operator's type.
// Operands naming other operators and operands past the term list (which the device manager does
// not send, but a damaged record could hold) are passed over.
void Walk(const DMD_ATTR_EXPR& expr, const std::function<void(const CDmdAttr&, Op::OP_TYPE)>& visit) {
  for (unsigned int k = 0; k < expr.GetOpCount(); ++k) {
    const Op* op = expr.GetOp(k);
    if (op == nullptr) continue;
    for (unsigned int j = 0; j < op->GetTermCount(); ++j) {
      const ZT_LOGIC_EXPR::LE_TERM_INDEX n = op->GetTermIndex(j);
      if (n == 0) break;
      if (n < 0) continue;
      const auto* term = expr.GetTerm(static_cast<unsigned int>(n - 1));
      if (term == nullptr || term->GetTpTerm() == nullptr) continue;
      visit(*term->GetTpTerm(), op->GetType());
    }
  }
}

}  // namespace

CSimpleListViewItem* CUserPermDlg::FindTokenSet(QTreeWidgetItem* pListViewItem, QString strUID) {
  if (pListViewItem == nullptr) return nullptr;
  // By index: stepping to the next sibling looks each row's place up again, which would make one
  // lookup grow with the square of the parent's rows.
  const int count = pListViewItem->childCount();
  for (int i = 0; i < count; ++i) {
    // Every row below a heading is ours; a plain row carries no identifier.
    auto* row = dynamic_cast<CSimpleListViewItem*>(pListViewItem->child(i));
    if (row != nullptr && row->GetUID() == strUID) return row;
  }
  return nullptr;
}

CSimpleListViewItem* CUserPermDlg::SetChildItem(QTreeWidgetItem* pListViewItem, QString strTokenSetName,
                                                QString strPriority, QString strPixmap, QString strUID) {
  if (CSimpleListViewItem* row = FindTokenSet(pListViewItem, strUID)) {
    const QString old = row->text(1);
    if (!old.isEmpty() && !strPriority.isEmpty() && strPriority.toInt() < old.toInt())
      row->setText(1, strPriority);
    return row;
  }
  auto* row = new CSimpleListViewItem(pListViewItem, strTokenSetName, strUID, strPriority);
  QPixmap pixmap;
  if (!strPixmap.isEmpty() && CUtility::GetCachedPixmapFullPath(strPixmap, pixmap))
    row->setIcon(0, QIcon(pixmap));
  return row;
}

void CUserPermDlg::AddSysExpressionToLV(QTreeWidgetItem* pSysItem, QString strTokenSetName,
                                        QString strTokenUID, int nAction, int nPriority,
                                        const DMD_ATTR_EXPR* pExpr) {
  const QString priority = QString::number(nPriority);
  CSimpleListViewItem* tokenRow =
      SetChildItem(pSysItem, strTokenSetName, QString(), Latin(kTokenSetIcon), strTokenUID);
  if (pExpr == nullptr) return;
  if (pExpr->GetTermCount() == 0) {
    switch (nAction) {
      case ACTION_USER:
        SetChildItem(tokenRow, Tr(m_strAllUsersTr, m_strAllUsers), priority, Latin(kUserIcon), Latin(kAll));
        break;
      case ACTION_ROLE:
        SetChildItem(tokenRow, Tr(m_strAllRolesTr, m_strAllRoles), priority, Latin(kRoleIcon), Latin(kAll));
        break;
      case ACTION_SCRIPT:
        SetChildItem(tokenRow, Tr(m_strAllScriptsTr, m_strAllScripts), priority, Latin(kScriptIcon),
                     Latin(kAll));
        break;
      default:
        break;
    }
    return;
  }
  Walk(*pExpr, [&](const CDmdAttr& attr, Op::OP_TYPE /*type*/) {
    const QString value = Ascii(attr.GetValue());
    switch (nAction) {
      case ACTION_USER:
        SetChildItem(tokenRow, GetUserName(value), priority, Latin(kUserIcon), value);
        break;
      case ACTION_ROLE:
        SetChildItem(tokenRow, GetRoleName(value), priority, Latin(kRoleIcon), value);
        break;
      case ACTION_SCRIPT:
        SetChildItem(tokenRow, GetScriptName(value), priority, Latin(kScriptIcon), value);
        break;
      default:
        break;
    }
  });
}

void CUserPermDlg::AddDevExpressionToLV(QTreeWidgetItem* pDevItem, QString strTokenSetName,
                                        QString strTokenUID, int nPriority, const DMD_ATTR_EXPR* pExpr) {
  const QString priority = QString::number(nPriority);
  CSimpleListViewItem* tokenRow =
      SetChildItem(pDevItem, strTokenSetName, QString(), Latin(kTokenSetIcon), strTokenUID);
  bool shown = false;
  CSimpleListViewItem* locations = nullptr;
  CSimpleListViewItem* groups = nullptr;
  CSimpleListViewItem* devices = nullptr;
  CSimpleListViewItem* excluded = nullptr;
  const auto group = [&](CSimpleListViewItem*& row, QString& text, const char* key, const char* uid) {
    if (row == nullptr) row = SetChildItem(tokenRow, Tr(text, key), QString(), QString(), Latin(uid));
    return row;
  };
  if (pExpr != nullptr && pExpr->GetTermCount() > 0 && pExpr->GetOpCount() > 0) {
    Walk(*pExpr, [&](const CDmdAttr& attr, Op::OP_TYPE type) {
      const std::string& name = attr.GetName();
      const QString value = Ascii(attr.GetValue());
      if (name == "SYS_PERM_DeviceUdn") {
        QString deviceName;
        QString icon;
        GetDeviceInfo(value, deviceName, icon);
        const QString shownName = deviceName.isEmpty() ? value : deviceName;
        // A device under NOT is taken out of what the rest grants: it grants nothing by itself.
        if (type == Op::OT_NOT) {
          SetChildItem(group(excluded, m_strPermExDevTr, m_strPermExDev, "ExludedDevices"), shownName,
                       priority, Latin(kExcludedIcon), value);
        } else {
          SetChildItem(group(devices, m_strPermDevTr, m_strPermDev, "IndDevices"), shownName, priority, icon,
                       value);
          shown = true;
        }
      } else if (name == "SYS_PERM_Location") {
        SetChildItem(group(locations, m_strPermLocTr, m_strPermLoc, "Locations"), value, priority, QString(),
                     value);
        shown = true;
      } else if (name == "SYS_PERM_Group") {
        SetChildItem(group(groups, m_strPermCGTr, m_strPermCG, "CameraGroups"), value, priority, QString(),
                     value);
        shown = true;
      }
    });
  }
  if (!shown)
    SetChildItem(tokenRow, Tr(m_strAllDevicesTr, m_strAllDevices), priority, QString(), Latin(kAll));
}
