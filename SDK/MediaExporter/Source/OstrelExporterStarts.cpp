// OstrelExporterStarts.cpp: the exporter's starts, the session of one clip with its pipeline, the
// pipeline kinds, and the sequencing of export lists and playlists.
#include "ApiCommon/Trace.h"
#include "Bootstrap.h"
#include "OstrelExporterPrivate.h"
#include "PlaylistFiles.h"
#include "StreamControl.h"
#include "StreamParameters.h"

#include <ace/Guard_T.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace VarnoAPI {

namespace {

// Starts exports and carries them from one clip to the next. The file starts check the output
// file, look up recordings where the caller has not named the recorder, and end in
// StartExportSession, which connects the streams, has RunStarter build the pipeline, queues the
// first plays and sets m_exporting. StopExport later calls ExportNextPpxSegment or ExportNextClip.
// Clips of an export list reuse one pipeline owner and one output file, whereas each playlist
// segment gets a new pipeline and its own file. The methods nest under the recursive state mutex,
// and a new session is refused until m_exporting is false.
#define ST_ERROR(...) Trace::Write(Trace::ERROR, __FILE__, __LINE__, __VA_ARGS__)
#define ST_VERBOSE(...) Trace::Write(Trace::VERBOSE, __FILE__, __LINE__, __VA_ARGS__)

// One pipeline template for each combination of KVF or other file, mixed or passed straight
// through, with or without audio. The table in RunStarter selects among them.
const char* const kVideoExport = "0461b027-70be-4d73-aba4-98099bedbd3a";
const char* const kAvExport = "759EC6D1-1710-4fa9-AA3B-F97FDD44AE6A";
const char* const kVideoMixed = "AB216380-30F8-43ad-93BE-AFBAE9C958DA";
const char* const kAvMixed = "E1A3547A-B80B-4369-88C0-B3361804A8AF";
const char* const kVideoKvf = "7F3098D4-C492-4580-AA59-0908949077C5";
const char* const kAvKvf = "EC15A3D4-6144-4774-99DB-6C4641BF62A1";
const char* const kVideoKvfMixed = "7DA0B95F-899C-4bd1-B43D-A94AD178FFDD";
const char* const kAvKvfMixed = "E0D9596D-9EAF-482a-A5AA-2055117F74AC";

// Turns a stored text back into an optional argument. The pointer refers to the string's own
// buffer, so the string must outlive the call and stay unchanged.
const char* NullIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }
bool Given(const char* text) { return text && *text; }

