// DVRAlarmArrayTab.cpp: the recorder's alarm-input page and its panel.
#include "DVRAlarmArrayTab.h"

#include "AdminCommon.h"
#include "AdminNeighbours.h"
#include "RecorderTabCommon.h"

#include "GuiAlarmCfgAg.h"

#include "System/DataStore.h"
#include "System/DataStoreRequests.h"
#include "System/GuiAlarmCfgAgAdmin.h"
#include "System/GuiMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextEdit>
#include <QTime>
#include <QTimeEdit>

#include <memory>

using namespace recordertabs;

// Shows one alarm input of an alarm array for editing and writes the operator's changes back.
// CDVRAlarmArrayTab hands its page, the chosen array and input, and the save on to the panel
// object, CDVRAlarmArrayCtrls, which finds the widgets, fills them and reads them again. Edits
// travel back through the tab's CfgChangedSlot and AttrChangedSlot, and on saving the tab's two
// flags choose the path: attributes go to the device registry, configuration goes to the array
// through the alarm agent plugin. The page must be initialised before an input is shown, because
// filling and saving do nothing without the group box found there. Both sides share the input's
// AlarmInputConfig, which is taken as a copy, altered and set back.
const char* const CDVRAlarmArrayCtrls::m_strSoftwareAlarm = "ADMIN_SOFTWARE_ALARM";
const char* const CDVRAlarmArrayTab::m_strAlarmTabUI = "fDUIAdminAlarmArrayTab.ui";
const char* const CDVRAlarmArrayTab::m_strAlarmTab = "AdminAlarmDlg";
const char* const CDVRAlarmArrayTab::m_strDeviceListView = "alarmArrayLV";
const char* const CDVRAlarmArrayTab::m_strDeviceNameEdit = "deviceNameEdit";

namespace {
// The right to change and the right to view are passed together to SetPermGroupBox, whose answer
// decides whether the array's inputs are loaded.
const char* const kAlarmSetRight =
    "urn:schemas-varno-com#action#AlarmArray#AlarmArrayConfiguration#SetConfiguration";
const char* const kAlarmViewRight =
    "urn:schemas-varno-com#action#AlarmArray#AlarmArrayConfiguration#GetConfiguration";

// The inverse of the QTime(0, 0).addSecs() used when the panel is filled: 90 stored seconds show
// as 00:01:30 and come back as 0 * 3600 + 1 * 60 + 30 = 90. A time edit reaches at most 23:59:59,
// that is 86399. A missing edit counts as 0.
int Seconds(const QTimeEdit* edit) {
  if (edit == nullptr) return 0;
  const QTime t = edit->time();
  return t.hour() * 3600 + t.minute() * 60 + t.second();
}

// The combo boxes hold the stored number as their row index, so severity and polarity need no
// translation table; the order of the rows in the .ui file is therefore part of the stored format.
// An empty selection gives -1, a missing box 0.
int Index(const QComboBox* combo) { return combo != nullptr ? combo->currentIndex() : 0; }

}  // namespace

// ---- panel ----

CDVRAlarmArrayCtrls::CDVRAlarmArrayCtrls() { InitAlarmArrayPtrs(); }
CDVRAlarmArrayCtrls::~CDVRAlarmArrayCtrls() = default;

// A null pointer is the mark by which InitAlarmArrayPage knows that a widget still has to be
// looked up and connected, so a widget pointer added to the panel must be reset here too.
void CDVRAlarmArrayCtrls::InitAlarmArrayPtrs() {
  m_pAlarmArrayGB = nullptr;
  m_pAAlarmInputLabel = nullptr;
  m_pAAlarmEnabledCB = nullptr;
  m_pAASeverityCombo = nullptr;
  m_pAAPolarityCombo = nullptr;
  m_pAADwellTimeText = nullptr;
  m_pAAPolarityText = nullptr;
  m_pAADwellTimeGB = nullptr;
  m_pAAPolarityGB = nullptr;
  m_pAADwellTimeSpin = nullptr;
  m_pAAFollowCheck = nullptr;
  m_pAASupervisedAlarmChkBox = nullptr;
  m_pAAlarmInfoTextEdit = nullptr;
  m_pCameraAssocTx = nullptr;
  m_pCamerasAssocTx = nullptr;
  m_pCameraAssocBtn = nullptr;
  m_pAAlarmNumber = nullptr;
  m_pPreAlarmEdit = nullptr;
  m_pPostAlarmEdit = nullptr;
  m_strCameraAssocList.clear();
}

