// OstrelExporterPrivate.cpp: the exporter's settings, command queue, worker and session state.
#include "OstrelExporterPrivate.h"

#include "ApiCommon/Trace.h"
#include "AvDecode/LockManager.h"
#include "Bootstrap.h"
#include "StreamControl.h"
#include "StreamParameters.h"

#include <ace/Guard_T.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <thread>

namespace VarnoAPI {

namespace {
// Runs the export's command loop. Plays and stops are put on a queue, and one worker thread takes
// them off in turn: a play becomes a recorder request through StreamControl, a stop goes to
// StopExport, which decides whether the session waits, moves on to the next segment or clip, or
// ends. Session state is shared with callers under a recursive mutex, because the methods that end
// or restart a session lock it again from inside each other. A pipeline is taken out of use under
// that mutex but joined after it is released, so JoinRetired must follow each stop. PollStatus
// turns the same state into a percentage or -1.
const char* OrEmpty(const char* text) { return text ? text : ""; }
// A recorder session lapses after fifteen minutes; it is renewed a minute before.
constexpr double kRefreshAfterSeconds = 840.0;
// A refused play is sent again at most twice.
constexpr int kPlayRetries = 2;
}  // namespace

// The thread is started in the body, not in the initializer list, so the members declared after
// m_worker (the segment counters) are initialized before the worker can read them.
OstrelExporterPrivate::OstrelExporterPrivate() : m_pStreamControl(new StreamControl(this)) {
  RegisterFFMpegThreadSafety();
  m_worker = std::thread([this] { OnProcessQueueThread(); });
}

OstrelExporterPrivate::~OstrelExporterPrivate() {
  // The worker goes first: nothing it uses is released while it runs.
  m_exit = true;
  m_queue.Clear();
  // Disabling the queue makes a waiting Pop return. Since m_exit is already set, the worker then
  // leaves its loop and the join below can finish.
  m_queue.SetEnabled(0);
  if (m_worker.joinable()) m_worker.join();
  // StopExport may return with the session still open when a stream does not stop. The clean-up
  // below therefore repeats what EndSession does, and finds null pointers and an empty list where
  // that already ran.
  if (m_exporting) StopExport(CMD_STOP, true);
  CleanUpBootstrap();
  // The pipeline threads are joined while the stream control and the framework still exist.
  JoinRetired();
  delete m_pStreamControl;
  m_pStreamControl = nullptr;
  delete m_pStreamParams;
  m_pStreamParams = nullptr;
  for (ExportInfo* entry : m_exportList) StreamControl::DeleteExportInfo(entry);
  m_exportList.clear();
  // The framework reference is dropped before the loader it was obtained from is deleted;
  // InitializeFrameWork keeps the same order.
  m_framework = RkAutoRef<MPF::IFramework>();
  delete m_pFrameworkLoader;
  m_pFrameworkLoader = nullptr;
}

void OstrelExporterPrivate::OnProcessQueueThread() {
  while (!m_exit) ProcessCommandQueue();
  Trace::Write(Trace::VERBOSE, __FILE__, __LINE__, "OstrelExporterPrivate::Exiting the queue\n");
}

void OstrelExporterPrivate::ProcessCommandQueue() {
  COMMANDQUEUE record{};
  // m_exit is tested again after the wait, so a command popped during shutdown is not carried out.
  if (!m_queue.Pop(record) || m_exit) return;
  switch (record.command) {
    case CMD_PLAY_VIDEO:
    case CMD_PLAY_AUDIO: {
      const bool video = record.command == CMD_PLAY_VIDEO;
      if (!m_pStreamControl) return;
      // A play for a stream that has stopped meanwhile is dropped without counting as a refusal.
      if (video ? m_pStreamControl->m_bVideoStopped.load() : m_pStreamControl->m_bAudioStopped.load()) return;
      if (PlayExport(video)) return;
      // The count travels in the record: refusals raise it to 1, 2 and then 3, and 3 > 2 gives up,
      // so the recorder is asked three times in all. After that only the stream concerned is told
      // to stop.
      if (++record.retryCount > kPlayRetries) {
        LogError(EXPORT_STATUS_FRAME_REQUEST_FAILED);
        AddCommandToQueue(video ? CMD_STOP_VIDEO : CMD_STOP_AUDIO);
        return;
      }
      // Queued before the pause, so that a stop arriving during those two seconds can still clear
      // it. Pushed afterwards, it could land behind the stop's Clear.
      m_queue.PushUnique(record);
      // The recorder is given time to catch up before video is asked again; audio follows at once.
      if (video) std::this_thread::sleep_for(std::chrono::seconds(2));
      return;
    }
    case CMD_STOP:
    case CMD_STOP_VIDEO:
    case CMD_STOP_AUDIO:
      if (m_exporting) StopExport(record.command, false);
      // StopExport has released the state mutex by now, so waiting for the retired pipeline's
      // thread does not block polling.
      JoinRetired();
      return;
    case CMD_USER_STOP:
      // Passed on as CMD_STOP because StopExport has no case for CMD_USER_STOP and would ignore
      // it. The true flag ends the session even if clips remain.
      if (m_exporting) StopExport(CMD_STOP, true);
      JoinRetired();
      return;
  }
}

// Returns 1 for missing parameters and for a failed refresh as well, so that the worker does not
// retry a request that was never sent.
int OstrelExporterPrivate::PlayExport(bool video) {
  if (!m_pStreamParams || !m_pStreamControl) return 1;
  const std::time_t now = std::time(nullptr);
  // With a last refresh at 1000, a play at 1839 goes straight out and one at 1840 refreshes first.
  if (std::difftime(now, static_cast<std::time_t>(m_pStreamParams->GetPreviousRefreshTime())) >=
      kRefreshAfterSeconds) {
    if (m_pStreamControl->StreamControlRefresh()) {
      // Stores the time read before the refresh call, so the time the call took counts towards the
      // next interval.
      m_pStreamParams->SetPreviousRefreshTime(static_cast<long>(now));
    } else {
      LogError(EXPORT_STATUS_REFRESH_FAILED);
      if (HasAudio()) AddCommandToQueue(CMD_STOP_AUDIO);
      AddCommandToQueue(CMD_STOP);
      return 1;
    }
  }
  return m_pStreamControl->StreamControlPlay(video) ? 1 : 0;
}

// Returns 1 when the session is waiting for a stream, has moved on or has ended normally, and 0
// when there was nothing to do, nothing could follow or something threw.
int OstrelExporterPrivate::StopExport(COMMAND command, bool abortAll) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  try {
    // Checked again under the mutex, since the worker's own test of m_exporting is made without
    // it.
    if (!m_exporting || !m_pStreamControl) return 0;
    StreamControl& control = *m_pStreamControl;
    switch (command) {
      case CMD_STOP_VIDEO:
        if (!control.m_bVideoStopped) control.StopExport(true);
        // The flag is read again after the call: if the video is still not stopped, the session
        // stays open and a later stop command can try again.
        if (!control.m_bVideoStopped) return 1;
        break;
      case CMD_STOP:
        if (m_pBootstrap) m_pBootstrap->StopPlayRequestTimer();
        if (!control.m_bVideoStopped) control.StopExport(true);
        if (HasAudio()) {
          if (!control.m_bAudioStopped) control.StopExport(false);
        }
        if (!control.m_bVideoStopped) return 1;
        break;
      case CMD_STOP_AUDIO:
        if (!control.m_bAudioStopped) control.StopExport(false);
        // An audio stop alone never ends the session; that waits until the video has stopped too.
        if (!control.m_bVideoStopped) return 1;
        break;
      default:
        return 0;
    }
    // The session ends when its audio has stopped too.
    if (HasAudio() && !control.m_bAudioStopped) return 1;
    // With two clips the index is 1 after the first ends, so the export goes on; at 2 it equals
    // the count and the session ends.
    if (m_clipIndex == m_clipCount || abortAll) return EndSession();
    int next = 0;
    // The segment number starts at 1, so 1 of 3 leads to the second segment. File exports keep
    // both at 0 and pass this by.
    if (m_segmentNumber < m_segmentCount) {
      next = ExportNextPpxSegment();
    } else if (m_playlistExport) {
      // Playlist clips are counted here, once their last segment is done. The playlist is written
      // only when the last clip has finished.
      if (++m_clipIndex == m_clipCount) {
        CreatePlaylist();
        return EndSession();
      }
      next = ExportNextClip();
    } else {
      next = ExportNextClip();
    }
    if (next) return 1;
    // Nothing can follow (a refused clip never reached its end): the session ends as failed, so
    // that polling reports it and the next start is accepted.
    if (GetErrorCode() == EXPORT_STATUS_NO_ERROR) LogError(EXPORT_STATUS_INTERNAL_ERROR);
    EndSession();
    return 0;
  } catch (...) {
    // An exception leaving the worker's thread function would terminate the process.
    return 0;
  }
}

