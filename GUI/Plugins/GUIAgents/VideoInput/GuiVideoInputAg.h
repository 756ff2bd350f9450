// GuiVideoInputAg.h: the video input GUI agent "GuiVideoInputAg": makes a recorder take a
// camera's stream in, and stops it.
#ifndef ZT_GUIAGENTS_GUIVIDEOINPUTAG_H
#define ZT_GUIAGENTS_GUIVIDEOINPUTAG_H

#include "System/GuiBaseAg.h"
#include "System/MainViewNeighbours.h"
#include "System/RkTypes.h"
#include "System/ZtAutoRef.h"

#include <QString>

#include <string>
#include <utility>

class StreamParameters;
class VideoInputAgent;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_VIDEOINPUT_AGENT = "GuiVideoInputAg";

/// One instance per request. The GUI's client of the bound recorder's VideoInput service, for
/// the tile's manual recording: connects a stream, reads a session's parameters and disconnects,
/// all synchronously; an ended session is removed from the engine's session manager. Without a
/// device agent or service agent nothing is sent (`Connect` and `GetSessionParameters` give
/// null). A failed "Connect" is logged and passed on; every other failure is logged only.
/// Caller's thread, which every action blocks; no widget, no sink.
class CGuiVideoInputAg : public ZtPerRequestPlugin<CGuiVideoInputAg, CGuiBaseAg>, public IGuiVideoInputAg {
 public:
  CGuiVideoInputAg();
  ~CGuiVideoInputAg() override;
  CGuiVideoInputAg(const CGuiVideoInputAg&) = delete;
  CGuiVideoInputAg& operator=(const CGuiVideoInputAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_VIDEOINPUT_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // The callers' part (IGuiVideoInputAg): the base's binding, service id and device agent.
  void SetDevice(COnlineDeviceObj* device) override { CGuiBaseAg::SetDevice(device); }
  QString GetVideoOutputServiceID(QString strDeviceUID) override {
    return CGuiBaseAg::GetVideoOutputServiceID(std::move(strDeviceUID));
  }
  DeviceAgent* GetDeviceAgentPtr() override { return CGuiBaseAg::GetDeviceAgentPtr(); }

  /// The connected parameters with one reference for the caller; null without a service agent.
  /// Throws CRkException when "Connect" fails.
  StreamParameters* Connect(StreamParameters* pStream) override;
  /// Disconnects the agent's own session id, which nothing sets: "Disconnect" goes with an
  /// empty session id, and the empty id is removed from the session manager. The argument is
  /// not read.
  virtual void Disconnect(QString strSessionId);
  /// Disconnects `sessionId`, then removes it from the session manager.
  void Disconnect(const char* sessionId) override;
  /// Disconnects with an empty session id; the session manager is not told.
  void Disconnect() override;
  /// The session's parameters with one reference for the caller; null on any failure.
  virtual StreamParameters* GetSessionParameters(const char* sessionId);
  /// Fetches the service agent afresh, whatever is held; a failure keeps the one held.
  virtual void GetZentorrFactory();
  /// Always empty: the recorder is never given a local address.
  virtual std::string getHostIpAddress();
  /// Does nothing.
  virtual void GetActiveSessionsIds();
  /// Does nothing; the outputs are not written.
  virtual void GetActiveSessions(RK_UINT32* pActive, RK_UINT32* pMaximum);

 private:
  // Binds the service agent at the start of every action; a failure is logged and leaves none.
  void LoadAgent();
  // Sends "Disconnect" of `sessionId`; true when it went through.
  bool SendDisconnect(const char* sessionId);

  CZtAutoRef<VideoInputAgent> m_pAgent;
  std::string m_SessionId;
  QString m_strVideoInput;
};

#endif
