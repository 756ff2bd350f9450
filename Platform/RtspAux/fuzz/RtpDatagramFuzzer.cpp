// RtpDatagramFuzzer.cpp: datagrams through each depacketiser, the RTCP handling and the RTP session.
#include "RtspAux/LiveMedia.h"
#include "RtspAux/RtpSession.h"

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Counts frames; never looks past what it was given.
class Sink : public RTSPAUX::FrameHandler {
 public:
  void onFrame(const uint8_t* data, size_t size, unsigned, const timeval&, bool) override {
    if (data != nullptr && size > 0) total += data[size - 1];
  }
  void onSourceClosure() override {}
  unsigned total = 0;
};

}  // namespace

// The input is a list of datagrams, each preceded by a byte for the receiver (RTP of
// source 0-3, RTCP, session) and a 16-bit length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RTSPAUX::Wrapper loop;
  RTSPAUX::UsageEnvironment& env = loop.Envir();
  in_addr none{};
  none.s_addr = INADDR_NONE;
  RTSPAUX::Groupsock gs(env, none, RTSPAUX::Port(0), 255);
  RTSPAUX::RTPSource* sources[4] = {
      RTSPAUX::H264VideoRTPSource::createNew(env, &gs, 96),
      RTSPAUX::MPEG4ESVideoRTPSource::createNew(env, &gs, 96),
      RTSPAUX::JPEGVideoRTPSource::createNew(env, &gs),
      RTSPAUX::SimpleRTPSource::createNew(env, &gs, 96, 90000, "data/unknown"),
  };
  Sink sink;
  for (auto* s : sources) s->setFrameHandler(&sink);
  RTSPAUX::RTCPInstance* rtcp = RTSPAUX::RTCPInstance::createNew(
      env, &gs, 10000, reinterpret_cast<const unsigned char*>("FUZZ"), nullptr, sources[0]);
  RTSPAUX::RTPSession session;
  timeval now{1000, 0};
  size_t at = 0;
  while (at + 3 <= size) {
    const unsigned target = data[at] % 6;
    size_t length = (static_cast<size_t>(data[at + 1]) << 8) | data[at + 2];
    at += 3;
    if (length > size - at) length = size - at;
    const uint8_t* datagram = data + at;
    at += length;
    now.tv_usec += 1000;
    if (target < 4)
      sources[target]->handleDatagram(datagram, length, htonl(0x7F000001), 5000, now);
    else if (target == 4)
      rtcp->handleDatagram(datagram, length, htonl(0x7F000001), 5001);
    else
      session.HandleDatagram(datagram, length, 0x7F000001, 5000, (length & 1) != 0);
  }
  if (session.GotoFirstSourceWithData()) {
    do {
      while (RTSPAUX::RTPPacket* p = session.GetNextPacket()) session.DeletePacket(p);
    } while (session.GotoNextSourceWithData());
  }
  RTSPAUX::Medium::close(rtcp);
  for (auto* s : sources) RTSPAUX::Medium::close(s);
  return 0;
}
