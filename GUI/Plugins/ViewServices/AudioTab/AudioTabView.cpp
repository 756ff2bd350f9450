// AudioTabView.cpp: the audio page, its switch and its agents.
#include "AudioTabView.h"

#include "System/AdminDevicesTab.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAudioAgPanel.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <string>

const char* const CAudioTabView::m_strAudioTabDlgUI = "fAudioTabDlg.ui";
const char* const CAudioTabView::m_strVSrvAudioTabName = "AudioTab";
const char* const CAudioTabView::m_strVSrvAudioTabLabel = "AUDIO_TAB_LABEL";
const char* const CAudioTabView::m_strAudioServiceCB = "audioServiceCB";
const char* const CAudioTabView::m_strEnableAudioLabel = "enableAudioLabel";
const char* const CAudioTabView::m_strAudioGroupBox = "audioEnabledGroupBox";
const char* const CAudioTabView::kAudioRight =
    "urn:schemas-varno-com#action#Camera#AudioOutput#GetConfiguration";

namespace {

QString Latin(const char* text) { return QString::fromLatin1(text); }

// The agent `name` as the page holds it; a plug-in under that name that is not an audio agent is
// given back and the agent taken as missing.
void Fetch(CZtPluginAs<IGuiAudioAgPanel>* agent, const char* name) {
  if (agent->IsEmpty() == 0) return;
  try {
    *agent = CFactory::Instance()->GetPlugin(name);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void Give(CZtPluginAs<IGuiAudioAgPanel>* agent) {
  try {
    agent->Clear();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void LogSwitch(RK_UINT32 id, COnlineDeviceObj* device) {
  const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserName().toUtf8();
  const QByteArray name = device->GetDeviceName().toUtf8();
  const QByteArray uid = device->GetUdn().toUtf8();
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, id, user.constData(), name.constData(), uid.constData());
  if (text == nullptr) return;
  std::string words;
  {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  text->Release(-1);
  // The operator's switch is the ordinary course: information, not an error.
  CMsgLogger::Instance()->LogText(QString::fromUtf8(words.c_str()), 0);
}

}  // namespace

CAudioTabView::~CAudioTabView() {
  Give(&m_audioInput);
  Give(&m_audioOutput);
}

// A device that is not a camera has no audio setting, and nothing is written to it.
int CAudioTabView::Setting(COnlineDeviceObj* device) {
  const auto* camera = dynamic_cast<COnlineCameraDeviceObj*>(device);
  return camera != nullptr ? camera->GetAudio() : -1;
}

void CAudioTabView::SetSetting(COnlineDeviceObj* device, int setting) {
  if (auto* camera = dynamic_cast<COnlineCameraDeviceObj*>(device)) camera->SetAudio(setting);
}

bool CAudioTabView::SwitchShown() const {
  return m_pAudioServiceCB != nullptr && !m_pAudioServiceCB->isHidden();
}

bool CAudioTabView::AddTab(COnlineDeviceObj* pOnlineDeviceObj, QTabWidget* pTabWidget,
                           IAdminDevicesTab* pAdminDevicesTab) {
  if (pOnlineDeviceObj == nullptr || pTabWidget == nullptr || pAdminDevicesTab == nullptr) return false;
  m_pOnlineDeviceObj = pOnlineDeviceObj;
  m_pAdminDevicesTab = pAdminDevicesTab;
  const auto takeOut = [&] {
    if (m_pAudioTab == nullptr) return;
    const int index = pTabWidget->indexOf(m_pAudioTab);
    if (index >= 0) pTabWidget->removeTab(index);
  };
  if (!CDataStore::Instance()->CheckAccess(Latin(kAudioRight), QStringLiteral("SYS_PERM_DeviceUdn"),
                                           pOnlineDeviceObj->GetUdn())) {
    takeOut();
    return false;
  }
  if (m_audioTabLabel.isEmpty())
    m_audioTabLabel =
        SlotGetResource(QStringLiteral("Labels"), Latin(m_strVSrvAudioTabLabel), QStringLiteral("text"));
  CreateAgents();
  if (m_pAudioTab == nullptr) {
    m_pAudioTab = SlotLoadDialog(Latin(m_strAudioTabDlgUI), pTabWidget, Latin(m_strVSrvAudioTabName),
                                 QStringLiteral("audioDevice"), QString(), QString());
  }
  CUtility::ReparentDlg(pTabWidget, m_pAudioTab, QStringLiteral("Packages/Resources/AppIcon.png"), false);
  if (m_pAudioTab == nullptr) return false;
  CreateAudioTab();
  if ((m_audioOutput.IsEmpty() == 0 && m_audioOutput->WidgetActive() != 0) ||
      Setting(pOnlineDeviceObj) != -1) {
    if (pTabWidget->indexOf(m_pAudioTab) < 0) pTabWidget->addTab(m_pAudioTab, m_audioTabLabel);
    return true;
  }
  takeOut();
  return false;
}

void CAudioTabView::CreateAgents() {
  Fetch(&m_audioOutput, "GuiAudioOutputAg");
  Fetch(&m_audioInput, "GuiAudioInputAg");
}

void CAudioTabView::CreateAudioTab() {
  if (m_pAudioTab == nullptr) return;
  if (!m_bLookedUp) {
    m_bLookedUp = true;
    m_pAudioServiceCB = qobject_cast<QCheckBox*>(SlotGetChildObject(m_pAudioTab, Latin(m_strAudioServiceCB)));
    if (m_pAudioServiceCB != nullptr)
      connect(m_pAudioServiceCB, SIGNAL(clicked()), this, SLOT(AudioServiceChangedSlot()));
    m_pEnableAudioLabel =
        qobject_cast<QLabel*>(SlotGetChildObject(m_pAudioTab, Latin(m_strEnableAudioLabel)));
    m_pAudioGroupBox = qobject_cast<QGroupBox*>(SlotGetChildObject(m_pAudioTab, Latin(m_strAudioGroupBox)));
  }
  if (m_pEnableAudioLabel != nullptr) m_pEnableAudioLabel->hide();
  if (m_pAudioGroupBox != nullptr) m_pAudioGroupBox->show();
  if (m_audioInput.IsEmpty() == 0) m_audioInput->AddWidget(m_pOnlineDeviceObj, m_pAudioTab);
  if (m_audioOutput.IsEmpty() == 0) m_audioOutput->AddWidget(m_pOnlineDeviceObj, m_pAudioTab);
}

void CAudioTabView::SetAudioServiceCB(bool bEnabled, COnlineDeviceObj* pDevice) {
  if (m_pAudioServiceCB == nullptr || pDevice == nullptr) return;
  m_pAudioServiceCB->setEnabled(bEnabled);
  m_pAudioServiceCB->show();
  if (m_pEnableAudioLabel != nullptr) m_pEnableAudioLabel->hide();
  m_pAudioServiceCB->setChecked(Setting(pDevice) != 0);
  if (m_pAudioGroupBox != nullptr) m_pAudioGroupBox->setVisible(m_pAudioServiceCB->isChecked());
}

void CAudioTabView::AudioServiceChangedSlot() {
  if (m_pAudioServiceCB == nullptr) return;
  if (m_pEnableAudioLabel != nullptr) m_pEnableAudioLabel->hide();
  if (m_pAudioGroupBox != nullptr) {
    const bool on =
        m_pAudioServiceCB->isChecked() && m_pOnlineDeviceObj != nullptr && Setting(m_pOnlineDeviceObj) == 1;
    m_pAudioGroupBox->setVisible(on);
  }
  if (m_pAdminDevicesTab != nullptr) m_pAdminDevicesTab->CfgChanged();
}

bool CAudioTabView::IsAudioServiceCBModified(COnlineDeviceObj* pDevice) {
  if (pDevice == nullptr || !SwitchShown()) return false;
  return Setting(pDevice) != (m_pAudioServiceCB->isChecked() ? 1 : 0);
}

void CAudioTabView::SaveAudioServiceCB(COnlineDeviceObj* pDevice) {
  if (pDevice == nullptr || !SwitchShown()) return;
  const int setting = Setting(pDevice);
  if (setting == -1) return;
  const int checked = m_pAudioServiceCB->isChecked() ? 1 : 0;
  if (setting != checked) {
    LogSwitch(checked == 1 ? MSG_INFO_AUDIO_ENABLED_3 : MSG_INFO_AUDIO_DISABLED_3, pDevice);
    if (checked == 1 && m_pEnableAudioLabel != nullptr) m_pEnableAudioLabel->show();
  }
  SetSetting(pDevice, checked);
}

RK_BOOL CAudioTabView::ApplyChanges() {
  RK_BOOL result = 0;
  if (m_audioInput.IsEmpty() == 0) result |= m_audioInput->ApplyChanges();
  if (m_audioOutput.IsEmpty() == 0) result |= m_audioOutput->ApplyChanges();
  return result;
}

void CAudioTabView::CancelChanges() {
  if (m_audioInput.IsEmpty() == 0) m_audioInput->CancelChanges();
  if (m_audioOutput.IsEmpty() == 0) m_audioOutput->CancelChanges();
}
