// RtpPacketsListBench.cpp: the plain RTP receiver's packet list on one thread: datagrams of a 1080p H.264
// stream in FU-A packets of about 1,400 bytes through the session's parser, insertion and frame
// assembly, against a bare memcpy of the same payloads into a frame buffer. Both run in this process, in
// turns (list, memcpy, list, ...), five times each; the minimum, median and maximum of the list's rate and
// of the time ratio are printed after the tables.
#include "FakeListOwner.h"
#include "RatioReporter.h"
#include "ReceiverRTPPacketsList.h"
#include "RtspAux/RtpSession.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace RTP = VARNO_RECEIVER_RTP_PLUGIN;

constexpr size_t kPayload = 1400;  // FU-A payload, indicator and header included
constexpr uint32_t kSsrc = 0x5eed1080;

struct Datagram {
  std::vector<uint8_t> bytes;
  bool marker;
};

std::vector<Datagram> g_datagrams;
size_t g_bytes = 0;
size_t g_frames = 0;

bool Run(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The NAL units of an Annex B byte stream, without their start codes.
std::vector<std::vector<uint8_t>> SplitAnnexB(const std::vector<uint8_t>& s) {
  std::vector<std::vector<uint8_t>> units;
  size_t start = std::string::npos;
  for (size_t i = 0; i + 3 <= s.size(); ++i) {
    if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
      if (start != std::string::npos) {
        size_t end = i;
        while (end > start && s[end - 1] == 0) --end;
        units.emplace_back(s.begin() + static_cast<long>(start), s.begin() + static_cast<long>(end));
      }
      start = i + 3;
      i += 2;
    }
  }
  if (start != std::string::npos && start < s.size())
    units.emplace_back(s.begin() + static_cast<long>(start), s.end());
  return units;
}

void Push(const uint8_t* payload, size_t size, const uint8_t* prefix, size_t prefixSize, bool marker,
          uint32_t timestamp) {
  Datagram d;
  d.marker = marker;
  d.bytes.resize(12 + prefixSize + size);
  uint8_t* h = d.bytes.data();
  h[0] = 0x80;
  h[1] = static_cast<uint8_t>((marker ? 0x80 : 0) | 96);
  // The sequence number is written per pass.
  h[4] = static_cast<uint8_t>(timestamp >> 24);
  h[5] = static_cast<uint8_t>(timestamp >> 16);
  h[6] = static_cast<uint8_t>(timestamp >> 8);
  h[7] = static_cast<uint8_t>(timestamp);
  h[8] = static_cast<uint8_t>(kSsrc >> 24);
  h[9] = static_cast<uint8_t>(kSsrc >> 16);
  h[10] = static_cast<uint8_t>(kSsrc >> 8);
  h[11] = static_cast<uint8_t>(kSsrc);
  std::memcpy(h + 12, prefix, prefixSize);
  std::memcpy(h + 12 + prefixSize, payload, size);
  g_datagrams.push_back(std::move(d));
}

// Single NAL unit packets for what fits, FU-A for the rest; the marker on the last packet of each
// picture (x264 writes one slice per picture here).
void Packetise(const std::vector<std::vector<uint8_t>>& units) {
  uint32_t timestamp = 0;
  for (const auto& unit : units) {
    if (unit.empty()) continue;
    const unsigned type = unit[0] & 0x1F;
    const bool picture = type == 1 || type == 5;
    if (unit.size() <= kPayload) {
      Push(unit.data(), unit.size(), nullptr, 0, picture, timestamp);
    } else {
      const uint8_t indicator = static_cast<uint8_t>((unit[0] & 0xE0) | 28);
      for (size_t at = 1; at < unit.size();) {
        const size_t n = std::min(kPayload - 2, unit.size() - at);
        const bool last = at + n == unit.size();
        const uint8_t fu[2] = {indicator,
                               static_cast<uint8_t>((at == 1 ? 0x80 : 0) | (last ? 0x40 : 0) | type)};
        Push(unit.data() + at, n, fu, 2, picture && last, timestamp);
        at += n;
      }
    }
    if (picture) {
      timestamp += 3600;
      ++g_frames;
    }
  }
  for (const Datagram& d : g_datagrams) g_bytes += d.bytes.size();
}

