// OstrelExporterPrivate.h: the implementation behind the public exporter: its settings, its command
// queue, its worker thread and its session state.
//
// Lock order: the state mutex before the command queue's locks. The media threads that deliver the
// pipeline's events never take the state mutex (they only queue commands and record codes), and
// nothing holds the state mutex while joining the worker or a pipeline thread (a stopped pipeline is
// retired under the mutex and joined after it is left, so that polling is never held by a stop).
#ifndef MEDIAEXPORTER_SOURCE_OSTRELEXPORTERPRIVATE_H
#define MEDIAEXPORTER_SOURCE_OSTRELEXPORTERPRIVATE_H

#include "MediaExporter/OstrelExporter.h"
#include "FrameworkLoader.h"
#include "RkThreadQueue.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class StreamControl;
class StreamParameters;

namespace VarnoAPI {
class bootstrap;
}

namespace VarnoAPI {

class OstrelExporterPrivate {
 public:
  enum COMMAND {
    CMD_PLAY_VIDEO = 1,
    CMD_STOP = 2,
    CMD_USER_STOP = 3,
    CMD_STOP_VIDEO = 5,
    CMD_PLAY_AUDIO = 6,
    CMD_STOP_AUDIO = 7
  };

  /// A queued command; two records are equal when their commands are, whatever their retry counts.
  struct COMMANDQUEUE {
    COMMAND command;
    int retryCount;
    bool operator==(const COMMANDQUEUE& other) const { return command == other.command; }
  };

  /// The settings of one overlay kind.
  struct OverlaySettings {
    OverlayLocation location = OVERLAY_LOCATION_UNKNOWN;
    int x = -1;
    int y = -1;
    std::string fontName;
    int fontSize = 0;
    _COLOR fontColor{0};
    _COLOR fontBgColor{0};
  };

  OstrelExporterPrivate();
  ~OstrelExporterPrivate();
  OstrelExporterPrivate(const OstrelExporterPrivate&) = delete;
  OstrelExporterPrivate& operator=(const OstrelExporterPrivate&) = delete;

  /// Stores the values (null texts as empty) and sets the recorder client up (its recorder list
  /// read); throws std::invalid_argument after storing when the system-manager or host address is
  /// null.
  void Setup(const char* pluginsDir, const char* smAddress, const char* hostAddress, const char* userName,
             int firstRtpPort, int lastRtpPort, bool qapplicationCreated);
  /// The user id of every recorder and registry request from now on ("0" for a null or empty one).
  void SetRequestUserId(const char* userId);

  bool StartExport(const char* fileName, const char* cameraUuid, const char* nvrUuid, VideoCodecType codec,
                   const char* startTime, const char* endTime, bool videoOnly, const char* audioUuid,
                   const char* audioNvrUuid);
  bool StartExport(const char* fileName, const char* cameraUuid, VideoCodecType codec, const char* startTime,
                   const char* endTime, bool videoOnly, const char* audioUuid);
  bool StartExport(const char* fileName, VideoCodecType codec, ExportInfo* list, int count);
  bool StartPpxClipExport(const char* playlistFile, ExportInfo2* clips, int count);

  /// One recorder session of a clip and its pipeline.
  int StartExportSession(const char* cameraUuid, const char* audioUuid, const char* startTime,
                         const char* endTime, bool videoOnly, const char* nvrUuid, const char* audioNvrUuid);
  /// The session of the export list's first entry.
  int StartExportSession();
  bool InitializeFrameWork();
  /// One clip of a playlist: its segment files made, its first segment started; the number of
  /// segments, 0 on failure.
  int StartPpxClipExport(const std::string& dataDir, const std::string& camera, const std::string& start,
                         const std::string& end, bool videoOnly, const std::string& audioDevice, int group,
                         std::string& cameraName);
  int ExportNextPpxSegment();
  void CreatePlaylist();
  bool SetDataMixerParameters();
  bool SetKvfExportParameters(const std::string& endTime);
  const std::string& OutputFile() const { return m_outputFile; }
  const std::string& TemplateId() const { return m_templateId; }

