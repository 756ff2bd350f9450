// GuiVideoOutputAg.h: the video output GUI agent "GuiVideoOutputAg": a device's stream catalog,
// stream connections with their local RTP port, and the locking of recorded spans.
#ifndef ZT_GUIAGENTS_GUIVIDEOOUTPUTAG_H
#define ZT_GUIAGENTS_GUIVIDEOOUTPUTAG_H

#include "System/GuiBaseAg.h"
#include "System/GuiVideoOutputAg.h"
#include "System/GuiVideoOutputQuery.h"
#include "System/GuiVideoOutputStream.h"
#include "System/RkTypes.h"
#include "System/ZtAutoRef.h"
#include "System/ZtRtpPort.h"

#include <QString>

#include <functional>
#include <string>
#include <utility>

class IZentorr;
class StreamCatalog;
class StreamParameters;
class StreamQuery;
class VideoOutputAgent;

/// One instance per request. The GUI's client of the bound device's VideoOutput service: queries
/// its streams (synchronously with retries, or with the reply going to the caller's sink),
/// connects a stream (choosing a local RTP transport, except for a camera that streams multicast,
/// whose answer names its group), disconnects it and gives
/// the port back, sets the priority of recorded spans and hands out its service agent. A missing
/// device agent or service agent sends nothing; action failures are logged, and passed on except
/// by `Query` (which retries and returns an empty catalog) and `Disconnect` (which keeps the
/// port). Asynchronous replies go to the caller's sink, which must answer IMediaOutputAsync; the
/// agent posts nothing and owns no sink. Caller's thread, normally the GUI thread; synchronous
/// actions block it.
class CGuiVideoOutputAg : public ZtPerRequestPlugin<CGuiVideoOutputAg, CGuiBaseAg>,
                          public IGuiVideoOutputAg,
                          public IGuiVideoOutputQuery,
                          public IGuiVideoOutputStream {
 public:
  /// Seconds `Query` waits after a failed attempt that is to be retried.
  static constexpr unsigned kQueryRetryWaitSeconds = 20;

  CGuiVideoOutputAg();
  ~CGuiVideoOutputAg() override;
  CGuiVideoOutputAg(const CGuiVideoOutputAg&) = delete;
  CGuiVideoOutputAg& operator=(const CGuiVideoOutputAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_VIDEOOUTPUT_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // The engine's part (IGuiVideoOutputAg): the base's binding and service id, and the clip lock;
  // the binding and the service id are also the asynchronous part's (IGuiVideoOutputStream).
  void SetDevice(COnlineDeviceObj* device) override { CGuiBaseAg::SetDevice(device); }
  QString GetVideoOutputServiceID(QString strDeviceUID) override {
    return CGuiBaseAg::GetVideoOutputServiceID(std::move(strDeviceUID));
  }
  // The base's device agent, which the tile shares out through the asynchronous part.
  void SetDeviceAgentPtr(DeviceAgent* pDeviceAgent) override { CGuiBaseAg::SetDeviceAgentPtr(pDeviceAgent); }
  DeviceAgent* GetDeviceAgentPtr() override { return CGuiBaseAg::GetDeviceAgentPtr(); }
  void LockStream(StreamParameters* pStream) override;
  void LockStream(QString strComment) override;
  void UnlockStream(StreamParameters* pStream) override;
  void UnlockStream() override;

  /// Binds `pDevice` and connects its current video stream parameters.
  virtual StreamParameters* Connect(COnlineDeviceObj* pDevice);
  /// Binds `pDevice` without the device agent's time-to-live check and connects `pParams`.
  virtual StreamParameters* Connect(COnlineDeviceObj* pDevice, StreamParameters* pParams);
  /// Connects `pParams` on the bound device: the connected parameters, which become the device
  /// object's current ones; the caller owns the reference of their creation (IGuiVideoOutputStream).
  StreamParameters* Connect(StreamParameters* pParams) override;
  // The asynchronous part (IGuiVideoOutputStream): connect, query, disconnect and the sink let go.
  void ConnectAsync(StreamParameters* pParams, IZentorr* pClient) override;
  void Disconnect(const char* sessionId) override;
  /// The search's part (IGuiVideoOutputQuery).
  StreamCatalog* Query(COnlineDeviceObj* pDevice, StreamQuery* pQuery, RK_UINT32 ntimeoutSec,
                       RK_UINT32 nRetryQuery) override;
  /// The device's catalog for `pQuery` (null: every stream) with one reference for the caller:
  /// at most `nRetryQuery` attempts (one when 0), each failure to be retried followed by the
  /// retry wait; empty when every attempt failed, null without a service agent.
  virtual StreamCatalog* Query(StreamQuery* pQuery, RK_UINT32 ntimeoutSec, RK_UINT32 nRetryQuery);
  void QueryAsync(StreamQuery* pQuery, IZentorr* pClient, RK_UINT32 ntimeoutSec) override;
  virtual void SetStreamPriority(StreamParameters* pStream, RK_UINT32 priority);
  virtual void SetStreamPriority(const char* sourceUDN, const char* startTime, const char* endTime,
                                 RK_UINT32 priority, QString strComment);
  /// The service agent with one reference for the caller, or null; binds none while the console
  /// is closing.
  VideoOutputAgent* GetAgent() override;
  virtual std::string GetHostIpAddress();
  void ClearControlAsync() override;
  /// The path every connect ends in.
  virtual StreamParameters* ConnectPrivate(StreamParameters* pParams, bool bAsync, IZentorr* pClient);

  /// Replaces the wait between query attempts (tests).
  void SetRetryWait(std::function<void(unsigned seconds)> wait) { m_retryWait = std::move(wait); }
  /// The local RTP port held, 0 when none.
  int HeldPort() const { return m_port.Port(); }

 private:
  // Binds the service agent at the start of every action; a failure is logged and leaves none.
  void LoadAgent();
  // Holds `agent` (its reference passes here) in place of the one held, released.
  void HoldAgent(VideoOutputAgent* agent);
  void RegisterClient(IZentorr* pClient);
  // A local RTP transport for a session that names none, unless the bound device is a camera that
  // streams multicast; the session goes back into `pParams`.
  void ChooseTransport(StreamParameters* pParams);
  // Priority and comment for the span of `pStream`'s session; nothing without one.
  void SetSpanPriority(StreamParameters* pStream, RK_UINT32 priority, const QString& comment);

  CZtRtpPort m_port;
  QString m_strVideoOutput;
  StreamParameters* m_pStreamParamsOut = nullptr;
  CZtAutoRef<VideoOutputAgent> m_pAgent;
  IZentorr* m_pAsyncClient = nullptr;
  std::function<void(unsigned seconds)> m_retryWait;
  // Counts the service agents bound; the sink was registered with the one of `m_clientGeneration`.
  unsigned m_agentGeneration = 0;
  unsigned m_clientGeneration = 0;
};

#endif
