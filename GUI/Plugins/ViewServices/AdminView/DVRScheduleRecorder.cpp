// DVRScheduleRecorder.cpp: the schedule page and the recorders: loading their entries into the
// records, saving the records back (deletions, merges, then new and changed schedules), the alarm
// schedules' one entry per alarm source, and the updates that follow association and motion
// changes at once. Every recorder call goes through the recording-schedule agent, synchronously on
// the GUI thread.
#include "DVRScheduleTab.h"

#include "AdminCommon.h"
#include "AdminPlugin.h"
#include "AdminNeighbours.h"
#include "AdminVirtualZtHelpers.h"
#include "RecorderTabCommon.h"

#include "System/AlarmStates.h"
#include "System/DataStore.h"
#include "System/EventEntry.h"
#include "System/EventProperty.h"
#include "System/GuiAgentHelpers.h"
#include "System/GuiRecordingScheduleAg.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ScheduleDateTime.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleItem.h"
#include "System/ScheduleVideoOutput.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtFormatDateTime.h"
#include "System/ZtIsoText.h"
#include "System/ZtMessageBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFrame>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <utility>

namespace {
constexpr const char* kScheduleAgent = "GuiRecordingScheduleAg";
constexpr const char* kReceiver = "AdminPlugin";
constexpr const char* kQueryFailed = "GuiRecordingScheduleAg::QueryEntireSchedule Failed";
constexpr const char* kDefaultMotionId = "urn:varno-com:serviceId:MotionDetection-2";
// Class ids for ZentorrLoader. Create casts without a check, so an id has to be paired with its
// own class: 90 with ScheduleEntry, 80 with ScheduleVideoOutput, 100 with EventEntry.
constexpr int kScheduleEntryId = 90;
constexpr int kVideoOutputId = 80;
constexpr int kEventEntryId = 100;
// The recorder gives an entry sent with every bit of its number set a number of its own.
constexpr unsigned int kNewEntryNumber = 4294967295U;
constexpr int kOnline = 2;
const QTime kDayStart(0, 0);

// The agent for one operation, released when it ends; none when the plug-in is not the agent.
class Agent {
 public:
  Agent() { m_agent = AdminGetPlugin(kScheduleAgent); }
  IGuiRecordingScheduleAg* operator->() const { return m_agent.operator->(); }
  explicit operator bool() const { return m_agent.IsEmpty() == 0; }

 private:
  CAdminPluginAs<IGuiRecordingScheduleAg> m_agent;
};

// The pointer starts null, so a load that yields nothing gives back null; callers put the result
// in a CZtAutoRef and test IsEmpty() before use.
template <class T>
T* Create(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(objectId, &object, 1);
  return static_cast<T*>(object);
}

QByteArray Latin1(const QString& text) { return text.toLatin1(); }

QString ClassOf(const COnlineDeviceObj* device) {
  return CDataStore::Instance()->GetDeviceObjClassName(device);
}

// The device's service id for `type`, whatever the versions of the two types.
QString ServiceIdOf(const COnlineDeviceObj* device, const QString& type) {
  if (device == nullptr || type.isEmpty()) return QString();
  const ZtStringMap services = device->GetServices();
  for (auto it = services.cbegin(); it != services.cend(); ++it) {
    if (ZtGuiAgentBase::SameServiceType(it.key(), type)) return it.value();
  }
  return QString();
}

// Clamped before the cast: a time of -1 would otherwise turn into 4294967295 seconds.
unsigned int Seconds(int seconds) { return static_cast<unsigned int>(std::max(0, seconds)); }

void LogException(const CRkException& e) { CMsgLogger::Instance()->LogException(e, 1); }

// A schedule sent as one entry: it and its backup now hold that entry alone.
void KeepSentEntry(CDVRScheduleType* pSchedule, CDVRScheduleType* pBackupSchedule, unsigned int number,
                   const QString& nvr) {
  pSchedule->ClearEntries();
  // No alarm UID and index -1 mark the entry of a continuous or motion schedule, just as
  // AddScheduleFromNVR stores them on load.
  pSchedule->m_strEntryNum.append(new CDVRScheduleEntry(QString::number(number), nvr, QString(), -1));
  // The backup is what SaveSchedule compares with, so it has to follow a successful send or the
  // next save would send the schedule again.
  if (pBackupSchedule != nullptr) pBackupSchedule->copyAll(pSchedule);
}
}  // namespace

// ---- Loading ----

CDVRScheduleTab::AskingScope::AskingScope(CDVRScheduleTab* tab) : m_pTab(tab) { ++m_pTab->m_nAsking; }
CDVRScheduleTab::AskingScope::~AskingScope() { --m_pTab->m_nAsking; }

// Loading replaces the records, so unsaved changes are offered for saving first. A failed save
// stops the load; a refusal lets it go on, and no restore from the backup is asked for (false)
// because the load discards the records anyway. The indexes of -1 go back to the first recorder.
void CDVRScheduleTab::LoadScheduleButtonSlot() {
  if (m_nProcessingEvents > 0) return;
  if (CheckToSaveScheduleProperties(false, -1)) LoadSchedules(-1, -1);
}

// Reloads without asking, so unsaved changes are lost, and returns to the recorder and camera now
// shown. Nothing happens while a progress dialog or an update is running the event loop.
void CDVRScheduleTab::ReloadButtonSlot() {
  if (m_nProcessingEvents > 0) return;
  LoadSchedules(m_pDVRComboBox != nullptr ? m_pDVRComboBox->currentIndex() : -1,
                m_pCameraCombo != nullptr ? m_pCameraCombo->currentIndex() : -1);
}

// Clears the schedules of all listed cameras, has the agent query the recorders one after the
// other, and then picks the recorder and camera to show. The buttons and the dirty flag are set
// after that, once the answers are in the records.
void CDVRScheduleTab::LoadSchedules(int nDVRIndex, int nCameraIndex) {
  for (CDVRScheduleComboItem* recorder : std::as_const(m_DVRUIDList)) {
    for (CDVRCameraSchedule* camera : std::as_const(recorder->m_CameraUIDList)) camera->ClearSchedules();
  }
  // This list holds pointers to schedules just cleared, so it has to be emptied with them.
  m_PreviouslyFoundScheduleList.clear();
  // Corners (0, 0) and (-1, -1) give a rectangle of width and height 0, that is, an empty one.
  m_pCurrentRect = QRect(QPoint(0, 0), QPoint(-1, -1));
  UpdateStrips();
  // The items come back into the records while a query runs, and the agent's boxes run posted
  // notices that may change the recorder list: the recorders to ask are taken first.
  QList<QPair<QString, QString>> recorders;
  for (const CDVRScheduleComboItem* recorder : std::as_const(m_DVRUIDList))
    recorders.append({recorder->m_strDVRName, recorder->m_strDVRUID});
  Agent agent;
  if (agent) {
    const AskingScope asking(this);
    try {
      for (const auto& recorder : std::as_const(recorders))
        agent->QueryEntireSchedule(recorder.first, recorder.second, QLatin1String(kReceiver));
    } catch (const CRkException& e) {
      LogException(e);
      qDebug() << kQueryFailed;
    }
  }
  EnableNVRGroupBox();
  if (nDVRIndex == -1 || nCameraIndex == -1) {
    if (m_pDVRComboBox != nullptr) m_pDVRComboBox->setCurrentIndex(0);
    // The records were just replaced by the recorders' own: there is nothing left to save.
    DVRChangedHandler(false);
  } else {
    if (m_pDVRComboBox != nullptr) m_pDVRComboBox->setCurrentIndex(nDVRIndex);
    if (m_pCameraCombo != nullptr) m_pCameraCombo->setCurrentIndex(nCameraIndex);
  }
  const CDVRCameraSchedule* camera = GetCurrentCamera();
  const QString uid = camera != nullptr ? camera->m_strCameraUID : QString();
  EnableAlarmRecordingType(uid);
  EnableMotionRecordingType(uid);
  if (m_pApplyBtn != nullptr) {
    // SaveScheduleProperties needs both the flag and the enabled button, so they are cleared as a
    // pair once the load has replaced the records.
    m_bDirtyFlag = false;
    m_pApplyBtn->setEnabled(false);
  }
  DrawSchedules();
}