// The text after the last "." (the whole name without one), as written.
std::string Extension(const std::string& name) {
  // "gate.1.KVF" gives "KVF" and "gate" gives "gate".
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace

// Must pass before the start touches any session state: m_outputFile is replaced only after the
// running-export test, because a running session still uses that name.
bool OstrelExporterPrivate::CheckFileStart(const char* fileName, std::string& format) {
  if (m_exporting) {
    ST_ERROR("Export has started\n");
    return false;
  }
  if (!m_pStreamControl || m_pStreamControl->m_localIp.empty()) {
    ST_ERROR("The host IP address %s is not valid\n", m_hostAddress.c_str());
    return false;
  }
  m_outputFile = fileName ? fileName : "";
  format = PlaylistFiles::OutputFormat(m_outputFile);
  // An unsupported format is turned away before the file is opened, so nothing is created or
  // emptied for it.
  if (format.empty()) {
    ST_ERROR("The output file format is not supported\n");
    return false;
  }
  // Created (emptied) before anything connects, so that a name that cannot be written fails at once.
  const int fd = ::open(m_outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // Past this check an existing file of that name has already lost its contents, even if a later
  // step of the start fails.
  if (fd < 0) {
    ST_ERROR("Invalid file: %s\n", m_outputFile.c_str());
    return false;
  }
  ::close(fd);
  return true;
}

// The caller names both recorder and codec here, so no recording search is made and the export is
// a single clip with an empty export list.
bool OstrelExporterPrivate::StartExport(const char* fileName, const char* cameraUuid, const char* nvrUuid,
                                        VideoCodecType codec, const char* startTime, const char* endTime,
                                        bool videoOnly, const char* audioUuid, const char* audioNvrUuid) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  std::string format;
  if (!CheckFileStart(fileName, format)) return false;
  m_playlistExport = false;
  // Audio is carried in KVF and AVI only. For other formats the export still goes ahead, reduced
  // to video.
  if (format != "KVF" && format != "AVI" && !videoOnly) {
    ST_ERROR("Audio is not supported for the export file format in this version\n");
    videoOnly = true;
  }
  m_videoSource = cameraUuid ? cameraUuid : "";
  if (!videoOnly) m_audioSource = audioUuid ? audioUuid : m_videoSource;
  m_inputCodec = codec;
  // An H.264 recording written to 3GP gets different input and output codecs, which
  // StartExportSession takes as a need to transcode.
  m_outputCodec = format == "3GP" ? CODEC_ID_MPEG4 : codec;
  m_clipCount = 1;
  // Zero in both counters marks an export without segments: StopExport then skips its segment step
  // and PollStatus applies no progress floor.
  m_segmentNumber = m_segmentCount = 0;
  return StartExportSession(cameraUuid, audioUuid, startTime, endTime, videoOnly, nvrUuid, audioNvrUuid) != 0;
}

// Here the recorder is not known, so the recordings are searched first. One match runs as a plain
// single clip; several run as an export list, one clip after another into the same file.
bool OstrelExporterPrivate::StartExport(const char* fileName, const char* cameraUuid, VideoCodecType codec,
                                        const char* startTime, const char* endTime, bool videoOnly,
                                        const char* audioUuid) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  std::string format;
  if (!CheckFileStart(fileName, format)) return false;
  m_playlistExport = false;
  if (format != "KVF" && format != "AVI" && !videoOnly) {
    ST_ERROR("Audio is not supported for the export file format in this version\n");
    videoOnly = true;
  }
  m_videoSource = cameraUuid ? cameraUuid : "";
  m_outputCodec = codec;
  if (!videoOnly) m_audioSource = audioUuid ? audioUuid : m_videoSource;
  m_segmentNumber = m_segmentCount = 0;

  // Collects the overlays in use for the search. The text pointers refer to this object's own
  // strings, so those must not change before QueryVideo returns.
  OverlayInfo overlays[kOverlayKinds] = {};
  int count = 0;
  for (int type = 0; type < kOverlayKinds; ++type) {
    const OverlaySettings& o = m_overlays[type];
    if (o.location == OVERLAY_LOCATION_UNKNOWN) continue;
    // Overlays that are off leave no gap: with kinds 0 and 2 set, they fill entries 0 and 1 and
    // the count is 2.
    OverlayInfo& info = overlays[count++];
    info.type = static_cast<OverlayType>(type);
    info.location = o.location;
    info.startCoordinate = _POINT{o.x, o.y};
    info.dateFormat = m_dateFormat;
    info.timeFormat = m_timeFormat;
    info.fontName = o.fontName.c_str();
    info.fontSize = o.fontSize;
    info.fontColor = o.fontColor;
    info.fontBgColor = o.fontBgColor;
    if (type == OVERLAY_TYPE_TEXTSTRING) info.value = m_overlayText.c_str();
    if (type == OVERLAY_TYPE_PICTURE) {
      info.value = m_picturePath.c_str();
      info.pictureOpacity = m_pictureOpacity;
    }
  }
  // The old entries are raw owned pointers, so they are freed before the vector is emptied and
  // filled again.
  for (ExportInfo* entry : m_exportList) StreamControl::DeleteExportInfo(entry);
  m_exportList.clear();
  m_pStreamControl->QueryVideo(cameraUuid, audioUuid, startTime, endTime, videoOnly, count, overlays,
                               m_exportList, false);
  if (m_exportList.empty()) {
    ST_ERROR("No recording found\n");
    return false;
  }
  if (m_exportList.size() == 1) {
    ExportInfo* entry = m_exportList.front();
    // The recorder ids are copied because the entry that holds them is deleted before the session
    // starts.
    const std::string nvr = entry->sNvrID;
    const std::string audioNvr = entry->sAudioNvrID;
    m_inputCodec = entry->codec;
    m_outputCodec = format == "3GP" ? CODEC_ID_MPEG4 : entry->codec;
    StreamControl::DeleteExportInfo(entry);
    m_exportList.clear();
    m_clipCount = 1;
    // The overlays are already in m_overlays and the caller's own start and end times are used, so
    // nothing more is needed from the deleted entry.
    return StartExportSession(cameraUuid, audioUuid, startTime, endTime, videoOnly, nvr.c_str(),
                              NullIfEmpty(audioNvr)) != 0;
  }
  return StartExportSession() != 0;
}

