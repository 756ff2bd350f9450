// PipeWriterMediaObject.cpp: writes the buffers that reach it into a pipe descriptor given by its host.
#include "PipeWriterMediaObject.h"

#include "NalSeparation.h"
#include "PipeWriterIds.h"

#include "ApiCommon/Trace.h"
#include "MediaPlugin/FrameSniff.h"
#include "EsParser/MediaInfo.h"
#include "EsParser/MediaTypes.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <string>

namespace VARNO_PIPE_WRITER_PLUGIN {

namespace {

constexpr char kSource[] = "Source/PipeWriterMediaObject";
constexpr unsigned char kFrameDeliminator[7] = {0, 0, 0, 0, 0, 0, 6};
constexpr unsigned char kPacketDeliminator[7] = {0, 0, 0, 0, 0, 0, 7};
constexpr size_t kQueueLimit = 20;
constexpr int kErrorThreshold = 20;
constexpr unsigned kPieceTimeout = 100;
// How long one wait for room in the pipe lasts before the running flag is looked at again.
constexpr int kPollMilliseconds = 100;
constexpr auto kJoinTimeout = std::chrono::seconds(10);

#define PIPE_TRACE(...) ::VarnoAPI::Trace::Write(::VarnoAPI::Trace::ERROR, kSource, __LINE__, __VA_ARGS__)

void TraceException(const RK_BASE::RkException& e) {
  PIPE_TRACE("Unexpected Exception in File %s @ line %d.\nMessage: %s\n",
             e.GetSrcFile() ? e.GetSrcFile() : "", e.GetLineNum(), e.GetMsg() ? e.GetMsg() : "");
}

// A write to a pipe without a reader raises SIGPIPE on the writing thread, which blocks
// it: take the pending signal so that it never reaches the host once unblocked.
void ConsumeSigpipe() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  const timespec none = {0, 0};
  while (sigtimedwait(&set, nullptr, &none) == SIGPIPE) {
  }
}

RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> MediaTypes() {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  if (!types) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  // The last pair is video with the subclass number that stands for PCM; hosts link with it.
  const MPF::_MEDIA_TYPE accepted[] = {{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4},
                                       {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_RGB24},
                                       {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_YV12},
                                       {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_AUDIO_PCM}};
  for (MPF::_MEDIA_TYPE type : accepted) types->Add(&type);
  return types;
}

}  // namespace

