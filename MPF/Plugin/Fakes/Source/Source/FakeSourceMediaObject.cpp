// FakeSourceMediaObject.cpp: loading the test source's file and producing one buffer per step.
#include "FakeSourceMediaObject.h"

#include "FakeSourceIds.h"
#include "RecordWalk.h"

#include "EsParser/MediaParser.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/PluginKeys.h"

#include <ace/Guard_T.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace VARNO_FAKE_SOURCE_PLUGIN {

namespace {

using Guard = ACE_Guard<ACE_Recursive_Thread_Mutex>;

constexpr unsigned kGetBufferTimeout = 100;

// Lets a unique_ptr close the file on every way out of Load, including the early return after a
// failed allocation.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

FakeSourceMediaObject::FakeSourceMediaObject(MPF::IFactory* factory,
                                             RkAutoRef<MPF::IMemoryAllocator> allocator)
    : SourceMediaObject(kObjectClassName, kModuleId, factory, std::move(allocator), 1, 1) {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(new MPF_SDK::Collection<MPF::_MEDIA_TYPE>, 0);
  MPF::_MEDIA_TYPE video{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
  MPF::_MEDIA_TYPE audio{MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM};
  types->Add(&video);
  types->Add(&audio);
  // The one output link offers both types; the mode setting decides later whether video records or
  // audio chunks are sent through it.
  AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  AddSupportedEvent(MPF::MakeEvent(FRAME_LOST_EVENT));
}

FakeSourceMediaObject::~FakeSourceMediaObject() = default;

// Only stores the values; the file is read in EndParams, so the order of names within a batch does
// not matter.
void FakeSourceMediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  using namespace MPF_PLUGINS;
  // The worker reads these under the object lock.
  Guard guard(m_lock);
  if (name == kFakeSourceMode) {
    // Any value other than the video one selects audio.
    m_mode = params->GetString(name) == kFakeSourceModeVideo ? 0 : 1;
  } else if (name == kFakeSourceAudioChunkSize) {
    m_audioChunkSize = params->GetInt(name);
  } else if (name == kSourceFile) {
    m_sourceFile = params->GetString(name);
  } else if (name == kParamInputCodecId) {
    m_codec = MEDIA_PARSER::MediaParser::GetMediaType(params->GetString(name));
  } else {
    SourceMediaObject::ParamsChanged(params, name, strict);
  }
}

// Reloads at the end of every batch, even one that leaves the file name alone, so each batch also
// restarts playback from the top.
void FakeSourceMediaObject::EndParams() {
  SourceMediaObject::EndParams();
  Guard guard(m_lock);
  Load();
}

// Expects the caller to hold m_lock. The old data is dropped first, so every early return leaves
// the object with nothing to play instead of the previous file.
void FakeSourceMediaObject::Load() {
  m_data.clear();
  m_data.shrink_to_fit();
  m_loaded = false;
  m_videoReady = false;
  m_cursor = 0;
  struct stat info {};
  // Only a regular file has a size that can be relied on for the allocation below; a directory or
  // a missing path ends the load here.
  if (m_sourceFile.empty() || stat(m_sourceFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(m_sourceFile.c_str(), "rb"));
  if (!file) return;
  try {
    m_data.resize(static_cast<size_t>(info.st_size));
  } catch (const std::exception&) {
    m_data.clear();
    return;
  }
  // A file that yields fewer bytes than its size is played as far as it was read.
  m_data.resize(std::fread(m_data.data(), 1, m_data.size(), file.get()));
  m_loaded = !m_data.empty();
  // Video mode needs at least one complete record. Without this check the walk would find nothing
  // on every step, and the worker would spin instead of idling.
  m_videoReady = m_loaded && HasWholeVideoRecord(m_data.data(), m_data.size());
  // Reached only after a file was read, so a load that gave up earlier does not bring the
  // not-ready message back.
  m_notReadyReported = false;
}

bool FakeSourceMediaObject::HasData() const {
  if (m_mode == 0) return m_videoReady;
  return m_loaded && m_audioChunkSize > 0;
}

// Copies the bytes into a buffer from the pool and tags it with the codec id. The data length is
// set while the buffer is still locked for writing. An RkException raised here is left to
// ProcessQuantumStateful.
RkAutoRef<MPF::IBuffer> FakeSourceMediaObject::MakeBuffer(const unsigned char* bytes, uint32_t length) {
  RkAutoRef<MPF::IBuffer> buffer = GetBuffer(length, kGetBufferTimeout);
  MPF_SDK::BufferGuard guard(buffer.RawPtr());
  guard.LockForWriting();
  unsigned char* target = guard.Map();
  if (length) std::memcpy(target, bytes, length);
  void* out = nullptr;
  // The codec id is optional: a buffer without the metadata interface is sent on untagged.
  if (buffer->QueryInterface(MPF::IMetaData::Uuid(), &out)) {
    RkAutoRef<MPF::IMetaData> metaData(static_cast<MPF::IMetaData*>(out), 0);
    RK_BASE::_RK_VARIANT codec{};
    codec.type = RK_BASE::RKVARTYPE_INT;
    codec.value.i = static_cast<int>(m_codec);
    metaData->SetVariant(MPF_PLUGINS::kMetaDataInputCodecId, codec);
  }
  guard.SetDataLength(length);
  guard.Unmap();
  guard.Unlock();
  return buffer;
}

// Returns true once the buffer is finished with, whether delivered or dropped after an exception.
// False means it was refused and now waits in m_pending for the next step.
bool FakeSourceMediaObject::Write(RkAutoRef<MPF::IBuffer> buffer) {
  int written = 0;
  try {
    written = WriteBuffer(buffer.RawPtr(), nullptr);
  } catch (const RK_BASE::RkException&) {
    Notify(MPF::MakeEvent(FRAME_LOST_EVENT), nullptr);
    return true;  // dropped
  }
  if (written) return true;
  m_pending = std::move(buffer);
  return false;
}

// One worker step: the refused buffer goes first, which keeps the output in order, and if it is
// taken a new piece follows in the same step. Returns 1 only when there is nothing to play.
int FakeSourceMediaObject::ProcessQuantumStateful() {
  bool refused = false;
  {
    Guard guard(m_lock);
    if (m_pending) {
      // Moved into a local first, because Write puts the buffer back into m_pending if it is
      // refused again.
      RkAutoRef<MPF::IBuffer> pending = std::move(m_pending);
      refused = !Write(std::move(pending));
    }
    if (!refused) {
      if (!HasData()) {
        // Printed once in video mode, not on every idle step; audio mode waits silently.
        if (m_mode == 0 && !m_notReadyReported) {
          std::fputs("Fake source not ready!!!\n", stdout);
          std::fflush(stdout);
          m_notReadyReported = true;
        }
        // Lets the worker sleep its slice instead of spinning until data is loaded.
        return 1;
      }
      Piece piece;
      const bool found = m_mode == 0 ? NextVideoRecord(m_data.data(), m_data.size(), m_cursor, piece)
                                     : NextAudioChunk(m_data.size(), m_audioChunkSize, m_cursor, piece);
      // A record that runs past the data ends the pass; the walk starts again at the top.
      if (!found) return 0;
      try {
        refused = !Write(MakeBuffer(m_data.data() + piece.offset, piece.length));
      } catch (const RK_BASE::RkException&) {
        // Catches failures from MakeBuffer, since Write handles those of WriteBuffer itself; both
        // cases raise the same event and playback goes on.
        Notify(MPF::MakeEvent(FRAME_LOST_EVENT), nullptr);
      }
    }
  }
  if (refused) {
    // 1,000,000 ns is a pause of 1 ms before the retry. It comes after the guard's scope has
    // ended, so parameter calls can take the lock meanwhile.
    timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
  return 0;
}

void FakeSourceMediaObject::ProcessRun() { SourceMediaObject::ProcessRun(); }

void FakeSourceMediaObject::ProcessStop() { SourceMediaObject::ProcessStop(); }

}  // namespace VARNO_FAKE_SOURCE_PLUGIN