// The caller supplies the clips. An empty or null list is refused, but only after the output file
// has been checked and emptied.
bool OstrelExporterPrivate::StartExport(const char* fileName, VideoCodecType codec, ExportInfo* list,
                                        int count) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  std::string format;
  if (!CheckFileStart(fileName, format)) return false;
  if (count < 1 || !list) return false;
  m_playlistExport = false;
  if (format != "KVF" && format != "AVI") {
    bool changed = false;
    for (int i = 0; i < count; ++i) {
      if (!list[i].bVideoOnly) {
        // This writes into the caller's own array, so the change is still visible there after the
        // call. The message is traced once, however many clips were changed.
        list[i].bVideoOnly = true;
        changed = true;
      }
    }
    if (changed) ST_ERROR("Audio is not supported for the export file format in this version\n");
  }
  // Provisional only: StartExportSession() sets the output codec again from the first recording
  // found and the file format.
  m_outputCodec = codec;
  m_segmentNumber = m_segmentCount = 0;
  for (ExportInfo* entry : m_exportList) StreamControl::DeleteExportInfo(entry);
  m_exportList.clear();
  m_pStreamControl->QueryVideo(list, count, m_exportList);
  if (m_exportList.empty()) {
    ST_ERROR("Failed to query video\n");
    return false;
  }
  return StartExportSession() != 0;
}

bool OstrelExporterPrivate::StartPpxClipExport(const char* playlistFile, ExportInfo2* clips, int count) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  if (m_exporting) {
    ST_ERROR("Export has started\n");
    return false;
  }
  if (!playlistFile) {
    ST_ERROR("sFileInfo can not be empty\n");
    return false;
  }
  if (std::string(playlistFile).find('.') == std::string::npos) {
    ST_ERROR("sFileInfo %s is invalid\n", playlistFile);
    return false;
  }
  if (count < 1 || !clips) return false;
  m_dataDir = PlaylistFiles::MakeDataDirectory(playlistFile);
  // Copied because ExportNextClip reads the later clips long after this call has returned. The two
  // vectors below run parallel to it, with one slot per clip filled in as that clip starts.
  m_clips.assign(clips, clips + count);
  m_segmentsPerClip.assign(static_cast<size_t>(count), 0);
  m_cameraNames.assign(static_cast<size_t>(count), std::string());
  // Set before the first clip starts, since StartExportSession reads it to give each segment file
  // a clip count of 1.
  m_playlistExport = true;
  m_clipIndex = 0;
  m_clipCount = count;
  const ExportInfo2& first = m_clips[0];
  m_segmentsPerClip[0] =
      StartPpxClipExport(m_dataDir, first.sDeviceID, first.sStartTime, first.sEndTime, first.bVideoOnly,
                         first.sAudioDeviceID, first.nClipGroup, m_cameraNames[0]);
  return true;
}

std::string OstrelExporterPrivate::SegmentPath(int number) const {
  const size_t slash = m_segmentBase.rfind('/');
  // The camera part is what follows the last slash: a base of "/out/data/Gate" gives "Gate".
  const std::string camera = slash == std::string::npos ? m_segmentBase : m_segmentBase.substr(slash + 1);
  return PlaylistFiles::ContainedPath(
      m_dataDir, PlaylistFiles::SegmentFileName(camera, m_clipNumber, number, m_segmentCount));
}

// Searches one playlist clip, creates its files and starts its first segment. The caller must have
// cleared m_exporting, as ExportNextClip does between clips.
int OstrelExporterPrivate::StartPpxClipExport(const std::string& dataDir, const std::string& camera,
                                              const std::string& start, const std::string& end,
                                              bool videoOnly, const std::string& audioDevice, int group,
                                              std::string& cameraName) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  if (m_exporting) {
    ST_ERROR("Export has started\n");
    return 0;
  }
  for (ExportInfo* entry : m_exportList) StreamControl::DeleteExportInfo(entry);
  m_exportList.clear();
  m_pStreamControl->QueryVideo(camera.c_str(), audioDevice.c_str(), start.c_str(), end.c_str(), videoOnly, 0,
                               nullptr, m_exportList, false);
  // Each recording found becomes one segment, so the export list doubles as the segment list until
  // the clip is done.
  m_segmentCount = static_cast<int>(m_exportList.size());
  if (m_segmentCount == 0) {
    ST_ERROR("No recording found from NVR(s)\n");
    return 0;
  }
  // The cleaned name goes into the segment file names and, through the reference, into the table
  // CreatePlaylist reads, so both use the same name.
  cameraName = PlaylistFiles::SafeCameraName(m_pStreamControl->GetCameraName(camera));
  m_segmentBase = dataDir + "/" + cameraName;
  m_clipNumber = group;
  std::string failed;
  // All of the clip's files are made up front, so a directory that cannot be written stops the
  // clip before any stream is opened.
  if (dataDir.empty() ||
      !PlaylistFiles::CreateSegmentFiles(dataDir, cameraName, group, m_segmentCount, &failed)) {
    ST_ERROR("Invalid file: %s\n", failed.c_str());
    return 0;
  }
  // SegmentPath reads the base, the clip number and the segment count, so this has to come after
  // they are set. Segments count from 1: list entry 0 is segment 1.
  m_outputFile = SegmentPath(1);
  m_segmentNumber = 1;
  const ExportInfo* first = m_exportList.front();
  m_outputCodec = first->codec;
  m_inputCodec = first->codec;
  StartExportSession(first->sDeviceID.c_str(), NullIfEmpty(first->sAudioDeviceID), first->sStartTime.c_str(),
                     first->sEndTime.c_str(), first->bVideoOnly, first->sNvrID.c_str(),
                     NullIfEmpty(first->sAudioNvrID));
  // This is the number of segments found, not a sign that the session began; ExportNextClip looks
  // at m_exporting for that.
  return m_segmentCount;
}

