// EstimationWorker.cpp: a sweep over the recordings that overlap the marked range, merged into clips.
#include "EstimationWorker.h"

#include "System/ExportText.h"
#include "System/Factory.h"
#include "System/GuiThreadPost.h"
#include "System/InfoBar.h"
#include "System/Interval.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// The information bar's message entry that stays until the dialog closes it.
constexpr int kInfoBarMessage = 0;
constexpr int kCheckingPriority = 60;
constexpr int kUntilClosed = -1;

std::mutex g_hooksMutex;
std::function<void(const char*)> g_passHook;
std::function<void(int)> g_pause;

/// A point of the sweep: a recording's start (with its device) or its end (no device). Among
/// points of one time, ends come first so that a recording that begins as another ends stays
/// apart from it whichever was met first; the end of a recording without length comes after its
/// own start.
struct ExportTime {
  COnlineDeviceObj* Device;
  CZtTime Time;
  int Rank;
};
constexpr int kRankEnd = 0;
constexpr int kRankStart = 1;
constexpr int kRankEndOfEmpty = 2;

CZtTime ToZtTime(const QDateTime& utc) {
  CZtTime t;
  t.SetUTC(utc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString());
  return t;
}

QDateTime ToDateTime(CZtTime t) {
  std::string text;
  t.GetUTC(text);
  // The text is UTC without a zone: read as such, not as local time.
  QDateTime dt = QDateTime::fromString(QString::fromStdString(text), Qt::ISODate);
  dt.setTimeSpec(Qt::UTC);
  return dt;
}

/// The range of the device's stream session; false without one or with a time that is no time.
bool SessionRange(COnlineDeviceObj* device, CZtTime* start, CZtTime* end) {
  if (device == nullptr) return false;
  StreamParameters* parameters = device->GetStreamParameters();
  if (parameters == nullptr) return false;
  StreamSession* session = parameters->GetStreamSession();
  bool ok = false;
  if (session != nullptr) {
    ok = start->SetUTC(session->GetStartTime()) != 0 && end->SetUTC(session->GetEndTime()) != 0;
    session->Release(-1);
  }
  parameters->Release(-1);
  return ok;
}

void Pause(int seconds) {
  std::function<void(int)> pause;
  {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    pause = g_pause;
  }
  if (pause) {
    pause(seconds);
    return;
  }
  QThread::sleep(static_cast<unsigned long>(seconds));
}

}  // namespace

std::recursive_mutex EstimationWorkerThread::_lock;

EstimationWorkerThread::EstimationWorkerThread() {
  IZtPlugin* plugin = nullptr;
  try {
    if (CFactory::Instance()->CreatePluginByName("ExportManager", &plugin) != 1) plugin = nullptr;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    plugin = nullptr;
  }
  _exportManager = CZtAutoRef<CExportManager>(static_cast<CExportManager*>(plugin), 0);
}

EstimationWorkerThread::~EstimationWorkerThread() {
  wait();
  // The run's last steps are taken under the lock: taking it orders them before the object goes
  // for the race checker too, which does not see the wait.
  std::lock_guard<std::recursive_mutex> lock(_lock);
  delete _params;
}

void EstimationWorkerThread::SetEventReceiver(QObject* receiver) {
  _receiverRef = receiver != nullptr ? std::make_shared<QPointer<QObject>>(receiver) : nullptr;
}

void EstimationWorkerThread::Notify(int type) const {
  const std::shared_ptr<QPointer<QObject>> receiver = _receiverRef;
  QCoreApplication* app = QCoreApplication::instance();
  if (receiver == nullptr || app == nullptr) return;
  PostToGuiThread(app, [receiver, type] {
    if (receiver->isNull()) return;
    if (type == EstimationCompletedEvent::kType) {
      QCoreApplication::postEvent(receiver->data(), new EstimationCompletedEvent());
    } else {
      QCoreApplication::postEvent(receiver->data(), new ExportWorkerCompleteEvent());
    }
  });
}

void EstimationWorkerThread::SetPassHook(std::function<void(const char* point)> hook) {
  std::lock_guard<std::mutex> lock(g_hooksMutex);
  g_passHook = std::move(hook);
}

void EstimationWorkerThread::Hook(const char* point) {
  std::function<void(const char*)> hook;
  {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    hook = g_passHook;
  }
  if (hook) hook(point);
}

void EstimationWorkerThread::StartOver() {
  std::unique_lock<std::recursive_mutex> lock(_lock);
  _requests.fetch_add(1);
  if (!_startNew) {
    _startOver = true;
    return;
  }
  _startNew = false;
  if (_threadActive) {
    _restartPending = true;
    return;
  }
  _threadActive = true;
  // A thread past its last pass ends without the lock: waiting for it is short.
  wait();
  start(QThread::LowestPriority);
}

ExportParamsList* EstimationWorkerThread::TakeParams() {
  std::unique_lock<std::recursive_mutex> lock(_lock);
  ExportParamsList* params = _params;
  _params = nullptr;
  return params;
}

bool EstimationWorkerThread::AnswersLastRequest() {
  std::unique_lock<std::recursive_mutex> lock(_lock);
  return _publishedRequest == _requests.load();
}

int EstimationWorkerThread::ParamsCount() {
  std::unique_lock<std::recursive_mutex> lock(_lock);
  return _params != nullptr ? _params->count() : 0;
}

COnlineDeviceObj* EstimationWorkerThread::Device() {
  std::unique_lock<std::recursive_mutex> lock(_lock);
  return _device;
}

