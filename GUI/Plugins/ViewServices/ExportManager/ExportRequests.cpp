// ExportRequests.cpp: a recorded export asked for by a tile, a search view or the export dialog,
// turned into a playlist item of one clip and queued; the camera's playback access checked first.
#include "ExportManagerCalls.h"
#include "ExportManagerPlugin.h"
#include "System/AppFile.h"
#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <memory>

namespace {

constexpr const char* kPlaybackRight = "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";
constexpr const char* kDeviceUdnAttribute = "SYS_PERM_DeviceUdn";

// The device's video session gets the range as these texts, in the device object's shared session.
void SetSessionRange(COnlineDeviceObj* device, const std::string& start, const std::string& end) {
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  if (params.IsEmpty() != 0) return;
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  if (session.IsEmpty() != 0) return;
  session->SetStartTime(start.c_str());
  session->SetEndTime(end.c_str());
  params->SetStreamSession(session.Raw());
}

}  // namespace

bool CExportManagerPlugin::MayExport(COnlineDeviceObj* device) {
  if (device == nullptr) return false;
  if (CDataStore::Instance()->CheckAccess(QString::fromLatin1(kPlaybackRight),
                                          QString::fromLatin1(kDeviceUdnAttribute), device->GetUdn()))
    return true;
  CMsgLogger::Instance()->LogText(
      QStringLiteral("Recorded export of %1 refused: no playback access to the camera.")
          .arg(device->GetUdn()),
      1);
  return false;
}

void CExportManagerPlugin::QueueRequest(CPlaylistItem* item) { StartRecordedExport(item); }

void CExportManagerPlugin::StartRecordedExport(COnlineDeviceObj* pDevice, CZtTime& startTime,
                                               CZtTime& endTime) {
  if (pDevice == nullptr || !MayExport(pDevice)) return;
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  auto item = std::make_unique<CPlaylistItem>();
  item->m_exportFormat = prefs->GetExportFormat();
  const QString exportDir = prefs->GetExportDirectory();
  QString clipDir = exportDir;
  QString playlistDir = exportDir;
  if (item->m_exportFormat == QLatin1String("FileFormatVarno") ||
      item->m_exportFormat == QLatin1String("FileFormatVarnoNoPlayer")) {
    CSrvVideoExport* service = exportmanager::GetVideoExport();
    if (service == nullptr) return;
    CZtAutoRef<CSrvVideoExport> hold(service, 0);
    if (m_strDefaultPlaylistTr.isEmpty()) m_strDefaultPlaylistTr = exportmanager::Label("DEFAULT_PLAYLIST");
    const QString playlistName = m_strDefaultPlaylistTr;
    QString playlistFileName = m_strDefaultPlaylistTr;
    service->GetFileName(playlistFileName, QStringLiteral(".ppx"), 0, 0);
    playlistDir = exportDir + CAppFile::CleanupFriendlyName(playlistName);
    service->GetFileName(playlistDir, QString(), 1, 0);
    if (!MakeDirectory(playlistDir)) return;
    clipDir = playlistDir + QStringLiteral("/Data/");
    if (!MakeDirectory(clipDir)) return;
    item->m_fileName = playlistName;
    item->m_playlistFileName = playlistFileName;
    if (item->m_exportFormat == QLatin1String("FileFormatVarno")) CopyOstrelPlayer(playlistDir);
  } else {
    item->m_bPlaylist = false;
  }
  item->m_exportDir = playlistDir;
  auto* clip = new CExportClips();
  item->m_clips.append(clip);
  clip->SetDevice(pDevice);
  clip->m_exportStartTime = startTime;
  clip->m_exportEndTime = endTime;
  QString friendlyName;
  CUtility::GetCameraFriendlyName(pDevice, friendlyName);
  clip->m_filePath = clipDir + CAppFile::CleanupFriendlyName(friendlyName);
  std::string start;
  std::string end;
  startTime.GetUTC(start);
  endTime.GetUTC(end);
  SetSessionRange(pDevice, start, end);
  GetAndSetAudioStreamParamsSync(pDevice);
  QueueRequest(item.release());
}

void CExportManagerPlugin::StartDUIRecordedExport(COnlineDeviceObj* pDevice, std::string stdVideoStartTime,
                                                  std::string stdVideoEndTime, CZtTime& startTime,
                                                  CZtTime& endTime, const QString& fileName,
                                                  const QString& exportPluginName,
                                                  EXPORT_ITEM_TYPE exportItemType, QPoint nCameraNameLocPt,
                                                  RK_INT32 nDateTimeLocPt, QPoint nWaterMarkLocPt,
                                                  const QString& strWaterMark, RK_INT32 nCameraNameFontColor,
                                                  RK_INT32 nDateTimeFontColor, RK_INT32 nWaterMarkFontColor) {
  if (m_pRecordedQueue == nullptr || pDevice == nullptr || !MayExport(pDevice)) return;
  auto item = std::make_unique<CPlaylistItem>();
  item->m_exportFormat = exportPluginName;
  item->m_exportItemType = exportItemType;
  auto* clip = new CExportClips();
  item->m_clips.append(clip);
  clip->SetDevice(pDevice);
  clip->m_exportStartTime = startTime;
  clip->m_exportEndTime = endTime;
  QString path = fileName;
  if (CSrvVideoExport* service = exportmanager::GetVideoExport()) {
    CZtAutoRef<CSrvVideoExport> hold(service, 0);
    service->GetFileName(path, QString(), 1, 0);
  }
  clip->m_filePath = path;
  clip->m_dateTimeLoc = nDateTimeLocPt;
  clip->m_waterMarkLoc = nWaterMarkLocPt;
  clip->m_cameraNameLoc = nCameraNameLocPt;
  clip->m_waterMark = strWaterMark;
  clip->m_cameraNameFontColor = nCameraNameFontColor;
  clip->m_dateTimeFontColor = nDateTimeFontColor;
  clip->m_waterMarkFontColor = nWaterMarkFontColor;
  SetSessionRange(pDevice, stdVideoStartTime, stdVideoEndTime);
  GetAndSetAudioStreamParamsSync(pDevice);
  QueueRequest(item.release());
}

// The audio of a recorded export comes from the recorders' catalogues through the audio-output
// agent; the device objects do not yet tell which cameras have audio and where it is recorded,
// so every recorded export is of video alone.
void CExportManagerPlugin::GetAndSetAudioStreamParamsSync(COnlineDeviceObj* pDevice) {
  if (pDevice == nullptr) return;
  try {
    pDevice->SetAudioStreamParameters(nullptr);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