// Each segment gets a fresh pipeline, so the finished one is retired first. The worker joins it
// once StopExport has returned.
int OstrelExporterPrivate::ExportNextPpxSegment() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  CleanUpBootstrap();
  const int n = m_segmentNumber;
  // The finished segment's number, counted from 1, is also the list index of the next. After
  // segment 1 of 3, n is 1, which is the second entry, and the number becomes 2. With n at 3 there
  // is no entry and 0 is returned.
  if (n < 0 || static_cast<size_t>(n) >= m_exportList.size()) return 0;
  m_segmentNumber = n + 1;
  m_outputFile = SegmentPath(m_segmentNumber);
  // StartExportSession refuses to run while this is true. The state mutex is held throughout, so
  // polling does not see the gap.
  m_exporting = false;
  const ExportInfo* entry = m_exportList[static_cast<size_t>(n)];
  const ExportInfo* first = m_exportList.front();
  m_outputCodec = entry->codec;
  m_inputCodec = entry->codec;
  return StartExportSession(entry->sDeviceID.c_str(), NullIfEmpty(entry->sAudioDeviceID),
                            entry->sStartTime.c_str(), entry->sEndTime.c_str(), entry->bVideoOnly,
                            first->sNvrID.c_str(), NullIfEmpty(first->sAudioNvrID));
}

void OstrelExporterPrivate::CreatePlaylist() {
  std::vector<PlaylistFiles::PlaylistClip> clips;
  // Depends on m_clipCount still holding the number of clips, so it has to run before EndSession,
  // whose Reset puts the count back to 1.
  for (int i = 0; i < m_clipCount && static_cast<size_t>(i) < m_clips.size(); ++i)
    clips.push_back({m_clips[static_cast<size_t>(i)].nClipGroup, m_segmentsPerClip[static_cast<size_t>(i)],
                     m_cameraNames[static_cast<size_t>(i)]});
  // A playlist that cannot be written is only traced; the segment files are complete and the
  // session ends as usual.
  if (!PlaylistFiles::WritePlaylist(m_dataDir, PlaylistFiles::PlaylistText(clips)))
    ST_ERROR("Failed to open file %s\n", (m_dataDir + "/playlist.xml").c_str());
}

void OstrelExporterPrivate::ApplyOverlays(const ExportInfo& entry, bool locationsOnly) {
  for (int i = 0; i < entry.overlayNum && entry.overlayInfo; ++i) {
    const OverlayInfo& o = entry.overlayInfo[i];
    // An overlay with a location goes in by that location; one without is placed by its start
    // coordinates. For later clips locationsOnly is true, which skips the second kind and leaves
    // the settings already stored in force.
    if (o.location != OVERLAY_LOCATION_UNKNOWN) {
      OverlayData(o.type, o.location, o.value, o.fontName, o.fontSize, o.fontColor, o.fontBgColor,
                  o.pictureOpacity, o.dateFormat, o.timeFormat);
    } else if (!locationsOnly) {
      OverlayData(o.type, o.startCoordinate.x, o.startCoordinate.y, o.value, o.fontName, o.fontSize,
                  o.fontColor, o.fontBgColor, o.pictureOpacity, o.dateFormat, o.timeFormat);
    }
  }
}

