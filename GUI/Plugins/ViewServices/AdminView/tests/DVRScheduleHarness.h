// DVRScheduleHarness.h: the host a console would be for the weekly schedule page, which the
// administration dialog never builds: it builds the recording page, hands the store's device
// notices on, and serves the name "AdminPlugin" so that the recording-schedule agent's items and the
// plug-in's schedule hooks reach the page. Beside it, a recording-schedule agent that records every
// recorder action and answers queries with items the test gives it.
#ifndef ZT_ADMINVIEW_TESTS_DVRSCHEDULEHARNESS_H
#define ZT_ADMINVIEW_TESTS_DVRSCHEDULEHARNESS_H

#include "DVRScheduleTab.h"
#include "ViewServiceStubs.h"

#include "GuiRecordingScheduleAg.h"

#include "System/AlarmStates.h"
#include "System/DataStore.h"
#include "System/EventEntry.h"
#include "System/EventProperty.h"
#include "System/Factory.h"
#include "System/RkException.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleItem.h"
#include "System/ScheduleVideoOutput.h"
#include "System/StringList.h"
#include "System/ZtAutoRef.h"
#include "System/ZtViewScheduleService.h"

#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

namespace dvrschedule {

/// The host: the recording page in a tab widget with an Apply button, the store's device notices,
/// the agent's items and the plug-in's motion and alarm hooks handed to the page.
class Host : public ViewServiceStubs<IZtViewScheduleService> {
 public:
  Host() {
    m_tabs.resize(1000, 700);
    m_apply.setEnabled(false);
    m_recordingPage = m_recording.InitScheduleTab(&m_tabs, &m_apply);
    m_page = m_recording.ScheduleTab().GetPage();
    CDataStore::Instance()->AddDeviceView(this);
    CFactory::Instance()->ShareInstance("AdminPlugin", this);
  }
  ~Host() override {
    CFactory::Instance()->WithdrawInstance(this);
    CDataStore::Instance()->RemoveDeviceView(this);
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    AddRef(1);
    return this;
  }
  QString GetPluginName() override { return QStringLiteral("AdminPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }

  void AddScheduleFromNVR(CScheduleItem* item, bool motionOnly) override {
    Tab().AddScheduleFromNVR(item, motionOnly);
  }
  /// The plug-in's hooks of these names stay empty; the host routes them to the page.
  void UpdateMotionSchedules(const QString& cameraUid, bool reload) {
    Tab().UpdateMotionSchedules(cameraUid, reload);
  }
  void UpdateAlarmSchedules(const QString& alarmUid, int index) {
    Tab().UpdateAlarmSchedules(alarmUid, index);
  }

  void DeviceOnline(COnlineDeviceObj* device) override { Tab().DeviceOnline(device); }
  void DeviceOffline(COnlineDeviceObj* device, bool deleted) override {
    Tab().DeviceOffline(device, deleted);
  }
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override {
    Tab().DeviceModified(device, state);
  }
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override { Tab().DeviceListUpdated(type); }
  CDVRScheduleTab& Tab() { return m_recording.ScheduleTab(); }

  QTabWidget m_tabs;
  QPushButton m_apply;
  CDVRRecordingTab m_recording;
  QWidget* m_recordingPage = nullptr;
  QWidget* m_page = nullptr;
};

/// A recorder entry as one line: what the tab filled in, field by field.
inline QString Describe(ScheduleEntry* entry) {
  if (entry == nullptr) return QStringLiteral("(none)");
  QStringList days;
  if (StringList* list = entry->GetDaysOfWeek()) {
    for (int i = 0; i < list->GetLength(); ++i) days << QString::fromStdString(list->GetItem(i));
  }
  QString text =
      QStringLiteral("%1|%2 %3-%4 dates[%5|%6]")
          .arg(QString::fromStdString(entry->GetEntryGroup()), days.join(QLatin1Char(',')),
               QString::fromStdString(entry->GetDailyStartTime()),
               QString::fromStdString(entry->GetDailyEndTime()),
               QString::fromStdString(entry->GetStartDate()), QString::fromStdString(entry->GetEndDate()));
  for (unsigned int i = 0; i < entry->GetNumberOfScheduleVideoOutputs(); ++i) {
    CZtAutoRef<ScheduleVideoOutput> out(entry->GetScheduleVideoOutput(i), 0);
    text += QStringLiteral(" out[%1 pre%2 dur%3 prio%4]")
                .arg(QString::fromStdString(out->GetOutputURI()))
                .arg(out->GetPreAlarm())
                .arg(out->GetDuration())
                .arg(static_cast<int>(out->GetDeletionPriority()));
  }
  CZtAutoRef<EventEntry> event(entry->GetScheduleEvent(), 0);
  if (event.IsEmpty() == 0) {
    text +=
        QStringLiteral(" ev[%1 %2")
            .arg(QString::fromStdString(event->GetEventURI()), QString::fromStdString(event->GetEventType()));
    for (int i = 0; i < event->GetNumberOfProperties(); ++i) {
      CZtAutoRef<EventProperty> property(event->GetProperty(i), 0);
      text += QLatin1Char(' ') + QString::fromStdString(property->GetName()) +
              QString::fromStdString(property->GetComparator());
      if (property->GetValueObjectId() == 990) {
        Zentorr<DynamicRef<MultiLock>>* object = nullptr;
        property->GetValue(&object);
        CZtAutoRef<AlarmStates> states(static_cast<AlarmStates*>(object), 0);
        if (states.IsEmpty() == 0) {
          const int offset = states->GetOffset();
          AlarmStates::ALARM_STATE state{};
          int changed = 0;
          states->GetState(offset, &state);
          states->GetChanged(offset, &changed);
          text += QStringLiteral("{off%1 len%2 s%3 c%4}")
                      .arg(offset)
                      .arg(states->GetLength())
                      .arg(static_cast<int>(state))
                      .arg(changed);
        }
      } else {
        text += QString::fromStdString(property->GetValue());
      }
    }
    text += QLatin1Char(']');
  }
  return text;
}

/// Runs `act` the next time an event loop runs (a modal dialog's, a save's progress), while it lives.
class Soon {
 public:
  explicit Soon(const std::function<void()>& act) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, act);
    m_timer.start(0);
  }

