// DeviceDecoderCtrls.cpp: the decoder panel's page, its fill from the decoder objects and its saves.
#include "DeviceDecoderCtrls.h"

#include "AdminDevicesTab.h"
#include "AdminNeighbours.h"
#include "DeviceEncoderCtrls.h"
#include "GuiDecoderCfgAg.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiDecoderCfgAgAdmin.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ZtAutoRef.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>

const QString CDeviceDecoderCtrls::m_strDecoderIdBtn = QStringLiteral("identifyDecoder");
const QString CDeviceDecoderCtrls::m_strDecoderCfgBox = QStringLiteral("decoderCfgBox");
const QString CDeviceDecoderCtrls::m_strLanguageComboBox = QStringLiteral("DecoderLanguageComboBox");
const QString CDeviceDecoderCtrls::m_strDecoderRelayBox = QStringLiteral("decoderRelayBox");
const QString CDeviceDecoderCtrls::m_strDecAlarm1CB = QStringLiteral("decoderAlarm1CB");
const QString CDeviceDecoderCtrls::m_strDecAlarm2CB = QStringLiteral("decoderAlarm2CB");
const QString CDeviceDecoderCtrls::m_strDecAlarm3CB = QStringLiteral("decoderAlarm3CB");
const QString CDeviceDecoderCtrls::m_strSerialPortBox = QStringLiteral("serialPortBox");
const QString CDeviceDecoderCtrls::m_strBpsCombo = QStringLiteral("bpsCombo");
const QString CDeviceDecoderCtrls::m_strDataBitsCombo = QStringLiteral("dataBitsCombo");
const QString CDeviceDecoderCtrls::m_strParityCombo = QStringLiteral("parityCombo");
const QString CDeviceDecoderCtrls::m_strStopBitsCombo = QStringLiteral("stopBitsCombo");
const QString CDeviceDecoderCtrls::m_strARDecoderBox = QStringLiteral("alarmRelayDecoderBox");
const QString CDeviceDecoderCtrls::m_strAlarmDecoderLV = QStringLiteral("alarmDecoderLV");
const QString CDeviceDecoderCtrls::m_strRelayDecoderLV = QStringLiteral("relayDecoderLV");
const QString CDeviceDecoderCtrls::m_strTXRDecoderFileBox = QStringLiteral("txrDecoderFileBox");
const QString CDeviceDecoderCtrls::m_strDecoderFileEdit = QStringLiteral("decoderFileEdit");
const QString CDeviceDecoderCtrls::m_strDecoderFileBtn = QStringLiteral("decoderFileBtn");

namespace {

constexpr const char* kDecoderClass = "COnlineDecoderDeviceObj";
constexpr const char* kTXRDecoderClass = "COnlineTXRDecoderDeviceObj";

COnlineDecoderDeviceObj* AsDecoder(COnlineDeviceObj* device) {
  return static_cast<COnlineDecoderDeviceObj*>(device);
}
COnlineTXRDecoderDeviceObj* AsTXRDecoder(COnlineDeviceObj* device) {
  return static_cast<COnlineTXRDecoderDeviceObj*>(device);
}

// The object's own class as well as the store's filing of its type: a type filed under the kind
// but listed as another object must not be cast to it.
bool IsOfKind(COnlineDeviceObj* device, const char* className) {
  return device != nullptr && device->GetClassName() == QLatin1String(className) &&
         IsDeviceTypeOf(device, className);
}

bool HasService(COnlineDeviceObj* device, const char* shortName) {
  QString type;
  if (!CDataStore::Instance()->GetServiceInfo(QLatin1String(shortName), &type, nullptr) || type.isEmpty())
    return false;
  return device->GetServices().contains(type);
}

bool Usable(const QWidget* box) { return box != nullptr && box->isEnabled() && !box->isHidden(); }

void ShowIf(QWidget* widget, bool shown) {
  if (widget != nullptr) widget->setVisible(shown);
}
void EnableIf(QWidget* widget, bool enabled) {
  if (widget != nullptr) widget->setEnabled(enabled);
}

}  // namespace