  void OverlayData(OverlayType type, OverlayLocation location, const char* value, const char* fontName,
                   int fontSize, _COLOR fontColor, _COLOR fontBgColor, int pictureOpacity,
                   DateFormat dateFormat, TimeFormat timeFormat);
  void OverlayData(OverlayType type, int x, int y, const char* value, const char* fontName, int fontSize,
                   _COLOR fontColor, _COLOR fontBgColor, int pictureOpacity, DateFormat dateFormat,
                   TimeFormat timeFormat);

  /// Queues the command once (a stop first drops what waits, after a second's pause); an audio stop
  /// is not queued while the audio stream is stopped already.
  int AddCommandToQueue(COMMAND command);
  /// Whether the clip's audio stream is connected.
  bool HasAudio() const;
  /// The byte count of each video play request.
  void SetNVRRequestSize(int bytes);
  int PollStatus(int unused);

  /// One command off the queue, served; returns at once when the queue is disabled or on exit.
  void ProcessCommandQueue();
  /// One play request of the session's video or audio; refreshes the recorder sessions first when
  /// they are due. False only when the recorder refused the request.
  int PlayExport(bool video);
  /// The stop state machine: stops the stream(s) the command names and, once every stream of the
  /// session stopped, ends the session or moves to the next segment or clip.
  int StopExport(COMMAND command, bool abortAll);
  /// Back to idle: overlays off, the clip list freed; fonts, colours and formats kept.
  void Reset();
  /// The next entry of the export list; 0 when there is none or it cannot start.
  int ExportNextClip();

  /// A session began: the worker serves its stops from now on and polling starts from 0.
  void BeginSession(StreamParameters* params);
  bool Exporting() const { return m_exporting; }
  /// Whether the running export writes a playlist (its clips do not advance by the listener).
  bool PlaylistExport() const { return m_playlistExport; }
  /// The session's pipeline owner, owned; replaced per session.
  void AdoptBootstrap(bootstrap* pipeline);
  bootstrap* Bootstrap() { return m_pBootstrap; }
  /// The clip list of the session, owned; each entry freed with its overlays at the session's end.
  std::vector<ExportInfo*>& ExportList() { return m_exportList; }
  /// The listener of the pipeline advances the clip index at a clip's end, from a media thread.
  std::atomic<int> m_clipIndex{0};
  int m_clipCount = 1;
  void LogError(ExportErrorCode code) { m_errorCode.store(code); }
  ExportErrorCode GetErrorCode() const { return m_errorCode.load(); }

  // Read by tests and, later, by the session code.
  const std::string& PluginsDir() const { return m_pluginsDir; }
  const std::string& HostAddress() const { return m_hostAddress; }
  const std::string& UserName() const { return m_userName; }
  const std::string& SmAddress() const { return m_smAddress; }
  const std::string& RequestUserId() const { return m_requestUserId; }
  bool QApplicationCreated() const { return m_qapplicationCreated; }
  int FirstRtpPort() const { return m_firstRtpPort; }
  int LastRtpPort() const { return m_lastRtpPort; }
  const OverlaySettings& Overlay(OverlayType type) const { return m_overlays[type]; }
  const std::string& OverlayText() const { return m_overlayText; }
  const std::string& PicturePath() const { return m_picturePath; }
  int PictureOpacity() const { return m_pictureOpacity; }
  DateFormat GetDateFormat() const { return m_dateFormat; }
  TimeFormat GetTimeFormat() const { return m_timeFormat; }
  CRkThreadQueue<COMMANDQUEUE>& Queue() { return m_queue; }
  int SegmentNumber() const { return m_segmentNumber; }
  int SegmentCount() const { return m_segmentCount; }
  /// The recorder client, made with this object; null when it could not be made.
  StreamControl* GetStreamControl() { return m_pStreamControl; }