int OstrelExporterPrivate::StartExportSession() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  if (m_exportList.empty()) return 0;
  const ExportInfo& first = *m_exportList.front();
  // Comes before the session start because that decides, from the stored overlay locations,
  // whether the pipeline has to mix.
  ApplyOverlays(first, false);
  m_clipIndex = 0;
  // A count above 1 also selects the mixing pipeline, even with no overlay set.
  m_clipCount = static_cast<int>(m_exportList.size());
  m_pStreamControl->m_bTryAudio = true;
  m_pStreamControl->m_bVideoStopped = false;
  m_pStreamControl->m_bAudioStopped = false;
  m_inputCodec = first.codec;
  m_outputCodec = PlaylistFiles::OutputFormat(m_outputFile) == "3GP" ? CODEC_ID_MPEG4 : m_inputCodec;
  return StartExportSession(first.sDeviceID.c_str(), NullIfEmpty(first.sAudioDeviceID),
                            first.sStartTime.c_str(), first.sEndTime.c_str(), first.bVideoOnly,
                            first.sNvrID.c_str(), NullIfEmpty(first.sAudioNvrID));
}

bool OstrelExporterPrivate::InitializeFrameWork() {
  try {
    std::string dir = m_pluginsDir;
    // The new loader is made before the old one is touched, so if this throws, the previous loader
    // and framework stay in place.
    auto* loader = dir.empty() ? new MPFSDK::MPFLibrary() : new MPFSDK::MPFLibrary(dir);
    // The old reference is released before its loader is deleted. The other way round, it would
    // outlive the loader it came from.
    m_framework = RkAutoRef<MPF::IFramework>();
    delete m_pFrameworkLoader;
    m_pFrameworkLoader = loader;
    m_framework = RkAutoRef<MPF::IFramework>(m_pFrameworkLoader->GetFrameworkPtr(), 0);
    return static_cast<bool>(m_framework);
  } catch (...) {
    ST_VERBOSE("OstrelExporterPrivate::Unable to initialize framework\n");
    return false;
  }
}

// Every kind of start ends here. Returns non-zero with the session running, or 0 with the
// parameters and pipeline freed again, whether a step refused or threw.
int OstrelExporterPrivate::StartExportSession(const char* cameraUuid, const char* audioUuid,
                                              const char* startTime, const char* endTime, bool videoOnly,
                                              const char* nvrUuid, const char* audioNvrUuid) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  if (m_exporting) {
    ST_ERROR("Export has started\n");
    return 0;
  }
  const std::string camera = cameraUuid ? cameraUuid : "";
  const std::string end = endTime ? endTime : "";
  m_videoSource = camera;
  if (!m_pStreamControl) return 0;
  m_pStreamControl->m_videoNvrUuid = nvrUuid ? nvrUuid : "";
  if (!videoOnly) {
    m_audioSource = Given(audioUuid) ? audioUuid : camera;
    // Without a recorder of its own the audio is taken from the video's recorder.
    m_pStreamControl->m_audioNvrUuid = Given(audioNvrUuid) ? audioNvrUuid : m_pStreamControl->m_videoNvrUuid;
  }
  try {
    if (!InitializeFrameWork()) return 0;
    // Clears the previous export's error, which PollStatus would otherwise report as the result of
    // this one.
    LogError(EXPORT_STATUS_NO_ERROR);
    auto* params = new StreamParameters();
    delete m_pStreamParams;
    m_pStreamParams = params;
    // A playlist segment is a file of its own with one clip, whatever the number of clips in the
    // playlist.
    params->SetClipNumber(m_playlistExport ? 1 : m_clipCount);
    params->SetVideoStartTime(startTime ? startTime : "");
    params->SetAudioStartTime(startTime ? startTime : "");
    params->SetVideoEndTime(end);
    params->SetAudioEndTime(end);
    m_pStreamControl->m_bVideoStopped = false;
    m_pStreamControl->m_bAudioStopped = false;
    int result = 0;
    if (m_pStreamControl->StartExport(camera, m_audioSource, params, m_outputCodec, videoOnly,
                                      m_pStreamControl->m_videoNvrUuid, m_pStreamControl->m_audioNvrUuid)) {
      auto* pipeline = new bootstrap(this);
      // The pointer is overwritten without freeing anything, so an earlier pipeline has to be
      // retired before a session starts, as EndSession and ExportNextPpxSegment do.
      m_pBootstrap = pipeline;
      pipeline->SetCurSegmentNumber(m_segmentNumber);
      pipeline->SetTotalSegmentNumber(m_segmentCount);
      const bool transcode = m_outputCodec != m_inputCodec;
      m_pStreamControl->GetNames(m_videoSource, m_videoEncoderName, m_videoNvrName, true);
      // Asked only after StartExport, which is what connects the streams. A camera without usable
      // audio goes on as video only.
      if (HasAudio()) {
        m_audioSource = Given(audioUuid) ? audioUuid : camera;
        m_pStreamControl->GetNames(m_audioSource, m_audioEncoderName, m_audioNvrName, false);
      }
      pipeline->Setup(m_pluginsDir, end);
      // Frames have to be decoded and encoded again for several clips, for any overlay or for a
      // change of codec. One clip with no overlay and equal codecs goes straight through.
      bool mixed = m_clipCount > 1;
      for (const OverlaySettings& o : m_overlays) mixed = mixed || o.location != OVERLAY_LOCATION_UNKNOWN;
      const std::string extension = Extension(m_outputFile);
      const bool kvf = extension == "kvf" || extension == "KVF";
      const bool audio = HasAudio();
      result = RunStarter(audio, mixed || transcode, kvf, end);
      if (result) {
        // The pipeline's thread starts only once the template is loaded and its objects have
        // accepted their settings.
        pipeline->activate(THR_NEW_LWP | THR_JOINABLE, 1);
        AddCommandToQueue(CMD_PLAY_VIDEO);
        if (HasAudio()) AddCommandToQueue(CMD_PLAY_AUDIO);
        // The worker ignores stop commands while this is false, so from here on the session can be
        // stopped. The mutex is still held, so a stop waits until the start is complete.
        m_exporting = true;
        m_lastStatus = 0;
        pipeline->StartPlayRequestTimer();
        return result;
      }
      // The recorder streams that did connect are let go again.
      if (!m_pStreamControl->m_bVideoStopped) m_pStreamControl->StopExport(true);
      if (HasAudio() && !m_pStreamControl->m_bAudioStopped) m_pStreamControl->StopExport(false);
    }
  } catch (...) {
  }
  // Reached after a refusal or an exception. StreamControl lets go of the parameters before they
  // are freed. After a refusal the pipeline's thread was never started, so its owner is deleted
  // directly instead of being retired and joined.
  if (m_pStreamControl->m_pStreamParams == m_pStreamParams) m_pStreamControl->m_pStreamParams = nullptr;
  delete m_pStreamParams;
  m_pStreamParams = nullptr;
  delete m_pBootstrap;
  m_pBootstrap = nullptr;
  return 0;
}

