// Bootstrap.h: one export session's media pipeline: built from a template of the exporter's template
// file, its objects' parameters set, run on a thread of its own, a timer that asks the worker for
// more recorded data while the pacers are empty, and the listener that turns the objects' events
// into progress, worker commands and error codes.
//
// Threads: the exporter's worker (set-up, parameters, start, stop), the pipeline thread (svc), the
// play-request thread (timer callbacks) and the media objects' threads (the listener). The listener
// never takes the exporter's state mutex; it only queues commands and records codes.
#ifndef MEDIAEXPORTER_SOURCE_BOOTSTRAP_H
#define MEDIAEXPORTER_SOURCE_BOOTSTRAP_H

#include "MPF/SDK/IMediaEvent.h"
#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/RkAutoRef.h"
#include "MediaExporter/OstrelExporter.h"
#include "MediaPlugin/IQuartz.h"

#include <ace/Event_Handler.h>
#include <ace/Task.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

class StreamParameters;
class ACE_Reactor;

namespace MPF {
class IFramework;
}

namespace VarnoAPI {

class OstrelExporterPrivate;

/// What the export-file writer's header holds.
struct KVFHeaderParameters {
  std::string fileName;
  std::string baseTempFileName;
  std::string userName;
  std::string videoFormat;
  std::string videoSecurityToken;
  bool videoExport = false;
  std::string videoUuid;
  std::string videoEncoderName;
  std::string videoNvrName;
  bool audioExport = false;
  std::string audioUuid;
  std::string audioEncoderName;
  std::string audioNvrName;
  std::string audioFormat;
  std::string audioSecurityToken;
  int audioBitRate = 0;
  std::string videoEndTime;
  std::string audioEndTime;
  int totalClipNumber = 1;
};

/// The data mixer's overlays.
struct DataMixerParameters {
  int timeStampLocation = 0;
  int cameraNameLocation = 0;
  int textStringLocation = 0;
  int picturePathLocation = 0;
  int timeStampX = -1;
  int timeStampY = -1;
  int timeStampDateFormat = 0;
  int timeStampTimeFormat = 10;
  int cameraNameX = -1;
  int cameraNameY = -1;
  int textStringX = -1;
  int textStringY = -1;
  int pictureX = -1;
  int pictureY = -1;
  std::string cameraName;
  std::string textString;
  std::string picturePath;
  std::string timeStampFontName;
  std::string cameraNameFontName;
  std::string textStringFontName;
  int timeStampFontSize = 0;
  int cameraNameFontSize = 0;
  int textStringFontSize = 0;
  _COLOR timeStampFontColor{0};
  _COLOR cameraNameFontColor{0};
  _COLOR textStringFontColor{0};
  _COLOR timeStampFontBgColor{0};
  _COLOR cameraNameFontBgColor{0};
  _COLOR textStringFontBgColor{0};
  int pictureOpacity = 0;
  bool qapplicationCreated = false;
};

/// The session's sink of media events.
class EventListener : public MPF::IMediaEventSink {
 public:
  static const _RK_UUID& ClassId();

  explicit EventListener(OstrelExporterPrivate* owner) : m_owner(owner) {}
  ~EventListener() override = default;

  int AddRef() override;
  int Release() override;
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override { return ClassId(); }
  void Notify(MPF::EVENT event, MPF::IEventData* data, void* appData) override;

  /// A new clip: both first times awaited again, both streams running, no write failures.
  void Setup(long endSeconds);
  /// The progress after a time event of the video or the audio.
  void PollStatus(bool video);

  std::atomic<int> m_progress{0};
  std::atomic<int> m_currentSegment{0};
  std::atomic<int> m_totalSegments{0};
  OstrelExporterPrivate* m_owner;
  std::atomic<bool> m_videoDone{false};
  std::atomic<bool> m_audioDone{false};

 private:
  /// An unfinished clip reported by the writer: partially complete, unless writes failed.
  void RecordPartial();

  std::atomic<int> m_references{0};
  // Written and read on the media threads of the writer object, which raises every time event.
  std::mutex m_timesLock;
  long m_endTime = -1;
  long m_firstVideoTime = 0;
  long m_firstAudioTime = 0;
  long m_lastVideoTime = 0;
  long m_lastAudioTime = 0;
  bool m_awaitFirstVideo = true;
  bool m_awaitFirstAudio = true;
  std::atomic<int> m_writeFailures{0};
};

class bootstrap;

/// The 0.5 s timer of the play requests, on a reactor and thread of its own.
class PlayCommandRequest : public ACE_Task_Base {
 public:
  int svc() override;

  class PlayCommandTimer : public ACE_Event_Handler {
   public:
    int handle_timeout(const ACE_Time_Value& now, const void* act) override;
    bootstrap* m_bootstrap = nullptr;
  };

  PlayCommandTimer m_timer;
  bootstrap* m_bootstrap = nullptr;
  std::atomic<bool> m_stop{true};
  std::mutex m_reactorLock;
  ACE_Reactor* m_reactor = nullptr;
};

class bootstrap : public ACE_Task_Base {
 public:
  explicit bootstrap(OstrelExporterPrivate* owner);
  ~bootstrap() override;
  bootstrap(const bootstrap&) = delete;
  bootstrap& operator=(const bootstrap&) = delete;

  void Setup(const std::string& pluginsDir, const std::string& endTime);
  bool InitializePipeline(MPF::IFramework* framework, const std::string& templateId);
  bool RegisterForEvents(bool kvf);
  bool UnRegisterForEvents();
  bool SetReceiverParams(StreamParameters* params, bool audio);
  bool SetDecoderParams(StreamParameters* params);
  bool SetEncoderParams(StreamParameters* params);
  bool SetExportParams(const std::string& fileName, const std::string& endTime, StreamParameters* params);
  bool SetKVFExportParams(KVFHeaderParameters* params);
  bool SetDataMixerParams(DataMixerParameters* params);
  /// Runs the pipeline again (the next clip) and waits, bounded, until it runs.
  bool StartPipeline();
  /// Stops the pipeline and waits, bounded, until it stopped.
  bool StopPipeline();
  int svc() override;
  void SignalCommand();
  void StartPlayRequestTimer();
  void StopPlayRequestTimer();
  void SendPlayRequest();
  int PollStatus(int unused);
  void SetCurSegmentNumber(int number);
  void SetTotalSegmentNumber(int number);

  /// Tells the writer that the coming stop ends the export, so that it completes its file.
  bool SetFinalize();
  /// Whether the pipeline holds an object of that name.
  bool HasObject(const std::string& name);
  EventListener* Listener() { return m_pListener; }
  MPF::IPipeline* Pipeline() { return m_pipeline.RawPtr(); }
  bool Kvf() const { return m_kvf; }

  /// How long a start or a stop waits for the pipeline's state, in seconds.
  int m_stateTimeoutSeconds = 10;

 private:
  bool WaitForState(int state);

  RkAutoRef<MPF::IPipeline> m_pipeline;
  RkAutoRef<MPF_PLUGINS::IQuartz> m_videoPacer;
  RkAutoRef<MPF_PLUGINS::IQuartz> m_audioPacer;
  EventListener* m_pListener = nullptr;
  OstrelExporterPrivate* m_owner = nullptr;
  std::mutex m_stopLock;
  std::condition_variable m_stopCondition;
  bool m_stopFlag = false;
  std::string m_pluginsDir;
  std::string m_endTime;
  bool m_kvf = false;
  PlayCommandRequest m_request;
};

}  // namespace VarnoAPI

#endif