// Owns the item and frees it on return. Items with exactly one date-time entry and one weekday
// become a record; others are dropped. The entries decide the recording type: a camera entry means
// continuous (0), an event whose camera is also its alarm source means motion (1), an event with a
// different source means alarm (2). With bMotionOnly just the motion records are added, so a query
// for a camera whose motion service came back does not add its other schedules twice.
void CDVRScheduleTab::AddScheduleFromNVR(CScheduleItem* pNewScheduleItem, bool bMotionOnly) {
  const std::unique_ptr<CScheduleItem> item(pNewScheduleItem);
  if (item != nullptr && item->GetNumDateTimeEntries() == 1) {
    const CScheduleEntry* dt = item->GetDateTimeEntry(0);
    QTime start;
    QTime end;
    if (dt->GetStartTime().isEmpty() && dt->GetStopTime().isEmpty()) {
      CUtility::SetTimeAllDay(start, end);
    } else {
      start = QTime::fromString(dt->GetStartTime(), Qt::ISODate);
      end = QTime::fromString(dt->GetStopTime(), Qt::ISODate);
      // The recorder keeps an end's minute whole (it is sent with seconds 59) and the agent hands
      // back the minute alone: an end in the day's last minute records to the day's end, which this
      // page holds as 23:59:59, so that a range drawn to the end of the day comes back to it.
      QTime dayStart;
      QTime dayEnd;
      CUtility::SetTimeAllDay(dayStart, dayEnd);
      // A stop of 23:59 becomes 23:59:59, while 17:30 stays as received. A text that is not an ISO
      // time gives an invalid QTime, which is left alone.
      if (end.isValid() && end.hour() == dayEnd.hour() && end.minute() == dayEnd.minute()) end = dayEnd;
    }
    if (dt->GetNumDaysOfWeek() == 1) {
      auto record = std::make_unique<CDVRScheduleType>();
      record->m_strDay = ConvertWeekDay(dt->GetDayOfWeek(0)) + QLatin1String(m_strScheduleFrame);
      record->m_StartTime = start;
      record->m_EndTime = end;
      record->m_strEntryGroup = item->GetName();
      QString number;
      QString nvr;
      if (dt->GetNumNVREntries() > 0) {
        const CNVREntry* stored = dt->GetNVREntry(0);
        number = QString::number(stored->GetEntryNum());
        nvr = stored->GetUID();
      }
      const CEventEntry* event = item->GetNumEventEntries() > 0 ? item->GetEventEntry(0) : nullptr;
      if (item->GetNumCameraEntries() > 0) {
        record->m_nRecordingType = 0;
        record->m_strEntryNum.append(new CDVRScheduleEntry(number, nvr, QString(), -1));
        if (!bMotionOnly) AddScheduleToCamera(item->GetCameraEntry(0)->GetUID(), record.release());
      } else if (event != nullptr && event->GetNumCameraEntries() > 0 && event->GetNumAlarmEntries() > 0) {
        const QString camera = event->GetCameraEntry(0)->GetUID();
        const CAlarmEntry* alarm = event->GetAlarmEntry(0);
        if (camera == alarm->GetUID()) {
          record->m_nRecordingType = 1;
          record->m_strEntryNum.append(new CDVRScheduleEntry(number, nvr, QString(), -1));
          // release() hands the record over. If the camera has no motion service the call is not
          // made and the unique_ptr frees the record.
          if (DoesCameraHaveMotionService(camera)) AddScheduleToCamera(camera, record.release());
        } else {
          record->m_nRecordingType = 2;
          record->m_strEntryNum.append(
              new CDVRScheduleEntry(number, nvr, alarm->GetUID(), alarm->GetIndex()));
          if (!bMotionOnly) AddScheduleToCamera(camera, record.release());
        }
      }
    }
  }
  if (bMotionOnly && m_pScheduleDlg != nullptr) m_pScheduleDlg->update();
}

// Takes ownership of the schedule and gives it to the first camera with this UID; if no listed
// camera has it, the schedule is freed on return.
void CDVRScheduleTab::AddScheduleToCamera(const QString& strCameraUID, CDVRScheduleType* pSchedule) {
  std::unique_ptr<CDVRScheduleType> schedule(pSchedule);
  if (schedule == nullptr) return;
  for (CDVRScheduleComboItem* recorder : std::as_const(m_DVRUIDList)) {
    for (CDVRCameraSchedule* camera : std::as_const(recorder->m_CameraUIDList)) {
      if (camera->m_strCameraUID != strCameraUID) continue;
      // An alarm schedule arrives once per alarm source: equal ones become one schedule.
      if (schedule->m_nRecordingType == 2 && CheckForDuplicateSchedule(camera, schedule.get())) {
        (void)schedule.release();
        return;
      }
      schedule->m_bCurrentSchedule = false;
      camera->AppendSchedule(schedule.release());
      return;
    }
  }
}

// Returns the first listed recorder the camera belongs to. The result is empty for a camera that
// is not known or has no listed recorder, and QueryCameraSchedule and SaveNewSchedule then stop
// without asking the agent for anything.
QString CDVRScheduleTab::GetCameraNVRAssoc(const QString& strCameraUID) const {
  COnlineDeviceObj* camera = CDataStore::Instance()->FindOnlineDevice(strCameraUID);
  if (camera == nullptr) return QString();
  for (const CDVRScheduleComboItem* recorder : std::as_const(m_DVRUIDList)) {
    if (BelongsTo(camera, recorder)) return recorder->m_strDVRUID;
  }
  return QString();
}

void CDVRScheduleTab::QueryCameraSchedule(const QString& strCameraUID, bool bMotionOnly) {
  Agent agent;
  if (!agent) return;
  const QString nvr = GetCameraNVRAssoc(strCameraUID);
  if (nvr.isEmpty()) return;
  COnlineDeviceObj* recorder = CDataStore::Instance()->FindOnlineDevice(nvr);
  // A recorder that is not online is not asked at all; the camera's records stay as they are.
  if (recorder == nullptr || static_cast<int>(recorder->GetState()) != kOnline) return;
  const AskingScope asking(this);
  try {
    agent->QueryCamerasSchedule(recorder->GetDeviceName(), nvr, QStringList{strCameraUID},
                                QLatin1String(kReceiver), bMotionOnly);
  } catch (const CRkException& e) {
    LogException(e);
    qDebug() << kQueryFailed;
  }
}