PipeWriterMediaObject::PipeWriterMediaObject(MPF::IFactory* factory,
                                             RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BaseMediaObject("VARNO_PIPE_WRITER_PLUGIN::PipeWriterMediaObject", kModuleId, factory,
                      std::move(allocator), 0, 0) {
  AddLink(MPF::LINKTYPE_INPUT, MediaTypes().RawPtr());
  AddSupportedEvent(MPF::MakeEvent(PIPE_WRITING_ERROR_EVENT));
  m_writer = std::thread([this] {
    CustomProcessBuffer();
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_writerEnded = true;
    m_queueCondition.notify_all();
  });
}

PipeWriterMediaObject::~PipeWriterMediaObject() {
  {
    std::unique_lock<std::mutex> lock(m_queueLock);
    m_running = 0;
    m_queueCondition.notify_all();
    if (!m_queueCondition.wait_for(lock, kJoinTimeout, [this] { return m_writerEnded; })) {
      PIPE_TRACE("Timeout when waiting on thread\n");
    }
  }
  if (m_writer.joinable()) m_writer.join();
  if (m_ownFd >= 0) close(m_ownFd);
  ReleaseQueue();
}

int PipeWriterMediaObject::AddRef() { return BaseMediaObject::AddRef(); }

int PipeWriterMediaObject::Release() { return BaseMediaObject::Release(); }

int PipeWriterMediaObject::QueryInterface(const _RK_UUID& iid, void** out) {
  if (out == nullptr) {
    ::MPF_SDK::ThrowError("Include/PipeWriterMediaObject", __LINE__, kModuleId, MPF::F_NULL_POINTER,
                          "Null pointer passed to QueryInterface");
  }
  if (std::memcmp(&iid, &RK_BASE::IRkUnknown::Uuid(), sizeof(_RK_UUID)) == 0) {
    // The object base answers for the root interface, as for every SDK object.
    return MPF_SDK::BaseObject::QueryInterface(iid, out);  // NOLINT(bugprone-parent-virtual-call)
  }
  return BaseMediaObject::QueryInterface(iid, out);
}

_RK_UUID PipeWriterMediaObject::GetClassId() { return kClsIdPipeWriterObject; }

int PipeWriterMediaObject::IsFrameFormatSupported(MPF::_FRAME_FORMAT) { return 1; }

void PipeWriterMediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  if (name == MPF_PLUGINS::kParamPipeFd) {
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_writeHandle = params->GetInt(name);
    ++m_handleVersion;
    ++m_generation;
    m_queueCondition.notify_all();
  } else if (name == MPF_PLUGINS::kParamPipeDeliminatorsEnabled) {
    m_delimitersEnabled = params->GetInt(name);
  } else if (name == MPF_PLUGINS::kParamPipeEnabled) {
    const int enabled = params->GetInt(name);
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_pipeEnabled = enabled;
    if (enabled == 0) ReleaseQueue();
    ++m_generation;
    m_queueCondition.notify_all();
  } else if (name == MPF_PLUGINS::kParamEnableRcvrNalUnitSeparation) {
    m_nalUnitSeparation = params->GetUInt(name);
  } else {
    BaseMediaObject::ParamsChanged(params, name, strict);
  }
}

void PipeWriterMediaObject::ProcessRun() {
  m_consecutiveErrors = 0;
  BaseMediaObject::ProcessRun();
}

void PipeWriterMediaObject::ProcessStop() {
  m_consecutiveErrors = 0;
  BaseMediaObject::ProcessStop();
}

void PipeWriterMediaObject::ProcessPause() {
  m_consecutiveErrors = 0;
  BaseMediaObject::ProcessPause();
}

int PipeWriterMediaObject::PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) {
  if (buffer != nullptr && m_pipeEnabled.load() != 0) {
    std::lock_guard<std::mutex> lock(m_queueLock);
    if (m_queue.size() > kQueueLimit) {
      // A reader that falls behind loses a whole run at once rather than hold up the pipeline.
      PIPE_TRACE("Buffer overflow, freeing up the queue for handle %d\n", m_writeHandle.load());
      ReleaseQueue();
      HandleError(0);
    }
    buffer->AddRef();
    m_queue.push_back(buffer);
    m_queueCondition.notify_all();
  }
  return BaseMediaObject::PeekBuffer(link, buffer);
}

void PipeWriterMediaObject::ReleaseQueue() {
  for (MPF::IBuffer* buffer : m_queue) buffer->Release();
  m_queue.clear();
}

void PipeWriterMediaObject::CustomProcessBuffer() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  while (m_running.load() == 1) {
    std::list<MPF::IBuffer*> taken;
    try {
      std::unique_lock<std::mutex> lock(m_queueLock);
      m_queueCondition.wait(lock, [this] { return m_running.load() != 1 || !m_queue.empty(); });
      if (m_running.load() != 1) break;
      if (m_writeHandle.load() == -1) {
        PIPE_TRACE("Invalid pipe handle in Pipewriter\n");
        // The queued buffers stay until a handle comes, the pipe is switched off or the
        // object goes.
        const unsigned generation = m_generation;
        m_queueCondition.wait(
            lock, [this, generation] { return m_running.load() != 1 || m_generation != generation; });
        continue;
      }
      taken.swap(m_queue);
      lock.unlock();
      while (!taken.empty() && m_running.load() == 1 && m_pipeEnabled.load() != 0) {
        RkAutoRef<MPF::IBuffer> buffer(taken.front(), 0);
        taken.pop_front();
        CreateBufferForPipe(buffer.RawPtr());
      }
    } catch (const RK_BASE::RkException& e) {
      TraceException(e);
    }
    for (MPF::IBuffer* buffer : taken) buffer->Release();
  }
}