int OstrelExporterPrivate::EndSession() {
  // The writer ends its file even when not every clip reached its end (a user stop).
  if (m_pBootstrap) m_pBootstrap->SetFinalize();
  // StreamControl holds the same pointer without owning it, so it is cleared before the parameters
  // are freed.
  if (m_pStreamControl && m_pStreamControl->m_pStreamParams == m_pStreamParams)
    m_pStreamControl->m_pStreamParams = nullptr;
  delete m_pStreamParams;
  m_pStreamParams = nullptr;
  CleanUpBootstrap();
  Reset();
  return 1;
}

void OstrelExporterPrivate::CleanUpBootstrap() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  if (!m_pBootstrap) return;
  Trace::Write(Trace::VERBOSE, __FILE__, __LINE__, "OstrelExporterPrivate::Cleaning up the pipline\n");
  m_pBootstrap->StopPlayRequestTimer();
  m_pBootstrap->SignalCommand();
  // Retiring and clearing the pointer happen under one lock, so PollStatus sees either a live
  // pipeline or none. A second call finds null and does nothing.
  m_retired.push_back(m_pBootstrap);
  m_pBootstrap = nullptr;
}

void OstrelExporterPrivate::JoinRetired() {
  std::vector<bootstrap*> retired;
  {
    ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
    // The swap gives each retired owner to exactly one caller, so it is waited for and deleted
    // once even if two threads come here together.
    retired.swap(m_retired);
  }
  for (bootstrap* pipeline : retired) {
    pipeline->wait();
    delete pipeline;
  }
}

