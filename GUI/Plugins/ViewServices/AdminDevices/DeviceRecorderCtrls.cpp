// DeviceRecorderCtrls.cpp: the recorder panel's page, its fill from the recorder object and its
// encoder part, and its save.
#include "AdminDevicesCommon.h"
#include "AdminNeighbours.h"
#include "DeviceRecorderCtrls.h"

#include "AdminDevicesTab.h"
#include "DeviceEncoderCtrls.h"
#include "GuiEncoderCfgAg.h"
#include "GuiNVRCfgAg.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiEncoderCfgAgAdmin.h"
#include "System/GuiMessages.h"
#include "System/GuiNVRCfgAgAdmin.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/ZtAutoRef.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Moves a recorder's storage settings, and the serial port settings of the encoder at the same IP
// address, between device objects, widgets and configuration agents. InitNVRPage binds the widgets
// by the object names below and has to run before a fill or save can reach them. InitNVRCtrls then
// loads and shows the values, and SaveNVRDeviceProperties reads them back, sends the storage part
// and, once that is accepted, the serial part. In both saves the object holds the new values
// during the send and gets the old ones back when it fails.
const QString CDeviceNVRCtrls::m_strNVRCfgBox = QStringLiteral("nvrCfgBox");
const QString CDeviceNVRCtrls::m_strNVRStorageTime = QStringLiteral("NVRStorageTime");
const QString CDeviceNVRCtrls::m_strNVRPruneEnabled = QStringLiteral("pruningEnabledCB");
const QString CDeviceNVRCtrls::m_strNVRPruneDelay = QStringLiteral("pruningDelay");
const QString CDeviceNVRCtrls::m_strNVRDelVideo = QStringLiteral("deleteVideoSB");
const QString CDeviceNVRCtrls::m_strNVRDelVideoCB = QStringLiteral("deleteVideoCB");
const QString CDeviceNVRCtrls::m_strNVRDelLockedVideo = QStringLiteral("deleteLockedVideoSB");
const QString CDeviceNVRCtrls::m_strNVRDelLockedVideoCB = QStringLiteral("deleteLockedVideoCB");
const QString CDeviceNVRCtrls::m_strDVRSerialGB = QStringLiteral("dvr_serialPortBox");
const QString CDeviceNVRCtrls::m_strDVRBPSCB = QStringLiteral("dvr_bpsCombo");
const QString CDeviceNVRCtrls::m_strDVRParityCB = QStringLiteral("dvr_parityCombo");
const QString CDeviceNVRCtrls::m_strDVRDataBitCB = QStringLiteral("dvr_dataBitsCombo");
const QString CDeviceNVRCtrls::m_strDVRStopBitsCB = QStringLiteral("dvr_stopBitsCombo");
const QString CDeviceNVRCtrls::m_strNVRIdentifyNVR = QStringLiteral("identifyNVR");
const QString CDeviceNVRCtrls::m_strNVRIdentifyGB = QStringLiteral("nvrIDBox");

namespace {

// Used both against GetClassName and for the store's type test, so a changed text would make both
// tests fail.
constexpr const char* kNVRClass = "COnlineNVRDeviceObj";
constexpr const char* kEncoderClass = "COnlineEncoderDeviceObj";

// An unchecked cast: the device must have passed IsNVR, or the class tests in GetEncoderDeviceObj
// for AsEncoder.
COnlineNVRDeviceObj* AsNVR(COnlineDeviceObj* device) { return static_cast<COnlineNVRDeviceObj*>(device); }
COnlineEncoderDeviceObj* AsEncoder(COnlineDeviceObj* device) {
  return static_cast<COnlineEncoderDeviceObj*>(device);
}

// The store's class test, and the object's own kind, as the settings live in the kind's object.
bool IsNVR(COnlineDeviceObj* device) {
  // The null test comes first because the others read the device. The class name is what makes the
  // cast in AsNVR valid; the store's test speaks of the device type.
  return device != nullptr && device->GetClassName() == QLatin1String(kNVRClass) &&
         IsDeviceTypeOf(device, kNVRClass);
}

// An id the catalogue does not resolve gives an empty text, not an error.
QString MessageText(RK_UINT32 id, const std::vector<QByteArray>& args) {
  return CatalogueLookup(id, QList<QByteArray>(args.begin(), args.end())).value_or(QString());
}

// The user's change of one storage setting: user, recorder name and UDN, then the values given.
QString ChangeText(RK_UINT32 id, COnlineDeviceObj* device, const std::vector<unsigned int>& values) {
  // The order is fixed by the messages' placeholders. With the three leading arguments, an old and
  // a new value make five for the _5 messages, and an empty list leaves three for the _3 ones.
  std::vector<QByteArray> args{CDataStore::Instance()->GetPreferences()->GetUserName().toUtf8(),
                               device->GetDeviceName().toUtf8(), device->GetDeviceUDN().toLatin1()};
  for (unsigned int v : values) args.push_back(QByteArray::number(v));
  return MessageText(id, args);
}

void EnableIf(QWidget* widget, bool enabled) {
  if (widget != nullptr) widget->setEnabled(enabled);
}

// isHidden looks at the widget's own state and not at its parents, so a box on a page that is off
// screen can still count as shown.
bool Shown(QWidget* widget) { return widget != nullptr && !widget->isHidden(); }

}  // namespace

