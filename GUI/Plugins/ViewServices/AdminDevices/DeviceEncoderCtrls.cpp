// DeviceEncoderCtrls.cpp: the encoder panel's page, its fill from the encoder object and its save.
#include "AdminDevicesCommon.h"
#include "AdminNeighbours.h"
#include "DeviceEncoderCtrls.h"

#include "AdminDevicesTab.h"
#include "GuiEncoderCfgAg.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiEncoderCfgAgAdmin.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>

// Fills the encoder page from the encoder object and sends the operator's edits to the device
// through the encoder configuration agent. InitEncoderPage has to bind the form's widgets by
// object name first; until then the pointers are null and the other methods pass over them.
// InitEncoderCtrls then decides from permission, class, model and services what is shown and
// enabled, and the save honours that state: a hidden or disabled configuration box is not saved.
// Edits are reported to the tab, whose ConfigurationChanged the save consults, while relay-follow
// clicks also set m_bEncoderAlarmModified for RebootQues.
const QString CDeviceEncoderCtrls::m_strEncoderIdBtn = QStringLiteral("identifyEncoder");
const QString CDeviceEncoderCtrls::m_strEncoderCfgBox = QStringLiteral("encoderCfgBox");
const QString CDeviceEncoderCtrls::m_strEncoderRelayBox = QStringLiteral("encoderRelayBox");
const QString CDeviceEncoderCtrls::m_strCamAlarm1CB = QStringLiteral("camAlarm1CB");
const QString CDeviceEncoderCtrls::m_strCamAlarm2CB = QStringLiteral("camAlarm2CB");
const QString CDeviceEncoderCtrls::m_strCamAlarm3CB = QStringLiteral("camAlarm3CB");
const QString CDeviceEncoderCtrls::m_strEncoderSerialBox = QStringLiteral("encoderSerialBox");
const QString CDeviceEncoderCtrls::m_strCamBpsCombo = QStringLiteral("cam_bpsCombo");
const QString CDeviceEncoderCtrls::m_strCamDataBitsCombo = QStringLiteral("cam_dataBitsCombo");
const QString CDeviceEncoderCtrls::m_strCamParityCombo = QStringLiteral("cam_parityCombo");
const QString CDeviceEncoderCtrls::m_strCamStopBitsCombo = QStringLiteral("cam_stopBitsCombo");
const QString CDeviceEncoderCtrls::m_strAREncoderBox = QStringLiteral("alarmRelayEncoderBox");
const QString CDeviceEncoderCtrls::m_strAlarmEncoderLV = QStringLiteral("alarmEncoderLV");
const QString CDeviceEncoderCtrls::m_strRelayEncoderLV = QStringLiteral("relayEncoderLV");
const QString CDeviceEncoderCtrls::m_strWirelessGB = QStringLiteral("encoderWirelessGroupBox");
const QString CDeviceEncoderCtrls::m_strWirelessBtn = QStringLiteral("encoderWirelessPushButton");
// Unlike the names above, this is a key into the Labels resources, not the name of a widget.
const QString CDeviceEncoderCtrls::m_strEncoderAlarmRebootWarn =
    QStringLiteral("ENCODER_FOLLOWRELAY_REBOOT_WARN");

namespace {

constexpr const char* kEncoderClass = "COnlineEncoderDeviceObj";

// Unchecked downcast: call it only after IsEncoder has returned true for the device.
COnlineEncoderDeviceObj* AsEncoder(COnlineDeviceObj* device) {
  return static_cast<COnlineEncoderDeviceObj*>(device);
}

bool IsEncoder(COnlineDeviceObj* device) {
  return device != nullptr && device->GetClassName() == QLatin1String(kEncoderClass) &&
         IsDeviceTypeOf(device, kEncoderClass);
}

// Translates the short name into the full service type through the data store, then looks that
// type up among the device's services. A name the store does not know counts as an absent service,
// so the controls that depend on it are hidden.
bool HasService(COnlineDeviceObj* device, const char* shortName) {
  QString type;
  if (!CDataStore::Instance()->GetServiceInfo(QLatin1String(shortName), &type, nullptr) || type.isEmpty())
    return false;
  return device->GetServices().contains(type);
}

void ShowIf(QWidget* widget, bool shown) {
  if (widget != nullptr) widget->setVisible(shown);
}
void EnableIf(QWidget* widget, bool enabled) {
  if (widget != nullptr) widget->setEnabled(enabled);
}

}  // namespace

