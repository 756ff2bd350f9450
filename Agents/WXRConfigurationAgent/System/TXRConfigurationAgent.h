// TXRConfigurationAgent.h: the client of a network display decoder's WXRConfiguration service.
#ifndef ZT_AGENTS_TXRCONFIGURATIONAGENT_H
#define ZT_AGENTS_TXRCONFIGURATIONAGENT_H

#include "System/ITXRConfigurationAgent.h"
#include "System/ServiceAgent.h"
#include "System/TXRConfigurationNames.h"

#include <ctime>

/// The agent of "urn:schemas-varno-com:service:WXRConfiguration:1" (plug-in
/// "WXRConfigurationAgent.so", entry "NewWXRConfiguration"). The decoder
/// takes its configuration as an XML file that it fetches by URL: the agent
/// publishes a copy on its control point's web server for the time of the
/// action. Callers reach it through this class's table: the 49 operations
/// of ServiceAgent, then SetConfigurationSync.
///
/// The copy's name is the time in seconds, 32 random hexadecimal digits and
/// "txr.xml": the server serves it without authentication, so nobody may
/// guess it, and two calls within a second never share it. It is readable
/// by its owner only, and is gone again, with its ".wip" and ".bak", when
/// the call returns, whatever the outcome. Failures are CRkException: the
/// device's own, the control point's -19 and the XML document's unchanged,
/// -21 and -6 for foreign ones.
class TXRConfigurationAgent : public ServiceAgent, public ITXRConfigurationAgent {
 public:
  typedef std::time_t (*Clock)(std::time_t*);

  TXRConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit TXRConfigurationAgent(DeviceAgent* owner)
      : ServiceAgent(owner, "schemas-varno-com", TXR_CONFIGURATION::TXR_TYPE,
                     TXR_CONFIGURATION::TXR_VERSION) {}
  TXRConfigurationAgent() : TXRConfigurationAgent(nullptr) {}
  ~TXRConfigurationAgent() override;
  TXRConfigurationAgent(const TXRConfigurationAgent&) = delete;
  TXRConfigurationAgent& operator=(const TXRConfigurationAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// ITXRConfigurationAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  void Start() override;
  void Stop() override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "zentorrPtr",
  /// "TXRConfigurationAgent::SetControlAsync") for a null sink or one
  /// without ITXRConfigurationAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  /// Calls nothing; a framework exception met on the way goes to
  /// OnActionError.
  void OnActionResponse(UpnpActionResponse& response) override;

  /// Reads `filename` as XML, publishes the document as the agent writes it
  /// and sends its URL as "configURI" (time-out 15 s). A null `filename` is
  /// -7 ("filename", "TXRConfigurationAgent::SetConfigurationSync") before
  /// anything is read; a file that does not load fails with the document's
  /// exception, and nothing is sent.
  void SetConfigurationSync(const char* filename) override;

  /// The clock of the copy's name (seconds, as time() gives them); null
  /// puts time() back.
  void SetClock(Clock clock) { m_clock = clock != nullptr ? clock : &std::time; }

 private:
  Clock m_clock = &std::time;
};

#endif
