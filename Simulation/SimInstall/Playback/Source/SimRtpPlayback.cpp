// SimRtpPlayback.cpp: one recorded session of a simulated recorder played out as RTP, as fast as the
// recorder's stream control grants it, or in real time at a viewer's speed.
//
// The pictures are test pictures encoded as the simulated cameras encode theirs, the sound a test tone
// in μ-law; every frame and every sound packet carries the stream metadata block with its time in the
// recording, which is how a recorder's playback tells its viewers where in the recording they are. The stream
// control grants recording time on the standard input, one decimal line of milliseconds from the first frame
// each: every frame up to that time is sent, then the program waits for the next grant. With a pace the
// granted frames go out no faster than their recording times at that speed: a viewer's renderer shows
// every frame as it comes. It ends when every frame has been sent, as soon as its input closes, or when no
// grant came for kIdleSeconds (a session nobody plays any more).
#include "PlaybackOptions.h"

#include "LiveEncoder.h"
#include "StreamMetadata/MetaDataInjector.h"

#include <arpa/inet.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kIdleSeconds = 120;
/// The recorders send H.264 as its byte stream cut into packets, which the receivers' recorder mode
/// takes whole: a picture a buffer, the stamper's element in the payloader's place.
constexpr char kByteStream[] = "video/x-h264,stream-format=byte-stream,alignment=au ! identity name=pay0";
/// Ten times real time at 25 frames/s, and for the sound's 50 packets/s.
constexpr std::chrono::milliseconds kFrameGap{4};
constexpr std::chrono::milliseconds kPacketGap{2};
/// The longest a paced frame's wait goes without a look at the input, whose close ends the program
/// within the recorder's grace.
constexpr std::chrono::milliseconds kPacedLook{100};
/// A tone that stays clear of the loudest μ-law codes, so that no run of samples reads as the start of
/// the metadata block behind them.
constexpr char kTone[] = "audiotestsrc is-live=false wave=sine freq=440 volume=0.3";

/// Stamps each encoded frame on its way into the payloader: its time in the stream (the MPEG-4
/// encoder's own times are unusable, see the RTSP server) and its metadata block.
struct Stamper {
  simplay::Options options;
  unsigned long long frame = 0;
  VarnoAPI::MetaDataInjector injector;
};

/// The metadata block of the recording time `ms`, in its H.264 user data form or else its MPEG-4
/// one (which the sound carries too); empty when it could not be made.
std::vector<unsigned char> Block(VarnoAPI::MetaDataInjector& injector, long long ms, bool h264) {
  VarnoAPI::_TIMESTAMP stamp{static_cast<uint32_t>(ms / 1000), static_cast<uint32_t>(ms % 1000 * 1000), 0, 0};
  injector.SetTimestamp(&stamp);
  std::vector<unsigned char> block(4096);
  unsigned char* to = block.data();
  unsigned length = 0;
  const auto inject = h264 ? &VarnoAPI::MetaDataInjector::InjectAsH264UserData
                           : &VarnoAPI::MetaDataInjector::InjectAsMpeg4UserData;
  if (!(injector.*inject)(&to, static_cast<unsigned>(block.size()), length)) return {};
  block.resize(length);
  return block;
}

GstPadProbeReturn OnFrame(GstPad* /*pad*/, GstPadProbeInfo* info, gpointer data) {
  Stamper& s = *static_cast<Stamper*>(data);
  if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) != 0) {
    // The encoder's segment is moved as its times are: the frames' own times start at 0.
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
      GstSegment segment;
      gst_segment_init(&segment, GST_FORMAT_TIME);
      GST_PAD_PROBE_INFO_DATA(info) = gst_event_new_segment(&segment);
      gst_event_unref(event);
    }
    return GST_PAD_PROBE_OK;
  }
  GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
  const unsigned long long n = s.frame++;
  const GstClockTime at = n * GST_SECOND / simplay::kFramesPerSecond;
  GST_BUFFER_PTS(buffer) = at;
  GST_BUFFER_DTS(buffer) = at;
  GST_BUFFER_DURATION(buffer) = GST_SECOND / simplay::kFramesPerSecond;
  const long long ms = s.options.firstMs + static_cast<long long>(n * 1000 / simplay::kFramesPerSecond);
  const bool h264 = s.options.codec == simrtsp::Codec::H264;
  const std::vector<unsigned char> block = Block(s.injector, ms, h264);
  if (!block.empty() && !h264) {
    // After the picture, where the recorders put it.
    gpointer copy = g_memdup2(block.data(), block.size());
    gst_buffer_append_memory(buffer, gst_memory_new_wrapped(GST_MEMORY_FLAG_READONLY, copy, block.size(), 0,
                                                            block.size(), copy, g_free));
  } else if (!block.empty()) {
    // An SEI unit of its own in the access unit it describes, before its first slice.
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      const std::vector<unsigned char> unit =
          simplay::RecorderAccessUnit(map.data, map.size, simplay::SeiNalUnit(block.data(), block.size()));
      gst_buffer_unmap(buffer, &map);
      gpointer copy = g_memdup2(unit.data(), unit.size());
      gst_buffer_replace_all_memory(
          buffer,
          gst_memory_new_wrapped(GST_MEMORY_FLAG_READONLY, copy, unit.size(), 0, unit.size(), copy, g_free));
    }
  }
  GST_PAD_PROBE_INFO_DATA(info) = buffer;
  return GST_PAD_PROBE_OK;
}