// Null when no tab has been set or the object is of another class; callers test for it before
// using the tab.
CDVRAlarmArrayTab* CDVRAlarmArrayCtrls::Tab() const {
  return qobject_cast<CDVRAlarmArrayTab*>(m_pDVRAlarmRelayTab);
}

// Searches below m_pParentDlg, which must be set first. A widget that is absent or of another
// class gives null, and the panel then works without it, so uses of a widget pointer need a null
// test.
template <class T>
T* CDVRAlarmArrayCtrls::Child(const char* name) {
  return qobject_cast<T*>(SlotGetChildObject(m_pParentDlg, QLatin1String(name)));
}

// May be called again: each widget is looked up and connected only while its pointer is null, so a
// second call does not connect a signal twice, which would run its slot twice for one edit. The
// connections sort the widgets into two groups: cfgChanged for what is sent to the array,
// attrChanged for what is stored in the registry. A new widget must be connected to the group
// whose save method writes it.
void CDVRAlarmArrayCtrls::InitAlarmArrayPage(QWidget* page, QObject* tab, QPushButton* applyBtn) {
  m_pParentDlg = page;
  m_pDVRAlarmRelayTab = tab;
  m_pApplyBtn = applyBtn;
  if (page == nullptr) return;
  CDVRAlarmArrayTab* owner = Tab();
  // The tab is captured as it is at this call; widgets already connected keep the tab they were
  // connected with.
  auto cfgChanged = [owner] {
    if (owner != nullptr) owner->CfgChangedSlot();
  };
  auto attrChanged = [owner] {
    if (owner != nullptr) owner->AttrChangedSlot();
  };
  // Disabled until a device is shown and its rights are known; SaveAlarmArrayDeviceProperties
  // writes nothing while the box is disabled.
  if (m_pAlarmArrayGB == nullptr && (m_pAlarmArrayGB = Child<QGroupBox>("alarmArrayCfgBox")) != nullptr)
    m_pAlarmArrayGB->setEnabled(false);
  if (m_pAAlarmInputLabel == nullptr) m_pAAlarmInputLabel = Child<QLabel>("aaInputLabel");
  if (m_pAAlarmEnabledCB == nullptr &&
      (m_pAAlarmEnabledCB = Child<QCheckBox>("aaEnableAlarmChkBox")) != nullptr)
    connect(m_pAAlarmEnabledCB, &QCheckBox::clicked, this, cfgChanged);
  if (m_pAASeverityCombo == nullptr && (m_pAASeverityCombo = Child<QComboBox>("aaSeverityCombo")) != nullptr)
    connect(m_pAASeverityCombo, QOverload<int>::of(&QComboBox::activated), this, attrChanged);
  if (m_pAAPolarityCombo == nullptr && (m_pAAPolarityCombo = Child<QComboBox>("aaPolarityCombo")) != nullptr)
    connect(m_pAAPolarityCombo, QOverload<int>::of(&QComboBox::activated), this, cfgChanged);
  if (m_pAADwellTimeText == nullptr) m_pAADwellTimeText = Child<QLabel>("aaDwellTimeText");
  if (m_pAAPolarityText == nullptr) m_pAAPolarityText = Child<QLabel>("aaPolarityText");
  if (m_pAADwellTimeGB == nullptr) m_pAADwellTimeGB = Child<QGroupBox>("aaDwellTimeGB");
  if (m_pAAPolarityGB == nullptr) m_pAAPolarityGB = Child<QGroupBox>("aaPolarityGB");
  // Unlike clicked and activated, valueChanged also fires when the program sets the value, which
  // is why InitAlarmArrayControls has to block signals.
  if (m_pAADwellTimeSpin == nullptr && (m_pAADwellTimeSpin = Child<QSpinBox>("aaDwellTimeSpin")) != nullptr)
    connect(m_pAADwellTimeSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, cfgChanged);
  if (m_pAAFollowCheck == nullptr && (m_pAAFollowCheck = Child<QCheckBox>("aaFollowCheck")) != nullptr) {
    connect(m_pAAFollowCheck, &QCheckBox::toggled, this, cfgChanged);
    // The second connection only switches the spin box on and off; marking the change is left to
    // the first.
    connect(m_pAAFollowCheck, &QCheckBox::toggled, this, &CDVRAlarmArrayCtrls::AlarmArrayFollowSlot);
  }
  if (m_pAASupervisedAlarmChkBox == nullptr &&
      (m_pAASupervisedAlarmChkBox = Child<QCheckBox>("aaSupervisedAlarmChkBox")) != nullptr)
    connect(m_pAASupervisedAlarmChkBox, &QCheckBox::clicked, this, cfgChanged);
  // Both time edits go through a handler of their own, which compares with the stored seconds
  // before it marks a change.
  if (m_pPreAlarmEdit == nullptr && (m_pPreAlarmEdit = Child<QTimeEdit>("preAlarmEdit")) != nullptr)
    connect(m_pPreAlarmEdit, &QTimeEdit::timeChanged, this, &CDVRAlarmArrayCtrls::PrePostAlarmHandler);
  if (m_pPostAlarmEdit == nullptr && (m_pPostAlarmEdit = Child<QTimeEdit>("postAlarmEdit")) != nullptr)
    connect(m_pPostAlarmEdit, &QTimeEdit::timeChanged, this, &CDVRAlarmArrayCtrls::PrePostAlarmHandler);
  if (m_pAAlarmInfoTextEdit == nullptr &&
      (m_pAAlarmInfoTextEdit = Child<QTextEdit>("aaInfoTextEdit")) != nullptr)
    connect(m_pAAlarmInfoTextEdit, &QTextEdit::textChanged, this, attrChanged);
  if (m_pCameraAssocTx == nullptr) m_pCameraAssocTx = Child<QLabel>("aaCameraAssocLabel");
  // A camera's name comes from the device: shown as it is, never as rich text.
  if (m_pCameraAssocTx != nullptr) m_pCameraAssocTx->setTextFormat(Qt::PlainText);
  if (m_pCamerasAssocTx == nullptr && (m_pCamerasAssocTx = Child<QWidget>("aaCamerasAssocLabel")) != nullptr)
    m_pCamerasAssocTx->hide();
  if (m_pCameraAssocBtn == nullptr &&
      (m_pCameraAssocBtn = Child<QPushButton>("aaCameraSelectionButton")) != nullptr)
    connect(m_pCameraAssocBtn, &QPushButton::clicked, this, &CDVRAlarmArrayCtrls::CameraAssociationBtnSlot);
  if (m_pAAlarmNumber == nullptr && (m_pAAlarmNumber = Child<QSpinBox>("aaAlarmNumber")) != nullptr)
    connect(m_pAAlarmNumber, QOverload<int>::of(&QSpinBox::valueChanged), this, attrChanged);
}