// Forgets the widgets without deleting them. The cached warning text goes too, so that RebootQues
// fetches it again from the resources.
void CDeviceEncoderCtrls::InitEncoderPtrs() {
  m_strEncoderAlarmRebootWarnTr.clear();
  m_pEncoderCfgBox = nullptr;
  m_pEncoderRelayBox = nullptr;
  m_pCamAlarm1CB = nullptr;
  m_pCamAlarm2CB = nullptr;
  m_pCamAlarm3CB = nullptr;
  m_pCamBpsCombo = nullptr;
  m_pCamDataBitsCombo = nullptr;
  m_pCamParityCombo = nullptr;
  m_pCamStopBitsCombo = nullptr;
  m_pAREncoderBox = nullptr;
  m_pAlarmEncoderLV = nullptr;
  m_pRelayEncoderLV = nullptr;
  m_pWirelessGB = nullptr;
  m_pWirelessBtn = nullptr;
  m_pEncoderSerialBox = nullptr;
}

void CDeviceEncoderCtrls::InitEncoderPage(QPushButton* pApplyBtn) {
  m_pApplyBtn = pApplyBtn;
  QObject* tab = TabObject();
  // The button is not kept in a member that could tell it is already connected, so
  // UniqueConnection keeps a repeated call from making one click identify the encoder twice.
  if (auto* identify = qobject_cast<QPushButton*>(SlotGetChildObject(m_pTypeStack, m_strEncoderIdBtn)))
    connect(identify, SIGNAL(clicked()), this, SLOT(IdentifyBtnSlot()), Qt::UniqueConnection);
  Bind(m_pEncoderCfgBox, m_strEncoderCfgBox);
  Bind(m_pEncoderRelayBox, m_strEncoderRelayBox);
  for (auto& [box, name] : {std::pair<QCheckBox**, const QString*>{&m_pCamAlarm1CB, &m_strCamAlarm1CB},
                            {&m_pCamAlarm2CB, &m_strCamAlarm2CB},
                            {&m_pCamAlarm3CB, &m_strCamAlarm3CB}}) {
    // These clicks go to this panel's own slot because they must also raise
    // m_bEncoderAlarmModified; AlarmFollowSlot passes the change on to the tab.
    if (BindFirst(*box, *name)) connect(*box, SIGNAL(clicked()), this, SLOT(AlarmFollowSlot()));
  }
  Bind(m_pEncoderSerialBox, m_strEncoderSerialBox);
  for (auto& [combo, name] : {std::pair<QComboBox**, const QString*>{&m_pCamBpsCombo, &m_strCamBpsCombo},
                              {&m_pCamDataBitsCombo, &m_strCamDataBitsCombo},
                              {&m_pCamParityCombo, &m_strCamParityCombo},
                              {&m_pCamStopBitsCombo, &m_strCamStopBitsCombo}}) {
    // Qt emits activated for a choice made by the user, not for an index set by code, so filling
    // the page does not mark the configuration as changed.
    if (BindFirst(*combo, *name)) connect(*combo, SIGNAL(activated(int)), tab, SLOT(CfgChangedSlot()));
  }
  Bind(m_pAREncoderBox, m_strAREncoderBox);
  for (auto& [list, name] :
       {std::pair<QTreeWidget**, const QString*>{&m_pAlarmEncoderLV, &m_strAlarmEncoderLV},
        {&m_pRelayEncoderLV, &m_strRelayEncoderLV}}) {
    if (BindFirst(*list, *name)) {
      connect(*list, SIGNAL(itemClicked(QTreeWidgetItem*, int)), tab,
              SLOT(AlarmRelayListViewSlot(QTreeWidgetItem*)));
      // Space toggles a row without a click.
      connect(*list, SIGNAL(itemChanged(QTreeWidgetItem*, int)), tab,
              SLOT(AlarmRelayListViewSlot(QTreeWidgetItem*)));
    }
  }
  Bind(m_pWirelessGB, m_strWirelessGB);
  if (BindFirst(m_pWirelessBtn, m_strWirelessBtn))
    connect(m_pWirelessBtn, SIGNAL(clicked()), this, SLOT(WirelessConfigSlot()));
}

