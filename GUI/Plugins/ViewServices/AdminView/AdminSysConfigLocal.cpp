// AdminSysConfigLocal.cpp: the system configuration tab's settings that do not go through the
// system manager's keys: the console's own UPnP intervals and time server through the UPnP
// configuration agent, and the picture-quality presets of the session store.
#include "AdminCommon.h"
#include "AdminNeighbours.h"
#include "AdminSysConfigTab.h"
#include "GuiCameraCfgAg.h"
#include "GuiUpnpCfgAg.h"
#include "System/DataStore.h"
#include "System/GuiCameraCfgAgAdmin.h"
#include "System/GuiUpnpCfgAgAdmin.h"
#include "System/SysCfgPreferences.h"
#include "System/Utility.h"
#include "System/VideoPair.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <string>

// Without a system manager, InitControls has the UPnP agent's intervals and time server loaded
// into three members, and SaveUpnpConfiguration later compares the controls with those members to
// decide whether the agent must be called. With a manager available, both UPnP methods step aside.
// Picture quality belongs to the manager's passes instead: loading fills the combo box from the
// session store, and saving turns the chosen preset into XML text that the caller writes. The
// reset asks the user first and informs the store only after the camera agent reports success.
void CAdminSysConfigTab::GetUPnPConfiguration() {
  if (CUtility::DMIsAvailable()) return;
  // Starting values for a GetConfig that fills nothing in. They reach the members even after a
  // refusal or an exception, but without an agent the members stay as they were.
  RK_UINT32 startup = 1;
  RK_UINT32 renewal = 1800;
  QString server;
  CAdminPluginAs<IGuiUpnpCfgAgAdmin> plugin;
  plugin = AdminGetPlugin(STR_UPNPCFG_AGENT);
  if (plugin.IsEmpty() != 0) return;
  try {
    if (!plugin->GetConfig(startup, renewal, server)) {
      // A reload from eventFilter runs under a wait cursor, which must not stay up while the
      // message waits for an answer.
      QApplication::restoreOverrideCursor();
      ZtMessageBox::information(nullptr, admincommon::Caption(), text("ADMIN_NO_UPNP_CFG"), admincommon::kOk);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  m_nStartUpInterval = startup;
  m_nRenewInterval = renewal;
  m_strNTP_IP = server;
}

bool CAdminSysConfigTab::SaveUpnpConfiguration() {
  if (CUtility::DMIsAvailable()) return true;
  if (m_pStartupInterval == nullptr || m_pRenewInterval == nullptr || m_pNTPConfigIP == nullptr) return true;
  const auto startup = static_cast<RK_UINT32>(m_pStartupInterval->value());
  const auto renewal = static_cast<RK_UINT32>(m_pRenewInterval->value());
  const QString server = m_pNTPConfigIP->text().trimmed();
  // Unchanged values count as saved without the agent being asked.
  if (startup == m_nStartUpInterval && renewal == m_nRenewInterval && server == m_strNTP_IP) return true;
  CAdminPluginAs<IGuiUpnpCfgAgAdmin> plugin;
  plugin = AdminGetPlugin(STR_UPNPCFG_AGENT);
  if (plugin.IsEmpty() != 0) return false;
  try {
    if (!plugin->SetConfig(startup, renewal, server)) return false;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
  // The members move only after the agent has accepted. Updated earlier, they would make a retry
  // after a failure look unchanged and be skipped.
  m_nStartUpInterval = startup;
  m_nRenewInterval = renewal;
  m_strNTP_IP = server;
  CSysCfgPreferences::Instance()->SetNTPServer(server);
  return true;
}

void CAdminSysConfigTab::GetPictureQualitySettings() {
  if (m_pPicQualityCB == nullptr) return;
  CDataStore* store = CDataStore::Instance();
  // The entries must exist before the system's quality can be selected among them.
  store->FillPictureQualities(m_pPicQualityCB);
  store->SelectSystemPictureQuality(m_pPicQualityCB);
}

// Stores nothing itself. An empty string means there is no combo box or no preset with the
// selected name.
QString CAdminSysConfigTab::SavePictureQualitySettings() {
  if (m_pPicQualityCB == nullptr) return QString();
  VideoPair* pair = CDataStore::Instance()->GetVideoPair(m_pPicQualityCB->currentText());
  if (pair == nullptr) return QString();
  XMLDocument document;
  document.Create();
  XMLElement root;
  root.Create(document, "videoSetting", nullptr);
  document.AppendElement(root);
  pair->ToXML(root);
  std::string written;
  written << document;
  return QString::fromStdString(written);
}

void CAdminSysConfigTab::ResetPictureQualitySlot() {
  const QString question =
      text("ADMIN_RESET_PICTURE_QUALITY") + QLatin1Char('\n') + CUtility::GetQuesContinueText();
  if (ZtMessageBox::question(nullptr, admincommon::Caption(), question, admincommon::kYes,
                             admincommon::kNo) != admincommon::kYes)
    return;
  CAdminPluginAs<IGuiCameraCfgAgAdmin> plugin;
  plugin = AdminGetPlugin(STR_CAMERACFG_AGENT);
  if (plugin.IsEmpty() != 0) return;
  try {
    if (plugin->ResetPictureQuality())
      CDataStore::Instance()->ResetDeviceConfigRead(QStringLiteral("COnlineCameraDeviceObj"));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