 private:
  QTimer m_timer;
};

/// The recording-schedule agent as the factory hands it out, with every recorder action recorded
/// instead of sent. Adds number their entries from 100 on; an action `m_refuse` answers true for is
/// refused (recorded all the same).
class RecordingAgent : public CGuiRecordingScheduleAg {
 public:
  struct Call {
    char action;  ///< 'a' add, 'm' modify, 'd' delete
    QString nvr;
    unsigned int number;
    QString entry;
  };
  using ItemMaker = std::function<CScheduleItem*()>;

  RecordingAgent() { CFactory::Instance()->ShareInstance(STR_RECORDINGSCHEDULE_AGENT, this); }
  ~RecordingAgent() override { CFactory::Instance()->WithdrawInstance(this); }
  RecordingAgent(const RecordingAgent&) = delete;
  RecordingAgent& operator=(const RecordingAgent&) = delete;

  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    AddRef(1);
    return this;
  }

  bool AddSchedule(QString strNVRUDN, ScheduleEntry* pScheduleEntry, unsigned int& nEntryNum) override {
    m_calls.push_back({'a', strNVRUDN, pScheduleEntry->GetEntryNumber(), Describe(pScheduleEntry)});
    if (Refused()) return false;
    nEntryNum = m_next++;
    return true;
  }
  bool ModifySchedule(QString strNVRUDN, ScheduleEntry* pScheduleEntry, unsigned int& nEntryNum) override {
    m_calls.push_back({'m', strNVRUDN, pScheduleEntry->GetEntryNumber(), Describe(pScheduleEntry)});
    if (Refused()) return false;
    nEntryNum = pScheduleEntry->GetEntryNumber();
    return true;
  }
  bool DeleteScheduleEntryNum(QString strNVRUDN, unsigned int nEntryNum) override {
    m_calls.push_back({'d', strNVRUDN, nEntryNum, QString()});
    return !Refused();
  }
  bool QueryEntireSchedule(QString /*strNVRName*/, QString strNVRUDN, QString strPlugin) override {
    m_queries << strNVRUDN;
    if (strNVRUDN == m_throwFor) throw CRkException();
    Deliver(strNVRUDN, strPlugin, false);
    return true;
  }
  bool QueryCamerasSchedule(QString /*strNVRName*/, QString strNVRUDN, QStringList strCameraUID,
                            QString strPlugin, bool bMotionOnly) override {
    m_queries << strNVRUDN + QLatin1Char(':') + strCameraUID.join(QLatin1Char(',')) +
                     (bMotionOnly ? QStringLiteral(":motion") : QString());
    Deliver(strNVRUDN, strPlugin, bMotionOnly);
    return true;
  }