// Three seconds of 1080p at 25 pictures a second from x264, packetised here.
bool MakeStream() {
  char dir[] = "/tmp/rtp-list-benchXXXXXX";
  if (mkdtemp(dir) == nullptr) return false;
  const std::string file = std::string(dir) + "/stream.h264";
  const bool made =
      Run("ffmpeg -hide_banner -nostdin -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -t 3 "
          "-c:v libx264 -preset veryfast -b:v 8M -bf 0 -g 25 -f h264 '" +
          file + "' >/dev/null 2>&1");
  std::vector<uint8_t> stream;
  if (made) {
    std::ifstream in(file, std::ios::binary);
    stream.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  Run("rm -rf '" + std::string(dir) + "'");
  if (stream.empty()) return false;
  Packetise(SplitAnnexB(stream));
  return g_frames > 10;
}

void SetSequence(Datagram& d, uint16_t sequence) {
  d.bytes[2] = static_cast<uint8_t>(sequence >> 8);
  d.bytes[3] = static_cast<uint8_t>(sequence);
}

// What the receive thread and the push-frame command do with each datagram, minus the socket: the
// session parses and queues it, the list takes it in order, and each marker assembles a frame.
void BM_PacketsList(benchmark::State& state) {
  std::vector<Datagram> datagrams = g_datagrams;
  rtptest::FakeListOwner owner;
  owner.reuse = true;  // a pooled buffer, as the framework's allocator gives
  RTSPAUX::RTPSession session;
  RTP::ReceiverRTPPacketsList list(&owner);
  list.SetRTPSession(&session);
  list.SetCodecId(MEDIA_PARSER::MEDIA_TYPE_H264);
  list.SetMaxListSize(1048576);
  uint16_t sequence = 0;
  size_t frameBytes = 0;
  size_t frames = 0;
  for (auto _ : state) {
    for (Datagram& d : datagrams) {
      SetSequence(d, sequence++);
      session.HandleDatagram(d.bytes.data(), d.bytes.size(), 0x7F000001, 5000, false);
      session.GotoFirstSourceWithData();
      while (RTSPAUX::RTPPacket* packet = session.GetNextPacket()) {
        const bool marker = packet->HasMarker();
        if (list.InsertPacket(packet) && marker) {
          RTP::_RTPInfo info{};
          RkAutoRef<MPF::IBuffer> frame = list.GetFrame(&session, &info);
          frameBytes += frame->GetDataLength();
          ++frames;
        }
      }
    }
  }
  list.DeletePackets();
  list.SetRTPSession(nullptr);
  if (frames != state.iterations() * g_frames) state.SkipWithError("frames were lost");
  benchmark::DoNotOptimize(frameBytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
  state.counters["Gbit/s"] = benchmark::Counter(static_cast<double>(state.iterations() * g_bytes) * 8 / 1e9,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PacketsList)->Unit(benchmark::kMillisecond);

// The least any assembler does: each datagram's payload copied behind the last into a frame
// buffer of the same size, started again at each marker.
void BM_MemcpyPayloads(benchmark::State& state) {
  std::vector<uint8_t> frame(8 * 1024 * 1024);
  // The copies must land: the frame is seen from outside after each one.
  uint8_t* out = frame.data();
  benchmark::DoNotOptimize(out);
  size_t frameBytes = 0;
  for (auto _ : state) {
    size_t at = 0;
    for (const Datagram& d : g_datagrams) {
      const size_t n = d.bytes.size() - 12;
      std::memcpy(out + at, d.bytes.data() + 12, n);
      benchmark::ClobberMemory();
      at += n;
      if (d.marker) {
        frameBytes += at;
        at = 0;
      }
    }
  }
  benchmark::DoNotOptimize(frameBytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_bytes));
  state.counters["Gbit/s"] = benchmark::Counter(static_cast<double>(state.iterations() * g_bytes) * 8 / 1e9,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemcpyPayloads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!MakeStream()) {
    std::printf("RtpPacketsListBench: ffmpeg with libx264 is needed to make the stream: benchmark skipped\n");
    return 0;
  }
  std::printf("RtpPacketsListBench: %zu pictures of 1920x1080 H.264 in %zu RTP datagrams (%zu bytes)\n",
              g_frames, g_datagrams.size(), g_bytes);
  RatioReporter reporter;
  std::vector<double> rates;
  const std::vector<double> ratios = InterleavedRatios(
      reporter, "^BM_PacketsList(/|$)", "^BM_MemcpyPayloads(/|$)", kRatioSamples, [&](double* r) {
        double ms = 0;
        if (reporter.Time("BM_PacketsList", &ms) && ms > 0)
          rates.push_back(static_cast<double>(g_bytes) * 8 / (ms / 1000) / 1e9);
        return reporter.Ratio("BM_PacketsList", "BM_MemcpyPayloads", r);
      });
  PrintRatioSpread("packet list, one thread, Gbit/s of packets", rates, " (target at least 1)");
  PrintRatioSpread("time: packet list / bare memcpy of the same payloads", ratios);
  benchmark::Shutdown();
  return 0;
}