// Returns whether the rights were granted, not whether an input was shown: with a null input the
// fields stay as they were and the answer is the same.
bool CDVRAlarmArrayCtrls::InitAlarmArrayCtrls(COnlineDeviceObj* array, COnlineDeviceObj* input) {
  // Emptied first because filling may return early, and the list of the input shown before must
  // not stay behind.
  m_strCameraAssocList.clear();
  CDVRAlarmArrayTab* tab = Tab();
  if (tab == nullptr) return false;
  const bool granted = tab->SetPermGroupBox(m_pAlarmArrayGB, array, QLatin1String(kAlarmSetRight),
                                            QLatin1String(kAlarmViewRight));
  // Reading replaces the array's input objects: the input is taken again from the new list, the
  // old one kept alive until then.
  const QList<std::shared_ptr<COnlineDeviceObj>> keep =
      array != nullptr ? array->GetAlarmObjects() : QList<std::shared_ptr<COnlineDeviceObj>>();
  // The array is read only once the right is granted and only while its members are not loaded. If
  // the reading fails, the input passed in is used.
  if (granted && array != nullptr && !array->GetMembersLoaded() && array->LoadAlarms(true))
    input = tab->GetCurrentArrayItem();
  InitAlarmArrayControls(input);
  return granted;
}

void CDVRAlarmArrayCtrls::InitAlarmArrayControls(COnlineDeviceObj* input) {
  if (input == nullptr || m_pAlarmArrayGB == nullptr || m_pAlarmArrayGB->isHidden()) return;
  const COnlineDeviceObj::AlarmInputConfig config = input->GetAlarmInputConfig();
  // Filling is not editing: no widget's signal may mark the input changed.
  const QList<QObject*> widgets{m_pAASeverityCombo,    m_pAAlarmEnabledCB, m_pAAPolarityCombo,
                                m_pAADwellTimeSpin,    m_pAAFollowCheck,   m_pAASupervisedAlarmChkBox,
                                m_pAAlarmInfoTextEdit, m_pPreAlarmEdit,    m_pPostAlarmEdit,
                                m_pAAlarmNumber};
  // The blockers must live until the end of the method, so they are kept in a vector; leaving the
  // method restores each widget's earlier signal state on every path.
  std::vector<std::unique_ptr<QSignalBlocker>> quiet;
  for (QObject* w : widgets) {
    if (w != nullptr) quiet.push_back(std::make_unique<QSignalBlocker>(w));
  }
  if (m_pAASeverityCombo != nullptr) m_pAASeverityCombo->setCurrentIndex(config.severity);
  if (m_pAAlarmInputLabel != nullptr) {
    // A negative input number stands for a software alarm and shows the translated text, kept
    // after the first lookup; input 3 shows "3".
    if (config.input < 0) {
      if (m_strSoftwareAlarmTr.isEmpty()) m_strSoftwareAlarmTr = Label(this, m_strSoftwareAlarm);
      m_pAAlarmInputLabel->setText(m_strSoftwareAlarmTr);
    } else {
      m_pAAlarmInputLabel->setText(QString::number(config.input));
    }
  }
  // The stored flag is inverted: 0 means enabled, so the box is ticked for 0.
  // SaveDeviceConfiguration turns it round again.
  if (m_pAAlarmEnabledCB != nullptr) m_pAAlarmEnabledCB->setChecked(config.enabled == 0);
  if (m_pAAPolarityCombo != nullptr) m_pAAPolarityCombo->setCurrentIndex(config.polarity);
  // A dwell time of 0 means that the alarm follows its input: 0 ticks the box and disables the
  // spin box, while 15 leaves the box clear and the spin box enabled at 15.
  if (m_pAAFollowCheck != nullptr) m_pAAFollowCheck->setChecked(config.dwellTime == 0);
  if (m_pAADwellTimeSpin != nullptr) {
    m_pAADwellTimeSpin->setValue(config.dwellTime);
    // Set here directly, because the follow box's toggled signal is blocked and
    // AlarmArrayFollowSlot does not run during filling.
    m_pAADwellTimeSpin->setEnabled(config.dwellTime != 0);
  }
  if (m_pAASupervisedAlarmChkBox != nullptr) m_pAASupervisedAlarmChkBox->setChecked(config.supervised != 0);
  if (m_pAAlarmInfoTextEdit != nullptr) m_pAAlarmInfoTextEdit->setPlainText(config.infoText);
  if (m_pPreAlarmEdit != nullptr) m_pPreAlarmEdit->setTime(QTime(0, 0).addSecs(config.preAlarmSeconds));
  if (m_pPostAlarmEdit != nullptr) m_pPostAlarmEdit->setTime(QTime(0, 0).addSecs(config.postAlarmSeconds));
  if (m_pAAlarmNumber != nullptr) m_pAAlarmNumber->setValue(config.alarmNumber);
  SetCameraListBox(input);
  // The value -1 marks an input that cannot be supervised. Besides the supervision box, the
  // polarity and dwell time widgets are hidden for it; 0 and 1 show them all.
  const bool supervisable = config.supervised != -1;
  for (QWidget* w : {static_cast<QWidget*>(m_pAASupervisedAlarmChkBox),
                     static_cast<QWidget*>(m_pAAPolarityText), static_cast<QWidget*>(m_pAAPolarityGB),
                     static_cast<QWidget*>(m_pAADwellTimeText), static_cast<QWidget*>(m_pAADwellTimeGB)}) {
    if (w != nullptr) w->setVisible(supervisable);
  }
}

