// ImporterMediaObject.h: a source that writes the packets of a media file's video stream, looping.
#ifndef IMPORTERFFMPEG_IMPORTERMEDIAOBJECT_H
#define IMPORTERFFMPEG_IMPORTERMEDIAOBJECT_H

#include "MPF/SDK/SourceMediaObject.h"

#include <atomic>
#include <mutex>
#include <string>

struct AVFormatContext;
struct AVPacket;

namespace VARNO_MPF_PLUGIN_IMPORTER_FFMPEG {

/// Opens "source_file" (local files only: no protocol but "file" is allowed, and no URL
/// inside a file is followed) and writes each packet of its first video stream, unchanged,
/// as one buffer, as fast as downstream takes them; at the end it starts over. A file
/// that cannot be opened or has no video raises -39 and event 0xC0000, retried once per
/// 100 ms while running. A refused buffer is held and no packet is read until it goes.
/// Pause keeps the position; Stop and a new parameter batch reopen from the start.
class ImporterMediaObject : public MPF_SDK::SourceMediaObject {
 public:
  ImporterMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~ImporterMediaObject() override;
  ImporterMediaObject(const ImporterMediaObject&) = delete;
  ImporterMediaObject& operator=(const ImporterMediaObject&) = delete;

  void EndParams() override;
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  int ProcessQuantumStateful() override;
  void ProcessStop() override;

 private:
  void Open();
  void Close();
  bool Deliver(MPF::IBuffer* buffer);

  std::atomic<int> m_reopen{1};
  int m_open = 0;
  std::mutex m_sourceLock;
  std::string m_sourceFile;
  RkAutoRef<MPF::IBuffer> m_pending;
  AVFormatContext* m_demuxer = nullptr;
  AVPacket* m_packet = nullptr;
  int m_stream = -1;
};

}  // namespace VARNO_MPF_PLUGIN_IMPORTER_FFMPEG

#endif