// Makes the next InitNVRPage bind and connect afresh, since binding skips pointers that are set.
// Doing this between two set-ups of the same widgets would connect their signals twice.
void CDeviceNVRCtrls::InitNVRPtrs() {
  m_pNVRCfgBox = nullptr;
  m_pNVRStorageTime = nullptr;
  m_pNVRPruneEnabled = nullptr;
  m_pNVRPruneDelay = nullptr;
  m_pNVRDelVideo = nullptr;
  m_pNVRDelVideoCB = nullptr;
  m_pNVRDelLockedVideo = nullptr;
  m_pNVRDelLockedVideoCB = nullptr;
  m_pDVRSerialGB = nullptr;
  m_pDVRBPSCB = nullptr;
  m_pDVRParityCB = nullptr;
  m_pDVRDataBitCB = nullptr;
  m_pDVRStopBitsCB = nullptr;
}

// May run again: signals and tab order are set only in the call that first binds a widget, while
// the Apply button is taken over each time. A widget the form lacks is left out together with its
// connections.
void CDeviceNVRCtrls::InitNVRPage(QPushButton* pApplyBtn, QWidget* pPrevWidget) {
  m_pApplyBtn = pApplyBtn;
  QObject* tab = TabObject();
  Bind(m_pNVRCfgBox, m_strNVRCfgBox);
  if (BindFirst(m_pNVRStorageTime, m_strNVRStorageTime)) {
    // valueChanged also fires when a fill sets a different number, so the tab's slot hears fills
    // as well as edits here. The check boxes use clicked, which setChecked does not emit.
    connect(m_pNVRStorageTime, SIGNAL(valueChanged(int)), tab, SLOT(CfgChangedSlot()));
    if (pPrevWidget != nullptr) QWidget::setTabOrder(pPrevWidget, m_pNVRStorageTime);
  }
  // Bound ahead of its delay field, because the tab order set below needs both widgets. The two
  // deletion check boxes precede their day fields for the same reason.
  if (BindFirst(m_pNVRPruneEnabled, m_strNVRPruneEnabled)) {
    connect(m_pNVRPruneEnabled, SIGNAL(clicked()), tab, SLOT(CfgChangedSlot()));
    connect(m_pNVRPruneEnabled, SIGNAL(clicked()), this, SLOT(PruneEnabledSlot()));
  }
  if (BindFirst(m_pNVRPruneDelay, m_strNVRPruneDelay)) {
    connect(m_pNVRPruneDelay, SIGNAL(valueChanged(int)), tab, SLOT(CfgChangedSlot()));
    if (m_pNVRPruneEnabled != nullptr) QWidget::setTabOrder(m_pNVRPruneEnabled, m_pNVRPruneDelay);
  }
  if (BindFirst(m_pNVRDelVideoCB, m_strNVRDelVideoCB)) {
    connect(m_pNVRDelVideoCB, SIGNAL(clicked()), this, SLOT(DeleteVideoCheckBox()));
    connect(m_pNVRDelVideoCB, SIGNAL(clicked()), tab, SLOT(CfgChangedSlot()));
  }
  if (BindFirst(m_pNVRDelVideo, m_strNVRDelVideo)) {
    connect(m_pNVRDelVideo, SIGNAL(valueChanged(int)), tab, SLOT(CfgChangedSlot()));
    if (m_pNVRDelVideoCB != nullptr) QWidget::setTabOrder(m_pNVRDelVideoCB, m_pNVRDelVideo);
  }
  if (BindFirst(m_pNVRDelLockedVideoCB, m_strNVRDelLockedVideoCB)) {
    connect(m_pNVRDelLockedVideoCB, SIGNAL(clicked()), this, SLOT(DeleteLockedVideoCheckBox()));
    connect(m_pNVRDelLockedVideoCB, SIGNAL(clicked()), tab, SLOT(CfgChangedSlot()));
  }
  if (BindFirst(m_pNVRDelLockedVideo, m_strNVRDelLockedVideo)) {
    connect(m_pNVRDelLockedVideo, SIGNAL(valueChanged(int)), tab, SLOT(CfgChangedSlot()));
    if (m_pNVRDelLockedVideoCB != nullptr) QWidget::setTabOrder(m_pNVRDelLockedVideoCB, m_pNVRDelLockedVideo);
  }
  InitSerialPortGB();
}

