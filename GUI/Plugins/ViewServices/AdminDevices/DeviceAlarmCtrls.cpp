// DeviceAlarmCtrls.cpp: the alarm panel's page, its fill from the alarm object and its save.
#include "AdminDevicesCommon.h"
#include "AdminNeighbours.h"
#include "DeviceAlarmCtrls.h"

#include "AdminDevicesTab.h"
#include "GuiAlarmCfgAg.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAlarmCfgAgAdmin.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTime>
#include <QTimeEdit>

#include <string>

const QString CDeviceAlarmCtrls::m_strAlarmAttrBox = QStringLiteral("alarmAttributeBox");
const QString CDeviceAlarmCtrls::m_strAlarmCfgBox = QStringLiteral("alarmCfgBox");
const QString CDeviceAlarmCtrls::m_strAlarmInputLabel = QStringLiteral("inputLabel");
const QString CDeviceAlarmCtrls::m_strAlarmEnabledCB = QStringLiteral("enableAlarmChkBox");
const QString CDeviceAlarmCtrls::m_strAlarmSeverityCombo = QStringLiteral("severityCombo");
const QString CDeviceAlarmCtrls::m_strAlarmPolarityCombo = QStringLiteral("polarityCombo");
const QString CDeviceAlarmCtrls::m_strAlarmDwellTimeSpin = QStringLiteral("dwellTimeSpin");
const QString CDeviceAlarmCtrls::m_strAlarmFollowCheck = QStringLiteral("followCheck");
const QString CDeviceAlarmCtrls::m_strAlarmSupervisedCB = QStringLiteral("supervisedAlarmChkBox");
const QString CDeviceAlarmCtrls::m_strAlarmInfoTextEdit = QStringLiteral("infoTextEdit");
const QString CDeviceAlarmCtrls::m_strAlarmNumber = QStringLiteral("alarmNumber");
const QString CDeviceAlarmCtrls::m_strDwellTimeText = QStringLiteral("dwellTimeText");
const QString CDeviceAlarmCtrls::m_strPolarityText = QStringLiteral("polarityText");
const QString CDeviceAlarmCtrls::m_strDwellTimeGB = QStringLiteral("dwellTimeGB");
const QString CDeviceAlarmCtrls::m_strPolarityGB = QStringLiteral("polarityGB");
const QString CDeviceAlarmCtrls::m_strCameraAssocTx = QStringLiteral("cameraAssocLabel");
const QString CDeviceAlarmCtrls::m_strCamerasAssocTx = QStringLiteral("camerasAssocLabel");

namespace {

constexpr const char* kAlarmClass = "COnlineAlarmDeviceObj";

COnlineAlarmDeviceObj* AsAlarm(COnlineDeviceObj* device) {
  return static_cast<COnlineAlarmDeviceObj*>(device);
}

// The store's class test, and the object's own kind, as the settings live in the kind's object.
bool IsAlarm(COnlineDeviceObj* device) {
  return device != nullptr && device->GetClassName() == QLatin1String(kAlarmClass) &&
         IsDeviceTypeOf(device, kAlarmClass);
}

QString Catalogue(RK_UINT32 id, const QList<QByteArray>& args) {
  return CatalogueLookup(id, args).value_or(QString::number(id, 16));
}

void ShowAttributeFailure(COnlineDeviceObj* device) {
  CMsgLogger::Instance()->DisplayMessage(
      Catalogue(MSG_ERROR_DEVICE_ATTRIBUTE_1, {device->GetDeviceName().toUtf8()}), QLatin1String(kCaption));
}

bool Shown(const QWidget* widget) { return widget != nullptr && !widget->isHidden(); }
bool Usable(const QWidget* widget) { return Shown(widget) && widget->isEnabled(); }

void EnableIf(QWidget* widget, bool enabled) {
  if (widget != nullptr) widget->setEnabled(enabled);
}

int Seconds(const QTimeEdit* edit) {
  const QTime t = edit->time();
  return t.hour() * 3600 + t.minute() * 60 + t.second();
}

}  // namespace

