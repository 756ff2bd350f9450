// SrvMotionChanges.cpp: the motion editor's changes: their flags, the grid's undo and redo, apply,
// cancel, the alarm attributes and their copy to every camera of this console's recorder.
#include "SrvMotionDevice.h"

#include "SrvMotionService.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/MDRegionList.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTimeEdit>

namespace {

// Holds the unsaved state of the motion editor and moves it to the camera. Edits set one of two
// dirty flags, one for regions and grid and one for the alarm attributes, and each passes the news
// to the service plug-in. Regions and grid have a working copy and an original: apply sends the
// working copy and makes it the original, cancel sends the original back. A region send is
// answered later, so the enable state waits in m_enableAfterRegions until customEvent sees that
// answer. The alarm attributes live in their widgets and are read from there when copied to the
// cameras.
constexpr const char* kCameraKind = "COnlineCameraDeviceObj";
constexpr const char* kPermAttribute = "SYS_PERM_DeviceUdn";

// A time of 00:01:30 gives 0 + 60 + 30 = 90, the form in which the pre and post alarm are written.
int Seconds(const QTime& time) { return time.hour() * 3600 + time.minute() * 60 + time.second(); }

// Evaluates the catalogue message with up to three arguments and logs the words. An unknown
// message yields no text object and logs nothing. A refused attribute is logged at level 1, the
// rest at 0.
void LogMessage(RK_UINT32 number, const QByteArray& a, const QByteArray& b = QByteArray(),
                const QByteArray& c = QByteArray()) {
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, number, a.constData(), b.constData(), c.constData());
  if (text == nullptr) return;
  std::string words;
  CRkTextEvaluator evaluator;
  text->Eval(&evaluator, words, nullptr);
  text->Release(-1);
  CMsgLogger::Instance()->LogText(QString::fromUtf8(words.c_str()),
                                  number == MSG_ERROR_DEVICE_ATTRIBUTE_1 ? 1 : 0);
}

// The cast is unchecked, so pass only the plug-in fetched under the name DMAbstract.
IDMAbstract* AsDeviceManager(IZtPlugin* plugin) { return static_cast<IDMAbstract*>(plugin); }

}  // namespace

// Code that fills controls raises m_bSetValuesFlag first, so the signals those controls emit are
// not taken for edits by the operator.
void CSrvMotionDevice::SomethingChanged() {
  if (m_bSetValuesFlag) return;
  m_bDirtyFlag = true;
  if (m_pSrvMotionDevicePlugin != nullptr) m_pSrvMotionDevicePlugin->SomethingChanged();
}

bool CSrvMotionDevice::SomethingHasChanged() const { return m_bSetValuesFlag ? false : m_bDirtyFlag; }

// Kept apart from m_bDirtyFlag: ApplyChanges looks only at that other flag and neither writes the
// alarm attributes nor clears this one.
void CSrvMotionDevice::AttributeChanged() {
  m_bAttrDirtyFlag = true;
  if (m_pSrvMotionDevicePlugin != nullptr) m_pSrvMotionDevicePlugin->AttributeChanged();
}

void CSrvMotionDevice::AlarmSeveritySlot() {
  // m_bInitFlag is false while SetMotionAlarmAttributes fills the controls, so loading a camera's
  // values does not mark them as changed.
  if (m_bInitFlag) AttributeChanged();
}

void CSrvMotionDevice::AlarmCommentsSlot() {
  if (m_bInitFlag) AttributeChanged();
}

void CSrvMotionDevice::ShowMotionSlot() {
  if (m_pShowMotionCheckbox != nullptr) AlarmSeveritySlot();
}

void CSrvMotionDevice::DirtySlot(int /*index*/) {
  if (!m_bSetValuesFlag) SomethingChanged();
}

// Compares one region with its original and reports a difference. It never takes the flag back: a
// region edited and then returned to its old values stays dirty. While a camera is being bound
// nothing counts as an edit.
void CSrvMotionDevice::CheckRegionChange(int index) {
  if (index < 0 || index >= CMotionRegionInfoList::kRegions || m_bInitingDevice) return;
  if (!m_motionRegionInfo.m_motionRegionInfo[index].IsSameAs(
          m_origMotionRegionInfo.m_motionRegionInfo[index]))
    SomethingChanged();
}