// Brings a camera's motion schedules in line with its motion service. When the service appears
// they are queried from the recorder once, guarded by m_bMotionEnabled; when it is gone they are
// removed from the page's records, with no call to the recorder. The button and strips change just
// for the camera on show.
void CDVRScheduleTab::EnabledMotionSchedules(COnlineDeviceObj* pDevice, CDVRCameraSchedule* pCameraItem) {
  if (pDevice == nullptr || pCameraItem == nullptr) return;
  const QString uid = pDevice->GetUDN();
  const bool current = pCameraItem == GetCurrentCamera();
  if (DoesCameraHaveMotionService(pDevice)) {
    if (pCameraItem->m_bMotionEnabled) return;
    // Set before the query: a notice that runs during it and comes back here finds the flag up and
    // does not query a second time.
    pCameraItem->m_bMotionEnabled = true;
    QueryCameraSchedule(uid, true);
    // The query may have run posted notices: the record is asked for again.
    if (current && GetCurrentCamera() == pCameraItem) EnableMotionRecordingType(uid);
    return;
  }
  pCameraItem->m_bMotionEnabled = false;
  bool removed = false;
  for (int j = static_cast<int>(pCameraItem->m_ScheduleList.size()) - 1; j >= 0; --j) {
    if (pCameraItem->m_ScheduleList.at(j)->m_nRecordingType != 1) continue;
    pCameraItem->RemoveScheduleAt(j);
    removed = true;
  }
  if (!removed) return;
  m_PreviouslyFoundScheduleList.clear();
  if (current) {
    EnableMotionRecordingType(uid);
    UpdateStrips();
  }
}

// Puts the page back to the state last known from the recorders. A backup without entry numbers
// belongs to a schedule never sent, so it is dropped first; copying the rest in order leaves both
// lists the same length with matching indexes, which the save relies on. Three backups of which
// the second was never sent become two pairs, 0 and 1.
void CDVRScheduleTab::LoadFromBackup() {
  for (CDVRScheduleComboItem* recorder : std::as_const(m_DVRUIDList)) {
    for (CDVRCameraSchedule* camera : std::as_const(recorder->m_CameraUIDList)) {
      qDeleteAll(camera->m_ScheduleList);
      camera->m_ScheduleList.clear();
      for (int i = static_cast<int>(camera->m_BackupScheduleList.size()) - 1; i >= 0; --i) {
        if (camera->m_BackupScheduleList.at(i)->m_strEntryNum.isEmpty())
          delete camera->m_BackupScheduleList.takeAt(i);
      }
      for (const CDVRScheduleType* backup : std::as_const(camera->m_BackupScheduleList))
        camera->m_ScheduleList.append(new CDVRScheduleType(backup));
    }
  }
  m_PreviouslyFoundScheduleList.clear();
  CameraComboBoxSlot();
  if (m_pApplyBtn != nullptr) {
    m_bDirtyFlag = false;
    m_pApplyBtn->setEnabled(false);
  }
}

// ---- Saving ----

bool CDVRScheduleTab::CheckToSaveScheduleProperties(bool bReload, int nDVRIndex) {
  // True tells the caller it may go on: there was nothing to save, the save worked, or the user
  // declined. A save that failed or could not start gives false. On a refusal the backup is
  // restored just when bReload asks for it.
  if (m_pApplyBtn == nullptr || !m_pApplyBtn->isEnabled() || !m_bInit) return true;
  if (m_strSaveQuesTr.isEmpty())
    m_strSaveQuesTr =
        SlotGetResource(QStringLiteral("Labels"), QLatin1String(m_strSaveQues), QStringLiteral("text"));
  if (ZtMessageBox::question(nullptr, admincommon::Caption(), m_strSaveQuesTr, admincommon::kYes,
                             admincommon::kNo) == admincommon::kYes)
    return SaveScheduleProperties(nDVRIndex);
  if (bReload) LoadFromBackup();
  return true;
}

bool CDVRScheduleTab::SaveScheduleProperties(int nDVRIndex) {
  // A save shows its progress and runs the event loop: an Apply from there would save the
  // records the running save is walking.
  if (m_nProcessingEvents > 0) return false;
  if (m_pApplyBtn == nullptr || !m_pApplyBtn->isEnabled() || !m_bDirtyFlag) return true;
  // On failure the button and the dirty flag stay set, so the user can apply again.
  if (!SaveSchedule(nDVRIndex)) return false;
  // Read before ResetAllCurrentScheduleFlag() takes the selection away, and after SaveSchedule,
  // which may have selected another schedule because the earlier one was merged or deleted.
  CDVRScheduleType* remembered = GetSelectedSchedule();
  {
    CZtAutoRef<IZtPlugin> admin(AdminGetPlugin(kReceiver), 0);
    // A host may serve that name with a receiver of its own: only the plug-in itself is told.
    if (auto* plugin = admin.IsEmpty() == 0 ? dynamic_cast<CAdminPlugin*>(&*admin) : nullptr) {
      try {
        plugin->SetStorageScheduleColumnFlag();
      } catch (const CRkException& e) {
        LogException(e);
      }
    }
  }
  ResetAllCurrentScheduleFlag();
  if (remembered == nullptr) {
    m_PreviouslyFoundScheduleList.clear();
    remembered = FindNextSchedule(kDayStart, 0, -1);
  }
  SelectSchedule(remembered, true);
  m_pApplyBtn->setEnabled(false);
  m_bDirtyFlag = false;
  return true;
}