/// The pipeline that makes the session's packets, up to the appsink "out"; its payloader is "pay0".
std::string Launch(const simplay::Options& o) {
  const std::string sink = " ! appsink name=out sync=false max-buffers=256";
  if (o.audio) {
    const std::string packetNs =
        std::to_string(static_cast<unsigned long long>(GST_SECOND) / simplay::kAudioPacketsPerSecond);
    return std::string(kTone) + " samplesperbuffer=" +
           std::to_string(simplay::kAudioSampleRate / simplay::kAudioPacketsPerSecond) +
           " num-buffers=" + std::to_string(o.frames) +
           " ! audio/x-raw,format=S16LE,channels=1,rate=" + std::to_string(simplay::kAudioSampleRate) +
           " ! mulawenc ! rtppcmupay name=pay0 min-ptime=" + packetNs + " max-ptime=" + packetNs + sink;
  }
  return "videotestsrc is-live=false pattern=smpte horizontal-speed=4 num-buffers=" +
         std::to_string(o.frames) + " ! video/x-raw,width=" + std::to_string(simplay::kWidth) +
         ",height=" + std::to_string(simplay::kHeight) +
         ",framerate=" + std::to_string(simplay::kFramesPerSecond) +
         "/1 ! videoconvert ! video/x-raw,format=I420 ! " + simrtsp::EncoderLaunch(o.codec) + " ! " +
         (o.codec == simrtsp::Codec::H264 ? kByteStream : simrtsp::PayloaderLaunch(o.codec)) + sink;
}

/// Appends one read of the standard input, which has something to read; false once it is closed or
/// fails.
bool TakeInput(std::string* pending) {
  char chunk[64];
  const ssize_t got = read(0, chunk, sizeof chunk);
  if (got <= 0) return got < 0 && errno == EINTR;
  pending->append(chunk, static_cast<std::size_t>(got));
  return true;
}

/// The next grant from the standard input; false at its end, on an unreadable line or when none came
/// in time.
bool NextGrant(std::string* pending, long long* grant) {
  for (;;) {
    const std::string::size_type end = pending->find('\n');
    if (end != std::string::npos) {
      const std::string line = pending->substr(0, end);
      pending->erase(0, end + 1);
      return simplay::ParseGrant(line, grant);
    }
    if (pending->size() > 64) return false;
    pollfd in{0, POLLIN, 0};
    if (poll(&in, 1, kIdleSeconds * 1000) <= 0 || !TakeInput(pending)) return false;
  }
}

/// Takes what the standard input holds, waiting for it at most `waitMs`; false once it is closed,
/// which is how the recorder ends a session it no longer plays: the frames still granted are not
/// sent.
bool InputOpen(std::string* pending, int waitMs = 0) {
  pollfd in{0, POLLIN, 0};
  return poll(&in, 1, waitMs) <= 0 || TakeInput(pending);
}

/// Waits until `due`, looking at the input on the way; false once it is closed.
bool WaitUntil(std::chrono::steady_clock::time_point due, std::string* pending) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    if (!InputOpen(pending, static_cast<int>(std::min(left, kPacedLook).count()))) return false;
  }
}

}  // namespace

#ifdef ZT_PLAYBACK_UNCHECKED_THREADS
// Read by the thread checker's runtime before main; the environment's options still come after it.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the runtime's own hook
extern "C" const char* __tsan_default_options() { return "report_bugs=0"; }
#endif

