// OstrelExporter.cpp: the public exporter: a facade that logs each call and lets no exception out.
#include "MediaExporter/OstrelExporter.h"

#include "ApiCommon/Trace.h"
#include "OstrelExporterPrivate.h"

#include <ace/Init_ACE.h>

namespace VarnoAPI {

// Set by the constructor and read by the destructor. ACE::init returns 0 when it did the
// initialisation, 1 when ACE was already initialised and -1 on failure, so the value is true only
// in the first case and ACE::fini is then due.
bool bDeinitAce = false;

// A macro rather than a function, so that __FILE__ and __LINE__ name the method that logs.
#define EXPORTER_TRACE(...) Trace::Write(Trace::VERBOSE, __FILE__, __LINE__, __VA_ARGS__)

OstrelExporter::OstrelExporter() : m_pObj(nullptr) {
  EXPORTER_TRACE("OstrelExporter::OstrelExporter()\n");
  try {
    // ACE comes up before the private object, and the destructor takes them down in the reverse
    // order.
    bDeinitAce = ACE::init() == 0;
    m_pObj = new OstrelExporterPrivate();
  } catch (...) {
    EXPORTER_TRACE("OstrelExporter::OstrelExporter() failed\n");
    // A failed construction is not thrown to the caller. The null pointer stays, and the methods
    // below test it and return their failure or default value.
    m_pObj = nullptr;
  }
}

OstrelExporter::~OstrelExporter() {
  EXPORTER_TRACE("OstrelExporter::~OstrelExporter()\n");
  try {
    // The object must be gone before ACE::fini, since the pipeline and timer tasks of an export
    // are built on ACE.
    delete m_pObj;
    m_pObj = nullptr;
    if (bDeinitAce) ACE::fini();
  } catch (...) {
    EXPORTER_TRACE("OstrelExporter::~OstrelExporter() failed\n");
  }
}

void OstrelExporter::Setup(const char* pluginsDir, const char* smAddress, const char* hostAddress,
                           const char* userName, int firstRtpPort, int lastRtpPort,
                           bool qapplicationCreated) {
  EXPORTER_TRACE("OstrelExporter::Setup()\n");
  // As the method returns nothing, a missing object or an exception is not reported to the caller
  // here.
  if (!m_pObj) return;
  try {
    m_pObj->Setup(pluginsDir, smAddress, hostAddress, userName, firstRtpPort, lastRtpPort,
                  qapplicationCreated);
  } catch (...) {
    EXPORTER_TRACE("OstrelExporter::Setup(() failed\n");
  }
}

void OstrelExporter::SetRequestUserId(const char* userId) {
  EXPORTER_TRACE("OstrelExporter::SetRequestUserId()\n");
  if (!m_pObj) return;
  try {
    m_pObj->SetRequestUserId(userId);
  } catch (...) {
    EXPORTER_TRACE("OstrelExporter::SetRequestUserId() failed\n");
  }
}

bool OstrelExporter::StartExport(const char* fileName, const char* cameraUuid, const char* nvrUuid,
                                 VideoCodecType codec, const char* startTime, const char* endTime,
                                 bool videoOnly, const char* audioUuid, const char* audioNvrUuid) {
  EXPORTER_TRACE("OstrelExporter::StartExport()\n");
  if (!m_pObj) return false;
  try {
    // False can mean that the private exporter refused, that it threw, or that there is no private
    // exporter; the return value does not tell them apart.
    return m_pObj->StartExport(fileName, cameraUuid, nvrUuid, codec, startTime, endTime, videoOnly, audioUuid,
                               audioNvrUuid);
  } catch (...) {
    EXPORTER_TRACE("OstrelExporter::StartExport() failed\n");
    return false;
  }
}

bool OstrelExporter::StartExport(const char* fileName, const char* cameraUuid, VideoCodecType codec,
                                 const char* startTime, const char* endTime, bool videoOnly,
                                 const char* audioUuid) {
  EXPORTER_TRACE("OstrelExporter::StartExport()\n");
  if (!m_pObj) return false;
  try {
    // This overload takes no recorder ids for video or audio and hands on just the camera and the
    // audio device.
    return m_pObj->StartExport(fileName, cameraUuid, codec, startTime, endTime, videoOnly, audioUuid);
  } catch (...) {
    EXPORTER_TRACE("OstrelExporter::StartExport() failed\n");
    return false;
  }
}

bool OstrelExporter::StartExport(const char* fileName, VideoCodecType codec, ExportInfo* list, int count) {
  EXPORTER_TRACE("OstrelExporter::StartExport(), the second\n");
  if (!m_pObj) return false;
  try {
    // The array is passed on as a bare pointer, so count must not exceed the number of elements in
    // list.
    return m_pObj->StartExport(fileName, codec, list, count);
  } catch (...) {
    EXPORTER_TRACE("OstrelExporter::StartExport(), the second, failed\n");
    return false;
  }
}

bool OstrelExporter::StartExport(const char* playlistFile, ExportInfo2* clips, int count) {
  EXPORTER_TRACE("OstrelExporter::StartPpxClipExport()\n");
  if (!m_pObj) return false;
  try {
    // The ExportInfo2 overload leads to a differently named method of the private class, and the
    // trace line above uses that name.
    return m_pObj->StartPpxClipExport(playlistFile, clips, count);
  } catch (...) {
    return false;
  }
}

void OstrelExporter::OverlayData(OverlayType type, OverlayLocation location, const char* value,
                                 const char* fontName, int fontSize, const _COLOR& fontColor,
                                 const _COLOR& fontBgColor, int pictureOpacity, DateFormat dateFormat,
                                 TimeFormat timeFormat) {
  EXPORTER_TRACE("OstrelExporter::OverlayData()\n");
  if (!m_pObj) return;
  try {
    // This form places the overlay by a named location; the other overload takes a point instead.
    m_pObj->OverlayData(type, location, value, fontName, fontSize, fontColor, fontBgColor, pictureOpacity,
                        dateFormat, timeFormat);
  } catch (...) {
    EXPORTER_TRACE("OstrelExporter::OverlayData(() failed\n");
  }
}

void OstrelExporter::OverlayData(OverlayType type, const _POINT& startCoordinate, const char* value,
                                 const char* fontName, int fontSize, const _COLOR& fontColor,
                                 const _COLOR& fontBgColor, int pictureOpacity, DateFormat dateFormat,
                                 TimeFormat timeFormat) {
  EXPORTER_TRACE("OstrelExporter::OverlayData()\n");
  if (!m_pObj) return;
  try {
    // The point is split into x and y, which selects the private overload that takes coordinates.
    m_pObj->OverlayData(type, startCoordinate.x, startCoordinate.y, value, fontName, fontSize, fontColor,
                        fontBgColor, pictureOpacity, dateFormat, timeFormat);
  } catch (...) {
    EXPORTER_TRACE("OstrelExporter::OverlayData(() failed\n");
  }
}

int OstrelExporter::PollStatus(int unused) {
  // -1 stands for both a missing object and an exception, so a caller must not read it as
  // progress. Unlike the other calls, a normal poll writes no trace line here.
  if (!m_pObj) return -1;
  try {
    return m_pObj->PollStatus(unused);
  } catch (...) {
    EXPORTER_TRACE("OstrelExporter::PollStatus() failed\n");
    return -1;
  }
}

bool OstrelExporter::StopExport() {
  EXPORTER_TRACE("OstrelExporter::StopExport()\n");
  if (!m_pObj) return false;
  try {
    // Only queues the command. True means that the stop was requested, not that the export has
    // ended or its file is complete.
    m_pObj->AddCommandToQueue(OstrelExporterPrivate::CMD_USER_STOP);
    return true;
  } catch (...) {
    EXPORTER_TRACE("OstrelExporter::StopExport() failed\n");
    return false;
  }
}

ExportErrorCode OstrelExporter::GetErrorCode() {
  // Without a private object the answer is "no error", whereas an exception below gives the
  // internal error code. A failed construction therefore shows in StartExport's false or
  // PollStatus's -1, not here.
  if (!m_pObj) return EXPORT_STATUS_NO_ERROR;
  try {
    return m_pObj->GetErrorCode();
  } catch (...) {
    EXPORTER_TRACE("OstrelExporter::GetErrorCode() failed\n");
    return EXPORT_STATUS_INTERNAL_ERROR;
  }
}

}  // namespace VarnoAPI
