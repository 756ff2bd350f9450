// RtspAuxBench.cpp: RTP reception of a 1080p H.264 stream: depacketising per core, and the session against
// recvmmsg.
//
// The session and the bare recvmmsg loop run in this process, in turns (session, recvmmsg, session, ...),
// five times each; the minimum, median and maximum of their throughput ratio are printed after the
// tables. Depacketising has no second side: it runs once, for its rate per core.
#include "NalSplit.h"
#include "RatioReporter.h"
#include "RtspAux/LiveMedia.h"
#include "RtspAux/RtpSession.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::vector<uint8_t>> g_packets;
size_t g_bytes = 0;

int UdpSocket(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    return -1;
  }
  const int size = 8 * 1024 * 1024;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  return fd;
}

uint16_t PortOf(int fd) {
  sockaddr_in local{};
  socklen_t length = sizeof local;
  getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
  return ntohs(local.sin_port);
}

// Two seconds of 1080p video through ffmpeg's RTP muxer, caught on a local socket.
bool MakePackets() {
  const int fd = UdpSocket(0);
  if (fd < 0) return false;
  const std::string command =
      "ffmpeg -loglevel quiet -re -f lavfi -i testsrc2=size=1920x1080:rate=25 -t 2 -c:v libx264 -preset "
      "veryfast "
      "-bf 0 -g 25 -f rtp rtp://127.0.0.1:" +
      std::to_string(PortOf(fd)) + " >/dev/null 2>&1";
  std::atomic<bool> done{false};
  std::thread sender([&] {
    if (std::system(command.c_str()) != 0) g_packets.clear();
    done = true;
  });
  std::vector<uint8_t> buffer(65536);
  while (!done) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) != 1) continue;
    const ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
    if (n > 12) g_packets.emplace_back(buffer.begin(), buffer.begin() + n);
  }
  sender.join();
  close(fd);
  for (const auto& p : g_packets) g_bytes += p.size();
  return g_packets.size() > 100;
}

// What the consumer does with each NAL unit: one copy behind a start code into a buffer
// with room to spare, and the scan for further start codes.
class ConsumerLike : public RTSPAUX::FrameHandler {
 public:
  ConsumerLike() : m_buffer(8 * 1024 * 1024) {}
  void onFrame(const uint8_t* data, size_t size, unsigned, const timeval&, bool) override {
    if (data == nullptr || size + 4 > m_buffer.size()) return;
    static const uint8_t kStart[4] = {0, 0, 0, 1};
    std::memcpy(m_buffer.data(), kStart, 4);
    std::memcpy(m_buffer.data() + 4, data, size);
    VARNO_RECEIVER_LIVE555_RTP_PLUGIN::ForEachNalUnit(
        m_buffer.data(), static_cast<unsigned>(size + 4),
        [&](const VARNO_RECEIVER_LIVE555_RTP_PLUGIN::NalUnitSpan& span) { units += span.size != 0; });
  }
  void onSourceClosure() override {}
  size_t units = 0;

 private:
  std::vector<uint8_t> m_buffer;
};