void CDeviceNVRCtrls::InitSerialPortGB() {
  // show() clears the box's hidden state even while its page is off screen. Shown relies on that
  // state to decide whether the encoder is read and saved at all.
  if (BindFirst(m_pDVRSerialGB, m_strDVRSerialGB)) m_pDVRSerialGB->show();
  QObject* tab = TabObject();
  // The list holds addresses of the member pointers, so that BindFirst writes into the members
  // themselves. The activated signal comes from the user's choice alone, so filling these combos
  // does not report a change.
  for (auto& [combo, name] : {std::pair<QComboBox**, const QString*>{&m_pDVRBPSCB, &m_strDVRBPSCB},
                              {&m_pDVRParityCB, &m_strDVRParityCB},
                              {&m_pDVRDataBitCB, &m_strDVRDataBitCB},
                              {&m_pDVRStopBitsCB, &m_strDVRStopBitsCB}}) {
    if (BindFirst(*combo, *name)) connect(*combo, SIGNAL(activated(int)), tab, SLOT(CfgChangedSlot()));
  }
}

// The result tells whether the configuration part applies, not whether loading worked: a failed
// load disables the box and still answers true. False means no tab, no configuration asked for, or
// no permission.
bool CDeviceNVRCtrls::InitNVRCtrls(COnlineDeviceObj* pDevice, bool bInitCfg) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr) return false;
  if (!bInitCfg) {
    tab->InitAttributesCtrls();
    return false;
  }
  if (!tab->SetPermGroupBox(m_pNVRCfgBox, pDevice,
                            DeviceToken("NetworkVideoRecorder#NVRConfiguration#SetConfiguration"),
                            DeviceToken("NetworkVideoRecorder#NVRConfiguration#GetConfiguration"))) {
    tab->InitAttributes(true, false);
    tab->ShowPermissionNotice(true);
    return false;
  }
  tab->ShowPermissionNotice(false);
  // The right to edit is read back from the box, so this has to follow SetPermGroupBox and come
  // before the lines that disable the box. A failed load then locks the configuration but leaves
  // the attributes editable.
  tab->InitAttributes(false, m_pNVRCfgBox != nullptr && m_pNVRCfgBox->isEnabled());
  if (!IsNVR(pDevice)) {
    EnableIf(m_pNVRCfgBox, false);
    return true;
  }
  COnlineNVRDeviceObj* nvr = AsNVR(pDevice);
  // A recorder marked as loaded is shown from memory, without asking it or its encoder again.
  if (!nvr->IsDeviceCfgLoaded()) {
    if (!nvr->LoadDeviceCfg()) {
      EnableIf(m_pNVRCfgBox, false);
      return true;
    }
    if (!GetEncoderDeviceProperties(nvr)) {
      // The next fill reads both again.
      nvr->SetDeviceCfgLoaded(false);
      EnableIf(m_pNVRCfgBox, false);
      return true;
    }
  }
  // Qt stacks override cursors, so no return may be added before the matching restore below, or
  // the wait cursor would stay.
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const COnlineNVRDeviceObj::StorageConfig c = nvr->GetStorageConfig();
  if (m_pNVRStorageTime != nullptr) m_pNVRStorageTime->setValue(static_cast<int>(c.storageTime));
  if (m_pNVRPruneEnabled != nullptr) m_pNVRPruneEnabled->setChecked(c.pruneEnabled);
  if (m_pNVRPruneDelay != nullptr) m_pNVRPruneDelay->setValue(static_cast<int>(c.pruneDelay));
  // Zero days stands for no deletion. With delVideo 30 the box is ticked and the field shows 30;
  // with 0 the box is cleared and the field shows a proposal made from the storage time, which a
  // save ignores while the box stays clear.
  for (const auto& [box, spin, days] :
       {std::tuple<QCheckBox*, QSpinBox*, unsigned int>{m_pNVRDelVideoCB, m_pNVRDelVideo, c.delVideo},
        {m_pNVRDelLockedVideoCB, m_pNVRDelLockedVideo, c.delLockedVideo}}) {
    if (box != nullptr) box->setChecked(days != 0);
    if (spin != nullptr) spin->setValue(days != 0 ? static_cast<int>(days) : ProposedDays(c.storageTime));
  }
  // setChecked emits no clicked signal, so the slots are called by hand to bring the dependent
  // fields in line with the boxes.
  PruneEnabledSlot();
  DeleteVideoCheckBox();
  DeleteLockedVideoCheckBox();
  QApplication::restoreOverrideCursor();
  return true;
}

