// UserPermDlg.cpp: the permissions dialog: its form, the loading of one user's permissions, the
// names behind ids and UDNs, the keys and the key lights.
#include "UserPermDlg.h"

#include "AdminUserNeighbours.h"
#include "UserDlgCommon.h"

#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/DmdAttr.h"
#include "System/GuiScriptManagerAg.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtMessageBox.h"

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

constexpr int kOkOnly = 0x400;
constexpr RK_UINT16 kPermLights = 14;
constexpr const char* kSystemIcon = "Packages/Resources/16x16TabStatusIcons/SystemConfig_16x16.png";
constexpr const char* kDevicesIcon = "Packages/Resources/16x16TabStatusIcons/devices_16x16.png";

void Inform(const QString& text) {
  ZtMessageBox::information(nullptr, QStringLiteral("RDX2200"), text, kOkOnly, 0, 0);
}

QTreeWidgetItem* Heading(QTreeWidget* tree, const QString& text, const char* icon) {
  auto* item = new QTreeWidgetItem(tree);
  item->setText(0, text);
  QPixmap pixmap;
  if (CUtility::GetCachedPixmapFullPath(QString::fromLatin1(icon), pixmap)) item->setIcon(0, QIcon(pixmap));
  return item;
}

}  // namespace

CUserPermDlg::CUserPermDlg() : ZtDlgBase(nullptr) {}

CUserPermDlg::~CUserPermDlg() = default;

QString CUserPermDlg::Tr(QString& member, const char* key) { return UserDlg::Label(this, &member, key); }

void CUserPermDlg::ClearCaches() {
  m_mapUsers.clear();
  m_mapRoles.clear();
  m_mapScript.clear();
}

