// GuiAudioOutputAg.h: the audio output GUI agent "GuiAudioOutputAg": a device's audio streams
// queried, connected on a local RTP port and disconnected, and the audio output group box of the
// administration's device panels filled with the stream's format and sample rate.
#ifndef ZT_GUIAGENTS_GUIAUDIOOUTPUTAG_H
#define ZT_GUIAGENTS_GUIAUDIOOUTPUTAG_H

#include "System/GuiAudioAg.h"
#include "System/GuiAudioOutputQuery.h"
#include "System/GuiAudioOutputStream.h"
#include "System/MediaEvents.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"

#include <QString>

#include <functional>
#include <string>
#include <utility>

class AudioOutputAgent;
class IZentorr;
class StreamCatalog;
class StreamParameters;
class StreamQuery;

/// The agent's own reply sink: its catalogs reach the agent as CAudioOutQuery events.
class CGuiAudioOutputAsync : public CAudioReplySink<AudioOutputAsync> {
 public:
  using CAudioReplySink<AudioOutputAsync>::CAudioReplySink;
};

class CGuiAudioOutputAg;

/// The audio output service to the shared audio agent (GuiAudioAg.h).
struct AudioOutputAgTraits {
  using Agent = AudioOutputAgent;
  using Sink = CGuiAudioOutputAsync;
  static constexpr const char* kPluginName = STR_AUDIOOUTPUT_AGENT;
  static constexpr const char* kServiceName = "AudioOutput";
  static constexpr const char* kGroupBox = "audioOutputGroupBox";
  static constexpr const char* kFormatLabel = "outputFormatLabel";
  static constexpr const char* kRateLabel = "outputSampleRateLabel";
  static constexpr bool kEmptyStartIsLive = true;
  static CRkGuid AgentGuid();
  static QString ServiceId(CGuiBaseAg* agent, const QString& udn) {
    return agent->GetAudioOutputServiceID(udn);
  }
  /// The stream's format and sample rate.
  static bool Describe(StreamParameters* entry, std::string* format, QString* rate);
};

/// One instance per request. The GUI's client of the bound device's AudioOutput service: queries
/// its audio streams (synchronously with retries, or with the reply going to the caller's sink,
/// which must answer IMediaOutputAsync), connects one (naming a local RTP transport where the
/// session names none, unless the device is a camera that streams multicast and names its group
/// itself; the synchronous result becomes the device object's audio stream
/// parameters), disconnects it and gives the port back. Without a service agent a query or a
/// connect throws; action failures are passed on, except by Disconnect (logged, the port kept).
/// AddWidget fills the panel's audio output group box with the format and the sample rate from a
/// query of the agent's own sink; a reply is taken only when it carries the transaction id of the
/// latest such query, and only on the GUI thread (customEvent). GUI thread; synchronous actions
/// block it.
class CGuiAudioOutputAg : public CGuiAudioAg<CGuiAudioOutputAg, AudioOutputAgTraits>,
                          public IGuiAudioOutputQuery,
                          public IGuiAudioOutputStream {
 public:
  /// Seconds QuerySync waits after a failed attempt that is to be retried.
  static constexpr unsigned kQueryRetryWaitSeconds = 20;

  CGuiAudioOutputAg();

  // The export manager's part (IGuiAudioOutputQuery): the base's binding and service id; the
  // binding, the device agent and the service agent are also the asynchronous part's
  // (IGuiAudioOutputStream).
  void SetDevice(COnlineDeviceObj* device) override { CGuiBaseAg::SetDevice(device); }
  void SetDeviceAgentPtr(DeviceAgent* pDeviceAgent) override { CGuiBaseAg::SetDeviceAgentPtr(pDeviceAgent); }
  DeviceAgent* GetDeviceAgentPtr() override { return CGuiBaseAg::GetDeviceAgentPtr(); }
  AudioOutputAgent* GetAgent() override { return CGuiAudioAg::GetAgent(); }
  QString GetAudioOutputServiceID(QString strDeviceUID) override {
    return CGuiBaseAg::GetAudioOutputServiceID(std::move(strDeviceUID));
  }

  /// The bound device's catalog for `pQuery` (null: the live audio, or the span of the recording
  /// the device shows) with one reference for the caller: at most `nRetryQuery` attempts (one
  /// when 0), each failure to be retried followed by the retry wait; null when every attempt
  /// failed or no device is bound.
  StreamCatalog* QuerySync(StreamQuery* pQuery, RK_UINT32 nRetryQuery) override;
  /// Connects `pStreamParams`; the result becomes the device object's audio stream parameters
  /// (cleared when none are given or the connect fails).
  virtual void ConnectSync(StreamParameters* pStreamParams);
  // The asynchronous part (IGuiAudioOutputStream): query, connect, disconnect and the sink let go.
  void QueryAsync(StreamQuery* pQuery, IZentorr* pClient) override;
  void ConnectAsync(StreamParameters* pStreamParams, IZentorr* pClient) override;
  void Disconnect(const char* sessionId) override;
  void ClearControlAsync() override { CGuiAudioAg::ClearControlAsync(); }
  virtual std::string GetHostIpAddress();
  /// Detaches the sink and lets the service agent go: the next action binds afresh.
  void ClearAudioAgent() override;

  /// Replaces the wait between query attempts (tests).
  void SetRetryWait(std::function<void(unsigned seconds)> wait) { m_retryWait = std::move(wait); }

 private:
  // The throw of an action that has no service agent or no result object.
  [[noreturn]] static void ThrowFailure(unsigned line);

  std::function<void(unsigned seconds)> m_retryWait;
};

#endif