void CDeviceAlarmCtrls::InitAlarmPtrs() {
  m_pAlarmAttrBox = nullptr;
  m_pAlarmAttrBox2 = nullptr;
  m_pAlarmCfgBox = nullptr;
  m_pAlarmInputLabel = nullptr;
  m_pAlarmEnabledCB = nullptr;
  m_pAlarmSeverityCombo = nullptr;
  m_pAlarmPolarityCombo = nullptr;
  m_pAlarmDwellTimeSpin = nullptr;
  m_pAlarmFollowCheck = nullptr;
  m_pAlarmSupervisedCB = nullptr;
  m_pAlarmInfoTextEdit = nullptr;
  m_pAlarmNumber = nullptr;
  m_pDwellTimeText = nullptr;
  m_pPolarityText = nullptr;
  m_pDwellTimeGB = nullptr;
  m_pPolarityGB = nullptr;
  m_pCameraAssocTx = nullptr;
  m_pCamerasAssocTx = nullptr;
  m_pPreAlarmGB = nullptr;
  m_pPreAlarmEdit = nullptr;
  m_pPostAlarmEdit = nullptr;
  m_CameraAssocList.clear();
}

void CDeviceAlarmCtrls::InitAlarmPage(QPushButton* pApplyBtn, QWidget* pPrevWidget) {
  m_pApplyBtn = pApplyBtn;
  QObject* tab = TabObject();
  Bind(m_pAlarmCfgBox, m_strAlarmCfgBox);
  Bind(m_pAlarmAttrBox, m_strAlarmAttrBox);
  Bind(m_pAlarmInputLabel, m_strAlarmInputLabel);
  if (BindFirst(m_pAlarmEnabledCB, m_strAlarmEnabledCB))
    connect(m_pAlarmEnabledCB, SIGNAL(clicked()), tab, SLOT(CfgChangedSlot()));
  if (BindFirst(m_pAlarmSeverityCombo, m_strAlarmSeverityCombo))
    connect(m_pAlarmSeverityCombo, SIGNAL(activated(int)), this, SLOT(AlarmSeverityComboSlot(int)));
  if (BindFirst(m_pAlarmPolarityCombo, m_strAlarmPolarityCombo))
    connect(m_pAlarmPolarityCombo, SIGNAL(activated(int)), this, SLOT(AlarmPolaritySlot(int)));
  Bind(m_pDwellTimeText, m_strDwellTimeText);
  Bind(m_pPolarityText, m_strPolarityText);
  Bind(m_pDwellTimeGB, m_strDwellTimeGB);
  Bind(m_pPolarityGB, m_strPolarityGB);
  if (BindFirst(m_pAlarmDwellTimeSpin, m_strAlarmDwellTimeSpin)) {
    connect(m_pAlarmDwellTimeSpin, SIGNAL(valueChanged(int)), tab, SLOT(CfgChangedSlot()));
    if (m_pAlarmPolarityCombo != nullptr) QWidget::setTabOrder(m_pAlarmPolarityCombo, m_pAlarmDwellTimeSpin);
  }
  if (BindFirst(m_pAlarmFollowCheck, m_strAlarmFollowCheck))
    connect(m_pAlarmFollowCheck, SIGNAL(toggled(bool)), this, SLOT(AlarmFollowSlot(bool)));
  if (BindFirst(m_pAlarmSupervisedCB, m_strAlarmSupervisedCB))
    connect(m_pAlarmSupervisedCB, SIGNAL(clicked()), tab, SLOT(CfgChangedSlot()));
  if (BindFirst(m_pAlarmInfoTextEdit, m_strAlarmInfoTextEdit))
    connect(m_pAlarmInfoTextEdit, SIGNAL(textChanged()), tab, SLOT(AttrChangedSlot()));
  if (BindFirst(m_pAlarmNumber, m_strAlarmNumber)) {
    connect(m_pAlarmNumber, SIGNAL(valueChanged(int)), tab, SLOT(AttrChangedSlot()));
    if (pPrevWidget != nullptr) QWidget::setTabOrder(pPrevWidget, m_pAlarmNumber);
  }
  Bind(m_pCameraAssocTx, m_strCameraAssocTx);
  // A camera's name comes from the device: shown as it is, never as rich text.
  if (m_pCameraAssocTx != nullptr) m_pCameraAssocTx->setTextFormat(Qt::PlainText);
  if (BindFirst(m_pCamerasAssocTx, m_strCamerasAssocTx)) m_pCamerasAssocTx->hide();
}

