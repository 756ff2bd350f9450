// SearchDisplayInput.cpp: how the search timeline answers the operator and its hosts: slider, zoom, drag and
// auto-scroll, keys and the console's jog and shuttle, picking and playing, stepping between recordings, the
// camera's range, and the camera or shared model it shows.
#include "System/RkException.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/SearchGraphService.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/UITreeDrag.h"
#include "System/Utility.h"

#include <QApplication>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimeEdit>
#include <QWheelEvent>

#include <atomic>
#include <climits>

namespace {

// Pixels kept free at both ends of the display; the slider x is limited to kMargin through width -
// kMargin. SetCameraBounds has this value folded into a divisor, so the two have to change
// together.
constexpr int kMargin = 40;
constexpr int kScrollTickMs = 40;
constexpr int kZoomTickMs = 125;
constexpr const char* kCameraClass = "COnlineCameraDeviceObj";
constexpr const char* kRecorderClass = "COnlineNVRDeviceObj";
constexpr const char* kReplacedAttribute = "SYS_ReplacedDeviceUdn";
constexpr const char* kGraphPlugin = "VSrvSearchGraphPlugin";

// One setting for the whole process, shared by every display. Zero means a single click plays, any
// other value means a double click does.
std::atomic<int> g_autoPlayOff{0};

QString ClassOf(const COnlineDeviceObj* device) {
  // A null device gives an empty class name, which matches no known class, so callers can compare
  // without a null check of their own.
  return device != nullptr ? CDataStore::Instance()->GetDeviceObjClassName(device) : QString();
}

// Qt takes ownership of a posted event and deletes it after delivery, so it must come from the
// heap. The key arrives later through the event loop, not inside this call.
void PostKey(QObject* to, int key, Qt::KeyboardModifiers modifiers) {
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, modifiers, QString()));
}

}  // namespace

void CZtSearchDisplay::SetAutoPlayOff(int off) { g_autoPlayOff.store(off); }

int CZtSearchDisplay::GetAutoPlayOff() { return g_autoPlayOff.load(); }

// Moves the slider to the time under pos and returns false when that time had to be limited to the
// slider range, which ScrollView takes as the signal to stop. The x is limited separately: at
// width 1000, pos 970 takes the time at 970 but draws the slider at 960.
bool CZtSearchDisplay::setSliderPos(qint64 pos, bool update) {
  const qint64 w = width();
  // The time is read while m_nSliderXPos still holds the old position; the display start further
  // down is read after both have changed.
  m_DisplaySliderTime = GetNextPrevTimeAt(pos);
  bool inside = true;
  if (m_DisplaySliderTime < m_MinSliderTime || m_DisplaySliderTime > m_MaxSliderTime) {
    m_DisplaySliderTime = m_DisplaySliderTime < m_MinSliderTime ? m_MinSliderTime : m_MaxSliderTime;
    m_nSliderXPos = forceRange(pos, kMargin, w - kMargin);
    inside = false;
    m_DisplayStartTime = GetNextPrevTimeAt(0);
  } else {
    m_nSliderXPos = forceRange(pos, kMargin, w - kMargin);
    // The slider time stays under the limited x: the view scrolls.
    if (m_nSliderXPos != pos) m_DisplayStartTime = GetNextPrevTimeAt(0);
  }
  if (update) this->update();
  EmitDateTime();
  return inside;
}

// The step is an offset from 100, where 100 is no change: ZoomIn passes 60 on and ZoomOut 140. The
// display start is worked out again after the scale changes, since the time at x 0 depends on it.
void CZtSearchDisplay::zoomZoom(int step) {
  m_pData->ZoomShift(100 + step);
  UpdateTimerInterval();
  m_DisplayStartTime = GetNextPrevTimeAt(0);
  emit ScaleChanged(m_pData->GetCurrentScale());
  update();
}

void CZtSearchDisplay::ZoomIn() { zoomZoom(-40); }

void CZtSearchDisplay::ZoomOut() { zoomZoom(40); }

// Each call zooms by three times the last shuttle value, so 5 gives ZoomShift(85). With the
// shuttle back at 0 or the display hidden it stops m_zoomTimer itself; the next non-zero shuttle
// event starts it again.
void CZtSearchDisplay::ZoomView() {
  if (!isVisible() || m_LastShuttleValue == 0) {
    m_zoomTimer.stop();
    return;
  }
  zoomZoom(-3 * m_LastShuttleValue);
}

