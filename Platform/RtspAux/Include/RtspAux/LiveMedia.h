// LiveMedia.h: RTP reception on a Wrapper's loop: group sockets, depacketising RTP sources, RTCP and the
// frame sink.
#ifndef RTSPAUX_LIVEMEDIA_H
#define RTSPAUX_LIVEMEDIA_H

#include "rtspauxExport.h"
#include "RtspAux/IConsumer.h"
#include "RtspAux/Wrapper.h"

#include <netinet/in.h>
#include <sys/time.h>

#include <cstdint>
#include <memory>
#include <string>

namespace RTSPAUX {

/// Base of everything that lives on a loop and is destroyed with Medium::close.
class RTSPAUX_EXPORT Medium {
 public:
  /// Destroys the object; null is a no-op. Under an AutoResume or on the loop thread.
  static void close(Medium* medium);
  UsageEnvironment& envir() const { return m_env; }
  Medium(const Medium&) = delete;
  Medium& operator=(const Medium&) = delete;

 protected:
  explicit Medium(UsageEnvironment& env) : m_env(env) {}
  virtual ~Medium() = default;

 private:
  UsageEnvironment& m_env;
};

/// A port number given in host order.
class RTSPAUX_EXPORT Port {
 public:
  explicit Port(uint16_t hostOrder = 0) : m_port(hostOrder) {}
  uint16_t num() const { return m_port; }

 private:
  uint16_t m_port;
};

/// One UDP socket bound to a local port, with the address its output goes to. The
/// unicast form binds to the port on every interface and sends to `destAddress`; when that
/// address is a multicast group it is joined any-source. The second form joins `group`
/// for the source `sourceFilter` only (source-specific multicast) and sends to the group.
/// A socket that cannot be opened gives socketNum() -1.
class RTSPAUX_EXPORT Groupsock {
 public:
  Groupsock(UsageEnvironment& env, const in_addr& destAddress, Port port, uint8_t ttl);
  Groupsock(UsageEnvironment& env, const in_addr& group, const in_addr& sourceFilter, Port port);
  virtual ~Groupsock();
  Groupsock(const Groupsock&) = delete;
  Groupsock& operator=(const Groupsock&) = delete;

  int socketNum() const;
  Port port() const { return m_port; }
  bool isSSM() const { return m_ssm; }
  in_addr groupAddress() const { return m_group; }
  in_addr sourceFilterAddress() const { return m_sourceFilter; }
  /// New output destination; a port of 0 keeps the port, a TTL below 0 the TTL.
  void changeDestinationParameters(const in_addr& newDestAddress, Port newDestPort, int newDestTTL);
  in_addr destinationAddress() const { return m_dest; }
  Port destinationPort() const { return m_destPort; }
  /// Sends to the destination; when it names no real host (unset, 0, 255.255.255.255),
  /// to `fallbackAddress`:`fallbackPort` instead, if given.
  bool output(const uint8_t* data, unsigned size, uint32_t fallbackAddress = 0, uint16_t fallbackPort = 0);

  /// Datagrams are taken only from this sender (address in network order; port 0: any
  /// port). Address 0 takes every sender. The source-specific form starts with its source.
  void setExpectedSender(uint32_t address, uint16_t port);
  uint32_t expectedSenderAddress() const { return m_senderAddress; }
  uint16_t expectedSenderPort() const { return m_senderPort; }
  /// The granted size (the kernel caps it silently).
  int setReceiveBuffer(int bytes);

  // Kept out of the library's interface: nested in an exported class, it would be exported too.
  struct __attribute__((visibility("hidden"))) Impl;

