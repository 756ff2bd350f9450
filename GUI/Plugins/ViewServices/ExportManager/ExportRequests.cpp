// ExportRequests.cpp: a recorded export asked for by a tile, a search view or the export dialog,
// turned into a playlist item of one clip and queued; the camera's playback access checked first.
#include "ExportManagerCalls.h"
#include "ExportManagerPlugin.h"
#include "System/AppFile.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAudioOutputQuery.h"
#include "System/MediaQuality.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamCatalog.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZentorrLoader.h"

#include <memory>

namespace {

// The right is checked per camera: MayExport passes the camera's UDN as the value of the attribute
// below.
constexpr const char* kPlaybackRight = "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";
constexpr const char* kDeviceUdnAttribute = "SYS_PERM_DeviceUdn";

// The device's video session gets the range as these texts, in the device object's shared session.
void SetSessionRange(COnlineDeviceObj* device, const std::string& start, const std::string& end) {
  // CExportQueue::Add later reads this range back as the clip's media range and cuts it to the
  // export range, so it has to be written before the item is queued. Without video parameters or a
  // session nothing is set and no error is reported.
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  if (params.IsEmpty() != 0) return;
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  if (session.IsEmpty() != 0) return;
  session->SetStartTime(start.c_str());
  session->SetEndTime(end.c_str());
  params->SetStreamSession(session.Raw());
}

}  // namespace

// Both request methods ask this before they create an item or a directory, so a refused export
// leaves nothing behind but the log entry. A null device is refused without one.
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

// The request methods pass a released pointer, so the item is no longer theirs to delete once this
// is called.
void CExportManagerPlugin::QueueRequest(CPlaylistItem* item) { StartRecordedExport(item); }

// Builds the job from the preferences alone. The two Varno formats get a playlist directory with a
// Data directory for the clip; other formats put the clip straight into the export directory.
void CExportManagerPlugin::StartRecordedExport(COnlineDeviceObj* pDevice, CZtTime& startTime,
                                               CZtTime& endTime) {
  if (pDevice == nullptr || !MayExport(pDevice)) return;
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  // Held by the smart pointer until it is queued, so the early returns below free the item.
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
    // The translated label is looked up on first use and kept in the member. GetFileName works on
    // the string it is given, so it gets a copy and the kept label stays as it is.
    if (m_strDefaultPlaylistTr.isEmpty()) m_strDefaultPlaylistTr = exportmanager::Label("DEFAULT_PLAYLIST");
    const QString playlistName = m_strDefaultPlaylistTr;
    QString playlistFileName = m_strDefaultPlaylistTr;
    service->GetFileName(playlistFileName, QStringLiteral(".ppx"), 0, 0);
    // Nothing is put between the directory and the name, so the export directory from the
    // preferences has to end with its separator. The clip path further down is joined in the same
    // way.
    playlistDir = exportDir + CAppFile::CleanupFriendlyName(playlistName);
    service->GetFileName(playlistDir, QString(), 1, 0);
    // The playlist directory is made before the Data directory inside it; if either fails, the
    // request ends with nothing queued.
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
  // The order matters: the audio lookup takes its time range and its source from the video
  // session, so the session must hold the requested range first.
  SetSessionRange(pDevice, start, end);
  GetAndSetAudioStreamParamsSync(pDevice);
  QueueRequest(item.release());
}

// The caller chooses the file, format and overlays here, so no directories are made. The range
// comes twice: the texts go to the session, the times to the clip. If the texts say 10:00 to 10:10
// and the times 10:02 to 10:08, the queue's preparation cuts the clip to 10:02 to 10:08.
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
  // Without the export service the file name is used exactly as the caller gave it.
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

namespace {

constexpr const char* kAudioOutputAgent = "GuiAudioOutputAg";
constexpr const char* kRecorderAttribute = "SYS_NvrAssoc";

// A camera has audio when it names audio devices of its own or offers an audio output itself.
bool HasAudio(const COnlineDeviceObj* device) {
  if (!exportmanager::AssociatedAudio(device).isEmpty()) return true;
  // The local map makes both iterators of the loop belong to the same container.
  const ZtStringMap services = device->GetServices();
  for (auto it = services.cbegin(); it != services.cend(); ++it) {
    if (it.key().contains(QLatin1String("AudioOutput")) || it.value().contains(QLatin1String("AudioOutput")))
      return true;
  }
  return false;
}

// The first G.711 entry of the catalog, by the entry's format or by its media quality's.
StreamParameters* FirstG711(StreamCatalog* catalog, bool byQuality) {
  // The result carries a reference that the caller must release, which both callers do by wrapping
  // it in a holder; null means that no entry matched.
  const unsigned int count = catalog->GetNumberOfEntries();
  for (unsigned int i = 0; i < count; ++i) {
    StreamParameters* raw = nullptr;
    catalog->GetEntry(i, &raw);
    CZtAutoRef<StreamParameters> entry(raw, 0);
    if (entry.IsEmpty() != 0) continue;
    std::string format;
    if (byQuality) {
      CZtAutoRef<MediaQuality> quality(entry->GetMediaQuality(), 0);
      if (quality.IsEmpty() == 0) format = quality->GetMediaFormat();
    } else {
      format = entry->GetFormat();
    }
    if (format == CExportManagerPlugin::m_strG711Format) {
      // Emptying the holder keeps it from releasing the entry on return, so the reference passes
      // to the caller.
      StreamParameters* found = entry.Raw();
      entry.Raw() = nullptr;
      return found;
    }
  }
  return nullptr;
}

}  // namespace