// Call it before the grid is altered, as it stores the grid as it stands. The newest state is at
// the front, so at the limit the oldest falls off the back. A fresh edit passes true, because the
// redo states no longer follow from the new grid.
void CSrvMotionDevice::SaveUndo(bool clearRedo) {
  if (clearRedo) ClearRedo();
  if (m_undo.size() >= kMaxUndoRedo) m_undo.pop_back();
  m_undo.push_front(Grid());
  if (m_pUndoPushButton != nullptr && !m_pUndoPushButton->isEnabled() && m_bHasAccess)
    m_pUndoPushButton->setEnabled(true);
}

void CSrvMotionDevice::SaveRedo() {
  if (m_redo.size() >= kMaxUndoRedo) m_redo.pop_back();
  m_redo.push_front(Grid());
  if (m_pRedoPushButton != nullptr && !m_pRedoPushButton->isEnabled()) m_pRedoPushButton->setEnabled(true);
}

// Swaps states between the two histories: the current grid goes to the redo history first, since
// the next line overwrites it. With grids A, B and then C on screen, one undo shows B, leaves A to
// undo and C to redo.
void CSrvMotionDevice::UndoClicked() {
  if (m_undo.empty()) return;
  SaveRedo();
  Grid() = m_undo.front();
  m_undo.pop_front();
  if (m_undo.empty() && m_pUndoPushButton != nullptr && m_pUndoPushButton->isEnabled())
    m_pUndoPushButton->setEnabled(false);
  // The overlay, block count and threshold controls are all derived from the grid, so each has to
  // follow the replaced one.
  SetupMotionDeviceOverlay(true);
  UpdateBlockCount();
  AdjustThresholdWidgets();
}

void CSrvMotionDevice::RedoClicked() {
  if (m_redo.empty()) return;
  // False keeps the redo history. Clearing it here would leave m_redo empty just before its front
  // is read.
  SaveUndo(false);
  Grid() = m_redo.front();
  m_redo.pop_front();
  if (m_redo.empty() && m_pRedoPushButton != nullptr && m_pRedoPushButton->isEnabled())
    m_pRedoPushButton->setEnabled(false);
  SetupMotionDeviceOverlay(true);
  UpdateBlockCount();
  AdjustThresholdWidgets();
}

void CSrvMotionDevice::ClearUndoRedo() {
  m_undo.clear();
  if (m_pUndoPushButton != nullptr && m_pUndoPushButton->isEnabled()) m_pUndoPushButton->setEnabled(false);
  ClearRedo();
}

void CSrvMotionDevice::ClearRedo() {
  m_redo.clear();
  if (m_pRedoPushButton != nullptr && m_pRedoPushButton->isEnabled()) m_pRedoPushButton->setEnabled(false);
}

bool CSrvMotionDevice::SendRegionList() { return SendRegionList(m_motionRegionInfo, Grid()); }

// Turns regions and grid into a list and hands it to the asynchronous side. True means only that
// the request went out; the camera's answer arrives later in customEvent. A failed allocation or
// conversion tells the operator and returns false.
bool CSrvMotionDevice::SendRegionList(CMotionRegionInfoList& regionInfo, CMotionGrid& grid) {
  MDRegionList* list = nullptr;
  bool sent = false;
  if (m_motionAsync.AllocMDRegionList(&list) == 1 && list != nullptr &&
      regionInfo.GetRegionList(list, grid)) {
    // No regions at all is a valid state, and it takes the clear request instead of an empty set.
    if (!list->regions.empty()) {
      m_motionAsync.SetMDRegions(list);
    } else {
      m_motionAsync.ClearMDRegions();
    }
    sent = true;
  }
  // Outside the condition, so a list that was allocated but could not be filled is freed too.
  if (list != nullptr) m_motionAsync.FreeMDRegionList(list);
  if (!sent) {
    ZtMessageBox::information(nullptr, QStringLiteral("Motion Config"),
                              QStringLiteral("Unable to save motion configuration, please try again"),
                              QString(), QStringLiteral("Cancel"), QString(), 0, -1);
  }
  return sent;
}