void PipeWriterMediaObject::CreateBufferForPipe(MPF::IBuffer* buffer) {
  if (buffer == nullptr) return;
  if (m_previousWriteFailed.load() != 0 && m_delimitersEnabled.load() == 1) {
    // Lets the reader find a frame boundary again after the data it lost.
    PIPE_TRACE("Previous pipe write failed, sending additional frame deliminator on %d\n",
               m_writeHandle.load());
    int error = 0;
    if (!WriteAll(kFrameDeliminator, sizeof(kFrameDeliminator), error)) {
      HandleError(0);
      PIPE_TRACE("Could not write additional frame deliminator\n");
      return;
    }
    m_consecutiveErrors = 0;
    m_previousWriteFailed = 0;
  }
  try {
    if (m_nalUnitSeparation.load() == 0) {
      SendBufferToPipe(buffer);
      return;
    }
    // The units are cut from a copy, so that no buffer stays locked while the pieces are
    // filled and written: locks of pooled buffers are never held two at a time.
    {
      MPF_SDK::BufferGuard guard(buffer);
      guard.LockForReading();
      const unsigned char* data = guard.Map();
      m_scratch.assign(data, data + guard.GetDataLength());
      guard.Unmap();
      guard.Unlock();
    }
    SeparateNalUnits(buffer, m_scratch.data(), static_cast<unsigned>(m_scratch.size()));
  } catch (const RK_BASE::RkException& e) {
    TraceException(e);
  }
}

void PipeWriterMediaObject::SeparateNalUnits(MPF::IBuffer* buffer, const unsigned char* data,
                                             unsigned length) {
  const NalSplit split = SplitNalUnits(data, length);
  constexpr unsigned kStartCode = sizeof(MEDIA_PARSER::H264HeaderSig);
  for (const NalPiece& piece : split.pieces) {
    const unsigned size = piece.zeros + piece.length;
    RkAutoRef<MPF::IBuffer> out = GetBuffer(size, kPieceTimeout);
    if (!out) return;
    bool paceable = true;
    {
      MPF_SDK::BufferGuard guard(out.RawPtr());
      guard.LockForWriting();
      guard.SetOffset(0);
      unsigned char* to = guard.Map();
      std::memset(to, 0, piece.zeros);
      std::memcpy(to + piece.zeros, data + piece.from, piece.length);
      paceable = MEDIA_PLUGIN::IsPaceableUnit(to, size);
      guard.Unmap();
      guard.Unlock();
    }
    void* meta = nullptr;
    if (out->QueryInterface(MPF::IMetaData::Uuid(), &meta)) {
      RkAutoRef<MPF::IMetaData> store(static_cast<MPF::IMetaData*>(meta), 0);
      store->MigrateData(buffer);
    }
    out->SetOffset(0);
    out->SetDataLength(size);
    out->SetPaceable(paceable ? 1 : 0);
    // Pieces go out as bare units; piece.zeros + piece.length is at least five bytes.
    const unsigned char* start = piece.zeros > 0 ? MEDIA_PARSER::H264HeaderSig : data + piece.from;
    if (piece.zeros > 0 || std::memcmp(start, MEDIA_PARSER::H264HeaderSig, kStartCode) == 0)
      out->SetOffset(kStartCode);
    SendBufferToPipe(out.RawPtr());
  }
  if (split.hasLast) {
    buffer->SetOffset(buffer->GetOffset() + split.lastFrom);
    SendBufferToPipe(buffer);
  }
}