CDeviceDecoderCtrls::CDeviceDecoderCtrls()
    : m_chooseFile([](const QString& start, QWidget* parent) {
        QFileDialog dialog(parent, QString(), start, QStringLiteral("*.xml"));
        dialog.setObjectName(QStringLiteral("GetFileDialog"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!start.isEmpty()) dialog.selectFile(start);
        if (dialog.exec() != QDialog::Accepted) return QString();
        return dialog.selectedFiles().value(0);
      }) {
  InitDecoderPtrs();
}

void CDeviceDecoderCtrls::InitDecoderPtrs() {
  m_pDecoderCfgBox = nullptr;
  m_pDecoderRelayBox = nullptr;
  m_pDecAlarm1CB = nullptr;
  m_pDecAlarm2CB = nullptr;
  m_pDecAlarm3CB = nullptr;
  m_pDecSerialPortBox = nullptr;
  m_pBpsCombo = nullptr;
  m_pDataBitsCombo = nullptr;
  m_pParityCombo = nullptr;
  m_pStopBitsCombo = nullptr;
  m_pARDecoderBox = nullptr;
  m_pAlarmDecoderLV = nullptr;
  m_pRelayDecoderLV = nullptr;
  m_pTXRDecoderFileBox = nullptr;
  m_pDecoderFileEdit = nullptr;
  m_pDecoderFileBtn = nullptr;
}

void CDeviceDecoderCtrls::InitDecoderPage(QPushButton* pApplyBtn) {
  m_pApplyBtn = pApplyBtn;
  QObject* tab = TabObject();
  if (m_LangSelection.ComboBox() == nullptr)
    m_LangSelection.InitComboBox(m_pTypeStack, this, m_strLanguageComboBox);
  if (auto* identify = qobject_cast<QPushButton*>(SlotGetChildObject(m_pTypeStack, m_strDecoderIdBtn)))
    connect(identify, SIGNAL(clicked()), this, SLOT(IdentifyBtnSlot()), Qt::UniqueConnection);
  Bind(m_pDecoderCfgBox, m_strDecoderCfgBox);
  // The relay follow is kept and sent, but the decoders take it from their own set-up.
  if (BindFirst(m_pDecoderRelayBox, m_strDecoderRelayBox)) m_pDecoderRelayBox->hide();
  for (auto& [box, name] : {std::pair<QCheckBox**, const QString*>{&m_pDecAlarm1CB, &m_strDecAlarm1CB},
                            {&m_pDecAlarm2CB, &m_strDecAlarm2CB},
                            {&m_pDecAlarm3CB, &m_strDecAlarm3CB}}) {
    if (BindFirst(*box, *name)) connect(*box, SIGNAL(clicked()), tab, SLOT(CfgChangedSlot()));
  }
  Bind(m_pDecSerialPortBox, m_strSerialPortBox);
  for (auto& [combo, name] : {std::pair<QComboBox**, const QString*>{&m_pBpsCombo, &m_strBpsCombo},
                              {&m_pDataBitsCombo, &m_strDataBitsCombo},
                              {&m_pParityCombo, &m_strParityCombo},
                              {&m_pStopBitsCombo, &m_strStopBitsCombo}}) {
    if (BindFirst(*combo, *name)) connect(*combo, SIGNAL(activated(int)), tab, SLOT(CfgChangedSlot()));
  }
  Bind(m_pARDecoderBox, m_strARDecoderBox);
  for (auto& [list, name] :
       {std::pair<QTreeWidget**, const QString*>{&m_pAlarmDecoderLV, &m_strAlarmDecoderLV},
        {&m_pRelayDecoderLV, &m_strRelayDecoderLV}}) {
    if (BindFirst(*list, *name)) {
      connect(*list, SIGNAL(itemClicked(QTreeWidgetItem*, int)), tab,
              SLOT(AlarmRelayListViewSlot(QTreeWidgetItem*)));
      // Space toggles a row without a click.
      connect(*list, SIGNAL(itemChanged(QTreeWidgetItem*, int)), tab,
              SLOT(AlarmRelayListViewSlot(QTreeWidgetItem*)));
    }
  }
  Bind(m_pTXRDecoderFileBox, m_strTXRDecoderFileBox);
  if (BindFirst(m_pDecoderFileEdit, m_strDecoderFileEdit))
    connect(m_pDecoderFileEdit, SIGNAL(textChanged(const QString&)), tab, SLOT(CfgChangedSlot()));
  if (BindFirst(m_pDecoderFileBtn, m_strDecoderFileBtn))
    connect(m_pDecoderFileBtn, SIGNAL(clicked()), this, SLOT(TXRDecoderFileSelectionSlot()));
}

bool CDeviceDecoderCtrls::InitDecoderCtrls(COnlineDeviceObj* pCurDevice, bool bInitCfg) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr) return false;
  if (!bInitCfg) {
    tab->InitAttributesCtrls();
    return false;
  }
  if (m_pAlarmDecoderLV != nullptr) m_pAlarmDecoderLV->clear();
  if (m_pRelayDecoderLV != nullptr) m_pRelayDecoderLV->clear();
  ShowIf(m_pTXRDecoderFileBox, false);
  if (!tab->SetPermGroupBox(m_pDecoderCfgBox, pCurDevice,
                            DeviceToken("Decoder#DecoderConfiguration#SetConfiguration"),
                            DeviceToken("Decoder#DecoderConfiguration#GetConfiguration"))) {
    tab->InitAttributes(true, false);
    ShowIf(m_pARDecoderBox, false);
    tab->ShowPermissionNotice(true);
    return false;
  }
  ShowIf(m_pARDecoderBox, true);
  tab->ShowPermissionNotice(false);
  const bool cfgEnabled = m_pDecoderCfgBox != nullptr && m_pDecoderCfgBox->isEnabled();
  tab->InitAttributes(false, cfgEnabled);
  if (!IsOfKind(pCurDevice, kDecoderClass)) {
    EnableIf(m_pDecoderCfgBox, false);
    return true;
  }
  COnlineDecoderDeviceObj* decoder = AsDecoder(pCurDevice);
  QString language;
  if (decoder->IsDeviceCfgLoaded()) {
    language = decoder->GetLanguage();
  } else {
    const bool loaded = decoder->LoadDeviceCfg();
    if (loaded) language = decoder->GetLanguage();
    if (language.isEmpty()) {
      language = CDataStore::Instance()->GetPreferences()->GetUserLanguage();
      decoder->SetLanguage(language);
    }
    if (!loaded) {
      EnableIf(m_pDecoderCfgBox, false);
      return true;
    }
  }
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  m_LangSelection.SetCurrentLanguage(language);
  const COnlineDecoderDeviceObj::DecoderSettings s = decoder->GetDecoderSettings();
  const std::pair<QCheckBox*, int> boxes[] = {
      {m_pDecAlarm1CB, s.relayFollow1}, {m_pDecAlarm2CB, s.relayFollow2}, {m_pDecAlarm3CB, s.relayFollow3}};
  for (const auto& [box, follow] : boxes)
    if (box != nullptr) box->setChecked(follow != 0);
  SetComboCurrentText(m_pBpsCombo, QString::number(s.bps));
  SetComboCurrentText(m_pDataBitsCombo, QString::number(s.dataBits));
  if (m_pParityCombo != nullptr) m_pParityCombo->setCurrentIndex(s.parity);
  SetComboCurrentText(m_pStopBitsCombo, QString::number(s.stopBits));
  if (m_pARDecoderBox != nullptr) {
    if (!HasService(decoder, "AlarmRelay")) {
      m_pARDecoderBox->hide();
    } else {
      m_pARDecoderBox->setEnabled(
          tab->InitAlarmRelayListViews(m_pARDecoderBox, cfgEnabled, m_pAlarmDecoderLV, m_pRelayDecoderLV));
    }
  }
  ShowIf(m_pDecSerialPortBox, !decoder->GetDeviceModel().contains(QLatin1String("EXN61")));
  QApplication::restoreOverrideCursor();
  return true;
}