// Still returns true when the box is shown but disabled, as for a device of another class or a
// configuration that could not be loaded; the disabled box then makes the save skip it.
bool CDeviceEncoderCtrls::InitEncoderCtrls(COnlineDeviceObj* pDevice, bool bInitCfg) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr) return false;
  if (!bInitCfg) {
    tab->InitAttributesCtrls();
    return false;
  }
  // Cleared before the permission test, so that a refusal leaves no rows of the encoder shown
  // before.
  if (m_pAlarmEncoderLV != nullptr) m_pAlarmEncoderLV->clear();
  if (m_pRelayEncoderLV != nullptr) m_pRelayEncoderLV->clear();
  if (!tab->SetPermGroupBox(m_pEncoderCfgBox, pDevice,
                            DeviceToken("Encoder#EncoderConfiguration#SetConfiguration"),
                            DeviceToken("Encoder#EncoderConfiguration#GetConfiguration"))) {
    tab->InitAttributes(true, false);
    ShowIf(m_pAREncoderBox, false);
    tab->ShowPermissionNotice(true);
    return false;
  }
  tab->ShowPermissionNotice(false);
  // Read before a failed load can disable the box: the tab's attributes and, further down, the
  // association lists follow this one answer.
  const bool cfgEnabled = m_pEncoderCfgBox != nullptr && m_pEncoderCfgBox->isEnabled();
  tab->InitAttributes(false, cfgEnabled);
  ShowIf(m_pAREncoderBox, true);
  if (!IsEncoder(pDevice)) {
    EnableIf(m_pEncoderCfgBox, false);
    return true;
  }
  COnlineEncoderDeviceObj* encoder = AsEncoder(pDevice);
  if (!encoder->IsDeviceCfgLoaded() && !encoder->LoadDeviceCfg()) {
    EnableIf(m_pEncoderCfgBox, false);
    return true;
  }
  // Paired with the restore before the return. Qt stacks override cursors, so an early return
  // added in between would leave the wait cursor up.
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const COnlineEncoderDeviceObj::EncoderSettings s = encoder->GetEncoderSettings();
  ShowIf(m_pEncoderRelayBox, s.relayFollow1 >= 0 && s.relayFollowConfigurable);
  const QString model = encoder->GetDeviceModel();
  // A substring test, so "EXN610R" matches as well. Such a model shows only the first alarm box
  // and, like the EXN52 models, its serial port.
  const bool oneAlarm = model.contains(QLatin1String("EXN61"));
  // Every box follows the encoder shown, hidden ones too, so that none carries another
  // encoder's state into the save.
  const std::pair<QCheckBox*, int> boxes[] = {
      {m_pCamAlarm1CB, s.relayFollow1}, {m_pCamAlarm2CB, s.relayFollow2}, {m_pCamAlarm3CB, s.relayFollow3}};
  for (const auto& [box, follow] : boxes) {
    if (box == nullptr) continue;
    box->setChecked(follow != 0);
    // Set in both directions, so that boxes 2 and 3 come back when an encoder with more alarms is
    // shown next.
    if (box != m_pCamAlarm1CB) box->setVisible(!oneAlarm);
  }
  // Numbers are matched by text: a speed of 9600 selects the item "9600", and ComboNumber turns
  // that text back into 9600 for the save.
  SetComboCurrentText(m_pCamBpsCombo, QString::number(s.bps));
  SetComboCurrentText(m_pCamDataBitsCombo, QString::number(s.dataBits));
  if (m_pCamParityCombo != nullptr) m_pCamParityCombo->setCurrentIndex(s.parity);
  SetComboCurrentText(m_pCamStopBitsCombo, QString::number(s.stopBits));
  ShowIf(m_pWirelessGB, HasService(encoder, "Wireless"));
  ShowIf(m_pEncoderSerialBox, model.contains(QLatin1String("EXN52")) || oneAlarm);
  if (m_pAREncoderBox != nullptr) {
    if (!HasService(encoder, "AlarmRelay")) {
      m_pAREncoderBox->hide();
    } else {
      m_pAREncoderBox->setEnabled(
          tab->InitAlarmRelayListViews(m_pAREncoderBox, cfgEnabled, m_pAlarmEncoderLV, m_pRelayEncoderLV));
    }
  }
  QApplication::restoreOverrideCursor();
  return true;
}

void CDeviceEncoderCtrls::EnableEncoderControls(bool bEnabled) {
  EnableIf(m_pEncoderRelayBox, bEnabled);
  EnableIf(m_pEncoderSerialBox, bEnabled);
  EnableIf(m_pWirelessGB, bEnabled);
}