void OstrelExporterPrivate::AdoptBootstrap(bootstrap* pipeline) {
  {
    ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
    // Adopting the pipeline already held keeps it running; a different one retires the old first.
    // The inner block releases this lock before JoinRetired waits.
    if (pipeline != m_pBootstrap) CleanUpBootstrap();
    m_pBootstrap = pipeline;
  }
  JoinRetired();
}

// Leaves the segment counters, the last status and the error code alone, because PollStatus
// derives the final result from them after the session is over.
void OstrelExporterPrivate::Reset() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  for (OverlaySettings& overlay : m_overlays) {
    overlay.location = OVERLAY_LOCATION_UNKNOWN;
    overlay.x = -1;
    overlay.y = -1;
  }
  m_outputCodec = CODEC_ID_NONE;
  m_clipIndex = 0;
  m_clipCount = 1;
  for (ExportInfo* entry : m_exportList) StreamControl::DeleteExportInfo(entry);
  m_exportList.clear();
  // Last: a reader that sees the session over sees the state reset too.
  m_exporting = false;
}

void OstrelExporterPrivate::BeginSession(StreamParameters* params) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  if (params != m_pStreamParams) delete m_pStreamParams;
  m_pStreamParams = params;
  if (m_pStreamControl) m_pStreamControl->m_pStreamParams = params;
  m_exporting = true;
  m_lastStatus = 0;
}

void OstrelExporterPrivate::Setup(const char* pluginsDir, const char* smAddress, const char* hostAddress,
                                  const char* userName, int firstRtpPort, int lastRtpPort,
                                  bool qapplicationCreated) {
  m_pluginsDir = OrEmpty(pluginsDir);
  m_hostAddress = OrEmpty(hostAddress);
  m_userName = OrEmpty(userName);
  m_qapplicationCreated = qapplicationCreated;
  // The check comes before the remaining assignments, so a throw leaves the system-manager
  // address, the ports and the stream control as they were.
  if (!smAddress || !hostAddress) throw std::invalid_argument("system-manager or host address missing");
  m_smAddress = smAddress;
  m_firstRtpPort = firstRtpPort;
  m_lastRtpPort = lastRtpPort;
  if (m_pStreamControl) m_pStreamControl->Setup(smAddress, hostAddress, firstRtpPort, lastRtpPort);
}

void OstrelExporterPrivate::SetRequestUserId(const char* userId) {
  m_requestUserId = userId && *userId ? userId : "0";
  if (m_pStreamControl) m_pStreamControl->m_userId = m_requestUserId;
}

void OstrelExporterPrivate::OverlayData(OverlayType type, OverlayLocation location, const char* value,
                                        const char* fontName, int fontSize, _COLOR fontColor,
                                        _COLOR fontBgColor, int pictureOpacity, DateFormat dateFormat,
                                        TimeFormat timeFormat) {
  StoreOverlay(type, location, -1, -1, value, fontName, fontSize, fontColor, fontBgColor, pictureOpacity,
               dateFormat, timeFormat);
}

void OstrelExporterPrivate::OverlayData(OverlayType type, int x, int y, const char* value,
                                        const char* fontName, int fontSize, _COLOR fontColor,
                                        _COLOR fontBgColor, int pictureOpacity, DateFormat dateFormat,
                                        TimeFormat timeFormat) {
  StoreOverlay(type, OVERLAY_LOCATION_COORDINATE, x, y, value, fontName, fontSize, fontColor, fontBgColor,
               pictureOpacity, dateFormat, timeFormat);
}