int main(int argc, char** argv) {
  Stamper stamper;
  std::string error;
  if (!simplay::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &stamper.options, &error)) {
    std::fprintf(stderr, "SimRtpPlayback: %s\n", error.c_str());
    return 2;
  }
  const simplay::Options& o = stamper.options;
  const int out = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(o.port));
  if (out < 0 || inet_pton(AF_INET, o.address.c_str(), &to.sin_addr) != 1) {
    std::fprintf(stderr, "SimRtpPlayback: no socket to %s\n", o.address.c_str());
    return 1;
  }

  gst_init(nullptr, nullptr);
  const bool h264 = !o.audio && o.codec == simrtsp::Codec::H264;
  const std::string launch = Launch(o);
  GError* failure = nullptr;
  GstElement* pipeline = gst_parse_launch(launch.c_str(), &failure);
  if (pipeline == nullptr || failure != nullptr) {
    std::fprintf(stderr, "SimRtpPlayback: %s\n", failure != nullptr ? failure->message : "no pipeline");
    if (failure != nullptr) g_error_free(failure);
    return 1;
  }
  GstElement* payloader = gst_bin_get_by_name(GST_BIN(pipeline), "pay0");
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
  if (!o.audio) {
    // One frame a packet group, each ended by its marker, as the receivers assemble them; a payloader
    // fed faster than real time would gather several small frames into one packet.
    if (!h264)
      g_object_set(payloader, "max-ptime", static_cast<gint64>(GST_SECOND / simplay::kFramesPerSecond),
                   nullptr);
    GstPad* input = gst_element_get_static_pad(payloader, "sink");
    gst_pad_add_probe(
        input, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
        OnFrame, &stamper, nullptr);
    gst_object_unref(input);
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);

  std::string pending;
  long long granted = 0;
  long long frameMs = -1;
  uint16_t sequence = 0;
  // When the first frame went out, and its time: a paced frame's due time counts from them.
  std::chrono::steady_clock::time_point firstSent;
  long long firstMs = -1;
  for (;;) {
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    if (sample == nullptr) break;  // every frame sent
    GstBuffer* packet = gst_sample_get_buffer(sample);
    const long long atMs =
        GST_BUFFER_PTS_IS_VALID(packet) ? static_cast<long long>(GST_BUFFER_PTS(packet) / GST_MSECOND) : 0;
    bool more = InputOpen(&pending);
    while (more && atMs > granted) more = NextGrant(&pending, &granted);
    if (!more) {
      gst_sample_unref(sample);
      break;
    }
    if (atMs != frameMs && o.pace > 0) {
      frameMs = atMs;
      if (firstMs < 0) {
        firstMs = atMs;
        firstSent = std::chrono::steady_clock::now();
      }
      if (!WaitUntil(firstSent + std::chrono::milliseconds(simplay::DueMs(atMs - firstMs, o.pace)),
                     &pending)) {
        gst_sample_unref(sample);
        break;
      }
    } else if (atMs != frameMs) {
      // Faster than real time, as a recorder plays out, but not in one burst that a receiver's socket
      // could not hold.
      frameMs = atMs;
      std::this_thread::sleep_for(o.audio ? kPacketGap : kFrameGap);
    }
    GstMapInfo map;
    if (gst_buffer_map(packet, &map, GST_MAP_READ)) {
      // A viewer that went away is no reason to stop: its recorder session ends it.
      const auto send = [&](const unsigned char* data, std::size_t size) {
        (void)sendto(out, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
      };
      if (h264) {
        const auto ticks = static_cast<uint32_t>(static_cast<unsigned long long>(atMs) * 90);
        for (const std::vector<unsigned char>& p :
             simplay::ByteStreamPackets(map.data, map.size, &sequence, ticks))
          send(p.data(), p.size());
      } else if (o.audio) {
        // Each packet's block goes behind its samples, where the recorders put it: the payloader's own
        // times and sizes stay those of the samples alone.
        std::vector<unsigned char> packetAndBlock(map.data, map.data + map.size);
        const std::vector<unsigned char> block = Block(stamper.injector, o.firstMs + atMs, false);
        packetAndBlock.insert(packetAndBlock.end(), block.begin(), block.end());
        send(packetAndBlock.data(), packetAndBlock.size());
      } else {
        send(map.data, map.size);
      }
      gst_buffer_unmap(packet, &map);
    }
    gst_sample_unref(sample);
  }
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(sink);
  gst_object_unref(payloader);
  gst_object_unref(pipeline);
  close(out);
  return 0;
}
