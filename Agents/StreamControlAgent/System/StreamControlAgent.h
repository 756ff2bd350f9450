// StreamControlAgent.h: the client of a device's StreamControl service: playback of a stream session.
#ifndef ZT_AGENTS_STREAMCONTROLAGENT_H
#define ZT_AGENTS_STREAMCONTROLAGENT_H

#include "System/IStreamControlAgent.h"
#include "System/ServiceAgent.h"
#include "System/StreamControlNames.h"

/// The agent of "urn:schemas-varno-com:service:StreamControl:1" (plug-in
/// "StreamControlAgent.so", entry "NewStreamControl"): plays, reverses,
/// steps, pauses, seeks and marks a stream session that a media output agent
/// opened, and reads its stream parameters. Callers reach it through this
/// class's table: the 49 operations of ServiceAgent, the four registration
/// operations, then the eighteen actions in their declared order; the
/// IStreamControlAgent view has its own order.
///
/// Every action takes its reply time-out from the caller, in seconds, and
/// hands it to the UPnP SDK unchanged, also in the asynchronous forms: 0 or
/// less means the SDK's 30 s. Calls send through the base: the caller's
/// user id, and "asyncId" on the asynchronous ones, which an agent that is
/// not started does not send. Play, Reverse, FrameAdvance and FrameReverse
/// report the stream position: the device's "streamPos", or its UPnP errors
/// 800, 801 and 802 (end, beginning, tail), which are no failures in either
/// form. Failures are CRkException: the device's own or the control point's
/// -19 unchanged, -21 and -6 for foreign ones. Synchronous calls take no
/// agent lock. Sink callbacks: see IStreamControlAsync.
class StreamControlAgent : public ServiceAgent, public IStreamControlAgent {
 public:
  StreamControlAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit StreamControlAgent(DeviceAgent* owner)
      : ServiceAgent(owner, "schemas-varno-com", STREAM_CONTROL::SERVICE_NAME,
                     STREAM_CONTROL::SERVICE_VERSION) {}
  StreamControlAgent() : StreamControlAgent(nullptr) {}
  ~StreamControlAgent() override;
  StreamControlAgent(const StreamControlAgent&) = delete;
  StreamControlAgent& operator=(const StreamControlAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IStreamControlAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -2 ("System/MsgSystemGen" 0x23007537, "IStreamControlAsync",
  /// "zentorrPtr") for a null sink or one without IStreamControlAsync; the
  /// old sink stays. ClearControlAsync removes a sink.
  void SetControlAsync(IZentorr* sink) override;
  /// Replies with the UPnP errors 800, 801, 802, of any action, become
  /// successes carrying "streamPos" 0, 2, 1; then the base's validation.
  int ValidateAsyncResponse(UpnpActionResponse& response) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  /// No registration is taken: -9 for a null object, else -7.
  virtual int RegisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* object);
  virtual int RegisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* object);
  /// -7.
  virtual int UnregisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* object);
  virtual int UnregisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* object);

  /// `speed` goes as a default-formatted double ("2", "0.5", "1.23457e+06").
  /// `position` takes the reply's "streamPos" (unchanged without one) or
  /// the position of the device's exception 800, 801, 802.
  void PlaySync(const char* sessionId, float speed, unsigned int maxBytes,
                STREAM_CONTROL::_STREAM_POS& position, int timeout) override;
  void PlayAsync(const char* sessionId, float speed, unsigned int maxBytes, int timeout) override;
  void ReverseSync(const char* sessionId, float speed, unsigned int maxBytes,
                   STREAM_CONTROL::_STREAM_POS& position, int timeout) override;
  void ReverseAsync(const char* sessionId, float speed, unsigned int maxBytes, int timeout) override;
  void FrameAdvanceSync(const char* sessionId, STREAM_CONTROL::_STREAM_POS& position, int timeout) override;
  void FrameAdvanceAsync(const char* sessionId, int timeout) override;
  void FrameReverseSync(const char* sessionId, STREAM_CONTROL::_STREAM_POS& position, int timeout) override;
  void FrameReverseAsync(const char* sessionId, int timeout) override;
  void PauseSync(const char* sessionId, int timeout) override;
  void PauseAsync(const char* sessionId, int timeout) override;
  /// `seekTime` becomes the reply's "seekTime", empty without one.
  void SeekSync(const char* sessionId, const char* startTime, std::string& seekTime, int timeout) override;
  void SeekAsync(const char* sessionId, const char* startTime, int timeout) override;
  /// "next" goes as "1" for any non-zero flag, else "0".
  void SeekEventSync(const char* sessionId, const char* mark, const char* timeStamp, int next,
                     std::string& seekTime, int timeout) override;
  void SeekEventAsync(const char* sessionId, const char* mark, const char* timeStamp, int next,
                      int timeout) override;
  void MarkEventSync(const char* sessionId, const char* mark, const char* timeStamp, int timeout) override;
  void MarkEventAsync(const char* sessionId, const char* mark, const char* timeStamp, int timeout) override;
  /// The action "GetStreamParameters". A missing or unreadable
  /// "streamParameters", or a null `parameters`, leaves the object as it is.
  void GetSessionParametersSync(const char* sessionId, StreamParameters* parameters, int timeout) override;
  void GetSessionParametersAsync(const char* sessionId, int timeout) override;
};

#endif