 private:
  std::unique_ptr<Impl> m_impl;
  Port m_port;
  bool m_ssm = false;
  in_addr m_group{};
  in_addr m_sourceFilter{};
  in_addr m_dest{};
  Port m_destPort;
  uint32_t m_senderAddress = 0;
  uint16_t m_senderPort = 0;
};

/// Raises the socket's receive buffer to at least `requestedSize` when it is smaller and
/// returns the size granted; a grant below the request (the kernel's cap) is logged.
RTSPAUX_EXPORT unsigned increaseReceiveBufferTo(UsageEnvironment& env, int socket, unsigned requestedSize);
/// The C library's inet_addr: network order, 255.255.255.255 for an empty or invalid text.
RTSPAUX_EXPORT uint32_t our_inet_addr(const char* text);

/// One decoded parameter set of an H.264 "sprop-parameter-sets" text.
struct RTSPAUX_EXPORT SPropRecord {
  SPropRecord() = default;
  ~SPropRecord() { delete[] sPropBytes; }
  SPropRecord(const SPropRecord&) = delete;
  SPropRecord& operator=(const SPropRecord&) = delete;
  unsigned sPropLength = 0;
  unsigned char* sPropBytes = nullptr;
};

/// Splits the comma-separated Base64 text into records; released with delete[]. Parts
/// that do not decode are left out; null with numRecords 0 when none is left.
RTSPAUX_EXPORT SPropRecord* parseSPropParameterSets(const char* sPropText, unsigned& numRecords);

class FrameHandler;
struct RtpSourceState;

/// A source of frames; the RTP sources below are the only kind.
class RTSPAUX_EXPORT FramedSource : public Medium {
 protected:
  explicit FramedSource(UsageEnvironment& env) : Medium(env) {}
};

/// Receives the RTP packets of one sender on a Groupsock and turns them into frames.
/// Only the sender the Groupsock expects is heard, and of it one SSRC: the one set with
/// setExpectedSSRC, else the first seen, until its BYE or a silence of five seconds.
/// Packets are put back in order within the reordering threshold; later gaps are
/// skipped. A jump of the sequence numbers beyond SequenceResync::kMaxDropout ahead or
/// kMaxMisorder behind is followed only once a second packet confirms it (a restarted
/// sender); a stray packet is dropped and never moves the expected number. Presentation
/// times follow the first packet's arrival, and the sender's clock once a sender report
/// came (RTCPInstance). Everything runs on the loop thread.
class RTSPAUX_EXPORT RTPSource : public FramedSource {
 public:
  Groupsock* RTPgs() const { return m_gs; }
  unsigned char rtpPayloadFormat() const { return m_payloadType; }
  unsigned timestampFrequency() const { return m_frequency; }
  void setPacketReorderingThresholdTime(unsigned uSeconds);
  /// 0 takes the first SSRC seen.
  void setExpectedSSRC(uint32_t ssrc);
  /// The SSRC being heard; 0 with none.
  uint32_t activeSSRC() const;
  bool hasReceivedPackets() const;
  /// Datagrams dropped: other senders, other SSRCs, malformed, too large.
  uint64_t droppedDatagrams() const;
  uint64_t receivedPackets() const;
  /// Called for a whole datagram as it came from the network (tests and the benchmark
  /// feed datagrams through here); `fromAddress` in network order.
  void handleDatagram(const uint8_t* data, size_t size, uint32_t fromAddress, uint16_t fromPort,
                      const timeval& arrival);

  /// Where frames go; null stops delivery and reading.
  void setFrameHandler(FrameHandler* handler);
  /// From the RTCP instance: a sender report and a BYE of `ssrc`. onBye returns true
  /// when the BYE ended the SSRC being heard.
  void onSenderReport(uint32_t ssrc, uint32_t ntpSeconds, uint32_t ntpFraction, uint32_t rtpTimestamp);
  bool onBye(uint32_t ssrc);
  /// The receiver report block of the sender being heard, for RTCPInstance.
  RtpSourceState& state() { return *m_state; }
  /// The address and port the heard packets come from (network order address).
  uint32_t lastSenderAddress() const;
  uint16_t lastSenderPort() const;

 protected:
  RTPSource(UsageEnvironment& env, Groupsock* gs, unsigned char payloadType, unsigned frequency);
  ~RTPSource() override;

  /// One packet, in order. `gap` tells that packets were lost just before it.
  virtual void processPayload(const uint8_t* payload, size_t size, bool marker, uint32_t timestamp, bool gap,
                              const timeval& presentation) = 0;
  /// Hands one frame to the handler; null data reports a lost frame.
  void deliver(const uint8_t* data, size_t size, unsigned truncated, const timeval& presentation,
               bool endsAccessUnit = false);