void OstrelExporterPrivate::StoreOverlay(OverlayType type, OverlayLocation location, int x, int y,
                                         const char* value, const char* fontName, int fontSize,
                                         _COLOR fontColor, _COLOR fontBgColor, int pictureOpacity,
                                         DateFormat dateFormat, TimeFormat timeFormat) {
  // The type is used as the array index below, so it has to be checked first.
  if (type < OVERLAY_TYPE_TIMESTAMP || type > OVERLAY_TYPE_PICTURE) {
    Trace::Write(Trace::VERBOSE, __FILE__, __LINE__, "OverlayData: Bad OverlayType\n");
    return;
  }
  OverlaySettings& overlay = m_overlays[type];
  overlay.location = location;
  if (location == OVERLAY_LOCATION_COORDINATE) {
    overlay.x = x;
    overlay.y = y;
  }
  // A picture has no font: only its place, opacity and path are stored. With a null path the
  // earlier path stays, though place and opacity have already changed.
  if (type == OVERLAY_TYPE_PICTURE) {
    m_pictureOpacity = pictureOpacity;
    if (!value) {
      Trace::Write(Trace::VERBOSE, __FILE__, __LINE__, "OverlayData: NULL picture path pointer\n");
      return;
    }
    // The path is kept even when it cannot be examined now; the export reports it again.
    m_picturePath = value;
    struct stat info {};
    if (stat(value, &info) != 0) {
      Trace::Write(Trace::ERROR, __FILE__, __LINE__, "OverlayData: Invalid overlay picture path: %s\n",
                   value);
    }
    return;
  }
  overlay.fontName = OrEmpty(fontName);
  overlay.fontSize = fontSize;
  overlay.fontColor = fontColor;
  overlay.fontBgColor = fontBgColor;
  if (type == OVERLAY_TYPE_TIMESTAMP) {
    m_dateFormat = dateFormat;
    m_timeFormat = timeFormat;
  } else if (type == OVERLAY_TYPE_TEXTSTRING) {
    if (value) {
      m_overlayText = value;
    } else {
      Trace::Write(Trace::VERBOSE, __FILE__, __LINE__, "OverlayData: NULL text string pointer\n");
    }
  }
}

int OstrelExporterPrivate::AddCommandToQueue(COMMAND command) {
  COMMANDQUEUE record{command, 0};
  if (command == CMD_STOP || command == CMD_USER_STOP) {
    // Plays still waiting are dropped: the stop must not queue behind their retries.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    m_queue.Clear();
  }
  if (command == CMD_STOP_AUDIO && m_pStreamControl && m_pStreamControl->m_bAudioStopped) return 1;
  m_queue.PushUnique(record);
  return 1;
}

bool OstrelExporterPrivate::HasAudio() const {
  return m_pStreamControl && m_pStreamControl->m_bAudioConnected;
}

void OstrelExporterPrivate::SetNVRRequestSize(int bytes) {
  if (m_pStreamControl) m_pStreamControl->m_nRequestSize = bytes;
}

int OstrelExporterPrivate::PollStatus(int) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  int result = -1;
  if (m_pBootstrap) {
    result = m_pBootstrap->PollStatus(0);
    if (result < 0) {
      // Both pipeline failures are reported to the caller as -1; the error code tells them apart.
      if (result == -1) LogError(EXPORT_STATUS_INTERNAL_ERROR);
      if (result == -2) LogError(EXPORT_STATUS_NO_ACTIVITY_FAILED);
      if (HasAudio()) AddCommandToQueue(CMD_STOP_AUDIO);
      AddCommandToQueue(CMD_STOP);
      result = -1;
    } else if (m_segmentCount > 1) {
      // Keeps progress from falling back when a new segment starts: in segment 3 of 4 the floor is
      // (300 - 100) / 4 = 50, so a pipeline reporting 10 is shown as 50.
      const int floor = (m_segmentNumber * 100 - 100) / m_segmentCount;
      if (result < floor) result = floor;
    }
  } else if (m_segmentNumber == m_segmentCount && m_lastStatus > 0) {
    // No pipeline, the last segment reached and earlier progress seen: the session is over. The
    // result is kept in m_lastStatus, so a finished export goes on answering 100.
    m_exporting = false;
    result = GetErrorCode() == EXPORT_STATUS_NO_ERROR ? 100 : -1;
  }
  m_lastStatus = result;
  return result;
}

}  // namespace VarnoAPI