// Returns true only if there was a change and it was sent. An offline camera or an unchanged
// editor gives false, and the preview stops in every case.
bool CSrvMotionDevice::ApplyChanges() {
  bool result = false;
  if (m_pOnlineDeviceObj != nullptr && m_pOnlineDeviceObj->GetState() == ONLINE) {
    result = SomethingHasChanged();
    if (result) {
      // A send that never left keeps the change, so the operator can apply it again.
      if (SendRegionList()) {
        // Not sent at once: customEvent sends it when the regions have been answered, so the two
        // requests keep their order.
        m_enableAfterRegions = m_bEnableMotion;
        m_bDirtyFlag = false;
        m_bOrigEnableMotion = m_bEnableMotion;
        // What was sent becomes the new baseline, so a later cancel goes back to this state and
        // not to the one loaded at binding.
        m_origMotionRegionInfo = m_motionRegionInfo;
        m_origMotionGrid = Grid();
        if (m_pOnlineDeviceObj != nullptr) {
          const QString user = CDataStore::Instance()->GetPreferences()->GetUserID();
          LogMessage(MSG_INFO_MOTION_REGIONS_APPLIED_3, user.toUtf8(), m_pOnlineDeviceObj->GetName().toUtf8(),
                     m_pOnlineDeviceObj->GetUdn().toUtf8());
        }
      } else {
        result = false;
      }
    }
  }
  StopMotionPreview();
  return result;
}

// Sends the original regions back to the camera as well as restoring them on screen. Without a
// pending change nothing is sent, but the preview still stops.
void CSrvMotionDevice::CancelChanges() {
  if (SomethingHasChanged()) {
    if (SendRegionList(m_origMotionRegionInfo, m_origMotionGrid)) {
      m_enableAfterRegions = m_bOrigEnableMotion;
    } else {
      // When the region request could not be sent, no answer will come to release a waiting enable
      // state, so it goes directly.
      m_motionAsync.SetEnabled(m_bOrigEnableMotion);
    }
    m_bDirtyFlag = false;
    if (Tile() != nullptr) {
      m_motionRegionInfo = m_origMotionRegionInfo;
      Grid() = m_origMotionGrid;
      SetupMotionDeviceOverlay(m_motionDeviceOverlay.m_bDoOverlay != 0);
    }
  }
  // Completion reads this flag and then does not start the preview by itself.
  m_bMotionCanceled = true;
  StopMotionPreview();
}

// Loads the alarm controls from the camera. Null or a device of another class gives the defaults:
// empty comment, severity 0, zero times and no motion shown.
void CSrvMotionDevice::SetMotionAlarmAttributes(COnlineDeviceObj* device) {
  m_bInitFlag = false;
  QString comment;
  int severity = 0;
  int pre = 0;
  int post = 0;
  bool show = false;
  if (device != nullptr && device->GetClassName() == QLatin1String(kCameraKind)) {
    const auto motion = static_cast<COnlineCameraDeviceObj*>(device)->GetMotionAttributes();
    comment = motion.comment;
    severity = motion.severity;
    pre = motion.preAlarmSeconds;
    post = motion.postAlarmSeconds;
    show = motion.showMotion;
  }
  if (m_pAlarmCommentsTxEdit != nullptr) m_pAlarmCommentsTxEdit->setPlainText(comment);
  if (m_pAlarmSeverityComboBox != nullptr) m_pAlarmSeverityComboBox->setCurrentIndex(severity);
  // Seconds are added to midnight, so 90 shows as 00:01:30; Seconds turns it back into 90.
  if (m_pPreAlarmEdit != nullptr) m_pPreAlarmEdit->setTime(QTime(0, 0).addSecs(pre));
  if (m_pPostAlarmEdit != nullptr) m_pPostAlarmEdit->setTime(QTime(0, 0).addSecs(post));
  if (m_pShowMotionCheckbox != nullptr) m_pShowMotionCheckbox->setChecked(show);
  m_bInitFlag = true;
}

// This getter and the ones after it read the control itself, and a control missing from the form
// counts as 0, empty text, midnight or unchecked.
int CSrvMotionDevice::GetMotionDetectionSeverity() const {
  return m_pAlarmSeverityComboBox != nullptr ? m_pAlarmSeverityComboBox->currentIndex() : 0;
}
QString CSrvMotionDevice::GetMotionDetectionComment() const {
  return m_pAlarmCommentsTxEdit != nullptr ? m_pAlarmCommentsTxEdit->toPlainText() : QString();
}
QTime CSrvMotionDevice::GetMotionPreAlarm() const {
  return m_pPreAlarmEdit != nullptr ? m_pPreAlarmEdit->time() : QTime(0, 0);
}
QTime CSrvMotionDevice::GetMotionPostAlarm() const {
  return m_pPostAlarmEdit != nullptr ? m_pPostAlarmEdit->time() : QTime(0, 0);
}
bool CSrvMotionDevice::GetShowMotionFlag() const {
  return m_pShowMotionCheckbox != nullptr && m_pShowMotionCheckbox->isChecked();
}