// Leaves the deletion and serial widgets as they are. With bEnabled true and pruning unticked, the
// storage time and the check box open while the delay stays locked.
void CDeviceNVRCtrls::EnableNVRControls(bool bEnabled) {
  EnableIf(m_pNVRStorageTime, bEnabled);
  EnableIf(m_pNVRPruneEnabled, bEnabled);
  // The delay means nothing while pruning is off.
  EnableIf(m_pNVRPruneDelay, bEnabled && (m_pNVRPruneEnabled == nullptr || m_pNVRPruneEnabled->isChecked()));
}

bool CDeviceNVRCtrls::SaveNVRDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  // Nothing to save counts as success, so that the save chain can go on. A disabled box, after a
  // failed load or without the right to edit, is never written back to the recorder.
  if (tab == nullptr || pDevice == nullptr || m_pNVRCfgBox == nullptr || m_pNVRCfgBox->isHidden() ||
      !m_pNVRCfgBox->isEnabled() || !IsNVR(pDevice))
    return true;
  if (!bSaveAlways && !tab->ConfigurationChanged()) return true;
  COnlineNVRDeviceObj* nvr = AsNVR(pDevice);
  const COnlineNVRDeviceObj::StorageConfig before = nvr->GetStorageConfig();
  // Starts as a copy so that a missing storage time, pruning or delay widget leaves its setting
  // unchanged.
  COnlineNVRDeviceObj::StorageConfig after = before;
  // Written only once the recorder took the change, so that the log never claims an unsent one.
  QStringList audit;
  if (m_pNVRStorageTime != nullptr) {
    after.storageTime = static_cast<unsigned int>(m_pNVRStorageTime->value());
    if (after.storageTime != before.storageTime)
      audit << ChangeText(MSG_INFO_USER_MODIFIED_NVR_STORAGETIME_5, nvr,
                          {before.storageTime, after.storageTime});
  }
  if (m_pNVRPruneEnabled != nullptr) {
    after.pruneEnabled = m_pNVRPruneEnabled->isChecked();
    if (after.pruneEnabled != before.pruneEnabled)
      audit << ChangeText(after.pruneEnabled ? MSG_INFO_USER_MODIFIED_NVR_OSTRELSTOR_ENABLED_3
                                             : MSG_INFO_USER_MODIFIED_NVR_OSTRELSTOR_DISABLED_3,
                          nvr, {});
  }
  if (m_pNVRPruneDelay != nullptr) {
    after.pruneDelay = static_cast<unsigned int>(m_pNVRPruneDelay->value());
    if (after.pruneDelay != before.pruneDelay)
      audit << ChangeText(MSG_INFO_USER_MODIFIED_NVR_OSTRELSTOR_DELAY_5, nvr,
                          {before.pruneDelay, after.pruneDelay});
  }
  // Turns a box and its day field into one number, 0 when the box is clear or either widget is
  // unbound. With an old value of 30, a ticked 45 gives 45 and a log line naming both; a ticked 30
  // gives 30 and no line.
  const auto period = [&](QCheckBox* box, QSpinBox* spin, unsigned int old, RK_UINT32 id) {
    const bool on = box != nullptr && box->isChecked() && spin != nullptr;
    const unsigned int days = on ? static_cast<unsigned int>(spin->value()) : 0U;
    if (on && days != old) audit << ChangeText(id, nvr, {old, days});
    return days;
  };
  after.delVideo =
      period(m_pNVRDelVideoCB, m_pNVRDelVideo, before.delVideo, MSG_INFO_USER_MODIFIED_NVR_DEL_VIDEO_5);
  after.delLockedVideo = period(m_pNVRDelLockedVideoCB, m_pNVRDelLockedVideo, before.delLockedVideo,
                                MSG_INFO_USER_MODIFIED_NVR_DEL_LOCKED_VIDEO_5);
  // The agent is handed the object along with the values, so the object is updated before the
  // send.
  nvr->SetStorageConfig(after);
  bool sent = false;
  try {
    CAdminPluginAs<IGuiNVRCfgAgAdmin> agent;
    agent = CFactory::Instance()->GetPlugin(STR_NVRCFG_AGENT);
    if (agent.IsEmpty() != 0) {
      // The administrator must never take an unsent change for a saved one.
      tab->LogMissingPlugin(STR_NVRCFG_AGENT);
    } else {
      const COnlineNVRDeviceObj::StorageConfig c = nvr->GetStorageConfig();
      sent = agent->SendConfiguration(nvr, c.storageTime, c.pruneEnabled, c.pruneDelay, c.delVideo,
                                      c.delLockedVideo);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    sent = false;
  }
  // A missing agent, a refusal and an exception all end here. Restoring the old values keeps the
  // object at what the recorder last accepted, so a repeated save finds the same differences and
  // builds the same log lines.
  if (!sent) {
    nvr->SetStorageConfig(before);
    return false;
  }
  for (const QString& line : audit) CMsgLogger::Instance()->LogText(line, 0);
  // The storage part is already accepted and logged at this point. An encoder failure makes the
  // whole save answer false but does not take the storage change back.
  return SaveEncoderDeviceProperties(nvr);
}