bool CDeviceDecoderCtrls::InitTXRDecoderCtrls(COnlineDeviceObj* pCurDevice, bool bInitCfg) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr) return false;
  if (!bInitCfg) {
    tab->InitAttributesCtrls();
    return false;
  }
  ShowIf(m_pARDecoderBox, false);
  ShowIf(m_pDecoderCfgBox, false);
  if (m_pAlarmDecoderLV != nullptr) m_pAlarmDecoderLV->clear();
  if (m_pRelayDecoderLV != nullptr) m_pRelayDecoderLV->clear();
  ShowIf(m_pTXRDecoderFileBox, true);
  if (!tab->SetPermGroupBox(m_pTXRDecoderFileBox, pCurDevice,
                            DeviceToken("WXR#WXRConfiguration#SetConfiguration"),
                            DeviceToken("SystemManagerDevice#DeviceRegistry#GetDeviceAttributeValue"))) {
    tab->InitAttributes(true, false);
    ShowIf(m_pTXRDecoderFileBox, false);
    tab->ShowPermissionNotice(true);
    return false;
  }
  tab->ShowPermissionNotice(false);
  tab->InitAttributes(false, m_pTXRDecoderFileBox != nullptr && m_pTXRDecoderFileBox->isEnabled());
  if (m_pDecoderFileEdit != nullptr) {
    // Showing the device's path is no edit of it.
    const QSignalBlocker quiet(m_pDecoderFileEdit);
    m_pDecoderFileEdit->setText(
        IsOfKind(pCurDevice, kTXRDecoderClass) ? AsTXRDecoder(pCurDevice)->GetDecoderFile() : QString());
  }
  return true;
}

void CDeviceDecoderCtrls::EnableDecoderControls(bool bEnabled) {
  EnableIf(m_LangSelection.ComboBox(), bEnabled);
  EnableIf(m_pDecoderRelayBox, bEnabled);
  EnableIf(m_pDecSerialPortBox, bEnabled);
}

