// GuiStreamControlAg.h: the stream control GUI agent "GuiStreamControlAg": play, pause, reverse,
// step, seek, mark and the stream time of one connected session of the bound device.
#ifndef ZT_GUIAGENTS_GUISTREAMCONTROLAG_H
#define ZT_GUIAGENTS_GUISTREAMCONTROLAG_H

#include "System/GuiBaseAg.h"
#include "System/GuiStreamControlAg.h"
#include "System/RkTypes.h"
#include "System/ZtAutoRef.h"

#include <QString>

#include <string>

class IZentorr;
class StreamControlAgent;
class StreamParameters;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_STREAMCONTROL_AGENT = "GuiStreamControlAg";

/// One instance per request. The GUI's client of the bound device's StreamControl service for the
/// sessions its VideoOutput service connected; every action waits up to 15 s. Without a service
/// agent nothing is sent and the bool operations return true. `Play` and `Seek` pass a failure on
/// unlogged; the others log it, and the bool ones return false. The end or start of a recording
/// is no failure. Caller's thread, normally the GUI thread; asynchronous replies reach the sink
/// registered with the service agent.
class CGuiStreamControlAg : public ZtPerRequestPlugin<CGuiStreamControlAg, CGuiBaseAg>,
                            public IGuiStreamControlAg {
 public:
  CGuiStreamControlAg();
  ~CGuiStreamControlAg() override;
  CGuiStreamControlAg(const CGuiStreamControlAg&) = delete;
  CGuiStreamControlAg& operator=(const CGuiStreamControlAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_STREAMCONTROL_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // The tile's part (IGuiStreamControlAg): the base's binding and device agent.
  void SetDevice(COnlineDeviceObj* device) override { CGuiBaseAg::SetDevice(device); }
  void SetDeviceAgentPtr(DeviceAgent* agent) override { CGuiBaseAg::SetDeviceAgentPtr(agent); }
  DeviceAgent* GetDeviceAgentPtr() override { return CGuiBaseAg::GetDeviceAgentPtr(); }
  void ClearAgent() override { CGuiBaseAg::ClearAgent(); }

  /// With `convertSpeedToInt` a speed above 0 and up to 1 goes as 1.0. Asynchronous only with a
  /// sink, which must answer IStreamControlAsync.
  virtual void Play(const char* sessionId, float speed, RK_UINT32 maxBytes, bool bAsync,
                    bool convertSpeedToInt, IZentorr* pClient);
  virtual bool Pause(const char* sessionId);
  virtual bool Reverse(const char* sessionId, float speed, RK_UINT32 maxBytes, bool convertSpeedToInt);
  virtual bool FrameAdvance(const char* sessionId);
  virtual bool FrameReverse(const char* sessionId);
  virtual void Seek(const char* sessionId, const char* startTime);
  /// Asynchronous: the reply goes to whatever sink the service agent has.
  virtual bool SeekToEvent(const char* sessionId, char* cMark, RK_BOOL bPrev);
  virtual void GetSessionParameters(const char* sessionId, StreamParameters* streamParams);
  /// Marks "MarkRecord" at the start of `pStream`'s session (an empty session without a stream).
  virtual void MarkEvent(StreamParameters* pStream);
  /// The session's stream time; "" when it cannot be had.
  virtual void GetStreamTime(const char* sessionId, std::string& timeStamp);
  /// The service agent with a fresh reference for the caller, not held here; null when none.
  /// Throws CRkException when the device agent cannot be had.
  StreamControlAgent* GetAgent() override;

 private:
  // Binds the service agent at the start of every action; a failure is logged and leaves none.
  void LoadAgent();

  QString m_strStreamControl;
  CZtAutoRef<StreamControlAgent> m_pAgent;
};

#endif