// Saves one recorder's cameras in turn. For each camera: deletions, then merging of overlaps, then
// deletions again for schedules the merge marked, then new and changed schedules. The order
// matters, since entries that are to go are taken off the recorder before their replacements are
// sent. A refused send ends the walk; the closing part still hides the progress and selects a
// schedule.
bool CDVRScheduleTab::SaveSchedule(int nDVRIndex) {
  const admincommon::WaitCursor wait;
  ++m_nSaveWalks;
  // EndSaveWalk() runs from a destructor so that each raise of m_nSaveWalks is matched, an
  // exception included.
  struct WalkEnd {
    CDVRScheduleTab* tab;
    ~WalkEnd() { tab->EndSaveWalk(); }
  } walkEnd{this};
  CDVRScheduleType* remembered = GetSelectedSchedule();
  if (remembered == nullptr) {
    m_PreviouslyFoundScheduleList.clear();
    remembered = FindNextSchedule(kDayStart, 0, -1);
  }
  // An index outside the list, such as -1, means the recorder now shown.
  CDVRScheduleComboItem* recorder =
      nDVRIndex >= 0 && nDVRIndex < m_DVRUIDList.size() ? m_DVRUIDList.at(nDVRIndex) : GetCurrentDVR();
  bool result = true;
  if (recorder != nullptr) {
    const QString recorderUid = recorder->m_strDVRUID;
    const int cameras = static_cast<int>(recorder->m_CameraUIDList.size());
    InitProgressBar(cameras);
    for (int i = 0; i < cameras && result; ++i) {
      // The progress runs posted notices, which may have changed the records: the recorder and
      // its camera are looked up again for each camera.
      recorder = nullptr;
      for (CDVRScheduleComboItem* r : std::as_const(m_DVRUIDList)) {
        if (r->m_strDVRUID == recorderUid) recorder = r;
      }
      if (recorder == nullptr || i >= recorder->m_CameraUIDList.size()) break;
      CDVRCameraSchedule* camera = recorder->m_CameraUIDList.at(i);
      // contains() compares pointers and does not read the schedule. Since notices may have freed
      // it, remembered is looked into only once this camera proves to hold it, and it is set to
      // null before RemoveDeletedSchedule frees it.
      const bool ownsRemembered = camera->m_ScheduleList.contains(remembered);
      if (ownsRemembered && remembered->m_bDeleted) remembered = nullptr;
      RemoveDeletedSchedule(camera);
      // The merge marks absorbed schedules as deleted; the check after it and the second
      // RemoveDeletedSchedule deal with those.
      CheckForOverlappingSchedules(camera);
      if (ownsRemembered && remembered != nullptr && remembered->m_bDeleted) remembered = nullptr;
      // A deletion the recorder refused twice must not be hidden by the sends after it: the
      // schedule would stay on the recorder with Apply cleared.
      result = RemoveDeletedSchedule(camera);
      if (!result) break;
      for (int j = static_cast<int>(camera->m_ScheduleList.size()) - 1; j >= 0; --j) {
        // An error box of the agent can run notices that shorten the lists, so j is checked at
        // each step. Schedule and backup are paired by this index.
        if (j >= camera->m_ScheduleList.size() || j >= camera->m_BackupScheduleList.size()) continue;
        CDVRScheduleType* s = camera->m_ScheduleList.at(j);
        CDVRScheduleType* b = camera->m_BackupScheduleList.at(j);
        // Entry numbers exist once the recorder has the schedule: then it is modified, and skipped
        // if it equals its backup. Without them it is sent as new.
        if (!s->m_strEntryNum.isEmpty()) {
          if (*s == *b) continue;
          result = SaveModifiedSchedule(camera->m_strCameraUID, s, b);
        } else {
          result = SaveNewSchedule(camera->m_strCameraUID, s, b);
        }
        if (!result) break;
      }
      if (!result) break;
      // The bar started at 1, so after camera 0 it shows 2. With three cameras the last step asks
      // for 4, above the maximum of 3, and QProgressBar ignores it.
      UpdateProgressBar(i + 2);
    }
    HideProgressBar();
  }
  ResetAllCurrentScheduleFlag();
  // Searched by pointer alone again, as the selected schedule may be gone by now. If no camera
  // holds it, the search from the start of the day picks a replacement.
  bool known = false;
  for (const CDVRScheduleComboItem* r : std::as_const(m_DVRUIDList)) {
    for (const CDVRCameraSchedule* c : std::as_const(r->m_CameraUIDList))
      known |= c->m_ScheduleList.contains(remembered);
  }
  if (!known) {
    m_PreviouslyFoundScheduleList.clear();
    remembered = FindNextSchedule(kDayStart, 0, -1);
  }
  SelectSchedule(remembered, false);
  return result;
}

bool CDVRScheduleTab::RemoveDeletedSchedule(CDVRCameraSchedule* pCameraItem) {
  if (pCameraItem == nullptr) return true;
  bool result = true;
  for (int j = static_cast<int>(pCameraItem->m_ScheduleList.size()) - 1; j >= 0; --j) {
    if (j >= pCameraItem->m_ScheduleList.size()) continue;
    CDVRScheduleType* s = pCameraItem->m_ScheduleList.at(j);
    if (!s->m_bDeleted) continue;
    result = SaveDeletedSchedule(s, pCameraItem->m_BackupScheduleList.value(j));
    // The record leaves the page once no entry of it remains on the recorder. After a refusal it
    // stays, still marked as deleted, for the next attempt.
    if (s->m_strEntryNum.isEmpty()) {
      m_PreviouslyFoundScheduleList.removeAll(s);
      pCameraItem->RemoveScheduleAt(j);
    }
  }
  return result;
}

// An alarm schedule has one entry per source, so this may take several calls. Each entry is
// dropped from the record as soon as the recorder accepts its deletion: of three entries with
// index 1 refused, index 2 is gone, 0 and 1 remain, and a retry continues from there.
bool CDVRScheduleTab::SaveDeletedSchedule(CDVRScheduleType* pSchedule, CDVRScheduleType* pBackupSchedule) {
  if (pSchedule == nullptr) return false;
  // Never sent, it has nothing on the recorder: removing it is done.
  if (pSchedule->m_strEntryNum.isEmpty()) return true;
  Agent agent;
  if (!agent) return false;
  try {
    for (int k = static_cast<int>(pSchedule->m_strEntryNum.size()) - 1; k >= 0; --k) {
      const CDVRScheduleEntry* entry = pSchedule->m_strEntryNum.at(k);
      if (!agent->DeleteScheduleEntryNum(entry->m_strNVRUID, entry->m_strEntryNumber.toUInt())) return false;
      delete pSchedule->m_strEntryNum.takeAt(k);
      if (pBackupSchedule != nullptr && k < pBackupSchedule->m_strEntryNum.size())
        delete pBackupSchedule->m_strEntryNum.takeAt(k);
    }
  } catch (const CRkException& e) {
    LogException(e);
    return false;
  }
  return true;
}

// Sends a schedule the recorder does not have yet. Continuous and motion schedules are one entry;
// alarm schedules go through SetScheduleEventEntry, which sends one per source. An exception
// counts as a failed save.
bool CDVRScheduleTab::SaveNewSchedule(const QString& strCameraUID, CDVRScheduleType* pSchedule,
                                      CDVRScheduleType* pBackupSchedule) {
  if (pSchedule == nullptr || pBackupSchedule == nullptr) return false;
  Agent agent;
  if (!agent) return false;
  const QString nvr = GetCameraNVRAssoc(strCameraUID);
  if (nvr.isEmpty()) return false;
  try {
    CZtAutoRef<ScheduleEntry> entry(Create<ScheduleEntry>(kScheduleEntryId), 0);
    if (entry.IsEmpty() != 0) return false;
    // Comes first: it adds the video output whose deletion priority the event methods raise
    // afterwards.
    FillScheduleEntry(strCameraUID, pSchedule, entry.Raw());
    if (pSchedule->m_nRecordingType == 2)
      return SetScheduleEventEntry(strCameraUID, pSchedule, pBackupSchedule, entry.Raw(), true);
    SetScheduleMotionEventEntry(strCameraUID, pSchedule, entry.Raw());
    // The agent returns the number the recorder assigned through this variable, and that number is
    // what later changes and deletions refer to.
    unsigned int number = entry->GetEntryNumber();
    const bool sent = agent->AddSchedule(nvr, entry.Raw(), number);
    if (sent) KeepSentEntry(pSchedule, pBackupSchedule, number, nvr);
    return sent;
  } catch (const CRkException& e) {
    LogException(e);
    return false;
  }
}

