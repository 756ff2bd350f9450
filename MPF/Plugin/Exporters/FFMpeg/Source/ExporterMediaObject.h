// ExporterMediaObject.h: the media object that writes coded video and audio frames unchanged into an
// FFmpeg container chosen by the file name.
#ifndef AVEXPORTER_EXPORTERMEDIAOBJECT_H
#define AVEXPORTER_EXPORTERMEDIAOBJECT_H

#include "ExportShared.h"

#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/RkAutoRef.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVStream;

namespace VARNO_EXPORTER_FFMPEG_PLUGIN {

/// The object's parameters as the last completed batch left them.
struct AvSettings {
  int codecId = 13;
  int timeBaseNum = 1;
  int timeBaseDen = 20;
  int bitRate = 20000;
  int gopSize = 12;
  std::string fileName;
  long videoEndTime = 0;
  long audioEndTime = 0;
  int audioCodecId = 0;
  int audioBitRate = 0;
  int audioSampleRate = 0;
  int audioChannels = 0;
  int totalClipNumber = 1;
  bool hasAudio = false;
  bool setBitRate = false;
  unsigned finalize = 0;
  unsigned maxQueued = 2000;
};

/// Buffers wait in two bounded queues until the video metadata has given the frame size and
/// rate; then the container is set up and every buffer becomes one packet as it comes.
/// Parameters take effect at the end of their batch; every hook runs on the worker.
class ExporterMediaObject : public MPF_SDK::BaseMediaObject {
 public:
  static constexpr uint32_t kReady = 0x80000007U;

  ExporterMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~ExporterMediaObject() override;

  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  void EndParams() override;
  void ProcessRun() override;
  void ProcessStop() override;
  int ProcessBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;

 private:
  AvSettings Settings();
  void _CheckMetaData(MPF::IMetaData* metadata, MPF::IBuffer* current);
  void _InitializeFFMpeg(MPF::IBuffer* current);
  void _FinalizeFFMpeg();
  void _ProcessQueuedBuffers();
  void _WriteBuffer(MPF::IBuffer* buffer, bool isVideo);
  void Enqueue(std::deque<RkAutoRef<MPF::IBuffer>>& queue, MPF::IBuffer* buffer, const AvSettings& s);
  std::vector<unsigned char> StreamHeader(MPF::IBuffer* current);
  void SetUpFailed();

  EXPORT_SHARED::BatchedSettings<AvSettings> m_settings;
  AvSettings m_setUp;  // the values the container was set up with

  AVFormatContext* m_context = nullptr;
  AVStream* m_videoStream = nullptr;
  AVStream* m_audioStream = nullptr;
  bool m_headerWritten = false;
  bool m_ioOpen = false;
  int m_width = 0;
  int m_height = 0;
  int m_bitRate = 0;
  int m_timeBaseNum = 1;
  int m_timeBaseDen = 20;
  uint32_t m_mask = 0;
  ACE_Recursive_Thread_Mutex m_writeLock;
  std::deque<RkAutoRef<MPF::IBuffer>> m_videoQueue;
  std::deque<RkAutoRef<MPF::IBuffer>> m_audioQueue;
  uint32_t m_clipsEnded = 0;
  bool m_videoFinished = false;
  bool m_audioFinished = false;
  bool m_writeFailed = false;
  bool m_dropLogged = false;
  uint32_t m_framesLost = 0;
  int64_t m_videoPackets = 0;
  int64_t m_audioSamples = 0;
};

}  // namespace VARNO_EXPORTER_FFMPEG_PLUGIN

#endif
