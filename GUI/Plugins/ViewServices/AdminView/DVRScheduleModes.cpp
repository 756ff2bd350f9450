// DVRScheduleModes.cpp: the recording modes the schedule page offers for a camera and the alarm
// sources that decide them, the selected schedule's context menu, and the progress dialog of a
// save.
#include "DVRScheduleTab.h"

#include "AdminVirtualZtHelpers.h"
#include "RecorderTabCommon.h"

#include "System/DataStore.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtDlgBase.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>

namespace {
constexpr const char* kAppIcon = "Packages/Resources/AppIcon.png";
// Item ids across the three menus: 0 to 2 are the recording types, 4 the all-day conversion, 5 to
// 11 Monday to Sunday and 12 every day. The copy submenu reaches 12 as kFirstCopyDayId + 7, so
// changing one of these constants means checking the others for a clash.
constexpr int kConvertAllDayId = 4;
constexpr int kFirstCopyDayId = 5;
constexpr int kCopyEveryDayId = 12;
}  // namespace

// ---- Offered modes ----

bool CDVRScheduleTab::DoesCameraHaveMotionService(COnlineDeviceObj* pDevice) const {
  return pDevice != nullptr && adminvz::OffersService(pDevice, "MotionDetection");
}

bool CDVRScheduleTab::DoesCameraHaveMotionService(const QString& strCameraUID) const {
  return DoesCameraHaveMotionService(CDataStore::Instance()->FindOnlineDevice(strCameraUID));
}

void CDVRScheduleTab::EnableMotionRecordingType(const QString& strCameraUID) {
  if (m_pMotionButton == nullptr) return;
  m_pMotionButton->setEnabled(DoesCameraHaveMotionService(strCameraUID));
}

void CDVRScheduleTab::EnableAlarmRecordingType(const QString& strCameraUID) {
  if (m_pAlarmButton == nullptr) return;
  // The later searches are dearer (an array may read its inputs): asked only when needed.
  const bool offered = !FindAlarmCameraAssociations(strCameraUID).isEmpty() ||
                       !FindAlarmArrayCameraAssociations(strCameraUID).isEmpty() ||
                       !FindVirtualAlarmCameraAssociations(strCameraUID).isEmpty();
  m_pAlarmButton->setEnabled(offered);
  // Hidden as well as disabled: the context menu reads isHidden() on this button to decide whether
  // a schedule may be switched to the alarm type.
  m_pAlarmButton->setVisible(offered);
}

QList<COnlineDeviceObj*> CDVRScheduleTab::FindAlarmCameraAssociations(const QString& strCameraUID) const {
  QList<COnlineDeviceObj*> found;
  if (strCameraUID.isEmpty()) return found;
  for (COnlineDeviceObj* device : OnlineOfKey("ALARM")) {
    if (device->GetCameraList().contains(strCameraUID)) found.append(device);
  }
  return found;
}