  /// The items recorder `nvr` answers with, made anew for every query.
  std::map<QString, std::vector<ItemMaker>> m_items;
  std::vector<Call> m_calls;
  QStringList m_queries;
  /// The recorder whose whole-schedule query throws the framework's exception.
  QString m_throwFor;
  std::function<bool(const Call&)> m_refuse;
  unsigned int m_next = 100;

 private:
  bool Refused() const { return m_refuse && m_refuse(m_calls.back()); }
  // As the real agent: each item handed to the receiver by name, one at a time.
  void Deliver(const QString& nvr, const QString& receiver, bool motionOnly) {
    auto it = m_items.find(nvr);
    if (it == m_items.end()) return;
    for (const ItemMaker& make : it->second) {
      CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin(receiver.toLatin1().constData()), 0);
      if (plugin.IsEmpty() != 0) return;
      AsViewScheduleService(&*plugin)->AddScheduleFromNVR(make(), motionOnly);
    }
  }
};

/// A recorder's entry as the agent hands it back: one day, the daily times (local), the entry's
/// number on `nvr`, and either the continuous camera or the event's camera and alarm source.
struct ItemSpec {
  QString group;
  QString day;
  QString start;
  QString end;
  QString nvr;
  unsigned int number = 0;
  QString camera;       ///< continuous recording of this camera, when set
  QString eventCamera;  ///< else: the event's camera
  QString alarm;        ///< and its source (the camera itself for motion)
  int alarmIndex = -1;
  int dateTimes = 1;
  int days = 1;
};

inline CScheduleItem* MakeItem(const ItemSpec& spec) {
  auto* item = new CScheduleItem(spec.group, QString());
  for (int d = 0; d < spec.dateTimes; ++d) {
    auto* dt = new CScheduleEntry();
    dt->SetStartTime(spec.start);
    dt->SetStopTime(spec.end);
    for (int k = 0; k < spec.days; ++k) dt->AddDayOfWeek(spec.day);
    if (!spec.nvr.isEmpty()) dt->AddNVREntry(new CNVREntry(spec.nvr, spec.number, spec.camera.isEmpty()));
    item->AddDateTimeEntry(dt);
  }
  if (!spec.camera.isEmpty()) {
    auto* camera = new CCameraEntry();
    camera->SetUID(spec.camera);
    item->AddCameraEntry(camera);
  } else if (!spec.eventCamera.isEmpty()) {
    auto* event = new CEventEntry();
    auto* camera = new CCameraEntry();
    camera->SetUID(spec.eventCamera);
    event->AddCameraEntry(camera);
    event->AddAlarmEntry(new CAlarmEntry(spec.alarm, QString(), QString(), QString(), QString(),
                                         spec.alarmIndex, spec.alarm == spec.eventCamera));
    item->AddEventEntry(event);
  }
  return item;
}

}  // namespace dvrschedule

#endif
