// PipeWriterMediaObject.h: writes the buffers that reach it into a pipe descriptor given by its host.
#ifndef PIPEWRITER_PIPEWRITERMEDIAOBJECT_H
#define PIPEWRITER_PIPEWRITERMEDIAOBJECT_H

#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/BaseRenderer.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VARNO_PIPE_WRITER_PLUGIN {

/// An output target whose own writer thread writes each queued buffer to the descriptor of
/// "pipe_fd", followed by a 7-byte delimiter (00 00 00 00 00 00 06 after a paceable
/// buffer, ...07 after another) while "pipe_deliminators_enabled" is 1. Buffers are queued
/// only while the object runs and "pipe_enabled" is not 0; more than 20 waiting are all
/// dropped. With "enable_rcvr_nal_unit_separation" each H.264 buffer is written NAL unit
/// by NAL unit. The descriptor stays the host's: it is never closed and its flags are
/// never changed. Writes wait for room with a bounded poll, so the writer never blocks
/// destruction for long, and a reader that went away gives EPIPE, never SIGPIPE. More
/// than 20 failures in a row raise PIPE_WRITING_ERROR_EVENT.
class PipeWriterMediaObject : public MPF_SDK::BaseMediaObject {
 public:
  PipeWriterMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~PipeWriterMediaObject() override;

  int AddRef() override;
  int Release() override;
  /// A null `out` raises -2.
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;
  void ProcessRun() override;
  void ProcessStop() override;
  void ProcessPause() override;

  /// The writer thread's loop.
  virtual void CustomProcessBuffer();
  virtual int IsFrameFormatSupported(MPF::_FRAME_FORMAT format);

 private:
  void CreateBufferForPipe(MPF::IBuffer* buffer);
  void SeparateNalUnits(MPF::IBuffer* buffer, const unsigned char* data, unsigned length);
  void SendBufferToPipe(MPF::IBuffer* buffer);
  /// Every byte, or false with the errno in `error`.
  bool WriteAll(const unsigned char* data, size_t length, int& error);
  /// The descriptor the writer writes to for the host's handle `fd`: for a blocking pipe,
  /// a non-blocking descriptor of the writer's own on the same pipe.
  int WritableFor(int fd, unsigned version, bool& nonBlocking);
  void HandleError(int error);
  void ReleaseQueue();

  std::atomic<int> m_writeHandle{-1};
  std::atomic<int> m_delimitersEnabled{1};
  std::atomic<int> m_consecutiveErrors{0};
  std::atomic<int> m_previousWriteFailed{0};
  std::atomic<int> m_pipeEnabled{0};
  std::atomic<unsigned> m_nalUnitSeparation{0};
  std::atomic<int> m_running{1};

  // Guards the queue, the parameter generation and the end flag; the writer holds it only
  // to take the queue, never while writing.
  std::mutex m_queueLock;
  std::condition_variable m_queueCondition;
  std::list<MPF::IBuffer*> m_queue;
  // Bumped when "pipe_fd" or "pipe_enabled" changes: what a writer without a handle waits for.
  unsigned m_generation = 0;
  bool m_writerEnded = false;
  // Serialises error counting; taken inside the queue lock when a flush counts.
  std::mutex m_errorLock;
  std::thread m_writer;
  // The writer thread's own non-blocking descriptor of the host's pipe, and the handle it
  // was opened for; used and closed only by the writer thread and the destructor.
  int m_ownFd = -1;
  // The writer thread's copy of the buffer being cut into NAL units.
  std::vector<unsigned char> m_scratch;
  unsigned m_ownFor = 0;
  // Bumped by every "pipe_fd": a handle number the host reuses for another pipe must not
  // find the old pipe's descriptor.
  std::atomic<unsigned> m_handleVersion{1};
};

}  // namespace VARNO_PIPE_WRITER_PLUGIN

#endif