// Resends a schedule under the entry number it already has. Alarm schedules pass false for bAdd,
// so entries are modified as long as the backup has numbers to reuse.
bool CDVRScheduleTab::SaveModifiedSchedule(const QString& strCameraUID, CDVRScheduleType* pSchedule,
                                           CDVRScheduleType* pBackupSchedule) {
  if (pSchedule == nullptr || pBackupSchedule == nullptr) return false;
  Agent agent;
  if (!agent) return false;
  try {
    CZtAutoRef<ScheduleEntry> entry(Create<ScheduleEntry>(kScheduleEntryId), 0);
    if (entry.IsEmpty() != 0) return false;
    FillScheduleEntry(strCameraUID, pSchedule, entry.Raw());
    if (pSchedule->m_nRecordingType == 2)
      return SetScheduleEventEntry(strCameraUID, pSchedule, pBackupSchedule, entry.Raw(), false);
    if (pSchedule->m_strEntryNum.isEmpty()) return false;
    SetScheduleMotionEventEntry(strCameraUID, pSchedule, entry.Raw());
    // Copies, because KeepSentEntry clears the entries these are read from before it builds the
    // new one.
    const QString nvr = pSchedule->m_strEntryNum.first()->m_strNVRUID;
    unsigned int number = pSchedule->m_strEntryNum.first()->m_strEntryNumber.toUInt();
    entry->SetEntryNumber(number);
    const bool sent = agent->ModifySchedule(nvr, entry.Raw(), number);
    if (sent) KeepSentEntry(pSchedule, pBackupSchedule, number, nvr);
    return sent;
  } catch (const CRkException& e) {
    LogException(e);
    return false;
  }
}

// The part shared by all recording types. The event is left to the caller, and continuous
// schedules are sent without one.
void CDVRScheduleTab::FillScheduleEntry(const QString& strCameraUID, const CDVRScheduleType* pSchedule,
                                        ScheduleEntry* pScheduleEntry) const {
  SetEntryGroupName(strCameraUID, pSchedule, pScheduleEntry);
  SetScheduleTime(pSchedule, pScheduleEntry);
  SetScheduleVideoOutput(strCameraUID, pScheduleEntry);
}

void CDVRScheduleTab::SetEntryGroupName(const QString& strCameraUID, const CDVRScheduleType* pSchedule,
                                        ScheduleEntry* pScheduleEntry) const {
  if (pSchedule == nullptr || pScheduleEntry == nullptr) return;
  const char* const prefixes[] = {m_strContinuousSchedule, m_strMotionSchedule, m_strAlarmSchedule};
  const int mode = pSchedule->m_nRecordingType;
  if (mode < 0 || mode > 2) return;
  pScheduleEntry->SetEntryGroup((QLatin1String(prefixes[mode]) + strCameraUID).toLatin1().toStdString());
}

void CDVRScheduleTab::SetScheduleTime(const CDVRScheduleType* pSchedule,
                                      ScheduleEntry* pScheduleEntry) const {
  if (pSchedule == nullptr || pScheduleEntry == nullptr) return;
  // What the agent undoes on load: the bias alone, seconds 00 and 59, the start's day offset.
  const QDate reference = QDateTime::currentDateTimeUtc().date();
  const int bias = CDataStore::Instance()->GetBias();
  const QTime start = pSchedule->m_StartTime;
  const QTime end = pSchedule->m_EndTime;
  const QDateTime utcStart =
      ZtScheduleDateTime::ToUtc(reference, QTime(start.hour(), start.minute(), 0), bias, false);
  const QDateTime utcEnd =
      ZtScheduleDateTime::ToUtc(reference, QTime(end.hour(), end.minute(), 59), bias, false);
  // Skips the eleven characters of the ISO date and its T, so the time of day is sent alone.
  pScheduleEntry->SetDailyStartTime(Latin1(ZtIsoText(utcStart).mid(11)).constData());
  pScheduleEntry->SetDailyEndTime(Latin1(ZtIsoText(utcEnd).mid(11)).constData());
  pScheduleEntry->SetStartDate("");
  pScheduleEntry->SetEndDate("");
  // The weekday has to follow the start into UTC: five hours behind UTC, Monday 22:00 is Tuesday
  // 03:00, so the entry belongs to Tuesday. The start alone decides; an end that falls on another
  // UTC day does not change it.
  const int offset = ZtFormatDateTime::GetUtcDayOffset(start.hour(), start.minute(), bias);
  pScheduleEntry->AddDayOfWeek(Latin1(CUtility::ApplyWeeklyScheduleOffset(ConvertWeekDay(pSchedule->m_strDay),
                                                                          static_cast<short>(offset)))
                                   .constData());
}

void CDVRScheduleTab::SetScheduleVideoOutput(const QString& strCameraUID,
                                             ScheduleEntry* pScheduleEntry) const {
  if (pScheduleEntry == nullptr) return;
  try {
    CZtAutoRef<ScheduleVideoOutput> output(Create<ScheduleVideoOutput>(kVideoOutputId), 0);
    if (output.IsEmpty() != 0) return;
    output->SetOutputURI(Latin1(strCameraUID).constData(), "*");
    // Zero stands when the UID does not lead to a camera. For alarm schedules
    // SavePreAlarmInformation later replaces these times with those of the alarm source.
    unsigned int preAlarm = 0;
    unsigned int postAlarm = 0;
    if (auto* camera = recordertabs::AsCamera(CDataStore::Instance()->FindOnlineDevice(strCameraUID))) {
      const COnlineCameraDeviceObj::MotionAttributes times = camera->GetMotionAttributes();
      preAlarm = Seconds(times.preAlarmSeconds);
      postAlarm = Seconds(times.postAlarmSeconds);
    }
    output->SetPreAlarm(preAlarm);
    output->SetDuration(postAlarm);
    output->SetScript(std::string());
    output->SetDeletionPriority(MEDIA::MEDIUM);
    pScheduleEntry->AddScheduleVideoOutput(output.Raw());
  } catch (const CRkException& e) {
    LogException(e);
  }
}

// Works on output 0, the one SetScheduleVideoOutput added, and does nothing if adding it failed.
void CDVRScheduleTab::SetEventDeletionPriority(ScheduleEntry* pScheduleEntry) {
  if (pScheduleEntry == nullptr) return;
  CZtAutoRef<ScheduleVideoOutput> output(pScheduleEntry->GetScheduleVideoOutput(0), 0);
  if (output.IsEmpty() == 0) output->SetDeletionPriority(MEDIA::HIGH);
}

void CDVRScheduleTab::SetScheduleMotionEventEntry(const QString& strCameraUID,
                                                  const CDVRScheduleType* pSchedule,
                                                  ScheduleEntry* pScheduleEntry) const {
  // Does nothing for other types, so callers can run it for a continuous schedule as well.
  if (pSchedule == nullptr || pScheduleEntry == nullptr || pSchedule->m_nRecordingType != 1) return;
  try {
    CZtAutoRef<EventEntry> event(Create<EventEntry>(kEventEntryId), 0);
    if (event.IsEmpty() != 0) return;
    const QString type = ZtGuiAgentBase::ServiceTypeOf("MotionDetection");
    COnlineDeviceObj* camera = CDataStore::Instance()->FindOnlineDevice(strCameraUID);
    if (camera == nullptr) return;
    SetEventDeletionPriority(pScheduleEntry);
    QString id = ServiceIdOf(camera, type);
    if (id.isEmpty()) id = QLatin1String(kDefaultMotionId);
    event->SetEventURI(Latin1(strCameraUID).constData(), Latin1(id).constData());
    event->AddProperty("alarmState", "1", "=");
    event->SetEventType(Latin1(type).constData());
    pScheduleEntry->SetScheduleEvent(event.Raw());
  } catch (const CRkException& e) {
    LogException(e);
  }
}

// ---- Alarm schedules ----