bool CDeviceDecoderCtrls::SaveDecoderDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr || pDevice == nullptr || !Usable(m_pDecoderCfgBox) || !IsOfKind(pDevice, kDecoderClass))
    return true;
  COnlineDecoderDeviceObj* decoder = AsDecoder(pDevice);
  if (bSaveAlways || tab->ConfigurationChanged()) {
    const COnlineDecoderDeviceObj::DecoderSettings before = decoder->GetDecoderSettings();
    COnlineDecoderDeviceObj::DecoderSettings after = before;
    // A combo that shows no language has none to give: the decoder keeps its own.
    const QString language = m_LangSelection.GetCurrentLanguage();
    if (!language.isEmpty()) after.language = language;
    const auto follow = [](const QCheckBox* box, int kept) {
      return box != nullptr ? (box->isChecked() ? 1 : 0) : kept;
    };
    after.relayFollow1 = follow(m_pDecAlarm1CB, before.relayFollow1);
    after.relayFollow2 = follow(m_pDecAlarm2CB, before.relayFollow2);
    after.relayFollow3 = follow(m_pDecAlarm3CB, before.relayFollow3);
    after.bps = ComboNumber(m_pBpsCombo);
    after.dataBits = ComboNumber(m_pDataBitsCombo);
    after.stopBits = ComboNumber(m_pStopBitsCombo);
    if (m_pParityCombo != nullptr) after.parity = m_pParityCombo->currentIndex();
    decoder->SetDecoderSettings(after);
    bool sent = false;
    try {
      CAdminPluginAs<IGuiDecoderCfgAgAdmin> agent;
      agent = CFactory::Instance()->GetPlugin(STR_DECODERCFG_AGENT);
      if (agent.IsEmpty() != 0) {
        // The administrator must never take an unsent change for a saved one.
        tab->LogMissingPlugin(STR_DECODERCFG_AGENT);
      } else {
        sent = agent->SendConfiguration(decoder, decoder->GetLanguage(), decoder->GetRelayFollow1(),
                                        decoder->GetRelayFollow2(), decoder->GetRelayFollow3(),
                                        decoder->GetBps(), decoder->GetDataBits(), decoder->GetParity(),
                                        decoder->GetStopBits(), QString());
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      sent = false;
    }
    if (!sent) {
      decoder->SetDecoderSettings(before);
      return false;
    }
  }
  return tab->SaveAlarmRelayListViews(decoder, m_pARDecoderBox, m_pAlarmDecoderLV, m_pRelayDecoderLV);
}

bool CDeviceDecoderCtrls::SaveTXRDecoderDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr || pDevice == nullptr || !Usable(m_pTXRDecoderFileBox) ||
      !IsOfKind(pDevice, kTXRDecoderClass))
    return true;
  if (!bSaveAlways && !tab->ConfigurationChanged()) return true;
  COnlineTXRDecoderDeviceObj* decoder = AsTXRDecoder(pDevice);
  const QString before = decoder->GetDecoderFile();
  if (m_pDecoderFileEdit != nullptr) decoder->SetDecoderFile(m_pDecoderFileEdit->text());
  bool sent = false;
  try {
    CAdminPluginAs<IGuiDecoderCfgAgAdmin> agent;
    agent = CFactory::Instance()->GetPlugin(STR_DECODERCFG_AGENT);
    if (agent.IsEmpty() != 0)
      tab->LogMissingPlugin(STR_DECODERCFG_AGENT);
    else
      sent = agent->SendTXRConfiguration(decoder, decoder->GetDecoderFile());
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    sent = false;
  }
  if (!sent) decoder->SetDecoderFile(before);
  return sent;
}

void CDeviceDecoderCtrls::TXRDecoderFileSelectionSlot() {
  if (m_pDecoderFileEdit == nullptr || !m_chooseFile) return;
  const QString chosen = m_chooseFile(m_pDecoderFileEdit->text(), m_pDecoderFileBtn);
  // An empty answer is a cancel, which must not wipe the path shown.
  if (!chosen.isEmpty() && chosen != m_pDecoderFileEdit->text()) m_pDecoderFileEdit->setText(chosen);
}

void CDeviceDecoderCtrls::IdentifyBtnSlot() {
  if (m_pAdminDeviceTab == nullptr || m_pAdminDeviceTab->CurrentDevice() == nullptr) return;
  try {
    CAdminPluginAs<IGuiDecoderCfgAgAdmin> agent;
    agent = CFactory::Instance()->GetPlugin(STR_DECODERCFG_AGENT);
    if (agent.IsEmpty() == 0) agent->Identify(m_pAdminDeviceTab->CurrentDevice());
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CDeviceDecoderCtrls::LanguageComboBoxChged(int /*index*/) {
  if (m_pAdminDeviceTab != nullptr) m_pAdminDeviceTab->CfgChangedSlot();
}
