// UserTreeItem.cpp: the user record of the users page.
#include "UserTreeItem.h"

#include "System/LoweredLess.h"
#include "System/Utility.h"

#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>

// Builds the rows of the user list, orders them and copies one user's settings onto another. Both
// ways of constructing end in the constructor that takes an icon, so a caller making many rows can
// fetch the icon once with UserIcon() and pass it in. Roles, whether copied or added, end up in
// m_RolesList, which owns the role objects.
CUserTreeItem::CUserTreeItem(QTreeWidget* view, QString name, int uid, QString password, QString language)
    : CUserTreeItem(view, std::move(name), uid, std::move(password), std::move(language), UserIcon()) {}

CUserTreeItem::CUserTreeItem(QTreeWidget* view, QString name, int uid, QString password, QString language,
                             const QIcon& icon)
    : QTreeWidgetItem(view, QTreeWidgetItem::Type),
      m_nUID(uid),
      m_strName(std::move(name)),
      m_strPassword(std::move(password)),
      m_strLanguage(std::move(language)) {
  // The base constructor has already put the item into the view, so on a live tree these two calls
  // can emit itemChanged. The members are set by then, and a handler sees a complete user.
  setText(0, m_strName);
  setIcon(0, icon);
}

QIcon CUserTreeItem::UserIcon() {
  QPixmap pixmap;
  // The pixmap cache keeps only a file found: a missing one is asked of the disk at every call.
  CUtility::GetCachedPixmapFullPath(QStringLiteral("Packages/Resources/16x16TabStatusIcons/user_16x16.png"),
                                    pixmap);
  return QIcon(pixmap);
}

CUserTreeItem::~CUserTreeItem() = default;

// Qt calls this while sorting. An item outside a tree has no sort column, so column 0, the name,
// decides.
bool CUserTreeItem::operator<(const QTreeWidgetItem& other) const {
  const QTreeWidget* view = treeWidget();
  const int column = view != nullptr ? view->sortColumn() : 0;
  return LoweredLess(text(column), other.text(column));
}

// Besides id and name, the name-modified flag and the row's text and icon also stay the target's
// own.
void CUserTreeItem::CopyUserSettings(CUserTreeItem* source) {
  if (source == nullptr || source == this) return;
  // The source's password comes across too: a caller that must keep the target's own reads it
  // before the call and sets it back afterwards, as PasteOnto does.
  m_strPassword = source->m_strPassword;
  m_strLanguage = source->m_strLanguage;
  m_strFirstName = source->m_strFirstName;
  m_strLastName = source->m_strLastName;
  m_strPhoneNum = source->m_strPhoneNum;
  m_strEmail = source->m_strEmail;
  m_bDsplyTimeZone = source->m_bDsplyTimeZone;
  m_bDsplyWarning = source->m_bDsplyWarning;
  m_bAlarmNotification = source->m_bAlarmNotification;
  m_nAlarmSnoozeSpin = source->m_nAlarmSnoozeSpin;
  m_bAlarmMinorCB = source->m_bAlarmMinorCB;
  m_pAlarmNormalCB = source->m_pAlarmNormalCB;
  m_pAlarmMajorCB = source->m_pAlarmMajorCB;
  m_pAlarmCritical = source->m_pAlarmCritical;
  m_strUserExportDir = source->m_strUserExportDir;
  m_strUserExportFormat = source->m_strUserExportFormat;
  m_strUserExportImageDir = source->m_strUserExportImageDir;
  m_strUserExportImageFormat = source->m_strUserExportImageFormat;
  m_bWarnOfflineStartup = source->m_bWarnOfflineStartup;
  m_strOfflineTypeList = source->m_strOfflineTypeList;
  m_strOfflineDeviceList = source->m_strOfflineDeviceList;
  m_bTempPswdChange = source->m_bTempPswdChange;
  m_strPswdChangedDateTime = source->m_strPswdChangedDateTime;
  // The owning list copies its items: the two users never share a role object.
  m_RolesList = source->m_RolesList;
}

void CUserTreeItem::AddRole(int uid, const QString& name) {
  m_RolesList.append(
      new CRoleObj(uid, name, false));  // NOLINT(cppcoreguidelines-owning-memory): the list owns it
}
