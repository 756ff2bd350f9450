// ReceiverLive555MediaObject.h: the media object of the RTSP receiver: parameters, session life and the
// output.
#ifndef VARNO_RECEIVER_LIVE555_RTP_PLUGIN_RECEIVERLIVE555MEDIAOBJECT_H
#define VARNO_RECEIVER_LIVE555_RTP_PLUGIN_RECEIVERLIVE555MEDIAOBJECT_H

#include "EsParser/MediaTypes.h"
#include "MPF/SDK/SourceMediaObject.h"

#include <atomic>
#include <memory>
#include <string>

namespace RTSPAUX {
class Wrapper;
class RtspClient;
}  // namespace RTSPAUX

namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN {

class Live555Consumer;
class RtpReceiver;

/// Opens an RTSP session to a camera (RTSP mode) or listens to an RTP stream whose
/// transport the parameters give (direct mode), and writes the received frames to its one
/// output link. Session set-up, PLAY and TEARDOWN run on the worker; frames arrive on the
/// wrapper's loop and are only queued there. A failed set-up raises END_OF_STREAM_EVENT
/// and passes its exception to the worker; the receiver never reconnects by itself.
class ReceiverLive555MediaObject : public MPF_SDK::SourceMediaObject {
 public:
  ReceiverLive555MediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~ReceiverLive555MediaObject() override;

  void EndParams() override;
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  void ProcessCommand(unsigned command, RK_BASE::_RK_VARIANT arg) override;
  void Notify(MPF::EVENT event, MPF::IEventData* data) override;
  void ProcessRun() override;
  void ProcessStop() override;
  void ProcessPause() override;

  /// Queues the drain of the consumer's queue (custom command 2); never throws.
  virtual void BufferReady();
  /// The consumer detected the codec: the depacketiser is rebuilt for it.
  virtual void MediaTypeChange(MEDIA_PARSER::_MEDIA_TYPE type);
  virtual RkAutoRef<MPF::IBuffer> GetBufferFromPool(unsigned int size);

  /// Largest packed size of the sprop parameter sets.
  static constexpr unsigned kSpropBlockSize = 1024;
  static constexpr unsigned kCommandInitialize = 1;
  static constexpr unsigned kCommandDrain = 2;

  /// What the tests look at.
  int GetRunState() const { return m_runState.load(); }
  int IsDirectMode() const { return m_direct.load(); }
  MEDIA_PARSER::_MEDIA_TYPE GetMediaType() const { return m_mediaType.load(); }
  unsigned short GetRtpPort() const { return m_port; }
  unsigned char GetPayloadType() const { return m_payloadType; }
  Live555Consumer* GetConsumer() const { return m_consumer; }
  RtpReceiver* GetRtpReceiver() const { return m_rtp; }

 private:
  void InitializeSession();
  void ApplySprop();
  void StartSession();
  void StopSession();
  void CleanUpSession();
  void Drain();

  unsigned int m_recvBuffer = 51200;
  std::atomic<int> m_direct{0};
  std::atomic<int> m_runState{0};
  std::atomic<MEDIA_PARSER::_MEDIA_TYPE> m_mediaType{MEDIA_PARSER::MEDIA_TYPE_UNKNOWN};
  RkAutoRef<MPF::IBuffer> m_pending;
  std::string m_url;
  std::string m_user;
  std::string m_password;
  MEDIA_PARSER::_MEDIA_CLASS m_mediaClass = MEDIA_PARSER::MEDIA_CLASS_VIDEO;
  int m_useMulticast = 0;
  int m_byteStreamFormat = 1;
  std::string m_destAddress;
  std::string m_localAddress;
  std::string m_sourceAddress;
  std::string m_sprop;
  unsigned short m_port = 0;
  /// The RTP port set as a parameter; 0 lets each RTSP session pick a free pair.
  unsigned short m_configuredPort = 0;
  unsigned short m_sourcePort = 0;
  unsigned char m_payloadType = 0;
  unsigned int m_noPacketTimeout = 0;
  // Whether the RTSP session set up last has been played: one set up while paused (a
  // parameter batch) has not, and the next run must play it.
  bool m_sessionPlayed = false;
  RTSPAUX::Wrapper* m_wrapper = nullptr;
  Live555Consumer* m_consumer = nullptr;
  RtpReceiver* m_rtp = nullptr;
  RTSPAUX::RtspClient* m_client = nullptr;
};

}  // namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN

#endif