// Maps an input's zero-based position in its array to the array; AlarmSourcePass later sends that
// position as the alarm index. An empty UID finds nothing, before the arrays are asked to load
// their inputs.
QMap<int, COnlineDeviceObj*> CDVRScheduleTab::FindAlarmArrayCameraAssociations(
    const QString& strCameraUID) const {
  QMap<int, COnlineDeviceObj*> found;
  if (strCameraUID.isEmpty()) return found;
  for (COnlineDeviceObj* array : OnlineOfKey("ALARM_ARRAY")) {
    try {
      // Inputs are read on first need. A failed read is logged and the search goes on with
      // whatever inputs the array holds, so one array's trouble does not end the search of the
      // others.
      if (!array->GetMembersLoaded()) array->LoadAlarms(false);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    const QList<std::shared_ptr<COnlineDeviceObj>> inputs = array->GetAlarmObjects();
    for (int j = 0; j < inputs.size(); ++j) {
      // A null slot is passed over but still counts in j, so the key stays the input's true
      // position.
      if (inputs.at(j) != nullptr && inputs.at(j)->GetCameraList().contains(strCameraUID))
        found.insert(j, array);
    }
  }
  return found;
}

QMap<int, COnlineDeviceObj*> CDVRScheduleTab::FindVirtualAlarmCameraAssociations(
    const QString& strCameraUID) const {
  QMap<int, COnlineDeviceObj*> found;
  if (strCameraUID.isEmpty()) return found;
  const QList<COnlineDeviceObj*> arrays = OnlineOfKey("VIRTUAL_ALARM_ARRAY");
  if (arrays.isEmpty()) return found;
  adminvz::Facade dm;
  for (COnlineDeviceObj* array : arrays) {
    const QStringList texts = array->GetCameraAssociations();
    for (int j = 0; j < texts.size(); ++j) {
      // One text holds the cameras of one input. It is split before the search so that a whole UID
      // has to match, not a part of a longer one.
      if (dm.Split(texts.at(j)).contains(strCameraUID)) found.insert(j, array);
    }
  }
  return found;
}

// ---- The schedule's context menu ----

void CDVRScheduleTab::ScheduleContextMenu(QPoint pos) {
  const CDVRScheduleType* selected = GetSelectedSchedule();
  if (selected == nullptr || m_pScheduleDlg == nullptr) return;
  // The menus are built on the first request and kept; the code after this block sets the enabled
  // states anew at each opening. The three member pointers are stored together at the end, so a
  // set context menu means that both submenus exist too.
  if (m_pScheduleContextMenu == nullptr) {
    auto translate = [this](const char* key) {
      return SlotGetResource(QStringLiteral("Labels"), QLatin1String(key), QStringLiteral("text"));
    };
    auto* menu = new ZtPopupMenu(m_pScheduleDlg, "SchedulePopup");
    LMXStyle::customFont(menu);
    menu->clear();
    disconnect(menu, nullptr, nullptr, nullptr);
    menu->insertItem(CachedText(m_strDeleteScheduleTr, m_strDeleteSchedule), this,
                     SLOT(DeleteSelectedSchedule()));
    menu->insertItem(translate(m_strConvertAllDay), this, SLOT(ConvertSelectedSchedule()), QKeySequence(),
                     kConvertAllDayId);
    auto* copy = new ZtPopupMenu(m_pScheduleDlg, "CopyScheduleTo");
    LMXStyle::customFont(copy);
    QString* const cache[] = {&m_strMondayTr, &m_strTuesdayTr,  &m_strWednesdayTr, &m_strThursdayTr,
                              &m_strFridayTr, &m_strSaturdayTr, &m_strSundayTr,    &m_strAllDaysTr};
    static const char* const kKeys[] = {m_strMonday, m_strTuesday,  m_strWednesday, m_strThursday,
                                        m_strFriday, m_strSaturday, m_strSunday,    m_strAllDays};
    // Texts, caches and ids share one order, Monday to Sunday and then all days: k = 2 is
    // Wednesday with id 7. The enabling loop below relies on m_WeeklyNames having that order too.
    for (int k = 0; k < 8; ++k)
      copy->insertItem(CachedText(*cache[k], kKeys[k]), this, SLOT(CopyScheduleToSlot(int)), QKeySequence(),
                       kFirstCopyDayId + k);
    menu->insertItem(translate(m_strCopyScheduleTo), copy);
    auto* type = new ZtPopupMenu(m_pScheduleDlg, "RecordingType");
    LMXStyle::customFont(type);
    const char* const kTypes[] = {m_strTypeC, m_strTypeM, m_strTypeA};
    for (int mode = 0; mode < 3; ++mode)
      type->insertItem(translate(kTypes[mode]), this, SLOT(ChangeRecordingTypeSlot(int)), QKeySequence(),
                       mode);
    menu->insertItem(translate(m_strModifyScheduleType), type);
    m_pScheduleContextMenu = menu;
    m_pScheduleCopyMenu = copy;
    m_pScheduleTypeMenu = type;
  }
  // Ids are unique across the three menus: each is set where it lives, the others ignore it.
  ZtPopupMenu* const menus[] = {m_pScheduleContextMenu, m_pScheduleCopyMenu, m_pScheduleTypeMenu};
  auto enable = [&menus](int id, bool on) {
    for (ZtPopupMenu* m : menus) m->setItemEnabled(id, on);
  };
  QTime dayStart;
  QTime dayEnd;
  CUtility::SetTimeAllDay(dayStart, dayEnd);
  const bool wholeDay = selected->m_StartTime == dayStart && selected->m_EndTime == dayEnd;
  // A schedule already running from the day's start to its end has nothing to convert; one from
  // 08:00 to 17:00 keeps the item enabled.
  enable(kConvertAllDayId, !wholeDay);
  enable(0, selected->m_nRecordingType != 0);
  // isHidden() is asked rather than isVisible(), which is also false while a parent widget is not
  // shown and would then grey out a type that is on offer.
  enable(1, selected->m_nRecordingType != 1 && m_pMotionButton != nullptr && !m_pMotionButton->isHidden());
  enable(2, selected->m_nRecordingType != 2 && m_pAlarmButton != nullptr && !m_pAlarmButton->isHidden());
  const QString day = selected->ShortDay();
  for (int k = 0; k < 7 && k < m_WeeklyNames.size(); ++k)
    enable(kFirstCopyDayId + k, m_WeeklyNames.at(k) != day);
  enable(kCopyEveryDayId, true);
  m_pScheduleContextMenu->popup(pos);
}

// ---- The progress of a save ----

void CDVRScheduleTab::InitProgressBar(int nTotalCount) {
  // A single camera needs no dialog. A save then runs without one, since UpdateProgressBar and
  // HideProgressBar do nothing while the dialog is absent or hidden.
  if (nTotalCount < 2 || m_pScheduleDlg == nullptr) return;
  if (m_pProgressDlg == nullptr) {
    QWidget* page = m_pScheduleDlg;
    QWidget* dialog = SlotLoadDialog(QLatin1String(m_strProgressUI), page, QLatin1String(m_strProgressDlg),
                                     QStringLiteral("admin"), QString(), QString());
    if (dialog == nullptr) return;
    if (auto* asDialog = qobject_cast<QDialog*>(dialog)) {
      ZtDlgBase binder(page);
      if (binder.Initialize(asDialog, ZTDLGINIT_MapWidgets))
        CUtility::ReparentDlg(page, dialog, QLatin1String(kAppIcon), false);
    }
    m_pProgressDlg = dialog;
    m_pProgressBar = qobject_cast<QProgressBar*>(SlotGetChildObject(dialog, QStringLiteral("progressBar")));
    if (auto* message = qobject_cast<QLabel*>(SlotGetChildObject(dialog, QStringLiteral("userMsg"))))
      message->setText(
          SlotGetResource(QStringLiteral("Labels"), QLatin1String(m_strPleaseWait), QStringLiteral("text")));
  }
  // Modality is taken at show: a dialog still up keeps what it has.
  if (m_pProgressDlg->isHidden()) m_pProgressDlg->setWindowModality(Qt::ApplicationModal);
  if (m_pProgressBar != nullptr) {
    m_pProgressBar->setRange(0, nTotalCount);
    // The value is the camera being worked on, counted from 1, not the number finished.
    m_pProgressBar->setValue(1);
  }
  m_pProgressDlg->show();
  // processEvents() lets the dialog paint but can also deliver clicks and posted notices. The
  // raised count makes the load, reload and save entries return at once if they are reached from
  // there.
  ++m_nProcessingEvents;
  QCoreApplication::processEvents();
  --m_nProcessingEvents;
}

void CDVRScheduleTab::UpdateProgressBar(int nCount) {
  if (m_pProgressDlg == nullptr || m_pProgressDlg->isHidden()) return;
  if (m_pProgressBar != nullptr) m_pProgressBar->setValue(nCount);
  ++m_nProcessingEvents;
  QCoreApplication::processEvents();
  --m_nProcessingEvents;
}

void CDVRScheduleTab::HideProgressBar() {
  if (m_pProgressDlg != nullptr && !m_pProgressDlg->isHidden()) m_pProgressDlg->hide();
}