// Takes the input's stored list as the panel's working list, which the camera dialog edits and
// SaveDeviceAttributes writes.
void CDVRAlarmArrayCtrls::SetCameraListBox(COnlineDeviceObj* input) {
  if (m_pCameraAssocTx == nullptr || m_pCamerasAssocTx == nullptr || input == nullptr) return;
  m_strCameraAssocList = input->GetAlarmInputConfig().cameraAssoc;
  SetCameraListBox(m_strCameraAssocList);
}

// Display only: the working list is left alone. One camera shows its name, several show the first
// name and the additional label, and an empty list clears both.
void CDVRAlarmArrayCtrls::SetCameraListBox(QStringList cameras) {
  if (m_pCameraAssocTx == nullptr || m_pCamerasAssocTx == nullptr) return;
  if (cameras.isEmpty()) {
    m_pCameraAssocTx->clear();
    m_pCamerasAssocTx->hide();
    return;
  }
  COnlineDeviceObj* first = CDataStore::Instance()->FindOnlineDevice(cameras.first());
  // A camera that is not online has no object to ask for a name, so its entry in the list is shown
  // instead.
  m_pCameraAssocTx->setText(first != nullptr ? first->GetDeviceName() : cameras.first());
  m_pCamerasAssocTx->setVisible(cameras.size() > 1);
}