void PipeWriterMediaObject::SendBufferToPipe(MPF::IBuffer* buffer) {
  try {
    MPF_SDK::BufferGuard guard(buffer);
    guard.LockForReading();
    const unsigned char* data = guard.Map();
    const unsigned length = guard.GetDataLength();
    int error = 0;
    if (!WriteAll(data, length, error)) {
      PIPE_TRACE("Could not write to handle %d\n", m_writeHandle.load());
      HandleError(error);
      m_previousWriteFailed = 1;
    } else {
      m_consecutiveErrors = 0;
      m_previousWriteFailed = 0;
    }
    if (m_delimitersEnabled.load() == 1) {
      const unsigned char* delimiter = guard.GetPaceable() != 0 ? kFrameDeliminator : kPacketDeliminator;
      WriteAll(delimiter, sizeof(kFrameDeliminator), error);
    }
    guard.Unmap();
    guard.Unlock();
  } catch (const RK_BASE::RkException& e) {
    TraceException(e);
  }
}

int PipeWriterMediaObject::WritableFor(int fd, unsigned version, bool& nonBlocking) {
  const int flags = fcntl(fd, F_GETFL);
  nonBlocking = flags >= 0 && (flags & O_NONBLOCK) != 0;
  if (nonBlocking) return fd;
  if (m_ownFor == version) {
    nonBlocking = m_ownFd >= 0;
    return nonBlocking ? m_ownFd : fd;
  }
  if (m_ownFd >= 0) close(m_ownFd);
  m_ownFd = -1;
  m_ownFor = version;
  // A blocking pipe of the host: a descriptor of the writer's own on the same pipe, opened
  // anew so that its non-blocking flag leaves the host's descriptor as it is. Whole buffers
  // then go in one write where the pipe has room.
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    m_ownFd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  }
  if (m_ownFd < 0) return fd;
  nonBlocking = true;
  return m_ownFd;
}

bool PipeWriterMediaObject::WriteAll(const unsigned char* data, size_t length, int& error) {
  // The version first: "pipe_fd" stores the handle before it bumps the version, so a
  // version read here never goes with an older handle.
  const unsigned version = m_handleVersion.load();
  const int handle = m_writeHandle.load();
  if (handle < 0) {
    error = EBADF;
    return false;
  }
  // On a descriptor that blocks, at most PIPE_BUF bytes go per write once poll has seen
  // room, which a pipe takes without blocking.
  bool nonBlocking = false;
  const int fd = WritableFor(handle, version, nonBlocking);
  size_t done = 0;
  bool mayWrite = nonBlocking;
  while (done < length) {
    if (m_running.load() != 1) {
      error = ECANCELED;
      return false;
    }
    if (!mayWrite) {
      pollfd ready = {fd, POLLOUT, 0};
      const int polled = poll(&ready, 1, kPollMilliseconds);
      if (polled < 0) {
        if (errno == EINTR) continue;
        error = errno;
        return false;
      }
      if (polled == 0) continue;
      if ((ready.revents & POLLNVAL) != 0) {
        error = EBADF;
        return false;
      }
    }
    const size_t chunk = nonBlocking ? length - done : std::min<size_t>(length - done, PIPE_BUF);
    const ssize_t written = write(fd, data + done, chunk);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        mayWrite = false;
        continue;
      }
      error = errno;
      if (error == EPIPE) ConsumeSigpipe();
      return false;
    }
    if (written == 0) {
      error = EIO;
      return false;
    }
    done += static_cast<size_t>(written);
    mayWrite = nonBlocking;
  }
  return true;
}

void PipeWriterMediaObject::HandleError(int error) {
  std::lock_guard<std::mutex> lock(m_errorLock);
  const int count = ++m_consecutiveErrors;
  if (error != 0) PIPE_TRACE("Pipe writing to handle %d failed with error %d\n", m_writeHandle.load(), error);
  if (count > kErrorThreshold) {
    PIPE_TRACE("Notifying there is a pipe writing error on handle %d\n", m_writeHandle.load());
    Notify(MPF::MakeEvent(PIPE_WRITING_ERROR_EVENT), nullptr);
    m_consecutiveErrors = 0;
  }
}

}  // namespace VARNO_PIPE_WRITER_PLUGIN