void CZtSearchDisplay::wheelEvent(QWheelEvent* event) {
  const int d = event->angleDelta().y();
  if (d == 0) {
    event->ignore();
    return;
  }
  event->accept();
  // A usual wheel notch of 120 gives step -20, a zoom in to 80. The division drops the remainder,
  // so deltas below 6 either way give step 0.
  zoomZoom(d / -6);
}

void CZtSearchDisplay::mouseMoveEvent(QMouseEvent* event) {
  // Exact comparison: a second button or any modifier held down makes the move count as no drag.
  if (event->buttons() != Qt::LeftButton || event->modifiers() != Qt::NoModifier) return;
  setFocus(Qt::OtherFocusReason);
  m_nScrollInProgress = true;
  const int x = static_cast<int>(event->position().x());
  const int w = width();
  if (x >= kMargin && x < w - kMargin) {
    m_nScrollDirection = 0;
    m_scrollTimer.stop();
    setSliderPos(x, true);
    return;
  }
  // The signed distance past the margin becomes the scroll speed in pixels per tick. At width
  // 1000, x 10 gives -30 and x 980 gives 21; the extra -1 makes x 960 give 1 rather than 0, which
  // would mean no scrolling.
  m_nScrollDirection = x < kMargin ? x - kMargin : x - (w - kMargin - 1);
  if (!m_scrollTimer.isActive()) m_scrollTimer.start(kScrollTickMs);
}

void CZtSearchDisplay::ScrollView() {
  if (!isVisible() || m_nScrollDirection == 0) {
    m_scrollTimer.stop();
    return;
  }
  // The step is added to the slider x, not the mouse x. From 960 with direction 21 it asks for
  // 981, the slider stays at 960 and the view moves on beneath it. It ends once the time reaches
  // either end of the slider range.
  if (!setSliderPos(m_nScrollDirection + m_nSliderXPos, true)) m_scrollTimer.stop();
  update();
}

void CZtSearchDisplay::EndDrag() {
  m_nScrollDirection = 0;
  m_nScrollInProgress = false;
  m_scrollTimer.stop();
}

// Release and double click test the setting in opposite ways, so one of them plays and the other
// just places the slider. A release that ends a drag inside the graph picks as well.
void CZtSearchDisplay::mouseReleaseEvent(QMouseEvent* event) {
  EndDrag();
  PickAndPlay(event->position().toPoint(), GetAutoPlayOff() == 0);
}

void CZtSearchDisplay::mouseDoubleClickEvent(QMouseEvent* event) {
  EndDrag();
  PickAndPlay(event->position().toPoint(), GetAutoPlayOff() != 0);
}