namespace {
// The source's event on the entry, with the source's own pre/post-alarm times: an alarm input's
// state, or input `index` of an array. False when the array input's state cannot be set.
bool SetAlarmSourceEvent(ScheduleEntry* entry, EventEntry* event, COnlineDeviceObj* source, bool arrayInput,
                         int index, const QString& type) {
  // Overwrites the times on the entry's shared output, so it has to run for each source before the
  // send. A plain alarm input has no position and passes 0.
  CDVRScheduleTab::SavePreAlarmInformation(source, arrayInput ? index : 0, entry);
  event->SetEventURI(Latin1(source->GetUDN()).constData(), Latin1(ServiceIdOf(source, type)).constData());
  if (!arrayInput) {
    event->AddProperty("alarmState", "1", "=");
  } else if (!ZtGuiAgentBase::AddAlarmInputState(event, index)) {
    return false;
  }
  event->SetEventType(Latin1(type).constData());
  entry->SetScheduleEvent(event);
  return true;
}
}  // namespace

// Sends an alarm schedule as one recorder entry per source, in three passes: alarm inputs, array
// inputs, virtual array inputs. The passes share next, which counts through the backup's entries
// for reuse. With two old entries and three sources, the first two are modified and the third is
// added; with four old entries and three sources, next ends at 3 and the entry at index 3 is
// deleted as stale.
bool CDVRScheduleTab::SetScheduleEventEntry(const QString& strCameraUID, CDVRScheduleType* pSchedule,
                                            CDVRScheduleType* pBackupSchedule, ScheduleEntry* pScheduleEntry,
                                            bool bAdd) {
  if (pSchedule == nullptr || pSchedule->m_nRecordingType != 2) return true;
  // The record's entries are rebuilt from the sends that succeed; the old numbers are still read
  // from the backup, which is why it is copied over at the end.
  pSchedule->ClearEntries();
  int next = 0;
  bool result = AlarmSourcePass(0, strCameraUID, pSchedule, pBackupSchedule, pScheduleEntry, bAdd, next);
  if (result)
    result = AlarmSourcePass(1, strCameraUID, pSchedule, pBackupSchedule, pScheduleEntry, bAdd, next);
  if (result)
    result = AlarmSourcePass(2, strCameraUID, pSchedule, pBackupSchedule, pScheduleEntry, bAdd, next);
  if (result) result = DeleteStaleAlarmEntries(pBackupSchedule, next);
  if (pBackupSchedule != nullptr) pBackupSchedule->copyAll(pSchedule);
  return result;
}

bool CDVRScheduleTab::DeleteStaleAlarmEntries(const CDVRScheduleType* pBackupSchedule, int nKept) {
  // The entries were reused one per present alarm source, in order; those past the last source
  // belong to sources the camera no longer has, and nothing else would ever take them off the
  // recorder.
  if (pBackupSchedule == nullptr || nKept >= pBackupSchedule->m_strEntryNum.size()) return true;
  Agent agent;
  if (!agent) return false;
  try {
    for (qsizetype k = nKept; k < pBackupSchedule->m_strEntryNum.size(); ++k) {
      const CDVRScheduleEntry* entry = pBackupSchedule->m_strEntryNum.at(k);
      if (!agent->DeleteScheduleEntryNum(entry->m_strNVRUID, entry->m_strEntryNumber.toUInt())) return false;
    }
  } catch (const CRkException& e) {
    LogException(e);
    return false;
  }
  return true;
}

// Sends the entries for one kind of source: 0 for alarm inputs, 1 for alarm arrays, 2 for virtual
// alarm arrays. One ScheduleEntry is used for all of them; number, event and times are changed per
// source. A refused send returns false and keeps the entries already recorded in pSchedule.
bool CDVRScheduleTab::AlarmSourcePass(int kind, const QString& strCameraUID, CDVRScheduleType* pSchedule,
                                      CDVRScheduleType* pBackupSchedule, ScheduleEntry* pScheduleEntry,
                                      bool bAdd, int& nNext) {
  if (pSchedule == nullptr || pScheduleEntry == nullptr) return true;
  Agent agent;
  if (!agent) return true;
  const QString type = ZtGuiAgentBase::ServiceTypeOf(kind == 0 ? "AlarmControl" : "AlarmArrayConfiguration");
  // (alarm index, source): -1 for an alarm input device, else the input's position in the array.
  QList<QPair<int, COnlineDeviceObj*>> sources;
  if (kind == 0) {
    for (COnlineDeviceObj* device : FindAlarmCameraAssociations(strCameraUID)) sources.append({-1, device});
  } else {
    const QMap<int, COnlineDeviceObj*> inputs = kind == 1 ? FindAlarmArrayCameraAssociations(strCameraUID)
                                                          : FindVirtualAlarmCameraAssociations(strCameraUID);
    for (auto it = inputs.cbegin(); it != inputs.cend(); ++it) sources.append({it.key(), it.value()});
  }
  if (sources.isEmpty()) return true;
  const int n = pBackupSchedule != nullptr ? static_cast<int>(pBackupSchedule->m_strEntryNum.size()) : 0;
  bool result = true;
  try {
    for (const auto& source : std::as_const(sources)) {
      result = false;
      const int index = source.first;
      COnlineDeviceObj* device = source.second;
      CZtAutoRef<EventEntry> event(Create<EventEntry>(kEventEntryId), 0);
      const int k = nNext++;
      QString nvr;
      if (pBackupSchedule != nullptr && k < n) {
        const CDVRScheduleEntry* reused = pBackupSchedule->m_strEntryNum.at(k);
        pScheduleEntry->SetEntryNumber(reused->m_strEntryNumber.toUInt());
        nvr = reused->m_strNVRUID;
      } else {
        nvr = GetCameraNVRAssoc(strCameraUID);
        // The backup's numbers are used up. k can only grow from here, so bAdd can stay true for
        // the rest of this pass.
        pScheduleEntry->SetEntryNumber(kNewEntryNumber);
        bAdd = true;
      }
      if (!nvr.isEmpty() && event.IsEmpty() == 0) {
        SetEventDeletionPriority(pScheduleEntry);
        if (!SetAlarmSourceEvent(pScheduleEntry, event.Raw(), device, kind != 0, index, type)) return false;
        unsigned int number = pScheduleEntry->GetEntryNumber();
        result = bAdd ? agent->AddSchedule(nvr, pScheduleEntry, number)
                      : agent->ModifySchedule(nvr, pScheduleEntry, number);
        // Taken off before the next source sets its own event on the same entry.
        pScheduleEntry->ClearScheduleEvent();
        if (!result) return false;
        pSchedule->m_strEntryNum.append(
            new CDVRScheduleEntry(QString::number(number), nvr, device->GetUDN(), kind == 0 ? -1 : index));
      }
      pScheduleEntry->ClearScheduleEvent();
    }
  } catch (const CRkException& e) {
    // A send that throws leaves result at the false set at the top of the loop, so the caller sees
    // a failure.
    LogException(e);
    pScheduleEntry->ClearScheduleEvent();
  }
  return result;
}