// Picks the template, loads it, then hands each pipeline object its settings. Needs m_pBootstrap
// and m_pStreamParams to be set by the caller.
int OstrelExporterPrivate::RunStarter(bool audio, bool mixed, bool kvf, const std::string& endTime) {
  // By [kvf][mixed][audio].
  static const char* const kTemplates[2][2][2] = {{{kVideoExport, kAvExport}, {kVideoMixed, kAvMixed}},
                                                  {{kVideoKvf, kAvKvf}, {kVideoKvfMixed, kAvKvfMixed}}};
  // The flags act as 0 or 1: not KVF, mixed and without audio is [0][1][0], which is kVideoMixed.
  const char* const templateId = kTemplates[kvf][mixed][audio];
  // Mixing encodes the video anew, and H.264 input then comes out as MPEG-4. The output codec is
  // changed before the parameters and the KVF header are filled, because both read it.
  if (mixed && m_inputCodec == CODEC_ID_H264) {
    Trace::Write(Trace::INFO, __FILE__, __LINE__, "H.264 video will be transcoded to mpeg4 video.\n");
    m_outputCodec = CODEC_ID_MPEG4;
  }
  m_templateId = templateId;
  if (!m_pBootstrap->InitializePipeline(m_framework.RawPtr(), m_templateId)) return 0;
  // Only a KVF file written straight through does without the codec ids.
  if (!kvf || mixed) {
    m_pStreamParams->SetVideoInputCodecId(m_inputCodec);
    m_pStreamParams->SetVideoOutputCodecId(m_outputCodec);
  }
  bool ok = m_pBootstrap->SetReceiverParams(m_pStreamParams, audio && HasAudio());
  if (mixed) {
    // The call stands before "&& ok" so that every object is still configured after one has
    // refused; with the operands swapped, the first failure would skip the rest.
    ok = m_pBootstrap->SetDecoderParams(m_pStreamParams) && ok;
    ok = SetDataMixerParameters() && ok;
    ok = m_pBootstrap->SetEncoderParams(m_pStreamParams) && ok;
  }
  ok = (kvf ? SetKvfExportParameters(endTime)
            : m_pBootstrap->SetExportParams(m_outputFile, endTime, m_pStreamParams)) &&
       ok;
  // A pipeline whose objects refused their settings would write a wrong file: the start fails.
  return ok ? 1 : 0;
}