void CZtSearchDisplay::PickAndPlay(const QPoint& pos, bool play) {
  if (m_GraphRect.contains(pos)) {
    setFocus(Qt::OtherFocusReason);
    setSliderPos(pos.x(), false);
    // The time is taken from the slider after the move, so a click beyond the range looks for an
    // interval at the limited time. Without an interval there, just the slider moves.
    QDateTime at = m_DisplaySliderTime;
    CInterval* interval = play ? m_pData->GetIntervalUTC(at) : nullptr;
    if (interval != nullptr) {
      IZtPlugin* plugin = nullptr;
      try {
        plugin = CFactory::Instance()->GetPlugin(kGraphPlugin);
        // The cast is unchecked: kGraphPlugin has to name a plugin that implements
        // IZtSearchGraphService.
        if (plugin != nullptr) static_cast<IZtSearchGraphService*>(plugin)->PlayInterval(interval, at);
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
      // Placed after the try block so that the plugin reference is also given back when
      // PlayInterval throws a CRkException.
      if (plugin != nullptr) plugin->Release(-1);
    }
  }
  update();
}

void CZtSearchDisplay::keyPressEvent(QKeyEvent* event) {
  // The host still sees every key.
  event->ignore();
  switch (event->key()) {
    case Qt::Key_Plus:
      m_pData->ZoomShift(60);
      break;
    case Qt::Key_Minus:
      m_pData->ZoomShift(166);
      break;
    case Qt::Key_Comma:
    case Qt::Key_Less:
      PrevResultBtnClicked();
      break;
    case Qt::Key_Period:
    case Qt::Key_Greater:
      NextResultBtnClicked();
      break;
    case Qt::Key_PageUp:
      // Page Up goes forward in time and Page Down back, one tick each, stopping at the slider
      // range. The jog in eventFilter relies on this direction.
      SetPosFromTime(m_TickTimeNext > m_MaxSliderTime ? m_MaxSliderTime : m_TickTimeNext);
      break;
    case Qt::Key_PageDown:
      SetPosFromTime(m_TickTimePrev < m_MinSliderTime ? m_MinSliderTime : m_TickTimePrev);
      break;
    default:
      break;
  }
}

// Handles keys and console events of a watched object before it sees them; returning true consumes
// the event. Arrow keys become Tab or Shift+Tab, and those posted keys pass this filter again
// through the default branch, so they do not loop.
bool CZtSearchDisplay::eventFilter(QObject* watched, QEvent* event) {
  if (!CUtility::IsRunning()) return false;
  if (event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Plus:
        zoomZoom(-50);
        return true;
      case Qt::Key_Minus:
        zoomZoom(100);
        return true;
      case Qt::Key_Left:
      case Qt::Key_Up:
        PostKey(watched, Qt::Key_Tab, Qt::ShiftModifier);
        return true;
      case Qt::Key_Right:
      case Qt::Key_Down:
        PostKey(watched, Qt::Key_Tab, Qt::NoModifier);
        return true;
      default:
        return false;
    }
  }
  if (event->type() == static_cast<QEvent::Type>(ZtGuiEvent::kJogShuttle)) {
    const auto* axis = static_cast<CKBOneAxisEvent*>(event);
    // Just the sign of the jog counts: 1 and 5 both post one page key. A value of 0 posts nothing
    // but is still consumed.
    if (axis->axis == CKBOneAxisEvent::Jog) {
      if (axis->value < 0) PostKey(watched, Qt::Key_PageDown, Qt::NoModifier);
      if (axis->value > 0) PostKey(watched, Qt::Key_PageUp, Qt::NoModifier);
      return true;
    }
    if (axis->axis == CKBOneAxisEvent::Shuttle) {
      m_LastShuttleValue = axis->value;
      if (m_LastShuttleValue == 0)
        m_zoomTimer.stop();
      else if (!m_zoomTimer.isActive())
        m_zoomTimer.start(kZoomTickMs);
      return true;
    }
  }
  return false;
}

// The edits show Qt's local time (DrawTitle), so what comes back from them is read the same way.
void CZtSearchDisplay::SlotDateChanges(const QDate& date) {
  // The signal brings the new date, and the time edit supplies the other half. With 14:30 in the
  // edit and local time two hours ahead of UTC, the slider goes to 12:30 UTC.
  if (m_bIgnoreDateTimeSlots || m_pSearchTime == nullptr) return;
  SetPosFromTime(QDateTimePlus(QDateTime(date, m_pSearchTime->time(), Qt::LocalTime).toUTC()));
  EnablePrevNextResultsBtn();
}

void CZtSearchDisplay::SlotTimeChanges(const QTime& time) {
  if (m_bIgnoreDateTimeSlots || m_pSearchDate == nullptr) return;
  SetPosFromTime(QDateTimePlus(QDateTime(m_pSearchDate->date(), time, Qt::LocalTime).toUTC()));
  EnablePrevNextResultsBtn();
}

void CZtSearchDisplay::UpdateTime(const QTime& time) {
  QDateTime local = GetSelectedTime();
  // An unchanged time returns early, so repeating the current value does not move the slider.
  if (local.time() == time) return;
  local.setTime(time);
  SetPosFromTime(QDateTimePlus(local.toUTC()));
}

void CZtSearchDisplay::UpdateDate(const QDate& date) {
  QDateTime local = GetSelectedTime();
  if (local.date() == date) return;
  const QDate first = m_pData->GetIntervalsStart().toLocalTime().date();
  const QDate last = m_pData->GetIntervalsEnd().toLocalTime().date();
  QDate chosen = date;
  // A date more than 366 days outside the recordings snaps to their first or last day, while
  // nearer dates are kept. If the first day is 10 March 2024, 1 January 2020 becomes 10 March
  // 2024, but 1 January 2024 stays. The time of day is kept either way.
  if (date < first.addDays(-366))
    chosen = first;
  else if (date > last.addDays(366))
    chosen = last;
  local.setDate(chosen);
  SetPosFromTime(QDateTimePlus(local.toUTC()));
}

