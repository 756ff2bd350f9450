// FakeSourceMediaObject.h: the test source: plays a file of length-prefixed video records or audio chunks.
#ifndef VARNO_FAKE_SOURCE_FAKESOURCEMEDIAOBJECT_H
#define VARNO_FAKE_SOURCE_FAKESOURCEMEDIAOBJECT_H

#include "EsParser/MediaTypes.h"
#include "MPF/SDK/SourceMediaObject.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <string>
#include <vector>

namespace VARNO_FAKE_SOURCE_PLUGIN {

/// Loads its whole file when a parameter batch is closed and, on every pass of its
/// worker while running, writes the next record (video) or chunk (audio) to its output,
/// starting over at the end of the file; no pacing. The object lock is held while a
/// write blocks on a full queue downstream, so closing a batch waits for room. Without
/// data it prints "Fake source not ready!!!" once per spell and lets the worker sleep its
/// slice; a refused buffer is written first at the next step, after a 1 ms pause.
class FakeSourceMediaObject : public MPF_SDK::SourceMediaObject {
 public:
  FakeSourceMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~FakeSourceMediaObject() override;

  /// Closes the batch, then reloads the file and restarts it from the beginning.
  void EndParams() override;
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  /// One production step: 0 to be called again at once, 1 when there is no data.
  int ProcessQuantumStateful() override;
  void ProcessRun() override;
  void ProcessStop() override;

 private:
  void Load();
  bool HasData() const;
  /// Writes `buffer`; false when it was refused (it is then kept as the pending buffer).
  bool Write(RkAutoRef<MPF::IBuffer> buffer);
  RkAutoRef<MPF::IBuffer> MakeBuffer(const unsigned char* bytes, uint32_t length);

  ACE_Recursive_Thread_Mutex m_lock;
  std::string m_sourceFile;
  std::vector<unsigned char> m_data;
  bool m_loaded = false;
  bool m_videoReady = false;
  size_t m_cursor = 0;
  int m_mode = 0;
  int m_audioChunkSize = 8192;
  MEDIA_PARSER::_MEDIA_TYPE m_codec = MEDIA_PARSER::MEDIA_TYPE_UNKNOWN;
  RkAutoRef<MPF::IBuffer> m_pending;
  bool m_notReadyReported = false;
};

}  // namespace VARNO_FAKE_SOURCE_PLUGIN

#endif