// Passes all four overlay kinds in one block. Those not in use go along with an unknown location,
// so the mixer needs no separate list of active ones.
bool OstrelExporterPrivate::SetDataMixerParameters() {
  try {
    DataMixerParameters p;
    const OverlaySettings& stamp = m_overlays[OVERLAY_TYPE_TIMESTAMP];
    const OverlaySettings& name = m_overlays[OVERLAY_TYPE_CAMERANAME];
    const OverlaySettings& text = m_overlays[OVERLAY_TYPE_TEXTSTRING];
    const OverlaySettings& picture = m_overlays[OVERLAY_TYPE_PICTURE];
    p.timeStampLocation = stamp.location;
    p.cameraNameLocation = name.location;
    p.textStringLocation = text.location;
    p.picturePathLocation = picture.location;
    p.timeStampX = stamp.x;
    p.timeStampY = stamp.y;
    p.timeStampDateFormat = m_dateFormat;
    p.timeStampTimeFormat = m_timeFormat;
    p.cameraNameX = name.x;
    p.cameraNameY = name.y;
    p.textStringX = text.x;
    p.textStringY = text.y;
    p.pictureX = picture.x;
    p.pictureY = picture.y;
    // Looked up from m_videoSource, so that must already name the clip being set up;
    // ExportNextClip changes it before calling here.
    p.cameraName = m_pStreamControl->GetCameraName(m_videoSource);
    p.textString = m_overlayText;
    p.picturePath = m_picturePath;
    p.timeStampFontName = stamp.fontName;
    p.cameraNameFontName = name.fontName;
    p.textStringFontName = text.fontName;
    p.timeStampFontSize = stamp.fontSize;
    p.cameraNameFontSize = name.fontSize;
    p.textStringFontSize = text.fontSize;
    p.timeStampFontColor = stamp.fontColor;
    p.cameraNameFontColor = name.fontColor;
    p.textStringFontColor = text.fontColor;
    p.timeStampFontBgColor = stamp.fontBgColor;
    p.cameraNameFontBgColor = name.fontBgColor;
    p.textStringFontBgColor = text.fontBgColor;
    p.pictureOpacity = m_pictureOpacity;
    p.qapplicationCreated = m_qapplicationCreated;
    return m_pBootstrap && m_pBootstrap->SetDataMixerParams(&p);
  } catch (...) {
    return false;
  }
}

// Fills the KVF header from the session's current state, so the names, sources and output codec
// have to be final before the call. Returns false instead of throwing.
bool OstrelExporterPrivate::SetKvfExportParameters(const std::string& endTime) {
  try {
    KVFHeaderParameters p;
    p.fileName = m_outputFile;
    p.userName = m_userName;
    // Any codec other than MPEG-4 is labelled H.264.
    p.videoFormat = m_outputCodec == CODEC_ID_MPEG4 ? "Mpeg-4" : "H.264";
    p.videoSecurityToken = m_pStreamControl->GetSecurityToken(m_videoSource);
    p.videoExport = true;
    p.videoUuid = m_videoSource;
    p.videoEncoderName = m_videoEncoderName;
    p.videoNvrName = m_videoNvrName;
    p.audioExport = HasAudio();
    p.audioUuid = m_audioSource;
    p.audioEncoderName = m_audioEncoderName;
    p.audioNvrName = m_audioNvrName;
    p.audioFormat = m_pStreamParams->GetAudioFormat();
    p.audioBitRate = m_pStreamParams->GetAudioBitRate();
    // A token for the audio source is requested only when its stream is connected; otherwise the
    // field stays empty.
    p.audioSecurityToken = HasAudio() ? m_pStreamControl->GetSecurityToken(m_audioSource) : std::string();
    p.videoEndTime = endTime;
    p.audioEndTime = m_pStreamParams->GetAudioEndTime();
    p.totalClipNumber = m_playlistExport ? 1 : m_clipCount;
    return m_pBootstrap && m_pBootstrap->SetKVFExportParams(&p);
  } catch (...) {
    return false;
  }
}