void CZtSearchDisplay::NextResultBtnClicked() {
  CInterval* next = m_pData->FindNextInterval(m_DisplaySliderTime);
  if (next == nullptr) return;
  const QDateTimePlus start(next->GetStartTimeUTC());
  // A recording that starts outside the supported limits leaves the slider where it is.
  if (start < m_dtMinQT || start > m_dtMaxQt) return;
  SetPosFromTime(start);
}

void CZtSearchDisplay::PrevResultBtnClicked() {
  CInterval* prev = m_pData->FindPrevInterval(m_DisplaySliderTime);
  if (prev == nullptr) return;
  const QDateTimePlus start(prev->GetStartTimeUTC());
  if (start < m_dtMinQT || start > m_dtMaxQt) return;
  SetPosFromTime(start);
}

// Both buttons are needed: with either one null, EnablePrevNextResultsBtn does nothing.
void CZtSearchDisplay::SetPrevNextResultBtn(QPushButton* prev, QPushButton* next) {
  m_pPrevResultBtn = prev;
  m_pNextResultBtn = next;
}

void CZtSearchDisplay::EnablePrevNextResultsBtn() {
  if (m_pPrevResultBtn == nullptr || m_pNextResultBtn == nullptr) return;
  const auto strictlyInside = [this](CInterval* interval) {
    if (interval == nullptr) return false;
    const QDateTimePlus start(interval->GetStartTimeUTC());
    // Strict, unlike the click handlers: a start exactly on a limit disables the button, though
    // the keys can still step to it.
    return start > m_dtMinQT && start < m_dtMaxQt;
  };
  m_pPrevResultBtn->setEnabled(strictlyInside(m_pData->FindPrevInterval(m_DisplaySliderTime)));
  m_pNextResultBtn->setEnabled(strictlyInside(m_pData->FindNextInterval(m_DisplaySliderTime)));
}

void CZtSearchDisplay::SetCameraBounds(const QDateTimePlus& start, const QDateTimePlus& end) {
  // A range that passes either limit is dropped whole, and the earlier bounds stay in force.
  if (start < m_dtMinQT || end > m_dtMaxQt) return;
  m_MinSliderTime = start;
  m_MaxSliderTime = end;
  if (m_pSearchDate != nullptr) {
    // The date edit is opened to whole months: 10 March to 5 May allows 1 March to 31 May.
    const QDate first(start.date().year(), start.date().month(), 1);
    const QDate last(end.date().year(), end.date().month(), end.date().daysInMonth());
    m_pSearchDate->setMinimumDate(first);
    m_pSearchDate->setMaximumDate(last);
  }
  QDateTimePlus from = start;
  qint64 seconds = start.secsTo(end);
  // A range under an hour is shown as the hour before its end: ten minutes ending at 12:00 are
  // shown from 11:00. The slider limits set above keep the real range.
  if (seconds < SECONDS_PER_HOUR) {
    from = end.addUnits(TIMESCALE_SECONDS, -SECONDS_PER_HOUR);
    seconds = SECONDS_PER_HOUR;
  }
  // A display no wider than its two margins has no room to spare: the range fills it.
  const qint64 w = width();
  // Enlarges the total so that the range fills the space between the margins: at width 1000, 3600
  // s become 1000 * 3600 / 920 = 3913 s.
  const qint64 total = w > 2 * kMargin ? w * seconds / (w - 2 * kMargin) : seconds;
  const int clamped = static_cast<int>(std::min<qint64>(total, INT_MAX));
  m_pData->SetMaxSeconds(clamped);
  // A slider still inside the new range keeps its place and zoom; otherwise the view is fitted
  // again and the slider goes to the nearer end.
  if (m_DisplaySliderTime < from || m_DisplaySliderTime > end) {
    m_pData->SetTotalSeconds(clamped);
    UpdateTimerInterval();
    // Starts the view one margin early: 40 px * m_MSecPerPx / 1000 ms is m_MSecPerPx / 25 seconds.
    // The start must be set before GetPosFromTime turns the slider time into an x.
    m_DisplayStartTime = from.addUnits(TIMESCALE_SECONDS, -(m_MSecPerPx / 25));
    m_DisplaySliderTime = m_DisplaySliderTime < from ? from : end;
    m_nSliderXPos = GetPosFromTime(m_DisplaySliderTime);
    Publish();
    emit ScaleChanged(m_pData->GetCurrentScale());
  }
  update();
}