bool CDeviceAlarmCtrls::InitAlarmCtrls(COnlineDeviceObj* pDevice, bool bInitCfg) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr) return false;
  COnlineAlarmDeviceObj* alarm = IsAlarm(pDevice) ? AsAlarm(pDevice) : nullptr;
  bool shown = false;
  if (!bInitCfg) {
    tab->InitAttributesCtrls();
  } else if (!tab->SetPermGroupBox(m_pAlarmCfgBox, pDevice,
                                   DeviceToken("Alarm#AlarmControl#SetConfiguration"),
                                   DeviceToken("Alarm#AlarmControl#GetConfiguration"))) {
    tab->InitAttributes(true, false);
    tab->ShowPermissionNotice(true);
  } else {
    shown = true;
    tab->ShowPermissionNotice(false);
    tab->InitAttributes(false, m_pAlarmCfgBox != nullptr && m_pAlarmCfgBox->isEnabled());
    if (alarm != nullptr && (alarm->IsDeviceCfgLoaded() || alarm->LoadDeviceCfg())) {
      QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
      if (m_pAlarmSeverityCombo != nullptr) m_pAlarmSeverityCombo->setCurrentIndex(alarm->GetAlarmSeverity());
      if (m_pAlarmInputLabel != nullptr) {
        const int input = alarm->GetAlarmPhysicalInput();
        m_pAlarmInputLabel->setText(input < 0 ? tab->GetSoftwareAlarmTxt() : QString::number(input));
      }
      if (m_pAlarmEnabledCB != nullptr) m_pAlarmEnabledCB->setChecked(alarm->GetAlarmEnableFlag() == 0);
      if (m_pAlarmPolarityCombo != nullptr) m_pAlarmPolarityCombo->setCurrentIndex(alarm->GetAlarmPolarity());
      const unsigned int dwell = alarm->GetAlarmDwellTime();
      if (m_pAlarmFollowCheck != nullptr) m_pAlarmFollowCheck->setChecked(dwell == 0);
      if (m_pAlarmDwellTimeSpin != nullptr) {
        if (dwell != 0) m_pAlarmDwellTimeSpin->setValue(static_cast<int>(dwell));
        m_pAlarmDwellTimeSpin->setEnabled(dwell != 0);
      }
      if (m_pAlarmSupervisedCB != nullptr) m_pAlarmSupervisedCB->setChecked(alarm->GetAlarmSupervised() != 0);
      QApplication::restoreOverrideCursor();
    } else if (m_pAlarmCfgBox != nullptr) {
      m_pAlarmCfgBox->setEnabled(false);
    }
  }
  if (alarm == nullptr) return shown;
  if (m_pAlarmInfoTextEdit != nullptr) m_pAlarmInfoTextEdit->setPlainText(alarm->GetAlarmComment());
  if (m_pAlarmNumber != nullptr) m_pAlarmNumber->setValue(static_cast<int>(alarm->GetAlarmNumber()));
  m_CameraAssocList = alarm->GetAlarmCameraAssoc();
  if (m_pPreAlarmEdit != nullptr) m_pPreAlarmEdit->setTime(QTime(0, 0).addSecs(alarm->GetPreAlarmTime()));
  if (m_pPostAlarmEdit != nullptr) m_pPostAlarmEdit->setTime(QTime(0, 0).addSecs(alarm->GetPostAlarmTime()));
  SetCameraListBox();
  const bool supervisable = alarm->GetAlarmSupervised() != -1;
  for (QWidget* w : {static_cast<QWidget*>(m_pAlarmSupervisedCB), static_cast<QWidget*>(m_pPolarityText),
                     static_cast<QWidget*>(m_pPolarityGB), static_cast<QWidget*>(m_pDwellTimeText),
                     static_cast<QWidget*>(m_pDwellTimeGB)})
    if (w != nullptr) w->setVisible(supervisable);
  return shown;
}

void CDeviceAlarmCtrls::InitAlarmAttributes(bool bHidden, bool bEnabled) {
  if (bHidden) {
    for (QWidget* w : {m_pAlarmAttrBox, m_pAlarmAttrBox2, m_pPreAlarmGB})
      if (w != nullptr) w->hide();
    return;
  }
  for (QWidget* w : {m_pAlarmAttrBox, m_pAlarmAttrBox2}) {
    if (w == nullptr) continue;
    w->show();
    w->setEnabled(bEnabled);
  }
}

void CDeviceAlarmCtrls::EnableAlarmControls(bool bEnabled) {
  EnableIf(m_pAlarmSeverityCombo, bEnabled);
  EnableIf(m_pAlarmInputLabel, bEnabled);
  EnableIf(m_pAlarmEnabledCB, bEnabled);
  EnableIf(m_pAlarmPolarityCombo, bEnabled);
  EnableIf(m_pAlarmFollowCheck, bEnabled);
  EnableIf(m_pAlarmSupervisedCB, bEnabled);
}

COnlineAlarmDeviceObj* CDeviceAlarmCtrls::CurrentAlarm() const {
  if (m_pAdminDeviceTab == nullptr) return nullptr;
  COnlineDeviceObj* device = m_pAdminDeviceTab->CurrentDevice();
  return IsAlarm(device) ? AsAlarm(device) : nullptr;
}