void CDVRAlarmArrayCtrls::AlarmArrayFollowSlot(bool /*checked*/) {
  if (m_pAADwellTimeSpin == nullptr || m_pAADwellTimeSpin->isHidden() || m_pAAFollowCheck == nullptr) return;
  m_pAADwellTimeSpin->setEnabled(!m_pAAFollowCheck->isChecked());
}

// A time equal to the stored one is not a change. With 10 and 30 seconds stored, moving the first
// edit to 11 marks the input changed; the comparison covers both edits, whichever of them sent the
// signal.
void CDVRAlarmArrayCtrls::PrePostAlarmHandler() {
  CDVRAlarmArrayTab* tab = Tab();
  if (tab == nullptr || tab->GetCurrentDevice() == nullptr) return;
  COnlineDeviceObj* input = tab->GetCurrentArrayItem();
  if (input == nullptr) return;
  const COnlineDeviceObj::AlarmInputConfig config = input->GetAlarmInputConfig();
  if (Seconds(m_pPreAlarmEdit) == config.preAlarmSeconds &&
      Seconds(m_pPostAlarmEdit) == config.postAlarmSeconds)
    return;
  tab->AttrChangedSlot();
}

void CDVRAlarmArrayCtrls::CameraAssociationBtnSlot() {
  CDVRAlarmArrayTab* tab = Tab();
  if (tab == nullptr || tab->GetCurrentDevice() == nullptr) return;
  COnlineDeviceObj* input = tab->GetCurrentArrayItem();
  if (input == nullptr) return;
  // The dialog works on the panel's list; when it answers false, neither the display nor the
  // change flag is touched.
  if (!m_pCameraAssocDlg.Initialize(m_pParentDlg, m_strCameraAssocList)) return;
  SetCameraListBox(m_strCameraAssocList);
  // A new order is a change: the first camera is the one shown with the alarm.
  if (m_strCameraAssocList != input->GetAlarmInputConfig().cameraAssoc) tab->AttrChangedSlot();
}

