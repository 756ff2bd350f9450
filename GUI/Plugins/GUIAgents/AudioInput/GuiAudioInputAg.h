// GuiAudioInputAg.h: the audio input GUI agent "GuiAudioInputAg": a recorder told to take in an
// audio stream and to let it go, and the audio input group box of the administration's device
// panels filled with the stream's format and bit rate.
#ifndef ZT_GUIAGENTS_GUIAUDIOINPUTAG_H
#define ZT_GUIAGENTS_GUIAUDIOINPUTAG_H

#include "System/GuiAudioAg.h"
#include "System/GuiAudioInputAg.h"
#include "System/MediaEvents.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"

#include <QString>

#include <string>

class AudioInputAgent;
class IZentorr;
class StreamParameters;
class StreamQuery;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_AUDIOINPUT_AGENT = "GuiAudioInputAg";

/// The agent's own reply sink: its catalogs reach the agent as CAudioOutQuery events.
class CGuiAudioInputAsync : public CAudioReplySink<AudioInputAsync> {
 public:
  using CAudioReplySink<AudioInputAsync>::CAudioReplySink;
};

class CGuiAudioInputAg;

/// The audio input service to the shared audio agent (GuiAudioAg.h).
struct AudioInputAgTraits {
  using Agent = AudioInputAgent;
  using Sink = CGuiAudioInputAsync;
  static constexpr const char* kPluginName = STR_AUDIOINPUT_AGENT;
  static constexpr const char* kServiceName = "AudioInput";
  static constexpr const char* kGroupBox = "audioInputGroupBox";
  static constexpr const char* kFormatLabel = "inputFormatLabel";
  static constexpr const char* kRateLabel = "inputSampleRateLabel";
  // A shown session with no start is a recording too: asked for by its span.
  static constexpr bool kEmptyStartIsLive = false;
  static CRkGuid AgentGuid();
  static QString ServiceId(CGuiBaseAg* agent, const QString& udn) {
    return agent->GetAudioInputServiceID(udn);
  }
  /// The stream's format and bit rate.
  static bool Describe(StreamParameters* entry, std::string* format, QString* rate);
};

/// One instance per request. The GUI's client of the bound device's AudioInput service: queries
/// its streams with the reply going to the caller's sink (which must answer IMediaAsync; without
/// a service agent the query throws), connects a stream synchronously (the caller owns the result)
/// or asynchronously (naming a local RTP transport where the session names none, unless the
/// device is a camera that streams multicast; failures are
/// logged, never passed on), and disconnects it, telling the session manager; the local port is
/// kept until the agent goes. AddWidget fills the panel's audio input group box with the format
/// and the bit rate from a query of the agent's own sink; a reply is taken only when it carries
/// the transaction id of the latest such query, and only on the GUI thread (customEvent). GUI
/// thread; synchronous actions block it.
class CGuiAudioInputAg : public CGuiAudioAg<CGuiAudioInputAg, AudioInputAgTraits>, public IGuiAudioInputAg {
 public:
  CGuiAudioInputAg();

  // The recording's part (IGuiAudioInputAg): the base's binding and device agent.
  void SetDevice(COnlineDeviceObj* device) override { CGuiBaseAg::SetDevice(device); }
  DeviceAgent* GetDeviceAgentPtr() override { return CGuiBaseAg::GetDeviceAgentPtr(); }

  /// The catalog for `pQuery` (null: the live streams, or the span of the recording the device
  /// shows) reaches `pClient`'s OnQueryAsync. Throws CRkException without a service agent, and
  /// passes on the service agent's refusal of an unsuitable or null sink.
  virtual void QueryAsync(StreamQuery* pQuery, IZentorr* pClient);
  /// The connected parameters reach `pClient`'s OnConnectAsync.
  virtual void ConnectAsync(StreamParameters* pStreamParams, IZentorr* pClient);
  /// The connected parameters, one reference for the caller; null without a service agent.
  StreamParameters* ConnectSync(StreamParameters* pStream) override;
  /// Ends the session and tells the session manager; a failure is logged.
  void DisconnectSync(const char* sessionId) override;
};

#endif