// RTP parsing, the H.264 depacketiser and the consumer's work, on one thread.
void BM_Depacketise(benchmark::State& state) {
  RTSPAUX::Wrapper loop;
  in_addr none{};
  none.s_addr = INADDR_NONE;
  RTSPAUX::Groupsock gs(loop.Envir(), none, RTSPAUX::Port(0), 255);
  RTSPAUX::H264VideoRTPSource* source = RTSPAUX::H264VideoRTPSource::createNew(loop.Envir(), &gs, 96);
  ConsumerLike consumer;
  source->setFrameHandler(&consumer);
  std::vector<std::vector<uint8_t>> packets = g_packets;
  // Delivery goes on without a running loop: the source is fed directly.
  uint16_t shift = 0;
  timeval now{1000, 0};
  for (auto _ : state) {
    for (auto& p : packets) {
      // Each pass continues the sequence, so that nothing counts as repeated.
      const uint16_t seq = static_cast<uint16_t>(((p[2] << 8) | p[3]) + shift);
      p[2] = static_cast<uint8_t>(seq >> 8);
      p[3] = static_cast<uint8_t>(seq);
      source->handleDatagram(p.data(), p.size(), htonl(INADDR_LOOPBACK), 5000, now);
    }
    shift = static_cast<uint16_t>(packets.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
  state.counters["units/pass"] =
      static_cast<double>(consumer.units) / static_cast<double>(state.iterations());
  state.counters["Gbit/s"] = benchmark::Counter(static_cast<double>(state.iterations() * g_bytes) * 8 / 1e9,
                                                benchmark::Counter::kIsRate);
  RTSPAUX::Medium::close(source);
}
BENCHMARK(BM_Depacketise)->Unit(benchmark::kMillisecond);

// Batches that fit the socket's buffer, so that loopback drops nothing.
constexpr size_t kBatch = 128;

void SendBatch(int sender, uint16_t port, size_t& next) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (size_t i = 0; i < kBatch; ++i, ++next) {
    const auto& p = g_packets[next % g_packets.size()];
    sendto(sender, p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
}

void BM_SessionReceive(benchmark::State& state) {
  RTSPAUX::RTPSession session;
  RTSPAUX::RTPSessionParams params;
  RTSPAUX::RTPUDPv4TransmissionParams transmission;
  transmission.SetPortbase(0);
  transmission.SetBindIP(INADDR_LOOPBACK);
  transmission.SetRTPReceiveBuffer(8 * 1024 * 1024);
  if (session.Create(params, &transmission) < 0) {
    state.SkipWithError("no session");
    return;
  }
  const int sender = UdpSocket(0);
  size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SendBatch(sender, session.GetLocalPort(), next);
    state.ResumeTiming();
    size_t received = 0;
    while (received < kBatch) {
      bool available = false;
      session.WaitForIncomingData(RTSPAUX::RTPTime(1, 0), &available);
      session.Poll();
      session.BeginDataAccess();
      if (session.GotoFirstSourceWithData()) {
        do {
          while (RTSPAUX::RTPPacket* p = session.GetNextPacket()) {
            ++received;
            session.DeletePacket(p);
          }
        } while (session.GotoNextSourceWithData());
      }
      session.EndDataAccess();
      if (!available && received < kBatch) break;
    }
  }
  close(sender);
}
BENCHMARK(BM_SessionReceive)->Unit(benchmark::kMicrosecond);

void BM_RecvmmsgReceive(benchmark::State& state) {
  const int fd = UdpSocket(0);
  const int sender = UdpSocket(0);
  std::vector<uint8_t> slots(32 * 65536);
  std::vector<mmsghdr> messages(32);
  std::vector<iovec> vectors(32);
  size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SendBatch(sender, PortOf(fd), next);
    state.ResumeTiming();
    size_t received = 0;
    while (received < kBatch) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 1000) != 1) break;
      for (size_t i = 0; i < 32; ++i) {
        vectors[i] = {slots.data() + i * 65536, 65536};
        messages[i] = mmsghdr{};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
      }
      const int n = recvmmsg(fd, messages.data(), 32, MSG_DONTWAIT, nullptr);
      if (n > 0) received += static_cast<size_t>(n);
    }
  }
  close(sender);
  close(fd);
}
BENCHMARK(BM_RecvmmsgReceive)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!MakePackets()) {
    std::printf("ffmpeg with libx264 is needed to make the stream: benchmark skipped\n");
    return 0;
  }
  std::printf("%zu RTP packets, %zu bytes\n", g_packets.size(), g_bytes);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter, "^BM_Depacketise(/|$)");
  PrintRatioSpread(
      "throughput: session / bare recvmmsg",
      InterleavedRatios(
          reporter, "^BM_SessionReceive(/|$)", "^BM_RecvmmsgReceive(/|$)", kRatioSamples,
          [&](double* r) { return reporter.Ratio("BM_RecvmmsgReceive", "BM_SessionReceive", r); }),
      " (target at least 0.5)");
  benchmark::Shutdown();
  return 0;
}