void CDeviceAlarmCtrls::AlarmSeverityComboSlot(int index) {
  // Only the first change of a pending edit is compared; later ones ride on it.
  if (m_pApplyBtn == nullptr || m_pApplyBtn->isEnabled()) return;
  COnlineAlarmDeviceObj* alarm = CurrentAlarm();
  if (alarm != nullptr && index != alarm->GetAlarmSeverity()) m_pAdminDeviceTab->CfgChangedSlot();
}

void CDeviceAlarmCtrls::AlarmPolaritySlot(int index) {
  if (m_pApplyBtn == nullptr || m_pApplyBtn->isEnabled()) return;
  COnlineAlarmDeviceObj* alarm = CurrentAlarm();
  if (alarm != nullptr && index != alarm->GetAlarmPolarity()) m_pAdminDeviceTab->CfgChangedSlot();
}

void CDeviceAlarmCtrls::AlarmFollowSlot(bool checked) {
  if (m_pAdminDeviceTab == nullptr || m_pAdminDeviceTab->CurrentDevice() == nullptr) return;
  m_pAdminDeviceTab->CfgChangedSlot();
  if (m_pAlarmDwellTimeSpin != nullptr) m_pAlarmDwellTimeSpin->setEnabled(!checked);
}

void CDeviceAlarmCtrls::SetNewCameraAssoc(QStringList list) {
  m_CameraAssocList = list;
  SetCameraListBox();
  if (m_pApplyBtn == nullptr || m_pApplyBtn->isEnabled()) return;
  COnlineAlarmDeviceObj* alarm = CurrentAlarm();
  if (alarm != nullptr && m_CameraAssocList != alarm->GetAlarmCameraAssoc())
    m_pAdminDeviceTab->AttrChangedSlot();
}

void CDeviceAlarmCtrls::SetCameraListBox() {
  if (m_pCameraAssocTx == nullptr || m_pCamerasAssocTx == nullptr) return;
  if (m_CameraAssocList.isEmpty()) {
    m_pCameraAssocTx->setText(QString());
    m_pCamerasAssocTx->hide();
    return;
  }
  const QString first = m_CameraAssocList.first();
  COnlineDeviceObj* camera = CDataStore::Instance()->GetOnlineDevice(first);
  m_pCameraAssocTx->setText(camera != nullptr ? camera->GetDeviceName() : first);
  m_pCamerasAssocTx->setVisible(m_CameraAssocList.size() > 1);
}