void CSrvMotionDevice::SetMotionServiceCB(bool enabled, COnlineDeviceObj* device) {
  m_bMotionServiceCB = enabled;
  m_pMotionServiceCBDevice = device;
}
void CSrvMotionDevice::SaveMotionServiceCB(COnlineDeviceObj* /*device*/) {}
bool CSrvMotionDevice::IsMotionServiceCBModified(COnlineDeviceObj* /*device*/) const { return false; }

void CSrvMotionDevice::ApplyToAllCamerasBtnSlot() {
  // Every camera written takes the right the tab's own camera took; without it for this camera the
  // button is not offered at all.
  if (!m_bHasAccess) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
  if (plugin.IsEmpty() == 0) {
    IDMAbstract* dm = AsDeviceManager(&*plugin);
    CDataStore* store = CDataStore::Instance();
    const QString host = QString::fromStdString(CUtility::GetHostIpAddress());
    QString recorder;
    // Looks for the recorder with this console's own address; the first match wins. With none
    // found the name stays empty.
    for (const QString& udn : store->GetDeviceUDNsOfType(store->GetDeviceTypeByKey(QStringLiteral("NVR")))) {
      COnlineDeviceObj* nvr = store->FindOnlineDevice(udn);
      if (nvr != nullptr && nvr->GetIPAddress() == host) {
        recorder = udn;
        break;
      }
    }
    // Read once before the loop, so each camera gets the same values.
    const int severity = GetMotionDetectionSeverity();
    const QString comment = GetMotionDetectionComment();
    const int pre = Seconds(GetMotionPreAlarm());
    const int post = Seconds(GetMotionPostAlarm());
    try {
      for (const QString& udn :
           store->GetDeviceUDNsOfType(store->GetDeviceTypeByKey(QStringLiteral("CAMERA")))) {
        COnlineDeviceObj* camera = store->FindOnlineDevice(udn);
        if (camera == nullptr) continue;
        // The test for an empty recorder matters: without it, cameras that name no recorder would
        // match when none was found.
        const bool ofRecorder = camera->GetClassName() == QLatin1String(kCameraKind) && !recorder.isEmpty() &&
                                camera->GetNVRUdn() == recorder;
        if (camera->GetIPAddress() != host && !ofRecorder) continue;
        const QByteArray name = camera->GetName().toUtf8();
        // The right is checked per camera, so one refusal is logged and skipped while the others
        // are still written.
        if (!store->CheckAccess(QLatin1String(kSetEnabledRight), QLatin1String(kPermAttribute), udn)) {
          LogMessage(MSG_ERROR_DEVICE_ATTRIBUTE_1, name);
          continue;
        }
        auto* cam = camera->GetClassName() == QLatin1String(kCameraKind)
                        ? static_cast<COnlineCameraDeviceObj*>(camera)
                        : nullptr;
        COnlineCameraDeviceObj::MotionAttributes motion;
        // Starts from the camera's present attributes and replaces only what was written. If
        // PreAlarm is refused, the object keeps its old pre-alarm beside the new severity, and its
        // show-motion flag is left alone.
        if (cam != nullptr) motion = cam->GetMotionAttributes();
        const auto write = [&](const char* attribute, const QString& value) {
          if (dm->SetDeviceAttributeValue(udn, QLatin1String(attribute), value)) return true;
          LogMessage(MSG_ERROR_DEVICE_ATTRIBUTE_1, name);
          return false;
        };
        if (write("Alarm_Severity", QString::number(severity))) motion.severity = severity;
        if (write("Alarm_Comment", comment)) motion.comment = comment;
        if (write("PreAlarm", QString::number(pre))) motion.preAlarmSeconds = pre;
        if (write("PostAlarm", QString::number(post))) motion.postAlarmSeconds = post;
        if (cam != nullptr) cam->SetMotionAttributes(motion);
      }
    } catch (const CRkException& e) {
      // An exception ends the loop: cameras already done keep their new values, and those after it
      // are not reached.
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  QApplication::restoreOverrideCursor();
}