// Two ways on: a playlist clip starts over with new files and a new pipeline, while an export list
// clip feeds the pipeline owner that is already there. Returns 0 when nothing could be started,
// upon which StopExport ends the session as failed.
int OstrelExporterPrivate::ExportNextClip() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> state(m_stateMutex);
  if (m_playlistExport && !m_clips.empty()) {
    // StopExport has already raised the index, so after the first clip it is 1 and points at the
    // second.
    const int index = m_clipIndex;
    if (index < 0 || static_cast<size_t>(index) >= m_clips.size()) return 0;
    const ExportInfo2 clip = m_clips[static_cast<size_t>(index)];
    CleanUpBootstrap();
    m_pStreamControl->m_bTryAudio = true;
    // Both streams count as stopped until StartExportSession marks them running. If the clip fails
    // before that, plays still in the queue are dropped by the worker.
    m_pStreamControl->m_bVideoStopped = true;
    m_pStreamControl->m_bAudioStopped = true;
    m_videoSource = clip.sDeviceID;
    if (m_pStreamParams) {
      m_pStreamParams->SetVideoStartTime(clip.sStartTime);
      m_pStreamParams->SetAudioStartTime(clip.sStartTime);
      m_pStreamParams->SetVideoEndTime(clip.sEndTime);
      m_pStreamParams->SetAudioEndTime(clip.sEndTime);
    }
    // StartPpxClipExport refuses to run while this is true; it becomes true again only if the new
    // session starts.
    m_exporting = false;
    m_segmentsPerClip[static_cast<size_t>(index)] =
        StartPpxClipExport(m_dataDir, clip.sDeviceID, clip.sStartTime, clip.sEndTime, clip.bVideoOnly,
                           clip.sAudioDeviceID, clip.nClipGroup, m_cameraNames[static_cast<size_t>(index)]);
    // A clip can have segments and still fail to start, so the flag decides and not the count.
    return m_exporting ? 1 : 0;
  }
  if (m_clipIndex >= m_clipCount || m_exportList.empty() || !m_pBootstrap) return 0;
  // Copied once because the pipeline's listener can advance the index from a media thread; the
  // range check and the access below must use the same value.
  const int index = m_clipIndex;
  if (index < 0 || static_cast<size_t>(index) >= m_exportList.size()) return 0;
  ExportInfo& entry = *m_exportList[static_cast<size_t>(index)];
  // The timer and the pipeline are halted before the stream flags, end time and parameters change,
  // so the old clip does not run on with half-replaced settings.
  m_pBootstrap->StopPlayRequestTimer();
  m_pBootstrap->StopPipeline();
  m_pStreamControl->m_bTryAudio = false;
  m_pStreamControl->m_bVideoStopped = false;
  m_pStreamControl->m_bAudioStopped = false;
  m_pBootstrap->Setup(m_pluginsDir, entry.sEndTime);
  // Applied before SetDataMixerParameters below, which reads the stored overlays.
  ApplyOverlays(entry, true);
  m_videoSource = entry.sDeviceID;
  if (!m_pStreamParams) return 0;
  m_pStreamParams->SetVideoStartTime(entry.sStartTime);
  m_pStreamParams->SetAudioStartTime(entry.sStartTime);
  m_pStreamParams->SetVideoEndTime(entry.sEndTime);
  m_pStreamParams->SetAudioEndTime(entry.sEndTime);
  // The default is written into the list entry itself, so the stream start and the audio names
  // further down use the same source.
  if (entry.sAudioDeviceID.empty()) entry.sAudioDeviceID = entry.sDeviceID;
  // The existing parameter object is filled again rather than replaced, since the pipeline and
  // StreamControl go on with it for the whole list.
  if (!m_pStreamControl->StartExport(entry.sDeviceID, entry.sAudioDeviceID, m_pStreamParams, m_outputCodec,
                                     entry.bVideoOnly, entry.sNvrID,
                                     entry.sAudioNvrID.empty() ? entry.sNvrID : entry.sAudioNvrID))
    return 0;
  m_inputCodec = m_outputCodec = entry.codec;
  m_pStreamControl->GetNames(m_videoSource, m_videoEncoderName, m_videoNvrName, true);
  if (HasAudio()) {
    m_audioSource = entry.sAudioDeviceID.empty() ? entry.sDeviceID : entry.sAudioDeviceID;
    m_pStreamControl->GetNames(m_audioSource, m_audioEncoderName, m_audioNvrName, false);
  }
  m_pStreamParams->SetVideoInputCodecId(m_inputCodec);
  m_pStreamParams->SetVideoOutputCodecId(m_outputCodec);
  m_pBootstrap->SetReceiverParams(m_pStreamParams, false);
  // The kind of file was settled when the pipeline was built, so the choice is asked of the
  // pipeline and not worked out again from the file name.
  if (m_pBootstrap->Kvf())
    SetKvfExportParameters(entry.sEndTime);
  else
    m_pBootstrap->SetExportParams(m_outputFile, entry.sEndTime, m_pStreamParams);
  SetDataMixerParameters();
  // The pipeline runs before the plays are queued, so that it is there to receive what the
  // recorder sends. m_exporting has stayed true all along, as this is still the same session.
  if (!m_pBootstrap->StartPipeline()) return 0;
  AddCommandToQueue(CMD_PLAY_VIDEO);
  if (HasAudio()) AddCommandToQueue(CMD_PLAY_AUDIO);
  m_pBootstrap->StartPlayRequestTimer();
  return 1;
}

}  // namespace VarnoAPI