// Puts a source's pre- and post-alarm times on output 0. Where the class is none of the three, the
// index is out of range or the input is null, the output keeps the camera's times set by
// SetScheduleVideoOutput.
void CDVRScheduleTab::SavePreAlarmInformation(COnlineDeviceObj* pDevice, int nAlarmIndex,
                                              ScheduleEntry* pScheduleEntry) {
  if (pDevice == nullptr || pScheduleEntry == nullptr) return;
  CZtAutoRef<ScheduleVideoOutput> output(pScheduleEntry->GetScheduleVideoOutput(0), 0);
  if (output.IsEmpty() != 0) return;
  const QString kind = ClassOf(pDevice);
  if (kind == QLatin1String("COnlineAlarmDeviceObj")) {
    const COnlineDeviceObj::AlarmInputConfig times = pDevice->GetAlarmInputConfig();
    output->SetPreAlarm(Seconds(times.preAlarmSeconds));
    output->SetDuration(Seconds(times.postAlarmSeconds));
  } else if (kind == QLatin1String("COnlineAlarmArrayDeviceObj")) {
    const QList<std::shared_ptr<COnlineDeviceObj>> inputs = pDevice->GetAlarmObjects();
    if (nAlarmIndex >= 0 && nAlarmIndex < inputs.size() && inputs.at(nAlarmIndex) != nullptr) {
      const COnlineDeviceObj::AlarmInputConfig times = inputs.at(nAlarmIndex)->GetAlarmInputConfig();
      output->SetPreAlarm(Seconds(times.preAlarmSeconds));
      output->SetDuration(Seconds(times.postAlarmSeconds));
    }
  } else if (kind == QLatin1String("COnlineVAADeviceObj")) {
    const auto* array = dynamic_cast<const COnlineVAADeviceObj*>(pDevice);
    if (array == nullptr) return;
    const QStringList pre = array->GetPreAlarmList();
    const QStringList post = array->GetPostAlarmList();
    if (nAlarmIndex < 0 || nAlarmIndex >= pre.size() || nAlarmIndex >= post.size()) return;
    // An empty text keeps the time already set. A text of 15 gives 15 seconds; one that is no
    // number gives 0.
    if (!pre.at(nAlarmIndex).isEmpty()) output->SetPreAlarm(Seconds(pre.at(nAlarmIndex).toInt()));
    if (!post.at(nAlarmIndex).isEmpty()) output->SetDuration(Seconds(post.at(nAlarmIndex).toInt()));
  }
}

// The reverse of the three searches by camera: from an alarm source to its cameras. nAlarmIndex
// picks the input of an array and is ignored for a single alarm device; an unknown device or a bad
// index gives an empty list.
QStringList CDVRScheduleTab::GetCameraAssociationList(const QString& strAlarmUID, int nAlarmIndex) const {
  COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(strAlarmUID);
  if (device == nullptr) return {};
  const QString kind = ClassOf(device);
  if (kind == QLatin1String("COnlineAlarmArrayDeviceObj")) {
    const QList<std::shared_ptr<COnlineDeviceObj>> inputs = device->GetAlarmObjects();
    if (nAlarmIndex < 0 || nAlarmIndex >= inputs.size() || inputs.at(nAlarmIndex) == nullptr) return {};
    return inputs.at(nAlarmIndex)->GetCameraList();
  }
  if (kind == QLatin1String("COnlineAlarmDeviceObj")) return device->GetCameraList();
  if (kind == QLatin1String("COnlineVAADeviceObj")) {
    const QStringList texts = device->GetCameraAssociations();
    if (nAlarmIndex < 0 || nAlarmIndex >= texts.size()) return {};
    adminvz::Facade dm;
    return dm.Split(texts.at(nAlarmIndex));
  }
  return {};
}

// ---- Updates after association and motion changes ----

void CDVRScheduleTab::PrepareForUpdate() {
  // A page already set up is reloaded, so the update starts from the recorders' own entries and
  // not from unsaved edits.
  if (m_bInit) {
    ReloadButtonSlot();
    return;
  }
  // Posted work, which may set up the page, runs first; hence the second look at m_bInit. The
  // count is lowered before ReloadButtonSlot(), which would otherwise return at once.
  ++m_nProcessingEvents;
  QCoreApplication::processEvents();
  --m_nProcessingEvents;
  if (!m_bInit) {
    InitScheduleTab();
    m_bInit = true;
    ReloadButtonSlot();
    DVRChangedHandler(false);
  }
}

// Adds or deletes the entry of one alarm source in the alarm schedules of the cameras that
// changed. If the source goes from cameras 1 and 2 to cameras 2 and 3, camera 3 gains an entry,
// camera 1 loses one and camera 2 is skipped. The change goes to the recorder at once, without
// Apply.
void CDVRScheduleTab::CameraAssociationModified(const QString& strAlarmUID, int nAlarmIndex,
                                                const QStringList& strOldCamera,
                                                const QStringList& strNewCameras) {
  if (strOldCamera == strNewCameras) return;
  PrepareForUpdate();
  // Indexes, bounds asked again at each step: an agent's error box runs posted notices.
  for (int r = 0; r < m_DVRUIDList.size(); ++r) {
    for (int c = 0; c < m_DVRUIDList.at(r)->m_CameraUIDList.size(); ++c) {
      CDVRCameraSchedule* camera = m_DVRUIDList.at(r)->m_CameraUIDList.at(c);
      const QString uid = camera->m_strCameraUID;
      const bool added = strNewCameras.contains(uid) && !strOldCamera.contains(uid);
      const bool dropped = strOldCamera.contains(uid) && !strNewCameras.contains(uid);
      if (!added && !dropped) continue;
      for (int j = static_cast<int>(camera->m_ScheduleList.size()) - 1; j >= 0; --j) {
        if (j >= camera->m_ScheduleList.size() || j >= camera->m_BackupScheduleList.size()) continue;
        CDVRScheduleType* s = camera->m_ScheduleList.at(j);
        if (s->m_nRecordingType != 2) continue;
        if (added) {
          AddNewAlarmSchedule(uid, strAlarmUID, nAlarmIndex, s, camera->m_BackupScheduleList.at(j));
        } else {
          DeleteOldAlarmSchedule(uid, strAlarmUID, nAlarmIndex, s, camera->m_BackupScheduleList.at(j));
          // With no source left the schedule no longer exists on the recorder, so the page drops
          // it as well.
          if (s->m_strEntryNum.isEmpty()) {
            m_PreviouslyFoundScheduleList.removeAll(s);
            camera->RemoveScheduleAt(j);
          }
        }
      }
    }
  }
  UpdateStrips();
}

void CDVRScheduleTab::AddNewAlarmSchedule(const QString& strCameraUID, const QString& strAlarmUID,
                                          int nAlarmIndex, CDVRScheduleType* pSchedule,
                                          CDVRScheduleType* pBackupSchedule) {
  if (pSchedule == nullptr || pSchedule->m_nRecordingType != 2) return;
  const QString nvr = GetCameraNVRAssoc(strCameraUID);
  if (nvr.isEmpty()) return;
  try {
    CZtAutoRef<ScheduleEntry> entry(Create<ScheduleEntry>(kScheduleEntryId), 0);
    if (entry.IsEmpty() != 0) return;
    FillScheduleEntry(strCameraUID, pSchedule, entry.Raw());
    SendNewAlarmSchedule(strCameraUID, nvr, strAlarmUID, nAlarmIndex, pSchedule, pBackupSchedule,
                         entry.Raw());
  } catch (const CRkException& e) {
    LogException(e);
  }
}