void CUserPermDlg::Initialize(QWidget* pParent, int nUID, QString strName) {
  if (m_pUserPermDlg == nullptr) {
    SetParent(pParent);
    QByteArray form(m_strUserPermUI);
    QByteArray dialog(m_strUserPermDlg);
    {
      const UserDlg::CWaitCursor wait;
      // The base also answers false when only the input-device manager is missing: the form is
      // what counts, the lights stay off without the manager.
      ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()),
                            reinterpret_cast<RK_BUFFER>(dialog.data()), ZTDLGINIT_MapWidgets,
                            QStringLiteral("adminUserTab"), QString());
    }
    if (dialogPtr() == nullptr) return;
    m_pUserPermDlg = dialogPtr();
    LMXStyle::setChildColorPalettes(m_pUserPermDlg, 1);
    m_pUserPermLV = getTreeWidgetPtr(m_strUserPermLV);
    if (QFrame* frame = getFramePtr(m_strFrame)) {
      QPalette palette = frame->palette();
      palette.setBrush(QPalette::All, QPalette::WindowText,
                       QBrush(QColor(255, 255, 0, 255), Qt::SolidPattern));
      frame->setPalette(palette);
    }
    if (m_pUserPermLV != nullptr) m_pUserPermLV->installEventFilter(this);
    m_pUserName =
        qobject_cast<QLabel*>(SlotGetChildObject(m_pUserPermDlg, QString::fromLatin1(m_strUserName)));
    m_pTitle = qobject_cast<QLabel*>(SlotGetChildObject(m_pUserPermDlg, QString::fromLatin1(m_strTitle)));
    m_pOKButton =
        qobject_cast<QPushButton*>(SlotGetChildObject(m_pUserPermDlg, QString::fromLatin1(m_strOKButton)));
    if (m_pOKButton != nullptr) {
      m_pOKButton->installEventFilter(this);
      connect(m_pOKButton, &QPushButton::clicked, this, &CUserPermDlg::OKButtonSlot);
    }
  }

  bool admin = false;
  {
    CHeldPlugin<IDMAbstract> dm("DMAbstract");
    try {
      admin = dm && dm->UserIsAdmin(nUID);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  if (admin) {
    Inform(Tr(m_strAdminUserTr, m_strAdminUser));
  } else {
    if (m_pUserName != nullptr) m_pUserName->setText(strName);
    InitListView(nUID);
    if (m_pUserPermLV != nullptr && m_pUserPermLV->topLevelItemCount() > 0) {
      setKeyboardLightsOnEnter();
      Show(true);
    } else {
      Inform(Tr(m_strNoPermTr, m_strNoPerm));
    }
  }
  // The next showing reads the names afresh: a user or role may be renamed in between.
  if (m_pUserPermLV != nullptr) {
    m_pUserPermLV->clear();
    ClearCaches();
  }
}

void CUserPermDlg::InitListView(int nUID) {
  if (m_pUserPermLV == nullptr) return;
  const UserDlg::CWaitCursor wait;
  m_pUserPermLV->clear();
  GetUserPermFromDM(nUID);
}

void CUserPermDlg::GetUserPermFromDM(int nUID) {
  const QString deviceHeading = SlotGetResource(
      QStringLiteral("Labels"), QString::fromLatin1(m_strDevicesPerm), QStringLiteral("text"));
  if (m_pUserPermLV == nullptr) return;
  CHeldPlugin<IDMAbstract> dm("DMAbstract");
  if (!dm) return;
  try {
    if (dm->UserIsAdmin(nUID)) return;
    QList<int> permDbIds;
    QList<int> tokenSetDbIds;
    QList<int> priorities;
    QList<DMD_ATTR_EXPR> expressions;
    dm->GetUserPermissions(nUID, &permDbIds, &tokenSetDbIds, &priorities, &expressions);
    if (tokenSetDbIds.isEmpty() || priorities.size() != tokenSetDbIds.size() ||
        expressions.size() != tokenSetDbIds.size())
      return;
    CHeldPlugin<CAdminRolesTab> roles("AdminRolePlugin");
    if (!roles) return;
    const QMap<int, QString>* deviceSets = roles->DeviceTokenSets();
    const QMap<int, QString> none;
    if (deviceSets == nullptr) deviceSets = &none;
    QTreeWidgetItem* devItem = nullptr;
    QTreeWidgetItem* sysItem = nullptr;
    for (int i = 0; i < tokenSetDbIds.size(); ++i) {
      const int id = tokenSetDbIds.at(i);
      const QString uid = QString::number(id);
      if (deviceSets->contains(id)) {
        const QString name = deviceSets->value(id);
        // Sets whose names begin with "_" are the system's own, not the operator's.
        if (name.isEmpty() || name.startsWith(QLatin1Char('_'))) continue;
        if (devItem == nullptr) devItem = Heading(m_pUserPermLV, deviceHeading, kDevicesIcon);
        AddDevExpressionToLV(devItem, name, uid, priorities.at(i), &expressions.at(i));
      } else {
        QString name;
        int kind = ACTION_NONE;
        roles->SystemTokenSet(id, &name, &kind);
        if (name.isEmpty()) continue;
        if (sysItem == nullptr)
          sysItem = Heading(m_pUserPermLV, Tr(m_strSystemPermTr, m_strSystemPerm), kSystemIcon);
        AddSysExpressionToLV(sysItem, name, uid, kind, priorities.at(i), &expressions.at(i));
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

QString CUserPermDlg::GetUserName(QString strUID) {
  if (m_mapUsers.isEmpty()) {
    CHeldPlugin<IDMAbstract> dm("DMAbstract");
    try {
      if (dm) dm->GetUsers(&m_mapUsers);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  const auto it = m_mapUsers.constFind(strUID.toInt());
  return it != m_mapUsers.cend() ? it.value() : strUID;
}

QString CUserPermDlg::GetRoleName(QString strUID) {
  if (m_mapRoles.isEmpty()) {
    CHeldPlugin<IDMAbstract> dm("DMAbstract");
    try {
      QList<int> ids;
      QStringList names;
      QList<int> priorities;
      if (dm) dm->GetRoles(&ids, &names, &priorities);
      for (int i = 0; i < ids.size() && i < names.size(); ++i) m_mapRoles.insert(ids.at(i), names.at(i));
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  const auto it = m_mapRoles.constFind(strUID.toInt());
  return it != m_mapRoles.cend() ? it.value() : strUID;
}

QString CUserPermDlg::GetScriptName(QString strUID) {
  if (m_mapScript.isEmpty()) {
    CHeldPlugin<IZtPlugin> agent("GuiScriptManagerAg");
    try {
      QList<int> ids;
      QList<QStringList> pids;
      QList<QString> names;
      QList<QString> descriptions;
      if (IGuiScriptManagerAg* scripts = AsScriptManagerAgent(agent.get()))
        scripts->QueryScriptsSync(&ids, &pids, &names, &descriptions);
      for (int i = 0; i < ids.size() && i < names.size(); ++i) m_mapScript.insert(ids.at(i), names.at(i));
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  const auto it = m_mapScript.constFind(strUID.toInt());
  return it != m_mapScript.cend() ? it.value() : strUID;
}

void CUserPermDlg::GetDeviceInfo(QString strUID, QString& strName, QString& strPixmap) {
  CDataStore* store = CDataStore::Instance();
  {
    const ZtOnlineListLocker lock(store->GetOnlineListMutex());
    if (COnlineDeviceObj* device = store->FindOnlineDevice(strUID)) {
      strName = device->GetDeviceName();
      strPixmap = device->GetOnlineBM();
      return;
    }
  }
  CHeldPlugin<IDMAbstract> dm("DMAbstract");
  if (!dm) return;
  try {
    dm->GetDeviceAttributeValue(strUID, QStringLiteral("friendlyName"), &strName);
    QString type;
    dm->GetDeviceAttributeValue(strUID, QStringLiteral("SYS_UpnpDeviceType"), &type);
    QString file;
    QString typeName;
    QString onlineBM;
    QString offlineBM;
    QString onlineTN;
    QString offlineTN;
    if (store->GetDeviceTypeInfo(CUtility::RemoveTypeVersionNum(type), file, typeName, onlineBM, offlineBM,
                                 onlineTN, offlineTN))
      strPixmap = onlineBM;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CUserPermDlg::OKButtonSlot() {
  if (m_pUserPermDlg != nullptr) m_pUserPermDlg->hide();
}

bool CUserPermDlg::handleF3Key(QObject* pObject) {
  if (pObject != nullptr) OKButtonSlot();
  return true;
}

RK_BOOL CUserPermDlg::setKeyboardLightsOnEnter() {
  HIDManager* hid = getHIDManager();
  if (hid == nullptr) return 0;
  hid->ApplyLightTemplate(kPermLights);
  hid->SetLightOn(Ostrel::Key_F4, 0, false);
  hid->SetLightOn(Ostrel::Key_Plus, 7, false);
  hid->SetLightOn(Ostrel::Key_Minus, 7, false);
  hid->Apply();
  return 1;
}