// Saves the settings first and the associations second; a failed send returns before the
// associations are touched. Having nothing to save counts as success.
bool CDeviceEncoderCtrls::SaveEncoderDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  // isHidden asks whether the box itself was hidden, so one whose page merely lies behind another
  // is still saved; isVisible would skip it.
  if (tab == nullptr || pDevice == nullptr || m_pEncoderCfgBox == nullptr || m_pEncoderCfgBox->isHidden() ||
      !m_pEncoderCfgBox->isEnabled() || !IsEncoder(pDevice))
    return true;
  COnlineEncoderDeviceObj* encoder = AsEncoder(pDevice);
  if (bSaveAlways || tab->ConfigurationChanged()) {
    // Kept for the rollback. The edited copy starts from it, so a field without a control, such as
    // relayFollowConfigurable, passes through unchanged.
    const COnlineEncoderDeviceObj::EncoderSettings before = encoder->GetEncoderSettings();
    COnlineEncoderDeviceObj::EncoderSettings after = before;
    const auto follow = [](const QCheckBox* box, int kept) {
      return box != nullptr ? (box->isChecked() ? 1 : 0) : kept;
    };
    after.relayFollow1 = follow(m_pCamAlarm1CB, before.relayFollow1);
    after.relayFollow2 = follow(m_pCamAlarm2CB, before.relayFollow2);
    after.relayFollow3 = follow(m_pCamAlarm3CB, before.relayFollow3);
    after.bps = ComboNumber(m_pCamBpsCombo);
    after.dataBits = ComboNumber(m_pCamDataBitsCombo);
    after.stopBits = ComboNumber(m_pCamStopBitsCombo);
    if (m_pCamParityCombo != nullptr) after.parity = m_pCamParityCombo->currentIndex();
    // Written before the send because the agent's arguments are read back through the object's
    // getters; this is why a failure has to restore the old settings.
    encoder->SetEncoderSettings(after);
    // Stays false when the agent is missing and is reset when it throws, so both cases take the
    // same rollback as a refusal.
    bool sent = false;
    try {
      CAdminPluginAs<IGuiEncoderCfgAgAdmin> agent;
      agent = CFactory::Instance()->GetPlugin(STR_ENCODERCFG_AGENT);
      if (agent.IsEmpty() != 0) {
        // The administrator must never take an unsent change for a saved one.
        tab->LogMissingPlugin(STR_ENCODERCFG_AGENT);
      } else {
        sent = agent->SendConfiguration(encoder, encoder->GetDeviceRelayFollow1(),
                                        encoder->GetDeviceRelayFollow2(), encoder->GetDeviceRelayFollow3(),
                                        encoder->GetDeviceSerialBps(), encoder->GetDeviceSerialDataBits(),
                                        encoder->GetDeviceSerialParity(), encoder->GetDeviceSerialStopBits());
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      sent = false;
    }
    if (!sent) {
      encoder->SetEncoderSettings(before);
      return false;
    }
  }
  // Reached also when the configuration did not change, since the associations are saved by the
  // tab apart from the settings.
  return tab->SaveAlarmRelayListViews(encoder, m_pAREncoderBox, m_pAlarmEncoderLV, m_pRelayEncoderLV);
}

// False means the operator declined. bReboot is only ever set to true here, so the caller has to
// initialise it.
bool CDeviceEncoderCtrls::RebootQues(bool& bReboot) {
  if (!m_bEncoderAlarmModified) return true;
  if (m_strEncoderAlarmRebootWarnTr.isEmpty())
    m_strEncoderAlarmRebootWarnTr =
        SlotGetResource(QStringLiteral("Labels"), m_strEncoderAlarmRebootWarn, QStringLiteral("text"));
  const QString text = m_strEncoderAlarmRebootWarnTr + QStringLiteral("\n") + CUtility::GetQuesContinueText();
  if (ZtMessageBox::question(nullptr, QLatin1String(kCaption), text, kYes, kNo, 0) != kYes) return false;
  bReboot = true;
  return true;
}

// Without a current device a click marks nothing, neither in the tab nor here.
void CDeviceEncoderCtrls::AlarmFollowSlot() {
  if (m_pAdminDeviceTab == nullptr || m_pAdminDeviceTab->CurrentDevice() == nullptr) return;
  m_pAdminDeviceTab->CfgChangedSlot();
  m_bEncoderAlarmModified = true;
}

// A missing agent is passed over, and an exception is logged here because it must not travel
// through Qt's signal dispatch.
void CDeviceEncoderCtrls::IdentifyBtnSlot() {
  if (m_pAdminDeviceTab == nullptr || m_pAdminDeviceTab->CurrentDevice() == nullptr) return;
  try {
    CAdminPluginAs<IGuiEncoderCfgAgAdmin> agent;
    agent = CFactory::Instance()->GetPlugin(STR_ENCODERCFG_AGENT);
    if (agent.IsEmpty() == 0) agent->Identify(m_pAdminDeviceTab->CurrentDevice());
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