// True also when there is nothing to save: another kind of device, no tab, or a group box that is
// hidden or disabled. Attributes are written first, and the configuration step then takes a new
// copy of the input's settings, so it keeps what the attribute step has just stored. The result is
// that of the configuration step.
bool CDVRAlarmArrayCtrls::SaveAlarmArrayDeviceProperties(COnlineDeviceObj* array, COnlineDeviceObj* input,
                                                         int index) {
  if (array == nullptr || !IsKind(array, kAlarmArrayKind)) return true;
  CDVRAlarmArrayTab* tab = Tab();
  if (tab == nullptr || m_pAlarmArrayGB == nullptr || !m_pAlarmArrayGB->isEnabled() ||
      m_pAlarmArrayGB->isHidden())
    return true;
  if (tab->GetAttrFlag()) SaveDeviceAttributes(array, input, index);
  if (tab->GetConfigFlag()) return SaveDeviceConfiguration(array, input, index);
  return true;
}

void CDVRAlarmArrayCtrls::SaveDeviceAttributes(COnlineDeviceObj* array, COnlineDeviceObj* input, int index) {
  if (array == nullptr || input == nullptr) return;
  CZtAutoRef<IDMAbstract> dm = DeviceManager();
  if (dm.IsEmpty() != 0) return;
  const QString udn = array->GetUDN();
  // The inputs of an array share the array's UDN, so the index is part of each attribute name:
  // input 2 keeps its time before the alarm under "PreAlarm_2".
  const QString suffix = QStringLiteral("_") + QString::number(index);
  auto write = [&](const char* name, const QString& value) {
    if (dm->SetDeviceAttributeValue(udn, QLatin1String(name) + suffix, value)) return true;
    ReportRegistryFailure(array);
    return false;
  };
  // A field of this copy changes only after its own write succeeded, so the input object goes on
  // matching the registry when some of the writes fail.
  COnlineDeviceObj::AlarmInputConfig stored = input->GetAlarmInputConfig();
  bool timesChanged = false;
  bool camerasChanged = false;
  try {
    const QString text =
        m_pAAlarmInfoTextEdit != nullptr ? m_pAAlarmInfoTextEdit->toPlainText() : stored.infoText;
    if (write("Alarm_Comment", text)) stored.infoText = text;
    const int pre = Seconds(m_pPreAlarmEdit);
    if (write("PreAlarm", QString::number(pre))) {
      // The comparison must come before the assignment, which overwrites the old value.
      timesChanged = pre != stored.preAlarmSeconds;
      stored.preAlarmSeconds = pre;
    }
    const int post = Seconds(m_pPostAlarmEdit);
    if (write("PostAlarm", QString::number(post))) {
      // Joined with the earlier result, so that a changed time before the alarm is not forgotten
      // when the time after it is unchanged.
      timesChanged = timesChanged || post != stored.postAlarmSeconds;
      stored.postAlarmSeconds = post;
    }
    const int number = m_pAAlarmNumber != nullptr ? m_pAAlarmNumber->value() : stored.alarmNumber;
    if (write("AlarmNumber", QString::number(number))) stored.alarmNumber = number;
    const int severity = Index(m_pAASeverityCombo);
    if (write("Alarm_Severity", QString::number(severity))) stored.severity = severity;
    if (write("cameraAssoc", dm->ConvertStringListToString(m_strCameraAssocList))) {
      camerasChanged = m_strCameraAssocList != stored.cameraAssoc;
      // Needs both the old and the new list, so it has to run before stored.cameraAssoc is
      // replaced.
      ZtDataStoreRequests::AlarmCamerasChanged(udn, index, stored.cameraAssoc, m_strCameraAssocList);
      stored.cameraAssoc = m_strCameraAssocList;
      input->SetCameraList(m_strCameraAssocList);
    }
  } catch (const CRkException& e) {
    // Fields written before the exception are in the registry already, so they are kept in the
    // input as well.
    input->SetAlarmInputConfig(stored);
    CMsgLogger::Instance()->LogException(e, 1);
    return;
  }
  input->SetAlarmInputConfig(stored);
  // Asked for separately only when the times alone changed; with changed cameras,
  // AlarmCamerasChanged has already been called for this input.
  if (timesChanged && !camerasChanged) ZtDataStoreRequests::UpdateAlarmSchedules(udn, index);
}