QDateTime EstimationWorkerThread::PlaybackTime() {
  std::unique_lock<std::recursive_mutex> lock(_lock);
  return _playbackTime;
}

QDateTime EstimationWorkerThread::Start() {
  std::unique_lock<std::recursive_mutex> lock(_lock);
  return _start;
}

QDateTime EstimationWorkerThread::End() {
  std::unique_lock<std::recursive_mutex> lock(_lock);
  return _end;
}

void EstimationWorkerThread::run() {
  for (;;) {
    Estimate();
    std::unique_lock<std::recursive_mutex> lock(_lock);
    if (!_restartPending) {
      _threadActive = false;
      // Also after a pass that had no timeline to read, so that the next request starts one.
      _startNew = true;
      return;
    }
    _restartPending = false;
  }
}

void EstimationWorkerThread::Estimate() {
  CZtSearchDisplay* display = _searchDisplay;
  if (display == nullptr) return;
  auto result = std::make_unique<ExportParamsList>();
  _startOver = false;
  // Counted before the selection is read: a request made after this pass read it is a later one.
  const unsigned request = _requests.load();
  const QDateTime selected = display->GetSelectedTimeUTC();
  const QDateTime mark = display->GetSelectedMarkTimeUTC();

  if (selected == mark) {
    std::unique_lock<std::recursive_mutex> lock(_lock);
    _device = nullptr;
    if (_startOver) {
      _startOver = false;
      Estimate();
      return;
    }
    delete _params;
    _params = result.release();
    _publishedRequest = request;
    _startNew = true;
    return;
  }

  const QDateTime qStart = mark < selected ? mark : selected;
  const QDateTime qEnd = mark < selected ? selected : mark;
  const CZtTime startTime = ToZtTime(qStart);
  const CZtTime endTime = ToZtTime(qEnd);

  // The points in the order met, then ordered by time and rank, equal ones kept in that order.
  std::vector<ExportTime> sweep;
  CZtSearchData* data = display->GetData();
  if (data != nullptr) {
    data->ForEachRecordInterval([&](CInterval* interval) {
      if (!CUtility::IsRunning() || _startOver) return false;
      if (!(interval->GetStartTimeUTC() < qEnd && interval->GetEndTimeUTC() > qStart)) return true;
      COnlineDeviceObj* device = interval->GetDevice();
      CZtTime s;
      CZtTime e;
      // A recording whose session gives no range, or none inside the marked one, cannot be
      // bounded: it is left out.
      if (!SessionRange(device, &s, &e)) return true;
      const ExportTime start{device, s < startTime ? startTime : s, kRankStart};
      ExportTime end{nullptr, e > endTime ? endTime : e, kRankEnd};
      if (end.Time < start.Time) return true;
      if (!(start.Time < end.Time)) end.Rank = kRankEndOfEmpty;
      sweep.push_back(start);
      sweep.push_back(end);
      return true;
    });
  }
  std::stable_sort(sweep.begin(), sweep.end(), [](const ExportTime& a, const ExportTime& b) {
    if (a.Time < b.Time) return true;
    if (b.Time < a.Time) return false;
    return a.Rank < b.Rank;
  });

  {
    std::unique_lock<std::recursive_mutex> lock(_lock);
    if (sweep.empty()) {
      _device = nullptr;
    } else {
      _playbackTime = ToDateTime(sweep.front().Time);
      _device = sweep.front().Device;
    }
  }

  int depth = 0;
  std::unique_ptr<ExportParams> open;
  for (const ExportTime& point : sweep) {
    if (_startOver) break;
    if (point.Device != nullptr) {
      ++depth;
      if (!open) {
        open = std::make_unique<ExportParams>();
        open->Device = point.Device;
        open->StartUTC = point.Time;
      }
      continue;
    }
    const int before = depth--;
    if (before == 1 && open) {
      open->EndUTC = point.Time;
      result->append(open.release());
      depth = 0;
    }
  }
  Hook("walked");

  std::unique_lock<std::recursive_mutex> lock(_lock);
  _start = qStart;
  _end = qEnd;
  if (_startOver) {
    _startOver = false;
    Estimate();
    return;
  }
  delete _params;
  _params = result.release();
  _publishedRequest = request;
  _startNew = true;
  Notify(EstimationCompletedEvent::kType);
  lock.unlock();
  Hook("published");
}

QString ExportWorkerThread::TargetInfoId() {
  std::unique_lock<std::recursive_mutex> lock(_lock);
  return _targetInfo;
}

void ExportWorkerThread::SetPause(std::function<void(int seconds)> pause) {
  std::lock_guard<std::mutex> lock(g_hooksMutex);
  g_pause = std::move(pause);
}

void ExportWorkerThread::run() {
  Pause(1);
  Estimate();
  if (ParamsCount() > 0) {
    const QString text =
        exporttext::Text(_destination == EXPORT_ITEM_TYPE_DVD ? "CHECKING_FOR_DVD" : "CHECKING_FOR_USB");
    const int entry = LMXInfoBar::createInfoBar(kInfoBarMessage, text, kCheckingPriority, kUntilClosed);
    std::unique_lock<std::recursive_mutex> lock(_lock);
    _targetInfo = QString::number(entry);
  }
  Pause(1);
  std::lock_guard<std::recursive_mutex> lock(_lock);
  Notify(ExportWorkerCompleteEvent::kType);
}
