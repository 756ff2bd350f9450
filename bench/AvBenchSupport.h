// AvBenchSupport.h: what the media plug-in benchmarks share: running ffmpeg and its kin through the
// shell, and a sink that counts what reaches it and drops it.
#ifndef ZT_BENCH_AVBENCHSUPPORT_H
#define ZT_BENCH_AVBENCHSUPPORT_H

#include "MediaHarness.h"

#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <utility>

namespace avbench {

/// True when the shell ran `command` and it exited with 0.
inline bool Run(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Counts the buffers and their bytes, and drops them.
class DropSink : public MPF_SDK::BaseMediaObject {
 public:
  DropSink(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator)
      : BaseMediaObject("DropSink", mediatest::kModule, factory, std::move(allocator), 0, 0) {
    AddLink(MPF::LINKTYPE_INPUT, mediatest::Types(mediatest::AllTypes()).RawPtr());
  }
  int PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) override {
    m_bytes += buffer->GetDataLength();
    ++m_count;
    return 1;
  }
  std::atomic<int> m_count{0};
  std::atomic<unsigned long> m_bytes{0};
};

}  // namespace avbench

#endif  // ZT_BENCH_AVBENCHSUPPORT_H