bool CDeviceAlarmCtrls::SaveAlarmDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways) {
  if (m_pAdminDeviceTab == nullptr || !IsAlarm(pDevice)) return true;
  COnlineAlarmDeviceObj* alarm = AsAlarm(pDevice);
  bool result = true;
  try {
    CZtAutoRef<IZtPlugin> dm(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
    IZtPlugin* manager = dm.IsEmpty() != 0 ? nullptr : &*dm;
    if ((bSaveAlways || m_pAdminDeviceTab->AttributesChanged()) && Usable(m_pAlarmAttrBox))
      result = SaveAttributes(alarm, manager) && result;
    if ((bSaveAlways || m_pAdminDeviceTab->ConfigurationChanged()) && Usable(m_pAlarmCfgBox))
      result = SaveConfiguration(alarm, manager) && result;
  } catch (const CRkException& e) {
    // What was not written is not saved: Apply must stay on for another try.
    CMsgLogger::Instance()->LogException(e, 1);
    result = false;
  }
  return result;
}

bool CDeviceAlarmCtrls::SaveAttributes(COnlineAlarmDeviceObj* alarm, IZtPlugin* manager) {
  if (manager == nullptr) return true;
  IDMAbstract* dm = AsDeviceManager(manager);
  const QString udn = alarm->GetDeviceUDN();
  bool result = true;
  // Each write stands alone: a refused one is shown and the others still go.
  auto write = [&](const char* name, const QString& value) {
    if (dm->SetDeviceAttributeValue(udn, QLatin1String(name), value)) return true;
    ShowAttributeFailure(alarm);
    result = false;
    return false;
  };
  if (m_pAlarmInfoTextEdit != nullptr) {
    const QString comment = m_pAlarmInfoTextEdit->toPlainText();
    if (write("Alarm_Comment", comment)) alarm->SetAlarmComment(comment);
  }
  if (m_pAlarmNumber != nullptr) {
    const auto number = static_cast<unsigned int>(m_pAlarmNumber->value());
    if (write("AlarmNumber", QString::number(number))) alarm->SetAlarmNumber(number);
  }
  bool timesDiffer = false;
  if (m_pPreAlarmEdit != nullptr) {
    const int seconds = Seconds(m_pPreAlarmEdit);
    if (write("PreAlarm", QString::number(seconds))) {
      timesDiffer = seconds != alarm->GetPreAlarmTime();
      alarm->SetPreAlarmTime(seconds);
    }
  }
  if (m_pPostAlarmEdit != nullptr) {
    const int seconds = Seconds(m_pPostAlarmEdit);
    if (write("PostAlarm", QString::number(seconds))) {
      timesDiffer = timesDiffer || seconds != alarm->GetPostAlarmTime();
      alarm->SetPostAlarmTime(seconds);
    }
  }
  bool camerasChanged = false;
  if (write("cameraAssoc", dm->ConvertStringListToString(m_CameraAssocList))) {
    const QStringList previous = alarm->GetAlarmCameraAssoc();
    camerasChanged = previous != m_CameraAssocList;
    CDataStore::Instance()->NotifyCameraAssocChanged(udn, -1, previous, m_CameraAssocList);
    alarm->SetAlarmCameraAssoc(m_CameraAssocList);
  }
  // A camera change already tells the followers everything; the times alone need their own word.
  if (timesDiffer && !camerasChanged) CDataStore::Instance()->NotifyAlarmPrePostChanged(udn, -1);
  return result;
}

bool CDeviceAlarmCtrls::SaveConfiguration(COnlineAlarmDeviceObj* alarm, IZtPlugin* manager) {
  bool result = true;
  if (manager != nullptr && m_pAlarmSeverityCombo != nullptr) {
    const int severity = m_pAlarmSeverityCombo->currentIndex();
    if (AsDeviceManager(manager)->SetDeviceAttributeValue(
            alarm->GetDeviceUDN(), QStringLiteral("Alarm_Severity"), QString::number(severity))) {
      const int previous = alarm->GetAlarmSeverity();
      if (severity != previous) {
        const QList<QByteArray> args{CDataStore::Instance()->GetPreferences()->GetUserName().toUtf8(),
                                     alarm->GetDeviceName().toUtf8(), alarm->GetDeviceUDN().toLatin1(),
                                     CUtility::GetSeverityText(previous).toLatin1(),
                                     CUtility::GetSeverityText(severity).toLatin1()};
        // The administrator's change is the ordinary course: information, not an error.
        CMsgLogger::Instance()->LogText(Catalogue(MSG_INFO_USER_MODIFIED_ALARM_SEVERITY_5, args), 0);
      }
      alarm->SetAlarmSeverity(severity);
    } else {
      ShowAttributeFailure(alarm);
      result = false;
    }
  }
  if (m_pAlarmEnabledCB != nullptr) alarm->SetAlarmEnableFlag(m_pAlarmEnabledCB->isChecked() ? 0 : 1);
  if (Shown(m_pPolarityGB) && m_pAlarmPolarityCombo != nullptr)
    alarm->SetAlarmPolarity(m_pAlarmPolarityCombo->currentIndex());
  if (Shown(m_pDwellTimeGB)) {
    const bool follow = m_pAlarmFollowCheck != nullptr && m_pAlarmFollowCheck->isChecked();
    unsigned int dwell = 0;
    if (!follow && m_pAlarmDwellTimeSpin != nullptr) dwell = m_pAlarmDwellTimeSpin->text().toUInt();
    alarm->SetAlarmDwellTime(dwell);
  }
  if (Shown(m_pAlarmSupervisedCB)) alarm->SetAlarmSupervised(m_pAlarmSupervisedCB->isChecked() ? 1 : 0);
  CAdminPluginAs<IGuiAlarmCfgAgAdmin> agent;
  agent = CFactory::Instance()->GetPlugin(STR_ALARMCFG_AGENT);
  if (agent.IsEmpty() != 0) {
    m_pAdminDeviceTab->LogMissingPlugin(STR_ALARMCFG_AGENT);
    return result;
  }
  const bool sent = agent->SendConfiguration(alarm, alarm->GetAlarmPolarity(), alarm->GetAlarmEnableFlag(),
                                             alarm->GetAlarmSupervised(), alarm->GetAlarmDwellTime());
  return sent && result;
}

int CDeviceAlarmCtrls::GetAlarmNumber() const {
  return m_pAlarmNumber != nullptr ? m_pAlarmNumber->value() : -1;
}