bool CDVRAlarmArrayCtrls::SaveDeviceConfiguration(COnlineDeviceObj* array, COnlineDeviceObj* input,
                                                  int index) {
  if (array == nullptr || input == nullptr) return true;
  COnlineDeviceObj::AlarmInputConfig config = input->GetAlarmInputConfig();
  // Back to the inverted flag: ticked gives 0, clear gives 1.
  config.enabled = m_pAAlarmEnabledCB != nullptr && m_pAAlarmEnabledCB->isChecked() ? 0 : 1;
  config.polarity = Index(m_pAAPolarityCombo);
  // A disabled spin box stands for a ticked follow box and saves 0, whatever number it still
  // shows.
  config.dwellTime =
      m_pAADwellTimeSpin != nullptr && m_pAADwellTimeSpin->isEnabled() ? m_pAADwellTimeSpin->value() : 0;
  // An input that cannot be supervised keeps its -1: the array reports it so, and the box is hidden.
  if (config.supervised != -1)
    config.supervised =
        m_pAASupervisedAlarmChkBox != nullptr && m_pAASupervisedAlarmChkBox->isChecked() ? 1 : 0;
  input->SetAlarmInputConfig(config);
  CAdminPluginAs<IGuiAlarmCfgAgAdmin> plugin;
  plugin = AdminGetPlugin(STR_ALARMCFG_AGENT);
  if (plugin.IsEmpty() != 0) {
    // Nothing can reach the array: the save did not happen, and Apply stays on.
    CMsgLogger::Instance()->DisplayMessage(
        CatalogueText(MSG_ERROR_DEVICE_CONFIGURATION_1, {array->GetDeviceName()}), admincommon::Caption());
    return false;
  }
  // The agent takes polarity before enabled, and both are plain numbers, so the compiler would not
  // notice an exchange. An exception is logged and counts as a failed save.
  try {
    return plugin->SendArrayConfiguration(array, static_cast<RK_UINT32>(index), config.polarity,
                                          config.enabled, config.supervised,
                                          static_cast<RK_UINT32>(config.dwellTime));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// ---- tab ----

QStringList CDVRAlarmArrayTab::PageRights() {
  // These come in addition to the two alarm array rights, which the panel passes to
  // SetPermGroupBox itself.
  return {QStringLiteral(
              "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SetDeviceAttributeValue"),
          QStringLiteral("urn:schemas-varno-com#action#Camera#CameraConfiguration#GetConfiguration"),
          QStringLiteral("urn:schemas-varno-com#action#Camera#MotionDetection#GetEnabled"),
          QStringLiteral("urn:schemas-varno-com#action#Camera#AudioOutput#GetConfiguration"),
          QStringLiteral("urn:schemas-varno-com#action#Alarm#AlarmControl#GetConfiguration"),
          QStringLiteral("urn:schemas-varno-com#action#Relay#RelayControl#GetConfiguration")};
}

CDVRAlarmArrayTab::CDVRAlarmArrayTab()
    : CDVRArrayTabBase({m_strAlarmTab, m_strAlarmTabUI, "ALARM_ARRAY", m_strDeviceListView,
                        m_strDeviceNameEdit, kAlarmArrayKind, true}) {}
CDVRAlarmArrayTab::~CDVRAlarmArrayTab() = default;

// The array must not be null. The panel reads the same list when it reloads an array.
QList<std::shared_ptr<COnlineDeviceObj>> CDVRAlarmArrayTab::ArrayElements(COnlineDeviceObj* array) const {
  return array->GetAlarmObjects();
}

// Passing this tab lets the panel's signals set the tab's change flags, which the save reads
// later.
void CDVRAlarmArrayTab::InitPanelPage() {
  m_AlarmArrayCtrls.InitAlarmArrayPage(m_pDevCfgDlg, this, m_pApplyBtn);
}

bool CDVRAlarmArrayTab::InitPanel(COnlineDeviceObj* array, COnlineDeviceObj* input) {
  return m_AlarmArrayCtrls.InitAlarmArrayCtrls(array, input);
}

// The answer goes back unchanged; false means that the configuration did not reach the array.
bool CDVRAlarmArrayTab::SaveDeviceTypeProperties(COnlineDeviceObj* array, COnlineDeviceObj* input,
                                                 int index) {
  return m_AlarmArrayCtrls.SaveAlarmArrayDeviceProperties(array, input, index);
}