// The IP address is what links a recorder to its encoder. The first online match in list order is
// taken, and null is returned when there is none, which both callers report as a failed
// connection.
COnlineEncoderDeviceObj* CDeviceNVRCtrls::GetEncoderDeviceObj(const QString& strIPAddress) {
  CDataStore* store = CDataStore::Instance();
  // One short walk under the list mutex: the tests below read the objects only.
  ZtOnlineListLocker lock(store->GetDeviceListMutex());
  CDataStore::OnlineIterator it(store->m_onlineDeviceList);
  for (COnlineDeviceObj* device = it.toFirst(); device != nullptr; device = ++it) {
    // Both tests come before the cast below, which is valid for encoder objects only.
    if (device->GetClassName() != QLatin1String(kEncoderClass) || !IsDeviceTypeOf(device, kEncoderClass))
      continue;
    if (device->GetDeviceState() == ONLINE && AsEncoder(device)->GetDeviceIPAddress() == strIPAddress)
      return AsEncoder(device);
  }
  return nullptr;
}

bool CDeviceNVRCtrls::GetEncoderDeviceProperties(COnlineDeviceObj* pDevice) {
  // Without a shown serial box there is nothing to read, and true lets the recorder's own load
  // stand.
  if (!Shown(m_pDVRSerialGB)) return true;
  COnlineEncoderDeviceObj* encoder = GetEncoderDeviceObj(pDevice->GetIPAddress());
  if (encoder == nullptr || !encoder->LoadDeviceCfg()) {
    DisplayMessageLog(pDevice);
    return false;
  }
  const COnlineEncoderDeviceObj::EncoderSettings s = encoder->GetEncoderSettings();
  // Speed, data bits and stop bits are chosen by their text, so 9600 looks for the entry "9600".
  // Parity is stored as the entry's position, so reordering that combo would change the meaning of
  // stored values.
  SetComboCurrentText(m_pDVRBPSCB, QString::number(s.bps));
  SetComboCurrentText(m_pDVRDataBitCB, QString::number(s.dataBits));
  if (m_pDVRParityCB != nullptr) m_pDVRParityCB->setCurrentIndex(s.parity);
  SetComboCurrentText(m_pDVRStopBitsCB, QString::number(s.stopBits));
  return true;
}