void CZtSearchDisplay::OnNewSearchResults(bool done, int /*count*/) {
  if (!CUtility::IsRunning()) return;
  searchUnupdated = !done;
  update();
  // Partial results just repaint; the bounds wait until the search is done and the first and last
  // times are settled.
  if (done)
    SetCameraBounds(QDateTimePlus(m_pData->GetIntervalsStart()), QDateTimePlus(m_pData->GetIntervalsEnd()));
}

void CZtSearchDisplay::CancelQuery() { m_pData->CancelQuery(); }

// True does not mean that a camera was loaded: having no device, or one that is not a camera, also
// returns true. False means a camera whose recorder list is empty.
bool CZtSearchDisplay::LoadDevice(COnlineDeviceObj* device) {
  m_IsDataShared = false;
  ReleaseDevice(false);
  SetDevice(nullptr);
  CDataStore* store = CDataStore::Instance();
  if (device == nullptr) {
    IZtMediaWidget* current = store->GetCurrentMediaWidget();
    device = current != nullptr ? current->GetDevice() : nullptr;
  }
  if (device == nullptr) return true;
  if (ClassOf(device) == QLatin1String(kRecorderClass)) {
    // A recorder stands for the camera it is playing.
    // Both getters hand the caller a reference.
    StreamParameters* parameters = device->GetStreamParameters();
    StreamSession* session = parameters != nullptr ? parameters->GetStreamSession() : nullptr;
    // Cleared first, so a recorder without a session or a known source ends as no device instead
    // of being loaded itself.
    device = nullptr;
    if (session != nullptr) {
      std::string udn;
      std::string serviceId;
      session->GetSourceURI(udn, serviceId);
      device = store->GetOnlineDevice(QString::fromStdString(udn));
      session->Release(-1);
    }
    if (parameters != nullptr) parameters->Release(-1);
  }
  if (ClassOf(device) != QLatin1String(kCameraClass)) return true;
  // InitDevice reads the device back through GetDevice, so it has to be set before that call.
  SetDevice(device);
  m_pData->LoadNVRList();
  InitDevice(false);
  return !m_pData->GetNVRList().isEmpty();
}

bool CZtSearchDisplay::InitDevice(bool /*flag*/) {
  COnlineDeviceObj* device = GetDevice();
  if (device == nullptr) return false;
  m_pData->SetSourceUdn(device->GetUdn());
  if (ClassOf(device) == QLatin1String(kCameraClass))
    m_pData->SetReplacedUdn(device->GetAttribute(QLatin1String(kReplacedAttribute)));
  m_pData->SetAutoStartFlag(m_bAutoStartFlag);
  // The source, replaced device and auto-start flag are handed to the model before the search
  // begins.
  m_pData->FindRecordedVideo();
  UpdateTimerInterval();
  emit NewDevice(device);
  update();
  return true;
}

bool CZtSearchDisplay::ReleaseDevice(bool /*flag*/) {
  // A shared model is left untouched, since others may still be showing it.
  if (!m_IsDataShared) m_pData->Clear();
  return true;
}

bool CZtSearchDisplay::dropHasAccess(COnlineDeviceObj* device) {
  return device != nullptr &&
         CDataStore::Instance()->CheckAccess(QLatin1String(kSearchPlaybackToken),
                                             QLatin1String(kDeviceUdnAttribute), device->GetUdn());
}

void CZtSearchDisplay::dragEnterEvent(QDragEnterEvent* event) {
  if (AcceptsDrag(event->mimeData(), event->source()))
    event->acceptProposedAction();
  else
    event->ignore();
}

bool CZtSearchDisplay::AcceptsDrag(const QMimeData* data, const QObject* source) {
  if (data == nullptr) return false;
  // Drags without the device format, and those from the monitor tree, are judged by whether they
  // carry URLs. Other device drags must decode to a camera the user may play back; a recorder is
  // refused here, though LoadDevice can resolve one.
  if (!data->hasFormat(QLatin1String(kUIDeviceDragFormat)) || CUtility::GetDragType() == DRAG_MONITOR_TREE)
    return data->hasUrls();
  // The further devices do not change the answer: they are not read.
  CUIDragDecoder decoder;
  COnlineDeviceObj* device =
      decoder.Decode(data, source, kUIDeviceDragFormat, false) ? decoder.GetDevice() : nullptr;
  return ClassOf(device) == QLatin1String(kCameraClass) && dropHasAccess(device);
}
