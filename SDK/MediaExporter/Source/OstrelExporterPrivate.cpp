// OstrelExporterPrivate.cpp: the exporter's settings, command queue and session state.
#include "OstrelExporterPrivate.h"

#include "ApiCommon/Trace.h"
#include "StreamControl.h"

#include <ace/Guard_T.h>
#include <sys/stat.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace VarnoAPI {

namespace {
const char* OrEmpty(const char* text) { return text ? text : ""; }
}  // namespace

OstrelExporterPrivate::OstrelExporterPrivate() : m_pStreamControl(new StreamControl(this)) {}

OstrelExporterPrivate::~OstrelExporterPrivate() {
  m_queue.Clear();
  m_queue.SetEnabled(0);
  delete m_pStreamControl;
}

void OstrelExporterPrivate::Setup(const char* pluginsDir, const char* smAddress, const char* hostAddress,
                                  const char* userName, int firstRtpPort, int lastRtpPort,
                                  bool qapplicationCreated) {
  m_pluginsDir = OrEmpty(pluginsDir);
  m_hostAddress = OrEmpty(hostAddress);
  m_userName = OrEmpty(userName);
  m_qapplicationCreated = qapplicationCreated;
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

bool OstrelExporterPrivate::RefuseStart() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  if (m_exporting) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__, "Export has started\n");
    return false;
  }
  Trace::Write(Trace::ERROR, __FILE__, __LINE__, "Export sessions are not available in this build\n");
  return false;
}

bool OstrelExporterPrivate::StartExport(const char*, const char*, const char*, VideoCodecType, const char*,
                                        const char*, bool, const char*, const char*) {
  return RefuseStart();
}

bool OstrelExporterPrivate::StartExport(const char*, const char*, VideoCodecType, const char*, const char*,
                                        bool, const char*) {
  return RefuseStart();
}

bool OstrelExporterPrivate::StartExport(const char*, VideoCodecType, ExportInfo*, int) {
  return RefuseStart();
}

bool OstrelExporterPrivate::StartPpxClipExport(const char*, ExportInfo2*, int) { return RefuseStart(); }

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
  if (m_segmentNumber == m_segmentCount && m_lastStatus > 0) {
    m_exporting = false;
    result = GetErrorCode() == EXPORT_STATUS_NO_ERROR ? 100 : -1;
  }
  m_lastStatus = result;
  return result;
}

}  // namespace VarnoAPI