// Expects an attached tab and a device, which SaveNVRDeviceProperties has tested before it calls.
// The encoder is looked up anew, so one that went offline since the fill is reported and nothing
// is sent.
bool CDeviceNVRCtrls::SaveEncoderDeviceProperties(COnlineDeviceObj* pDevice) {
  if (!Shown(m_pDVRSerialGB)) return true;
  COnlineEncoderDeviceObj* encoder = GetEncoderDeviceObj(pDevice->GetIPAddress());
  if (encoder == nullptr) {
    DisplayMessageLog(pDevice);
    return false;
  }
  // Keeps the full settings for the restore below, and supplies the parity when its combo is
  // unbound.
  const COnlineEncoderDeviceObj::EncoderSettings before = encoder->GetEncoderSettings();
  encoder->SetDeviceSerialBps(ComboNumber(m_pDVRBPSCB));
  encoder->SetDeviceSerialDataBits(ComboNumber(m_pDVRDataBitCB));
  encoder->SetDeviceSerialParity(m_pDVRParityCB != nullptr ? m_pDVRParityCB->currentIndex() : before.parity);
  encoder->SetDeviceSerialStopBits(ComboNumber(m_pDVRStopBitsCB));
  bool sent = false;
  try {
    CAdminPluginAs<IGuiEncoderCfgAgAdmin> agent;
    agent = CFactory::Instance()->GetPlugin(STR_ENCODERCFG_AGENT);
    if (agent.IsEmpty() != 0) {
      m_pAdminDeviceTab->LogMissingPlugin(STR_ENCODERCFG_AGENT);
    } else {
      sent =
          agent->SendConfiguration(encoder, encoder->GetDeviceSerialBps(), encoder->GetDeviceSerialDataBits(),
                                   encoder->GetDeviceSerialParity(), encoder->GetDeviceSerialStopBits());
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    sent = false;
  }
  // The encoder object goes back to its earlier settings, while the combos keep the user's choice.
  if (!sent) encoder->SetEncoderSettings(before);
  return sent;
}

void CDeviceNVRCtrls::DisplayMessageLog(COnlineDeviceObj* pDevice) {
  if (pDevice == nullptr) return;
  // A device without a name is reported by its UDN, so the message still identifies it.
  const QString name =
      pDevice->GetDeviceName().isEmpty() ? pDevice->GetDeviceUDN() : pDevice->GetDeviceName();
  CMsgLogger::Instance()->DisplayMessage(MessageText(MSG_ERR_UNABLE_TO_CONNECT_1, {name.toLatin1()}),
                                         QLatin1String(kCaption));
}

// Runs on the user's click and at the end of a fill. With either widget unbound it changes
// nothing.
void CDeviceNVRCtrls::PruneEnabledSlot() {
  if (m_pNVRPruneDelay != nullptr && m_pNVRPruneEnabled != nullptr)
    m_pNVRPruneDelay->setEnabled(m_pNVRPruneEnabled->isChecked());
}

// Only the field's enabled state follows the box; its number stays, so ticking the box again
// offers the same days.
void CDeviceNVRCtrls::DeleteVideoCheckBox() {
  if (m_pNVRDelVideo != nullptr && m_pNVRDelVideoCB != nullptr)
    m_pNVRDelVideo->setEnabled(m_pNVRDelVideoCB->isChecked());
}

void CDeviceNVRCtrls::DeleteLockedVideoCheckBox() {
  if (m_pNVRDelLockedVideo != nullptr && m_pNVRDelLockedVideoCB != nullptr)
    m_pNVRDelLockedVideo->setEnabled(m_pNVRDelLockedVideoCB->isChecked());
}

// Acts on the device the tab shows at the time of the click, and does nothing when there is none.
void CDeviceNVRCtrls::IdentifyBtnSlot() {
  if (m_pAdminDeviceTab == nullptr || m_pAdminDeviceTab->CurrentDevice() == nullptr) return;
  try {
    CAdminPluginAs<IGuiNVRCfgAgAdmin> agent;
    agent = CFactory::Instance()->GetPlugin(STR_NVRCFG_AGENT);
    if (agent.IsEmpty() == 0) agent->Identify(m_pAdminDeviceTab->CurrentDevice());
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