void CDVRScheduleTab::SendNewAlarmSchedule(const QString& /*strCameraUID*/, const QString& strNVRUID,
                                           const QString& strAlarmUID, int nAlarmIndex,
                                           CDVRScheduleType* pSchedule, CDVRScheduleType* pBackupSchedule,
                                           ScheduleEntry* pScheduleEntry) {
  if (pSchedule == nullptr || pScheduleEntry == nullptr) return;
  Agent agent;
  if (!agent) return;
  const ZtGuiAgentBase::AlarmServiceTypes types;
  COnlineDeviceObj* source = CDataStore::Instance()->FindOnlineDevice(strAlarmUID);
  if (source == nullptr) return;
  try {
    CZtAutoRef<EventEntry> event(Create<EventEntry>(kEventEntryId), 0);
    if (event.IsEmpty() != 0) return;
    pScheduleEntry->SetEntryNumber(kNewEntryNumber);
    const QString kind = ClassOf(source);
    // Array and virtual array inputs share a service type and are told apart by index; a single
    // alarm input has a type of its own. Other classes are turned away before a send.
    const bool arrayInput =
        kind == QLatin1String("COnlineAlarmArrayDeviceObj") || kind == QLatin1String("COnlineVAADeviceObj");
    if (!arrayInput && kind != QLatin1String("COnlineAlarmDeviceObj")) return;
    if (!SetAlarmSourceEvent(pScheduleEntry, event.Raw(), source, arrayInput, nAlarmIndex,
                             arrayInput ? types.alarmArray : types.alarmControl))
      return;
    unsigned int number = kNewEntryNumber;
    if (agent->AddSchedule(strNVRUID, pScheduleEntry, number)) {
      // Appended, not replaced, as the schedule keeps the entries of its other sources. UID and
      // index are what DeleteOldAlarmSchedule matches.
      pSchedule->m_strEntryNum.append(
          new CDVRScheduleEntry(QString::number(number), strNVRUID, strAlarmUID, nAlarmIndex));
      if (pBackupSchedule != nullptr) pBackupSchedule->copyAll(pSchedule);
    }
    pScheduleEntry->ClearScheduleEvent();
  } catch (const CRkException& e) {
    LogException(e);
    pScheduleEntry->ClearScheduleEvent();
  }
}

void CDVRScheduleTab::DeleteOldAlarmSchedule(const QString& /*strCameraUID*/, const QString& strAlarmUID,
                                             int nAlarmIndex, CDVRScheduleType* pSchedule,
                                             CDVRScheduleType* pBackupSchedule) {
  if (pSchedule == nullptr || pSchedule->m_strEntryNum.isEmpty()) return;
  Agent agent;
  if (!agent) return;
  try {
    for (int k = static_cast<int>(pSchedule->m_strEntryNum.size()) - 1; k >= 0; --k) {
      const CDVRScheduleEntry* entry = pSchedule->m_strEntryNum.at(k);
      // Both have to match: the inputs of an array share the array's UID and differ in the index.
      if (entry->m_strAlarmUID != strAlarmUID || entry->m_nAlarmIndex != nAlarmIndex) continue;
      if (!agent->DeleteScheduleEntryNum(entry->m_strNVRUID, entry->m_strEntryNumber.toUInt())) return;
      delete pSchedule->m_strEntryNum.takeAt(k);
      if (pBackupSchedule != nullptr && k < pBackupSchedule->m_strEntryNum.size())
        delete pBackupSchedule->m_strEntryNum.takeAt(k);
    }
  } catch (const CRkException& e) {
    LogException(e);
  }
}

// Resends the alarm schedules of the source's cameras without comparing them with their backups:
// the records are unchanged, but SaveModifiedSchedule reads the sources' pre- and post-alarm times
// afresh. Each resend covers all sources of the camera, not just this one.
void CDVRScheduleTab::UpdateAlarmSchedules(const QString& strAlarmUID, int nAlarmIndex) {
  PrepareForUpdate();
  const QStringList cameras = GetCameraAssociationList(strAlarmUID, nAlarmIndex);
  if (cameras.isEmpty()) return;
  for (int r = 0; r < m_DVRUIDList.size(); ++r) {
    for (int c = 0; c < m_DVRUIDList.at(r)->m_CameraUIDList.size(); ++c) {
      CDVRCameraSchedule* camera = m_DVRUIDList.at(r)->m_CameraUIDList.at(c);
      if (!cameras.contains(camera->m_strCameraUID)) continue;
      for (int j = 0; j < camera->m_ScheduleList.size() && j < camera->m_BackupScheduleList.size(); ++j) {
        if (camera->m_ScheduleList.at(j)->m_nRecordingType != 2) continue;
        SaveModifiedSchedule(camera->m_strCameraUID, camera->m_ScheduleList.at(j),
                             camera->m_BackupScheduleList.at(j));
      }
    }
  }
}

// Resends the camera's motion schedules so that they take up its current pre- and post-alarm
// times. A page not yet set up is loaded regardless of bReload, as there would be no records to
// walk.
void CDVRScheduleTab::UpdateMotionSchedules(const QString& strCameraUID, bool bReload) {
  if (!m_bInit) {
    PrepareForUpdate();
  } else if (bReload) {
    ReloadButtonSlot();
  }
  for (int r = 0; r < m_DVRUIDList.size(); ++r) {
    for (int c = 0; c < m_DVRUIDList.at(r)->m_CameraUIDList.size(); ++c) {
      CDVRCameraSchedule* camera = m_DVRUIDList.at(r)->m_CameraUIDList.at(c);
      if (camera->m_strCameraUID != strCameraUID) continue;
      for (int j = 0; j < camera->m_ScheduleList.size() && j < camera->m_BackupScheduleList.size(); ++j) {
        CDVRScheduleType* s = camera->m_ScheduleList.at(j);
        // A motion schedule the recorder has holds exactly one entry; one not sent yet has none
        // and is left to the normal save.
        if (s->m_nRecordingType == 1 && s->m_strEntryNum.size() == 1)
          SendModifiedMotionSchedule(strCameraUID, s, camera->m_BackupScheduleList.at(j));
      }
      break;
    }
  }
}

// Like SaveModifiedSchedule for motion, but nothing is reported back: after a refusal or an
// exception the record and its backup stay as they were.
void CDVRScheduleTab::SendModifiedMotionSchedule(const QString& strCameraUID, CDVRScheduleType* pSchedule,
                                                 CDVRScheduleType* pBackupSchedule) {
  if (pSchedule == nullptr || pSchedule->m_strEntryNum.isEmpty()) return;
  Agent agent;
  if (!agent) return;
  try {
    CZtAutoRef<ScheduleEntry> entry(Create<ScheduleEntry>(kScheduleEntryId), 0);
    if (entry.IsEmpty() != 0) return;
    FillScheduleEntry(strCameraUID, pSchedule, entry.Raw());
    SetScheduleMotionEventEntry(strCameraUID, pSchedule, entry.Raw());
    const QString nvr = pSchedule->m_strEntryNum.first()->m_strNVRUID;
    unsigned int number = pSchedule->m_strEntryNum.first()->m_strEntryNumber.toUInt();
    entry->SetEntryNumber(number);
    if (agent->ModifySchedule(nvr, entry.Raw(), number))
      KeepSentEntry(pSchedule, pBackupSchedule, number, nvr);
  } catch (const CRkException& e) {
    LogException(e);
  }
}