// Looks for G.711 audio in two steps: first in the recordings of the camera's first audio device,
// asked from its recorder page by page, then, if that gave nothing, in the catalog the agent
// returns without a query. The result is stored in the device object, where the queue's
// preparation picks it up.
void CExportManagerPlugin::GetAndSetAudioStreamParamsSync(COnlineDeviceObj* pDevice) {
  if (pDevice == nullptr) return;
  CDataStore* store = CDataStore::Instance();
  try {
    // Cleared first, so that each early return leaves the device without audio parameters instead
    // of with those of an earlier export.
    pDevice->SetAudioStreamParameters(nullptr);
    if (!HasAudio(pDevice)) return;
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin(kAudioOutputAgent);
    if (plugin == nullptr) return;
    CZtAutoRef<IZtPlugin> holdAgent(plugin, 0);
    // A plug-in under the agent's name that is not the agent counts as no agent: no audio.
    IGuiAudioOutputQuery* agent = AsAudioOutputQuery(plugin);
    if (agent == nullptr) return;
    agent->SetDevice(pDevice);
    CZtAutoRef<StreamParameters> video(pDevice->GetStreamParameters(), 0);
    if (video.IsEmpty() != 0) return;
    CZtAutoRef<StreamSession> session(video->GetStreamSession(), 0);
    if (session.IsEmpty() != 0) return;
    std::string cameraUdn;
    std::string serviceId;
    // The audio devices are those of the camera named as the video session's source, looked up by
    // its UDN, not directly those of pDevice.
    session->GetSourceURI(cameraUdn, serviceId);
    COnlineDeviceObj* camera = store->FindOnlineDevice(QString::fromStdString(cameraUdn));
    const QStringList audioUdns = exportmanager::AssociatedAudio(camera);
    if (!audioUdns.isEmpty()) {
      const QString& audioUdn = audioUdns.first();
      COnlineDeviceObj* audioDevice = store->FindOnlineDevice(audioUdn);
      // An unknown audio device or recorder skips the paged query and leaves the search to the
      // fallback below.
      COnlineDeviceObj* recorder =
          audioDevice != nullptr
              ? store->FindOnlineDevice(audioDevice->GetAttribute(QString::fromLatin1(kRecorderAttribute)))
              : nullptr;
      if (recorder != nullptr) {
        agent->ClearAudioAgent();
        agent->SetDevice(recorder);
        Zentorr<DynamicRef<MultiLock>>* object = nullptr;
        ZentorrLoader::LoadClass(StreamQuery::Guid(), &object, 0);
        CZtAutoRef<StreamQuery> query(static_cast<StreamQuery*>(object), 0);
        // Named variables keep the bytes alive for the whole loop, since constData() points into
        // them.
        const QByteArray audio = audioUdn.toLatin1();
        const QByteArray audioService = agent->GetAudioOutputServiceID(audioUdn).toLatin1();
        std::string queryId;
        unsigned int next = 0;
        // The first request has an empty query id and entry 0; each answer supplies both for the
        // next. If the first answer gives 50 as the next entry, the second request continues at 50
        // under the returned id, and a next entry of 0 ends the loop.
        do {
          query->SetStartTime(session->GetStartTime().c_str());
          query->SetEndTime(session->GetEndTime().c_str());
          query->SetQueryId(queryId.c_str());
          query->SetNextEntry(next);
          query->SetSourceURI(audio.constData(), audioService.constData());
          CZtAutoRef<StreamCatalog> catalog(agent->QuerySync(query.Raw(), 0), 0);
          // A missing catalog ends the paging but keeps what an earlier page has found.
          if (catalog.IsEmpty() != 0) break;
          unsigned int number = 0;
          catalog->GetQueryId(queryId, &number);
          next = catalog->GetNextEntry();
          // A G.711 entry of a later page replaces that of an earlier one.
          CZtAutoRef<StreamParameters> found(FirstG711(catalog.Raw(), false), 0);
          if (found.IsEmpty() == 0) pDevice->SetAudioStreamParameters(found.Raw());
        } while (next != 0);
      }
    }
    // Asks the device object itself, so the fallback runs both when no recorder was queried and
    // when its pages held no match. Here the format is read from each entry's media quality.
    CZtAutoRef<StreamParameters> chosen(pDevice->GetAudioStreamParameters(), 0);
    if (chosen.IsEmpty() != 0) {
      CZtAutoRef<StreamCatalog> catalog(agent->QuerySync(nullptr, 0), 0);
      if (catalog.IsEmpty() == 0) {
        CZtAutoRef<StreamParameters> found(FirstG711(catalog.Raw(), true), 0);
        if (found.IsEmpty() == 0) pDevice->SetAudioStreamParameters(found.Raw());
      }
    }
  } catch (const CRkException& e) {
    // A failure costs only the audio: parameters already set are dropped again, and the caller
    // goes on to queue the export.
    CMsgLogger::Instance()->LogException(e, 1);
    pDevice->SetAudioStreamParameters(nullptr);
  }
}

namespace exportmanager {

QStringList AssociatedAudio(const COnlineDeviceObj* device) {
  return COnlineDeviceObj::AudioAssociation(device);
}

}  // namespace exportmanager
