// RtspReceiverProbe.cpp: plays one RTSP URL through the receiver plug-in and writes what it delivered to a
// file.
//
//   RtspReceiverProbe <url> <file> <buffers>
//
// Loads the framework with a plug-ins directory holding the receiver alone, runs the receiver on the URL
// and keeps the bytes of the first <buffers> buffers it writes, one after another, in <file>. Prints
// "codec=<input_codec_id of the last buffer> buffers=<count>" and exits 0 when they came within 20 s,
// 1 otherwise, 2 on a bad command line. Tests that reach a camera through other means (its video output,
// a launcher) hand the URL they got to this program and read the file with a prober of their own.
#include "ReceiverRun.h"

#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/PluginKeys.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr char kModule[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Receivers/Live555Rtp/Probe";

// Takes every buffer at once and keeps the first ones.
class Keeper : public MPF_SDK::BaseMediaObject {
 public:
  explicit Keeper(unsigned wanted)
      : BaseMediaObject("Keeper", kModule, nullptr, RkAutoRef<MPF::IMemoryAllocator>(), 0, 0),
        m_wanted(wanted) {}
  int PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) override {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_count >= m_wanted) return 1;
    m_bytes.append(reinterpret_cast<const char*>(buffer->Map()), buffer->GetDataLength());
    buffer->Unmap();
    RkAutoRef<MPF::IMetaData> meta;
    meta.Query(buffer);
    if (meta && meta->HasValue(MPF_PLUGINS::kMetaDataInputCodecId))
      m_codec = meta->GetVariant(MPF_PLUGINS::kMetaDataInputCodecId).value.i;
    if (++m_count == m_wanted) done = true;
    return 1;
  }
  std::string Bytes() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bytes;
  }
  unsigned Count() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_count;
  }
  int Codec() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_codec;
  }
  std::atomic<bool> done{false};

 private:
  const unsigned m_wanted;
  std::mutex m_lock;
  std::string m_bytes;
  unsigned m_count = 0;
  int m_codec = -1;
};

int Probe(const std::string& url, const std::string& file, unsigned wanted) {
  rtsprun::Receiver receiver;
  if (!receiver) return 1;
  RkAutoRef<Keeper> keeper(new Keeper(wanted), 0);
  receiver.Play(url, keeper.RawPtr());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!keeper->done.load() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  receiver.Stop();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << keeper->Bytes();
  std::printf("codec=%d buffers=%u\n", keeper->Codec(), keeper->Count());
  return keeper->done.load() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc != 4) {
    std::fprintf(stderr, "usage: RtspReceiverProbe <url> <file> <buffers>\n");
    return 2;
  }
  char* end = nullptr;
  errno = 0;
  const unsigned long wanted = std::strtoul(argv[3], &end, 10);
  if (end == argv[3] || *end != 0 || argv[3][0] == '-' || errno != 0 || wanted == 0 || wanted > UINT_MAX) {
    std::fprintf(stderr, "RtspReceiverProbe: <buffers> is a positive number\n");
    return 2;
  }
  return Probe(argv[1], argv[2], static_cast<unsigned>(wanted));
} catch (...) {
  std::fprintf(stderr, "RtspReceiverProbe: the framework or the receiver failed\n");
  return 1;
}