 private:
  static void readHandler(void* self, int mask);
  static void reorderTimeout(void* self);
  void readDatagrams();
  void acceptPacket(const uint8_t* data, size_t size, const timeval& arrival);
  void flushReorder(bool all, int64_t nowMicros);
  void resynchronise(int64_t nowMicros);

  Groupsock* m_gs;
  unsigned char m_payloadType;
  unsigned m_frequency;
  FrameHandler* m_handler = nullptr;
  std::unique_ptr<RtpSourceState> m_state;
};

/// Largest NAL unit (H.264) or frame (other codecs) the sources assemble; the rest is
/// dropped and reported as truncated.
constexpr size_t kMaxFrameSize = 4 * 1024 * 1024;

/// H.264 over RTP (RFC 6184): one NAL unit per frame, without start code; single NAL
/// unit packets, STAP-A and FU-A. A unit with a lost fragment is reported lost. The last
/// unit of a packet with the marker bit is delivered as the end of its access unit.
class RTSPAUX_EXPORT H264VideoRTPSource : public RTPSource {
 public:
  static H264VideoRTPSource* createNew(UsageEnvironment& env, Groupsock* gs, unsigned char payloadType,
                                       unsigned frequency = 90000);

 protected:
  H264VideoRTPSource(UsageEnvironment& env, Groupsock* gs, unsigned char payloadType, unsigned frequency)
      : RTPSource(env, gs, payloadType, frequency) {}
  void processPayload(const uint8_t* payload, size_t size, bool marker, uint32_t timestamp, bool gap,
                      const timeval& presentation) override;

 private:
  std::string m_unit;
  bool m_inUnit = false;
  unsigned m_truncated = 0;
};

/// Payloads joined up to the packet with the marker bit: one frame. A frame with a lost
/// packet is reported lost.
class RTSPAUX_EXPORT SimpleRTPSource : public RTPSource {
 public:
  static SimpleRTPSource* createNew(UsageEnvironment& env, Groupsock* gs, unsigned char payloadType,
                                    unsigned frequency, const char* mimeType, unsigned offset = 0,
                                    bool doNormalMBitRule = true);
  const std::string& mimeType() const { return m_mime; }

 protected:
  SimpleRTPSource(UsageEnvironment& env, Groupsock* gs, unsigned char payloadType, unsigned frequency,
                  const char* mimeType, unsigned offset, bool markerRule);
  void processPayload(const uint8_t* payload, size_t size, bool marker, uint32_t timestamp, bool gap,
                      const timeval& presentation) override;

 private:
  std::string m_mime;
  unsigned m_offset;
  bool m_markerRule;
  std::string m_frame;
  bool m_broken = false;
  bool m_started = false;
  uint32_t m_timestamp = 0;
  unsigned m_truncated = 0;
};

/// MPEG-4 Part 2 elementary stream over RTP (RFC 6416): payloads joined per frame.
class RTSPAUX_EXPORT MPEG4ESVideoRTPSource : public SimpleRTPSource {
 public:
  static MPEG4ESVideoRTPSource* createNew(UsageEnvironment& env, Groupsock* gs, unsigned char payloadType,
                                          unsigned frequency = 90000);

 protected:
  using SimpleRTPSource::SimpleRTPSource;
};

/// JPEG over RTP (RFC 2435): each frame is a whole JPEG image, its headers rebuilt from the
/// RTP JPEG header (quantisation tables from Q or in-band, standard Huffman tables, restart
/// interval for types 64 to 127). A frame with a missing fragment is reported lost.
class RTSPAUX_EXPORT JPEGVideoRTPSource : public RTPSource {
 public:
  static JPEGVideoRTPSource* createNew(UsageEnvironment& env, Groupsock* gs, unsigned char payloadType = 26,
                                       unsigned frequency = 90000, unsigned defaultWidth = 0,
                                       unsigned defaultHeight = 0);