  /// The codec of the recording being exported, as the clip search last read it.
  VideoCodecType m_inputCodec = CODEC_ID_NONE;
  /// The codec the file is written in.
  VideoCodecType m_outputCodec = CODEC_ID_NONE;

 private:
  void OnProcessQueueThread();
  /// Ends the session whatever follows: parameters freed, state reset.
  int EndSession();
  /// Signals the pipeline thread to stop and retires the pipeline owner; it is joined and freed by
  /// JoinRetired, outside the state mutex.
  void CleanUpBootstrap();
  /// Waits for the retired pipeline threads and frees their owners; never called under the state mutex.
  void JoinRetired();
  void StoreOverlay(OverlayType type, OverlayLocation location, int x, int y, const char* value,
                    const char* fontName, int fontSize, _COLOR fontColor, _COLOR fontBgColor,
                    int pictureOpacity, DateFormat dateFormat, TimeFormat timeFormat);
  /// The checks every file start makes; false (traced) when the export cannot start.
  bool CheckFileStart(const char* fileName, std::string& format);
  /// Applies an export list entry's overlays; by coordinates too unless `locationsOnly`.
  void ApplyOverlays(const ExportInfo& entry, bool locationsOnly);
  /// The pipeline of the kind (with audio, mixed or transcoded, into a KVF file): its template built, its
  /// objects' parameters set; 1 on success, 0 otherwise.
  int RunStarter(bool audio, bool mixed, bool kvf, const std::string& endTime);
  /// The path of segment `number` of the current playlist clip; empty when it would leave the
  /// data directory.
  std::string SegmentPath(int number) const;

  static constexpr int kOverlayKinds = 4;
  OverlaySettings m_overlays[kOverlayKinds];
  DateFormat m_dateFormat = DATE_FORMAT_MDYYYY;
  TimeFormat m_timeFormat = TIME_FORMAT_HHMMSSTT;
  std::string m_overlayText;
  std::string m_picturePath;
  int m_pictureOpacity = 0;

  std::string m_pluginsDir;
  std::string m_smAddress;
  std::string m_hostAddress;
  std::string m_userName;
  std::string m_requestUserId = "0";
  bool m_qapplicationCreated = false;
  int m_firstRtpPort = 0;
  int m_lastRtpPort = -1;

  CRkThreadQueue<COMMANDQUEUE> m_queue;
  StreamControl* m_pStreamControl = nullptr;
  ACE_Recursive_Thread_Mutex m_stateMutex;
  std::atomic<ExportErrorCode> m_errorCode{EXPORT_STATUS_NO_ERROR};
  std::atomic<bool> m_exporting{false};
  int m_lastStatus = 0;
  std::atomic<bool> m_exit{false};
  StreamParameters* m_pStreamParams = nullptr;
  bootstrap* m_pBootstrap = nullptr;
  std::vector<bootstrap*> m_retired;
  std::atomic<bool> m_playlistExport{false};
  MPFSDK::MPFLibrary* m_pFrameworkLoader = nullptr;
  RkAutoRef<MPF::IFramework> m_framework;
  std::string m_videoSource;
  std::string m_videoEncoderName;
  std::string m_videoNvrName;
  std::string m_audioSource;
  std::string m_audioEncoderName;
  std::string m_audioNvrName;
  std::string m_outputFile;
  std::string m_templateId;
  // The playlist tables: one entry per clip.
  std::vector<ExportInfo2> m_clips;
  std::vector<int> m_segmentsPerClip;
  std::vector<std::string> m_cameraNames;
  int m_clipNumber = 0;
  std::string m_segmentBase;
  std::string m_dataDir;
  std::vector<ExportInfo*> m_exportList;
  // Made last, so that everything it touches exists before it runs; joined before any is released.
  std::thread m_worker;
  int m_segmentNumber = 0;
  int m_segmentCount = 0;
};

}  // namespace VarnoAPI

#endif