 protected:
  JPEGVideoRTPSource(UsageEnvironment& env, Groupsock* gs, unsigned char payloadType, unsigned frequency,
                     unsigned defaultWidth, unsigned defaultHeight);
  void processPayload(const uint8_t* payload, size_t size, bool marker, uint32_t timestamp, bool gap,
                      const timeval& presentation) override;

 private:
  unsigned m_defaultWidth;
  unsigned m_defaultHeight;
  std::string m_header;
  std::string m_scan;
  bool m_inFrame = false;
  bool m_broken = false;
  uint32_t m_timestamp = 0;
};

/// Receiver reports with SDES (CNAME) for one RTP source every few seconds, the sender's
/// reports fed to the source's clock, and its BYE handed to the BYE handler. Reports go to
/// the Groupsock's destination, or when it names no real host, to where the sender's RTCP
/// (else its RTP, at the next port) comes from. A BYE is sent at once when it is closed.
class RTSPAUX_EXPORT RTCPInstance : public Medium {
 public:
  static RTCPInstance* createNew(UsageEnvironment& env, Groupsock* rtcpGS, unsigned totSessionBW,
                                 const unsigned char* cname, void* sink, RTPSource* source,
                                 bool isSSMSource = false);
  /// `handleActiveParticipantsOnly`: only a BYE of an SSRC the source received packets
  /// from counts.
  void setByeHandler(TaskFunc* handler, void* clientData, bool handleActiveParticipantsOnly = true);
  /// Sends one report now (the timer does so on its own).
  void sendReport();
  /// Handles one RTCP datagram as if it came from the network.
  void handleDatagram(const uint8_t* data, size_t size, uint32_t fromAddress, uint16_t fromPort);
  uint32_t ownSSRC() const { return m_ssrc; }
  uint64_t droppedDatagrams() const { return m_dropped; }

 protected:
  RTCPInstance(UsageEnvironment& env, Groupsock* gs, const unsigned char* cname, RTPSource* source);
  ~RTCPInstance() override;

 private:
  static void readHandler(void* self, int mask);
  static void reportTimer(void* self);
  void schedule(bool first);
  void send(bool bye);

  Groupsock* m_gs;
  RTPSource* m_source;
  std::string m_cname;
  uint32_t m_ssrc;
  TaskFunc* m_byeHandler = nullptr;
  void* m_byeData = nullptr;
  bool m_activeOnly = true;
  TaskToken m_timer = nullptr;
  uint32_t m_peerAddress = 0;
  uint16_t m_peerPort = 0;
  uint64_t m_dropped = 0;
};

/// Gets the frames of a source; the sink's own handling is in the derived class.
class RTSPAUX_EXPORT FrameHandler {
 public:
  /// `endsAccessUnit`: H.264 only, the unit came in the packet with the RTP marker bit and
  /// is the last of its picture.
  virtual void onFrame(const uint8_t* data, size_t size, unsigned truncated, const timeval& presentation,
                       bool endsAccessUnit) = 0;
  /// The source is being destroyed while it still delivers to this handler.
  virtual void onSourceClosure() = 0;

 protected:
  ~FrameHandler() = default;
};

typedef void afterPlayingFunc(void* clientData);

/// Plays one source into an IConsumer: OnData once per frame, on the loop thread.
class RTSPAUX_EXPORT VarnoSink : public Medium, private FrameHandler {
 public:
  static VarnoSink* createNew(UsageEnvironment& env, IConsumer* consumer);
  /// False when already playing. `afterFunc` is called when the source closes.
  bool startPlaying(FramedSource& source, afterPlayingFunc* afterFunc, void* afterClientData);
  void stopPlaying();
  bool isPlaying() const { return m_source != nullptr; }

 protected:
  VarnoSink(UsageEnvironment& env, IConsumer* consumer) : Medium(env), m_consumer(consumer) {}
  ~VarnoSink() override;

 private:
  void onFrame(const uint8_t* data, size_t size, unsigned truncated, const timeval& presentation,
               bool endsAccessUnit) override;
  void onSourceClosure() override;

  IConsumer* m_consumer;
  RTPSource* m_source = nullptr;
  afterPlayingFunc* m_afterFunc = nullptr;
  void* m_afterData = nullptr;
};

}  // namespace RTSPAUX

#endif
